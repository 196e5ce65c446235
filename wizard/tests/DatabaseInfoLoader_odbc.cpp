// The source loader on the real servers: the DatabaseInfo XML of the fixtures, a refused login,
// a second load, and the per-object body operations.
#include <gtest/gtest.h>

#include <string>

#include "DataExchangeManager.h"
#include "DatabaseInfo.h"
#include "MVDBResources.h"
#include "SourceFixtures.h"
#include "TestConnection.h"

namespace
{

// Loads database structures through the ODBC manager library and checks the XML, the errors and
// the state that the loader is left in. The fixture prepares the source, creates the manager and
// hands it to the loader, in that order; Load then clears both result strings, so that a test sees
// the latest attempt alone. One suite runs on three sources, the other reuses the fixture for
// mv_pg only. The mask passed to each load has its 17 lowest bits set.
constexpr uint32_t kEveryKind = 0x1ffff;

// The outcome of the creation isn't examined here; SetUp asserts the returned pointer before using
// it.
IMVDBPtr<IMVDBManager> LoadManager()
{
    IMVDBPtr<IMVDBManager> manager;
    CreateLibraryInstance(MV_BIN_DIR "/mvdbodbc.dll", IMVDBManager::GetIDI(), manager.GetVoidAddressOf(),
                          nullptr);
    return manager;
}

struct Source
{
    const char* Dsn;
    // What GetDbmsType must return after a load, for instance 7 for mv_pg.
    int DbmsType;
    const char* Table;
};

class DatabaseInfoLoader : public ::testing::TestWithParam<Source>
{
protected:
    void SetUp() override
    {
        // Has to come first, so that nothing below tries to reach a server when there are no test
        // databases.
        MV_SKIP_WITHOUT_TEST_DATABASES();
        ASSERT_EQ(MvTest::EnsureSourceFixture(GetParam().Dsn), "");
        m_manager = LoadManager();
        ASSERT_TRUE(m_manager);
        m_loader.SetManager(m_manager.Get());
    }
    bool Load(const std::string& dsn, const std::string& password)
    {
        m_xml.clear();
        m_error.clear();
        return m_loader.Load(dsn, MvTest::EnvText("MV_TEST_USER"), password, kEveryKind, m_xml, m_error);
    }

    // Declared before m_loader, because members are destroyed in reverse order and the loader was
    // given this manager.
    IMVDBPtr<IMVDBManager> m_manager;
    CDatabaseInfo m_loader;
    std::string m_xml;
    std::string m_error;
};

TEST_P(DatabaseInfoLoader, LoadsTheFixtureTablesTwice)
{
    const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
    ASSERT_TRUE(Load(GetParam().Dsn, password)) << m_error;
    EXPECT_EQ(m_xml.rfind("<DatabaseInfo", 0) == 0 || m_xml.find("<DatabaseInfo") != std::string::npos, true);
    EXPECT_NE(m_xml.find(std::string("name=\"") + GetParam().Table + "\""), std::string::npos)
        << m_xml.substr(0, 2000);
    EXPECT_EQ(m_loader.GetDbmsType(), GetParam().DbmsType);
    EXPECT_EQ(m_loader.GetDataSource(), GetParam().Dsn);
    // A second load replaces the session (the first one is released: ASan sees no leak).
    ASSERT_TRUE(Load(GetParam().Dsn, password)) << m_error;
    EXPECT_NE(m_xml.find(GetParam().Table), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sources, DatabaseInfoLoader,
                         ::testing::Values(Source{"mv_pg", 7, "t_types"}, Source{"mv_mysql", 4, "fx_types"},
                                           Source{"mv_sqlite", 36, "fx_types"}),
                         [](const ::testing::TestParamInfo<Source>& info)
                         { return std::string(info.param.Dsn); });

// Adds nothing to its base, but its own suite name lets it be instantiated with its own list of
// sources.
class DatabaseInfoLoaderPg : public DatabaseInfoLoader
{
};

TEST_P(DatabaseInfoLoaderPg, AWrongPasswordFailsWithTheDriversText)
{
    // A good load comes first, so that the refused one has a data source and a type to lose.
    ASSERT_TRUE(Load(GetParam().Dsn, MvTest::EnvText("MV_TEST_PASSWORD"))) << m_error;
    EXPECT_FALSE(Load(GetParam().Dsn, "not the password"));
    EXPECT_EQ(m_error.rfind("<ConnectionError>", 0), 0u) << m_error;
    // After a refusal the loader no longer reports the earlier source and its type 7, but an empty
    // name and 36. Since 36 is also the type of mv_sqlite, the type alone doesn't tell whether a
    // load succeeded.
    EXPECT_EQ(m_loader.GetDataSource(), "");
    EXPECT_EQ(m_loader.GetDbmsType(), 36);
    std::string lines;
    // Stylesheet 1224 turns the error XML into plain lines, which must carry the server's reason
    // but not the password that was tried.
    ASSERT_EQ(CDataExchangeManager::ApplyXSLT(m_error, 1224, lines, nullptr, false), 0);
    EXPECT_NE(lines.find("password authentication failed"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("not the password"), std::string::npos);
    // An empty error list gives no line at all.
    std::string none = "unchanged";
    ASSERT_EQ(CDataExchangeManager::ApplyXSLT("<ConnectionError><Errors/></ConnectionError>", 1224, none,
                                              nullptr, false),
              0);
    EXPECT_EQ(none.find("error:"), std::string::npos);
}

TEST_P(DatabaseInfoLoaderPg, BodiesAndColumnsOfOneObject)
{
    ASSERT_TRUE(Load(GetParam().Dsn, MvTest::EnvText("MV_TEST_PASSWORD"))) << m_error;
    CXMLDatabaseInfoBuilder& builder = m_loader.GetBuilder();
    ASSERT_EQ(builder.BuildTableColumns("mv_src_a", "t_types"), 0) << builder.get_Errors();
    EXPECT_NE(builder.get_Xml().find("c_jsonb"), std::string::npos) << builder.get_Xml();
    // An unknown table is reported as -1, unlike the unknown view further down.
    EXPECT_EQ(builder.BuildTableColumns("mv_src_a", "no_such_table"), -1);

    ASSERT_EQ(builder.BuildViewBody("mv_src_a", "v_types"), 0);
    EXPECT_NE(builder.get_Xml().find("t_types"), std::string::npos) << builder.get_Xml();
    EXPECT_EQ(builder.get_Errors(), "<Errors></Errors>");
    // An unknown view counts as success: the result is 0, the XML is empty and the error list has
    // no entry. A caller has to look at the XML to notice it.
    ASSERT_EQ(builder.BuildViewBody("mv_src_a", "no_such_view"), 0);
    EXPECT_EQ(builder.get_Xml(), "");
    EXPECT_EQ(builder.get_Errors(), "<Errors></Errors>");
}

INSTANTIATE_TEST_SUITE_P(Pg, DatabaseInfoLoaderPg, ::testing::Values(Source{"mv_pg", 7, "t_types"}),
                         [](const ::testing::TestParamInfo<Source>& info)
                         { return std::string(info.param.Dsn); });

} // namespace
