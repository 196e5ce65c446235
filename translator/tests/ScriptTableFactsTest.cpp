// A script's table facts from the tokens of its statements.
#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <string>

#include "MVXslt.h"
#include "ScriptTableFacts.h"

namespace
{

// A script tree of statements whose tokens are the blank-separated words of each text.
std::string Script(std::initializer_list<std::string> statements)
{
    std::string tree = "<SQL><statements>";
    for (const std::string& statement : statements)
    {
        tree += "<delimited_global_sql_statement><sql_statement>";
        size_t at = 0;
        while (at < statement.size())
        {
            const size_t end = std::min(statement.find(' ', at), statement.size());
            tree += "<T__ID>" + statement.substr(at, end - at) + "</T__ID><T__SPACE> </T__SPACE>";
            at = end + 1;
        }
        tree += "</sql_statement></delimited_global_sql_statement>";
    }
    return tree + "</statements></SQL>";
}

// The names of a table's columns in order, blank-separated.
std::string ColumnNames(const std::string& facts)
{
    std::string names;
    for (size_t at = facts.find("<Column "); at != std::string::npos; at = facts.find("<Column ", at + 1))
    {
        const size_t name = facts.find(" name=\"", at) + 7;
        names += (names.empty() ? "" : " ") + facts.substr(name, facts.find('"', name) - name);
    }
    return names;
}

TEST(ScriptTableFactsTest, AChildOfInheritsTakesItsParentsColumnsFirstAndNamesItsParents)
{
    const auto tree = xml::CreateXMLDocument(
        Script({"CREATE TABLE public . base ( id integer , k interval NOT NULL , c text )",
                "CREATE TABLE public . other ( o integer )",
                "CREATE TABLE public . child ( d integer , c varchar ( 5 ) , CONSTRAINT cc CHECK ( d > 0 ) ) "
                "INHERITS ( public . base , other , public . missing )"}));
    ScriptTableFacts facts;
    facts.Build(tree.get(), DB_VERSION_INFO(7, -1, 15, 0, -1, -1, 4, -1, 10, 11, -1, -1));
    const std::string child = facts.Find("public", "child");
    // The parents' columns in their order, a column the child defines again in its parent's place.
    EXPECT_EQ("id k c o d", ColumnNames(child)) << child;
    EXPECT_NE(std::string::npos,
              child.find("<ScriptInheritance><Row k=\"public.base, public.other, public.missing\"/>"))
        << child;
    EXPECT_NE(std::string::npos, child.find("VARCHAR")) << child;
    const std::string base = facts.Find("public", "base");
    EXPECT_EQ("id k c", ColumnNames(base));
    EXPECT_NE(std::string::npos, base.find("<ScriptInheritance></ScriptInheritance>")) << base;
    // Every interval carries the catalog's name the table rules know it by.
    EXPECT_NE(std::string::npos, base.find("createParams=\"INTERVAL()\"")) << base;
}

} // namespace
