// The MySQL 5.1 target catalog against a real server: every type text that the completion writes
// without parameters must create a column on the MariaDB test database in strict mode.
#include "CatalogDefs.h"
#include "TypeMapping.h"
#include "../target/TargetTablesIPhoneToOracleSqlForms.h"
#include "TestConnection.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

// True when the MySQL source catalog gives the name a parameter pattern, so that the completion
// appends a length, precision or scale to it.
bool TakesParameters(const DB_VERSION_INFO& key, const char* name)
{
    const std::string lookup = GetTypeNameWithoutParams(name);
    const auto& first = GetSourceTypeFirstByName(key);
    const auto& last = GetSourceTypeLastByName(key);
    const auto f = first.find(lookup);
    const auto l = last.find(lookup);
    if (f == first.end() || l == last.end())
        return false;
    const auto& list = GetSourceTypeList(key);
    for (size_t i = f->second; i <= l->second && i < list.size(); ++i)
        if (list[i].CreateParams && list[i].CreateParams[0] != '\0')
            return true;
    return false;
}

} // namespace

TEST(TargetCatalogsIPhoneToOracleSqlFormsOdbc, MySql51TypeTextsWithoutParametersCreateColumns)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();

    MvTest::CTestConnection db;
    const std::string connectError = db.Connect("mv_mysql");
    ASSERT_EQ(connectError, "");
    ASSERT_EQ(db.Execute("SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION'"), "");

    const DB_VERSION_INFO key = TargetCatalogKey(4, -1, 5, 1);
    std::set<std::string> names;
    for (const TargetTypeRecord& row : MySql51TargetTypeRows)
        names.insert(row.Name);
    bool sawLongText = false;
    for (const std::string& name : names)
    {
        if (TakesParameters(key, name.c_str()))
            continue;
        SCOPED_TRACE(name);
        sawLongText = sawLongText || name == "LONGTEXT";
        ASSERT_EQ(db.Execute("DROP TABLE IF EXISTS tgt12_type"), "");
        EXPECT_EQ(db.Execute("CREATE TABLE tgt12_type (c " + name + ")"), "");
    }
    EXPECT_TRUE(sawLongText);
    EXPECT_EQ(db.Execute("DROP TABLE IF EXISTS tgt12_type"), "");
}
