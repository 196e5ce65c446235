// The SQL texts the run sends to its source for one table: the select that reads its rows, the
// row count and, for the products that have one, the statement giving its row number and size.
#pragma once

#include <string>

#include "DbmsDescriptor.h"
#include "IMVDBDatabaseInfo.h"

// Whether a generated column's expression reads the same in PostgreSQL and MySQL (names, numbers,
// + - * and parentheses, PostgreSQL's casts, no function call): the table DDL writes such a
// column as a generated one there ("ddl.portable-generated" of the rules) and the export leaves it out.
bool PortableGeneratedExpression(const std::string& text);

// An attribute of the first Row of a query's answer ("<Result><Row l=.../></Result>"); empty
// when the answer holds none.
std::string FirstRowValue(const std::string& answer, const char* attribute);

class TableStatistics
{
public:
    // source: the run's source product; database: the source session, whose normaliser and
    // IsAnsi option shape the names (null: names are written as stored).
    // target: the run's target product (-1: none), which decides whether generated columns are
    // read (a target that writes them as generated columns computes their values).
    TableStatistics(const DB_VERSION_INFO& source, IMVDBDatabaseInfo2* database, int target = -1);

    // "select * from S.T", or the explicit column list of the products that need one or of a
    // table whose generated columns are left out.
    std::string GetSelectQuery(IMVDBTableInfo* table, bool bareName) const;
    // The columns a table's export reads in place of "*" ("`a`, `b`"), and those its load names:
    // when the source and the target are both PostgreSQL or both MySQL a table's generated
    // columns are left out (the target computes them), and between the two those whose
    // expression reads the same in both (PortableGeneratedExpression). Both empty when "*" serves.
    struct ExportColumns
    {
        std::string select;
        std::string load;
    };
    ExportColumns GetExportColumns(IMVDBTableInfo* table) const;
    // "select count(*) from S.T".
    std::string GetCountQuery(IMVDBTableInfo* table, bool bareName) const;
    // The row number and size statement; empty for products without one.
    std::string GetSizeQuery(IMVDBTableInfo* table) const;
    // "select c1, c2 from " for DB2, HiRDB and SAP HANA tables with XML columns and for every
    // Lotus Notes table; empty otherwise.
    std::string GetSelectList(IMVDBTableInfo* table) const;
    // The schema and table name as SQL text names them.
    void GetTableNames(IMVDBTableInfo* table, std::string& schema, std::string& name) const;

private:
    // PostgreSQL to MySQL or back: the columns but the generated ones whose expression the
    // target's DDL writes as such.
    ExportColumns GetCrossExportColumns(IMVDBTableInfo* table, bool pgSource) const;
    // "S.T", or T alone when bare or without schema.
    std::string QualifiedName(IMVDBTableInfo* table, bool bareName) const;
    // "ONLY " before a PostgreSQL table that other tables inherit from; else empty.
    std::string OnlyItsOwnRows(IMVDBTableInfo* table) const;
    std::string Normalize(const std::string& name, int kind) const;

    DB_VERSION_INFO m_source;
    IMVDBDatabaseInfo2* m_database;
    int m_target;
};
