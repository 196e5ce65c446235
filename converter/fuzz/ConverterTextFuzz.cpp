// Fuzz harness: converted texts through the finishing (placeholders, Oracle line cutting) and
// strings through the Java bridge's UTF-16 forms. The first byte picks the check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ConverterText.h"

namespace
{

std::string WithoutNewlines(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\n')
            out.push_back(c);
    return out;
}

// Cutting only inserts newlines; a line still longer than 1,024 has no delimiter in reach.
void CheckSplit(const std::string& input)
{
    std::string text = input;
    ConverterText::SplitLongLines(text);
    if (WithoutNewlines(text) != WithoutNewlines(input))
        std::abort();
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end - start > 1024)
            for (size_t at = start + 1; at <= start + 1024; ++at)
                if (std::strchr(" \t,;:()", text[at]) != nullptr && text[at] != '\0')
                    std::abort();
        start = end + 1;
    }
}

// Valid UTF-16 (no lone surrogates) survives the way to UTF-8 and back.
void CheckUtf16(const uint8_t* data, size_t size)
{
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const std::string utf8 = ConverterText::Utf16ToUtf8(units.data(), units.size());
    const std::u16string back = ConverterText::Utf8ToUtf16(utf8);
    bool valid = true;
    for (size_t i = 0; i < units.size(); ++i)
    {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
            ++i;
        else if (u >= 0xD800 && u <= 0xDFFF)
            valid = false;
    }
    if (valid && back != units)
        std::abort();
    // Any bytes read as UTF-8 give UTF-16 whose UTF-8 form reads back the same.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string read = ConverterText::Utf8ToUtf16(bytes);
    const std::string written = ConverterText::Utf16ToUtf8(read.data(), read.size());
    if (ConverterText::Utf8ToUtf16(written) != read)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3)
    {
    case 0:
        CheckSplit(text);
        break;
    case 1:
    {
        std::string finished = text;
        ConverterText::ReplacePlaceholders(finished);
        if (finished.size() > text.size())
            std::abort();
        break;
    }
    default:
        CheckUtf16(data + 1, size - 1);
        break;
    }
    return 0;
}
