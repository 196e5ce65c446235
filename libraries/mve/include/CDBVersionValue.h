// Version-range conditions: a DBMS id, a subtype and a range of product versions such as
// "8.0>-<9.0", asked with the leading fields of a DB_VERSION_INFO.
#pragma once

#include <string>

// One bound of a range; unbounded (any) after construction.
class CDBVersionValue
{
public:
    CDBVersionValue() = default;

    // Parses "major.minor"; "*", an empty text or a text without "." leave the bound unbounded.
    void Set(const char* text, bool inclusive);

    bool any = true;
    bool inclusive = false;
    int major = 0;
    int minor = 0;
};

// A DBMS and version-range condition: DbmsType -1 is any product, SubType -2 any variant.
class Ver
{
public:
    Ver(int DbmsType, int SubType, const char* range, int acceptUnknown);

    // True when the product matches and (major, minor) lies in the range (compared unsigned).
    bool IsValid(int DbmsType, int SubType, unsigned int major, unsigned int minor) const;

    int DbmsType;
    int SubType;
    bool acceptUnknown;
    CDBVersionValue from;
    CDBVersionValue to;
};
