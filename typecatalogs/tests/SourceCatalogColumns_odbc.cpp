// Every type name of the MySQL and PostgreSQL source catalogs, written with sample parameters,
// must create a column on the MariaDB and PostgreSQL test databases, except the names listed here.
#include "CatalogDefs.h"
#include "../source/SourceTypeTables.h"
#include "TestConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
// A sample value for one word of a parameter pattern, within the row's limits.
std::string SampleValue(const std::string& word, const SourceTypeRecord& row)
{
    if (word == "SCALE")
        return std::to_string(row.HasScale ? std::clamp(2, row.MinScale, row.MaxScale) : 2);
    if (word == "LEADING PRECISION")
        return "3";
    return std::to_string(std::min(5, row.MaxSize)); // LENGTH, PRECISION
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    if (text.empty())
        return parts;
    size_t start = 0;
    for (size_t pos; (pos = text.find(separator, start)) != std::string::npos; start = pos + 1)
        parts.push_back(text.substr(start, pos - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The row's name with sample parameters: each ";" group of the pattern fills the next "()", a
// group left over follows the name in parentheses, and a "()" without a group gets "3".
std::string TypeText(const SourceTypeRecord& row)
{
    std::vector<std::string> groups;
    for (const std::string& group : Split(row.CreateParams, ';'))
    {
        std::string values;
        for (const std::string& word : Split(group, ','))
            values += (values.empty() ? "" : ",") + SampleValue(word, row);
        groups.push_back(values);
    }
    std::string text = row.Name;
    size_t next = 0;
    for (size_t slot; (slot = text.find("()")) != std::string::npos;)
        text.insert(slot + 1, next < groups.size() ? groups[next++] : "3");
    for (; next < groups.size(); ++next)
        text += "(" + groups[next] + ")";
    return text;
}

template <size_t N>
void CreateEveryColumn(const std::string& dsn, const std::string& prefix, const SourceTypeRecord (&rows)[N],
                       const std::map<std::string, std::string>& refused)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    MvTest::CTestConnection db;
    const std::string error = db.Connect(dsn);
    ASSERT_EQ("", error);
    for (size_t i = 0; i < N; ++i)
    {
        const std::string table = prefix + std::to_string(i + 1);
        const std::string type = TypeText(rows[i]);
        db.Execute("DROP TABLE IF EXISTS " + table);
        const std::string result = db.Execute("CREATE TABLE " + table + " (c " + type + ")");
        const auto known = refused.find(rows[i].Name);
        if (known == refused.end())
            EXPECT_EQ("", result) << type;
        else
            EXPECT_NE("", result) << type << " was expected to be refused: " << known->second;
        db.Execute("DROP TABLE IF EXISTS " + table);
    }
}
} // namespace

TEST(SourceCatalogColumns, SampleTypeTextsOfTheRows)
{
    EXPECT_EQ("CHAR(5) BINARY", TypeText(MysqlSourceTypes[8]));
    EXPECT_EQ("DECIMAL(5,2)", TypeText(MysqlSourceTypes[17]));
    EXPECT_EQ("TIMESTAMP(2)", TypeText(MysqlSourceTypes[41]));
    EXPECT_EQ("TIME(3) WITH TIME ZONE", TypeText(PostgresSourceTypes[38]));
    EXPECT_EQ("NUMERIC(5,2)[]", TypeText(PostgresSourceTypes[47]));
    EXPECT_EQ("INTERVAL DAY(3) TO FRACTION(2)", TypeText(InformixSourceTypes[65]));
}

TEST(SourceCatalogColumns, MysqlTypeNamesCreateColumnsOnMariaDb)
{
    CreateEveryColumn("mv_mysql", "srccat_my_", MysqlSourceTypes, {});
}

TEST(SourceCatalogColumns, PostgresTypeNamesCreateColumnsOnPostgres)
{
    CreateEveryColumn("mv_pg", "srccat_pg_", PostgresSourceTypes,
                      {{"NVARCHAR", "no PostgreSQL version has a national varying character type"}});
}
