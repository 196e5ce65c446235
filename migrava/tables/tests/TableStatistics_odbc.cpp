// Select and count texts run through a real database session on every test database, over tables
// whose names hold a blank, a reserved word, mixed case and an apostrophe.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <regex>

#include "IMVDBDatabaseSession.h"
#include "MVDBManager.h"
#include "ReportTestObjects.h"
#include "SessionLibrary.h"
#include "TableStatistics.h"
#include "TestConnection.h"

using MvMigravaTest::CSessionLibrary;
using MvReportTest::CTestTable;

namespace
{

// Counts the row tags in the result text, giving 0 when there are none. The search is by prefix,
// so other tags starting with the same letters would be counted too.
int RowsOf(const std::string& result)
{
    int rows = 0;
    for (size_t at = result.find("<Row"); at != std::string::npos; at = result.find("<Row", at + 1))
        ++rows;
    return rows;
}

// The first attribute value of the first row.
std::string FirstValue(const std::string& result)
{
    std::smatch match;
    // The capture is copied out as a string; a result without a row attribute gives an empty text,
    // which cannot equal an expected count.
    return std::regex_search(result, match, std::regex("<Row [^=]*=\"([^\"]*)\"")) ? match[1].str() : "";
}

// Each table gets a different number of rows, one for the first name up to four for the last, so a
// query that reads the wrong table shows up as a wrong count.
TEST(TableStatisticsOdbcTest, SelectAndCountReadEveryTableOnEveryTestDatabase)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    const std::vector<std::string> names = {"mv ts blank", "order", "MvTsMixed", "mv_ts_o'brien"};
    const struct
    {
        const char* dsn;
        bool withUser;
        // The tables are created without a schema, which in PostgreSQL puts them in public under
        // the default search path, so qualified and bare texts reach the same table.
        const char* schema;
        // The test quotes names itself, so creating the tables does not rely on the quoting being
        // tested. No name holds its source's quote character, so nothing needs doubling.
        char open, close;
    } sources[] = {
        {"mv_pg", true, "public", '"', '"'},
        {"mv_mysql", true, "", '`', '`'},
        {"mv_sqlite", false, "", '"', '"'},
    };
    CSessionLibrary library;
    for (const auto& source : sources)
    {
        SCOPED_TRACE(source.dsn);
        IMVDBPtr<IMVDBDatabaseSession> session =
            library.Connect(source.dsn, source.withUser ? MvTest::EnvText("MV_TEST_USER") : "");
        ASSERT_TRUE(session);
        DB_VERSION_INFO version;
        session->get_DbmsVersion(&version);
        const TableStatistics statistics(version, session.Get());
        for (size_t i = 0; i < names.size(); ++i)
        {
            SCOPED_TRACE(names[i]);
            const std::string quoted = source.open + names[i] + source.close;
            // Clears a table left by a run that stopped early; its result is ignored because the
            // create below is checked.
            session->ExecuteDirect(("drop table if exists " + quoted).c_str());
            ASSERT_EQ(0, session->ExecuteDirect(("create table " + quoted + " (id int)").c_str()));
            for (size_t row = 0; row <= i; ++row)
                ASSERT_EQ(0,
                          session->ExecuteDirect(
                              ("insert into " + quoted + " values (" + std::to_string(row) + ")").c_str()));
            IMVDBPtr<CTestTable> table(new CTestTable(source.schema, names[i]));
            // Both forms must run: false puts the schema before the name where there is one, true
            // leaves it out.
            for (bool bare : {false, true})
            {
                const std::string select = statistics.GetSelectQuery(table.Get(), bare);
                const std::string count = statistics.GetCountQuery(table.Get(), bare);
                std::string result;
                ASSERT_GE(session->ExecuteDatabaseQueryCached(select.c_str(), result, false), 0) << select;
                EXPECT_EQ(static_cast<int>(i + 1), RowsOf(result)) << select << "\n" << result;
                ASSERT_GE(session->ExecuteDatabaseQueryCached(count.c_str(), result, false), 0) << count;
                EXPECT_EQ(std::to_string(i + 1), FirstValue(result)) << count << "\n" << result;
            }
            // No size text is built for these three products, so there is nothing to run.
            EXPECT_EQ("", statistics.GetSizeQuery(table.Get()));
            session->ExecuteDirect(("drop table " + quoted).c_str());
        }
        session->Disconnect();
    }
}

} // namespace
