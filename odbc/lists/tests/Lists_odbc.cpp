// Lists, body lists, the object cache and the query runners through the database session on the
// PostgreSQL and MariaDB test databases.
#include "ListTestSupport.h"

#include "CODBCQueryRunners.h"
#include "DbmsCatalog.h"
#include "SkipWhenMissing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace
{

// A view list whose query the test gives (columns: schema, name, text, line, type).
class CTestViewList : public CODBCObjectWithBodyListT<2, CODBCViewInfo>
{
public:
    CTestViewList(CODBCDatabaseSession* session, std::string sql)
        : CODBCObjectWithBodyListT<2, CODBCViewInfo>(session), m_sql(std::move(sql))
    {
    }
    // The three filter arguments are ignored: whatever pattern Load is given, the rows are those
    // of m_sql. The cache test depends on this to tell its own rows from those of another query.
    std::string& GetQuery(std::string& query, const std::string&, const std::string&,
                          const std::string&) override
    {
        query = m_sql;
        return query;
    }
    std::string& GetTypeName(std::string& name) override
    {
        name = "TestViewList";
        return name;
    }
    // Lets a test prove that an answer came from the cache, because no further cursor was opened
    // on this list.
    int queries = 0;
    // Counts before calling the base, so an attempt that fails is counted as well.
    int OpenCursor() override
    {
        ++queries;
        return CODBCObjectWithBodyListT<2, CODBCViewInfo>::OpenCursor();
    }

private:
    std::string m_sql;
};

// The constant 1 in the line column makes each definition a single piece. The escaped underscore
// matches only itself, so a view named listsXlong would not be picked up.
const char* const kViewQuery = "select schemaname, viewname, definition, 1, 'v' from pg_views "
                               "where schemaname = 'public' and viewname like 'lists\\_%' order by 1, 2";

// Each test names its data source through Connect, since some need PostgreSQL and others MariaDB.
// The log is installed before any session exists, so that connecting can already write to it.
class ListsOdbcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("ODBCINI") == nullptr)
            MV_SKIP_MISSING("ODBCINI is not set: no test databases");
        log = new CMemoryLog();
        SetGlobalLog(log.Get());
    }
    void TearDown() override
    {
        // The session goes first, while the log is still installed for anything written as it
        // closes. The global log is then detached before the fixture drops its own pointer.
        session.Clear();
        SetGlobalLog(nullptr);
    }

    void Connect(const char* dsn)
    {
        session = new CODBCDatabaseSession();
        session->SetDataSourceName(dsn);
        session->SetUserName(EnvText("MV_TEST_USER").c_str());
        session->SetPassword(EnvText("MV_TEST_PASSWORD").c_str());
        ASSERT_EQ(session->Connect(), 0);
    }

    // Any answer from 0 up passes, so a statement that succeeds with a notice, such as dropping a
    // view that does not exist, is not taken for a failure.
    void Run(const std::string& sql) { ASSERT_GE(session->ExecuteDirect(sql.c_str()), 0) << sql; }

    // Joins the server's own message and the general description as "native|description", so a
    // test can search for either. The first text is copied out before the buffer is used again.
    std::string ErrorText()
    {
        IMVDBPtr<IMVDBErrorInfo> error;
        session->get_ErrorInfo(error.GetAddressOf());
        if (!error)
            return std::string();
        char text[1024] = {0};
        unsigned length = 0;
        error->get_NativeInfo(text, sizeof(text), &length);
        std::string all = text;
        error->get_Description(text, sizeof(text), &length);
        return all + "|" + text;
    }

    // The answer of GetParam is dropped, so an option that is not set cannot be told from an empty
    // one here.
    static std::string Text(IMVDBObjectInfo* info, const char* option)
    {
        std::string value;
        ::GetParam(info, option, &value);
        return value;
    }

    IMVDBPtr<CMemoryLog> log;
    IMVDBPtr<CODBCDatabaseSession> session;
};

TEST_F(ListsOdbcTest, ObjectListGivesOneInfoPerRowThenEndAndReportsFailures)
{
    Connect("mv_pg");
    // With false as the last argument of Load no bodies are read, so three columns do: schema,
    // name and type.
    IMVDBPtr<CTestViewList> list(new CTestViewList(
        session.Get(), "select 's1', 'lists_a', 't' union all select 's1', 'lists_b', 't' order by 2"));
    ASSERT_EQ(list->Load("", "s1", "%", false), 0);
    std::vector<int32_t> ids;
    IMVDBPtr<IMVDBObjectInfo> info;
    while (list->get_Next(info.GetAddressOf()) == 0)
    {
        ASSERT_TRUE(info);
        EXPECT_EQ(Text(info.Get(), "XMLName"), "View");
        IMVDBDatabaseInfo2* owner = nullptr;
        ASSERT_TRUE(::GetParam(info.Get(), "DatabaseInfo", &owner));
        // The cast brings the session to the same base class as owner, so the two addresses can be
        // compared.
        EXPECT_EQ(owner, static_cast<IMVDBDatabaseInfo2*>(session.Get()));
        int32_t id = 0;
        ASSERT_TRUE(::GetParam(info.Get(), "ObjectID", &id));
        ids.push_back(id);
    }
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    // The end is lasting: a second call past it answers 100 again.
    EXPECT_EQ(list->get_Next(info.GetAddressOf()), 100);
    EXPECT_EQ(list->get_Next(info.GetAddressOf()), 100);

    IMVDBPtr<CTestViewList> bad(new CTestViewList(session.Get(), "select from where"));
    EXPECT_EQ(bad->Load("", "", "", false), -1);
    // A rejected query shows up in three places: the -1 of Load, the server's message in the
    // session's error, and the log.
    EXPECT_NE(ErrorText().find("syntax error"), std::string::npos) << ErrorText();
    EXPECT_NE(log->trace.find("ERROR: Failed query:"), std::string::npos);

    IMVDBPtr<CTestViewList> none(new CTestViewList(session.Get(), ""));
    EXPECT_EQ(none->Load("", "", "", false), 300);
    EXPECT_NE(ErrorText().find("Objects not supported."), std::string::npos);

    // The fixed back-end loads no objects.
    IMVDBPtr<CODBCDatabaseSession> fixed(new CODBCDatabaseSession());
    fixed->SetDataSourceName("FIXED");
    ASSERT_EQ(fixed->Connect(), 0);
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> objects;
    EXPECT_EQ(fixed->get_Objects(2, "", "", "%", objects.GetAddressOf(), 0), -1);
}

TEST_F(ListsOdbcTest, BodyListReadsWholeViewTextsCachesInfosAndWritesWellFormedXml)
{
    Connect("mv_pg");
    // 70000 characters exceed 65535, so a length held in 16 bits would cut the text and fail the
    // search below.
    const std::string longText(70000, 'x');
    // A failed assertion leaves the test before the drops at its end, so views from an earlier run
    // may still be there.
    Run("drop view if exists lists_long");
    Run("drop view if exists lists_marks");
    Run("create view lists_long as select '" + longText + "'::text as c");
    // The doubled backslashes leave \x01, \x0c and \x10 for the server to decode, so the
    // definition holds raw control bytes. XML 1.0 forbids them, and xmllint below would reject a
    // body that passed them on.
    Run("create view lists_marks as select E'a\\x01b & < > '' \" \\x0c \\x10'::text as c");
    IMVDBPtr<CTestViewList> list(new CTestViewList(session.Get(), kViewQuery));
    ASSERT_EQ(list->Load("", "public", "lists_%", true), 0);
    // Keyed by view name; the pair holds the ObjectID and the body XML.
    std::map<std::string, std::pair<int32_t, std::string>> views;
    IMVDBPtr<IMVDBObjectInfo> info;
    int result = 0;
    while ((result = list->get_Next(info.GetAddressOf())) == 0)
    {
        ASSERT_TRUE(info);
        char name[256] = {0};
        unsigned length = 0;
        info->get_Name(name, sizeof(name), &length);
        int32_t id = 0;
        ::GetParam(info.Get(), "ObjectID", &id);
        views[name] = {id, Text(info.Get(), "BodyXML")};
    }
    EXPECT_EQ(result, 100);
    // Checked before the lookups below, because operator[] would quietly add an empty entry for a
    // missing view.
    ASSERT_EQ(views.count("lists_long"), 1u);
    ASSERT_EQ(views.count("lists_marks"), 1u);
    EXPECT_NE(views["lists_long"].second.find(longText), std::string::npos);
    EXPECT_NE(views["lists_marks"].second.find("&amp; &lt; &gt;"), std::string::npos);
    for (const auto& view : views)
    {
        const std::string path = "/tmp/lists_body_" + view.first + ".xml";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before xmllint opens it.
        std::ofstream(path) << view.second.second;
        // xmllint exits with a non-zero code on malformed input. Only the first 300 characters are
        // shown on failure, as one body is over 70000 long.
        EXPECT_EQ(std::system(("xmllint --noout " + path).c_str()), 0) << view.second.second.substr(0, 300);
        std::remove(path.c_str());
    }

    // A second list over the same view must give the same ObjectID, which shows that the info came
    // from the session's cache and was not made anew. The query sorts by name, so lists_long comes
    // before lists_marks.
    IMVDBPtr<CTestViewList> again(new CTestViewList(session.Get(), kViewQuery));
    ASSERT_EQ(again->Load("", "public", "lists_long", true), 0);
    ASSERT_EQ(again->get_Next(info.GetAddressOf()), 0);
    int32_t id = 0;
    ::GetParam(info.Get(), "ObjectID", &id);
    EXPECT_EQ(id, views["lists_long"].first);

    // By pattern through the session: a list read to its end answers the same request from the cache
    // (the test query gave both views), while a load past the cache runs the product's view query.
    IMVDBPtr<CTestViewList> marks(new CTestViewList(session.Get(), kViewQuery));
    ASSERT_EQ(marks->Load("", "public", "lists_m%", true), 0);
    while (marks->get_Next(info.GetAddressOf()) == 0)
    {
    }
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> objects;
    // The second round shows that reading a cached answer to its end does not use it up.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_EQ(session->get_Objects(2, "", "public", "lists_m%", objects.GetAddressOf(), 1), 0);
        int count = 0;
        while (objects->get_Next(info.GetAddressOf()) == 0)
            count += info ? 1 : 0;
        EXPECT_EQ(count, 2);
    }
    // The one opening is that of marks->Load; neither round added another.
    EXPECT_EQ(marks->queries, 1);
    // Past the cache, the product's own view query reads what matches the pattern.
    ASSERT_EQ(session->get_Objects(2, "", "public", "lists_m%", objects.GetAddressOf(), 1 | 16), 0);
    int reread = 0;
    while (objects->get_Next(info.GetAddressOf()) == 0)
        reread += info ? 1 : 0;
    // Of the two views only lists_marks fits lists_m%, so 1 here against 2 above shows that the
    // rows were really read again.
    EXPECT_EQ(reread, 1);
    Run("drop view lists_long");
    Run("drop view lists_marks");
}

TEST_F(ListsOdbcTest, InfosOutliveTheirSession)
{
    Connect("mv_pg");
    IMVDBPtr<CTestViewList> list(new CTestViewList(session.Get(), "select 'p', 'lists_x', 'body', 1, 't'"));
    ASSERT_EQ(list->Load("", "p", "lists_x", true), 0);
    IMVDBPtr<IMVDBObjectInfo> info;
    ASSERT_EQ(list->get_Next(info.GetAddressOf()), 0);
    // Both the list and the session are let go before the info is used, leaving the info's own
    // reference as the only thing that keeps it alive.
    list.Clear();
    session.Clear();
    // The link to the session turns null once the session is gone, so a caller holding an info
    // must check it before use.
    EXPECT_EQ(info->get_DatabaseInfo(), nullptr);
    std::string xml;
    // No connection is left to read from, so the body must already be stored in the info.
    EXPECT_EQ(info->get_BodyXML_Option(xml), 0);
    EXPECT_NE(xml.find("<Body >body</Body>"), std::string::npos);
    const std::string empty;
    ::SetParam(info.Get(), "BodyXML", &empty);
    // An empty body counts as no body: the answer is -1, not an empty element.
    EXPECT_EQ(info->get_BodyXML_Option(xml), -1);
}

TEST_F(ListsOdbcTest, CatalogSwitchRunsTheListInTheNamedDatabase)
{
    Connect("mv_mysql");
    // Creating a database needs a right the test user may lack, which says nothing about the
    // lists, so the test is skipped and not failed.
    if (session->ExecuteDirect("create database if not exists lists_db2") < 0)
        MV_SKIP_MISSING("the test user cannot create a database");
    // The current database is selected into the schema column, so get_Schema tells where the query
    // really ran.
    IMVDBPtr<CTestViewList> list(new CTestViewList(session.Get(), "select database(), 'n'"));
    ASSERT_EQ(list->Load("lists_db2", "", "", false), 0);
    IMVDBPtr<IMVDBObjectInfo> info;
    ASSERT_EQ(list->get_Next(info.GetAddressOf()), 0);
    char schema[128] = {0};
    unsigned length = 0;
    info->get_Schema(schema, sizeof(schema), &length);
    EXPECT_STREQ(schema, "lists_db2");
    // Only one row was read, so the list is released before the next statement; the query below
    // then expects the session to be back in mv_test.
    list.Clear();
    std::string result;
    ASSERT_EQ(session->ExecuteDatabaseQuery("select database() as d", result), 0);
    EXPECT_EQ(result, "<Result><Row d=\"mv_test\" /></Result>");

    // The server counts each change of database: a list of the session's own database makes none,
    // another database's list two (there and back).
    auto changes = [this]()
    {
        std::string status;
        EXPECT_EQ(
            session->ExecuteDatabaseQuery("select variable_value as v from information_schema.session_status "
                                          "where variable_name = 'COM_CHANGE_DB'",
                                          status),
            0);
        // Skips the three characters v=" and reads up to the closing quote, so v="12" gives 12. A
        // missing row gives -1.
        const size_t at = status.find("v=\"");
        return at == std::string::npos ? -1 : std::atoi(status.c_str() + at + 3);
    };
    const int before = changes();
    // Without this check, two failed readings of -1 would compare equal and the next test of the
    // count would prove nothing.
    ASSERT_GE(before, 0);
    IMVDBPtr<CTestViewList> own(new CTestViewList(session.Get(), "select database(), 'n'"));
    ASSERT_EQ(own->Load("mv_test", "", "", false), 0);
    ASSERT_EQ(own->get_Next(info.GetAddressOf()), 0);
    info->get_Schema(schema, sizeof(schema), &length);
    EXPECT_STREQ(schema, "mv_test");
    own.Clear();
    EXPECT_EQ(changes(), before);
    IMVDBPtr<CTestViewList> other(new CTestViewList(session.Get(), "select database(), 'n'"));
    ASSERT_EQ(other->Load("lists_db2", "", "", false), 0);
    // Released before counting, so that the switch back is included: one change there and one back
    // make before + 2.
    other.Clear();
    EXPECT_EQ(changes(), before + 2);
}

TEST_F(ListsOdbcTest, QueryRunnersStatementsAndRowCounts)
{
    Connect("mv_pg");
    std::string result;
    ASSERT_EQ(session->ExecuteDatabaseQuery("select 1 as a, 'x<y' as b", result), 0);
    EXPECT_EQ(result, "<Result><Row a=\"1\" b=\"x&lt;y\" /></Result>");
    EXPECT_EQ(session->ExecuteDatabaseQuery("select from where", result), -1);
    // The earlier rows are overwritten on failure, so a caller who ignores the return code does
    // not see old data.
    EXPECT_EQ(result, "<Error/>");
    // A runner whose load failed has no result to give, not an empty one.
    for (const char* query : {"select from where", ""})
    {
        // The runner is used directly here to look at its state after a failed Load, for a
        // rejected query and for an empty one.
        IMVDBPtr<CODBCExecuteDatabaseQuery> failed(new CODBCExecuteDatabaseQuery(session.Get()));
        EXPECT_NE(failed->Load(std::string(query)), 0) << query;
        EXPECT_EQ(failed->GetResult(), "<Error/>") << query;
        EXPECT_TRUE(failed->GetResultVect().empty()) << query;
    }
    const std::string longValue(5000, 'q');
    ASSERT_EQ(session->ExecuteDatabaseQuery(("select '" + longValue + "' as v").c_str(), result), 0);
    EXPECT_NE(result.find(longValue), std::string::npos);

    for (const std::string table : {"lists_count", "lists_q\"t"})
    {
        // Builds the quoted form for the test's own statements by doubling inner quotes: lists_q"t
        // becomes "lists_q""t". GetTableRowCount gets the bare name, so it has to do its own
        // quoting.
        std::string quoted = "\"";
        for (char c : table)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += "\"";
        Run("drop table if exists " + quoted);
        Run("create table " + quoted + " (a int)");
        Run("insert into " + quoted + " values (1), (2), (3)");
        EXPECT_EQ(session->GetTableRowCount(table.c_str()), 3) << table;
        Run("drop table " + quoted);
    }
    // A missing table answers -1, which keeps it apart from an empty table's 0.
    EXPECT_EQ(session->GetTableRowCount("lists_missing_table"), -1);
}

TEST_F(ListsOdbcTest, ProcedureWithInAndOutParametersReturnsThem)
{
    Connect("mv_mysql");
    Run("drop procedure if exists lists_double");
    // The text goes to the server as one statement, so the semicolons in the body need no
    // DELIMITER command, which belongs to the command-line client.
    Run("create procedure lists_double(in a int, out b int) begin set b = a * 2; end");
    MVDBProcedureCall call;
    call.Procedure = "lists_double";
    ASSERT_EQ(session->GetProcedureCallObject(&call), 0);
    // Only the procedure's name was given; the entries for a and b were filled in by
    // GetProcedureCallObject.
    ASSERT_EQ(call.Parameters.size(), 2u);
    call.Parameters["a"] = "21";
    std::string result;
    ASSERT_EQ(session->CallProcedure(call, result), 0) << ErrorText();
    // The input comes back beside the output: a stays 21 and b is 21 * 2 = 42.
    EXPECT_NE(result.find("<Params><Row a=\"21\" b=\"42\" /></Params>"), std::string::npos) << result;
    Run("drop procedure lists_double");
}

} // namespace
