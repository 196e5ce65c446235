// The table walk and the row search over mv_pg's foreign-key fixture read through a real session:
// parents are walked first with their own objects, and each generated select returns the rows of a
// hand-written query.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "CMVDBUnknownList.h"
#include "FixtureScript.h"
#include "IMVDBDatabaseSession.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"
#include "ObjectTexts.h"
#include "QueryTables.h"
#include "ReportTestObjects.h"
#include "RowSearch.h"
#include "SessionLibrary.h"
#include "TableNames.h"
#include "TableWalk.h"
#include "TestConnection.h"

namespace
{

// Query tables made by the session, as the driver makes them.
QueryTableHooks NewTablesOf(IMVDBDatabaseSession* session)
{
    QueryTableHooks hooks;
    // The lambda holds the plain session pointer, so the hooks must not be used after the session
    // is gone.
    hooks.newTable = [session]()
    {
        IMVDBPtr<IMVDBObjectInfo> table;
        session->create_new_object(table.GetAddressOf(), 0);
        return table;
    };
    return hooks;
}

// Two connections work side by side: connection runs the fixture script and the checking queries,
// while session is the one under test that supplies the table objects. Tests reach those objects
// by bare name through the tables map, which SetUp fills and ties together by foreign key.
class TableWalkOdbcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        ASSERT_EQ(connection.Connect("mv_pg"), "");
        // The script has to run before the session lists the schema, because the objects are read
        // from what the server holds at that moment.
        ASSERT_EQ(MvTest::RunFixtureScript(connection, "mv_pg", "RowSearch"), "");
        session = library.Connect("mv_pg", MvTest::EnvText("MV_TEST_USER"));
        ASSERT_TRUE(session);
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
        ASSERT_EQ(session->get_Objects(0, "", "mv_rs", "%", list.GetAddressOf(), 0), 0);
        IMVDBPtr<IMVDBObjectInfo> item;
        // The loop ends on a non-zero result or on an empty item, so either way of signalling the
        // end of the list is covered.
        while (list->get_Next(item.GetAddressOf()) == 0 && item)
        {
            // The table's key objects, as the driver makes them for its DDL.
            IMVDBPtr<IMVDBTableInfo> table;
            ASSERT_EQ(item->QueryInterface(IMVDBTableInfo::GetIDI(), table.GetVoidAddressOf()), 0);
            for (const int kind : {21, 22})
            {
                IMVDBPtr<IMVDBListT<IMVDBUnknown>> parts;
                ASSERT_EQ(table->get_Objects(kind, parts.GetAddressOf()), 0);
                // Only a negative result is a failure here; a positive one is accepted.
                ASSERT_GE(table->CreateObjects(kind, parts.Get()), 0);
            }
            tables[GetObjectNameText(item.Get())] = item;
        }
        // These are customers, orders, items and notes, and the three tables of the cycle. A wrong
        // count stops here instead of failing later in a lookup by name.
        ASSERT_EQ(tables.size(), 7u);
        // The dependency ties the driver builds from the foreign keys.
        std::vector<MvTest::TestRow> rows;
        // conrelid is the table holding the foreign key and confrelid the one it refers to, so
        // row[0] is the child and row[1] the parent. A key over several columns is still one row
        // in pg_constraint and gives one tie.
        ASSERT_EQ(connection.QueryRows("select c.relname, p.relname from pg_constraint k join pg_class c on "
                                       "c.oid = k.conrelid join pg_class p on p.oid = k.confrelid where "
                                       "k.contype = 'f' and k.connamespace = 'mv_rs'::regnamespace",
                                       rows),
                  "");
        for (const auto& row : rows)
            tables.at(*row[0])->AddDepend(tables.at(*row[1]).Get(), 0);
    }
    // GoogleTest calls this even when SetUp failed or skipped, so the session may be empty. The
    // table objects are released first, while the session that made them is still connected.
    void TearDown() override
    {
        tables.clear();
        if (session)
            session->Disconnect();
    }

    std::string Name(IMVDBObjectInfo* table)
    {
        return GetSourceTableName(session.Get(), nullptr, table, false, true);
    }
    // The search gets its naming rules as callables: one for a table object, one for a schema and
    // name pair, and one for columns, which passes them through unchanged. They hold the fixture
    // and the plain session pointer, so the search must not outlive the test.
    CRowSearch MakeSearch()
    {
        IMVDBDatabaseInfo2* info = session.Get();
        return CRowSearch([this](IMVDBObjectInfo* table) { return Name(table); },
                          [info](const std::string& schema, const std::string& name)
                          { return GetSQLTableName(info, schema, name, false, info); },
                          [](const std::string& column) { return column; });
    }
    // Marks one table as the start of a row search. Direction 0 follows foreign keys both ways;
    // direction 1 goes only to the tables that reference the ones already reached.
    void Search(const char* table, const std::string& condition, int direction = 0)
    {
        const bool on = true;
        ::SetOption<bool>(tables.at(table).Get(), "RowsSearchUsing", &on);
        ::SetOption<std::string>(tables.at(table).Get(), "RowsSearch", &condition);
        ::SetOption<int>(tables.at(table).Get(), "RowsSearchDirection", &direction);
    }
    // The search receives the tables in the order written here. An unknown name throws from at, so
    // a typing error cannot shorten the list unnoticed.
    MVDBObjectInfoList List(std::initializer_list<const char*> names)
    {
        MVDBObjectInfoList list;
        for (const char* name : names)
            list.push_back(tables.at(name));
        return list;
    }
    // The search leaves its result in the table's SelectClause option; an empty text means it
    // produced no select for the table.
    std::string Select(const char* table)
    {
        std::string select;
        ::GetOption<std::string>(tables.at(table).Get(), "SelectClause", &select);
        return select;
    }
    // The first column of every row, in the order the server returns them.
    std::vector<std::string> Ids(const std::string& sql)
    {
        std::vector<MvTest::TestRow> rows;
        // An ASSERT macro returns without a value and cannot be used in a function that returns
        // one, so a failed query is recorded here and the caller gets an empty list.
        EXPECT_EQ(connection.QueryRows(sql, rows), "") << sql;
        std::vector<std::string> ids;
        for (const auto& row : rows)
            ids.push_back(row[0] ? *row[0] : "NULL");
        return ids;
    }
    // The sort compares text, so 100 comes before 11. Expected lists must be sorted the same way
    // or hold numbers of equal length.
    std::vector<std::string> SortedIds(const std::string& sql)
    {
        std::vector<std::string> ids = Ids(sql);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    MvTest::CTestConnection connection;
    // Declared before session and therefore destroyed after it, since the session comes from this
    // library.
    MvMigravaTest::CSessionLibrary library;
    IMVDBPtr<IMVDBDatabaseSession> session;
    std::map<std::string, IMVDBPtr<IMVDBObjectInfo>> tables;
};

using IdList = std::vector<std::string>;

// One order is the start, and the other three tables are reached from it: items as a child by a
// plain join, customers as a referenced table, and notes by two paths.
TEST_F(TableWalkOdbcTest, RowSearchFromOrdersGivesTheRowsOfHandWrittenJoins)
{
    Search("orders", "id=10");
    CRowSearch search = MakeSearch();
    ASSERT_EQ(search.ProcessRowSearch(List({"customers", "orders", "items", "notes"})), 0);
    EXPECT_EQ(Select("orders"), "select t0.* from mv_rs.orders t0 where t0.id=10");
    EXPECT_EQ(Select("items"),
              "select t1.* from mv_rs.orders t0, mv_rs.items t1 where t1.order_id=t0.id and t0.id=10");
    EXPECT_EQ(Ids(Select("items") + " order by 1"), (IdList{"100", "101"}));
    // Customers are referenced by orders: a semi-join, with both key columns.
    EXPECT_EQ(Select("customers").find("select x.* from mv_rs.customers x where exists ("), 0u)
        << Select("customers");
    EXPECT_NE(Select("customers").find("x.region=t0.region and x.id=t0.customer_id"), std::string::npos);
    // The outer select picks the name column, because Ids reads only the first column and x.*
    // starts with whatever column the table has first.
    EXPECT_EQ(Ids("select name from (" + Select("customers") + ") s"), IdList{"Ann"});
    // Notes are reached from the order and from its customer: each note once.
    EXPECT_EQ(
        Ids("select id from (" + Select("notes") + ") s order by 1"),
        Ids("select distinct n.id from mv_rs.notes n, mv_rs.orders o, mv_rs.customers c where o.id = 10 "
            "and (n.order_id = o.id or (c.region = o.region and c.id = o.customer_id and n.region = "
            "c.region and n.customer_id = c.id)) order by 1"));
    EXPECT_EQ(Ids("select id from (" + Select("notes") + ") s order by 1"), (IdList{"1", "4"}));
    // The markers are gone and the searched table keeps its direction.
    for (const char* name : {"customers", "orders", "items", "notes"})
    {
        // Starting from -1 keeps an option that was never written from passing as 0.
        int direction = -1;
        ::GetOption<int>(tables.at(name).Get(), "RowsSearchDirection", &direction);
        EXPECT_EQ(direction, 0) << name;
    }
}

// Runs two searches on the same objects: one in both directions whose two orders must yield their
// customer once, and one limited to children.
TEST_F(TableWalkOdbcTest, RowSearchExportsEachCustomerOnceAndFollowsOnlyChildrenWithDirectionOne)
{
    Search("orders", "status='open'");
    ASSERT_EQ(MakeSearch().ProcessRowSearch(List({"customers", "orders", "items", "notes"})), 0);
    EXPECT_EQ(SortedIds(Select("orders")), (IdList{"10", "11"}));
    // Orders 10 and 11 both match, yet the list holds customer 1 a single time. SortedIds does not
    // remove repeats, so a select giving the customer once per order would fail here.
    EXPECT_EQ(SortedIds("select id from (" + Select("customers") + ") s"), IdList{"1"});
    EXPECT_EQ(SortedIds(Select("items")), (IdList{"100", "101", "102"}));

    // The options stay on the objects between searches. Without this reset the first search's
    // select would still stand on customers and the check for an empty one below would fail.
    for (auto& table : tables)
    {
        const bool off = false;
        ::SetOption<bool>(table.second.Get(), "RowsSearchUsing", &off);
        const std::string none;
        ::SetOption<std::string>(table.second.Get(), "SelectClause", &none);
    }
    Search("orders", "id>=12", 1);
    ASSERT_EQ(MakeSearch().ProcessRowSearch(List({"customers", "orders", "items", "notes"})), 0);
    // Customers are referenced by orders, so direction 1 does not go there. Notes are then found
    // only through their order and not through a customer.
    EXPECT_EQ(Select("customers"), "");
    EXPECT_EQ(SortedIds(Select("items")), (IdList{"103", "104"}));
    EXPECT_EQ(SortedIds(Select("notes")), (IdList{"2", "4"}));
    int direction = -1;
    ::GetOption<int>(tables.at("orders").Get(), "RowsSearchDirection", &direction);
    EXPECT_EQ(direction, 1);
}

// The foreign keys run from cyc_a to cyc_b, from cyc_b to cyc_c and from cyc_c back to cyc_a.
// Following them both ways could go round without end, so the search has to stop and still collect
// the rows of both ways to each table.
TEST_F(TableWalkOdbcTest, RowSearchOverTheCycleEndsWithEveryPathsRows)
{
    Search("cyc_a", "id=1");
    ASSERT_EQ(MakeSearch().ProcessRowSearch(List({"cyc_a", "cyc_b", "cyc_c"})), 0);
    // Coming round the cycle must not widen the table the search started from: it keeps the one
    // row its own condition names.
    EXPECT_EQ(SortedIds(Select("cyc_a")), IdList{"1"});
    // cyc_a references cyc_b (1 -> 3); cyc_c references cyc_a (c 1 and 3) and cyc_b references cyc_c.
    EXPECT_EQ(
        SortedIds("select id from (" + Select("cyc_c") + ") s"),
        SortedIds("select c.id from mv_rs.cyc_c c where c.a_id = 1 union select b.c_id from mv_rs.cyc_a "
                  "a join mv_rs.cyc_b b on b.id = a.b_id where a.id = 1"));
    // The first half takes the row that cyc_a refers to, the second goes from cyc_a to its child
    // cyc_c and on to that table's child cyc_b. UNION drops repeats, as the generated semi-joins
    // do.
    EXPECT_EQ(
        SortedIds("select id from (" + Select("cyc_b") + ") s"),
        SortedIds("select a.b_id from mv_rs.cyc_a a where a.id = 1 union select b.id from mv_rs.cyc_b b "
                  "join mv_rs.cyc_c c on b.c_id = c.id where c.a_id = 1"));
    for (const char* name : {"cyc_a", "cyc_b", "cyc_c"})
    {
        int direction = -1;
        ::GetOption<int>(tables.at(name).Get(), "RowsSearchDirection", &direction);
        EXPECT_EQ(direction, 0) << name;
    }
}

// The condition on customers names a column but no operator, and customers comes first in the
// list.
TEST_F(TableWalkOdbcTest, RowSearchWithoutOperatorEndsTheSearchAndLeavesLaterTablesWhole)
{
    Search("customers", "region");
    // This condition is valid on its own, but items stands behind the failing table. It must end
    // up with no select and with its search mark removed, just like the others.
    Search("items", "id=100");
    EXPECT_EQ(MakeSearch().ProcessRowSearch(List({"customers", "orders", "items"})), -1);
    for (const char* name : {"customers", "orders", "items"})
    {
        EXPECT_EQ(Select(name), "") << name;
        bool using_ = false;
        ::GetOption<bool>(tables.at(name).Get(), "RowsSearchUsing", &using_);
        EXPECT_FALSE(using_) << name;
    }
}

// Converts four real tables with their key objects and checks the order, the grouping and the
// stored status.
TEST_F(TableWalkOdbcTest, WalkConvertsParentsFirstEachGroupWithItsOwnObjects)
{
    CTableWalk walk;
    IMVDBPtr<CMVDBUnknownList> selected(new CMVDBUnknownList());
    // Children are selected before their parents, so the parents-first order checked below can
    // only come from the dependency ties and not from the selection.
    for (const char* name : {"notes", "items", "orders", "customers"})
    {
        // Only dirty tables go to the convert hook; a clean one would just have its stored status
        // taken over.
        const bool dirty = true;
        ::SetOption<bool>(tables.at(name).Get(), "Dirty", &dirty);
        selected->Add(tables.at(name).Get());
    }
    walk.Slot(0) = IMVDBPtr<IMVDBListT<IMVDBUnknown>>(selected.Get());
    std::vector<std::string> order;
    std::map<std::string, std::vector<IMVDBObjectInfo*>> groups;
    walk.GetHooks().convert =
        [&](IMVDBTableInfo* table, CTableWalk::Position first, CTableWalk::Position last)
    {
        const std::string name = GetObjectNameText(table);
        order.push_back(name);
        EXPECT_EQ(walk.GetCurrentTable(), table);
        for (auto at = first; at != last; ++at)
            groups[name].push_back(at->Get());
        return 0;
    };
    walk.ExportTables();
    EXPECT_EQ(walk.GetTableCount(), 4);
    EXPECT_EQ(walk.GetSuccessCount(), 4);
    // The size is asserted before the elements are read, since indexing a shorter vector is
    // undefined.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], "customers");
    EXPECT_EQ(order[1], "orders");
    // Items and notes do not refer to each other, so either may come first; the set compares them
    // without an order.
    EXPECT_EQ(std::set<std::string>(order.begin() + 2, order.end()),
              (std::set<std::string>{"items", "notes"}));
    EXPECT_EQ(walk.GetCurrentTable(), nullptr);
    // Every object of a group belongs to its table, and every object is walked once.
    std::set<IMVDBObjectInfo*> seen;
    for (const auto& group : groups)
        for (IMVDBObjectInfo* object : group.second)
        {
            // insert reports false when the object is already in the set, so an object handed out
            // in two groups fails here.
            EXPECT_TRUE(seen.insert(object).second);
            IMVDBObjectInfo* owner = GetDependParent(object);
            // An object without a parent has no owner to compare and is passed over.
            if (owner != nullptr)
            {
                EXPECT_EQ(GetObjectNameText(owner), group.first);
            }
        }
    // The objects were shown to be distinct above, so equal sizes mean that the groups together
    // cover the whole walk list with nothing left out.
    EXPECT_EQ(seen.size(), walk.GetTableList().size());
    for (const auto& entry : groups)
    {
        int status = -1;
        ::GetParam<IMVDBObjectInfo, int>(tables.at(entry.first).Get(), "ConvertStatus", &status);
        EXPECT_EQ(status, 0);
    }
}

// The three tables exist only in memory; the session supplies the quoting rules. The cases cover a
// plain name, one that needs delimiters and one without a schema.
TEST_F(TableWalkOdbcTest, TableNamesFollowTheSourcesRulesAndTableDataIsNamedByItsTable)
{
    using MvReportTest::CTestTable;
    IMVDBPtr<CTestTable> plain(new CTestTable("mv_rs", "orders"));
    IMVDBPtr<CTestTable> awkward(new CTestTable("Mv Rs", "Order\"s"));
    IMVDBPtr<CTestTable> bare(new CTestTable("", "orders"));
    IMVDBDatabaseInfo2* info = session.Get();
    EXPECT_EQ(GetSourceTableName(info, nullptr, plain.Get(), false, true), "mv_rs.orders");
    EXPECT_EQ(GetSourceTableName(info, nullptr, plain.Get(), false, false), "orders");
    // The first flag wins: with it set the schema is left out even though the last argument asks
    // for it.
    EXPECT_EQ(GetSourceTableName(info, nullptr, plain.Get(), true, true), "orders");
    // Capitals and the blank require delimiters, and a quote inside a delimited name is doubled,
    // so Order"s is written as "Order""s".
    EXPECT_EQ(GetSourceTableName(info, nullptr, awkward.Get(), false, true), "\"Mv Rs\".\"Order\"\"s\"");
    EXPECT_EQ(GetSourceTableName(info, nullptr, bare.Get(), false, true), "orders");
    EXPECT_EQ(GetSourceTableName(info, nullptr, nullptr, false, true), "");
    // An object with a parent (the table-data object) is named by its table, with the schema.
    IMVDBPtr<MvReportTest::CTestObject> data(new MvReportTest::CTestObject("TableData", "x", "data"));
    IMVDBUnknown* parent = static_cast<IMVDBObjectInfo*>(awkward.Get());
    ::SetParam(static_cast<IMVDBObjectInfo*>(data.Get()), "Parent", &parent);
    // The last argument is false, which dropped the schema for the plain table above, yet an
    // object named through its parent still gets it.
    EXPECT_EQ(GetSourceTableName(info, nullptr, data.Get(), false, false), "\"Mv Rs\".\"Order\"\"s\"");
    EXPECT_EQ(GetTargetTableName(info, info, nullptr, data.Get(), false), "\"Mv Rs\".\"Order\"\"s\"");
    // The names the server gives back work in its own SQL.
    std::string value;
    // Of the three names only mv_rs.orders exists on the server, so this is the one that can be
    // tried in a query.
    EXPECT_EQ(connection.QueryValue("select count(*) from " +
                                        GetSourceTableName(info, nullptr, plain.Get(), false, true),
                                    value),
              "");
    EXPECT_EQ(value, "4");
}

// The table attribute holds only the last part of the qualified name, with its delimiters removed
// and doubled quotes undone. "Mv Rs"."Order""s" becomes Order"s, which is then escaped as
// Order&quot;s for the XML.
TEST_F(TableWalkOdbcTest, TranslatedColumnNamesAreIdentifierXmlOfTheTablePart)
{
    DB_VERSION_INFO pg;
    pg.primary.DbmsType = 7;
    const struct
    {
        const char* column;
        const char* table;
        const char* xml;
    } cases[] = {
        // The column as the DDL names it, undelimited: the target's rules delimit it.
        {"id", "mv_rs.orders",
         "<qualified_sql_identifier><sql_identifier identifier_type=\"Column\" table=\"orders\">"
         "<T__REGULAR_SQL_IDENTIFIER type=\"TOKEN\">id</T__REGULAR_SQL_IDENTIFIER></sql_identifier>"
         "</qualified_sql_identifier>"},
        {"My <Col>", "\"Mv Rs\".\"Order\"\"s\"",
         "<qualified_sql_identifier><sql_identifier identifier_type=\"Column\" table=\"Order&quot;s\">"
         "<T__REGULAR_SQL_IDENTIFIER type=\"TOKEN\">My &lt;Col&gt;</T__REGULAR_SQL_IDENTIFIER>"
         "</sql_identifier></qualified_sql_identifier>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTranslatedColName(session.Get(), c.column, c.table, pg), c.xml) << c.column;
}

// Each view becomes a table object whose SelectClause reads the view, so the clause keeps the
// view's own name even when the new table has to take another.
TEST_F(TableWalkOdbcTest, ViewsBecomeTablesThatReadTheViewsRows)
{
    // The used names live in one instance for the whole process, so names left by an earlier test
    // would change the numbers expected here.
    CUsedSourceNames::Instance().Clear();
    // A query table of the run took the name already.
    CUsedSourceNames::Instance().MakeUnique("mv_rs", "v_open");
    // The session lists no views yet: view objects are made from the server's catalog.
    std::vector<MvTest::TestRow> rows;
    ASSERT_EQ(connection.QueryRows("select table_schema, table_name from information_schema.views where "
                                   "table_schema = 'mv_rs' order by table_name",
                                   rows),
              "");
    IMVDBPtr<CMVDBUnknownList> views(new CMVDBUnknownList());
    for (const auto& row : rows)
    {
        IMVDBPtr<IMVDBObjectInfo> view;
        ASSERT_EQ(session->create_new_object(view.GetAddressOf(), 2), 0);
        view->set_Schema(row[0]->c_str());
        view->set_Name(row[1]->c_str());
        // A text unique to each view, so that after the conversion it shows which view the table
        // was made from.
        const std::string script = "view " + *row[1];
        ::SetOption<std::string>(view.Get(), "SourceScript", &script);
        views->Add(view.Get());
    }
    const QueryTableHooks hooks = NewTablesOf(session.Get());
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> slot;
    // The slot is empty at this point, and the call has to create the list in it.
    ConvertViewsToTables(
        views.Get(), slot, [this](IMVDBObjectInfo* object) { return Name(object); }, hooks);
    ASSERT_TRUE(slot);
    std::map<std::string, IMVDBPtr<IMVDBObjectInfo>> made;
    IMVDBPtr<IMVDBUnknown> item;
    while (slot->get_Next(item.GetAddressOf()) == 0 && item)
    {
        IMVDBPtr<IMVDBObjectInfo> table;
        ASSERT_EQ(item->QueryInterface(IMVDBObjectInfo::GetIDI(), table.GetVoidAddressOf()), 0);
        made[GetObjectNameText(table.Get())] = table;
    }
    // The size and both names are asserted before the lookups, because operator[] on the map would
    // add an empty pointer for a missing name.
    ASSERT_EQ(made.size(), 2u);
    // v_open was taken beforehand, so this view's table gets the number 2, while V Mixed was free
    // and keeps its name.
    ASSERT_EQ(made.count("v_open2"), 1u);
    ASSERT_EQ(made.count("V Mixed"), 1u);
    const auto clause = [](IMVDBObjectInfo* table)
    {
        std::string text;
        ::GetOption<std::string>(table, "SelectClause", &text);
        return text;
    };
    EXPECT_EQ(clause(made["v_open2"].Get()), "SELECT * FROM mv_rs.v_open");
    EXPECT_EQ(clause(made["V Mixed"].Get()), "SELECT * FROM mv_rs.\"V Mixed\"");
    // Running the clause shows that it really reads the view: its ids must match those of the
    // view's condition written directly on the base table.
    EXPECT_EQ(SortedIds(clause(made["v_open2"].Get())),
              SortedIds("select id from mv_rs.orders where status = 'open'"));
    EXPECT_EQ(SortedIds(clause(made["V Mixed"].Get())),
              SortedIds("select id from mv_rs.items where sku <> 'a'"));
    bool converted = false;
    std::string script;
    ::GetOption<bool>(made["v_open2"].Get(), "TableConvertedFromView", &converted);
    ::GetOption<std::string>(made["v_open2"].Get(), "TableConvertedFromViewSourceScript", &script);
    EXPECT_TRUE(converted);
    EXPECT_EQ(script, "view v_open");
    EXPECT_EQ(GetObjectSchemaText(made["v_open2"].Get()), "mv_rs");
    // A view without a schema is read by its name alone.
    IMVDBPtr<MvReportTest::CTestObject> bare(new MvReportTest::CTestObject("View", "", "v_open"));
    IMVDBPtr<CMVDBUnknownList> one(new CMVDBUnknownList());
    one->Add(static_cast<IMVDBObjectInfo*>(bare.Get()));
    // The slot already holds two tables and is passed again. The new one must be added behind
    // them, which gives a length of 3.
    ConvertViewsToTables(
        one.Get(), slot, [this](IMVDBObjectInfo* object) { return Name(object); }, hooks);
    int length = 0;
    slot->get_Length(&length);
    EXPECT_EQ(length, 3);
    IMVDBPtr<IMVDBUnknown> last;
    // The earlier loop ran to the end of this list, so reading must be set back to the start.
    slot->Reset();
    // item is empty or stale once the loop ends, so the last good one is kept separately.
    while (slot->get_Next(item.GetAddressOf()) == 0 && item)
        last = item;
    IMVDBPtr<IMVDBObjectInfo> lastTable;
    last->QueryInterface(IMVDBObjectInfo::GetIDI(), lastTable.GetVoidAddressOf());
    EXPECT_EQ(clause(lastTable.Get()), "SELECT * FROM v_open");
    // v_open and v_open2 are both in use by now, so the next free name is v_open3, although this
    // view has no schema.
    EXPECT_EQ(GetObjectNameText(lastTable.Get()), "v_open3");
    CUsedSourceNames::Instance().Clear();
}

// The same conversion on SQLite, with a view that has no schema. It does not use the fixture
// class, so it opens and closes its own connection and session.
TEST(TableWalkSqliteTest, AViewWithoutSchemaBecomesATableReadingTheViewsRows)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    MvTest::CTestConnection connection;
    ASSERT_EQ(connection.Connect("mv_sqlite"), "");
    ASSERT_EQ(MvTest::RunFixtureScript(connection, "mv_sqlite", "TypeData"), "");
    // A temporary view: only this connection sees it, so it reads the clause itself.
    ASSERT_EQ(
        connection.Execute("create temp view \"mv V'w\" as select id, c_int from mv_types where id <= 3"),
        "");
    MvMigravaTest::CSessionLibrary library;
    IMVDBPtr<IMVDBDatabaseSession> session = library.Connect("mv_sqlite", MvTest::EnvText("MV_TEST_USER"));
    ASSERT_TRUE(session);
    CUsedSourceNames::Instance().Clear();
    // The object is made by hand, since the session cannot see another connection's temporary
    // view. The conversion needs only its name, and that name has a blank and an apostrophe to
    // test the quoting.
    IMVDBPtr<MvReportTest::CTestObject> view(new MvReportTest::CTestObject("View", "", "mv V'w"));
    IMVDBPtr<CMVDBUnknownList> views(new CMVDBUnknownList());
    views->Add(static_cast<IMVDBObjectInfo*>(view.Get()));
    const QueryTableHooks hooks = NewTablesOf(session.Get());
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> slot;
    ConvertViewsToTables(
        views.Get(), slot,
        [&session](IMVDBObjectInfo* object)
        { return GetSourceTableName(session.Get(), nullptr, object, false, true); },
        hooks);
    ASSERT_TRUE(slot);
    slot->Reset();
    IMVDBPtr<IMVDBUnknown> item;
    ASSERT_EQ(slot->get_Next(item.GetAddressOf()), 0);
    IMVDBPtr<IMVDBObjectInfo> table;
    ASSERT_EQ(item->QueryInterface(IMVDBObjectInfo::GetIDI(), table.GetVoidAddressOf()), 0);
    std::string clause;
    ::GetOption<std::string>(table.Get(), "SelectClause", &clause);
    // The blank forces double quotes around the name; the apostrophe needs no doubling inside
    // them.
    EXPECT_EQ(clause, "SELECT * FROM \"mv V'w\"");
    std::vector<MvTest::TestRow> fromTable;
    std::vector<MvTest::TestRow> fromView;
    // Both queries are ordered by id, since rows without an order may come back differently and
    // the lists are compared one by one.
    ASSERT_EQ(connection.QueryRows(clause + " order by id", fromTable), "") << clause;
    ASSERT_EQ(connection.QueryRows("select id, c_int from mv_types where id <= 3 order by id", fromView), "");
    EXPECT_EQ(fromTable, fromView);
    // Two empty results would also be equal, so the row count makes sure that something was read.
    EXPECT_EQ(fromTable.size(), 3u);
    session->Disconnect();
    CUsedSourceNames::Instance().Clear();
}

} // namespace
