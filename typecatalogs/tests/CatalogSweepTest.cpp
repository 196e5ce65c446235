// Walks every catalog this deliverable registers and checks what the look-ups rely on: unique
// keys, the row order of target catalogs, the limits of source rows, and the expected row counts.
#include "ExpectedCatalogRows.h"
#include "TypeCatalogList.h"
#include "TypeCatalogRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>

namespace
{

// Renders the key as the builder name plus four numbers, for instance "X {1, -1, 10.2}" for type
// 1, no subtype, version 10.2, so that a failure in a loop over many catalogs names the one at
// fault.
std::string Describe(const TargetTypeCatalog& c)
{
    const DbmsDescriptor& k = c.Key.primary;
    return std::string(c.Builder) + " {" + std::to_string(k.DbmsType) + ", " + std::to_string(k.SubType) +
           ", " + std::to_string(k.MajorVersion) + "." + std::to_string(k.MinorVersion) + "}";
}

} // namespace

// Sweeps the target rows in one pass, comparing each row with the one before it. The look-up
// depends on the order within an id, so a new row belongs beside the others of its id, placed by
// size.
TEST(CatalogSweep, TargetCatalogsKeepTheRowOrderTheLookupNeeds)
{
    const CTypeCatalogRegistry& registry = GetTypeCatalogRegistry();
    // Lives outside the loop because uniqueness is judged across all catalogs. Two that differ
    // only in minor version count as different keys.
    std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> keys;
    for (const auto& catalog : registry.TargetCatalogs())
    {
        SCOPED_TRACE(Describe(*catalog));
        const DbmsDescriptor& k = catalog->Key.primary;
        EXPECT_TRUE(keys.emplace(k.DbmsType, k.SubType, k.MajorVersion, k.MinorVersion).second)
            << "key registered twice";
        EXPECT_EQ(catalog->Key.secondary, DbmsDescriptor()) << "second descriptor not undefined";
        EXPECT_FALSE(catalog->List.empty());

        // Receives an id when a run of its rows begins. Ids 22, 23, 22 fail on the third row,
        // because 22 was already entered; the order of the ids among themselves is free.
        std::set<int32_t> closedIds;
        bool hasVarchar = false;
        for (size_t i = 0; i < catalog->List.size(); ++i)
        {
            const TargetTypeRecord& r = catalog->List[i];
            SCOPED_TRACE("row " + std::to_string(i + 1));
            // Must be fatal, since the next check reads the first character of Name. It also ends
            // the whole test, leaving later catalogs unvisited.
            ASSERT_NE(r.Name, nullptr);
            EXPECT_NE(r.Name[0], '\0');
            EXPECT_LE(r.MinScale, r.MaxScale);
            hasVarchar |= r.TypeId == 1;
            if (i > 0 && catalog->List[i - 1].TypeId == r.TypeId)
            {
                // Compared as unsigned, so a negative MaxSize ranks above every non-negative one
                // and has to come last within its id. Equal sizes pass. The vPostgres rows of id 6
                // rise from 10485760 to 1073741823.
                EXPECT_LE(static_cast<uint32_t>(catalog->List[i - 1].MaxSize),
                          static_cast<uint32_t>(r.MaxSize))
                    << "MaxSize falls within id " << r.TypeId;
            }
            else
            {
                EXPECT_TRUE(closedIds.insert(r.TypeId).second)
                    << "rows of id " << r.TypeId << " not together";
            }
        }
        // Id 1 is VARCHAR, the type that ids without a row fall back to, so a catalog lacking it
        // would have no answer for them.
        EXPECT_TRUE(hasVarchar) << "no row of type id 1";
    }
}

// Looks for duplicate keys in the raw definition list first, then checks the rows through the
// registry.
TEST(CatalogSweep, SourceCatalogsHaveUniqueKeysAndSoundRows)
{
    std::vector<SourceCatalogDef> defs;
    AppendAllSourceCatalogs(defs);
    std::set<std::pair<int32_t, int32_t>> keys;
    for (const SourceCatalogDef& def : defs)
        EXPECT_TRUE(keys.emplace(def.DbmsType, def.SubType).second)
            << "source key {" << def.DbmsType << ", " << def.SubType << "} registered twice";

    GetTypeCatalogRegistry().ForEachSourceCatalog(
        [](int32_t dbms, int32_t sub, const SourceTypeCatalog& catalog)
        {
            SCOPED_TRACE("source {" + std::to_string(dbms) + ", " + std::to_string(sub) + "}");
            for (size_t i = 0; i < catalog.List.size(); ++i)
            {
                const SourceTypeRecord& r = catalog.List[i];
                SCOPED_TRACE("row " + std::to_string(i + 1));
                // A fatal failure here returns from the lambda only, so the remaining catalogs are
                // still checked. Name has to be non-null for the strcmp and the name look-ups
                // below.
                ASSERT_NE(r.Name, nullptr);
                ASSERT_NE(r.CreateParams, nullptr);
                EXPECT_TRUE(r.SizeKind == 0 || r.SizeKind == 1);
                if (!r.HasLeadingPrecision)
                {
                    // A record without the parameter must leave its limit at zero, as with the
                    // scale range below.
                    EXPECT_EQ(r.MaxLeadingPrecision, 0);
                }
                if (!r.HasScale)
                {
                    EXPECT_TRUE(r.MinScale == 0 && r.MaxScale == 0);
                }
                if (std::strcmp(r.Name, "INTERVAL()") != 0) // its range 6..0 holds no scale on purpose
                {
                    EXPECT_LE(r.MinScale, r.MaxScale);
                }
                // Run for every row, these two checks make the name index enclose all rows of a
                // name: with rows at 3 and 7, the first must be at most 3 and the last at least 7.
                EXPECT_LE(catalog.FirstByName.at(r.Name), i);
                EXPECT_GE(catalog.LastByName.at(r.Name), i);
            }
        });
}

// Works from the expected lists towards the registry, so a registered catalog that is not listed
// goes unnoticed here.
TEST(CatalogSweep, CatalogsHaveTheirExpectedRowCounts)
{
    const CTypeCatalogRegistry& registry = GetTypeCatalogRegistry();
    for (const ExpectedSourceRows& e : ExpectedSourceCatalogRows)
    {
        bool found = false;
        registry.ForEachSourceCatalog(
            [&](int32_t dbms, int32_t sub, const SourceTypeCatalog& catalog)
            {
                // Acts as a "continue": it leaves the lambda for this catalog, and the walk goes
                // on.
                if (dbms != e.DbmsType || sub != e.SubType)
                    return;
                found = true;
                EXPECT_EQ(catalog.List.size(), e.Rows) << "source {" << dbms << ", " << sub << "}";
            });
        EXPECT_TRUE(found) << "source {" << e.DbmsType << ", " << e.SubType << "} not registered";
    }
    for (const int32_t dbms : ExpectedWithoutSourceCatalog)
    {
        const DB_VERSION_INFO key(dbms, 3, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1);
        // A product without a source catalog is recognised by an empty row list, not by a null
        // result.
        EXPECT_TRUE(registry.FindSourceTypeCatalog(key).List.empty()) << "source catalog for " << dbms;
    }
    for (const ExpectedTargetRows& e : ExpectedTargetCatalogRows)
    {
        // Counted rather than flagged, so that both a missing catalog (0) and a key registered
        // twice (2) fail.
        size_t matches = 0;
        for (const auto& catalog : registry.TargetCatalogs())
        {
            const DbmsDescriptor& k = catalog->Key.primary;
            if (k.DbmsType != e.DbmsType || k.SubType != e.SubType || k.MajorVersion != e.MajorVersion ||
                k.MinorVersion != e.MinorVersion)
                continue;
            ++matches;
            EXPECT_EQ(catalog->List.size(), e.Rows) << Describe(*catalog);
        }
        EXPECT_EQ(matches, 1u) << "target {" << e.DbmsType << ", " << e.SubType << ", " << e.MajorVersion
                               << "." << e.MinorVersion << "}";
    }
}
