// Script files (/F) between PostgreSQL and MySQL: a schema dump's tables and routines convert and
// load into the other server through its own client, its tables written from the facts its own
// statements give; its session settings are marked and named in the report, and never reach the
// target as the source's dialect. Between other products the code has no rules: each object is
// marked with the pair, reported, and the run goes on.
#include <fstream>

#include "ClientScript.h"
#include "OwnName.h"
#include "ProgramRunner.h"
#include "TestConnection.h"

using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

// Runs the real Migrava program on script files and lets database servers judge the result. Each
// test writes its SQL into the src folder, converts it into the out folder, and checks the exit
// code and the converted text, mostly along with the "Not converted" report in the program's
// output. The tests between PostgreSQL and MySQL then load the converted file into a newly created
// database through that server's own command-line client and compare what queries print. The last
// test has a target without conversion rules, so it stops at the text.
const std::string kBin = MV_BIN_DIR;

class ScriptFileRunsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        m_folder = fs::temp_directory_path() /
                   ("mv_scriptf_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        // Clears what an earlier failed run may have left under the same name; a missing folder is
        // not an error.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "src");
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when the path is still empty. After a failure
        // the folder stays, so the dump and the converted file can be examined.
        if (!m_folder.empty() && !HasFailure())
            fs::remove_all(m_folder);
    }

    fs::path m_folder;
};

TEST_F(ScriptFileRunsTest, ASchemaDumpLoadsIntoTheOtherServerWithWhatItCannotConvertMarked)
{
    const struct
    {
        const char* source;
        const char* target;
        const char* dump;
        const char* call;
        // Comments that must survive the conversion; unused places hold nullptr and the loop below
        // passes over them.
        const char* comments[3];
    } cases[] = {
        {"MySQL",
         "PostgreSQL",
         "SET NAMES utf8mb4;\n"
         "CREATE TABLE items (id INT AUTO_INCREMENT PRIMARY KEY, qty SMALLINT UNSIGNED NOT NULL) "
         "ENGINE=InnoDB;\n"
         "DELIMITER //\n"
         "CREATE FUNCTION mv_next(a INT) RETURNS INT DETERMINISTIC\nBEGIN\n  # the next one\n"
         "  --# as the client reads it\n  RETURN a + 1; -- after the last statement\nEND//\nDELIMITER ;\n",
         "SELECT mv_next(41);\n",
         {"-- the next one", "--# as the client reads it", "-- after the last statement"}},
        {"PostgreSQL",
         "MySQL",
         "SET client_encoding = 'UTF8';\nSET search_path = public;\n"
         "CREATE TABLE items (id serial PRIMARY KEY, qty int);\n"
         "CREATE DOMAIN positive AS int CHECK (VALUE > 0);\n"
         "CREATE FUNCTION mv_next(a integer) RETURNS integer AS $$\nBEGIN\n  -- the next one\n"
         "  RETURN a + 1;\nEND;\n$$ LANGUAGE plpgsql;\n",
         "SELECT mv_next(41);\n",
         {"-- the next one", nullptr, nullptr}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        const bool toPostgres = std::string(c.target) == "PostgreSQL";
        // Without this, a file left by the previous case could be read as the result of this one.
        fs::remove_all(m_folder / "out");
        // The temporary stream closes at the end of the statement, so the dump is complete on disk
        // before the program starts.
        std::ofstream(m_folder / "src" / "dump.sql") << c.dump;
        // /DIR=out is relative and the result is read from m_folder, so the program has to run
        // with m_folder as its current folder.
        const auto run =
            RunProgram(kBin + "/Migrava", m_folder,
                       {"/D=FIXED", std::string("/SOURCE=") + c.source, std::string("/TARGET=") + c.target,
                        "/F=" + (m_folder / "src").string() + "/*.*", "/DIR=out"},
                       {"HOME=" + m_folder.string()});
        ASSERT_EQ(0, run.exitCode) << run.output;
        const size_t report = run.output.find("Not converted: ");
        ASSERT_NE(std::string::npos, report) << run.output;
        // The search starts at the report, so the same words earlier in the output do not count.
        EXPECT_NE(std::string::npos, run.output.find("session setting", report)) << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("table statement", report)) << run.output;
        const std::string converted = ReadWhole(m_folder / "out" / "dump.sql");
        // The table itself must be converted: a marked statement would still load as a comment,
        // and the insert below would then find no table.
        EXPECT_EQ(std::string::npos, converted.find("not converted (table statement)")) << converted;
        // The setting stands inside a block comment, so the target server does not execute it.
        EXPECT_NE(std::string::npos, converted.find("/* Migrava: not converted (session setting): SET "))
            << converted;
        // Every comment of the routine reaches the other server in a form it reads ("#" as "--").
        for (const char* comment : c.comments)
        {
            if (comment != nullptr)
            {
                EXPECT_NE(std::string::npos, converted.find(comment)) << comment << "\n" << converted;
            }
        }

        // A fresh database of the other server takes the file as written, then the function runs.
        MvTest::CTestConnection admin;
        // The admin connection creates and drops the database; the converted script goes through
        // the command-line client, which understands DELIMITER lines where a plain connection
        // would not.
        ASSERT_EQ(admin.Connect(toPostgres ? "mv_pg" : "mv_mysql"), "");
        ASSERT_EQ(admin.Execute("drop database if exists mv_scriptf"), "");
        ASSERT_EQ(admin.Execute("create database mv_scriptf"), "");
        // The target picks the client, the name of its password variable and its output switches
        // together, so these choices have to change together.
        const std::string client =
            toPostgres ? MvTest::PsqlCommand("mv_scriptf") : MvTest::MariaDbCommand("mv_scriptf");
        const char* password = toPostgres ? "PGPASSWORD" : "MYSQL_PWD";
        std::string output;
        EXPECT_EQ(0, MvTest::RunClientScript(client, converted, password, &output)) << output << converted;
        output.clear();
        // The switches leave out column headings and table borders, so the output is the bare
        // value and a line end: mv_next(41) must print 42.
        EXPECT_EQ(0, MvTest::RunClientScript(client + (toPostgres ? " -A -t" : " -N -B"), c.call, password,
                                             &output))
            << output;
        EXPECT_EQ("42\n", output) << converted;
        // The table stands with its counter: a row without its key takes the next one.
        output.clear();
        // The insert gives no id. In the new table the counter starts at 1, so the row reads 1 and
        // 7; psql separates columns with "|" and the MariaDB client with a tab.
        EXPECT_EQ(0,
                  MvTest::RunClientScript(client + (toPostgres ? " -A -t" : " -N -B"),
                                          "INSERT INTO items (qty) VALUES (7);\nSELECT id, qty FROM items;\n",
                                          password, &output))
            << output << converted;
        EXPECT_EQ(toPostgres ? "1|7\n" : "1\t7\n", output) << converted;
        // The result is not checked: the test's verdict is already reached and this is cleanup.
        admin.Execute("drop database if exists mv_scriptf");
    }
}

// pg_dump writes a run of comment lines before every statement; a dump with long runs converts
// for MySQL and loads, its function delimited for the client.
TEST_F(ScriptFileRunsTest, ADumpWithLongRunsOfCommentLinesConvertsAndLoads)
{
    // Each call writes 500 pairs of lines, so 1000 comment lines stand before the table, before
    // the function and at the end of the dump.
    const auto comments = [](const std::string& kind)
    {
        std::string text;
        for (int i = 0; i < 500; ++i)
            text += "--\n-- Name: " + kind + std::to_string(i) + "; Type: " + kind +
                    "; Schema: public; Owner: -\n";
        return text + "\n";
    };
    std::ofstream(m_folder / "src" / "dump.sql")
        << "SET client_encoding = 'UTF8';\n\n"
        << comments("TABLE") << "CREATE TABLE public.items (id integer NOT NULL, qty integer);\n\n"
        << comments("FUNCTION")
        << "CREATE FUNCTION public.mv_next(a integer) RETURNS integer\n    LANGUAGE plpgsql\n    AS "
           "$$\nBEGIN\n"
        << "  RETURN a + 1;\nEND;\n$$;\n\n"
        << comments("ACL");
    const auto run = RunProgram(kBin + "/Migrava", m_folder,
                                {"/D=FIXED", "/SOURCE=PostgreSQL", "/TARGET=MySQL",
                                 "/F=" + (m_folder / "src").string() + "/*.*", "/DIR=out"},
                                {"HOME=" + m_folder.string()});
    ASSERT_EQ(0, run.exitCode) << run.output;
    const std::string converted = ReadWhole(m_folder / "out" / "dump.sql");
    // The function must end with the changed delimiter. With ";" still in force, the client would
    // cut the body at its first inner semicolon and send a broken statement. The last line puts
    // ";" back for what follows.
    EXPECT_NE(std::string::npos, converted.find("RETURN a + 1;\nEND\n//\nDELIMITER ;\n"))
        << converted.substr(0, 2000);

    const std::string database = MvTest::OwnName("mv_scriptf_comments");
    MvTest::CTestConnection admin;
    ASSERT_EQ(admin.Connect("mv_mysql"), "");
    admin.Execute("drop database if exists " + database);
    ASSERT_EQ(admin.Execute("create database " + database), "");
    const std::string client = MvTest::MariaDbCommand(database);
    std::string output;
    EXPECT_EQ(0, MvTest::RunClientScript(client, converted, "MYSQL_PWD", &output)) << output;
    output.clear();
    // Calling the function shows that it was created whole, which a load without errors alone
    // would not prove.
    EXPECT_EQ(0, MvTest::RunClientScript(client + " -N -B", "SELECT mv_next(41);\n", "MYSQL_PWD", &output));
    EXPECT_EQ("42\n", output);
    admin.Execute("drop database if exists " + database);
}

// Parameter types with a comma in them (numeric(12,2)) stay whole: the routines take their
// parameters with their types on MariaDB, PostgreSQL keeps the text, and both give the source's
// results.
TEST_F(ScriptFileRunsTest, RoutineParametersWithACommaInTheirTypeKeepTheirTypes)
{
    // The commas inside numeric(12,2) and numeric(6,3) are the point here: a parameter list split
    // at every comma would break both types in two.
    const std::string dump =
        "CREATE FUNCTION f(a numeric(12,2), b text) RETURNS text AS $$\n"
        "BEGIN\n  RETURN b || ' ' || (a * 2);\nEND;\n$$ LANGUAGE plpgsql;\n"
        "CREATE FUNCTION g(x integer, y numeric(6,3), z varchar(20)) RETURNS text AS $$\n"
        "BEGIN\n  RETURN z || ' ' || (x + y);\nEND;\n$$ LANGUAGE plpgsql;\n";
    // concat_ws exists on both servers, so one call serves for both and its output can be compared
    // directly.
    const std::string call = "SELECT concat_ws(' | ', f(1.25, 'x'), g(2, 0.125, 'z'));\n";
    const std::string database = MvTest::OwnName("mv_scriptf_params");
    // Loads a script into a fresh database of the server and runs the call there; its output.
    const auto run = [&](bool postgres, const std::string& script)
    {
        MvTest::CTestConnection admin;
        EXPECT_EQ(admin.Connect(postgres ? "mv_pg" : "mv_mysql"), "");
        admin.Execute("drop database if exists " + database);
        EXPECT_EQ(admin.Execute("create database " + database), "");
        const std::string client =
            postgres ? MvTest::PsqlCommand(database) : MvTest::MariaDbCommand(database);
        const char* password = postgres ? "PGPASSWORD" : "MYSQL_PWD";
        std::string output;
        EXPECT_EQ(0, MvTest::RunClientScript(client, script, password, &output)) << output << script;
        output.clear();
        EXPECT_EQ(0,
                  MvTest::RunClientScript(client + (postgres ? " -A -t" : " -N -B"), call, password, &output))
            << output;
        std::string parameters;
        // MariaDB alone adds its parameter list to the result, because a lost scale might not show
        // in the values. Position 0 is the function's return value and is left out; the ordering
        // makes the joined text predictable.
        if (!postgres)
            admin.QueryValue(
                "select group_concat(concat(specific_name, ' ', parameter_name, ' ', dtd_identifier) "
                "order by specific_name, ordinal_position separator ', ') from "
                "information_schema.parameters where specific_schema = '" +
                    database + "' and ordinal_position > 0",
                parameters);
        admin.Execute("drop database if exists " + database);
        return output + parameters;
    };
    // The unconverted dump runs on PostgreSQL first, and its output is the measure for both
    // targets.
    const std::string was = run(true, dump);
    // The fixed text keeps the later comparisons from passing on two equally wrong outputs: 1.25 *
    // 2 gives 2.50 with the scale kept, and 2 + 0.125 gives 2.125.
    EXPECT_EQ("x 2.50 | z 2.125\n", was);
    std::ofstream(m_folder / "src" / "dump.sql") << dump;
    for (const char* target : {"PostgreSQL", "MySQL"})
    {
        SCOPED_TRACE(target);
        const bool toPostgres = std::string(target) == "PostgreSQL";
        fs::remove_all(m_folder / "out");
        const auto program = RunProgram(kBin + "/Migrava", m_folder,
                                        {"/D=FIXED", "/SOURCE=PostgreSQL", std::string("/TARGET=") + target,
                                         "/F=" + (m_folder / "src").string() + "/*.*", "/DIR=out"},
                                        {"HOME=" + m_folder.string()});
        ASSERT_EQ(0, program.exitCode) << program.output;
        // The output in was already ends with a line break, so the parameter list follows
        // directly. On MySQL numeric(12,2) must show as decimal(12,2) with both numbers, and
        // integer as int(11).
        EXPECT_EQ(toPostgres
                      ? was
                      : was + "f a decimal(12,2), f b text, g x int(11), g y decimal(6,3), g z varchar(20)",
                  run(toPostgres, ReadWhole(m_folder / "out" / "dump.sql")));
    }
}

// A dump's generated columns stay generated on the other server, which computes their values; one
// whose expression calls a function is a plain column marked and named in the report.
TEST_F(ScriptFileRunsTest, GeneratedColumnsOfADumpAreComputedByTheOtherServer)
{
    const struct
    {
        const char* source;
        const char* dump;
        // What SELECT * prints on the target. From qty 3 and price 2.50, total is 3 * 2.50 = 7.50
        // and fewer is 3 - 1 = 2. The shout column became a plain one and gets no value; the
        // MariaDB client prints that as NULL, psql as nothing after the last "|".
        const char* rows;
    } cases[] = {
        {"PostgreSQL",
         "CREATE TABLE public.sales (\n    id integer NOT NULL,\n    qty integer,\n    price numeric(8,2),\n"
         "    name text,\n    total numeric(12,2) GENERATED ALWAYS AS (((qty)::numeric * price)) STORED,\n"
         "    fewer integer GENERATED ALWAYS AS ((qty - 1)) STORED NOT NULL,\n"
         "    shout text GENERATED ALWAYS AS (upper(name)) STORED\n);\n",
         "1\t3\t2.50\tab\t7.50\t2\tNULL\n"},
        {"MySQL",
         "CREATE TABLE `sales` (\n  `id` int(11) NOT NULL,\n  `qty` int(11) DEFAULT NULL,\n"
         "  `price` decimal(8,2) DEFAULT NULL,\n  `name` varchar(20) DEFAULT NULL,\n"
         "  `total` decimal(12,2) GENERATED ALWAYS AS (`qty` * `price`) VIRTUAL,\n"
         "  `fewer` int(11) AS (`qty` - 1) STORED,\n"
         "  `shout` varchar(20) GENERATED ALWAYS AS (ucase(`name`)) STORED,\n"
         "  PRIMARY KEY (`id`)\n) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;\n",
         "1|3|2.50|ab|7.50|2|\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        // The target is the other product, so a MySQL dump goes to PostgreSQL and the reverse.
        const bool toPostgres = std::string(c.source) == "MySQL";
        fs::remove_all(m_folder / "out");
        std::ofstream(m_folder / "src" / "dump.sql") << c.dump;
        const auto run = RunProgram(kBin + "/Migrava", m_folder,
                                    {"/D=FIXED", std::string("/SOURCE=") + c.source,
                                     std::string("/TARGET=") + (toPostgres ? "PostgreSQL" : "MySQL"),
                                     "/F=" + (m_folder / "src").string() + "/*.*", "/DIR=out"},
                                    {"HOME=" + m_folder.string()});
        ASSERT_EQ(0, run.exitCode) << run.output;
        const size_t report = run.output.find("Not converted: ");
        ASSERT_NE(std::string::npos, report) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("generated column", report)) << run.output;
        const std::string converted = ReadWhole(m_folder / "out" / "dump.sql");
        // Only shout calls a function, upper or ucase, so it is the column that must carry the
        // mark; total and fewer are proved by their computed values below.
        EXPECT_NE(std::string::npos,
                  converted.find("/* Migrava: not converted (generated column): shout is "))
            << converted;

        const std::string database = MvTest::OwnName("mv_scriptf_generated");
        MvTest::CTestConnection admin;
        ASSERT_EQ(admin.Connect(toPostgres ? "mv_pg" : "mv_mysql"), "");
        admin.Execute("drop database if exists " + database);
        ASSERT_EQ(admin.Execute("create database " + database), "");
        const std::string client =
            toPostgres ? MvTest::PsqlCommand(database) : MvTest::MariaDbCommand(database);
        const char* password = toPostgres ? "PGPASSWORD" : "MYSQL_PWD";
        std::string output;
        EXPECT_EQ(0, MvTest::RunClientScript(client, converted, password, &output)) << output << converted;
        output.clear();
        // The insert names just the four ordinary columns. If total or fewer had turned into plain
        // columns, they would come back without values and the comparison would fail.
        EXPECT_EQ(
            0, MvTest::RunClientScript(client + (toPostgres ? " -A -t" : " -N -B"),
                                       "INSERT INTO sales (id, qty, price, name) VALUES (1, 3, 2.5, 'ab');\n"
                                       "SELECT * FROM sales;\n",
                                       password, &output))
            << output << converted;
        EXPECT_EQ(c.rows, output) << converted;
        admin.Execute("drop database if exists " + database);
    }
}

TEST_F(ScriptFileRunsTest, CodeBetweenProductsWithoutRulesIsMarkedWithThePair)
{
    // Two kinds of object, a view and a function, so the test also shows that the first one left
    // unconverted does not end the run.
    std::ofstream(m_folder / "src" / "code.sql") << "CREATE VIEW v_two AS SELECT 7 / 2 AS half;\n"
                                                    "CREATE FUNCTION f_next(a integer) RETURNS integer AS $$ "
                                                    "BEGIN RETURN a + 1; END $$ LANGUAGE plpgsql;\n";
    const auto run = RunProgram(kBin + "/Migrava", m_folder,
                                {"/D=FIXED", "/SOURCE=PostgreSQL", "/TARGET=Oracle",
                                 "/F=" + (m_folder / "src").string() + "/*.*", "/DIR=out"},
                                {"HOME=" + m_folder.string()});
    // The script is counted Failed: the run ends with a warning.
    ASSERT_EQ(1, run.exitCode) << run.output;
    // Asserted before use: with no report the position would be npos, and the search from there
    // could find nothing.
    const size_t report = run.output.find("Not converted: ");
    ASSERT_NE(std::string::npos, report) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("code from PostgreSQL to Oracle", report)) << run.output;
    // The output file is written although nothing in it was converted.
    const std::string converted = ReadWhole(m_folder / "out" / "code.sql");
    // Each mark names both products and is followed by the start of the original statement, so the
    // source text stays readable in the output.
    for (const char* marked :
         {"/* Migrava: not converted (code from PostgreSQL to Oracle): CREATE VIEW v_two",
          "/* Migrava: not converted (code from PostgreSQL to Oracle): CREATE FUNCTION f_next"})
        EXPECT_NE(std::string::npos, converted.find(marked)) << marked << "\n" << converted;
}

} // namespace
