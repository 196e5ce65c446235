// The PostgreSQL 8.4 and vPostgres target catalogs against a real server: every type text
// without a parameter slot must create a column on the PostgreSQL test database.
#include "CatalogDefs.h"
#include "DbmsCatalog.h"
#include "TypeMapping.h"
#include "TestConnection.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

// The distinct type texts of a registered catalog that carry no "()" slot.
std::set<std::string> TextsWithoutSlots(const DB_VERSION_INFO& key)
{
    std::set<std::string> names;
    for (const TargetTypeRecord& row : GetTargetTypeList(key))
        if (std::string(row.Name).find("()") == std::string::npos)
            names.insert(row.Name);
    return names;
}

} // namespace

TEST(TargetCatalogsOracleToWindowsPhoneOdbc, PostgresAndVPostgresTypeTextsCreateColumns)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();

    MvTest::CTestConnection db;
    ASSERT_EQ(db.Connect("mv_pg"), "");

    const struct
    {
        const char* label;
        DB_VERSION_INFO key;
        const char* mustHave; // a text the catalog is known for
    } catalogs[] = {
        {"PostgreSQL 8.4", TargetCatalogKey(MVDB_DB_POSTGRESQL, -1, 8, 4), "INTEGER[]"},
        {"vPostgres", TargetCatalogKey(MVDB_DB_VPOSTGRES, -1, 0, 0), "UUID"},
    };
    for (const auto& catalog : catalogs)
    {
        SCOPED_TRACE(catalog.label);
        const std::set<std::string> names = TextsWithoutSlots(catalog.key);
        EXPECT_EQ(names.count(catalog.mustHave), 1u);
        EXPECT_EQ(names.count("UUID"), 1u);
        for (const std::string& name : names)
        {
            SCOPED_TRACE(name);
            ASSERT_EQ(db.Execute("DROP TABLE IF EXISTS tgt13_type"), "");
            EXPECT_EQ(db.Execute("CREATE TABLE tgt13_type (c " + name + ")"), "");
        }
    }
    EXPECT_EQ(db.Execute("DROP TABLE IF EXISTS tgt13_type"), "");
}
