// The translator component: factory and ids, settings and file names, and the staged run with
// callbacks, repetition, filters, failures, memory retries and development-mode files.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <tuple>

#include "CMVDBDatabaseInfo.h"
#include "CMVDBSQLTranslator.h"
#include "MVXslt.h"
#include "RuleFiles.h"
#include "TranslatorTestSupport.h"

namespace
{

// Runs complete translations over small stylesheets that the fixture writes into a rule folder.
// Map writes the stage list and initialises the translator, Run then translates and returns the
// resulting tree as text, and Record collects the callback events on the way; Map therefore has to
// come before Run. Each fixture test starts with a new translator, but the rule host folder and
// the injected memory failures outlive it, so teardown resets both. The last test leaves the
// fixture and works through the shared library's exported factory function.
const DB_VERSION_INFO kPostgres(7, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1);
// The two versions give the "PostgreSQL - MySQL" part of the file names checked further down.
const DB_VERSION_INFO kMySql(4, -1, 8, 0, -1, -1, 36, -1, -1, -1, -1, -1);

// Its text reads SELECT 1. The number token's pos of 8 is what the variables test later reads back
// from a stored node.
const char* kTree = "<SQL><T__SPACE type=\"TOKEN\"></T__SPACE><SQL><select_stmt>"
                    "<TSELECT type=\"TOKEN\" line=\"1\" pos=\"1\">SELECT</TSELECT><T__SPACE type=\"TOKEN\"> "
                    "</T__SPACE><TNUMBER type=\"TOKEN\" line=\"1\" pos=\"8\">1</TNUMBER></select_stmt></SQL>"
                    "<T__SPACE type=\"TOKEN\"></T__SPACE></SQL>";

std::string Description(CMVDBSQLTranslator& translator, int* code = nullptr)
{
    IMVDBPtr<IMVDBErrorInfo> error;
    translator.get_LastError(error.GetAddressOf());
    if (!error)
        return "<none>";
    if (code != nullptr)
        error->get_Code(code);
    char text[2048] = {};
    unsigned length = 0;
    error->get_Description(text, sizeof text, &length);
    return text;
}

std::string Xml(const MVDBXmlDocument& document)
{
    xmlChar* text = nullptr;
    int length = 0;
    // Unlike a dump of the root element, this one includes the XML declaration, so tests search
    // the text instead of comparing it whole.
    xmlDocDumpMemory(document.get(), &text, &length);
    std::string xml(reinterpret_cast<const char*>(text), length);
    xmlFree(text);
    return xml;
}

using Event = std::tuple<int, int, std::string, int>;

// The context must be the events vector handed to Translate. Kind 3 comes once with the number of
// stages, 1 comes before a stage and 2 after it. Kind 3 has no stage name, and a null name is
// stored as an empty string.
void Record(void* context, int event, int value, const char* name, int repeated, int, int)
{
    static_cast<std::vector<Event>*>(context)->emplace_back(event, value, name != nullptr ? name : "",
                                                            repeated);
}

class TranslatorRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetRuleHostFolder(folder.Root());
        // Init fails when LostSpace.crs is missing, even without options, so it has to be there
        // for every test.
        folder.Write("rules/.Precompiled/LostSpace.crs", tt::Identity());
        folder.Write("rules/.Precompiled/CommentKeeperPrepare.crs", tt::Identity());
        folder.Write("rules/.Precompiled/Init_Options.crs", tt::Identity());
        folder.Write("rules/.Precompiled/identity.crs", tt::Identity());
        // Upper-cases numbers' neighbours: the number becomes 42 and is kept in a variable.
        folder.Write(
            "rules/Manual/rename.crs",
            tt::Stylesheet(std::string(tt::kIdentityTemplate) +
                           "<xslt:template match=\"TNUMBER/text()\">"
                           "<xslt:value-of select=\"db:SETVARIABLE('n', ., 'g')\"/>42</xslt:template>"));
        // Reads the variable, the options document and the stage index into attributes.
        folder.Write(
            "rules/Auto/vars.crs",
            tt::Stylesheet("<xslt:param name=\"Options\"/><xslt:param name=\"Stage\"/>"
                           "<xslt:param name=\"extra\"/>" +
                           std::string(tt::kIdentityTemplate) +
                           "<xslt:template match=\"select_stmt\"><select_stmt was=\"{db:getVariable('n', "
                           "'g')}\" stage=\"{$Stage}\" opt=\"{$Options/o/@v}\" extra=\"{$extra}\">"
                           "<xslt:apply-templates/></select_stmt></xslt:template>"));
        // Two names counted once each: the calls return 1 and 2 within a run, while the iteration
        // log lists 1 for each name.
        folder.Write("rules/.Precompiled/counter.crs",
                     tt::Stylesheet("<xslt:template match=\"/\"><c n=\"{db:IncCounter('P1')}\" "
                                    "m=\"{db:IncCounter('P2')}\"/></xslt:template>"));
        // Writes the stage index it was given, so a test can see which position in the list ran
        // last.
        folder.Write(
            "rules/.Precompiled/stage.crs",
            tt::Stylesheet("<xslt:param name=\"Stage\"/><xslt:template match=\"/\"><s i=\"{$Stage}\"/>"
                           "</xslt:template>"));
        // Not well-formed, so it fails when the stylesheet is set; halts.crs below compiles and
        // fails only while running. The two give different messages.
        folder.Write("rules/.Precompiled/broken.crs", "<xslt:stylesheet");
        folder.Write("rules/.Precompiled/halts.crs",
                     tt::Stylesheet("<xslt:template match=\"/\"><xslt:message terminate=\"yes\">halt"
                                    "</xslt:message></xslt:template>"));
        source = new CMVDBDatabaseInfo(kPostgres);
        target = new CMVDBDatabaseInfo(kMySql);
        translator = new CMVDBSQLTranslator;
        // Keeps the waits between memory retries short.
        translator->SetRetryDelay(5);
        translator->set_SourceDatabaseInfo(source.Get());
        translator->set_TargetDatabaseInfo(target.Get());
        translator->set_QueryName("q1");
        translator->set_OutputFolder(folder.Path("out").c_str());
        // The source tree is set once here, and repeated runs in a test start from it again.
        translator->set_SourceSQLTree(xml::CreateXMLDocument(kTree));
    }
    void TearDown() override
    {
        // A test may end with injected failures left over, which would hit the next test's
        // transforms.
        xml::InjectTransformMemoryFailures(0);
        SetRuleHostFolder("");
    }

    // Can be called again in one test to replace the stage list. The options value "opt" is what
    // vars.crs copies into its opt attribute.
    void Map(const std::string& entries)
    {
        folder.Write("rules/.dat/rules.dat", "<XSLTMap><Stage>" + entries + "</Stage></XSLTMap>");
        // A failed assertion leaves only this method; the calling test goes on.
        ASSERT_EQ(0, translator->Init("<o v=\"opt\"/>")) << Description(*translator);
    }

    // The type picks the rule subfolder, and the name appears in events and files as IDR_XSLT_
    // plus the name. Manual and Auto entries are given here without the .crs ending.
    static std::string Entry(int id, const char* name, const char* path, const char* type = "Precompiled")
    {
        return "<XSLT id=\"" + std::to_string(id) + "\" type=\"" + type + "\" name=\"" + name + "\" path=\"" +
               path + "\"/>";
    }

    // Starts with an empty event list, so the events are those of the latest run only. Without a
    // target tree the result is an empty string.
    std::string Run(int expected = 0)
    {
        events.clear();
        EXPECT_EQ(expected, translator->Translate(Record, &events)) << Description(*translator);
        MVDBXmlDocument tree;
        translator->get_TargetSQLTree(&tree);
        return tree ? Xml(tree) : std::string();
    }

    // Members are destroyed in reverse order, so the translator is released before the database
    // infos, the log and the folder it works with.
    tt::RuleFolder folder;
    tt::LogScope log;
    IMVDBPtr<CMVDBDatabaseInfo> source;
    IMVDBPtr<CMVDBDatabaseInfo> target;
    IMVDBPtr<CMVDBSQLTranslator> translator;
    std::vector<Event> events;
};

TEST_F(TranslatorRunTest, ThreeStagesRunInOrderWithTheExtensionObjectAndParameters)
{
    Map(Entry(1, "IDENTITY", "identity.crs") + Entry(2, "RENAME", "rename", "Manual") +
        Entry(3, "VARS", "vars", "Auto"));
    translator->set_TraceMode(1);
    translator->AddParameter("extra", "first");
    // The second value replaces the first. It holds both kinds of quote and a <, so it has to
    // reach the stylesheet as plain text and not as part of an expression.
    translator->AddParameter("extra", "x'\"<y");
    const std::string out = Run();
    // was="1" is the number saved by the second stage before it wrote 42. The third stage sees
    // index 2, because the stage parameter counts from 0 while the events count from 1.
    EXPECT_NE(std::string::npos,
              out.find("<select_stmt was=\"1\" stage=\"2\" opt=\"opt\" extra=\"x'&quot;&lt;y\">"))
        << out;
    EXPECT_NE(std::string::npos, out.find(">42</TNUMBER>")) << out;
    EXPECT_EQ((std::vector<Event>{{3, 3, "", 0},
                                  {1, 1, "IDR_XSLT_IDENTITY", 0},
                                  {2, 1, "IDR_XSLT_IDENTITY", 0},
                                  {1, 2, "IDR_XSLT_RENAME", 0},
                                  {2, 2, "IDR_XSLT_RENAME", 0},
                                  {1, 3, "IDR_XSLT_VARS", 0},
                                  {2, 3, "IDR_XSLT_VARS", 0}}),
              events);
    EXPECT_EQ("Translator: End Transform", Description(*translator));
    // Log lines count from 0 like the parameter, so RENAME, the second stage, is 0001.
    EXPECT_EQ(1, log->Count("Translator: Started stage 0001 - RENAME..."));
    EXPECT_EQ(1, log->Count("Translator: Finished stage 0002 - VARS"));
    // Each run starts from the source tree; the rule files compiled once.
    Run();
    // Two runs over three rule files leave three cached entries, not six.
    EXPECT_EQ(3u, translator->GetHelperCacheSize());
}

TEST_F(TranslatorRunTest, VariablesLiveAcrossStagesAndLocalOnesEndWithTheTranslation)
{
    // Stage 1 sets the variables on the first translation only; stage 3 reads them.
    folder.Write(
        "rules/.Precompiled/setvars.crs",
        tt::Stylesheet(std::string(tt::kIdentityTemplate) +
                       "<xslt:template match=\"/*\"><xslt:copy>"
                       "<xslt:if test=\"db:GetGlobalVariable('first', 'stages')=''\">"
                       "<xslt:attribute name=\"s\"><xslt:value-of select=\"concat("
                       "db:SetVariable('L', 'loc', 'stages'), db:SetGlobalVariable('G', 'glob', 'stages'), "
                       "db:SetGlobalVariable('first', 1, 'stages'), "
                       "db:SetVariableXML('X', //TNUMBER, 'stages'))\"/></xslt:attribute></xslt:if>"
                       "<xslt:apply-templates select=\"@*|node()\"/></xslt:copy></xslt:template>"));
    // The last attribute counts Error elements: asking for an XML variable that was not set gives
    // a document with one of them.
    folder.Write("rules/.Precompiled/readvars.crs",
                 tt::Stylesheet("<xslt:template match=\"/\"><r l=\"{db:GetVariable('L', 'stages')}\" "
                                "g=\"{db:GetGlobalVariable('G', 'stages')}\" "
                                "x=\"{db:GetVariableXML('X', 'stages')/@pos}\" "
                                "missing=\"{count(db:GetVariableXML('none', 'stages')//Error)}\"/>"
                                "</xslt:template>"));
    // The identity stage in between shows that the variables outlast a stage that does not use
    // them.
    Map(Entry(1, "SET", "setvars.crs") + Entry(2, "IDENTITY", "identity.crs") +
        Entry(3, "READ", "readvars.crs"));
    // x="8" is the pos of the stored number token, so the variable keeps the node and not just its
    // text.
    EXPECT_NE(std::string::npos, Run().find("<r l=\"loc\" g=\"glob\" x=\"8\" missing=\"1\"/>"));
    // The global "first" is still set, so stage 1 stores nothing this time. What remains is the
    // global G; L and X ended with the first translation.
    EXPECT_NE(std::string::npos, Run().find("<r l=\"\" g=\"glob\" x=\"\" missing=\"1\"/>"));
}

TEST_F(TranslatorRunTest, CountingStageRepeatsThreeTimesWithFreshCountersAndIterationLog)
{
    Map(Entry(1, "IDENTITY", "identity.crs") + Entry(2, "COUNT", "counter.crs") +
        Entry(3, "LAST", "stage.crs"));
    translator->set_TranslatorDevelopmentMode(1);
    const std::string out = Run();
    // The repeats do not shift the index: the stage after the counting one still gets 2.
    EXPECT_NE(std::string::npos, out.find("<s i=\"2\"/>")) << out;
    std::vector<Event> count;
    for (const Event& e : events)
        if (std::get<1>(e) == 2)
            count.push_back(e);
    // Four runs, the first and three repeats, with a start and an end event each. The repeated
    // flag is 0 for the first run and 1 afterwards.
    ASSERT_EQ(8u, count.size());
    EXPECT_EQ(0, std::get<3>(count[0]));
    EXPECT_EQ(1, std::get<3>(count[2]));
    EXPECT_EQ(1, std::get<3>(count[6]));
    EXPECT_EQ("Stage Number 1 Iteration Number 2 \nP1 1\nP2 1\n"
              "Stage Number 1 Iteration Number 3 \nP1 1\nP2 1\n"
              "Stage Number 1 Iteration Number 4 \nP1 1\nP2 1\n",
              folder.Read("PatternIteration.log"));
    // The stage's own output shows its counter starting again at each run.
    EXPECT_TRUE(folder.Exists("out/translator/q1 PostgreSQL - MySQL #00002 IDR_XSLT_COUNT_4.xml"));
    // The last run again shows 1 and 2; counters that went on through four runs of two calls would
    // show 7 and 8.
    EXPECT_NE(std::string::npos,
              folder.Read("out/translator/q1 PostgreSQL - MySQL #00002 IDR_XSLT_COUNT_4.xml")
                  .find("n=\"1\" m=\"2\""));
}

TEST_F(TranslatorRunTest, CommonToCommonFirstStageRepeatsWithoutGoingBeforeTheList)
{
    // The repeating stage is the first in the list, so there is no earlier stage to step back to.
    Map(Entry(1, "COMMONTOCOMMON", "counter.crs") + Entry(2, "LAST", "stage.crs"));
    Run();
    int runs = 0;
    for (const Event& e : events)
        runs += std::get<0>(e) == 1 && std::get<1>(e) == 1 ? 1 : 0;
    // One first run and three repeats.
    EXPECT_EQ(4, runs);
    EXPECT_EQ(Event(2, 2, "IDR_XSLT_LAST", 0), events.back());
}

TEST_F(TranslatorRunTest, FilterRunsOnlyItsStagesWithTheirFullListIndex)
{
    // Id 5 appears twice, at indexes 1 and 3, with a broken file between that must not be touched.
    Map(Entry(1, "A", "identity.crs") + Entry(5, "B", "stage.crs") + Entry(7, "C", "broken.crs") +
        Entry(5, "D", "stage.crs"));
    translator->set_UsingXSLT(5);
    translator->set_UsingXSLT(5);
    // Naming the id twice does not run its stages twice. D runs last and reports 3, its place in
    // the full list, not 1, its place among the chosen ones.
    EXPECT_NE(std::string::npos, Run().find("<s i=\"3\"/>"));
    // One event for the whole run and two for each of the two chosen stages.
    EXPECT_EQ(5u, events.size());
    translator->reset_UsingXSLT();
    Run(-1); // every stage is eligible again, the broken one too
}

TEST_F(TranslatorRunTest, ParseOnlyRunsNoStage)
{
    Map(Entry(1, "A", "stage.crs"));
    translator->set_TranslatorParseOnlyMode(1);
    // The result is the source tree as it was given, with its tokens.
    EXPECT_NE(std::string::npos, Run().find("TSELECT"));
    // The stage count is still reported, but no stage starts or ends.
    EXPECT_EQ((std::vector<Event>{{3, 1, "", 0}}), events);
    EXPECT_EQ("Translator: Begin Transform", Description(*translator));
}

TEST_F(TranslatorRunTest, FailedStagesGiveCodeTwoAndTheRunningPattern)
{
    struct Case
    {
        const char* file;
        const char* message;
    } cases[] = {
        {"broken.crs", "Error Translator: Transform set_Stylesheet IDR_XSLT_BAD "},
        {"halts.crs", "Error Translator: Transform IDR_XSLT_BAD "},
        {"imports.crs", "Error Translator: Transform set_Stylesheet IDR_XSLT_BAD unknown(-1)"},
    };
    for (const Case& c : cases)
    {
        folder.Write("rules/.Precompiled/imports.crs", tt::Stylesheet("<xslt:import href=\"gone.crs\"/>"));
        Map(Entry(1, "A", "identity.crs") + Entry(2, "BAD", c.file));
        // Earlier cases log the same message, so the trace is emptied to count this case only.
        log->traced.clear();
        Run(-1);
        int code = 0;
        const std::string text = Description(*translator, &code);
        EXPECT_EQ(2, code) << c.file;
        // Position 0 means that the text starts with the expected message; what follows is left
        // open.
        EXPECT_EQ(0u, text.find(c.message)) << text;
        EXPECT_EQ(1, log->Count("Problem with pattern:")) << c.file;
    }
}

TEST_F(TranslatorRunTest, InitNamesTheMissingOrRejectedFile)
{
    folder.Write("rules/.dat/rules.dat", "<XSLTMap/>");
    // An empty stage list is valid, and the translation after it succeeds with nothing to run.
    EXPECT_EQ(0, translator->Init(""));
    EXPECT_EQ(0, translator->Translate(Record, &events));

    folder.Write("rules/.Precompiled/Init_Options.crs", "<xslt:stylesheet");
    // The options stylesheet matters once options are given; the error names the file that could
    // not be used.
    EXPECT_EQ(-1, translator->Init("<o/>"));
    EXPECT_NE(std::string::npos, Description(*translator).find("Init_Options.crs"));
    // Options that are not well-formed XML are refused as well.
    EXPECT_EQ(-1, translator->Init("<o"));

    std::filesystem::remove(folder.Path("rules/.Precompiled/LostSpace.crs"));
    // No options this time, so the failure comes from the removed file alone.
    EXPECT_EQ(-1, translator->Init(""));
    EXPECT_NE(std::string::npos, Description(*translator).find("LostSpace.crs"));
}

TEST_F(TranslatorRunTest, InitTracesTheOptionsWithoutPasswords)
{
    folder.Write("rules/.dat/rules.dat", "<XSLTMap/>");
    // Covers elements and attributes, upper and lower case, and both quote styles. The mask has
    // five stars whatever the length of the value, and a masked attribute comes out in double
    // quotes, while a='1' stays as written.
    ASSERT_EQ(0, translator->Init("<Options><PWD>s3cret</PWD><pwd2 a='1'>other</pwd2><C PWD2='x1' "
                                  "PWD=\"x2\"/></Options>"));
    EXPECT_EQ(1, log->Count("Translator: Init options <Options><PWD>*****</PWD><pwd2 a='1'>*****</pwd2>"
                            "<C PWD2=\"*****\" PWD=\"*****\"/></Options>"));
    // The values must not turn up in any other traced line either.
    for (const char* secret : {"s3cret", "other", "x1", "x2"})
        EXPECT_EQ(0, log->Count(secret)) << secret;
}

TEST_F(TranslatorRunTest, MemoryFailuresAreRetriedThreeTimes)
{
    Map(Entry(1, "A", "stage.crs"));
    // Three failures use up the three retries, and the fourth attempt succeeds.
    xml::InjectTransformMemoryFailures(3);
    EXPECT_NE(std::string::npos, Run().find("<s i=\"0\"/>"));
    EXPECT_EQ(3,
              log->Count("Error: Not enough storage is available to complete this operation(0x8007000E) on "
                         "IDR_XSLT_A. Stage will be repeated."));
    // With one failure more, the last retry fails too and the stage gives up.
    xml::InjectTransformMemoryFailures(4);
    Run(-1);
    int code = 0;
    // -2147024882 is 0x8007000E, the code of the retry message, read as a signed 32-bit number.
    EXPECT_NE(std::string::npos, Description(*translator, &code).find("(-2147024882)"));
}

TEST_F(TranslatorRunTest, DevelopmentModeWritesTheRunFiles)
{
    Map(Entry(1, "IDENTITY", "identity.crs") + Entry(2, "RENAME", "rename", "Manual") +
        Entry(3, "AGAIN", "identity.crs"));
    translator->set_TranslatorDevelopmentMode(1);
    // File numbers start from here: the input gets 10, the three stages 11 to 13, and the output
    // 10 + 99 = 109.
    translator->set_TranslatorStartStageNumber(10);
    const std::string base = "out/translator/q1 PostgreSQL - MySQL #";
    folder.Write(base + "00109 Output.xml.sql", "old");
    // Without write permission a plain overwrite would fail, so the run has to deal with an old
    // read-only result.
    chmod(folder.Path(base + "00109 Output.xml.sql").c_str(), 0444);
    Run();
    EXPECT_TRUE(folder.Exists("out/translator/PROFILER.txt"));
    EXPECT_NE(std::string::npos, folder.Read("out/translator/PROFILER.txt").find("time all:"));
    // The .sql file holds the tree's text, and the .xml file beside it the tree itself.
    EXPECT_EQ("SELECT 1", folder.Read(base + "00010 Input.xml.sql"));
    // The file begins with the root element, without an XML declaration.
    EXPECT_EQ(0u, folder.Read(base + "00010 Input.xml.xml").find("<SQL>"));
    EXPECT_EQ("SELECT 42", folder.Read(base + "00012 IDR_XSLT_RENAME_1.sql"));
    EXPECT_TRUE(folder.Exists(base + "00011 IDR_XSLT_IDENTITY_0.xml"));
    EXPECT_TRUE(folder.Exists(base + "00013 IDR_XSLT_AGAIN_2.xml"));
    EXPECT_EQ("SELECT 42", folder.Read(base + "00109 Output.xml.sql")); // read-only, overwritten
    EXPECT_TRUE(folder.Exists("out/translator/IDR_XSLT_IDENTITY.xslt"));
    EXPECT_TRUE(folder.Exists("out/translator/IDR_XSLT_RENAME.xslt"));
    EXPECT_FALSE(folder.Exists("out/translator/IDR_XSLT_AGAIN.xslt")); // one copy per rule file

    // A folder that cannot be written is traced and the run goes on.
    folder.Write("blocked", "a file where a folder should be");
    // The given path is a file, so no folder can be made below it.
    translator->set_OutputFolder(folder.Path("blocked").c_str());
    Run();
    EXPECT_GE(log->Count("Translator: cannot write " + folder.Path("blocked")), 1);
}

TEST_F(TranslatorRunTest, SettersAndFileNames)
{
    // Trailing slashes and backslashes are dropped, a single "/" stays the root, and null gives an
    // empty string.
    struct FolderCase
    {
        const char* given;
        const char* stored;
    } folders[] = {{"/a/b\\\\", "/a/b"}, {"/a/b//", "/a/b"}, {"\\\\", ""},
                   {"/", "/"},           {"a", "a"},         {nullptr, ""}};
    for (const FolderCase& c : folders)
    {
        translator->set_OutputFolder(c.given);
        translator->set_InputFolder(c.given);
        translator->set_ExecuteFolder(c.given);
        translator->set_AbsoluteInputFolder(c.given);
        EXPECT_EQ(c.stored, translator->GetOutputFolder());
        EXPECT_EQ(c.stored, translator->GetInputFolder());
        EXPECT_EQ(c.stored, translator->GetExecuteFolder());
        EXPECT_EQ(c.stored, translator->GetAbsoluteInputFolder());
        // The extension object must follow the output folder, as the stylesheets' functions work
        // through it.
        EXPECT_EQ(c.stored, translator->GetExtensionObject().m_outputFolder);
    }
    translator->set_ConvertingFilePath("/in/x.sql/");
    // Unlike the folders, this path keeps its trailing slash.
    EXPECT_EQ("/in/x.sql/", translator->GetExtensionObject().m_convertingFilePath);
    // 65536 is 0x10000, whose lower 16 bits are 0, so the flag is stored as 0 and statistics stay
    // off.
    translator->set_StatFlag(65536);
    EXPECT_EQ(0, translator->GetStatFlag());
    EXPECT_FALSE(translator->GetExtensionObject().m_statMode);
    translator->set_StatFlag(3);
    EXPECT_TRUE(translator->GetExtensionObject().m_statMode);
    EXPECT_EQ(-4, translator->set_SourceSQLTree(nullptr));
    MVDBXmlDocument kept;
    // No translation has run yet, so there is no target tree to give.
    EXPECT_EQ(1, translator->get_TargetSQLTree(&kept));
    EXPECT_EQ(-4, translator->get_SourceDatabaseInfo(nullptr));
    translator->set_UsingXSLT(4);
    translator->set_UsingXSLT(4);
    // The filter list keeps the repeated id; that a stage still runs once is up to the run.
    EXPECT_EQ((std::vector<int>{4, 4}), translator->GetStageFilter());
    // This parameter name also sets a field of the extension object.
    translator->AddParameter("tr_schema", "S");
    EXPECT_EQ("S", translator->GetExtensionObject().m_trSchema);

    translator->set_OutputFolder("/out/");
    // The dots and slashes become underscores, so the query name adds no folder levels to the
    // path.
    translator->set_QueryName("../x/y");
    translator->set_TranslatorStartStageNumber(10);
    char name[64];
    translator->get_XmlSourceFileName(name, sizeof name);
    EXPECT_STREQ("/out/translator/__x_y PostgreSQL - MySQL #00010 Input.xml", name);
    // A size of 21 leaves 20 characters and the terminator: 16 for "/out/translator/" and 4 of the
    // name.
    translator->get_XmlTargetFileName(name, 21);
    EXPECT_STREQ("/out/translator/__x_", name);
    EXPECT_EQ("/out/translator/__x_y PostgreSQL - MySQL #00109 Output",
              translator->GetFileName(99, "Output"));
    // Two letters of two bytes each, so the name takes 4 bytes and just fits into the same size.
    translator->set_QueryName("\xC3\xA9\xC3\xA9");
    translator->get_XmlSourceFileName(name, 21);
    EXPECT_STREQ("/out/translator/\xC3\xA9\xC3\xA9", name);
    // 19 bytes remain, 16 for the folder and 3 for the name; the third would be half a letter, so
    // only one letter is kept.
    translator->get_XmlSourceFileName(name, 20);
    EXPECT_STREQ("/out/translator/\xC3\xA9", name); // cut on a character boundary

    folder.Write("rules/.dat/rules.dat", "<XSLTMap/>");
    ASSERT_EQ(0, translator->Init(""));
    int number = 0;
    translator->get_StageXsltNumber(&number);
    // The input counts as a stage, so an empty list still gives 1.
    EXPECT_EQ(1, number);
    StageXsltInfo info;
    EXPECT_EQ(0, translator->get_StageXsltInfo(0, &info));
    EXPECT_STREQ("Input", info.StageName);
    // An index past the end fails and also clears the caller's structure.
    EXPECT_EQ(-1, translator->get_StageXsltInfo(1, &info));
    EXPECT_EQ(0, info.StageId);
}

// The shared library, copied into a folder of its own with a rule folder beside it.
TEST(TranslatorLibraryTest, FactoryAnswersItsFourIds)
{
    tt::RuleFolder folder;
    // The library looks for its rules beside itself, so it is copied next to the folder written
    // here.
    std::filesystem::copy_file(std::string(MV_BIN_DIR) + "/MVDBSQLTranslator.so",
                               folder.Path("MVDBSQLTranslator.so"));
    folder.Write("rules/.dat/rules.dat", "<XSLTMap><Stage><XSLT id=\"1\" type=\"Precompiled\" name=\"A\" "
                                         "path=\"a.crs\"/></Stage></XSLTMap>");
    folder.Write("rules/.Precompiled/a.crs", tt::Identity());
    folder.Write("rules/.Precompiled/LostSpace.crs", tt::Identity());
    folder.Write("rules/.Precompiled/CommentKeeperPrepare.crs", tt::Identity());
    void* library = dlopen(folder.Path("MVDBSQLTranslator.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library) << dlerror();
    auto create = reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(library, "MVDBLIBCreateInstance"));
    ASSERT_NE(nullptr, create);

    // The start value is no valid pointer; it shows that the call sets the output to null when it
    // has no error object to give.
    IMVDBErrorInfo* error = reinterpret_cast<IMVDBErrorInfo*>(1);
    EXPECT_EQ(-1, create("IDIMVDBSQLTranslator", nullptr, &error));
    EXPECT_EQ(nullptr, error);
    // The same check for the object pointer when the id is unknown.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(-1, create("IDIOther", &out, nullptr));
    EXPECT_EQ(nullptr, out);

    for (const char* id :
         {"IDIMVDBUnknown", "IDIMVDBSQLTranslator", "IDIMVDBSQLTranslatorInfo", "urn:DatabaseInfo"})
    {
        ASSERT_EQ(0, create(id, &out, nullptr)) << id;
        auto* unknown = static_cast<IMVDBUnknown*>(out);
        void* other = nullptr;
        EXPECT_EQ(-1, unknown->QueryInterface("IDIOther", &other));
        EXPECT_EQ(-1, unknown->QueryInterface("IDIMVDBSQLTranslator", nullptr));
        EXPECT_EQ(0, unknown->Release()) << id; // the only reference: the translator is gone
    }

    ASSERT_EQ(0, create("IDIMVDBSQLTranslatorInfo", &out, nullptr));
    auto* info = static_cast<IMVDBSQLTranslatorInfo*>(out);
    IMVDBSQLTranslator* translator = nullptr;
    // Asks the same object for its other interface, which adds a second reference; the two
    // releases at the end therefore return 1 and 0.
    ASSERT_EQ(0, info->QueryInterface("IDIMVDBSQLTranslator", reinterpret_cast<void**>(&translator)));
    IMVDBPtr<CMVDBDatabaseInfo> pg(new CMVDBDatabaseInfo(kPostgres));
    translator->set_SourceDatabaseInfo(pg.Get());
    translator->set_TargetDatabaseInfo(pg.Get());
    EXPECT_EQ(0, translator->Init(""));
    int number = 0;
    info->get_StageXsltNumber(&number);
    EXPECT_EQ(2, number);                                   // the rule folder beside the library was read
    EXPECT_EQ(-1, translator->Translate(nullptr, nullptr)); // no tree
    EXPECT_EQ(0, translator->set_SourceSQLTree(xml::CreateXMLDocument(kTree)));
    EXPECT_EQ(0, translator->Translate(nullptr, nullptr));
    EXPECT_EQ(1, translator->Release());
    EXPECT_EQ(0, info->Release());
    // Unloaded last: the object's code, its Release included, lives in the library.
    dlclose(library);
}

} // namespace
