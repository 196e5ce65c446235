// The module's table of compiled-in resources: filled by the generated registrars at load,
// read afterwards.
#include "MVResources.h"

#include <strings.h>
#include <vector>

namespace
{
// A function-local static is built on first use, so a registrar that runs during static
// initialisation finds a ready vector whatever order the program's files initialise in.
std::vector<const MVResourceEntry*>& Table()
{
    static std::vector<const MVResourceEntry*> table;
    return table;
}
} // namespace

MVResourceRegistrar::MVResourceRegistrar(const MVResourceEntry* entries, size_t count)
{
    // Stores pointers into the caller's array, which must outlive the table.
    for (size_t i = 0; i < count; ++i)
        Table().push_back(&entries[i]);
}

const MVResourceEntry* MVFindResource(const char* type, int id)
{
    if (!type)
        return nullptr;
    // The first registered match wins.
    for (const MVResourceEntry* e : Table())
        if (e->Id == id && strcasecmp(e->Type, type) == 0)
            return e;
    return nullptr;
}

bool MVLoadResource(const char* type, int id, std::string& out)
{
    const MVResourceEntry* e = MVFindResource(type, id);
    if (!e)
        return false;
    // Copies by size, so zero bytes survive.
    out.assign(reinterpret_cast<const char*>(e->Data), e->Size);
    return true;
}
