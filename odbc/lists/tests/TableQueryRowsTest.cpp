// The rows of a query over many tables cut into one answer per table.
#include "SessionStatements.h"

#include <gtest/gtest.h>

// Feeds literal row lists to SplitTableRows and checks the map it fills, one complete Result text
// per mv_table value. Keys keep their case and their XML escapes, so t and T stay apart. A
// successful call replaces what the map held, even when there are no rows, while a refused answer
// has to leave it as it was.
TEST(TableQueryRows, EachTableGetsItsRowsInOrderWithoutTheTableColumn)
{
    std::map<std::string, std::string> tables;
    ASSERT_TRUE(SplitTableRows(
        "<Result><Row mv_table=\"t\" c=\"a\" /><Row mv_table=\"T\" c=\"b\" />"
        "<Row c=\"c\" mv_table=\"t\" /><Row mv_table=\"it&apos;s &quot;x&quot; &amp; &lt;y&gt;\""
        " c=\"d/e\" /></Result>",
        tables));
    EXPECT_EQ(tables,
              (std::map<std::string, std::string>{
                  {"t", "<Result><Row c=\"a\" /><Row c=\"c\" /></Result>"},
                  {"T", "<Result><Row c=\"b\" /></Result>"},
                  {"it&apos;s &quot;x&quot; &amp; &lt;y&gt;", "<Result><Row c=\"d/e\" /></Result>"}}));
    ASSERT_TRUE(SplitTableRows("<Result></Result>", tables));
    EXPECT_TRUE(tables.empty());
}

TEST(TableQueryRows, AnAnswerThatIsNoRowListIsRefused)
{
    // A wrong root, an empty text, a row without mv_table, a row that is not closed and a Result
    // that is not closed.
    const char* const answers[] = {"<Error/>", "", "<Result><Row c=\"a\" /></Result>",
                                   "<Result><Row mv_table=\"t\" c=\"a\" </Result>",
                                   "<Result><Row mv_table=\"t\" /><Result>"};
    for (const char* answer : answers)
    {
        std::map<std::string, std::string> tables{{"kept", "x"}};
        EXPECT_FALSE(SplitTableRows(answer, tables)) << answer;
        EXPECT_EQ(tables.size(), 1u) << answer;
    }
}
