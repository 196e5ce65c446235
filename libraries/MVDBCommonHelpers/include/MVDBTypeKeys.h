// Type keys and display names of option values: the compiler's decorated type name is the key,
// so every module derives the same key for a type without a shared table.
#pragma once

#include <string>
#include <typeinfo>

// Readable form of a decorated type name ("int", "int*", "std::__cxx11::basic_string<...>").
std::string MVDBDemangleTypeName(const char* decorated);

// The type key of T: its decorated name.
template <class T> const char* MVDBTypeKey()
{
    return typeid(T).name();
}

// The display name of T, used in messages; a pointer type's name ends in "*".
template <class T> const std::string& MVDBTypeName()
{
    static const std::string name = MVDBDemangleTypeName(typeid(T).name());
    return name;
}

// True when T's display name marks a pointer type.
template <class T> bool MVDBIsPointerTypeName()
{
    const std::string& name = MVDBTypeName<T>();
    return !name.empty() && name.back() == '*';
}
