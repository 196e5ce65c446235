// Texts the standard grammar must refuse without losing a byte (stray characters, unterminated
// strings and comments, unbalanced parentheses), and bytes the serial text must keep (CR line
// ends, control characters and bytes that are not UTF-8 inside string literals).
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <memory>

#include "CMVDBSQLParser.h"
#include "MVXslt.h"
#include "MVXsltResources.h"
#include "TestSupport.h"

using namespace sqlparsertest;

namespace
{

// Each call loads the Ansi grammar anew, so the lexer and parser state that a test inspects comes
// from its own texts. The grammar is looked up below MV_BIN_DIR instead of the running program's
// folder, and the constructor throws CGrammarError when its files are missing or damaged.
IMVDBPtr<CMVDBSQLParser> AnsiParser()
{
    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("Ansi", MV_BIN_DIR));
    auto info = MakeInfo(11);
    parser->set_DatabaseInfo(info.Get());
    // Anything but "-cl" and "-cb" selects normal parsing, so an empty mode is enough to get a
    // tree.
    parser->set_Mode("");
    return parser;
}

// The bytes the tree holds: all token and space texts in order, unescaped, markers turned back.
std::string TreeBytes(const std::string& xml)
{
    std::shared_ptr<xmlDoc> doc = xml::CreateXMLDocument(xml);
    // A text that no refused input equals, so that broken XML shows up as a readable mismatch in
    // the caller's comparison.
    if (!doc)
        return "<not well-formed>";
    // xmlNodeGetContent joins the text of all descendants with entities resolved, in a buffer the
    // caller must free. It is copied into the string before xmlFree.
    xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(doc.get()));
    std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    // Markers are turned back only after the XML entities are resolved: MIGRAVA_BYTE_E9_REPLACER
    // becomes the single byte E9 again.
    return MVXslt::UnescapeTreeBytes(text);
}

TEST(BrokenInput, IsRefusedAtItsTokenAndKeepsEveryByte)
{
    const struct
    {
        // Held as a C string, so a case cannot contain a zero byte.
        const char* sql;
        // Counted from 1: three line ends precede the open quote of the second case, hence 4. The
        // line attributes in the serial text count from 0.
        int line;
        // The first token refused, not where the mistake begins: "SELECT (a FROM t;" is refused at
        // FROM, and an unterminated comment at its "*", the "/" before it having passed.
        const char* token;
    } cases[] = {
        {"SELECT 'unterminated FROM customers;", 1, "'"},
        {"SELECT a,\n  b\nFROM t\nWHERE x = 'open;\n", 4, "'"},
        {"SELECT \"no end FROM t;", 1, "\""},
        {"SELECT a FROM t WHERE total > 1 }", 1, "}"},
        {"SELECT a\nFROM t ]", 2, "]"},
        {"SELECT a \\ b FROM t;", 1, "\\"},
        {"SELECT @ FROM t;", 1, "@"},
        {"SELECT a\x01 FROM t;", 1, "\x01"},
        {"SELECT a,\xc2\xa0"
         "b FROM t;",
         1, "\xc2\xa0"}, // a no-break space is one character
        {"SELECT a\xff FROM t;", 1, "\xff"},
        {"SELECT a FROM t;\nSELECT 1 /* no end\n", 2, "*"},
        {"SELECT 1 /* no end", 1, "*"},
        {"SELECT (a FROM t;", 1, "FROM"},
        {"SELECT a) FROM t;", 1, ")"},
        {"SEL ECT a FROM t;", 1, "SEL"},
        {"SELECT a FROM t WHE RE a = 1;", 1, "RE"},
    };
    IMVDBPtr<CMVDBSQLParser> parser = AnsiParser();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sql);
        parser->set_Query(c.sql);
        parser->GrammarParser().m_Extension.unexpected.clear();
        const std::string tree = parser->ParseToString();
        const auto& unexpected = parser->GrammarParser().m_Extension.unexpected;
        // Must stop the test here, since begin() of an empty map may not be dereferenced below.
        ASSERT_FALSE(unexpected.empty());
        // The map is ordered by line and keeps insertion order within a line, so begin() is the
        // first token reported on the lowest line.
        EXPECT_EQ(c.line, unexpected.begin()->first);
        EXPECT_EQ(c.token, unexpected.begin()->second);
        EXPECT_EQ(c.sql, TreeBytes(tree));
    }
}

TEST(BrokenInput, UnterminatedCommentIsReadOnce)
{
    // Every "/*" starts a comment that never ends: the scan to the end of the text happens once.
    std::string sql = "SELECT 1";
    for (int i = 0; i < 2000; ++i)
        sql += " /* x";
    IMVDBPtr<CMVDBSQLParser> parser = AnsiParser();
    parser->set_Query(sql.c_str());
    // ParseToString works in process, so the reading is done by this parser's own lexer and shows
    // in its counter.
    const std::string tree = parser->ParseToString();
    EXPECT_EQ(sql, TreeBytes(tree));
    const int64_t read = parser->GrammarLexer().yyreadcount;
    EXPECT_LT(read, 4 * static_cast<int64_t>(sql.size())) << "characters read for " << sql.size();
}

std::string Serial(const std::string& sql)
{
    IMVDBPtr<CMVDBSQLParser> parser = AnsiParser();
    parser->set_Query(sql.c_str());
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a failed
    // parse the caller still compares whatever text is returned.
    EXPECT_EQ(0, parser->Parse(true)) << sql;
    std::string serial;
    parser->get_SerialText(serial);
    return serial;
}

// The serial text of "SELECT <items>;" up to the first select item, and after the last one.
const std::string kSelectHead =
    "<?xml version=\"1.0\" ?><SQL><T__SPACE "
    "type=\"TOKEN\"/><statements><delimited_global_sql_statement><sql_statement>"
    "<query_statement><select_expression><T__SELECT type=\"TOKEN\" line=\"0\" pos=\"0\">SELECT</T__SELECT>"
    "<T__SPACE type=\"TOKEN\"> </T__SPACE><select_options/><select_list><select_sublist>";
// Fits only a one-line query that ends at its semicolon: the line is fixed at 0, and the clauses
// and the closing space are empty.
std::string SelectTail(int semicolonPos)
{
    return "</select_sublist></select_list><from_clause/><where_clause/><group_by_clause/>"
           "<having_clause/></select_expression></query_statement></sql_statement>"
           "<T__SEMICOLON type=\"TOKEN\" line=\"0\" pos=\"" +
           std::to_string(semicolonPos) +
           "\">;</T__SEMICOLON></delimited_global_sql_statement></statements><T__SPACE "
           "type=\"TOKEN\"/></SQL>\n";
}

TEST(KeptBytes, SerialTextKeepsCarriageReturns)
{
    EXPECT_EQ(
        Serial("SELECT a\r\nFROM t;\r\n"),
        kSelectHead +
            "<select_item><column_reference><qualified_sql_identifier><sql_identifier>"
            "<T__REGULAR_SQL_IDENTIFIER type=\"TOKEN\" line=\"0\" "
            "pos=\"7\">a</T__REGULAR_SQL_IDENTIFIER></sql_identifier>"
            "</qualified_sql_identifier></column_reference></select_item></select_sublist></select_list>"
            "<T__SPACE type=\"TOKEN\">&#13;\n</T__SPACE><from_clause>"
            "<T__FROM type=\"TOKEN\" line=\"1\" pos=\"0\">FROM</T__FROM><T__SPACE type=\"TOKEN\"> </T__SPACE>"
            "<table_reference_list><table_reference><table_primary><qualified_sql_identifier><sql_identifier>"
            "<T__REGULAR_SQL_IDENTIFIER type=\"TOKEN\" line=\"1\" "
            "pos=\"5\">t</T__REGULAR_SQL_IDENTIFIER></sql_identifier>"
            "</qualified_sql_identifier></table_primary></table_reference></table_reference_list></"
            "from_clause>"
            "<where_clause/><group_by_clause/><having_clause/></select_expression>"
            "</query_statement></sql_statement><T__SEMICOLON type=\"TOKEN\" line=\"1\" pos=\"6\">;"
            "</T__SEMICOLON></delimited_global_sql_statement></statements>"
            "<T__SPACE type=\"TOKEN\">&#13;\n</T__SPACE></SQL>\n");
}

TEST(KeptBytes, StringLiteralsKeepControlCharactersAndBytesThatAreNotUtf8)
{
    // The literal is split after \x7f because the b that follows would be read as another hex
    // digit. XML 1.0 forbids 01, 0C and 10, which become markers, but allows 7F, which stays.
    EXPECT_EQ(Serial("SELECT 'a\x01\x0c\x10\x7f"
                     "b';"),
              kSelectHead +
                  "<select_item><string_literal><T__CONST_STRING type=\"TOKEN\" line=\"0\" "
                  "pos=\"7\">'aMIGRAVA_BYTE_01_REPLACER"
                  "MIGRAVA_BYTE_0C_REPLACERMIGRAVA_DATA_LINK_ESCAPE_REPLACER\x7f"
                  "b'</T__CONST_STRING></string_literal>"
                  "</select_item>" +
                  SelectTail(15));
    // Positions count source bytes, not markers or characters: the second literal starts at 15 and
    // takes 5 bytes, so the semicolon is at 20. EF BF BF is well-formed UTF-8 for U+FFFF, which
    // XML excludes, hence three markers.
    EXPECT_EQ(Serial("SELECT 'caf\xe9', '\xef\xbf\xbf';"),
              kSelectHead +
                  "<select_item><string_literal><T__CONST_STRING type=\"TOKEN\" line=\"0\" "
                  "pos=\"7\">'cafMIGRAVA_BYTE_E9_REPLACER'"
                  "</T__CONST_STRING></string_literal></select_item><T__COMMA type=\"TOKEN\" line=\"0\" "
                  "pos=\"13\">,</T__COMMA>"
                  "<T__SPACE type=\"TOKEN\"> </T__SPACE><select_item><string_literal>"
                  "<T__CONST_STRING type=\"TOKEN\" line=\"0\" "
                  "pos=\"15\">'MIGRAVA_BYTE_EF_REPLACERMIGRAVA_BYTE_BF_REPLACER"
                  "MIGRAVA_BYTE_BF_REPLACER'</T__CONST_STRING></string_literal></select_item>" +
                  SelectTail(20));
}

TEST(KeptBytes, TreeEscapingRoundTrips)
{
    const struct
    {
        // A std::string because one case starts with a zero byte, which needs the explicit length
        // of 5.
        std::string text;
        std::string escaped;
    } cases[] = {
        {"a&<>'\"b", "a&amp;&lt;&gt;&apos;&quot;b"},
        {"a\r\n\tb", "a&#13;\n\tb"},
        {std::string("\x00\x01\x0c\x1f\x7f", 5), "MIGRAVA_BYTE_00_REPLACERMIGRAVA_BYTE_01_REPLACER"
                                                 "MIGRAVA_BYTE_0C_REPLACERMIGRAVA_BYTE_1F_REPLACER\x7f"},
        {"\x10", "MIGRAVA_DATA_LINK_ESCAPE_REPLACER"},
        // Valid UTF-8 stays; lone, overlong and truncated sequences and U+FFFF are bytes.
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"\xe9\xc0\xaf\xe2\x82", "MIGRAVA_BYTE_E9_REPLACERMIGRAVA_BYTE_C0_REPLACERMIGRAVA_BYTE_AF_REPLACER"
                                 "MIGRAVA_BYTE_E2_REPLACERMIGRAVA_BYTE_82_REPLACER"},
        {"\xef\xbf\xbf", "MIGRAVA_BYTE_EF_REPLACERMIGRAVA_BYTE_BF_REPLACERMIGRAVA_BYTE_BF_REPLACER"},
        {"MIGRAVA_X MIGRAVA_BYTE_GG", "MIGRAVA_X MIGRAVA_BYTE_4D_REPLACERIGRAVA_BYTE_GG"},
        // Input that reads as a marker is not taken for the byte it names.
        {"a\xf5"
         "b",
         "aMIGRAVA_BYTE_F5_REPLACERb"},
        {"aMIGRAVA_BYTE_F5_REPLACERb", "aMIGRAVA_BYTE_4D_REPLACERIGRAVA_BYTE_F5_REPLACERb"},
        {"MIGRAVA_DATA_LINK_ESCAPE_REPLACER", "MIGRAVA_BYTE_4D_REPLACERIGRAVA_DATA_LINK_ESCAPE_REPLACER"},
        {"MIGRAVA_BYTE_4D_REPLACER", "MIGRAVA_BYTE_4D_REPLACERIGRAVA_BYTE_4D_REPLACER"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.escaped, MVXslt::EscapeTreeText(c.text));
        // Unescaping must be a single pass: the last case gives back M followed by
        // IGRAVA_BYTE_4D_REPLACER, which again reads as a marker and has to stay.
        EXPECT_EQ(c.text, TreeBytes("<a>" + c.escaped + "</a>"));
    }
}

} // namespace
