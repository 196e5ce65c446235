// Texts of the per-object conversion that need no converter: the XML of a script text with
// marked names, the failure block and the size measure.
#include <libxml/parser.h>

#include <cctype>
#include <string>

#include "CRowInfoT.h"
#include "ObjectConversionText.h"

namespace
{

const char kOpenMark[] = "<qualified_sql_identifier>";
const char kCloseMark[] = "</qualified_sql_identifier>";

// Whether the text is well-formed XML content (elements balanced, references defined).
bool IsWellFormedContent(const std::string& content)
{
    const std::string xml = "<x>" + content + "</x>";
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (doc == nullptr)
        return false;
    xmlFreeDoc(doc);
    return true;
}

// A marked name: kept as it stands when its content is well-formed XML (escaped text, element
// markup), otherwise its content escaped as text.
std::string EscapeMarkedName(const std::string& content)
{
    if (IsWellFormedContent(content))
        return content;
    return EscapeXmlText(content);
}

} // namespace

std::string BuildMarkedNamesXml(const std::string& text)
{
    std::string xml = "<SQL>";
    size_t at = 0;
    while (true)
    {
        const size_t open = text.find(kOpenMark, at);
        if (open == std::string::npos)
            break;
        const size_t close = text.find(kCloseMark, open + sizeof kOpenMark - 1);
        if (close == std::string::npos)
            break; // an unclosed mark is plain text
        xml += EscapeXmlText(text.substr(at, open - at));
        const size_t inner = open + sizeof kOpenMark - 1;
        xml += kOpenMark + EscapeMarkedName(text.substr(inner, close - inner)) + kCloseMark;
        at = close + sizeof kCloseMark - 1;
    }
    xml += EscapeXmlText(text.substr(at));
    xml += "</SQL>";
    return xml;
}

std::string MakeConversionFailureBlock(const std::string& errorText)
{
    std::string block = "\nError - can't convert the following object\n" + errorText + "\n" + "\n\n";
    while (!block.empty() && std::isspace(static_cast<unsigned char>(block.back())))
        block.pop_back();
    std::string out;
    for (const char c : block)
    {
        out += c;
        if (c == '\n')
            out += "----";
    }
    return out;
}

int LogicalLinesOf(const std::string& text)
{
    const size_t n = text.size();
    return static_cast<int>(n / 33 + (n > 0 ? 1 : 0));
}
