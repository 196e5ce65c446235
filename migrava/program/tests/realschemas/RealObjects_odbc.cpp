// The views, routines and triggers of the MySQL application schemas, each created alone in
// PostgreSQL by scripts/real-objects.sh and called on both servers: none fails at import without
// the program's mark, and none answers otherwise than its source.
#include "RealSchemas.h"
#include "TestConnection.h"

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

TEST(RealObjects, EachMySqlObjectIsCreatedAloneOrMarkedAndAnswersAsItsSource)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    for (const char* schema : {"employees", "zoneminder"})
        if (MvTest::SharedTestData(std::string("real/") + schema).empty())
            MV_SKIP_MISSING(std::string("shared/testdata/real/") + schema + " is not beside the source tree");
    const fs::path folder = fs::temp_directory_path() / ("mv_real_objects_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string output;
    const int status =
        MvTest::RealSchemaShell("MIGRAVA=" MV_BIN_DIR "/Migrava MV_REAL_OUT=" + folder.string() +
                                    " " MV_SOURCE_DIR "/scripts/real-objects.sh employees zoneminder",
                                &output);
    ASSERT_EQ(0, status) << output;
    // schema target kind objects created marked failed called same different
    std::istringstream lines(output);
    std::string line;
    int rows = 0, objects = 0, called = 0;
    while (std::getline(lines, line))
    {
        std::istringstream row(line);
        std::string schema, target, kind;
        int n = 0, created = 0, marked = 0, failed = 0, calls = 0, same = 0, different = 0;
        if (!(row >> schema >> target >> kind >> n >> created >> marked >> failed >> calls >> same >>
              different))
            continue;
        ++rows;
        objects += n;
        called += calls;
        EXPECT_EQ(0, failed) << line;
        EXPECT_EQ(0, different) << line;
        EXPECT_EQ(n, created + marked + failed) << line;
        EXPECT_EQ(calls, same + different) << line;
    }
    EXPECT_EQ(8, rows) << output;
    // employees: 4 views, 5 functions, 2 procedures; zoneminder: 12 triggers.
    EXPECT_EQ(23, objects) << output;
    EXPECT_GT(called, 0) << output;
    if (!HasFailure())
        fs::remove_all(folder);
}
