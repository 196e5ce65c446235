// The converter with sessions of the test data sources: an mv_sqlite session converts through
// the Common grammar, an mv_pg session through the PostgreSQL grammar, and through the Common one
// when the installation has no PostgreSQL grammar, saying so in the log.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>

#include "CODBCDatabaseSession.h"
#include "ConverterTestSupport.h"
#include "TestConnection.h"

using namespace ct;

namespace
{

// Converts queries with live ODBC sessions as the source database and checks both the converted
// text and the log. Each case takes a fresh converter from one of two installations, hands it the
// shared recording log, then the session, a PostgreSQL target, the settings and the query, in that
// order. The log has to be attached before the session, because the missing-grammar warning is
// looked for as soon as the source is set. The recording log gathers printed and traced lines in
// one string, which is cleared for each case.
class CRecordingLog : public MVDBUnknownT<ILog>
{
public:
    std::string text;

    void SetTraceEnabled(bool) override {}
    void Print(const char* line) override { text += line; }
    void PrintConsole(const char*) override {}
    void Trace(const char* line) override { text += line; }
    void TraceV(const char* format, va_list args) override
    {
        // A formatted line longer than 4095 characters is cut here, since vsnprintf keeps the last
        // byte for the terminating zero.
        char line[4096];
        std::vsnprintf(line, sizeof line, format, args);
        text += line;
    }
    void TraceF(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        TraceV(format, args);
        va_end(args);
    }
    void WriteLog(const char*) override {}
    void SetEnabled(bool) override {}
    std::string GetTroubleshootingNotes() override { return std::string(); }
    void TraceDetail(const char*) override {}
};

IMVDBPtr<CODBCDatabaseSession> Session(const std::string& dsn)
{
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName(dsn.c_str());
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    // EXPECT rather than ASSERT, because ASSERT can only leave a function that returns void. The
    // session comes back even when the connection failed.
    EXPECT_EQ(0, session->Connect()) << dsn;
    return session;
}

} // namespace

TEST(ConverterSessionTest, SessionsConvertThroughTheirGrammars)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    Installation installation;
    // The last argument leaves out the PostgreSQL and MySQL grammars, so this installation has
    // only Common to parse with.
    Installation commonOnly(true, true, true, false, fs::path(), false);
    IMVDBPtr<CRecordingLog> log(new CRecordingLog);
    struct Case
    {
        const char* dsn;
        bool productGrammars;
        const char* query;
        const char* expected;
        // True when the log must hold the warning. The comparison below runs both ways, so an
        // unexpected warning fails the case too.
        bool warned;
    } cases[] = {
        {"mv_sqlite", true, "select a from t", "SELECT a FROM t", false},
        {"mv_pg", true, "select $q$it's$q$::text", "SELECT $q$it's$q$::text", false},
        {"mv_pg", false, "select 1", "SELECT 1", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.dsn) + (c.productGrammars ? "" : " (Common grammar only)"));
        log->text.clear();
        IMVDBPtr<IMVDBSQLConverter2> converter = (c.productGrammars ? installation : commonOnly).Converter();
        ASSERT_TRUE(converter);
        converter->set_Log(log.Get());
        IMVDBPtr<CODBCDatabaseSession> session = Session(c.dsn);
        ASSERT_EQ(0, converter->set_SourceDatabaseInfo(session.Get())) << LastError(converter.Get());
        EXPECT_EQ(c.warned,
                  log->text.find("Converter warning: no grammar PostgreSQL; parsing with the Common "
                                 "grammar") != std::string::npos)
            << log->text;
        IMVDBPtr<IMVDBUnknown> automation;
        EXPECT_EQ(0, converter->QueryInterface("urn:DatabaseInfo", automation.GetVoidAddressOf()));
        EXPECT_TRUE(automation);
        ASSERT_EQ(0, converter->set_TargetDatabaseInfo(Info(kPostgres).Get()));
        ASSERT_EQ(0, converter->Init("<Settings/>")) << LastError(converter.Get());
        ASSERT_EQ(0, converter->set_SourceQuery(c.query));
        ASSERT_EQ(0, converter->Convert()) << LastError(converter.Get());
        EXPECT_EQ(c.expected, TargetText(converter.Get()));
        // The converter was given the session, so it is let go before the session disconnects.
        converter.Clear();
        session->Disconnect();
    }
}
