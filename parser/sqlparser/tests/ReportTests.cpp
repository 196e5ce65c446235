// Reports of a parse: unexpected-token blocks and the warning in the log and the trace, the code
// lines of a failed parse, and the capped dump of the input.
#include <gtest/gtest.h>

#include "CMVDBSQLParser.h"
#include "TestSupport.h"

using namespace sqlparsertest;

namespace
{

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Twenty lines "wN;" with a stray "!" on lines 4, 12 and 17 (good statements between them).
std::string TwentyLines()
{
    // The last line gets no newline, so the dump check below can expect the closing ">>>>" right
    // after the final "w;".
    std::string query;
    for (int line = 1; line <= 20; ++line)
        query +=
            std::string(line == 4 || line == 12 || line == 17 ? "w ! ;" : "w;") + (line < 20 ? "\n" : "");
    return query;
}

// Each test gets its own fixture object, so captured text and parse results never carry over from
// one test to the next.
struct LogFixture : ::testing::Test
{
    void SetUp() override
    {
        log = new CCaptureLog();
        parser = new CMVDBSQLParser("Errs", Base());
        parser->set_Log(log.Get());
        info = MakeInfo(36);
        parser->set_DatabaseInfo(info.Get());
        parser->set_Mode("");
    }
    // Runs before the fixture's members are destroyed, so the global log is reset while the log
    // pointer still holds its object.
    void TearDown() override { SetGlobalLog(nullptr); }

    // Declared before the parser and therefore destroyed after it, since members go in reverse
    // order.
    IMVDBPtr<CCaptureLog> log;
    IMVDBPtr<CMVDBSQLParser> parser;
    IMVDBPtr<CMVDBDatabaseInfo> info;
};

} // namespace

TEST_F(LogFixture, ShowErrorsSendsFirstBlockAndWarningToTheLog)
{
    parser->set_Query(TwentyLines().c_str());
    // Stray tokens do not fail the parse: it returns 0 and they are collected by line number
    // instead.
    ASSERT_EQ(0, parser->Parse(true));
    const auto& unexpected = parser->GrammarParser().m_Extension.unexpected;
    // Must be an ASSERT, because the iterators dereferenced next are valid only if the container
    // has entries.
    ASSERT_EQ(3u, unexpected.size());
    EXPECT_EQ("4 12 17", std::to_string(unexpected.begin()->first) + " " +
                             std::to_string(std::next(unexpected.begin())->first) + " " +
                             std::to_string(unexpected.rbegin()->first));
    // The log: the first block and the warning; the trace: the two other blocks and the input.
    EXPECT_EQ(1u, Count(log->printed, "/*PARSER ERROR: Errs ()"));
    EXPECT_NE(
        std::string::npos,
        log->printed.find("    line 4 - unexpected token !\n    Code lines:\n<<<<\nw;\nw ! ;\nw;\n>>>>"));
    EXPECT_NE(std::string::npos, log->printed.find("\n\nWARNING: 3 unexpected token(s) found\n"));
    EXPECT_EQ(2u, Count(log->traced, "/*PARSER ERROR: Errs ()"));
    // Line 12 of the 20 shows lines 11 to 13.
    EXPECT_NE(
        std::string::npos,
        log->traced.find("    line 12 - unexpected token !\n    Code lines:\n<<<<\nw;\nw ! ;\nw;\n>>>>"));
    EXPECT_NE(std::string::npos, log->traced.find("<<<<\n" + TwentyLines() + ">>>>\n"));
    EXPECT_EQ(std::string::npos, log->traced.find("WARNING"));
    std::string serial;
    parser->get_SerialText(serial);
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(0u, serial.rfind("<?xml version=\"1.0\" ?><SQL>", 0));
}

TEST_F(LogFixture, WithoutShowErrorsEverythingGoesToTheTrace)
{
    parser->set_Query(TwentyLines().c_str());
    ASSERT_EQ(0, parser->Parse(false));
    EXPECT_EQ(std::string::npos, log->printed.find("PARSER ERROR"));
    EXPECT_EQ(3u, Count(log->traced, "/*PARSER ERROR: Errs ()"));
    EXPECT_NE(std::string::npos, log->traced.find("WARNING: 3 unexpected token(s) found\n<<<<\n"));
}

TEST_F(LogFixture, TraceDumpOfALargeInputIsCapped)
{
    // The first line is 6 bytes and each further one 3, so the loop stops at exactly 150000 bytes.
    // The stray "!" gives the parser something to report.
    std::string query = "w ! ;\n";
    while (query.size() < 150000)
        query += "w;\n";
    parser->set_Query(query.c_str());
    ASSERT_FALSE(parser->ParseToString().empty());
    // The limit lies below the query size, so a dump of the whole input would fail here.
    EXPECT_LT(log->traced.size(), 100000u);
    EXPECT_NE(std::string::npos, log->traced.find("more bytes)"));
}

TEST_F(LogFixture, UnrecoverableParseReportsCodeLinesAndKeepsThePreviousResult)
{
    parser->set_Query("w;\nw;\nw w");
    ASSERT_EQ(-1, parser->Parse(true));
    IMVDBPtr<IMVDBErrorInfo> error;
    parser->get_LastError(error.GetAddressOf());
    unsigned length = 0;
    char text[512];
    error->get_Description(text, sizeof text, &length);
    EXPECT_EQ("3 w Code lines:\n<<<<\nw;\nw w\n>>>>\n", std::string(text));
    EXPECT_NE(std::string::npos, log->traced.find("\nFAILED: 3 w Code lines:"));
    std::string serial;
    parser->get_SerialText(serial);
    // No parse has succeeded on this parser yet, so the result is still empty.
    EXPECT_EQ("", serial);
}

TEST(ErrorPlace, CodeLinesAroundTheErrorLine)
{
    // Every line has a different text, so an excerpt that is off by one line cannot pass.
    std::string twenty;
    for (int i = 1; i <= 20; ++i)
        twenty += "l" + std::to_string(i) + (i < 20 ? "\n" : "");
    const struct
    {
        int line;
        std::string query;
        std::string excerpt;
    } cases[] = {
        {12, twenty, "l11\nl12\nl13"},
        {1, twenty, "l1\nl2"},
        {20, twenty, "l19\nl20"},
        {21, twenty, ""},
        {1, "only", "only"},
        {-1, twenty, ""},
        {3, "", ""},
    };
    // Neighbours are cut off at either end of the text. A line outside it, such as 21 of 20 or -1,
    // gives an empty string without the "Code lines:" frame.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.excerpt.empty() ? "" : "Code lines:\n<<<<\n" + c.excerpt + "\n>>>>\n",
                  GetErrorPlace(c.line, c.query));
    }
    EXPECT_EQ(12, ExtractLineNumber("12 SELECT"));
    // A number alone is not enough: without text after it the result is -1, as for input with no
    // leading number.
    EXPECT_EQ(-1, ExtractLineNumber("12"));
    EXPECT_EQ(-1, ExtractLineNumber("x y"));
    EXPECT_EQ(-1, ExtractLineNumber(""));
}
