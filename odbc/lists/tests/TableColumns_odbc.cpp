// Tables, their columns with defaults and identities, and the data types, read through the
// session from the fixtures on PostgreSQL, MariaDB and SQLite.
#include "ListTestSupport.h"

#include "CODBCColumnLists.h"
#include "CODBCQueryRunners.h"
#include "CODBCTableInfo.h"
#include "SourceFixtures.h"
#include "OwnName.h"
#include "TempFolder.h"
#include "TestConnection.h"
#include "TypeMapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace
{

// Reads tables, columns and data types through a database session and compares them with the
// fixtures on PostgreSQL, MariaDB and SQLite. A test connects, finds its tables by pattern and
// flattens their column objects into plain records keyed by column name, which are then checked
// field by field. A memory log is installed for each test, and its trace shows which cursors were
// opened; the caching tests count those lines or search behind a remembered position. Connecting
// replaces the session but keeps the log, so the trace grows across the connections of a test. The
// last tests feed rows through small test classes and compare the data types with what the driver
// itself reports.
std::string Text(IMVDBObjectInfo* info, int (IMVDBObjectInfo::*getter)(char*, unsigned, unsigned*))
{
    // Zeroed, so a getter that writes nothing gives an empty string.
    char buffer[512] = {0};
    unsigned length = 0;
    (info->*getter)(buffer, sizeof(buffer), &length);
    return buffer;
}

// Counts matches that do not overlap, since the search goes on behind each match. The searched
// text must not be empty, because the position would then never move on.
int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// What the fixture created for one column.
struct ExpectedColumn
{
    const char* name;
    int typeId;      // internal type id
    // For number types this is the precision: numeric(10,2) is expected as 10 here and 2 as scale.
    int length;      // -1: not checked
    int scale;       // -1: not checked
    int nullable;    // 0 or 1
    // Always compared, so an empty text demands that the column has no default.
    const char* def; // default as read
};

// One column as the reader gives it.
struct ReadColumn
{
    // Differs from -1, which the type lookups use for an unknown type, so a type that was never
    // read can be told apart.
    int typeId = -2;
    int length = -1;
    int scale = -1;
    int nullable = -1;
    std::string def;
    bool identity = false;
    long start = 0;
    long increment = 0;
    // The fixtures hold identities of 3000000000, more than 32 bits can take, so this relies on a
    // long of 64 bits as on Linux.
    long max = -1;
    std::string typeName;
};

class TableColumnsOdbcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        // Installed before a test creates its session, so the trace also covers the connecting.
        log = new CMemoryLog();
        SetGlobalLog(log.Get());
    }
    // The session goes first, while the log is still installed. GoogleTest calls this after a
    // skipped SetUp too, when neither of them was set.
    void TearDown() override
    {
        session.Clear();
        SetGlobalLog(nullptr);
    }

    // Makes sure the fixture exists and replaces the current session by a new one. An earlier
    // session survives only if the test holds another pointer to it. A failed ASSERT leaves just
    // this helper, so the calling test goes on.
    void Connect(const std::string& dsn, bool precache = false)
    {
        ASSERT_EQ(MvTest::EnsureSourceFixture(dsn), "");
        session = new CODBCDatabaseSession();
        session->SetDataSourceName(dsn.c_str());
        session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
        session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
        ::SetParam(session.Get(), "PRECACHE_OBJECTS", &precache);
        ASSERT_EQ(session->Connect(), 0);
    }

    // The tables the session lists for a schema and name pattern, as "schema.table" or "table".
    std::vector<std::string> ListTables(const char* schema, const char* pattern,
                                        std::vector<IMVDBPtr<IMVDBTableInfo>>* infos = nullptr)
    {
        std::vector<std::string> names;
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
        // Kind 0 asks for tables. When no list comes back, the names stay empty and the failure is
        // already noted.
        EXPECT_EQ(session->get_Objects(0, "", schema, pattern, list.GetAddressOf(), 0), 0);
        if (!list)
            return names;
        IMVDBPtr<IMVDBObjectInfo> item;
        while (list->get_Next(item.GetAddressOf()) == 0 && item)
        {
            const std::string owner = Text(item.Get(), &IMVDBObjectInfo::get_Schema);
            const std::string name = Text(item.Get(), &IMVDBObjectInfo::get_Name);
            names.push_back(owner.empty() ? name : owner + "." + name);
            if (infos != nullptr)
            {
                IMVDBPtr<IMVDBTableInfo> table;
                // The list hands out general object infos; the table interface is needed for
                // reading columns.
                EXPECT_EQ(item->QueryInterface(IMVDBTableInfo::GetIDI(), table.GetVoidAddressOf()), 0);
                infos->push_back(table);
            }
        }
        // Only the names are sorted. The infos stay in the order of the list, so the two must not
        // be matched by index.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Finds one table by passing its name as the pattern. Anything but exactly one match fails the
    // test, and without a match the returned pointer is empty.
    IMVDBPtr<IMVDBTableInfo> Table(const char* schema, const char* name)
    {
        std::vector<IMVDBPtr<IMVDBTableInfo>> infos;
        ListTables(schema, name, &infos);
        EXPECT_EQ(infos.size(), 1u) << name;
        return infos.empty() ? IMVDBPtr<IMVDBTableInfo>() : infos.front();
    }

    // Reads the columns, kind 17, into a map. The map orders them by name and not by their
    // position in the table, which tests that join the names rely on.
    std::map<std::string, ReadColumn> Columns(IMVDBTableInfo* table, int* result = nullptr)
    {
        std::map<std::string, ReadColumn> columns;
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
        const int answer = table->get_Objects(17, list.GetAddressOf());
        if (result != nullptr)
            *result = answer;
        EXPECT_EQ(answer, 0) << ErrorText();
        if (!list)
            return columns;
        IMVDBPtr<IMVDBUnknown> item;
        while (list->get_Next(item.GetAddressOf()) == 0 && item)
        {
            IMVDBPtr<IMVDBColumnInfo> column;
            EXPECT_EQ(item->QueryInterface(IMVDBColumnInfo::GetIDI(), column.GetVoidAddressOf()), 0);
            char buffer[512] = {0};
            unsigned length = 0;
            column->get_ColumnName(buffer, sizeof(buffer), &length);
            // The reference stays valid while further columns are added, as a std::map does not
            // move its entries.
            ReadColumn& read = columns[buffer];
            column->get_DefaultValue(buffer, sizeof(buffer), &length);
            // Copied at once, because the same buffer takes the type name next.
            read.def = buffer;
            ::GetParam(column.Get(), "Nullable", &read.nullable);
            ::GetParam(column.Get(), "IsIdentity", &read.identity);
            ::GetParam(column.Get(), "IdentityStart", &read.start);
            ::GetParam(column.Get(), "IdentityInc", &read.increment);
            ::GetParam(column.Get(), "IdentityMax", &read.max);
            IMVDBPtr<IMVDBDataTypeInfo> type;
            EXPECT_EQ(column->get_DataTypeInfo(type.GetAddressOf()), 0);
            type->get_DataType(&read.typeId);
            type->get_TypeName(buffer, sizeof(buffer), &length);
            read.typeName = buffer;
            int32_t value = 0;
            // Character types answer with a length and number types with a precision, which is
            // asked only when there is no length. When neither is known, the field keeps its -1.
            if (type->get_Length(&value) == 0 || type->get_Precision(&value) == 0)
                read.length = value;
            if (type->get_MaxScale(&value) == 0)
                read.scale = value;
        }
        return columns;
    }

    // Checks the listed columns only; further columns in the table are no failure. The first
    // missing column ends the helper, so the ones after it stay unchecked.
    void ExpectColumns(const std::map<std::string, ReadColumn>& read,
                       const std::vector<ExpectedColumn>& expected)
    {
        for (const ExpectedColumn& e : expected)
        {
            SCOPED_TRACE(e.name);
            const auto found = read.find(e.name);
            ASSERT_NE(found, read.end());
            EXPECT_EQ(found->second.typeId, e.typeId) << found->second.typeName;
            if (e.length != -1)
            {
                EXPECT_EQ(found->second.length, e.length);
            }
            if (e.scale != -1)
            {
                EXPECT_EQ(found->second.scale, e.scale);
            }
            EXPECT_EQ(found->second.nullable, e.nullable);
            EXPECT_EQ(found->second.def, e.def);
        }
    }

    // Gives the session's last error text for failure messages, or an empty text when there is no
    // error info.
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

    // Declared before the session, so it is destroyed after it.
    IMVDBPtr<CMemoryLog> log;
    IMVDBPtr<CODBCDatabaseSession> session;
};

TEST_F(TableColumnsOdbcTest, TableListGivesExactlyTheFixtureTables)
{
    // PostgreSQL tells the fixture tables by their schemas. The other two are asked without a
    // schema, so there the fx prefix picks them out.
    const struct
    {
        const char* dsn;
        const char* schema;
        const char* pattern;
    } cases[] = {{"mv_pg", "mv_src_%", "%"}, {"mv_mysql", "", "fx%"}, {"mv_sqlite", "", "fx%"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dsn);
        Connect(c.dsn);
        // ListTables sorts its names, so this compares the whole set whatever order the server
        // used.
        EXPECT_EQ(ListTables(c.schema, c.pattern), MvTest::SourceFixtureTables(c.dsn));
        EXPECT_NE(log->trace.find("Adding TableList ("), std::string::npos);
    }
}

TEST_F(TableColumnsOdbcTest, PostgreSqlColumnsCarryTypesDefaultsAndIdentities)
{
    Connect("mv_pg");
    IMVDBPtr<IMVDBTableInfo> table = Table("mv_src_a", "t_types");
    ASSERT_TRUE(table);
    const auto columns = Columns(table.Get());
    const DB_VERSION_INFO version = session->GetDbmsVersion();
    // json has no entry in the type catalog, so its type comes from the driver. The expected id is
    // therefore worked out from the driver's type -1 and not written as a number.
    const int json = OdbcTypeToInternalType(-1);
    // Array columns have ids of their own but carry the length or precision of their element:
    // c_numarr gives 10 and 2. Defaults are expected as PostgreSQL prints them, with doubled
    // quotes and the cast.
    ExpectColumns(columns, {
                               {"id", 31, -1, -1, 0, ""},
                               {"c_char", 0, 10, -1, 1, ""},
                               {"c_varchar", 1, 20, -1, 1, "'it''s'::character varying"},
                               {"c_num", 23, 10, 2, 1, "1.50"},
                               {"c_int", 31, -1, -1, 0, "5"},
                               {"c_big", 32, -1, -1, 1, ""},
                               {"c_bool", 24, -1, -1, 1, "true"},
                               {"c_double", 40, -1, -1, 1, ""},
                               {"c_date", 41, -1, -1, 1, ""},
                               {"c_ts", 46, -1, 3, 1, "CURRENT_TIMESTAMP"},
                               {"c_uuid", 91, -1, -1, 1, ""},
                               {"c_json", json, -1, -1, 1, ""},
                               {"c_numarr", 103, 10, 2, 1, ""},
                               {"c_vcarr", 102, 20, -1, 1, ""},
                               {"c_intarr", 100, -1, -1, 1, ""},
                           });
    // Makes sure that the c_json row above was compared with a real type id and not with the mark
    // for an unknown type.
    EXPECT_NE(json, -1);
    EXPECT_EQ(SourceDataType(version, "json", 0, 0, 0), -1) << "json is no catalog type";
    const ReadColumn& id = columns.at("id");
    EXPECT_TRUE(id.identity);
    EXPECT_EQ(id.start, 100);
    EXPECT_EQ(id.increment, 5);
    // The second value of a run from 100 in steps of 5, so max tells how far the identity has come
    // and not the limit of its type.
    EXPECT_EQ(id.max, 105);
    EXPECT_FALSE(columns.at("c_int").identity);
}

// The identity of a column must come out the same whether kind 17 is the first request for a table
// or follows the kinds 18 to 20.
TEST_F(TableColumnsOdbcTest, IdentitiesAreExactWhateverKindWasAskedFirst)
{
    for (const bool definitionsFirst : {false, true})
    {
        SCOPED_TRACE(definitionsFirst ? "18 to 20 first" : "17 first");
        // A new session in each round, so nothing cached in the first round can answer in the
        // second.
        Connect("mv_pg");
        IMVDBPtr<IMVDBTableInfo> big = Table("mv_src_a", "t_big");
        IMVDBPtr<IMVDBTableInfo> serial = Table("mv_src_a", "t_serial");
        ASSERT_TRUE(big && serial);
        if (definitionsFirst)
        {
            for (int kind : {18, 19, 20})
            {
                IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
                EXPECT_EQ(big->get_Objects(kind, list.GetAddressOf()), 0) << kind;
                EXPECT_EQ(serial->get_Objects(kind, list.GetAddressOf()), 0) << kind;
            }
        }
        // Copied, because the map is a temporary that is gone after this statement. The serial
        // columns below are kept in a variable instead, since serialId refers into them.
        const ReadColumn bigId = Columns(big.Get()).at("id");
        EXPECT_TRUE(bigId.identity);
        // Too large for 32 bits, so a value cut short on its way through the reader would show
        // here.
        EXPECT_EQ(bigId.start, 3000000000L);
        EXPECT_EQ(bigId.max, 3000000000L);
        const auto serialColumns = Columns(serial.Get());
        const ReadColumn& serialId = serialColumns.at("id");
        EXPECT_TRUE(serialId.identity);
        EXPECT_EQ(serialId.start, 1);
        EXPECT_EQ(serialId.increment, 1);
        EXPECT_EQ(serialId.max, 3);
        // A serial column reads as the same type as a plain integer, 31, and is told apart by its
        // identity alone.
        EXPECT_EQ(serialId.typeId, 31);
    }
}

TEST_F(TableColumnsOdbcTest, NamesWithQuotesSpacesAndNonAsciiLettersAreRead)
{
    Connect("mv_pg");
    // The letter é is written as its two UTF-8 bytes, so the test does not depend on the encoding
    // of the source.
    const auto quoted = Columns(Table("mv_src_a", "O'Brien \"W\xC3\xA9ird\"").Get());
    EXPECT_EQ(quoted.count("id"), 1u);
    EXPECT_EQ(quoted.count("name"), 1u);
    ExpectColumns(Columns(Table("mv_src_a", "with space").Get()), {{"x", 31, -1, -1, 1, "0"}});
    // The literal is split because a hex escape takes in every hex digit that follows, and the c
    // of "code" is one.
    ExpectColumns(Columns(Table("mv_src_b", "\xC3\x9Cn\xC3\xAF"
                                            "code")
                              .Get()),
                  {{"a", 31, -1, -1, 1, "7"}});
    const auto other = Columns(Table("mv_src_b", "t_other").Get());
    EXPECT_TRUE(other.at("id").identity);
    // 32 is the id that c_big has in t_types, so this identity column is a big integer.
    EXPECT_EQ(other.at("id").typeId, 32);
    EXPECT_EQ(other.at("ref").nullable, 0);
}

TEST_F(TableColumnsOdbcTest, MariaDbColumnsCarryDefaultsAndAutoIncrement)
{
    Connect("mv_mysql");
    const auto columns = Columns(Table("", "fx_types").Get());
    // The expected type of c_enum is taken from the read itself, so that row checks only whether
    // it is nullable and its default. If the column is missing, ExpectColumns reports it.
    ExpectColumns(
        columns, {
                     {"c_char", 0, 10, -1, 1, ""},
                     {"c_varchar", 1, 20, -1, 1, "'it''s'"},
                     {"c_num", 22, 10, 2, 1, "1.50"},
                     {"c_int", 31, -1, -1, 0, "5"},
                     {"c_ts", 46, -1, -1, 1, "CURRENT_TIMESTAMP"},
                     {"c_enum", columns.count("c_enum") ? columns.at("c_enum").typeId : -2, -1, -1, 1, "'a'"},
                 });
    const ReadColumn& id = columns.at("id");
    EXPECT_TRUE(id.identity);
    EXPECT_EQ(id.start, 1);
    EXPECT_EQ(id.max, 2);
    const ReadColumn big = Columns(Table("", "fx_big").Get()).at("id");
    EXPECT_TRUE(big.identity);
    EXPECT_EQ(big.max, 3000000000L);
    // The name holds both kinds of quotes, a space and a letter beyond ASCII, and still has to
    // find its table.
    EXPECT_EQ(Columns(Table("", "fx O'Brien \"W\xC3\xA9ird\"").Get()).count("name"), 1u);
}

TEST_F(TableColumnsOdbcTest, SqliteColumnsComeFromTheCatalogFunction)
{
    Connect("mv_sqlite");
    const auto columns = Columns(Table("", "fx_types").Get());
    // An exact count, so a column listed twice or left out is noticed here.
    ASSERT_EQ(columns.size(), 7u);
    // SQLite gives the default as it was written, without the cast that PostgreSQL adds.
    EXPECT_EQ(columns.at("c_varchar").def, "'abc'");
    EXPECT_EQ(columns.at("c_int").def, "5");
    EXPECT_EQ(columns.at("c_int").nullable, 0);
    EXPECT_EQ(columns.at("c_varchar").length, 20);
    // The id column of this SQLite table is not reported as an identity, unlike its counterparts
    // on the other two servers.
    EXPECT_FALSE(columns.at("id").identity);
    EXPECT_EQ(Columns(Table("", "fx with space").Get()).at("x").def, "0");
}

// With precaching on, the first request for columns must load those of all tables at once. The
// test then checks that repeated requests open no cursor, that the result equals a read table by
// table, and that a table created later is still found.
TEST_F(TableColumnsOdbcTest, PrecacheServesEveryTableWithOneQueryPerKind)
{
    Connect("mv_pg", true);
    std::vector<IMVDBPtr<IMVDBTableInfo>> tables;
    ListTables("mv_src_%", "%", &tables);
    ASSERT_EQ(tables.size(), MvTest::SourceFixtureTables("mv_pg").size());
    std::vector<std::map<std::string, ReadColumn>> precached;
    for (auto& table : tables)
        precached.push_back(Columns(table.Get()));
    // A copy, so the counts below cover exactly the first pass over the tables.
    const std::string trace = log->trace;
    EXPECT_EQ(Count(trace, "Open ODBC Cursor for ColumnList..."), 1);
    EXPECT_EQ(Count(trace, "Open ODBC Cursor for ColumnDefaultValueList..."), 1);
    EXPECT_EQ(Count(trace, "Open ODBC Cursor for ColumnIdentityList..."), 1);
    // Each table must have got its own list out of the shared rows, exactly once. t_other is the
    // one in schema mv_src_b.
    for (const char* table : {"t_types", "t_big", "t_serial", "with space", "t_other"})
        EXPECT_EQ(Count(trace, std::string("Adding ColumnList (mv_src_") +
                                   (table == std::string("t_other") ? "b, " : "a, ") + table + ") length = "),
                  1)
            << table;
    // The identity maximum is read per table.
    EXPECT_EQ(Count(trace, "Open ODBC Cursor for ColumnIdentityMaxList..."), 4);
    // Later requests run no query.
    const size_t before = log->trace.size();
    for (auto& table : tables)
        Columns(table.Get());
    // The search starts where the trace ended before the second pass, so the cursors of the first
    // one do not count.
    EXPECT_EQ(log->trace.find("Open ODBC Cursor", before), std::string::npos);

    // The same columns as per-table reads without precaching.
    IMVDBPtr<CODBCDatabaseSession> precachedSession = session;
    // Connecting replaces the session member. The precached session lives on through the pointer
    // taken above, as the last part of the test needs it.
    Connect("mv_pg", false);
    std::vector<IMVDBPtr<IMVDBTableInfo>> plain;
    ListTables("mv_src_%", "%", &plain);
    // From here on the tables are paired by index, which relies on both sessions listing them in
    // the same order.
    ASSERT_EQ(plain.size(), tables.size());
    for (size_t i = 0; i < plain.size(); ++i)
    {
        const auto read = Columns(plain[i].Get());
        ASSERT_EQ(read.size(), precached[i].size());
        for (const auto& column : read)
        {
            const ReadColumn& other = precached[i].at(column.first);
            EXPECT_EQ(column.second.def, other.def) << column.first;
            EXPECT_EQ(column.second.typeId, other.typeId) << column.first;
            EXPECT_EQ(column.second.identity, other.identity) << column.first;
            EXPECT_EQ(column.second.max, other.max) << column.first;
        }
    }

    // A table created after the precache read is read on its own.
    session = precachedSession;
    // The late table is made through a connection of its own, so the session learns nothing of it
    // while it is created.
    MvTest::CTestConnection connection;
    ASSERT_EQ(connection.Connect("mv_pg"), "");
    connection.Execute("DROP SCHEMA IF EXISTS mv_late CASCADE");
    ASSERT_EQ(connection.Execute("CREATE SCHEMA mv_late"), "");
    ASSERT_EQ(connection.Execute("CREATE TABLE mv_late.t_late (id serial, v varchar(5) DEFAULT 'x')"), "");
    const auto late = Columns(Table("mv_late", "t_late").Get());
    // Dropped before the assertions, so a failing one does not leave the schema behind.
    connection.Execute("DROP SCHEMA mv_late CASCADE");
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late.at("v").def, "'x'::character varying");
    EXPECT_TRUE(late.at("id").identity);
}

TEST_F(TableColumnsOdbcTest, MariaDbTablesWhoseNamesDifferOnlyInCaseKeepTheirOwnColumns)
{
    // MariaDB on Linux keeps t and T apart, and its catalog sorts their column rows together.
    MvTest::CTestConnection my;
    ASSERT_EQ(my.Connect("mv_mysql"), "");
    const std::string database = MvTest::OwnName("mv_case_columns");
    my.Execute("drop database if exists " + database);
    for (const std::string& statement :
         {"create database " + database, "create table " + database + ".t (id int, a varchar(10))",
          "create table " + database + ".T (k int, b int, c date)"})
        ASSERT_EQ(my.Execute(statement), "") << statement;
    // Kept, so that the variable can be set back after the test.
    const std::string sources = MvTest::EnvText("ODBCINI");
    MvTest::CTempFolder folder("mv_case_columns.");
    // Writes a data source that points to the new database. Setting ODBCINI to that file is what
    // lets the driver manager find it.
    const std::string own = MvTest::WriteOwnDataSource(folder.Path(), "mv_mysql", database);
    ASSERT_NE(own, "");
    setenv("ODBCINI", (folder.Path() / "odbc.ini").c_str(), 1);
    // Every table at once, and one table at a time.
    for (const bool precache : {true, false})
    {
        SCOPED_TRACE(precache ? "precache" : "per table");
        // Emptied, so the cursor count at the end of the round belongs to this round alone.
        log->trace.clear();
        // Set up by hand, because Connect would first ask for the source fixture, and this
        // database holds only its own two tables.
        session = new CODBCDatabaseSession();
        session->SetDataSourceName(own.c_str());
        session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
        session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
        ::SetParam(session.Get(), "PRECACHE_OBJECTS", &precache);
        ASSERT_EQ(session->Connect(), 0) << ErrorText();
        std::vector<IMVDBPtr<IMVDBTableInfo>> tables;
        ListTables("", "%", &tables);
        std::map<std::string, std::string> columns;
        for (auto& table : tables)
        {
            IMVDBPtr<IMVDBObjectInfo> object;
            ASSERT_EQ(table->QueryInterface(IMVDBObjectInfo::GetIDI(), object.GetVoidAddressOf()), 0);
            // The two tables get separate entries, as the map tells t from T.
            std::string& names = columns[Text(object.Get(), &IMVDBObjectInfo::get_Name)];
            for (const auto& column : Columns(table.Get()))
                names += column.first + " ";
        }
        // The columns of each table appear in name order. If the rows of the two were mixed, one
        // entry would hold names such as id and k together.
        EXPECT_EQ(columns, (std::map<std::string, std::string>{{"T", "b c k "}, {"t", "a id "}}));
        // One cursor serves both tables when precaching, otherwise each table opens its own.
        EXPECT_EQ(Count(log->trace, "Open ODBC Cursor for ColumnList (SQLColumns)..."), precache ? 1 : 2);
    }
    setenv("ODBCINI", sources.c_str(), 1);
    // The session is let go before its database is dropped.
    session.Clear();
    my.Execute("drop database " + database);
}

TEST_F(TableColumnsOdbcTest, SecondRequestComesFromTheCacheAndStatusesAreKept)
{
    Connect("mv_sqlite");
    IMVDBPtr<IMVDBTableInfo> table = Table("", "fx_types");
    ASSERT_TRUE(table);
    // The first read fills the cache; the same call below must not write another "Read Table"
    // line.
    Columns(table.Get());
    const size_t before = log->trace.size();
    Columns(table.Get());
    EXPECT_EQ(log->trace.find("Read Table", before), std::string::npos);
    // Each table info has one TableData child.
    MVDBChildObjectList* children = table->get_ChildObjects();
    ASSERT_EQ(children->size(), 1u);
    IMVDBObjectInfo* child = nullptr;
    ASSERT_EQ(session->get_ObjectId(children->front(), &child), 0);
    std::string xmlName;
    ::GetParam(child, "XMLName", &xmlName);
    // get_ObjectId gave a plain pointer, so the reference has to be released by hand.
    child->Release();
    EXPECT_EQ(xmlName, "TableData");

    // "UnknownList" and kind 28 answer an empty cached list without reading.
    CODBCTableInfo* info = dynamic_cast<CODBCTableInfo*>(table.Get());
    // The get_Objects call that takes a list name, and the direct look into the cache, are reached
    // through the concrete class.
    ASSERT_NE(info, nullptr);
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
    EXPECT_EQ(info->get_Objects(21, list.GetAddressOf(), "UnknownList"), 0);
    int length = -1;
    list->get_Length(&length);
    EXPECT_EQ(length, 0);
    // The empty list was kept as well, so having no rows does not lead to another read.
    EXPECT_EQ(info->get_ObjectsFromCash(21, list.GetAddressOf()), 0);

    // SQLite has no default query: the kind answers 300 for the table read first, and for every
    // other table of the session without a read; a new session reads again.
    IMVDBPtr<IMVDBTableInfo> other = Table("", "fx with space");
    size_t readFrom = log->trace.size();
    EXPECT_EQ(other->get_Objects(18, list.GetAddressOf()), 300);
    EXPECT_EQ(log->trace.find("Read Table", readFrom), std::string::npos);
    int32_t status = 0;
    // The session has noted the status of kind 18, which is why a table that was never asked for
    // it can answer at once.
    EXPECT_TRUE(dynamic_cast<CODBCTableInfo*>(other.Get())->GetReadStructureStatus(18, &status));
    EXPECT_EQ(status, 300);
    Connect("mv_sqlite");
    IMVDBPtr<IMVDBTableInfo> fresh = Table("", "fx with space");
    // The note belongs to the session: the new one knows nothing until its first request, which
    // then really reads.
    EXPECT_FALSE(dynamic_cast<CODBCTableInfo*>(fresh.Get())->GetReadStructureStatus(18, &status));
    readFrom = log->trace.size();
    EXPECT_EQ(fresh->get_Objects(18, list.GetAddressOf()), 300);
    EXPECT_NE(log->trace.find("Read Table", readFrom), std::string::npos);
}

// A query class for ReadObjects: the columns of the table, named by the caller.
class CTestColumnQuery : public CODBCExecuteDatabaseQuery
{
public:
    explicit CTestColumnQuery(CODBCDatabaseSession* session) : CODBCExecuteDatabaseQuery(session) {}
    // Overrides the call by schema and object and hands finished SQL to the base class. A null
    // object counts as an empty name, and the schema is not used.
    int Load(const char* schema, const char* object) override
    {
        const std::string name = object != nullptr ? object : "";
        (void)schema;
        // The condition "where 0" gives a valid result with columns but no rows, which is the case
        // of an empty read.
        if (name == "none")
            return CODBCExecuteDatabaseQuery::Load(
                std::string("select name, type from pragma_table_info('fx_types') where 0"));
        return CODBCExecuteDatabaseQuery::Load("select name, type from pragma_table_info('" + name + "')");
    }
};

// A table info that keeps the rows texts handed to CreateObjects.
class CRecordingTableInfo : public CODBCTableInfo
{
public:
    using CODBCTableInfo::CODBCTableInfo;
    // Keeps each text as "kind:xml" and reports success without creating objects, so a test can
    // look at exactly what ReadObjects passed on.
    int CreateObjects(int32_t kind, const char* xmlText) override
    {
        texts.push_back(std::to_string(kind) + ":" + xmlText);
        return 0;
    }
    std::vector<std::string> texts;
};

TEST_F(TableColumnsOdbcTest, ReadObjectsHandsTheRowsToCreateObjects)
{
    Connect("mv_sqlite");
    IMVDBPtr<CRecordingTableInfo> table(new CRecordingTableInfo(session.Get()));
    table->set_Name("fx_types");
    // The given names replace those of the query by position: name becomes column and type becomes
    // comments. The type INTEGER of id therefore arrives as comments="INTEGER".
    EXPECT_EQ(table->ReadObjects<CTestColumnQuery>(26, {"column", "comments"}), 0);
    ASSERT_EQ(table->texts.size(), 1u);
    EXPECT_NE(table->texts[0].find("26:<Result><Row column=\"id\" comments=\"INTEGER\""), std::string::npos)
        << table->texts[0];
    table->set_Name("none");
    // A result without rows answers 100, and CreateObjects is not called, so the count of texts
    // stays at 1.
    EXPECT_EQ(table->ReadObjects<CTestColumnQuery>(26, {}), 100);
    EXPECT_EQ(table->texts.size(), 1u);
}

// For each database the list read straight through the reader must equal the driver's own answer.
// The list of the session must follow the type catalog on PostgreSQL and MariaDB, and the driver
// on SQLite.
TEST_F(TableColumnsOdbcTest, DataTypesFollowTheCatalogOrTheDriver)
{
    for (const char* dsn : {"mv_pg", "mv_mysql", "mv_sqlite"})
    {
        SCOPED_TRACE(dsn);
        Connect(dsn);
        MvTest::CTestConnection connection;
        ASSERT_EQ(connection.Connect(dsn), "");
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection.Handle(), &stmt)));
        ASSERT_TRUE(SQL_SUCCEEDED(SQLGetTypeInfo(stmt, SQL_ALL_TYPES)));
        std::vector<std::string> driverTypes;
        char name[256];
        SQLLEN indicator = 0;
        while (SQL_SUCCEEDED(SQLFetch(stmt)))
        {
            // name:SQL type:size:minimum scale:maximum scale, "-" for NULL
            std::string row;
            for (const SQLUSMALLINT column : {1, 2, 3, 14, 15})
            {
                // Emptied for each column, since SQLGetData stores no text for a NULL and the
                // value before it would remain.
                name[0] = '\0';
                SQLGetData(stmt, column, SQL_C_CHAR, name, sizeof(name), &indicator);
                row += (row.empty() ? "" : ":") +
                       (indicator == SQL_NULL_DATA ? std::string("-") : std::string(name));
            }
            driverTypes.push_back(row);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);

        // The reader's own list equals SQLGetTypeInfo.
        IMVDBPtr<CODBCDataTypeInfoList> direct(new CODBCDataTypeInfoList(session.Get()));
        ASSERT_EQ(direct->Load("", ""), 0);
        std::vector<std::string> read;
        IMVDBPtr<IMVDBDataTypeInfo> type;
        // Writes a type in the same form as the driver rows above, with "-" for a value not known,
        // so both lists compare as plain strings.
        const auto describe = [](IMVDBDataTypeInfo* info)
        {
            const CDataTypeValues& v = dynamic_cast<CDataTypeInfo*>(info)->Values();
            return v.TypeName + ":" + std::to_string(v.OdbcType) + ":" +
                   (v.SizeKnown ? std::to_string(v.Size) : "-") + ":" +
                   (v.MinScaleKnown ? std::to_string(v.MinScale) : "-") + ":" +
                   (v.MaxScaleKnown ? std::to_string(v.MaxScale) : "-");
        };
        while (direct->get_Next(type.GetAddressOf()) == 0 && type)
            read.push_back(describe(type.Get()));
        // Compares the order as well as the contents.
        EXPECT_EQ(read, driverTypes);

        // A new session, so the list read directly before cannot have left anything in its cache.
        Connect(dsn);
        const bool catalog = std::string(dsn) != "mv_sqlite";
        // The second round asks the same session again and must be answered from its cache.
        for (int round = 0; round < 2; ++round)
        {
            const size_t before = log->trace.size();
            IMVDBPtr<IMVDBListT<IMVDBDataTypeInfo>> list;
            ASSERT_EQ(session->get_DataTypes(list.GetAddressOf()), 0);
            std::vector<std::string> names;
            int result = 0;
            // A result of 400 does not end the list; an entry that comes without a type is passed
            // over.
            while ((result = list->get_Next(type.GetAddressOf())) == 0 || result == 400)
            {
                if (!type)
                    continue;
                names.push_back(describe(type.Get()));
            }
            // Synonyms are other names for types already in the catalog list, so they are taken
            // off the expected number.
            if (catalog)
                EXPECT_EQ(names.size(),
                          GetSourceTypeList(session->GetDbmsVersion()).size() -
                              std::count_if(GetSourceTypeList(session->GetDbmsVersion()).begin(),
                                            GetSourceTypeList(session->GetDbmsVersion()).end(),
                                            [](const SourceTypeRecord& r) { return r.IsSynonym; }));
            else
            {
                EXPECT_EQ(names, driverTypes);
                // Only the part of the trace written in this round counts: one cursor in the
                // first, none in the second.
                EXPECT_EQ(Count(log->trace.substr(before), "Open ODBC Cursor for DataTypeInfoList..."),
                          round == 0 ? 1 : 0);
            }
        }
    }
}

} // namespace
