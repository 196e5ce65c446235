// Table, column and data-type readers for products that cannot run here, through a back-end that
// answers catalog calls from a script of rows and records what it was asked.
#include "ListTestSupport.h"

#include "CODBCColumnLists.h"
#include "CODBCTableInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace
{

// A row is positional: element 0 is result column 1. An empty optional stands for SQL NULL, and
// columns past the end of a short row are read as NULL too, so a script need only reach the last
// column that matters to its test.
typedef std::vector<std::optional<std::string>> ScriptRow;

// Every catalog call is answered from the same rows. The filters passed in are recorded but not
// applied, so any row missing from a test's result was dropped by the list under test. SQLTables,
// SQLColumns and SQLGetTypeInfo rewind the script, SQLBindCol stores the target buffers, and
// SQLFetch copies the next row into them.
class CScriptedCatalogApi : public CDatabaseApiFake
{
public:
    std::vector<ScriptRow> rows;
    // Results of the successive SQLTables calls (later calls succeed).
    std::vector<SQLRETURN> tablesResults;
    // One entry per SQLTables call, refused calls included. Its size also serves as the call
    // counter that picks the entry of tablesResults.
    std::vector<std::string> tablesTypes;
    std::vector<std::string> tablesNames;
    // An empty optional records that a null schema pointer was passed, which differs from an empty
    // schema string.
    std::vector<std::optional<std::string>> tablesSchemas;
    // Column numbers, counted from 1, that were bound at any time. Binding a column twice leaves
    // one entry.
    std::set<SQLUSMALLINT> bound;

    // All statements share one handle and therefore one cursor and one set of bindings. The handle
    // is only a non-null address and is not read through here.
    SQLRETURN SQLAllocStmt(SQLHDBC, SQLHSTMT* stmt) override
    {
        *stmt = reinterpret_cast<SQLHSTMT>(&m_statement);
        return SQL_SUCCESS;
    }
    SQLRETURN SQLTables(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR* schema, SQLSMALLINT, SQLCHAR* table,
                        SQLSMALLINT, SQLCHAR* types, SQLSMALLINT) override
    {
        // The lengths are ignored and the arguments are read as null-terminated strings. Only the
        // schema may be null; table and types must be present.
        tablesSchemas.push_back(
            schema != nullptr ? std::optional<std::string>(reinterpret_cast<char*>(schema)) : std::nullopt);
        tablesNames.emplace_back(reinterpret_cast<char*>(table));
        tablesTypes.emplace_back(reinterpret_cast<char*>(types));
        m_row = -1;
        // The push above has already counted this call, so the index is the size less one. With
        // tablesResults = {SQL_ERROR}, call 0 fails and call 1 lies past the end and succeeds.
        const size_t call = tablesTypes.size() - 1;
        return call < tablesResults.size() ? tablesResults[call] : SQL_SUCCESS;
    }
    SQLRETURN SQLColumns(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                         SQLCHAR*, SQLSMALLINT) override
    {
        // The arguments are not recorded; the call only puts the cursor back before the first row.
        m_row = -1;
        return SQL_SUCCESS;
    }
    SQLRETURN SQLGetTypeInfo(SQLHSTMT, SQLSMALLINT) override
    {
        m_row = -1;
        return SQL_SUCCESS;
    }
    SQLRETURN SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT size,
                         SQLSMALLINT* length) override
    {
        // Only the escape character is scripted, as a backslash; the pattern test relies on it
        // when it expects a backslash in a name to be doubled. Other questions go to the base
        // fake.
        if (type != SQL_SEARCH_PATTERN_ESCAPE)
            return CDatabaseApiFake::SQLGetInfo(dbc, type, value, size, length);
        std::strcpy(static_cast<char*>(value), "\\");
        return SQL_SUCCESS;
    }
    SQLRETURN SQLBindCol(SQLHSTMT, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value, SQLLEN size,
                         SQLLEN* indicator) override
    {
        // The number is kept twice: in bound for the tests to compare, and in m_bound with the
        // buffer details that SQLFetch needs.
        bound.insert(column);
        m_bound[column] = {type, value, size, indicator};
        return SQL_SUCCESS;
    }
    SQLRETURN SQLFetch(SQLHSTMT) override
    {
        // The cursor starts at -1, so the first fetch yields row 0. With two rows the third fetch
        // returns SQL_NO_DATA, and so do later ones until a catalog call rewinds.
        if (++m_row >= static_cast<int>(rows.size()))
            return SQL_NO_DATA;
        for (const auto& b : m_bound)
        {
            // ODBC numbers columns from 1, the row vector from 0.
            const size_t index = b.first - 1;
            const std::optional<std::string> v =
                index < rows[m_row].size() ? rows[m_row][index] : std::nullopt;
            // For NULL only the indicator is written. The value buffer keeps what the previous row
            // left there, so a reader has to look at the indicator first.
            if (!v)
            {
                *b.second.indicator = SQL_NULL_DATA;
                continue;
            }
            // The script holds text only; the C type given at binding decides the conversion.
            // "501" bound as SQL_C_SBIGINT arrives as the 64-bit number 501 with indicator 8, the
            // byte size of the value.
            switch (b.second.type)
            {
            case SQL_C_SSHORT:
                *static_cast<int16_t*>(b.second.value) = static_cast<int16_t>(std::atoi(v->c_str()));
                *b.second.indicator = 2;
                break;
            case SQL_C_SLONG:
                *static_cast<int32_t*>(b.second.value) = std::atoi(v->c_str());
                *b.second.indicator = 4;
                break;
            case SQL_C_SBIGINT:
                *static_cast<int64_t*>(b.second.value) = std::atoll(v->c_str());
                *b.second.indicator = 8;
                break;
            case SQL_C_DOUBLE:
                *static_cast<double*>(b.second.value) = std::atof(v->c_str());
                *b.second.indicator = 8;
                break;
            default:
            {
                // Text is cut to leave room for the terminator, so the buffer size must be at
                // least 1. "ORDERS" in a 5-byte buffer becomes "ORDE" while the indicator reports
                // the full 6; as the fetch still returns SQL_SUCCESS, only the indicator shows the
                // cut.
                const size_t n = std::min(v->size(), static_cast<size_t>(b.second.size - 1));
                std::memcpy(b.second.value, v->data(), n);
                static_cast<char*>(b.second.value)[n] = '\0';
                *b.second.indicator = static_cast<SQLLEN>(v->size());
            }
            }
        }
        return SQL_SUCCESS;
    }

private:
    // The pointers belong to the code that called SQLBindCol and must stay valid for as long as
    // rows are fetched.
    struct Binding
    {
        SQLSMALLINT type;
        SQLPOINTER value;
        SQLLEN size;
        SQLLEN* indicator;
    };
    int m_statement = 0;
    int m_row = -1;
    // Keyed by column number, so binding a column again replaces its buffer.
    std::map<SQLUSMALLINT, Binding> m_bound;
};

// Arguments left out stay -1, and the other fields of the structure keep their defaults.
DB_VERSION_INFO Product(int32_t dbms, int32_t subType = -1, int32_t major = -1)
{
    DB_VERSION_INFO v;
    v.primary.DbmsType = dbms;
    v.primary.SubType = subType;
    v.primary.MajorVersion = major;
    return v;
}

IMVDBPtr<CODBCDatabaseSession> ScriptedSession(const std::shared_ptr<CScriptedCatalogApi>& api,
                                               const DB_VERSION_INFO& version)
{
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    // The factory ignores its string argument and hands out the caller's own object, so the test
    // can read afterwards what the session's lists asked of it. It is set before any list uses the
    // session.
    session->SetApiFactoryForTests([api](const std::string&) { return api; });
    session->set_DbmsVersion(&version);
    return session;
}

// Reads the list to its end. The loop stops either on a non-zero result or on a zero result with
// no object, so both have to be tested.
std::vector<std::string> ListedNames(CODBCTableList* list)
{
    std::vector<std::string> names;
    IMVDBPtr<IMVDBObjectInfo> info;
    while (list->get_Next(info.GetAddressOf()) == 0 && info)
    {
        char name[128] = {0};
        unsigned length = 0;
        info->get_Name(name, sizeof(name), &length);
        names.push_back(name);
    }
    return names;
}

TEST(ScriptedTableList, ProductRulesOfTheCatalogFunction)
{
    const struct
    {
        const char* what;
        DB_VERSION_INFO version;
        // Return codes for the first SQLTables calls; empty means that each call succeeds.
        std::vector<SQLRETURN> results;
        std::vector<ScriptRow> rows;
        std::vector<std::string> names;
        std::vector<std::string> types; // the table types of each call
    } cases[] = {
        {"SQL Server skips dbo.dtproperties and rows of other types",
         Product(MVDB_DB_MSSQL, -1, 15),
         {},
         {{std::nullopt, "dbo", "dtproperties", "TABLE"},
          {std::nullopt, "dbo", "T1", "TABLE"},
          {std::nullopt, "dbo", "V1", "VIEW"},
          {std::nullopt, "dbo", "S1", "SYSTEM TABLE"}},
         {"T1"},
         {"TABLE"}},
        {"Access skips MSysTables",
         Product(MVDB_DB_ACCESS),
         {},
         {{std::nullopt, std::nullopt, "MSysTables", "TABLE"},
          {std::nullopt, std::nullopt, "Orders", "TABLE"}},
         {"Orders"},
         {"TABLE,ALIAS,SYNONYM"}},
        {"Firebird names are trimmed",
         Product(MVDB_DB_FIREBIRD),
         {},
         {{std::nullopt, std::nullopt, "T1      ", "TABLE"}},
         {"T1"},
         {"TABLE"}},
        {"a driver that refuses the type filter is asked for plain tables",
         Product(MVDB_DB_ORA, -1, 19),
         {SQL_ERROR},
         {{std::nullopt, "S", "T1", "TABLE"}},
         {"T1"},
         {"TABLE,SYSTEM TABLE", "TABLE"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets its own back-end, since the recorded calls and the cursor would otherwise
        // carry over into the next one.
        auto api = std::make_shared<CScriptedCatalogApi>();
        api->rows = c.rows;
        api->tablesResults = c.results;
        IMVDBPtr<CODBCDatabaseSession> session = ScriptedSession(api, c.version);
        IMVDBPtr<CODBCTableList> list(new CODBCTableList(session.Get()));
        ASSERT_EQ(list->Load("", "S", "%", false), 0);
        EXPECT_EQ(ListedNames(list.Get()), c.names);
        // Comparing the whole vector checks the number of calls as well as the filters. The Oracle
        // case must show two entries, the refused filter and then "TABLE"; the other cases must
        // show one, so a needless retry fails the test.
        EXPECT_EQ(api->tablesTypes, c.types);
    }
}

TEST(ScriptedTableList, PatternsReachTheCatalogFunctionAsPatterns)
{
    auto api = std::make_shared<CScriptedCatalogApi>();
    IMVDBPtr<CODBCDatabaseSession> session = ScriptedSession(api, Product(MVDB_DB_MSSQL, -1, 15));
    IMVDBPtr<CODBCTableList> list(new CODBCTableList(session.Get()));
    ASSERT_EQ(list->Load("", "dbo", "O'Brien\\x%", false), 0);
    ASSERT_EQ(api->tablesNames.size(), 1u);
    // Without C++ escaping, the name O'Brien\x% goes in and O'Brien\\x% comes out. The backslash
    // is doubled so that it matches literally, the % stays a wildcard, and the quote is not
    // doubled because this is a function argument and not SQL text.
    EXPECT_EQ(api->tablesNames[0], "O'Brien\\\\x%");
    // Products such as Pervasive take no schema argument.
    auto mysqlApi = std::make_shared<CScriptedCatalogApi>();
    IMVDBPtr<CODBCDatabaseSession> mysql = ScriptedSession(mysqlApi, Product(MVDB_DB_PERVASIVE));
    IMVDBPtr<CODBCTableList> mysqlList(new CODBCTableList(mysql.Get()));
    ASSERT_EQ(mysqlList->Load("", "s", "%", false), 0);
    ASSERT_EQ(mysqlApi->tablesSchemas.size(), 1u);
    // The schema "s" was given to Load, yet a null pointer has to arrive.
    EXPECT_FALSE(mysqlApi->tablesSchemas[0].has_value());
}

// The columns that a list binds for a product.
template <class L> std::set<SQLUSMALLINT> BoundColumns(const DB_VERSION_INFO& version)
{
    auto api = std::make_shared<CScriptedCatalogApi>();
    IMVDBPtr<CODBCDatabaseSession> session = ScriptedSession(api, version);
    IMVDBPtr<L> list(new L(session.Get()));
    // Allocating the cursor and binding is enough to learn the columns, so no rows are scripted
    // and Load is not called. EXPECT is used because the ASSERT macros return without a value and
    // cannot stand in a function that returns one.
    EXPECT_EQ(list->AllocateCursor(), 0);
    EXPECT_EQ(list->BindColumns(), 0);
    return api->bound;
}

// BoundColumns builds a list from a session alone; this class supplies the extra column name
// argument.
class CIdentityMaxListOfColumn : public CODBCColumnIdentityMaxList
{
public:
    explicit CIdentityMaxListOfColumn(CODBCDatabaseSession* session)
        : CODBCColumnIdentityMaxList(session, "id")
    {
    }
};

class CColumnListOfNoTable : public CODBCColumnList
{
public:
    // The null second argument is enough here because the list is only bound, not loaded.
    explicit CColumnListOfNoTable(CODBCDatabaseSession* session) : CODBCColumnList(session, nullptr) {}
};

TEST(ScriptedColumnLists, ColumnNumbersFollowTheProduct)
{
    typedef std::set<SQLUSMALLINT> Columns;
    const Columns columnList = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Sybase with SubType 2 binds column 19 on top of columns 2 to 12; with SubType 1 it does not.
    Columns anywhere = columnList;
    anywhere.insert(19);
    EXPECT_EQ(BoundColumns<CColumnListOfNoTable>(Product(MVDB_DB_SYBASE, 2)), anywhere);
    EXPECT_EQ(BoundColumns<CColumnListOfNoTable>(Product(MVDB_DB_SYBASE, 1)), columnList);
    // The major version matters for MySQL: version 4 and version 5 bind different column numbers
    // for the same list, so a reader changed for one must be checked against the other.
    EXPECT_EQ(BoundColumns<CODBCColumnDefaultValueList>(Product(MVDB_DB_MySQL, -1, 4)), (Columns{1, 2, 5}));
    EXPECT_EQ(BoundColumns<CODBCColumnDefaultValueList>(Product(MVDB_DB_MySQL, -1, 5)),
              (Columns{1, 2, 3, 4, 7}));
    EXPECT_EQ(BoundColumns<CODBCColumnDefaultValueList>(Product(MVDB_DB_ORA, -1, 19)), (Columns{1, 2, 3, 4}));
    EXPECT_EQ(BoundColumns<CODBCColumnDefaultValueList>(Product(MVDB_DB_ACCESS)), (Columns{1, 2}));
    EXPECT_EQ(BoundColumns<CODBCColumnIdentityList>(Product(MVDB_DB_TERADATA)),
              (Columns{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(BoundColumns<CODBCColumnIdentityList>(Product(MVDB_DB_MySQL, -1, 4)),
              (Columns{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(BoundColumns<CODBCColumnIdentityList>(Product(MVDB_DB_ACCESS)), (Columns{1, 2, 3, 4}));
    // The same list reads its single value from column 4 for SQL Server and from column 1 for
    // Access.
    EXPECT_EQ(BoundColumns<CIdentityMaxListOfColumn>(Product(MVDB_DB_MSSQL, -1, 15)), (Columns{4}));
    EXPECT_EQ(BoundColumns<CIdentityMaxListOfColumn>(Product(MVDB_DB_ACCESS)), (Columns{1}));
    Columns allTypes;
    for (SQLUSMALLINT i = 1; i <= 19; ++i)
        allTypes.insert(i);
    EXPECT_EQ(BoundColumns<CODBCDataTypeInfoList>(Product(MVDB_DB_ORA, -1, 19)), allTypes);
    // For FoxPro the type list stops at column 14, where Oracle's goes on to 19.
    Columns foxPro;
    for (SQLUSMALLINT i = 1; i <= 14; ++i)
        foxPro.insert(i);
    EXPECT_EQ(BoundColumns<CODBCDataTypeInfoList>(Product(MVDB_DB_FOXPRO)), foxPro);
}

// The cleaning is checked directly, without a session. The text 'was as is' shows that a "create
// default" prefix ends at the first " as " after the name, and that later ones belong to the
// value. "((0))" becoming "(0)" shows that a single outer pair of parentheses is removed.
TEST(ScriptedColumnLists, DefaultTextsAreCleanedPerProduct)
{
    const struct
    {
        DB_VERSION_INFO version;
        const char* text;
        // Filled in for the MySQL rows, where the type decides the quoting: abc as varchar gains
        // quotes, it's also has its inner quote doubled, and 2020-01-01 as date is quoted, while 5
        // as int, CURRENT_TIMESTAMP as datetime and the already quoted 'x' stay as they are.
        const char* type;
        const char* expected;
    } cases[] = {
        {Product(MVDB_DB_MSSQL, -1, 15), "create default d_zero as 0", "", "0"},
        {Product(MVDB_DB_MSSQL, -1, 15), "create default d_text as 'was as is'", "", "'was as is'"},
        {Product(MVDB_DB_MSSQL, -1, 15), "(getdate())", "", "getdate()"},
        {Product(MVDB_DB_MSSQL, -1, 15), "((0))", "", "(0)"},
        {Product(MVDB_DB_ORA, -1, 19), "(sysdate) ", "", "sysdate"},
        {Product(MVDB_DB_SYBASE, 1, 15), "DEFAULT 'abc'", "", "'abc'"},
        {Product(MVDB_DB_SYBASE, 1, 15), "create default d as 1", "", "1"},
        {Product(MVDB_DB_MySQL, -1, 10), "abc", "varchar(10)", "'abc'"},
        {Product(MVDB_DB_MySQL, -1, 10), "it's", "varchar(10)", "'it''s'"},
        {Product(MVDB_DB_MySQL, -1, 10), "'x'", "char(1)", "'x'"},
        {Product(MVDB_DB_MySQL, -1, 10), "CURRENT_TIMESTAMP", "datetime", "CURRENT_TIMESTAMP"},
        {Product(MVDB_DB_MySQL, -1, 10), "2020-01-01", "date", "'2020-01-01'"},
        {Product(MVDB_DB_MySQL, -1, 10), "5", "int(11)", "5"},
        {Product(MVDB_DB_FIREBIRD), "DEFAULT 0", "", "0"},
        {Product(MVDB_DB_INTERBASE), "default 'x'", "", "'x'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CODBCColumnDefaultValueList::CleanDefault(c.version, c.text, c.type), c.expected) << c.text;
}

TEST(ScriptedDataTypes, DriverRowsFollowTheProductRules)
{
    const struct
    {
        const char* what;
        DB_VERSION_INFO version;
        // Rows follow the column order of SQLGetTypeInfo: name, type code and size come first, and
        // the ten empty entries skip columns 4 to 13 so that the last two land in 14 and 15, the
        // minimum and maximum scale.
        std::vector<ScriptRow> rows;
        // A dash marks a value that is not known, as for the scales of "int", whose row ends after
        // the size. For Informix the driver's 32739 for LVarchar must become 2048, and a scale of
        // 255 must become 0.
        std::vector<std::string> expected; // name:length:min scale:max scale
    } cases[] = {
        {"SQL Server identity rows are no types",
         Product(MVDB_DB_MSSQL, -1, 15),
         {{"int identity", "4", "10"},
          {"int", "4", "10"},
          {"numeric() identity", "2", "38", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "0", "0"},
          {"no_such_type", "-151", "0"}},
         {"int:10:-:-", "no_such_type:0:-:-"}},
        {"Informix lvarchar and decimal",
         Product(MVDB_DB_INFORMIX),
         {{"LVarchar", "12", "32739"},
          {"decimal", "3", "32", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "255", "255"}},
         {"LVarchar:2048:-:-", "decimal:32:0:0"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto api = std::make_shared<CScriptedCatalogApi>();
        api->rows = c.rows;
        IMVDBPtr<CODBCDatabaseSession> session = ScriptedSession(api, c.version);
        IMVDBPtr<CODBCDataTypeInfoList> list(new CODBCDataTypeInfoList(session.Get()));
        ASSERT_EQ(list->Load("", ""), 0);
        std::vector<std::string> got;
        IMVDBPtr<IMVDBDataTypeInfo> type;
        while (list->get_Next(type.GetAddressOf()) == 0 && type)
        {
            // The test needs the known flags beside the values, so it goes from the interface to
            // the concrete class. The ASSERT stops the test before a failed cast is dereferenced.
            CDataTypeInfo* info = dynamic_cast<CDataTypeInfo*>(type.Get());
            ASSERT_NE(info, nullptr);
            const CDataTypeValues& v = info->Values();
            if (v.TypeName == "no_such_type")
            {
                // Neither the catalog nor the driver's code knows it: unresolved, its name kept.
                int32_t id = 0;
                EXPECT_EQ(type->get_DataType(&id), 0);
                // An unresolved type is not an error: the getter succeeds and reports -1. Starting
                // id at 0 proves that the getter wrote it.
                EXPECT_EQ(id, -1);
            }
            got.push_back(v.TypeName + ":" + (v.SizeKnown ? std::to_string(v.Size) : "-") + ":" +
                          (v.MinScaleKnown ? std::to_string(v.MinScale) : "-") + ":" +
                          (v.MaxScaleKnown ? std::to_string(v.MaxScale) : "-"));
        }
        EXPECT_EQ(got, c.expected);
    }
}

} // namespace

// DB2's identity columns come from its query set; the column name is the third column.
TEST(ScriptedColumnLists, Db2IdentityColumnsComeFromItsQuerySet)
{
    // Adds the text of prepared statements to what is recorded; the rows still come from the
    // inherited SQLFetch. Preparing does not rewind the script, which suffices here because the
    // list is loaded once and the cursor starts before the first row.
    class CRecordingApi : public CScriptedCatalogApi
    {
    public:
        std::vector<std::string> texts;
        SQLRETURN SQLPrepare(SQLHSTMT, SQLCHAR* text, SQLINTEGER length) override
        {
            const char* chars = reinterpret_cast<const char*>(text);
            // SQL_NTS marks a null-terminated text; with any other length the text need not be
            // terminated, so exactly that many characters are taken.
            texts.emplace_back(chars, length == SQL_NTS ? std::strlen(chars) : static_cast<size_t>(length));
            return SQL_SUCCESS;
        }
    };
    auto api = std::make_shared<CRecordingApi>();
    api->rows = {{"APP", "ORDERS", "ORDER_ID", "501", "1", "BY DEFAULT"}};
    IMVDBPtr<CODBCDatabaseSession> session = ScriptedSession(api, Product(MVDB_DB_DB2, 0, 11));
    IMVDBPtr<CODBCColumnIdentityList> list(new CODBCColumnIdentityList(session.Get()));
    ASSERT_EQ(list->Load("APP", "ORDERS"), 0);
    ASSERT_EQ(api->texts.size(), 1u);
    const std::string& query = api->texts[0];
    // Only the fragments that matter are searched for, so the select list and layout of the query
    // may change. The last one shows that both arguments of Load reach the condition as quoted
    // literals.
    EXPECT_NE(query.find("FROM SYSCAT.COLUMNS c"), std::string::npos) << query;
    EXPECT_NE(query.find("c.IDENTITY = 'Y'"), std::string::npos) << query;
    EXPECT_NE(query.find("c.TABSCHEMA = 'APP' AND c.TABNAME = 'ORDERS'"), std::string::npos) << query;
    IMVDBPtr<IMVDBColumnIdentityInfo> info;
    ASSERT_EQ(list->get_Next(info.GetAddressOf()), 0);
    // get_Next can return 0 without an object, so the pointer is checked before it is used.
    ASSERT_TRUE(info);
    char name[128] = {0};
    unsigned length = 0;
    info->get_ColumnName(name, sizeof name, &length);
    EXPECT_STREQ(name, "ORDER_ID");
    int64_t start = 0;
    info->get_Start(&start);
    // The start value is the fourth scripted column, "501".
    EXPECT_EQ(start, 501);
}
