// Target names of objects, quoted paths and the output-file parameters.
#include "ObjectNames.h"

#include <gtest/gtest.h>

#include "CMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"

// Checks that object names are normalised part by part and joined with a dot, that a path is
// quoted when a blank lies inside it, and that the two file options of an object read back as
// written. The name test passes a database info built from a version; with a null one the parts
// are joined as they stand.
TEST(ObjectNames, FullNameJoinsNormalisedPartsAndOmitsAnEmptySchema)
{
    DB_VERSION_INFO version;
    version.primary.DbmsType = 7;
    version.primary.MajorVersion = 15;
    IMVDBPtr<CMVDBDatabaseInfo> database(new CMVDBDatabaseInfo(version));
    struct Case
    {
        int kind;
        const char* schema;
        const char* name;
        const char* full;
    };
    // Each part is quoted on its own, so the blank in "my schema" leaves p bare. An empty schema
    // takes its dot with it.
    const Case cases[] = {
        {0, "", "orders", "orders"},
        {0, "hr", "orders", "hr.orders"},
        {0, "hr", "Order Items", "hr.\"Order Items\""},
        {6, "my schema", "p", "\"my schema\".p"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizedObjectFullName(database.Get(), c.kind, c.schema, c.name), c.full) << c.name;
    // Without a database nothing is normalised.
    EXPECT_EQ(NormalizedObjectFullName(nullptr, 0, "a b", "c"), "a b.c");
}

TEST(ObjectNames, EncloseObjectQuotesPathsWithAnInnerBlank)
{
    EXPECT_EQ(EncloseObject("out/", "orders", "sql"), "out/orders.sql");
    EXPECT_EQ(EncloseObject("my out/", "orders", "log"), "\"my out/orders.log\"");
    EXPECT_EQ(EncloseObject("out/my orders", "", "ldi"), "\"out/my orders.ldi\"");
    // A leading blank alone brings no quotes.
    EXPECT_EQ(EncloseObject(" out/", "orders", "sql"), " out/orders.sql");
}

TEST(ObjectNames, FileParametersReadAndWrite)
{
    IMVDBPtr<CMVDBDatabaseInfo> database(new CMVDBDatabaseInfo());
    IMVDBPtr<IMVDBObjectInfo> object;
    ASSERT_EQ(database->create_new_object(object.GetAddressOf(), 28), 0);
    std::string value = "stale";
    EXPECT_EQ(SetDDLFileParam(object.Get(), "dir/orders.sql"), 0);
    EXPECT_EQ(SetDDLFileOriginalParam(object.Get(), "orders.sql"), 0);
    // Both options are written before either is read, so one overwriting the other would show
    // here.
    EXPECT_TRUE(GetDDLFileParam(object.Get(), value));
    EXPECT_EQ(value, "dir/orders.sql");
    EXPECT_TRUE(GetDDLFileOriginalParam(object.Get(), value));
    EXPECT_EQ(value, "orders.sql");
    EXPECT_EQ(SetDDLFileParam(nullptr, "x"), -1);
    EXPECT_FALSE(GetDDLFileParam(nullptr, value));
    EXPECT_EQ(value, "");
}
