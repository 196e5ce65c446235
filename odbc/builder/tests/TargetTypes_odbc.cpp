// Complete target type texts of every column of the all-types fixtures: the MySQL texts create a
// table on MariaDB and the PostgreSQL texts one on PostgreSQL.
#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "CODBCDatabaseSession.h"
#include "SourceFixtures.h"
#include "TestConnection.h"
#include "TypeMapping.h"

#include <vector>

namespace
{

// Reads the columns of real tables into plain records and writes them out again as CREATE TABLE
// for other database products. ReadColumns fills one SourceColumn per column through a session,
// and CreateTable asks GetCompleteTargetColumnType for each type text under a version key made by
// Target. Texts for MariaDB and PostgreSQL are executed there, and others are compared with fixed
// golden strings, which depend on the order of the loops. The defaults in SourceColumn stand for
// facets that the source didn't report.
struct SourceColumn
{
    std::string name;
    int32_t typeId = -1;
    int64_t size = -1;
    int32_t scale = 0;
    int32_t leading = 0;
};

// Reads only the first table that matches the name. Problems are recorded without stopping, and a
// missing table gives an empty vector, which the callers reject by their column counts.
std::vector<SourceColumn> ReadColumns(const std::string& dsn, const char* schema, const char* table)
{
    std::vector<SourceColumn> columns;
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName(dsn.c_str());
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    // As with any SetParam value, the flag is passed by address, and it is set before Connect.
    const bool precache = false;
    ::SetParam(session.Get(), "PRECACHE_OBJECTS", &precache);
    EXPECT_EQ(session->Connect(), 0);
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> tables;
    EXPECT_EQ(session->get_Objects(0, "", schema, table, tables.GetAddressOf(), 0), 0);
    IMVDBPtr<IMVDBObjectInfo> object;
    if (!tables || tables->get_Next(object.GetAddressOf()) != 0 || !object)
        return columns;
    IMVDBPtr<IMVDBTableInfo> info;
    object->QueryInterface(IMVDBTableInfo::GetIDI(), info.GetVoidAddressOf());
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
    // The list is untyped: its items come as IMVDBUnknown, and each one is asked for its column
    // interface below.
    EXPECT_EQ(info->get_Objects(17, list.GetAddressOf()), 0);
    IMVDBPtr<IMVDBUnknown> item;
    while (list && list->get_Next(item.GetAddressOf()) == 0 && item)
    {
        IMVDBPtr<IMVDBColumnInfo> column;
        item->QueryInterface(IMVDBColumnInfo::GetIDI(), column.GetVoidAddressOf());
        SourceColumn read;
        char buffer[512] = {0};
        unsigned length = 0;
        column->get_ColumnName(buffer, sizeof buffer, &length);
        read.name = buffer;
        IMVDBPtr<IMVDBDataTypeInfo> type;
        column->get_DataTypeInfo(type.GetAddressOf());
        type->get_DataType(&read.typeId);
        int32_t value = 0;
        // Precision wins, and length is asked for only when the precision call fails. If neither
        // succeeds, size stays -1, which differs from a reported 0. A NUMERIC(10,2) column is thus
        // read as size 10 and scale 2, a VARCHAR(20) as size 20.
        if (type->get_Precision(&value) == 0 || type->get_Length(&value) == 0)
            read.size = value;
        if (type->get_MaxScale(&value) == 0)
            read.scale = value;
        // Without an interval precision, leading keeps its 0, just as scale does above when the
        // type has none.
        if (type->get_IntervalPrecision(&value) == 0)
            read.leading = value;
        columns.push_back(read);
    }
    return columns;
}

// SubType stays -1 unless a caller gives one; of the targets below only DB2 does, with 0.
DB_VERSION_INFO Target(int32_t type, int32_t major, int32_t minor, int32_t subType = -1)
{
    DB_VERSION_INFO key;
    key.primary.DbmsType = type;
    key.primary.SubType = subType;
    key.primary.MajorVersion = major;
    key.primary.MinorVersion = minor;
    return key;
}

// CREATE TABLE of the columns with their complete texts for a target.
std::string CreateTable(const std::string& name, const std::vector<SourceColumn>& columns,
                        const DB_VERSION_INFO& target, const char* quote)
{
    // The table name is written without quotes and the quote text goes around column names only,
    // with nothing doubled inside them. Names must therefore be plain, as those of the fixtures
    // are. With an empty quote, the columns id and c_char begin "CREATE TABLE t (id INT, c_char
    // CHAR(10)".
    std::string sql = "CREATE TABLE " + name + " (";
    for (size_t i = 0; i < columns.size(); ++i)
    {
        const SourceColumn& c = columns[i];
        sql += (i == 0 ? "" : ", ") + std::string(quote) + c.name + quote + " " +
               GetCompleteTargetColumnType(target, c.name, c.typeId, c.size, c.scale, c.leading, false);
    }
    return sql + ")";
}

} // namespace

TEST(TargetTypesOdbc, CompleteTextsOfTheAllTypesFixturesCreateTables)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    ASSERT_EQ(MvTest::EnsureSourceFixture("mv_pg"), "");
    ASSERT_EQ(MvTest::EnsureSourceFixture("mv_mysql"), "");
    const std::vector<SourceColumn> pg = ReadColumns("mv_pg", "mv_src_a", "t_types");
    const std::vector<SourceColumn> mysql = ReadColumns("mv_mysql", "%", "fx_types");
    // These minimum counts stop the test when a read came back empty or short; otherwise the
    // statements below would cover few columns or none.
    ASSERT_GT(pg.size(), 20u);
    ASSERT_GT(mysql.size(), 10u);

    // The keys ask for the types of MySQL 5.1 and PostgreSQL 8.4, whatever version the test
    // servers have. Newer servers are expected to accept the older type names.
    const DB_VERSION_INFO toMySql = Target(4, 5, 1);
    const DB_VERSION_INFO toPg = Target(7, 8, 4);
    MvTest::CTestConnection maria;
    ASSERT_EQ(maria.Connect("mv_mysql"), "");
    MvTest::CTestConnection postgres;
    ASSERT_EQ(postgres.Connect("mv_pg"), "");
    int n = 0;
    // Both sources go to both servers, so each product also gets its own types back. The list
    // holds pointers, which avoids copying the vectors, and the counter gives the names
    // mv_target_types_0 and mv_target_types_1.
    for (const auto* columns : {&pg, &mysql})
    {
        const std::string name = "mv_target_types_" + std::to_string(n++);
        const std::string toMaria = CreateTable(name, *columns, toMySql, "`");
        // The table is dropped before and after: first to clear what an earlier run may have left,
        // then to leave nothing behind. A failed CREATE doesn't stop the loop, and its whole
        // statement is printed.
        EXPECT_EQ(maria.Execute("DROP TABLE IF EXISTS " + name), "");
        EXPECT_EQ(maria.Execute(toMaria), "") << toMaria;
        EXPECT_EQ(maria.Execute("DROP TABLE IF EXISTS " + name), "");
        // Only the quote and the target key differ from the MariaDB statement; PostgreSQL takes
        // double quotes where MariaDB takes backticks.
        const std::string toPostgres = CreateTable(name, *columns, toPg, "\"");
        EXPECT_EQ(postgres.Execute("DROP TABLE IF EXISTS " + name), "");
        EXPECT_EQ(postgres.Execute(toPostgres), "") << toPostgres;
        EXPECT_EQ(postgres.Execute("DROP TABLE IF EXISTS " + name), "");
    }
    // Products that cannot run here: golden texts (Oracle 10.2, SQL Server 11, DB2 8.1).
    const char* const golden[] = {
        "CREATE TABLE t (id NUMBER(32,0), c_char CHAR(10), c_varchar VARCHAR2(20), c_text CLOB, c_num "
        "NUMBER(10,2), c_int NUMBER(32,0), c_big NUMBER(20,0), c_small NUMBER(16,0), c_real BINARY_FLOAT, "
        "c_double BINARY_DOUBLE, c_bool NUMBER(1,0), c_date DATE, c_ts TIMESTAMP(3), c_tstz TIMESTAMP(6), "
        "c_time TIMESTAMP(6), c_bytea BLOB, c_uuid RAW(2000), c_json CLOB, c_jsonb CLOB, c_numarr "
        "VARCHAR2(10), c_vcarr VARCHAR2(20), c_intarr CLOB)",
        "CREATE TABLE t (id NUMBER(10,0), c_char CHAR(10), c_varchar VARCHAR2(20), c_text CLOB, c_num "
        "NUMBER(10,2), c_int NUMBER(10,0), c_big NUMBER(19,0), c_date DATE, c_ts TIMESTAMP(0), c_json CLOB, "
        "c_enum NCHAR(1))",
        "CREATE TABLE t (id INT, c_char CHAR(10), c_varchar VARCHAR(20), c_text VARCHAR(MAX), c_num "
        "NUMERIC(10,2), c_int INT, c_big BIGINT, c_small SMALLINT, c_real REAL, c_double FLOAT, c_bool BIT, "
        "c_date DATE, c_ts DATETIME2(3), c_tstz DATETIME2(6), c_time TIME(6), c_bytea VARBINARY(MAX), c_uuid "
        "UNIQUEIDENTIFIER, c_json VARCHAR(MAX), c_jsonb VARCHAR(MAX), c_numarr VARCHAR(10), c_vcarr "
        "VARCHAR(20), c_intarr VARCHAR(MAX))",
        "CREATE TABLE t (id INT, c_char CHAR(10), c_varchar VARCHAR(20), c_text VARCHAR(MAX), c_num "
        "DECIMAL(10,2), c_int INT, c_big BIGINT, c_date DATE, c_ts DATETIME2(0), c_json VARCHAR(MAX), c_enum "
        "NCHAR(1))",
        "CREATE TABLE t (id INTEGER, c_char CHAR(10), c_varchar VARCHAR(20), c_text CLOB(2G), c_num "
        "NUMERIC(10,2), c_int INTEGER, c_big BIGINT, c_small SMALLINT, c_real REAL, c_double DOUBLE, c_bool "
        "SMALLINT, c_date DATE, c_ts TIMESTAMP, c_tstz TIMESTAMP, c_time TIME, c_bytea BLOB(2G), c_uuid "
        "CHAR(254) FOR BIT DATA, c_json CLOB(2G), c_jsonb CLOB(2G), c_numarr VARCHAR(10), c_vcarr "
        "VARCHAR(20), c_intarr CLOB(2G))",
        "CREATE TABLE t (id INTEGER, c_char CHAR(10), c_varchar VARCHAR(20), c_text CLOB(64K), c_num "
        "DECIMAL(10,2), c_int INTEGER, c_big BIGINT, c_date DATE, c_ts TIMESTAMP, c_json CLOB(2G), c_enum "
        "GRAPHIC(1))",
    };
    size_t at = 0;
    // The index moves on with each comparison, so the target order and the source order must both
    // match the array. SQL Server is the second target and MariaDB the second source, which makes
    // their text golden[3].
    for (const auto& target : {Target(1, 10, 2), Target(2, 11, 0), Target(0, 8, 1, 0)})
        for (const auto* columns : {&pg, &mysql})
            EXPECT_EQ(CreateTable("t", *columns, target, ""), golden[at++]);
}

// The MySQL types the all-types fixture leaves out: small, medium and unsigned integers, floating
// types, bits, times, years, long texts and binaries, sets and wide decimals. MariaDB's driver
// gives a BIT(n) its byte count and a timestamp no fraction digits: bit(1), whole seconds.
TEST(TargetTypesOdbc, MoreMySqlTypesReachEveryTarget)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    MvTest::CTestConnection maria;
    ASSERT_EQ(maria.Connect("mv_mysql"), "");
    // The table belongs to this test alone, so a leftover with other columns is removed before it
    // is created.
    ASSERT_EQ(maria.Execute("DROP TABLE IF EXISTS mv_tt_more"), "");
    ASSERT_EQ(maria.Execute("CREATE TABLE mv_tt_more (c_tiny tinyint, c_utiny tinyint unsigned, c_usmall "
                            "smallint unsigned, c_medium mediumint, c_umedium mediumint unsigned, c_uint int "
                            "unsigned, c_ubig bigint unsigned, c_float float, c_double double, c_bit bit(1), "
                            "c_time time, c_year year, c_mtext mediumtext, c_ltext longtext, c_blob blob, "
                            "c_binary binary(4), c_varbinary varbinary(10), c_set set('x','y'), c_ts "
                            "timestamp NULL, c_dec decimal(30,5))"),
              "");
    const std::vector<SourceColumn> columns = ReadColumns("mv_mysql", "%", "mv_tt_more");
    // One record for each of the twenty columns declared above. An exact count is possible here
    // because the test creates the table itself.
    ASSERT_EQ(columns.size(), 20u);

    MvTest::CTestConnection postgres;
    ASSERT_EQ(postgres.Connect("mv_pg"), "");
    // The copy has its own name, since the original still exists on the same MariaDB server.
    const std::string toMaria = CreateTable("mv_tt_more_copy", columns, Target(4, 5, 1), "`");
    EXPECT_EQ(maria.Execute("DROP TABLE IF EXISTS mv_tt_more_copy"), "");
    EXPECT_EQ(maria.Execute(toMaria), "") << toMaria;
    EXPECT_EQ(maria.Execute("DROP TABLE IF EXISTS mv_tt_more_copy"), "");
    const std::string toPostgres = CreateTable("mv_tt_more_copy", columns, Target(7, 8, 4), "\"");
    EXPECT_EQ(postgres.Execute("DROP TABLE IF EXISTS mv_tt_more_copy"), "");
    EXPECT_EQ(postgres.Execute(toPostgres), "") << toPostgres;
    EXPECT_EQ(postgres.Execute("DROP TABLE IF EXISTS mv_tt_more_copy"), "");
    // From here on only the records in memory are used, so the source table can go.
    EXPECT_EQ(maria.Execute("DROP TABLE IF EXISTS mv_tt_more"), "");

    // One text per target this time. The set of 'x' and 'y' has length 3, the size of its longest
    // value "x,y". Signed tinyint becomes SMALLINT for SQL Server, whose TINYINT only holds 0 to
    // 255, while the unsigned one fits TINYINT. PostgreSQL has no one-byte integer, so both become
    // SMALLINT there, and its BYTEA takes no length, so the 4 of binary(4) disappears. The size
    // and scale of decimal(30,5) reach every target.
    const char* const golden[] = {
        "CREATE TABLE t (c_tiny TINYINT, c_utiny TINYINT UNSIGNED, c_usmall SMALLINT UNSIGNED, c_medium "
        "MEDIUMINT, c_umedium INT UNSIGNED, c_uint INT UNSIGNED, c_ubig BIGINT UNSIGNED, c_float FLOAT, "
        "c_double DOUBLE, c_bit BOOLEAN, c_time TIME, c_year SMALLINT, c_mtext MEDIUMTEXT, c_ltext LONGTEXT, "
        "c_blob BLOB, c_binary BINARY(4), c_varbinary VARBINARY(10), c_set NATIONAL CHAR(3), c_ts DATETIME, "
        "c_dec DECIMAL(30,5))",
        "CREATE TABLE t (c_tiny SMALLINT, c_utiny SMALLINT, c_usmall SMALLINT, c_medium INTEGER, c_umedium "
        "INTEGER, c_uint INTEGER, c_ubig BIGINT, c_float DOUBLE PRECISION, c_double DOUBLE PRECISION, c_bit "
        "BOOLEAN, c_time TIME, c_year SMALLINT, c_mtext TEXT, c_ltext TEXT, c_blob BYTEA, c_binary BYTEA, "
        "c_varbinary BYTEA, c_set CHAR(3), c_ts TIMESTAMP, c_dec DECIMAL(30,5))",
        "CREATE TABLE t (c_tiny NUMBER(3,0), c_utiny NUMBER(3,0), c_usmall NUMBER(5,0), c_medium "
        "NUMBER(7,0), c_umedium NUMBER(8,0), c_uint NUMBER(10,0), c_ubig NUMBER(20,0), c_float BINARY_FLOAT, "
        "c_double BINARY_DOUBLE, c_bit NUMBER(1,0), c_time TIMESTAMP(0), c_year NUMBER(4,0), c_mtext CLOB, "
        "c_ltext CLOB, c_blob BLOB, c_binary RAW(4), c_varbinary RAW(10), c_set NCHAR(3), c_ts TIMESTAMP(0), "
        "c_dec NUMBER(30,5))",
        "CREATE TABLE t (c_tiny SMALLINT, c_utiny TINYINT, c_usmall SMALLINT, c_medium INT, c_umedium INT, "
        "c_uint INT, c_ubig BIGINT, c_float FLOAT, c_double FLOAT, c_bit BIT, c_time TIME(0), c_year "
        "SMALLINT, c_mtext VARCHAR(MAX), c_ltext VARCHAR(MAX), c_blob VARBINARY(MAX), c_binary BINARY(4), "
        "c_varbinary VARBINARY(10), c_set NCHAR(3), c_ts DATETIME2(0), c_dec DECIMAL(30,5))",
        "CREATE TABLE t (c_tiny SMALLINT, c_utiny SMALLINT, c_usmall SMALLINT, c_medium INTEGER, c_umedium "
        "INTEGER, c_uint INTEGER, c_ubig BIGINT, c_float FLOAT, c_double DOUBLE, c_bit SMALLINT, c_time "
        "TIME, c_year SMALLINT, c_mtext CLOB(16M), c_ltext CLOB(2G), c_blob BLOB(64K), c_binary CHAR(4) FOR "
        "BIT DATA, c_varbinary VARCHAR(10) FOR BIT DATA, c_set GRAPHIC(3), c_ts TIMESTAMP, c_dec "
        "DECIMAL(30,5))",
    };
    size_t at = 0;
    // The order must follow the array: MySQL, PostgreSQL, Oracle, SQL Server, DB2. The first two
    // were also executed above, but here their exact wording counts, which a server accepting the
    // statement doesn't prove. Column names are unquoted for every target.
    for (const auto& target :
         {Target(4, 5, 1), Target(7, 8, 4), Target(1, 10, 2), Target(2, 11, 0), Target(0, 8, 1, 0)})
        EXPECT_EQ(CreateTable("t", columns, target, ""), golden[at++]);
}
