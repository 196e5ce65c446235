// The console program's command composed from option sets, and the summary and completion texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "DataExchangeManager.h"
#include "MVECommandLine.h"
#include "MigravaOptionNames.h"
#include "WzdCmdLine.h"
#include "WzdOptionStore.h"
#include "WzdSummaryTexts.h"

namespace
{

// The store's values; only the listed ids are valid (as the owning pages would answer).
class StoreExchange : public IOptionExchange
{
public:
    // Each test gets a fresh fixture and so starts with no valid id. Within a test ids are only
    // added, so a store reset between cases leaves the earlier ones valid.
    std::set<int> Valid;
    bool SetOptionValue(int id, disp::Variant* value) override
    {
        // A write through the exchange does not make the id valid; the fixture's Set does both.
        CWzdOptionStore::Instance().SetText(id, VariantToText(*value));
        return true;
    }
    bool GetOptionValue(int id, disp::Variant* value) override
    {
        return CDataExchangeManager::Instance().GetOptionValue(id, value);
    }
    bool IsOptionVisible(int) override { return true; }
    bool IsOptionEnabled(int) override { return true; }
    bool IsOptionValid(int id) override { return Valid.count(id) != 0; }
};

// The option store is one shared instance, so it is reset before and after each test; otherwise
// options left by one test would show up in the command of the next.
class WzdCmdLineTest : public ::testing::Test
{
protected:
    void SetUp() override { CWzdOptionStore::Instance().Reset(); }
    void TearDown() override { CWzdOptionStore::Instance().Reset(); }
    void Set(int id, const std::string& text)
    {
        // Text and validity go together here because StoreExchange answers "not valid" for an id
        // that was never listed, whatever the store holds.
        CWzdOptionStore::Instance().SetText(id, text);
        x.Valid.insert(id);
    }
    ComposedCommands Compose()
    {
        // The three paths come back in the checks below as the first argument of the export, its
        // working folder and the value of /INI.
        return ComposeCmdLine(x, {"/opt/mv/Migrava", "/home/u/proj", "/home/u/proj/migrava_wzd.ini"});
    }
    static std::vector<std::string> Tail(const ComposedCommands& c)
    {
        // Drops the program path at the front, so the argument list must hold at least that one
        // element.
        return std::vector<std::string>(c.Export.Args.begin() + 1, c.Export.Args.end());
    }
    StoreExchange x;
};

// The id of the record with that key in that section.
int IdOf(const std::string& key, const std::string& section)
{
    // The first match wins. A caller must check for -1 before using the result as an id.
    for (int id = kWzdFirstOptionId; id <= kWzdLastOptionId; ++id)
    {
        const OptionRecord& r = CWzdOptionStore::Instance().Record(id);
        if (r.KeyName == key && r.IniSection == section)
            return id;
    }
    return -1;
}

bool Has(const std::vector<std::string>& args, const std::string& arg)
{
    // Compares whole arguments, so "/DDL" is not found inside "/DIR=/x/DDL/TARGET=y".
    return std::find(args.begin(), args.end(), arg) != args.end();
}

TEST_F(WzdCmdLineTest, DataAndDdlPiecesFollowEachOther)
{
    struct Case
    {
        const char* Data;
        const char* Ddl;
        bool NoDdl, DdlPiece;
    };
    // With data and DDL both on neither piece appears. Data off and DDL on gives /DDL, and data on
    // with DDL off gives /NODDL.
    const Case cases[] = {{"1", "1", false, false}, {"0", "1", false, true}, {"1", "0", true, false}};
    // The store is not reset between cases; that works because each case sets both options again.
    for (const Case& c : cases)
    {
        Set(462, c.Data);
        Set(464, c.Ddl);
        const auto args = Tail(Compose());
        EXPECT_EQ(Has(args, "/NODDL"), c.NoDdl) << c.Data << c.Ddl;
        EXPECT_EQ(Has(args, "/DDL"), c.DdlPiece) << c.Data << c.Ddl;
    }
}

TEST_F(WzdCmdLineTest, ValuesAreWholeArgumentsAndQuotedOnlyInTheDisplay)
{
    Set(92, "/data/a b");
    // Zero here means a local import, which is what brings in /IMPS=Unix.
    Set(0, "0");
    // A non-empty project text is enough for /PRJF. The argument carries the file name
    // migrava.xml, not the text itself.
    Set(507, "<project/>");
    // With this option on, the query text set next is passed as a file: /SF names
    // migrava_wzd_select.sql in the output folder.
    Set(491, "1");
    Set(509, "SELECT 1");
    const ComposedCommands c = Compose();
    const auto args = Tail(c);
    EXPECT_EQ(c.Export.Args.front(), "/opt/mv/Migrava");
    // The argument holds the blank as it is, without quotes, since no shell splits the vector. The
    // quotes belong to the display text, and there they surround the value and not the whole
    // piece.
    EXPECT_TRUE(Has(args, "/DIR=/data/a b"));
    EXPECT_NE(c.Export.Display.find("/DIR=\"/data/a b\""), std::string::npos) << c.Export.Display;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(c.Export.Display.rfind("\"/opt/mv/Migrava\" ", 0), 0u);
    EXPECT_TRUE(Has(args, "/IMPS=Unix"));
    EXPECT_TRUE(Has(args, "/PRJF=migrava.xml"));
    EXPECT_TRUE(Has(args, "/SF=/data/a b/migrava_wzd_select.sql"));
    EXPECT_EQ(args.back(), "/INI=/home/u/proj/migrava_wzd.ini");
    // The ini piece must be last and must occur once; the check above alone would miss a second
    // one earlier in the list.
    EXPECT_EQ(std::count_if(args.begin(), args.end(),
                            [](const std::string& a) { return a.rfind("/INI=", 0) == 0; }),
              1);
    EXPECT_EQ(c.Export.Folder, "/home/u/proj");
    EXPECT_EQ(c.OutputFolder, "/data/a b");
    // The import runs the script through the shell with "all" as its argument, while the display
    // text further down shows just the quoted script path.
    EXPECT_EQ(c.Import.Args, (std::vector<std::string>{"/bin/sh", "/data/a b/migrava_all.sh", "all"}));
    EXPECT_EQ(c.Import.Folder, "/data/a b");
    EXPECT_EQ(c.Import.Display, "\"/data/a b/migrava_all.sh\"");
}

TEST_F(WzdCmdLineTest, RemoteImportGivesNoImpsPieceAndARelativeDirJoinsTheProject)
{
    Set(0, "1");
    // A Windows-style relative folder: the leading dot and backslash go and the rest is joined to
    // the project folder, giving /home/u/proj/Export.
    Set(92, ".\\Export");
    const ComposedCommands c = Compose();
    EXPECT_TRUE(c.ImportRemote);
    EXPECT_FALSE(Has(Tail(c), "/IMPS=Unix"));
    EXPECT_EQ(c.OutputFolder, "/home/u/proj/Export");
    // No project, no project file.
    EXPECT_TRUE(std::none_of(c.Export.Args.begin(), c.Export.Args.end(),
                             [](const std::string& a) { return a.rfind("/PRJF", 0) == 0; }));
}

TEST_F(WzdCmdLineTest, TargetBlRenamesPiecesByNameAndLeavesValuesAlone)
{
    Set(140, "13");
    // This choice takes over the name /TARGET, and the database type set above moves to
    // /TARGET_DB.
    Set(117, "1"); // "Java"
    Set(464, "1");
    Set(462, "0");
    // The folder contains both "/DDL" and "/TARGET=" on purpose: a rename done by text replacement
    // over the whole command would damage it.
    Set(92, "/x/DDL/TARGET=y");
    const ComposedCommands c = Compose();
    const auto args = Tail(c);
    EXPECT_TRUE(c.TargetBl);
    EXPECT_TRUE(Has(args, "/TARGET=Java"));
    EXPECT_TRUE(Has(args, "/TARGET_DB=MySQL"));
    EXPECT_FALSE(Has(args, "/DDL"));
    EXPECT_TRUE(Has(args, "/DIR=/x/DDL/TARGET=y"));

    // Neither value counts as a choice, so the plain names /TARGET and /DDL come back with the
    // other options unchanged.
    for (const char* none : {"0", "7"})
    {
        Set(117, none);
        const auto plain = Tail(Compose());
        EXPECT_TRUE(Has(plain, "/TARGET=MySQL")) << none;
        EXPECT_TRUE(Has(plain, "/DDL")) << none;
    }
}

TEST_F(WzdCmdLineTest, PasswordsTravelOnlyInTheEnvironment)
{
    Set(140, "13");
    // The source passwords are looked up by ini key and section, the target password below by its
    // command line name and section.
    const int p = IdOf("PWD", "_WZD_SOURCE_DB"), p2 = IdOf("PWD2", "_WZD_SOURCE_DB2");
    int tp = -1;
    // The loop ends at the first match because its condition also requires that tp is still
    // negative.
    for (int id = 0; id <= kWzdLastOptionId && tp < 0; ++id)
        if (CWzdOptionStore::Instance().Record(id).CommandLineName == "TP" &&
            CWzdOptionStore::Instance().Record(id).IniSection == "MYSQL")
            tp = id;
    // A failed lookup gives -1, so the test must stop here and not pass that on to Set as an id.
    ASSERT_GE(p, 0);
    ASSERT_GE(p2, 0);
    ASSERT_GE(tp, 0);
    // All three values contain the word "secret", so a single search finds any of them in an
    // argument or in the display text.
    Set(p, "src secret");
    Set(p2, "s2 secret");
    Set(tp, "tgt secret");
    const ComposedCommands c = Compose();
    for (const std::string& arg : c.Export.Args)
        EXPECT_EQ(arg.find("secret"), std::string::npos) << arg;
    EXPECT_EQ(c.Export.Display.find("secret"), std::string::npos);
    // The display keeps the /TP piece but with a mask, so a reader can see that a password is in
    // use.
    EXPECT_NE(c.Export.Display.find("/TP=*****"), std::string::npos) << c.Export.Display;
    // Vectors compare element by element, so the order of the variables is checked along with
    // their names and values.
    EXPECT_EQ(c.Export.Environment,
              (std::vector<std::pair<std::string, std::string>>{{"MIGRAVA_PASSWORD", "src secret"},
                                                                {"MIGRAVA_PASSWORD2", "s2 secret"},
                                                                {"MIGRAVA_TARGET_PASSWORD", "tgt secret"}}));
    // The import needs the target database alone and gets its password under MYSQL_PWD, the name
    // the MySQL client programs read.
    EXPECT_EQ(c.Import.Environment,
              (std::vector<std::pair<std::string, std::string>>{{"MYSQL_PWD", "tgt secret"}}));
}

// The console program's own parser reads the composed vector back to the values the options hold.
TEST_F(WzdCmdLineTest, TheProgramsParserReadsTheVectorBack)
{
    Set(IdOf("DSN", "_WZD_SOURCE_DB"), "my dsn");
    Set(IdOf("USER", "_WZD_SOURCE_DB"), "o'user");
    Set(IdOf("PWD", "_WZD_SOURCE_DB"), "pw");
    Set(140, "13");
    Set(0, "0");
    // A hard value for the round trip: it has blanks, double quotes and a part that looks like an
    // option of its own, and must still come back as one value.
    Set(92, "/data/a b \"x\" /y");
    Set(462, "0");
    Set(464, "1");
    Set(507, "<project/>");
    Set(491, "1");
    Set(509, "SELECT 1");
    const ComposedCommands c = Compose();
    // The pointers refer to the strings inside c.Export.Args, so c has to stay alive and unchanged
    // while the parser uses them.
    std::vector<const char*> argv;
    for (const std::string& arg : c.Export.Args)
        argv.push_back(arg.c_str());
    CMVCommandLineParser parser(static_cast<int>(argv.size()), argv.data(), nullptr, GetMigravaOptionNames());
    ASSERT_EQ(0, parser.Parse()) << parser.GetErrorText();
    // An option without a value, such as /DDL, reads back as an empty string. That differs from
    // null, which means the option was not given.
    const struct
    {
        const char* Name;
        const char* Value;
    } expected[] = {{"/D", "my dsn"},
                    {"/U", "o'user"},
                    {"/TARGET", "MySQL"},
                    {"/DIR", "/data/a b \"x\" /y"},
                    {"/DDL", ""},
                    {"/PRJF", "migrava.xml"},
                    {"/SF", "/data/a b \"x\" /y/migrava_wzd_select.sql"},
                    {"/IMPS", "Unix"},
                    {"/INI", "/home/u/proj/migrava_wzd.ini"}};
    for (const auto& e : expected)
    {
        const char* value = parser.GetValue(e.Name);
        ASSERT_NE(value, nullptr) << e.Name;
        EXPECT_STREQ(value, e.Value) << e.Name;
    }
    // The source password was set above, yet no /P piece may reach the parser.
    EXPECT_EQ(parser.GetValue("/P"), nullptr);
    EXPECT_EQ(parser.GetValue("/NODDL"), nullptr);
}

TEST_F(WzdCmdLineTest, AChoiceOutsideItsTableStaysOff)
{
    // No target type has this number. The prefix search below also covers longer names such as
    // /TARGET_DB.
    Set(140, "99");
    const ComposedCommands c = Compose();
    EXPECT_TRUE(std::none_of(c.Export.Args.begin(), c.Export.Args.end(),
                             [](const std::string& a) { return a.rfind("/TARGET", 0) == 0; }));
}

// Migrava refuses an option with nothing after its "=": a text left empty (no version chosen) gives none.
TEST_F(WzdCmdLineTest, AnEmptyTextGivesNoPiece)
{
    const int version = 146; // PostgreSQL's version
    Set(140, "14");
    Set(version, "");
    const auto args = Tail(Compose());
    EXPECT_TRUE(std::none_of(args.begin(), args.end(), [](const std::string& a) { return a == "/TVER="; }));
    // The same id with a text brings the piece back, which shows that the empty text was the
    // reason for its absence.
    Set(version, "15");
    EXPECT_TRUE(Has(Tail(Compose()), "/TVER=15"));
}

TEST(ElapsedTime, DayFormAndEqualTicks)
{
    ElapsedTime t;
    // The difference is 90061000 ms: 86400000 for one day, 3600000 for an hour, 60000 for a minute
    // and 1000 for a second.
    SplitElapsedTime(1000, 1000 + 90061000ull, t);
    EXPECT_EQ(FormatElapsedTime(t.Days, t.Hours, t.Minutes, t.Seconds), "1 days 01:01:01");
    // Equal ticks give zero throughout, and with zero days the day part is left out of the text.
    SplitElapsedTime(5, 5, t);
    EXPECT_EQ(FormatElapsedTime(t.Days, t.Hours, t.Minutes, t.Seconds), "00:00:00");
}

} // namespace

namespace
{

std::string Swapped(std::string text, const std::string& from, const std::string& to)
{
    // Replaces the first occurrence only. The searched text must be present, since replace throws
    // std::out_of_range for the position find returns otherwise.
    return text.replace(text.find(from), from.size(), to);
}

class SummaryTexts : public WzdCmdLineTest
{
protected:
    // Options shared by the summary tests. The counts 3, 2 and 1 for tables, triggers and
    // functions differ so that a number printed under the wrong label fails the comparison.
    void Common()
    {
        Set(27, "mv_pg");
        Set(29, "scott");
        Set(92, "/out");
        Set(95, "migrava.log");
        Set(94, "reports");
        Set(165, "1");
        Set(464, "1");
        Set(462, "1");
        Set(466, "0");
        Set(491, "0");
        Set(477, "<tables/>");
        Set(492, "3");
        Set(483, "<triggers/>");
        Set(498, "2");
        Set(482, "<functions/>");
        Set(497, "1");
        Set(0, "0");
        Set(1, "1");
        Set(7, "1");
    }
};

TEST_F(SummaryTexts, TargetBlocksByType)
{
    struct Case
    {
        int Target;
        std::vector<std::pair<int, const char*>> Values;
        const char* Summary;
        const char* Completion;
    };
    // The completion texts leave out the user name that the summary shows. For the first type,
    // option 270 set to "1" replaces the user line with the trusted connection line.
    const Case cases[] = {
        {0,
         {{265, "srv"}, {266, "db"}, {267, "sa"}, {270, "0"}},
         "Target Database type: Microsoft SQL Server\r\nServer: srv\r\nDatabase: db\r\nUser name: sa\r\n",
         "Target Database type: Microsoft SQL Server\r\nServer: srv\r\nDatabase: db\r\n\r\n"},
        {0,
         {{265, "srv"}, {266, "db"}, {270, "1"}},
         "Server: srv\r\nDatabase: db\r\nUse trusted connection\r\n",
         "Server: srv\r\nDatabase: db\r\n\r\n"},
        {1,
         {{166, "orcl"}, {167, "hr"}},
         "Target Database type: Oracle\r\nService: orcl\r\nUser name: hr\r\n",
         "Service: orcl\r\n\r\n"},
        {13,
         {{318, "h"}, {319, "d"}, {320, "u"}},
         "Target Database type: MySQL\r\nHost: h\r\nDatabase: d\r\nUser name: u\r\n",
         "Host: h\r\nDatabase: d\r\n\r\n"},
        {14,
         {{346, "h"}, {348, "d"}, {349, "u"}},
         "Target Database type: PostgreSQL\r\nHost: h\r\nDatabase: d\r\nUser name: u\r\n",
         "Host: h\r\nDatabase: d\r\n\r\n"},
        {21,
         {{296, "h"}, {297, "d"}, {298, "u"}},
         "Target Database type: Sybase IQ\r\nHost: h\r\nDatabase: d\r\nUser name: u\r\n",
         "Host: h\r\nDatabase: d\r\n\r\n"},
    };
    for (const Case& c : cases)
    {
        // Without the reset, connection values of an earlier case, such as the SQL Server user,
        // would still be in the store for the next one.
        CWzdOptionStore::Instance().Reset();
        Common();
        Set(140, std::to_string(c.Target));
        for (const auto& [id, text] : c.Values)
            Set(id, text);
        const ComposedCommands commands = Compose();
        std::string summary, completion;
        FormatSummaryInfo(x, commands, summary);
        FormatCompleteInfo(x, commands, RunTimes(), completion);
        EXPECT_NE(summary.find(c.Summary), std::string::npos) << c.Target << "\n" << summary;
        EXPECT_NE(completion.find(c.Completion), std::string::npos) << c.Target << "\n" << completion;
    }
}

TEST_F(SummaryTexts, WholeSummaryAndCompletion)
{
    Common();
    Set(140, "13");
    Set(318, "h");
    Set(319, "d");
    Set(320, "u");
    const ComposedCommands commands = Compose();
    std::string summary;
    FormatSummaryInfo(x, commands, summary);
    // Both texts share this tail, built from the composed display command so that the test does
    // not repeat the command's own format.
    const std::string tail =
        "\r\nGenerate DDL statements\r\nExport Data\r\nNumber of tables: 3\r\n"
        "Number of triggers: 2\r\nNumber of functions: 1\r\n\r\nExport directory: /out\r\n"
        "Log file name: migrava.log\r\nReport file name: reports\r\n\r\nExport Command: " +
        commands.Export.Display +
        "\r\n\r\nRun Import locally\r\nStart import automatically\r\n"
        "Migration sequence: Fast\r\n\r\nImport Command: \"/out/migrava_all.sh\"\r\n";
    EXPECT_EQ(summary, "Source Database: mv_pg\r\nUser name: scott\r\n\r\nTarget Database type: MySQL\r\n"
                       "Host: h\r\nDatabase: d\r\nUser name: u\r\n" +
                           tail);
    RunTimes times;
    // The export takes 90061000 ms and the import none, so the total equals the export time.
    times.ExportStart = 1000;
    times.ExportEnd = 1000 + 90061000ull;
    times.ImportStart = times.ImportEnd = 5000;
    std::string completion;
    FormatCompleteInfo(x, commands, times, completion);
    // Compared with the summary, the completion starts with the times, omits both user names and
    // lists functions before triggers; the last difference is why the tail is swapped.
    EXPECT_EQ(completion,
              "Migration elapsed time: 1 days 01:01:01\r\n\tExport: 1 days 01:01:01\r\n"
              "\tImport: 00:00:00\r\n\r\nSource Database: mv_pg\r\n\r\nTarget Database type: MySQL\r\n"
              "Host: h\r\nDatabase: d\r\n" +
                  Swapped(tail, "Number of triggers: 2\r\nNumber of functions: 1",
                          "Number of functions: 1\r\nNumber of triggers: 2"));
}

TEST_F(SummaryTexts, NoImportScriptsNoAllObjectsCounts)
{
    Common();
    Set(140, "13");
    // Turning this off removes the target block and the import lines from the summary.
    Set(165, "0");
    // With all objects exported, one line replaces the counts, although the count options set by
    // Common still hold numbers.
    Set(466, "1");
    const ComposedCommands commands = Compose();
    std::string summary, completion;
    FormatSummaryInfo(x, commands, summary);
    FormatCompleteInfo(x, commands, RunTimes(), completion);
    EXPECT_EQ(summary.find("Target Database type"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("Run Import locally"), std::string::npos);
    EXPECT_EQ(summary.find("Number of"), std::string::npos);
    EXPECT_NE(summary.find("Export All Objects\r\n"), std::string::npos);
    // DDL on: the completion still names the target, without its connection.
    EXPECT_NE(completion.find("Target Database type: MySQL\r\n\r\n"), std::string::npos) << completion;
    EXPECT_EQ(completion.find("Migration sequence"), std::string::npos);
    Set(464, "0");
    // Emptied first so that the next search cannot hit text from the earlier call. The commands
    // are composed again because the DDL option has changed.
    completion.clear();
    FormatCompleteInfo(x, Compose(), RunTimes(), completion);
    EXPECT_EQ(completion.find("Target Database type"), std::string::npos);
}

} // namespace
