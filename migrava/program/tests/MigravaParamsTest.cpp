// Parameter reading: precedence of command line, environment, INI file and defaults, product
// names, delimiters, sizes and the command-line echo.
#include <algorithm>
#include <stdexcept>

#include "MigravaTestSupport.h"

using MvMigravaTest::DriverTest;

namespace
{

// Turns command lines, INI text and environment variables into driver settings and checks them
// through the driver's getters. A test prepares the INI file or environment first, then calls
// Read, whose result is 0 when the parameters are accepted, and only then asks Driver() for
// values. Several tests call Read more than once, and each expectation is about the latest call.
// The table-driven suites pair a case struct with a fixture, one test body and a list of cases.
struct ProductCase
{
    const char* text;
    int type;
    const char* display;
    // DbmsType of the secondary descriptor: 36 in these cases except Java\Oracle, where the part
    // after the backslash gives 1.
    int innerType;
};

// WithParamInterface adds only GetParam. TestWithParam would bring in a second testing::Test base
// beside the one DriverTest already has.
class ProductNameTest : public DriverTest, public ::testing::WithParamInterface<ProductCase>
{
};

TEST_P(ProductNameTest, ResolvesNameToDescriptorAndDisplayName)
{
    const ProductCase& c = GetParam();
    ASSERT_EQ(0, Read({"/D=x"}));
    DB_VERSION_INFO info;
    std::string display;
    Driver().SetDBVersionInfo(c.text, &info, &display, nullptr);
    EXPECT_EQ(c.type, info.primary.DbmsType);
    EXPECT_EQ(c.display, display);
    EXPECT_EQ(c.innerType, info.secondary.DbmsType);
}

// Short and full names must reach the same descriptor. The misspelt Oracel is no error at this
// level: it keeps its own text as display name and gets 36, while /SOURCE=Oracel makes Read return
// -1.
INSTANTIATE_TEST_SUITE_P(Names, ProductNameTest,
                         ::testing::Values(ProductCase{"mssql", 2, "Microsoft SQL Server", 36},
                                           ProductCase{"Microsoft SQL Server", 2, "Microsoft SQL Server", 36},
                                           ProductCase{"C", 43, "C", 36},
                                           ProductCase{"Java\\Oracle", 42, "Java", 1},
                                           ProductCase{"PostgreSQL", 7, "PostgreSQL", 36},
                                           ProductCase{"Oracel", 36, "Oracel", 36}));

TEST_F(DriverTest, Informix4glKeepsTheVersionFieldsItHeld)
{
    ASSERT_EQ(0, Read({"/D=x"}));
    // The 9 and 2 must survive SetOut as major and minor version, while the type becomes 45 and
    // the subtype goes from -1 to 0. Resetting the whole descriptor would fail here.
    DB_VERSION_INFO info(1, -1, 9, 2, -1, -1, 36, -1, -1, -1, -1, -1);
    std::string display;
    Driver().SetOut("Informix 4GL", &info, &display);
    EXPECT_EQ(45, info.primary.DbmsType);
    EXPECT_EQ(0, info.primary.SubType);
    EXPECT_EQ(9, info.primary.MajorVersion);
    EXPECT_EQ(2, info.primary.MinorVersion);
    EXPECT_EQ("Informix 4GL", display);
}

TEST_F(DriverTest, DataSourcePrecedenceCommandLineThenIniThenFixed)
{
    WriteIni("[common]\ndsn=from_ini\nuser=ini_user\npwd=ini_pwd\n");
    ASSERT_EQ(0, Read({"/D=from_cmd"}));
    EXPECT_EQ("from_cmd", Driver().GetDataSource());
    EXPECT_EQ("ini_user", Driver().GetUser());
    EXPECT_EQ("ini_pwd", Driver().GetPassword());

    // A bare option wins over its INI key with the empty value.
    ASSERT_EQ(0, Read({"/D", "/U"}));
    EXPECT_EQ("", Driver().GetDataSource());
    EXPECT_EQ("", Driver().GetUser());

    ASSERT_EQ(0, Read({}));
    EXPECT_EQ("from_ini", Driver().GetDataSource());

    // Emptying the INI file removes from_ini, so /SOURCE alone now leads to the data source FIXED.
    WriteIni("");
    ASSERT_EQ(0, Read({"/SOURCE=Oracle"}));
    EXPECT_EQ("FIXED", Driver().GetDataSource());
    // The default is visible through the parser too, as if /D had been given.
    EXPECT_STREQ("FIXED", Driver().GetParser()->GetValue("/D"));
    // With neither a data source nor /SOURCE there is nothing to fall back on.
    EXPECT_EQ(-1, Read({}));
}

TEST_F(DriverTest, PasswordFromEnvironmentStandsBetweenCommandLineAndIni)
{
    WriteIni("[common]\npwd=ini_pwd\n");
    // The last argument 1 overwrites a value inherited from the shell, which would otherwise
    // decide the result.
    setenv("MIGRAVA_PASSWORD", "env_pwd", 1);
    setenv("MIGRAVA_TARGET_PASSWORD", "env_tp", 1);
    ASSERT_EQ(0, Read({"/D=x"}));
    EXPECT_EQ("env_pwd", Driver().GetPassword());
    ASSERT_EQ(0, Read({"/D=x", "/P=cmd_pwd"}));
    EXPECT_EQ("cmd_pwd", Driver().GetPassword());
    // Overridden passwords count as secrets too: cmd_pwd is the one in use, yet the environment
    // and INI values must still be listed.
    const std::vector<std::string> secrets = Driver().GetSecrets();
    for (const char* secret : {"cmd_pwd", "env_pwd", "env_tp", "ini_pwd"})
        EXPECT_NE(secrets.end(), std::find(secrets.begin(), secrets.end(), secret)) << secret;
}

TEST_F(DriverTest, FixedWithoutSourceRaisesInvalidArgs)
{
    // This case leaves Read as an exception, not as a result code, so a caller has to handle both.
    EXPECT_THROW(Read({"/D=FIXED"}), std::runtime_error);
}

TEST_F(DriverTest, ResultsForHelpNoArgumentsAndParseErrors)
{
    EXPECT_EQ(1, Read({"/HELP"}));
    // Option names ignore case, so /d and /D are the same parameter given twice.
    EXPECT_EQ(-1, Read({"/d=x", "/D=y"}));
    // An equals sign with nothing after it is refused, although a bare /D is accepted as an empty
    // value.
    EXPECT_EQ(-1, Read({"/D="}));
    EXPECT_EQ(-1, Read({"/NOSUCH"}));
    EXPECT_EQ(-1, Read({"/SOURCE=Oracel"}));
    EXPECT_EQ(-1, Read({"/D=x", "/SF=" + (m_folder / "missing.sql").string()}));
    MvMigravaTest::CArguments none({});
    // Built by hand with an argument count of 1, the program name alone, because Read supplies an
    // /INI option of its own. The result 2 keeps this case apart from the errors.
    Migrava driver(1, none.Vector());
    EXPECT_EQ(2, driver.SetParams());
}

TEST_F(DriverTest, SelectFileIsReadWholeOnlyWithoutPatterns)
{
    const std::string file = (m_folder / "q.sql").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before Read
    // opens the file.
    std::ofstream(file) << "SELECT 1\nFROM t";
    ASSERT_EQ(0, Read({"/D=x", "/SF=" + file}));
    EXPECT_STREQ("SELECT 1\nFROM t", Driver().get_SelectClause());
    // With a /T pattern the same file no longer supplies a select clause, and the getter returns
    // null rather than an empty string.
    ASSERT_EQ(0, Read({"/D=x", "/T=a", "/SF=" + file}));
    EXPECT_EQ(nullptr, Driver().get_SelectClause());
    std::ofstream(file, std::ios::trunc).flush();
    EXPECT_EQ(-1, Read({"/D=x", "/SF=" + file}));
    // A folder is no query file: refused when opened, not read with the size its seek reports.
    EXPECT_EQ(-1, Read({"/D=x", "/SF=" + m_folder.string()}));
}

TEST_F(DriverTest, AllObjectsPatternFillsKindsWithoutTheirOwn)
{
    ASSERT_EQ(0, Read({"/D=x", "/O=s.*", "/V=v1"}));
    // Kinds without a pattern of their own take the one from /O; kind 2 keeps v1 from /V, and the
    // kinds in the last loop stay empty.
    for (int kind : {0, 6, 7, 8, 9})
        EXPECT_EQ("s.*", Driver().GetObjectFilter(kind)) << kind;
    EXPECT_EQ("v1", Driver().GetObjectFilter(2));
    for (int kind : {3, 4, 5, 12, 15})
        EXPECT_EQ("", Driver().GetObjectFilter(kind)) << kind;
}

struct PartSizeCase
{
    // The whole INI text, section included, so that a case can leave the key out.
    const char* ini;
    int64_t size;
};

class PartSizeTest : public DriverTest, public ::testing::WithParamInterface<PartSizeCase>
{
};

TEST_P(PartSizeTest, ReadsNumberAndUnit)
{
    WriteIni(GetParam().ini);
    ASSERT_EQ(0, Read({"/D=x"}));
    EXPECT_EQ(GetParam().size, Driver().get_DataFilePartSize());
    EXPECT_EQ(GetParam().size, Driver().get_DataFilePartSize2());
}

// Units are powers of 1024 and ignore case: 2g is 2 * 1024 * 1024 * 1024 = 2147483648, already
// beyond a signed 32-bit integer. A bare number counts bytes, and a missing key gives 0.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PartSizeTest,
    ::testing::Values(PartSizeCase{"[data]\ndatafile_part_size=2g\n", 2147483648LL},
                      PartSizeCase{"[data]\ndatafile_part_size=10 MB\n", 10485760LL},
                      PartSizeCase{"[data]\ndatafile_part_size=512\n", 512}, PartSizeCase{"[data]\n", 0},
                      // A size too large for its unit is the largest size, not an overflow.
                      PartSizeCase{"[data]\ndatafile_part_size=-1k\n", -1024},
                      PartSizeCase{"[data]\ndatafile_part_size=99999999999999g\n", INT64_MAX}));

struct DelimiterCase
{
    std::vector<std::string> args;
    std::string statement;
    std::string column;
    // The delimiter as it was written, before decoding: /CDEL=0x7C keeps 0x7C here while the
    // column delimiter becomes a bar.
    std::string columnText;
    char decimal;
};

class DelimiterTest : public DriverTest, public ::testing::WithParamInterface<DelimiterCase>
{
};

TEST_P(DelimiterTest, DecodesDelimitersByTarget)
{
    std::vector<std::string> args = GetParam().args;
    args.push_back("/D=x");
    ASSERT_EQ(0, Read(args));
    EXPECT_EQ(GetParam().statement, Driver().get_StatementDelimiter());
    EXPECT_EQ(GetParam().column, Driver().get_ExportDelimiters()->columnDelimiter);
    EXPECT_EQ(GetParam().columnText, Driver().get_ExportDelimiters()->columnDelimiterText);
    EXPECT_EQ(GetParam().decimal, Driver().get_DecimalPoint());
}

// A statement delimiter for MSSQL starts on a new line even when /STDEL sets it, while Oracle's is
// a plain semicolon. The decimal point stays 0 unless /DECPT gives one. For SybaseASA the column
// delimiter is a comma despite /OF=TAB.
INSTANTIATE_TEST_SUITE_P(
    Targets, DelimiterTest,
    ::testing::Values(DelimiterCase{{"/TARGET=MSSQL"}, "\nGO", "\t", "\t", 0},
                      DelimiterCase{{"/TARGET=MSSQL", "/STDEL=;"}, "\n;", "\t", "\t", 0},
                      DelimiterCase{{"/TARGET=Oracle", "/CDEL=\\t"}, ";", "\t", "\\t", 0},
                      DelimiterCase{{"/TARGET=Oracle", "/CDEL=0x7C", "/DECPT=0x2C"}, ";", "|", "0x7C", ','},
                      DelimiterCase{{"/TARGET=Sybase", "/TPROD=SybaseASA", "/OF=TAB"}, "\nGO", ",", ",", 0}));

TEST_F(DriverTest, UnixLineEndAndImportSystemDefault)
{
    ASSERT_EQ(0, Read({"/D=x", "/TARGET=Oracle"}));
    EXPECT_EQ(2, Driver().get_ImportSystem());
    EXPECT_EQ("\n", Driver().get_ExportDelimiters()->lineDelimiter);
    ASSERT_EQ(0, Read({"/D=x", "/IMPS=windows", "/TARGET=Oracle", "/DIR=out"}));
    EXPECT_EQ(1, Driver().get_ImportSystem());
    EXPECT_EQ("\r\n", Driver().get_ExportDelimiters()->lineDelimiter);
    // The import folder follows the system that will run the import, hence the backslash, while
    // the export folders keep the slashes of the machine writing them.
    EXPECT_EQ(".\\", Driver().GetImportDir());
    EXPECT_STREQ("out/", Driver().get_ExportDir());
    EXPECT_STREQ("out/lobs/", Driver().get_LobDir());
}

TEST_F(DriverTest, CommandLineEchoMasksPasswords)
{
    ASSERT_EQ(0, Read({"/D=x", "/P=secret", "/P2=two", "/TP=tp", "/TRACE"}));
    std::string text;
    Driver().GetCmdLineString(text, true);
    // The mask is five asterisks whatever the password's length, so tp and secret look alike.
    EXPECT_EQ(" /D=x /P=***** /P2=***** /TP=***** /INI=" + IniPath() + " /TRACE", text);
    // Reusing the string also shows that the call replaces its content and does not append.
    Driver().GetCmdLineString(text, false);
    EXPECT_EQ(" /D=x /P=secret /P2=two /TP=tp /INI=" + IniPath() + " /TRACE", text);
}

TEST_F(DriverTest, ChildCommandLineOfTheTranslatorParses)
{
    // The password comes through the environment, since the command line below has no /P.
    setenv("MIGRAVA_PASSWORD", "pw", 1);
    ASSERT_EQ(0, Read({"/D=x", "/U=u", "/PARENT_SOURCE=Oracle", "/PARENT_TARGET=PostgreSQL", "/TBLDDL=t.sql",
                       "/INPUT_FOLDER=/in", "/MGRVKR_WZD", "/TARGET=PostgreSQL", "/DIR=/out"}));
    EXPECT_EQ("pw", Driver().GetPassword());
    IMVDBPtr<CMVDBDatabaseInfo> session(new CMVDBDatabaseInfo());
    Driver().SetSessionParams(session.Get());
    struct Expected
    {
        const char* name;
        const char* value;
    };
    // Some options reach the session under other names: /TBLDDL as TablesDDL, /D as CMD_DATASOURCE
    // and /U as CMD_USERNAME.
    for (const Expected& e : {Expected{"PARENT_SOURCE", "Oracle"}, Expected{"PARENT_TARGET", "PostgreSQL"},
                              Expected{"TablesDDL", "t.sql"}, Expected{"INPUT_FOLDER", "/in"},
                              Expected{"CMD_DATASOURCE", "x"}, Expected{"CMD_USERNAME", "u"}})
    {
        std::string value;
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's argument.
        EXPECT_TRUE((GetParam<IMVDBOptionSet, std::string>(session.Get(), e.name, &value))) << e.name;
        EXPECT_EQ(e.value, value) << e.name;
    }
}

TEST_F(DriverTest, ReportAndStatisticsFlags)
{
    ASSERT_EQ(0, Read({"/D=x", "/GENRPT=none", "/STATS=detail"}));
    EXPECT_FALSE(Driver().GetGenerateReports());
    EXPECT_EQ(2, Driver().GetStatisticsMode());
    EXPECT_FALSE(Driver().GetDdlScripts());
    EXPECT_FALSE(Driver().GetCommandFiles());
    WriteIni("[mysql]\ndata_load_option=replace\n[common]\nGENERATE_VERSION_TIMESTAMP=None\n");
    ASSERT_EQ(0, Read({"/D=x", "/GENRPT=yes"}));
    EXPECT_TRUE(Driver().GetGenerateReports());
    // The option is stored ready to insert, in upper case with a leading space and a line end.
    EXPECT_EQ(" REPLACE\n", Driver().GetMySqlLoadOption());
    EXPECT_FALSE(Driver().GetVersionTimestamps());
}

} // namespace
