// Same-product round trips of user accounts and roles: the program reads them, the accounts are
// dropped, and the run-wide import script creates them again with their attributes, limits, the
// roles they belong to (with the admin option), the role they start with and (MariaDB) their
// privileges on every database. Their passwords are never carried: no file of the run holds one or
// its hash. An account the target has already is kept, and the import goes on.
#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <fstream>
#include <vector>

#include "ProgramRunner.h"
#include "TestConnection.h"

using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

const std::string kBin = MV_BIN_DIR;

struct AccountServer
{
    const char* dsn;
    const char* target;
    const char* iniSection;
    const char* portVariable;
    const char* database;
    const char* passwordVariable;
    // Run with the account's password and a closing apostrophe appended.
    const char* create;
    const char* drop;
    // One text of every account of the test with its attributes and roles.
    const char* snapshot;
    // The stored password (its hash) of the account with one, where the test user may read it.
    const char* storedPassword;
    const char* passwordNote;
    // What a second import says of each account it found.
    std::vector<const char*> kept;
};

const AccountServer kServers[] = {
    // A role granted to a role named before it (with the right to grant it on), a login with a
    // password, limits and the role it belongs to.
    {"mv_pg",
     "PostgreSQL",
     "postgre",
     "MV_PG_PORT",
     "postgres",
     "PGPASSWORD",
     "create role mv_acct_top nologin; create role mv_acct_group nologin; "
     "grant mv_acct_top to mv_acct_group with admin option; "
     "create role mv_acct_app login connection limit 3 valid until '2030-01-01' in role mv_acct_group "
     "password '",
     "drop role if exists mv_acct_app; drop role if exists mv_acct_group; drop role if exists mv_acct_top",
     "select string_agg(concat_ws('|', r.rolname, r.rolcanlogin, r.rolconnlimit, r.rolvaliduntil, (select "
     "string_agg(g.rolname || ' ' || m.admin_option, ',') from pg_auth_members m join pg_roles g on g.oid = "
     "m.roleid where m.member = "
     "r.oid)), ' ' order by r.rolname) from pg_roles r where r.rolname like 'mv!_acct!_%' escape '!'",
     nullptr,
     "Not converted: mv_acct_app in part (password)",
     {"Migrava: role \"mv_acct_top\" exists already: kept",
      "Migrava: role \"mv_acct_group\" exists already: kept",
      "Migrava: role \"mv_acct_app\" exists already: kept"}},
    {"mv_mysql",
     "MySQL",
     "mysql",
     "MV_MYSQL_PORT",
     "mv_test",
     "MYSQL_PWD",
     "create role mv_acct_top; create role mv_acct_reader; grant mv_acct_top to mv_acct_reader; "
     "create user 'mv_acct_plain'@'localhost' with max_user_connections 2 max_queries_per_hour 50 "
     "max_statement_time 2.5; grant mv_acct_top to 'mv_acct_plain'@'localhost' with admin option; "
     "grant mv_acct_reader to 'mv_acct_plain'@'localhost'; "
     "set default role mv_acct_reader for 'mv_acct_plain'@'localhost'; "
     "grant process, binlog admin on *.* to mv_acct_top; "
     "grant reload on *.* to 'mv_acct_plain'@'localhost' with grant option; "
     "create user 'mv_acct_app'@'127.0.0.1' identified by '",
     "drop user if exists 'mv_acct_app'@'127.0.0.1', 'mv_acct_plain'@'localhost'; "
     "drop role if exists mv_acct_reader; drop role if exists mv_acct_top",
     "select group_concat(concat_ws('|', u.User, u.Host, u.is_role, u.default_role, u.max_questions, "
     "u.max_updates, u.max_connections, u.max_user_connections, u.max_statement_time, (select "
     "group_concat(m.Role, ' ', m.Admin_option order by m.Role) from mysql.roles_mapping m where m.User = "
     "u.User and m.Host = u.Host), (select json_value(g.Priv, '$.access') from mysql.global_priv g where "
     "g.User = u.User and g.Host = u.Host)) order by u.User, u.Host separator ' ') from mysql.user u where "
     "u.User like 'mv!_acct!_%' escape '!'",
     "select authentication_string from mysql.user where User = 'mv_acct_app'",
     "Not converted: mv_acct_app@127.0.0.1 in part (password)",
     {"Migrava: role `mv_acct_top` exists already: kept",
      "Migrava: role `mv_acct_reader` exists already: kept",
      "Migrava: account 'mv_acct_plain'@'localhost' exists already: kept",
      "Migrava: account 'mv_acct_app'@'127.0.0.1' exists already: kept"}},
};

// Runs each statement of a "; "-separated list.
std::string ExecuteEach(MvTest::CTestConnection& connection, const std::string& statements)
{
    size_t from = 0;
    while (from < statements.size())
    {
        const size_t end = std::min(statements.find("; ", from), statements.size());
        const std::string failure = connection.Execute(statements.substr(from, end - from));
        if (!failure.empty())
            return failure;
        from = end + 2;
    }
    return std::string();
}

class AccountRoundTripTest : public ::testing::TestWithParam<AccountServer>
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        // Accounts belong to the server, not a database: the tests of one server take turns.
        const std::string lock = (fs::temp_directory_path() /
                                  ("mv_accounts_" + MvTest::EnvText(GetParam().portVariable) + ".lock"))
                                     .string();
        m_lock = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(m_lock, 0) << lock;
        ASSERT_EQ(flock(m_lock, LOCK_EX), 0) << lock;
        m_folder = fs::temp_directory_path() /
                   ("mv_accounts_" + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        if (m_connected)
            ExecuteEach(m_server, GetParam().drop);
        if (!m_folder.empty() && !HasFailure())
            fs::remove_all(m_folder);
        if (m_lock >= 0)
            close(m_lock);
    }

    // The program reads the test's accounts into out/, with the import script for the server.
    MvMigravaTest::ProgramResult Export(const AccountServer& s)
    {
        std::ofstream(m_folder / "migrava.ini")
            << "[common]\nimport_system=UNIX\n[" << s.iniSection
            << "]\nhost=127.0.0.1\nport=" << MvTest::EnvText(s.portVariable)
            << "\nuser=" << MvTest::EnvText("MV_TEST_USER") << "\ndatabase=" << s.database << "\n";
        return RunProgram(
            kBin + "/Migrava", m_folder,
            {"/D=" + std::string(s.dsn), "/U=" + MvTest::EnvText("MV_TEST_USER"), "/DIR=out", "/IMPS=UNIX",
             "/UA=mv_acct_%", "/TARGET=" + std::string(s.target), "/GENRPT=yes",
             "/INI=" + (m_folder / "migrava.ini").string()},
            {"HOME=" + m_folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    }
    MvMigravaTest::ProgramResult Import(const AccountServer& s)
    {
        return RunProgram(
            "/bin/sh", m_folder / "out", {"-c", "exec 2>&1; exec ./migrava_all.sh all"},
            {"LANG=C", std::string(s.passwordVariable) + "=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    }

    fs::path m_folder;
    MvTest::CTestConnection m_server;
    bool m_connected = false;
    int m_lock = -1;
};

TEST_P(AccountRoundTripTest, AccountsAndTheirRolesComeBackWithoutTheirPasswords)
{
    const AccountServer& s = GetParam();
    ASSERT_EQ(m_server.Connect(s.dsn), "");
    m_connected = true;
    ASSERT_EQ(ExecuteEach(m_server, s.drop), "");
    const std::string password = "Acct" + std::to_string(getpid()) + "pw";
    ASSERT_EQ(ExecuteEach(m_server, std::string(s.create) + password + "'"), "");
    if (std::string(s.dsn) == "mv_mysql")
    {
        ASSERT_EQ(m_server.Execute("grant mv_acct_reader to 'mv_acct_app'@'127.0.0.1'"), "");
    }
    std::string before, stored;
    ASSERT_EQ(m_server.QueryValue(s.snapshot, before), "");
    if (s.storedPassword != nullptr)
    {
        ASSERT_EQ(m_server.QueryValue(s.storedPassword, stored), "");
        ASSERT_FALSE(stored.empty());
    }
    // The account's own login; every account may open information_schema on MariaDB.
    const auto logIn = [&]()
    {
        MvTest::CTestConnection account;
        const std::string database = s.dsn == std::string("mv_mysql") ? "Database=information_schema;" : "";
        return account.ConnectWith("DSN=" + std::string(s.dsn) + ";UID=mv_acct_app;PWD=" + password + ";" +
                                   database);
    };
    ASSERT_EQ("", logIn());

    const auto run = Export(s);
    ASSERT_EQ(0, run.exitCode) << run.output;
    // The account that had a password is named as losing it.
    EXPECT_NE(std::string::npos, run.output.find(s.passwordNote)) << run.output;
    for (const auto& entry : fs::recursive_directory_iterator(m_folder / "out"))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string text = ReadWhole(entry.path());
        EXPECT_EQ(std::string::npos, text.find(password)) << entry.path();
        if (!stored.empty())
        {
            EXPECT_EQ(std::string::npos, text.find(stored)) << entry.path();
        }
    }

    ASSERT_EQ(ExecuteEach(m_server, s.drop), "");
    const auto import = Import(s);
    EXPECT_EQ(0, import.exitCode) << import.output << ReadWhole(m_folder / "out" / "migrava_all.sh");
    std::string after;
    ASSERT_EQ(m_server.QueryValue(s.snapshot, after), "");
    EXPECT_EQ(before, after) << run.output << import.output;
    // The account is back without its password.
    EXPECT_NE("", logIn());
}

// The accounts step run again over the accounts it made passes: each account is kept as it is and
// named so; the first run, into a server without them, names none.
TEST_P(AccountRoundTripTest, AnAccountTheTargetHasAlreadyIsKept)
{
    const AccountServer& s = GetParam();
    ASSERT_EQ(m_server.Connect(s.dsn), "");
    m_connected = true;
    ASSERT_EQ(ExecuteEach(m_server, s.drop), "");
    ASSERT_EQ(ExecuteEach(m_server, std::string(s.create) + "Kept" + std::to_string(getpid()) + "'"), "");
    std::string before;
    ASSERT_EQ(m_server.QueryValue(s.snapshot, before), "");
    const auto run = Export(s);
    ASSERT_EQ(0, run.exitCode) << run.output;

    ASSERT_EQ(ExecuteEach(m_server, s.drop), "");
    const auto first = Import(s);
    ASSERT_EQ(0, first.exitCode) << first.output;
    EXPECT_EQ(std::string::npos, first.output.find("exists already")) << first.output;
    const auto second = Import(s);
    EXPECT_EQ(0, second.exitCode) << second.output;
    for (const char* kept : s.kept)
        EXPECT_NE(std::string::npos, second.output.find(kept)) << kept << "\n" << second.output;
    std::string after;
    ASSERT_EQ(m_server.QueryValue(s.snapshot, after), "");
    EXPECT_EQ(before, after) << second.output;
}

INSTANTIATE_TEST_SUITE_P(Servers, AccountRoundTripTest, ::testing::ValuesIn(kServers),
                         [](const ::testing::TestParamInfo<AccountServer>& info)
                         { return std::string(info.param.target); });

} // namespace
