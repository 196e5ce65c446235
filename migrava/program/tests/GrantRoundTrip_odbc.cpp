// Same-product round trips of the privileges granted on tables, views, sequences, routines, columns
// and the schema or database read: the program reads a fresh source database, one grantee is then
// dropped, and the run-wide script builds a fresh target (PostgreSQL: also into another schema
// with the columns renamed by the name rules) whose catalog holds every other grant; the one whose
// grantee is missing fails alone, by name, and the script says so in its exit code.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "BatchFileCheck.h"
#include "ClientScript.h"
#include "ProgramRunner.h"
#include "TestConnection.h"

using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

// One row of the parameter table, read through GetParam(). Each row runs the whole test once and
// picks the DSN, the client, the fixture and the catalog queries that belong to its server.
struct GrantServer
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters and
    // digits (gtest allows no spaces or dashes there).
    const char* name;
    // Chooses between the two sets of SQL: fixture, DROP statements, client command and catalog
    // queries. False means the MariaDB forms.
    bool postgres;
    const char* dsn;
    const char* target;
    // The section of migrava.ini under which the test writes the host, port, user and database of
    // the target.
    const char* iniSection;
    const char* portVariable;
    // Name of the environment variable from which the server's command-line client takes the
    // password. RunSql and the import script both use it, so the password is in no command line.
    const char* passwordVariable;
    // When set, the fixture shrinks to kPostgresTables, the schema is created in the target ahead
    // of the import, and the target's grants are read from it instead of from public.
    const char* outSchema; // the target's schema (/OSN), tables and sequences only; empty: the source's
    // Writes COLUMN_NAME_CASE=Lower into migrava.ini and makes the final comparison ignore case.
    bool foldColumns;      // the name rules change the case of a column ("Note")
};

const GrantServer kServers[] = {
    {"PostgreSQL", true, "mv_pg", "PostgreSQL", "postgre", "MV_PG_PORT", "PGPASSWORD", "", false},
    {"PostgreSQLIntoAnotherSchemaWithColumnsRenamed", true, "mv_pg", "PostgreSQL", "postgre", "MV_PG_PORT",
     "PGPASSWORD", "sales", true},
    {"MySQL", false, "mv_mysql", "MySQL", "mysql", "MV_MYSQL_PORT", "MYSQL_PWD", "", false},
};

// A privileges array as text, its items in order (their order is the order of the grants).
std::string Sorted(const std::string& acl)
{
    // Unnesting and ordering make two arrays with the same items equal as text: {b=r/o,a=w/o} and
    // {a=w/o,b=r/o} both give "a=w/o,b=r/o". A null array gives an empty string, not NULL, so an
    // object without grants still has its line.
    return "array_to_string(array(select unnest(" + acl + ")::text order by 1), ',')";
}

// The lines of a catalog's text in small letters, in order.
std::string LowerLines(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for a negative char, which
    // a byte above 127 may be.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The lines come ordered by the server, before the change of case. Lowering can move a name:
    // by bytes "Note" stands before "label", but "note" after it. Sorting again makes the source's
    // and the target's text comparable.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// Replaces each occurrence of one text by another. The search goes on behind the inserted text, so
// a replacement that holds the searched text, such as "_" by "\_", is not replaced again. The
// searched text must not be empty, as it would then be found at each position without end.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The objects and their grants; G is the grantee kept, R a role, X the grantee dropped after the read,
// W a role granted on the database through a pattern.
// PostgreSQL's tables and sequence, with column and schema privileges:
const char kPostgresTables[] =
    "CREATE ROLE G LOGIN; CREATE ROLE R NOLOGIN; CREATE ROLE X NOLOGIN;\n"
    "CREATE TABLE item (id integer PRIMARY KEY, label text, \"Note\" text);\n"
    "CREATE TABLE plain (a integer);\n"
    "CREATE SEQUENCE item_seq;\n"
    "GRANT SELECT, INSERT ON item TO G; GRANT UPDATE ON item TO R WITH GRANT OPTION;\n"
    "GRANT SELECT ON item TO X; GRANT USAGE, SELECT ON SEQUENCE item_seq TO G;\n"
    "GRANT UPDATE (label) ON item TO G WITH GRANT OPTION; GRANT REFERENCES (id), SELECT (label) ON item TO "
    "R;\n"
    "GRANT SELECT (\"Note\") ON item TO R;\n"
    "GRANT USAGE ON SCHEMA public TO R; GRANT CREATE ON SCHEMA public TO G WITH GRANT OPTION;\n"
    // and the privileges the schema gives to the objects to come:
    "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO R;\n"
    "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT USAGE ON SEQUENCES TO G WITH GRANT OPTION;\n";
// and its view, routines and types.
const char kPostgresCode[] =
    "CREATE VIEW item_v AS SELECT id, label FROM item;\n"
    "CREATE FUNCTION item_count() RETURNS bigint LANGUAGE sql AS 'SELECT count(*) FROM item';\n"
    "CREATE FUNCTION item_label(p integer, q text) RETURNS text LANGUAGE sql AS 'SELECT q';\n"
    "CREATE PROCEDURE item_add(p integer) LANGUAGE sql AS 'INSERT INTO item VALUES (p, NULL)';\n"
    "GRANT SELECT ON item_v TO PUBLIC; GRANT SELECT ON item_v TO R;\n"
    "REVOKE EXECUTE ON FUNCTION item_count() FROM PUBLIC; GRANT EXECUTE ON FUNCTION item_count() TO G;\n"
    "GRANT EXECUTE ON FUNCTION item_label(integer, text) TO R;\n"
    "GRANT EXECUTE ON PROCEDURE item_add(integer) TO G WITH GRANT OPTION;\n"
    "CREATE DOMAIN posint AS integer CHECK (VALUE > 0);\n"
    "REVOKE USAGE ON DOMAIN posint FROM PUBLIC; GRANT USAGE ON DOMAIN posint TO R;\n"
    "CREATE TYPE mood AS ENUM ('ok', 'bad'); GRANT USAGE ON TYPE mood TO G WITH GRANT OPTION;\n"
    "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT EXECUTE ON FUNCTIONS TO G;\n";

// MariaDB's fixture, with three more placeholders that the test fills from the source database's
// name: @DB is the name itself, @ESC the name with each "_" escaped, @LOW a pattern with a "%" in
// it. Users are written with their host, roles without one, and DropAll has to name them the same
// way.
const char kMariaDbFixture[] =
    "CREATE USER 'G'@'localhost'; CREATE ROLE R; CREATE USER 'X'@'%'; CREATE ROLE W;\n"
    "CREATE TABLE item (id integer PRIMARY KEY, label text);\n"
    "CREATE TABLE plain (a integer);\n"
    "CREATE VIEW item_v AS SELECT id, label FROM item;\n"
    "CREATE FUNCTION item_count() RETURNS bigint READS SQL DATA RETURN (SELECT count(*) FROM item);\n"
    "CREATE PROCEDURE item_add(p integer) INSERT INTO item VALUES (p, NULL);\n"
    "GRANT SELECT, INSERT ON item TO 'G'@'localhost'; GRANT UPDATE ON item TO R WITH GRANT OPTION;\n"
    "GRANT SELECT ON item TO 'X'@'%'; GRANT SELECT, SHOW VIEW ON item_v TO R;\n"
    "GRANT EXECUTE ON FUNCTION item_count TO 'G'@'localhost';\n"
    "GRANT EXECUTE, ALTER ROUTINE ON PROCEDURE item_add TO R WITH GRANT OPTION;\n"
    "GRANT UPDATE (label), REFERENCES (id) ON item TO 'G'@'localhost'; GRANT SELECT (id) ON item TO R;\n"
    "GRANT SELECT, SHOW VIEW, EXECUTE ON @DB.* TO R;\n"
    "GRANT CREATE VIEW ON @DB.* TO 'G'@'localhost' WITH GRANT OPTION;\n"
    // Patterns of database names: R's (its last wildcard before the name's last "_") is ranked
    // after its grant on the database itself, so the server never uses it; W's escaped name is
    // the database's, its other pattern matches no name.
    "GRANT INSERT ON `@LOW`.* TO R; GRANT SELECT ON `@ESC`.* TO W; GRANT DELETE ON `@ESCx%`.* TO W;\n";

// Holds the names, folder and server connection of one test. Databases and roles belong to the
// whole server, so their names carry the process id, and DropAll runs both before and after the
// test.
class GrantRoundTripTest : public ::testing::TestWithParam<GrantServer>
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        const std::string id = std::to_string(getpid());
        m_source = "mv_grants_src_" + id;
        m_target = "mv_grants_dst_" + id;
        // The order is fixed: the test takes the dropped grantee as m_names[2] and the pattern's
        // role as m_names[3]. With process id 42, "G" becomes "mv_gr_g_42"; the catalog queries of
        // Grants filter on the prefix "mv_gr_", so a change here needs one there.
        for (const char* grantee : {"G", "R", "X", "W"})
            m_names.emplace_back(
                grantee, "mv_gr_" + std::string(1, static_cast<char>(std::tolower(*grantee))) + "_" + id);
        m_folder = fs::temp_directory_path() / ("mv_grants_" + id + "_" + MvMigravaTest::TestFolderName());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ASSERT_EQ(m_server.Connect(GetParam().dsn), "");
        // An earlier process with the same id may have ended without its TearDown. Its roles and
        // databases would make the CREATE statements fail.
        DropAll();
    }
    void TearDown() override
    {
        DropAll();
        // After a failure the folder stays, so the scripts and logs can be read. The path is still
        // empty when SetUp was left before setting it, as gtest calls TearDown then too.
        if (!m_folder.empty() && !HasFailure())
            fs::remove_all(m_folder);
    }
    void DropAll()
    {
        // The databases go before the roles: PostgreSQL refuses to drop a role while an object in
        // a database still has a grant to it. Results are not checked, because this is cleanup and
        // the objects may be missing.
        for (const std::string& database : {m_source, m_target})
            m_server.Execute("drop database if exists " + database);
        // PostgreSQL has only roles. MariaDB drops an account by name and host, so G needs
        // 'localhost' and X needs '%', as the fixture created them; R and W are roles without a
        // host.
        for (const auto& [letter, name] : m_names)
            m_server.Execute(GetParam().postgres ? "drop role if exists " + name
                             : letter == "G"     ? "drop user if exists '" + name + "'@'localhost'"
                             : letter == "R" || letter == "W" ? "drop role if exists " + name
                                                              : "drop user if exists '" + name + "'@'%'");
    }
    // Puts the real names in place of the fixture's letters. A letter counts only between spaces,
    // between a space and a semicolon, or in single quotes, so the G of GRANT stays. With process
    // id 42, "ON item TO G;" becomes "ON item TO mv_gr_g_42;". A fixture that writes a letter
    // before a comma or a line end would keep the bare letter.
    std::string Named(std::string text) const
    {
        for (const auto& [letter, name] : m_names)
        {
            text = Replace(text, " " + letter + " ", " " + name + " ");
            text = Replace(text, " " + letter + ";", " " + name + ";");
            text = Replace(text, "'" + letter + "'", "'" + name + "'");
        }
        return text;
    }
    // Runs a script of several statements through the server's own command-line client. A failure
    // is reported here with the SQL and the client's output; the code is returned as well, so that
    // a caller can stop the test with ASSERT_EQ.
    int RunSql(const std::string& database, const std::string& sql)
    {
        std::string output;
        const int code = MvTest::RunClientScript(GetParam().postgres ? MvTest::PsqlCommand(database)
                                                                     : MvTest::MariaDbCommand(database),
                                                 sql, GetParam().passwordVariable, &output);
        EXPECT_EQ(0, code) << sql << "\n" << output;
        return code;
    }
    // Every grant of the database's objects, from its catalog; PostgreSQL's of the schema named.
    std::string Grants(const std::string& database, const std::string& schema = "public")
    {
        // A PostgreSQL connection sees the tables of one database only, so each call opens its own
        // to the database asked for. MariaDB's catalog covers all databases, and m_server serves
        // for both source and target.
        MvTest::CTestConnection pg;
        MvTest::CTestConnection& connection = GetParam().postgres ? pg : m_server;
        std::vector<std::string> queries;
        if (GetParam().postgres)
        {
            EXPECT_EQ(
                pg.ConnectWith(MvTest::TestConnectionString("mv_pg", MvTest::EnvText("MV_TEST_PASSWORD")) +
                               "Database=" + database + ";"),
                "");
            const std::string in = "'" + schema + "'";
            // Each query gives one text column per row and leaves out the database and schema
            // names, so the source's text can equal the target's. The privilege arrays also show
            // PUBLIC and the grantor; the information_schema views are limited to this test's
            // grantees. In LIKE "_" matches any character, hence the "!" as escape.
            queries = {
                "select concat_ws(' ', c.relname, c.relkind, " + Sorted("c.relacl") +
                    ") from pg_class c where "
                    "c.relnamespace = " +
                    in + "::regnamespace and c.relkind in ('r', 'v', 'S') order by 1",
                "select concat_ws(' ', t.typname, " + Sorted("t.typacl") +
                    ") from pg_type t where t.typnamespace = " + in +
                    "::regnamespace and t.typacl is not null order by 1",
                "select concat_ws(' ', pg_get_userbyid(d.defaclrole), d.defaclobjtype, " +
                    Sorted("d.defaclacl") + ") from pg_default_acl d where d.defaclnamespace = " + in +
                    "::regnamespace order by 1",
                "select concat_ws(' ', p.proname, " + Sorted("p.proacl") +
                    ") from pg_proc p where "
                    "p.pronamespace = " +
                    in + "::regnamespace order by 1",
                "select concat_ws(' ', c.relname, a.attname, " + Sorted("a.attacl") +
                    ") from pg_attribute a join "
                    "pg_class c "
                    "on c.oid = a.attrelid where c.relnamespace = " +
                    in +
                    "::regnamespace and a.attacl is not null "
                    "order by 1",
                // The schema's owner differs (the source's public schema belongs to pg_database_owner).
                "select concat_ws(' ', a.privilege_type, case when a.grantee = 0 then 'PUBLIC' else "
                "pg_get_userbyid(a.grantee) end, a.is_grantable) from pg_namespace n, aclexplode(n.nspacl) a "
                "where n.nspname = " +
                    in + " and a.grantee <> n.nspowner order by 1",
                "select concat_ws(' ', table_name, grantee, privilege_type, is_grantable) from "
                "information_schema.table_privileges where grantee like 'mv!_gr!_%' escape '!' and "
                "table_schema = " +
                    in + " order by 1",
                "select concat_ws(' ', table_name, column_name, grantee, privilege_type, is_grantable) from "
                "information_schema.column_privileges where grantee like 'mv!_gr!_%' escape '!' and "
                "table_schema = " +
                    in + " order by 1",
                "select concat_ws(' ', routine_name, grantee, privilege_type, is_grantable) from "
                "information_schema.routine_privileges where grantee like 'mv!_gr!_%' escape '!' and "
                "routine_schema = " +
                    in + " order by 1"};
        }
        else
        {
            // The database is compared by its exact name. A grant made on a pattern is stored
            // under the pattern, so W's grants in the source are not among these rows, while a
            // grant on the plain name is.
            queries = {
                "select concat_ws(' ', table_name, grantee, privilege_type, is_grantable) from "
                "information_schema.table_privileges where table_schema = '" +
                    database + "' order by 1",
                "select concat_ws(' ', User, Host, Routine_name, Routine_type, Proc_priv) from "
                "mysql.procs_priv where Db = '" +
                    database + "' order by 1",
                "select concat_ws(' ', User, Host, Table_name, Table_priv, Column_priv) from "
                "mysql.tables_priv where Db = '" +
                    database + "' order by 1",
                "select concat_ws(' ', table_name, column_name, grantee, privilege_type, is_grantable) "
                "from information_schema.column_privileges where table_schema = '" +
                    database + "' order by 1",
                "select concat_ws(' ', grantee, privilege_type, is_grantable) from "
                "information_schema.schema_privileges where table_schema = '" +
                    database + "' order by 1"};
        }
        std::string text;
        for (const std::string& sql : queries)
        {
            std::vector<MvTest::TestRow> rows;
            const std::string failure = connection.QueryRows(sql, rows);
            // The error of a failed query goes into the text together with its SQL, so it is
            // printed when a comparison fails.
            text += failure.empty() ? "" : sql + ": " + failure + "\n";
            for (const auto& row : rows)
                text += row.at(0).value_or("NULL") + "\n";
        }
        return text;
    }

    std::string m_source, m_target;
    // Pairs of fixture letter and real name, in the order G, R, X, W. The test uses the positions.
    std::vector<std::pair<std::string, std::string>> m_names;
    fs::path m_folder;
    // Connection to the test's DSN, not to the source or target, so that both databases can be
    // created and dropped through it.
    MvTest::CTestConnection m_server;
};

// Builds the source, lets the program write the shell form and then the command-file form, drops
// X, runs the shell form against the target and compares the two catalogs. X must go after the
// program's run, so that its grant is in the script, and before the source's grants are read, so
// that it is not expected in the target.
TEST_P(GrantRoundTripTest, GrantsOnObjectsComeBackAndAMissingGranteeFailsItsGrantAlone)
{
    const GrantServer& s = GetParam();
    for (const std::string& database : {m_source, m_target})
        ASSERT_EQ(m_server.Execute("create database " + database), "");
    const std::string outSchema = s.outSchema;
    // With another output schema only tables and the sequence take part, so views, routines and
    // types are left out of the fixture.
    const std::string fixture = !s.postgres         ? kMariaDbFixture
                                : outSchema.empty() ? std::string(kPostgresTables) + kPostgresCode
                                                    : kPostgresTables;
    // With process id 42 the source is mv_grants_src_42, and @ESC becomes mv\_grants\_src\_42:
    // each "_" is escaped and matches only itself.
    std::string sql = Replace(Named(fixture), "@ESC", Replace(m_source, "_", "\\_"));
    // Here @LOW becomes mv_grants%src\_42. The pattern matches the source's name, but through
    // wildcards.
    sql = Replace(sql, "@LOW", Replace(m_source, "_src_", "%src\\_"));
    ASSERT_EQ(0, RunSql(m_source, Replace(sql, "@DB", m_source)));
    if (!outSchema.empty())
    {
        ASSERT_EQ(0, RunSql(m_target, "CREATE SCHEMA " + outSchema + ";"));
    }

    const fs::path odbcIni = MvMigravaTest::WriteOdbcIniFor(m_folder, m_source);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program reads it.
    std::ofstream(m_folder / "migrava.ini")
        << "[common]\nimport_system=UNIX\n[" << s.iniSection
        << "]\nhost=127.0.0.1\nport=" << MvTest::EnvText(s.portVariable)
        << "\nuser=" << MvTest::EnvText("MV_TEST_USER") << "\ndatabase=" << m_target << "\n"
        << (s.foldColumns ? "[DDL]\nCOLUMN_NAME_CASE=Lower\n" : "");
    const std::string scope = (s.postgres ? "public" : m_source) + ".%";
    const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
    // The second run overwrites the entries at positions 1 and 2, so /DIR and /IMPS must keep
    // their places. Options that only some servers need are appended at the end.
    std::vector<std::string> arguments = {"/U=" + MvTest::EnvText("MV_TEST_USER"),
                                          "/DIR=out",
                                          "/IMPS=UNIX",
                                          "/INI=" + (m_folder / "migrava.ini").string(),
                                          std::string("/D=") + s.dsn,
                                          "/T=" + scope,
                                          "/V=" + scope,
                                          "/SQ=" + scope,
                                          "/FN=" + scope,
                                          "/SP=" + scope,
                                          std::string("/TARGET=") + s.target};
    if (s.postgres)
        arguments.push_back("/UDF=" + scope);
    if (!outSchema.empty())
        arguments.push_back("/OSN=" + outSchema);
    // HOME and ODBCINI point into the test's folder, so the DSN is looked up in the file written
    // above and not in the user's own. The password is passed here and not as an argument.
    const std::vector<std::string> environment = {"HOME=" + m_folder.string(), "ODBCINI=" + odbcIni.string(),
                                                  "MIGRAVA_PASSWORD=" + password};
    const auto run = RunProgram(std::string(MV_BIN_DIR) + "/Migrava", m_folder, arguments, environment);
    ASSERT_EQ(0, run.exitCode) << run.output;
    const std::string script = ReadWhole(m_folder / "out" / "migrava_grants.sh");
    // The table "plain" has no grant, so the script must not mention it.
    EXPECT_EQ(std::string::npos, script.find("plain")) << script;

    // The command-file form grants the same statements, read from a file of their own, after the
    // other steps and not for the steps that stop before the code objects.
    arguments[1] = "/DIR=bat";
    // Only the folder and the import system change for the second run. The shell scripts in "out"
    // stay as they are for the import below.
    arguments[2] = "/IMPS=WINDOWS";
    const auto commands = RunProgram(std::string(MV_BIN_DIR) + "/Migrava", m_folder, arguments, environment);
    ASSERT_EQ(0, commands.exitCode) << commands.output;
    const std::string all = ReadWhole(m_folder / "bat" / "migrava_all.bat");
    const std::string grants = ReadWhole(m_folder / "bat" / "migrava_grants.bat");
    EXPECT_EQ("", batchcheck::Check(all)) << all;
    EXPECT_EQ("", batchcheck::Check(grants)) << grants;
    // The step is compared whole, with its line ends: the argument "idx" jumps over it, and any
    // exit code of 1 or more ends the batch file with 1.
    const std::string step = "if \"%~1\"==\"idx\" goto grants_done\r\necho Granting privileges on objects\r\n"
                             "call migrava_grants.bat\r\nif errorlevel 1 exit /b 1\r\n:grants_done\r\n";
    const size_t call = all.find(step);
    ASSERT_NE(std::string::npos, call) << all;
    // No further call may follow, which makes the grants the last script called.
    EXPECT_EQ(std::string::npos, all.find("call ", call + step.size())) << all;
    EXPECT_NE(std::string::npos, grants.find("in (\"migrava_grants.sql\") do (")) << grants;
    std::string shellStatements;
    std::istringstream lines(script);
    // Takes the SQL back out of the shell's quoting. The prefix has 10 characters and the closing
    // quote is 1 more, so for a line of 18 characters the 7 from position 10 are the statement.
    // Inside single quotes the shell writes a quote as '\'', which becomes a plain one again. CR
    // LF is the line end of the command-file form.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("mv_grant '", 0) == 0)
            shellStatements += Replace(line.substr(10, line.size() - 11), "'\\''", "'") + "\r\n";
    // Without this check the next comparison would also pass with no statement on either side.
    EXPECT_NE("", shellStatements) << script;
    EXPECT_EQ(shellStatements, ReadWhole(m_folder / "bat" / "migrava_grants.sql"));

    // The grantee X goes; its grant then has nobody to go to.
    const std::string gone = m_names[2].second;
    // PostgreSQL does not drop a role that still has privileges, so they are revoked first.
    // MariaDB removes an account's grants together with the account.
    ASSERT_EQ(0, RunSql(m_source, s.postgres ? "REVOKE ALL ON item FROM " + gone + "; DROP ROLE " + gone + ";"
                                             : "DROP USER '" + gone + "'@'%';"));
    const std::string before = Grants(m_source);
    for (const auto& [letter, name] : m_names)
    {
        // G and R must be in the source's text, or two empty catalogs could compare equal. X is
        // gone by now, and W has its grants on patterns only, which the queries do not find.
        if (letter != "X" && letter != "W")
        {
            EXPECT_NE(std::string::npos, before.find(name)) << before;
        }
    }

    // The first exec joins the error output to the standard output, so both are captured; the
    // second replaces the shell, so the exit code is that of the script. LANG=C keeps the messages
    // untranslated.
    const auto import =
        RunProgram("/bin/sh", m_folder / "out", {"-c", "exec 2>&1; exec ./migrava_all.sh all"},
                   {"LANG=C", std::string(s.passwordVariable) + "=" + password});
    EXPECT_NE(0, import.exitCode) << import.output;
    // The one failure is named with its log; the other grants went on.
    const size_t failed = import.output.find("Failed: GRANT SELECT ON ");
    ASSERT_NE(std::string::npos, failed) << import.output;
    // Cuts out the one line of the failure. If no line end follows, substr takes the rest of the
    // output.
    const std::string failure = import.output.substr(failed, import.output.find('\n', failed) - failed);
    EXPECT_NE(std::string::npos, failure.find(gone)) << failure;
    EXPECT_NE(std::string::npos, failure.find("(log: migrava_grants.log)")) << failure;
    // A second "Failed:" would mean that another grant was lost along with X's.
    EXPECT_EQ(std::string::npos, import.output.find("Failed:", failed + 1)) << import.output;
    EXPECT_NE(std::string::npos, import.output.find(" Ok, 1 Failed")) << import.output;
    std::string after = Grants(m_target, outSchema.empty() ? "public" : outSchema);
    if (!s.postgres)
    {
        // The source's catalog names W's grant by its pattern; the target's by the database.
        const std::string carried = "'" + m_names[3].second + "'@'' SELECT NO\n";
        const size_t at = after.find(carried);
        ASSERT_NE(std::string::npos, at) << after;
        // The line must be there, and is then taken out, because the source's text has no
        // counterpart. Any other difference, such as a grant carried over from W's second pattern,
        // still fails the comparison.
        after.erase(at, carried.size());
    }
    if (!s.foldColumns)
    {
        // Names are unchanged here, so the texts must agree to the letter, including the order of
        // their lines.
        EXPECT_EQ(before, after) << import.output;
        return;
    }
    // The column grants name the columns the target has.
    EXPECT_EQ(std::string::npos, after.find("item Note ")) << after;
    // The source has "Note" where the target has "note", so both texts are lowered and sorted
    // before they are compared.
    EXPECT_EQ(LowerLines(before), LowerLines(after)) << import.output;
}

INSTANTIATE_TEST_SUITE_P(Servers, GrantRoundTripTest, ::testing::ValuesIn(kServers),
                         [](const ::testing::TestParamInfo<GrantServer>& info)
                         { return std::string(info.param.name); });

} // namespace
