// The factory export and the manager of MVDBOdbc.so, loaded as a client loads them.
#include "SessionTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Ids are compared exactly, so the lower-case one is refused, while a null id is accepted.
// IDIMVDBUnknown is refused here although the manager itself answers it in the next test.
TEST(ManagerTest, FactoryAcceptsOnlyTheManagerIds)
{
    CMVDBOdbcLibrary library;
    ASSERT_NE(library.Create(), nullptr);
    struct Case
    {
        const char* id;
        int result;
    } cases[] = {
        {nullptr, 0},           {"IDIMVDBManager", 0},   {"IDIMVDBManager2", 0},
        {"IDIMVDBUnknown", -1}, {"idimvdbmanager2", -1}, {"IDIMVDBDatabaseSession", -1},
    };
    for (const Case& c : cases)
    {
        // Both pointers start as 1 and not as null, so the checks can tell that the factory wrote
        // them: null for the error in each case, and null for out when the id is refused.
        void* out = reinterpret_cast<void*>(1);
        IMVDBErrorInfo* error = reinterpret_cast<IMVDBErrorInfo*>(1);
        EXPECT_EQ(library.Create()(c.id, &out, &error), c.result) << (c.id != nullptr ? c.id : "null");
        EXPECT_EQ(error, nullptr);
        EXPECT_EQ(out != nullptr, c.result == 0);
        if (out != nullptr)
        {
            EXPECT_EQ(static_cast<IMVDBManager2*>(out)->Release(), 0); // exactly one reference
        }
    }
    // The null place for the result is what fails; a null place for the error is accepted, as the
    // next test shows.
    EXPECT_EQ(library.Create()("IDIMVDBManager2", nullptr, nullptr), -1);
}

TEST(ManagerTest, ManagerAnswersItsIdsAndCreatesIndependentSessions)
{
    CMVDBOdbcLibrary library;
    ASSERT_NE(library.Create(), nullptr);
    IMVDBPtr<IMVDBManager2> manager;
    ASSERT_EQ(library.Create()("IDIMVDBManager2", manager.GetVoidAddressOf(), nullptr), 0);
    EXPECT_EQ(manager->GetError(), nullptr);
    for (const char* id : {"IDIMVDBManager", "IDIMVDBManager2", "IDIMVDBUnknown"})
    {
        IMVDBPtr<IMVDBUnknown> other;
        EXPECT_EQ(manager->QueryInterface(id, other.GetVoidAddressOf()), 0) << id;
    }
    void* none = nullptr;
    EXPECT_EQ(manager->QueryInterface("IDIMVDBDatabaseSession", &none), -1);
    EXPECT_EQ(manager->QueryInterface("IDIMVDBManager", nullptr), -1);

    // Raw pointers, so that the Release calls at the end can check that the count reaches 0.
    IMVDBDatabaseSession* first = nullptr;
    IMVDBDatabaseSession* second = nullptr;
    ASSERT_EQ(manager->CreateDatabaseSession(&first), 0);
    ASSERT_EQ(manager->CreateDatabaseSession(&second), 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(manager->CreateDatabaseSession(nullptr), -1);
    manager.Clear(); // sessions outlive their manager

    IMVDBPtr<IMVDBUnknown> asInfo;
    EXPECT_EQ(first->QueryInterface("IDIMVDBDatabaseInfo2", asInfo.GetVoidAddressOf()), 0);
    // This reference has to go first, otherwise the final Release of first would not return 0.
    asInfo.Clear();
    IMVDBErrorInfo* error = reinterpret_cast<IMVDBErrorInfo*>(1);
    EXPECT_EQ(first->get_ErrorInfo(&error), 0);
    EXPECT_EQ(error, nullptr);
    // A session that has not connected answers with success and a default version.
    DB_VERSION_INFO version;
    EXPECT_EQ(first->get_DbmsVersion(&version), 0);
    EXPECT_EQ(version, DB_VERSION_INFO());
    EXPECT_EQ(first->Release(), 0);
    EXPECT_EQ(second->Release(), 0);
}

} // namespace
