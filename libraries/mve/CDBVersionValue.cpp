// Parsing and testing of version-range conditions.
#include "CDBVersionValue.h"

#include "MVDBModule.h"

#include <cstdlib>
#include <cstring>

// Turns a range text such as "8.0-9.2" into two bounds and tests a DBMS id, subtype and version
// against them. The Ver constructor splits the text and strips the marks for exclusive ends, then
// Set stores each half as major and minor numbers or as an open bound. IsValid reads those bounds
// later without changing them. A half that is empty, "*" or has no dot, such as "9", is an open
// bound.
void CDBVersionValue::Set(const char* text, bool isInclusive)
{
    MV_PROFILE_SCOPE("CDBVersionValue::Set");
    inclusive = isInclusive;
    const std::string t = text ? text : "";
    const size_t dot = t.find('.');
    if (t.empty() || t == "*" || dot == std::string::npos)
    {
        any = true;
        return;
    }
    any = false;
    major = std::atoi(t.substr(0, dot).c_str());
    minor = std::atoi(t.substr(dot + 1).c_str());
}

Ver::Ver(int dbmsType, int subType, const char* range, int accept)
    : DbmsType(dbmsType), SubType(subType), acceptUnknown(accept != 0)
{
    MV_PROFILE_SCOPE("Ver::Ver");
    std::string text = range ? range : "";
    // Text without a dash, such as "9.0", is not read as a single version: it becomes open at both
    // ends.
    if (text.empty() || text.find('-') == std::string::npos)
        text = "*-*";
    const size_t dash = text.find('-');
    std::string lower = text.substr(0, dash);
    std::string upper = text.substr(dash + 1);
    bool lowerInclusive = true;
    // The marks stand next to the dash: "8.0>-<9.0" leaves out both 8.0 and 9.0, while "8.0-9.0"
    // includes them.
    if (!lower.empty() && lower.back() == '>')
    {
        lower.pop_back();
        lowerInclusive = false;
    }
    bool upperInclusive = true;
    if (!upper.empty() && upper.front() == '<')
    {
        upper.erase(0, 1);
        upperInclusive = false;
    }
    from.Set(lower.c_str(), lowerInclusive);
    to.Set(upper.c_str(), upperInclusive);
}

bool Ver::IsValid(int dbmsType, int subType, unsigned int major, unsigned int minor) const
{
    MV_PROFILE_SCOPE("Ver::IsValid");
    // -1 accepts every DBMS id and -2 every subtype. A subtype of -1 is an ordinary value that
    // must match exactly.
    if (DbmsType != -1 && DbmsType != dbmsType)
        return false;
    if (SubType != -2 && SubType != subType)
        return false;
    // A version of -1.-1 arrives here as all ones. Unless unknown versions are accepted, it is
    // compared below as a very large number and so fails an ordinary closed upper bound.
    if (major == 0xFFFFFFFFu && minor == 0xFFFFFFFFu && acceptUnknown)
        return true;
    if (!from.any)
    {
        const unsigned int fMajor = static_cast<unsigned int>(from.major);
        const unsigned int fMinor = static_cast<unsigned int>(from.minor);
        const bool holds =
            major > fMajor || (major == fMajor && (minor > fMinor || (minor == fMinor && from.inclusive)));
        if (!holds)
            return false;
    }
    if (to.any)
        return true;
    const unsigned int tMajor = static_cast<unsigned int>(to.major);
    const unsigned int tMinor = static_cast<unsigned int>(to.minor);
    // The minor number counts only when the majors are equal: with an upper bound of 9.2, version
    // 8.7 passes and 9.3 does not.
    return major < tMajor || (major == tMajor && (minor < tMinor || (minor == tMinor && to.inclusive)));
}
