// The run's converter through the driver: the real converter library of an installation folder
// with fixture rules, over an mv_sqlite session; the settings of a run on mv_pg.
#include <libxml/parser.h>

#include "../../../converter/tests/ConverterTestSupport.h"
#include "LibraryLoading.h"
#include "MVELog.h"
#include "MigravaTestSupport.h"
#include "ReportTestObjects.h"
#include "SessionLibrary.h"
#include "OwnName.h"
#include "OwnPgDatabase.h"
#include "TestConnection.h"

using MvMigravaTest::DriverTest;
using MvReportTest::CTestObject;

namespace
{

// Stage 192 puts "[" "]" around each marked name, 193 "{" "}" around that; 194 upper-cases all
// text and ends the text with the translator's object parameters. A text "halt" stops stage 192.
void WriteFixtureRules(const fs::path& root)
{
    using ct::Stylesheet;
    using ct::Write;
    // The map file ties each stage number to a stylesheet; the three files written below must keep
    // the names given in it.
    const fs::path rules = root / "rules";
    Write(rules / ".dat" / "rules.dat",
          "<XSLTMap><Stage>"
          "<XSLT id=\"192\" type=\"Precompiled\" name=\"MARK1\" path=\"mark1.crs\"/>"
          "<XSLT id=\"193\" type=\"Precompiled\" name=\"MARK2\" path=\"mark2.crs\"/>"
          "<XSLT id=\"194\" type=\"Precompiled\" name=\"UPPER\" path=\"upper.crs\"/>"
          "</Stage></XSLTMap>");
    // Copies everything as it is except marked names, whose content gets the two signs around it.
    // The element itself is copied too, since the next stage finds the name by it: a becomes [a]
    // in the first stage and {[a]} in the second.
    const auto mark = [](const char* open, const char* close)
    {
        return std::string(ct::kIdentity) + "<xslt:template match=\"qualified_sql_identifier\"><xslt:copy>" +
               "<xslt:text>" + open + "</xslt:text><xslt:apply-templates/><xslt:text>" + close +
               "</xslt:text></xslt:copy></xslt:template>";
    };
    // The extra template matches a text with "halt" anywhere in it, and terminate="yes" ends the
    // transformation, which gives the tests a stage that fails on demand.
    Write(rules / ".Precompiled" / "mark1.crs",
          Stylesheet(mark("[", "]") +
                     "<xslt:template match=\"text()[contains(., 'halt')]\">"
                     "<xslt:message terminate=\"yes\">halted</xslt:message></xslt:template>"));
    Write(rules / ".Precompiled" / "mark2.crs", Stylesheet(mark("{", "}")));
    // The parameters are written behind the root's content by concat, not through the text()
    // template, so they keep their case: the tests look for "s|v1|7" in small letters after an
    // upper-cased statement.
    Write(rules / ".Precompiled" / "upper.crs",
          Stylesheet(std::string(ct::kIdentity) +
                     "<xslt:param name=\"tr_schema\"/><xslt:param name=\"tr_object\"/><xslt:param "
                     "name=\"tr_id\"/>"
                     "<xslt:template match=\"text()\"><xslt:value-of select=\"translate(., "
                     "'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')\"/></xslt:template>"
                     "<xslt:template match=\"/*\"><xslt:copy><xslt:apply-templates select=\"@*|node()\"/>"
                     "<xslt:value-of select=\"concat(' -- ', $tr_schema, '|', $tr_object, '|', $tr_id)\"/>"
                     "</xslt:copy></xslt:template>"));
}

class ConverterSetupTest : public DriverTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because Read and m_folder are its own. The command line is
        // read before the log system starts and before the session is handed to the driver.
        DriverTest::SetUp();
        MV_SKIP_WITHOUT_TEST_DATABASES();
        m_session = m_library.Connect("mv_sqlite", MvTest::EnvText("MV_TEST_USER"));
        ASSERT_TRUE(m_session);
        ASSERT_EQ(0,
                  Read({"/D=mv_sqlite", "/DIR=" + (m_folder / "out").string(), "/TARGET=MySQL", "/TRACE"}));
        // The trace file migrava.trc is read back from this folder by
        // ScriptNamesRunTheNameStagesOnly.
        fs::create_directories(m_folder / "out");
        Driver().InitLogSystem();
        Driver().SetDatabaseSession(m_session.Get());
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of their use: the log, the session's place in the
        // driver, the driver, then the session itself. The driver is tested first because SetUp
        // may have ended early at an assertion.
        SetGlobalLog(nullptr);
        if (m_driver)
            Driver().SetDatabaseSession(nullptr);
        m_driver.reset();
        m_session.Clear();
        DriverTest::TearDown();
    }
    // One installation for the suite: the parser module, loaded once, keeps its first folder.
    static void SetUpTestSuite()
    {
        // Shared by all tests of the suite and owned through the static pointers, which
        // TearDownTestSuite deletes. A test must not change the rule files in it.
        s_installation = new ct::Installation();
        // Only this installation gets the fixture rules; the strict one is for texts that its
        // grammar rejects.
        WriteFixtureRules(s_installation->Root());
        // A parser of its own over a grammar that takes only "SELECT <number>".
        s_strict = new ct::Installation(true, true, true, false,
                                        fs::path(MV_BIN_DIR).parent_path() /
                                            "parser/sqlparser/testbase/Grammar/Tiny");
    }
    static void TearDownTestSuite()
    {
        delete s_installation;
        delete s_strict;
        s_installation = s_strict = nullptr;
    }
    // Creates the driver's converter from the installation's library.
    void CreateConverter(ct::Installation* installation = s_installation)
    {
        // The default argument is evaluated at each call, so it sees the installation made by
        // SetUpTestSuite and not the null pointer the static starts with.
        Driver().SetConverterLibrary((installation->Root() / "MVDBSQLConverter.so").string());
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_EQ(0, Driver().CreateConverter("")) << Driver().GetMessage();
        ASSERT_NE(nullptr, Driver().GetConverter());
    }

    static ct::Installation* s_installation;
    static ct::Installation* s_strict;
    // Declared before the session, so it is destroyed after it: the session's code lives in the
    // library.
    MvMigravaTest::CSessionLibrary m_library;
    IMVDBPtr<IMVDBDatabaseSession> m_session;
};

ct::Installation* ConverterSetupTest::s_installation = nullptr;
ct::Installation* ConverterSetupTest::s_strict = nullptr;

// The marks around a name in a script text, the same element that the fixture stylesheets match.
const std::string kOpen = "<qualified_sql_identifier>";
const std::string kClose = "</qualified_sql_identifier>";

} // namespace

TEST_F(ConverterSetupTest, SettingsAreWellFormedAndTheConverterIsMadeOnce)
{
    // The options are built before the settings are asked for, as in the run on mv_pg below.
    Driver().BuildOptions();
    const std::string settings = Driver().GetConverterSettingsXml("");
    // Gives null for text that is not well-formed, and NONET keeps the parser off the network. The
    // null case needs no branch, since xmlFreeDoc accepts null.
    xmlDoc* doc =
        xmlReadMemory(settings.data(), static_cast<int>(settings.size()), nullptr, nullptr, XML_PARSE_NONET);
    EXPECT_NE(nullptr, doc) << settings;
    xmlFreeDoc(doc);
    // Position 0 means that neither an XML declaration nor a blank stands in front of the root
    // element.
    EXPECT_EQ(0u, settings.find("<Settings>"));
    EXPECT_NE(std::string::npos, settings.find("DatabaseInfo")) << settings.substr(0, 2000);
    const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
    // An empty password would be found in any text, at position 0, so the check makes sense only
    // with a real one.
    if (!password.empty())
    {
        EXPECT_EQ(std::string::npos, settings.find(password));
    }

    CreateConverter();
    IMVDBSQLConverter2* first = Driver().GetConverter();
    // The second call reports success but keeps the first converter; the equal pointers show that
    // nothing was made again.
    EXPECT_EQ(0, Driver().CreateConverter(""));
    EXPECT_EQ(first, Driver().GetConverter());
}

TEST_F(ConverterSetupTest, AMissingLibraryIsReported)
{
    // The folder "none" is not created, so loading has to fail. The message names the library with
    // .dll although this path ends in .so, so it does not repeat the path.
    Driver().SetConverterLibrary((m_folder / "none" / "MVDBSQLConverter.so").string());
    EXPECT_EQ(-1, Driver().CreateConverter(""));
    EXPECT_EQ("SQL converter library MVDBSQLConverter.dll couldn't be loaded.", Driver().GetMessage());
    EXPECT_EQ(nullptr, Driver().GetConverter());
}

TEST_F(ConverterSetupTest, ScriptNamesRunTheNameStagesOnly)
{
    CreateConverter();
    // Holds the awkward cases together: & and < outside and inside the marks, which must survive
    // the trip through XML, a name with a blank, and a last mark that is never closed and so comes
    // back as it went in. The small letters of a&b prove that stage 194 did not run.
    const std::string text = "UPDATE " + kOpen + "a&b" + kClose + " SET x = 1 WHERE y < 2; " + kOpen +
                             "Order Details" + kClose + ", " + kOpen + "emp\"x";
    EXPECT_EQ("UPDATE {[a&b]} SET x = 1 WHERE y < 2; {[Order Details]}, " + kOpen + "emp\"x",
              Driver().TranslateScript(text));
    // The next object conversion runs every stage again.
    std::string out;
    ASSERT_EQ(0, Driver().ConvertDBObject("select a from t", out));
    // Only the beginning is compared, because stage 194 puts the object parameters at the end.
    EXPECT_EQ(0u, out.find("SELECT {[A]} FROM {[T]}")) << out;
    // A failing stage leaves the names as in the source, without their marks, and warns in the trace.
    EXPECT_EQ("halt t", Driver().TranslateScript("halt " + kOpen + "t" + kClose));
    SetGlobalLog(nullptr);
    EXPECT_NE(std::string::npos,
              MvMigravaTest::ReadWhole(m_folder / "out" / "migrava.trc")
                  .find("\nWARNING: the names of a script text could not be translated; they stay as in the "
                        "source"));
}

TEST_F(ConverterSetupTest, ObjectParametersReachTheTranslator)
{
    // Each object shows another source of the three parameters: the view's own schema, name and
    // ID, the script's ID alone although it has a schema and a name, and the rule's attributes
    // "schema" and "object" in place of its empty names.
    CreateConverter();
    IMVDBPtr<CTestObject> view(new CTestObject("View", "s", "v1"));
    MvReportTest::SetOpt<std::string>(view.Get(), "ObjectID", "7");
    IMVDBPtr<CTestObject> script(new CTestObject("Script", "s", "f.sql"));
    MvReportTest::SetOpt<std::string>(script.Get(), "ObjectID", "8");
    IMVDBPtr<CTestObject> rule(new CTestObject("Rule", "", ""));
    rule->SetAttribute("schema", "rs");
    rule->SetAttribute("object", "r1");
    IMVDBPtr<CTestObject> nameless(new CTestObject("Trigger", "", ""));
    IMVDBPtr<CTestObject> table(new CTestObject("Table", "ts", "t1"));
    struct Case
    {
        IMVDBObjectInfo* object;
        const char* parameters;
        int lines;
    } cases[] = {
        {view.Get(), " -- s|v1|7", 1},
        {script.Get(), " -- ||8", 1},
        {rule.Get(), " -- rs|r1|", 1},
        // Without a name of its own the current table's parameters are set.
        {nameless.Get(), " -- ts|t1|", 1},
    };
    *Driver().get_CurrentTableInfo() = table.Get();
    for (const Case& c : cases)
    {
        std::string out;
        ASSERT_EQ(0, Driver().ConvertDBObject(c.object, "select 1", out));
        EXPECT_NE(std::string::npos, out.find(c.parameters)) << out;
        // Starts at 0, so the check fails unless the conversion has stored its count of one line
        // for "select 1" on the object.
        int lines = 0;
        GetParam<IMVDBObjectInfo, int>(c.object, "LogicalLines", &lines);
        EXPECT_EQ(c.lines, lines);
    }
    *Driver().get_CurrentTableInfo() = nullptr;
}

TEST_F(ConverterSetupTest, ARejectedTextGivesTheFailureBlockAndItsToken)
{
    CreateConverter(s_strict);
    // Text that is already in the output, to show below that a failure does not wipe it.
    std::string out = "old";
    EXPECT_EQ(-1, Driver().ConvertDBObject("select 1 22", out));
    EXPECT_EQ(0u, out.find("\n----Error - can't convert the following object\n----Parser error: line 1 - "
                           "unexpected token '22'"))
        << out;
    // The failure block goes in front of the earlier text with an empty line between: the last
    // five characters are two line ends and "old".
    EXPECT_EQ("\n\nold", out.substr(out.size() - 5));
    // The rejected token is a key of the driver's error list, apart from the message text.
    EXPECT_EQ(1u, Driver().GetParserErrors().count("22"));
}

TEST_F(ConverterSetupTest, TheConvertersLastErrorNamesTheLogsSupportAddress)
{
    CreateConverter(s_strict);
    std::string out;
    // A rejected text comes first, because the converter needs an error to tell about.
    EXPECT_EQ(-1, Driver().ConvertDBObject("select 1 22", out));
    IMVDBPtr<CLog> log(new CLog((m_folder / "log").string(), "test.log", "", false));
    log->SetSupportAddress("help@migrava.test");
    // The log set up by the fixture is kept and put back, so the short-lived log of this test does
    // not stay global after it.
    ILog* previous = GetGlobalLog();
    SetGlobalLog(log.Get());
    std::string text;
    GetConverterLastErrorText(text, Driver().GetConverter());
    SetGlobalLog(previous);
    EXPECT_EQ(0u, text.find("Parser error: line 1 - unexpected token '22'\n")) << text;
    const std::string tail = "contact help@migrava.test";
    // The smaller of the two lengths keeps the start from going below zero: a text shorter than
    // the tail is compared whole, where a plain subtraction would wrap round and make substr
    // throw.
    EXPECT_EQ(tail, text.substr(text.size() - std::min(text.size(), tail.size()))) << text;
    // Without a converter there is no error to read, and the answer is a fixed text.
    EXPECT_EQ("OK!", GetConverterLastErrorText(text, nullptr));
}

namespace
{

// The settings a run on mv_pg hands the converter, after its source structure is read.
class PgSettingsTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        MV_SKIP_WITHOUT_TEST_DATABASES();
        // The database has to exist before it is entered in the data sources and before the
        // connection opens. Each step returns its error text, so an empty string is success.
        ASSERT_EQ(m_own.Create(), "");
        ASSERT_EQ(m_own.UseInDataSources("mv_pg_cset"), "");
        ASSERT_EQ(m_connection.ConnectWith(m_own.ConnectionString()), "");
        ASSERT_EQ(
            m_connection.Execute(
                "drop schema if exists mv_cset cascade; create schema mv_cset; "
                "create table mv_cset.dept (id int primary key, name varchar(30)); "
                "create table mv_cset.emp (id int primary key, dept_id int references mv_cset.dept(id)); "
                "create view mv_cset.v_dept as select id from mv_cset.dept;"),
            "");
    }
    void TearDown() override
    {
        // The driver lets go of the session before the session is released.
        if (m_driver)
            Driver().SetDatabaseSession(nullptr);
        m_session.Clear();
        DriverTest::TearDown();
    }

    // Declared first and so destroyed last, after the connection, the library and the session that
    // work on it.
    MvTest::COwnPgDatabase m_own{MvTest::OwnName("mv_cset")};

    MvTest::CTestConnection m_connection;
    MvMigravaTest::CSessionLibrary m_library;
    IMVDBPtr<IMVDBDatabaseSession> m_session;
};

} // namespace

TEST_F(PgSettingsTest, TheSettingsPassXmllintHoldTheTablesAndNoPassword)
{
    const std::string user = MvTest::EnvText("MV_TEST_USER");
    const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
    // The two patterns take the tables and views of the test schema only; the checks on the
    // settings below rely on its names.
    ASSERT_EQ(0, Read({"/D=mv_pg_cset", "/U=" + user, "/T=mv_cset.%", "/V=mv_cset.%", "/TARGET=MySQL",
                       "/DIR=" + (m_folder / "out").string()}));
    m_session = m_library.Connect("mv_pg_cset", user);
    ASSERT_TRUE(m_session);
    // The session parameters are set before the session goes to the driver, and the steps after it
    // build on each other: parameters after the connect, options, the source structure, then its
    // dependencies. The settings are asked for last because they list the tables and views read
    // here.
    Driver().SetSessionParams(m_session.Get());
    Driver().SetDatabaseSession(m_session.Get());
    ASSERT_EQ(0, Driver().SetParamsAfterConnect());
    Driver().BuildOptions();
    ASSERT_EQ(0, Driver().ReadDataSourceStructure());
    Driver().MakeDepend();

    const std::string settings = Driver().GetConverterSettingsXml("");
    const fs::path file = m_folder / "settings.xml";
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before xmllint opens it.
    std::ofstream(file, std::ios::binary) << settings;
    // With --noout the program prints errors alone, and its exit code tells whether the file is
    // well-formed.
    const auto lint = MvMigravaTest::RunProgram("/usr/bin/xmllint", m_folder, {"--noout", file.string()});
    EXPECT_EQ(0, lint.exitCode) << lint.output;
    EXPECT_EQ(0u, settings.find("<Settings><")) << settings.substr(0, 500);
    // The quotes are part of the search: without them "dept" would also be found in "v_dept" and
    // in "dept_id".
    for (const char* part : {"DatabaseInfo", "\"dept\"", "\"emp\"", "\"v_dept\""})
        EXPECT_NE(std::string::npos, settings.find(part)) << part << "\n" << settings.substr(0, 3000);
    if (!password.empty())
    {
        EXPECT_EQ(std::string::npos, settings.find(password));
    }
}
