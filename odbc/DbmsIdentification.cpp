// Product identification rules: needle tests on upper-cased product and driver names, edition
// rules and the reading of version texts.
#include "DbmsIdentification.h"

#include "DbmsCatalog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace
{

// Works on its own copy, so the caller's string keeps its case. The cast to unsigned char matters
// because toupper is undefined for negative char values, as in accented names.
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The caller must have upper-cased upperText already; just the needle is upper-cased here. That is
// why a mixed-case needle such as "HPNonStop" still matches.
bool Contains(const std::string& upperText, const std::string& needle)
{
    return upperText.find(Upper(needle)) != std::string::npos;
}

struct Needle
{
    const char* text;
    int32_t dbmsType;
    // When true, the driver text is searched as well as the product name, so the row can match
    // even if the product name says nothing useful.
    bool alsoDriver;
};

// Tried in order; the first needle found gives the id. MariaDB reports its own name and is served
// as the MySQL it is compatible with.
const Needle kNeedles[] = {
    {"DB2", MVDB_DB_DB2, false},
    {"SAP HANA", MVDB_DB_SAP_HANA, false},
    {"SAPHANA", MVDB_DB_SAP_HANA, false},
    {"HIRDB", MVDB_DB_HIRDB, false},
    {"ORACLE", MVDB_DB_ORA, false},
    {"MICROSOFT SQL SERVER", MVDB_DB_MSSQL, false},
    {"NATIVE CLIENT", MVDB_DB_MSSQL, false},
    {"SQL SERVER", MVDB_DB_SYBASE, false},
    {"SYBASE", MVDB_DB_SYBASE, false},
    {"ADAPTIVE SERVER", MVDB_DB_SYBASE, false},
    {"SQL ANYWHERE", MVDB_DB_SYBASE, false},
    {"MYSQL", MVDB_DB_MySQL, false},
    {"MARIADB", MVDB_DB_MySQL, false},
    {"INFORMIX", MVDB_DB_INFORMIX, false},
    {"ACCESS", MVDB_DB_ACCESS, false},
    // The MDB Tools driver names its product "MDBTOOLS"; it reads Access files.
    {"MDBTOOLS", MVDB_DB_ACCESS, false},
    {"ADVANTAGE", MVDB_DB_ADVANTAGE, false},
    {"PERVASIVE", MVDB_DB_PERVASIVE, false},
    {"INGRES", MVDB_DB_INGRES, false},
    {"CACHE", MVDB_DB_CACHE, false},
    {"VPOSTGRES", MVDB_DB_VPOSTGRES, false},
    {"EXCEL", MVDB_DB_EXCEL, false},
    {"FOXPRO", MVDB_DB_FOXPRO, false},
    {"LOTUS NOTES", MVDB_DB_LOTUS_NOTES, false},
    {"INTERBASE", MVDB_DB_INTERBASE, true},
    {"FIREBIRD", MVDB_DB_FIREBIRD, true},
    {"POSTGRESQL", MVDB_DB_POSTGRESQL, false},
    {"GREENPLUM", MVDB_DB_GREENPLUM, false},
    {"ENTERPRISEDB", MVDB_DB_ENTERPRISEDB, false},
    {"EDB", MVDB_DB_ENTERPRISEDB, false},
    {"PROGRESS", MVDB_DB_PROGRESS, false},
    {"ADABAS", MVDB_DB_ADABAS, false},
    {"4DSQLSERVER", MVDB_DB_4DSQLSERVER, false},
    {"4DWEB", MVDB_DB_4DWEB, false},
    {"4D", MVDB_DB_4D, false},
    {"SQR", MVDB_DB_SQR, false},
    {"OPENEDGE", MVDB_DB_PROGRESS, false},
    {"TERADATA", MVDB_DB_TERADATA, false},
    {"PYTHON", MVDB_DB_PYTHON, false},
    {"KSH", MVDB_DB_KSH, false},
    {"PERL", MVDB_DB_PERL, false},
    {"SAS", MVDB_DB_SAS, false},
    {"PASCAL", MVDB_DB_PASCAL, false},
    {"CRYSTAL", MVDB_DB_CRYSTAL, false},
    {"PBSCRIPTS", MVDB_DB_PBScripts, false},
    {"SQLBASE", MVDB_DB_SQLBase, false},
    {"HTML", MVDB_DB_HTML, false},
    {"NETEZZA", MVDB_DB_NETEZZA, false},
    {"COBOL", MVDB_DB_COBOL, false},
    {"NATURAL", MVDB_DB_NATURAL, false},
    {"PLI", MVDB_DB_PLI, false},
    {"PL/I", MVDB_DB_PLI, false},
    {"ABAP4", MVDB_DB_ABAP4, false},
    {"JCL", MVDB_DB_JCL, false},
    {"HPNonStop", MVDB_DB_HPNonStop, false},
    {"VerticaAnalyticDatabase", MVDB_DB_VERTICA_ANALYTIC_DATABASE, false},
    {"WSDL", MVDB_DB_WSDL, false},
    {"PHP", MVDB_DB_PHP, false},
    {"XML", MVDB_DB_XML, false},
    {"ASP", MVDB_DB_ASP, false},
};

// The decimal number at the start of text (after optional blanks); false when there is none.
bool LeadingNumber(const char* text, int32_t& value)
{
    // Skips blanks but not tabs.
    while (*text == ' ')
        ++text;
    // Without this test strtol would give 0 for text with no number, which looks like a real
    // version 0. It also refuses a sign. On false, value is left untouched.
    if (!std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    // Reading stops at the first non-digit, and base 10 is forced, so "08.00" gives 8.
    value = static_cast<int32_t>(std::strtol(text, nullptr, 10));
    return true;
}

} // namespace

// Both texts are upper-cased once up front, because Contains expects that, and then searched for
// each needle as a plain substring.
int32_t GetDbmsTypeFromName(const std::string& product, const std::string& driver)
{
    const std::string p = Upper(product);
    const std::string d = Upper(driver);
    // The row order is part of the rule: "Microsoft SQL Server" meets its own row before the
    // shorter "SQL SERVER", which stands for Sybase. In the same way "4DSQLSERVER" and "4DWEB"
    // must stay ahead of "4D".
    for (const Needle& needle : kNeedles)
    {
        // Product and driver are tested row by row, so a driver match in an early row beats a
        // product match in a later one: product "PostgreSQL" with a driver text containing
        // "Firebird" gives Firebird.
        if (Contains(p, needle.text) || (needle.alsoDriver && Contains(d, needle.text)))
            return needle.dbmsType;
    }
    return MVDB_DB_UNKNOWN;
}

// Returns 0 to 3 for an edition it recognises and -1 otherwise. The product name tests for the
// other editions come before the ASE test, which also looks at the driver, so a driver text cannot
// override them.
int32_t GetSybaseSubType(const std::string& product, const std::string& driver)
{
    const std::string p = Upper(product);
    const std::string d = Upper(driver);
    // "SQL ANYWHERE 1" is a prefix test on the driver's version: "SQL Anywhere 12" gives 2, while
    // "SQL Anywhere 9" gives 0.
    if (Contains(p, "SQL ANYWHERE"))
        return Contains(d, "SQL ANYWHERE 1") ? 2 : 0;
    if (Contains(p, "ADAPTIVE SERVER ANYWHERE"))
        return 2;
    if (Contains(p, "SYBASE IQ"))
        return 3;
    if (Contains(p, "ASE") || Contains(d, "ASE") || Contains(d, "ADAPTIVE SERVER ENTERPRISE"))
        return 1;
    return -1;
}

// "ENTERPRISEDB" itself ends in "EDB", so each product name that GetDbmsTypeFromName takes for
// EnterpriseDB gives 1 here.
int32_t GetEdbSubType(const std::string& product, const std::string&)
{
    return Contains(Upper(product), "EDB") ? 1 : -1;
}

// The name alone is not enough to tell the editions apart, so the identifier lengths reported by
// the driver decide too. LoadGeneralInfo must therefore read the lengths and the version before it
// calls this.
int32_t GetDb2SubType(const std::string& product, int32_t major, int32_t, int, int schemaLength,
                      int tableLength, int)
{
    const std::string p = Upper(product);
    // Comes first so that this name decides whatever lengths the driver reports.
    if (Contains(p, "DB2/400"))
        return 2;
    if (tableLength == 18)
        return 1;
    if (tableLength != 128)
        return -1;
    int32_t subType = -1;
    if (schemaLength == 8 || schemaLength == 30 || schemaLength == 128)
        subType = 0;
    else if (schemaLength == 10)
        subType = 2;
    // Overrides the 0 just set for schema length 128. With table and schema length 128 and major
    // 9, "DB2" gives 1, but "DB2/LINUX" keeps 0 because of its slash.
    if (Contains(p, "DB2") && p.find('/') == std::string::npos && major >= 8 && schemaLength == 128)
        subType = 1;
    return subType;
}

// The characters are deleted, not escaped: "A&B" becomes "AB".
std::string RemoveSpecialChars(const std::string& text)
{
    std::string result = text;
    for (const char c : {'&', '<', '>', '\'', '"', '@', '\f'})
        result.erase(std::remove(result.begin(), result.end(), c), result.end());
    return result;
}

// Drops everything before the first digit; text without a digit comes back unchanged. Sybase text
// is also cut at the end of the number: "Adaptive Server Enterprise/15.7/EBF" gives "15.7", while
// "PostgreSQL 9.6.1 on x86" gives "9.6.1 on x86".
std::string CutVersionText(int32_t dbmsType, const std::string& text)
{
    const size_t digit = text.find_first_of("0123456789");
    if (digit == std::string::npos)
        return text;
    if (dbmsType != MVDB_DB_SYBASE)
        return text.substr(digit);
    // The search starts at the digit, so the slash in front of the version does not end it.
    const size_t end = text.find_first_of(" \t/\\", digit);
    return text.substr(digit, end == std::string::npos ? std::string::npos : end - digit);
}

// A part that is missing or does not start with a digit leaves its field as it was. For MySQL
// "8.0.36" sets major 8, minor 0 and Spare1 36; for a product other than MySQL and Ingres the 36
// is ignored.
void ParseVersionText(const std::string& text, DbmsDescriptor& descriptor)
{
    int32_t value = 0;
    if (LeadingNumber(text.c_str(), value))
        descriptor.MajorVersion = value;
    const size_t firstDot = text.find('.');
    if (firstDot == std::string::npos)
        return;
    // A dot at the very end is harmless: the pointer then stands on the terminating zero, and
    // LeadingNumber returns false.
    if (LeadingNumber(text.c_str() + firstDot + 1, value))
        descriptor.MinorVersion = value;
    if (descriptor.DbmsType != MVDB_DB_MySQL && descriptor.DbmsType != MVDB_DB_INGRES)
        return;
    const size_t secondDot = text.find('.', firstDot + 1);
    if (secondDot != std::string::npos && LeadingNumber(text.c_str() + secondDot + 1, value))
        descriptor.Spare1 = value;
}

// Must run after ParseVersionText, which reads both "12.5" and "12.5.4" as minor 5; here that
// becomes 50. Other minors, such as the 7 of "15.7", stay, and a second call changes nothing.
void AdjustSybaseMinorVersion(DbmsDescriptor& descriptor)
{
    if (descriptor.DbmsType == MVDB_DB_SYBASE && descriptor.SubType == 1 && descriptor.MinorVersion == 5)
        descriptor.MinorVersion = 50;
}
