// The parser loader over sessions of the fixture sources: a parser of the Common grammar takes
// the session as its database info, and the statements of the sources parse with it.
#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "CMVDBDatabaseInfo.h"
#include "CODBCDatabaseSession.h"
#include "FixtureScript.h"
#include "ParserLoader.h"
#include "SourceFixtures.h"
#include "TestConnection.h"

TEST(ParserLoaderOdbc, TheSessionIsTheParsersDatabaseInfo)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    IMVDBPtr<CKeptLog> log(new CKeptLog());
    SetGlobalLog(log.Get());
    for (const std::string dsn : {"mv_sqlite", "mv_pg"})
    {
        SCOPED_TRACE(dsn);
        IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
        session->SetDataSourceName(dsn.c_str());
        session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
        session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
        ASSERT_EQ(session->Connect(), 0);
        DB_VERSION_INFO common;
        common.primary.DbmsType = 40;
        IMVDBPtr<CMVDBDatabaseInfo> commonInfo(new CMVDBDatabaseInfo(common));
        IMVDBPtr<IMVDBSQLParser> parser;
        ASSERT_EQ(CreateParser(commonInfo.Get(), parser.GetAddressOf(), std::string(MV_BIN_DIR) + "/"), 0);

        // The Common grammar serves the session's product: the parser is kept, not reloaded.
        IMVDBSQLParser* held = parser.Get();
        ASSERT_EQ(CreateParser(session.Get(), &held, std::string(MV_BIN_DIR) + "/"), 0) << log->trace;
        EXPECT_EQ(held, parser.Get());
        DB_VERSION_INFO version;
        session->get_DbmsVersion(&version);
        EXPECT_NE(
            log->trace.find("INFORMATION: CreateParser dbinfo = " + std::to_string(version.primary.DbmsType)),
            std::string::npos);
        EXPECT_EQ(log->trace.find("ERROR:"), std::string::npos) << log->trace;

        // The fixture's own statements parse.
        const std::vector<std::string> statements = MvTest::FixtureScriptStatements(dsn, "Source");
        ASSERT_FALSE(statements.empty()) << dsn;
        for (const std::string& statement : statements)
        {
            std::string result;
            std::string message;
            EXPECT_GE(RawParseQuery(statement.c_str(), &held, &result, &message), 0) << statement;
            EXPECT_EQ(message, "OK!") << statement;
            EXPECT_EQ(result.find("<?xml"), 0u) << statement;
        }
        log->trace.clear();
    }
    SetGlobalLog(nullptr);
}
