// The label, name, layout, comment, parsing and XML-file functions of "urn:DatabaseInfo", called
// through the dispatch table, and the comment keeper over real parse trees.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <regex>
#include <thread>

#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include "CMVDBDatabaseInfo.h"
#include "CMVDBSQLTranslator.h"
#include "CMigravaDatabaseInfo.h"
#include "DatabaseInfoVariables.h"
#include "IMVDBIdentifierInfo.h"
#include "IMVDBSQLParser.h"
#include "MVDBOptionAccess.h"
#include "MVXslt.h"
#include "MVXsltResources.h"
#include "RuleCommentText.h"
#include "RuleProfiling.h"
#include "RuleFiles.h"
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

// Calls a function as a stylesheet would: the name is resolved to an id, then invoked. The status
// is compared with the expected one, kOk unless the caller says otherwise, and the result is
// returned in either case, so tests of failing calls can look at it too.
Variant Call(CMigravaDatabaseInfo& info, const std::string& name, std::vector<Variant> args,
             int expected = disp::kOk)
{
    std::vector<int> ids;
    EXPECT_EQ(disp::kOk, info.Dispatch()->GetIDsOfNames({name}, ids)) << name;
    disp::DispParams params;
    // Dispatch parameters hold the last argument first, so the list is filled backwards.
    params.Arguments.assign(args.rbegin(), args.rend());
    Variant result;
    disp::ExcepInfo exception;
    unsigned argumentError = 0;
    // With at(), a failed lookup that left ids empty throws instead of reading past the end.
    EXPECT_EQ(expected, info.Dispatch()->Invoke(ids.at(0), &params, &result, &exception, &argumentError))
        << name << ": " << exception.Description;
    return result;
}

// Serialises the root element without an XML declaration or added indentation, so results can be
// compared as plain strings. A value without a document gives an empty string.
std::string Xml(const Variant& value)
{
    if (!value.Nodes.Document)
        return std::string();
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, value.Nodes.Document.get(), xmlDocGetRootElement(value.Nodes.Document.get()), 0, 0);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

// Builds a database info that differs only in DBMS and subtype; the version is fixed at 15.0.
IMVDBPtr<CMVDBDatabaseInfo> Info(int dbms, int subType = -1)
{
    return IMVDBPtr<CMVDBDatabaseInfo>(
        new CMVDBDatabaseInfo(DB_VERSION_INFO(dbms, subType, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1)));
}

// Returns what a shell command writes to its standard output, or an empty string when it cannot be
// started. The exit status is not looked at, so a failing command shows up as wrong or missing
// text.
std::string Output(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Turns each run of white space into one blank, so "a\n  b" and "a b" compare equal. Blanks at the
// ends are shortened but not removed.
std::string Collapse(const std::string& text)
{
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

// Runs a text transform on a thread of its own; it must end within a second.
std::string Bounded(std::function<std::string()> call, const std::string& what)
{
    auto future = std::async(std::launch::async, call);
    if (future.wait_for(std::chrono::seconds(1)) != std::future_status::ready)
    {
        ADD_FAILURE() << what << " did not end within 1 s";
        // The future of std::async waits in its destructor until the task has ended. Returning
        // here would therefore hang on a transform that loops, so the whole process is ended
        // instead.
        std::_Exit(1);
    }
    return future.get();
}

TEST(CommentFunctionTest, TransformsEndAndKeepCodeStringsAndMarkers)
{
    // The call is stored as a function and not as a result, so that it first runs inside Bounded,
    // where an endless loop is caught.
    struct Row
    {
        const char* What;
        std::function<std::string()> Call;
        const char* Expected;
    };
    // In CommentSing2MultText the third argument removes comments instead of converting them, and
    // the fourth picks the scanner over the loop. They differ on purpose-built rows: removing "--
    // x" from "a -- x\nb" gives "a b" in the loop, which takes the line feed too, but "a \nb" in
    // the scanner. When code follows a block comment, ConvertCommentText adds a line break, or the
    // new line comment would swallow that code.
    const Row rows[] = {
        {"block to line", [] { return ConvertCommentText("/* one */", ""); }, "-- one "},
        {"two lines", [] { return ConvertCommentText("/* a\nb */", ""); }, "-- a\n--b "},
        {"code after the comment stays code",
         [] { return ConvertCommentText("SELECT /* c */ 1 FROM t", ""); }, "SELECT -- c \n 1 FROM t"},
        {"slashes in a literal stay", [] { return ConvertCommentText("SELECT 'http://x' // y", ""); },
         "SELECT 'http://x' -- y"},
        {"markers in a literal stay", [] { return ConvertCommentText("SELECT '/* no */'", ""); },
         "SELECT '/* no */'"},
        {"nested, other product", [] { return ConvertCommentText("/* a /* b */ c */", "ORACLE"); },
         "-- a * b */ c "},
        {"nested, Sybase keeps the opener",
         [] { return ConvertCommentText("/* a /* b */ c */", "SYBASE_ASE"); }, "-- a /* b */ c "},
        {"escapes", [] { return ConvertCommentText("a &gt; b &lt; c", ""); }, "a > b < c"},
        {"loop: line to block", [] { return CommentSing2MultText("a -- x\nb", "--", false, false); },
         "a /* x*/\nb"},
        {"loop: no nesting", [] { return CommentSing2MultText("a -- x -- y\nb -- z", "--", false, false); },
         "a /* x -- y*/\nb /* z*/"},
        {"loop: remove drops the line feed",
         [] { return CommentSing2MultText("a -- x\nb", "--", true, false); }, "a b"},
        {"loop: remove block", [] { return CommentSing2MultText("a/* x */b", "/*", true, false); }, "ab"},
        {"loop: unterminated block removed to the end",
         [] { return CommentSing2MultText("a /* x", "/*", true, false); }, "a "},
        {"loop: last line", [] { return CommentSing2MultText("a -- x", "--", false, false); }, "a /* x*/"},
        {"scanner: line to block", [] { return CommentSing2MultText("a -- x\nb", "--", false, true); },
         "a /* x*/\nb"},
        {"scanner: remove keeps the line feed",
         [] { return CommentSing2MultText("a -- x\nb", "--", true, true); }, "a \nb"},
        {"scanner: remove block", [] { return CommentSing2MultText("a/* x */b", "--", true, true); }, "ab"},
        {"scanner: unterminated block removed to the end",
         [] { return CommentSing2MultText("a /* x", "--", true, true); }, "a "},
        {"scanner: /*/ is one comment", [] { return CommentSing2MultText("/*/ -- x", "--", false, true); },
         "/*/ /* x*/"},
        {"loop: literal kept", [] { return CommentSing2MultText("'a--b' -- c", "--", false, false); },
         "'a--b' /* c*/"},
        {"scanner: literal kept", [] { return CommentSing2MultText("'a--b' -- c", "--", true, true); },
         "'a--b' "},
        {"empty marker", [] { return CommentSing2MultText("a -- b", "", false, false); }, "a -- b"},
        {"empty marker, scanner", [] { return CommentSing2MultText("a -- b", "", true, true); }, "a -- b"},
        {"single comment", [] { return ConvertSingleCommentText("-- note", "--", "//"); }, "// note"},
        {"single comment without marker", [] { return ConvertSingleCommentText("note", "--", "//"); },
         "note"},
        {"nested, no ecpg", [] { return ConvertCommentNestedText("/* a /* b */ c */", false); },
         "/* a /* b * / c */"},
        {"nested, ecpg", [] { return ConvertCommentNestedText("/* a /* b */ c */", true); },
         "/* a / * b */ c */"},
        {"line comment blank",
         [] { return LineCommentsWithBlankText("\n  --TODO x --y\n--\n-- ok\n----\n"); },
         "\n  -- TODO x --y\n--\n-- ok\n-- --\n"},
        {"line comment blank, block kept", [] { return LineCommentsWithBlankText("/* --a\n */ --\tb\n--c"); },
         "/* --a\n */ --\tb\n-- c"},
        {"IsComments blanks", [] { return std::to_string(IsCommentsText(" \n\t\xE3\x80\x80??MG??")); }, "0"},
        {"IsComments letter", [] { return std::to_string(IsCommentsText("  x ")); }, "1"},
        {"IsComments empty", [] { return std::to_string(IsCommentsText("")); }, "0"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.Expected, Bounded(row.Call, row.What)) << row.What;
}

// The recursive form the rules cut comments with before, beside the one-pass scan that replaced it.
TEST(CommentFunctionTest, WithoutCommentsGivesWhatTheRecursiveRuleGave)
{
    const std::string stylesheet =
        R"XSL(<xslt:stylesheet version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform">
<xslt:output method="text" encoding="UTF-8"/>
<xslt:template match="/"><xslt:call-template name="without-comments"><xslt:with-param name="s" select="string(t)"/></xslt:call-template></xslt:template>
<xslt:template name="without-comments">
  <xslt:param name="s"/>
  <xslt:variable name="line" select="string-length(substring-before(concat($s, '--'), '--'))"/>
  <xslt:variable name="block" select="string-length(substring-before(concat($s, '/*'), '/*'))"/>
  <xslt:variable name="hash" select="string-length(substring-before(concat($s, '#'), '#'))"/>
  <xslt:variable name="first">
    <xslt:choose>
      <xslt:when test="$block &lt; $line and $block &lt;= $hash">block</xslt:when>
      <xslt:when test="$line &lt; string-length($s) and $line &lt;= $hash">line</xslt:when>
      <xslt:when test="$hash &lt; string-length($s)">line</xslt:when>
    </xslt:choose>
  </xslt:variable>
  <xslt:variable name="at">
    <xslt:choose>
      <xslt:when test="$block &lt; $line and $block &lt;= $hash"><xslt:value-of select="$block"/></xslt:when>
      <xslt:when test="$line &lt;= $hash"><xslt:value-of select="$line"/></xslt:when>
      <xslt:otherwise><xslt:value-of select="$hash"/></xslt:otherwise>
    </xslt:choose>
  </xslt:variable>
  <xslt:choose>
    <xslt:when test="$first = 'block'">
      <xslt:value-of select="substring($s, 1, $at)"/>
      <xslt:if test="contains(substring($s, $at + 3), '*/')">
        <xslt:call-template name="without-comments"><xslt:with-param name="s" select="substring-after(substring($s, $at + 3), '*/')"/></xslt:call-template>
      </xslt:if>
    </xslt:when>
    <xslt:when test="$first = 'line'">
      <xslt:value-of select="substring($s, 1, $at)"/>
      <xslt:if test="contains(substring($s, $at + 1), '&#10;')">
        <xslt:call-template name="without-comments"><xslt:with-param name="s" select="substring-after(substring($s, $at + 1), '&#10;')"/></xslt:call-template>
      </xslt:if>
    </xslt:when>
    <xslt:otherwise><xslt:value-of select="$s"/></xslt:otherwise>
  </xslt:choose>
</xslt:template>
</xslt:stylesheet>)XSL";
    xmlDoc* sheetDoc =
        xmlReadMemory(stylesheet.data(), static_cast<int>(stylesheet.size()), nullptr, nullptr, 0);
    ASSERT_NE(nullptr, sheetDoc);
    // The compiled stylesheet takes over sheetDoc, and xsltFreeStylesheet releases both, so the
    // document must not be freed separately.
    xsltStylesheet* sheet = xsltParseStylesheetDoc(sheetDoc);
    ASSERT_NE(nullptr, sheet);
    for (const std::string text :
         {"", "a", "a -- b\nc", "-- only", "a-", "a/", "a--", "x /* y */ z", "x /* open", "/**/", "/*/",
          "#h\nk", "a # b -- c\n/* d */e", "l1\n-- c1\n-- c2\n\nl2 -", "a/*b*/c/*d",
          "\xC3\xA9 -- \xE2\x82\xAC\n\xC3\xA9/", "--\n--\n", "- - / * #", "a\r\n-- b\r\nc"})
    {
        // The text is escaped before it is wrapped, or characters such as the ampersand would
        // break the input document.
        const std::string xml = "<t>" + MVXslt::EscapeTreeText(text) + "</t>";
        xmlDoc* input = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8", 0);
        ASSERT_NE(nullptr, input) << text;
        xmlDoc* output = xsltApplyStylesheet(sheet, input, nullptr);
        ASSERT_NE(nullptr, output) << text;
        xmlChar* bytes = nullptr;
        int length = 0;
        xsltSaveResultToString(&bytes, &length, output, sheet);
        // An empty result, as for the empty text, can leave the pointer null, and a string must
        // not be built from that.
        const std::string expected =
            bytes != nullptr ? std::string(reinterpret_cast<char*>(bytes), length) : "";
        xmlFree(bytes);
        xmlFreeDoc(output);
        xmlFreeDoc(input);
        EXPECT_EQ(expected, WithoutCommentsText(text)) << text;
    }
    xsltFreeStylesheet(sheet);
    // One pass: a long run of comment lines is cut in time linear in its size.
    std::string run;
    // Every comment takes its line feed along, so nothing at all is left of the 200000 lines.
    for (int i = 0; i < 200000; ++i)
        run += "-- a comment line of a long run\n";
    EXPECT_EQ("", WithoutCommentsText(run));
}

TEST(CommentFunctionTest, PrecedingSpaceIsHandedOutOncePerSlot)
{
    CMigravaDatabaseInfo info;
    // PAT has a slot of its own, matched by exact case. The value set under "pat" lands in the
    // other slot, which is why asking for "other" returns the tab.
    Call(info, "SetPrecSpace", {T("  "), T("PAT")});
    Call(info, "SetPrecSpace", {T("\t"), T("pat")});
    EXPECT_EQ("  ", Call(info, "GetPrecSpace", {T("PAT")}).Text);
    // Reading empties the slot, so the same space cannot be put out twice.
    EXPECT_EQ("", Call(info, "GetPrecSpace", {T("PAT")}).Text);
    EXPECT_EQ("\t", Call(info, "GetPrecSpace", {T("other")}).Text);
    EXPECT_EQ(1.0, Call(info, "IsComments", {T("-- x")}).Double);
}

TEST(SetConcatTest, LayoutsOfTheHostLanguages)
{
    // The expected text is meant to stand between the quotes of a host-language string literal. At
    // a line end it closes the literal, adds the joining sign, breaks the line and opens the next
    // literal.
    struct Row
    {
        const char* Language;
        const char* Text;
        const char* Expected;
    };
    // Tracing the first Java row: after "a" come a blank, a quote and a plus sign, then the line
    // break with its old indentation, then a quote and a blank before "b". Comments move out of
    // the literal to the place behind the plus sign. The language name ignores case, and a
    // carriage return before the line feed is dropped. For vbnet the lines are joined without a
    // break.
    const Row rows[] = {
        {"java", "SELECT a\n  b\nFROM t", "SELECT a \"+\n  \" b \"+\n\" FROM t"},
        {"JAVA", "SELECT a\r\n  b\r\nFROM t", "SELECT a \"+\n  \" b \"+\n\" FROM t"},
        {"java", "SELECT a /* c */\nFROM t\nWHERE 1", "SELECT a \"+ /* c */ \n\" FROM t \"+\n\" WHERE 1"},
        {"java", "SELECT a\n// note\nFROM t\nWHERE 1", "SELECT a \"+\n// note \n\" FROM t \"+\n\" WHERE 1"},
        {"java", "SELECT a // x\nFROM t", "SELECT a \"+ // x \n\" FROM t"},
        {"java", "a \n", "a "},
        {"java", "   ", " "},
        {"vbnet", "a\n b\nc", "a bc"},
        {"cpp", "a\n  b\nc", "a \"\\\n  \" b \"\\\n\" c"},
        {"pascal", "a\nb", "a \"\n\" b"},
        {"java", "", ""},
        {"java", "a\nb / /x\nc", "a \"+\n\" b / /x \"+\n\" c"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.Expected, SetConcatText(row.Text, row.Language)) << row.Language << ": " << row.Text;
    // CntStr advances by one character after a match, so matches may overlap: "aa" is found in
    // "aaa" at 0 and at 1.
    EXPECT_EQ(3, CntStr("/*/*/*", "/*"));
    EXPECT_EQ(2, CntStr("aaa", "aa"));
}

// The layouts compile in their languages and hold the statement less its comments.
TEST(SetConcatTest, JavaAndCppLayoutsCompile)
{
    tt::RuleFolder folder;
    const std::string statement = "SELECT a, // first\n"
                                  "  b /* block */\n"
                                  "FROM t\n"
                                  "/* two\n"
                                  "   lines */\n"
                                  "WHERE x = 1";
    CMigravaDatabaseInfo info;
    // The layout does not include the outermost quotes, so the generated source supplies them
    // around it.
    const std::string java = Call(info, "SetConcat", {T(statement), T("java")}).Text;
    folder.Write("S.java", "public class S { public static void main(String[] a) { String s = \"" + java +
                               "\"; System.out.print(s); } }\n");
    // Needs javac, java and g++ on the path. Compiling shows that quotes and joining signs are
    // balanced; running shows that the comments are gone and the statement text is complete.
    ASSERT_EQ(0, std::system(("cd " + folder.Root() + " && javac S.java").c_str())) << java;
    EXPECT_EQ("SELECT a, b FROM t WHERE x = 1", Collapse(Output("cd " + folder.Root() + " && java S")));

    const std::string cpp = Call(info, "SetConcat", {T("SELECT a,\n  b\nFROM t"), T("cpp")}).Text;
    folder.Write("s.cpp", "#include <cstdio>\nint main() { const char* s = \"" + cpp +
                              "\"; std::printf(\"%s\", s); }\n");
    ASSERT_EQ(0, std::system(("cd " + folder.Root() + " && g++ -o s s.cpp").c_str())) << cpp;
    EXPECT_EQ("SELECT a, b FROM t", Collapse(Output(folder.Path("s"))));
}

TEST(RuleNameTest, LabelsQualifiedNamesAndNamePreparation)
{
    CMigravaDatabaseInfo info;
    auto mssql = Info(2);
    auto oracle = Info(1);
    // The helper must know both databases before the normaliser is given their identifier rules,
    // since both are read back from the helper.
    info.m_dbHelper.set_SourceDatabaseInfo(mssql.Get());
    info.m_dbHelper.set_TargetDatabaseInfo(oracle.Get());
    mssql->get_NormalizeName()->SetSourceAndTarget(IdentifierInfoOf(info.m_dbHelper.GetDbInfoSource()),
                                                   IdentifierInfoOf(info.m_dbHelper.GetDbInfoTarget()));

    tt::LogScope log;
    // Used labels are remembered per scope, the second argument. The first L in dbo.proc_b stays
    // as it is, the repeated one becomes L2, and dbo.proc_c starts again with L.
    EXPECT_EQ("L1", Call(info, "MakeUniqueLabel", {T("L1"), T("proc_a")}).Text);
    EXPECT_EQ("L", Call(info, "MakeUniqueLabel", {T("L"), T("dbo.proc_b")}).Text);
    EXPECT_EQ("L2", Call(info, "MakeUniqueLabel", {T("L"), T("dbo.proc_b")}).Text);
    EXPECT_EQ("L", Call(info, "MakeUniqueLabel", {T("L"), T("dbo.proc_c")}).Text);

    const std::string delim = "__MV_DELIM_DOT__";
    // Passes the four name parts twice, as the function expects, and fills the remaining arguments
    // with blanks and zeros.
    auto tqi = [&](const std::string& kind, const std::string& db, const std::string& schema,
                   const std::string& name, const std::string& member)
    {
        return Call(info, "TranslateQualifiedIdentifier",
                    {T(kind), T(db), T(schema), T(name), T(member), T(db), T(schema), T(name), T(member),
                     T(""), T(""), T(""), D(0), D(0)})
            .Text;
    };
    // Four parts are joined by three delimiters even when all are empty, so a reader can still
    // tell which part is which.
    EXPECT_EQ(delim + delim + delim, tqi("Unknown", "", "", "", ""));
    EXPECT_EQ(delim + delim + "?1?" + delim, tqi("Unknown", "", "", "?1?", ""));
    // A mark such as ?1? has to come through unchanged even for a Table, where names are
    // normalised, and so does a schema that holds the SDynId text.
    const std::string normalised = tqi("Table", "", "dbo", "?1?", "");
    EXPECT_NE(std::string::npos, normalised.find(delim + "?1?" + delim)) << normalised;
    const std::string dynamic = tqi("Table", "", "x * SDynId y", "t", "");
    EXPECT_NE(std::string::npos, dynamic.find("x * SDynId y")) << dynamic;

    // The brackets go, but the letter case is left open by the comparison.
    EXPECT_STRCASEEQ("my_table",
                     Call(info, "PrepareObjectNameDest", {T("[my_table]"), T("table")}).Text.c_str());
    EXPECT_EQ("?12?", Call(info, "PrepareObjectNameDest", {T("?12?"), T("Table")}).Text);
    EXPECT_EQ("i", Call(info, "GetTargetIdentifierCase", {}).Text);

    EXPECT_EQ(";--MigravaSD", Call(info, "GetStatementDelimiter", {}).Text);
    // The delimiter follows the source: replacing the source in the helper changes the next
    // answer, here by dropping the semicolon.
    auto db2 = Info(0);
    info.m_dbHelper.set_SourceDatabaseInfo(db2.Get());
    EXPECT_EQ("--MigravaSD", Call(info, "GetStatementDelimiter", {}).Text);
    EXPECT_EQ("x", Call(info, "DebugString", {T("x")}).Text);
}

TEST(RuleNameTest, InitOptionsSetsTheNormaliserRules)
{
    CMigravaDatabaseInfo info;
    auto mssql = Info(2);
    auto oracle = Info(1);
    info.m_dbHelper.set_SourceDatabaseInfo(mssql.Get());
    info.m_dbHelper.set_TargetDatabaseInfo(oracle.Get());
    const std::string prefix = "p_";
    // The prefix is read from the source's parameters when InitOptions runs, so it has to be set
    // before the first call.
    SetParam<IMVDBDatabaseInfo2, std::string>(info.m_dbHelper.GetDbInfoSource(), "VAR_PREFIX", &prefix);
    // Fills the fifteen positional arguments; only the fifth, sixth, seventh and fifteenth differ
    // between the calls.
    auto init = [&](const char* truncate, const char* nonAlnum, const char* vowels, const char* columnCase)
    {
        return Call(info, "InitOptions",
                    {T("_"), T("1"), T("x"), T("1"), T(truncate), T(nonAlnum), T(vowels), T("0"), T("0"),
                     T("0"), T(""), T("1"), T(""), T(""), T(columnCase)})
            .Text;
    };
    // InitOptions changes the source's own normaliser, so this pointer shows the effect of each
    // call without being fetched again.
    CNormalizeName* names = mssql->get_NormalizeName();
    EXPECT_EQ("", init("1", "", "0", "2"));
    EXPECT_TRUE(names->GetRemoveNonAlnumWhenLong());
    EXPECT_FALSE(names->GetRemoveVowelsWhenLong());
    EXPECT_EQ(2, names->GetColumnNameCase());
    EXPECT_EQ("p_", names->GetVariablePrefixSetting());
    // Text that starts with no number, such as "x", resets the column case to 0, while " 1"
    // further down is read as 1 after skipping the blank. A new call replaces the earlier
    // settings.
    init("0yes", "1", "1", "x");
    EXPECT_FALSE(names->GetRemoveNonAlnumWhenLong());
    EXPECT_TRUE(names->GetRemoveVowelsWhenLong());
    EXPECT_EQ(0, names->GetColumnNameCase());
    const bool remove = true;
    // With this parameter set, the next InitOptions clears the prefix although VAR_PREFIX still
    // holds p_.
    SetParam<IMVDBDatabaseInfo2, bool>(info.m_dbHelper.GetDbInfoSource(), "REMOVE_VAR_PREFIX", &remove);
    init("1", "1", "1", " 1");
    EXPECT_EQ("", names->GetVariablePrefixSetting());
    EXPECT_EQ(1, names->GetColumnNameCase());
}

TEST(RuleNumberTest, HexPowersAndDigits)
{
    CMigravaDatabaseInfo info;
    // The leading number counts and the rest is ignored: " 42ab" is 42, which is 2A. A negative
    // value is shown as 32-bit two's complement. Text without a number gives an empty string,
    // which keeps it apart from a real "0".
    const std::pair<const char*, const char*> hex[] = {{"255", "FF"},   {"-1", "FFFFFFFF"}, {"0", "0"},
                                                       {" 42ab", "2A"}, {"", ""},           {"x", ""}};
    for (const auto& row : hex)
        EXPECT_EQ(row.second, Call(info, "IntToHex", {T(row.first)}).Text) << row.first;
    // Returns the exponent and not the power: 2 raised to 3 is 8, and 10 raised to 0 is 1.
    EXPECT_DOUBLE_EQ(3.0, Call(info, "PowerOfNum", {D(2), D(8)}).Double);
    EXPECT_DOUBLE_EQ(0.0, Call(info, "PowerOfNum", {D(10), D(1)}).Double);
    // A digit in first place is enough; a sign or a blank before it already makes the answer 0.
    EXPECT_EQ(1.0, Call(info, "IsNumber", {T("7ab")}).Double);
    EXPECT_EQ(0.0, Call(info, "IsNumber", {T("-7")}).Double);
    EXPECT_EQ(0.0, Call(info, "IsNumber", {T(" 7")}).Double);
    EXPECT_EQ(0.0, Call(info, "IsNumber", {T("")}).Double);
}

TEST(RuleNameTest, HiRdbQuotesTheRoutineOfADottedScope)
{
    CMigravaDatabaseInfo info;
    auto source = Info(2);
    auto hirdb = Info(10);
    info.m_dbHelper.set_SourceDatabaseInfo(source.Get());
    info.m_dbHelper.set_TargetDatabaseInfo(hirdb.Get());
    tt::LogScope log;
    EXPECT_EQ("lbl", Call(info, "MakeUniqueLabel", {T("lbl"), T("s.r")}).Text);
    EXPECT_EQ(1, log->Count("MakeUniqueLabel source: s.r.lbl"));
    // For this target the last part of a dotted scope is quoted in the logged name, while the
    // plain scope r below stays unquoted. The returned label is the same in both cases.
    EXPECT_EQ(1, log->Count("s.\"r\".lbl"));
    EXPECT_EQ("lbl", Call(info, "MakeUniqueLabel", {T("lbl"), T("r")}).Text);
    EXPECT_EQ(1, log->Count("MakeUniqueLabel source: r.lbl\nMakeUniqueLabel target: r.lbl"));

    // A label of a script object is made unique under its scope with the object's id appended.
    IMVDBPtr<IMVDBObjectInfo> script;
    // The id is assigned when the object is created, so the test reads it back and builds the
    // expected scope from it. With an id of 5, the label would be logged under proc5.
    ASSERT_GE(source->create_new_object(script.GetAddressOf(), 28), 0);
    const std::string xmlName = "Script";
    SetParam<IMVDBObjectInfo, std::string>(script.Get(), "XMLName", &xmlName);
    int32_t id = -1;
    GetParam<IMVDBObjectInfo, int32_t>(script.Get(), "ObjectID", &id);
    info.m_trId = std::to_string(id);
    Call(info, "MakeUniqueLabel", {T("lbl"), T("proc")});
    EXPECT_EQ(1, log->Count("MakeUniqueLabel source: proc" + info.m_trId + ".lbl")) << info.m_trId;
}

TEST(RuleNameTest, ProcedureParameterTypes)
{
    tt::RuleFolder folder;
    CMigravaDatabaseInfo info;
    info.m_outputFolder = folder.Root();
    tt::LogScope log;
    const std::string memory = Xml(Call(info, "GetProcedureParamType", {T("")}));
    // The length in the log is the same 4023 that the saved file has below, so the in-memory and
    // the external form carry the same text.
    EXPECT_EQ(1, log->Count("GetProcedureParamType, 4023 symbols nodeset"));
    EXPECT_EQ(10, CntStr(memory, "<data_type>"));
    // With this switch off, the Ex form writes the document to a file, returns a short note in its
    // place and leaves the path in a variable. Repeating the call gives the same note.
    info.m_optimizeByPerformance = false;
    EXPECT_EQ("<Info>Use external xml</Info>", Xml(Call(info, "GetProcedureParamTypeEx", {T("p")})));
    EXPECT_EQ("<Info>Use external xml</Info>", Xml(Call(info, "GetProcedureParamTypeEx", {T("p")})));
    const std::string path = info.GetVariable("ProcedureParamType", "ProcedureParamType");
    std::string text;
    ASSERT_EQ(0, ReadWholeFile(text, path));
    EXPECT_EQ(4023u, text.size());
    CMigravaDatabaseInfo other;
    other.m_outputFolder = folder.Root();
    Call(other, "GetProcedureParamTypeEx", {T("p")});
    // A second object working in the same folder gets a file name of its own, so neither
    // overwrites what the other's stylesheet is about to read.
    EXPECT_NE(path, other.GetVariable("ProcedureParamType", "ProcedureParamType"));
}

// The keeper's own functions and its reading of lost-space documents.
TEST(CommentKeeperTest, ReadsLostSpaceDocumentsAndHandsTextsOutOnce)
{
    tt::RuleFolder folder;
    // The host folder points at the two stylesheets while the keeper is constructed, and is reset
    // straight after; the parsing below works without it.
    SetRuleHostFolder(folder.Root());
    folder.Write("rules/.Precompiled/LostSpace.crs", tt::Identity());
    folder.Write("rules/.Precompiled/CommentKeeperPrepare.crs", tt::Identity());
    CCommentsKeeper keeper;
    SetRuleHostFolder("");

    // Present_Nodes lists id and depth pairs, and malformed entries such as the empty one and "x"
    // are passed over. A text goes to the first id in its VECTOR that is present: of 40, 15 and 12
    // that is 15, although 12 is present too. The text whose ids 41 and 42 are both absent is
    // dropped.
    ASSERT_EQ(0, keeper.ParseXml("<ALL><Present_Nodes>12 3,15 4,,12 1,x</Present_Nodes>"
                                 "<T__SPACE VECTOR=\"40,15,12\">/* a &gt; b */</T__SPACE>"
                                 "<T__SPACE VECTOR=\"15\"> -- c</T__SPACE>"
                                 "<T__SPACE VECTOR=\"41,42\">lost</T__SPACE></ALL>"));
    std::string text;
    keeper.GetSpace(12, 3, text);
    EXPECT_EQ("", text);
    keeper.GetSpace(15, 4, text);
    // Two texts for one node are joined in document order, and entities stay as they are.
    EXPECT_EQ("/* a &gt; b */ -- c", text);
    // The first read took the text away, so a comment is not given out again for the same node.
    keeper.GetSpace(15, 4, text);
    EXPECT_EQ("", text);
    // An empty document is reported as an error and not taken as one without comments.
    EXPECT_EQ(-1, keeper.ParseXml(""));

    const xml::XsltExtensionObject object = keeper.MakeExtension();
    std::vector<int> ids;
    // Names are looked up without regard to case.
    ASSERT_EQ(disp::kOk, object.Dispatch->GetIDsOfNames(
                             {"setspaceid", "ISSPACEIDSET", "SetParentNeighbor", "getparentneighbor"}, ids));
    EXPECT_EQ((std::vector<int>{11, 12, 21, 22}), ids);
    auto invoke = [&](int id, std::vector<Variant> args)
    {
        disp::DispParams params;
        params.Arguments.assign(args.rbegin(), args.rend());
        Variant result;
        disp::ExcepInfo exception;
        EXPECT_EQ(disp::kOk, object.Dispatch->Invoke(id, &params, &result, &exception, nullptr));
        return result.Text;
    };
    EXPECT_EQ("False", invoke(12, {D(7)}));
    // Fractions are cut toward zero: 7.9 marks id 7, -0.5 marks id 0, and 5.2 below finds what was
    // stored under 5.
    EXPECT_EQ("Ok", invoke(11, {D(7.9)}));
    EXPECT_EQ("True", invoke(12, {D(7)}));
    EXPECT_EQ("Ok", invoke(11, {D(-0.5)}));
    EXPECT_EQ("True", invoke(12, {D(0)}));
    // A neighbour that was not set reads as an empty text and not as an error.
    EXPECT_EQ("", invoke(22, {D(5)}));
    EXPECT_EQ("Ok", invoke(21, {D(5), T("n")}));
    EXPECT_EQ("n", invoke(22, {D(5.2)}));
}

// Parses a statement with the real rule folder and returns the tree as text. It resets the host
// folder on its way out, so a caller has to set its own folder after this call.
std::string ParseCommon(const std::string& statement)
{
    CMigravaDatabaseInfo info;
    SetRuleHostFolder(MV_BIN_DIR);
    const std::string tree = Xml(Call(info, "ParseNamedObject", {T("q"), T(statement), T("Common SQL")}));
    SetRuleHostFolder("");
    return tree;
}

// Joins the text of the whole tree. The string from libxml2 belongs to the caller and is freed
// here after copying.
std::string ContentOf(const MVDBXmlDocument& tree)
{
    xmlChar* text = xmlNodeGetContent(reinterpret_cast<xmlNode*>(tree.get()));
    std::string out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return out;
}

// Three stages: a source snapshot, a rewrite that drops a node, then the target snapshot whose
// rule gives the lost comments back before the outermost node of their token.
TEST(CommentKeeperTest, CommentsLostByARewriteComeBackOnce)
{
    // The comments stand before, inside and after the part that will be dropped, as block and line
    // comments, and two of them follow each other directly. That covers tokens that survive as
    // well as tokens that vanish.
    const std::string statement = "SELECT a /* on a */, /* before */ b /* inside */ + 1 /* after */ -- two\n"
                                  "/* in a row */ FROM t;";
    const std::string serial = ParseCommon(statement);
    ASSERT_NE(std::string::npos, serial.find("inside")) << serial;

    tt::RuleFolder folder;
    SetRuleHostFolder(folder.Root());
    std::string lost;
    std::string prepare;
    // The keeper's two real stylesheets are copied, since an identity rule in their place would
    // not work out which comments were lost.
    ASSERT_EQ(0, ReadWholeFile(lost, std::string(MV_BIN_DIR) + "/rules/.Precompiled/LostSpace.crs"));
    ASSERT_EQ(
        0, ReadWholeFile(prepare, std::string(MV_BIN_DIR) + "/rules/.Precompiled/CommentKeeperPrepare.crs"));
    folder.Write("rules/.Precompiled/LostSpace.crs", lost);
    folder.Write("rules/.Precompiled/CommentKeeperPrepare.crs", prepare);
    // SetXml takes the snapshot as a side effect of the test, and the tree is copied only if it
    // answers OK. A failed snapshot therefore ends in an empty result that the checks notice.
    folder.Write("rules/.Precompiled/source.crs",
                 tt::Stylesheet(std::string(tt::kIdentityTemplate) +
                                "<xslt:template match=\"/\"><xslt:if test=\"db:SetXml(/, 'S', 'q1') = 'OK'\">"
                                "<xslt:apply-templates/></xslt:if></xslt:template>"));
    // Drops every node that holds the token b, with what it holds.
    folder.Write("rules/Manual/drop.crs",
                 tt::Stylesheet(std::string(tt::kIdentityTemplate) +
                                "<xslt:template match=\"*[not(self::SQL)][.//*[@line and .='b'] and "
                                "not(.//*[@line and .='a'])]\"/>"));
    folder.Write(
        "rules/Auto/target.crs",
        tt::Stylesheet(
            std::string("<xslt:template match=\"@*|node()\"><xslt:copy><xslt:apply-templates "
                        "select=\"@*|node()\"/></xslt:copy></xslt:template>") +
            "<xslt:template match=\"*[descendant-or-self::*[@line and @pos]]\">"
            "<xslt:variable name=\"f\" select=\"descendant-or-self::*[@line and @pos][1]\"/>"
            "<xslt:variable name=\"s\" select=\"db:GetSpace($f/@line * 10000 + $f/@pos + 1, "
            "count(ancestor::*))\"/>"
            "<xslt:if test=\"$s != ''\"><T__SPACE type=\"TOKEN\"><xslt:value-of select=\"$s\"/></T__SPACE>"
            "</xslt:if><xslt:copy><xslt:apply-templates select=\"@*|node()\"/></xslt:copy></xslt:template>"
            "<xslt:template match=\"/\"><xslt:if test=\"db:SetXml(/, 'T', '') = 'OK'\">"
            "<xslt:apply-templates/></xslt:if></xslt:template>"));
    // The order of the entries is the order of the run: the source snapshot must precede the
    // rewrite, and the target snapshot must follow it.
    folder.Write("rules/.dat/rules.dat",
                 "<XSLTMap><Stage><XSLT id=\"1\" type=\"Precompiled\" name=\"A\" path=\"source.crs\"/>"
                 "<XSLT id=\"2\" type=\"Manual\" name=\"B\" path=\"drop\"/>"
                 "<XSLT id=\"3\" type=\"Auto\" name=\"C\" path=\"target\"/></Stage></XSLTMap>");

    auto pg = Info(7);
    IMVDBPtr<CMVDBSQLTranslator> translator(new CMVDBSQLTranslator);
    translator->set_SourceDatabaseInfo(pg.Get());
    translator->set_TargetDatabaseInfo(pg.Get());
    ASSERT_EQ(0, translator->Init(""));
    ASSERT_EQ(0, translator->set_SourceSQLTree(xml::CreateXMLDocument(serial)));
    ASSERT_EQ(0, translator->Translate(nullptr, nullptr));
    MVDBXmlDocument tree;
    ASSERT_EQ(0, translator->get_TargetSQLTree(&tree));
    const std::string text = ContentOf(tree);
    // Makes sure the rewrite really removed the token, otherwise the comments would be present
    // without having been restored.
    EXPECT_EQ(std::string::npos, text.find(" b ")) << text;
    for (const char* comment :
         {"/* on a */", "/* before */", "/* inside */", "/* after */", "-- two", "/* in a row */"})
    {
        const size_t first = text.find(comment);
        EXPECT_NE(std::string::npos, first) << comment << " in " << text;
        // Searching again from one character further on finds any second copy.
        EXPECT_EQ(std::string::npos, text.find(comment, first + 1)) << comment << " twice in " << text;
    }
    SetRuleHostFolder("");
}

TEST(RuleParseTest, ShortQueriesAreParsedOnceAndLongOnesGoThroughFiles)
{
    tt::RuleFolder folder;
    SetRuleHostFolder(MV_BIN_DIR);
    CMigravaDatabaseInfo info;
    info.m_outputFolder = folder.Root();
    {
        tt::LogScope log;
        const Variant first = Call(info, "ParseNamedObject", {T("n"), T("SELECT 1"), T("Common SQL")});
        const Variant second = Call(info, "ParseNamedObject", {T("n"), T("SELECT 1"), T("Common SQL")});
        // The same document is handed out and not an equal copy, which shows that the second call
        // did not parse again.
        EXPECT_EQ(first.Nodes.Document, second.Nodes.Document);
        EXPECT_EQ(1, log->Count("Found in map: 1, Was not written to file, Node created: 0"));
        // Failures come back as an Error document with a normal status, so a stylesheet can test
        // for them.
        EXPECT_EQ("<Error>Can not create parser</Error>",
                  Xml(Call(info, "ParseObject", {T("SELECT 1"), T("NoSuchProduct")})));
        EXPECT_EQ(1, log->Count("Failed <Error>Can not create parser</Error>"));
        EXPECT_EQ("<Error>Empty query</Error>", Xml(Call(info, "ParseObject", {T(""), T("Common SQL")})));
    }
    info.m_optimizeByPerformance = false;
    // 7 characters of "SELECT ", 92 letters and the semicolon make exactly 100, and one more
    // letter makes 101. The two queries sit on either side of the limit.
    const std::string q100 = "SELECT " + std::string(92, 'a') + ";";
    const std::string q101 = "SELECT " + std::string(93, 'a') + ";";
    ASSERT_EQ(100u, q100.size());
    {
        tt::LogScope log;
        EXPECT_NE(std::string::npos, Xml(Call(info, "ParseObject", {T(q100), T("Common SQL")})).find("<SQL"));
        // Up to 100 characters the tree is built in memory; from 101 on it goes through a file.
        // Both ways must give a parsed SQL tree.
        EXPECT_EQ(1, log->Count("Was written to file: 0, Node created: 1"));
        EXPECT_NE(std::string::npos, Xml(Call(info, "ParseObject", {T(q101), T("Common SQL")})).find("<SQL"));
        EXPECT_EQ(1, log->Count("Was written to file: 1, Node created: 0"));
    }
    EXPECT_EQ("<Info>Use external xml</Info>",
              Xml(Call(info, "ParseObjectToFile", {T(q101), T("Common SQL")})));
    VariableMaps& maps = Variables();
    // Copied and not referenced, because the later call by the other object overwrites this shared
    // entry.
    const std::string path = maps.global[MakeVariableKey("ParsedXmlPath", "ParsedXmlPath")];
    // xmllint must be installed; it checks that the written file is well-formed as a whole.
    EXPECT_EQ(0, std::system(("xmllint --noout " + path).c_str())) << path;

    CMigravaDatabaseInfo other;
    other.m_outputFolder = folder.Root();
    other.m_optimizeByPerformance = false;
    Call(other, "ParseObjectToFile", {T(q101), T("Common SQL")});
    // The same query in the same folder, but from another object, gets another file.
    EXPECT_NE(path, maps.global[MakeVariableKey("ParsedXmlPath", "ParsedXmlPath")]);
    SetRuleHostFolder("");
}

TEST(RuleXmlFileTest, ResolverRulesAndTheProcessWideCache)
{
    tt::RuleFolder folder;
    // Writing a placeholder file creates the three folders, so the rows can tell input, output and
    // execute folder apart.
    for (const char* sub : {"in", "out", "exec"})
        folder.Write(std::string(sub) + "/.keep", "");
    CMigravaDatabaseInfo info;
    info.m_outputFolder = folder.Path("out");
    info.m_inputFolder = folder.Path("in");
    info.m_executeFolder = folder.Path("exec");
    auto source = Info(7);
    auto target = Info(7);
    // The saved copies go below the source's DIR, not the current folder.
    const std::string dir = folder.Path("out");
    ::SetOption<std::string>(source.Get(), "DIR", &dir);
    info.m_dbHelper.set_SourceDatabaseInfo(source.Get());
    info.m_dbHelper.set_TargetDatabaseInfo(target.Get());
    // The folder searched depends on source, target and file name together. Each file's content is
    // unique, so the root element shows which rule found it.
    struct Row
    {
        int Source;
        int Target;
        const char* Name;
        const char* File; // written before the call, relative to the folder
        const char* Expected;
    };
    const Row rows[] = {
        {7, 7, "Asa2Ora_Error_mapping.dat", nullptr, "<Error/>"},          // 1: no rule data here
        {7, 7, "PROJECT_OBJECTS.XML", "out/PROJECT_OBJECTS.XML", "<r1/>"}, // 2
        {45, 7, "ObjectsInfo.xml", "out/ObjectsInfo.xml", "<r3/>"},        // 3.2
        {55, 7, "unit3.xml", "in/unit3.xml", "<r3b/>"},                    // 3.4
        {1, 7, "ora4.xml", "in/ora4.xml", "<r4/>"},                        // 4
        {1, 42, "java5.xml", "out/java5.xml", "<r5/>"},                    // 5
        {0, 7, "db2_6.xml", "exec/db2_6.xml", "<r6/>"},                    // 6
        {42, 17, "cs7.xml", "exec/cs7.xml", "<r7/>"},                      // 7
        {15, 17, "ObjectInfo.xml", nullptr, "<Error/>"},                   // 8: the parent of the cwd
        {7, 7, "ObjectInfo.xml", nullptr, "<Error/>"},                     // 9: ASP2ASPNET not set; cached
        {57, 17, "globals.xml", nullptr, "<Error/>"},                      // 10: empty absolute input
        {7, 7, "plain11.xml", "out/plain11.xml", "<r11/>"},                // 11
    };
    // The versions are overwritten in place because the helper already holds these two infos.
    // Results are cached by name, so the rows use different names, except for ObjectInfo.xml,
    // whose second row gets the cached error.
    for (const Row& row : rows)
    {
        *source->GetDbmsVersionPtr() = DB_VERSION_INFO(row.Source, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1);
        *target->GetDbmsVersionPtr() = DB_VERSION_INFO(row.Target, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1);
        if (row.File != nullptr)
            folder.Write(row.File, row.Expected);
        EXPECT_EQ(row.Expected, Xml(Call(info, "GetXMLFile", {T(row.Name)}))) << row.Name;
    }
    tt::LogScope log;
    // The file changes on disk, but the cached document is still returned. Since the cache
    // outlasts a single object, another test should not reuse these names with other content.
    folder.Write("out/plain11.xml", "<changed/>");
    EXPECT_EQ("<r11/>", Xml(Call(info, "GetXMLFile", {T("plain11.xml")})));
    EXPECT_EQ(1, log->Count("Open XML File [plain11.xml] From map"));

    info.m_optimizeByPerformance = false;
    folder.Write("out/ex.xml", "<ex/>");
    EXPECT_EQ("<Info>Use external xml</Info>", Xml(Call(info, "GetXMLFileEx", {T("ex.xml")})));
    std::string text;
    const std::string saved = info.GetVariable("GetXmlFile", "GetXmlFile");
    // The saved copy goes below the source's DIR with a generated name, so only the beginning of
    // the path can be compared.
    EXPECT_EQ(0u, saved.find(folder.Path("out/ParsedObjects/GetXmlFile_"))) << saved;
    ASSERT_EQ(0, ReadWholeFile(text, saved));
    EXPECT_EQ("<ex/>", text);
}

// A sub-tree converted by a translator library of its own (a copy beside fixture rules) on the
// nested thread; the caller's local variables survive the nested run.
TEST(NestedConversionTest, ConvertRunsASecondTranslationAndKeepsTheCallersVariables)
{
    tt::RuleFolder folder;
    // Convert finds the library beside the rules in the host folder, so both have to be in the
    // same place before the call.
    std::filesystem::copy_file(std::string(MV_BIN_DIR) + "/MVDBSQLTranslator.so",
                               folder.Path("MVDBSQLTranslator.so"));
    folder.Write("rules/.Precompiled/LostSpace.crs", tt::Identity());
    folder.Write("rules/.Precompiled/CommentKeeperPrepare.crs", tt::Identity());
    folder.Write("rules/.Precompiled/identity.crs", tt::Identity());
    folder.Write("rules/Manual/rename.crs",
                 tt::Stylesheet(std::string(tt::kIdentityTemplate) +
                                "<xslt:template match=\"old\"><renamed><xslt:apply-templates "
                                "select=\"@*|node()\"/></renamed></xslt:template>"));
    folder.Write("rules/.dat/rules.dat",
                 "<XSLTMap><Stage><XSLT id=\"1\" type=\"Precompiled\" name=\"A\" path=\"identity.crs\"/>"
                 "<XSLT id=\"2\" type=\"Manual\" name=\"B\" path=\"rename\"/></Stage></XSLTMap>");
    SetRuleHostFolder(folder.Root());
    CMigravaDatabaseInfo info;
    info.m_outputFolder = folder.Path("out");
    // A variable set before Convert and read after it shows whether the nested run restored the
    // caller's values.
    info.SetVariable("kept", "before", "Outer");
    std::shared_ptr<xmlDoc> tree = xml::CreateXMLDocument("<SQL><old a=\"1\">x</old></SQL>");
    const Variant converted =
        Call(info, "Convert", {T("PostgreSQL"), T("Oracle"), Variant::FromDocument(tree)});
    EXPECT_EQ("<SQL><renamed a=\"1\">x</renamed></SQL>", Xml(converted));
    EXPECT_EQ("before", info.GetVariable("kept", "Outer"));

    // In development mode the nested run also creates the folder Internal below the output folder.
    info.m_developmentMode = true;
    // These are plain pointers into tree, which has to stay alive during the call. The chosen
    // element becomes the root of the result.
    std::vector<xmlNode*> nodes = {xmlDocGetRootElement(tree.get())->children};
    EXPECT_EQ("<renamed a=\"1\">x</renamed>",
              Xml(Call(info, "Convert", {T("PostgreSQL"), T("Oracle"), Variant::FromNodes(nodes)})));
    EXPECT_TRUE(std::filesystem::exists(folder.Path("out/Internal")));
    // Converting an empty node set is a normal call that gives neither a document nor nodes.
    const Variant empty = Call(info, "Convert", {T("PostgreSQL"), T("Oracle"), Variant::FromNodes({})});
    EXPECT_FALSE(empty.Nodes.Document);
    EXPECT_TRUE(empty.Nodes.Nodes.empty());
    SetRuleHostFolder("");
}

TEST(RuleParseTest, ColourAndBlockMapsOfAQuery)
{
    SetRuleHostFolder(MV_BIN_DIR);
    CMigravaDatabaseInfo info;
    EXPECT_NE("", Call(info, "getColorMap", {T("SELECT 1"), T("Common SQL")}).Text);
    // The text is not examined here; Call itself checks that the function ends with kOk.
    Call(info, "getBlockMap", {T("SELECT 1"), T("Common SQL")});
    SetRuleHostFolder("");
}

TEST(RuleStringTest, TrimsCodesHexFormattingAndGuids)
{
    CMigravaDatabaseInfo info;
    struct Row
    {
        const char* Name;
        std::vector<Variant> Args;
        const char* Expected;
    };
    // Indentation is three blanks per level, and a fraction counts as a further level: 2.5 gives
    // nine blanks. StrTrimLeftStr and StrTrimRightStr take their second argument as a set of
    // characters, so "xxy" is cut from the left although it is not "xy". HexToInt needs a
    // lower-case 0x and reads 32 bits with a sign. RemoveStringQuotes drops a closed literal with
    // its content, but of an unclosed one just the quote.
    const Row rows[] = {
        {"Ascii2Str", {D(21)}, "\\x15"},
        {"Ascii2Str", {D(65)}, "A"},
        {"Ascii2Str", {D(10)}, "\\n"},
        {"Ascii2Str", {D(200)}, "\xC3\x88"},
        {"Unicode2Str", {D(0x20AC)}, "\xE2\x82\xAC"},
        {"HexToInt", {T(" 0x1f ")}, "31"},
        {"HexToInt", {T("0xFFFFFFFF")}, "-1"},
        {"HexToInt", {T("0X1F")}, ""},
        {"HexToInt", {T("1F")}, ""},
        {"HexToInt", {T("0x")}, ""},
        {"FormatingSQL", {D(1), T(""), T("  SELECT 1  ")}, "SELECT 1\n   "},
        {"FormatingSQL", {D(0), T("a\n   "), T("x")}, "a\n"},
        {"FormatingSQL", {D(2.5), T("a"), T("x")}, "a\n         "},
        {"InsertSpaces", {D(-1)}, ""},
        {"InsertSpaces", {D(1.2)}, "  "},
        {"DeleteChar", {T("a b\n\tc")}, " \n\t"},
        {"StrTrimFn", {T(" \t x \n")}, "x"},
        {"StrTrimLeftStr", {T("xxyaxy"), T("xy")}, "axy"},
        {"StrTrimRightStr", {T("xxyaxy"), T("xy")}, "xxya"},
        {"RemoveSpaces", {T("a b\r\n\tc")}, "ABC"},
        {"RemoveStringQuotes", {T("a 'x' b 'y"), T("'")}, "a  b y"},
        {"RemoveStringQuotes", {T("a 'x'"), T("")}, "a 'x'"},
        {"EscapeXML", {T("a<b&c")}, "a&lt;b&amp;c"},
        {"AfterFormatingSQL", {T("a\n\n\nb")}, "a\n\n\nb"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.Expected, Call(info, row.Name, row.Args).Text) << row.Name;
    // The answer is 100 when the text is all white space and holds a line feed; a missing line
    // feed or any other character gives 0.
    EXPECT_EQ(100.0, Call(info, "IsEOL", {T(" \n ")}).Double);
    EXPECT_EQ(0.0, Call(info, "IsEOL", {T("   ")}).Double);
    EXPECT_EQ(0.0, Call(info, "IsEOL", {T(" \nx")}).Double);

    auto oracle = Info(1);
    info.m_dbHelper.set_TargetDatabaseInfo(oracle.Get());
    // With an Oracle target, blank lines are removed, also those that hold blanks, and the kind of
    // line break is kept. Without a target, as in the last row above, the text stays unchanged.
    EXPECT_EQ("a\nb\r\nc", Call(info, "AfterFormatingSQL", {T("a\n\n  \nb\r\n\r\nc")}).Text);

    const std::string guid = Call(info, "GenGuid", {}).Text;
    EXPECT_EQ(36u, guid.size());
    EXPECT_NE(guid, Call(info, "GenGuid", {}).Text);
    // uuidparse has to be installed; its output must classify the value as a random UUID.
    EXPECT_EQ(0, std::system(("uuidparse " + guid + " | grep -q random").c_str())) << guid;
    const std::string matches = Xml(Call(info, "RegExp2Nodeset", {T("a1 b2"), T("([a-z])(\\d)"), T("")}));
    EXPECT_EQ(2, CntStr(matches, "<Item ")) << matches;
}

TEST(RuleFileTest, ConvertingNamesFileContentsGrowingFilesAndFormValues)
{
    tt::RuleFolder folder;
    CMigravaDatabaseInfo info;
    auto progress = Info(47);
    info.m_dbHelper.set_SourceDatabaseInfo(progress.Get());
    info.m_outputFolder = folder.Path("out");
    info.m_inputFolder = folder.Path("in");
    // For this source a trailing "_p" is cut as well as the extension, so three spellings lead to
    // the same name.
    const std::pair<const char*, const char*> names[] = {
        {"order_p.p", "order"}, {"order_p", "order"}, {"order.p", "order"}};
    for (const auto& row : names)
    {
        info.m_queryName = row.first;
        EXPECT_EQ(row.second, Call(info, "GetConvertingFileName", {T("")}).Text) << row.first;
    }
    info.m_queryName = "a.w";
    EXPECT_EQ("w", Call(info, "GetConvertingFileName", {T("EXTENTION_PROGRESS_4GL")}).Text);
    info.m_queryName = "abc";
    // A name without an extension falls back to "p".
    EXPECT_EQ("p", Call(info, "GetConvertingFileName", {T("EXTENTION_PROGRESS_4GL")}).Text);
    EXPECT_EQ("main", Call(info, "GetConvertingFileName", {T("C:\\src\\main.cbl")}).Text);

    // Whole files, NUL bytes included; a missing file is empty.
    std::string big(100 * 1024, 'x');
    // The zero bytes lie near the start and beyond 64 KiB. Code that treats the content as a C
    // string, or stops after one such block, would return too little.
    big[10] = '\0';
    big[70000] = '\0';
    folder.Write("in/big.txt", big);
    auto oracle = Info(1);
    info.m_dbHelper.set_SourceDatabaseInfo(oracle.Get());
    EXPECT_EQ(big, Call(info, "GetFileContent", {T("big.txt")}).Text);
    EXPECT_EQ("", Call(info, "GetFileContent", {T("missing.txt")}).Text);

    // Three calls build one document; names outside the output folder are refused.
    Call(info, "WriteText2File", {T("<doc>\n</doc>"), T("sub\\d.xml"), T("</doc>"), T("1")});
    // If the file ends with the closing tag, the text is put in front of it, so the document is
    // complete after each call.
    Call(info, "WriteText2File", {T("<a/>\n"), T("sub/d.xml"), T("</doc>"), T("0")});
    Call(info, "WriteText2File", {T("<b/>\n"), T("sub/d.xml"), T("</doc>"), T("0")});
    EXPECT_EQ("<doc>\n<a/>\n<b/>\n</doc>", folder.Read("out/sub/d.xml"));
    // The tag given does not match the end of the file, so the text is simply appended.
    Call(info, "WriteText2File", {T("<c/>"), T("sub/d.xml"), T("</other>"), T("0")});
    EXPECT_EQ("<doc>\n<a/>\n<b/>\n</doc><c/>", folder.Read("out/sub/d.xml"));
    // A parent step, an absolute path and a path that goes down before it climbs out must all be
    // refused without writing anything.
    for (const char* name : {"../x.txt", "/tmp/mv_t26_abs.txt", "sub/../../y.txt"})
    {
        std::vector<int> ids;
        info.Dispatch()->GetIDsOfNames({"WriteText2File"}, ids);
        disp::DispParams params;
        // Written by hand in reverse order: flag, closing tag, file name, text.
        params.Arguments = {T("0"), T(""), T(name), T("x")};
        Variant result;
        disp::ExcepInfo exception;
        EXPECT_EQ(disp::kFalse, info.Dispatch()->Invoke(ids[0], &params, &result, &exception, nullptr))
            << name;
        EXPECT_EQ("", result.Text);
    }
    EXPECT_FALSE(folder.Exists("x.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/mv_t26_abs.txt"));
    EXPECT_FALSE(folder.Exists("y.txt"));

    // A form file: a tab name with its number two bytes before it, and zero-ended name segments.
    const std::string longName(40, 'T');
    // The length is given because the literal contains a zero byte. The byte 0x85 stands two
    // places before the name and is read as page 5, so its high bit does not belong to the number.
    std::string form = std::string("\x01\x02\x85\x00", 4) + longName + std::string(6, '\0');
    const size_t segments = form.size();
    // The zero bytes are added as single characters, since appending a literal would stop at them.
    form += std::string("&First?") + '\0' + "Sec&ond!" + '\0';
    folder.Write("in/form.frm", form);
    EXPECT_EQ(5.0, Call(info, "GetNumberTabPage", {T(longName), T("C:\\forms\\form.frm")}).Double);
    // A file that cannot be found gives page 100 together with the status kFalse.
    EXPECT_EQ(100.0, Call(info, "GetNumberTabPage", {T("x"), T("none.frm")}, disp::kFalse).Double);
    char offset[16];
    // The offset is passed as hexadecimal text and points at the six zero bytes before the first
    // name: 4 + 40 + 6 is 50, less 6 is 44, written 2c.
    std::snprintf(offset, sizeof offset, "%zx", segments - 6);
    // Names are counted from 1, and the characters &, ? and ! are left out. An index past the last
    // name or below zero gives an empty text and kFalse.
    EXPECT_EQ("First", Call(info, "GetNameTabPage", {T("form.frm"), T(offset), D(1)}).Text);
    EXPECT_EQ("Second", Call(info, "GetNameTabPage", {T("form.frm"), T(offset), D(2)}).Text);
    EXPECT_EQ("", Call(info, "GetNameTabPage", {T("form.frm"), T(offset), D(3)}, disp::kFalse).Text);
    EXPECT_EQ("", Call(info, "GetNameTabPage", {T("form.frm"), T(offset), D(-1)}, disp::kFalse).Text);

    // Only the last extension is cut, so "b.c.txt" keeps its inner dot.
    EXPECT_EQ("b.c", Call(info, "GetFileFromStr", {T("C:/a/b.c.txt")}).Text);
    EXPECT_EQ("", Call(info, "GetPathFromStr", {T("name")}).Text);
    EXPECT_EQ("a\\b\\", Call(info, "GetPathFromStr", {T("a\\b\\c.txt")}).Text);
    // Without a dot the whole name is returned as the extension.
    EXPECT_EQ("name", Call(info, "GetFileExtension", {T("name")}).Text);
    EXPECT_EQ("a/c", Call(info, "GetAbsPathStr", {T("a/b/../c")}).Text);
    info.m_statMode = true;
    EXPECT_EQ(1.0, Call(info, "GetStatMode", {}).Double);
}

TEST(RuleProfilingTest, SectionsTimingsGraphTextAndSavedNodes)
{
    CMigravaDatabaseInfo info;
    // The profile is shared by the process and may hold points from earlier tests, so the growth
    // is measured and not the size.
    const size_t points = RuleProfiles().points.size();
    Call(info, "prof_start", {T("rule-section-t26")});
    Call(info, "prof_start", {T("rule-section-t26")});
    // The two starts share one point by name, but each has its own entry on the stack and needs
    // its own end.
    EXPECT_EQ(points + 1, RuleProfiles().points.size());
    EXPECT_EQ(2u, RuleProfiles().stack.size());
    Call(info, "prof_end", {});
    Call(info, "prof_end", {});
    // One end more than there were starts is accepted and leaves the stack empty.
    Call(info, "prof_end", {});
    EXPECT_TRUE(RuleProfiles().stack.empty());

    // The second argument starts a section with S and ends it with E, in either case. B is opened
    // inside A and closed before it.
    EXPECT_EQ("Ok", Call(info, "Profiler_Profiler", {T("A"), T("S")}).Text);
    EXPECT_EQ("Ok", Call(info, "Profiler_Profiler", {T("B"), T("s")}).Text);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ("Ok", Call(info, "Profiler_Profiler", {T("B"), T("E")}).Text);
    EXPECT_EQ("Ok", Call(info, "Profiler_Profiler", {T("A"), T("e")}).Text);
    ASSERT_EQ(2u, info.m_xsltProfile.size());
    EXPECT_EQ("B", info.m_xsltProfile[0].first);
    EXPECT_GE(info.m_xsltProfile[0].second, 150.0);
    // A section is charged with its own time only: the 150 ms pass inside B, so A stays below 100
    // although it was open all the while.
    EXPECT_LT(info.m_xsltProfile[1].second, 100.0);
    EXPECT_EQ("Error", Call(info, "Profiler_Profiler", {T("A"), T("x")}).Text);
    // A was already ended, so there is nothing left to close.
    EXPECT_EQ("Error", Call(info, "Profiler_Profiler", {T("A"), T("E")}).Text);
    Call(info, "Profiler_Profiler", {T("C"), T("S")});
    EXPECT_EQ("Error", Call(info, "Profiler_Profiler", {T("D"), T("E")}).Text);
    // Ending D while C was open failed and also discarded C, so its own end now fails too.
    EXPECT_EQ("Error", Call(info, "Profiler_Profiler", {T("C"), T("E")}).Text);

    EXPECT_EQ(1.0, Call(info, "GraphBuilder_Count", {}).Double);
    EXPECT_EQ(2.0, Call(info, "GraphBuilder_Count", {}).Double);
    // Only the first question about a pattern is answered with TRUE; asking also marks it as
    // called.
    EXPECT_EQ("TRUE", Call(info, "GraphBuilder_PatternIsNotCalled", {T("p")}).Text);
    EXPECT_EQ("FALSE", Call(info, "GraphBuilder_PatternIsNotCalled", {T("p")}).Text);
    Call(info, "GraphBuilder_CollectString", {T("n"), Variant::FromNodes({})});
    std::shared_ptr<xmlDoc> graph = xml::CreateXMLDocument("<g>a&lt;b</g>");
    Call(info, "GraphBuilder_CollectString", {T("m"), Variant::FromDocument(graph)});
    // Each entry is the name, a tab and the content between # signs. An empty node set leaves
    // nothing between them, and entities in the tree are written out as plain characters.
    EXPECT_EQ("n\t##\nm\t#<g>a<b</g>#\n", info.m_collectedPatternText);

    std::shared_ptr<xmlDoc> first = xml::CreateXMLDocument("<first><x/></first>");
    std::shared_ptr<xmlDoc> second = xml::CreateXMLDocument("<second/>");
    std::shared_ptr<xmlDoc> third = xml::CreateXMLDocument("<third/>");
    EXPECT_EQ("<first><x/></first>",
              Xml(Call(info, "Save_Node", {Variant::FromNodes({xmlDocGetRootElement(first.get())})})));
    first.reset(); // the saved copy outlives the tree it came from
    // Each call stores its argument and returns what was stored before, so second is given and
    // first comes back. The very first call has no predecessor and returns its own argument.
    EXPECT_EQ("<first><x/></first>", Xml(Call(info, "Save_Node", {Variant::FromDocument(second)})));
    EXPECT_EQ("<second/>", Xml(Call(info, "Save_Node", {Variant::FromDocument(third)})));
}

} // namespace
