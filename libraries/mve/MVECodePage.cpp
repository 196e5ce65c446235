// Code-page conversions over iconv with a settable ANSI code page.
#include "MVECodePage.h"

#include "MVDBModule.h"

#include <iconv.h>

#include <cerrno>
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

// Converts bytes; with a substitute, an unconvertible unit of `unitSize` input bytes becomes it.
bool Convert(const char* input, size_t length, const char* from, const char* to, std::string& out,
             const std::string* substitute, size_t unitSize)
{
    out.clear();
    CIconv cd(to, from);
    if (!cd.Ok())
        return false;
    char* in = const_cast<char*>(input);
    size_t left = length;
    char chunk[4096];
    while (left > 0)
    {
        char* dst = chunk;
        size_t room = sizeof(chunk);
        const size_t rc = iconv(cd.Get(), &in, &left, &dst, &room);
        out.append(chunk, sizeof(chunk) - room);
        if (rc != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        if (errno == EILSEQ && substitute && left >= unitSize)
        {
            out += *substitute;
            in += unitSize;
            left -= unitSize;
            continue;
        }
        out.clear();
        return false; // invalid or incomplete input
    }
    char* dst = chunk;
    size_t room = sizeof(chunk);
    iconv(cd.Get(), nullptr, nullptr, &dst, &room);
    out.append(chunk, sizeof(chunk) - room);
    return true;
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

bool ConvertCodePage(const std::string& text, const char* from, const char* to, std::string& out,
                     bool substitute)
{
    MV_PROFILE_SCOPE("ConvertCodePage");
    const std::string question = "?";
    return Convert(text.data(), text.size(), from, to, out, substitute ? &question : nullptr, 1);
}

std::wstring AnsiToWide(const std::string& text)
{
    MV_PROFILE_SCOPE("AnsiToWide");
    std::string bytes;
    if (!Convert(text.data(), text.size(), GetAnsiCodePage().c_str(), "WCHAR_T", bytes, nullptr, 1))
        return std::wstring();
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

std::string WideToAnsi(const std::wstring& text)
{
    MV_PROFILE_SCOPE("WideToAnsi");
    std::string out;
    const std::string page = GetAnsiCodePage();
    const std::string question = "?";
    Convert(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t), "WCHAR_T",
            page.c_str(), out, &question, sizeof(wchar_t));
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
    // Through wide characters, as the system conversion does: an invalid UTF-8 byte becomes '?',
    // a character the page lacks becomes '?'.
    const wchar_t question = L'?';
    const std::string wideQuestion(reinterpret_cast<const char*>(&question), sizeof(question));
    std::string wide;
    if (!Convert(utf8, std::strlen(utf8), "UTF-8", "WCHAR_T", wide, &wideQuestion, 1))
        return out;
    out = WideToAnsi(
        std::wstring(reinterpret_cast<const wchar_t*>(wide.data()), wide.size() / sizeof(wchar_t)));
    return out;
}

const std::string& AnsiToUtf8(const std::string& ansi, std::string& out)
{
    MV_PROFILE_SCOPE("AnsiToUtf8");
    const std::string page = GetAnsiCodePage();
    ConvertCodePage(ansi, page.c_str(), "UTF-8", out, false);
    return out;
}
