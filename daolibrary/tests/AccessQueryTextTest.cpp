// Query texts rebuilt from MSysQueries rows of the kinds the sample file does not hold: action
// queries, UNION ALL, TOP PERCENT, outer joins, a remote database, row order keys.
#include <gtest/gtest.h>

#include "AccessQueryText.h"

namespace
{

// Builds one query row with only the parts a case needs. As the expected texts below show,
// attribute 1 carries the query kind in flag and a target table in name1, 5 gives the tables, 6
// the columns, 7 the joins, 8 the WHERE, 9 the GROUP BY, 10 the HAVING and 11 the ORDER BY.
AccessQueryRow Row(int attribute, const std::string& name1, const std::string& name2,
                   const std::string& expression, int flag = 0, const std::string& order = std::string())
{
    AccessQueryRow row;
    row.attribute = attribute;
    row.name1 = name1;
    row.name2 = name2;
    row.expression = expression;
    row.flag = flag;
    row.order = order;
    return row;
}

// Drops carriage returns so that expected texts can be written with plain line feeds. These tests
// therefore do not prove the CR LF breaks; DaoLibraryTest.cpp checks those.
std::string Lines(const std::string& sql)
{
    std::string text;
    for (char c : sql)
        if (c != '\r')
            text += c;
    return text;
}

// The table lookup handed to BuildAccessQuery. Both tables have a column a, while b and c occur
// once, so the tests can tell a shared name from a unique one. An unknown name returns false and
// leaves fields as they were.
bool Tables(const std::string& name, std::vector<AccessField>& fields)
{
    if (name == "T")
        fields = {{"a", 4}, {"b", 10}};
    else if (name == "U")
        fields = {{"a", 4}, {"c", 8}};
    else
        return false;
    return true;
}

} // namespace

TEST(AccessQueryText, ActionAndOtherQueryKindsAreWrittenAsAccessShowsThem)
{
    const struct
    {
        const char* what;
        // The UNION case lists the part with order key 2 before the one with key 1, so its text is
        // right only if the parts are sorted by that key. The left join case spreads one join over
        // two rows, the second with its tables swapped, and both conditions have to meet in a
        // single ON clause.
        std::vector<AccessQueryRow> rows;
        const char* sql;
    } cases[] = {
        {"make-table",
         {Row(1, "Archive", "", "", 2), Row(5, "T", "", ""), Row(6, "", "", "T.a"), Row(8, "", "", "T.a>1")},
         "SELECT T.a INTO Archive\nFROM T\nWHERE T.a>1;\n"},
        {"append with target columns",
         {Row(1, "Old Rows", "", "", 3), Row(5, "T", "", ""), Row(6, "a", "", "T.a"), Row(6, "b", "", "T.b")},
         "INSERT INTO [Old Rows] ( a, b )\nSELECT T.a, T.b\nFROM T;\n"},
        {"update",
         {Row(1, "", "", "", 4), Row(5, "T", "", ""), Row(6, "T.b", "", "\"x\""), Row(8, "", "", "T.a=1")},
         "UPDATE T\nSET T.b = \"x\"\nWHERE T.a=1;\n"},
        {"delete",
         {Row(1, "", "", "", 5), Row(5, "T", "", ""), Row(6, "", "", "T.*"), Row(8, "", "", "T.a Is Null")},
         "DELETE T.*\nFROM T\nWHERE T.a Is Null;\n"},
        {"union all, parts in their order keys",
         {Row(1, "", "", "", 9), Row(3, "", "", "", 0), Row(5, "", "p2", "SELECT c FROM U", 0, "\x02"),
          Row(5, "", "p1", "SELECT b FROM T", 0, "\x01")},
         "SELECT b FROM T\nUNION ALL SELECT c FROM U;\n"},
        {"top percent, distinct, owner access",
         {Row(1, "", "", "", 1), Row(3, "5", "", "", 2 | 4 | 16 | 32), Row(5, "T", "", ""),
          Row(6, "", "", "T.a")},
         "SELECT DISTINCT TOP 5 PERCENT T.a\nFROM T\nWITH OWNERACCESS OPTION;\n"},
        {"all fields, left join on two conditions, aliases, a remote database",
         {Row(1, "", "", "", 1), Row(3, "", "", "", 1), Row(4, "C:\\o'ld.mdb", "", ""), Row(5, "T", "x", ""),
          Row(5, "U", "", ""), Row(7, "x", "U", "x.a = U.a", 2), Row(7, "U", "x", "x.b = U.c", 2),
          Row(11, "", "", "U.c"), Row(9, "", "", "x.a"), Row(10, "", "", "Count(*)>1")},
         "SELECT *\nFROM T AS x LEFT JOIN U ON x.a = U.a AND x.b = U.c IN 'C:\\o''ld.mdb'\nGROUP BY x.a\n"
         "HAVING Count(*)>1\nORDER BY U.c;\n"},
        {"parameters of every type word and form names",
         {Row(1, "", "", "", 1), Row(2, "p", "", "", 10), Row(2, "Forms!F!G", "", "", 5),
          Row(2, "[q r]", "", "", 0), Row(5, "T", "", ""), Row(6, "", "", "[p]")},
         "PARAMETERS [p] Text, [Forms]![F]![G] Currency, [q r] Value;\nSELECT [p]\nFROM T;\n"},
    };
    // Each case runs even after an earlier one failed, and its label tells which one it was.
    for (const auto& c : cases)
        EXPECT_EQ(Lines(BuildAccessQuery(c.rows, Tables).sql), c.sql) << c.what;
}

TEST(AccessQueryText, FieldsAreNamedByAliasColumnOrExpressionNumberAndTypedFromTheirTables)
{
    const std::vector<AccessQueryRow> rows = {
        Row(1, "", "", "", 1),   Row(5, "T", "", ""),   Row(5, "U", "", ""),   Row(6, "", "", "T.a"),
        Row(6, "", "", "U.a"),   Row(6, "", "", "[b]"), Row(6, "", "", "a+1"), Row(6, "Total", "", "U.c"),
        Row(6, "", "", "Now()"), Row(6, "", "", "U.*"),
    };
    const AccessQueryDef def = BuildAccessQuery(rows, Tables);
    std::string listed;
    for (const AccessField& f : def.fields)
        listed += f.name + ":" + std::to_string(f.type) + " ";
    // The column a exists in both tables, so it is listed with its table, while b is unique and
    // stands alone. Expressions without an alias are numbered from 1000 and have type 0. U.* is
    // replaced by the two columns of U, which makes eight fields out of seven column rows.
    EXPECT_EQ(listed, "T.a:4 U.a:4 b:10 Expr1000:0 Total:8 Expr1001:0 U.a:4 c:8 ");
    // Without a way to look tables up, nothing is expanded and nothing typed.
    EXPECT_EQ(BuildAccessQuery(rows, AccessFieldLookup()).fields.size(), 6u);

    // A union's fields are those of its first part; an "AS" without a name leaves the column's.
    const AccessQueryDef united =
        BuildAccessQuery({Row(1, "", "", "", 9), Row(5, "", "p", "SELECT b AS \r\nFROM T"),
                          Row(5, "", "q", "SELECT c FROM U")},
                         Tables);
    // Stops here on a wrong count, because the next lines index the first element.
    ASSERT_EQ(united.fields.size(), 1u);
    EXPECT_EQ(united.fields[0].name, "b");
    EXPECT_EQ(united.fields[0].type, 10);
}

TEST(AccessQueryText, NamesAreBracketedOnlyWhenTheyNeedIt)
{
    // Blanks, hyphens, a leading digit and the word Year call for brackets; a letter outside ASCII
    // does not.
    const std::pair<const char*, const char*> cases[] = {
        {"Orders", "Orders"},   {"Order Details", "[Order Details]"},
        {"Umsätze", "Umsätze"}, {"1995", "[1995]"},
        {"Year", "[Year]"},     {"a-b", "[a-b]"}};
    for (const auto& c : cases)
        EXPECT_EQ(AccessQuoteName(c.first), c.second);
}
