// Target catalogs of this group, in registration order: SQL Server and MySQL in ascending
// version (the versioned lookup depends on it), then the single-version code and SQL targets.
#include "CatalogDefs.h"
#include "GenericTargetTypes.h"
#include "TargetTablesIPhoneToOracleSqlForms.h"

namespace
{

// DBMS ids of the targets registered here.
enum : int32_t
{
    DbMssql = 2,
    DbMySql = 4,
    DbNeoview = 19,
    DbKsh = 22,
    DbNetezza = 23,
    DbJava = 42,
    DbNatural = 64,
    DbJcl = 67,
    DbJpl = 71,
    DbOracleForms = 77,
    DbOracleSqlForms = 78,
    DbObjectiveC = 79,
    DbIPhone = 80,
};

} // namespace

void AppendTargetCatalogsIPhoneToOracleSqlForms(std::vector<TargetCatalogDef>& out)
{
    out.push_back(
        {TargetCatalogKey(DbMssql, -1, 8, 0), Rows(Mssql8TargetTypeRows), "RegisterMssql8TargetTypes"});
    out.push_back(
        {TargetCatalogKey(DbMssql, -1, 9, 0), Rows(Mssql9TargetTypeRows), "RegisterMssql9TargetTypes"});
    out.push_back(
        {TargetCatalogKey(DbMssql, -1, 10, 0), Rows(Mssql10TargetTypeRows), "RegisterMssql10TargetTypes"});
    out.push_back(
        {TargetCatalogKey(DbMssql, -1, 11, 0), Rows(Mssql10TargetTypeRows), "RegisterMssql11TargetTypes"});
    out.push_back(
        {TargetCatalogKey(DbMySql, -1, 4, 0), Rows(MySql40TargetTypeRows), "RegisterMySql40TargetTypes"});
    out.push_back(
        {TargetCatalogKey(DbMySql, -1, 4, 1), Rows(MySql41TargetTypeRows), "RegisterMySql41TargetTypes"});
    out.push_back(
        {TargetCatalogKey(DbMySql, -1, 5, 0), Rows(MySql50TargetTypeRows), "RegisterMySql50TargetTypes"});
    out.push_back(
        {TargetCatalogKey(DbMySql, -1, 5, 1), Rows(MySql51TargetTypeRows), "RegisterMySql51TargetTypes"});
    out.push_back(
        {TargetCatalogKey(DbNetezza, -1, 0, 0), Rows(NetezzaTargetTypeRows), "RegisterNetezzaTargetTypes"});
    out.push_back({TargetCatalogKey(DbJava, -1, 0, 0), Rows(JavaTargetTypeRows), "RegisterJavaTargetTypes"});
    out.push_back({TargetCatalogKey(DbJpl, -1, 0, 0), Rows(JavaTargetTypeRows), "RegisterJplTargetTypes"});
    out.push_back({TargetCatalogKey(DbObjectiveC, -1, 0, 0), Rows(IPhoneTargetTypeRows),
                   "RegisterObjectiveCTargetTypes"});
    out.push_back(
        {TargetCatalogKey(DbIPhone, -1, 0, 0), Rows(IPhoneTargetTypeRows), "RegisterIPhoneTargetTypes"});
    out.push_back({TargetCatalogKey(DbOracleSqlForms, -1, 0, 0), Rows(OracleSqlFormsTargetTypeRows),
                   "RegisterOracleSqlFormsTargetTypes"});
    out.push_back(
        {TargetCatalogKey(DbNeoview, -1, 0, 0), Rows(NeoviewTargetTypeRows), "RegisterNeoviewTargetTypes"});
    out.push_back({TargetCatalogKey(DbKsh, -1, 0, 0), Rows(KshTargetTypeRows), "RegisterKshTargetTypes"});
    out.push_back(
        {TargetCatalogKey(DbNatural, -1, 0, 0), Rows(GenericTargetTypeRows), "RegisterNaturalTargetTypes"});
    out.push_back({TargetCatalogKey(DbJcl, -1, 0, 0), Rows(GenericTargetTypeRows), "RegisterJclTargetTypes"});
    out.push_back({TargetCatalogKey(DbOracleForms, -1, 0, 0), Rows(GenericTargetTypeRows),
                   "RegisterOracleFormsTargetTypes"});
}
