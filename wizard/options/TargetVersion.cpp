// Target type index to version option, DBMS id and INI sections.
#include "TargetVersion.h"

#include <strings.h>

#include <cstdlib>

// Maps a target type index to the option that holds its version, to a DBMS type and subtype, and
// to its INI sections. The three mappings share one numbering and must change together: index 3
// gives option 151, type 0 with subtype 1, and section DB2. An index without a case of its own,
// such as 6, gets option 144.
int GetTargetVersionOptionId(int index)
{
    switch (index)
    {
    case 0:
        return 142;
    case 1:
        return 145;
    case 2:
    case 3:
    case 4:
        return 151;
    case 5:
        return 152;
    case 7:
        return 147;
    case 8:
        return 153;
    case 9:
        return 159;
    case 10:
        return 161;
    case 11:
        return 162;
    case 12:
        return 156;
    case 13:
        return 143;
    case 14:
        return 146;
    case 15:
        return 148;
    case 16:
        return 149;
    case 17:
    case 18:
        return 150;
    case 19:
    case 20:
    case 21:
        return 154;
    case 22:
        return 155;
    case 23:
        return 160;
    case 24:
        return 157;
    case 25:
        return 158;
    default:
        return 144;
    }
}

void GetDBVersionInfo(int index, const std::string& version, DB_VERSION_INFO& info)
{
    info = DB_VERSION_INFO();
    // The row number is the target index and the columns are type and subtype; rows 17 and 18
    // share type 8 and differ only in subtype.
    static const int kIds[31][2] = {{2, -1},  {1, -1},  {0, -1},  {0, 1},   {0, 3},   {30, -1}, {31, -1},
                                    {32, -1}, {10, -1}, {19, -1}, {24, -1}, {25, -1}, {27, -1}, {4, -1},
                                    {7, -1},  {23, -1}, {9, -1},  {8, 0},   {8, 1},   {3, 1},   {3, 2},
                                    {3, 3},   {6, -1},  {5, -1},  {13, -1}, {14, -1}, {35, -1}, {36, -1},
                                    {36, -1}, {11, -1}, {12, -1}};
    // An index outside the table leaves type and subtype as constructed, but the version is still
    // parsed.
    if (index >= 0 && index < 31)
    {
        info.primary.DbmsType = kIds[index][0];
        info.primary.SubType = kIds[index][1];
    }
    if (version.empty())
        return;
    const size_t dot = version.find('.');
    info.primary.MajorVersion = std::atoi(version.substr(0, dot).c_str());
    info.primary.MinorVersion = dot == std::string::npos ? 0 : std::atoi(version.c_str() + dot + 1);
}

bool IsSectionOfTarget(const std::string& section, int index)
{
    struct Range
    {
        const char* Name;
        int First;
        int Last;
    };
    static const Range kSections[] = {
        {"MSSQL", 0, 0},       {"Oracle", 1, 1},     {"DB2", 2, 4},         {"SAPHANA", 5, 5},
        {"CACHE", 6, 6},       {"VPOSTGRES", 7, 7},  {"HiRDB", 8, 8},       {"Neoview", 9, 9},
        {"HPNonStop", 10, 10}, {"Teradata", 12, 12}, {"MySQL", 13, 13},     {"PostgreSQL", 14, 14},
        {"Postgre", 14, 14},   {"Netezza", 15, 15},  {"Greenplum", 16, 16}, {"EnterpriseDB", 17, 18},
        {"Sybase", 19, 21},    {"Informix", 22, 22}, {"Pervasive", 23, 23}, {"Ants", 24, 24},
        {"Solid", 25, 25},     {"INGRES", 26, 26},   {"ODBC", 29, 30}};
    // The first row with the name decides, whatever its case, and a section without a row belongs
    // to no target.
    for (const Range& range : kSections)
        if (strcasecmp(section.c_str(), range.Name) == 0)
            return index >= range.First && index <= range.Last;
    return false;
}
