// The module's default option set and the readable names of option value types.
#include "MVDBOptionSet.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

std::string MVDBDemangleTypeName(const char* decorated)
{
    if (decorated == nullptr)
        return std::string();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(decorated, nullptr, nullptr, &status),
                                                    std::free);
    if (status != 0 || !readable)
        return decorated;
    std::string name(readable.get());
    // "int *" reads as "int*": pointer types end in "*" either way.
    std::string compact;
    compact.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i)
    {
        if (name[i] == ' ' && i + 1 < name.size() && (name[i + 1] == '*' || name[i + 1] == '&'))
            continue;
        compact += name[i];
    }
    return compact;
}

MVDBOptionSet* GetDefaultOptionSet()
{
    // Holds one reference of its own so that no Release by a borrower can delete it.
    static MVDBOptionSet* const set = []
    {
        static MVDBOptionSet instance;
        instance.AddRef();
        return &instance;
    }();
    return set;
}
