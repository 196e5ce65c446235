// The shared Access sample migrated into a fresh PostgreSQL database by the program and its
// run-wide import script: every table arrives with the row count mdb-export gives, and column
// nullability is the file's.
#include <fstream>

#include "AccessTestFile.h"
#include "ProgramRunner.h"
#include "ScriptAudit.h"
#include "TestConnection.h"
#include "SkipWhenMissing.h"

using MvMigravaTest::RunProgram;
namespace fs = std::filesystem;

namespace
{

const std::string kBin = MV_BIN_DIR;
constexpr const char* kTarget = "mv_access_target";

// Rows of a table as mdb-export counts them (records of its CSV, memo line breaks included).
long ExportedRows(const std::string& file, const std::string& table)
{
    const std::string command =
        "mdb-export '" + file + "' '" + table +
        "' | python3 -c 'import csv,sys; print(sum(1 for _ in csv.reader(sys.stdin)) - 1)'";
    FILE* pipe = popen(command.c_str(), "r");
    char text[64] = {0};
    if (pipe == nullptr)
        return -1;
    const bool read = fgets(text, sizeof text, pipe) != nullptr;
    pclose(pipe);
    return read ? std::atol(text) : -1;
}

// A new run folder with its INI file and an empty target database of its own (tests run side by
// side); empty when the database cannot be made.
fs::path FreshRun(const std::string& stem, const std::string& database = kTarget)
{
    const fs::path folder = fs::temp_directory_path() / (stem + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "migrava.ini")
        << "[common]\nimport_system=UNIX\n[postgre]\nhost=127.0.0.1\nport=" << MvTest::EnvText("MV_PG_PORT")
        << "\nuser=" << MvTest::EnvText("MV_TEST_USER") << "\ndatabase=" << database << "\n";
    MvTest::CTestConnection pg;
    const bool made =
        pg.Connect("mv_pg").empty() && pg.Execute("drop database if exists " + database).empty() &&
        pg.Execute("create database " + database + " encoding 'UTF8' template template0").empty();
    return made ? folder : fs::path();
}

TEST(AccessToPgTest, EveryTableOfTheSampleArrivesWithItsRows)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    const std::string file = MvTest::AccessTestFile();
    if (file.empty())
        MV_SKIP_MISSING("the Access sample file nwind.mdb is not there");
    const fs::path folder = FreshRun("mv_a2p_");
    ASSERT_FALSE(folder.empty());

    const auto result = RunProgram(kBin + "/Migrava", folder,
                                   {"/D=mv_access", "/T=%", "/TARGET=PostgreSQL", "/DIR=out",
                                    "/INI=" + (folder / "migrava.ini").string()},
                                   {"HOME=" + folder.string()});
    ASSERT_EQ(0, result.exitCode) << result.output;
    EXPECT_NE(result.output.find("Total: 9 table(s), 9 Ok, 0 Failed"), std::string::npos) << result.output;
    ASSERT_EQ("", MvMigravaTest::ImportAllAudited(folder / "out", "PGPASSWORD",
                                                  MvTest::EnvText("MV_TEST_PASSWORD")));

    MvTest::CTestConnection target;
    ASSERT_EQ(target.ConnectWith(MvTest::TestConnectionString("mv_pg", MvTest::EnvText("MV_TEST_PASSWORD")) +
                                 "Database=" + kTarget + ";"),
              "");
    // Names the target folds to lower case come back unquoted; the others keep their case.
    const std::pair<const char*, const char*> tables[] = {
        {"Order Details", "\"Order Details\""},
        {"Orders", "orders"},
        {"Products", "products"},
        {"Shippers", "shippers"},
        {"Categories", "categories"},
        {"Customers", "customers"},
        {"Employees", "employees"},
        {"Suppliers", "suppliers"},
        {"Ums\xC3\xA4tze", "\"Ums\xC3\xA4tze\""},
    };
    for (const auto& [name, sqlName] : tables)
    {
        SCOPED_TRACE(name);
        std::string count;
        ASSERT_EQ(target.QueryValue(std::string("select count(*) from ") + sqlName, count), "");
        EXPECT_EQ(std::atol(count.c_str()), ExportedRows(file, name));
    }
    // The file keeps Order Details.OrderID nullable (the driver answers NOT NULL for every column).
    std::string nullable;
    ASSERT_EQ(target.QueryValue("select is_nullable from information_schema.columns where table_name = "
                                "'Order Details' and column_name = 'orderid'",
                                nullable),
              "");
    EXPECT_EQ(nullable, "YES");
    fs::remove_all(folder);
}

// The sample's stored queries through the program and the run-wide import into a fresh database:
// each becomes a view PostgreSQL takes (after the views it reads) or is written as not converted,
// named with its reason in the summary, its import step running on its own. The file holds no
// action queries, which the run reads as none.
TEST(AccessToPgTest, StoredQueriesBecomeViewsOrAreFlaggedOneByOne)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    if (MvTest::AccessTestFile().empty())
        MV_SKIP_MISSING("the Access sample file nwind.mdb is not there");
    const fs::path folder = FreshRun("mv_a2pq_", "mv_access_queries");
    ASSERT_FALSE(folder.empty());

    const auto result = RunProgram(kBin + "/Migrava", folder,
                                   {"/D=mv_access", "/T=%", "/V=%", "/SP=%", "/TARGET=PostgreSQL", "/DIR=out",
                                    "/INI=" + (folder / "migrava.ini").string()},
                                   {"HOME=" + folder.string()});
    // The four flagged queries are counted Failed: the run ends with a warning.
    ASSERT_EQ(1, result.exitCode) << result.output;
    EXPECT_NE(result.output.find("22 views,0 stored procedures) OK"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Total: 22 view(s), 18 Ok, 4 Failed"), std::string::npos) << result.output;
    EXPECT_NE(
        result.output.find("Not converted: Employee Sales by Country (parameter query), Invoices Filter "
                           "(form reference), Quarterly Orders by Product (crosstab query), Sales by "
                           "Year (parameter query)"),
        std::string::npos)
        << result.output;
    ASSERT_EQ("", MvMigravaTest::ImportAllAudited(folder / "out", "PGPASSWORD",
                                                  MvTest::EnvText("MV_TEST_PASSWORD")));

    MvTest::CTestConnection target;
    ASSERT_EQ(target.ConnectWith(MvTest::TestConnectionString("mv_pg", MvTest::EnvText("MV_TEST_PASSWORD")) +
                                 "Database=mv_access_queries;"),
              "");
    std::string views;
    ASSERT_EQ(target.QueryValue("select count(*) from information_schema.views where table_schema = 'public'",
                                views),
              "");
    EXPECT_EQ(views, "18");
    // Rows as Access gives them, each against the same question asked of the tables: TOP keeps
    // tied rows, DISTINCTROW over a join gives each customer once, #dates# and Yes/No compare.
    const std::pair<const char*, const char*> rows[] = {
        {"select count(*) from \"Ten Most Expensive Products\"",
         "select count(*) from products where unitprice >= (select unitprice from products order by "
         "unitprice desc offset 9 limit 1)"},
        {"select count(*) from \"Quarterly Orders\"", "select count(distinct customerid) from orders where "
                                                      "orderdate between '1995-01-01' and '1995-12-31'"},
        {"select count(*) from \"Current Product List\"",
         "select count(*) from products where not discontinued"},
        {"select sum(categorysales) from \"Category Sales for 1995\"",
         "select sum(cast(d.unitprice * d.quantity * (1 - d.discount) / 100 as numeric(19,4)) * 100) from "
         "\"Order Details\" d join orders o using (orderid) where o.shippeddate between '1995-01-01' and "
         "'1995-12-31'"},
        {"select count(*) from invoices", "select count(*) from \"Order Details\""},
    };
    for (const auto& [view, tables] : rows)
    {
        SCOPED_TRACE(view);
        std::string fromView, fromTables;
        ASSERT_EQ(target.QueryValue(view, fromView), "");
        ASSERT_EQ(target.QueryValue(tables, fromTables), "");
        EXPECT_EQ(fromView, fromTables);
        EXPECT_NE(fromView, "0");
    }
    for (const char* view :
         {"employee sales by country", "sales by year", "invoices filter", "quarterly orders by product"})
    {
        SCOPED_TRACE(view);
        const std::string script = MvMigravaTest::ReadWhole(folder / "out" / (std::string(view) + ".sql"));
        EXPECT_NE(script.find("/* Migrava: not converted ("), std::string::npos) << script;
        // Its step runs and ends well: the import goes on to the next object.
        setenv("PGPASSWORD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
        const std::string command =
            "cd '" + (folder / "out").string() + "' && sh '" + view + ".sh' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        unsetenv("PGPASSWORD");
    }
    fs::remove_all(folder);
}

} // namespace
