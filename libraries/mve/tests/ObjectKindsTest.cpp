// Object-kind names in both directions, table-type filters, default identifier cases and
// the object id counter.
#include "ObjectKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

namespace
{

// Fixes the number-to-name tables of the object kinds, the table-type lists and identifier cases
// per product, and the behaviour of the id counter under threads. The name tables are not exact
// inverses, so the round trip leaves out the kinds that do not come back and checks them one by
// one.
TEST(ObjectKinds, NamedKindsRoundTripExceptDataTypeAndLabel)
{
    for (int kind = -1; kind <= 40; ++kind)
    {
        const std::string name = MVDBIdentifierTypeToString(kind);
        // Kind 1 is named DataType, which reads back as 31, and kind 34 is named Label, which
        // reads back as 13.
        if (name.empty() || kind == 1 || kind == 34)
            continue;
        EXPECT_EQ(kind, MVDBIdentifierStringToType(name.c_str())) << name;
    }
    EXPECT_EQ("DataType", MVDBIdentifierTypeToString(1));
    EXPECT_EQ(31, MVDBIdentifierStringToType("DataType"));
    EXPECT_EQ(13, MVDBIdentifierStringToType("Label"));
    EXPECT_EQ("Label", MVDBIdentifierTypeToString(34));
}

TEST(ObjectKinds, UnnamedKindsAndUnknownTexts)
{
    // 31 has no name of its own, although the text DataType reads as 31.
    for (int kind : {-1, 18, 19, 20, 28, 31, 35, 40})
        EXPECT_EQ("", MVDBIdentifierTypeToString(kind)) << kind;
    EXPECT_EQ("schema", MVDBIdentifierTypeToString(33));
    EXPECT_EQ("Variable", MVDBIdentifierTypeToString(39));
    EXPECT_EQ(-1, MVDBIdentifierStringToType("Unknown"));
    // Case counts, and a text that is not recognised gives 13, as empty and null do. Only the word
    // Unknown gives -1 here.
    EXPECT_EQ(13, MVDBIdentifierStringToType("table"));
    EXPECT_EQ(13, MVDBIdentifierStringToType("Schema"));
    EXPECT_EQ(13, MVDBIdentifierStringToType(""));
    EXPECT_EQ(13, MVDBIdentifierStringToType(nullptr));
}

TEST(ObjectKinds, TableTypesPerProduct)
{
    // For products 0 and 3 the second argument changes the list.
    EXPECT_STREQ("BASE TABLE,TABLE", GetTableTypes(0, 2));
    EXPECT_STREQ("BASE TABLE,TABLE", GetTableTypes(0, 3));
    EXPECT_STREQ("TABLE", GetTableTypes(0, 1));
    EXPECT_STREQ("TABLE,SYSTEM TABLE", GetTableTypes(1, -1));
    EXPECT_STREQ("TABLE,SYSTEM TABLE", GetTableTypes(38, 0));
    EXPECT_STREQ("TABLE,SYSTEM TABLE", GetTableTypes(45, 1));
    EXPECT_STREQ("TABLE,GLOBAL TEMPORARY", GetTableTypes(3, 2));
    EXPECT_STREQ("TABLE", GetTableTypes(3, 1));
    EXPECT_STREQ("TABLE,ALIAS,SYNONYM", GetTableTypes(12, -1));
    EXPECT_STREQ("TABLE", GetTableTypes(7, -1));
}

TEST(ObjectKinds, DefaultIdentifierCases)
{
    struct Case
    {
        int32_t dbms;
        int plain, quoted;
    } cases[] = {{1, 4, 3}, {2, 4, 4},  {7, 2, 3},  {32, 2, 3}, {17, 3, 3}, {83, 3, 3},
                 {0, 1, 3}, {36, 1, 3}, {45, 4, 4}, {75, 4, 3}, {46, 4, 3}, {11, 1, 3}};
    for (const Case& c : cases)
    {
        // The arguments after the product are the same for all rows, so the table tests the
        // product alone.
        EXPECT_EQ(c.plain, GetDefaultIdentifierCase(c.dbms, 0, 9, 1)) << c.dbms;
        EXPECT_EQ(c.quoted, GetDefaultQuotedIdentifierCase(c.dbms, -1, -1, -1)) << c.dbms;
    }
}

TEST(ObjectKinds, ObjectIdsAreUniqueAcrossThreads)
{
    // Later checks are relative to this id, because other code in the program may have drawn ids
    // before.
    const int32_t first = NewObjectId();
    EXPECT_GE(first, 1);
    // Sized before the threads start, so the references they hold stay valid, and with a list
    // apiece they need no lock.
    std::vector<std::vector<int32_t>> perThread(4);
    std::vector<std::thread> threads;
    for (auto& ids : perThread)
        threads.emplace_back(
            [&ids]
            {
                for (int i = 0; i < 1000; ++i)
                    ids.push_back(NewObjectId());
            });
    for (auto& t : threads)
        t.join();
    // A set drops duplicates, so 4 times 1000 ids remain only if none was handed out twice.
    std::set<int32_t> all;
    for (const auto& ids : perThread)
        all.insert(ids.begin(), ids.end());
    EXPECT_EQ(4000u, all.size());
    // The highest id shows that the counter moved by one per call, without gaps.
    EXPECT_EQ(first + 4000, *all.rbegin());
}

} // namespace
