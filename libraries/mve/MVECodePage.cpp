// Code-page conversions over iconv with a settable ANSI code page.
#include "MVECodePage.h"

#include "MVDBModule.h"
#include "MVEUtf8.h"

#include <iconv.h>
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
std::mutex g_pageLock;
std::string g_ansiPage = "UTF-8";

// One iconv descriptor for one conversion, closed on every way out.
class CIconv
{
public:
    CIconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~CIconv()
    {
        if (Ok())
            iconv_close(m_cd);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;
    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_cd; }

private:
    iconv_t m_cd;
};

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsUtf8Name(const std::string& name)
{
    std::string plain;
    for (const char c : name)
        if (c != '-' && c != '_')
            plain += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return plain == "UTF8";
}

// UTF-8 goes through the decoder of MVEUtf8 rather than iconv, which takes code points above
// U+10FFFF and the 5- and 6-byte forms.
bool DecodeUtf8(const unsigned char* p, size_t left, std::wstring& out, const wchar_t* bad)
{
    while (left > 0)
    {
        char32_t c = 0;
        size_t n = 0;
        if (DecodeUtf8Char(reinterpret_cast<const char*>(p), left, c, n))
            out += static_cast<wchar_t>(c);
        else if (bad)
            out += *bad;
        else
        {
            out.clear();
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Decodes `length` bytes of `from` into wide characters. With `bad`, each invalid or cut sequence
// becomes that character and the rest of the text is kept (in UTF-8 a sequence is a lead byte with
// the continuation bytes that fit it, in other encodings one byte); without, such input fails.
bool Decode(const char* input, size_t length, const std::string& from, std::wstring& out, const wchar_t* bad)
{
    out.clear();
    if (IsUtf8Name(from))
        return DecodeUtf8(reinterpret_cast<const unsigned char*>(input), length, out, bad);
    CIconv cd("WCHAR_T", from.c_str());
    if (!cd.Ok())
        return false;
    char* in = const_cast<char*>(input);
    size_t left = length;
    wchar_t chunk[1024];
    while (left > 0)
    {
        char* dst = reinterpret_cast<char*>(chunk);
        size_t room = sizeof(chunk);
        const size_t rc = iconv(cd.Get(), &in, &left, &dst, &room);
        const int error = errno;
        out.append(chunk, (sizeof(chunk) - room) / sizeof(wchar_t));
        if (rc != static_cast<size_t>(-1) || error == E2BIG)
            continue;
        if ((error != EILSEQ && error != EINVAL) || !bad)
        {
            out.clear();
            return false;
        }
        // A cut sequence takes the rest of the text.
        const size_t skip = error == EINVAL ? left : 1;
        out += *bad;
        in += skip;
        left -= skip;
    }
    return true;
}

// Encodes wide characters into `to`; a character `to` lacks becomes `missing`, or fails without it.
// What is no Unicode character (a surrogate, above U+10FFFF) is lacking everywhere, though iconv
// writes such values to UTF-8.
bool Encode(const std::wstring& wide, const std::string& to, std::string& out, const char* missing)
{
    out.clear();
    CIconv cd(to.c_str(), "WCHAR_T");
    if (!cd.Ok())
        return false;
    char chunk[4096];
    size_t start = 0;
    while (start <= wide.size())
    {
        size_t end = start;
        while (end < wide.size() && static_cast<uint32_t>(wide[end]) <= 0x10FFFF &&
               (wide[end] < 0xD800 || wide[end] > 0xDFFF))
            ++end;
        char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(wide.data() + start));
        size_t left = (end - start) * sizeof(wchar_t);
        while (left > 0)
        {
            char* dst = chunk;
            size_t room = sizeof(chunk);
            const size_t rc = iconv(cd.Get(), &in, &left, &dst, &room);
            const int error = errno;
            out.append(chunk, sizeof(chunk) - room);
            if (rc != static_cast<size_t>(-1) || error == E2BIG)
                continue;
            if (error != EILSEQ || !missing || left < sizeof(wchar_t))
            {
                out.clear();
                return false;
            }
            out += missing;
            in += sizeof(wchar_t);
            left -= sizeof(wchar_t);
        }
        if (end < wide.size())
        {
            if (!missing)
            {
                out.clear();
                return false;
            }
            out += missing;
        }
        start = end + 1;
    }
    char* dst = chunk;
    size_t room = sizeof(chunk);
    iconv(cd.Get(), nullptr, nullptr, &dst, &room);
    out.append(chunk, sizeof(chunk) - room);
    return true;
}

// Decodes then encodes; false and `out` empty when either step fails.
bool Recode(const char* input, size_t length, const std::string& from, const std::string& to,
            std::string& out, const wchar_t* bad, const char* missing)
{
    std::wstring wide;
    if (Decode(input, length, from, wide, bad) && Encode(wide, to, out, missing))
        return true;
    out.clear();
    return false;
}
} // namespace

void SetAnsiCodePage(const std::string& name)
{
    MV_PROFILE_SCOPE("SetAnsiCodePage");
    std::lock_guard<std::mutex> lock(g_pageLock);
    g_ansiPage = name.empty() ? "UTF-8" : name;
}

std::string GetAnsiCodePage()
{
    MV_PROFILE_SCOPE("GetAnsiCodePage");
    std::lock_guard<std::mutex> lock(g_pageLock);
    return g_ansiPage;
}

bool IsAnsiCodePage932()
{
    const std::string cp = GetAnsiCodePage();
    for (const char* name : {"CP932", "932", "SHIFT_JIS", "SHIFT-JIS", "SJIS", "MS932", "WINDOWS-31J"})
        if (strcasecmp(cp.c_str(), name) == 0)
            return true;
    return false;
}

bool IsAnsiCodePageUtf8()
{
    return IsUtf8Name(GetAnsiCodePage());
}

bool AnsiCodePageFromSetting(const std::string& setting, std::string& page)
{
    const std::string value = Trimmed(setting);
    if (value.empty() || IsUtf8Name(value) || value == "65001")
    {
        page = "UTF-8";
        return true;
    }
    if (value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const std::string name = "CP" + value;
    if (!CIconv("WCHAR_T", name.c_str()).Ok())
        return false;
    page = name;
    return true;
}

bool DecodeAnsiText(std::string& text)
{
    if (IsWellFormedUtf8(text) || IsAnsiCodePageUtf8())
        return false;
    std::string utf8;
    if (AnsiToUtf8(text, utf8).empty())
        return false; // a page iconv lacks leaves the text as it is
    text.swap(utf8);
    return true;
}

bool FindUncarriedCharacter(const std::string& utf8, size_t& line, size_t& column, std::string& what)
{
    MV_PROFILE_SCOPE("FindUncarriedCharacter");
    const std::string page = GetAnsiCodePage();
    const bool utf8Page = IsUtf8Name(page);
    // The whole text first: a page that carries it all needs no walk.
    std::wstring wide;
    std::string encoded;
    if (IsWellFormedUtf8(utf8) && (utf8Page || (Decode(utf8.data(), utf8.size(), "UTF-8", wide, nullptr) &&
                                                Encode(wide, page, encoded, nullptr))))
        return false;
    line = 1;
    column = 1;
    for (size_t at = 0; at < utf8.size();)
    {
        char32_t code = 0;
        size_t length = 0;
        if (!DecodeUtf8Char(utf8, at, code, length))
        {
            char byte[8];
            std::snprintf(byte, sizeof(byte), "0x%02X", static_cast<unsigned char>(utf8[at]));
            what = std::string("the byte ") + byte + ", which is not UTF-8";
            return true;
        }
        if (!utf8Page && !Encode(std::wstring(1, static_cast<wchar_t>(code)), page, encoded, nullptr))
        {
            char name[16];
            std::snprintf(name, sizeof(name), "U+%04X", static_cast<unsigned>(code));
            what = "\"" + utf8.substr(at, length) + "\" (" + name + "), which " + page + " lacks";
            return true;
        }
        if (code == '\n')
        {
            ++line;
            column = 1;
        }
        else
            ++column;
        at += length;
    }
    return false;
}

bool ConvertCodePage(const std::string& text, const char* from, const char* to, std::string& out,
                     bool substitute)
{
    MV_PROFILE_SCOPE("ConvertCodePage");
    return Recode(text.data(), text.size(), from, to, out, nullptr, substitute ? "?" : nullptr);
}

std::wstring AnsiToWide(const std::string& text)
{
    MV_PROFILE_SCOPE("AnsiToWide");
    std::wstring wide;
    Decode(text.data(), text.size(), GetAnsiCodePage(), wide, nullptr);
    return wide;
}

std::string WideToAnsi(const std::wstring& text)
{
    MV_PROFILE_SCOPE("WideToAnsi");
    std::string out;
    Encode(text, GetAnsiCodePage(), out, "?");
    return out;
}

bool HasUtf8Bom(const char* text)
{
    MV_PROFILE_SCOPE("HasUtf8Bom");
    return text && std::strlen(text) > 2 && static_cast<unsigned char>(text[0]) == 0xEF &&
           static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF;
}

char* Utf8ToAnsiAlloc(const char* utf8)
{
    MV_PROFILE_SCOPE("Utf8ToAnsiAlloc");
    if (!utf8)
        return nullptr;
    std::string ansi;
    Utf8ToAnsi(utf8, ansi);
    // The whole converted text is kept: a multi-byte page may need more bytes than the UTF-16 units.
    char* block = static_cast<char*>(std::calloc(ansi.size() + 5, 1));
    if (block)
        std::memcpy(block, ansi.data(), ansi.size());
    return block;
}

const std::string& Utf8ToAnsi(const char* utf8, std::string& out)
{
    MV_PROFILE_SCOPE("Utf8ToAnsi");
    out.clear();
    if (!utf8)
        return out;
    const wchar_t question = L'?';
    Recode(utf8, std::strlen(utf8), "UTF-8", GetAnsiCodePage(), out, &question, "?");
    return out;
}

const std::string& AnsiToUtf8(const std::string& ansi, std::string& out)
{
    MV_PROFILE_SCOPE("AnsiToUtf8");
    const wchar_t replacement = 0xFFFD;
    Recode(ansi.data(), ansi.size(), GetAnsiCodePage(), "UTF-8", out, &replacement, "\xEF\xBF\xBD");
    return out;
}
