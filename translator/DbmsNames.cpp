// Host DBMS codes and the version description of a DBMS pair.
#include "DbmsNames.h"

#include <cstdlib>

#include "DbmsCatalog.h"

namespace
{

// Turns a host code and a version text into a descriptor through a fixed table, and describes
// descriptors through the DBMS catalog. The name getters look up the primary descriptor only,
// while the XML covers primary and secondary of both source and target.
struct CodeRow
{
    int id;
    int subtype;
};

// Host codes 0..30; codes 27 and 28 name no DBMS.
const CodeRow kCodes[31] = {
    {2, -1},  {1, -1},  {0, -1},  {0, 1},   {0, 3},   {30, -1}, {31, -1}, {32, -1},
    {10, -1}, {19, -1}, {24, -1}, {25, -1}, {27, -1}, {4, -1},  {7, -1},  {23, -1},
    {9, -1},  {8, 0},   {8, 1},   {3, 1},   {3, 2},   {3, 3},   {6, -1},  {5, -1},
    {13, -1}, {14, -1}, {35, -1}, {36, -1}, {36, -1}, {11, -1}, {12, -1},
};

const DbmsCatalogEntry& RowOf(const DbmsDescriptor& d)
{
    // The catalog is searched by a version's primary slot, so a secondary descriptor is wrapped as
    // a primary one to be found the same way.
    DB_VERSION_INFO version;
    version.primary = d;
    return FindDbmsByVersion(version);
}

std::string Describe(const char* tag, const DB_VERSION_INFO& version)
{
    const DbmsCatalogEntry& first = RowOf(version.primary);
    const DbmsCatalogEntry& second = RowOf(version.secondary);
    const std::string t = tag;
    return "<" + t + " value='" + first.codeName + "'/><" + t + "Full value='" + first.productName + "'/><" +
           t + "2 value='" + second.codeName + "'/><" + t + "Full2 value='" + second.productName + "'/>";
}

} // namespace

void MakeDbmsVersionFromCode(int code, const char* versionText, DB_VERSION_INFO& out)
{
    // The reset comes first, so a code outside 0..30 leaves the default type and subtype, not
    // values from an earlier call.
    out = DB_VERSION_INFO();
    if (code >= 0 && code <= 30)
    {
        // The code is the row index: 18 gives id 8 with subtype 1.
        out.primary.DbmsType = kCodes[code].id;
        out.primary.SubType = kCodes[code].subtype;
    }
    const std::string text = versionText != nullptr ? versionText : "";
    const size_t dot = text.find('.');
    // Without a dot, npos makes substr take the whole text. "19.3.1" splits into "19" and "3.1",
    // and atoi stops at the second dot, giving 19 and 3; "12" gives 12 and 0.
    const std::string major = text.substr(0, dot);
    const std::string minor = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // A null or empty text, or one starting with a dot, keeps the default version numbers.
    if (major.empty())
        return;
    out.primary.MajorVersion = std::atoi(major.c_str());
    out.primary.MinorVersion = minor.empty() ? 0 : std::atoi(minor.c_str());
}

std::string GetDbmsCodeNameOf(const DB_VERSION_INFO& version)
{
    return RowOf(version.primary).codeName;
}

std::string GetDbmsProductNameOf(const DB_VERSION_INFO& version)
{
    return RowOf(version.primary).productName;
}

std::string BuildDatabaseVersionXml(const DB_VERSION_INFO& source, const DB_VERSION_INFO& target)
{
    return "<DB>" + Describe("SourceDataBase", source) + Describe("TargetDataBase", target) + "</DB>";
}
