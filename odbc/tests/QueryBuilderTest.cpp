// Query builder over fixture query sets: condition forms, first-match selection, the common-set
// fallback, object-kind requests, system-table lists and parameter filling.
#include "QueryBuilder.h"

#include "DbmsCatalog.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{

// A file that cannot be opened gives an empty text and no error, so a wrong MV_TEST_DIR shows up
// later, as missing queries.
std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(MV_TEST_DIR) + "/tests/fixtures/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Collapses white space runs to one blank, so expected texts can be written on one line.
std::string Squeeze(const std::string& text)
{
    std::string result;
    // Only the blank is collapsed. A tab or line feed stays, so one that the builder left in a
    // query still breaks the comparison. A leading run keeps one blank.
    for (const char c : text)
    {
        if (c == ' ' && !result.empty() && result.back() == ' ')
            continue;
        result += c;
    }
    return result;
}

// Fills the parts of the version that the tests do not vary. -1 as subtype, major or minor stands
// for unknown.
DB_VERSION_INFO Version(int32_t dbms, int32_t subType, int32_t major, int32_t minor)
{
    return DB_VERSION_INFO(dbms, subType, major, minor, -1, -1, 36, -1, -1, -1, -1, -1);
}

// The products share one text, ProductSet.xml, so different answers come from the conditions and
// the quoting, not from separate files. loads counts the requests per set id, including the
// refused ones.
class QueryBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        builder.SetResourceLoader(
            [this](int id, std::string& text)
            {
                ++loads[id];
                if (id == 136) // Oracle: no set carried
                    return -1;
                text = ReadFixture(id == MVDB_COMMON_QUERY_SET_ID ? "CommonSet.xml" : "ProductSet.xml");
                return 0;
            });
    }

    std::string Ask(int type, const QueryParameters& parameters, bool withBody)
    {
        return Squeeze(builder.GetQuery(type, parameters, withBody));
    }

    CQueryBuilder builder;
    std::map<int, int> loads;
};

// A number condition is an operator word, read without regard to case, and a number. Whatever does
// not fit, like "between 5", "less" or "less x", is false and not an error. 8 fails "less 8" but
// holds for "LESS_OR_EQUAL 8".
TEST(QueryConditionTest, NumberTextAndYesNoFormsHoldAsWritten)
{
    struct NumberCase
    {
        int32_t value;
        const char* condition;
        bool holds;
    } numbers[] = {
        {8, "less 9", true},
        {8, "less 8", false},
        {8, "LESS_OR_EQUAL 8", true},
        {5, "equal 5", true},
        {5, "unequal 5", false},
        {6, "greater 5", true},
        {5, "greater_or_equal 6", false},
        {-1, "less 8", false},
        {-1, "greater_or_equal 8", true}, // unknown version is the largest
        {5, "between 5", false},
        {5, "less", false},
        {5, "less x", false},
    };
    for (const NumberCase& c : numbers)
        EXPECT_EQ(CQueryBuilder::CheckParam(c.value, std::string(c.condition)), c.holds) << c.condition;

    // equal ignores case, so abc equals 'ABC', but contain respects it, so abc does not contain
    // 'B'. A single word that is no operator, like MSSQL, is compared with the value itself, again
    // without regard to case.
    struct TextCase
    {
        const char* value;
        const char* condition;
        bool holds;
    } texts[] = {
        {"=", "equal '='", true},     {"LIKE", "unequal '='", true}, {"abc", "EQUAL 'ABC'", true},
        {"abc", "contain 'b'", true}, {"abc", "contain 'B'", false}, {"abc", "not_contain 'b'", false},
        {"", "empty", true},          {"x", "empty", false},         {"x", "nonempty", true},
        {"", "nonempty", false},      {"mssql", "MSSQL", true},      {"x", "weird 'x'", false},
    };
    // The std::string around the value picks the text form; a char pointer would convert to bool
    // in preference to std::string.
    for (const TextCase& c : texts)
        EXPECT_EQ(CQueryBuilder::CheckParam(std::string(c.value), std::string(c.condition)), c.holds)
            << c.value << " / " << c.condition;

    EXPECT_TRUE(CQueryBuilder::CheckParam(true, std::string("true")));
    EXPECT_TRUE(CQueryBuilder::CheckParam(false, std::string("FALSE")));
    EXPECT_FALSE(CQueryBuilder::CheckParam(true, std::string("yes")));
}

// Version, body flag and database name all take part in the choice. Without bodies the query
// selects TABLE_NAME alone, with them VIEW_DEFINITION too.
TEST_F(QueryBuilderTest, ViewQueriesFollowVersionWithBodyAndDatabaseName)
{
    struct Case
    {
        DB_VERSION_INFO version;
        const char* database;
        bool withBody;
        const char* expected;
    } cases[] = {
        // MySQL 8.0 without bodies, database known: the last view query
        {Version(MVDB_DB_MySQL, -1, 8, 0), "shop", false,
         "SELECT TABLE_NAME FROM views WHERE TABLE_NAME LIKE 'V%' AND TABLE_SCHEMA = 'shop'"},
        // a version before 7.3 has an empty query, and the common set has none
        {Version(MVDB_DB_POSTGRESQL, -1, 7, 2), "shop", true, ""},
        {Version(MVDB_DB_POSTGRESQL, -1, 7, 4), "shop", true, "old views with bodies"},
        // unknown version: "less 8" fails, "greater_or_equal 8" holds
        {Version(MVDB_DB_POSTGRESQL, -1, -1, -1), "shop", true,
         "SELECT TABLE_NAME, VIEW_DEFINITION FROM views  WHERE TABLE_NAME LIKE 'V%'  AND TABLE_SCHEMA = "
         "'shop'"},
        // without a database name no query holds
        {Version(MVDB_DB_MySQL, -1, 8, 0), "", false, ""},
    };
    for (const Case& c : cases)
    {
        builder.SetVersionInfo(c.version);
        builder.SetDatabaseName(c.database);
        const std::string query = builder.GetQuery(8, std::string(), std::string("V%"), c.withBody);
        EXPECT_EQ(Squeeze(query), Squeeze(c.expected)) << c.version.primary.DbmsType;
        // Checked on the raw query, whose lines the builder must already have joined.
        EXPECT_EQ(query.find_first_of("\n\t"), std::string::npos);
    }
}

// The loader refuses the Oracle set, so the count query comes from the common set. The name is
// split at the dot and its parts are quoted one by one: SCOTT.EMP gives "SCOTT"."EMP". A quote
// inside a part is doubled, which keeps a"b; drop table x a single identifier.
TEST_F(QueryBuilderTest, EmptyProductAnswersFallBackToTheCommonSet)
{
    builder.SetVersionInfo(Version(MVDB_DB_ORA, -1, 11, 2));
    EXPECT_EQ(builder.GetQuery(45, std::string(), std::string("EMP"), true), "select count(*) from \"EMP\"");
    EXPECT_EQ(builder.GetQuery(45, std::string(), std::string("SCOTT.EMP"), true),
              "select count(*) from \"SCOTT\".\"EMP\"");
    EXPECT_EQ(builder.GetQuery(45, std::string(), std::string("a\"b; drop table x"), true),
              "select count(*) from \"a\"\"b; drop table x\"");
    // a product query whose body is empty lets the common set answer too
    builder.SetVersionInfo(Version(MVDB_DB_MySQL, -1, 10, 11));
    EXPECT_EQ(builder.GetQuery(45, std::string(), std::string("shop.orders"), true),
              "select count(*) from `shop`.`orders`");
    // a set without the type and a common set without it: empty
    EXPECT_EQ(builder.GetQuery(12, std::string(), std::string("P"), true), "");
}

// A % in the schema turns the MSSQL answer from the special query to the plain one, and OPENEDGE
// in capitals misses the query for OpenEdge. "plain tables in " ends with a blank because no
// SchemaPattern was given: a missing value is filled with nothing, not with empty quotes.
TEST_F(QueryBuilderTest, TableQueryConditionsSelectTheFirstThatHolds)
{
    struct Case
    {
        DB_VERSION_INFO version;
        std::string driverDescription;
        std::string target;
        int32_t useNextval;
        QueryParameters parameters;
        const char* expected;
    } cases[] = {
        {Version(MVDB_DB_DB2, -1, 9, 7), "", "", 0, {}, "tables of an unknown DB2"},
        {Version(MVDB_DB_DB2, 0, 9, 7), "", "", 0, {}, "tables of DB2 LUW"},
        // subtype conditions never hold for other products
        {Version(MVDB_DB_INFORMIX, -1, 9, 7), "", "", 0, {{"SchemaPattern", "S"}}, "plain tables in \"S\""},
        {Version(MVDB_DB_PROGRESS, -1, 10, 1), "Progress OpenEdge 10", "", 0, {}, "tables through OpenEdge"},
        {Version(MVDB_DB_PROGRESS, -1, 10, 1), "PROGRESS OPENEDGE", "", 0, {}, "plain tables in "},
        {Version(MVDB_DB_MSSQL, -1, 9, 0),
         "",
         "mssql",
         0,
         {{"SchemaPattern", "dbo"}},
         "tables for MSSQL from [dbo]"},
        {Version(MVDB_DB_MSSQL, -1, 9, 0), "", "mssql", 0, {{"SchemaPattern", "d%"}}, "plain tables in [d%]"},
        // a supplied parameter named like an attribute is a condition; unsupplied, it is ignored
        {Version(MVDB_DB_POSTGRESQL, -1, 15, 0), "", "", 1, {{"Kind", "T"}}, "tables of kind T"},
        {Version(MVDB_DB_POSTGRESQL, -1, 15, 0), "", "", 1, {{"Kind", "V"}}, "plain tables in "},
        {Version(MVDB_DB_POSTGRESQL, -1, 15, 0), "", "", 1, {}, "tables of kind T"},
    };
    for (const Case& c : cases)
    {
        // The builder keeps these four settings, so a row that skipped one would inherit it from
        // the row before.
        builder.SetVersionInfo(c.version);
        builder.SetDriverDescription(c.driverDescription);
        builder.SetTargetDbmsName(c.target);
        builder.SetUseNextvalForSequence(c.useNextval);
        EXPECT_EQ(Ask(32, c.parameters, false), c.expected) << c.expected;
    }
}

// The mode takes effect on the next request: back at 0, the plain query returns without a new
// version being set. It limits GetQueries as well as GetQuery.
TEST_F(QueryBuilderTest, CachedModeChoosesOnlyCacheQueries)
{
    builder.SetVersionInfo(Version(MVDB_DB_POSTGRESQL, -1, 15, 0));
    builder.CachedMode = 1;
    EXPECT_EQ(Ask(32, {}, false), "cached tables");
    const std::vector<QueryDefinition> cached = builder.GetQueries(44);
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].name, "syscache");
    builder.CachedMode = 0;
    EXPECT_EQ(Ask(32, {}, false), "plain tables in ");
}

// Where GetQuery answers with one query, GetQueries returns the whole list that holds. The keys
// arrive split into separate entries, such as id and name.
TEST_F(QueryBuilderTest, SystemTableQueriesComeInDocumentOrderWithTheirKeys)
{
    builder.SetVersionInfo(Version(MVDB_DB_MSSQL, -1, 9, 0));
    const std::vector<QueryDefinition> queries = builder.GetQueries(44);
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0].name, "sysobjects");
    EXPECT_EQ(queries[0].body, "select * from sysobjects");
    EXPECT_EQ(queries[0].keys, (std::vector<std::string>{"id", "name"}));
    EXPECT_EQ(queries[1].name, "syscolumns");
    EXPECT_EQ(queries[1].keys, (std::vector<std::string>{"id"}));
    // no product set: nothing, and no fallback to the common set
    builder.SetVersionInfo(Version(MVDB_DB_ORA, -1, 11, 2));
    EXPECT_TRUE(builder.GetQueries(44).empty());
}

// Values go in by a single pass: the value %3 stays '%3' although it looks like a placeholder.
// Literals double the apostrophe, identifiers double their own quote sign. The first row gives =
// although ColumnPattern holds a %; the second, with a % in ObjectPattern too, gives LIKE.
TEST_F(QueryBuilderTest, ParametersAreFilledOnceAsLiteralsOrIdentifiers)
{
    struct Case
    {
        int32_t dbms;
        QueryParameters parameters;
        const char* expected;
    } cases[] = {
        {MVDB_DB_POSTGRESQL,
         {{"ObjectPattern", "O'Brien"}, {"Table", "t"}, {"ColumnPattern", "c%"}},
         "columns of 'O''Brien' in \"t\" where name = 'c%' and note = 'O''Brien'"},
        // a value holding a later placeholder is not filled again
        {MVDB_DB_POSTGRESQL,
         {{"ObjectPattern", "%3"}, {"Table", "%4"}, {"ColumnPattern", "%1"}},
         "columns of '%3' in \"%4\" where name LIKE '%1' and note = '%3'"},
        // MySQL literals double backslashes too; identifiers use back quotes
        {MVDB_DB_MySQL,
         {{"ObjectPattern", "a\\' or 1=1 -- "}, {"Table", "db.t`x"}, {"ColumnPattern", ""}},
         "columns of 'a\\\\'' or 1=1 -- ' in `db`.`t``x` where name = '' and note = 'a\\\\'' or 1=1 -- '"},
        // a body whose condition holds replaces the one before it
        {MVDB_DB_POSTGRESQL, {{"ObjectPattern", "special"}}, "special columns"},
    };
    for (const Case& c : cases)
    {
        builder.SetVersionInfo(Version(c.dbms, -1, 15, 0));
        EXPECT_EQ(Ask(35, c.parameters, true), c.expected);
    }
}

TEST_F(QueryBuilderTest, ANameWithLineBreaksAndTabsReachesTheQueryWhole)
{
    // The query's own lines are joined; the name's line feed, carriage return and tab stay.
    builder.SetVersionInfo(Version(MVDB_DB_POSTGRESQL, -1, 15, 0));
    const std::string name = "new\nline\r\tx";
    const std::string query = builder.GetQuery(
        35, QueryParameters{{"ObjectPattern", name}, {"Table", "t"}, {"ColumnPattern", ""}}, true);
    std::string rest = query;
    // Takes the name out wherever it occurs, so line breaks that remain are the query's own. Each
    // round shortens rest, so searching again from the start comes to an end.
    for (size_t at = rest.find(name); at != std::string::npos; at = rest.find(name))
        rest.erase(at, name.size());
    // Shows that the name was in the query unchanged; without this the next check would say
    // nothing about it.
    EXPECT_NE(rest, query);
    EXPECT_EQ(std::string::npos, rest.find_first_of("\n\r\t")) << query;
}

// Type 33 is resolved by the kind number that follows it: 2 gives the view query, 0 the table
// list. Type 33 with kind 1 and type 34 with kind 0 answer empty.
TEST_F(QueryBuilderTest, ObjectKindRequestsResolveOrAnswerEmpty)
{
    builder.SetVersionInfo(Version(MVDB_DB_POSTGRESQL, -1, 15, 0));
    builder.SetDatabaseName("shop");
    EXPECT_EQ(
        Squeeze(builder.GetQuery(33, 2, std::string(), std::string("V"), true)),
        "SELECT TABLE_NAME, VIEW_DEFINITION FROM views WHERE TABLE_NAME = 'V' AND TABLE_SCHEMA = 'shop'");
    EXPECT_EQ(builder.GetQuery(33, 0, std::string(), std::string(), false), "plain tables in ");
    loads.clear();
    EXPECT_EQ(builder.GetQuery(33, 1, std::string(), std::string("T"), true), "");
    EXPECT_EQ(builder.GetQuery(34, 0, std::string(), std::string("T"), true), "");
    // The name is still that of the table list asked for with kind 0; the two empty answers did
    // not replace it.
    EXPECT_EQ(builder.GetQueryType(), "MVDB_QUERY_TABLELIST"); // no search ran
}

// With UseOdbcFunctions false, type 32 answers empty for Progress while type 35 is still served;
// with true, the table list comes back.
TEST_F(QueryBuilderTest, ProgressWithOdbcFunctionsSkipsAllButFourTypes)
{
    builder.SetVersionInfo(Version(MVDB_DB_PROGRESS, -1, 10, 1));
    builder.UseOdbcFunctions = false;
    EXPECT_EQ(Ask(32, {}, false), "");
    EXPECT_EQ(Ask(35, {{"ObjectPattern", "special"}}, true), "special columns");
    builder.UseOdbcFunctions = true;
    EXPECT_EQ(Ask(32, {}, false), "plain tables in ");
}

// Three requests for two products load two texts: the second PostgreSQL request must not load
// again, and the change to MySQL must not reuse the PostgreSQL text.
TEST_F(QueryBuilderTest, EachProductKeepsItsOwnQuerySetText)
{
    builder.SetVersionInfo(Version(MVDB_DB_POSTGRESQL, -1, 15, 0));
    builder.GetQuery(32, std::string(), std::string(), false);
    builder.GetQuery(32, std::string(), std::string(), false);
    builder.SetVersionInfo(Version(MVDB_DB_MySQL, -1, 10, 11));
    builder.GetQuery(32, std::string(), std::string(), false);
    EXPECT_EQ(loads[144], 1);
    EXPECT_EQ(loads[146], 1);
    EXPECT_EQ(builder.GetXMLId(false), 146);
    EXPECT_EQ(builder.GetXMLId(true), 151);
}

// No loader is set, as the names need no query set. A subtype number is read per product: 1 names
// an edition for Sybase but nothing for Oracle. A pattern with a %, like A%, asks for LIKE, an
// empty one for =.
TEST(QueryBuilderNamesTest, SubtypeNamesAndQueryTypeNames)
{
    CQueryBuilder builder;
    EXPECT_EQ(builder.GetSubType(), "");
    builder.SetVersionInfo(Version(MVDB_DB_SYBASE, 1, 15, 0));
    EXPECT_EQ(builder.GetSubType(), "MVDB_SYBASE_ADAPTIVE_SERVER_ENTERPRISE");
    builder.SetVersionInfo(Version(MVDB_DB_DB2, 2, 7, 1));
    EXPECT_EQ(builder.GetSubType(), "MVDB_DB2_UDB_FOR_AS400");
    builder.SetVersionInfo(Version(MVDB_DB_ORA, 1, 11, 2));
    EXPECT_EQ(builder.GetSubType(), "");
    EXPECT_EQ(CQueryBuilder::GetSearchOperator(""), "=");
    EXPECT_EQ(CQueryBuilder::GetSearchOperator("A%"), "LIKE");
}

} // namespace
