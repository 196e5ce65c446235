// The registry on catalogs built here: source catalog selection by product and edition, the
// versioned target look-up, the Common fallback, and the row walks of the type mapping.
#include "CatalogDefs.h"
#include "TypeCatalogList.h"
#include "TypeCatalogRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The defaults of -1 leave edition and version open, so Key(2) asks for a product alone.
// Registration and look-up both use this helper, with the same fixed values in the remaining
// arguments.
DB_VERSION_INFO Key(int32_t dbms, int32_t sub = -1, int32_t major = -1, int32_t minor = -1)
{
    return DB_VERSION_INFO(dbms, sub, major, minor, -1, -1, 36, -1, -1, -1, -1, -1);
}

// Target catalogs registered in the product order of the look-up rules; each catalog's one row
// names its key so that a look-up shows which catalog it chose.
class VersionedTargets : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so this runs on an empty registry
    // every time. A catalog added inside one test is gone in the next.
    void SetUp() override
    {
        // The order within a product matters, because the last registered catalog answers for a
        // SubType that has none. EDB with SubType 5 gives "EDB 1" only because that entry follows
        // the other two. The Common entry must stay, since requests for unknown products end
        // there.
        const struct
        {
            int32_t dbms, sub, major, minor;
            // The label becomes the text of the catalog's only row. Being a string literal, it
            // remains valid after this local table is gone.
            const char* label;
        } keys[] = {
            {0, 1, 8, 1, "DB2 z/OS 8.1"}, {0, -1, 8, 1, "DB2 8.1"},       {2, -1, 8, 0, "MSSQL 8.0"},
            {2, -1, 9, 0, "MSSQL 9.0"},   {2, -1, 10, 0, "MSSQL 10.0"},   {2, -1, 11, 0, "MSSQL 11.0"},
            {3, 2, 9, 0, "Sybase 2 9.0"}, {3, 2, 12, 0, "Sybase 2 12.0"}, {3, 3, 9, 0, "Sybase 3 9.0"},
            {3, -1, 9, 0, "Sybase 9.0"},  {3, -1, 12, 5, "Sybase 12.5"},  {4, -1, 4, 0, "MySQL 4.0"},
            {4, -1, 4, 1, "MySQL 4.1"},   {4, -1, 5, 0, "MySQL 5.0"},     {4, -1, 5, 1, "MySQL 5.1"},
            {8, -1, 0, 0, "EDB"},         {8, 0, 0, 0, "EDB 0"},          {8, 1, 0, 0, "EDB 1"},
            {40, -1, 0, 0, "Common"},
        };
        for (const auto& k : keys)
            CTypeCatalogRegistry::AddTargetType(
                registry.RegisterTargetTypeCatalog(Key(k.dbms, k.sub, k.major, k.minor)),
                {1, 255, 0, 0, 0, k.label});
    }

    // Turns a look-up into a label that can be compared. It reads the first row without checking
    // for an empty list, so each catalog registered in this fixture needs at least one row.
    std::string Chosen(const DB_VERSION_INFO& key) const
    {
        const TargetTypeCatalog* catalog = registry.FindTargetTypeCatalog(key);
        return catalog ? catalog->List.front().Name : "(none)";
    }

    CTypeCatalogRegistry registry;
};

} // namespace

TEST_F(VersionedTargets, PicksSubtypeThenNearestMajorThenMinor)
{
    const struct
    {
        int32_t dbms, sub, major, minor;
        const char* expected;
    } cases[] = {
        {2, -1, 10, 0, "MSSQL 10.0"},   // exact version
        {2, -1, 12, 0, "MSSQL 11.0"},   // above every version: the newest
        {2, -1, 7, 0, "MSSQL 8.0"},     // below every version: the smallest major above
        {2, -1, 9, 5, "MSSQL 9.0"},     // same major, minor not registered
        {2, -1, 10, 50, "MSSQL 10.0"},  //
        {2, -1, -1, -1, "MSSQL 11.0"},  // no version: the newest
        {2, 3, 10, 0, "MSSQL 11.0"},    // no catalog of the subtype: the last registered
        {4, -1, 4, 0, "MySQL 4.0"},     //
        {4, -1, 4, 2, "MySQL 4.1"},     // highest minor of the major
        {4, -1, 5, 0, "MySQL 5.0"},     //
        {4, -1, 6, 0, "MySQL 5.1"},     //
        {4, -1, 3, 23, "MySQL 4.0"},    //
        {3, 2, 15, 0, "Sybase 2 12.0"}, // subtype first, then the newest of it
        {3, 2, 9, 0, "Sybase 2 9.0"},   //
        {3, 3, 15, 0, "Sybase 3 9.0"},  //
        {3, 1, 9, 0, "Sybase 12.5"},    // subtype without catalog
        {3, -1, 9, 0, "Sybase 9.0"},    //
        {0, 1, 8, 1, "DB2 z/OS 8.1"},   //
        {0, 1, 9, 7, "DB2 z/OS 8.1"},   //
        {0, 1, -1, -1, "DB2 z/OS 8.1"}, //
        {0, 0, 8, 1, "DB2 8.1"},        //
        {0, -1, 8, 1, "DB2 8.1"},       //
        {8, 0, -1, -1, "EDB 0"},        //
        {8, 1, -1, -1, "EDB 1"},        //
        {8, -1, -1, -1, "EDB"},         //
        {8, 5, -1, -1, "EDB 1"},        //
        {36, -1, -1, -1, "Common"},     // undefined product
        {47, 3, 11, 2, "Common"},       // product without a catalog
        {-1, -1, -1, -1, "Common"},     //
        {1000, -1, -1, -1, "Common"},   //
    };
    // Chosen returns a std::string, so the comparison is by characters and a failure prints both
    // labels along with the request.
    for (const auto& c : cases)
        EXPECT_EQ(Chosen(Key(c.dbms, c.sub, c.major, c.minor)), c.expected)
            << c.dbms << " " << c.sub << " " << c.major << "." << c.minor;
}

// Target catalogs are not merged when their keys are equal, unlike source catalogs, where a second
// registration returns the first catalog again.
TEST_F(VersionedTargets, EqualKeysBothStayAndTheLaterAnswers)
{
    const size_t before = registry.TargetCatalogs().size();
    // Repeats a key that the fixture has already registered. The different label is what shows
    // which of the two answers.
    CTypeCatalogRegistry::AddTargetType(registry.RegisterTargetTypeCatalog(Key(2, -1, 10, 0)),
                                        {1, 255, 0, 0, 0, "MSSQL 10.0 again"});
    EXPECT_EQ(registry.TargetCatalogs().size(), before + 1);
    EXPECT_EQ(Chosen(Key(2, -1, 10, 0)), "MSSQL 10.0 again");
    // A neighbouring version must still find its own catalog after the duplicate was added.
    EXPECT_EQ(Chosen(Key(2, -1, 9, 0)), "MSSQL 9.0");
}

// Shows both outcomes of a look-up that finds nothing: the search for a catalog returns null,
// while the request for a type text throws.
TEST(TypeCatalogRegistry, WithoutCommonCatalogTheTargetLookupFails)
{
    // A bare registry is used instead of the fixture, because the fixture registers the Common
    // catalog that must be absent here.
    CTypeCatalogRegistry registry;
    CTypeCatalogRegistry::AddTargetType(registry.RegisterTargetTypeCatalog(Key(2, -1, 10, 0)),
                                        {1, 255, 0, 0, 0, "VARCHAR"});
    EXPECT_EQ(registry.FindTargetTypeCatalog(Key(36)), nullptr);
    // A try block rather than EXPECT_THROW, because the code carried by the exception is checked
    // as well.
    try
    {
        registry.GetTargetDataType(Key(36), 1, 10, 0, 0);
        // Reached only if nothing was thrown. FAIL records the failure and leaves the test.
        FAIL() << "no exception";
    }
    catch (const CTypeCatalogException& e)
    {
        // The expected value has its top bit set, so the code is compared as an unsigned number to
        // avoid a negative one on the left side.
        EXPECT_EQ(static_cast<uint32_t>(e.GetCode()), 0x80004005u);
    }
    // The missing Common catalog affects only products without one of their own. Product 2 still
    // answers, and without a version it gets its single catalog.
    EXPECT_EQ(registry.GetTargetDataType(Key(2), 1, 10, 0, 0), "VARCHAR");
}

// The catalogs are told apart by the type id of their first row, 31 for any SubType and 30 for a
// particular one.
TEST(TypeCatalogRegistry, SourceCatalogOfSubtypeElseAnySubtypeElseEmpty)
{
    CTypeCatalogRegistry registry;
    CTypeCatalogRegistry::AddSourceType(registry.RegisterSourceTypeCatalog(Key(3)),
                                        {31, "INT", 10, 1, 0, false, 0, 0, true, true, "", false});
    CTypeCatalogRegistry::AddSourceType(registry.RegisterSourceTypeCatalog(Key(3, 1)),
                                        {30, "INT", 5, 1, 0, false, 0, 0, true, true, "", false});
    // Product 5 is registered for SubType 2 only, which sets up the case of a product that has a
    // catalog but none that suits the request.
    CTypeCatalogRegistry::AddSourceType(registry.RegisterSourceTypeCatalog(Key(5, 2)),
                                        {30, "INT", 5, 1, 0, false, 0, 0, true, true, "", false});

    // SubType 1 has its own catalog, and the version 12.5 in the key does not get in its way.
    // Using at() makes an empty list throw instead of being read out of range.
    EXPECT_EQ(registry.FindSourceTypeCatalog(Key(3, 1, 12, 5)).List.at(0).TypeId, 30);
    EXPECT_EQ(registry.FindSourceTypeCatalog(Key(3, 2)).List.at(0).TypeId, 31);
    EXPECT_EQ(registry.FindSourceTypeCatalog(Key(3, -1)).List.at(0).TypeId, 31);

    // Without a catalog of its own, a product gets the one shared empty catalog, every time.
    const SourceTypeCatalog& none = registry.FindSourceTypeCatalog(Key(65));
    EXPECT_TRUE(none.List.empty());
    // Compares addresses, which proves that one shared object is returned and not a new empty
    // catalog for each call.
    EXPECT_EQ(&registry.FindSourceTypeCatalog(Key(65)), &none);
    EXPECT_EQ(&registry.FindSourceTypeCatalog(Key(5, 1)), &none); // other subtypes, no any-subtype catalog
    EXPECT_EQ(&registry.FindSourceTypeCatalog(Key(86)), &none);
    EXPECT_EQ(&registry.FindSourceTypeCatalog(Key(-1)), &none);
    // With no rows to search, the type look-up answers -1, the same value it gives for an unknown
    // name.
    EXPECT_EQ(registry.SourceDataType(Key(65), "INT", 5, 0, 0), -1);

    // Registration is stricter than look-up: products 86 and -1 got the empty catalog above, but
    // registering them throws.
    EXPECT_THROW(registry.RegisterSourceTypeCatalog(Key(86)), CTypeCatalogException);
    EXPECT_THROW(registry.RegisterSourceTypeCatalog(Key(-1)), CTypeCatalogException);
}

// The version in a source key does not create a separate catalog. Product 7 without a version and
// product 7 at 9.1 share one list, so the rows of the second registration follow those of the
// first.
TEST(TypeCatalogRegistry, SecondSourceRegistrationAddsToTheFirstCatalog)
{
    CTypeCatalogRegistry registry;
    SourceTypeCatalog& first = registry.RegisterSourceTypeCatalog(Key(7));
    CTypeCatalogRegistry::AddSourceType(first,
                                        {0, "CHAR", 255, 0, 0, false, 0, 0, false, false, "LENGTH", false});
    SourceTypeCatalog& second = registry.RegisterSourceTypeCatalog(Key(7, -1, 9, 1));
    EXPECT_EQ(&first, &second);
    CTypeCatalogRegistry::AddSourceType(second,
                                        {1, "CHAR", 8000, 0, 0, false, 0, 0, false, false, "LENGTH", false});
    // The maps hold positions in the row list. The row added through the second reference has
    // position 1, so it moves the last position of CHAR and leaves the first at 0.
    EXPECT_EQ(first.FirstByName.at("CHAR"), 0u);
    EXPECT_EQ(first.LastByName.at("CHAR"), 1u);
}

namespace
{

// A source catalog whose NUMBER run holds a row of another name, as real catalogs do.
class SourceWalk : public ::testing::Test
{
protected:
    // Fills one source catalog for product 1 without a SubType, so requests for other editions of
    // the product reach it too.
    void SetUp() override
    {
        // The order of the rows is what the tests measure. NUMBER stands at positions 3 and 5 with
        // INT between them at 4. The first VARCHAR2 row has size 0 and so takes only a length of
        // 0, and the mixed-case "String" row is there to show that a look-up cannot find it.
        const SourceTypeRecord rows[] = {
            {0, "CHAR", 2000, 0, 0, false, 0, 0, false, false, "LENGTH", false},
            {2, "VARCHAR2", 0, 0, 0, false, 0, 0, false, false, "LENGTH", false},
            {1, "VARCHAR2", 4000, 0, 0, false, 0, 0, false, false, "LENGTH", false},
            {29, "NUMBER", 2, 1, 0, false, 0, 0, true, false, "PRECISION,SCALE", false},
            {31, "INT", 38, 1, 0, false, 0, 0, true, true, "", true},
            {12, "NUMBER", 38, 1, 0, false, -84, 127, true, false, "PRECISION,SCALE", false},
            {57, "INTERVAL DAY() TO SECOND", 9, 1, 9, true, 0, 9, true, false, "LEADING PRECISION;SCALE",
             false},
            {3, "LONG", 2147483647, -1, 0, false, 0, 0, false, false, "", false},
            {20, "LONG", 2147483647, 0, 0, false, 0, 0, false, false, "", false},
            {0, "String", 255, 0, 0, false, 0, 0, false, false, "LENGTH", false},
        };
        SourceTypeCatalog& catalog = registry.RegisterSourceTypeCatalog(Key(1));
        for (const SourceTypeRecord& r : rows)
            CTypeCatalogRegistry::AddSourceType(catalog, r);
    }

    CTypeCatalogRegistry registry;
};

} // namespace

// The first and last positions bound the stretch that a type look-up walks, including rows of
// other names in between. For NUMBER that is 3 to 5, with the INT row inside.
TEST_F(SourceWalk, FirstAndLastByNameSpanTheRowsOfAName)
{
    const SourceTypeCatalog& catalog = registry.FindSourceTypeCatalog(Key(1));
    EXPECT_EQ(catalog.FirstByName.at("NUMBER"), 3u);
    EXPECT_EQ(catalog.LastByName.at("NUMBER"), 5u);
    EXPECT_EQ(catalog.FirstByName.at("CHAR"), 0u);
    EXPECT_EQ(catalog.LastByName.at("CHAR"), 0u);
    // The map itself is case-sensitive. Lower-case requests work only because SourceDataType
    // changes the name to upper case before it searches.
    EXPECT_EQ(catalog.FirstByName.count("varchar2"), 0u);
}

namespace
{

// The trace hook is a plain function that receives only the text, so the collected lines have to
// live outside the test.
std::vector<std::string> g_sourceTrace;
void CollectSourceTrace(const char* text)
{
    // Stores a copy of the text, so the list does not depend on how long the passed pointer stays
    // valid.
    g_sourceTrace.emplace_back(text);
}

} // namespace

// Fixes the exact trace: one line for each row tested, then the chosen row once more.
TEST_F(SourceWalk, SourceDataTypeTracesEveryRowPassedAndTheChosenOneAgain)
{
    // The list is global and keeps its content between runs, so it has to be emptied before the
    // hook is set.
    g_sourceTrace.clear();
    SetTypeMappingTrace(CollectSourceTrace);
    const int32_t id = registry.SourceDataType(Key(1), "NUMBER", 10, 0, 0);
    // Removes the hook before the checks, so later look-ups do not write into this list.
    SetTypeMappingTrace(nullptr);
    EXPECT_EQ(id, 31);
    // The NUMBER row with size 2 is too small for 10, and the INT row with size 38 fits, so the
    // walk ends there. The numbers in each line come from the row, not from the request.
    const std::vector<std::string> expected = {"SourceDataType: 29, NUMBER, 2, 0, 0",
                                               "SourceDataType: 31, INT, 38, 0, 0",
                                               "SourceDataType: 31, INT, 38, 0, 0"};
    EXPECT_EQ(g_sourceTrace, expected);
}

// The walk starts at the first row of the name and stops at the first fit. If it reaches the last
// row, that one is taken untested, so a known name does not fail because of its size.
TEST_F(SourceWalk, SourceDataTypeTakesTheFirstFittingRowElseTheLast)
{
    // For "number" with length 10 and scale 2, the first row is too small and INT allows no scale,
    // which leaves id 12. In "interval day(2) to second" the digits between the parentheses are
    // dropped and the letters raised, which gives the stored name.
    const struct
    {
        const char* name;
        int32_t length, scale, expected;
    } cases[] = {
        {"varchar2", 0, 0, 2},
        {"VARCHAR2", 100, 0, 1},
        {"varchar2", 5000, 0, 1},                // last row of the name, without a test
        {"number", 2, 0, 29},                    //
        {"NUMBER", 10, 0, 31},                   // a row of another name inside the run
        {"number", 10, 2, 12},                   //
        {"NUMBER", -1, 0, 12},                   // a length of -1 fits no row
        {"CHAR", 99999, 5, 0},                   // single row: whatever the length and scale
        {"interval day(2) to second", 2, 6, 57}, //
        {"LONG", 10, 0, 20},                     // SizeKind -1 never fits
        {"NVARCHAR", 10, 0, -1},                 // unknown name
        {"String", 10, 0, -1},                   // looked up upper-cased
        {"INTERVAL DAY TO SECOND", 2, 0, -1},
        {"VARCHAR2(100)", 100, 0, -1}, // "VARCHAR2()" is another name       //
    };
    // The key names SubType 4 and version 11.2 although the catalog was registered with neither,
    // so each case also passes through the fallback to the catalog for any SubType.
    for (const auto& c : cases)
        EXPECT_EQ(registry.SourceDataType(Key(1, 4, 11, 2), c.name, c.length, 0, c.scale), c.expected)
            << c.name << " " << c.length << " " << c.scale;
}

namespace
{

std::vector<std::string> g_trace;
void CollectTrace(const char* text)
{
    g_trace.emplace_back(text);
}

// Supplies two small target catalogs: product 1 with a run of three rows for id 1, and product 9
// with no id 1 row at all. There is no Common catalog.
class TargetWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The three rows of id 1 rise from 255 to 4000 to unlimited. The walks stop at the first
        // fit, so a larger row placed earlier would hide the smaller ones.
        const TargetTypeRecord rows[] = {
            {1, 255, 0, 0, 0, "VARCHAR"},  {1, 4000, 0, 0, 0, "VARCHAR2"}, {1, MV_UNLIMITED, 0, 0, 0, "CLOB"},
            {22, 38, 0, 0, 38, "DECIMAL"}, {46, 26, 0, 6, 6, "TIMESTAMP"},
        };
        TargetTypeCatalog& catalog = registry.RegisterTargetTypeCatalog(Key(1, -1, 10, 2));
        for (const TargetTypeRecord& r : rows)
            CTypeCatalogRegistry::AddTargetType(catalog, r);
        // With id 22 as its only row, this product makes the VARCHAR fallback itself come up
        // empty.
        CTypeCatalogRegistry::AddTargetType(registry.RegisterTargetTypeCatalog(Key(9, -1, 0, 0)),
                                            {22, 38, 0, 0, 38, "NUMERIC"});
    }

    // Joins the names of the found rows with commas in the order they were delivered, so one
    // comparison checks content, order and count. Key(1) has no version and still reaches the
    // catalog registered as 10.2.
    std::string Collect(int32_t typeId, int32_t length, int32_t scale, bool tooSmall) const
    {
        std::vector<const TargetTypeRecord*> out;
        registry.FindTargetTypes(Key(1), typeId, length, 0, scale, out, tooSmall);
        std::string names;
        for (const TargetTypeRecord* r : out)
            names += std::string(names.empty() ? "" : ",") + r->Name;
        return names;
    }

    CTypeCatalogRegistry registry;
};

} // namespace

// In the normal mode a row before the last is added only if it fits, while the last is added
// without a test. The listing mode reverses this: it looks only at rows before the last and takes
// those that are too short.
TEST_F(TargetWalk, FindTargetTypesCollectsFittingRowsThenTheLast)
{
    EXPECT_EQ(Collect(1, 100, 0, false), "VARCHAR,VARCHAR2,CLOB");
    // A length equal to the limit still fits, and 256 on the next line is the first to drop the
    // VARCHAR row.
    EXPECT_EQ(Collect(1, 255, 0, false), "VARCHAR,VARCHAR2,CLOB");
    EXPECT_EQ(Collect(1, 256, 0, false), "VARCHAR2,CLOB");
    EXPECT_EQ(Collect(1, -1, 0, false), "CLOB");
    // A scale of 1 exceeds the 0 allowed by the first two rows, so only the untested last row is
    // left, although a length of 100 would fit them all.
    EXPECT_EQ(Collect(1, 100, 1, false), "CLOB");
    // Both 50 and 60 are above the row's limit of 38, but as the only row of its id it is also the
    // last and is returned anyway.
    EXPECT_EQ(Collect(22, 50, 60, false), "DECIMAL");
    EXPECT_EQ(Collect(7, 10, 0, false), "");
    // The listing mode: rows before the last that are too small, never the last.
    EXPECT_EQ(Collect(1, 300, 5, true), "VARCHAR");
    // The length 5000 is above 255 and 4000, so both rows are listed. The case before it has scale
    // 5 and lists only VARCHAR, which shows that the scale is ignored in this mode.
    EXPECT_EQ(Collect(1, 5000, 0, true), "VARCHAR,VARCHAR2");
    EXPECT_EQ(Collect(1, 10, 0, true), "");
}

// An id without rows is looked up a second time as id 1, and if that fails as well the text is
// "UNKNOWN".
TEST_F(TargetWalk, GetTargetDataTypeFallsBackToVarcharOnce)
{
    EXPECT_EQ(registry.GetTargetDataType(Key(1), 46, 26, 0, 3), "TIMESTAMP");
    // The scale must be reset for the second attempt. With the requested scale of 5 the VARCHAR2
    // row would not fit and the answer would be CLOB.
    EXPECT_EQ(registry.GetTargetDataType(Key(1), 7, 300, 0, 5), "VARCHAR2"); // as id 1, scale 0
    EXPECT_EQ(registry.GetTargetDataType(Key(1), -1, 10, 0, 0), "VARCHAR");
    EXPECT_EQ(registry.GetTargetDataType(Key(9), 7, 10, 0, 0), "UNKNOWN"); // no VARCHAR rows either

    // The same request is made twice, once with the hook set and once after its removal. Exactly
    // one collected line shows that the first call was traced and the second was not.
    g_trace.clear();
    SetTypeMappingTrace(CollectTrace);
    registry.GetTargetDataType(Key(1), 1, 300, 0, 0);
    SetTypeMappingTrace(nullptr);
    registry.GetTargetDataType(Key(1), 1, 300, 0, 0);
    ASSERT_EQ(g_trace.size(), 1u);
    // The line starts with a line break and reports the limit of the chosen row, 4000, not the
    // requested length of 300.
    EXPECT_EQ(g_trace[0], "\nDatatype mapping: VARCHAR2, 4000, 0, 0");
}

// Builds two registries from the same definitions, one filled at once and one on demand, and
// requires equal answers. Look-ups come before the full walks, because a walk fills what is still
// waiting and would hide a mistake in filling a single catalog.
TEST(TypeCatalogRegistry, DeferredCatalogsAnswerAsCatalogsListedAtOnce)
{
    // Both definition lists are declared before the registries, so they outlive them and remain
    // available when a deferred catalog is filled later.
    std::vector<SourceCatalogDef> sources;
    AppendAllSourceCatalogs(sources);
    std::vector<TargetCatalogDef> targets;
    AppendAllTargetCatalogs(targets);
    CTypeCatalogRegistry listed;
    for (const SourceCatalogDef& def : sources)
        listed.AddSourceCatalog(def);
    for (const TargetCatalogDef& def : targets)
        listed.AddTargetCatalog(def);
    // Takes the definitions in the same order as the first registry. The catalogs are compared by
    // index further down, so a different order would fail even with equal rows.
    CTypeCatalogRegistry deferred;
    for (const SourceCatalogDef& def : sources)
        deferred.DeferSourceCatalog(def);
    for (const TargetCatalogDef& def : targets)
        deferred.DeferTargetCatalog(def);

    // Look-ups first, each filling only what it reaches; a product with two subtype catalogs and a
    // version without a catalog of its own among them.
    for (const DB_VERSION_INFO& key : {Key(36, -1, 15, 0), Key(2, -1, 9, 0), Key(3, 1, 12, 5), Key(65)})
    {
        SCOPED_TRACE(key.primary.DbmsType);
        // Neither side is compared with a fixed id, only with the other. The expected value
        // therefore stays right when a catalog's rows change.
        EXPECT_EQ(deferred.SourceDataType(key, "VARCHAR(20)", 20, 0, 0),
                  listed.SourceDataType(key, "VARCHAR(20)", 20, 0, 0));
        EXPECT_EQ(deferred.GetTargetDataType(key, 1, 20, 0, 0), listed.GetTargetDataType(key, 1, 20, 0, 0));
        EXPECT_EQ(deferred.FindSourceTypeCatalog(key).List.size(),
                  listed.FindSourceTypeCatalog(key).List.size());
    }
    // Then every catalog through the walks, rows and maps alike.
    std::vector<const SourceTypeCatalog*> a, b;
    // The walk also passes two numbers, which are not needed here. Only the addresses are kept,
    // and they stay usable because both registries live to the end of the test.
    listed.ForEachSourceCatalog([&](int32_t, int32_t, const SourceTypeCatalog& c) { a.push_back(&c); });
    deferred.ForEachSourceCatalog([&](int32_t, int32_t, const SourceTypeCatalog& c) { b.push_back(&c); });
    // The loop indexes both lists with one counter, so unequal sizes must end the test first. The
    // same holds for the row counts checked inside it.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        ASSERT_EQ(a[i]->List.size(), b[i]->List.size()) << i;
        for (size_t r = 0; r < a[i]->List.size(); ++r)
            EXPECT_EQ(a[i]->List[r].Name, b[i]->List[r].Name);
        // Equal rows are not enough, since look-ups start from these maps. Wrong positions would
        // choose wrong rows from a correct list.
        EXPECT_EQ(a[i]->FirstByName, b[i]->FirstByName) << i;
        EXPECT_EQ(a[i]->LastByName, b[i]->LastByName) << i;
        // After the walk nothing may be left waiting in a deferred catalog, otherwise its rows
        // would be incomplete.
        EXPECT_TRUE(b[i]->Pending.empty());
    }
    // Asking for the target list has to bring in the target catalogs that no look-up has reached,
    // because the loop below reads the rows of each one.
    const auto& ta = listed.TargetCatalogs();
    const auto& tb = deferred.TargetCatalogs();
    ASSERT_EQ(ta.size(), tb.size());
    for (size_t i = 0; i < ta.size(); ++i)
    {
        EXPECT_EQ(ta[i]->Key.primary.DbmsType, tb[i]->Key.primary.DbmsType);
        // The builder name is added to the message, as an index alone would not tell which of the
        // many catalogs differs.
        ASSERT_EQ(ta[i]->List.size(), tb[i]->List.size()) << ta[i]->Builder;
        for (size_t r = 0; r < ta[i]->List.size(); ++r)
            EXPECT_EQ(ta[i]->List[r].Name, tb[i]->List[r].Name);
        // The target maps go by type id where the source maps go by name, and they bound the rows
        // of an id in the same way.
        EXPECT_EQ(ta[i]->FirstById, tb[i]->FirstById) << ta[i]->Builder;
        EXPECT_EQ(ta[i]->LastById, tb[i]->LastById) << ta[i]->Builder;
    }
}
