// Where the run's report files go: the report folder relative to the output folder or absolute.
#include "MigravaTestSupport.h"

namespace
{

class ReportPathTest : public MvMigravaTest::DriverTest
{
};

TEST_F(ReportPathTest, ReportFolderIsJoinedToTheOutputFolderOrTakenWhole)
{
    const std::string out = (m_folder / "out").string();
    // Each case adds its arguments to the fixed /D and /DIR. The empty list gives the default
    // folder "reports", "./rep" and ".\rep" both give "/rep", and an absolute folder ignores /DIR,
    // with its trailing slash not doubled. Type names match in any letter case, while an unlisted
    // type such as "Table" keeps its spelling in the file name.
    const struct
    {
        std::vector<std::string> args;
        const char* type;
        std::string path;
    } cases[] = {
        {{}, "main", out + "/reports/migrava_report.html"},
        {{"/RPT=./rep"}, "MAIN", out + "/rep/migrava_report.html"},
        {{"/RPT=.\\rep"}, "Detailed", out + "/rep/migrava_detailed_report.html"},
        {{"/RPT=rep/sub"}, "normalizename", out + "/rep/sub/NormalizeNameReport.xml"},
        {{"/RPT=/srv/rep"}, "Table", "/srv/rep/Table.html"},
        {{"/RPT=/srv/rep/"}, "View", "/srv/rep/View.html"},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> args = {"/D=x", "/DIR=" + out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(0, Read(args));
        EXPECT_EQ(c.path, Driver().GetReportFilePath(c.type)) << c.type;
    }
}

} // namespace
