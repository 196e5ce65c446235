// The objects of one compared database read through a session of their own on MariaDB: the
// project's schema selects them, and the password never reaches the log or the trace.
#include <set>

#include "IMVDBDatabaseSession.h"
#include "MVDBModule.h"
#include "MigravaTestSupport.h"
#include "SourceFixtures.h"

using MvMigravaTest::DriverTest;
using MvMigravaTest::ReadWhole;

namespace
{

// A driver reads the objects of a MariaDB database through a separate session, and the test checks
// both what it finds and what it leaves on disk. SetUp prepares the fixture database, writes a
// project that selects the schema mv_test and has the driver read its options before the log
// system starts. The test then reads once with the right password and once with a wrong one, and
// finally searches the files in the folder for the password.
class CompareObjectsTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        MV_SKIP_WITHOUT_TEST_DATABASES();
        ASSERT_EQ("", MvTest::EnsureSourceFixture("mv_mysql"));
        m_user = MvTest::EnvText("MV_TEST_USER");
        m_password = MvTest::EnvText("MV_TEST_PASSWORD");
        // An empty password would be found at position 0 of each file, and the search at the end
        // of the test could not succeed.
        ASSERT_FALSE(m_password.empty());
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before Read is given its path.
        std::ofstream(m_folder / "compare.xml") << "<Project><SelectedObjects><schemas><schema "
                                                   "name=\"mv_test\"/></schemas></SelectedObjects></Project>";
        ASSERT_EQ(0, Read({"/D=mv_mysql", "/U=" + m_user, "/DIR=" + (m_folder / "out").string(), "/TRACE",
                           "/TARGET=PostgreSQL", "/PRJF=" + (m_folder / "compare.xml").string()}));
        Driver().InitLogSystem();
    }
    void TearDown() override
    {
        SetGlobalLog(nullptr);
        DriverTest::TearDown();
    }

    static std::string NameOf(IMVDBObjectInfo* object)
    {
        char name[256] = "";
        unsigned length = 0;
        object->get_Name(name, sizeof name, &length);
        return name;
    }

    std::string m_user;
    std::string m_password;
};

TEST_F(CompareObjectsTest, ReadsTheSchemasObjectsWithThePasswordKeptOut)
{
    MVDBObjectInfoList objects;
    IMVDBPtr<IMVDBDatabaseSession> session;
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> lists[kObjectKindCount];
    Driver().GetObjects(objects, session, true, lists, "mv_mysql", m_user, m_password);
    EXPECT_TRUE(session);
    ASSERT_TRUE(lists[0]);
    // The set drops repeated names, so the counts below show that an object was read, not that it
    // was read once.
    std::set<std::string> names;
    for (const auto& object : objects)
        names.insert(NameOf(object.Get()));
    for (const char* expected : {"fx_types", "fx_parent", "fx_child", "fx_view"})
        EXPECT_EQ(1u, names.count(expected)) << expected;
    // The run's own session and lists are untouched.
    EXPECT_EQ(nullptr, Driver().GetObjectList(0));

    // A wrong password ends the read with -1.
    MVDBObjectInfoList none;
    // The wrong password contains the right one, so the search below would also notice this failed
    // attempt being written to a file.
    EXPECT_THROW(Driver().GetObjects(none, session, false, lists, "mv_mysql", m_user, "wrong-" + m_password),
                 int);
    EXPECT_TRUE(none.empty());

    SetGlobalLog(nullptr);
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder))
    {
        if (!entry.is_regular_file())
            continue;
        ++files;
        EXPECT_EQ(std::string::npos, ReadWhole(entry.path()).find(m_password)) << entry.path();
    }
    // The project file alone counts as one, so at least one more file must have been searched.
    EXPECT_LT(1u, files);
}

} // namespace
