// Record and replay of list loads: the section key tells every request apart, and a run recorded on
// the PostgreSQL test database replays on a session without a connection.
#include "ListTestSupport.h"
#include "FixtureScript.h"
#include "OwnName.h"
#include "OwnPgDatabase.h"
#include "SourceFixtures.h"

#include "CODBCQueryRunners.h"
#include "ObjectGrants.h"
#include "TestConnection.h"
#include "SkipWhenMissing.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

namespace
{

// Sections kept in memory by key; a section begun again is recorded anew.
class CMemoryRecord : public std::ostream, public ICacheOutputStream
{
public:
    // The stream base gets no buffer, so a plain stream insertion stores nothing; recorded bytes
    // arrive through Write.
    CMemoryRecord() : std::ostream(nullptr) {}
    void Write(const void* buffer, uint64_t count) override
    {
        // Writes add up within a section, so a list may store its values in as many pieces as it
        // likes. Bytes written before any BeginSection land under the empty key, because current
        // starts empty.
        sections[current].append(static_cast<const char*>(buffer), count);
    }
    void BeginSection(const char* key) override
    {
        // Later writes follow this key until the next BeginSection. There is no stack: after an
        // inner list begins its section, what an outer list writes goes there too.
        current = key;
        // The index creates the entry even when nothing is written afterwards, so a request with
        // an empty answer is still found in the replay. For a repeated key it drops the earlier
        // bytes, and the last recording stays.
        sections[current].clear();
    }
    std::map<std::string, std::string> sections;
    std::string current;
};

// Plays back the sections of a CMemoryRecord by key, in whatever order they are asked for. One
// cursor, the pair of m_current and m_position, serves the whole stream, so moving to another
// section gives up the place in the one before.
class CMemoryReplay : public std::istream, public ICacheInputStream
{
public:
    // The map is taken by value: the replay owns its sections and doesn't depend on the record
    // staying alive or unchanged.
    explicit CMemoryReplay(std::map<std::string, std::string> sections)
        : std::istream(nullptr), m_sections(std::move(sections))
    {
    }
    uint64_t Read(void* buffer, uint64_t count) override
    {
        // Before a successful FindSection the key is empty; the index then yields an empty section
        // unless something was recorded under that key, and the read returns 0.
        const std::string& section = m_sections[m_current];
        // A short read is no error, the caller sees it from the count. With 10 bytes in the
        // section and 8 already read, a request for 4 copies 2, and the next one returns 0. The
        // subtraction can't wrap, since m_position grows only by what was copied and goes back to
        // 0 when the section changes.
        const uint64_t n = std::min<uint64_t>(count, section.size() - m_position);
        section.copy(static_cast<char*>(buffer), n, m_position);
        m_position += n;
        return n;
    }
    bool FindSection(const char* key) override
    {
        // Asking for the section already being read keeps the position, so a list that looks up
        // its key again between reads goes on where it stopped instead of starting over.
        if (m_current == key)
            return true;
        // An unknown key leaves the current section and its position untouched. The check uses
        // count because indexing the map would add the key and make it look recorded.
        if (m_sections.count(key) == 0)
            return false;
        // Key and position change together; a position left from a longer section could lie beyond
        // the end of this one. Coming back to an earlier section starts it from its first byte.
        m_current = key;
        m_position = 0;
        return true;
    }

private:
    std::map<std::string, std::string> m_sections;
    std::string m_current;
    size_t m_position = 0;
};

// Runs read on the live session with the read recorded, then on a session without a connection
// that replays the record: both answers.
template <class Read> auto RecordAndReplay(CODBCDatabaseSession* live, Read read)
{
    // The same callable runs twice, so it must send the same requests both times: a request the
    // first run didn't make has no section in the record.
    CMemoryRecord record;
    live->SetOutputStream(&record);
    auto recorded = read(live);
    // The record is a local object while the live session belongs to the caller, so the stream is
    // taken off before this function returns.
    live->SetOutputStream(nullptr);
    // Connect is not called on this session, so what it answers has to come from the replay
    // stream.
    IMVDBPtr<CODBCDatabaseSession> offline(new CODBCDatabaseSession());
    DB_VERSION_INFO version;
    // Without a connection the session can't ask a server what it is. It gets the live session's
    // version, so that code which depends on the product takes the same path in both runs.
    EXPECT_EQ(live->get_DbmsVersion(&version), 0);
    offline->set_DbmsVersion(&version);
    CMemoryReplay replay(record.sections);
    offline->SetInputStream(&replay);
    auto replayed = read(offline.Get());
    // The replay was declared after the session and is destroyed before it; detaching it here
    // keeps the session from holding a pointer to a dead stream.
    offline->SetInputStream(nullptr);
    // A null handle shows that the read didn't quietly open a connection, in which case equal
    // answers would prove nothing about the record.
    EXPECT_EQ(offline->GetConnectionHandle(), nullptr);
    // The live answer comes first and the replayed one second; callers unpack the pair in this
    // order.
    return std::make_pair(std::move(recorded), std::move(replayed));
}

TEST(ListCacheKey, DifferentRequestsNeverShareAKey)
{
    // One set of arguments for MakeListCacheKey, in the order of its parameters.
    struct Request
    {
        const char* listClass;
        int kind;
        const char* catalog;
        const char* schema;
        const char* object;
        const char* statement;
    };
    // Each pair would share a key if the parts were only joined with a separator.
    const Request pairs[][2] = {
        {{"L", 1, "a.b", "", "", ""}, {"L", 1, "a", "b", "", ""}},
        {{"L", 1, "", "s.1:x", "", ""}, {"L", 1, "", "s", "x", ""}},
        {{"L", 1, "", "", "o", ""}, {"L", 1, "", "", "", "o"}},
        {{"L", 1, "", "", "", "select 1"}, {"L", 1, "", "", "", "select 2"}},
        {{"L", 1, "c", "s", "o", ""}, {"L", 2, "c", "s", "o", ""}},
        {{"L", 1, "c", "s", "o", ""}, {"M", 1, "c", "s", "o", ""}},
    };
    // The first three pairs move the same text between neighbouring parts, such as catalog "a.b"
    // with no schema against catalog "a" with schema "b". The others change a single part: the
    // statement, the kind or the list class.
    for (const auto& pair : pairs)
    {
        std::string keys[2];
        for (int i = 0; i < 2; ++i)
            keys[i] = MakeListCacheKey(pair[i].listClass, pair[i].kind, pair[i].catalog, pair[i].schema,
                                       pair[i].object, pair[i].statement);
        EXPECT_NE(keys[0], keys[1]);
        // A key must also be repeatable: building it again from the same parts has to give the
        // same text, or a replay couldn't find what the recording stored.
        EXPECT_EQ(keys[0], MakeListCacheKey(pair[0].listClass, pair[0].kind, pair[0].catalog, pair[0].schema,
                                            pair[0].object, pair[0].statement));
    }
}

// Base of the tests that need a database. The key test above is a plain TEST, so it runs on a
// machine without data sources too.
class RecordReplayOdbcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The data sources used below are looked up in the file ODBCINI names, so without the
        // variable the tests are skipped rather than failed.
        if (std::getenv("ODBCINI") == nullptr)
            MV_SKIP_MISSING("ODBCINI is not set: no test databases");
    }
};

// What one pass of RunRequests brought back, kept as plain values so that the live and the
// replayed pass can be compared field by field after the sessions have moved on.
struct Answers
{
    std::string first;
    std::string second;
    int created = 0;
    int failed = 0;
    long rows = 0;
    long otherRows = 0;
};

// Sends a fixed series of requests of different sorts: two queries, a statement that succeeds, one
// that fails, and two row counts. It runs unchanged on the live and on the offline session, so it
// makes no checks of its own and leaves them to the test.
Answers RunRequests(CODBCDatabaseSession* session)
{
    Answers a;
    session->ExecuteDatabaseQuery("select 1 as a, 'one' as b", a.first);
    session->ExecuteDatabaseQuery("select 2 as a, 'two' as b union all select 3, 'three'", a.second);
    // The table has to exist before its rows are counted below. Being temporary, it belongs to
    // this connection and leaves nothing behind on the server.
    a.created =
        session->ExecuteDirect("create temporary table replay_rows as select 1 as a union all select 2");
    // This is a syntax error on purpose: a failure is an answer too, and its code has to come back
    // from the record.
    a.failed = session->ExecuteDirect("select from where");
    a.rows = session->GetTableRowCount("replay_rows");
    // No such table exists; the test expects -1 here, which sets a failed count apart from an
    // empty table's 0.
    a.otherRows = session->GetTableRowCount("no_such_replay_table");
    return a;
}

TEST_F(RecordReplayOdbcTest, RunRecordedOnTheServerReplaysWithoutAConnection)
{
    IMVDBPtr<CODBCDatabaseSession> live(new CODBCDatabaseSession());
    live->SetDataSourceName("mv_pg");
    live->SetUserName(EnvText("MV_TEST_USER").c_str());
    live->SetPassword(EnvText("MV_TEST_PASSWORD").c_str());
    // A fatal check, because everything after it needs the connection.
    ASSERT_EQ(live->Connect(), 0);
    const auto [recorded, replayed] = RecordAndReplay(live.Get(), RunRequests);
    EXPECT_EQ(recorded.first, "<Result><Row a=\"1\" b=\"one\" /></Result>");
    EXPECT_EQ(recorded.second, "<Result><Row a=\"2\" b=\"two\" /><Row a=\"3\" b=\"three\" /></Result>");
    EXPECT_EQ(recorded.created, 0);
    // Only the sign is fixed for the live run, as the exact code is the driver's or the session's
    // affair. The replay is held to the very same code further down.
    EXPECT_LT(recorded.failed, 0);
    // The two rows come from the "union all" in the create statement of RunRequests.
    EXPECT_EQ(recorded.rows, 2);
    EXPECT_EQ(recorded.otherRows, -1);

    // The same product, no connection: every answer comes from its own section of the record.
    EXPECT_EQ(replayed.first, recorded.first);
    EXPECT_EQ(replayed.second, recorded.second);
    EXPECT_EQ(replayed.created, recorded.created);
    EXPECT_EQ(replayed.failed, recorded.failed);
    EXPECT_EQ(replayed.rows, recorded.rows);
    EXPECT_EQ(replayed.otherRows, recorded.otherRows);
}

// The columns of a table as "name|type|default|identity|maximum" lines.
std::vector<std::string> ColumnLines(CODBCDatabaseSession* session)
{
    // An early return leaves this empty, so a failed step shows up as a wrong number of columns in
    // the test.
    std::vector<std::string> lines;
    IMVDBPtr<IMVDBObjectInfo> object;
    if (session->create_new_object(object.GetAddressOf(), 0) != 0)
        return lines;
    // Schema and name are all the object is given here; the columns are then asked for through its
    // table interface.
    object->set_Schema("mv_src_a");
    object->set_Name("t_types");
    IMVDBPtr<IMVDBTableInfo> table;
    object->QueryInterface(IMVDBTableInfo::GetIDI(), table.GetVoidAddressOf());
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
    // The conditions are tested in order: the interface first, then the call, then the list it
    // delivered, so a null pointer is not followed.
    if (!table || table->get_Objects(17, list.GetAddressOf()) != 0 || !list)
        return lines;
    IMVDBPtr<IMVDBUnknown> item;
    // The walk stops at the first code other than 0 and also at an empty item. The pointer is used
    // again for each column, so nothing of an earlier column may be kept through it.
    while (list->get_Next(item.GetAddressOf()) == 0 && item)
    {
        IMVDBPtr<IMVDBColumnInfo> column;
        item->QueryInterface(IMVDBColumnInfo::GetIDI(), column.GetVoidAddressOf());
        char name[256] = {0};
        char value[256] = {0};
        unsigned length = 0;
        column->get_ColumnName(name, sizeof(name), &length);
        column->get_DefaultValue(value, sizeof(value), &length);
        IMVDBPtr<IMVDBDataTypeInfo> type;
        column->get_DataTypeInfo(type.GetAddressOf());
        // The values from here to the maximum are preset to marks such as -2 and -1. If a getter
        // leaves its variable alone, the mark appears in the line instead of a random value.
        int32_t id = -2;
        type->get_DataType(&id);
        bool identity = false;
        long maximum = -1;
        ::GetParam(column.Get(), "IsIdentity", &identity);
        ::GetParam(column.Get(), "IdentityMax", &maximum);
        lines.push_back(std::string(name) + "|" + std::to_string(id) + "|" + value + "|" +
                        (identity ? "1" : "0") + "|" + std::to_string(maximum));
    }
    return lines;
}

TEST_F(RecordReplayOdbcTest, ColumnReadsReplayWithoutAConnection)
{
    // The table read by ColumnLines comes from this fixture; an empty string means that it is in
    // place, other text tells what went wrong.
    ASSERT_EQ(MvTest::EnsureSourceFixture("mv_pg"), "");
    IMVDBPtr<CODBCDatabaseSession> live(new CODBCDatabaseSession());
    live->SetDataSourceName("mv_pg");
    live->SetUserName(EnvText("MV_TEST_USER").c_str());
    live->SetPassword(EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(live->Connect(), 0);
    const auto [recorded, replayed] = RecordAndReplay(live.Get(), ColumnLines);
    // Fatal, because the next check takes the first element.
    ASSERT_EQ(recorded.size(), 22u);
    // Read by its fields: column id, data type 31, an empty default between the two bars, identity
    // 1 and maximum 105.
    EXPECT_EQ(recorded[0], "id|31||1|105");
    // Compares the count, the order and the text of the lines in one step.
    EXPECT_EQ(replayed, recorded);
}

// The bodies of code objects, "kind name: body" per object, in list order.
std::vector<std::string> CodeObjectBodies(CODBCDatabaseSession* session, const char* schema,
                                          const std::vector<int>& kinds = {2, 7, 8, 5, 12})
{
    // Lines are added kind by kind in the order of kinds, and within a kind in the order the list
    // delivers them. Callers that index the result depend on both.
    std::vector<std::string> bodies;
    for (const int kind : kinds)
    {
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
        // A kind that can't be listed ends the whole read with the bodies found so far, so the
        // kinds after it are missing as well.
        if (session->get_Objects(kind, "", schema, "%", list.GetAddressOf(), MVDB_OBJECTS_WITH_BODY) != 0 ||
            !list)
            return bodies;
        IMVDBPtr<IMVDBObjectInfo> info;
        while (list->get_Next(info.GetAddressOf()) == 0)
        {
            char name[256] = {0};
            unsigned length = 0;
            info->get_Name(name, sizeof(name), &length);
            std::string xml;
            ::GetParam(info.Get(), "BodyXML", &xml);
            // Starts as false, so an object that doesn't supply this parameter gets no " trigger"
            // mark.
            bool trigger = false;
            ::GetParam(info.Get(), "TRIGGER_FUNCTION", &trigger);
            // The rest of the XML from the body element on is kept as it is, entities included,
            // which is why expected texts contain &apos;. An object without a body element makes
            // substr throw std::out_of_range, and the test fails instead of going on with an empty
            // body.
            bodies.push_back(std::to_string(kind) + " " + name + (trigger ? " trigger" : "") + ": " +
                             xml.substr(xml.find("<Body")));
        }
    }
    return bodies;
}

TEST_F(RecordReplayOdbcTest, CodeObjectHeadsReplayWithoutAConnection)
{
    // A connection of its own prepares the objects, so none of these statements gets into the
    // record.
    MvTest::CTestConnection db;
    ASSERT_EQ("", db.Connect("mv_pg"));
    // The first statement removes what an interrupted run may have left. The others follow their
    // dependencies: the table before the view, and the trigger function before the trigger that
    // calls it.
    for (const char* statement :
         {"drop schema if exists mv_replay20 cascade", "create schema mv_replay20",
          "create table mv_replay20.t (a int)", "create view mv_replay20.v as select a from mv_replay20.t",
          "create function mv_replay20.f(x int, out y text) language sql as $$select 'y'$$",
          "create function mv_replay20.g() returns trigger language plpgsql as $$begin return new; end$$",
          "create trigger tr after insert or delete on mv_replay20.t for each row execute function "
          "mv_replay20.g()"})
        ASSERT_EQ("", db.Execute(statement));
    IMVDBPtr<CODBCDatabaseSession> live(new CODBCDatabaseSession());
    live->SetDataSourceName("mv_pg");
    live->SetUserName(EnvText("MV_TEST_USER").c_str());
    live->SetPassword(EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(live->Connect(), 0);
    // The lambda supplies the schema and lets the default list of kinds apply, as RecordAndReplay
    // passes nothing but the session.
    const auto [recorded, replayed] = RecordAndReplay(live.Get(), [](CODBCDatabaseSession* session)
                                                      { return CodeObjectBodies(session, "mv_replay20"); });
    EXPECT_EQ(replayed, recorded);
    // The four are the view, the functions f and g, and the trigger, in the order of the default
    // kinds. The check is fatal because the lines below index the vector.
    ASSERT_EQ(recorded.size(), 4u);
    // The schema was created with "int", while the server gives the type back as "integer"; so
    // this shows that the head was read from the server.
    EXPECT_NE(recorded[1].find("(x integer, OUT y text)"), std::string::npos) << recorded[1];
    EXPECT_NE(recorded[2].find("7 g trigger: "), std::string::npos) << recorded[2];
    EXPECT_NE(recorded[3].find("AFTER INSERT OR DELETE ON mv_replay20.t FOR EACH ROW EXECUTE"),
              std::string::npos)
        << recorded[3];
    // A failed fatal check returns before this line; the schema then stays until the drop at the
    // start of the next run.
    db.Execute("drop schema mv_replay20 cascade");
}

// The code objects of a loaded fixture read live with the read recorded, one "kind name: body" a
// line; the record, replayed without a connection, must give the same.
std::string RecordedBodiesReplay(const char* dsn, const char* schema, const std::vector<int>& kinds)
{
    IMVDBPtr<CODBCDatabaseSession> live(new CODBCDatabaseSession());
    live->SetDataSourceName(dsn);
    live->SetUserName(EnvText("MV_TEST_USER").c_str());
    live->SetPassword(EnvText("MV_TEST_PASSWORD").c_str());
    // The message is returned in place of the bodies. The caller finds none of its expected parts
    // in it and prints it with each failure.
    if (live->Connect() != 0)
        return "cannot connect to " + std::string(dsn);
    const auto [recorded, replayed] = RecordAndReplay(live.Get(), [&](CODBCDatabaseSession* session)
                                                      { return CodeObjectBodies(session, schema, kinds); });
    // Not fatal: the text is still returned, so the caller can check the live bodies even when the
    // replay differs.
    EXPECT_EQ(replayed, recorded);
    // Joined into one text because callers look for fragments, some of which run over several
    // lines of one body.
    std::string all;
    for (const std::string& body : recorded)
        all += body + "\n";
    return all;
}

TEST_F(RecordReplayOdbcTest, EveryCodeObjectOfTheFixtureIsReadAndReplays)
{
    // The fixture in a database of the test's own, reached through a data source of its own.
    MvTest::COwnPgDatabase own(MvTest::OwnName("mv_replay_code"));
    // The steps build on each other: the database is created, then made known as a data source,
    // then filled by the script, and only then read through that data source.
    ASSERT_EQ(own.Create(), "");
    ASSERT_EQ(own.UseInDataSources("mv_pg_replay"), "");
    ASSERT_EQ(MvTest::RunFixtureScriptWithClient("mv_pg", "CodeObjects", own.Name), "");
    // The schema limits the read to the fixture's own objects, and the kinds are those
    // CodeObjectBodies uses by default.
    const std::string all = RecordedBodiesReplay("mv_pg_replay", "mv_code", {2, 7, 8, 5, 12});
    // Views and the materialized view with its index, the functions with the aggregate and the
    // standard-SQL body, one trigger per table (also of one name), sequences with their types,
    // domains, the enum and the composite type.
    for (const char* part :
         {"2 a_order_totals: ",
          "2 customer_totals: <Body >CREATE MATERIALIZED VIEW mv_code.customer_totals AS",
          "CREATE UNIQUE INDEX customer_totals_id ON mv_code.customer_totals", "7 touch_row trigger: ",
          "CREATE AGGREGATE mv_code.sum_sq (integer) (SFUNC = mv_code.sq_step, STYPE = bigint, INITCOND = "
          "&apos;0&apos;)",
          "LANGUAGE sql IMMUTABLE\nBEGIN ATOMIC\n SELECT",
          "ON mv_code.customers FOR EACH ROW EXECUTE FUNCTION",
          "ON mv_code.orders FOR EACH ROW EXECUTE FUNCTION",
          "ON mv_code.audit_log FOR EACH ROW EXECUTE FUNCTION",
          "AFTER INSERT ON mv_code.orders REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT",
          "CREATE SEQUENCE mv_code.small_numbers AS smallint INCREMENT BY -1",
          "CREATE TYPE mv_code.mood AS ENUM (&apos;sad&apos;, &apos;ok&apos;, &apos;happy&apos;)",
          "CREATE DOMAIN mv_code.positive_int AS", "CREATE TYPE mv_code.money_pair AS"})
        EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
}

TEST_F(RecordReplayOdbcTest, MariaDbEventsReplayWithTheirWholeStatements)
{
    MvTest::CTestConnection lock;
    ASSERT_EQ("", lock.Connect("mv_mysql"));
    // The fixture is loaded into the shared database mv_test, so runs at the same time take turns
    // on this named lock, waiting up to 600 seconds. The server ties it to the connection, so lock
    // has to live until the end of the test.
    ASSERT_EQ("", lock.Execute("select get_lock('mv_code_objects', 600)"));
    ASSERT_EQ(MvTest::RunFixtureScriptWithClient("mv_mysql", "CodeObjects", "mv_test"), "");
    // No schema is named, so the data source decides which database is read. The kinds are the
    // events, whose lines begin with "16", and the triggers, with "8".
    const std::string all = RecordedBodiesReplay("mv_mysql", "", {16, 8});
    for (const char* part :
         {"16 cx_close_year: <Body >CREATE DEFINER=`",
          "` EVENT `cx_close_year` ON SCHEDULE AT &apos;2031-12-31 23:00:00&apos; ON COMPLETION "
          "PRESERVE "
          "ENABLE\nDO BEGIN UPDATE",
          "` EVENT `cx_purge_audit` ON SCHEDULE EVERY &apos;1:30&apos; HOUR_MINUTE STARTS "
          "&apos;2030-01-01 "
          "00:00:00&apos; ENDS &apos;2031-01-01 00:00:00&apos; ON COMPLETION NOT PRESERVE DISABLE COMMENT "
          "&apos;keeps a month&apos;&apos;s rows&apos;\nDO DELETE",
          "8 cx_orders_note: "})
        EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
}

// The one row's "g" of a query's answer (hexadecimal digits, blanks and colons need no unescaping).
std::string RowValue(const std::string& answer)
{
    // The blank before g keeps an attribute whose name merely ends in g from matching. In <Row
    // g="ab" /> the match is at 4, the value starts at 4 + 4 = 8 and the closing quote is at 10,
    // so the length is 10 - 8 = 2. An answer without the attribute gives an empty string.
    const size_t start = answer.find(" g=\"");
    return start == std::string::npos ? std::string()
                                      : answer.substr(start + 4, answer.find('"', start + 4) - start - 4);
}

// The grants of the database the session reads, read live with the read recorded; the record,
// replayed without a connection, must give the same statements.
std::vector<std::string> RecordedGrantsReplay(CODBCDatabaseSession* live, int product)
{
    // The query is built once for both runs, as the offline session has to ask with exactly the
    // statement that was recorded.
    const std::string query = ObjectGrantsQuery(product);
    const auto [answer, replayed] =
        RecordAndReplay(live,
                        [&](CODBCDatabaseSession* session)
                        {
                            std::string text;
                            // A non-fatal check, since gtest's fatal ones can be used only in
                            // functions that return void, and this lambda returns the text.
                            EXPECT_GE(session->ExecuteDatabaseQueryCached(query.c_str(), text, true), 0)
                                << text;
                            return text;
                        });
    EXPECT_EQ(replayed, answer);
    // The statements are parsed from the replayed answer, not the live one, so what the callers
    // check has gone through the record.
    std::vector<std::string> statements;
    // The accounts' privileges on every database are the server's, not the database's.
    for (const ObjectGrant& grant : ParseObjectGrants(RowValue(replayed)))
        if (grant.kind != 'u')
            statements.push_back(grant.Statement());
    return statements;
}

TEST_F(RecordReplayOdbcTest, GrantsOfTheDatabaseReadReplayAsTheSameStatements)
{
    // Roles belong to the whole server and not to one database, so the name is the test's own and
    // the role is removed separately.
    const std::string grantee = MvTest::OwnName("mv_rr_grantee");
    MvTest::CTestConnection pg;
    ASSERT_EQ("", pg.Connect("mv_pg"));
    pg.Execute("drop role if exists " + grantee);
    ASSERT_EQ("", pg.Execute("create role " + grantee));
    {
        // The block ends the life of the session and of the database object before the role is
        // dropped, because PostgreSQL refuses to drop a role that still holds privileges
        // somewhere. The session is declared later and so goes first.
        MvTest::COwnPgDatabase own(MvTest::OwnName("mv_replay_grants"));
        ASSERT_EQ(own.Create({"create table t (a int, b text)", "grant select on t to " + grantee,
                              "grant update (b) on t to " + grantee + " with grant option",
                              "grant usage on schema public to " + grantee}),
                  "");
        ASSERT_EQ(own.UseInDataSources("mv_pg_replay_grants"), "");
        IMVDBPtr<CODBCDatabaseSession> live(new CODBCDatabaseSession());
        live->SetDataSourceName("mv_pg_replay_grants");
        live->SetUserName(EnvText("MV_TEST_USER").c_str());
        live->SetPassword(EnvText("MV_TEST_PASSWORD").c_str());
        ASSERT_EQ(live->Connect(), 0);
        // Product 7 is the one used for PostgreSQL in these tests; the MariaDB half passes 4.
        const std::vector<std::string> statements = RecordedGrantsReplay(live.Get(), 7);
        // Each statement is searched for rather than the whole list compared, as the database may
        // hold further grants, such as those of its owner.
        for (const std::string& statement :
             {"GRANT SELECT ON TABLE public.t TO " + grantee,
              "GRANT UPDATE (b) ON TABLE public.t TO " + grantee + " WITH GRANT OPTION",
              "GRANT USAGE ON SCHEMA public TO " + grantee})
            EXPECT_NE(std::find(statements.begin(), statements.end(), statement), statements.end())
                << statement;
    }
    pg.Execute("drop role " + grantee);

    // MariaDB: the database the session uses, its column and database privileges.
    MvTest::CTestConnection my;
    ASSERT_EQ("", my.Connect("mv_mysql"));
    const std::string database = MvTest::OwnName("mv_replay_grants");
    const std::string account = "'" + grantee + "'@'localhost'";
    my.Execute("drop database if exists " + database);
    my.Execute("drop user if exists " + account);
    // The table and the account have to exist before the grants that name them.
    for (const std::string& statement :
         {"create database " + database, "create table " + database + ".t (a int, b text)",
          "create user " + account, "grant select (a) on " + database + ".t to " + account,
          "grant select, show view on " + database + ".* to " + account})
        ASSERT_EQ("", my.Execute(statement)) << statement;
    // A data source of its own reads the database (a copy of mv_mysql's).
    const char* sources = std::getenv("ODBCINI");
    // Checked before the next line, as a std::string can't be built from a null pointer.
    ASSERT_NE(sources, nullptr);
    // A copy, because the setenv below may make the pointer from getenv invalid.
    const std::string oldSources = sources;
    MvTest::CTempFolder folder("mv_replay_grants.");
    const std::string own = MvTest::WriteOwnDataSource(folder.Path(), "mv_mysql", database);
    ASSERT_NE(own, "");
    // Points the whole process at the file in the temporary folder, which has to exist until
    // Connect has looked the data source up.
    setenv("ODBCINI", (folder.Path() / "odbc.ini").c_str(), 1);
    IMVDBPtr<CODBCDatabaseSession> live(new CODBCDatabaseSession());
    live->SetDataSourceName(own.c_str());
    live->SetUserName(EnvText("MV_TEST_USER").c_str());
    live->SetPassword(EnvText("MV_TEST_PASSWORD").c_str());
    // The result is kept and ODBCINI put back before it is checked: a fatal check returns at once
    // and would leave later tests with the path of a removed folder.
    const int connected = live->Connect();
    setenv("ODBCINI", oldSources.c_str(), 1);
    ASSERT_EQ(connected, 0);
    // Here the full list is compared, in order. The statements name the table and "*" without a
    // database, so they apply to whichever database is in use.
    EXPECT_EQ(RecordedGrantsReplay(live.Get(), 4),
              (std::vector<std::string>{"GRANT SELECT (`a`) ON `t` TO " + account,
                                        "GRANT SELECT, SHOW VIEW ON * TO " + account}));
    // Dropping a database in MariaDB leaves the privileges granted on it; they go with the user on
    // the next line.
    my.Execute("drop database " + database);
    my.Execute("drop user " + account);
}

// The rows of a query's answer with their kind, as the run reads them.
std::vector<std::string> GrantRows(CODBCDatabaseSession* session, const std::string& kinds)
{
    std::string answer;
    // Empty kinds ask for the grants of all kinds, which the test below uses as its reference.
    EXPECT_EQ(session->ExecuteDatabaseQuery(ObjectGrantsQuery(7, true, kinds).c_str(), answer), 0) << answer;
    std::vector<std::string> rows;
    // The kind becomes the first character of the row, where the test reads it as row[0]; the
    // statement alone wouldn't tell it.
    for (const ObjectGrant& grant : ParseObjectGrants(RowValue(answer)))
        rows.push_back(std::string(1, grant.kind) + " " + grant.Statement());
    return rows;
}

TEST_F(RecordReplayOdbcTest, GrantsOfSomeKindsAreTheRowsOfThoseKindsOfAllGrants)
{
    const std::string grantee = MvTest::OwnName("mv_kind_grantee");
    MvTest::CTestConnection pg;
    ASSERT_EQ("", pg.Connect("mv_pg"));
    pg.Execute("drop role if exists " + grantee);
    ASSERT_EQ("", pg.Execute("create role " + grantee));
    {
        MvTest::COwnPgDatabase own(MvTest::OwnName("mv_kind_grants"));
        // The identity column creates the sequence t_a_seq that a later grant names. PostgreSQL
        // lets public execute new functions and use new types, so these rights are revoked first
        // and the grantee's own grant stands out.
        ASSERT_EQ(
            own.Create({"create table t (a int generated always as identity, b text)",
                        "grant select on t to " + grantee,
                        "grant update (b) on t to " + grantee + " with grant option",
                        "grant usage on sequence t_a_seq to " + grantee,
                        "create function f(x int) returns int language sql as 'select x'",
                        "revoke execute on function f(int) from public",
                        "grant execute on function f(int) to " + grantee, "create type mood as enum ('ok')",
                        "revoke usage on type mood from public", "grant usage on type mood to " + grantee,
                        "grant usage on schema public to " + grantee,
                        "alter default privileges in schema public grant select on tables to " + grantee}),
            "");
        ASSERT_EQ(own.UseInDataSources("mv_pg_kind_grants"), "");
        IMVDBPtr<CODBCDatabaseSession> live(new CODBCDatabaseSession());
        live->SetDataSourceName("mv_pg_kind_grants");
        live->SetUserName(EnvText("MV_TEST_USER").c_str());
        live->SetPassword(EnvText("MV_TEST_PASSWORD").c_str());
        ASSERT_EQ(live->Connect(), 0);
        const std::vector<std::string> all = GrantRows(live.Get(), "");
        // Makes sure that every kind compared below has at least one row; otherwise two empty
        // lists would be equal and show nothing.
        for (const char kind : std::string("rfstq"))
            EXPECT_NE(
                std::find_if(all.begin(), all.end(), [&](const std::string& row) { return row[0] == kind; }),
                all.end())
                << kind;
        // 'q' rows come with 'r'; the first branch's 'r' rows come always and are left out here.
        for (const std::string kinds : {"r", "s", "f", "t", "rs", "ft", "rsft"})
        {
            // Adds the combination of kinds to a failure message, as the same check runs for each
            // of them.
            SCOPED_TRACE(kinds);
            // The reference is cut down from the full answer without changing its order. For "rs"
            // it keeps the rows of kinds r, q and s, since q counts as r, and leaves out f and t.
            std::vector<std::string> expected;
            for (const std::string& row : all)
                if (kinds.find(row[0] == 'q' ? 'r' : row[0]) != std::string::npos)
                    expected.push_back(row);
            // The narrower query's answer goes through the same filter: asked for "s" alone it may
            // still bring r rows, and these are dropped before the comparison.
            std::vector<std::string> asked;
            for (const std::string& row : GrantRows(live.Get(), kinds))
                if (kinds.find(row[0] == 'q' ? 'r' : row[0]) != std::string::npos)
                    asked.push_back(row);
            // Rows must agree in order as well as in content, so a query for some kinds has to
            // sort them as the full one does.
            EXPECT_EQ(asked, expected);
        }
    }
    // Runs after the block, when the session and the database object with the role's grants are
    // gone.
    pg.Execute("drop role " + grantee);
}
} // namespace
