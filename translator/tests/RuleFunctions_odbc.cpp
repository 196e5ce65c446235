// The rule functions over a live PostgreSQL session: table look-ups through the caches, queries,
// split identifiers, created objects and a domain mapped as its base type.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "CMVDBDatabaseInfo.h"
#include "CMigravaDatabaseInfo.h"
#include "CODBCDatabaseSession.h"
#include "DbmsCatalog.h"
#include "MVDBOptionAccess.h"
#include "MVResources.h"
#include "MVXslt.h"
#include "RuleTypeQueries.h"
#include "TestConnection.h"
#include "TranslatorTestSupport.h"

namespace
{

// Each test gives info.m_dbHelper a source and a target before its first Call, since the rule
// functions take their databases from there. CallText is for comparing a whole text result, Call
// for values and copied nodes.
class RuleFunctionsOdbcTest : public ::testing::Test
{
protected:
    // Runs one XPath expression through a stylesheet made for it and returns what lands inside the
    // o element. The expression sits in a double-quoted select attribute, so its own strings take
    // single quotes, and a double quote must be written as &quot;. The result is serialised XML,
    // so characters such as < in a text value stay escaped; copy keeps the returned nodes with
    // their markup.
    std::string Call(const std::string& expression, bool copy = false)
    {
        auto transformer = xml::CreateXMLTransformer(0);
        const std::string instruction = copy ? "copy-of" : "value-of";
        EXPECT_TRUE(transformer->LoadStylesheet(tt::Stylesheet(
            "<xslt:output method=\"xml\" omit-xml-declaration=\"yes\"/><xslt:template match=\"/\"><o><xslt:" +
            instruction + " select=\"" + expression + "\"/></o></xslt:template>")));
        EXPECT_TRUE(transformer->LoadInput("<doc/>", ""));
        // A failed transformation comes back as text, so the comparison in the calling test fails
        // and shows the reason.
        if (!transformer->Transform({info.MakeExtension()}))
            return "ERROR " + transformer->GetLastErrorText();
        std::string result = transformer->GetResult();
        // Line ends after the root element must go first, because the cut below counts characters
        // from the end.
        while (!result.empty() && result.back() == '\n')
            result.pop_back();
        // An empty value is serialised as the short form, which has no closing tag for the cut
        // below to remove.
        if (result == "<o/>")
            return std::string();
        // Drops the 3 characters of <o> and the 4 of </o>: "<o>3</o>" has 8 characters, so
        // substr(3, 1) gives "3".
        return result.size() >= 7 ? result.substr(3, result.size() - 7) : result;
    }

    // The text a function returns, unescaped.
    std::string CallText(const std::string& expression)
    {
        // The text output method writes no root element and no escapes, so nothing is cut off here
        // and the result can be compared byte by byte with a string the helper returns directly.
        auto transformer = xml::CreateXMLTransformer(0);
        EXPECT_TRUE(transformer->LoadStylesheet(tt::Stylesheet(
            "<xslt:output method=\"text\"/><xslt:template match=\"/\"><xslt:value-of select=\"" + expression +
            "\"/></xslt:template>")));
        EXPECT_TRUE(transformer->LoadInput("<doc/>", ""));
        if (!transformer->Transform({info.MakeExtension()}))
            return "ERROR " + transformer->GetLastErrorText();
        return transformer->GetResult();
    }

    tt::RuleFolder folder;
    // One object serves all the calls of a test. Each Call builds a new transformer, but the
    // caches, the variables and the m_optimizeByPerformance flag live here and carry over from one
    // call to the next.
    CMigravaDatabaseInfo info;
};

// The steps share one info and one log, so their order matters: the counts of cache hits and
// look-ups include all that ran before them in this test.
TEST_F(RuleFunctionsOdbcTest, LookupsQueriesAndTypesOnPostgreSQL)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    MvTest::CTestConnection connection;
    ASSERT_EQ("", connection.Connect("mv_pg"));
    // The schema is left in place at the end, so the leading DROP is what lets the test run again.
    // The second column is naïve_été in UTF-8 bytes, which shows whether a name beyond ASCII
    // survives each route.
    for (const char* statement : {"DROP SCHEMA IF EXISTS mv_rule_fx CASCADE", "CREATE SCHEMA mv_rule_fx",
                                  "CREATE DOMAIN mv_rule_fx.dom20 AS varchar(20)",
                                  "CREATE TABLE mv_rule_fx.t_rule (id integer PRIMARY KEY, "
                                  "\"na\xC3\xAFve_\xC3\xA9t\xC3\xA9\" varchar(10), "
                                  "d mv_rule_fx.dom20)"})
        ASSERT_EQ("", connection.Execute(statement));

    // Opened before the first look-up, because the checks below count log entries to tell a cached
    // answer from a new one.
    tt::LogScope log;
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName("mv_pg");
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(0, session->Connect());
    // The target is only a version record without a connection; the type mapping at the end needs
    // to know which system it maps to.
    IMVDBPtr<CMVDBDatabaseInfo> mysql =
        new CMVDBDatabaseInfo(DB_VERSION_INFO(MVDB_DB_MySQL, -1, 10, 6, -1, -1, 36, -1, -1, -1, -1, -1));
    info.m_dbHelper.set_SourceDatabaseInfo(session.Get());
    info.m_dbHelper.set_TargetDatabaseInfo(mysql.Get());
    // The DIR option sets where file mode writes its replies, which keeps them inside the test's
    // own folder.
    const std::string dir = folder.Path("out");
    ::SetOption<std::string>(session.Get(), "DIR", &dir);
    // With the flag on, replies come back as nodes. With it off, the functions whose names end in
    // Ex or Ex2 write the reply to a file and return "Use external xml".
    info.m_optimizeByPerformance = true;

    // The table with its columns, then from the cache.
    EXPECT_EQ("t_rule", Call("db:GetTableColumns('mv_rule_fx', 't_rule')/Table/@name"));
    EXPECT_EQ("3", Call("count(db:GetTableColumns('MV_RULE_FX', 't_rule')//Column)"));
    EXPECT_EQ("3", Call("count(db:GetTableColumns('mv_rule_fx', 't_rule')//Column)"));
    // Three calls but one hit under this key: the first fills the cache, the upper-case schema
    // spelling does not count as a hit on the lower-case key, and the third is answered from the
    // cache.
    EXPECT_EQ(1, log->Count("(HIT(|mv_rule_fx|0|t_rule))"));
    // A missing table: one look-up, then the cached error reply.
    EXPECT_EQ("1", Call("count(db:GetTableColumns('mv_rule_fx', 'no_such')//Error)"));
    EXPECT_EQ("1", Call("count(db:GetTableColumns('mv_rule_fx', 'no_such')//Error)"));
    // Two calls and one look-up, so the error reply is kept too. A table made after the first
    // failure would not be seen through this cache.
    EXPECT_EQ(1, log->Count("Get Table Columns [mv_rule_fx].[no_such]"));
    // Texts holding the separator make keys of their own.
    Call(
        "concat(count(db:GetTableColumnsEx('a|b', 'c', 'd')), count(db:GetTableColumnsEx('a', 'b|c', 'd')))");
    // Joined plainly with the separator, both argument lists would read a|b|c|d, and the second
    // call would get the first one's answer. Two look-ups show that the keys differ.
    EXPECT_EQ(2, log->Count("Get Table Columns Extended"));
    // The column's type as the database-info helper writes it: an integer's length that does not
    // apply gives its precision.
    EXPECT_EQ(
        "<data_type><dt_unknown><T__UNKNOWN>INTEGER</T__UNKNOWN><length>32</length><precision>32</precision>"
        "<scale>0</scale><MVDBType>INTEGER</MVDBType><origin_name/></dt_unknown></data_type>",
        Call("db:nodeset(db:GetTableColumnType('mv_rule_fx', 't_rule', 'id'))", true));
    // The expected value is the helper's own answer, so this proves that the rule function passes
    // its arguments on and returns the text unchanged. The stray spaces in the schema and table
    // names are deliberate and go to both sides alike.
    for (const char* column : {"d", "na\xC3\xAFve_\xC3\xA9t\xC3\xA9", "no_such"})
        EXPECT_EQ(info.m_dbHelper.GetTableColumnType(" mv_rule_fx", "t_rule ", column),
                  CallText(std::string("db:GetTableColumnType(' mv_rule_fx', 't_rule ', '") + column + "')"))
            << column;

    // File mode: the external-XML reply, and a UTF-8 file that xmllint reads, the column whole.
    info.m_optimizeByPerformance = false;
    EXPECT_EQ("Use external xml", Call("db:GetTableColumnsEx2('', 'mv_rule_fx', 't_rule')"));
    // The reply itself does not name the file; its path is left in this global variable, so it is
    // read after the call that writes it.
    const std::string path = Call("db:GetGlobalVariable('SavedXmlPath', 'SavedXmlPath')");
    ASSERT_EQ(0u, path.find(folder.Path("out/ParsedObjects/TMP"))) << path;
    // xmllint exits with 0 only if the file parses, and --noout keeps it from printing the
    // document. The tool has to be on the path of the machine running the test.
    EXPECT_EQ(0, std::system(("xmllint --noout '" + path + "'").c_str()));
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Position 0 also rules out a byte order mark or blank before the declaration.
    EXPECT_EQ(0u, text.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Table")) << text;
    // The name must be there as raw UTF-8 bytes; character references would be well-formed XML too
    // but would fail here.
    EXPECT_NE(std::string::npos, text.find("na\xC3\xAFve_\xC3\xA9t\xC3\xA9")) << text;
    EXPECT_EQ("Use external xml", Call("db:GetTableColumnsEx2('', 'mv_rule_fx', 't_rule')"));
    // The second request is answered by the file already written, and the hit is logged under its
    // path.
    EXPECT_EQ(1, log->Count("(HIT(" + path + "))"));

    // Queries: rows as attributes; a failure is "<Error/>" and is asked again.
    info.m_optimizeByPerformance = true;
    EXPECT_EQ("1", Call("db:ExecuteQuery('select 1 as a')//Row/@a"));
    EXPECT_EQ("<Error/>", Call("db:ExecuteQuery('select from where')", true));
    EXPECT_EQ("<Error/>", Call("db:ExecuteQueryEx('select from where')", true));
    // A query over many tables: each table its own rows, without the table column.
    const std::string tables = "db:ExecuteTableQuery(&quot;select 't' as mv_table, 1 as a union all select "
                               "'u', 2 union all select 't', 3&quot;, ";
    // The query gives t the rows 1 and 3 and u the row 2, so the two values for t join to "13".
    // The SQL is wrapped in &quot; because it holds single quotes itself.
    EXPECT_EQ("13", Call("concat(" + tables + "'t')//Row[1]/@a, " + tables + "'t')//Row[2]/@a)"));
    EXPECT_EQ("0", Call("count(" + tables + "'u')//Row/@mv_table)"));
    EXPECT_EQ("1", Call("count(" + tables + "'u')//Row)"));
    // A table the result does not mention gives no rows, which is not an error; only a failing
    // query gives <Error/>.
    EXPECT_EQ("0", Call("count(" + tables + "'v')//Row)"));
    EXPECT_EQ("<Error/>", Call("db:ExecuteTableQuery('select from where', 't')", true));
    info.m_optimizeByPerformance = false;
    EXPECT_EQ("Use external xml", Call("db:ExecuteQueryEx('select 2 as b')"));
    const std::string queryFile = Call("db:GetVariable('ExecuteQuery', 'ExecuteQuery')");
    EXPECT_EQ("Use external xml", Call("db:ExecuteQueryEx('select 3 as b')"));
    // Both queries use the same file, so a later answer replaces an earlier one. A rule has to
    // read the file before it runs its next query.
    EXPECT_EQ(queryFile, Call("db:GetVariable('ExecuteQuery', 'ExecuteQuery')"));
    // Opened only after the second query, so it must hold the value 3 and not the 2 of the first.
    std::ifstream answer(queryFile);
    EXPECT_NE(std::string::npos,
              std::string((std::istreambuf_iterator<char>(answer)), std::istreambuf_iterator<char>())
                  .find("b=\"3\""));

    // Identifiers split into parse-tree parts.
    info.m_optimizeByPerformance = true;
    EXPECT_EQ("2", Call("count(db:SplitIdentifier('Table', 'mv_rule_fx.t_rule')//sql_identifier)"));
    // Four parts are more than a table name can have, and the reply is an error node, not a cut
    // name.
    EXPECT_EQ("1", Call("count(db:SplitIdentifier('Table', 'a.b.c.d')//Error)"));
    info.m_optimizeByPerformance = false;
    EXPECT_EQ("Use external xml", Call("db:SplitIdentifierEx('Table', 'mv_rule_fx.t_rule')"));
    EXPECT_NE("", Call("db:GetVariable('SplitIdentifier', 'SplitIdentifier')"));

    // An object the rules create is found again.
    const std::string id = Call("db:CreateObject('Table', 'mv_rule_fx', 'made')");
    EXPECT_NE("0", id);
    EXPECT_EQ(id, Call("db:CreateObject('Table', 'mv_rule_fx', 'made')"));

    // A domain maps as its base type with the domain's length.
    const std::string mapped = Call("db:GetDefDBMSToDBMSStr(0, 0, 0, 0, 'dom20', '', 0, 0, 0, 0, 0, 1)");
    // No number passed in is 20 and the name carries no schema, so the length can only come from
    // the domain's definition on the server.
    EXPECT_NE(std::string::npos, mapped.find("VARCHAR(20)")) << mapped;
}

// The source's user-type query is left out only for names it cannot find: built-in names, an enum,
// a composite and an array type; a domain is still looked up, one named like a built-in type in
// another schema too, and with a domain name beyond ASCII every name is.
TEST_F(RuleFunctionsOdbcTest, UserTypeQueryIsLeftOutOnlyWhereItFindsNothing)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    MvTest::CTestConnection connection;
    ASSERT_EQ("", connection.Connect("mv_pg"));
    const std::string longName = "mv_udt_" + std::string(56, 'x'); // 63 bytes, a name's whole length
    for (const std::string& statement :
         {std::string("DROP SCHEMA IF EXISTS mv_udt_fx CASCADE"), std::string("CREATE SCHEMA mv_udt_fx"),
          std::string("CREATE DOMAIN mv_udt_fx.dom20 AS varchar(20)"),
          std::string("CREATE DOMAIN mv_udt_fx.macaddr8 AS varchar(40)"),
          std::string("CREATE DOMAIN mv_udt_fx.") + longName + " AS varchar(9)",
          std::string("CREATE TYPE mv_udt_fx.mood AS ENUM ('sad', 'happy')"),
          std::string("CREATE TYPE mv_udt_fx.pair AS (a integer, b text)")})
        ASSERT_EQ("", connection.Execute(statement));

    // Reports a failed connection with EXPECT because ASSERT returns without a value and does not
    // compile in a function that returns one.
    const auto connect = []
    {
        IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
        session->SetDataSourceName("mv_pg");
        session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
        session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
        EXPECT_EQ(0, session->Connect());
        return session;
    };
    IMVDBPtr<CODBCDatabaseSession> session = connect();
    // What the query itself finds for the name.
    const auto finds = [&session](const std::string& name)
    {
        // The lambda holds the session by reference, so it follows a later assignment to that
        // variable. A name counts as found when the answer has a col_type attribute; an empty
        // result set is not a failure.
        std::string query, answer;
        EXPECT_EQ(0, session->GetQuery(query, 6, name.c_str()));
        EXPECT_EQ(0, session->ExecuteDatabaseQuery(query.c_str(), answer)) << query;
        return answer.find("col_type=") != std::string::npos;
    };
    // The flag says whether the query must be sent, not whether it finds anything. INTEGER[] and
    // the name with quotes are true simply because they may not be skipped.
    const struct
    {
        std::string name;
        bool asked;
    } cases[] = {
        {"INTEGER", false},
        {"VARCHAR", false},
        {"TEXT", false},
        {"NUMERIC", false},
        {"TIMESTAMP", false},
        {"BYTEA", false},
        {"int4", false},
        {"mood", false},
        {"PAIR", false},
        {"_int4", false},
        {"INTEGER[]", true},
        {"dom20", true},
        {"DOM20", true},
        {"Dom20", true},
        {"MACADDR8", true},
        {"macaddr8", true},
        {"CARDINAL_NUMBER", true /* information_schema's own domain */},
        {"x' OR '1'='1", true},
        {longName, true},
        {longName + "y", true /* the server compares the first 63 bytes */},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.asked, UserTypeQueryNeeded(session.Get(), c.name)) << c.name;
        if (!c.asked)
        {
            // Checked in one direction only. Skipping the query is right only if it would find
            // nothing, while a query sent in vain changes no result.
            EXPECT_FALSE(finds(c.name)) << c.name;
        }
    }
    // The name has 64 bytes and the domain 63. PostgreSQL cuts identifiers to 63 bytes, so the
    // longer spelling still finds the domain, and comparing whole names before skipping would be
    // wrong.
    EXPECT_TRUE(finds(longName + "y"));

    // Mapped through the rules, the domain named like a built-in type is its base type.
    IMVDBPtr<CMVDBDatabaseInfo> mysql =
        new CMVDBDatabaseInfo(DB_VERSION_INFO(MVDB_DB_MySQL, -1, 10, 6, -1, -1, 36, -1, -1, -1, -1, -1));
    info.m_dbHelper.set_SourceDatabaseInfo(session.Get());
    info.m_dbHelper.set_TargetDatabaseInfo(mysql.Get());
    info.m_optimizeByPerformance = true;
    const std::string mapped = Call("db:GetDefDBMSToDBMSStr(0, 0, 0, 0, 'MACADDR8', '', 0, 0, 0, 0, 0, 1)");
    // macaddr8 is also a built-in PostgreSQL type. Had the query been skipped for it, the length
    // 40 of the domain's varchar could not appear here.
    EXPECT_NE(std::string::npos, mapped.find("VARCHAR(40)")) << mapped;

    // A domain whose name the server may fold to match: a new session asks for every name.
    ASSERT_EQ("", connection.Execute("CREATE DOMAIN mv_udt_fx.\"d\xC3\xA9\" AS integer"));
    session = connect();
    // INTEGER was false in the table above; the one new domain, dé, is enough to turn the answer
    // round.
    EXPECT_TRUE(UserTypeQueryNeeded(session.Get(), "INTEGER"));
    // info belongs to the fixture and outlives this function's locals, so the helper lets go of
    // the source before the session is released.
    info.m_dbHelper.set_SourceDatabaseInfo(nullptr);
    session.Clear();
    // Left behind, the domain beyond ASCII would make later sessions on this database ask for
    // names they could otherwise skip.
    EXPECT_EQ("", connection.Execute("DROP SCHEMA mv_udt_fx CASCADE"));
}

} // namespace

namespace
{

// A DB2 source (the PostgreSQL server behind a session that takes itself for DB2, with a query set
// whose synonym query names the real table): a synonym's columns are those of its table.
TEST_F(RuleFunctionsOdbcTest, ASynonymOnADb2SourceAnswersItsTable)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    MvTest::CTestConnection connection;
    ASSERT_EQ("", connection.Connect("mv_pg"));
    // The quotes keep the names in upper case; PostgreSQL would fold them to lower case without
    // them, and the synonym query below answers in upper case.
    for (const char* statement :
         {"DROP SCHEMA IF EXISTS \"MV_RULE_SYN\" CASCADE", "CREATE SCHEMA \"MV_RULE_SYN\"",
          "CREATE TABLE \"MV_RULE_SYN\".\"T_REAL\" (\"ID\" integer, \"NAME\" varchar(5))"})
        ASSERT_EQ("", connection.Execute(statement));

    std::string querySet;
    ASSERT_TRUE(MVLoadResource("XML", 144, querySet));
    // The query reads no catalog. It gives one row naming T_REAL when the two parameters are
    // MV_RULE_SYN and S_ALIAS, and no row for other names.
    const std::string synonym =
        "<Queries name=\"MVDB_QUERY_TABLEBYSYNONYM\"><Query><body>"
        "SELECT 'MV_RULE_SYN' AS schema, 'T_REAL' AS object WHERE '%1' = 'MV_RULE_SYN' AND "
        "'%2' = 'S_ALIAS'</body><Parameters><param num=\"1\" name=\"SchemaPattern\"/>"
        "<param num=\"2\" name=\"ObjectPattern\"/></Parameters></Query></Queries>";
    // Placed before the last closing tag so that the new query lies inside the root element. The
    // loaded set must contain that tag, or insert throws on the position npos.
    querySet.insert(querySet.rfind("</QuerySet>"), synonym);

    tt::LogScope log;
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName("mv_pg");
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(0, session->Connect());
    // The loader gives the same text whatever number it is asked with, and it holds a copy of it,
    // so it does not depend on the local string.
    session->SetQuerySetLoaderForTests(
        [querySet](int, std::string& text)
        {
            text = querySet;
            return 0;
        });
    const DB_VERSION_INFO db2(MVDB_DB_DB2, -1, 11, 5, -1, -1, 36, -1, -1, -1, -1, -1);
    // Set after Connect, so the connection is made to the real PostgreSQL server and the session
    // passes for DB2 from here on.
    session->set_DbmsVersion(&db2);
    IMVDBPtr<CMVDBDatabaseInfo> oracle =
        new CMVDBDatabaseInfo(DB_VERSION_INFO(MVDB_DB_ORA, -1, 19, 0, -1, -1, 36, -1, -1, -1, -1, -1));
    info.m_dbHelper.set_SourceDatabaseInfo(session.Get());
    info.m_dbHelper.set_TargetDatabaseInfo(oracle.Get());
    info.m_optimizeByPerformance = true;

    // The rule passes lower-case names, yet the synonym query compares with upper-case ones, so
    // the match also shows that the names are folded on the way for a DB2 source.
    EXPECT_EQ("T_REAL", Call("db:GetTableColumns('mv_rule_syn', 's_alias')/Table/@name"));
    EXPECT_EQ("2", Call("count(db:GetTableColumns('mv_rule_syn', 's_alias')//Column)"));
    // The cache entry is kept under the synonym that was asked for, not under T_REAL, so a
    // repeated request needs no second resolution.
    EXPECT_EQ(1, log->Count("(HIT(|mv_rule_syn|0|s_alias))"));
    // The synonym query gives no row for this name and no table is called so, which ends in the
    // error reply.
    EXPECT_EQ("1", Call("count(db:GetTableColumns('mv_rule_syn', 'no_alias')//Error)"));
}

} // namespace

namespace
{

// Returns what stands between the first two delimiters, or an empty string if there are fewer than
// two. "__MV_DELIM_DOT__t_big__MV_DELIM_DOT__" has them at 0 and 21, so 5 characters from position
// 16 give "t_big". With no delimiter the second search starts from a wrapped position, but its
// result is not used.
std::string Middle(const std::string& text)
{
    const std::string d = "__MV_DELIM_DOT__";
    const size_t first = text.find(d);
    const size_t second = text.find(d, first + d.size());
    return first == std::string::npos || second == std::string::npos
               ? std::string()
               : text.substr(first + d.size(), second - first - d.size());
}

// PostgreSQL table names, as a PostgreSQL script writes them, translated for MySQL: each makes a
// table of its own there.
TEST(RuleNameTranslationOdbcTest, PostgreSqlNamesMakeMySqlTables)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    // 70 characters exceed the limits of both PostgreSQL (63 bytes) and MySQL (64 characters). The
    // list also has this name with an x added, so merely cutting both would make them one.
    const std::string longName(70, 'l');
    // Names are written as in a script, with quotes and doubled inner quotes. "Upper" and upper
    // differ only in case and must stay apart. One literal is split before "code" because c is a
    // hex digit and would be read as part of the escape.
    const std::vector<std::string> names = {"\"O'Brien \"\"W\xC3\xA9ird\"\"\"",
                                            "k_child",
                                            "k_parent",
                                            "t_big",
                                            "t_serial",
                                            "t_types",
                                            "\"with space\"",
                                            "k_ref",
                                            "t_other",
                                            "\"\xC3\x9Cn\xC3\xAF"
                                            "code\"",
                                            "\"select\"",
                                            "\"order\"",
                                            "\"Key\"",
                                            "\"MixedCase\"",
                                            "\"a-b\"",
                                            "a$b",
                                            longName,
                                            longName + "x",
                                            "\"group\"",
                                            "\"table\"",
                                            "\"123abc\"",
                                            "na\xC3\xAFve",
                                            "\"\xE6\x97\xA5\xE6\x9C\xAC\"",
                                            "\"percent%\"",
                                            "\"back`tick\"",
                                            "\"semi;colon\"",
                                            "\"Upper\"",
                                            "upper",
                                            "\"user\"",
                                            "\"where\""};
    // Adjacent string literals join silently, so a lost comma would merge two names; this catches
    // it before the final count is compared.
    ASSERT_EQ(30u, names.size());

    auto connect = [](const char* dsn)
    {
        IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
        session->SetDataSourceName(dsn);
        session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
        session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
        EXPECT_EQ(0, session->Connect());
        return session;
    };
    IMVDBPtr<CODBCDatabaseSession> postgres = connect("mv_pg");
    IMVDBPtr<CODBCDatabaseSession> mysql = connect("mv_mysql");
    // The name translation needs both sides, so this comes before the first call. The casts pick
    // the interface it takes.
    postgres->get_NormalizeName()->SetSourceAndTarget(static_cast<IMVDBDatabaseInfo2*>(postgres.Get()),
                                                      static_cast<IMVDBDatabaseInfo2*>(mysql.Get()));
    CMigravaDatabaseInfo info;
    info.m_dbHelper.set_SourceDatabaseInfo(postgres.Get());
    info.m_dbHelper.set_TargetDatabaseInfo(mysql.Get());
    // The function is looked up by name and called through the dispatch table with variants,
    // without a stylesheet in between.
    disp::DispatchMember* translate = info.Dispatch()->Find("TranslateObjectNameStr");
    ASSERT_NE(nullptr, translate);

    MvTest::CTestConnection target;
    ASSERT_EQ("", target.Connect("mv_mysql"));
    std::set<std::string> made;
    for (const std::string& name : names)
    {
        // The call takes nine arguments in fixed order: seven texts, with the name to translate
        // third, and then two numbers.
        std::vector<disp::Variant> args;
        for (const std::string& text : {std::string("Table"), std::string("mv_src_a"), name, std::string(),
                                        std::string(), std::string(), std::string()})
            args.push_back(disp::Variant::FromText(text));
        args.push_back(disp::Variant::FromDouble(0));
        args.push_back(disp::Variant::FromDouble(0));
        disp::Variant out;
        ASSERT_EQ(disp::kOk, translate->Call(args, out));
        const std::string translated = Middle(out.Text);
        ASSERT_FALSE(translated.empty()) << name << " gave " << out.Text;
        // The result starts with a delimiter, so the part before it, the schema, is empty although
        // mv_src_a was passed in.
        EXPECT_EQ(0u, out.Text.find("__MV_DELIM_DOT__")) << "no schema for MySQL: " << out.Text;
        // A name that comes back with backticks is used as it is and a bare one gets them, so the
        // same table has one spelling in the set.
        const std::string ddl = translated[0] == '`' ? translated : "`" + translated + "`";
        // Clears a table left by a run that was cut short, so its result is ignored. It also means
        // that two names with one translation would both be created without an error.
        target.Execute("DROP TABLE IF EXISTS " + ddl);
        EXPECT_EQ("", target.Execute("CREATE TABLE " + ddl + " (id int)")) << name << " as " << translated;
        made.insert(ddl);
    }
    // This is the check for clashes: two source names with the same translation would leave fewer
    // than 30 entries in the set.
    EXPECT_EQ(30u, made.size());
    for (const std::string& ddl : made)
        target.Execute("DROP TABLE IF EXISTS " + ddl);
}

} // namespace
