// Select, count and size texts for products that cannot run here, against golden texts.
#include <gtest/gtest.h>

#include "CMVDBDatabaseInfo.h"
#include "ReportTestObjects.h"
#include "TableStatistics.h"

using MvReportTest::CTestTable;

namespace
{

// Fills in the product number and subtype and leaves the other arguments at fixed values, so two
// cases can differ only in those two. A subtype left out is passed as -1, like the unset
// arguments.
DB_VERSION_INFO Product(int dbms, int subType = -1)
{
    return DB_VERSION_INFO(dbms, subType, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1);
}

// The four texts built for one table. Build and the cases below fill it by position, so a change
// in member order has to be made in both as well.
struct Texts
{
    std::string select, bareSelect, count, size;
};

// Builds the texts without any connection: the database info comes from the product alone. A
// golden text therefore depends on the product, the table and the ANSI option, not on a server.
Texts Build(const DB_VERSION_INFO& product, IMVDBTableInfo* table, bool isAnsi = false)
{
    IMVDBPtr<CMVDBDatabaseInfo> database(new CMVDBDatabaseInfo(product));
    // The option is set before TableStatistics is made, so it already holds when the constructor
    // receives the database info.
    if (isAnsi)
        MvReportTest::SetOpt<bool>(database.Get(), "IsAnsi", true);
    const TableStatistics statistics(product, database.Get());
    // The flag true asks for the name without its schema: for sales and O'Brien on SQL Server,
    // false gives sales.[O'Brien] and true gives [O'Brien]. The count is taken in its qualified
    // form only.
    return {statistics.GetSelectQuery(table, false), statistics.GetSelectQuery(table, true),
            statistics.GetCountQuery(table, false), statistics.GetSizeQuery(table)};
}

TEST(TableStatisticsTest, TextsOfProductsWithoutATestServer)
{
    // These pointers own the tables while the cases keep only what Get() returns, so they have to
    // stay in scope until the loop has ended.
    IMVDBPtr<CTestTable> db2(new CTestTable("ADMIN", "DOCS"));
    db2->AddColumn("ID", "INTEGER");
    // One XML column changes the whole select list: the columns are named one by one and DOC is
    // wrapped in XMLSERIALIZE, where a table without such a column gets a plain star.
    db2->AddColumn("DOC", "XML");
    // Used for both DB2 subtypes: the select and count texts are the same, but subtype 1 has an
    // empty size text.
    IMVDBPtr<CTestTable> db2Plain(new CTestTable("ADMIN", "PLAIN"));
    db2Plain->AddColumn("ID", "INTEGER");
    // With an empty schema the qualified and the bare select must be equal, with no stray dot
    // before the name.
    IMVDBPtr<CTestTable> notes(new CTestTable("", "Orders"));
    notes->AddColumn("Customer", "TEXT");
    notes->AddColumn("Total", "NUMBER");
    // The pair Mixed and MIXED differs only in case: for product 28 the first is quoted and the
    // second stands bare.
    IMVDBPtr<CTestTable> mixed(new CTestTable("", "Mixed"));
    IMVDBPtr<CTestTable> upper(new CTestTable("", "MIXED"));
    // The apostrophe shows two kinds of quoting: as an identifier the name stays [O'Brien] or
    // "O'Brien", but as a string literal in the size text it is doubled to 'O''Brien'.
    IMVDBPtr<CTestTable> sales(new CTestTable("sales", "O'Brien"));

    const struct
    {
        const char* what;
        DB_VERSION_INFO product;
        IMVDBTableInfo* table;
        Texts texts;
    } cases[] = {
        {"DB2 with an XML column",
         Product(0, 0),
         db2.Get(),
         {"select \"ID\", XMLSERIALIZE(\"DOC\" AS CLOB) from \"ADMIN\".\"DOCS\"",
          "select \"ID\", XMLSERIALIZE(\"DOC\" AS CLOB) from \"DOCS\"",
          "select count(*) from \"ADMIN\".\"DOCS\"",
          "SELECT TABSCHEMA,TABNAME,(select count(*) from \"ADMIN\".\"DOCS\") RowNumber, "
          "SUM(DATA_OBJECT_P_SIZE) + SUM(INDEX_OBJECT_P_SIZE) + SUM(LONG_OBJECT_P_SIZE) + "
          "SUM(LOB_OBJECT_P_SIZE) + SUM(XML_OBJECT_P_SIZE) TOTAL_SIZE FROM SYSIBMADM.ADMINTABINFO WHERE "
          "TABSCHEMA NOT LIKE 'SYS%' and tabschema = 'ADMIN' and tabname = 'DOCS' GROUP BY TABSCHEMA, "
          "TABNAME;"}},
        {"DB2 without XML columns",
         Product(0, 0),
         db2Plain.Get(),
         {"select * from \"ADMIN\".\"PLAIN\"", "select * from \"PLAIN\"",
          "select count(*) from \"ADMIN\".\"PLAIN\"",
          "SELECT TABSCHEMA,TABNAME,(select count(*) from \"ADMIN\".\"PLAIN\") RowNumber, "
          "SUM(DATA_OBJECT_P_SIZE) + SUM(INDEX_OBJECT_P_SIZE) + SUM(LONG_OBJECT_P_SIZE) + "
          "SUM(LOB_OBJECT_P_SIZE) + SUM(XML_OBJECT_P_SIZE) TOTAL_SIZE FROM SYSIBMADM.ADMINTABINFO WHERE "
          "TABSCHEMA NOT LIKE 'SYS%' and tabschema = 'ADMIN' and tabname = 'PLAIN' GROUP BY TABSCHEMA, "
          "TABNAME;"}},
        {"DB2 for z/OS",
         Product(0, 1),
         db2Plain.Get(),
         {"select * from \"ADMIN\".\"PLAIN\"", "select * from \"PLAIN\"",
          "select count(*) from \"ADMIN\".\"PLAIN\"", ""}},
        {"Lotus Notes",
         Product(41),
         notes.Get(),
         {"select \"Customer\", \"Total\" from \"Orders\"", "select \"Customer\", \"Total\" from \"Orders\"",
          "select count(*) from \"Orders\"", ""}},
        {"Interbase mixed case",
         Product(28),
         mixed.Get(),
         {"select * from \"Mixed\"", "select * from \"Mixed\"", "select count(*) from \"Mixed\"", ""}},
        {"Interbase upper case",
         Product(28),
         upper.Get(),
         {"select * from MIXED", "select * from MIXED", "select count(*) from MIXED", ""}},
        {"SQL Server",
         Product(2),
         sales.Get(),
         {"select * from sales.[O'Brien]", "select * from [O'Brien]", "select count(*) from sales.[O'Brien]",
          "SELECT t.NAME AS TableName, s.Name AS SchemaName, p.rows AS RowNumber, SUM(a.total_pages) * 8 AS "
          "TotalSizeKB FROM sys.tables t INNER JOIN sys.indexes i ON t.OBJECT_ID = i.object_id INNER JOIN "
          "sys.partitions p ON i.object_id = p.OBJECT_ID AND i.index_id = p.index_id INNER JOIN "
          "sys.allocation_units a ON p.partition_id = a.container_id LEFT OUTER JOIN sys.schemas s ON "
          "t.schema_id = s.schema_id WHERE t.NAME = 'O''Brien' AND s.Name = 'sales' AND t.is_ms_shipped = 0 "
          "AND i.OBJECT_ID > 255 GROUP BY t.Name, s.Name, p.Rows"}},
        {"Informix",
         Product(6),
         sales.Get(),
         {"select * from sales.\"O'Brien\"", "select * from \"O'Brien\"",
          "select count(*) from sales.\"O'Brien\"",
          "select owner,tabname,nrows as rows_number,nrows*rowsize as size from systables where "
          "tabname='O''Brien' and owner='sales' and tabtype='T'"}},
    };
    // EXPECT rather than ASSERT lets the remaining texts and products be checked after a mismatch,
    // and the case's label tells which product failed.
    for (const auto& c : cases)
    {
        const Texts texts = Build(c.product, c.table);
        EXPECT_EQ(c.texts.select, texts.select) << c.what;
        EXPECT_EQ(c.texts.bareSelect, texts.bareSelect) << c.what;
        EXPECT_EQ(c.texts.count, texts.count) << c.what;
        EXPECT_EQ(c.texts.size, texts.size) << c.what;
    }
}

TEST(TableStatisticsTest, AnsiSchemaBareNamesAndNoTable)
{
    IMVDBPtr<CTestTable> t1(new CTestTable("dbo", "t1"));
    // With the ANSI option the schema is written in single quotes, 'dbo'.t1, while the table name
    // stays unquoted. The bare select drops the quoted schema with its dot.
    const Texts texts = Build(Product(2), t1.Get(), true);
    EXPECT_EQ("select * from 'dbo'.t1", texts.select);
    EXPECT_EQ("select count(*) from 'dbo'.t1", texts.count);
    EXPECT_EQ("select * from t1", texts.bareSelect);
    IMVDBPtr<CTestTable> bare(new CTestTable("", "T"));
    EXPECT_EQ("select * from T", Build(Product(2), bare.Get()).select);
    // A name the normaliser would rewrite for a target keeps its stored characters.
    IMVDBPtr<CTestTable> odd(new CTestTable("", "o'brien`s"));
    // Only the quoting character itself is doubled: o'brien`s becomes `o'brien``s`, its apostrophe
    // untouched.
    EXPECT_EQ("select count(*) from `o'brien``s`", Build(Product(4), odd.Get()).count);
    // PostgreSQL folds unquoted names to lower case: the normaliser keeps the name's case.
    EXPECT_EQ("select * from \"T\"", Build(Product(7), bare.Get()).select);
    // Neither a database info nor a table is given here: each text must come back empty instead of
    // the null table being read.
    const TableStatistics statistics(Product(0, 0), nullptr);
    EXPECT_EQ("", statistics.GetSelectQuery(nullptr, false));
    EXPECT_EQ("", statistics.GetCountQuery(nullptr, false));
    EXPECT_EQ("", statistics.GetSizeQuery(nullptr));
    EXPECT_EQ("", statistics.GetSelectList(nullptr));
}

// An expression is portable only if both servers give it the same meaning. Division shows why: for
// integers 7 / 2 is 3 in PostgreSQL but 3.5 in MySQL, and || joins strings in the one but is a
// logical OR by default in the other.
TEST(TableStatisticsTest, GeneratedExpressionsThatReadAlikeInPostgreSqlAndMySql)
{
    // A name followed by a parenthesis counts as a call even with a blank between them or with the
    // name quoted, while a parenthesis after an operator only groups. An empty expression is not
    // portable.
    const struct
    {
        const char* expression;
        bool portable;
    } cases[] = {
        {"`price` * `qty`", true},
        {"(price * (qty)::numeric)", true},
        {"\"a b\" + 1.5 - -c", true},
        // Function calls, division, literals and operators the two read differently.
        {"concat('item ',`id`)", false},
        {"upper (name)", false},
        {"`f` (x)", false},
        {"a / b", false},
        {"a % b", false},
        {"a || b", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.portable, PortableGeneratedExpression(c.expression)) << c.expression;
}

} // namespace
