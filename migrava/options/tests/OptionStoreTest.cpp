// The INI option store and the options XML: INI values by record type, extra records, escaping,
// password keys, the empty-schema options and copying into a session's option set.
#include <cstdio>

#include "MVDBOptionAccess.h"
#include "MigravaTestSupport.h"

using MvMigravaTest::DriverTest;

namespace
{

// True when xmllint reads the text as well-formed XML.
bool WellFormed(const std::string& xml, const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / "options.xml";
    // The unnamed stream is closed at the end of this statement, so the text is complete on disk
    // before xmllint opens it.
    std::ofstream(file) << xml;
    const std::string command = "xmllint --noout '" + file.string() + "' 2>/dev/null";
    // Any nonzero status counts as not well-formed, including the one the shell gives when xmllint
    // is not installed.
    return std::system(command.c_str()) == 0;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(DriverTest, OptionsXmlFromIni)
{
    // The text holds what the XML must cope with: a quote and "<" inside a value, a control byte
    // and a lone 0xFF that XML does not allow, an empty list item, a section that occurs twice,
    // and passwords.
    WriteIni("[common]\noutformat=\"TAB\"\n"
             "[mysection]\nmykey=1\nquote=a\"b<c\nctl=a\x01b\xff\n"
             "[ddl]\nexcluded_columns=A, ,B\n"
             "[data]\nnonstop=yes\n"
             "[postgre]\npwd=pgsecret\n"
             "[common]\npwd=cpwd\n");
    // Read fills the option records and Build turns them into the text, so this order is required.
    ASSERT_EQ(0, Read({"/D=x", "/TARGET=PostgreSQL"}));
    CXMLOptionsBuilder::Build(nullptr);
    const std::string xml = CXMLOptionsBuilder::get_Xml();
    EXPECT_TRUE(WellFormed(xml, m_folder));
    // The quotes round TAB are dropped and the format's name is stored as its number, 2.
    EXPECT_TRUE(Contains(xml, "<Option id=\"61\" section=\"COMMON\" name=\"OUTFORMAT\" value=\"2\"/>"))
        << xml;
    // A key the option table does not know still gets a record. Its id 513 follows 512, the
    // highest id with a key in the table test below.
    EXPECT_TRUE(Contains(xml, "<Option id=\"513\" section=\"MYSECTION\" name=\"MYKEY\" value=\"1\"/>"));
    EXPECT_TRUE(Contains(xml, "name=\"QUOTE\" value=\"a&quot;b&lt;c\"/>"));
    // The value attribute keeps the list as written, while the blank item between the commas gets
    // no Column element.
    EXPECT_TRUE(Contains(xml, "<Option id=\"114\" section=\"DDL\" name=\"EXCLUDED_COLUMNS\" value=\"A, ,B\">"
                              "<Column name=\"A\"/><Column name=\"B\"/></Option>"));
    // NONSTOP belongs to [common] only: the [data] entry is ignored.
    EXPECT_EQ(nullptr, OptionRecordList::FindByName("DATA", "NONSTOP"));
    EXPECT_FALSE(Contains(xml, "pgsecret"));
    EXPECT_FALSE(Contains(xml, "cpwd"));
    // The password's record stays in the XML with an empty value, so a reader sees that the key
    // exists but not what it holds.
    EXPECT_TRUE(Contains(xml, "section=\"POSTGRE\" name=\"PWD\" value=\"\"/>"));
    EXPECT_FALSE(Contains(xml, "PROJECTFILE"));

    // The project's own XML declaration is left out when the project is nested, since a
    // declaration may stand only at the start of a document.
    CXMLOptionsBuilder::Build("<?xml version=\"1.0\"?><Project a=\"1\"/>");
    EXPECT_TRUE(Contains(CXMLOptionsBuilder::get_Xml(),
                         "<Option id=\"507\" section=\"\" name=\"PROJECTFILE\"><Project a=\"1\"/></Option>"));
    EXPECT_TRUE(WellFormed(CXMLOptionsBuilder::get_Xml(), m_folder));
}

TEST_F(DriverTest, BooleanIniValues)
{
    WriteIni("[common]\nnonstop=Yes\nREPLICATION_CONVERT=true\nGENERATE_VERSION_TIMESTAMP=1\n");
    ASSERT_EQ(0, Read({"/D=x"}));
    // "Yes" in any case and "1" switch an option on; "true" is not among the accepted words and
    // gives "0".
    EXPECT_EQ("1", OptionRecordList::GetValue("COMMON", "NONSTOP"));
    EXPECT_EQ("0", OptionRecordList::GetValue("COMMON", "REPLICATION_CONVERT"));
    EXPECT_EQ("1", OptionRecordList::GetValue("COMMON", "GENERATE_VERSION_TIMESTAMP"));
}

TEST_F(DriverTest, OracleTargetGetsItsDateTimeFormat)
{
    ASSERT_EQ(0, Read({"/D=x", "/TARGET=Oracle"}));
    // The format comes from the target alone: the command line here sets no such option.
    EXPECT_EQ("SYYYY-MM-DD HH24:MI:SS.FF", OptionRecordList::GetValue("DATA", "DATETIME_FORMAT"));
}

// One command line and INI text with the two values expected in the XML: schema for OUTSCHEMA and
// empty for EMPTY_SCHEMA. The test adds "/D=x" to args itself.
struct EmptySchemaCase
{
    std::vector<std::string> args;
    std::string ini;
    std::string schema;
    std::string empty;
};

class EmptySchemaTest : public DriverTest, public ::testing::WithParamInterface<EmptySchemaCase>
{
};

TEST_P(EmptySchemaTest, SchemaOptionsByTargetAndIni)
{
    WriteIni(GetParam().ini);
    std::vector<std::string> args = GetParam().args;
    args.push_back("/D=x");
    ASSERT_EQ(0, Read(args));
    // Stores both schema options as records after Read has settled command line and INI. Build has
    // to come later, or the XML would lack them.
    Driver().StoreOutputSchemaOptions();
    CXMLOptionsBuilder::Build("");
    const std::string xml = CXMLOptionsBuilder::get_Xml();
    EXPECT_TRUE(Contains(xml, "<Option id=\"115\" section=\"DDL\" name=\"OUTSCHEMA\" value=\"" +
                                  GetParam().schema + "\"/>"))
        << xml;
    EXPECT_TRUE(Contains(xml, "<Option id=\"116\" section=\"DDL\" name=\"EMPTY_SCHEMA\" value=\"" +
                                  GetParam().empty + "\"/>"));
}

// MySQL defaults to "-1" and Oracle to "0"; "Auto" in the INI turns the MySQL default into "0",
// and /EMPS turns Oracle's into "-1". For the schema, /OSN=x wins over outschema=y of the INI.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmptySchemaTest,
    ::testing::Values(EmptySchemaCase{{"/TARGET=MySQL"}, "", "", "-1"},
                      EmptySchemaCase{{"/TARGET=MySQL"}, "[ddl]\nempty_schema=Auto\n", "", "0"},
                      EmptySchemaCase{{"/TARGET=Oracle"}, "", "", "0"},
                      EmptySchemaCase{
                          {"/TARGET=Oracle", "/EMPS", "/OSN=x"}, "[ddl]\noutschema=y\n", "x", "-1"},
                      EmptySchemaCase{{"/TARGET=Oracle"}, "[ddl]\noutschema=y\n", "y", "0"}));

TEST_F(DriverTest, ApplyToCopiesTheTargetProductsSectionOnly)
{
    WriteIni("[postgre]\nhost=pghost\n[mysql]\nhost=myhost\n[common]\ndir=x\n");
    ASSERT_EQ(0, Read({"/D=x"}));
    // One set of records is applied to three fresh sessions. Target 7 takes its host from
    // [postgre], 4 from [mysql], and 1 has no host in this INI.
    for (int target : {7, 4, 1})
    {
        IMVDBPtr<CMVDBDatabaseInfo> session(new CMVDBDatabaseInfo());
        DB_VERSION_INFO version;
        version.primary.DbmsType = target;
        SetParam<IMVDBOptionSet, DB_VERSION_INFO>(session.Get(), "TargetDB", &version);
        OptionRecordList::ApplyTo(session.Get());
        std::string host;
        // Asked first so that host stays empty when the option was not copied, which is what
        // target 1 expects.
        const bool has = session->HasOption("HOST");
        if (has)
            GetParam<IMVDBOptionSet, std::string>(session.Get(), "HOST", &host);
        EXPECT_EQ(target == 7 ? "pghost" : target == 4 ? "myhost" : "", host) << target;
        EXPECT_FALSE(session->HasOption("DIR"));
    }
}

struct CodepageCase
{
    const char* target;
    const char* ini;
    int codepage;
};

class CodepageTest : public DriverTest, public ::testing::WithParamInterface<CodepageCase>
{
};

TEST_P(CodepageTest, CharCodepageByTarget)
{
    WriteIni(GetParam().ini);
    ASSERT_EQ(0, Read({"/D=x", std::string("/TARGET=") + GetParam().target}));
    EXPECT_EQ(GetParam().codepage, Driver().GetCharCodepage());
}

// The Oracle character set counts only when its whole name matches: "utf8" gives -8, while
// "AL32UTF8" falls through to the session's charset, which defaults to 1. PostgreSQL gives -8
// without any INI value.
INSTANTIATE_TEST_SUITE_P(
    Targets, CodepageTest,
    ::testing::Values(CodepageCase{"Oracle", "[oracle]\nsqlldr_character_set=utf8\n", -8},
                      CodepageCase{"Oracle", "[oracle]\nsqlldr_character_set=AL32UTF8\n", 1},
                      CodepageCase{"PostgreSQL", "", -8}, CodepageCase{"MSSQL", "", 1}));

TEST_F(DriverTest, IniValueLogic)
{
    WriteIni("[s]\na=Nothing\nb=Y\nc=yes please\nd=AUTOMATIC\n");
    ASSERT_EQ(0, Read({"/D=x"}));
    // The whole value is compared, so "yes please" is not a yes and gives 0. A missing key gives
    // -1 just as "Y" does, so a caller that tests for "not 0" treats an absent option as switched
    // on.
    EXPECT_EQ(1, Driver().GetIniValueLogic("s", "a"));
    EXPECT_EQ(-1, Driver().GetIniValueLogic("s", "b"));
    EXPECT_EQ(0, Driver().GetIniValueLogic("s", "c"));
    EXPECT_EQ(2, Driver().GetIniValueLogic("s", "d"));
    EXPECT_EQ(-1, Driver().GetIniValueLogic("s", "missing"));
}

TEST(OptionIdTable, SectionsAndKeysOfKnownIds)
{
    EXPECT_STREQ("COMMON", GetOptionSectionName(61));
    EXPECT_STREQ("OUTFORMAT", GetOptionKeyName(61));
    EXPECT_STREQ("", GetOptionSectionName(163));
    EXPECT_STREQ("OPTIMIZATION_BY_PERFOMANCE", GetOptionKeyName(512));
    EXPECT_STREQ("", GetOptionKeyName(513));
    // The result is an INI section name: product 7 has its own section, and product 42 falls back
    // to "common".
    EXPECT_EQ("postgre", GetDataMigratorDbmsName(DbmsDescriptor{7, -1, -1, -1, -1, -1}));
    EXPECT_EQ("common", GetDataMigratorDbmsName(DbmsDescriptor{42, -1, -1, -1, -1, -1}));
}

} // namespace
