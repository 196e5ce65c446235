// Query statements' terminators, table names of query tables and their uniqueness, and the
// statements of a parse tree.
#include "QueryTables.h"

#include <gtest/gtest.h>

#include "CMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"
#include "ObjectTexts.h"

namespace
{

// Only the id and the sub type are set; everything else in the version info keeps its default.
DB_VERSION_INFO Product(int id, int subType = -1)
{
    DB_VERSION_INFO version;
    version.primary.DbmsType = id;
    version.primary.SubType = subType;
    return version;
}

TEST(QueryTables, UpdateSelectTerminators)
{
    // The product decides what happens to the end of the text. Ids 1 and 7 get a semicolon when
    // there is none, ids 0 and 30 lose a closing one together with the blanks behind it, and id 2
    // keeps the text as it is. For id 3 the sub type decides: 1 changes nothing, 2 adds the
    // semicolon. The blank ahead of a cut semicolon stays, and a semicolon in the middle of the
    // text is left alone.
    const struct
    {
        int id, subType;
        const char* in;
        const char* out;
    } cases[] = {
        {1, -1, "select 1 from dual", "select 1 from dual;"},
        {1, -1, "select 1 from dual;", "select 1 from dual;"},
        {1, -1, "select 1 from dual ; \n", "select 1 from dual ; \n"},
        {0, -1, "select 1 from t ;  \t\n", "select 1 from t "},
        {0, -1, "select 1 from t", "select 1 from t"},
        {0, -1, "select ';' from t", "select ';' from t"},
        {30, -1, "select 1;", "select 1"},
        {2, -1, "select 1", "select 1"},
        {2, -1, "select 1;", "select 1;"},
        {3, 1, "select 1", "select 1"},
        {3, 2, "select 1", "select 1;"},
        {7, -1, "", ";"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateSelect(c.in, Product(c.id, c.subType)), c.out) << c.id << " [" << c.in << "]";
}

TEST(QueryTables, QueryTableNamesAndUniqueness)
{
    const DB_VERSION_INFO pg = Product(7);
    // An empty name gives "unknown" without a schema, although a default schema is passed.
    EXPECT_EQ(UpdateQueryTableName("", pg, "public"), "unknown");
    // The default schema goes only before a name that has none: t1 becomes public.t1, while s.t1
    // keeps its own.
    EXPECT_EQ(UpdateQueryTableName("t1", pg, "public"), "public.t1");
    EXPECT_EQ(UpdateQueryTableName("t1", pg, ""), "t1");
    EXPECT_EQ(UpdateQueryTableName("s.t1", pg, "public"), "s.t1");
    EXPECT_EQ(UpdateQueryTableName("\"a.b\"", pg, ""), "\"a.b\"");

    // Names are unique across schemas, so T of another schema becomes T2. Case counts, so t is
    // still free, and the next T takes T3 because T2 is in use. The number is put behind the name
    // as it was asked for: T2 turns into T22.
    CUsedSourceNames names;
    EXPECT_EQ(names.MakeUnique("s", "T"), std::make_pair(std::string("s"), std::string("T")));
    EXPECT_EQ(names.MakeUnique("other", "T").second, "T2");
    EXPECT_EQ(names.MakeUnique("s", "t").second, "t");
    EXPECT_EQ(names.MakeUnique("s", "T").second, "T3");
    EXPECT_EQ(names.MakeUnique("", "T2").second, "T22");

    // Statements whose table the rule cannot tell are "unknown", "unknown2", ...
    QueryTableHooks hooks;
    // The blanks and the line break around the name show that the answer is trimmed before it is
    // split at the dot.
    hooks.tableOf = [](const std::string& statement)
    { return statement.find("t1") != std::string::npos ? " S.T1 \n" : ""; };
    hooks.defaultSchema = []() { return std::string("dflt"); };
    EXPECT_EQ(SetInTableName("select * from t1, t2", pg, hooks),
              std::make_pair(std::string("S"), std::string("T1")));
    // An empty answer gives "unknown" with an empty schema; the default schema dflt is not put in.
    EXPECT_EQ(SetInTableName("select * from a, b", pg, hooks),
              std::make_pair(std::string(""), std::string("unknown")));
}

TEST(QueryTables, StatementsOfTheParseTreeBecomeQueryTables)
{
    // The semicolons stand in elements of their own behind each statement; the expected texts have
    // them joined to their statements again.
    const std::string tree =
        "<start_rule><delimited_global_sql_statement><sql_statement>select * from t1</sql_statement>"
        "<T__SEMICOLON>;</T__SEMICOLON></delimited_global_sql_statement><delimited_global_sql_statement>"
        "<sql_statement>select a.* from t1 a</sql_statement><T__SEMICOLON>;</T__SEMICOLON>"
        "</delimited_global_sql_statement></start_rule>";
    EXPECT_EQ(GetQueryStatements(tree, "q"),
              (std::vector<std::string>{"select * from t1;", "select a.* from t1 a;"}));
    // Errors are thrown as std::string and not as an exception class, so a handler has to catch
    // that type.
    EXPECT_THROW(GetQueryStatements("<broken", "select x"), std::string);
    try
    {
        GetQueryStatements("", "select x;");
    }
    catch (const std::string& text)
    {
        EXPECT_EQ(text, "Unable to parse query: select x;");
    }

    IMVDBPtr<CMVDBDatabaseInfo> database(new CMVDBDatabaseInfo());
    // The names in use are held in one shared instance. Clearing it before and after keeps names
    // taken elsewhere from changing the suffix expected here, and this test's names from reaching
    // others.
    CUsedSourceNames::Instance().Clear();
    QueryTableHooks hooks;
    std::string parsed;
    // The fixed tree is returned whatever the text is. The text is kept to show that the semicolon
    // product 1 needs was added before parsing.
    hooks.parse = [&](const std::string& text)
    {
        parsed = text;
        return tree;
    };
    // Both statements name the same table, so the second must get a suffix: T1 and then T12.
    hooks.tableOf = [](const std::string&) { return std::string("S.T1"); };
    hooks.newTable = [&]()
    {
        IMVDBPtr<IMVDBObjectInfo> table;
        database->create_new_object(table.GetAddressOf(), 0);
        return table;
    };
    int structureReads = 0;
    hooks.readStructure = [&](IMVDBListT<IMVDBUnknown>*) { ++structureReads; };
    bool asked = false;
    // Returning no table also checks that the list is built when the source table is not found.
    hooks.readSourceTable = [&](const std::string&, const std::string&)
    {
        asked = true;
        return IMVDBPtr<IMVDBObjectInfo>();
    };
    // The false argument keeps readSourceTable from being asked; the last call passes true and
    // does ask it.
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list =
        CreateTableListFromSelects("select * from t1; select a.* from t1 a", Product(1), false, hooks);
    EXPECT_EQ(parsed, "select * from t1; select a.* from t1 a;");
    EXPECT_FALSE(asked);
    EXPECT_EQ(structureReads, 1);
    std::vector<std::string> names, clauses;
    IMVDBPtr<IMVDBUnknown> item;
    while (list->get_Next(item.GetAddressOf()) == 0 && item)
    {
        IMVDBPtr<IMVDBObjectInfo> table;
        ASSERT_EQ(item->QueryInterface(IMVDBObjectInfo::GetIDI(), table.GetVoidAddressOf()), 0);
        names.push_back(GetObjectSchemaText(table.Get()) + "." + GetObjectNameText(table.Get()));
        std::string clause;
        ::GetOption<std::string>(table.Get(), "SelectClause", &clause);
        clauses.push_back(clause);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"S.T1", "S.T12"}));
    EXPECT_EQ(clauses, (std::vector<std::string>{"select * from t1;", "select a.* from t1 a;"}));
    CreateTableListFromSelects("select 1 from t1", Product(1), true, hooks);
    EXPECT_TRUE(asked);
    CUsedSourceNames::Instance().Clear();
}

} // namespace
