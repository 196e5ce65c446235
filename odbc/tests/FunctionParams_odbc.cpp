// The parameters of a MariaDB function by schema and name, from the query the connected session
// builds for its server, also for a schema whose name holds an apostrophe.
#include <gtest/gtest.h>

#include "CODBCDatabaseSession.h"
#include "TestConnection.h"

TEST(FunctionParamsOdbc, MariaDbListsTheParametersOfOneRoutine)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    MvTest::CTestConnection db;
    ASSERT_EQ("", db.Connect("mv_mysql"));
    // The names are back-quoted for the statements below but passed bare to GetQuery. Dropping
    // first clears what an aborted run left, which would make the create fail.
    for (const char* schema : {"`mv_fp`", "`O'Brien`"})
    {
        db.Execute(std::string("drop database if exists ") + schema);
        ASSERT_EQ("", db.Execute(std::string("create database ") + schema));
        ASSERT_EQ("", db.Execute(std::string("create function ") + schema +
                                 ".f(a int, b varchar(10)) returns int deterministic return a"));
        ASSERT_EQ(
            "", db.Execute(std::string("create procedure ") + schema + ".p(in x date, out y int) set y = 1"));
    }
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName("mv_mysql");
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(0, session->Connect());
    // The session builds the query text and the separate connection runs it. Columns 0, 2 and 3
    // become name:mode:type, so a of f gives "a:IN:int ", with ? in place of a null.
    const auto names = [&](const std::string& schema, const std::string& routine)
    {
        std::vector<MvTest::TestRow> rows;
        const std::string sql = session->GetQuery(16, schema, routine, "", true);
        EXPECT_EQ("", db.QueryRows(sql, rows)) << sql;
        std::string text;
        for (const MvTest::TestRow& row : rows)
            text += row[0].value_or("?") + ":" + row[2].value_or("?") + ":" + row[3].value_or("?") + " ";
        return text;
    };
    // The apostrophe must be escaped in the query, or it would end the text literal early. The
    // length of b, 10, is not part of its type here.
    EXPECT_EQ("a:IN:int b:IN:varchar ", names("O'Brien", "f"));
    EXPECT_EQ("a:IN:int b:IN:varchar ", names("mv_fp", "f"));
    EXPECT_EQ("x:IN:date y:OUT:int ", names("mv_fp", "p"));
    // An unknown routine is no error: the query runs and returns no rows.
    EXPECT_EQ("", names("mv_fp", "missing"));
    for (const char* schema : {"`mv_fp`", "`O'Brien`"})
        db.Execute(std::string("drop database if exists ") + schema);
}
