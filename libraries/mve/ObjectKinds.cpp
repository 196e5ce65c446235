// Object-kind names and the small per-product defaults that the session and the object model share.
#include "ObjectKinds.h"

#include "MVDBModule.h"

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace
{

// Converts object kinds to names and back through two constant tables, picks a few defaults by
// DBMS id, and hands out object ids. Both conversions scan their table from the top and answer a
// miss with a fallback value, not an error. The id counter is the only state here that changes,
// and the whole process shares it.
struct KindName
{
    int kind;
    const char* name;
};

// Serves kind to name only; the reverse lookup has its own table, so a new kind needs a row in
// each to convert both ways.
const KindName kKindNames[] = {
    {0, "Table"},
    {1, "DataType"},
    {2, "View"},
    {3, "Synonym"},
    {4, "UserAccount"},
    {5, "Sequence"},
    {6, "StoredProcedure"},
    {7, "Function"},
    {8, "Trigger"},
    {9, "Package"},
    {10, "Rule"},
    {11, "Default"},
    {12, "UserDefinedType"},
    {13, "Script"},
    {14, "Macro"},
    {15, "Exception"},
    {16, "Event"},
    {17, "Column"},
    {21, "PrimaryKey"},
    {22, "ForeignKey"},
    {23, "ReferencesConstraint"},
    {24, "UniqueConstraint"},
    {25, "CheckConstraint"},
    {26, "Comment"},
    {27, "TableData"},
    {29, "RuleBinding"},
    {30, "DefaultBinding"},
    {32, "Index"},
    {33, "schema"},
    {34, "Label"},
    {36, "Cursor"},
    {37, "Alias"},
    {38, "Class"},
    {39, "Variable"},
};

// Names tried in this order by MVDBIdentifierStringToType; the first exact match wins.
const KindName kNameKinds[] = {
    {17, "Column"},
    {0, "Table"},
    {2, "View"},
    {6, "StoredProcedure"},
    {8, "Trigger"},
    {7, "Function"},
    {9, "Package"},
    {4, "UserAccount"},
    {5, "Sequence"},
    {3, "Synonym"},
    {15, "Exception"},
    {16, "Event"},
    {32, "Index"},
    {39, "Variable"},
    {23, "ReferencesConstraint"},
    {36, "Cursor"},
    {33, "schema"},
    {38, "Class"},
    {-1, "Unknown"},
    {27, "TableData"},
    {37, "Alias"},
    {10, "Rule"},
    {29, "RuleBinding"},
    {13, "Script"},
    {22, "ForeignKey"},
    {21, "PrimaryKey"},
    {25, "CheckConstraint"},
    {24, "UniqueConstraint"},
    {12, "UserDefinedType"},
    {26, "Comment"},
    {14, "Macro"},
    {11, "Default"},
    {30, "DefaultBinding"},
    {31, "DataType"},
};

bool IsOneOf(int32_t value, std::initializer_list<int32_t> list)
{
    for (int32_t v : list)
    {
        if (v == value)
            return true;
    }
    return false;
}

std::atomic<int32_t> objectIdCounter{0};

} // namespace

// A number without a row, such as 18 or 28, gives an empty text.
std::string MVDBIdentifierTypeToString(int kind)
{
    MV_PROFILE_SCOPE("MVDBIdentifierTypeToString");
    for (const KindName& k : kKindNames)
    {
        if (k.kind == kind)
            return k.name;
    }
    return std::string();
}

// Null and unlisted names give 13, the same as "Script", so callers cannot tell a miss from a real
// script. Case matters: "Schema" misses the "schema" row and gives 13.
int MVDBIdentifierStringToType(const char* name)
{
    MV_PROFILE_SCOPE("MVDBIdentifierStringToType");
    if (name == nullptr)
        return 13;
    for (const KindName& k : kNameKinds)
    {
        if (std::strcmp(name, k.name) == 0)
            return k.kind;
    }
    return 13;
}

// Returns string literals, which the caller must not free.
const char* GetTableTypes(int32_t dbmsType, int32_t subType)
{
    switch (dbmsType)
    {
    case 0:
        // For DB2, subtypes 2 and 3 are the AS/400 and iSeries editions.
        return (subType == 2 || subType == 3) ? "BASE TABLE,TABLE" : "TABLE";
    case 1:
    case 38:
    case 45:
        return "TABLE,SYSTEM TABLE";
    case 3:
        return subType == 2 ? "TABLE,GLOBAL TEMPORARY" : "TABLE";
    case 12:
        return "TABLE,ALIAS,SYNONYM";
    default:
        return "TABLE";
    }
}

// Only the DBMS id counts. The lists share no id, so their order does not matter: PostgreSQL (7)
// gives 2, while DB2 (0) is in none and gives 1.
int GetDefaultIdentifierCase(int32_t dbmsType, int32_t, int32_t, int32_t)
{
    if (IsOneOf(dbmsType,
                {1, 2, 3, 4, 5, 6, 10, 12, 15, 16, 27, 35, 39, 45, 46, 47, 55, 56, 57, 72, 73, 74, 75}))
        return 4;
    if (IsOneOf(dbmsType, {7, 8, 9, 32}))
        return 2;
    if (IsOneOf(dbmsType, {17, 43, 79, 80, 82, 83}))
        return 3;
    return 1;
}

// Oracle (1) is absent from this list, so it gives 3 here but 4 for unquoted identifiers.
int GetDefaultQuotedIdentifierCase(int32_t dbmsType, int32_t, int32_t, int32_t)
{
    if (IsOneOf(dbmsType, {2, 3, 4, 5, 6, 10, 12, 27, 35, 39, 45}))
        return 4;
    return 3;
}

int32_t NewObjectId()
{
    // The atomic pre-increment returns the new value, so concurrent callers get different ids and
    // the first is 1.
    return ++objectIdCounter;
}
