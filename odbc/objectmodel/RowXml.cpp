// XML text of row infos: escaped values, attribute names made valid from column names, and the
// "<Row .../>" element, well-formed whatever the names and values are.
#include "CRowInfoT.h"

#include <algorithm>
#include <vector>

#include "MVEUtf8.h"

namespace
{

const char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

// Decodes one UTF-8 character at text[i]; 0 length for an invalid sequence.
size_t DecodeUtf8(const std::string& text, size_t i, uint32_t& code)
{
    char32_t point = 0;
    size_t length = 0;
    if (!DecodeUtf8Char(text, i, point, length))
        return 0;
    code = point;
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

namespace
{

// The text with each control character XML cannot carry as its stand-in (MVEUtf8.h), each byte
// that is not UTF-8 and each other character XML cannot carry as U+FFFD; with
// escape, markup characters, tabs and line breaks as references too.
std::string XmlText(const std::string& text, bool escape)
{
    // Most texts are printable ASCII that needs no change.
    bool plain = true;
    for (const char c : text)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x80 || (escape && (c == '&' || c == '<' || c == '>' || c == '\'' || c == '"')))
        {
            plain = false;
            break;
        }
    }
    if (plain)
        return text;
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        uint32_t code = 0;
        const size_t length = DecodeUtf8(text, i, code);
        if (length != 0 && AppendXmlStandIn(result, code))
        {
            // A control character of a name travels as its stand-in.
            i += length;
            continue;
        }
        if (length == 0 || !IsXmlChar(code))
        {
            // A byte that is not UTF-8, or a control character such as form feed.
            result += kReplacement;
            i += length == 0 ? 1 : length;
            continue;
        }
        const char* reference = nullptr;
        if (escape)
            switch (code)
            {
            case '&':
                reference = "&amp;";
                break;
            case '<':
                reference = "&lt;";
                break;
            case '>':
                reference = "&gt;";
                break;
            case '\'':
                reference = "&apos;";
                break;
            case '"':
                reference = "&quot;";
                break;
            case '\t':
                reference = "&#9;";
                break;
            case '\n':
                reference = "&#10;";
                break;
            case '\r':
                reference = "&#13;";
                break;
            default:
                break;
            }
        if (reference != nullptr)
            result += reference;
        else
            result.append(text, i, length);
        i += length;
    }
    return result;
}

} // namespace

std::string EscapeXmlText(const std::string& text)
{
    return XmlText(text, true);
}

std::string MakeXmlAttributeName(const std::string& name)
{
    // An ASCII name of letters, digits, "_", "-" and "." starting with a letter or "_" stays.
    bool plain = !name.empty();
    for (size_t i = 0; i < name.size() && plain; ++i)
    {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        plain = letter || (i > 0 && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
    }
    if (plain)
        return name;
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

std::vector<std::string> RowAttributeNames(const MVDBColumnNames& names)
{
    std::vector<std::string> attributes;
    attributes.reserve(names.size());
    // A row has few columns: the names so far are searched in place of a set.
    const auto used = [&attributes](const std::string& attribute)
    { return std::find(attributes.begin(), attributes.end(), attribute) != attributes.end(); };
    for (const std::string& name : names)
    {
        std::string base = MakeXmlAttributeName(name);
        if (!used(base))
        {
            attributes.push_back(std::move(base));
            continue;
        }
        std::string attribute;
        for (int n = 2; attribute.empty() || used(attribute); ++n)
            attribute = base + "_" + std::to_string(n);
        attributes.push_back(std::move(attribute));
    }
    return attributes;
}

std::string BuildRowXml(const MVDBColumnNames& names, const MVDBRowValues& values)
{
    std::string xml = "<Row ";
    size_t index = 0;
    for (const std::string& attribute : RowAttributeNames(names))
    {
        const std::string value = index < values.size() ? values[index] : std::string();
        xml += attribute + "=\"" + EscapeXmlText(value) + "\" ";
        ++index;
    }
    xml += "/>";
    return xml;
}

bool AddRowElement(xmlNode* parent, const MVDBColumnNames& names, const MVDBRowValues& values)
{
    const std::vector<std::string> attributes = RowAttributeNames(names);
    // A parser reads an "xmlns" attribute of the text as a namespace declaration.
    for (const std::string& attribute : attributes)
        if (attribute.compare(0, 5, "xmlns") == 0)
            return false;
    xmlNode* row = xmlNewChild(parent, nullptr, BAD_CAST "Row", nullptr);
    if (row == nullptr)
        return false;
    for (size_t index = 0; index < attributes.size(); ++index)
    {
        const std::string value = XmlText(index < values.size() ? values[index] : std::string(), false);
        if (xmlNewProp(row, BAD_CAST attributes[index].c_str(), BAD_CAST value.c_str()) == nullptr)
            return false;
    }
    return true;
}
