// The system library's own functions open profile points named after their class and method:
// an installed profiler counts them, and points opened by a throwing call are left again.
#include "CRegex.h"
#include "MVDBModule.h"
#include "MVEException.h"
#include "MVEFile.h"
#include "MVEParser.h"
#include "MVEProfiler.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The call count of the point in a profiler report; -1 when the point is not listed.
int CountOf(const std::string& report, const std::string& point)
{
    const size_t at = report.find("\t" + point + "\t");
    if (at == std::string::npos)
        return -1;
    const std::string marker = "count\t ";
    const size_t count = report.find(marker, at);
    const size_t end = report.find('\n', at);
    if (count == std::string::npos || count > end)
        return -1;
    return std::stoi(report.substr(count + marker.size()));
}

TEST(ProfileScopes, LibraryEntryPointsOpenTheirPoints)
{
    // One profiler for the whole program: profile point ids are kept for the module's life.
    static IMVDBPtr<CProfiler> profiler(new CProfiler);
    SetGlobalProfiler(profiler);
    profiler->SaveSnapshot("scopes");

    EXPECT_EQ("a/b", CombinePath("a", "b", true));
    {
        CRegex regex("(a+)b");
        EXPECT_TRUE(regex.Match("xaab"));
        EXPECT_FALSE(regex.Match("xyz"));
    }
    MVEParser parser;
    bool thrown = false;
    try
    {
        parser.Parse("name 'open");
    }
    catch (Mve::MVException* raw)
    {
        const Mve::MVExceptionPtr owned(raw);
        thrown = true;
    }
    EXPECT_TRUE(thrown);

    const std::string report = profiler->GetReportSinceSnapshot("scopes");
    const std::string stack = profiler->GetCallStack(10);
    SetGlobalProfiler(nullptr);

    const struct
    {
        const char* point;
        int count;
    } expected[] = {
        {"CombinePath", 1},
        {"IncludePathSeparator", 1}, // called by CombinePath
        {"CRegex::CRegex", 1},
        {"CRegex::Match", 2},
        {"CRegex::~CRegex", 1},
        {"MVEParser::MVEParser", 1},
        {"MVEParser::Parse", 1},
        {"Mve::ThrowMVException", 2}, // the tokenizer's error and Parse's rethrow with the excerpt
    };
    for (const auto& e : expected)
        EXPECT_EQ(e.count, CountOf(report, e.point)) << e.point << report;
    // Every point entered was left, the ones unwound by the exception included.
    EXPECT_EQ("Call stack:\n\t", stack);
}

} // namespace
