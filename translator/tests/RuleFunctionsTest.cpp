// The rule functions over database infos without a server: the parsed-object caches, name
// translation, type-mapping questions, the pattern trace and the saved global state.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "CMVDBDatabaseInfo.h"
#include "CMigravaDatabaseInfo.h"
#include "DatabaseInfoVariables.h"
#include "DbmsCatalog.h"
#include "MVDBOptionAccess.h"
#include "MVESharedMemory.h"
#include "MVXslt.h"
#include "NormalizeName.h"
#include "RuleTypeMapping.h"
#include "RuleTypeQueries.h"
#include "TranslatorTestSupport.h"

namespace
{

// Fills in the parts the tests vary: product, sub type and major version. A part that is not given
// is -1.
DB_VERSION_INFO Dbms(int type, int subType = -1, int major = -1)
{
    return DB_VERSION_INFO(type, subType, major, -1, -1, -1, 36, -1, -1, -1, -1, -1);
}

// Calls rule functions in two ways: directly on info, or through Call, which runs an XPath
// expression in a real transform. Use sets the product pair and must come before questions that
// depend on source or target.
class RuleFunctionsTest : public ::testing::Test
{
protected:
    // Variables may be left over from another test, and the object files need an output folder, so
    // both are put in order before each test.
    void SetUp() override
    {
        info.ClearVariables();
        info.ClearXMLVariables();
        info.m_outputFolder = folder.Path("out");
    }

    // May be called again within a test to change the pair. Both infos are made new, so options
    // and parameters set on the earlier source do not carry over.
    void Use(int sourceType, int targetType, int sourceSubType = -1)
    {
        source = new CMVDBDatabaseInfo(Dbms(sourceType, sourceSubType, 15));
        target = new CMVDBDatabaseInfo(Dbms(targetType, -1, 15));
        // The name translation reads the pair from the source's normalizer and the lookups read it
        // from the helper, so both have to be told about the same two infos.
        source->get_NormalizeName()->SetSourceAndTarget(static_cast<IMVDBDatabaseInfo2*>(source.Get()),
                                                        static_cast<IMVDBDatabaseInfo2*>(target.Get()));
        info.m_dbHelper.set_SourceDatabaseInfo(source.Get());
        info.m_dbHelper.set_TargetDatabaseInfo(target.Get());
    }

    // One expression through xsl:value-of (copy: xsl:copy-of); the error text when it fails.
    std::string Call(const std::string& expression, bool copy = false)
    {
        // The expression is placed inside a double-quoted attribute. Its texts therefore use
        // single quotes, and characters such as < and the double quote have to be written as
        // entities.
        auto transformer = xml::CreateXMLTransformer(0);
        const std::string instruction = copy ? "copy-of" : "value-of";
        EXPECT_TRUE(transformer->LoadStylesheet(tt::Stylesheet(
            "<xslt:output method=\"xml\" omit-xml-declaration=\"yes\"/><xslt:template match=\"/\"><o><xslt:" +
            instruction + " select=\"" + expression + "\"/></o></xslt:template>")));
        EXPECT_TRUE(transformer->LoadInput("<doc/>", ""));
        if (!transformer->Transform({info.MakeExtension()}))
            return "ERROR " + transformer->GetLastErrorText();
        std::string result = transformer->GetResult();
        // The serializer may end the result with a line break, which would spoil the length
        // arithmetic below.
        while (!result.empty() && result.back() == '\n')
            result.pop_back();
        if (result == "<o/>")
            return std::string();
        // Takes off the 3 characters of the start tag and the 4 of the end tag: <o>1</o> has 8
        // characters, so one is left. What remains is serialized XML, so an ampersand in a result
        // is still written as an entity.
        return result.size() >= 7 ? result.substr(3, result.size() - 7) : result;
    }

    tt::RuleFolder folder;
    CMigravaDatabaseInfo info;
    IMVDBPtr<CMVDBDatabaseInfo> source;
    IMVDBPtr<CMVDBDatabaseInfo> target;
};

// A cache key joins several texts with a separator that may also occur inside them. The test
// checks that different texts never share an entry here, and that a hit returns the stored nodes
// themselves.
TEST_F(RuleFunctionsTest, ObjectCacheKeysKeepTheirTextsApartAndHitsAnswerTheCachedNodes)
{
    EXPECT_EQ("|dbo.T1|0|x", CMigravaDatabaseInfo::MakeObjectCacheKey("", "dbo.T1", "x"));
    // Joined without escaping, both would read a|b|c|0|d.
    EXPECT_NE(CMigravaDatabaseInfo::MakeObjectCacheKey("a|b", "c", "d"),
              CMigravaDatabaseInfo::MakeObjectCacheKey("a", "b|c", "d"));
    // Backslashes need the same care: without escaping, both sides would give a\||c.
    EXPECT_NE(CMigravaDatabaseInfo::MakeObjectCacheKey("a\\", "|c", "d"),
              CMigravaDatabaseInfo::MakeObjectCacheKey("a\\|", "c", "d"));

    tt::LogScope log;
    disp::Variant out;
    // 100 means not found, and 0 means found. This first miss is also one of the three counted
    // below.
    EXPECT_EQ(100, info.FindObjectsInCache("a|b", "c", "d", out));
    const disp::Variant stored = info.NodeSetOfText("<Table name=\"t\"/>");
    EXPECT_EQ(0, info.AddObjectsToCache("a|b", "c", "d", stored));
    // The same characters split at another place must miss, and so must the first text in another
    // case on the next line.
    EXPECT_EQ(100, info.FindObjectsInCache("a", "b|c", "d", out));
    EXPECT_EQ(100, info.FindObjectsInCache("A|b", "c", "d", out));
    ASSERT_EQ(0, info.FindObjectsInCache("a|b", "c", "d", out));
    // The same document, not an equal copy, so the cached nodes are shared with whoever asks.
    EXPECT_EQ(stored.Nodes.Document, out.Nodes.Document);
    // The logged key shows the escaping: the separator inside the first text is preceded by a
    // backslash.
    EXPECT_EQ(1, log->Count("(HIT(a\\|b|c|0|d))"));
    EXPECT_EQ(3, log->Count("(MISS("));
    // Text that does not parse becomes an Error element, and the transform goes on.
    EXPECT_EQ("<Error/>", Call("db:nodeset('&lt;a')", true));
}

// Stores parsed objects as files, finds them again by their three texts, and then changes the
// folder through the source's options.
TEST_F(RuleFunctionsTest, ObjectFilesGoBelowTheOutputFolderOneFileEachAndUnwrittenOnesAreNotRecorded)
{
    tt::LogScope log;
    EXPECT_EQ(folder.Path("out/ParsedObjects"), info.GetParsedObjectsFolder("ParsedObjects"));
    EXPECT_EQ(0, info.AddObjectsToFile("", "s", "t", "<Table/>"));
    const std::string path = info.FindObjectsFile("", "s", "t");
    // The file name starts with TMP and is not built from the object's name, so the path has to be
    // asked for with FindObjectsFile.
    EXPECT_EQ(0u, path.find(folder.Path("out/ParsedObjects/TMP")));
    EXPECT_EQ(".xml", path.substr(path.size() - 4));
    // Counts the folder's entries: one call must leave one file and no temporary one beside it.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder.Path("out/ParsedObjects")),
                               std::filesystem::directory_iterator()));
    std::ifstream file(path);
    EXPECT_EQ("<Table/>",
              std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));

    disp::Variant out;
    ASSERT_EQ(0, info.FindObjectsInFileCache("", "s", "t", out));
    // A hit does not return the parsed objects. It returns a fixed reply document, and the rule
    // gets the path of the file from the global variable SavedXmlPath, which the next check reads.
    EXPECT_EQ(info.m_useExternalXmlReply, out.Nodes.Document);
    EXPECT_EQ(path, Call("db:GetGlobalVariable('SavedXmlPath', 'SavedXmlPath')"));
    // This name was never stored, so the answer is the same 100 as for a miss in the memory cache.
    EXPECT_EQ(100, info.FindObjectsInFileCache("", "s", "u", out));
    EXPECT_EQ(1, log->Count("(MISS(file not found))"));

    // The source's DIR option names the folder above "ParsedObjects".
    Use(MVDB_DB_POSTGRESQL, MVDB_DB_MySQL);
    // This takes the place of the output folder set in SetUp; ParsedObjects is still added below
    // it.
    const std::string dir = folder.Path("dir");
    ::SetOption<std::string>(source.Get(), "DIR", &dir);
    EXPECT_EQ(folder.Path("dir/ParsedObjects"), info.GetParsedObjectsFolder("ParsedObjects"));

    // A folder that cannot be made: traced, nothing recorded.
    folder.Write("blocked", "a file");
    // A regular file stands where the folder should be, so ParsedObjects cannot be created below
    // it.
    const std::string blocked = folder.Path("blocked");
    ::SetOption<std::string>(source.Get(), "DIR", &blocked);
    EXPECT_EQ(-1, info.AddObjectsToFile("", "s", "v", "<Table/>"));
    // An entry recorded in spite of the failed write would send later lookups to a file that does
    // not exist.
    EXPECT_EQ("", info.FindObjectsFile("", "s", "v"));
    EXPECT_EQ(1, log->Count("NOT WRITTEN"));
}

TEST_F(RuleFunctionsTest, TableLookupsWithoutATableAnswerTheCachedErrorReply)
{
    Use(MVDB_DB_MSSQL, MVDB_DB_MySQL);
    tt::LogScope log;
    // Empty names still give the rule a node set with an Error element, so the expression can go
    // on and test for it.
    EXPECT_EQ("1", Call("count(db:GetTableColumns('', '')//Error)"));
    // The lower-case spelling is a function of its own but uses the same cache. The error reply
    // stored by the call above is found under the key of empty texts, which is the one hit counted
    // next.
    EXPECT_EQ("1", Call("count(db:gettablecolumns('', '')//Error)"));
    EXPECT_EQ(1, log->Count("(HIT(||0|))"));
    // A SQL Server temporary table is not looked up.
    EXPECT_EQ("1", Call("count(db:GetTableColumnsEx('', 'dbo', '#work')//Error)"));
    // Covers the calls so far: neither the empty names nor the # name reached the helper that
    // would query a server.
    EXPECT_EQ(0, log->Count("CDatabaseInfoHelper"));
    // The text functions answer with an empty string where the node functions answer with Error.
    EXPECT_EQ("", Call("db:GetTableColumnType('dbo', 'none', 'c')"));
    EXPECT_EQ("", Call("db:AddDepend('1', '2', '0')"));
}

// kind, schema, name, member, then the switches.
struct NameRow
{
    const char* Expression;
    const char* Expected;
    // True uses copy-of, which keeps the elements of a fragment. With value-of only the text
    // inside them would be compared.
    bool Copy;
};

// Compares two forms of a translated name: a fragment with one element per part, and a text with
// the parts joined by delimiters. It then changes the product pair to reach the rules for schemas,
// Java classes and quoted names.
TEST_F(RuleFunctionsTest, NameTranslationBuildsFragmentsAndDelimitedTexts)
{
    Use(MVDB_DB_ACCESS, MVDB_DB_MSSQL);
    tt::LogScope log;
    // XML 1.0 does not allow this character in a stylesheet, so it is passed in through a variable
    // and fetched with GetVariable.
    info.SetVariable("c", "a\x01", "g");
    // The text form always has two delimiters between schema, name and member, so a missing part
    // shows as two delimiters side by side or one at an end. The fragment form leaves missing
    // parts and their dots out.
    const NameRow rows[] = {
        {"db:TranslateObjectName('Unknown', '', '', '', '', '', '', 0, 0)", "<qualified_sql_identifier/>",
         true},
        {"db:TranslateObjectNameStr('Unknown', '', '', '', '', '', '', 0, 0)",
         "__MV_DELIM_DOT____MV_DELIM_DOT__", false},
        // Access forces the schema in.
        {"db:TranslateObjectNameStr('Unknown', 's', 'n', 'm', '', '', '', 0, 0)",
         "s__MV_DELIM_DOT__n__MV_DELIM_DOT__m", false},
        {"db:TranslateObjectName('Unknown', 's', 'a&amp;b', '&lt;c>', '', '', '', 0, 0)",
         "<qualified_sql_identifier><sql_identifier translated=\"yes\"><regular_sql_identifier>"
         "<T__REGULAR_SQL_IDENTIFIER>s</T__REGULAR_SQL_IDENTIFIER></regular_sql_identifier></sql_identifier>"
         "<T__DOT>.</T__DOT><sql_identifier "
         "translated=\"yes\"><regular_sql_identifier><T__REGULAR_SQL_IDENTIFIER>"
         "a&amp;b</T__REGULAR_SQL_IDENTIFIER></regular_sql_identifier></sql_identifier><T__DOT>.</T__DOT>"
         "<sql_identifier translated=\"yes\"><regular_sql_identifier><T__REGULAR_SQL_IDENTIFIER>&lt;c&gt;"
         "</T__REGULAR_SQL_IDENTIFIER></regular_sql_identifier></sql_identifier></qualified_sql_identifier>",
         true},
        {"db:TranslateObjectNameStr('Unknown', '', 'a&amp;b', '&lt;c>', '', '', '', 0, 0)",
         "__MV_DELIM_DOT__a&amp;b__MV_DELIM_DOT__&lt;c&gt;", false},
        // A control character: the fragment does not parse, the error reply comes back.
        {"count(db:TranslateObjectName('Unknown', '', db:GetVariable('c', 'g'), '', '', '', '', 0, "
         "0)//Error)",
         "1", false},
    };
    for (const NameRow& row : rows)
        EXPECT_EQ(row.Expected, Call(row.Expression, row.Copy)) << row.Expression;

    // A source that does not force it drops the schema at 0, keeps it at 0.5 without tracing "1".
    Use(MVDB_DB_POSTGRESQL, MVDB_DB_MSSQL);
    EXPECT_EQ("__MV_DELIM_DOT__n__MV_DELIM_DOT__",
              Call("db:TranslateObjectNameStr('Unknown', 's', 'n', '', '', '', '', 0, 0)"));
    // Drops the trace of the previous call, so the two counts below refer to the next one alone.
    log->traced.clear();
    // A fraction counts as switched on although it is not 1: the schema stays, but the last field
    // of the trace line is empty.
    EXPECT_EQ("s__MV_DELIM_DOT__n__MV_DELIM_DOT__",
              Call("db:TranslateObjectNameStr('Unknown', 's', 'n', '', '', '', '', 0, 0.5)"));
    EXPECT_EQ(1, log->Count("TranslateNameStr source: Unknown, s, n, , , , , \n"));
    EXPECT_EQ(1, log->Count("TranslateNameStr target: s, n, , , , , \n"));
    // With this parameter on the source the schema stays even when the switch is 0.
    bool qualify = true;
    ::SetParam(source.Get(), "FULLY_QUALIFY_IDENTIFIERS", &qualify);
    EXPECT_EQ("s__MV_DELIM_DOT__n__MV_DELIM_DOT__",
              Call("db:TranslateObjectNameStr('Unknown', 's', 'n', '', '', '', '', 0, 0)"));

    // A class name is lower-cased for Java, and only a class name.
    Use(MVDB_DB_MSSQL, MVDB_DB_JAVA);
    // Cuts out the middle part, between the first and the second delimiter, because only the name
    // is of interest here.
    EXPECT_EQ("myclass",
              Call("substring-before(substring-after(db:TranslateObjectNameStr('Class', '', 'MyClass', "
                   "'', '', '', '', 0, 0), '__MV_DELIM_DOT__'), '__MV_DELIM_DOT__')"));
    EXPECT_EQ(
        std::string::npos,
        Call("db:TranslateObjectNameStr('Table', '', 'MyClass', '', '', '', '', 0, 0)").find("myclass"));

    // Oracle to HiRDB: parts written with a leading quote come back as written.
    Use(MVDB_DB_ORA, MVDB_DB_HIRDB);
    // A table keeps both parts in their quoted form.
    EXPECT_EQ(
        "\"Sch\"__MV_DELIM_DOT__\"Tab\"__MV_DELIM_DOT__",
        Call("db:TranslateObjectNameExt('Table', 'SCH', 'TAB', '', '&quot;Sch&quot;', '&quot;Tab&quot;', '', "
             "'', '', '', 0, 1)"));
    // For an alias the schema is dropped and the name stays.
    EXPECT_EQ(
        "__MV_DELIM_DOT__\"Tab\"__MV_DELIM_DOT__",
        Call("db:TranslateObjectNameExt('Alias', 'SCH', 'TAB', '', '&quot;Sch&quot;', '&quot;Tab&quot;', '', "
             "'', '', '', 0, 1)"));
    // For an index it is the other way round: the schema stays and the name is empty.
    EXPECT_EQ(
        "\"Sch\"__MV_DELIM_DOT____MV_DELIM_DOT__",
        Call("db:TranslateObjectNameExt('Index', 'SCH', 'TAB', '', '&quot;Sch&quot;', '&quot;Tab&quot;', '', "
             "'', '', '', 0, 1)"));
}

// Checks how PrepareRuleDataType changes length and scale for certain product pairs before the
// mapping is asked, then the mapping itself, the default rule and the size parser.
TEST(RuleTypeQueriesTest, ProductPairsAdjustTheSourceTypeBeforeTheRule)
{
    IMVDBPtr<CMVDBDatabaseInfo> informix = new CMVDBDatabaseInfo(Dbms(MVDB_DB_INFORMIX, -1, 12));
    IMVDBPtr<CMVDBDatabaseInfo> mssql = new CMVDBDatabaseInfo(Dbms(MVDB_DB_MSSQL, -1, 15));
    IMVDBPtr<CMVDBDatabaseInfo> postgres = new CMVDBDatabaseInfo(Dbms(MVDB_DB_POSTGRESQL, -1, 15));
    IMVDBPtr<CMVDBDatabaseInfo> oracle = new CMVDBDatabaseInfo(Dbms(MVDB_DB_ORA, -1, 19));
    IMVDBPtr<CMVDBDatabaseInfo> db2 = new CMVDBDatabaseInfo(Dbms(MVDB_DB_DB2, -1, 11));
    IMVDBPtr<CMVDBDatabaseInfo> anywhere = new CMVDBDatabaseInfo(Dbms(MVDB_DB_SYBASE, 2, 17));

    // Both rule lengths get the same value, and the scale bounds span the whole int range, so a
    // rule built here is not ruled out by its scale.
    const auto query = [](const char* type, double length, double scale, const char* ruleType,
                          double ruleLength, const char* ruleTarget)
    {
        RuleTypeArguments a;
        a.sourceTypeName = type;
        a.length1 = length;
        a.scale = scale;
        a.ruleTypeName = ruleType;
        a.ruleLength1 = ruleLength;
        a.ruleLength2 = ruleLength;
        a.ruleMinScale = -2147483648.0;
        a.ruleMaxScale = 2147483647.0;
        a.ruleTarget = ruleTarget;
        return a;
    };
    // The length and scale that go to the mapping.
    const auto prepared =
        [](IMVDBDatabaseInfo2* from, IMVDBDatabaseInfo2* to, const RuleTypeArguments& a, bool xml)
    {
        // The query is filled by the call. Length and scale are joined as one text, so a single
        // comparison covers both.
        DataTypeRuleQuery q;
        EXPECT_TRUE(PrepareRuleDataType(from, to, a, xml, q));
        return std::to_string(q.sourceLength) + "," + std::to_string(q.sourceScale);
    };

    // Informix MONEY without sizes: 16,2 for the text question only.
    EXPECT_EQ("16,2", prepared(informix.Get(), mssql.Get(), query("MONEY", 0, 0, "MONEY", -1, ""), false));
    // The same question asked for XML keeps the zeros, so the defaults must not be moved to code
    // that serves both forms.
    EXPECT_EQ("0,0", prepared(informix.Get(), mssql.Get(), query("MONEY", 0, 0, "MONEY", -1, ""), true));
    // PostgreSQL TIMESTAMP to Oracle: the length up to 6 is the scale, else 6.
    EXPECT_EQ("3,3",
              prepared(postgres.Get(), oracle.Get(), query("TIMESTAMP", 3, 0, "TIMESTAMP", -1, ""), false));
    // 9 is above 6, so the scale is held at 6 while the length passes through unchanged.
    EXPECT_EQ("9,6",
              prepared(postgres.Get(), oracle.Get(), query("TIMESTAMP", 9, 0, "TIMESTAMP", -1, ""), false));
    // A length of 0 means none was given, which also leads to scale 6.
    EXPECT_EQ("0,6",
              prepared(postgres.Get(), oracle.Get(), query("TIMESTAMP", 0, 0, "TIMESTAMP", -1, ""), false));
    // SQL Server UNIQUEIDENTIFIER to DB2: the rule's size, for that mapping only.
    EXPECT_EQ("36,0", prepared(mssql.Get(), db2.Get(),
                               query("UNIQUEIDENTIFIER", -1, 0, "UNIQUEIDENTIFIER", -1, "CHAR(36)"), false));
    // Without a target in the rule the length is 16, so the 36 above depends on the target
    // CHAR(36).
    EXPECT_EQ("16,0", prepared(mssql.Get(), db2.Get(),
                               query("UNIQUEIDENTIFIER", -1, 0, "UNIQUEIDENTIFIER", -1, ""), false));
    // SQL Anywhere TIME to SQL Server: scale 3.
    const std::string time =
        prepared(anywhere.Get(), mssql.Get(), query("TIME", 0, 0, "TIME", -1, ""), false);
    // Looks at the part after the comma only; the length is not what this pair changes.
    EXPECT_EQ("3", time.substr(time.find(',') + 1));
    // The exact comparison only for SQL Server to PostgreSQL with a rule target.
    DataTypeRuleQuery q;
    // Returning true is required here, because q is read right after and would otherwise hold
    // nothing from this call.
    ASSERT_TRUE(
        PrepareRuleDataType(mssql.Get(), postgres.Get(), query("INT", 0, 0, "INT", -1, "integer"), false, q));
    EXPECT_TRUE(q.exact);
    ASSERT_TRUE(
        PrepareRuleDataType(mssql.Get(), postgres.Get(), query("INT", 0, 0, "INT", -1, "integer"), true, q));
    // The same query object is used again, so the call has to reset the flag that the first one
    // raised.
    EXPECT_FALSE(q.exact);
    // The mapping itself.
    EXPECT_EQ(0u, MapRuleDataType(informix.Get(), mssql.Get(), query("MONEY", 0, 0, "MONEY", -1, ""), false)
                      .find("MONEY__MV_DELIM_DOT__"));
    // Without both infos: empty text, or the Error element.
    EXPECT_EQ("", MapRuleDataType(nullptr, mssql.Get(), query("INT", 0, 0, "INT", -1, ""), false));
    // The XML form must stay parseable even on failure, so it answers with an element where the
    // text form is empty.
    EXPECT_EQ("<Error></Error>",
              MapRuleDataType(mssql.Get(), nullptr, query("INT", 0, 0, "INT", -1, ""), true));

    // The default rule: the source type itself with open lengths.
    RuleTypeArguments given = query("VARCHAR", 20, 0, "", 0, "x");
    // The given precision comes back as the rule's lower scale bound, as the check of ruleMinScale
    // shows.
    given.precision = 4;
    const RuleTypeArguments rule = DefaultRuleTypeArguments(given);
    EXPECT_EQ("VARCHAR", rule.ruleTypeName);
    EXPECT_EQ(-1, rule.ruleLength1);
    EXPECT_EQ(4, rule.ruleMinScale);
    // The target x of the given arguments is not taken over.
    EXPECT_EQ("", rule.ruleTarget);

    EXPECT_EQ(30, ExtractSizeSolumn("VARCHAR(30)"));
    EXPECT_EQ(-1, ExtractSizeSolumn("VARCHAR"));
    EXPECT_EQ(-1, ExtractSizeSolumn(""));
    // The closing bracket stands before the opening one, so there is no size between them and the
    // answer is -1, as for a type without brackets.
    EXPECT_EQ(-1, ExtractSizeSolumn(")x("));
}

// Asks the same kind of question from inside a stylesheet, which also checks how the arguments are
// converted on the way from XPath.
TEST_F(RuleFunctionsTest, TypeQuestionsThroughTheRules)
{
    Use(MVDB_DB_POSTGRESQL, MVDB_DB_ORA);
    const std::string defaults =
        Call("db:GetDefDBMSToDBMSStr(0, 0, 0, 0, 'TIMESTAMP', '', 3, 3, 0, 0, 0, 1)");
    EXPECT_NE(std::string::npos, defaults.find("TIMESTAMP(3)")) << defaults;
    // This variant returns nodes, so the path can go on to DataType and its name attribute; the
    // Str variant above returns text.
    EXPECT_EQ("TIMESTAMP",
              Call("db:GetDefDBMSToDBMS(1, 2, 3, 4, 'TIMESTAMP', '', 3, 3, 0, 0, 0, 1)/DataType/@name"));
    // Here the rule is written out: lengths of -1 leave it open, and the scale bounds cover the
    // int range.
    EXPECT_EQ("1",
              Call("count(db:GetDBMSToDBMS(0, 0, 0, 0, 'TIMESTAMP', '', 3, 3, 0, 0, 0, 'TIMESTAMP', -1, -1, "
                   "-2147483648, 2147483647, 0, '', 1)/DataType)"));
    // A text that is no number where a number goes stops the transform.
    EXPECT_EQ(0u, Call("db:GetDefDBMSToDBMSStr(0, 0, 0, 0, 'T', '', 'abc', 3, 0, 0, 0, 1)").find("ERROR "));
}

// The trace depends on an environment variable and not on the trace mode. Without it the pattern
// functions still answer but record nothing.
TEST_F(RuleFunctionsTest, PatternTraceOnlyWhenItsFolderIsNamed)
{
    info.m_traceMode = 1;
    EXPECT_FALSE(info.PatternTraceOpen());
    EXPECT_EQ("", Call("concat(db:StartPattern('p'), db:StopPattern('p'))"));
    EXPECT_EQ(nullptr, info.FindPatternStatistics("p"));

    ::setenv("MIGRAVA_PATTERN_TRACE", folder.Path("trace").c_str(), 1);
    {
        // The variable is read while the object is built, so it can be removed right after and
        // does not switch on tracing for objects made later. The braces destroy this object before
        // its file is read below.
        CMigravaDatabaseInfo traced;
        ::unsetenv("MIGRAVA_PATTERN_TRACE");
        ASSERT_TRUE(traced.PatternTraceOpen());
        std::vector<disp::Variant> args = {disp::Variant::FromText("p")};
        disp::Variant out;
        traced.Dispatch()->Find("StartPattern")->Call(args, out);
        traced.Dispatch()->Find("StopPattern")->Call(args, out);
        // One stop more than there were starts. The nesting must stay at 0 and not become
        // negative, or the next start would be counted wrongly.
        traced.Dispatch()->Find("StopPattern")->Call(args, out);
        ASSERT_NE(nullptr, traced.FindPatternStatistics("p"));
        EXPECT_EQ(0, traced.FindPatternStatistics("p")->Nesting);
        const std::string path = traced.PatternTracePath();
        EXPECT_EQ(0u, path.find(folder.Path("trace/Patterns(")));
        traced.Dispatch()->Find("StartPattern")->Call(args, out);
        traced.Dispatch()->Find("StartPattern")->Call(args, out);
        // Two starts and one stop leave the pattern open once, which the nesting of 1 shows.
        traced.Dispatch()->Find("StopPattern")->Call(args, out);
        EXPECT_EQ(1, traced.FindPatternStatistics("p")->Nesting);
    }
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("trace")))
    {
        std::ifstream file(entry.path());
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(0u, text.find("Pattern conversion info: p\ttime\t"));
    // The file has three lines, the same number as the calls of StopPattern above.
    EXPECT_EQ(3, std::count(text.begin(), text.end(), '\n'));
    EXPECT_GT(CMigravaDatabaseInfo::AvailableMemory(), 0);
}

// Writes the variable maps to shared memory, overwrites them, loads them back, and then tries a
// damaged block.
TEST(RuleGlobalStateTest, SavedStateCarriesTheLocalVariablesThroughSharedMemory)
{
    // The process id keeps test runs going on at the same time from opening the same segment.
    const std::string name = "mv_rule_state_" + std::to_string(::getpid());
    Mve::MVBoostSharedMemory memory;
    ASSERT_TRUE(memory.Create(name.c_str(), 1 << 16));
    VariableMaps& maps = Variables();
    {
        // The block ends the lock before SaveGlobalState is called. A std::mutex is not recursive,
        // so holding it across a call that locks it too would hang.
        std::lock_guard<std::mutex> lock(maps.lock);
        maps.local = {{"g_MGRVA_VAR_DEL_a", "1"}, {"g_MGRVA_VAR_DEL_b", "2"}};
        maps.copy.clear();
        maps.files = {"f1"};
        maps.filesStr = {{"k", "v"}};
        maps.curIndex = 7;
    }
    ASSERT_TRUE(SaveGlobalState(memory));
    std::string block;
    ASSERT_TRUE(memory.ReadText(block, "g_variableMap"));
    // A block starts with its number of entries, here the two local variables.
    EXPECT_EQ(2u, static_cast<unsigned char>(block[0]));
    {
        std::lock_guard<std::mutex> lock(maps.lock);
        // Differs from the saved state, so the checks below can succeed only if the load replaced
        // it; the entry other must be gone.
        maps.local = {{"other", "x"}};
        maps.files.clear();
        maps.curIndex = 0;
    }
    ASSERT_TRUE(LoadGlobalState(memory));
    {
        std::lock_guard<std::mutex> lock(maps.lock);
        EXPECT_EQ((std::unordered_map<std::string, std::string>{{"g_MGRVA_VAR_DEL_a", "1"},
                                                                {"g_MGRVA_VAR_DEL_b", "2"}}),
                  maps.local);
        EXPECT_EQ(std::vector<std::string>{"f1"}, maps.files);
        EXPECT_EQ(7, maps.curIndex);
    }

    // A block whose count runs past its end stops the load; that map stays as it was.
    tt::LogScope log;
    // Claims five entries, but holds one key length of 1 and the key k and then ends. The length 9
    // is passed because the text contains zero bytes and would otherwise stop at the first one.
    memory.WriteText(std::string("\x05\0\0\0\x01\0\0\0k", 9), "g_variableMap");
    {
        std::lock_guard<std::mutex> lock(maps.lock);
        maps.local = {{"kept", "1"}};
        maps.curIndex = 3;
    }
    EXPECT_FALSE(LoadGlobalState(memory));
    {
        std::lock_guard<std::mutex> lock(maps.lock);
        EXPECT_EQ((std::unordered_map<std::string, std::string>{{"kept", "1"}}), maps.local);
        // The load gave up before it reached the index, so this value is not replaced by the saved
        // 7.
        EXPECT_EQ(3, maps.curIndex);
        // The maps are shared by the process, so the entry is removed for the tests that follow.
        maps.local.clear();
    }
    EXPECT_EQ(1, log->Count("[g_variableMap] refused"));
    memory.Close();
}

} // namespace

namespace
{

// A translator's Save carries the local variables to the translator handed the same manager.
TEST(RuleGlobalStateTest, TranslatorsSaveAndLoadThroughTheProcessManager)
{
    // Declared before the two infos, which keep a plain pointer to it: locals are destroyed in
    // reverse order, so the manager outlives them.
    Mve::MVEProcessManager manager;
    ASSERT_TRUE(
        manager.CreateSharedMemory(("mv_rule_manager_" + std::to_string(::getpid())).c_str(), 1 << 16));
    CMigravaDatabaseInfo first;
    first.ClearVariables();
    first.SetVariable("n", "carried", "g");
    first.SaveGlobalVariables(); // no manager yet: nothing written
    // Shows that the save without a manager left no block in the segment.
    EXPECT_EQ(nullptr, manager.segment->FindBlock("g_variableMap"));
    first.m_processManager = &manager;
    first.SaveGlobalVariables();
    // Without this the second object might find the value in the variables of the process, and the
    // test would pass without the shared memory.
    first.ClearVariables();
    EXPECT_EQ("", first.GetVariable("n", "g"));

    CMigravaDatabaseInfo second;
    // The manager has to be set before the load, as it is the way to the segment.
    second.m_processManager = &manager;
    second.LoadGlobalVariables();
    EXPECT_EQ("carried", second.GetVariable("n", "g"));
    second.ClearVariables();
}

} // namespace

namespace
{

// One row per function, filled from the same catalogue list by a macro, so a function added to the
// list is tested without a change here.
struct CatalogueRow
{
    const char* Name;
    // One letter per parameter: N stands for a node set, S for a text, and other letters are given
    // a number.
    const char* Parameters;
    char Result;
};

// The macro turns each entry of the included list into a row, with the function name as text. It
// is undefined afterwards so that the list can be included again with another meaning.
const CatalogueRow kCatalogueRows[] = {
#define MV_DBINFO_FUNCTION(name, parameters, result) {#name, parameters, result},
#include "DatabaseInfoCatalogue.inc"
#undef MV_DBINFO_FUNCTION
};

// Every function of the catalogue has a body and answers, also without database infos.
TEST(RuleCatalogueTest, EveryFunctionHasABody)
{
    // These read a file of the input folder, which holds none here: they answer false.
    const std::set<std::string> answerFalse = {"GetNumberTabPage", "GetNameTabPage"};
    tt::RuleFolder folder;
    CMigravaDatabaseInfo info;
    // Functions that write files put them into the temporary folder of the test.
    info.m_outputFolder = folder.Root();
    info.m_optimizeByPerformance = true;
    int own = 0;
    for (const CatalogueRow& row : kCatalogueRows)
    {
        ++own;
        disp::DispParams params;
        // Each argument is inserted at the front, so the last parameter comes first, the order
        // COM's Invoke uses for its arguments.
        for (const char* kind = row.Parameters; *kind != '\0'; ++kind)
            params.Arguments.insert(params.Arguments.begin(), *kind == 'N'   ? disp::Variant::FromNodes({})
                                                              : *kind == 'S' ? disp::Variant::FromText("1")
                                                                             : disp::Variant::FromDouble(1));
        std::vector<int> ids;
        // The id is looked up by name first and then used for the call, so a function missing from
        // the name table stops the test here.
        ASSERT_EQ(disp::kOk, info.Dispatch()->GetIDsOfNames({row.Name}, ids));
        disp::Variant result;
        disp::ExcepInfo exception;
        EXPECT_EQ(answerFalse.count(row.Name) ? disp::kFalse : disp::kOk,
                  info.Dispatch()->Invoke(ids[0], &params, &result, &exception, nullptr))
            << row.Name << ": " << exception.Description;
    }
    // An empty catalogue would let the loop pass without having checked anything.
    EXPECT_GT(own, 0);
    // The calls above include functions that set variables, and those would otherwise be visible
    // to later tests.
    info.ClearVariables();
    info.ClearXMLVariables();
}

} // namespace
