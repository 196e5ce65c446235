// Oracle import scripts of a run from mv_pg: the scripts, control files and identity scripts match
// their goldens for UNIX and Windows, CLEAN and FAST, CSV and FIX with a LOB column; every shell
// script passes the shell checks, every control file the SQL*Loader checker, every file a script
// or control file names exists, and no file holds the password.
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <regex>

#include "ProgramRunner.h"
#include "SqlLoaderCheck.h"
#include "OwnName.h"
#include "OwnPgDatabase.h"
#include "TestConnection.h"

using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

const std::string kBin = MV_BIN_DIR;
const char* const kPassword = "Ora-secret-9";

class OracleScriptsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = fs::temp_directory_path() /
                   ("mv_orascripts_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ASSERT_EQ(m_own.Create(), "");
        ASSERT_EQ(m_own.UseInDataSources(), "");
        ASSERT_EQ(m_connection.ConnectWith(m_own.ConnectionString()), "");
        ASSERT_EQ(m_connection.Execute(
                      "drop schema if exists mv_ora cascade; create schema mv_ora; "
                      "create table mv_ora.dept (id int primary key, name varchar(300) not null); "
                      "create table mv_ora.doc (id serial primary key, title varchar(40), body text, "
                      "at timestamp); create index doc_title on mv_ora.doc (title); "
                      "insert into mv_ora.dept values (1, 'Sales'), (2, 'R&D'); "
                      "insert into mv_ora.doc (title, body, at) values ('a', 'long text', "
                      "'2020-01-02 03:04:05'), ('b', null, null);"),
                  "");
    }
    void TearDown() override
    {
        if (!m_folder.empty())
            fs::remove_all(m_folder);
    }

    // Runs Migrava for Oracle with the INI lines; the output folder.
    fs::path Run(const std::string& name, const std::string& ini, const std::vector<std::string>& extra = {},
                 const std::string& tables = "mv_ora.%")
    {
        const fs::path out = m_folder / name;
        std::ofstream(m_folder / (name + ".ini"))
            << "[common]\nGENERATE_VERSION_TIMESTAMP=NO\n"
            << ini << "[oracle]\nservice_name=orcl\nuser=scott\npwd=" << kPassword << "\n";
        std::vector<std::string> args = {"/D=mv_pg",     "/U=" + MvTest::EnvText("MV_TEST_USER"),
                                         "/T=" + tables, "/TARGET=Oracle",
                                         "/DIR=" + name, "/INI=" + (m_folder / (name + ".ini")).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto result = RunProgram(
            kBin + "/Migrava", m_folder, args,
            {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
        EXPECT_EQ(0, result.exitCode) << result.output;
        return out;
    }

    fs::path m_folder;
    MvTest::COwnPgDatabase m_own{MvTest::OwnName("mv_orascripts")};
    MvTest::CTestConnection m_connection;
};

bool IsDataFile(const fs::path& path)
{
    // The export-and-import command file names the run's own folder.
    if (path.filename() == "migrava_exp_imp.bat")
        return true;
    const std::string ext = path.extension().string();
    return ext == ".txt" || ext == ".csv" || ext == ".dat" || ext == ".log" || ext == ".lob" ||
           ext == ".xml" || ext == ".html" || ext == ".htm" ||
           path.filename().string().find("_lob") != std::string::npos;
}

using MvMigravaTest::RunShell;

// The checks every output folder passes; its script and control files compared with the golden
// folder (MV_UPDATE_GOLDENS writes them).
void CheckFolder(const fs::path& out, const std::string& golden, size_t docColumns)
{
    const fs::path goldens = fs::path(MV_TEST_DIR) / "tests/fixtures/import/oracle" / golden;
    if (std::getenv("MV_UPDATE_GOLDENS") != nullptr)
    {
        fs::remove_all(goldens);
        fs::create_directories(goldens);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out))
        // The launcher copy of the command-file form is a program, not generated text.
        if (entry.is_regular_file() && !IsDataFile(entry.path()) && entry.path().filename() != "migrava_imp")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
    {
        const std::string text = ReadWhole(out / name);
        EXPECT_EQ(text.find(kPassword), std::string::npos) << name;
        const std::string sourcePassword = MvTest::EnvText("MV_TEST_PASSWORD");
        if (!sourcePassword.empty())
        {
            EXPECT_EQ(text.find(sourcePassword), std::string::npos) << name;
        }
        if (std::getenv("MV_UPDATE_GOLDENS") != nullptr)
            std::ofstream(goldens / name, std::ios::binary) << text;
        EXPECT_EQ(text, ReadWhole(goldens / name)) << "golden " << golden << "/" << name;
        const std::string ext = fs::path(name).extension().string();
        std::string output;
        if (ext == ".sh")
        {
            const std::string path = (out / name).string();
            EXPECT_EQ(RunShell("sh -n '" + path + "'", &output), 0) << name << output;
            EXPECT_EQ(RunShell("dash -n '" + path + "'", &output), 0) << name << output;
            EXPECT_EQ(RunShell("shellcheck -S error -s sh '" + path + "'", &output), 0) << name << output;
            struct stat info = {};
            ASSERT_EQ(stat(path.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0755u) << name;
        }
        if (ext == ".bat")
        {
            // CR LF ends every line, and every goto has its label.
            for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
                ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << name << " at " << at;
            const std::regex jump("goto ([A-Za-z_][A-Za-z0-9_]*)");
            for (auto it = std::sregex_iterator(text.begin(), text.end(), jump); it != std::sregex_iterator();
                 ++it)
            {
                // A label line, or the file's last line.
                const std::string label = "\n:" + (*it)[1].str();
                EXPECT_TRUE(text.find(label + "\r\n") != std::string::npos ||
                            (text.size() >= label.size() &&
                             text.compare(text.size() - label.size(), label.size(), label) == 0))
                    << name << " " << (*it)[1];
            }
        }
        if (ext == ".ctl")
        {
            const std::vector<std::string> problems =
                CheckSqlLoaderControl(text, name.find("_doc") != std::string::npos ? docColumns : 2);
            EXPECT_TRUE(problems.empty()) << name << ": " << (problems.empty() ? "" : problems.front());
            // The data file it names is in the output folder.
            std::smatch match;
            ASSERT_TRUE(std::regex_search(text, match, std::regex("INFILE '([^']*)'"))) << name;
            const std::string infile = match[1].str();
            EXPECT_TRUE(fs::exists(out / infile.substr(infile.find_last_of("/\\") + 1)))
                << name << " " << infile;
        }
        // Every control and SQL file a script runs is there.
        if (ext == ".sh" || ext == ".bat")
        {
            for (const std::regex& ref :
                 {std::regex("control=([^ \"]+)"), std::regex("@([A-Za-z0-9_.]+\\.sql)")})
            {
                for (auto it = std::sregex_iterator(text.begin(), text.end(), ref);
                     it != std::sregex_iterator(); ++it)
                {
                    EXPECT_TRUE(fs::exists(out / (*it)[1].str())) << name << " names " << (*it)[1];
                }
            }
        }
    }
    if (std::getenv("MV_UPDATE_GOLDENS") == nullptr)
    {
        for (const auto& entry : fs::directory_iterator(goldens))
        {
            EXPECT_TRUE(std::find(names.begin(), names.end(), entry.path().filename().string()) !=
                        names.end())
                << "missing " << entry.path().filename();
        }
    }
}

} // namespace

TEST_F(OracleScriptsTest, GoldenFoldersOfUnixAndWindowsRuns)
{
    struct Case
    {
        const char* name;
        const char* ini;
        std::vector<std::string> extra;
        size_t docColumns;
    };
    const Case cases[] = {
        {"unix_clean", "import_system=UNIX\nmigration_sequence=Clean\n", {}, 4},
        {"unix_fast_fix", "import_system=UNIX\nmigration_sequence=Fast\noutformat=FIX\n", {}, 4},
        {"windows_clean", "import_system=WINDOWS\nmigration_sequence=Clean\n", {}, 4},
        {"windows_fast", "import_system=WINDOWS\nmigration_sequence=Fast\n", {}, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path out = Run(c.name, c.ini, c.extra);
        CheckFolder(out, c.name, c.docColumns);
    }
}

// A serial column of a table whose name holds an apostrophe, present in two schemas, gets an
// identity sequence of its own schema that starts after the rows.
TEST_F(OracleScriptsTest, SerialColumnsFindTheirOwnSequence)
{
    ASSERT_EQ(
        m_connection.Execute("drop schema if exists mv_oq1 cascade; drop schema if exists mv_oq2 cascade; "
                             "create schema mv_oq1; create schema mv_oq2; "
                             "create table mv_oq1.\"o'b\" (id serial primary key, v int); "
                             "create table mv_oq2.\"o'b\" (id serial primary key, v int); "
                             "insert into mv_oq1.\"o'b\" (v) values (1), (2); "
                             "insert into mv_oq2.\"o'b\" (v) values (1), (2), (3), (4);"),
        "");
    const std::string ini = "import_system=UNIX\n";
    // A sequence its serial column owns comes with its table, not as a sequence of its own: a run
    // that selects the schema's sequences still makes the identity's sequence, starting after the
    // rows (two here).
    const fs::path reuse = Run("reuse", ini, {"/SQ=mv_oq1.%"}, "mv_oq1.%");
    std::string script = ReadWhole(reuse / "mv_oq1_ob_id.sql");
    EXPECT_NE(script.find("CREATE SEQUENCE mv_oq1.\"MGS_o'b_ID\" INCREMENT BY 1 START WITH 3;"),
              std::string::npos)
        << script;
    EXPECT_FALSE(fs::exists(reuse / "mv_oq1_ob_id_seq.sql"));

    script = ReadWhole(Run("own", ini, {}, "mv_oq2.%") / "mv_oq2_ob_id.sql");
    EXPECT_NE(script.find("drop_stmt := 'DROP SEQUENCE mv_oq2.\"MGS_o''b_ID\"';"), std::string::npos)
        << script;
    EXPECT_NE(script.find("SEQUENCE_NAME = UPPER('MGS_o''b_ID') AND SEQUENCE_OWNER = UPPER('mv_oq2')"),
              std::string::npos)
        << script;
    EXPECT_NE(script.find("CREATE SEQUENCE mv_oq2.\"MGS_o'b_ID\" INCREMENT BY 1 START WITH 5;"),
              std::string::npos)
        << script;
    EXPECT_EQ(script.find("TRIGGER"), std::string::npos) << script;
    EXPECT_NE(
        ReadWhole(m_folder / "own" / "mv_oq2_mgt_ob_id.sql").find("SELECT mv_oq2.\"MGS_o'b_ID\".NEXTVAL"),
        std::string::npos);
    m_connection.Execute("drop schema if exists mv_oq1 cascade; drop schema if exists mv_oq2 cascade");
}

// Two tables with LOB columns in one run: each value has a LOB file of its own, and every reference
// a data file carries for its control file's LOBFILE names the file that holds that value.
TEST_F(OracleScriptsTest, LobFilesOfTwoTablesKeepApart)
{
    ASSERT_EQ(m_connection.Execute("drop schema if exists mv_olob cascade; create schema mv_olob; "
                                   "create table mv_olob.a (id int primary key, body text); "
                                   "create table mv_olob.b (id int primary key, body text); "
                                   "insert into mv_olob.a values (1, 'a one'), (2, 'a two'); "
                                   "insert into mv_olob.b values (1, 'b one'), (2, 'b two');"),
              "");
    const fs::path out = Run("lobs", "import_system=UNIX\n", {}, "mv_olob.%");
    std::vector<std::string> values;
    for (const char* table : {"mv_olob_a", "mv_olob_b"})
    {
        SCOPED_TRACE(table);
        EXPECT_NE(ReadWhole(out / (std::string(table) + ".ctl")).find("body LOBFILE (BODY_FILE)"),
                  std::string::npos);
        const std::string data = ReadWhole(out / (std::string(table) + ".txt"));
        const std::regex reference(",(\\./lobs/[^,\n]+)");
        for (auto it = std::sregex_iterator(data.begin(), data.end(), reference);
             it != std::sregex_iterator(); ++it)
        {
            const fs::path file = out / (*it)[1].str();
            EXPECT_TRUE(fs::exists(file)) << file;
            values.push_back(ReadWhole(file));
        }
    }
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<std::string>{"a one", "a two", "b one", "b two"}));
    m_connection.Execute("drop schema if exists mv_olob cascade");
}
