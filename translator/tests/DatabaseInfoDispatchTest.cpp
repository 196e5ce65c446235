// The rule functions of "urn:DatabaseInfo": every catalogue name resolves in any case, and a table
// of calls runs through small stylesheets (texts, node sets, variables and the dispatch errors).
#include <gtest/gtest.h>

#include <strings.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <thread>
#include <fstream>
#include <set>

#include "CMVDBDatabaseInfo.h"
#include "CMigravaDatabaseInfo.h"
#include "DatabaseInfoVariables.h"
#include "MVXslt.h"
#include "TranslatorTestSupport.h"

namespace
{

struct CatalogueRow
{
    const char* Name;
    const char* Parameters;
    char Result;
};

// The include expands each catalogue entry into one row through the macro defined just above it.
// Row order is therefore the order of the entries, which the position test relies on.
const CatalogueRow kRows[] = {
#define MV_DBINFO_FUNCTION(name, parameters, result) {#name, parameters, result},
#include "DatabaseInfoCatalogue.inc"
#undef MV_DBINFO_FUNCTION
};

// Mode 0 gives lower case, 1 upper case, and 2 alternates beginning with lower case: "GetOptions"
// becomes "gEtOpTiOnS".
std::string Cased(const char* name, int mode)
{
    std::string text = name;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // tolower and toupper are undefined for negative values, which a plain char may hold, so
        // the byte goes through unsigned char.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        text[i] = static_cast<char>(mode == 0   ? tolower(c)
                                    : mode == 1 ? toupper(c)
                                    : i % 2     ? toupper(c)
                                                : tolower(c));
    }
    return text;
}

// Ids are one-based positions: the row at index i must resolve to i + 1 in all three casings. A
// member table ordered differently from the catalogue rows would fail here.
TEST(DatabaseInfoCatalogueTest, EveryNameResolvesInAnyCaseToItsOwnPosition)
{
    CMigravaDatabaseInfo info;
    const auto& table = info.Dispatch();
    // The member count is pinned, so a change in the number of functions has to be made here as
    // well. ASSERT stops the test before the loop indexes the rows.
    ASSERT_EQ(216u, table->Members().size());
    for (size_t i = 0; i < table->Members().size(); ++i)
        for (int mode = 0; mode < 3; ++mode)
        {
            std::vector<int> ids;
            ASSERT_EQ(disp::kOk, table->GetIDsOfNames({Cased(kRows[i].Name, mode)}, ids)) << kRows[i].Name;
            EXPECT_EQ(static_cast<int>(i + 1), ids[0]) << Cased(kRows[i].Name, mode);
        }
    // One unknown name among known ones is enough to make the whole lookup report
    // DISP_E_UNKNOWNNAME.
    std::vector<int> ids;
    EXPECT_EQ(disp::DISP_E_UNKNOWNNAME,
              info.Dispatch()->GetIDsOfNames({"MakeUpper", "NoSuch", "MakeLower"}, ids));
}

// Builds arguments of the declared kinds; every function has a body now and answers.
TEST(DatabaseInfoCatalogueTest, FunctionsAnswerWithTheirBodies)
{
    CMigravaDatabaseInfo info;
    for (const char* name : {"FindCommon", "GetRandomValue", "GetComments"})
    {
        std::vector<int> ids;
        ASSERT_EQ(disp::kOk, info.Dispatch()->GetIDsOfNames({name}, ids));
        // Ids start at 1 and the member vector at 0, hence the subtraction.
        const disp::DispatchMember& member = info.Dispatch()->Members()[ids[0] - 1];
        disp::DispParams params;
        // An 'N' parameter gets an empty node set and any other kind the text "1", so the argument
        // count always fits the declaration.
        for (char kind : member.Parameters)
            params.Arguments.push_back(kind == 'N' ? disp::Variant::FromNodes({})
                                                   : disp::Variant::FromText("1"));
        disp::Variant result;
        disp::ExcepInfo exception;
        EXPECT_EQ(disp::kOk, info.Dispatch()->Invoke(ids[0], &params, &result, &exception, nullptr)) << name;
        EXPECT_EQ("", exception.Description) << name;
    }
}

// One call and its expected outcome. The expression is pasted into a double-quoted XML attribute,
// so it must quote its strings with apostrophes and write "<" as "&lt;".
struct CallRow
{
    const char* Expression;
    const char* Expected; // "ERROR ..." matches a failure whose text holds the rest
    bool Copy;
};

// Runs rule functions the way a stylesheet does. The info object lives as long as one test, so a
// variable stored by one Call can be read by the next, and the order of rows can matter.
class RuleCallTest : public ::testing::Test
{
protected:
    // Begins each test without text or XML variables, and points the output folder into the test's
    // own folder, where file mode writes its XML variables.
    void SetUp() override
    {
        info.ClearVariables();
        info.ClearXMLVariables();
        info.m_outputFolder = folder.Path("out");
    }

    // Runs one expression through xsl:value-of (copy: xsl:copy-of); the error text when it fails.
    std::string Call(const std::string& expression, bool copy = false)
    {
        // A new transformer serves each call; what carries over between calls is the state of
        // info.
        auto transformer = xml::CreateXMLTransformer(0);
        const std::string instruction = copy ? "copy-of" : "value-of";
        EXPECT_TRUE(transformer->LoadStylesheet(tt::Stylesheet(
            "<xslt:output method=\"xml\" omit-xml-declaration=\"yes\"/><xslt:template match=\"/\">"
            "<o><xslt:" +
            instruction + " select=\"" + expression + "\"/></o></xslt:template>")));
        // The two items are what //item selects in the rows: the first is empty, the second has
        // the text "two", and @n tells them apart.
        EXPECT_TRUE(transformer->LoadInput("<doc><item n=\"1\"/><item n=\"2\">two</item></doc>", ""));
        if (!transformer->Transform({info.MakeExtension()}))
            return "ERROR " + transformer->GetLastErrorText();
        std::string result = transformer->GetResult();
        while (!result.empty() && result.back() == '\n')
            result.pop_back();
        // An empty result is serialised as the short tag, which the cutting below could not
        // handle.
        if (result == "<o/>")
            return std::string();
        // Cuts the three characters of "<o>" and the four of "</o>": "<o>ab</o>" has nine
        // characters, so two are kept from offset 3.
        return result.size() >= 7 ? result.substr(3, result.size() - 7) : result;
    }

    // An expectation that starts with "ERROR " loses those six characters, and the rest may stand
    // anywhere in the result; other expectations must match exactly.
    void Check(const CallRow& row)
    {
        const std::string got = Call(row.Expression, row.Copy);
        const std::string expected = row.Expected;
        if (expected.rfind("ERROR ", 0) == 0)
            EXPECT_NE(std::string::npos, got.find(expected.substr(6))) << row.Expression << " gave " << got;
        else
            EXPECT_EQ(expected, got) << row.Expression;
    }

    tt::RuleFolder folder;
    CMigravaDatabaseInfo info;
};

TEST_F(RuleCallTest, CallsConvertArgumentsAndResults)
{
    // Twenty-one arguments in one call. The string is a named local because its row keeps only the
    // c_str() pointer, which must stay valid until the loop ends.
    const std::string twentyOne = "db:MakeUpper(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21)";
    // The literals with \x80 and \xA0 are split because a hex escape takes in all hex digits that
    // follow, and B and b are such digits. Malformed XML given to nodeset does not fail the
    // transformation: it answers a document with an Error element. Wrong argument counts and types
    // do fail it, and the error text names the function.
    const CallRow rows[] = {
        {"db:makeupper('abc\xC3\xA4')", "ABC\xC3\x84", false},
        {"db:MAKELOWER('\xC3\x80"
         "B')",
         "\xC3\xA0"
         "b",
         false},
        {"db:MakeUpper('12-+')", "12-+", false},
        {"db:MakeUpper(2.5)", "2.5", false},
        {"db:MakeLowerUppers('XMLParser')", "xmlParser", false},
        {"db:ResetVariableMap()", "1", false},
        {"count(db:GetOptions())", "0", false},
        {"db:nodeset('&lt;a>&lt;b>x&lt;/b>&lt;/a>')/a/b", "x", false},
        {"db:NodeSet('&lt;a>&lt;b>x&lt;/b>&lt;/a>')", "<a><b>x</b></a>", true},
        {"count(db:nodeset('&lt;a')//Error)", "1", false},
        {"db:CheckOptions(//item)", "", false},
        {"db:MakeUpper()", "ERROR MakeUpper failed: DISP_E_BADPARAMCOUNT", false},
        {"db:MakeUpper('a', 'b')", "ERROR MakeUpper failed: DISP_E_BADPARAMCOUNT", false},
        {twentyOne.c_str(), "ERROR MakeUpper failed: DISP_E_BADPARAMCOUNT", false},
        {"db:GetRandomValue('abc', 1)",
         "ERROR GetRandomValue failed: DISP_E_TYPEMISMATCH, argument 1 from the last", false},
        {"db:FindCommon('abcd', 'abxd', '1')", "b", false},
        {"db:NoSuchFunction()", "ERROR ", false},
    };
    for (const CallRow& row : rows)
        Check(row);
}

// The leading run of ASCII capitals is lowered except for its last letter; a run of one is lowered
// whole. In "XMLParser" the run is XMLP, so P stays and the result is "xmlParser"; "ABC" gives
// "abC" and "Ab" gives "ab". A text that starts with a digit, a lower-case letter or a non-ASCII
// letter has no such run and comes back unchanged.
TEST(MakeLowerUppersTest, LowersTheLeadingCapitalsButTheLastBeforeLowerCase)
{
    const std::pair<const char*, const char*> rows[] = {
        {"XMLParser", "xmlParser"},
        {"ABC", "abC"},
        {"AB", "aB"},
        {"Ab", "ab"},
        {"A", "a"},
        {"aB", "aB"},
        {"", ""},
        {"1AB", "1AB"},
        {"\xC3\x84"
         "BC",
         "\xC3\x84"
         "BC"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.second, MakeLowerUppers(row.first)) << row.first;
}

// The rows store and read inside one concat, so they depend on its arguments being evaluated from
// left to right. The setters add nothing to the joined text.
TEST_F(RuleCallTest, TextVariablesClearCopyAndFindByPrefix)
{
    // Group names are case-sensitive: 'G' does not find what 'g' stored. CopyVariables('A', 'B',
    // 'G') makes x_B from A_x in group X_G, but A_y_B, which already ends in _B, gives no y_B_B;
    // with no match it answers Error. The lookup by pattern finds the stored StartFnOpen for the
    // longer StartFnOpenFile with PASCAL and CS, but not with VB.
    const CallRow rows[] = {
        {"concat(db:SetVariable('n', 5, 'g'), db:GetVariable('n', 'g'), '|', db:GetVariable('n', 'G'))", "5|",
         false},
        // ClearVariable: substring of group + delimiter + name; empty values stay.
        {"concat(db:SetVariable('a', 1, 'grp'), db:SetVariable('b', 2, 'xgrp'), db:SetVariable('c', '', "
         "'grp'), "
         "db:SetVariable('d', 4, 'other'), db:ClearVariable('', 'grp'), db:GetVariable('a', 'grp'), "
         "db:GetVariable('b', 'xgrp'), db:GetVariable('d', 'other'))",
         "4", false},
        {"concat(db:SetVariable('A_x', 1, 'X_G'), db:SetVariable('A_y_B', 2, 'X_G'), db:CopyVariables('A', "
         "'B', 'G'), "
         "db:GetVariable('x_B', 'X_G'), db:GetVariable('y_B_B', 'X_G'), db:CopyVariables('Z', 'B', 'G'))",
         "Ok1Error", false},
        {"concat(db:SetGlobalVariable('StartFnOpen', 'v1', 'FnXConvMapp'), "
         "db:GetGlobalVariableByRegExp('PASCAL', 'CS', 'StartFnOpenFile', 'FnXConvMapp'), '|', "
         "db:GetGlobalVariableByRegExp('PASCAL', 'VB', 'StartFnOpenFile', 'FnXConvMapp'), '|', "
         "db:GetGlobalVariableByRegExp('CRYSTAL', 'CS', 'StartFnClose', 'FnXConvMapp'))",
         "v1||", false},
    };
    for (const CallRow& row : rows)
        Check(row);
}

// Covers both storage modes of XML variables, switched by m_optimizeByPerformance on the same info
// object.
TEST_F(RuleCallTest, XmlVariablesHoldCopiesInMemoryAndFilesInFileMode)
{
    info.m_optimizeByPerformance = true;
    // The rows build on each other: the first stores x with two items, giving the count 2 followed
    // by the second item's @n, and the last clears group g through an empty name, so x then
    // answers an Error element. A missing variable is reported in the same way and does not fail
    // the call.
    const CallRow memory[] = {
        {"concat(db:SetVariableXML('x', //item, 'g'), count(db:GetVariableXML('x', 'g')), "
         "db:GetVariableXML('x', 'g')[2]/@n)",
         "22", false},
        {"count(db:GetVariableXML('missing', 'g')//Error)", "1", false},
        {"concat(db:SetGlobalXMLVariableExt('y', //item[2], 'g'), db:GetGlobalXMLVariableExt('y', 'g'))",
         "two", false},
        {"concat(db:ClearVariableXML('', 'g'), count(db:GetVariableXML('x', 'g')//Error))", "1", false},
    };
    for (const CallRow& row : memory)
        Check(row);

    info.m_optimizeByPerformance = false;
    // In file mode the getter hands back only an Info note instead of the nodes; the content has
    // to be read from the file.
    EXPECT_EQ("Use external xml", Call("concat(db:SetVariableXMLExt('f', //item, 'g'), "
                                       "db:GetVariableXMLExt('f', 'g')/Info)"));
    // The setter publishes the file's path in a global variable. Only its beginning is compared
    // below, as the rest of the name is not fixed by this test.
    const std::string path = Call("db:GetGlobalVariable('XmlVariablePath', 'XmlVariablePath')");
    EXPECT_EQ(folder.Path("out/ParsedObjects/TMP"),
              path.substr(0, folder.Path("out/ParsedObjects/TMP").size()));
    std::ifstream file(path);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The nodes are written under one SQL root, in document order, with no XML declaration and no
    // line end after it.
    EXPECT_EQ("<SQL><item n=\"1\"/><item n=\"2\">two</item></SQL>", text);
    EXPECT_EQ("1",
              Call("concat(db:ClearVariableXML('f', 'g'), count(db:GetVariableXMLExt('f', 'g')//Error))"));
    // Clearing the variable deletes its file too, not just the record of it.
    EXPECT_FALSE(std::ifstream(path).good());

    // A folder that cannot be written records nothing: the getter answers the error reply.
    folder.Write("blocked", "a file where the folder should be");
    // The output folder is now a regular file, so no folder can be created below it.
    info.m_outputFolder = folder.Path("blocked");
    EXPECT_EQ(
        "1",
        Call("concat(db:SetVariableXMLExt('u', //item, 'g'), count(db:GetVariableXMLExt('u', 'g')//Error))"));
}

} // namespace

namespace
{

// In the version descriptors the third and fourth values come back as major and minor version. An
// unset value of -1 shows in two ways: the major version stays -1, while the subtype and the minor
// version are read as unsigned 32-bit numbers and give 4294967295.
TEST_F(RuleCallTest, DescriptorsOfBothDatabases)
{
    IMVDBPtr<CMVDBDatabaseInfo> source =
        new CMVDBDatabaseInfo(DB_VERSION_INFO(2, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1));
    IMVDBPtr<CMVDBDatabaseInfo> target =
        new CMVDBDatabaseInfo(DB_VERSION_INFO(4, -1, 11, 0, -1, -1, 36, -1, -1, -1, -1, -1));
    info.m_dbHelper.set_SourceDatabaseInfo(source.Get());
    info.m_dbHelper.set_TargetDatabaseInfo(target.Get());
    info.m_conversionStage = 3;
    info.m_objectId = -2;
    const CallRow rows[] = {
        {"concat(db:GetSourceDatabase(), '/', db:GetSourceDatabaseFull(), '/', db:GetDestDatabase())",
         "MSSQL/MSSQLServer/MySQL", false},
        {"concat(db:GetTargetDatabaseMajorVersion(), '/', db:GetTargetDatabaseMinorVersion(), '/', "
         "db:GetSourceDatabaseSubType(), '/', db:GetConversionStage(), '/', db:GetConvertingObjectId())",
         "11/0/4294967295/3/-2", false},
        {"db:GetDatabaseXml()",
         "<DB><SourceDataBase value=\"MSSQL\"/><SourceDataBaseFull value=\"MSSQLServer\"/>", true},
    };
    // Compares only the beginning, unlike Check, because the text from GetDatabaseXml goes on
    // after the part the row names.
    for (const CallRow& row : rows)
    {
        const std::string got = Call(row.Expression, row.Copy);
        EXPECT_EQ(0u, got.find(row.Expected)) << row.Expression << " gave " << got;
    }
    *target->GetDbmsVersionPtr() = DB_VERSION_INFO(36, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1);
    // The descriptor was changed in place through its pointer, and the next call already answers
    // with the new values.
    EXPECT_EQ("-1/4294967295",
              Call("concat(db:GetTargetDatabaseMajorVersion(), '/', db:GetTargetDatabaseMinorVersion())"));
}

} // namespace

namespace
{

// The return value tells whether the program ran, not whether it succeeded: /bin/false, a shell
// that kills itself and a run ended by the time-out all give true, with the outcome in status.
// Only the program that cannot be started gives false.
TEST(RuleProcessTest, RunsArgumentVectorsWithAddedVariablesAndKillsTheGroupAtTheTimeOut)
{
    tt::RuleFolder folder;
    Mve::MVProcessStatus status;
    EXPECT_TRUE(CMigravaDatabaseInfo::RunProcessAndWait({"/bin/true"}, "", {}, 0, &status));
    EXPECT_EQ(0, status.exitCode);
    EXPECT_TRUE(CMigravaDatabaseInfo::RunProcessAndWait({"/bin/false"}, "", {}, 0, &status));
    EXPECT_EQ(1, status.exitCode);
    EXPECT_TRUE(
        CMigravaDatabaseInfo::RunProcessAndWait({"/bin/sh", "-c", "kill -TERM $$"}, "", {}, 0, &status));
    EXPECT_EQ(SIGTERM, status.signal);
    EXPECT_FALSE(
        CMigravaDatabaseInfo::RunProcessAndWait({folder.Path("missing-program")}, "", {}, 0, &status));
    EXPECT_FALSE(status.started);

    // An argument with blanks and ";" arrives whole; an added variable is seen; the folder is used.
    EXPECT_TRUE(CMigravaDatabaseInfo::RunProcessAndWait(
        {"/bin/sh", "-c", "printf '%s|%s' \"$1\" \"$MV_RULE_TEST\" > out.txt", "sh", "a b; rm -rf x"},
        folder.Root(), {{"MV_RULE_TEST", "seen"}}, 0, &status));
    // The word "sh" after the script text fills $0, so the argument with the semicolon is $1 and
    // is printed, not executed. The relative out.txt lands in the folder passed as working
    // directory.
    EXPECT_EQ("a b; rm -rf x|seen", folder.Read("out.txt"));

    // A sleeper and its own child are killed at the time-out.
    bool timedOut = false;
    // The shell starts a sleeper in the background, records its process id and waits for it.
    // Killing the shell alone would leave the sleeper running, which the loop below would notice.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(
        CMigravaDatabaseInfo::RunProcessAndWait({"/bin/sh", "-c", "sleep 30 & echo $! > child.pid; wait"},
                                                folder.Root(), {}, 300, &status, &timedOut));
    EXPECT_TRUE(timedOut);
    EXPECT_EQ(SIGKILL, status.signal);
    // Far below the 30 seconds of the sleeper, so the call cannot have simply waited for it to
    // end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    const int child = std::atoi(folder.Read("child.pid").c_str());
    // A process id of 0 has no folder in /proc and would pass for a process that is gone, so the
    // test stops here.
    ASSERT_GT(child, 0);
    bool gone = false;
    // The sleeper may vanish a little after its shell, so the state is polled up to 200 times with
    // 10 ms between tries, about two seconds.
    for (int i = 0; i < 200 && !gone; ++i)
    {
        std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The stat line reads like "4711 (sleep) Z 1", and the command name may itself hold
        // parentheses. The last ")" therefore marks its end, here at offset 11, with the state
        // letter two further at 13.
        const size_t close = line.rfind(')');
        // A zombie counts as gone: it has been killed and merely waits for its parent to collect
        // it.
        gone = !stat.good() || (close != std::string::npos && line.compare(close + 2, 1, "Z") == 0);
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone);
}

// A stand-alone source database that derives its answers from the names it is asked for, so found,
// found but empty, and not found can each be provoked.
class TargetInfo : public CMVDBDatabaseInfo
{
public:
    TargetInfo() : CMVDBDatabaseInfo(DB_VERSION_INFO(7, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1)) {}
    // Answers for kind 0 only. The name "none" fails with -1, "empty" succeeds with an empty
    // target, and any other name gets the prefix T_.
    int GetIdentifierTarget(int32_t kind, const char*, const char*, const char* name, const char*,
                            std::string& target) override
    {
        if (kind != 0 || std::string(name) == "none")
            return -1;
        target = std::string(name) == "empty" ? "" : "T_" + std::string(name);
        return 0;
    }
    // Knows the type of "v" alone; other names give an empty type and -1.
    int GetIdentifierType(const char* name, std::string& type) override
    {
        type = std::string(name) == "v" ? "INT" : "";
        return type.empty() ? -1 : 0;
    }
};

// FindIdentifierTarget separates two cases that look alike in GetIdentifierTargetName: "empty"
// gives no text but 1, while "none" gives no text as well. Asking for 'View' gives 0, as the
// source answers for tables only.
TEST_F(RuleCallTest, IdentifierTargetsAndTypes)
{
    IMVDBPtr<TargetInfo> source = new TargetInfo;
    info.m_dbHelper.set_SourceDatabaseInfo(source.Get());
    const CallRow rows[] = {
        {"concat(db:GetIdentifierTargetName('Table', '', 's', 'a', ''), '/', "
         "db:FindIdentifierTarget('Table', '', 's', 'a', ''))",
         "T_a/1", false},
        {"concat(db:GetIdentifierTargetName('Table', '', 's', 'empty', ''), '/', "
         "db:FindIdentifierTarget('Table', '', 's', 'empty', ''))",
         "/1", false},
        {"concat(db:GetIdentifierTargetName('Table', '', 's', 'none', ''), '/', "
         "db:FindIdentifierTarget('View', '', 's', 'a', ''))",
         "/0", false},
        {"concat(db:GetIdentifierType('v'), '/', db:GetIdentifierType('w'))", "INT/", false},
    };
    for (const CallRow& row : rows)
        Check(row);
}

} // namespace

namespace
{

TEST(ExtractStatisticsTest, DecodesTheItemNamesIntoFourSections)
{
    // Variable keys are the group, the delimiter and the item name; the group passed to
    // ExtractStatistics selects which keys count.
    const std::string key = std::string("G") + "_MGRVA_VAR_DEL_";
    // The marker inside an item name decides its section, and the value is the number of
    // occurrences. Length_FnNameSystem becomes System.Length under the system functions. The entry
    // of the group "other" and the item "plain", which has no marker, are left out.
    const std::unordered_map<std::string, std::string> variables = {
        {key + "Length_FnNameSystem", "5"},
        {key + "Button1_VarName_Caption_ClassName_TButton_UnitName_Unit1", "2"},
        {key + "Red_EnumNameUnit_TColor", "4"},
        {key + "Form1ObjectExtent_TForm1", "3"},
        {"other" + std::string("_MGRVA_VAR_DEL_") + "XObjectExtent_Y", "9"},
        {key + "plain", "1"},
    };
    // The sections come in a fixed order although an unordered map has none.
    EXPECT_EQ("Class \tTForm1\t\t3\toccurence(s);\n"
              "Class Variable\tTButton.Caption.Button1\tUnit1\t2\toccurence(s);\n"
              "Enum Unit Variable\tTColor.Red\t\t4\toccurence(s);\n"
              "System Function\tSystem.Length\t\t5\toccurence(s);\n",
              ExtractStatistics(variables, "G"));
    // Nothing follows the unit marker, so the unit column stays empty but keeps its tab.
    const std::unordered_map<std::string, std::string> shortened = {
        {key + "B_VarName_C_ClassName_K_UnitName_", "1"}};
    EXPECT_EQ("Class Variable\tK.C.B\t\t1\toccurence(s);\n", ExtractStatistics(shortened, "G"));
    EXPECT_EQ("", ExtractStatistics(variables, "None"));
}

} // namespace

namespace
{

TEST(GlobalStateBlockTest, MapAndListBlocksHaveTheirBytesAndLyingBlocksAreRefused)
{
    // A block is a four-byte little-endian count, then each text as a four-byte length and its
    // bytes. One pair "k" and "vv" takes 4 + 4 + 1 + 4 + 2 = 15 bytes. The expected strings are
    // given their length because they contain zero bytes.
    const std::string map = EncodeMapBlock({{"k", "vv"}});
    EXPECT_EQ(std::string("\x01\0\0\0\x01\0\0\0k\x02\0\0\0vv", 15), map);
    EXPECT_EQ(std::string("\x02\0\0\0\x01\0\0\0a\0\0\0\0", 13), EncodeListBlock({"a", ""}));

    // The old entries show that a successful decode replaces the map's content and does not merge
    // into it.
    std::unordered_map<std::string, std::string> target = {{"old", "1"}, {"older", "2"}};
    ASSERT_TRUE(DecodeMapBlock(EncodeMapBlock({{"a", "1"}, {"b", "2"}}), target));
    EXPECT_EQ((std::unordered_map<std::string, std::string>{{"a", "1"}, {"b", "2"}}), target);

    const std::string lying[] = {
        std::string("\x01\0\0\0\x09\0\0\0k\x02\0\0\0vv", 15), // key length past the end
        std::string("\xff\xff\xff\x7f", 4),                   // count past the end
        map.substr(0, 14),                                    // cut short
        map + "x",                                            // bytes left over
        std::string(),
    };
    for (const std::string& block : lying)
    {
        EXPECT_FALSE(DecodeMapBlock(block, target));
        // A refused block leaves the map with the two entries of the last good decode.
        EXPECT_EQ(2u, target.size());
    }
    std::vector<std::string> list = {"kept"};
    // The entry claims five bytes where only two follow, so the list keeps its old content.
    EXPECT_FALSE(DecodeListBlock(std::string("\x01\0\0\0\x05\0\0\0ab", 10), list));
    EXPECT_EQ(std::vector<std::string>{"kept"}, list);
    EXPECT_TRUE(DecodeListBlock(EncodeListBlock({"x", "y"}), list));
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), list);
}

} // namespace

namespace
{

// Blanks are trimmed for the SQL Server source and kept for the second one. The brackets make them
// visible in the result.
TEST_F(RuleCallTest, NormalizeIdentifierTrimsForSqlServerAndRemembersItsAnswers)
{
    IMVDBPtr<CMVDBDatabaseInfo> mssql =
        new CMVDBDatabaseInfo(DB_VERSION_INFO(2, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1));
    IMVDBPtr<CMVDBDatabaseInfo> postgres =
        new CMVDBDatabaseInfo(DB_VERSION_INFO(7, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1));
    info.m_dbHelper.set_SourceDatabaseInfo(mssql.Get());
    EXPECT_EQ("[abc]", Call("concat('[', db:NormalizeIdentifier(' abc '), ']')"));
    info.m_dbHelper.set_SourceDatabaseInfo(postgres.Get());
    // " abc " still comes back trimmed after the source has changed, because the first answer is
    // remembered by identifier and found again under the function's lower-case name. " xyz " was
    // not asked before and keeps its blanks.
    EXPECT_EQ(
        "[abc]|[ xyz ]",
        Call("concat('[', db:normalizeidentifier(' abc '), ']|[', db:NormalizeIdentifier(' xyz '), ']')"));
}

} // namespace
