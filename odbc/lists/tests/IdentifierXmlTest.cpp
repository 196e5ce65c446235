// Identifier parse-tree XML: kind names, the column's table attribute, dotted names and escaping;
// every non-empty result is checked to parse as XML.
#include "NormalizeName.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

namespace
{

// Feeds literal input to the static builders of CNormalizeName and compares the XML they return
// character for character. Tables of cases cover the names of kinds and the element for a single
// identifier; the last test builds single elements first and expects the dotted form to be those
// same pieces joined by kDot. As a second, independent check, libxml2 parses the output. The tests
// share only constants, so their order does not matter.
bool WellFormed(const std::string& xml)
{
    // Errors and warnings are silenced, so a malformed text shows only as a null document; NONET
    // keeps the parser off the network.
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlFreeDoc(doc);
    return doc != nullptr;
}

const std::string kTokenOpen = "<T__REGULAR_SQL_IDENTIFIER type=\"TOKEN\">";
// Closes the outer element as well, while kTokenOpen leaves its start tag to each case, since the
// attributes there vary.
const std::string kTokenClose = "</T__REGULAR_SQL_IDENTIFIER></sql_identifier>";
const std::string kDot = "<T__DOT type=\"TOKEN\">.</T__DOT>";

TEST(IdentifierXml, KindNamesFollowTheKindTableExceptUserAcount)
{
    // Numbers without a name, such as -1 and 18, give an empty string.
    const std::pair<int, const char*> cases[] = {
        {-1, ""},
        {0, "Table"},
        {2, "View"},
        {4, "UserAcount"},
        {6, "StoredProcedure"},
        {17, "Column"},
        {18, ""},
        {23, "ReferencesConstraint"},
        {32, "Index"},
        {33, "schema"},
        {34, "Label"},
        {39, "Variable"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CNormalizeName::TypeToString(c.first), c.second) << c.first;
}

TEST(IdentifierXml, IdentifierElementCases)
{
    struct Case
    {
        std::string identifier;
        int kind;
        std::string table;
        std::string expected;
    };
    // The table attribute needs both kind 17 and a table: kind 0 with "T" has none, nor has kind
    // 17 with "". Kind 18 has no name, so identifier_type is left out altogether. In the cases
    // below, quotes and > are escaped in the attribute, while a line feed stays raw in the element
    // text but becomes a reference in the attribute.
    const Case cases[] = {
        {"", 17, "T", ""},
        {"C", 17, "T",
         "<sql_identifier identifier_type=\"Column\" table=\"T\">" + kTokenOpen + "C" + kTokenClose},
        {"C", 17, "", "<sql_identifier identifier_type=\"Column\">" + kTokenOpen + "C" + kTokenClose},
        {"C", 0, "T", "<sql_identifier identifier_type=\"Table\">" + kTokenOpen + "C" + kTokenClose},
        {"X", 18, "", "<sql_identifier>" + kTokenOpen + "X" + kTokenClose},
        {"U", 4, "", "<sql_identifier identifier_type=\"UserAcount\">" + kTokenOpen + "U" + kTokenClose},
        // The table loses its brackets; the identifier keeps its own delimiters.
        {"[My Col]", 17, "[Order Lines]",
         "<sql_identifier identifier_type=\"Column\" table=\"Order Lines\">" + kTokenOpen + "[My Col]" +
             kTokenClose},
        {"a&b<c", 17, "t\"&'<>",
         "<sql_identifier identifier_type=\"Column\" table=\"t&quot;&amp;&apos;&lt;&gt;\">" + kTokenOpen +
             "a&amp;b&lt;c" + kTokenClose},
        // A reader keeps a carriage return only as a reference, and the blanks of an attribute.
        {"c\rr\n", 17, "t\r\n\tx",
         "<sql_identifier identifier_type=\"Column\" table=\"t&#13;&#10;&#9;x\">" + kTokenOpen + "c&#13;r\n" +
             kTokenClose},
    };
    for (const Case& c : cases)
    {
        const std::string xml = CNormalizeName::BuildXMLIdentifier(c.identifier, c.kind, c.table);
        EXPECT_EQ(xml, c.expected) << c.identifier;
        // An empty identifier gives an empty string, which is no XML document and would fail the
        // parse.
        if (!xml.empty())
        {
            EXPECT_TRUE(WellFormed(xml)) << xml;
        }
        // One case gets here. Its table has no brackets, so the parsed attribute can be compared
        // with the input directly; "[Order Lines]" would come back without them.
        if (c.identifier.find('\r') != std::string::npos)
        {
            // Read back, the name and the table are the bytes given.
            xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, 0);
            ASSERT_NE(nullptr, doc);
            xmlNodePtr root = xmlDocGetRootElement(doc);
            xmlChar* table = xmlGetProp(root, BAD_CAST "table");
            // Collects the text of all descendants, so it reaches the name inside the token
            // element.
            xmlChar* name = xmlNodeGetContent(root);
            EXPECT_EQ(c.table, reinterpret_cast<const char*>(table));
            EXPECT_EQ(c.identifier, reinterpret_cast<const char*>(name));
            // Both strings are copies that belong to the caller, so freeing the document would not
            // release them.
            xmlFree(table);
            xmlFree(name);
            xmlFreeDoc(doc);
        }
    }
}

TEST(IdentifierXml, QualifiedIdentifierJoinsOnlyTheGivenParts)
{
    const std::string s = CNormalizeName::BuildXMLIdentifier("S", 33, "");
    const std::string t = CNormalizeName::BuildXMLIdentifier("T", 0, "");
    const std::string c = CNormalizeName::BuildXMLIdentifier("C", 17, "");
    // An empty leading part drops its dot too, and its kind 33 has no effect.
    EXPECT_EQ(CNormalizeName::BuildXMLQualifiedIdentifier("", 33, "S", 33, "T", 0),
              "<qualified_sql_identifier>" + s + kDot + t + "</qualified_sql_identifier>");
    // A gap in the middle leaves one dot between S and C, not two.
    EXPECT_EQ(CNormalizeName::BuildXMLQualifiedIdentifier("S", 33, "", 0, "C", 17),
              "<qualified_sql_identifier>" + s + kDot + c + "</qualified_sql_identifier>");
    EXPECT_EQ(CNormalizeName::BuildXMLQualifiedIdentifier("T", 0, "", 0, "", 0),
              "<qualified_sql_identifier>" + t + "</qualified_sql_identifier>");
    // With no part given there is no wrapper element either, just an empty string.
    EXPECT_EQ(CNormalizeName::BuildXMLQualifiedIdentifier("", 33, "", 0, "", 17), "");
    // A column part never carries a table attribute, and control bytes keep the text well-formed.
    const std::string odd = CNormalizeName::BuildXMLQualifiedIdentifier("s\x01", 33, "x\x10y", 17, "", 0);
    EXPECT_EQ(odd.find("table="), std::string::npos);
    // XML 1.0 allows neither \x01 nor \x10, even as a reference, so copying them through would
    // fail this parse.
    EXPECT_TRUE(WellFormed(odd)) << odd;
}

} // namespace
