// Text readings of flags and the product-name test of option sections.
#include "MVDBOptionAccess.h"

#include <strings.h>

// Goes through LogTraceF, so the message is dropped when no log is installed.
void TraceDefaultOptionFailure(const std::string& name, int result)
{
    LogTraceF("\nFAILED to get default value for option %s (result: %d)", name.c_str(), result);
}

// The whole text must match: "yes" and "YES" are true, while "true", "01" and "1 " are false.
bool ParseBoolText(const char* text)
{
    if (text == nullptr)
        return false;
    return std::strcmp(text, "1") == 0 || strcasecmp(text, "Yes") == 0;
}

// A null text stores false rather than leaving the old value; only a null value pointer makes this
// do nothing.
void ParseBoolText(const char* text, bool* value)
{
    if (value != nullptr)
        *value = ParseBoolText(text);
}

bool DbmsNameMatchesType(const std::string& name, int dbmsType)
{
    struct NamedProduct
    {
        const char* name;
        int code; // -1: names no product it could apply to
    };
    // Several spellings may share a code, as "PostgreSQL" and "Postgre" do with 7. Code 0 is a
    // real entry (DB2), so only negative codes mean no product.
    static const NamedProduct products[] = {
        {"MSSQL", 2},
        {"MySQL", 4},
        {"INGRES", 35},
        {"Oracle", 1},
        {"PostgreSQL", 7},
        {"Postgre", 7},
        {"Netezza", 23},
        {"Greenplum", 9},
        {"EnterpriseDB", 8},
        {"DB2", 0},
        {"SAPHANA", 30},
        {"CACHE", 31},
        {"VPOSTGRES", 32},
        {"HiRDB", 10},
        {"Sybase", 3},
        {"Informix", 6},
        {"Solid", 14},
        {"CS", 17},
        {"ANDROID", 81},
        {"IPHONE", 80},
        {"OBJECTIVEC", 79},
        {"OBJECTIVE_C", 79},
        {"TELONCOBOL", 84},
        {"TELON_COBOL", 84},
        {"WINDOWSPHONEXNA", 82},
        {"WINDOWS_PHONE_XNA", 82},
        {"WINDOWSPHONESILVERLIGHT", 83},
        {"WINDOWS_PHONE_SILVERLIGHT", 83},
        {"Java", 42},
        {"JPL", 71},
        {"Pervasive", 5},
        {"ODBC", -1},
        {"CPP", -1},
        {"HPNonStop", 24},
        {"VerticaAnalyticDatabase", 25},
        {"Vertica_Analytic_Database", 25},
        {"Teradata", 27},
        {"Ants", 13},
        {"Neoview", 19},
    };
    for (const NamedProduct& product : products)
    {
        // The first name that matches decides, in any letter case: "oracle" with type 1 is true,
        // with type 2 false. The sign test keeps "ODBC" false even when dbmsType is -1.
        if (strcasecmp(name.c_str(), product.name) == 0)
            return product.code >= 0 && product.code == dbmsType;
    }
    // Reached only by names outside the table, including an empty one, so a new product name
    // applies to every type until it is added above.
    return true;
}
