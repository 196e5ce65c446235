// Rule-based type mapping over the real type catalogs.
#include <gtest/gtest.h>

#include "RuleTypeMapping.h"
#include "TypeCatalogRecords.h"
#include "TypeMapping.h"

namespace
{

// Checks how type texts are formatted and when a rule matches a source column, using the library's
// own catalogs, so a change to catalog rows can change results here. Dbms makes a version key from
// an id and an optional major version, and Query makes a rule question from two such keys. The
// cases then change single fields of a question, so that a different result comes from that field
// alone.
DB_VERSION_INFO Dbms(int type, int major = -1)
{
    return DB_VERSION_INFO(type, -1, major, -1, -1, -1, 36, -1, -1, -1, -1, -1);
}

// The internal type is fixed to VARCHAR, so cases for other types clear it. Both scale bounds
// start open, and the rule target, complete and exact keep their defaults.
DataTypeRuleQuery Query(DB_VERSION_INFO source, DB_VERSION_INFO target, const char* type, int length,
                        const char* ruleType, int ruleLength)
{
    DataTypeRuleQuery q;
    q.source = source;
    q.target = target;
    q.sourceTypeName = type;
    q.internalTypeName = "VARCHAR";
    q.sourceLength = length;
    q.ruleTypeName = ruleType;
    q.ruleLength = ruleLength;
    q.ruleMinScale = INT32_MIN;
    q.ruleMaxScale = INT32_MIN;
    return q;
}

} // namespace

TEST(RuleTypeMapping, FormatsTypeTexts)
{
    const DB_VERSION_INFO oracle = Dbms(1);
    // The name comes out in upper case, and 20 stays because it is below the maximum of 4000.
    EXPECT_EQ("VARCHAR(20)", FormatTypeWithParams(oracle, "varchar", 20, 4000, 0, 0, 0, 0, 0, "LENGTH"));
    EXPECT_EQ("NUMBER(10,2)",
              FormatTypeWithParams(oracle, "NUMBER", 10, 38, 0, 0, 2, -84, 127, "PRECISION,SCALE"));
    // Empty parentheses inside a name are filled from left to right, here with 2 and then 6.
    EXPECT_EQ("INTERVAL DAY(2) TO SECOND(6)", FormatTypeWithParams(oracle, "INTERVAL DAY() TO SECOND()", 0, 0,
                                                                   2, 9, 6, 0, 9, "LEADING PRECISION;SCALE"));
    // 1048576 is 1024 times 1024 and is written as 1M.
    EXPECT_EQ("CLOB(1M)",
              FormatTypeWithParams(Dbms(0), "CLOB", 1048576, 2147483647, 0, 0, 0, 0, 0, "LENGTH"));
    // A length above the maximum is cut to it: 9000 becomes 4000.
    EXPECT_EQ("VARCHAR(4000)", FormatTypeWithParams(oracle, "VARCHAR", 9000, 4000, 0, 0, 0, 0, 0, "LENGTH"));
}

TEST(RuleTypeMapping, RuleCases)
{
    const DB_VERSION_INFO mssql = Dbms(2, 15);
    const DB_VERSION_INFO postgres = Dbms(7, 15);
    const DB_VERSION_INFO oracle = Dbms(1, 19);

    // The rule's length is an upper limit, so 100 fits 255, and the type names match without
    // regard to case.
    DataTypeMapping m = MapDataTypeByRule(Query(mssql, oracle, "varchar", 100, "VARCHAR", 255));
    EXPECT_EQ("varchar", m.name);
    EXPECT_EQ("VARCHAR", m.type);
    EXPECT_EQ("VARCHAR(100)", m.source);
    EXPECT_FALSE(m.target.empty());

    DataTypeRuleQuery exact = Query(mssql, oracle, "varchar", 100, "VARCHAR", 255);
    exact.exact = true;
    m = MapDataTypeByRule(exact);
    // A failed match reports UNKNOWN even though the question names VARCHAR as its internal type.
    EXPECT_EQ("UNKNOWN", m.type) << "the exact flag wants equal lengths";
    EXPECT_EQ("", m.source);
    EXPECT_EQ("", m.target);

    m = MapDataTypeByRule(Query(mssql, oracle, "nvarchar", 10, "VARCHAR", 255));
    EXPECT_EQ("", m.target) << "another type name";

    // Scale bounds count only where the source pattern has a scale (SQL Server to PostgreSQL).
    DataTypeRuleQuery scaled = Query(mssql, postgres, "decimal", 10, "DECIMAL", 38);
    scaled.internalTypeName = "";
    scaled.sourceScale = 4;
    scaled.ruleMinScale = 0;
    scaled.ruleMaxScale = 2;
    // Scale 4 lies outside 0 to 2, so the rule fails although the length fits.
    EXPECT_EQ("", MapDataTypeByRule(scaled).target);
    scaled.ruleMaxScale = INT32_MIN;
    EXPECT_NE("", MapDataTypeByRule(scaled).target) << "an open bound";
    DataTypeRuleQuery noScale = Query(mssql, postgres, "varchar", 10, "VARCHAR", 38);
    noScale.sourceScale = 4;
    noScale.ruleMinScale = 0;
    noScale.ruleMaxScale = 2;
    EXPECT_NE("", MapDataTypeByRule(noScale).target) << "a pattern without SCALE ignores the bounds";

    // A rule target with parameters loses them unless the complete text is asked for.
    DataTypeRuleQuery text = Query(mssql, oracle, "varchar", 100, "VARCHAR", 255);
    text.ruleTarget = "VARCHAR2(100)";
    EXPECT_EQ("VARCHAR2", MapDataTypeByRule(text).target);
    text.complete = true;
    EXPECT_EQ("VARCHAR2(100)", MapDataTypeByRule(text).target);
    text.complete = false;
    // With two pairs of parentheses the first goes entirely, while the last stays behind empty.
    text.ruleTarget = "INTERVAL DAY(2) TO SECOND(6)";
    EXPECT_EQ("INTERVAL DAY TO SECOND()", MapDataTypeByRule(text).target);

    // Same product and major version: a type the target knows keeps its name.
    DataTypeRuleQuery same = Query(postgres, postgres, "text", 0, "TEXT", 0);
    same.internalTypeName = "";
    EXPECT_EQ("TEXT", MapDataTypeByRule(same).target);
    // Only the target product changes, so the kept name above depends on both sides being the
    // same.
    same.target = oracle;
    EXPECT_NE("TEXT", MapDataTypeByRule(same).target);

    DataTypeRuleQuery escaped = Query(mssql, oracle, "a&b<\"", 0, "A&B<\"", 0);
    escaped.ruleTarget = "x'y";
    m = MapDataTypeByRule(escaped);
    EXPECT_EQ("a&amp;b&lt;&quot;", m.name);
    EXPECT_EQ("x&apos;y", m.target);
    EXPECT_EQ("a&amp;b&lt;&quot;", m.source);
    // The XML and the delimited text carry the same escaped parts; nothing is escaped twice.
    EXPECT_EQ("<DataType name=\"a&amp;b&lt;&quot;\" type=\"VARCHAR\" source=\"a&amp;b&lt;&quot;\" "
              "target=\"x&apos;y\">x&apos;y</DataType>",
              BuildDataTypeMappingXml(escaped));
    EXPECT_EQ(
        "a&amp;b&lt;&quot;__MV_DELIM_DOT__VARCHAR__MV_DELIM_DOT__a&amp;b&lt;&quot;__MV_DELIM_DOT__x&apos;y",
        MapDataTypeToString(escaped));
}

TEST(RuleTypeMapping, InternalTypeIdByNameIsCaseSensitive)
{
    // Only the sign is checked, so the catalog may renumber its ids.
    EXPECT_GE(GetInternalTypeIdByName("VARCHAR"), 0);
    EXPECT_EQ(-1, GetInternalTypeIdByName("varchar"));
}
