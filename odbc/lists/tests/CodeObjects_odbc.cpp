// Views, functions, procedures and triggers of PostgreSQL and MariaDB read as complete DDL texts:
// the texts recreate the objects through the servers' own clients with the same definitions.
#include "ListTestSupport.h"

#include "CODBCFunctionParamsList.h"
#include "CODBCStoredProcedureList.h"
#include "CODBCTriggerList.h"
#include "ClientScript.h"
#include "TestConnection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <unistd.h>

namespace
{

std::string Unescape(std::string text)
{
    // The ampersand has to come last. The escaped text &amp;lt; stands for the literal &lt; and
    // decoding the ampersand first would turn it into a plain < in the end.
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"}, {"&quot;", "\""}, {"&amp;", "&"}};
    // The search goes on behind the character just written, so a result is not decoded a second
    // time: &amp;amp; gives &amp; and stops there.
    for (const auto& e : entities)
        for (size_t at = text.find(e.first); at != std::string::npos; at = text.find(e.first, at + 1))
            text.replace(at, std::strlen(e.first), e.second);
    return text;
}

// The text of an info's body (from its body XML).
std::string BodyOf(IMVDBObjectInfo* info)
{
    std::string xml;
    ::GetParam(info, "BodyXML", &xml);
    // The tag is searched without its closing bracket, so that attributes may follow the name. The
    // next > then ends the opening tag.
    const size_t open = xml.find("<Body");
    const size_t start = open == std::string::npos ? open : xml.find('>', open);
    // The last end tag is taken, so everything between the outer tags belongs to the body. For
    // <Body>x</Body> start is 5 and end is 7, and the cut takes one character from position 6.
    const size_t end = xml.rfind("</Body>");
    if (start == std::string::npos || end == std::string::npos || end < start)
        return std::string();
    return Unescape(xml.substr(start + 1, end - start - 1));
}

std::string NameOf(IMVDBObjectInfo* info)
{
    // The buffer is zeroed first, so the name is an empty string if nothing is written into it.
    char name[512] = {0};
    unsigned length = 0;
    info->get_Name(name, sizeof(name), &length);
    return name;
}

// Runs a client on a script file with the password in its environment; its exit code.
int RunClient(const std::string& command, const std::string& script, const char* passwordVariable)
{
    std::string output;
    const int rc = MvTest::RunClientScript(command, script, passwordVariable, &output);
    // The client's output is shown only on failure. The exit code is still returned, so that the
    // caller's ASSERT can stop the test.
    if (rc != 0)
        ADD_FAILURE() << output;
    return rc;
}

// The first column is the key and valueColumn the value. A null value becomes <NULL>, which keeps
// it apart from an empty text. If a key comes twice the later row wins, so queries must make their
// keys unique.
std::map<std::string, std::string> Rows(MvTest::CTestConnection& db, const std::string& sql,
                                        int valueColumn = 1)
{
    std::vector<MvTest::TestRow> rows;
    EXPECT_EQ("", db.QueryRows(sql, rows)) << sql;
    std::map<std::string, std::string> result;
    for (const auto& row : rows)
        result[row[0].value_or("")] = row[valueColumn].value_or("<NULL>");
    return result;
}

// A vector and not a map, because overloaded functions share a name and the order of the list
// matters when the objects are recreated.
typedef std::vector<std::pair<std::string, IMVDBPtr<IMVDBObjectInfo>>> Infos;

// The body of the first object of that name.
std::string Body(const Infos& objects, const std::string& name)
{
    // With overloads only the first is found, which is why the test walks through the f_sql
    // functions itself. A missing name is recorded as a failure and gives an empty body.
    for (const auto& object : objects)
        if (object.first == name)
            return BodyOf(object.second.Get());
    ADD_FAILURE() << name << " not read";
    return std::string();
}

// Each test calls Connect with its own data source and then reads through the shared session. The
// tests also use a separate direct connection, which prepares the objects and checks them
// independently of the code under test.
class CodeObjectsOdbcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        log = new CMemoryLog();
        SetGlobalLog(log.Get());
    }
    void TearDown() override
    {
        // The session goes first, while the log is still set for whatever it may trace on closing.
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
    // (name, info) of every object of a kind matching the patterns, with bodies, in list order.
    Infos Read(int kind, const char* schema, const char* pattern, int flags = 1)
    {
        Infos objects;
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
        // A failed load is recorded and gives an empty result, so the size check in the caller
        // stops the test.
        const int loaded = session->get_Objects(kind, "", schema, pattern, list.GetAddressOf(), flags);
        EXPECT_EQ(loaded, 0) << kind;
        if (loaded != 0)
            return objects;
        IMVDBPtr<IMVDBObjectInfo> info;
        // The infos outlive the list, which is released on return; callers read names and bodies
        // from them later.
        while (list->get_Next(info.GetAddressOf()) == 0)
            objects.emplace_back(NameOf(info.Get()), info);
        return objects;
    }

    IMVDBPtr<CMemoryLog> log;
    IMVDBPtr<CODBCDatabaseSession> session;
};

// The cursor test uses a schema of its own, so the two PostgreSQL tests do not drop each other's
// objects.
const char* const kPgSchema = "mv_code20";

// The order counts: the table precedes what reads it, v1 precedes v2, and trg_fn precedes the
// triggers. The third statement must stay the table, because the recreation test runs
// PgFixture(s)[2] alone. The schema name is put in unquoted, so it has to be a plain lower-case
// identifier.
std::vector<std::string> PgFixture(const std::string& s)
{
    // Makes one view longer than 65535 characters, to show that a long definition is read whole.
    const std::string big(70000, 'x');
    // Several objects exist only as a contrast. fxsql would match f_sql if its underscore were
    // taken as a wildcard, trg_gn is named like a trigger function but returns int, and f_dollar
    // has $$ within its own body. The other names carry spaces, both kinds of quotes and a letter
    // outside ASCII.
    return {
        "drop schema if exists " + s + " cascade",
        "create schema " + s,
        "create table " + s + ".t (id int primary key, a text, b numeric(10,2), \"Wéird Col\" int)",
        "create view " + s + ".v1 as select id, a from " + s + ".t where id > 0",
        "create view " + s + ".v2 (x_id) as select v.id from " + s + ".v1 v",
        "create view " + s + ".\"my AS view\" as select 1 as one",
        "create view " + s + ".\"O'Brien \"\"Wéird\"\"\" as select a as \"Wéird Col\" from " + s + ".t",
        "create view " + s + ".vbig as select '" + big + "'::text as c",
        "create function " + s +
            ".f_sql(a int, b int default 5) returns int language sql immutable strict as "
            "'select a + b'",
        "create function " + s + ".fxsql() returns int language sql as 'select 2'",
        "create function " + s + ".f_sql(t text) returns text language sql as $$select t || '$'$$",
        "create function " + s +
            ".f_out(in a int, out b int, inout c text default 'x') language plpgsql as $$begin b := a; c := "
            "c "
            "|| 'x'; end$$",
        "create function " + s +
            ".f_set(n int) returns setof int language sql stable rows 7 as 'select "
            "generate_series(1, n)'",
        "create function " + s +
            ".f_dollar() returns text language plpgsql security definer as $f$begin "
            "return '$$'; end$f$",
        "create function " + s +
            ".f_table(n int) returns table(x int, \"Y y\" text) language sql as $$select "
            "1, 'a'$$",
        "create function " + s + ".\"f O'Q\"(variadic v int[]) returns int language sql cost 5 as 'select 1'",
        "create procedure " + s + ".p1(a int, inout b int) language plpgsql as $$begin b := a; end$$",
        "create function " + s + ".trg_fn() returns trigger language plpgsql as $$begin return new; end$$",
        "create function " + s + ".trg_gn() returns int language sql as 'select 1'",
        "create trigger tr_multi before insert or update of a, b or delete on " + s +
            ".t for each row execute "
            "function " +
            s + ".trg_fn()",
        "create trigger tr_when after update on " + s +
            ".t for each row when (old.a is distinct from new.a) "
            "execute function " +
            s + ".trg_fn()",
        "create trigger \"tr \"\"q\"\"\" after insert on " + s + ".t for each statement execute function " +
            s + ".trg_fn('a''b', 'c')",
    };
}

// The definitions come from the server's own functions, so the comparison does not depend on the
// text our reader builds. The key starts with the kind, which keeps a view and a routine of one
// name apart.
std::map<std::string, std::string> PgDefinitions(MvTest::CTestConnection& db, const std::string& s)
{
    std::map<std::string, std::string> all;
    const std::string where = "n.nspname = '" + s + "'";
    for (const auto& row :
         Rows(db, "select 'view ' || c.relname, pg_get_viewdef(c.oid) from pg_class c join pg_namespace n on "
                  "n.oid = c.relnamespace where c.relkind = 'v' and " +
                      where))
        all.insert(row);
    // The argument list is part of the key, as otherwise the two f_sql overloads would fall on one
    // entry.
    for (const auto& row : Rows(
             db, "select 'routine ' || p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ')', "
                 "pg_get_functiondef(p.oid) from pg_proc p "
                 "join pg_namespace n on n.oid = p.pronamespace where " +
                     where))
        all.insert(row);
    // Internal triggers, which the server makes for constraints, are left out because no script
    // creates them.
    for (const auto& row :
         Rows(db, "select 'trigger ' || t.tgname, pg_get_triggerdef(t.oid) from pg_trigger t "
                  "join pg_class c on c.oid = t.tgrelid join pg_namespace n on n.oid = "
                  "c.relnamespace where not t.tgisinternal and " +
                      where))
        all.insert(row);
    return all;
}

// The objects are read, the schema is dropped, and everything but the table is created again by
// psql from the bodies. The server must then report the same definitions as before.
TEST_F(CodeObjectsOdbcTest, PostgresObjectsRecreateFromTheirBodies)
{
    MvTest::CTestConnection db;
    ASSERT_EQ("", db.Connect("mv_pg"));
    const std::string s = kPgSchema;
    for (const std::string& statement : PgFixture(s))
        ASSERT_EQ("", db.Execute(statement));
    const std::map<std::string, std::string> before = PgDefinitions(db, s);
    // Five views, eleven routines and three triggers. The routines are the ten functions and the
    // one procedure that are read apart below.
    ASSERT_EQ(before.size(), 5u + 11u + 3u);

    Connect("mv_pg");
    const auto views = Read(2, s.c_str(), "%");
    const auto functions = Read(7, s.c_str(), "%");
    const auto procedures = Read(6, s.c_str(), "%");
    const auto triggers = Read(8, s.c_str(), "%");
    ASSERT_EQ(views.size(), 5u);
    ASSERT_EQ(functions.size(), 10u);
    ASSERT_EQ(procedures.size(), 1u);
    ASSERT_EQ(triggers.size(), 3u);

    // Each function's own flag, language, return type and parameters with their modes.
    for (const auto& f : functions)
    {
        // Starts as true, so a value that is never written would fail for each function except
        // trg_fn.
        bool flag = true;
        ASSERT_TRUE(::GetParam(f.second.Get(), "TRIGGER_FUNCTION", &flag)) << f.first;
        EXPECT_EQ(flag, f.first == "trg_fn") << f.first;
    }
    // The fixture gives f_out no RETURNS clause; with two output parameters its result is a
    // record, and the body says so. The plain input parameter is shown without a mode.
    EXPECT_NE(Body(functions, "f_out")
                  .find("(a integer, OUT b integer, INOUT c text DEFAULT 'x'::text)\nRETURNS record\n"),
              std::string::npos)
        << Body(functions, "f_out");
    // Each overload can match only one of the two patterns and adds one, so 2 means that both were
    // read, each with its own parameters and body.
    int overloads = 0;
    for (const auto& f : functions)
        if (f.first == "f_sql")
        {
            const std::string body = BodyOf(f.second.Get());
            overloads += body.find("(a integer, b integer DEFAULT 5)") != std::string::npos &&
                         body.find("$$ LANGUAGE sql IMMUTABLE STRICT\n") != std::string::npos;
            // A single $ in the body does not clash with the $$ quotes, so they are kept.
            overloads += body.find("(t text)\nRETURNS text\n\nAS $$select t || '$'$$ LANGUAGE sql\n") !=
                         std::string::npos;
        }
    EXPECT_EQ(overloads, 2);
    EXPECT_NE(Body(functions, "f_set").find("RETURNS SETOF integer\n"), std::string::npos);
    // This body contains $$ itself and would end its own quotes early, hence the $mv$ tag.
    EXPECT_NE(Body(functions, "f_dollar").find("AS $mv$begin return '$$'; end$mv$ LANGUAGE plpgsql"),
              std::string::npos);
    // The literal alone has 70000 characters, so the whole view text has to be longer.
    EXPECT_EQ(Body(views, "vbig").size() > 70000, true);
    // Position 0 means that the body begins with this text. The events come as INSERT, DELETE,
    // UPDATE, not in the order in which the fixture wrote them.
    EXPECT_EQ(Body(triggers, "tr_multi")
                  .find("CREATE TRIGGER tr_multi BEFORE INSERT OR DELETE OR UPDATE OF a, b ON " + s +
                        ".t FOR EACH ROW EXECUTE FUNCTION " + s + ".trg_fn()"),
              0u)
        << Body(triggers, "tr_multi");

    // Without this setting PostgreSQL checks SQL function bodies at creation, and a function that
    // names a later object would fail.
    std::string script = "SET check_function_bodies = false;\n";
    // Functions come before the triggers that call them. Views keep the order of the list, so v1
    // has to be listed before v2, which reads it.
    for (const auto* kind : {&functions, &procedures, &views, &triggers})
        for (const auto& object : *kind)
            script += BodyOf(object.second.Get()) + ";\n";
    // The script now holds all the text that is needed. The session is closed before the drop, so
    // that no lock of its own can hold that up.
    session.Clear();

    ASSERT_EQ("", db.Execute("drop schema " + s + " cascade"));
    ASSERT_EQ("", db.Execute("create schema " + s));
    // Only the table comes from the fixture; whatever else exists afterwards was made by the
    // script.
    ASSERT_EQ("", db.Execute(PgFixture(s)[2]));
    // ON_ERROR_STOP gives psql a failing exit code at the first bad statement; without it a script
    // with errors would still end with 0. -X keeps a personal start file from changing the run.
    const std::string psql = "psql -X -q -v ON_ERROR_STOP=1 -h '" + EnvText("MV_PG_SOCKET_DIR") + "' -p " +
                             EnvText("MV_PG_PORT") + " -U " + EnvText("MV_TEST_USER") + " -d mv_test";
    ASSERT_EQ(RunClient(psql, script, "PGPASSWORD"), 0);
    const std::map<std::string, std::string> after = PgDefinitions(db, s);
    // The loop below looks only for the old objects; the count also catches additional ones.
    EXPECT_EQ(after.size(), before.size());
    for (const auto& object : before)
    {
        const auto found = after.find(object.first);
        ASSERT_NE(found, after.end()) << object.first;
        // Compared as a bool, so that a mismatch in vbig does not print two texts of 70000
        // characters. The message is cut at 400.
        EXPECT_TRUE(found->second == object.second) << object.first << "\n" << found->second.substr(0, 400);
    }
    db.Execute("drop schema " + s + " cascade");
}

TEST_F(CodeObjectsOdbcTest, PostgresCursorsGiveParametersEventsAndExactNames)
{
    MvTest::CTestConnection db;
    ASSERT_EQ("", db.Connect("mv_pg"));
    const std::string s = "mv_code20b";
    for (const std::string& statement : PgFixture(s))
        ASSERT_EQ("", db.Execute(statement));
    Connect("mv_pg");

    // An exact name holding "_" finds only its own object.
    const auto exact = Read(7, s.c_str(), "f_sql", MVDB_OBJECTS_WITH_BODY | MVDB_OBJECTS_EXACT_NAME);
    // Both overloads of f_sql and nothing else: with the underscore as a wildcard fxsql would make
    // it three.
    ASSERT_EQ(exact.size(), 2u);
    EXPECT_EQ(exact[0].first, "f_sql");
    EXPECT_EQ(exact[1].first, "f_sql");

    // One trigger parameter item per event.
    IMVDBPtr<CODBCTriggerList> triggers(new CODBCTriggerList(session.Get()));
    ASSERT_EQ(triggers->Load("", s.c_str(), "tr_multi", true), 0);
    IMVDBPtr<IMVDBObjectInfo> info;
    // The cursor has to stand on the trigger before its parameters are asked for.
    ASSERT_EQ(triggers->get_Next(info.GetAddressOf()), 0);
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> params;
    ASSERT_EQ(triggers->get_TriggerParams(params.GetAddressOf()), 0);
    std::vector<std::string> events;
    IMVDBPtr<IMVDBUnknown> item;
    while (params->get_Next(item.GetAddressOf()) == 0)
    {
        IMVDBPtr<IMVDBTriggerParamInfo> param;
        // The list hands out items of the base interface, so each one is asked for the trigger
        // parameter interface before its event can be read.
        ASSERT_EQ(item->QueryInterface(IMVDBTriggerParamInfo::GetIDI(), param.GetVoidAddressOf()), 0);
        events.push_back(ReadInfoText(param.Get(), &IMVDBTriggerParamInfo::get_Event));
    }
    // The same event order as in the body, and the column list stays with UPDATE as part of one
    // item.
    EXPECT_EQ(events, (std::vector<std::string>{"INSERT", "DELETE", "UPDATE OF a, b"}));

    // No procedure parameter query here: 300, and the list goes on.
    IMVDBPtr<CODBCStoredProcedureList> procedures(new CODBCStoredProcedureList(session.Get()));
    ASSERT_EQ(procedures->Load("", s.c_str(), "%", true), 0);
    ASSERT_EQ(procedures->get_Next(info.GetAddressOf()), 0);
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> none;
    EXPECT_EQ(procedures->get_StoredProcedureParams(none.GetAddressOf()), 300);
    // The schema has one procedure, so 100 is the normal end of the list. The 300 above has not
    // disturbed the cursor.
    EXPECT_EQ(procedures->get_Next(info.GetAddressOf()), 100);

    // The function parameter cursor: rows in order, every overload without a specific name.
    IMVDBPtr<CODBCFunctionParamsList> fp(new CODBCFunctionParamsList(session.Get()));
    ASSERT_EQ(fp->Load(s.c_str(), "f_out", ""), 0);
    std::string text;
    // Name and type are read from the cursor itself and belong to the row that get_Next has just
    // reached.
    while (fp->get_Next(item.GetAddressOf()) == 0)
        text += fp->GetParamName() + ":" + fp->GetParamType() + ";";
    // The mode is part of the name, as in "OUT b", and is left off for a plain input parameter.
    // The default follows the type.
    EXPECT_EQ(text, "a:integer;OUT b:integer;INOUT c:text DEFAULT 'x'::text;");
    session.Clear();
    db.Execute("drop schema " + s + " cascade");
}

// MariaDB: every object of the test lives in the connection's database under the prefix "c20".
std::vector<std::string> MySqlFixture()
{
    // The table stays first, because the recreation test runs MySqlFixture()[0] alone, and c20v1
    // precedes the view that reads it. Bodies hold semicolons, which is fine here as each entry is
    // sent as one statement.
    return {
        "create table `c20t` (id int primary key, a varchar(20), `Wéird Col` int)",
        "create view `c20v1` as select id, a from `c20t` where id > 0",
        "create view `c20 my AS view` as select 1 as one",
        "create view `c20 O'Brien \"Wéird\"` as select a from `c20v1`",
        "CREATE PROCEDURE `c20p1`(IN `x` date, OUT `y` int(11), INOUT `z` varchar(10))\nbegin set y = 1; set "
        "z = "
        "concat(z, 'x'); end",
        "CREATE PROCEDURE `c20 p O'Q`()\n    READS SQL DATA\n    COMMENT 'it''s'\nselect 1",
        "CREATE FUNCTION `c20f1`(`a` int(11), `b` varchar(10)) RETURNS int(11)\n    DETERMINISTIC\nreturn a",
        "CREATE TRIGGER `c20tr1` BEFORE INSERT ON `c20t` FOR EACH ROW set new.a = concat(new.a, 'x')",
        "CREATE TRIGGER `c20tr 2` AFTER UPDATE ON `c20t` FOR EACH ROW begin set @x = 1; end",
    };
}

// Serves both as preparation and as cleanup: IF EXISTS covers objects that are not there, and
// results are not checked. A new object in the fixture needs its own line here, with the table
// last.
void DropMySqlFixture(MvTest::CTestConnection& db)
{
    for (const char* drop : {"drop trigger if exists `c20tr1`", "drop trigger if exists `c20tr 2`",
                             "drop view if exists `c20 O'Brien \"Wéird\"`",
                             "drop view if exists `c20 my AS view`", "drop view if exists `c20v1`",
                             "drop procedure if exists `c20p1`", "drop procedure if exists `c20 p O'Q`",
                             "drop function if exists `c20f1`", "drop table if exists `c20t`"})
        db.Execute(drop);
}

std::map<std::string, std::string> MySqlDefinitions(MvTest::CTestConnection& db)
{
    std::map<std::string, std::string> all;
    // Written out by hand, so a new fixture object must be added here too and to the count of 8 in
    // the test.
    const std::vector<std::pair<std::string, std::string>> objects = {
        {"VIEW", "c20v1"},      {"VIEW", "c20 my AS view"}, {"VIEW", "c20 O'Brien \"Wéird\""},
        {"PROCEDURE", "c20p1"}, {"PROCEDURE", "c20 p O'Q"}, {"FUNCTION", "c20f1"},
        {"TRIGGER", "c20tr1"},  {"TRIGGER", "c20tr 2"}};
    for (const auto& object : objects)
    {
        std::string quoted;
        // A backtick within a quoted MariaDB name has to be doubled.
        for (const char c : object.second)
            quoted += c == '`' ? std::string("``") : std::string(1, c);
        std::vector<MvTest::TestRow> rows;
        const std::string sql = "show create " + object.first + " `" + quoted + "`";
        // SHOW CREATE VIEW has the statement in its second column. For procedures, functions and
        // triggers the SQL mode stands there and the statement is in the third, hence index 1 or 2
        // below.
        EXPECT_EQ("", db.QueryRows(sql, rows)) << sql;
        if (!rows.empty())
            all[object.first + " " + object.second] = rows[0][object.first == "VIEW" ? 1 : 2].value_or("");
    }
    return all;
}

// The same round trip as for PostgreSQL, with the mariadb client. No schema is dropped here; the
// objects are removed one by one, since the database is shared.
TEST_F(CodeObjectsOdbcTest, MariaDbObjectsRecreateFromTheirBodies)
{
    MvTest::CTestConnection db;
    ASSERT_EQ("", db.Connect("mv_mysql"));
    DropMySqlFixture(db);
    for (const std::string& statement : MySqlFixture())
        ASSERT_EQ("", db.Execute(statement));
    const std::map<std::string, std::string> before = MySqlDefinitions(db);
    ASSERT_EQ(before.size(), 8u);

    Connect("mv_mysql");
    // The empty schema stands for the connection's database, and the prefix keeps objects of other
    // tests out of the counts.
    const auto views = Read(2, "", "c20%");
    const auto procedures = Read(6, "", "c20%");
    const auto functions = Read(7, "", "c20%");
    const auto triggers = Read(8, "", "c20%");
    ASSERT_EQ(views.size(), 3u);
    ASSERT_EQ(procedures.size(), 2u);
    ASSERT_EQ(functions.size(), 1u);
    ASSERT_EQ(triggers.size(), 2u);
    // The view names its definer and its SQL SECURITY, as SHOW CREATE VIEW does.
    EXPECT_EQ(Body(views, "c20 my AS view").find("CREATE DEFINER=`"), 0u) << Body(views, "c20 my AS view");
    EXPECT_NE(Body(views, "c20 my AS view").find("` SQL SECURITY DEFINER VIEW `c20 my AS view` AS select 1"),
              std::string::npos)
        << Body(views, "c20 my AS view");

    // The view that others read comes first.
    std::string script = "DELIMITER //\n" + Body(views, "c20v1") + "\n//\n";
    // c20v1 was written before this loop and is skipped in it, so the view that reads it does not
    // depend on list order. The // line ends each object, because the semicolons inside the bodies
    // would otherwise make the client cut them apart.
    for (const auto* kind : {&procedures, &functions, &views, &triggers})
        for (const auto& object : *kind)
            if (object.first != "c20v1")
                script += BodyOf(object.second.Get()) + "\n//\n";
    session.Clear();

    DropMySqlFixture(db);
    // The table must exist before the script runs, since views and triggers refer to it and the
    // script does not create it.
    ASSERT_EQ("", db.Execute(MySqlFixture()[0]));
    // The numeric address makes the client use TCP and so the given port; with localhost it would
    // take the socket on Unix.
    const std::string client =
        "mariadb -h 127.0.0.1 -P " + EnvText("MV_MYSQL_PORT") + " -u " + EnvText("MV_TEST_USER") + " mv_test";
    // In batch mode the client stops at the first error and returns a failing code, so no extra
    // option is needed as with psql.
    ASSERT_EQ(RunClient(client, script, "MYSQL_PWD"), 0);
    const std::map<std::string, std::string> after = MySqlDefinitions(db);
    for (const auto& object : before)
    {
        const auto found = after.find(object.first);
        ASSERT_NE(found, after.end()) << object.first;
        // SHOW CREATE includes the definer and the SQL SECURITY of a view, so a body that lost
        // either could show up here as a difference.
        EXPECT_EQ(found->second, object.second) << object.first;
    }
    DropMySqlFixture(db);
}

} // namespace
