// The one ordered list of the system's catalogs. Only the order among the target catalogs of one
// DBMS id decides a look-up; within a product, catalogs are registered in ascending version.
#include "TypeCatalogList.h"

#include "GenericTargetTypes.h"
#include "TypeCatalogRegistry.h"

namespace
{

const TargetTypeRecord CommonTargetTypes[] = {
    {1, 255, 0, 0, 0, "VARCHAR"},
};

// The targets whose catalog is exactly the generic SQL rows, in registration order.
struct GenericTarget
{
    int32_t DbmsType;
    const char* Builder;
};
const GenericTarget GenericTargets[] = {
    {11, "RegisterAnsiTargetTypes"},        // ANSI SQL
    {33, "RegisterAdabasTargetTypes"},      // ADABAS
    {34, "Register4DSqlServerTargetTypes"}, // SQL4D
    {47, "Register4glProgressTargetTypes"}, // Progress 4GL
    {75, "Register4DTargetTypes"},          // BL4D
    {53, "RegisterAspTargetTypes"},         // ASP
    {76, "Register4DWebTargetTypes"},       // WEB4D
    {63, "RegisterCobolTargetTypes"},       // COBOL
    {66, "RegisterAbap4TargetTypes"},       // ABAP4
};

} // namespace

void AppendAllSourceCatalogs(std::vector<SourceCatalogDef>& out)
{
    AppendSourceCatalogs(out);
}

void AppendCoreTargetCatalogs(std::vector<TargetCatalogDef>& out)
{
    out.push_back({TargetCatalogKey(MV_COMMON_DBMS_TYPE, -1, 0, 0), Rows(CommonTargetTypes),
                   "RegisterCommonTargetTypes"});
    for (const GenericTarget& target : GenericTargets)
        out.push_back(
            {TargetCatalogKey(target.DbmsType, -1, 0, 0), Rows(GenericTargetTypeRows), target.Builder});
}

void AppendAllTargetCatalogs(std::vector<TargetCatalogDef>& out)
{
    AppendCoreTargetCatalogs(out);
    AppendTargetCatalogsInformix4glToIngres(out);
    AppendTargetCatalogsIPhoneToOracleSqlForms(out);
    AppendTargetCatalogsOracleToWindowsPhone(out);
}

void RegisterAllTypeCatalogs(CTypeCatalogRegistry& registry)
{
    const RowTable<SourceTypeRecord> internal = InternalTypeRows();
    for (size_t i = 0; i < internal.count; ++i)
        registry.AddInternalType(internal.rows[i]);

    std::vector<SourceCatalogDef> sources;
    AppendAllSourceCatalogs(sources);
    // A run looks up a few products' catalogs: the rest are listed only if reached.
    for (const SourceCatalogDef& def : sources)
        registry.DeferSourceCatalog(def);

    std::vector<TargetCatalogDef> targets;
    AppendAllTargetCatalogs(targets);
    for (const TargetCatalogDef& def : targets)
        registry.DeferTargetCatalog(def);
}
