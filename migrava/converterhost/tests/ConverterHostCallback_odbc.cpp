// The converter host's callbacks that reach the driver's database session, against a session
// connected to mv_pg: the version the host sets and the query-set texts it asks for.
#include <gtest/gtest.h>

#include <unistd.h>

#include "ConverterHostProtocol.h"
#include "SQLConverterWrapper.h"
#include "SessionLibrary.h"

using HostProtocol::Reader;
using HostProtocol::Writer;

namespace
{

// The query-set entry that takes a type name.
const int32_t kUserTypeQuery = 6;

class HostCallbackSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        ASSERT_EQ("", m_server.Connect("mv_pg"));
        m_session = m_library.Connect("mv_pg", MvTest::EnvText("MV_TEST_USER"));
        ASSERT_TRUE(m_session);
        m_handle = m_handles.Register(m_session.Get());
    }
    void TearDown() override
    {
        m_handles.Clear();
        if (m_server.Connected() && !m_domain.empty())
            m_server.Execute("DROP DOMAIN IF EXISTS public." + m_domain);
    }

    std::string Query(int32_t handle, const std::string& typeName)
    {
        Writer request;
        request.Int32(handle);
        request.Int32(kUserTypeQuery);
        request.String(typeName);
        const auto reply = AnswerHostCallback(HostProtocol::kGetQuery, request.Bytes(), m_handles);
        Reader reader(reply.data(), reply.size());
        std::string text = "(no reply)";
        EXPECT_TRUE(reader.String(text));
        EXPECT_EQ(0u, reader.Left());
        return text;
    }

    MvMigravaTest::CSessionLibrary m_library;
    MvTest::CTestConnection m_server;
    IMVDBPtr<IMVDBDatabaseSession> m_session;
    HostHandleTable m_handles;
    int32_t m_handle = 0;
    std::string m_domain;
};

TEST_F(HostCallbackSessionTest, QueryTextsAreTheSessionsOwnAndRun)
{
    m_domain = "mv_cb_amount_" + std::to_string(getpid());
    ASSERT_EQ("", m_server.Execute("CREATE DOMAIN public." + m_domain + " AS numeric(9,2)"));
    std::string direct;
    ASSERT_EQ(0, m_session->GetQuery(direct, kUserTypeQuery, m_domain.c_str()));
    const std::string query = Query(m_handle, m_domain);
    EXPECT_EQ(direct, query);
    EXPECT_EQ("NUMERIC|9|2|\n", m_server.QueryText(query)) << query;
    // A name from the host stays inside its literal.
    const std::string quoted = Query(m_handle, "x' OR '1'='1");
    EXPECT_NE(std::string::npos, quoted.find("'x'' OR ''1''=''1'")) << quoted;
    EXPECT_EQ("", m_server.QueryText(quoted)) << quoted;
    // Without a session behind the handle the answer is an empty text.
    EXPECT_EQ("", Query(m_handle + 1000, m_domain));
}

TEST_F(HostCallbackSessionTest, TheHostsVersionReachesTheSession)
{
    const DB_VERSION_INFO version(7, 0, 12, 4, -1, -1, 36, -1, -1, -1, -1, -1);
    const DB_VERSION_INFO other(1, 0, 19, 0, -1, -1, 36, -1, -1, -1, -1, -1);
    // The answer is the request block as it came; an unknown handle changes nothing.
    for (const auto& [handle, sent] :
         {std::make_pair(m_handle, version), std::make_pair(m_handle + 1000, other)})
    {
        Writer request;
        request.Int32(handle);
        request.Version(sent);
        EXPECT_EQ(request.Bytes(),
                  AnswerHostCallback(HostProtocol::kSetDbmsVersion, request.Bytes(), m_handles));
    }
    DB_VERSION_INFO stored;
    m_session->get_DbmsVersion(&stored);
    EXPECT_EQ(version, stored);
}

} // namespace
