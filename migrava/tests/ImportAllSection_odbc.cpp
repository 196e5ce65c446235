// The run-wide import script of a PostgreSQL -> MySQL run over objects with real dependencies:
// the script passes the shell checkers and, with every per-object script replaced by one that
// records its name, runs the tables in the order of their keys, a view's function before the view
// and every object once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "BatchFileCheck.h"
#include "ProgramRunner.h"
#include "TestConnection.h"

using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

class ImportAllSectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_folder = fs::temp_directory_path() /
                   ("mv_importall_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ASSERT_EQ(m_connection.Connect("mv_pg"), "");
        ASSERT_EQ(m_connection.Execute("select pg_advisory_lock(74063)"), "");
        // Created in an order the dependencies do not follow: c_child first would fail, so names
        // sort against it (z_grand references c_child references a_root).
        ASSERT_EQ(
            m_connection.Execute(
                "drop schema if exists mv_deps cascade; create schema mv_deps; "
                "create table mv_deps.a_root (id int primary key); "
                "create table mv_deps.c_child (id int primary key, root int references mv_deps.a_root); "
                "create table mv_deps.b_grand (id int primary key, child int references mv_deps.c_child); "
                "create sequence mv_deps.s_ids start 10; "
                "create function mv_deps.z_bonus(n int) returns int language plpgsql as "
                "$$ begin return n + 1; end $$; "
                "create view mv_deps.v_bonus as select id, mv_deps.z_bonus(id) as bonus "
                "from mv_deps.c_child;"),
            "");
    }
    void TearDown() override
    {
        if (!m_folder.empty() && !HasFailure())
            fs::remove_all(m_folder);
    }

    fs::path m_folder;
    MvTest::CTestConnection m_connection;
};

TEST_F(ImportAllSectionTest, TablesRunInKeyOrderAndEveryObjectOnce)
{
    const auto run =
        RunProgram(MV_BIN_DIR "/Migrava", m_folder,
                   {"/D=mv_pg", "/U=" + MvTest::EnvText("MV_TEST_USER"), "/T=mv_deps.%", "/V=mv_deps.%",
                    "/FN=mv_deps.%", "/SQ=mv_deps.%", "/TARGET=MySQL", "/DIR=out", "/IMPS=UNIX"},
                   {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    ASSERT_EQ(0, run.exitCode) << run.output;
    const fs::path out = m_folder / "out";
    const std::string all = ReadWhole(out / "migrava_all.sh");
    for (const char* check : {"sh -n ", "shellcheck -S error "})
    {
        const auto checked = RunProgram("/bin/sh", out, {"-c", std::string(check) + "migrava_all.sh"});
        EXPECT_EQ(0, checked.exitCode) << check << checked.output << "\n" << all;
    }

    // Every script the run-wide one calls records its name instead of importing.
    for (const auto& entry : fs::directory_iterator(out))
    {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".sh" || name == "migrava_all.sh" || name == "password_info.sh")
            continue;
        std::ofstream(entry.path(), std::ios::trunc)
            << "#!/bin/sh\necho '" << entry.path().stem().string() << "' >> ran.log\n";
        chmod(entry.path().c_str(), 0755);
    }
    const auto import =
        RunProgram("/bin/sh", out, {"./migrava_all.sh", "all"}, {"LANG=C", "MYSQL_PWD=unused"});
    ASSERT_EQ(0, import.exitCode) << import.output << "\n" << all;
    // The view's function comes before it, in the view piece of the script; each object runs once.
    EXPECT_EQ("a_root\nc_child\nb_grand\nz_bonus\nv_bonus\ns_ids\n", ReadWhole(out / "ran.log")) << all;
    const size_t function = all.find("z_bonus.sh");
    ASSERT_NE(std::string::npos, function) << all;
    const size_t piece = all.rfind("echo Importing ", function);
    ASSERT_NE(std::string::npos, piece) << all;
    EXPECT_EQ(0u, all.compare(piece, 20, "echo Importing views")) << all.substr(piece, 60);

    // The structure of the tables was read kind by kind, each line with its status.
    const std::string log = ReadWhole(out / "migrava.log");
    for (const char* line : {"\nReading columns info:  OK (", "\nReading columns...OK (5 columns, ",
                             "\nReading default values...OK (", "\nReading identity properties...OK (",
                             "\nReading primary keys...OK (", "\nReading foreign keys...OK (",
                             "\nReading unique constraints...OK (", "\nReading check constraints...OK (",
                             "\nReading indexes...OK (", "\nReading comments...OK ("})
        EXPECT_NE(std::string::npos, log.find(line)) << line << "\n" << log;
}

TEST_F(ImportAllSectionTest, TheCommandFileSectionMatchesItsGolden)
{
    std::ofstream(m_folder / "m.ini") << "[common]\ngenerate_version_timestamp=no\n";
    const auto run =
        RunProgram(MV_BIN_DIR "/Migrava", m_folder,
                   {"/D=mv_pg", "/U=" + MvTest::EnvText("MV_TEST_USER"), "/T=mv_deps.%", "/V=mv_deps.%",
                    "/FN=mv_deps.%", "/SQ=mv_deps.%", "/TARGET=MySQL", "/DIR=out", "/IMPS=WINDOWS",
                    "/INI=" + (m_folder / "m.ini").string()},
                   {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    ASSERT_EQ(0, run.exitCode) << run.output;
    std::string all = ReadWhole(m_folder / "out" / "migrava_all.bat");
    EXPECT_EQ("", batchcheck::Check(all));
    const std::string folder = m_folder.string();
    for (size_t at = all.find(folder); at != std::string::npos; at = all.find(folder))
        all.replace(at, folder.size(), "@DIR@");
    const std::string golden = MV_TEST_DIR "/tests/fixtures/import/mv_deps_all.bat";
    if (std::getenv("MV_UPDATE_GOLDENS") != nullptr)
        std::ofstream(golden, std::ios::binary) << all;
    EXPECT_EQ(ReadWhole(golden), all);
}

} // namespace
