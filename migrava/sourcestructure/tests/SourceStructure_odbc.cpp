// Reading the source structure on PostgreSQL through the program: counts of the selected kinds,
// the global type mapping in the trace, selections from a project file and a table-list file, and
// the replication control table.
#include <functional>
#include <regex>

#include "ProgramRunner.h"
#include "TestConnection.h"

using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;

namespace
{

const std::string kProgram = MV_BIN_DIR "/Migrava";

// Each test works in a temporary folder and a database schema of its own, both made in SetUp and
// removed in TearDown. The tests start the program as a separate process and judge it by its
// console output, its log and trace under out, and the files it leaves in the folder.
class StructureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = std::filesystem::temp_directory_path() /
                   ("mv_structure_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        ASSERT_EQ("", m_db.Connect("mv_pg"));
        // A schema of each test's own: the tests run side by side.
        m_schema =
            "s28_" + std::to_string(std::hash<std::string>()(MvMigravaTest::TestFolderName()) % 100000);
        // The schema name is s28_ and at most five digits, taken from a hash of the test's name,
        // so it can stand unquoted in the statements below.
        const std::string s = m_schema;
        // The first drop clears what an aborted run left behind. The tables cover a plain name, an
        // apostrophe, a non-ASCII letter and a table to be excluded; with the view there are four
        // tables and one view to count. Execute returns the error text, so an empty result means
        // success.
        for (const std::string& sql :
             {"DROP SCHEMA IF EXISTS " + s + " CASCADE", "CREATE SCHEMA " + s,
              "CREATE TABLE " + s +
                  ".emp (id int PRIMARY KEY, name varchar(30), salary numeric(10,2), born date)",
              "CREATE TABLE " + s + ".\"O'Brien\" (id int, note text)",
              "CREATE TABLE " + s + ".\"Zürich\" (id bigint)", "CREATE TABLE " + s + ".excluded (id int)",
              "CREATE VIEW " + s + ".v_emp AS SELECT id, name FROM " + s + ".emp"})
            ASSERT_EQ("", m_db.Execute(sql));
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown also after SetUp failed or skipped the test, so there may be
        // no connection to drop the schema with.
        if (m_db.Connected())
            m_db.Execute("DROP SCHEMA IF EXISTS " + m_schema + " CASCADE");
        std::filesystem::remove_all(m_folder);
    }

    // Puts the connection, product and output options ahead of the test's own arguments. HOME
    // points to the test's folder, so what the program looks for there does not come from the user
    // who runs the tests.
    MvMigravaTest::ProgramResult Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"/D=mv_pg", "/U=" + MvTest::EnvText("MV_TEST_USER"),
                                   "/P=" + MvTest::EnvText("MV_TEST_PASSWORD"), "/SOURCE=PostgreSQL",
                                   "/TARGET=MySQL", "/DIR=out"});
        return RunProgram(kProgram, m_folder, args, {"HOME=" + m_folder.string()});
    }
    // A failed query is noted as a failure but does not stop the test; an empty value then counts
    // as 0.
    int Count(const std::string& sql)
    {
        std::string value;
        EXPECT_EQ("", m_db.QueryValue(sql, value));
        return std::atoi(value.c_str());
    }

    std::filesystem::path m_folder;
    std::string m_schema;
    MvTest::CTestConnection m_db;
};

TEST_F(StructureTest, SelectedKindsAreCountedAndTheTypeMappingIsTraced)
{
    const auto result = Run({"/T=" + m_schema + ".*", "/V=" + m_schema + ".*", "/TRACE"});
    // information_schema.tables lists views too, so the table type has to be part of the
    // condition.
    const int tables = Count("SELECT count(*) FROM information_schema.tables WHERE table_schema = '" +
                             m_schema + "' AND table_type = 'BASE TABLE'");
    EXPECT_NE(std::string::npos,
              result.output.find("\nReading database structure...(" + std::to_string(tables) + " tables"))
        << result.output;
    // Each kind's count, its word plural unless the count is 1.
    const int views =
        Count("SELECT count(*) FROM information_schema.views WHERE table_schema = '" + m_schema + "'");
    // The seconds differ from run to run, which is why this is a pattern and not a plain search.
    EXPECT_TRUE(std::regex_search(
        result.output,
        std::regex("," + std::to_string(views) + " view" + (views == 1 ? "" : "s") + R"(\) OK \(\d+ sec\))")))
        << result.output;
    const std::string trace = ReadWhole(m_folder / "out" / "migrava.trc");
    const size_t mapping = trace.find("\nGlobal data type mapping...\n");
    ASSERT_NE(std::string::npos, mapping) << trace;
    // The heading is 29 characters long with its two line breaks. The search for the blank line
    // that ends the block starts behind it, at 30.
    const std::string block = trace.substr(mapping, trace.find("\n\n", mapping + 30) - mapping);
    // The columns have a fixed width: INT and 25 blanks fill 28 characters, the second INT and 22
    // blanks fill 25.
    EXPECT_TRUE(std::regex_search(block, std::regex(R"(\nINT {25}INT {22}\n)"))) << block;
    EXPECT_TRUE(std::regex_search(block, std::regex(R"(\nVARCHAR\(\d+\) +\S)"))) << block;
    EXPECT_NE(std::string::npos, trace.find("Reading tables (template " + m_schema + ".*)..."));
    // Unset, PRECACHE_TABLES_COUNT takes its schema default: fewer tables read their parts per table.
    ASSERT_LT(tables, 100);
    EXPECT_NE(std::string::npos, trace.find("\n\tPrecaching objects: 0\n\tPrecaching tables count: 100\n"));
}

TEST_F(StructureTest, ProjectSelectsExactlyItsTablesAndAQueryDropsThem)
{
    // The stream is a temporary object, so the file is written and closed at the end of this
    // statement, before the program starts. The byte order mark and the escaped apostrophe both
    // have to be read correctly for the names to match.
    std::ofstream(m_folder / "prj.xml", std::ios::binary)
        << "\xEF\xBB\xBF<?xml version=\"1.0\" "
           "encoding=\"UTF-8\"?>\n<DatabaseInfo>\n<SelectedObjects>\n<Tables>\n"
        << "<Table schema=\"" << m_schema << "\" name=\"O&apos;Brien\"/>\n<Table schema=\"" << m_schema
        << "\" name=\"Zürich\"/>\n<Table schema=\"" << m_schema
        << "\" name=\"excluded\" Exclude=\"1\"/>\n</Tables>\n</SelectedObjects>\n</DatabaseInfo>\n";
    // Three tables are listed, but the one with Exclude="1" does not count.
    auto result = Run({"/PRJF=prj.xml"});
    EXPECT_NE(std::string::npos, result.output.find("structure...(2 tables) OK")) << result.output;
    const std::string log = ReadWhole(m_folder / "out" / "migrava.log");
    // Names from a project are joined by a bar and a blank, those from a list file further down by
    // a bar alone.
    EXPECT_NE(std::string::npos, log.find("Reading tables (template " + m_schema + ".O'Brien| " + m_schema +
                                          ".Zürich)...Ok (2 tables"))
        << log;

    // A query on the command line replaces the project's tables: the summary closes its
    // parenthesis without any count.
    result = Run({"/PRJF=prj.xml", "/S=select 1"});
    EXPECT_NE(std::string::npos, result.output.find("structure...) OK")) << result.output;

    // The list has CRLF line ends, comment lines that start with a semicolon, and blank lines,
    // also between the names; only the two names may count.
    std::ofstream(m_folder / "tl.lst", std::ios::binary)
        << ";List of tables\r\n;Generated by Migrava\r\n;Timestamp 1\r\n\r\n"
        << m_schema << ".emp\r\n\r\n"
        << m_schema << ".O'Brien\r\n";
    result = Run({"/TF=tl.lst"});
    EXPECT_NE(std::string::npos, result.output.find("structure...(2 tables) OK")) << result.output;
    EXPECT_NE(std::string::npos,
              ReadWhole(m_folder / "out" / "migrava.log")
                  .find("Reading tables (template " + m_schema + ".emp|" + m_schema + ".O'Brien)..."));
}

TEST_F(StructureTest, TwoStepsPreparesTheProjectsScriptFilesWithTheParserFirst)
{
    // The parser marks ideographic spaces while it prepares a text: the prepared copy shows it.
    std::filesystem::create_directories(m_folder / "in" / "sub");
    const std::string original = "select 1;\xE3\x80\x80select 2;\n";
    std::ofstream(m_folder / "in" / "a.sql", std::ios::binary) << original;
    std::ofstream(m_folder / "in" / "sub" / "a.sql", std::ios::binary) << "select 3;\n";
    std::ofstream(m_folder / "prj.xml", std::ios::binary)
        << "<DatabaseInfo><SelectedObjects><Tables><Table schema=\"" << m_schema
        << "\" name=\"emp\"/></Tables><Scripts><Script name=\"a\" file=\"in/a.sql\"/>"
           "<Script name=\"a2\" file=\"in/sub/a.sql\"/><Script name=\"gone\" file=\"in/missing.sql\"/>"
           "</Scripts></SelectedObjects></DatabaseInfo>";
    // Unlike Run, this gives no /SOURCE and hands the password over in the environment. The two
    // runs differ only in /TWOSTEPS, so any difference in the results comes from that option.
    const auto run = [this](bool twoSteps)
    {
        std::vector<std::string> args = {"/D=mv_pg",      "/U=" + MvTest::EnvText("MV_TEST_USER"),
                                         "/TARGET=MySQL", "/DIR=out",
                                         "/PRJF=prj.xml", "/TRACE"};
        if (twoSteps)
            args.push_back("/TWOSTEPS");
        return RunProgram(
            kProgram, m_folder, args,
            {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    };
    // The run without the option has to come first, because the other one creates the source
    // folder whose absence is checked here. The file that does not exist still counts as one of
    // the three.
    auto result = run(false);
    EXPECT_NE(std::string::npos, result.output.find("1 table,3 files)")) << result.output;
    EXPECT_FALSE(std::filesystem::exists(m_folder / "source"));

    result = run(true);
    EXPECT_NE(std::string::npos, result.output.find("1 table,3 files)")) << result.output;
    const std::string prepared = ReadWhole(m_folder / "source" / "a.sql");
    EXPECT_EQ("select 1;??MG??select 2;\n", prepared);
    // Two files of one name both keep their prepared copy; an unreadable one is traced.
    EXPECT_EQ("select 3;\n", ReadWhole(m_folder / "source" / "2_a.sql"));
    const std::string trace = ReadWhole(m_folder / "out" / "migrava.trc");
    EXPECT_NE(std::string::npos, trace.find("in/missing.sql could not be read for preprocessing")) << trace;
    // The script object converts the prepared text, not the file's.
    EXPECT_NE(std::string::npos, trace.find("??MG??")) << trace.substr(0, 4000);
    // Preparing works on the copy; the project's own file keeps its bytes.
    EXPECT_EQ(original, ReadWhole(m_folder / "in" / "a.sql"));
}

TEST_F(StructureTest, ReplicationReadsOneCommandPerControlRow)
{
    // The control table is in the public schema, which TearDown does not drop. It is therefore
    // removed before it is created, and again right after the run, ahead of the checks.
    ASSERT_EQ("", m_db.Execute("DROP TABLE IF EXISTS public.control_tran"));
    ASSERT_EQ("", m_db.Execute("CREATE TABLE public.control_tran (id int, table_name varchar(64), "
                               "replicate_status int)"));
    // The rows differ in replicate_status, yet each of them gives a command: three rows, "3
    // commands for update".
    ASSERT_EQ("", m_db.Execute("INSERT INTO public.control_tran VALUES (1, 'emp', 0), (2, 'dept', 0), "
                               "(3, 'sales', 1)"));
    const auto result = Run({"/MIGS=REPLICATION", "/TRACE"});
    m_db.Execute("DROP TABLE IF EXISTS public.control_tran");
    EXPECT_NE(std::string::npos,
              result.output.find("Reading replication structure...(3 commands for update) OK"))
        << result.output;
    const std::string trace = ReadWhole(m_folder / "out" / "migrava.trc");
    // A command shows up in the trace under its table's name with MGR_ in front.
    for (const char* name : {"MGR_emp", "MGR_dept", "MGR_sales"})
        EXPECT_NE(std::string::npos, trace.find(name)) << name;
}

} // namespace
