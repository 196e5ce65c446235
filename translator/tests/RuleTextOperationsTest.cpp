// Text, date, number-base, parameter-renaming, script-text and COBOL layout functions of
// "urn:DatabaseInfo", directly and through the dispatch table.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <future>
#include <regex>

#include "CMVDBDatabaseInfo.h"
#include "CMigravaDatabaseInfo.h"
#include "MVDBOptionAccess.h"
#include "RuleFiles.h"
#include "RuleTextOperations.h"
#include "TranslatorTestSupport.h"

namespace
{

using disp::Variant;

Variant T(const std::string& text)
{
    return Variant::FromText(text);
}

Variant D(double value)
{
    return Variant::FromDouble(value);
}

// Goes through the dispatch table, so a test that uses it covers the registered name and the
// argument passing as well as the function. A failed Invoke is recorded and the test continues.
Variant Call(CMigravaDatabaseInfo& info, const std::string& name, std::vector<Variant> args)
{
    std::vector<int> ids;
    EXPECT_EQ(disp::kOk, info.Dispatch()->GetIDsOfNames({name}, ids)) << name;
    disp::DispParams params;
    params.Arguments.assign(args.rbegin(), args.rend());
    Variant result;
    disp::ExcepInfo exception;
    unsigned argumentError = 0;
    EXPECT_EQ(disp::kOk, info.Dispatch()->Invoke(ids.at(0), &params, &result, &exception, &argumentError))
        << name << ": " << exception.Description;
    return result;
}

// Only the product number varies between tests; the other version fields are fixed. Callers keep
// the returned pointer in a local while the helper of the info object works with it.
IMVDBPtr<CMVDBDatabaseInfo> Info(int dbms)
{
    return IMVDBPtr<CMVDBDatabaseInfo>(
        new CMVDBDatabaseInfo(DB_VERSION_INFO(dbms, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1)));
}

// The value is taken by copy because SetParam wants the address of a std::string, while callers
// pass literals.
void SetTextOption(IMVDBDatabaseInfo2* info, const char* name, std::string value)
{
    SetParam<IMVDBDatabaseInfo2, std::string>(info, name, &value);
}

// The call is stored, not run, so that RunRows can start it on a thread of its own. Expected is
// always text; numeric results pass through N first.
struct Row
{
    const char* What;
    std::function<std::string()> Call;
    std::string Expected;
};

// Every row must end within a second.
void RunRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows)
    {
        // A separate thread lets the test give up on a call that loops forever, which a direct
        // call could not do.
        auto future = std::async(std::launch::async, row.Call);
        if (future.wait_for(std::chrono::seconds(1)) != std::future_status::ready)
        {
            ADD_FAILURE() << row.What << " did not end within 1 s";
            // The destructor of a future from std::async waits for its thread, so returning here
            // would hang on the stuck call. Ending the process at once avoids that wait.
            std::_Exit(1);
        }
        EXPECT_EQ(row.Expected, future.get()) << row.What;
    }
}

// %g drops trailing zeros, so 3.0 becomes "3" and 1.5 stays "1.5". It keeps six significant
// digits: 1000000 would print as "1e+06", so expected values have to be short.
std::string N(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Sets the process time zone to UTC for each test and puts the old one back afterwards, because TZ
// is shared by every test in the process.
class UtcZone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        // Copied into a string, since the pointer from getenv may no longer be valid after setenv.
        m_zone = zone != nullptr ? zone : "";
        m_hadZone = zone != nullptr;
        setenv("TZ", "UTC", 1);
        // Makes the C library read TZ again; it is needed after each change of the variable, in
        // TearDown too.
        tzset();
    }
    void TearDown() override
    {
        // An unset TZ and an empty TZ are different settings, and m_zone is empty for both; the
        // flag decides which one is restored.
        if (m_hadZone)
            setenv("TZ", m_zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_zone;
    bool m_hadZone = false;
};

} // namespace

TEST(RuleTextOperationTest, TextPatternAndNamingCases)
{
    // Must exist before the rows run, since the entries they leave are counted afterwards.
    tt::LogScope log;
    // Byte 0 is the offset's own; a zero byte ends a field's text but not the field.
    const std::string form = std::string("\x01", 1) + "a" + std::string("\x05\x00\x05", 3) + "b" +
                             std::string("\x00z\x05", 3) + "c";
    // Matches may overlap when counted: "aa" starts at 0, 1 and 2 in "aaaa", hence 3. Replacement
    // mode 0 takes every match, 1 the first, 2 the last, and 3 changes nothing; the fraction is
    // cut, so 1.9 acts as 1. CommonRun starts both texts at the same zero-based position: from 1,
    // "bcd" and "bxd" share "b". In the form data the field holding only a zero byte adds no
    // value, and b, zero, z gives "b". The documentation comment with a comma in it is left out.
    RunRows({
        {"overlapping count", [] { return N(CountSubstrings("aaaa", "aa")); }, "3"},
        {"absent count", [] { return N(CountSubstrings("abc", "x")); }, "0"},
        {"empty part counts 0", [] { return N(CountSubstrings("abc", "")); }, "0"},
        {"after last", [] { return SubstringAfterLast("a.b.c", "."); }, "c"},
        {"after last, absent", [] { return SubstringAfterLast("abc", "x"); }, "abc"},
        {"after last, multi-byte", [] { return SubstringAfterLast("ä.öü", "."); }, "öü"},
        {"replace every", [] { return ReplaceText("a-b-c", "-", "+", 0); }, "a+b+c"},
        {"replace first", [] { return ReplaceText("a-b-c", "-", "+", 1); }, "a+b-c"},
        {"replace last", [] { return ReplaceText("a-b-c", "-", "+", 2); }, "a-b+c"},
        {"mode 3 keeps", [] { return ReplaceText("a-b-c", "-", "+", 3); }, "a-b-c"},
        {"mode 1.9 is 1", [] { return ReplaceText("a-b-c", "-", "+", 1.9); }, "a+b-c"},
        {"no rescan", [] { return ReplaceText("aa", "a", "aa", 0); }, "aaaa"},
        {"empty search keeps", [] { return ReplaceText("abc", "", "+", 0); }, "abc"},
        {"part is no whole match", [] { return N(WholeMatch("abc", "b")); }, "0"},
        {"whole match", [] { return N(WholeMatch("abc", ".b.")); }, "1"},
        {"bad pattern", [] { return N(WholeMatch("abc", "(")); }, "0"},
        {"common run", [] { return CommonRun("abcd", "abxd", "0"); }, "ab"},
        {"common run from 1", [] { return CommonRun("abcd", "abxd", " 1 "); }, "b"},
        {"start past the end", [] { return CommonRun("abcd", "abxd", "5"); }, ""},
        {"negative start", [] { return CommonRun("abcd", "abxd", "-1"); }, ""},
        {"camel case", [] { return CamelCaseName("ORDER__LINE-ID", 1); }, "OrderLineId"},
        {"camel case, small first", [] { return CamelCaseName("EMP_NAME", 0); }, "empName"},
        {"form fields", [form] { return FormPropertyValues(form, "0"); },
         "a__MV_DELIM_DOT__b__MV_DELIM_DOT__c"},
        {"form offset at the end", [form] { return FormPropertyValues(form, "1B"); }, ""},
        {"form negative offset", [form] { return FormPropertyValues(form, "-1"); }, ""},
        {"documentation comments",
         [] { return DocumentationComments("/** first **/ x /** sec, ond **/ /** second **/"); },
         "/** first **/\n /** second **/\n "},
        {"procedure name for HiRDB", [] { return PrepareProcedureIdentifier(1, 10, 6, "PKG.PROC$1"); },
         "PKG_PROC_1"},
        {"function name kept", [] { return PrepareProcedureIdentifier(1, 10, 5, "PKG.PROC$1"); },
         "PKG.PROC$1"},
        {"other products kept", [] { return PrepareProcedureIdentifier(2, 10, 6, "PKG.PROC$1"); },
         "PKG.PROC$1"},
    });
    // The unclosed "(" gives 0 like a plain mismatch, so the log entry is what tells them apart.
    // CommonRun gives empty text for both bad start positions but leaves one entry.
    EXPECT_EQ(1, log->Count("RegexMatch"));
    EXPECT_EQ(1, log->Count("FindCommon"));

    // RefCursorStep keeps its state between calls, so the order of the keywords is the test.
    // SELECT raises the number, ELSE returns to the value held at IF (1), and END goes on with the
    // highest one reached (3). An unknown word such as "x" changes nothing.
    std::string indexes;
    for (const char* keyword :
         {"NULL", "SELECT", "IF", "SELECT", "SELECT", "ELSE", "SELECT", "END", "END", "x"})
        indexes += std::to_string(RefCursorStep(keyword));
    EXPECT_EQ("0112312333", indexes);
    // NULL sets the count back to 0 from 3, which also leaves no state for later callers in this
    // process.
    EXPECT_EQ(0, RefCursorStep("NULL"));
}

// Lower-case digits are not folded: "f" counts as its character code 102 less 55, which is 47, so
// "ff" gives 47 * 16 + 47 = 799, while "FF" gives 255. The lowest 64-bit value is a row of its own
// because its magnitude does not fit the signed type. Bases 1 and 37, just outside 2 to 36, give
// empty text.
TEST(RuleTextOperationTest, NumberBasesCharactersAndComparison)
{
    // CompareUnsigned works on digit text without leading zeros: the longer text is greater, and
    // equal lengths compare digit by digit, so "000" equals "". Utf16Length counts 1 for a, 1 for
    // é and 2 for the emoji, which needs a surrogate pair. The empty literal between two escapes
    // keeps the result a chain of text pieces. CorrectCobolName cuts after the given delimiter;
    // with only two dots, 3 finds none and the name stays whole.
    RunRows({
        {"FF", [] { return N(NumberFromBase("FF", "16")); }, "255"},
        {"ff", [] { return N(NumberFromBase("ff", "16")); }, "799"},
        {"777 octal", [] { return N(NumberFromBase("777", "8")); }, "511"},
        {"empty", [] { return N(NumberFromBase("", "16")); }, "0"},
        {"to hex", [] { return NumberToBase("255", "16"); }, "FF"},
        {"to base 36", [] { return NumberToBase("35", "36"); }, "Z"},
        {"negative", [] { return NumberToBase("-10", "2"); }, "-1010"},
        {"zero", [] { return NumberToBase("0", "2"); }, "0"},
        {"lowest", [] { return NumberToBase("-9223372036854775808", "16"); }, "-8000000000000000"},
        {"base 1", [] { return NumberToBase("5", "1"); }, ""},
        {"base 37", [] { return NumberToBase("5", "37"); }, ""},
        {"escape inside", [] { return HexEscapesToChar("ab\\x41cd"); }, "'ab' + CHAR(65) + 'cd'"},
        {"escape alone", [] { return HexEscapesToChar("\\x41"); }, "CHAR(65)"},
        {"two escapes", [] { return HexEscapesToChar("\\x41\\x42"); }, "CHAR(65) + '' + CHAR(66)"},
        {"no escape", [] { return HexEscapesToChar("abc"); }, "'abc'"},
        {"equal with zeros", [] { return N(CompareUnsigned("0012", "12")); }, "0"},
        {"shorter is smaller", [] { return N(CompareUnsigned("9", "10")); }, "-1"},
        {"same length", [] { return N(CompareUnsigned("100", "099")); }, "1"},
        {"zeros and empty", [] { return N(CompareUnsigned("000", "")); }, "0"},
        {"UTF-16 units", [] { return N(Utf16Length("aé😀")); }, "4"},
        {"no units", [] { return N(Utf16Length("")); }, "0"},
        {"COBOL name after 2", [] { return CorrectCobolName("A.B.C", ".", 2); }, "C"},
        {"COBOL name after 3", [] { return CorrectCobolName("A.B.C", ".", 3); }, "A.B.C"},
        {"COBOL name after 0", [] { return CorrectCobolName("A.B.C", ".", 0); }, "A.B.C"},
    });
}

// Runs under the UTC fixture, so no daylight-saving change or local offset can move the expected
// times.
TEST_F(UtcZone, DatesReadFormatAndDiffer)
{
    tt::LogScope log;
    // Fields out of range carry over: month 13 of 2024 becomes January 2025, and 09:05:75 becomes
    // 09:06:15. A formatted result of 130 characters is too long and gives empty text. DaysBetween
    // is the second date less the first: 36 hours are 1.5 days, and swapping the dates changes the
    // sign.
    RunRows({
        {"year", [] { return FormatDateTime("2024-02-03 09:05:07", "%Y"); }, "2024"},
        {"day first", [] { return FormatDateTime("2024-02-03 09:05:07", "%d.%m.%Y"); }, "03.02.2024"},
        {"month 13", [] { return FormatDateTime("2024-13-01 00:00:00", "%Y-%m"); }, "2025-01"},
        {"second 75", [] { return FormatDateTime("2024-02-03 09:05:75", "%H:%M:%S"); }, "09:06:15"},
        {"too long a result", [] { return FormatDateTime("2024-02-03 09:05:07", std::string(130, 'x')); },
         ""},
        {"empty", [] { return FormatDateTime("", "%Y"); }, ""},
        {"short", [] { return FormatDateTime("2024-02-03", "%Y"); }, ""},
        {"before 1970", [] { return FormatDateTime("1960-01-01 00:00:00", "%Y"); }, ""},
        {"a day and a half", [] { return N(DaysBetween("2024-02-03 00:00:00", "2024-02-04 12:00:00")); },
         "1.5"},
        {"swapped", [] { return N(DaysBetween("2024-02-04 12:00:00", "2024-02-03 00:00:00")); }, "-1.5"},
        {"diff of a short text", [] { return N(DaysBetween("2024", "2024-02-04 12:00:00")); }, "0"},
    });
    // The four are the empty, the short and the 1960 text of FormatDateTime, and the "2024" given
    // to DaysBetween. Its result 0 also means equal dates, so only the log shows that a text was
    // refused.
    EXPECT_EQ(4, log->Count("is no date after 1970"));
    const std::string now = CurrentDateTime();
    // The current time cannot be compared with a fixed value, so only its shape is checked. It is
    // the same form that FormatDateTime reads.
    EXPECT_TRUE(std::regex_match(now, std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"))) << now;
}

TEST(RuleTextOperationTest, ScriptTextsLoseDirectivesAndGetConvertedBlocksBack)
{
    const std::string unit = "unit Demo;\n"
                             "{$R *.res}\n"
                             "interface\n"
                             "  {$IFDEF DEBUG}\n"
                             "uses Dbg;\n"
                             "{$ENDIF}\n"
                             "procedure P; { a brace comment }\n"
                             "(* an old\n   comment *)\n"
                             "const S = 'a{b';\n"
                             "{ tail }\n"
                             "end.\n";
    // A removed directive leaves its line empty, and the blanks in front of {$IFDEF DEBUG} go with
    // it. The condition itself is not evaluated: "uses Dbg;" stays whether DEBUG is defined or
    // not. The two-line (* *) comment leaves one empty line.
    EXPECT_EQ("unit Demo;\n\ninterface\n\nuses Dbg;\n\nprocedure P; \n\nconst S = 'a\nend.\n",
              PascalWithoutDirectives(unit));

    // The block number ties the two texts together: 7 after the quote mark in the source, 7 after
    // // in the converted text.
    const std::string source = "Sub A()\n'MIGRAVA_VB_CODEBLOCK_7\nEnd Sub";
    const std::string converted = "x\n//MIGRAVA_VB_CODEBLOCK_7\nint a = 1;\n//MIGRAVA_VB_CODEBLOCK_7\ny";
    // The result is what lies between the two markers, line feeds included; "x" and "y" outside
    // them are dropped.
    EXPECT_EQ("\nint a = 1;\n", ConvertedVbPart(source, converted));
    // The source comes back unchanged when there is no pair of markers to cut between, whether the
    // converted text is empty or holds the marker once. A source without a marker, as in the last
    // of these calls, does too.
    EXPECT_EQ(source, ConvertedVbPart(source, ""));
    EXPECT_EQ(source, ConvertedVbPart(source, "//MIGRAVA_VB_CODEBLOCK_7 once"));
    EXPECT_EQ("plain", ConvertedVbPart("plain", converted));

    CMigravaDatabaseInfo info;
    // The function builds this variable name from its first argument, so "p1" finds the converted
    // text. For "p2" no variable exists and the source is returned.
    info.SetVariable("VBPart_MGRVA_VAR_DEL_p1", converted, "VBPart_MGRVA_VAR_DEL_p1_Target");
    EXPECT_EQ("\nint a = 1;\n", Call(info, "GetConvertedVBPart", {T("p1"), T(source)}).Text);
    EXPECT_EQ(source, Call(info, "GetConvertedVBPart", {T("p2"), T(source)}).Text);
}

TEST(RuleTextOperationTest, DataFilesAndRemovedFilesStayInTheirFolders)
{
    tt::LogScope log;
    tt::RuleFolder rules;
    rules.Write("rules/.dat/plain.txt", "plain data");
    // A packed file carries an underscore at the end of its name on disk, but is asked for without
    // it and arrives unpacked.
    rules.WritePacked("rules/.dat/packed.txt_", "packed data");
    rules.Write("rules/secret.txt", "not data");
    // The folder is a setting outside the info object, so it has to be set before the first
    // GetDatFile and is reset below, or later tests would look in this temporary folder.
    SetRuleHostFolder(rules.Root());
    CMigravaDatabaseInfo info;
    EXPECT_EQ("plain data", Call(info, "GetDatFile", {T("plain.txt")}).Text);
    EXPECT_EQ("packed data", Call(info, "GetDatFile", {T("packed.txt")}).Text);
    // The file exists, so the empty text here and in the next two calls comes from refusing the
    // path: upward with a slash, upward with a backslash, and absolute.
    EXPECT_EQ("", Call(info, "GetDatFile", {T("../secret.txt")}).Text);
    EXPECT_EQ("", Call(info, "GetDatFile", {T("..\\secret.txt")}).Text);
    EXPECT_EQ("", Call(info, "GetDatFile", {T(rules.Path("rules/secret.txt"))}).Text);
    EXPECT_EQ("", Call(info, "GetDatFile", {T("missing")}).Text);
    SetRuleHostFolder("");
    // Four calls gave empty text but three entries are expected, one for each refused path; a name
    // that is merely missing is not logged.
    EXPECT_EQ(3, log->Count("GetDatFile"));

    tt::RuleFolder output;
    tt::RuleFolder elsewhere;
    output.Write("out/a.sql", "a");
    elsewhere.Write("keep.sql", "k");
    // RemoveFile takes its names relative to this folder.
    info.m_outputFolder = output.Path("out");
    EXPECT_EQ(1, Call(info, "RemoveFile", {T("a.sql")}).Double);
    EXPECT_FALSE(output.Exists("out/a.sql"));
    // The file is already gone, so the same call now gives 0. That result therefore does not tell
    // a missing file from a refused one.
    EXPECT_EQ(0, Call(info, "RemoveFile", {T("a.sql")}).Double);
    EXPECT_EQ(0, Call(info, "RemoveFile", {T(elsewhere.Path("keep.sql"))}).Double);
    // substr(1) drops the leading slash of the root so that it can follow "../../".
    EXPECT_EQ(0, Call(info, "RemoveFile", {T("../../" + elsewhere.Root().substr(1) + "/keep.sql")}).Double);
    // Looks at the disk as well, since a result of 0 alone would not prove that the file was left
    // in place.
    EXPECT_TRUE(elsewhere.Exists("keep.sql"));
    EXPECT_EQ(2, log->Count("RemoveFile"));

    // Form-file values come from the file; a missing file gives nothing.
    output.Write("form.frx", std::string("\x01"
                                         "a\x05"
                                         "b\x05"
                                         "c",
                                         6));
    // The file's six bytes are the offset's own byte, then a, b and c with a byte 5 between them,
    // which makes three values from offset 0.
    EXPECT_EQ("a__MV_DELIM_DOT__b__MV_DELIM_DOT__c",
              Call(info, "FrxExtractPropertyValue", {T(""), T(""), T(output.Path("form.frx")), T("0")}).Text);
    EXPECT_EQ("",
              Call(info, "FrxExtractPropertyValue", {T(""), T(""), T(output.Path("none.frx")), T("0")}).Text);
}

TEST(RuleTextOperationTest, PlaceholdersNumberPerFileAndTurnBack)
{
    CMigravaDatabaseInfo info;
    auto source = Info(2);
    info.m_dbHelper.set_SourceDatabaseInfo(source.Get());
    // Numbers are given per query name, so this must be set before the first replacement.
    info.m_queryName = "one.sql";

    // The second argument is the direction: "1" turns #name# into numbers, "0" turns numbers back
    // into names.
    EXPECT_EQ("a ?0? b ?1?", Call(info, "ReplaceXMLParameters", {T("a #p# b #q#"), T("1")}).Text);
    // A reverse map built now does not know #r#.
    EXPECT_EQ("#q# ?2?", Call(info, "ReplaceXMLParameters", {T("?1? ?2?"), T("0")}).Text);
    // #q# keeps the number 1 it got above; only the new #r# takes the next one, 2.
    EXPECT_EQ("?1? ?2?", Call(info, "ReplaceXMLParameters", {T("#q# #r#"), T("1")}).Text);
    // Going forward has added #r#, but the reverse map was built at the first backward call and is
    // not refreshed, so ?2? still stays.
    EXPECT_EQ("#q# ?2?", Call(info, "ReplaceXMLParameters", {T("?1? ?2?"), T("0")}).Text);
    // Names that touch are still two parameters: the # that closes s is not taken as the one that
    // opens t.
    EXPECT_EQ("?3??4?", Call(info, "ReplaceXMLParameters", {T("#s##t#"), T("1")}).Text);
    EXPECT_EQ("?5?", Call(info, "ReplaceXMLParameters", {T("#u[]#"), T("1")}).Text);

    // Another file numbers from 0; a reverse map built after its entries knows them all.
    info.m_queryName = "two.sql";
    EXPECT_EQ("?0? ?1?", Call(info, "ReplaceXMLParameters", {T("#q# #r#"), T("1")}).Text);
    // Numbers are looked up, not counted by position, so their order in the text does not matter,
    // and the unknown ?7? stays as it is.
    EXPECT_EQ("#r# #q# ?7?", Call(info, "ReplaceXMLParameters", {T("?1? ?0? ?7?"), T("0")}).Text);
}

TEST(RuleTextOperationTest, PublishedParametersAreAVariableOfTheTextsScope)
{
    ParameterRegistry forward;
    ParameterRegistry reverse;
    std::string params;
    // #p# occurs twice but is published once; the list follows the order of first appearance.
    ReplaceXmlParameterText("#p# #q# #p#", "1", "f", forward, reverse, params);
    EXPECT_EQ(
        "<Params><Param oldName=\"#p#\" newName=\"?0?\"/><Param oldName=\"#q#\" newName=\"?1?\"/></Params>",
        params);

    CMigravaDatabaseInfo info;
    info.m_queryName = "f.sql";
    Call(info, "ReplaceXMLParameters", {T("x #p#"), T("1")});
    // The second argument is the scope, and the scope is the input text itself, so the variable is
    // found only with exactly the text that was converted.
    const Variant stored = Call(info, "GetVariableXML", {T("XML_Params_for_string"), T("x #p#")});
    // The value may arrive as a document or as a node list. Without either, the code below would
    // have no node to print, hence the ASSERT.
    ASSERT_TRUE(stored.Nodes.Document != nullptr || !stored.Nodes.Nodes.empty());
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNode* node = stored.Nodes.Nodes.empty() ? xmlDocGetRootElement(stored.Nodes.Document.get())
                                               : stored.Nodes.Nodes[0];
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    // The content belongs to the buffer, so it is copied with its length before the buffer is
    // freed.
    const std::string xml(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    EXPECT_NE(std::string::npos, xml.find("oldName=\"#p#\" newName=\"?0?\"")) << xml;
}

TEST(RuleTextOperationTest, HostVariablesRenameOutsideLiteralsAsWholeNames)
{
    struct Case
    {
        const char* What;
        const char* Text;
        bool Derived;
        const char* Expected;
    };
    const Case cases[] = {
        {"derived with indicator", "INTO :WS-ID INDICATOR :WS-IND", true, "INTO v_WS_ID_v_WS_IND"},
        {"numbered", "INTO :CUST-NO, :B", false, "INTO MVP_param0, MVP_param1"},
        {"derived plain", "WHERE X = :CUST-NO", true, "WHERE X = v_CUST_NO"},
        {"a longer name beside", "SET :WS-ID = :WS-ID2", false, "SET MVP_param0 = MVP_param1"},
        {"a literal keeps its text", "WHERE A = ':WS-ID' AND B = :WS-ID", false,
         "WHERE A = ':WS-ID' AND B = MVP_param0"},
        {"a doubled quote stays in the literal", "WHERE A = 'it''s :X' AND B = :X", false,
         "WHERE A = 'it''s :X' AND B = MVP_param0"},
        {"indicator form takes the plain form's name", "SELECT :A:I, :A INDICATOR :I", false,
         "SELECT MVP_param0, MVP_param0"},
        {"a group of colon names is one variable", "SELECT :A :B", false, "SELECT MVP_param0"},
    };
    for (const Case& c : cases)
    {
        // A new registry for each case makes its numbers start at 0 whatever ran before.
        ParameterRegistry forward;
        std::string params;
        EXPECT_EQ(c.Expected, ReplaceCobolParameterText(c.Text, "f", c.Derived, false, forward, params))
            << c.What;
    }

    // Host variables and #name# parameters of one file share the numbering.
    CMigravaDatabaseInfo info;
    auto cobol = Info(63);
    info.m_dbHelper.set_SourceDatabaseInfo(cobol.Get());
    info.m_queryName = "prog.cbl";
    EXPECT_EQ("MVP_param0, MVP_param1", Call(info, "ReplaceCOBOLParameters", {T(":A, :B")}).Text);
    // :A and :B took 0 and 1 above, so the first #name# of the same file gets 2.
    EXPECT_EQ("?2?", Call(info, "ReplaceXMLParameters", {T("#n#"), T("1")}).Text);
    SetTextOption(cobol.Get(), "DATAFLOW_ANALYSIS", "Yes");
    // The option changes only names given from now on: :A is already registered and stays
    // MVP_param0, while the new :C gets the derived form.
    EXPECT_EQ("MVP_param0, v_C", Call(info, "ReplaceCOBOLParameters", {T(":A, :C")}).Text);
}

TEST(RuleTextOperationTest, CobolStatementLayout)
{
    const std::string words =
        "SELECT COLUMN_ONE, COLUMN_TWO, COLUMN_THREE FROM SOME_TABLE WHERE COLUMN_ONE = 1 AND X = 2";
    // With its quotes the literal is 72 characters long. After 11 blanks it ends in column 83, so
    // it can never fit a line that ends at column 72.
    const std::string longLiteral = "'" + std::string(70, 'L') + "'";
    struct Case
    {
        const char* What;
        std::string Text;
        double Indent;
        std::string Expected;
    };
    // Eleven blanks, so statement text begins in column 12.
    const std::string in(11, ' ');
    // In the first case the text up to SOME_TABLE ends in column 70; WHERE would run past 72, so
    // the cut falls on the blank before it. A literal is never split, and text without a cut point
    // stays too long rather than being broken. Comment lines go to column 7 whatever the indent,
    // 20 here. An unclosed literal loses the final line feed, and a line feed inside a closed one
    // is removed together with the blanks after it.
    const Case cases[] = {
        {"indent 4 acts as 11; cut at the last blank or comma", in + words + "\n", 4,
         in + "SELECT COLUMN_ONE, COLUMN_TWO, COLUMN_THREE FROM SOME_TABLE\n" + in +
             "WHERE COLUMN_ONE = 1 AND X = 2\n"},
        {"a literal crossing column 72 moves whole",
         in + "MOVE 'ABCDEFGHIJKLMNOPQRSTUVWXYZ' TO 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789' X\n", 11,
         in + "MOVE 'ABCDEFGHIJKLMNOPQRSTUVWXYZ' TO\n" + in + "'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789' X\n"},
        {"an over-long leading literal stays whole", in + longLiteral + " AND B\n", 11,
         in + longLiteral + "\n" + in + "AND B\n"},
        {"asterisks in column 7", in + "X\n   ** note\n", 20, in + "X\n" + std::string(6, ' ') + "** note\n"},
        {"column 20 kept, no final line feed", std::string(19, ' ') + "SELECT A", 11,
         std::string(19, ' ') + "SELECT A"},
        {"a piece without a cut point ends whole", in + std::string(80, 'W') + "\n", 11,
         in + std::string(80, 'W') + "\n"},
        {"an unclosed literal ends whole", in + "'" + std::string(80, 'U') + "\n", 11,
         in + "'" + std::string(80, 'U')},
        {"a line feed inside a literal is joined", in + "MOVE 'AB\n   CD' TO X\n", 11,
         in + "MOVE 'ABCD' TO X\n"},
    };
    for (const Case& c : cases)
    {
        // Capturing c by reference works because each pass waits for its future before the loop
        // moves on.
        auto future = std::async(std::launch::async, [&c] { return FormatCobolSql(c.Text, c.Indent, true); });
        if (future.wait_for(std::chrono::seconds(1)) != std::future_status::ready)
        {
            ADD_FAILURE() << c.What << " did not end within 1 s";
            std::_Exit(1);
        }
        EXPECT_EQ(c.Expected, future.get()) << c.What;
    }
    // Without the wrap option nothing is cut.
    EXPECT_EQ(in + words + "\n", FormatCobolSql(in + words + "\n", 11, false));

    CMigravaDatabaseInfo info;
    auto cobol = Info(63);
    info.m_dbHelper.set_SourceDatabaseInfo(cobol.Get());
    SetTextOption(cobol.Get(), "COBOL_FORMATTING", "yes");
    // The table above has already checked FormatCobolSql directly, so this only has to show that
    // the option turns wrapping on and that text and indent arrive unchanged.
    EXPECT_EQ(FormatCobolSql(in + words + "\n", 4, true),
              Call(info, "FormatCOBOLSQL", {T(in + words + "\n"), D(4)}).Text);
}

TEST(RuleTextOperationTest, FixedFormatCobolBecomesFreeTextThatCompiles)
{
    // Sequence numbers in columns 1-6 and 73-80, a literal continued in column 7.
    std::string continued = "000500 01 WS-TEXT PIC X(60) VALUE 'FIRST PART OF A LONG LITERAL THAT ";
    // Pads the line to column 72, where the right-hand number area starts. The text is 69
    // characters long, so three blanks are added, and they belong to the continued literal.
    continued.resize(72, ' ');
    const std::string program =
        "000100 IDENTIFICATION DIVISION.                                         PROG0001\n"
        "000200 PROGRAM-ID. DEMO.                                                PROG0002\n"
        "000300 DATA DIVISION.                                                   PROG0003\n"
        "000400 WORKING-STORAGE SECTION.                                         PROG0004\n" +
        continued + "PROG0005\n" +
        "000600-    'GOES ONTO THE NEXT LINE'.                                   PROG0006\n"
        "000700 PROCEDURE DIVISION.                                              PROG0007\n"
        "000800     DISPLAY WS-TEXT.                                             PROG0008\n"
        "000900     STOP RUN.                                                    PROG0009\n\n";
    CMigravaDatabaseInfo info;
    auto cobol = Info(63);
    info.m_dbHelper.set_SourceDatabaseInfo(cobol.Get());
    // Without the COBOLANSIFORMAT option the text must come back exactly as it went in.
    EXPECT_EQ(program, Call(info, "ProcessCOBOLAnsiScript", {T(program)}).Text);
    SetTextOption(cobol.Get(), "COBOLANSIFORMAT", "1");
    const std::string free = Call(info, "ProcessCOBOLAnsiScript", {T(program)}).Text;
    // Stands for the numbers on the right, as the next check does for those on the left; both
    // would be read as program text in free format.
    EXPECT_EQ(std::string::npos, free.find("PROG000"));
    EXPECT_EQ(std::string::npos, free.find("000100"));
    // Four blanks follow THAT: the one written in the literal and the three that fill the line to
    // column 72. The hyphen and the second opening quote are gone.
    EXPECT_NE(std::string::npos, free.find("'FIRST PART OF A LONG LITERAL THAT    GOES ONTO THE NEXT LINE'."))
        << free;
    // Both closing line feeds must survive, so the empty last line is not lost.
    EXPECT_EQ("\n\n", free.substr(free.size() - 2));
    // Seven blanks replace the number and column 7, so the text keeps its column. Comparing 31
    // characters, 7 plus the 24 of the heading, leaves blanks at the end of the line out of the
    // check.
    EXPECT_EQ("       IDENTIFICATION DIVISION.", free.substr(0, free.find('\n')).substr(0, 31));

    tt::RuleFolder folder;
    folder.Write("demo.cob", free);
    // Lets a real compiler judge the result, so cobc has to be on the path. It only checks the
    // syntax and builds no program, and an exit status of 0 means the text was accepted.
    EXPECT_EQ(0, std::system(("cobc -free -fsyntax-only " + folder.Path("demo.cob")).c_str()));
}
