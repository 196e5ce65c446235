// The rules' object functions over a live session: objects and bodies come from the source through
// the DatabaseInfo builder.
#include <gtest/gtest.h>

#include "CODBCDatabaseSession.h"
#include "RuleObjectXml.h"
#include "SourceFixtures.h"
#include "TestConnection.h"
#include "TranslatorTestSupport.h"

namespace
{

TEST(RuleObjectXmlOdbcTest, AViewOfTheSourceWithItsBody)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    // The fixture call returns an error text that is empty on success, so a failed assertion
    // prints the reason.
    ASSERT_EQ("", MvTest::EnsureSourceFixture("mv_mysql"));
    tt::LogScope log;
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName("mv_mysql");
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(0, session->Connect());

    const std::string body = GetObjectBodyXml("View", "", "fx_view", session.Get());
    // The body must name the table the view reads, which an error text or an empty body would not
    // do.
    EXPECT_NE(std::string::npos, body.find("fx_types")) << body;
    EXPECT_EQ(std::string::npos, body.find("Error")) << body;
    EXPECT_EQ(std::string::npos, body.find("&amp;")) << "unescaped: " << body;

    const std::string list = GetObjectXml("View", "", "fx_view", session.Get());
    // Position zero means the list starts with the View element itself, without a wrapper or an
    // error before it.
    EXPECT_EQ(0u, list.find("<View ")) << list;
    EXPECT_NE(std::string::npos, list.find("name=\"fx_view\"")) << list;

    EXPECT_EQ("Error GetBody schema='' object='no_such_view'",
              GetObjectBodyXml("View", "", "no_such_view", session.Get()));
    EXPECT_EQ("<Error>GetBody</Error>", GetObjectXml("View", "", "no_such_view", session.Get()));
}

TEST(RuleObjectXmlOdbcTest, PostgresViewsAndFunctionsWithBodiesAndParameters)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    MvTest::CTestConnection db;
    ASSERT_EQ("", db.Connect("mv_pg"));
    // The statements can be repeated over what an earlier run left behind. Two schemas hold a
    // function r20f: one has an OUT parameter and an ampersand in its body, the other an
    // apostrophe in its schema name and a default value.
    for (const char* statement :
         {"create schema if not exists mv_r20a", "create schema if not exists \"O'Brien\"",
          "create or replace view mv_r20a.r20v as select 1 as one",
          "create or replace function mv_r20a.r20f(a int, out b text) language sql as $$select 'a&b'$$",
          "create or replace function \"O'Brien\".r20f(c date default current_date) returns int language sql "
          "as "
          "'select 1'"})
        ASSERT_EQ("", db.Execute(statement));
    tt::LogScope log;
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName("mv_pg");
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(0, session->Connect());

    const std::string view = GetObjectBodyXml("View", "mv_r20a", "r20v", session.Get());
    EXPECT_EQ(0u, view.find("CREATE OR REPLACE VIEW mv_r20a.r20v AS")) << view;
    const std::string function = GetObjectBodyXml("Function", "mv_r20a", "r20f", session.Get());
    // The type written as int comes back as integer, because the text is built from the catalog
    // and not from the statement above.
    EXPECT_NE(std::string::npos, function.find("(a integer, OUT b text)")) << function;
    EXPECT_NE(std::string::npos, function.find("$$select 'a&b'$$ LANGUAGE sql")) << function;

    const std::string objects = BuildQualifiedObjectsXml("Function", "r20f", session.Get());
    // A match at zero also fixes the order: the O'Brien function comes before the one in mv_r20a.
    EXPECT_EQ(0u,
              objects.find(
                  "<Objects><Object type=\"Function\" database=\"\" schema=\"O&apos;Brien\" name=\"r20f\">"))
        << objects;
    EXPECT_NE(std::string::npos, objects.find("schema=\"mv_r20a\" name=\"r20f\">")) << objects;
    // A default is reported as part of the type, and the OUT mode as part of the name.
    EXPECT_NE(std::string::npos, objects.find("name=\"c\" type=\"date DEFAULT CURRENT_DATE\"")) << objects;
    EXPECT_NE(std::string::npos, objects.find("name=\"OUT b\" type=\"text\"")) << objects;
    // The session under test is released before the cleanup, which runs on the separate connection
    // db.
    session.Clear();
    db.Execute("drop schema mv_r20a cascade");
    // PostgreSQL tells overloads apart by argument types, hence the date in the drop. The schema
    // O'Brien stays, which the create with "if not exists" accepts next time.
    db.Execute("drop function \"O'Brien\".r20f(date)");
}

TEST(RuleObjectXmlOdbcTest, MySqlFunctionWithItsParameters)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    MvTest::CTestConnection db;
    ASSERT_EQ("", db.Connect("mv_mysql"));
    // A failed assertion leaves the test before its cleanup, so a function from an earlier run may
    // still exist and would make the plain create fail.
    ASSERT_EQ("", db.Execute("drop function if exists r24f"));
    // The second parameter name holds a blank and an apostrophe, so it needs quoting in SQL and
    // escaping in XML.
    ASSERT_EQ("", db.Execute("create function r24f(a int, `b O'x` varchar(10)) returns int deterministic "
                             "return a + length(`b O'x`)"));
    tt::LogScope log;
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName("mv_mysql");
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(0, session->Connect());

    // The database is the catalog: the function comes once, without a schema, with both parameters.
    const std::string objects = BuildQualifiedObjectsXml("Function", "r24f", session.Get());
    EXPECT_EQ(0u, objects.find("<Objects><Object type=\"Function\" database=\"\" schema=\"\" name=\"r24f\">"))
        << objects;
    // The first and the last Object element are at the same position, so there is exactly one.
    EXPECT_EQ(objects.find("<Object "), objects.rfind("<Object ")) << objects;
    EXPECT_NE(std::string::npos, objects.find("b O&apos;x")) << objects;
    const std::string body = GetObjectBodyXml("Function", "", "r24f", session.Get());
    // In the body the apostrophe stays raw, while the parameter list above has it as an entity.
    EXPECT_NE(std::string::npos, body.find("return a + length(`b O'x`)")) << body;
    session.Clear();
    db.Execute("drop function r24f");
}

} // namespace
