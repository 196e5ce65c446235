// Parse-tree XML of identifiers: the element the translator reads for one name or a dotted name,
// and the kind names written into it.
#include "CODBCObjectInfos.h"
#include "IdentifierRules.h"
#include "MVDBMain.h"
#include "NormalizeName.h"
#include "ObjectKinds.h"

std::string CNormalizeName::TypeToString(int kind)
{
    MV_PROFILE_SCOPE("CNormalizeName::TypeToString");
    // The identifier XML has always spelt kind 4 this way; the translator's rules match it.
    if (kind == 4)
        return "UserAcount";
    if (kind < 0)
        return std::string();
    return MVDBIdentifierTypeToString(kind);
}

namespace
{

// Escaped text whose carriage returns (and in an attribute, line feeds and tabs) are references:
// a reader of the XML makes a bare carriage return a line feed, and those blanks in an attribute.
std::string WithReferences(std::string text, bool attribute)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c == '\r')
            out += "&#13;";
        else if (attribute && c == '\n')
            out += "&#10;";
        else if (attribute && c == '\t')
            out += "&#9;";
        else
            out += c;
    return out;
}

} // namespace

std::string CNormalizeName::BuildXMLIdentifier(std::string identifier, int kind, std::string table)
{
    MV_PROFILE_SCOPE("CNormalizeName::BuildXMLIdentifier");
    if (identifier.empty())
        return std::string();
    std::string xml = "<sql_identifier";
    const std::string type = TypeToString(kind);
    if (!type.empty())
        xml += " identifier_type=\"" + type + "\"";
    if (kind == 17 && !table.empty())
        xml += " table=\"" + WithReferences(EscapeBodyXmlText(UnquoteIdentifier(table)), true) + "\"";
    xml += "><T__REGULAR_SQL_IDENTIFIER type=\"TOKEN\">";
    xml += WithReferences(EscapeBodyXmlText(identifier), false);
    xml += "</T__REGULAR_SQL_IDENTIFIER></sql_identifier>";
    return xml;
}

std::string CNormalizeName::BuildXMLQualifiedIdentifier(std::string part1, int kind1, std::string part2,
                                                        int kind2, std::string part3, int kind3)
{
    MV_PROFILE_SCOPE("CNormalizeName::BuildXMLQualifiedIdentifier");
    static const char kDot[] = "<T__DOT type=\"TOKEN\">.</T__DOT>";
    std::string body;
    for (const std::string& element : {BuildXMLIdentifier(std::move(part1), kind1, std::string()),
                                       BuildXMLIdentifier(std::move(part2), kind2, std::string()),
                                       BuildXMLIdentifier(std::move(part3), kind3, std::string())})
    {
        if (element.empty())
            continue;
        if (!body.empty())
            body += kDot;
        body += element;
    }
    if (body.empty())
        return std::string();
    return "<qualified_sql_identifier>" + body + "</qualified_sql_identifier>";
}
