// Keys, indexes, constraints and comments of the fixture tables read through the table info, checked
// against the servers' own catalogs: PostgreSQL and MariaDB through their queries, SQLite through the
// catalog functions and the stylesheets.
#include "ListTestSupport.h"

#include "CODBCTableInfo.h"
#include "CODBCTablePartReaders.h"
#include "SourceFixtures.h"
#include "TestConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace
{

// Each test opens a session, finds a table with Table and turns the row items of a numbered kind
// into column-to-value maps with Rows. The same facts come from the server over a separate
// connection through CatalogRows, and both sides are brought to one text form before they are
// compared. For SQLite, where keys and indexes give no row items, Scripts and Describe walk the
// table's child objects and write them out as text. The fixture shares one memory log, session and
// set of direct connections; Connect has to run before Table, Tables, Rows or ErrorText, and
// counts of opened cursors are taken from the log's trace.
typedef std::map<std::string, std::string> RowMap;

// Matches do not overlap, as the search goes on behind the whole match: "aa" is found twice in
// "aaaa". The searched text must not be empty, because its length is what moves the search
// forward.
int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

class TablePartsOdbcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        log = new CMemoryLog();
        // The global log gets a raw pointer while the fixture keeps the owning one, so the pointer
        // has to be reset before the fixture is destroyed.
        SetGlobalLog(log.Get());
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp or the test body stopped early, so there may
        // be no session yet. The session goes first, while the log is still installed, and the
        // global pointer is reset last.
        session.Clear();
        connections.clear();
        SetGlobalLog(nullptr);
    }

    // Rows of the server's own catalog, each cell joined by "|" (NULL as "-").
    std::vector<std::string> CatalogRows(const std::string& dsn, const std::string& sql,
                                         const std::vector<std::string>& parameters = {})
    {
        // The map lookup creates an empty pointer for a new data source name, and the reference
        // lets the code below fill it in place. The many calls of a test's table loop thus share
        // one connection.
        std::unique_ptr<MvTest::CTestConnection>& connection = connections[dsn];
        if (!connection)
        {
            connection.reset(new MvTest::CTestConnection());
            // A helper that returns a value has to use EXPECT here: a failing ASSERT returns
            // without a value and compiles only in void functions. After a failed connect the
            // object stays in the map, and later calls do not connect again.
            EXPECT_EQ(connection->Connect(dsn), "");
        }
        std::vector<MvTest::TestRow> rows;
        EXPECT_EQ(connection->QueryRows(sql, rows, parameters), "") << sql;
        std::vector<std::string> texts;
        for (const auto& row : rows)
        {
            std::string text;
            // A row of one column has no separator, so its text is the bare cell. That is why the
            // catalog queries build strings such as name:columns on the server, which can then be
            // compared directly with the texts the tests build.
            for (size_t i = 0; i < row.size(); ++i)
                text += (i == 0 ? "" : "|") + (row[i] ? *row[i] : std::string("-"));
            texts.push_back(text);
        }
        return texts;
    }

    // A failing ASSERT in here leaves this helper and not the calling test, which is why the tests
    // check the table pointers or sizes they get next.
    void Connect(const std::string& dsn, bool precache = false)
    {
        ASSERT_EQ(MvTest::EnsureSourceFixture(dsn), "");
        // Each call makes a new session, so the precache test can connect twice without the second
        // session sharing the first one's lists. Name, credentials and PRECACHE_OBJECTS are all
        // set before Connect is called.
        session = new CODBCDatabaseSession();
        session->SetDataSourceName(dsn.c_str());
        session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
        session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
        ::SetParam(session.Get(), "PRECACHE_OBJECTS", &precache);
        ASSERT_EQ(session->Connect(), 0);
    }

    // The tables listed for the pattern, in the session's order.
    std::vector<IMVDBPtr<CODBCTableInfo>> Tables(const char* schema, const char* pattern)
    {
        std::vector<IMVDBPtr<CODBCTableInfo>> tables;
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
        // If the call fails, the list may stay null; the loop tests it first, so the result is
        // then an empty vector beside the reported failure.
        EXPECT_EQ(session->get_Objects(0, "", schema, pattern, list.GetAddressOf(), 0), 0);
        IMVDBPtr<IMVDBObjectInfo> item;
        // The walk ends on a nonzero code or on a null item. The cast gives null for an object of
        // another class, and the callers use the entries unchecked, so whatever a pattern lists
        // has to be a CODBCTableInfo.
        while (list && list->get_Next(item.GetAddressOf()) == 0 && item)
            tables.emplace_back(dynamic_cast<CODBCTableInfo*>(item.Get()));
        return tables;
    }

    // The whole schema is listed and the names are compared exactly, since the name given as a
    // pattern could match more: the underscore in k_child stands for any one character in a LIKE
    // pattern. A name that is not found is a test failure and gives an empty pointer.
    IMVDBPtr<CODBCTableInfo> Table(const char* schema, const char* name)
    {
        for (auto& table : Tables(schema, "%"))
            if (Name(table.Get()) == name)
                return table;
        ADD_FAILURE() << "no table " << name;
        return IMVDBPtr<CODBCTableInfo>();
    }

    // The zeroed buffer makes a call that writes nothing read as an empty name. The text ends at
    // the first zero byte; the returned length is not used.
    static std::string Name(IMVDBObjectInfo* info)
    {
        char buffer[512] = {0};
        unsigned length = 0;
        info->get_Name(buffer, sizeof(buffer), &length);
        return buffer;
    }

    // The row items of a kind, as column name to value.
    std::vector<RowMap> Rows(CODBCTableInfo* table, int kind, int expected = 0)
    {
        std::vector<RowMap> rows;
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
        // The expected code is 0 for a kind the product answers and 300 for one it does not; the
        // 300 cases then expect no rows. ErrorText is evaluated only when the comparison fails, as
        // GoogleTest runs the streamed operands on the failure branch.
        EXPECT_EQ(table->get_Objects(kind, list.GetAddressOf()), expected) << kind << " " << ErrorText();
        IMVDBPtr<IMVDBUnknown> item;
        while (list && list->get_Next(item.GetAddressOf()) == 0 && item)
        {
            IMVDBPtr<IMVDBExecuteDatabaseInfo> row;
            // The list hands out plain IMVDBUnknown items; the column names and values are reached
            // through the IMVDBExecuteDatabaseInfo interface of each.
            EXPECT_EQ(item->QueryInterface(IMVDBExecuteDatabaseInfo::GetIDI(), row.GetVoidAddressOf()), 0);
            MVDBColumnNames names;
            MVDBRowValues values;
            row->get_ColumnNames(&names);
            row->get_Values(&values);
            RowMap map;
            // Names and values are two parallel lists. A row with fewer values than names gets "?"
            // for the rest, so names a, b, c with values 1, 2 give c the value "?" and the
            // comparison shows it. When a column name occurs twice, the later value stays.
            auto value = values.begin();
            for (const std::string& name : names)
                map[name] = value != values.end() ? *value++ : std::string("?");
            rows.push_back(map);
        }
        return rows;
    }

    // name:columns (in the rows' order) per key, index or constraint, sorted.
    static std::vector<std::string> Grouped(const std::vector<RowMap>& rows, const char* nameColumn,
                                            const char* columnColumn)
    {
        std::map<std::string, std::string> groups;
        for (const RowMap& row : rows)
        {
            // A new name starts with an empty string, which is how the first column is known to
            // need no comma: rows (k, a) and (k, b) become "k:a,b". The map puts the names in
            // order, and at() throws for a missing column, so a renamed column fails the test
            // instead of comparing as empty.
            std::string& columns = groups[row.at(nameColumn)];
            columns += (columns.empty() ? "" : ",") + row.at(columnColumn);
        }
        std::vector<std::string> texts;
        for (const auto& group : groups)
            texts.push_back(group.first + ":" + group.second);
        return texts;
    }

    // Gives the description of the error the session holds at this moment, or an empty text when
    // it hands out no error object. It has to be asked before another request can change that
    // error.
    std::string ErrorText()
    {
        IMVDBPtr<IMVDBErrorInfo> error;
        session->get_ErrorInfo(error.GetAddressOf());
        if (!error)
            return std::string();
        char buffer[1024] = {0};
        unsigned length = 0;
        error->get_Description(buffer, sizeof(buffer), &length);
        return buffer;
    }

    // Owns the log that the global pointer refers to; its trace keeps growing through a test, so
    // the counts start from a remembered position.
    IMVDBPtr<CMemoryLog> log;
    IMVDBPtr<CODBCDatabaseSession> session;
    // Direct connections by data source name, opened by CatalogRows on first use and closed in
    // TearDown.
    std::map<std::string, std::unique_ptr<MvTest::CTestConnection>> connections;
};

// The catalog's keys of one table: name:columns in key order.
const char* const kPgConstraintColumns =
    "SELECT con.conname || ':' || string_agg(a.attname, ',' ORDER BY k.n) FROM pg_constraint con"
    " JOIN pg_class c ON c.oid = con.conrelid JOIN pg_namespace s ON s.oid = c.relnamespace"
    " CROSS JOIN LATERAL unnest(con.conkey) WITH ORDINALITY k(attnum, n)"
    " JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.attnum"
    " WHERE s.nspname = ? AND c.relname = ? AND con.contype = ? GROUP BY con.conname ORDER BY 1";

TEST_F(TablePartsOdbcTest, PostgreSqlPartsEqualTheCatalog)
{
    Connect("mv_pg");
    for (const std::string& qualified : MvTest::SourceFixtureTables("mv_pg"))
    {
        SCOPED_TRACE(qualified);
        // The split is at the first dot, so "mv_src_a.k_child" gives "mv_src_a" and "k_child", and
        // a table name may hold further dots.
        const std::string schema = qualified.substr(0, qualified.find('.'));
        const std::string name = qualified.substr(qualified.find('.') + 1);
        IMVDBPtr<CODBCTableInfo> table = Table(schema.c_str(), name.c_str());
        ASSERT_TRUE(table);
        // The third parameter selects the constraint type, 'p' for the primary key here and 'u'
        // for the unique constraints below. A table without one gives an empty list on both sides.
        EXPECT_EQ(Grouped(Rows(table.Get(), 21), "pk_name", "column_name"),
                  CatalogRows("mv_pg", kPgConstraintColumns, {schema, name, "p"}));
        EXPECT_EQ(Grouped(Rows(table.Get(), 24), "constraint_name", "column_name"),
                  CatalogRows("mv_pg", kPgConstraintColumns, {schema, name, "u"}));
        std::vector<std::string> checks;
        // Unlike the grouped keys, the checks are compared in the order the rows arrive, so the
        // product's query has to deliver them by constraint name as the catalog query does.
        for (const RowMap& row : Rows(table.Get(), 25))
            checks.push_back(row.at("constraint_name") + ":" + row.at("check_clause"));
        EXPECT_EQ(checks, CatalogRows("mv_pg",
                                      "SELECT conname || ':' || pg_get_expr(conbin, conrelid, true) FROM "
                                      "pg_constraint WHERE contype = 'c' AND conrelid = (SELECT c.oid FROM "
                                      "pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace WHERE "
                                      "s.nspname = ? AND c.relname = ?) ORDER BY 1",
                                      {schema, name}));
        std::vector<std::string> comments;
        // The order counts here too. In pg_description the table's own comment has objsubid 0 and
        // so comes first, with an empty column name, followed by the columns in attribute order.
        for (const RowMap& row : Rows(table.Get(), 26))
            comments.push_back(row.at("column") + ":" + row.at("comments"));
        EXPECT_EQ(comments,
                  CatalogRows("mv_pg",
                              "SELECT COALESCE(a.attname, '') || ':' || d.description FROM pg_description d"
                              " JOIN pg_class c ON c.oid = d.objoid AND d.classoid = 'pg_class'::regclass"
                              " JOIN pg_namespace s ON s.oid = c.relnamespace LEFT JOIN pg_attribute a"
                              " ON a.attrelid = c.oid AND a.attnum = d.objsubid AND d.objsubid > 0"
                              " WHERE s.nspname = ? AND c.relname = ? ORDER BY d.objsubid",
                              {schema, name}));
        // Indexes of their own (not a key's or a constraint's) as pg_indexes names them.
        std::set<std::string> indexes;
        // An index gives one row per column; the set reduces them to one name each and sorts them.
        for (const RowMap& row : Rows(table.Get(), 32))
            indexes.insert(row.at("index_name"));
        // PostgreSQL gives the index behind a primary key or unique constraint the constraint's
        // name, so comparing names is enough to leave those indexes out.
        const std::vector<std::string> catalogIndexes = CatalogRows(
            "mv_pg",
            "SELECT indexname FROM pg_indexes i WHERE schemaname = ? AND tablename = ? AND NOT EXISTS"
            " (SELECT 1 FROM pg_constraint con WHERE con.conname = i.indexname) ORDER BY 1",
            {schema, name});
        EXPECT_EQ(std::vector<std::string>(indexes.begin(), indexes.end()), catalogIndexes);
        // Foreign keys: referenced schema, table and columns, rules and deferrability as ODBC codes.
        std::map<std::string, std::string> keys;
        for (const RowMap& row : Rows(table.Get(), 22))
        {
            // The empty text marks the first row of a key, which writes the head with the
            // referenced table and the three codes. Each row, the first included, then adds its
            // column pair, so the rows of a key must come in key_seq order.
            std::string& key = keys[row.at("fk_name")];
            if (key.empty())
                key = row.at("fk_name") + ":" + row.at("pktable_schem") + "." + row.at("pktable_name") + " " +
                      row.at("update_rule") + row.at("delete_rule") + row.at("deferrability");
            key += " " + row.at("key_seq") + row.at("fkcolumn_name") + ">" + row.at("pkcolumn_name");
        }
        std::vector<std::string> foreign;
        for (const auto& key : keys)
            foreign.push_back(key.second);
        // translate turns PostgreSQL's action letters into ODBC's rule numbers: c is 0 (cascade),
        // r is 1 (restrict), n is 2 (set null), a is 3 (no action) and d is 4 (set default). A key
        // with update 'n' and delete 'r' that is not deferrable gives "nr", then "21", then "217".
        // WITH ORDINALITY counts from 1, as key_seq does.
        EXPECT_EQ(
            foreign,
            CatalogRows("mv_pg",
                        "SELECT con.conname || ':' || ps.nspname || '.' || pc.relname || ' ' ||"
                        " translate(CAST(con.confupdtype AS text) || CAST(con.confdeltype AS text), 'crnad', "
                        "'01234') ||"
                        " CASE WHEN con.condeferred THEN 5 WHEN con.condeferrable THEN 6 ELSE 7 END ||"
                        " string_agg(' ' || k.n || a.attname || '>' || pa.attname, '' ORDER BY k.n)"
                        " FROM pg_constraint con JOIN pg_class c ON c.oid = con.conrelid"
                        " JOIN pg_namespace s ON s.oid = c.relnamespace JOIN pg_class pc ON pc.oid ="
                        " con.confrelid JOIN pg_namespace ps ON ps.oid = pc.relnamespace"
                        " CROSS JOIN LATERAL unnest(con.conkey, con.confkey) WITH ORDINALITY k(f, p, n)"
                        " JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.f"
                        " JOIN pg_attribute pa ON pa.attrelid = pc.oid AND pa.attnum = k.p"
                        " WHERE s.nspname = ? AND c.relname = ? AND con.contype = 'f'"
                        " GROUP BY con.conname, ps.nspname, pc.relname, con.confupdtype, con.confdeltype,"
                        " con.condeferred, con.condeferrable ORDER BY 1",
                        {schema, name}));
        // Bindings are no PostgreSQL objects.
        EXPECT_TRUE(Rows(table.Get(), 29, 300).empty());
        // Asked between the two requests, so the text is the one left by kind 29.
        EXPECT_EQ(ErrorText(), "Objects not supported.");
        EXPECT_TRUE(Rows(table.Get(), 30, 300).empty());
    }

    // What the fixture created, spelled out.
    IMVDBPtr<CODBCTableInfo> child = Table("mv_src_a", "k_child");
    ASSERT_TRUE(child);
    std::vector<std::string> indexes;
    // The rows are not sorted here, so the expected list also fixes their order: by index name,
    // then by position in the index.
    for (const RowMap& row : Rows(child.Get(), 32))
        indexes.push_back(row.at("index_name") + " " + row.at("non_unique") + " " +
                          row.at("ordinal_position") + " " + row.at("column_name") + " " +
                          row.at("asc_or_desc") + " [" + row.at("cardinality") + "] [" +
                          row.at("filter_condition") + "]");
    // An expression stands in column_name and again in cardinality, as lower(note) does, while
    // plain columns leave cardinality empty. The predicate of a partial index comes in
    // filter_condition, and 0 in the second place means the index is unique.
    EXPECT_EQ(indexes, (std::vector<std::string>{
                           "k_child_expr_ix 1 1 lower(note) A [lower(note)] []",
                           "k_child_expr_ix 1 2 id D [] []", "k_child_multi_ix 1 1 pa A [] []",
                           "k_child_multi_ix 1 2 pb D [] []", "k_child_multi_ix 1 3 id A [] []",
                           "k_child_note_ux 0 1 note A [] []", "k_child_partial_ux 0 1 pb A [] [pa > 0]"}));
    const std::vector<RowMap> comments = Rows(child.Get(), 26);
    ASSERT_EQ(comments.size(), 2u);
    // The apostrophe and the line break have to come through unchanged.
    EXPECT_EQ(comments[0].at("comments"), "child's rows\nsecond line");
    EXPECT_EQ(comments[1].at("column"), "note");
    // The pointer from Table lives until the end of this statement, and Rows returns copies, so
    // the maps stay valid after it.
    const std::vector<RowMap> label = Rows(Table("mv_src_a", "k_parent").Get(), 26);
    ASSERT_EQ(label.size(), 1u);
    // EXPECT_TRUE with the size keeps a failure short: it prints the length that arrived instead
    // of two texts of thousands of characters. A comment of 3000 characters must not be cut.
    EXPECT_TRUE(label[0].at("comments") == std::string(3000, 'L')) << label[0].at("comments").size();
    const std::vector<RowMap> cross = Rows(Table("mv_src_b", "k_ref").Get(), 22);
    ASSERT_EQ(cross.size(), 2u);
    EXPECT_EQ(cross[0].at("pktable_schem"), "mv_src_a");
    EXPECT_EQ(cross[0].at("fktable_schem"), "mv_src_b");
    // Update rule 2 is SET NULL and delete rule 1 is RESTRICT; two different values show that the
    // columns are not swapped.
    EXPECT_EQ(cross[0].at("update_rule") + cross[0].at("delete_rule"), "21");
}

TEST_F(TablePartsOdbcTest, PrecacheReadsEachKindOnceForEveryTable)
{
    const int kinds[] = {21, 22, 24, 25, 26, 32};
    Connect("mv_pg", false);
    std::map<std::string, std::vector<RowMap>> plain;
    // The first session reads each table by itself and its answers become the expected ones. The
    // key is kind and table name, such as "21 k_child", without the schema, so the fixture's two
    // schemas must not share a table name.
    for (auto& table : Tables("mv_src_%", "%"))
        for (const int kind : kinds)
            plain[std::to_string(kind) + " " + Name(table.Get())] = Rows(table.Get(), kind);

    Connect("mv_pg", true);
    std::vector<IMVDBPtr<CODBCTableInfo>> tables = Tables("mv_src_%", "%");
    // Without this check an empty or short list would let the loops below pass while comparing
    // nothing.
    ASSERT_EQ(tables.size(), MvTest::SourceFixtureTables("mv_pg").size());
    // Taken after connecting and listing, so that just the cursors opened for the parts are
    // counted.
    const size_t start = log->trace.size();
    for (auto& table : tables)
        for (const int kind : kinds)
            EXPECT_EQ(Rows(table.Get(), kind), plain[std::to_string(kind) + " " + Name(table.Get())])
                << kind << " " << Name(table.Get());
    const std::string trace = log->trace.substr(start);
    // Each kind is asked for once per table, yet its cursor may be opened a single time: the first
    // request has to read the rows of all the tables.
    for (const char* list : {"PrimaryKeyList", "ForeignKeyList", "UniqueConstraintsList",
                             "CheckConstraintsList", "CommentsList", "IndexesList"})
        EXPECT_EQ(Count(trace, std::string("Open ODBC Cursor for ") + list + "..."), 1) << list;
    // One hand-over per table with rows, under its own schema and name.
    EXPECT_EQ(Count(trace, "Adding PrimaryKeyList (mv_src_a, k_child) length = 1"), 1);
    // The length is the number of rows handed over, one per key column, so k_parent's key of two
    // columns gives 2.
    EXPECT_EQ(Count(trace, "Adding PrimaryKeyList (mv_src_a, k_parent) length = 2"), 1);
    EXPECT_EQ(Count(trace, "Adding PrimaryKeyList (mv_src_b, k_ref) length = 1"), 1);
    // The total without a table name catches a hand-over to a table that the lines above do not
    // name, or a repeated one.
    EXPECT_EQ(Count(trace, "Adding PrimaryKeyList ("), 5);
    EXPECT_EQ(Count(trace, "Adding ForeignKeyList (mv_src_a, k_child) length = 4"), 1);
    EXPECT_EQ(Count(trace, "Adding ForeignKeyList (mv_src_b, k_ref) length = 2"), 1);
    EXPECT_EQ(Count(trace, "Adding ForeignKeyList ("), 3);
    // The literal is split because a hex escape takes as many hex digits as follow it: the "c" of
    // "code" would otherwise become part of the last escape.
    EXPECT_EQ(Count(trace, "Adding IndexesList (mv_src_b, \xC3\x9Cn\xC3\xAF"
                           "code) length = 1"),
              1);
    // Later requests run no query.
    const size_t later = log->trace.size();
    for (auto& table : tables)
        for (const int kind : kinds)
            Rows(table.Get(), kind);
    // This covers tables without rows of a kind as well: an empty answer has to be remembered like
    // a filled one.
    EXPECT_EQ(log->trace.find("Open ODBC Cursor", later), std::string::npos);
}

TEST_F(TablePartsOdbcTest, MariaDbPartsEqualInformationSchemaAndShowIndex)
{
    Connect("mv_mysql");
    for (const std::string& name : MvTest::SourceFixtureTables("mv_mysql"))
    {
        SCOPED_TRACE(name);
        IMVDBPtr<CODBCTableInfo> table = Table("", name.c_str());
        ASSERT_TRUE(table);
        // The clause holds one parameter marker, so a query that uses it twice needs the name
        // twice, as the comment query below does.
        const std::string inTable = "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?";
        // MariaDB names a table's primary key PRIMARY. The GROUP BY matters for a table without a
        // key: it gives no row then, while the bare aggregate would give one row of NULL that
        // matches nothing.
        EXPECT_EQ(
            Grouped(Rows(table.Get(), 21), "pk_name", "column_name"),
            CatalogRows(
                "mv_mysql",
                "SELECT CONCAT(CONSTRAINT_NAME, ':', GROUP_CONCAT(COLUMN_NAME ORDER BY ORDINAL_POSITION))"
                " FROM information_schema.KEY_COLUMN_USAGE WHERE CONSTRAINT_NAME = 'PRIMARY' AND " +
                    inTable + " GROUP BY CONSTRAINT_NAME",
                {name}));
        std::map<std::string, std::string> keys;
        for (const RowMap& row : Rows(table.Get(), 22))
        {
            // Built as in the PostgreSQL test, but without schema, deferrability and key_seq, so
            // the order of the column pairs rests on the order of the rows.
            std::string& key = keys[row.at("fk_name")];
            if (key.empty())
                key = row.at("fk_name") + ":" + row.at("pktable_name") + " " + row.at("update_rule") +
                      row.at("delete_rule");
            key += " " + row.at("fkcolumn_name") + ">" + row.at("pkcolumn_name");
        }
        std::vector<std::string> foreign;
        for (const auto& key : keys)
            foreign.push_back(key.second);
        // FIELD gives the rule's position from 1 and ELT picks the ODBC number at that position:
        // 'SET NULL' is third and becomes 2. The inner join to REFERENTIAL_CONSTRAINTS drops the
        // rows of primary and unique keys, which have no entry there.
        EXPECT_EQ(
            foreign,
            CatalogRows(
                "mv_mysql",
                "SELECT CONCAT(k.CONSTRAINT_NAME, ':', k.REFERENCED_TABLE_NAME, ' ',"
                " ELT(FIELD(r.UPDATE_RULE, 'CASCADE', 'RESTRICT', 'SET NULL', 'NO ACTION'), 0, 1, 2, 3),"
                " ELT(FIELD(r.DELETE_RULE, 'CASCADE', 'RESTRICT', 'SET NULL', 'NO ACTION'), 0, 1, 2, 3),"
                " GROUP_CONCAT(CONCAT(' ', k.COLUMN_NAME, '>', k.REFERENCED_COLUMN_NAME) ORDER BY"
                " k.ORDINAL_POSITION SEPARATOR '')) FROM information_schema.KEY_COLUMN_USAGE k JOIN"
                " information_schema.REFERENTIAL_CONSTRAINTS r USING (CONSTRAINT_SCHEMA, CONSTRAINT_NAME)"
                " WHERE k.TABLE_SCHEMA = DATABASE() AND k.TABLE_NAME = ? GROUP BY k.CONSTRAINT_NAME,"
                " k.REFERENCED_TABLE_NAME, r.UPDATE_RULE, r.DELETE_RULE ORDER BY 1",
                {name}));
        std::vector<std::string> checks;
        for (const RowMap& row : Rows(table.Get(), 25))
            checks.push_back(row.at("constraint_name") + ":" + row.at("check_clause"));
        EXPECT_EQ(checks,
                  CatalogRows("mv_mysql",
                              "SELECT CONCAT(CONSTRAINT_NAME, ':', CHECK_CLAUSE) FROM "
                              "information_schema.CHECK_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = DATABASE() "
                              "AND TABLE_NAME = ? ORDER BY CONSTRAINT_NAME",
                              {name}));
        std::vector<std::string> comments;
        for (const RowMap& row : Rows(table.Get(), 26))
            comments.push_back(row.at("column") + ":" + row.at("comments"));
        // The table's comment gets position 0, ahead of the columns, whose ORDINAL_POSITION starts
        // at 1; both halves of the union leave out empty comments.
        EXPECT_EQ(comments,
                  CatalogRows("mv_mysql",
                              "SELECT CONCAT(c, ':', t) FROM (SELECT '' c, TABLE_COMMENT t, 0 p FROM "
                              "information_schema.TABLES WHERE TABLE_COMMENT <> '' AND " +
                                  inTable +
                                  " UNION ALL SELECT COLUMN_NAME, COLUMN_COMMENT, ORDINAL_POSITION FROM "
                                  "information_schema.COLUMNS WHERE COLUMN_COMMENT <> '' AND " +
                                  inTable + ") x ORDER BY p",
                              {name, name}));
        // Indexes and unique indexes come from the driver's statistics.
        std::vector<std::string> indexes;
        // ODBC statistics can hold a row about the table itself, which has no index name; it is no
        // index and is left out.
        for (const RowMap& row : Rows(table.Get(), 32))
            if (!row.at("index_name").empty())
                indexes.push_back(row.at("index_name") + " " + row.at("non_unique") + " " +
                                  row.at("ordinal_position") + " " + row.at("column_name"));
        std::sort(indexes.begin(), indexes.end());
        MvTest::CTestConnection connection;
        ASSERT_EQ(connection.Connect("mv_mysql"), "");
        std::vector<MvTest::TestRow> shown;
        // SHOW INDEX takes the table as an identifier and not as a parameter, so the name is put
        // into backquotes with each backquote inside it doubled.
        std::string quoted;
        for (const char c : name)
            quoted += c == '`' ? std::string("``") : std::string(1, c);
        ASSERT_EQ(connection.QueryRows("SHOW INDEX FROM `" + quoted + "`", shown), "");
        std::vector<std::string> expected;
        // SHOW INDEX returns Table, Non_unique, Key_name, Seq_in_index and Column_name first, so
        // cells 2, 1, 3 and 4 give the same order as the texts above. Both lists are sorted, as
        // the two sources need not agree on an order.
        for (const auto& row : shown)
            expected.push_back(*row[2] + " " + *row[1] + " " + *row[3] + " " + *row[4]);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(indexes, expected);
        EXPECT_TRUE(Rows(table.Get(), 24, 300).empty());
    }
    const std::vector<RowMap> comment = Rows(Table("", "fx_child").Get(), 26);
    ASSERT_EQ(comment.size(), 1u);
    EXPECT_EQ(comment[0].at("comments"), "it's a note\nsecond line");
}

// One script object of the table's SqlScripts child as "XMLName attr=value ..." with its children.
std::string Describe(IMVDBDatabaseInfo2* session, int32_t id)
{
    IMVDBObjectInfo* raw = nullptr;
    // An id that cannot be resolved shows as "?" in the text, so it turns up in a failing
    // comparison instead of vanishing.
    if (session->get_ObjectId(id, &raw) != 0)
        return "?";
    IMVDBPtr<IMVDBObjectInfo> object;
    // Attach, as is usual for such pointers, takes over the reference that get_ObjectId handed
    // out, so it is released on return.
    object.Attach(raw);
    std::string text;
    ::GetParam(object.Get(), "XMLName", &text);
    // The attributes are written in the order the object holds them, and the tests rely on that,
    // for instance on name standing before unique in an index. The four names left out do not
    // appear in any expected text.
    for (const auto& attribute : *object->get_Attributes())
        if (attribute.first != "id" && attribute.first != "NeedDepend" && attribute.first != "schema" &&
            attribute.first != "object")
            text += " " + attribute.first + "=" + attribute.second;
    const MVDBChildObjectList* children = object->get_ChildObjects();
    if (!children->empty())
    {
        text += " [";
        // The opening bracket at the end of the text marks the first child, which gets no
        // separator. Each child is described the same way in turn, giving for example "[REFERENCE
        // column=a; REFERENCE column=b]".
        for (const int32_t child : *children)
            text += (text.back() == '[' ? "" : "; ") + Describe(session, child);
        text += "]";
    }
    return text;
}

std::vector<std::string> Scripts(CODBCDatabaseSession* session, CODBCTableInfo* table,
                                 const std::string& kind)
{
    std::vector<std::string> scripts;
    for (const int32_t id : *table->get_ChildObjects())
    {
        IMVDBObjectInfo* raw = nullptr;
        if (session->get_ObjectId(id, &raw) != 0)
            continue;
        IMVDBPtr<IMVDBObjectInfo> child;
        child.Attach(raw);
        std::string xmlName;
        ::GetParam(child.Get(), "XMLName", &xmlName);
        if (xmlName != "SqlScripts")
            continue;
        for (const int32_t script : *child->get_ChildObjects())
        {
            const std::string text = Describe(session, script);
            // The space after the kind is part of the comparison, so a longer element name that
            // begins with the kind does not match.
            if (text.compare(0, kind.size() + 1, kind + " ") == 0)
                scripts.push_back(text);
        }
    }
    // The tests take entry 0 of the result, which is therefore the first by text and not the first
    // one created.
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

TEST_F(TablePartsOdbcTest, SqliteReadsKeysAndIndexesThroughTheCatalogFunctions)
{
    Connect("mv_sqlite");
    for (const std::string& name : MvTest::SourceFixtureTables("mv_sqlite"))
    {
        SCOPED_TRACE(name);
        IMVDBPtr<CODBCTableInfo> table = Table("", name.c_str());
        ASSERT_TRUE(table);
        // These requests must succeed, with code 0, and still give no rows; what was read is
        // looked up in the script objects below.
        for (const int kind : {21, 22, 32})
            EXPECT_TRUE(Rows(table.Get(), kind).empty()) << kind;
        std::string quoted;
        for (const char c : name)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        // Primary key columns in key order.
        std::vector<std::string> key;
        std::vector<std::string> info = CatalogRows("mv_sqlite", "SELECT pk, name FROM pragma_table_info('" +
                                                                     quoted + "') WHERE pk > 0 ORDER BY pk");
        for (const std::string& row : info)
            key.push_back(row.substr(row.find('|') + 1));
        const std::vector<std::string> keys = Scripts(session.Get(), table.Get(), "PrimaryKey");
        if (key.empty())
            EXPECT_TRUE(keys.empty());
        else
        {
            std::string references;
            for (const std::string& column : key)
                references += (references.empty() ? "" : "; ") + std::string("REFERENCE column=") + column;
            ASSERT_EQ(keys.size(), 1u);
            // The brackets are part of the searched text, so a missing, additional or swapped
            // column makes the search fail.
            EXPECT_NE(keys[0].find("[" + references + "]"), std::string::npos) << keys[0];
        }
        // Foreign keys: referenced table, column pairs and rules.
        const std::vector<std::string> foreign = CatalogRows(
            "mv_sqlite",
            "SELECT \"table\", group_concat(\"from\" || '>' || \"to\", ' '), on_update, on_delete FROM "
            "(SELECT * FROM pragma_foreign_key_list('" +
                quoted + "') ORDER BY id, seq) GROUP BY id ORDER BY id");
        const std::vector<std::string> fks = Scripts(session.Get(), table.Get(), "ForeignKey");
        ASSERT_EQ(fks.size(), foreign.size());
        for (const std::string& row : foreign)
        {
            // Just the referenced table is looked for here; the space after it keeps a name from
            // matching a longer one that starts with it. Column pairs and a delete rule are
            // spelled out for fx_child further down.
            const std::string referenced = row.substr(0, row.find('|'));
            const bool found =
                std::any_of(fks.begin(), fks.end(),
                            [&](const std::string& text)
                            { return text.find("ref_table=" + referenced + " ") != std::string::npos; });
            EXPECT_TRUE(found) << row;
        }
        // Indexes by name and uniqueness.
        std::vector<std::string> expected;
        for (const std::string& row :
             CatalogRows("mv_sqlite",
                         "SELECT name, \"unique\" FROM pragma_index_list('" + quoted + "') ORDER BY name"))
        {
            // A catalog row "ix|1" becomes "ix unique=yes", the form cut out of the script texts
            // below.
            const std::string index = row.substr(0, row.find('|'));
            expected.push_back(index + (row.substr(row.find('|') + 1) == "1" ? " unique=yes" : " unique=no"));
        }
        // The driver reports an integer primary key (the rowid) as an index of its own.
        if (info.size() == 1 &&
            CatalogRows("mv_sqlite", "SELECT lower(type) FROM pragma_table_info('" + quoted +
                                         "') WHERE pk = 1") == std::vector<std::string>{"integer"})
            expected.push_back("sqlite_autoindex_0 unique=yes");
        // In SQLite a key of one column declared exactly INTEGER is the rowid, hence the test for
        // a single key column and that type. Its entry was appended behind the catalog's names, so
        // the list is sorted again.
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> read;
        for (const std::string& text : Scripts(session.Get(), table.Get(), "Index"))
        {
            // The 6 is the length of " name=". From "Index name=ix unique=no [ON ..." this cuts
            // "ix" and then " unique=no", up to the next space or the end. The name ends at "
            // unique=" and not at the first space, so it may hold spaces itself.
            const size_t at = text.find(" name=") + 6;
            const std::string index = text.substr(at, text.find(" unique=") - at);
            const size_t unique = text.find(" unique=");
            read.push_back(index + text.substr(unique, text.find(' ', unique + 1) - unique));
        }
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read, expected);
    }
    const std::vector<std::string> child = Scripts(session.Get(), Table("", "fx_child").Get(), "ForeignKey");
    ASSERT_EQ(child.size(), 2u);
    EXPECT_NE(child[0].find("delete=CASCADE"), std::string::npos) << child[0];
    EXPECT_NE(child[0].find("[REFERENCE column=pa ref_column=a; REFERENCE column=pb ref_column=b]"),
              std::string::npos)
        << child[0];
    const std::vector<std::string> index = Scripts(session.Get(), Table("", "fx_child").Get(), "Index");
    // Columns in index order, a descending one as SQLite's catalog holds it (the driver reports
    // every column ascending).
    ASSERT_FALSE(index.empty());
    // Compared from the name to the end of the text, so attributes in front of the name do not
    // matter, while the children and their order do.
    EXPECT_EQ(index[0].substr(index[0].find("name=fx_child_multi_ix")),
              "name=fx_child_multi_ix unique=no [ON name=pa order=ASC; ON name=pb order=DESC; ON name=id "
              "order=ASC]");

    // The checks come from the tables' CREATE TABLE texts, an unnamed one named as PostgreSQL names it.
    std::vector<std::string> checks;
    for (const char* name : {"fx_types", "fx_parent", "fx_child"})
    {
        IMVDBPtr<CODBCTableInfo> table = Table("", name);
        EXPECT_TRUE(Rows(table.Get(), 25).empty()) << name;
        for (const std::string& text : Scripts(session.Get(), table.Get(), "CheckConstraint"))
            checks.push_back(text);
    }
    // The first name is put together from the table fx_types, its column c_int and "check"; the
    // second is the constraint's own. The exact list also shows that fx_child adds none.
    EXPECT_EQ(checks, (std::vector<std::string>{
                          "CheckConstraint clause=c_int >= 0 column_name= name=fx_types_c_int_check",
                          "CheckConstraint clause=a < 1000 AND b <> '' column_name= name=fx_parent_order"}));

    // No product query for these kinds: 300 for the first table, no second query for the others.
    std::vector<IMVDBPtr<CODBCTableInfo>> tables = Tables("", "fx%");
    for (const int kind : {24, 26, 29, 30})
    {
        // These four kinds must not be requested earlier in this test: the session would already
        // know the answer, and the count below would be 0 instead of 1.
        const size_t before = log->trace.size();
        for (auto& table : tables)
            EXPECT_TRUE(Rows(table.Get(), kind, 300).empty()) << kind;
        EXPECT_EQ(Count(log->trace.substr(before), "Open ODBC Cursor"), 1) << kind;
    }
}

} // namespace
