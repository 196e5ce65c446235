// XML text of row infos: escaped values, attribute names made valid from column names, and the
// "<Row .../>" element, well-formed whatever the names and values are.
#include "CRowInfoT.h"

#include <set>

namespace
{

const char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

// Decodes one UTF-8 character at text[i]; 0 length for an invalid sequence.
size_t DecodeUtf8(const std::string& text, size_t i, uint32_t& code)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    if (c < 0x80)
    {
        code = c;
        return 1;
    }
    if ((c & 0xE0) == 0xC0)
        length = 2, code = c & 0x1F;
    else if ((c & 0xF0) == 0xE0)
        length = 3, code = c & 0x0F;
    else if ((c & 0xF8) == 0xF0)
        length = 4, code = c & 0x07;
    else
        return 0;
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k)
    {
        const unsigned char n = static_cast<unsigned char>(text[i + k]);
        if ((n & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (n & 0x3F);
    }
    static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < minimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool IsXmlChar(uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsNameStartChar(uint32_t c)
{
    return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(uint32_t c)
{
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

} // namespace

std::string EscapeXmlText(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        uint32_t code = 0;
        const size_t length = DecodeUtf8(text, i, code);
        if (length == 0 || !IsXmlChar(code))
        {
            // A byte that is not UTF-8, or a control character such as form feed.
            result += kReplacement;
            i += length == 0 ? 1 : length;
            continue;
        }
        switch (code)
        {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '\'':
            result += "&apos;";
            break;
        case '"':
            result += "&quot;";
            break;
        case '\t':
            result += "&#9;";
            break;
        case '\n':
            result += "&#10;";
            break;
        case '\r':
            result += "&#13;";
            break;
        default:
            result.append(text, i, length);
        }
        i += length;
    }
    return result;
}

std::string MakeXmlAttributeName(const std::string& name)
{
    std::string result;
    bool first = true;
    for (size_t i = 0; i < name.size();)
    {
        uint32_t code = 0;
        const size_t length = DecodeUtf8(name, i, code);
        const bool valid = length != 0 && (first ? IsNameStartChar(code) : IsNameChar(code));
        if (valid)
            result.append(name, i, length);
        else if (first && length != 0 && IsNameChar(code))
            result += "_" + name.substr(i, length); // "1st" becomes "_1st"
        else
            result += "_";
        i += length == 0 ? 1 : length;
        first = false;
    }
    return result.empty() ? std::string("_") : result;
}

std::string BuildRowXml(const MVDBColumnNames& names, const MVDBRowValues& values)
{
    std::string xml = "<Row ";
    std::set<std::string> used;
    size_t index = 0;
    for (const std::string& name : names)
    {
        const std::string base = MakeXmlAttributeName(name);
        std::string attribute = base;
        for (int n = 2; !used.insert(attribute).second; ++n)
            attribute = base + "_" + std::to_string(n);
        const std::string value = index < values.size() ? values[index] : std::string();
        xml += attribute + "=\"" + EscapeXmlText(value) + "\" ";
        ++index;
    }
    xml += "/>";
    return xml;
}
