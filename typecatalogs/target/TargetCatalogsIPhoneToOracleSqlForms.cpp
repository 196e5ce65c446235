// Target catalogs of this group, in registration order: SQL Server and MySQL in ascending
// version (the versioned lookup depends on it), then the single-version code and SQL targets.
#include "CatalogDefs.h"
#include "DbmsCatalog.h"
#include "GenericTargetTypes.h"
#include "TargetTablesIPhoneToOracleSqlForms.h"

// Fills the caller's list with one entry for each target of this group, pairing a key of product,
// edition and version with a table of type rows and a registration name. Entries are added at the
// end and nothing already in the list is cleared or checked, so a second call on the same list
// would add them all again. Edition is -1 throughout, because no product here is split by edition.
// The order of the push_back calls is the registration order, so entries of one product must keep
// their relative places.
void AppendTargetCatalogsIPhoneToOracleSqlForms(std::vector<TargetCatalogDef>& out)
{
    out.push_back(
        {TargetCatalogKey(MVDB_DB_MSSQL, -1, 8, 0), Rows(Mssql8TargetTypeRows), "RegisterMssql8TargetTypes"});
    out.push_back(
        {TargetCatalogKey(MVDB_DB_MSSQL, -1, 9, 0), Rows(Mssql9TargetTypeRows), "RegisterMssql9TargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_MSSQL, -1, 10, 0), Rows(Mssql10TargetTypeRows),
                   "RegisterMssql10TargetTypes"});
    // Version 11 has its own key but points at the version 10 rows, so an edit to that table
    // changes the type texts of both versions.
    out.push_back({TargetCatalogKey(MVDB_DB_MSSQL, -1, 11, 0), Rows(Mssql10TargetTypeRows),
                   "RegisterMssql11TargetTypes"});
    // MySQL versions rise by major and then minor number: 4.0, 4.1, 5.0, 5.1. A newer version has
    // to come after the 5.1 entry to keep that sequence.
    out.push_back({TargetCatalogKey(MVDB_DB_MySQL, -1, 4, 0), Rows(MySql40TargetTypeRows),
                   "RegisterMySql40TargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_MySQL, -1, 4, 1), Rows(MySql41TargetTypeRows),
                   "RegisterMySql41TargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_MySQL, -1, 5, 0), Rows(MySql50TargetTypeRows),
                   "RegisterMySql50TargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_MySQL, -1, 5, 1), Rows(MySql51TargetTypeRows),
                   "RegisterMySql51TargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_NETEZZA, -1, 0, 0), Rows(NetezzaTargetTypeRows),
                   "RegisterNetezzaTargetTypes"});
    out.push_back(
        {TargetCatalogKey(MVDB_DB_JAVA, -1, 0, 0), Rows(JavaTargetTypeRows), "RegisterJavaTargetTypes"});
    // Shares the Java rows, so a type text changed for Java changes here too.
    out.push_back(
        {TargetCatalogKey(MVDB_DB_JPL, -1, 0, 0), Rows(JavaTargetTypeRows), "RegisterJplTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_OBJECTIVEC, -1, 0, 0), Rows(IPhoneTargetTypeRows),
                   "RegisterObjectiveCTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_IPHONE, -1, 0, 0), Rows(IPhoneTargetTypeRows),
                   "RegisterIPhoneTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_ORACLE_SQL_FORMS, -1, 0, 0), Rows(OracleSqlFormsTargetTypeRows),
                   "RegisterOracleSqlFormsTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_NEOVIEW, -1, 0, 0), Rows(NeoviewTargetTypeRows),
                   "RegisterNeoviewTargetTypes"});
    out.push_back(
        {TargetCatalogKey(MVDB_DB_KSH, -1, 0, 0), Rows(KshTargetTypeRows), "RegisterKshTargetTypes"});
    // This target and the two after it use the generic rows, so giving one of them a special type
    // text means giving it a table of its own.
    out.push_back({TargetCatalogKey(MVDB_DB_NATURAL, -1, 0, 0), Rows(GenericTargetTypeRows),
                   "RegisterNaturalTargetTypes"});
    out.push_back(
        {TargetCatalogKey(MVDB_DB_JCL, -1, 0, 0), Rows(GenericTargetTypeRows), "RegisterJclTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_ORACLE_FORMS, -1, 0, 0), Rows(GenericTargetTypeRows),
                   "RegisterOracleFormsTargetTypes"});
}
