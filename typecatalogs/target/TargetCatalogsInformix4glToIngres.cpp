// Target catalogs of this group, in registration order: the single-catalog targets Access to C#,
// then DB2 (z/OS before the other editions, so that only SubType 1 reaches the z/OS rows),
// HiRDB, Ingres, Informix, Greenplum, EnterpriseDB (any edition, PPSS, PPAS), Interbase,
// Firebird, HTML and HP NonStop.
#include "CatalogDefs.h"
#include "DbmsCatalog.h"
#include "GenericTargetTypes.h"
#include "TargetTablesIPhoneToOracleSqlForms.h"
#include "TargetTablesInformix4glToIngres.h"

namespace
{
// Edition numbers for the EnterpriseDB keys below. Zero is a real edition here, so it must not be
// used to mean "any edition"; that is -1.
constexpr int32_t EnterpriseDbPpss = 0;
constexpr int32_t EnterpriseDbPpas = 1;
} // namespace

// Adds this group's entries to the end of the caller's list and leaves earlier ones in place. Most
// products appear once, with edition -1 and version 0.0; DB2 and EnterpriseDB appear more than
// once and are told apart by edition, not by version.
void AppendTargetCatalogsInformix4glToIngres(std::vector<TargetCatalogDef>& out)
{
    out.push_back({TargetCatalogKey(MVDB_DB_ACCESS, -1, 0, 0), Rows(AccessTargetTypeRows),
                   "RegisterAccessTargetTypes"});
    out.push_back(
        {TargetCatalogKey(MVDB_DB_CACHE, -1, 0, 0), Rows(CacheTargetTypeRows), "RegisterCacheTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_4GL_INFORMIX, -1, 0, 0), Rows(Informix4glTargetTypeRows),
                   "RegisterInformix4glTargetTypes"});
    out.push_back(
        {TargetCatalogKey(MVDB_DB_ANTS, -1, 0, 0), Rows(AntsTargetTypeRows), "RegisterAntsTargetTypes"});
    // Android reuses the Java rows, so the two cannot differ in a type text without a separate
    // table.
    out.push_back({TargetCatalogKey(MVDB_DB_ANDROID, -1, 0, 0), Rows(JavaTargetTypeRows),
                   "RegisterAndroidTargetTypes"});
    // C++ takes the same rows as the Objective-C and iPhone targets; a change made for one of them
    // reaches all three.
    out.push_back(
        {TargetCatalogKey(MVDB_DB_CPP, -1, 0, 0), Rows(IPhoneTargetTypeRows), "RegisterCppTargetTypes"});
    out.push_back(
        {TargetCatalogKey(MVDB_DB_CS, -1, 0, 0), Rows(CSharpTargetTypeRows), "RegisterCSharpTargetTypes"});

    // Both DB2 entries carry version 8.1, so the version cannot separate them. Only the edition in
    // the key and the order of these two calls do, which is why they must not be swapped or
    // merged.
    out.push_back({TargetCatalogKey(MVDB_DB_DB2, MVDB_DB2_UDB_FOR_zOS_AND_OS390, 8, 1),
                   Rows(Db2ZosTargetTypeRows), "RegisterDb2ZosTargetTypes"});
    out.push_back(
        {TargetCatalogKey(MVDB_DB_DB2, -1, 8, 1), Rows(Db2OtherTargetTypeRows), "RegisterDb2TargetTypes"});
    out.push_back(
        {TargetCatalogKey(MVDB_DB_HIRDB, -1, 0, 0), Rows(HirdbTargetTypeRows), "RegisterHirdbTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_INGRES, -1, 0, 0), Rows(IngresTargetTypeRows),
                   "RegisterIngresTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_INFORMIX, -1, 0, 0), Rows(InformixTargetTypeRows),
                   "RegisterInformixTargetTypes"});
    // Greenplum and all three EnterpriseDB entries point at one table, so an edit there affects
    // four catalogs.
    out.push_back({TargetCatalogKey(MVDB_DB_GREENPLUM, -1, 0, 0), Rows(EnterpriseDbTargetTypeRows),
                   "RegisterGreenplumTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_ENTERPRISEDB, -1, 0, 0), Rows(EnterpriseDbTargetTypeRows),
                   "RegisterEnterpriseDbTargetTypes"});
    // The two named editions give the same type texts as the any-edition entry above; what they
    // add is a key for each edition. Different texts for one edition would need a new table here.
    out.push_back({TargetCatalogKey(MVDB_DB_ENTERPRISEDB, EnterpriseDbPpss, 0, 0),
                   Rows(EnterpriseDbTargetTypeRows), "RegisterEnterpriseDbPpssTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_ENTERPRISEDB, EnterpriseDbPpas, 0, 0),
                   Rows(EnterpriseDbTargetTypeRows), "RegisterEnterpriseDbPpasTargetTypes"});
    // Interbase and Firebird share one table and differ only in key and registration name.
    out.push_back({TargetCatalogKey(MVDB_DB_INTERBASE, -1, 0, 0), Rows(FirebirdTargetTypeRows),
                   "RegisterInterbaseTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_FIREBIRD, -1, 0, 0), Rows(FirebirdTargetTypeRows),
                   "RegisterFirebirdTargetTypes"});
    out.push_back(
        {TargetCatalogKey(MVDB_DB_HTML, -1, 0, 0), Rows(GenericTargetTypeRows), "RegisterHtmlTargetTypes"});
    out.push_back({TargetCatalogKey(MVDB_DB_HPNonStop, -1, 0, 0), Rows(HpNonStopTargetTypeRows),
                   "RegisterHpNonStopTargetTypes"});
}
