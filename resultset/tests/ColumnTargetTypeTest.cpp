// A source column's type to the target's complete type text.
#include "ColumnTargetType.h"

#include <gtest/gtest.h>

namespace
{

// Only the product id and major version are set; every other field keeps what the default
// constructor gave it.
DB_VERSION_INFO Product(int id, int major = -1)
{
    DB_VERSION_INFO version;
    version.primary.DbmsType = id;
    version.primary.MajorVersion = major;
    return version;
}

struct Column
{
    std::string name;
    int32_t length, leading, scale;
    bool identity;
    int32_t odbcType;
};

struct Mapped
{
    std::string text, typeName;
    int32_t length, scale, internal;
};

// The column comes in by value because GetColumnTargetType rewrites the name, length and scale it
// is given. Working on a copy leaves the case table as it was, and the rewritten values go back in
// Mapped.
Mapped Map(int source, int target, Column c)
{
    bool lengthSet = true, leadingSet = true, scaleSet = true;
    Mapped m;
    // Starts below zero so that a call which never sets the internal type fails both the "at least
    // 0" and the "equals 1" checks.
    m.internal = -2;
    m.text =
        GetColumnTargetType(Product(source, 12), Product(target, 12), c.name, c.length, lengthSet, c.leading,
                            leadingSet, c.scale, scaleSet, c.identity, c.odbcType, &m.internal);
    m.typeName = c.name;
    m.length = c.length;
    m.scale = c.scale;
    return m;
}

} // namespace

TEST(ColumnTargetType, KnownTypesMapThroughTheCatalogs)
{
    struct Case
    {
        int source, target;
        Column column;
        const char* text;
    };
    // PostgreSQL (7) and MySQL (4) sources to Oracle (1) and SQL Server (2) targets.
    const Case cases[] = {
        {7, 1, {"varchar", 20, 0, 0, false, 12}, "VARCHAR2(20)"},
        {7, 2, {"varchar", 20, 0, 0, false, 12}, "VARCHAR(20)"},
        {7, 1, {"numeric", 10, 0, 2, false, 2}, "NUMBER(10,2)"},
        {4, 2, {"int", 10, 0, 0, false, 4}, "INT"},
        {4, 2, {"int", 10, 0, 0, true, 4}, "INT"},
    };
    for (const Case& c : cases)
    {
        const Mapped m = Map(c.source, c.target, c.column);
        EXPECT_EQ(m.text, c.text) << c.column.name << " " << c.source << " to " << c.target;
        EXPECT_GE(m.internal, 0) << c.column.name;
    }
}

TEST(ColumnTargetType, UnknownTypeBecomesInternalTypeOneOfLength255)
{
    // Length 17 and scale 4 differ from the expected 255 and 0, so the test sees them being
    // overwritten.
    const Mapped unknown = Map(7, 1, {"no_such_type", 17, 3, 4, false, 12345});
    EXPECT_EQ(unknown.internal, 1);
    EXPECT_EQ(unknown.length, 255);
    EXPECT_EQ(unknown.scale, 0);
    // A second name with the same ODBC type, already at length 255 and scale 0, must end in the
    // same text.
    const Mapped plain = Map(7, 1, {"text_of_known_kind", 255, 0, 0, false, 12345});
    EXPECT_EQ(unknown.text, plain.text);
    EXPECT_FALSE(unknown.text.empty());
    EXPECT_EQ(unknown.typeName + "(255)", unknown.text);
}
