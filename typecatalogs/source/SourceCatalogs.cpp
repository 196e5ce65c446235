// Source catalogs of every product and language, in registration order: each (DBMS id, subtype)
// key once, several keys sharing one row table where their rows are equal.
#include "CatalogDefs.h"
#include "SourceTypeTables.h"

#include <iterator>

namespace
{
constexpr int32_t AnySubType = -1;

template <size_t N> SourceCatalogDef Catalog(int32_t dbmsType, const SourceTypeRecord (&rows)[N])
{
    return SourceCatalogDef{dbmsType, AnySubType, Rows(rows)};
}

template <size_t N>
SourceCatalogDef Catalog(int32_t dbmsType, int32_t subType, const SourceTypeRecord (&rows)[N])
{
    return SourceCatalogDef{dbmsType, subType, Rows(rows)};
}
} // namespace

void AppendSourceCatalogs(std::vector<SourceCatalogDef>& out)
{
    const SourceCatalogDef catalogs[] = {
        Catalog(0, Db2SourceTypes),                // DB2
        Catalog(1, OracleSourceTypes),             // Oracle
        Catalog(2, MssqlSourceTypes),              // Microsoft SQL Server
        Catalog(3, 1, SybaseAseSourceTypes),       // Sybase Adaptive Server Enterprise
        Catalog(3, SybaseSourceTypes),             // Sybase, other editions
        Catalog(4, MysqlSourceTypes),              // MySQL
        Catalog(5, PervasiveSourceTypes),          // Pervasive
        Catalog(6, InformixSourceTypes),           // Informix
        Catalog(7, PostgresSourceTypes),           // PostgreSQL
        Catalog(8, PostgresFamilySourceTypes),     // EnterpriseDB, any edition
        Catalog(8, 0, PostgresFamilySourceTypes),  // EnterpriseDB PPSS
        Catalog(8, 1, PostgresFamilySourceTypes),  // EnterpriseDB PPAS
        Catalog(9, PostgresFamilySourceTypes),     // Greenplum
        Catalog(10, HirdbSourceTypes),             // HiRDB
        Catalog(11, AnsiSourceTypes),              // ANSI SQL
        Catalog(12, AccessSourceTypes),            // Microsoft Access
        Catalog(13, PostgresStyleSourceTypes),     // ANTS
        Catalog(14, PostgresStyleSourceTypes),     // Solid
        Catalog(15, VbSourceTypes),                // Visual Basic
        Catalog(16, VbNetSourceTypes),             // VB.NET
        Catalog(17, CSharpSourceTypes),            // C#
        Catalog(19, NeoviewSourceTypes),           // Neoview
        Catalog(20, GenericSqlSourceTypes),        // Perl
        Catalog(21, GenericSqlSourceTypes),        // Python
        Catalog(22, GenericSqlSourceTypes),        // KSH
        Catalog(23, NetezzaSourceTypes),           // Netezza
        Catalog(24, HpNonStopSourceTypes),         // HP NonStop
        Catalog(25, VerticaSourceTypes),           // Vertica
        Catalog(26, GenericSqlSourceTypes),        // PHP
        Catalog(27, TeradataSourceTypes),          // Teradata
        Catalog(28, InterbaseFirebirdSourceTypes), // Interbase
        Catalog(29, InterbaseFirebirdSourceTypes), // Firebird
        Catalog(30, SapHanaSourceTypes),           // SAP HANA
        Catalog(31, MssqlSourceTypes),             // Cache
        Catalog(32, PostgresFamilySourceTypes),    // vPostgres
        Catalog(33, ProgressSqlSourceTypes),       // Adabas
        Catalog(34, ProgressSqlSourceTypes),       // 4D SQL Server
        Catalog(35, MysqlSourceTypes),             // Ingres
        Catalog(42, JavaSourceTypes),              // Java
        Catalog(43, CppSourceTypes),               // C++
        Catalog(45, Informix4glSourceTypes),       // Informix 4GL
        Catalog(46, ProgressSqlSourceTypes),       // Progress
        Catalog(47, FourDSourceTypes),             // Progress 4GL
        Catalog(48, PostgresStyleSourceTypes),     // Paradox
        Catalog(53, GenericSqlSourceTypes),        // ASP
        Catalog(54, SasSourceTypes),               // SAS
        Catalog(57, GenericSqlSourceTypes),        // PowerBuilder scripts
        Catalog(58, GenericSqlSourceTypes),        // Oracle control files
        Catalog(59, GenericSqlSourceTypes),        // Oracle utility command lines
        Catalog(60, GenericSqlSourceTypes),        // Progress DF
        Catalog(61, SqlBaseSourceTypes),           // SQLBase
        Catalog(62, GenericSqlSourceTypes),        // HTML
        Catalog(63, GenericSqlSourceTypes),        // COBOL
        Catalog(64, GenericSqlSourceTypes),        // Natural
        Catalog(66, GenericSqlSourceTypes),        // ABAP4
        Catalog(67, GenericSqlSourceTypes),        // JCL
        Catalog(68, GenericSqlSourceTypes),        // WSDL
        Catalog(69, GenericSqlSourceTypes),        // XML
        Catalog(70, GenericSqlSourceTypes),        // Progress WSM
        Catalog(71, JavaSourceTypes),              // JPL
        Catalog(72, SqrSourceTypes),               // SQR
        Catalog(73, VbSourceTypes),                // VB for Crystal
        Catalog(75, FourDSourceTypes),             // 4D
        Catalog(76, GenericSqlSourceTypes),        // 4D web
        Catalog(77, GenericSqlSourceTypes),        // Oracle Forms
        Catalog(79, CppSourceTypes),               // Objective-C
        Catalog(80, CppSourceTypes),               // iPhone
        Catalog(81, JavaSourceTypes),              // Android
        Catalog(82, CSharpSourceTypes),            // Windows Phone XNA
        Catalog(83, CSharpSourceTypes),            // Windows Phone Silverlight
        Catalog(84, GenericSqlSourceTypes),        // Telon COBOL
    };
    out.insert(out.end(), std::begin(catalogs), std::end(catalogs));
}
