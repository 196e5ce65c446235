// The code-page readers. The first byte picks the ANSI code page (its low two bits) and the
// direction (bit 2: UTF-8 to ANSI), the rest is the text. UTF-8 out must be valid UTF-8, a
// non-empty text never converts to nothing, and text converts without change where the two
// forms agree (ASCII, or UTF-8 itself); the scan for an uncarried character agrees with them.
#include "FuzzSupport.h"
#include "MVECodePage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

const char* const kCodePages[] = {"UTF-8", "CP1252", "CP1251", "CP932"};

bool IsUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80             ? 1
                   : (c & 0xE0) == 0xC0 ? 2
                   : (c & 0xF0) == 0xE0 ? 3
                   : (c & 0xF8) == 0xF0 ? 4
                                        : 0;
        if (n == 0 || i + n > text.size())
            return false;
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n; ++k)
        {
            const unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

bool IsAscii(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char* codePage = kCodePages[data[0] % 4];
    SetAnsiCodePage(codePage);
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    const std::string where = std::string(" (code page ") + codePage + ")";

    if ((data[0] & 4) == 0)
    {
        std::string utf8;
        AnsiToUtf8(text, utf8);
        if (!IsUtf8(utf8))
            fuzz::Fail("codepage_fuzzer", "AnsiToUtf8 gave text that is not UTF-8" + where);
        if (!text.empty() && utf8.empty())
            fuzz::Fail("codepage_fuzzer", "AnsiToUtf8 lost the whole text" + where);
        if ((IsAscii(text) || (data[0] % 4 == 0 && IsUtf8(text))) && utf8 != text)
            fuzz::Fail("codepage_fuzzer", "AnsiToUtf8 changed text that needs no conversion" + where);
        return 0;
    }
    // The first character a text cannot carry: none in ASCII or, on UTF-8, in well-formed UTF-8;
    // always one in text that is not well-formed; its place lies within the text.
    size_t line = 0, column = 0;
    std::string what;
    const bool uncarried = FindUncarriedCharacter(text, line, column, what);
    const bool carried = IsAscii(text) || (data[0] % 4 == 0 && IsUtf8(text));
    if ((carried && uncarried) || (!IsUtf8(text) && !uncarried))
        fuzz::Fail("codepage_fuzzer", "FindUncarriedCharacter answers against the text's form" + where);
    if (uncarried && (line < 1 || column < 1 ||
                      line > static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1 ||
                      column > text.size() || what.empty()))
        fuzz::Fail("codepage_fuzzer", "FindUncarriedCharacter gave a place outside the text" + where);

    std::string ansi;
    Utf8ToAnsi(text.c_str(), ansi);
    if (!text.empty() && ansi.empty())
        fuzz::Fail("codepage_fuzzer", "Utf8ToAnsi lost the whole text" + where);
    if ((IsAscii(text) || (data[0] % 4 == 0 && IsUtf8(text))) && ansi != text)
        fuzz::Fail("codepage_fuzzer", "Utf8ToAnsi changed text that needs no conversion" + where);
    char* block = Utf8ToAnsiAlloc(text.c_str());
    if (block == nullptr || ansi != block)
        fuzz::Fail("codepage_fuzzer", "Utf8ToAnsiAlloc differs from Utf8ToAnsi" + where);
    std::free(block);
    return 0;
}
