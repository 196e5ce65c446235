// AS/400 members as tables over a scripted back-end: the member query for awkward names, the
// member tables and their ties, and the look-up done once.
#include "MultiMemberTables.h"

#include <gtest/gtest.h>

#include <memory>

#include "CODBCDatabaseSession.h"
#include "CObjectInfoT.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"
#include "ScriptedCatalogApi.h"

namespace
{

using ReaderTest::CScriptedCatalogApi;

// Each test gets its own session and scripted back-end. The test keeps a second reference to the
// back-end, so it can queue rows and read the executed queries while the session uses the same
// object.
class MultiMemberTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        api = std::make_shared<CScriptedCatalogApi>();
        session = new CODBCDatabaseSession();
        auto scripted = api;
        session->SetApiFactoryForTests([scripted](const std::string&) { return scripted; });
        // The version is set before Connect, so the session already counts as this product when it
        // connects.
        const DB_VERSION_INFO as400(0, 2, 7, 0, -1, -1, 36, -1, -1, -1, -1, -1);
        session->set_DbmsVersion(&as400);
        session->SetDataSourceName("scripted");
        ASSERT_EQ(session->Connect(), 0);
        // Drops whatever connecting ran, so that the sizes checked later count only the member
        // queries.
        api->executed.clear();
    }
    void TearDown() override { session.Clear(); }

    IMVDBPtr<IMVDBObjectInfo> Table(const char* schema, const char* name)
    {
        IMVDBPtr<IMVDBObjectInfo> table;
        EXPECT_EQ(session->create_new_object(table.GetAddressOf(), 0), 0);
        table->set_Schema(schema);
        table->set_Name(name);
        return table;
    }
    // Parameters and options are read through separate calls, and param picks which. The value
    // starts as false, so a flag that was never set reads the same as one set to false.
    static bool Flag(IMVDBObjectInfo* object, const char* name, bool param)
    {
        bool value = false;
        if (param)
            ::GetParam<IMVDBObjectInfo, bool>(object, name, &value);
        else
            ::GetOption<bool>(object, name, &value);
        return value;
    }

    std::shared_ptr<CScriptedCatalogApi> api;
    IMVDBPtr<CODBCDatabaseSession> session;
};

TEST_F(MultiMemberTables, MembersBecomeTablesThatDependOnTheBaseTable)
{
    IMVDBPtr<IMVDBObjectInfo> base = Table("LIB'A", "PF'ILE");
    IMVDBPtr<IMVDBObjectInfo> child = Table("LIB", "CHILD");
    // This tie exists before the look-up. The look-up must also tie CHILD to each member it
    // creates.
    child->AddDepend(base.Get(), 0);
    // One scripted result of two rows, each holding a schema and a member name.
    api->script.push_back({{"LIB'A", "MEMBER1"}, {"LIB'A", "MEMBER2"}});
    EXPECT_EQ(ConvertMultiMemberedTable(session.Get(), base.Get()), 0);
    ASSERT_EQ(api->executed.size(), 1u);
    EXPECT_EQ(api->executed[0], FormatMemberQuery("PF'ILE", "LIB'A"));
    // Each quote inside a name must be doubled: PF'ILE goes into the query as 'PF''ILE'. Otherwise
    // the quote would end the literal early.
    EXPECT_NE(
        api->executed[0].find("BASE_TABLE_NAME = 'PF''ILE' \t\t\t\t\t\t  AND BASE_TABLE_SCHEMA = 'LIB''A'"),
        std::string::npos)
        << api->executed[0];
    EXPECT_NE(api->executed[0].find("AND BASE_TABLE_MEMBER <> '*FIRST'"), std::string::npos);
    // The two flags part ways here: the base table keeps its DDL but is not converted, while each
    // member is converted and has no DDL of its own.
    EXPECT_TRUE(Flag(base.Get(), "NeedCreateDDL", true));
    EXPECT_FALSE(Flag(base.Get(), "NeedConvert", false));
    // Each member depends on the base table; the child depends on each member.
    std::vector<std::string> members;
    // CHILD was tied to the base table before the look-up and may stand in this same list, so it
    // is skipped and only members are checked.
    for (IMVDBObjectInfo* dependent : *base->get_DependentObjects())
    {
        if (dependent == child.Get())
            continue;
        char name[64] = {0};
        unsigned length = 0;
        dependent->get_Name(name, sizeof(name), &length);
        members.push_back(name);
        // Reset to -1 for each member, so level 1 can only come from GetDepend.
        int32_t level = -1;
        EXPECT_EQ(dependent->GetDepend(base.Get(), &level), 0);
        EXPECT_EQ(level, 1);
        EXPECT_TRUE(Flag(dependent, "NeedConvert", false));
        EXPECT_FALSE(Flag(dependent, "NeedCreateDDL", true));
        EXPECT_EQ(child->GetDepend(dependent, &level), 0);
        EXPECT_EQ(level, 0);
        // A member's own look-up runs no query.
        EXPECT_EQ(ConvertMultiMemberedTable(session.Get(), dependent), 0);
    }
    // The order of the dependents is not part of the contract, so the names are sorted before
    // comparing.
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, (std::vector<std::string>{"MEMBER1", "MEMBER2"}));
    // Looked up once: the next walk runs no query.
    EXPECT_EQ(ConvertMultiMemberedTable(session.Get(), base.Get()), 0);
    // Still the one query from the first call, after a look-up on each member and a second one on
    // the base table.
    EXPECT_EQ(api->executed.size(), 1u);
}

TEST_F(MultiMemberTables, NoMembersAndFailures)
{
    IMVDBPtr<IMVDBObjectInfo> base = Table("LIB", "PF");
    // A query that succeeds with no rows. The base table then stays an ordinary table, with both
    // DDL and conversion wanted and no dependents.
    api->script.push_back({});
    EXPECT_EQ(ConvertMultiMemberedTable(session.Get(), base.Get()), 0);
    EXPECT_TRUE(Flag(base.Get(), "NeedCreateDDL", true));
    EXPECT_TRUE(Flag(base.Get(), "NeedConvert", false));
    EXPECT_TRUE(base->get_DependentObjects()->empty());

    IMVDBPtr<IMVDBObjectInfo> failing = Table("LIB", "BAD");
    // From here the scripted execution fails. The look-up must hand that code back to its caller
    // and leave NeedCreateDDL unset.
    api->execResult = SQL_ERROR;
    EXPECT_EQ(ConvertMultiMemberedTable(session.Get(), failing.Get()), SQL_ERROR);
    EXPECT_FALSE(Flag(failing.Get(), "NeedCreateDDL", true));
}

} // namespace
