// Name lists and dependency lists on the test databases.
#include "ObjectTestSupport.h"

#include "CODBCObjectDependenciesListT.h"
#include "CODBCTemplateList.h"
#include "TestConnection.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace ObjectTest;

class TemplateListsOdbcTest : public ::testing::Test
{
protected:
    // Runs ahead of each test body, so a test can be skipped before it tries to connect.
    void SetUp() override { MV_SKIP_WITHOUT_TEST_DATABASES(); }
};

std::vector<std::string> Names(CODBCDatabaseSession* session, const char* names, int flags)
{
    std::vector<std::string> out;
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
    const int result = session->get_Objects(0, names, list.GetAddressOf(), flags);
    // A negative code is recorded here and the run goes on; the caller then compares its expected
    // names with an empty or partial list.
    EXPECT_GE(result, 0) << names;
    if (!list)
        return out;
    for (const auto& item : Drain(list.Get()))
        out.push_back(SchemaOf(item.Get()) + "." + NameOf(item.Get()));
    return out;
}

TEST_F(TemplateListsOdbcTest, TemplatesAndPlainNamesGiveEachTableOnce)
{
    MvTest::CTestConnection pg;
    ASSERT_EQ(pg.Connect("mv_pg"), "");
    // Dropping the schema first clears what an interrupted run left behind, which would make
    // CREATE SCHEMA fail. The table named other matches no request below, so it must not turn up
    // in a result.
    for (const char* statement :
         {"DROP SCHEMA IF EXISTS mv_r21_tl CASCADE", "CREATE SCHEMA mv_r21_tl",
          "CREATE TABLE mv_r21_tl.emp (a int)", "CREATE TABLE mv_r21_tl.emp_hist (a int)",
          "CREATE TABLE mv_r21_tl.employee (a int)", "CREATE TABLE mv_r21_tl.dept (a int)",
          "CREATE TABLE mv_r21_tl.other (a int)"})
        ASSERT_EQ(pg.Execute(statement), "");
    IMVDBPtr<CODBCDatabaseSession> session = Connected("mv_pg");
    ASSERT_TRUE(session);
    // The order counts: the matches of the first request come before the table of the second,
    // although dept sorts ahead of emp.
    const std::vector<std::string> expected = {"mv_r21_tl.emp", "mv_r21_tl.emp_hist", "mv_r21_tl.employee",
                                               "mv_r21_tl.dept"};
    EXPECT_EQ(Names(session.Get(), "|mv_r21_tl.emp*||mv_r21_tl.dept|", 0), expected);
    // Searched plain names find the table; the same objects come back from the session's cache.
    EXPECT_EQ(Names(session.Get(), "mv_r21_tl.emp*|mv_r21_tl.dept|mv_r21_tl.emp", 4), expected);
    // An unknown plain name: a fresh info in the server's case, cached for the next request.
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> first;
    ASSERT_GE(session->get_Objects(0, "mv_r21_tl.NoSuch", first.GetAddressOf(), 4), 0);
    const auto fresh = Drain(first.Get());
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(NameOf(fresh[0].Get()), "nosuch");
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> second;
    // Flag 0 leaves the search out, so this request depends on what the first one left in the
    // cache.
    ASSERT_GE(session->get_Objects(0, "mv_r21_tl.NoSuch", second.GetAddressOf(), 0), 0);
    const auto again = Drain(second.Get());
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(NameOf(again[0].Get()), "nosuch");
    // Not reached when an ASSERT ends the test early; the DROP at the start of the next run covers
    // that case.
    pg.Execute("DROP SCHEMA mv_r21_tl CASCADE");

    MvTest::CTestConnection my;
    ASSERT_EQ(my.Connect("mv_mysql"), "");
    for (const char* statement : {"DROP TABLE IF EXISTS r21emp, r21emp_x, r21employee, r21dept",
                                  "CREATE TABLE r21emp (a int)", "CREATE TABLE r21emp_x (a int)",
                                  "CREATE TABLE r21employee (a int)", "CREATE TABLE r21dept (a int)"})
        ASSERT_EQ(my.Execute(statement), "");
    IMVDBPtr<CODBCDatabaseSession> mysql = Connected("mv_mysql");
    ASSERT_TRUE(mysql);
    std::vector<std::string> names;
    // Cutting at the dot keeps the comparison free of the schema part. Names puts a dot into every
    // entry, so find cannot miss and substr cannot throw.
    for (const std::string& name : Names(mysql.Get(), "|r21emp*||r21dept|", 0))
        names.push_back(name.substr(name.find('.')));
    // The template's tables in the server's collation order, then the plain name.
    ASSERT_EQ(names.size(), 4u);
    // Needs the size check above, since begin() + 3 is undefined for a shorter list. The fourth
    // entry is left out of the sort, so r21dept still has to come last by itself.
    std::sort(names.begin(), names.begin() + 3);
    // In byte order the underscore comes before the letter l, which puts r21emp_x ahead of
    // r21employee.
    EXPECT_EQ(names, (std::vector<std::string>{".r21emp", ".r21emp_x", ".r21employee", ".r21dept"}));
    // A kind the product does not support answers 300 for templates and plain names alike,
    // and makes no fresh info.
    for (const char* request : {"r21type*", "r21type|r21type2"})
    {
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> types;
        EXPECT_EQ(mysql->get_Objects(12, request, types.GetAddressOf(), 4), 300) << request;
        EXPECT_FALSE(types) << request;
    }
    my.Execute("DROP TABLE IF EXISTS r21emp, r21emp_x, r21employee, r21dept");
}

// The PostgreSQL query set with a view dependency query: the views a view selects from.
const char* const kViewDependencies = R"(  <Queries name="MVDB_QUERY_VIEWDEPENDENCIESLIST">
    <Query>
      <body>
        SELECT DISTINCT vn.nspname, v.relname, rn.nspname, r.relname
        FROM pg_catalog.pg_rewrite w JOIN pg_catalog.pg_class v ON v.oid = w.ev_class
        JOIN pg_catalog.pg_namespace vn ON vn.oid = v.relnamespace
        JOIN pg_catalog.pg_depend d ON d.classid = 'pg_catalog.pg_rewrite'::regclass AND d.objid = w.oid
          AND d.refclassid = 'pg_catalog.pg_class'::regclass
        JOIN pg_catalog.pg_class r ON r.oid = d.refobjid AND r.relkind = 'v' AND r.oid &lt;&gt; v.oid
        JOIN pg_catalog.pg_namespace rn ON rn.oid = r.relnamespace
        WHERE vn.nspname %1 '%2' AND v.relname %3 '%4'
        ORDER BY 3, 4
      </body>
      <Parameters>
        <param num="1" name="SchemaPatternOperator"/>
        <param num="2" name="SchemaPattern"/>
        <param num="3" name="ObjectPatternOperator"/>
        <param num="4" name="ObjectPattern"/>
      </Parameters>
    </Query>
  </Queries>
)";

// Reads the whole file in one go. A file that cannot be opened gives an empty text and no error
// here, so the trouble shows only where the text is used.
std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(TemplateListsOdbcTest, DependencyListsGiveOnlyObjectsOfTheirKind)
{
    MvTest::CTestConnection pg;
    ASSERT_EQ(pg.Connect("mv_pg"), "");
    for (const char* statement :
         {"DROP SCHEMA IF EXISTS mv_r21_dep CASCADE", "CREATE SCHEMA mv_r21_dep",
          "CREATE TABLE mv_r21_dep.t (a int)", "CREATE VIEW mv_r21_dep.v0 AS SELECT a FROM mv_r21_dep.t",
          "CREATE VIEW mv_r21_dep.v1 AS SELECT v0.a FROM mv_r21_dep.v0 JOIN mv_r21_dep.t ON t.a = v0.a"})
        ASSERT_EQ(pg.Execute(statement), "");
    IMVDBPtr<CODBCDatabaseSession> session = Connected("mv_pg");
    ASSERT_TRUE(session);
    const std::string dir = std::string(MV_SOURCE_DIR) + "/resources/querysets/";
    // The session keeps this function beyond the call, so dir is captured by copy and not by
    // reference.
    session->SetQuerySetLoaderForTests(
        [dir](int id, std::string& text)
        {
            if (id == MVDB_COMMON_QUERY_SET_ID)
                text = FileText(dir + "Common.xml");
            else
            {
                // The set's own dependency queries give way to the one above.
                text = FileText(dir + "PostgreSQL.xml");
                // Each match lies in the opening tag of one Queries element. The element is erased
                // and the search starts again from the top of the shorter text; the loop ends
                // because every pass removes the match it found.
                for (size_t at; (at = text.find("DEPENDENCIESLIST\">")) != std::string::npos;)
                {
                    const size_t open = text.rfind("  <Queries", at);
                    // The length of the closing tag is added so that close lies just past its line
                    // break and the erase takes the whole element. Both searches rely on the
                    // layout of the file: two blanks before the opening tag and a line break right
                    // after the closing one.
                    const size_t close = text.find("</Queries>\n", at) + std::string("</Queries>\n").size();
                    text.erase(open, close - open);
                }
                // Must come after the loop, because the name of this query ends in the same text
                // and would be erased with the others. The last closing QuerySet tag is the place,
                // which keeps the new element inside the root.
                text.insert(text.rfind("</QuerySet>"), kViewDependencies);
            }
            return 0;
        });
    // Asks a hand-made info for its dependencies: only schema and name are set, and the object
    // itself is not read first. The names are returned, and result gets the code of the getter or,
    // if the list breaks off, that of the list.
    auto dependencies = [&](int kind, const char* name, int* result)
    {
        std::vector<std::string> names;
        IMVDBPtr<IMVDBObjectInfo> info;
        EXPECT_EQ(session->create_new_object(info.GetAddressOf(), kind), 0);
        info->set_Schema("mv_r21_dep");
        info->set_Name(name);
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
        if (kind == 2)
        {
            IMVDBPtr<IMVDBViewInfo> view;
            info->QueryInterface(IMVDBViewInfo::GetIDI(), view.GetVoidAddressOf());
            *result = view->get_ViewDependencies(list.GetAddressOf());
        }
        else if (kind == 6)
        {
            IMVDBPtr<IMVDBStoredProcedureInfo> procedure;
            info->QueryInterface(IMVDBStoredProcedureInfo::GetIDI(), procedure.GetVoidAddressOf());
            *result = procedure->get_StoredProcedureDependencies(list.GetAddressOf());
        }
        else
        {
            IMVDBPtr<IMVDBFunctionInfo> function;
            info->QueryInterface(IMVDBFunctionInfo::GetIDI(), function.GetVoidAddressOf());
            *result = function->get_FunctionDependencies(list.GetAddressOf());
        }
        // Without a list the code of the getter stands, which is how the 300 of an unsupported
        // kind reaches the checks below.
        if (!list)
            return names;
        int end = 0;
        for (const auto& item : Drain(list.Get(), &end))
        {
            IMVDBPtr<IMVDBUnknown> own;
            // The interface follows the kind of the list, not that of the object referred to. In
            // the v1 case of the table below, even the table t has to answer as a view info.
            const char* idi = kind == 2   ? IMVDBViewInfo::GetIDI()
                              : kind == 6 ? IMVDBStoredProcedureInfo::GetIDI()
                                          : IMVDBFunctionInfo::GetIDI();
            EXPECT_EQ(item->QueryInterface(idi, own.GetVoidAddressOf()), 0) << name;
            names.push_back(SchemaOf(item.Get()) + "." + NameOf(item.Get()));
        }
        // 100 is the normal end of a list. Any other end code replaces the result, so a list that
        // fails halfway does not pass as complete.
        if (end != 100)
            *result = end;
        return names;
    };
    int result = 0;
    // v1 reads both v0 and the table t, but the inserted query keeps only relations of kind v, so
    // t is missing.
    EXPECT_EQ(dependencies(2, "v1", &result), std::vector<std::string>{"mv_r21_dep.v0"});
    EXPECT_EQ(result, 0);
    // v0 reads nothing but a table, so its list is empty; that is still a success with 0, unlike
    // the 300 of a kind that has no query.
    EXPECT_TRUE(dependencies(2, "v0", &result).empty());
    EXPECT_EQ(result, 0);
    // The loader took out the dependency queries of the set and put back just the one for views,
    // so procedures and functions have nothing to run.
    dependencies(6, "p", &result);
    EXPECT_EQ(result, 300);
    dependencies(7, "f", &result);
    EXPECT_EQ(result, 300);

    // The product's own set names every table, view, sequence and function the server records,
    // plpgsql bodies excepted (the server keeps no record of what they call).
    session->SetQuerySetLoaderForTests(nullptr);
    // The order matters: a BEGIN ATOMIC body is resolved when it is created, so f and s must exist
    // before g, and g before p. The plpgsql body of f is only checked for syntax, which lets it
    // call f0 although no such function is created.
    for (const char* statement :
         {"CREATE SEQUENCE mv_r21_dep.s",
          "CREATE FUNCTION mv_r21_dep.f(n int) RETURNS int LANGUAGE plpgsql AS $$ BEGIN RETURN "
          "mv_r21_dep.f0(n); END $$",
          "CREATE FUNCTION mv_r21_dep.g(n int) RETURNS bigint BEGIN ATOMIC SELECT mv_r21_dep.f(n) + "
          "nextval('mv_r21_dep.s'); END",
          "CREATE PROCEDURE mv_r21_dep.p() BEGIN ATOMIC SELECT mv_r21_dep.g(1); END",
          "CREATE VIEW mv_r21_dep.v2 AS SELECT a, mv_r21_dep.f(a) FROM mv_r21_dep.v1"})
        ASSERT_EQ(pg.Execute(statement), "");
    // Only direct references count: v2 names v1 and f, but not the t and v0 behind v1, and p names
    // g without the f and s that g uses. The empty list of f has to come with 0.
    const struct
    {
        int kind;
        const char* name;
        std::vector<std::string> references;
    } cases[] = {
        {2, "v1", {"mv_r21_dep.t", "mv_r21_dep.v0"}},
        {2, "v2", {"mv_r21_dep.f", "mv_r21_dep.v1"}},
        {7, "g", {"mv_r21_dep.f", "mv_r21_dep.s"}},
        {7, "f", {}},
        {6, "p", {"mv_r21_dep.g"}},
    };
    for (const auto& c : cases)
    {
        // The vectors are compared in order, so the names must also arrive sorted, as f before s
        // and t before v0.
        EXPECT_EQ(dependencies(c.kind, c.name, &result), c.references) << c.name;
        EXPECT_EQ(result, 0) << c.name;
    }
    pg.Execute("DROP SCHEMA mv_r21_dep CASCADE");
}

} // namespace
