// The public application schemas' own dumps through /F, as a user moves a schema without a
// connection to its server: each schema loaded by its load.sh, dumped by pg_dump --schema-only or
// mariadb-dump --no-data --routines --triggers, converted for the other server and loaded there by
// its client. Every table the dump creates then stands there with its columns, its primary key and
// its foreign keys, and the run names what it could not convert.
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "OwnName.h"
#include "ProgramRunner.h"
#include "RealSchemas.h"
#include "TestConnection.h"

using MvMigravaTest::ReadWhole;
using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

const std::string kBin = MV_BIN_DIR;

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

struct TableFacts
{
    int columns = 0, key = 0, foreignKeys = 0;
};

// Table -> its columns, primary key columns and foreign keys, names lower case, from the catalog.
std::map<std::string, TableFacts> Tables(bool pg, const std::string& database,
                                         const std::vector<std::string>& schemas)
{
    std::string inSchemas;
    for (const std::string& schema : schemas)
        inSchemas += (inSchemas.empty() ? "'" : ", '") + schema + "'";
    const std::string query =
        pg ? "SELECT lower(c.relname), (SELECT count(*) FROM pg_attribute a WHERE a.attrelid = c.oid AND "
             "a.attnum > 0 AND NOT a.attisdropped), (SELECT coalesce(max(array_length(i.indkey, 1)), 0) FROM "
             "pg_index i WHERE i.indrelid = c.oid AND i.indisprimary), (SELECT count(*) FROM pg_constraint f "
             "WHERE "
             "f.conrelid = c.oid AND f.contype = 'f') FROM pg_class c JOIN pg_namespace n ON "
             "n.oid = c.relnamespace WHERE c.relkind IN ('r', 'p') AND n.nspname IN (" +
                 (inSchemas.empty() ? std::string("'public'") : inSchemas) + ")"
           : "SELECT lower(t.TABLE_NAME), (SELECT COUNT(*) FROM information_schema.COLUMNS c WHERE "
             "c.TABLE_SCHEMA = t.TABLE_SCHEMA AND c.TABLE_NAME = t.TABLE_NAME), (SELECT COUNT(*) FROM "
             "information_schema.KEY_COLUMN_USAGE k WHERE k.TABLE_SCHEMA = t.TABLE_SCHEMA AND k.TABLE_NAME = "
             "t.TABLE_NAME AND k.CONSTRAINT_NAME = 'PRIMARY'), (SELECT COUNT(*) FROM "
             "information_schema.REFERENTIAL_CONSTRAINTS f WHERE f.CONSTRAINT_SCHEMA = t.TABLE_SCHEMA AND "
             "f.TABLE_NAME = t.TABLE_NAME) FROM information_schema.TABLES t WHERE "
             "t.TABLE_SCHEMA = DATABASE() AND t.TABLE_TYPE = 'BASE TABLE'";
    std::string output;
    MvTest::RealSchemaShell(MvTest::RealSchemaClient(pg, database) +
                                (pg ? " -At -F ' ' -c \"" : " -N -B -e \"") + query + "\"",
                            &output);
    std::map<std::string, TableFacts> tables;
    std::istringstream lines(output);
    std::string name;
    TableFacts facts;
    while (lines >> name >> facts.columns >> facts.key >> facts.foreignKeys)
        tables[name] = facts;
    return tables;
}

// The sanitizer's options with its fast unwinder: the slow one makes a dump of this size take the
// program longer than a test may run (leak reports keep their stacks).
std::string FastUnwind(std::string options)
{
    const std::string slow = "fast_unwind_on_malloc=0";
    const size_t at = options.find(slow);
    if (at != std::string::npos)
        options.replace(at, slow.size(), "fast_unwind_on_malloc=1");
    return options;
}

// The number of triggers of a database.
int Triggers(bool pg, const std::string& database)
{
    std::string output;
    MvTest::RealSchemaShell(MvTest::RealSchemaClient(pg, database) +
                                (pg ? " -At -c \"SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal\""
                                    : " -N -B -e \"SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE "
                                      "TRIGGER_SCHEMA = DATABASE()\""),
                            &output);
    return std::atoi(output.c_str());
}

// The number of routines of a database.
int Routines(bool pg, const std::string& database)
{
    std::string output;
    MvTest::RealSchemaShell(MvTest::RealSchemaClient(pg, database) +
                                (pg ? " -At -c \"SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid "
                                      "= p.pronamespace WHERE "
                                      "n.nspname NOT IN ('pg_catalog', 'information_schema') AND NOT EXISTS "
                                      "(SELECT 1 FROM pg_depend d "
                                      "WHERE d.objid = p.oid AND d.deptype = 'e')\""
                                    : " -N -B -e \"SELECT COUNT(*) FROM information_schema.ROUTINES WHERE "
                                      "ROUTINE_SCHEMA = DATABASE()\""),
                            &output);
    return std::atoi(output.c_str());
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The schema's dump through /F into the other server; the figures on standard output. fewerKeys:
// tables that arrive with that many foreign keys fewer, for a reason the test names.
void DumpConvertsAndLoads(const char* name, const std::map<std::string, int>& fewerKeys = {})
{
    const MvTest::RealSchema* found = MvTest::FindRealSchema(name);
    ASSERT_NE(nullptr, found);
    const MvTest::RealSchema& schema = *found;
    setenv("PGPASSWORD", Env("MV_TEST_PASSWORD").c_str(), 1);
    setenv("MYSQL_PWD", Env("MV_TEST_PASSWORD").c_str(), 1);
    const fs::path folder = fs::temp_directory_path() / ("mv_sfdumps_" + std::to_string(getpid()));
    {
        std::string stem = schema.name;
        for (char& c : stem)
            if (c == '-')
                c = '_';
        // LedgerSMB names its roles after the database, within PostgreSQL's 63 bytes: short names.
        const std::string source = MvTest::OwnName("sfd_" + stem.substr(0, 2));
        const std::string target = MvTest::OwnName("sfd_" + stem.substr(0, 2) + "_t");
        ASSERT_EQ("", MvTest::LoadRealSchema(schema, source));
        fs::remove_all(folder);
        fs::create_directories(folder / "src");
        const fs::path dump = folder / "src" / (stem + ".sql");
        const char* port = std::getenv(schema.pg ? "MV_PG_PORT" : "MV_MYSQL_PORT");
        std::string output;
        ASSERT_EQ(0, MvTest::RealSchemaShell(
                         schema.pg ? "pg_dump --schema-only -h 127.0.0.1 -p " + std::string(port) + " -U " +
                                         Env("MV_TEST_USER") + " " + source + " > '" + dump.string() + "'"
                                   : "mariadb-dump --protocol=TCP -h 127.0.0.1 -P " + std::string(port) +
                                         " -u " + Env("MV_TEST_USER") + " --no-data --routines --triggers " +
                                         source + " > '" + dump.string() + "'",
                         &output))
            << output;
        const auto run =
            RunProgram(kBin + "/Migrava", folder,
                       {"/D=FIXED", std::string("/SOURCE=") + (schema.pg ? "PostgreSQL" : "MySQL"),
                        std::string("/TARGET=") + (schema.pg ? "MySQL" : "PostgreSQL"),
                        "/F=" + (folder / "src").string() + "/*.*", "/DIR=out"},
                       {"HOME=" + folder.string(), "ASAN_OPTIONS=" + FastUnwind(Env("ASAN_OPTIONS"))});
        ASSERT_EQ(0, run.exitCode) << run.output;
        const std::string converted = ReadWhole(folder / "out" / (stem + ".sql"));
        ASSERT_FALSE(converted.empty());

        // A fresh database of the other server takes the file statement by statement: what fails
        // leaves the rest standing, and the figures say what stands.
        const bool toPg = !schema.pg;
        const std::string fresh =
            toPg ? MvTest::RealSchemaClient(true, Env("MV_TEST_USER")) + " -c 'DROP DATABASE IF EXISTS " +
                       target + " WITH (FORCE)' -c 'CREATE DATABASE " + target + "'"
                 : MvTest::RealSchemaClient(false, "") + " -e 'DROP DATABASE IF EXISTS " + target +
                       "; CREATE DATABASE " + target + " CHARACTER SET utf8mb4'";
        ASSERT_EQ(0, MvTest::RealSchemaShell(fresh, &output)) << output;
        std::ofstream(folder / "converted.sql") << converted;
        const std::string load = toPg ? "psql -X -q -w -h 127.0.0.1 -p " + Env("MV_PG_PORT") + " -U " +
                                            Env("MV_TEST_USER") + " -d " + target + " -f '" +
                                            (folder / "converted.sql").string() + "'"
                                      : MvTest::RealSchemaClient(false, target) + " --force < '" +
                                            (folder / "converted.sql").string() + "'";
        std::string loaded;
        MvTest::RealSchemaShell(load, &loaded);

        const auto was = Tables(schema.pg, source, schema.schemas);
        const auto now =
            Tables(toPg, target, toPg ? std::vector<std::string>{"public"} : std::vector<std::string>{});
        int created = 0;
        for (const auto& table : was)
        {
            const auto found = now.find(table.first);
            if (found == now.end())
            {
                ADD_FAILURE() << "table " << table.first << " is missing";
                continue;
            }
            ++created;
            EXPECT_EQ(table.second.columns, found->second.columns) << "columns of " << table.first;
            EXPECT_EQ(table.second.key, found->second.key) << "primary key of " << table.first;
            const auto fewer = fewerKeys.find(table.first);
            EXPECT_EQ(table.second.foreignKeys - (fewer != fewerKeys.end() ? fewer->second : 0),
                      found->second.foreignKeys)
                << "foreign keys of " << table.first;
        }
        const size_t report = run.output.find("Not converted: ");
        const int marked =
            Count(converted, "/* Migrava: not converted (") + Count(converted, "-- Migrava: not converted (");
        if (marked > 0)
        {
            EXPECT_NE(std::string::npos, report) << run.output;
        }
        std::printf("%s: tables %d / %zu, routines %d / %d, triggers %d / %d, marked %d, load errors %d\n",
                    schema.name, created, was.size(), Routines(toPg, target), Routines(schema.pg, source),
                    Triggers(toPg, target), Triggers(schema.pg, source), marked, Count(loaded, "ERROR"));
    }
    if (!::testing::Test::HasFailure())
        fs::remove_all(folder);
}

TEST(ScriptFileDumpsTest, LagoApiDumpConvertsForMySqlWithItsTables)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    DumpConvertsAndLoads("lago-api");
}

// 1.1 MB of dump: 500 functions, 29 triggers whose functions stand far before them, tables that
// inherit from another.
TEST(ScriptFileDumpsTest, LedgerSmbDumpConvertsForMySqlWithItsTables)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    // MariaDB refuses a foreign key on (class_id, bu_id) to business_unit's unique key, which lists
    // (id, class_id): the referred columns need an index in the key's order. session's key meets
    // rows the load left behind a routine MariaDB refused.
    DumpConvertsAndLoads(
        "ledgersmb",
        {{"business_unit_ac", 1}, {"business_unit_inv", 1}, {"business_unit_oitem", 1}, {"session", 1}});
}

TEST(ScriptFileDumpsTest, EmployeesDumpConvertsForPostgreSqlWithItsTables)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    DumpConvertsAndLoads("employees");
}

TEST(ScriptFileDumpsTest, ZoneMinderDumpConvertsForPostgreSqlWithItsTables)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    DumpConvertsAndLoads("zoneminder");
}

} // namespace
