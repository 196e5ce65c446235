// What the identifier helpers ask of a database info (in practice the database session): its
// product, its identifier cases and quote text, and its option set (for DATABASE_LOCALE). A
// database info hands it out through QueryInterface ("IDIMVDBIdentifierInfo"); it is not a base
// of the database-info interfaces, whose operation order is fixed.
#pragma once

#include <string>

#include "DbmsDescriptor.h"
#include "MVDBOptionSet.h"

class IMVDBIdentifierInfo : public IMVDBOptionSet
{
public:
    static const char* GetIDI() { return "IDIMVDBIdentifierInfo"; }

    // The product; negative on failure.
    virtual int get_DbmsVersion(DB_VERSION_INFO* info) = 0;
    // 1 upper, 2 lower, 3 case-sensitive, 4 mixed; -3 when the product does not report one.
    virtual int get_IdentifierCase(int* identifierCase) = 0;
    // The same codes for quoted identifiers.
    virtual int get_QuotedIdentifierCase(int* identifierCase) = 0;
    // The identifier quote text; -3 when it is not known, other negative values on failure.
    virtual int get_IdentifierQuoteText(std::string& quote) = 0;

protected:
    ~IMVDBIdentifierInfo() = default;
};

// The product of info; the undefined product for a null info or a failed read.
DB_VERSION_INFO GetDatabaseDbmsVersion(IMVDBIdentifierInfo* info);

// The identifier facts of a database info, or null when it has none. The facts share the info's
// reference count, so the pointer stays valid while the caller holds the info itself.
inline IMVDBIdentifierInfo* IdentifierInfoOf(IMVDBUnknown* info)
{
    void* facts = nullptr;
    if (info == nullptr || info->QueryInterface(IMVDBIdentifierInfo::GetIDI(), &facts) < 0 ||
        facts == nullptr)
        return nullptr;
    IMVDBIdentifierInfo* result = static_cast<IMVDBIdentifierInfo*>(facts);
    result->Release();
    return result;
}
