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
    ASSERT_EQ("", MvTest::EnsureSourceFixture("mv_mysql"));
    tt::LogScope log;
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName("mv_mysql");
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(0, session->Connect());

    const std::string body = GetObjectBodyXml("View", "", "fx_view", session.Get());
    EXPECT_NE(std::string::npos, body.find("fx_types")) << body;
    EXPECT_EQ(std::string::npos, body.find("Error")) << body;
    EXPECT_EQ(std::string::npos, body.find("&amp;")) << "unescaped: " << body;

    const std::string list = GetObjectXml("View", "", "fx_view", session.Get());
    EXPECT_EQ(0u, list.find("<View ")) << list;
    EXPECT_NE(std::string::npos, list.find("name=\"fx_view\"")) << list;

    EXPECT_EQ("Error GetBody schema='' object='no_such_view'",
              GetObjectBodyXml("View", "", "no_such_view", session.Get()));
    EXPECT_EQ("<Error>GetBody</Error>", GetObjectXml("View", "", "no_such_view", session.Get()));
}

} // namespace
