// Resources compiled into a module (files under resources/ turned into byte arrays by the
// build) and found by type and id, in place of the platform's resource functions.
#pragma once

#include <cstddef>
#include <string>

struct MVResourceEntry
{
    const char* Type; // "XML", "XSLT", "LUA", ...
    int Id;
    const unsigned char* Data; // followed by one zero byte
    size_t Size;               // without that zero byte
};

// A generated resource file registers its entries in the module's table while the module loads.
class MVResourceRegistrar
{
public:
    MVResourceRegistrar(const MVResourceEntry* entries, size_t count);
};

// The module's resource of that type (compared without regard to case) and id, or null.
const MVResourceEntry* MVFindResource(const char* type, int id);

// The resource's bytes as a string; false when the module has no such resource.
bool MVLoadResource(const char* type, int id, std::string& out);
