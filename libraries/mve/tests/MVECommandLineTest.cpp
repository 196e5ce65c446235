// The parameter parser: argument vectors (one parameter per argument), composed command-line
// texts and options files, with the exact error texts.
#include "MVECommandLine.h"

#include "MVDBModule.h"
#include "MVEProfiler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Runs the parameter parser on its three kinds of input: an argument vector, one composed text,
// and an options file named by an argument. The parser accepts only names from the table passed to
// it, which must end with a null pointer because no length goes with it. Outcomes are read back
// through GetValue and GetErrorText. Parsing stops at the first error, yet values stored before it
// stay readable, so a result of -1 does not mean that the parser is empty. The last test covers
// the separate functions that cut a typed text into items without a name table.
const char* const kNames[] = {"/D", "/U", "/P", "/F", "/A", "/B", "/DIR", "/OPT", nullptr};

using Values = std::map<std::string, std::string>;

// Reads back every name of the table; absent names are left out, given ones keep their value.
Values ValuesOf(const CMVCommandLineParser& parser)
{
    Values values;
    for (const char* const* n = kNames; *n != nullptr; ++n)
    {
        // Null means that the parameter was not given, while an empty text means that it was given
        // without a value. Only the first is left out of the map, so {"/D", ""} and {} are
        // different expectations.
        if (const char* v = parser.GetValue(*n))
            values[*n] = v;
    }
    return values;
}

struct ArgvCase
{
    std::vector<const char*> args; // after the program name
    int result;
    Values values;
    const char* error; // checked when result is -1
};

TEST(CommandLineParser, ArgumentVectors)
{
    // One argument is one parameter, whatever blanks or slashes it holds: "/A=1 /B=2" gives /A the
    // value "1 /B=2". Blanks around the value are trimmed, enclosing quotes removed and doubled
    // quotes inside them halved. A bare "/D" is valid and gives an empty value, but "/D=" with
    // nothing after it is an error, and so is a call without arguments.
    const ArgvCase cases[] = {
        {{"/d=x", "/U=y"}, 0, {{"/D", "x"}, {"/U", "y"}}, nullptr},
        {{"/P=a b"}, 0, {{"/P", "a b"}}, nullptr},
        {{"/P=a", "/q"}, -1, {{"/P", "a"}}, "Parameter /q is unknown."},
        {{"/D=x", "/D=y"}, -1, {{"/D", "x"}}, "Parameter is defined more than once - /D."},
        {{"/D", "/d"}, -1, {{"/D", ""}}, "Parameter is defined more than once - /d."},
        {{"/D"}, 0, {{"/D", ""}}, nullptr},
        {{"/DIR=/tmp/a b/c /x"}, 0, {{"/DIR", "/tmp/a b/c /x"}}, nullptr},
        {{"/A=1 /B=2"}, 0, {{"/A", "1 /B=2"}}, nullptr},
        {{"/F=\"x y\"", "/A= \"say \"\"hi\"\"\"  "}, 0, {{"/F", "x y"}, {"/A", "say \"hi\""}}, nullptr},
        {{"/D="}, -1, {}, "Command line parsing error."},
        {{"/D=  "}, -1, {}, "Command line parsing error."},
        {{"D=x"}, -1, {}, "Command line parsing error."},
        {{"/"}, -1, {}, "Command line parsing error."},
        {{""}, -1, {}, "Command line parsing error."},
        {{"/Target=ORA"}, -1, {}, "Parameter /Target is unknown."},
        {{}, -1, {}, "Command line parsing error."},
    };
    for (const ArgvCase& c : cases)
    {
        // The parser skips the first element as the program name; without this filler the first
        // real argument would be lost.
        std::vector<const char*> argv{"prog"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        CMVCommandLineParser parser(static_cast<int>(argv.size()), argv.data(), nullptr, kNames);
        const std::string label = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(c.result, parser.Parse()) << label;
        EXPECT_EQ(c.values, ValuesOf(parser)) << label;
        if (c.result != 0)
        {
            EXPECT_STREQ(c.error, parser.GetErrorText()) << label;
        }
    }
}

struct TextCase
{
    const char* text;
    int result;
    Values values;
    const char* error;
};

TEST(CommandLineParser, ComposedTexts)
{
    // In a composed text a blank followed by a slash starts the next parameter, so "/P=a b /U=1"
    // gives "a b" and "1". A slash without a blank before it, as in "c:/tmp/x", stays in the
    // value, and a tab or line break does not separate. Directly after "=" the rule does not
    // apply: "/D= /U=1" gives /D the value "/U=1". A quote left open runs to the end of the text.
    const TextCase cases[] = {
        {" /A=1 /B=2", 0, {{"/A", "1"}, {"/B", "2"}}, nullptr},
        {"/P=a b /U=1", 0, {{"/P", "a b"}, {"/U", "1"}}, nullptr},
        {"/DIR=c:/tmp/x /D", 0, {{"/DIR", "c:/tmp/x"}, {"/D", ""}}, nullptr},
        {"/A /B", 0, {{"/A", ""}, {"/B", ""}}, nullptr},
        {"/A = 5 /B", 0, {{"/A", "5"}, {"/B", ""}}, nullptr},
        {"/A B", -1, {{"/A", ""}}, "Command line parsing error."},
        {"/D= /U=1", 0, {{"/D", "/U=1"}}, nullptr},
        {"/D=", -1, {}, "Command line parsing error."},
        {"/A=1 /", -1, {{"/A", "1"}}, "Command line parsing error."},
        {"/F=\"x y\" /A=\"a \"\"b\"\"\" /B=2", 0, {{"/F", "x y"}, {"/A", "a \"b\""}, {"/B", "2"}}, nullptr},
        {"/F=\"open", 0, {{"/F", "open"}}, nullptr},
        {"/A=1\n/B=2", 0, {{"/A", "1\n/B=2"}}, nullptr},
        {"/A=1\t/B=2", 0, {{"/A", "1\t/B=2"}}, nullptr},
        {"/D=x /D=y", -1, {{"/D", "x"}}, "Parameter is defined more than once - /D."},
        {"/D=x /Dx=y", -1, {{"/D", "x"}}, "Parameter /Dx is unknown."},
        {"   ", -1, {}, "Command line parsing error."},
        {"", 0, {}, nullptr},
    };
    for (const TextCase& c : cases)
    {
        // No argument vector is needed here, because ParseParametersLine takes its text directly
        // and Parse is not called.
        CMVCommandLineParser parser(0, nullptr, nullptr, kNames);
        EXPECT_EQ(c.result, parser.ParseParametersLine(c.text)) << c.text;
        EXPECT_EQ(c.values, ValuesOf(parser)) << c.text;
        if (c.result != 0)
        {
            EXPECT_STREQ(c.error, parser.GetErrorText()) << c.text;
        }
    }
    CMVCommandLineParser parser(0, nullptr, nullptr, kNames);
    // Null is an error, whereas the empty text in the table above succeeds and sets nothing.
    EXPECT_EQ(-1, parser.ParseParametersLine(nullptr));
    EXPECT_STREQ("Command line parsing error.", parser.GetErrorText());
}

TEST(CommandLineParser, SetValueAndLookup)
{
    const char* argv[] = {"prog", "/D=x"};
    CMVCommandLineParser parser(2, argv, nullptr, kNames);
    ASSERT_EQ(0, parser.Parse());
    EXPECT_EQ(0, parser.GetParamIndex("/d"));
    // The index is the position in kNames, found without regard to case. The slash belongs to the
    // name, so "D" is not found.
    EXPECT_EQ(6, parser.GetParamIndex("/dir"));
    EXPECT_EQ(-1, parser.GetParamIndex("D"));
    EXPECT_EQ(nullptr, parser.GetValue("/U"));
    EXPECT_EQ(nullptr, parser.GetValue("/nope"));

    EXPECT_EQ(-1, parser.SetValue("/nope", "1"));
    EXPECT_STREQ("Command line parsing error.", parser.GetErrorText()); // unchanged by an unknown name
    EXPECT_EQ(0, parser.SetValue("/U", "sa"));
    // An empty value still counts as set, so GetValue returns "" and not null.
    EXPECT_EQ(0, parser.SetValue("/P", ""));
    EXPECT_STREQ("sa", parser.GetValue("/u"));
    EXPECT_STREQ("", parser.GetValue("/P"));
    // A second value is refused and the first one kept. The error repeats the name as the caller
    // spelled it, here in lower case.
    EXPECT_EQ(-1, parser.SetValue("/d", "y"));
    EXPECT_STREQ("Parameter is defined more than once - /d.", parser.GetErrorText());
    EXPECT_STREQ("x", parser.GetValue("/D"));
}

// Gives each test an options file of its own. The process id in the path keeps test programs
// running at the same time from overwriting each other's file.
class OptionsFile : public ::testing::Test
{
protected:
    std::string path;
    void SetUp() override
    {
        path = ::testing::TempDir() + "mve_cmdline_" + std::to_string(getpid()) + ".opt";
    }
    void TearDown() override { std::remove(path.c_str()); }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // parser opens the file. Binary mode keeps "\r\n" exactly as written on any platform.
    void Write(const std::string& content) { std::ofstream(path, std::ios::binary) << content; }
};

TEST_F(OptionsFile, ParametersOfTheFileJoinThoseOfTheArguments)
{
    // The file's text follows the rules of composed texts, so its line breaks do not end a
    // parameter. The carriage returns disappear from the value of /B, but the line feeds stay.
    Write("/F= \"x y\" /A=\"it\"\"s\" /B=2\r\n/P=3 \r\n");
    const std::string opt = "/OPT=" + path;
    const char* argv[] = {"prog", "/D=db", opt.c_str()};
    // The third argument says which parameter names the options file; its value is opened and the
    // content parsed together with the other arguments.
    CMVCommandLineParser parser(3, argv, "/OPT", kNames);
    ASSERT_EQ(0, parser.Parse()) << parser.GetErrorText();
    EXPECT_STREQ("db", parser.GetValue("/D"));
    EXPECT_STREQ("x y", parser.GetValue("/F"));
    EXPECT_STREQ("it\"s", parser.GetValue("/A"));
    // No blank separates the line break from the next parameter, and only blanks are trimmed.
    EXPECT_STREQ("2\n/P=3 \n", parser.GetValue("/B"));
    EXPECT_EQ(nullptr, parser.GetValue("/P"));
}

TEST_F(OptionsFile, FileErrors)
{
    // /D is already set by the argument vector, so the file's /D counts as a duplicate. Parsing
    // ends there, and the unknown /Z behind it is not reported.
    Write("/D=again /Z=1");
    const std::string opt = "/OPT=" + path;
    {
        const char* argv[] = {"prog", "/D=db", opt.c_str()};
        CMVCommandLineParser parser(3, argv, "/OPT", kNames);
        EXPECT_EQ(-1, parser.Parse());
        EXPECT_STREQ("Parameter is defined more than once - /D.", parser.GetErrorText());
    }
    {
        // This replaces the former content at the same path, so the text in opt still fits. /U
        // comes before the unknown name and therefore keeps its value.
        Write("/U=u /Z=1");
        const char* argv[] = {"prog", opt.c_str()};
        CMVCommandLineParser parser(2, argv, "/OPT", kNames);
        EXPECT_EQ(-1, parser.Parse());
        EXPECT_STREQ("Parameter /Z is unknown.", parser.GetErrorText());
        EXPECT_STREQ("u", parser.GetValue("/U"));
    }
    {
        const std::string missing = "/OPT=" + path + ".missing";
        const char* argv[] = {"prog", missing.c_str()};
        CMVCommandLineParser parser(2, argv, "/OPT", kNames);
        EXPECT_EQ(-1, parser.Parse());
        EXPECT_EQ("Cannot open options file - " + path + ".missing.", std::string(parser.GetErrorText()));
    }
    {
        // Without an options-file parameter the value is an ordinary one.
        const char* argv[] = {"prog", opt.c_str()};
        // The file still holds /U and the unknown /Z. Success with /U absent proves that it was
        // not read.
        CMVCommandLineParser parser(2, argv, nullptr, kNames);
        EXPECT_EQ(0, parser.Parse());
        EXPECT_EQ(nullptr, parser.GetValue("/U"));
    }
}

TEST(CommandLineParser, OpensItsProfilePoints)
{
    // One profiler for the whole program: profile point ids are kept for the module's life.
    static IMVDBPtr<CProfiler> profiler(new CProfiler);
    SetGlobalProfiler(profiler);
    // The snapshot has to come before the parser runs, since the report covers only what happens
    // after it.
    profiler->SaveSnapshot("parse");
    const char* argv[] = {"prog", "/D=x"};
    CMVCommandLineParser parser(2, argv, nullptr, kNames);
    EXPECT_EQ(0, parser.Parse());
    const std::string report = profiler->GetReportSinceSnapshot("parse");
    // The global profiler is detached as soon as the report is taken, so later tests do not record
    // into it.
    SetGlobalProfiler(nullptr);
    EXPECT_NE(std::string::npos, report.find("\tCMVCommandLineParser::Parse\t")) << report;
    // The test never calls SetValue itself; its entry shows that the parser stores "/D=x" through
    // that method.
    EXPECT_NE(std::string::npos, report.find("\tCMVCommandLineParser::SetValue\t")) << report;
}

// Typed texts become one item per parameter; a " /" inside double quotes belongs to the value.
TEST(CommandLineSplit, TypedTextsGiveOneItemPerParameter)
{
    // Splitting checks neither names nor syntax: loose text in front becomes an item of its own,
    // and an open quote takes the rest of the line. Trailing blanks are cut, but quotes and the
    // blanks around "=" stay in the item.
    const struct
    {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"/TRACE", {"/TRACE"}},
        {"/A=x y /B /C = z  ", {"/A=x y", "/B", "/C = z"}},
        {"/A=a/b /B=c", {"/A=a/b", "/B=c"}},
        {"/TBLDDL=\"/x y /z/t.sql\" /P=\"p /w\"\"d\"", {"/TBLDDL=\"/x y /z/t.sql\"", "/P=\"p /w\"\"d\""}},
        {"loose /A=1", {"loose", "/A=1"}},
        {"/A=\"open /B", {"/A=\"open /B"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.items, SplitParametersLine(c.text)) << c.text;

    EXPECT_EQ("/P", ParameterItemName("/P=\"p /w\"\"d\""));
    // Quotes are resolved only here, when the value is taken out of the item: the outer pair goes
    // and the doubled one becomes single. Splitting must keep them, because they protect the " /"
    // inside the value.
    EXPECT_EQ("p /w\"d", ParameterItemValue("/P=\"p /w\"\"d\""));
    EXPECT_EQ("/TRACE", ParameterItemName("/TRACE"));
    EXPECT_EQ("", ParameterItemValue("/TRACE"));
    EXPECT_EQ("z", ParameterItemValue("/C = z"));
}

} // namespace
