// The rule registry: the condition language and the stage lists chosen for source and target pairs.
#include <gtest/gtest.h>

#include "CGlobalXsltMap.h"
#include "CMVDBSQLTranslator.h"
#include "CMVDBDatabaseInfo.h"
#include "RuleFiles.h"
#include "TranslatorTestSupport.h"

namespace
{

// Builds a descriptor in which -1 means undefined. The subtype comes last here, whereas Ver() in a
// condition takes it second, before the version range.
DbmsDescriptor D(int id, int major = -1, int minor = -1, int subtype = -1)
{
    DbmsDescriptor d;
    d.DbmsType = id;
    d.SubType = subtype;
    d.MajorVersion = major;
    d.MinorVersion = minor;
    return d;
}

TEST(RuleConditionTest, ConditionsEvaluateAsWritten)
{
    const DbmsDescriptor ora9 = D(1, 9, 2), ora8 = D(1, 8, 1), oraUndefined = D(1), pg = D(7, 15, 0),
                         syb = D(3, 16, 0, 1), my = D(4, 8, 0);
    // Each row gives a condition, a source, a target and the expected answer. The grouping rows
    // are easy to misread: "A && B || C" is read as A && (B || C). For a PostgreSQL source A is
    // false, so the whole is false, although C alone is true. In the last row the right operand is
    // missing after "(", and the value found so far stands.
    struct Case
    {
        const char* text;
        DbmsDescriptor source;
        DbmsDescriptor target;
        bool expected;
    } cases[] = {
        {"", ora8, pg, true},
        {"Exp(Ver(), Ver())", my, pg, true},
        {"Exp(Ver(MVDB_DB_ORA), Ver())", ora8, my, true},
        {"Exp(Ver(MVDB_DB_ORA), Ver())", pg, my, false},
        {"Exp(Ver(MVDB_DB_ORA, -1, '9-*'), Ver())", ora8, pg, true},    // a bound without "." is open
        {"Exp(Ver(MVDB_DB_ORA, -1, '9.0-*'), Ver())", ora8, pg, false}, // 9.0 is a real bound
        {"Exp(Ver(MVDB_DB_ORA, -1, '9.0-*'), Ver())", ora9, pg, true},
        {"Exp(Ver(MVDB_DB_ORA, -1, '9.0-*'), Ver())", oraUndefined, pg, true}, // undefined lies above
        {"Exp(Ver(MVDB_DB_ORA, -1, '*-10.0'), Ver())", oraUndefined, pg, false},
        {"Exp(Ver(MVDB_DB_ORA, -1, '8.1>-*'), Ver())", ora8, pg, false}, // exclusive lower bound
        {"Exp(Ver(MVDB_DB_SYBASE, MVDB_SYBASE_ADAPTIVE_SERVER_ENTERPRISE), Ver())", syb, pg, true},
        {"Exp(Ver(MVDB_DB_SYBASE, MVDB_SYBASE_ADAPTIVE_SERVER_ENTERPRISE), Ver())", D(3, 16, 0, 2), pg,
         false},
        {"Exp(Ver(mvdb_db_ora), Ver())", ora8, pg, false}, // names are case-sensitive: unknown DBMS
        {"Exp(Ver(), Ver(MVDB_DB_POSTGRESQL))", my, pg, true},
        {"Exp(Ver(), Ver(MVDB_DB_POSTGRESQL))", pg, my, false},
        // "!" binds to one operand; && and || group to the right with one precedence.
        {"! Exp(Ver(MVDB_DB_ORA), Ver()) && Exp(Ver(), Ver(MVDB_DB_MySQL))", pg, my, true},
        {"! Exp(Ver(MVDB_DB_ORA), Ver()) && Exp(Ver(), Ver(MVDB_DB_MySQL))", ora8, my, false},
        {"!(Exp(Ver(MVDB_DB_ORA), Ver()) && Exp(Ver(), Ver(MVDB_DB_MySQL)))", ora8, pg, true},
        {"Exp(Ver(MVDB_DB_ORA), Ver()) && Exp(Ver(), Ver(MVDB_DB_MySQL)) || Exp(Ver(), Ver())", pg, pg,
         false},
        {"Exp(Ver(MVDB_DB_ORA), Ver()) || Exp(Ver(), Ver()) && Exp(Ver(), Ver(MVDB_DB_MySQL))", pg, pg,
         false},
        {"(Exp(Ver(MVDB_DB_ORA), Ver()) || Exp(Ver(), Ver())) && Exp(Ver(), Ver(MVDB_DB_MySQL))", pg, my,
         true},
        // Rejected tokens never apply; a stray token after an operand ends the expression.
        {"Exp(Ver(MVDB_DB_ORA, -1, 9.0-*), Ver())", ora9, pg, false},
        {"Exp(Ver(), Ver()) &&! Exp(Ver(), Ver())", ora9, pg, false},
        {"Exp(Ver(), Ver()) 'unterminated", ora9, pg, false},
        {"Exp(Ver(), Ver()) Exp(Ver(MVDB_DB_ORA), Ver())", pg, pg, true},
        {"stray", pg, pg, false},
        {"Exp(Ver(), Ver()) && (", pg, pg, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, LoadCondition(c.text).IsTrue(c.source, c.target, 0)) << c.text;
}

TEST(RuleConditionTest, DbmsNamesAreExact)
{
    EXPECT_EQ(1, DbmsIdFromName("MVDB_DB_ORA"));
    // An unknown DBMS name gives 36 and an unknown subtype -2. The subtype result differs from the
    // -1 that conditions use for an unrestricted subtype, and a number written as text does not
    // count as a name.
    EXPECT_EQ(36, DbmsIdFromName("mvdb_db_ora"));
    EXPECT_EQ(84, DbmsIdFromName("MVDB_DB_TELON_COBOL"));
    EXPECT_EQ(1, DbmsSubtypeFromName("MVDB_SYBASE_ADAPTIVE_SERVER_ENTERPRISE"));
    EXPECT_EQ(-2, DbmsSubtypeFromName("1"));
}

// Element names vary in case and are still read. A DATABASE_XSLT entry is completed from a
// database: base id 100 with MySQL gives stage 106 and the file to_MySQL. Direction "Src" takes
// the source database; without it, or in lower case, the target is taken. The entry with
// developMode "FALSE" appears in none of the expected lists.
const char* kRuleMap = R"(<XSLTMap path="fixture">
  <Stage name="common">
    <XSLT id="1" type="Precompiled" name="IDENTITY" path="identity.crs"/>
    <xslt id="2" type="Manual" name="RENAME" path="rename">Exp(Ver(MVDB_DB_POSTGRESQL), Ver())</xslt>
    <XSLT id="2" type="Auto" name="VARS" path="vars"/>
  </Stage>
  <STAGE condition="STAT"><XSLT id="10" type="Precompiled" name="STATS" path="identity.crs"/></STAGE>
  <Stage condition="bEqualDatabases"><XSLT id="20" type="Precompiled" name="SAME" path="identity.crs"/></Stage>
  <Stage condition="!bEqualDatabases">
    <DATABASE_XSLT id="100" type="Precompiled" name="TO_" path="to_"/>
    <DATABASE_XSLT id="200" type="Precompiled" name="FROM_" path="from_" direction="Src"/>
    <DATABASE_XSLT id="300" type="Precompiled" name="LOWER_" path="from_" direction="src"/>
    <DATABASE_XSLT id="400" type="Precompiled" name="DEV_" path="to_" developMode="FALSE"/>
  </Stage>
  <Stage Name="not a name">
    <XSLT id="30" type="Weird" name="BADTYPE" path="identity.crs"/>
    <XSLT id="31" type="Precompiled" name="MISSING" path="missing.crs"/>
  </Stage>
</XSLTMap>)";

class StageListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Files are found by rule type: a Manual or Auto path gets ".crs" added, while a
        // Precompiled path is used as it stands. from_MySQL and missing.crs are not written, so
        // their entries drop out of the lists. The rule vars is stored packed and the others
        // plain; both forms are accepted.
        SetRuleHostFolder(folder.Root());
        folder.Write("rules/.Precompiled/identity.crs", tt::Identity());
        folder.Write("rules/Manual/rename.crs", tt::Identity());
        folder.WritePacked("rules/Auto/vars.crs", tt::Identity());
        folder.Write("rules/.Precompiled/to_MySQL", tt::Identity());
        folder.Write("rules/.Precompiled/to_PostgreSQL", tt::Identity());
        folder.Write("rules/.Precompiled/from_PostgreSQL", tt::Identity());
        folder.Write("rules/.Precompiled/LostSpace.crs", tt::Identity());
        folder.Write("rules/.Precompiled/CommentKeeperPrepare.crs", tt::Identity());
        folder.Write("rules/.dat/rules.dat", kRuleMap);
    }
    void TearDown() override { SetRuleHostFolder(""); }

    // Runs a fresh translator for one pair and returns its stages as "id:name:file" in run order,
    // so a whole list can be compared at once. The source has version 15.0 and the target 8.0.
    std::vector<std::string> Names(int source, int target, int stat)
    {
        IMVDBPtr<CMVDBSQLTranslator> translator(new CMVDBSQLTranslator);
        IMVDBPtr<CMVDBDatabaseInfo> s(
            new CMVDBDatabaseInfo(DB_VERSION_INFO(source, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1)));
        IMVDBPtr<CMVDBDatabaseInfo> t(
            new CMVDBDatabaseInfo(DB_VERSION_INFO(target, -1, 8, 0, -1, -1, 36, -1, -1, -1, -1, -1)));
        translator->set_SourceDatabaseInfo(s.Get());
        translator->set_TargetDatabaseInfo(t.Get());
        translator->set_StatFlag(stat);
        // Init reads the rule map, so it has to come before BuildStageList. EXPECT is used because
        // ASSERT needs a function that returns void.
        EXPECT_EQ(0, translator->Init(""));
        std::vector<StageRecord> list;
        translator->BuildStageList(list);
        std::vector<std::string> names;
        for (const StageRecord& r : list)
            names.push_back(std::to_string(r.StageId) + ":" + r.StageName + ":" + r.RuleFile);
        return names;
    }

    tt::RuleFolder folder;
};

TEST_F(StageListTest, PairsGiveTheirStages)
{
    tt::LogScope log;
    using V = std::vector<std::string>;
    EXPECT_EQ((V{"1:IDR_XSLT_IDENTITY:identity.crs", "2:IDR_XSLT_RENAME:rename", "2:IDR_XSLT_VARS:vars",
                 "106:CRS_DB_TO_MySQL:to_MySQL", "218:CRS_DB_FROM_PostgreSQL:from_PostgreSQL",
                 "30:IDR_XSLT_BADTYPE:identity.crs"}),
              Names(7, 4, 0));
    // The lower-case direction binds to the target, whose from_ file is missing.
    EXPECT_EQ(1, log->Count("Translator info: .Precompiled/from_MySQL isn't used"));
    // The log counts belong to the single Names call above; later calls could add to the same log,
    // so they are checked first.
    EXPECT_EQ(1,
              log->Count("Translator warning: bad type of conversion rule file, crs will be 'Precompiled'"));
    EXPECT_EQ(1, log->Count("Translator info: .Precompiled/missing.crs isn't used"));

    // With MySQL as the source the RENAME condition fails and from_MySQL is missing, so 2:RENAME
    // and 2xx are gone. The lower-case entry now finds from_PostgreSQL through the target: 300 +
    // 18 = 318.
    EXPECT_EQ((V{"1:IDR_XSLT_IDENTITY:identity.crs", "2:IDR_XSLT_VARS:vars",
                 "118:CRS_DB_TO_PostgreSQL:to_PostgreSQL", "318:CRS_DB_LOWER_PostgreSQL:from_PostgreSQL",
                 "30:IDR_XSLT_BADTYPE:identity.crs"}),
              Names(4, 7, 0));
    // Equal databases exchange the to_ and from_ stage for SAME, and the statistics flag adds
    // stage 10.
    EXPECT_EQ((V{"1:IDR_XSLT_IDENTITY:identity.crs", "2:IDR_XSLT_RENAME:rename", "2:IDR_XSLT_VARS:vars",
                 "10:IDR_XSLT_STATS:identity.crs", "20:IDR_XSLT_SAME:identity.crs",
                 "30:IDR_XSLT_BADTYPE:identity.crs"}),
              Names(7, 7, 1));
    // 65537 is 0x10001, whose low half is 1, so the statistics stage is there. 65536 has a low
    // half of 0 and the list is one shorter.
    EXPECT_EQ(6u, Names(7, 7, 65537).size());
    EXPECT_EQ(5u, Names(7, 7, 65536).size()); // the low 16 bits only
}

TEST_F(StageListTest, PackedModeReadsOnlyTheCrsFolder)
{
    // With the rules folder gone, the map comes from crs/crs.dat_ and the rule files from crs,
    // whatever their type.
    std::filesystem::remove_all(folder.Path("rules"));
    folder.Write(
        "crs/crs.dat_",
        MVPacked::PackResource("<XSLTMap><Stage><XSLT id=\"1\" type=\"Manual\" name=\"A\" path=\"a.crs\"/>"
                               "<XSLT id=\"2\" name=\"B\" path=\"b.crs\"/><XSLT id=\"3\" name=\"C\" "
                               "path=\"c.crs\"/></Stage><Stage condition=\"!bEqualDatabases\">"
                               "<DATABASE_XSLT id=\"100\" name=\"TO_\" path=\"to_\"/></Stage></XSLTMap>"));
    folder.Write("crs/a.crs", tt::Identity());
    folder.WritePacked("crs/b.crs", tt::Identity(), '1'); // a flagged container is left out
    folder.Write("crs/LostSpace.crs", tt::Identity());
    folder.Write("crs/CommentKeeperPrepare.crs", tt::Identity());
    using V = std::vector<std::string>;
    // The plain a.crs is listed, while the flagged b.crs and the absent c.crs are not. The
    // database rule gets ".crs" added and is listed although no such file was written.
    EXPECT_EQ((V{"1:IDR_XSLT_A:a.crs", "106:CRS_DB_TO_MySQL:to_MySQL.crs"}), Names(7, 4, 0));
}

// A map without stages is valid and gives an Init of 0. An unclosed element or a missing map fails
// with -1, and the error description must name the map file. A null map in the table stands for
// the missing file.
TEST_F(StageListTest, MapWithoutStagesIsAnEmptyRunAndABrokenMapFailsInit)
{
    struct Case
    {
        const char* map;
        int init;
    } cases[] = {{"<XSLTMap/>", 0}, {"<XSLTMap><Stage>", -1}, {nullptr, -1}};
    for (const Case& c : cases)
    {
        if (c.map != nullptr)
            folder.Write("rules/.dat/rules.dat", c.map);
        else
            std::filesystem::remove(folder.Path("rules/.dat/rules.dat"));
        IMVDBPtr<CMVDBSQLTranslator> translator(new CMVDBSQLTranslator);
        EXPECT_EQ(c.init, translator->Init(""));
        IMVDBPtr<IMVDBErrorInfo> error;
        translator->get_LastError(error.GetAddressOf());
        if (c.init == 0)
            continue;
        char text[512] = {};
        unsigned length = 0;
        error->get_Description(text, sizeof text, &length);
        EXPECT_NE(nullptr, std::strstr(text, ".dat/rules.dat")) << text;
    }
}

} // namespace
