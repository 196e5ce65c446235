// Table and column lookups: names normalised for the source unless already normalised, the cache
// alone for column lookups, and nothing asked of a table that is not found.
#include <gtest/gtest.h>

#include "CDatabaseInfoHelper.h"
#include "CMVDBDatabaseInfo.h"

namespace
{

// A source that records the table listings it is asked for and knows no table.
class RecordingInfo : public CMVDBDatabaseInfo
{
public:
    explicit RecordingInfo(const DB_VERSION_INFO& version) : CMVDBDatabaseInfo(version) {}
    std::vector<std::string> asked;

    int get_Objects(int32_t kind, const char* catalog, const char* schema, const char* name,
                    IMVDBListT<IMVDBObjectInfo>**, int32_t flags) override
    {
        asked.push_back(std::to_string(kind) + ":" + catalog + "." + schema + "." + name + ":" +
                        std::to_string(flags));
        return 300;
    }
};

TEST(DatabaseInfoHelperTest, LookupsNormaliseAndStopAtAMissingTable)
{
    IMVDBPtr<RecordingInfo> pg(
        new RecordingInfo(DB_VERSION_INFO(7, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1)));
    CDatabaseInfoHelper helper;
    EXPECT_EQ(nullptr, helper.GetDbInfoSource());
    EXPECT_EQ(-1, helper.set_TargetDatabaseInfo(nullptr));
    ASSERT_EQ(0, helper.set_SourceDatabaseInfo(pg.Get()));
    EXPECT_EQ(pg.Get(), helper.GetDbInfoSource());

    IMVDBPtr<IMVDBColumnInfo> column;
    EXPECT_EQ(-1, helper.GetColumn(column, "Public", "MyTable", "Col"));
    EXPECT_FALSE(column);
    IMVDBPtr<IMVDBTableInfo> table;
    EXPECT_EQ(-1, helper.GetTable(table, "Db", "Public", "MyTable", false, true));
    EXPECT_EQ(-1, helper.GetTable(table, "", "s", "", false, true)); // no name: nothing asked
    std::string normalised;
    helper.GetNormalizeIdentifier(normalised, "\"MyTable\"");
    // PostgreSQL folds unquoted names to lower case.
    const std::vector<std::string> expected = {"0:.public.mytable:8", "0:Db.Public.MyTable:8"};
    EXPECT_EQ(expected, pg->asked); // one cache-only listing each; the mixed case kept when normalised
    EXPECT_EQ("MyTable", normalised);
}

} // namespace
