// The script-name stages alone (the converter filtered to 192 and 193, as a script text's names
// are translated): each marked name becomes a target name that creates a table on the target
// server; the text around the names is unchanged. The naming options of Init change the names.
#include <libxml/parser.h>

#include <memory>

#include "CMVDBDatabaseInfo.h"
#include "CRowInfoT.h"
#include "RuleSetSupport.h"

namespace
{

const char kSchema[] = "mv_rs_names";

// One name marked as the program marks it: schema and name parts with their kinds.
std::string Marked(const std::string& schema, const std::string& name, const char* kind = "Table")
{
    std::string xml = "<qualified_sql_identifier>";
    if (!schema.empty())
        xml += "<sql_identifier identifier_type=\"schema\"><T__REGULAR_SQL_IDENTIFIER type=\"TOKEN\">" +
               EscapeXmlText(schema) + "</T__REGULAR_SQL_IDENTIFIER></sql_identifier><T__DOT>.</T__DOT>";
    xml += std::string("<sql_identifier identifier_type=\"") + kind +
           "\"><T__REGULAR_SQL_IDENTIFIER type=\"TOKEN\">" + EscapeXmlText(name) +
           "</T__REGULAR_SQL_IDENTIFIER></sql_identifier>";
    return xml + "</qualified_sql_identifier>";
}

// The names of a script text's document through stages 192 and 193 only.
std::string Names(IMVDBSQLConverter2* converter, const std::string& body)
{
    const std::string xml = "<SQL>" + body + "</SQL>";
    std::shared_ptr<_xmlDoc> document(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET),
        xmlFreeDoc);
    if (!document)
        return "not well-formed: " + xml;
    IMVDBPtr<IMVDBSQLTranslator> translator;
    converter->QueryInterface(IMVDBSQLTranslator::GetIDI(), translator.GetVoidAddressOf());
    if (!translator)
        return "no translator";
    translator->set_UsingXSLT(192);
    translator->set_UsingXSLT(193);
    std::string text;
    if (converter->set_SourceQuery(document) < 0 || converter->Convert() < 0)
        text = "failed: " + rs::LastError(converter);
    else
        text = rs::TargetText(converter);
    translator->reset_UsingXSLT();
    return text;
}

struct Server
{
    const char* dsn;
    bool schemas;
};

class ScriptNameStages : public ::testing::Test
{
protected:
    void SetUp() override { MV_SKIP_WITHOUT_TEST_DATABASES(); }

    // A connection to the target server, with the schema the names are qualified with.
    static void Prepare(MvTest::CTestConnection& connection, const Server& server)
    {
        ASSERT_EQ("", connection.Connect(server.dsn));
        if (server.schemas)
        {
            connection.Execute(std::string("DROP SCHEMA IF EXISTS ") + kSchema + " CASCADE");
            ASSERT_EQ("", connection.Execute(std::string("CREATE SCHEMA ") + kSchema));
        }
    }
};

} // namespace

TEST_F(ScriptNameStages, EveryPairGivesNamesThatCreateTables)
{
    const Server servers[] = {{"mv_pg", true}, {"mv_mysql", false}};
    const std::vector<std::string> names = {"a&b",
                                            "Order Details",
                                            "emp\"x",
                                            "O'Brien",
                                            "back`tick",
                                            "\xC3\x9Cn\xC3\xAF"
                                            "code",
                                            "select",
                                            "order",
                                            "plain_name"};
    for (const Server& source : servers)
        for (const Server& target : servers)
        {
            SCOPED_TRACE(std::string(source.dsn) + " to " + target.dsn);
            IMVDBPtr<CODBCDatabaseSession> from = rs::Session(source.dsn);
            IMVDBPtr<CODBCDatabaseSession> to = rs::Session(target.dsn);
            IMVDBPtr<IMVDBSQLConverter2> converter = rs::Prepared(from.Get(), to.Get(), rs::Settings());
            ASSERT_TRUE(converter);
            MvTest::CTestConnection connection;
            Prepare(connection, target);
            for (const std::string& name : names)
            {
                const std::string text = Names(converter.Get(), "CREATE TABLE " + Marked(kSchema, name) +
                                                                    " (id int); -- &lt;kept&gt;");
                ASSERT_EQ(0u, text.find("CREATE TABLE ")) << text;
                const size_t end = text.rfind(" (id int); -- <kept>");
                ASSERT_NE(std::string::npos, end) << name << ": " << text;
                const std::string created = text.substr(13, end - 13);
                EXPECT_EQ("", connection.Execute(text.substr(0, end) + " (id int)")) << name << ": " << text;
                EXPECT_EQ("", connection.Execute("DROP TABLE " + created)) << created;
            }
            // A plain text between the marks is one table name.
            const std::string plain = Names(converter.Get(), "DROP TABLE IF EXISTS <qualified_sql_identifier>"
                                                             "Order Details</qualified_sql_identifier>");
            EXPECT_EQ("", connection.Execute(plain)) << plain;
            // A parse tree of the same root passes through: its names are not a script's marks.
            EXPECT_EQ("SELECT a.b",
                      Names(converter.Get(), "<statements>SELECT <qualified_sql_identifier>"
                                             "<sql_identifier>a</sql_identifier><T__DOT>.</T__DOT>"
                                             "<sql_identifier>b</sql_identifier>"
                                             "</qualified_sql_identifier></statements>"));
            if (target.schemas)
                connection.Execute(std::string("DROP SCHEMA IF EXISTS ") + kSchema + " CASCADE");
        }
}

TEST_F(ScriptNameStages, OutputSchemaAndColumnCaseChangeTheNames)
{
    IMVDBPtr<CODBCDatabaseSession> source = rs::Session("mv_pg");
    IMVDBPtr<CODBCDatabaseSession> target = rs::Session("mv_pg");
    const std::string marked = Marked("src", "T1") + " " + Marked("", "MixedCol", "Column");
    struct Case
    {
        std::map<std::string, std::string> options;
        const char* expected;
    } cases[] = {
        // PostgreSQL to PostgreSQL: a name with capitals stays delimited (unquoted it would fold).
        {{}, "src.\"T1\" \"MixedCol\""},
        {{{"OUTSCHEMA", "out_s"}}, "out_s.\"T1\" \"MixedCol\""},
        {{{"COLUMN_NAME_CASE", "2"}}, "src.\"T1\" mixedcol"},
        {{{"COLUMN_NAME_CASE", "1"}}, "src.\"T1\" \"MIXEDCOL\""},
    };
    for (const Case& c : cases)
    {
        IMVDBPtr<IMVDBSQLConverter2> converter =
            rs::Prepared(source.Get(), target.Get(), rs::Settings(c.options));
        ASSERT_TRUE(converter);
        EXPECT_EQ(c.expected, Names(converter.Get(), marked))
            << (c.options.empty() ? "defaults" : c.options.begin()->first);
    }
    // Only the DDL section counts; of two options of a name the first answers, and an empty one takes
    // the default.
    const struct
    {
        const char* options;
        const char* expected;
    } raw[] = {
        {"<Option section=\"Other\" name=\"OUTSCHEMA\" value=\"no_s\"/>", "src.\"T1\" \"MixedCol\""},
        {"<Option section=\"DDL\" name=\"OUTSCHEMA\" value=\"one_s\"/>"
         "<Option section=\"DDL\" name=\"OUTSCHEMA\" value=\"two_s\"/>",
         "one_s.\"T1\" \"MixedCol\""},
        {"<Option section=\"DDL\" name=\"OUTSCHEMA\" value=\"\"/>", "src.\"T1\" \"MixedCol\""},
    };
    for (const auto& c : raw)
    {
        IMVDBPtr<IMVDBSQLConverter2> converter =
            rs::Prepared(source.Get(), target.Get(),
                         std::string("<Settings><Options>") + c.options + "</Options></Settings>");
        ASSERT_TRUE(converter);
        EXPECT_EQ(c.expected, Names(converter.Get(), marked)) << c.options;
    }
}

// Targets whose catalogue quotes names in backquotes get the names in their own quotes (Ingres
// takes no apostrophe or double quote in a name).
TEST_F(ScriptNameStages, NamesTakeTheTargetsOwnQuotes)
{
    IMVDBPtr<CODBCDatabaseSession> source = rs::Session("mv_pg");
    const struct
    {
        int dbms;
        const char* expected;
    } targets[] = {{12, "[with space] [O'Brien \"x\"]"}, {35, "\"with space\" \"OBrien x\""}};
    for (const auto& target : targets)
    {
        SCOPED_TRACE(target.dbms);
        IMVDBPtr<IMVDBDatabaseInfo2> info(
            new CMVDBDatabaseInfo(DB_VERSION_INFO(target.dbms, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)));
        IMVDBPtr<IMVDBSQLConverter2> converter = rs::Prepared(source.Get(), info.Get(), rs::Settings());
        ASSERT_TRUE(converter);
        EXPECT_EQ(target.expected,
                  Names(converter.Get(), Marked("", "with space") + " " + Marked("", "O'Brien \"x\"")));
    }
}
