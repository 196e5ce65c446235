// Target catalogs of this group, in registration order: Oracle (8.3, 9.2, 10.2) and its loader
// targets, Paradox, the code and script languages, Pervasive, PostgreSQL (8.2, 8.4), SAP HANA,
// Solid, SQLBase, SQR, the five Sybase catalogs, Telon COBOL, WSDL, XML, Teradata, Visual Basic,
// Vertica, vPostgres, Windows Phone, and PHP last of all. Within a product the order decides
// the versioned look-up: the catalog registered last is met first.
#include "CatalogDefs.h"
#include "DbmsCatalog.h"
#include "GenericTargetTypes.h"
#include "TargetTablesIPhoneToOracleSqlForms.h"
#include "TargetTablesInformix4glToIngres.h"
#include "TargetTablesOracleToWindowsPhone.h"

// Appends this group's catalogs to the caller's list, each joining a product, edition and version
// key to a table of type rows and a registration name. Many targets point at a shared table, so
// the number of catalogs is larger than the number of tables, and editing a table can change
// several targets. Existing entries are kept and duplicates are not checked, so one call per list
// is expected. Order matters chiefly for Oracle, PostgreSQL and Sybase, which have several entries
// each.
void AppendTargetCatalogsOracleToWindowsPhone(std::vector<TargetCatalogDef>& out)
{
    // Major and minor version are separate integers, so 10.2 ranks above 9.2 as a number, which it
    // would not do as text. With the last entry met first, a look-up sees 10.2, then 9.2, then
    // 8.3.
    out.push_back({TargetCatalogKey(MVDB_DB_ORA, -1, 8, 3), Rows(Oracle83TargetTypeRows),
                   "RegisterOracle83TargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_ORA, -1, 9, 2), Rows(Oracle92TargetTypeRows),
                   "RegisterOracle92TargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_ORA, -1, 10, 2), Rows(Oracle102TargetTypeRows),
                   "RegisterOracle102TargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_OracleCTL, -1, 0, 0), Rows(GenericTargetTypeRows),
                   "RegisterOracleCtlTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_OracleUtilCL, -1, 0, 0), Rows(GenericTargetTypeRows),
                   "RegisterOracleUtilClTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_PROGRESS, -1, 0, 0), Rows(GenericTargetTypeRows),
                   "RegisterProgressTargetTypes"});
    // Paradox borrows the Ants rows, so changes made for Ants apply here as well.
    out.push_back({TargetCatalogKey(MVDB_DB_PARADOX, -1, 0, 0), Rows(AntsTargetTypeRows),
                   "RegisterParadoxTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_PERVASIVE, -1, 8, 0), Rows(PervasiveTargetTypeRows),
                   "RegisterPervasiveTargetTypes"});

    // The 8.2 entry must stay ahead of 8.4, so that the newer catalog is the first one met.
    out.push_back({TargetCatalogKey(MVDB_DB_POSTGRESQL, -1, 8, 2), Rows(Postgres82TargetTypeRows),
                   "RegisterPostgres82TargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_POSTGRESQL, -1, 8, 4), Rows(Postgres84TargetTypeRows),
                   "RegisterPostgres84TargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_SAP_HANA, -1, 0, 0), Rows(SapHanaTargetTypeRows),
                   "RegisterSapHanaTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_PBScripts, -1, 0, 0), Rows(GenericTargetTypeRows),
                   "RegisterPbScriptsTargetTypes"});
    // Perl, Python and, at the end of this function, PHP all use the Ksh rows.
    out.push_back(
        {TargetCatalogKey(MVDB_DB_PERL, -1, 0, 0), Rows(KshTargetTypeRows), "RegisterPerlTargetTypes"});
    out.push_back(
        {TargetCatalogKey(MVDB_DB_PYTHON, -1, 0, 0), Rows(KshTargetTypeRows), "RegisterPythonTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_ProgressDF, -1, 0, 0), Rows(GenericTargetTypeRows),
                   "RegisterProgressDfTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_ProgressWSM, -1, 0, 0), Rows(GenericTargetTypeRows),
                   "RegisterProgressWsmTargetTypes"});

    // The Solid table has a single row per type id, so size does not change the type name: a CHAR
    // of 10 and one of 100000 both stay CHAR.
    out.push_back(
        {TargetCatalogKey(MVDB_DB_SOLID, -1, 0, 0), Rows(SolidTargetTypeRows), "RegisterSolidTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_SQLBase, -1, 0, 0), Rows(GenericTargetTypeRows),
                   "RegisterSqlBaseTargetTypes"});
    out.push_back(
        {TargetCatalogKey(MVDB_DB_SQR, -1, 0, 0), Rows(GenericTargetTypeRows), "RegisterSqrTargetTypes"});

    // Sybase: an edition without a catalog of its own gets the one registered last (any edition 12.5).
    out.push_back({TargetCatalogKey(MVDB_DB_SYBASE, MVDB_SYBASE_ADAPTIVE_SERVER_ANYWHERE, 9, 0),
                   Rows(SybaseAsa9TargetTypeRows), "RegisterSybaseAsa9TargetTypes"});
    // Unlike the 9.0 rows, these name VARWCHAR as NVARCHAR. In the 9.0 table a VARWCHAR of 16382
    // is VARCHAR and one of 16383 falls to the added TEXT row.
    out.push_back({TargetCatalogKey(MVDB_DB_SYBASE, MVDB_SYBASE_ADAPTIVE_SERVER_ANYWHERE, 12, 0),
                   Rows(SybaseAsa12TargetTypeRows), "RegisterSybaseAsa12TargetTypes"});
    // The IQ rows split integers by precision: INTEGER is INT up to 9 digits and BIGINT at 10,
    // while BIGINT stays BIGINT up to 18 digits and becomes DECIMAL above that, up to 38.
    out.push_back({TargetCatalogKey(MVDB_DB_SYBASE, MVDB_SYBASE_IQ, 9, 0), Rows(SybaseIq9TargetTypeRows),
                   "RegisterSybaseIq9TargetTypes"});
    // The limits here are larger than in 12.5. A CHAR of 2000 stays CHAR, since the row reaches
    // 32767, but becomes TEXT in 12.5, where the CHAR row ends at 1960.
    out.push_back({TargetCatalogKey(MVDB_DB_SYBASE, MVDB_SYBASE_UNKNOWN, 9, 0), Rows(Sybase90TargetTypeRows),
                   "RegisterSybase90TargetTypes"});
    // This has to remain the last Sybase entry, because its place in the order is what makes it
    // the fallback. A new Sybase catalog belongs above it unless it is meant to take over that
    // role.
    out.push_back({TargetCatalogKey(MVDB_DB_SYBASE, MVDB_SYBASE_UNKNOWN, 12, 5),
                   Rows(Sybase125TargetTypeRows), "RegisterSybase125TargetTypes"});

    out.push_back({TargetCatalogKey(MVDB_DB_TELON_COBOL, -1, 0, 0), Rows(GenericTargetTypeRows),
                   "RegisterTelonCobolTargetTypes"});
    out.push_back(
        {TargetCatalogKey(MVDB_DB_WSDL, -1, 0, 0), Rows(GenericTargetTypeRows), "RegisterWsdlTargetTypes"});
    out.push_back(
        {TargetCatalogKey(MVDB_DB_XML, -1, 0, 0), Rows(GenericTargetTypeRows), "RegisterXmlTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_TERADATA, -1, 0, 0), Rows(TeradataTargetTypeRows),
                   "RegisterTeradataTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_VB, -1, 0, 0), Rows(VisualBasicTargetTypeRows),
                   "RegisterVisualBasicTargetTypes"});
    // Uses the Visual Basic rows, while VB.NET below has a table of its own.
    out.push_back({TargetCatalogKey(MVDB_DB_VBFORCRYSTAL, -1, 0, 0), Rows(VisualBasicTargetTypeRows),
                   "RegisterVbForCrystalTargetTypes"});
    out.push_back(
        {TargetCatalogKey(MVDB_DB_VBNET, -1, 0, 0), Rows(VbNetTargetTypeRows), "RegisterVbNetTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_VERTICA_ANALYTIC_DATABASE, -1, 0, 0), Rows(VerticaTargetTypeRows),
                   "RegisterVerticaTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_VPOSTGRES, -1, 0, 0), Rows(VPostgresTargetTypeRows),
                   "RegisterVPostgresTargetTypes"});
    // Windows Phone code is C#: the C# rows, DECIMAL kept exact as "decimal".
    out.push_back({TargetCatalogKey(MVDB_DB_WINDOWS_PHONE_SILVERLIGHT, -1, 0, 0), Rows(CSharpTargetTypeRows),
                   "RegisterWindowsPhoneSilverlightTargetTypes"});
    // Silverlight and XNA have separate keys but the same C# rows, so a change to the C# table
    // reaches both as well as the C# target itself.
    out.push_back({TargetCatalogKey(MVDB_DB_WINDOWS_PHONE_XNA, -1, 0, 0), Rows(CSharpTargetTypeRows),
                   "RegisterWindowsPhoneXnaTargetTypes"});

    out.push_back(
        {TargetCatalogKey(MVDB_DB_PHP, -1, 0, 0), Rows(KshTargetTypeRows), "RegisterPhpTargetTypes"});
}
