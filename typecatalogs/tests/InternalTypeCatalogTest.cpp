// The internal type catalog as this deliverable's registry holds it: record and id counts, the
// canonical names, and the name and id look-ups.
#include "TypeMapping.h"

#include <gtest/gtest.h>

#include <cstring>

// Pins the internal type catalog through its look-ups: the record list and id map first, then name
// to id, then id to name, size kind and record. The tests keep no state of their own, so their
// order does not matter. A search that finds nothing is part of what is checked: it gives -1 for a
// name, "UNKNOWN" with size kind -1 for an id, and a null record pointer.
TEST(InternalTypeCatalog, Holds102RecordsFor101Ids)
{
    const auto& list = GetInternalTypeList();
    ASSERT_EQ(list.size(), 102u);
    // Id 91 has two records, so 102 records make 101 map entries.
    EXPECT_EQ(GetInternalTypeMap().size(), 101u);
    EXPECT_STREQ(list.front().Name, "CHAR");
    EXPECT_STREQ(list.back().Name, "ROWVERSION");

    int lengthKinds = 0;
    int fixed = 0;
    for (const SourceTypeRecord& r : list)
    {
        SCOPED_TRACE(r.Name);
        lengthKinds += r.SizeKind == 0;
        fixed += r.FixedPrecScale;
        // A scale and SizeKind 1 must come together, so none of the 39 records of SizeKind 0 may
        // have one.
        EXPECT_EQ(r.HasScale, r.SizeKind == 1);
        EXPECT_FALSE(r.HasLeadingPrecision);
        EXPECT_FALSE(r.IsSynonym);
    }
    EXPECT_EQ(lengthKinds, 39);
    EXPECT_EQ(fixed, 10); // eight integer types and the two money types
}

TEST(InternalTypeCatalog, NameLookupMatchesExactly)
{
    // Case and parentheses count: "INTERVAL DAY() TO SECOND" gives 57, and without the "()" it
    // gives -1.
    const struct
    {
        const char* name;
        int32_t id;
    } cases[] = {
        {"GUID", 91},
        {"UUID", 91},
        {"guid", -1},
        {"INTERVAL DAY() TO SECOND", 57},
        {"INTERVAL DAY TO SECOND", -1},
        {"CHARACTER()[]", 101},
        {"DATETIME YEAR TO FRACTION()", 76},
        {"NVARCHAR", -1},
        {"INT", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetInternalTypeIdByName(c.name), c.id) << c.name;
}

TEST(InternalTypeCatalog, IdLookupGivesCanonicalNameAndSizeKind)
{
    const struct
    {
        int32_t id;
        const char* name;
        int32_t sizeKind;
    } cases[] = {
        {91, "UUID", 0},      {47, "DATE_ORA", 0},
        {42, "TIME", 1},      {43, "BIGTIME", 0},
        {41, "DATE", 0},      {46, "TIMESTAMP", 1},
        {12, "NUMBER", 1},    {107, "TIME() WITHOUT TIME ZONE[]", 0},
        {-1, "UNKNOWN", -1},  {5, "UNKNOWN", -1},
        {13, "UNKNOWN", -1},  {16, "UNKNOWN", -1},
        {17, "UNKNOWN", -1},  {19, "UNKNOWN", -1},
        {28, "UNKNOWN", -1},  {50, "UNKNOWN", -1},
        {108, "UNKNOWN", -1}, {-7, "UNKNOWN", -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetInternalTypeName(c.id), c.name) << c.id;
        EXPECT_EQ(GetInternalTypeSizeKind(c.id), c.sizeKind) << c.id;
        // A size kind of -1 marks an id without a record, such as 13, so the pointer must be null;
        // 43 with kind 0 must have one.
        EXPECT_EQ(FindInternalType(c.id) != nullptr, c.sizeKind != -1) << c.id;
    }
    // Id 91 keeps its later record: "UUID" without parameters, not "GUID" with "LENGTH".
    ASSERT_NE(FindInternalType(91), nullptr);
    EXPECT_STREQ(FindInternalType(91)->CreateParams, "");
}

TEST(InternalTypeCatalog, MoneyAndGeometryCarryTheirLimits)
{
    const SourceTypeRecord* money = FindInternalType(49);
    const SourceTypeRecord* smallMoney = FindInternalType(48);
    const SourceTypeRecord* geometry = FindInternalType(94);
    // Ends the test on a null record, before the three are dereferenced below.
    ASSERT_TRUE(money && smallMoney && geometry);
    EXPECT_EQ(money->MaxSize, 19);
    EXPECT_EQ(smallMoney->MaxSize, 10);
    // Equal lower and upper limits leave 4 as the one possible scale.
    EXPECT_EQ(money->MinScale, 4);
    EXPECT_EQ(money->MaxScale, 4);
    EXPECT_EQ(geometry->MaxSize, MV_UNLIMITED);
    EXPECT_STREQ(FindInternalType(22)->CreateParams, "PRECISION,SCALE");
}
