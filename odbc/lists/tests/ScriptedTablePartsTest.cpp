// Key, index, constraint, comment and binding readers for products that cannot run here, through a
// back-end that answers queries and catalog calls from a script of rows and records what it was asked.
#include "ListTestSupport.h"

#include "CODBCTableInfo.h"
#include "CODBCTablePartReaders.h"
#include "MVEFile.h"
#include "MVELog.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace
{

// An empty pair of braces in a script is a NULL cell, not an empty text.
typedef std::vector<std::optional<std::string>> ScriptRow;

class CScriptedRowsApi : public CDatabaseApiFake
{
public:
    // Both the column count and the names given by SQLColAttribute come from here, so it must have
    // an entry for each column a reader asks about. Rows may be shorter; their missing cells read
    // as NULL.
    std::vector<std::string> names;
    std::vector<ScriptRow> rows;
    // Query texts in the order they were prepared. The tests compare the whole list, so one query
    // too many fails as surely as a wrong one.
    std::vector<std::string> prepared;
    std::vector<std::string> calls;
    // What each catalog function returns after noting its call; SQL_ERROR makes the call itself
    // fail, before any fetch.
    SQLRETURN catalogResult = SQL_SUCCESS;
    // Any value but SQL_SUCCESS is returned by each fetch without moving the cursor, so a query
    // can be prepared well and still fail while its rows are read.
    SQLRETURN fetchFailure = SQL_SUCCESS;
    int describeCalls = 0;
    int typeNameAsks = 0;

    SQLRETURN SQLDescribeCol(SQLHSTMT, SQLUSMALLINT, SQLCHAR* name, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*,
                             SQLULEN*, SQLSMALLINT*, SQLSMALLINT*) override
    {
        // Counted even when no name buffer is passed, since the trace test cares only whether the
        // driver was asked. The name given back is empty.
        ++describeCalls;
        if (name != nullptr)
            name[0] = 0;
        return SQL_SUCCESS;
    }

    SQLRETURN SQLAllocStmt(SQLHDBC, SQLHSTMT* stmt) override
    {
        *stmt = reinterpret_cast<SQLHSTMT>(&m_statement);
        return SQL_SUCCESS;
    }
    SQLRETURN SQLPrepare(SQLHSTMT, SQLCHAR* text, SQLINTEGER) override
    {
        prepared.emplace_back(reinterpret_cast<char*>(text));
        // The rewind sits here and in Called, not in SQLAllocStmt, so each new question replays
        // the scripted rows from the first, also on a statement handle that is used again.
        m_row = -1;
        return SQL_SUCCESS;
    }
    SQLRETURN SQLNumResultCols(SQLHSTMT, SQLSMALLINT* count) override
    {
        *count = static_cast<SQLSMALLINT>(names.size());
        return SQL_SUCCESS;
    }
    SQLRETURN SQLColAttribute(SQLHSTMT, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                              SQLSMALLINT size, SQLSMALLINT* length, SQLLEN*) override
    {
        // A question for the type name is counted apart, but every field is answered with the
        // column's name; the tests need no real type.
        if (field == SQL_DESC_TYPE_NAME)
            ++typeNameAsks;
        std::snprintf(static_cast<char*>(text), static_cast<size_t>(size), "%s", names[column - 1].c_str());
        *length = static_cast<SQLSMALLINT>(names[column - 1].size());
        return SQL_SUCCESS;
    }
    SQLRETURN SQLFetch(SQLHSTMT) override
    {
        // Tested before the increment, so that clearing the failure later lets the rows be read
        // from where the cursor stands.
        if (fetchFailure != SQL_SUCCESS)
            return fetchFailure;
        return ++m_row < static_cast<int>(rows.size()) ? SQL_SUCCESS : SQL_NO_DATA;
    }
    SQLRETURN SQLGetData(SQLHSTMT, SQLUSMALLINT column, SQLSMALLINT, SQLPOINTER value, SQLLEN size,
                         SQLLEN* indicator) override
    {
        const ScriptRow& row = rows[m_row];
        // Columns count from 1. In a row of two cells, column 2 reads index 1 and column 3 is past
        // the end and therefore NULL.
        const std::optional<std::string> cell = column - 1u < row.size() ? row[column - 1] : std::nullopt;
        if (!cell)
        {
            *indicator = SQL_NULL_DATA;
            return SQL_SUCCESS;
        }
        // The text is cut to the buffer and terminated, while the indicator gets the uncut length,
        // so a reader can tell that something is missing.
        std::snprintf(static_cast<char*>(value), static_cast<size_t>(size), "%s", cell->c_str());
        *indicator = static_cast<SQLLEN>(cell->size());
        return SQL_SUCCESS;
    }
    SQLRETURN SQLPrimaryKeys(SQLHSTMT, SQLCHAR* catalog, SQLSMALLINT, SQLCHAR* schema, SQLSMALLINT,
                             SQLCHAR* table, SQLSMALLINT) override
    {
        return Called("SQLPrimaryKeys(" + Text(catalog) + "," + Text(schema) + "," + Text(table) + ")");
    }
    SQLRETURN SQLForeignKeys(SQLHSTMT, SQLCHAR* pkCatalog, SQLSMALLINT, SQLCHAR* pkSchema, SQLSMALLINT,
                             SQLCHAR* pkTable, SQLSMALLINT, SQLCHAR* fkCatalog, SQLSMALLINT,
                             SQLCHAR* fkSchema, SQLSMALLINT, SQLCHAR* fkTable, SQLSMALLINT) override
    {
        // The referenced table's three names come first, the referencing table's last. A read of
        // the keys a table holds therefore shows as "-,-,-,-,S,T".
        return Called("SQLForeignKeys(" + Text(pkCatalog) + "," + Text(pkSchema) + "," + Text(pkTable) + "," +
                      Text(fkCatalog) + "," + Text(fkSchema) + "," + Text(fkTable) + ")");
    }
    SQLRETURN SQLStatistics(SQLHSTMT, SQLCHAR* catalog, SQLSMALLINT, SQLCHAR* schema, SQLSMALLINT,
                            SQLCHAR* table, SQLSMALLINT, SQLUSMALLINT unique, SQLUSMALLINT) override
    {
        return Called("SQLStatistics(" + Text(catalog) + "," + Text(schema) + "," + Text(table) + "," +
                      (unique == SQL_INDEX_UNIQUE ? "unique" : "all") + ")");
    }

private:
    // A null pointer is written as "-" so that it differs in the recorded call from an empty
    // string, which leaves nothing between the commas.
    static std::string Text(SQLCHAR* text) { return text != nullptr ? reinterpret_cast<char*>(text) : "-"; }
    // Shared end of the catalog functions: the rows that follow are the same scripted rows a query
    // would give, starting at the first.
    SQLRETURN Called(const std::string& call)
    {
        calls.push_back(call);
        m_row = -1;
        return catalogResult;
    }

    int m_statement = 0;
    int m_row = -1;
};

// The defaults of -1 stand for a subtype or version the case does not set.
DB_VERSION_INFO Product(int32_t dbms, int32_t subType = -1, int32_t major = -1)
{
    DB_VERSION_INFO v;
    v.primary.DbmsType = dbms;
    v.primary.SubType = subType;
    v.primary.MajorVersion = major;
    return v;
}

// A query set whose queries of these types read "<tag> [system] '<schema>' '<object>'".
std::string QuerySet(const std::vector<std::pair<const char*, const char*>>& queries)
{
    const std::string parameters = "<Parameters><param num=\"1\" name=\"SchemaPattern\"/>"
                                   "<param num=\"2\" name=\"ObjectPattern\"/></Parameters>";
    std::string text = "<QuerySet>";
    // Each type gets two alternatives, the first marked for system column names. The prepared text
    // tells which one was taken: "pk system 'S' 'T'" or "pk 'S' 'T'".
    for (const auto& query : queries)
        text += std::string("<Queries name=\"MVDB_QUERY_") + query.first +
                "\"><Query useSystemColumnName=\"true\">" + "<body>" + query.second +
                " system '%1' '%2'</body>" + parameters + "</Query><Query><body>" + query.second +
                " '%1' '%2'</body>" + parameters + "</Query></Queries>";
    return text + "</QuerySet>";
}

// The tags belong to these kind numbers in the tests: pk 21, fk 22, uc 24, ck 25, cm 26, rb 29, db
// 30 and ix 32.
const std::vector<std::pair<const char*, const char*>> kAllQueries = {
    {"PRIMARYKEYLIST", "pk"},  {"FOREIGNKEYLIST", "fk"},      {"UNIQUECONSTRAINTLIST", "uc"},
    {"INDEXLIST", "ix"},       {"CHECKCONSTRAINTLIST", "ck"}, {"COMMENTLIST", "cm"},
    {"RULEBINDINGLIST", "rb"}, {"DEFAULTBINDINGLIST", "db"},
};
// Without the queries for primary keys, foreign keys and indexes, those three kinds have to go
// through the driver's catalog functions.
const std::vector<std::pair<const char*, const char*>> kNoKeyQueries = {
    {"UNIQUECONSTRAINTLIST", "uc"}, {"CHECKCONSTRAINTLIST", "ck"}, {"COMMENTLIST", "cm"},
    {"RULEBINDINGLIST", "rb"},      {"DEFAULTBINDINGLIST", "db"},
};

struct Scripted
{
    std::shared_ptr<CScriptedRowsApi> api = std::make_shared<CScriptedRowsApi>();
    IMVDBPtr<CODBCDatabaseSession> session;
    IMVDBPtr<CMemoryLog> log = new CMemoryLog();

    Scripted(const DB_VERSION_INFO& version,
             const std::vector<std::pair<const char*, const char*>>& queries = kAllQueries)
    {
        SetGlobalLog(log.Get());
        session = new CODBCDatabaseSession();
        // The lambda takes a copy of the shared pointer, so the session's factory does not depend
        // on this object's address and keeps the back-end alive by itself.
        auto api = this->api;
        session->SetApiFactoryForTests([api](const std::string&) { return api; });
        session->set_DbmsVersion(&version);
        const std::string set = QuerySet(queries);
        session->SetQuerySetLoaderForTests(
            [set](int, std::string& text)
            {
                text = set;
                return 0;
            });
    }
    // Runs before the members are destroyed, so the global pointer never outlasts the log it
    // points to.
    ~Scripted() { SetGlobalLog(nullptr); }

    // Column names "A1" ... and rows of values.
    void Script(size_t columns, std::vector<ScriptRow> scriptRows)
    {
        api->names.clear();
        // Numbered names make it visible whether a reader renamed a column: one it leaves alone
        // comes out as "a3", in lower case.
        for (size_t i = 1; i <= columns; ++i)
            api->names.push_back("A" + std::to_string(i));
        api->rows = std::move(scriptRows);
    }

    // Registers tables as listed, so that a read of all tables keeps their rows.
    void List(const std::vector<std::pair<std::string, std::string>>& tables)
    {
        for (const auto& table : tables)
        {
            // An empty list under kind 0 is enough, because only the presence of the schema and
            // table counts. This must happen before the read of all tables, which drops rows of
            // tables not registered.
            IMVDBPtr<CMVDBUnknownList> list(new CMVDBUnknownList());
            session->AddObjectsToCache(0, "", table.first.c_str(), table.second.c_str(), list.Get());
        }
    }

    // The cached items of a table: "schema.table: name=value ..." each.
    std::vector<std::string> Cached(int kind, const std::string& schema, const std::string& table)
    {
        std::vector<std::string> items;
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
        // Gives a marker item instead of an empty vector, because "never cached" and "cached with
        // no rows" are different outcomes that the tests tell apart.
        if (session->GetCachedObjects(kind, "", schema.c_str(), table.c_str(), list.GetAddressOf(), 0) != 0)
            return {"not cached"};
        IMVDBPtr<IMVDBUnknown> item;
        while (list->get_Next(item.GetAddressOf()) == 0 && item)
        {
            IMVDBPtr<IMVDBExecuteDatabaseInfo> row;
            item->QueryInterface(IMVDBExecuteDatabaseInfo::GetIDI(), row.GetVoidAddressOf());
            char buffer[256] = {0};
            unsigned length = 0;
            row->get_Schema(buffer, sizeof(buffer), &length);
            std::string text = std::string(buffer) + ".";
            row->get_Name(buffer, sizeof(buffer), &length);
            text += std::string(buffer) + ":";
            MVDBColumnNames names;
            MVDBRowValues values;
            row->get_ColumnNames(&names);
            row->get_Values(&values);
            // Names and values are walked side by side, one value for each name, so both lists
            // must have the same length. A row comes out as "S.T1: table_name=T1 key_seq=1", with
            // a blank before each pair.
            auto value = values.begin();
            for (const std::string& name : names)
                text += " " + name + "=" + *value++;
            items.push_back(text);
        }
        return items;
    }

    // An empty string means that the session has no error information, so a test can also compare
    // with "".
    std::string Error()
    {
        IMVDBPtr<IMVDBErrorInfo> error;
        session->get_ErrorInfo(error.GetAddressOf());
        char buffer[256] = {0};
        unsigned length = 0;
        if (error)
            error->get_Description(buffer, sizeof(buffer), &length);
        return buffer;
    }
};

// The column names of the first item a one-table read of the kind gives.
std::string NamesOfFirstItem(Scripted& s, int kind)
{
    // A read of one table files its rows under the names asked for: the cells all say "v", yet the
    // items are found under S and T.
    EXPECT_EQ(MVDBReadTablePart(s.session.Get(), kind, "", "S", "T", false), 0);
    const std::vector<std::string> items = s.Cached(kind, "S", "T");
    if (items.empty())
        return "no item";
    std::string names;
    const std::string& item = items.front();
    // Takes the text between each blank and the next "=": "S.T: a1=v a2=v" gives "a1 a2". This
    // works only while the values hold no blanks, which "v" guarantees.
    for (size_t at = item.find(' '); at != std::string::npos; at = item.find(' ', at + 1))
        names += (names.empty() ? "" : " ") + item.substr(at + 1, item.find('=', at) - at - 1);
    return names;
}

TEST(ScriptedTableParts, SlotNamesFollowTheProductAndVersion)
{
    // Names are given by position. Sybase ASE 11 knows 13 index columns, so the fourteenth stays
    // a14; from version 12 on, is_clustered takes the eleventh place and the names after it move
    // one to the right.
    const struct
    {
        const char* what;
        DB_VERSION_INFO version;
        int kind;
        // Also fixes the width of the one row of the case, so that every column has a value to
        // show.
        size_t columns;
        const char* names;
    } cases[] = {
        {"Access primary keys keep the driver's names", Product(MVDB_DB_ACCESS), 21, 3, "a1 a2 a3"},
        {"SQL Server 7 foreign keys", Product(MVDB_DB_MSSQL, -1, 7), 22, 14,
         "pktable_cat pktable_schem pktable_name pkcolumn_name fktable_cat fktable_schem fktable_name "
         "fkcolumn_name key_seq update_rule delete_rule fk_name pk_name deferrability"},
        {"SQL Server 8 foreign keys", Product(MVDB_DB_MSSQL, -1, 8), 22, 14,
         "pktable_cat pktable_schem pktable_name pkcolumn_name fktable_cat fktable_schem fktable_name "
         "fkcolumn_name key_seq update_rule delete_rule fk_name pk_name no_check_option"},
        {"DB2 subtype 0 foreign keys", Product(MVDB_DB_DB2, 0, 11), 22, 14,
         "pktable_cat pktable_schem pktable_name multi_pkcolumn_name fktable_cat fktable_schem fktable_name "
         "multi_fkcolumn_name key_seq update_rule delete_rule fk_name pk_name enforced"},
        {"DB2 subtype 1 foreign keys", Product(MVDB_DB_DB2, 1, 11), 22, 14,
         "pktable_cat pktable_schem pktable_name pkcolumn_name fktable_cat fktable_schem fktable_name "
         "fkcolumn_name key_seq update_rule delete_rule fk_name pk_name deferrability"},
        {"Sybase ASE 11 indexes", Product(MVDB_DB_SYBASE, 1, 11), 32, 14,
         "table_cat table_schem table_name non_unique index_qualifier index_name type ordinal_position "
         "column_name asc_or_desc cardinality pages filter_condition a14"},
        {"Sybase ASE 12 indexes", Product(MVDB_DB_SYBASE, 1, 12), 32, 14,
         "table_cat table_schem table_name non_unique index_qualifier index_name type ordinal_position "
         "column_name asc_or_desc is_clustered cardinality pages filter_condition"},
        {"Sybase IQ indexes", Product(MVDB_DB_SYBASE, 3, 16), 32, 13,
         "table_cat table_schem table_name non_unique index_qualifier index_name type ordinal_position "
         "column_name asc_or_desc cardinality pages filter_condition"},
        {"Oracle unique constraints, schema and table left out", Product(MVDB_DB_ORA, -1, 19), 24, 6,
         "constraint_name column_name position is_nested"},
        {"Teradata checks", Product(MVDB_DB_TERADATA, -1, 16), 25, 5,
         "constraint_name check_clause column_name"},
        {"a fifth comment column keeps the driver's name", Product(MVDB_DB_MSSQL, -1, 15), 26, 5,
         "column comments schema table a5"},
        {"six default binding columns", Product(MVDB_DB_SYBASE, 1, 15), 30, 6,
         "schema table constraint_schema constraint_name column default_clause"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Scripted s(c.version);
        // Schema "S" and table "T" where the kind reads them.
        ScriptRow row(c.columns, std::string("v"));
        s.Script(c.columns, {row});
        EXPECT_EQ(NamesOfFirstItem(s, c.kind), c.names);
    }
}

TEST(ScriptedTableParts, RowsOfAllTablesAreCutPerTable)
{
    // Each case reads all tables at once and checks where the rows end up: which table gets an
    // entry, how many rows it holds and with which blanks its names are kept.
    const struct
    {
        const char* what;
        DB_VERSION_INFO version;
        int kind;
        size_t columns;
        std::vector<ScriptRow> rows;
        // Tables known before the read. In the Firebird case NOTLISTED is absent here, so its row
        // is dropped and no entry is made for it.
        std::vector<std::pair<std::string, std::string>> listed;
        // Pieces of trace lines, each searched for by itself; their order in the trace is not
        // checked.
        std::vector<std::string> trace;
        // schema, table, expected items (names and values shortened to the table's)
        std::vector<std::pair<std::pair<std::string, std::string>, size_t>> entries;
    } cases[] = {
        {"vPostgres primary keys land under their own tables",
         Product(MVDB_DB_VPOSTGRES, -1, 12),
         21,
         6,
         {{{}, "S", "T1", "a", "1", "p1"}, {{}, "S", "T1", "b", "2", "p1"}, {{}, "S", "T2", "a", "1", "p2"}},
         {{"S", "T1"}, {"S", "T2"}},
         {"Adding PrimaryKeyList (S, T1) length = 2 to cache",
          "Adding PrimaryKeyList (S, T2) length = 1 to cache"},
         {{{"S", "T1"}, 2}, {{"S", "T2"}, 1}}},
        {"Firebird names lose their blanks; a table not listed keeps no row",
         Product(MVDB_DB_FIREBIRD, -1, 3),
         32,
         13,
         {{{}, "S  ", "T1   ", "1", {}, "I"}, {{}, "S  ", "NOTLISTED", "1", {}, "J"}},
         {{"S", "T1"}},
         {"Adding IndexesList (S, T1) length = 1 to cache"},
         {{{"S", "T1"}, 1}, {{"S", "NOTLISTED"}, 0}}},
        {"one table name in two schemas gives two entries",
         Product(MVDB_DB_ORA, -1, 19),
         22,
         14,
         {{{}, "P", "R", "c", {}, "A", "T"}, {{}, "P", "R", "c", {}, "B", "T"}},
         {{"A", "T"}, {"B", "T"}},
         {"Adding ForeignKeyList (A, T) length = 1 to cache",
          "Adding ForeignKeyList (B, T) length = 1 to cache"},
         {{{"A", "T"}, 1}, {{"B", "T"}, 1}}},
        {"bindings without a schema are read on, an empty schema logged as \"\"",
         Product(MVDB_DB_MSSQL, -1, 15),
         29,
         6,
         {{{}, "T1", "dbo", "r", "c", "x"},
          {{}, "T1", "dbo", "r", "d", "x"},
          {{}, "T2", "dbo", "r", "c", "x"}},
         {{"", "T1"}, {"", "T2"}},
         {"Adding RuleBindingList (\"\", T1) length = 2 to cache",
          "Adding RuleBindingList (\"\", T2) length = 1 to cache"},
         {{{"", "T1"}, 2}, {{"", "T2"}, 1}}},
        {"a check row without a table is skipped, the rows after it are read",
         Product(MVDB_DB_INFORMIX, -1, 12),
         25,
         4,
         {{"c0", "x > 0", {}, {}}, {"c1", "x > 1", "S  ", "T1"}},
         {{"S", "T1"}},
         {"WARNING: CheckConstraintsList row without a table skipped",
          "Adding CheckConstraintList (S, T1) length = 1"},
         {{{"S", "T1"}, 1}}},
        {"DB2 comments: the schema is trimmed for the question only",
         Product(MVDB_DB_DB2, 0, 11),
         26,
         4,
         {{{}, "t", "S  ", "T1"}},
         {{"S", "T1"}},
         {"Adding CommentsList (S  , T1) length = 1"},
         {{{"S  ", "T1"}, 1}}},
        {"HiRDB comments: the item and its entry carry the trimmed schema",
         Product(MVDB_DB_HIRDB, -1, 9),
         26,
         4,
         {{{}, "t", "S  ", "T1"}},
         {{"S", "T1"}},
         {"Adding CommentsList (S, T1) length = 1"},
         {{{"S", "T1"}, 1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Scripted s(c.version);
        s.Script(c.columns, c.rows);
        s.List(c.listed);
        // The last argument asks for all tables, so T1 is no filter: T2 is filled by the same
        // call. The binding cases are even listed under an empty schema while "S" is asked for.
        EXPECT_EQ(MVDBReadTablePart(s.session.Get(), c.kind, "", "S", "T1", true), 0);
        // The kind is marked as read for all tables, which is how later reads know that a listed
        // table without an entry has no rows.
        EXPECT_EQ(s.session->GetTableReadState().precached.count(c.kind), 1u);
        for (const std::string& line : c.trace)
            EXPECT_NE(s.log->trace.find(line), std::string::npos) << line << "\n" << s.log->trace;
        for (const auto& entry : c.entries)
        {
            const std::vector<std::string> items = s.Cached(c.kind, entry.first.first, entry.first.second);
            // A count of 0 means that there is no entry at all, not an entry with an empty list.
            if (entry.second == 0)
                EXPECT_EQ(items, std::vector<std::string>{"not cached"});
            else
            {
                ASSERT_EQ(items.size(), entry.second) << entry.first.second;
                // Compares the part before the colon, the item's own schema and table, with the
                // key of its entry. DB2 keeps "S  " in both, HiRDB has "S" in both.
                EXPECT_EQ(items[0].substr(0, items[0].find(':')),
                          entry.first.first + "." + entry.first.second);
            }
        }
    }
}

TEST(ScriptedTableParts, CatalogFunctionsStandInForMissingQueries)
{
    // Pairs of a working and a failing driver for the same call. An empty error text means that
    // the message is not checked; the failing primary keys hand on the driver's own result without
    // a fixed message.
    const struct
    {
        const char* what;
        DB_VERSION_INFO version;
        int kind;
        SQLRETURN driver;
        const char* call;
        int result;
        const char* error;
    } cases[] = {
        {"foreign keys the table holds", Product(MVDB_DB_MSSQL, -1, 15), 22, SQL_SUCCESS,
         "SQLForeignKeys(-,-,-,-,S,T)", 0, ""},
        {"failing foreign keys", Product(MVDB_DB_MSSQL, -1, 15), 22, SQL_ERROR, "SQLForeignKeys(-,-,-,-,S,T)",
         -1, "Get foreign key failed."},
        {"all indexes", Product(MVDB_DB_SYBASE, 1, 15), 32, SQL_SUCCESS, "SQLStatistics(-,S,T,all)", 0, ""},
        {"failing indexes", Product(MVDB_DB_SYBASE, 1, 15), 32, SQL_ERROR, "SQLStatistics(-,S,T,all)", -1,
         "Get statistics failed."},
        {"primary keys", Product(MVDB_DB_DB2, 0, 11), 21, SQL_SUCCESS, "SQLPrimaryKeys(-,S,T)", 0, ""},
        {"failing primary keys", Product(MVDB_DB_DB2, 0, 11), 21, SQL_ERROR, "SQLPrimaryKeys(-,S,T)",
         SQL_ERROR, ""},
        {"Access primary keys from the unique indexes", Product(MVDB_DB_ACCESS), 21, SQL_SUCCESS,
         "SQLStatistics(-,-,T,unique)", 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Scripted s(c.version, kNoKeyQueries);
        // Set before the read, because the catalog function takes its result from here at the
        // moment it is called.
        s.api->catalogResult = c.driver;
        // The catalog function reads one table, also when every table was asked for.
        EXPECT_EQ(MVDBReadTablePart(s.session.Get(), c.kind, "", "S", "T", true), c.result);
        EXPECT_EQ(s.api->calls, std::vector<std::string>{c.call});
        if (c.result == 0)
        {
            // No rows were scripted, so success must still leave an entry with an empty list; "not
            // cached" would fail here.
            EXPECT_EQ(s.Cached(c.kind, "S", "T"), std::vector<std::string>{});
            // Only one table was read, so the kind must not be marked as read for all of them, or
            // the other tables would seem to have no rows.
            EXPECT_EQ(s.session->GetTableReadState().precached.count(c.kind), 0u);
        }
        if (*c.error != '\0')
        {
            EXPECT_EQ(s.Error(), c.error);
        }
    }

    // The row queries fall back the same way; a kind without a catalog function is not supported.
    Scripted s(Product(MVDB_DB_UNKNOWN), {});
    // The query set is empty here, so each of the three row queries below finds no query of its
    // own type.
    s.api->catalogResult = SQL_ERROR;
    IMVDBPtr<CODBCIndexQuery> indexes(new CODBCIndexQuery(s.session.Get()));
    EXPECT_EQ(indexes->Load("S", "T"), -1);
    EXPECT_EQ(s.Error(), "Get statistics failed.");
    IMVDBPtr<CODBCForeignKeyQuery> keys(new CODBCForeignKeyQuery(s.session.Get()));
    EXPECT_EQ(keys->Load("S", "T"), -1);
    EXPECT_EQ(s.Error(), "Get foreign key failed.");
    IMVDBPtr<CODBCUniqueConstraintQuery> unique(new CODBCUniqueConstraintQuery(s.session.Get()));
    // There is no catalog function to turn to, so the result is 300 and the list of calls checked
    // below does not grow.
    EXPECT_EQ(unique->Load("S", "T"), 300);
    EXPECT_EQ(s.Error(), "Objects not supported.");
    EXPECT_EQ(s.api->calls,
              (std::vector<std::string>{"SQLStatistics(-,S,T,all)", "SQLForeignKeys(-,-,-,-,S,T)"}));
}

TEST(ScriptedTableParts, SystemColumnNamesReachTheQueriesThatUseThem)
{
    const struct
    {
        DB_VERSION_INFO version;
        const char* option;
        // With DB2 subtype 2 the option decides all six queries. With Oracle the first three stay
        // plain, the foreign keys switch the setting on, and the primary key query after them then
        // gets the system text too.
        std::vector<std::string> queries; // of kinds 21, 24, 32, 22 and the row queries 21, 22
    } cases[] = {
        {Product(MVDB_DB_DB2, 2, 7),
         "1",
         {"pk system", "uc system", "ix system", "fk system", "pk system", "fk system"}},
        {Product(MVDB_DB_DB2, 2, 7), "0", {"pk", "uc", "ix", "fk", "pk", "fk"}},
        // Elsewhere only the foreign keys push the setting, which then stays with the session.
        {Product(MVDB_DB_ORA, -1, 19), "1", {"pk", "uc", "ix", "fk system", "pk system", "fk system"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.option);
        Scripted s(c.version);
        const std::string option = c.option;
        ::SetParam(s.session.Get(), "USE_SYSTEM_COLUMN_NAME", &option);
        // One column and no rows are enough, as only the prepared texts matter.
        s.Script(1, {});
        // The foreign keys come last on purpose: read earlier, they would switch the setting on
        // for the kinds after them and the Oracle case would no longer show the difference.
        for (const int kind : {21, 24, 32, 22})
            EXPECT_EQ(MVDBReadTablePart(s.session.Get(), kind, "", "S", "T", false), 0);
        IMVDBPtr<CODBCPrimaryKeyQuery> key(new CODBCPrimaryKeyQuery(s.session.Get()));
        EXPECT_EQ(key->Load("S", "T"), 0);
        IMVDBPtr<CODBCForeignKeyQuery> foreign(new CODBCForeignKeyQuery(s.session.Get()));
        EXPECT_EQ(foreign->Load("S", "T"), 0);
        std::vector<std::string> asked;
        // Cuts at the first quoted parameter, so "fk system 'S' 'T'" is compared as "fk system".
        for (const std::string& text : s.api->prepared)
            asked.push_back(text.substr(0, text.find(" '")));
        EXPECT_EQ(asked, c.queries);
    }
}

TEST(ScriptedTableParts, BindingRowsBecomeRulesAndDefaults)
{
    // SQL Server rule texts keep their line breaks through the stylesheet as a marker.
    Scripted s(Product(MVDB_DB_MSSQL, -1, 15));
    // The cells are the table's schema and name, the rule's schema and name, the bound column and
    // the rule text.
    s.Script(6, {{"dbo", "T", "dbo", "r", "c", "@v > 0\nAND @v < 9"}});
    ASSERT_EQ(MVDBReadTablePart(s.session.Get(), 29, "", "dbo", "T", false), 0);
    IMVDBPtr<IMVDBObjectInfo> object;
    ASSERT_EQ(s.session->create_new_object(object.GetAddressOf(), 0), 0);
    object->set_Schema("dbo");
    object->set_Name("T");
    // CreateObjects belongs to the table class, so the general object the session made is cast to
    // it before the cached binding rows are turned into rules.
    IMVDBPtr<CODBCTableInfo> table(dynamic_cast<CODBCTableInfo*>(object.Get()));
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> rows;
    ASSERT_EQ(s.session->GetCachedObjects(29, "", "dbo", "T", rows.GetAddressOf(), 0), 0);
    EXPECT_EQ(table->CreateObjects(29, rows.Get()), 100);
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> rules;
    // The rule is filed under its own schema and name as kind 10, not under the table that binds
    // it.
    ASSERT_EQ(s.session->GetCachedObjects(10, "", "dbo", "r", rules.GetAddressOf(), 0), 0);
    IMVDBPtr<IMVDBUnknown> item;
    ASSERT_EQ(rules->get_Next(item.GetAddressOf()), 0);
    IMVDBPtr<IMVDBObjectInfo> rule;
    item->QueryInterface(IMVDBObjectInfo::GetIDI(), rule.GetVoidAddressOf());
    EXPECT_EQ((*rule->get_Attributes())["clause"], "@v > 0__rule_end_del__AND @v < 9");

    // A Sybase default that comes with the column's type says so in its row.
    Scripted sybase(Product(MVDB_DB_SYBASE, 1, 15));
    // The seventh cell is the one that becomes is_udtdefault in the row text; a row of six columns
    // ends with the default's clause.
    sybase.Script(7, {{"dbo", "T", "dbo", "d", "c", "0", "1"}});
    ASSERT_EQ(MVDBReadTablePart(sybase.session.Get(), 30, "", "dbo", "T", false), 0);
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> defaults;
    ASSERT_EQ(sybase.session->GetCachedObjects(30, "", "dbo", "T", defaults.GetAddressOf(), 0), 0);
    ASSERT_EQ(defaults->get_Next(item.GetAddressOf()), 0);
    IMVDBPtr<IMVDBExecuteDatabaseInfo> row;
    item->QueryInterface(IMVDBExecuteDatabaseInfo::GetIDI(), row.GetVoidAddressOf());
    std::string xml;
    row->get_RowXml(xml);
    EXPECT_NE(xml.find("is_udtdefault=\"1\""), std::string::npos) << xml;

    // Interbase rows lose their blanks in the row text.
    Scripted interbase(Product(MVDB_DB_INTERBASE, -1, 7));
    interbase.Script(4, {{"C1  ", "x > 0  ", {}, "T  "}});
    ASSERT_EQ(MVDBReadTablePart(interbase.session.Get(), 25, "", "", "T", false), 0);
    // The list pointer of the Sybase part is used again and now holds check constraints, found
    // under the trimmed name "T".
    ASSERT_EQ(interbase.session->GetCachedObjects(25, "", "", "T", defaults.GetAddressOf(), 0), 0);
    ASSERT_EQ(defaults->get_Next(item.GetAddressOf()), 0);
    item->QueryInterface(IMVDBExecuteDatabaseInfo::GetIDI(), row.GetVoidAddressOf());
    row->get_RowXml(xml);
    // The schema and table cells serve to place the row and are left out of its text. The blanks
    // at the end of "C1  " and "x > 0  " are gone, and ">" is escaped for XML.
    EXPECT_EQ(xml, "<Row constraint_name=\"C1\" check_clause=\"x &gt; 0\" />");
}

TEST(ScriptedTableParts, ViewCommentQueriesAskForTheView)
{
    const struct
    {
        DB_VERSION_INFO version;
        bool sqlServer;
    } cases[] = {{Product(MVDB_DB_DB2, 0, 11), false},
                 {Product(MVDB_DB_SAP_HANA, -1, 2), false},
                 {Product(MVDB_DB_ACCESS), false},
                 {Product(MVDB_DB_MSSQL, -1, 15), true}};
    for (const auto& c : cases)
    {
        Scripted s(c.version);
        // The first row has no column name and so carries the comment of the view itself; the
        // second belongs to column c.
        s.Script(2, {{{}, "the view's"}, {"c", "a column's"}});
        IMVDBPtr<CODBCAdditionalDatabaseQuery> query;
        if (c.sqlServer)
            query = new CODBCCommentQueryMSSQL(s.session.Get());
        else
            query = new CODBCViewCommentsList(s.session.Get());
        std::string name;
        query->GetTypeName(name);
        EXPECT_EQ(name, c.sqlServer ? "CommentsList" : "ViewCommentsList");
        ASSERT_EQ(query->Load("S", "V"), 0);
        // Exactly one query, with the view's name in place of the table's: both classes share the
        // comment query of the set.
        EXPECT_EQ(s.api->prepared, std::vector<std::string>{"cm 'S' 'V'"});
        IMVDBPtr<IMVDBUnknown> item;
        std::vector<std::string> read;
        // Column positions count from 0 here, unlike in ODBC. The NULL name of the first row reads
        // as an empty text, which gives ":the view's".
        while (query->get_Next(item.GetAddressOf()) == 0)
            read.push_back(query->GetColumnText(0) + ":" + query->GetColumnText(1));
        EXPECT_EQ(read, (std::vector<std::string>{":the view's", "c:a column's"}));
    }
}

TEST(ScriptedTableParts, FailingRowQueryFailsTheKind)
{
    Scripted s(Product(MVDB_DB_UNKNOWN));
    s.Script(2, {{"c", "x > 0"}});
    // The query is prepared without trouble and the first fetch fails, so the error appears only
    // while the rows are being read.
    s.api->fetchFailure = SQL_ERROR;
    IMVDBPtr<IMVDBObjectInfo> object;
    ASSERT_EQ(s.session->create_new_object(object.GetAddressOf(), 0), 0);
    object->set_Name("T");
    // A borrowed pointer into the object held above. It is no longer valid once that object is
    // replaced, which is why the cast is repeated for the second table.
    CODBCTableInfo* table = dynamic_cast<CODBCTableInfo*>(object.Get());
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
    EXPECT_EQ(table->get_Objects(25, list.GetAddressOf()), -1);
    // A failed kind hands out no list, not even an empty one, so the caller cannot take the
    // failure for a table without constraints.
    EXPECT_FALSE(list);
    int32_t status = 0;
    EXPECT_TRUE(table->GetReadStructureStatus(25, &status));
    // The table keeps the result for each kind, so the failure can still be asked for after the
    // call has returned.
    EXPECT_EQ(status, -1);
    EXPECT_EQ(table->get_ChildObjects()->size(), 1u) << "the table's data only";

    // The same rows read: one check constraint object.
    s.api->fetchFailure = SQL_SUCCESS;
    // Starts with a new table object, because the first one already carries the failed status for
    // this kind.
    ASSERT_EQ(s.session->create_new_object(object.GetAddressOf(), 0), 0);
    object->set_Name("T");
    table = dynamic_cast<CODBCTableInfo*>(object.Get());
    EXPECT_EQ(table->get_Objects(25, list.GetAddressOf()), 0);
    EXPECT_EQ(table->get_ChildObjects()->size(), 2u) << "the table's data and its scripts";
}

} // namespace

namespace
{

TEST(ScriptedTableParts, TableNeverListedIsReadAloneAfterAReadOfAllTables)
{
    Scripted s(Product(MVDB_DB_VPOSTGRES, -1, 12));
    bool precache = true;
    ::SetParam(s.session.Get(), "PRECACHE_OBJECTS", &precache);
    // The row belongs to T1, but the table is never registered with List, so the read of all
    // tables throws the row away.
    s.Script(6, {{{}, "S", "T1", "a", "1", "p1"}});
    IMVDBPtr<IMVDBObjectInfo> object;
    ASSERT_EQ(s.session->create_new_object(object.GetAddressOf(), 0), 0);
    object->set_Schema("S");
    object->set_Name("T1");
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
    ASSERT_EQ(dynamic_cast<CODBCTableInfo*>(object.Get())->get_Objects(21, list.GetAddressOf()), 0);
    int length = 0;
    list->get_Length(&length);
    EXPECT_EQ(length, 1);
    // The first query covers all tables and leaves nothing for T1; the second asks for T1 alone
    // and supplies the one row. Without it the table would seem to have no primary key.
    EXPECT_EQ(s.api->prepared, (std::vector<std::string>{"pk '%' '%'", "pk 'S' 'T1'"}));
}

// The table walk reads with precaching off: a listed table the read of all tables gave no rows
// is answered by that read (an empty list), not read again on its own.
TEST(ScriptedTableParts, ListedTableWithoutRowsIsNotReadAgainWithPrecachingOff)
{
    Scripted s(Product(MVDB_DB_VPOSTGRES, -1, 12));
    bool precache = true;
    ::SetParam(s.session.Get(), "PRECACHE_OBJECTS", &precache);
    s.Script(6, {{{}, "S", "T1", "a", "1", "p1"}});
    IMVDBPtr<CODBCTableInfo> tables[2];
    const char* const names[2] = {"T1", "T2"};
    for (int i = 0; i < 2; ++i)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        ASSERT_EQ(s.session->create_new_object(object.GetAddressOf(), 0), 0);
        object->set_Schema("S");
        object->set_Name(names[i]);
        // The typed pointer keeps the table in use after the local one goes out of scope at the
        // end of the pass.
        tables[i] = dynamic_cast<CODBCTableInfo*>(object.Get());
        IMVDBPtr<CMVDBUnknownList> listed(new CMVDBUnknownList());
        listed->Add(object.Get());
        // Both tables are registered before any key is read, so that the read of all tables can
        // speak for T2 as well, although no row names it.
        s.session->AddObjectsToCache(0, "", "S", names[i], listed.Get());
    }
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
    // Done while precaching is on: this one call sends the query for all tables and fills the
    // cache that the loop below depends on.
    ASSERT_EQ(tables[0]->get_Objects(21, list.GetAddressOf()), 0);
    precache = false;
    ::SetParam(s.session.Get(), "MAIN_PRECACHE_OBJECTS", &precache);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(names[i]);
        // Emptied before each call, so the length checked below cannot come from the list of the
        // table before.
        list.Clear();
        ASSERT_EQ(tables[i]->get_Objects(21, list.GetAddressOf()), 0);
        // Starts at a value no list can have, so a call that fails to set the length is noticed,
        // also for T2, where 0 is expected.
        int length = -1;
        list->get_Length(&length);
        // T1 at index 0 has one row, T2 at index 1 has none.
        EXPECT_EQ(length, 1 - i);
    }
    EXPECT_EQ(s.api->prepared, (std::vector<std::string>{"pk '%' '%'"}));
}

} // namespace

// The column descriptions after a list's query serve its trace lines only: a driver may pay a
// catalog query for a type name, so they are asked for only while a trace file is written.
TEST(ScriptedTableParts, ColumnsAreDescribedOnlyForAWrittenTrace)
{
    // The process number keeps test runs at the same time from writing into each other's trace.
    const std::string folder = ::testing::TempDir() + "scripted_parts_trace_" + std::to_string(getpid());
    ::testing::internal::CaptureStdout();
    const struct
    {
        const char* what;
        const char* traceName; // nullptr: a log that cannot tell whether it traces
        bool described;
    } cases[] = {
        {"a log that cannot tell", nullptr, true},
        {"a log without a trace file", "", false},
        {"a log with a trace file", "parts.trc", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Installs the memory log, which stays in place for the case without a trace name. That
        // log does not say whether it traces, so the columns are described to be on the safe side.
        Scripted s(Product(MVDB_DB_POSTGRESQL));
        IMVDBPtr<CLog> log;
        if (c.traceName != nullptr)
        {
            log = new CLog(folder, "parts.log", c.traceName, false);
            SetGlobalLog(log.Get());
        }
        s.Script(3, {ScriptRow(3, std::string("v"))});
        EXPECT_EQ(MVDBReadTablePart(s.session.Get(), 21, "", "S", "T", false), 0);
        // Both counters are compared with the expectation as yes or no; how often the driver is
        // asked does not matter.
        EXPECT_EQ(s.api->describeCalls > 0, c.described);
        EXPECT_EQ(s.api->typeNameAsks > 0, c.described);
        // The global pointer is reset before the log is released, so it never points to a
        // destroyed log, and the test's own hold is gone before the trace is read back.
        SetGlobalLog(nullptr);
        log.Clear();
        if (c.traceName != nullptr && c.described)
        {
            std::ifstream file(folder + "/parts.trc");
            const std::string trace((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // Nothing is expected after the dash, because the scripted driver gives back an empty
            // column name.
            EXPECT_NE(trace.find("debug info: SQLDescribeCol 1: colname - "), std::string::npos);
        }
    }
    ::testing::internal::GetCapturedStdout();
    DeletePath(folder, true);
}
