// Small helpers shared by the object-model tests.
#pragma once

#include <string>

#include "CMVDBDatabaseInfo.h"
#include "CObjectInfoT.h"

// Holds a new object with the test's one reference.
template <class T> IMVDBPtr<T> MakeObject(T* object)
{
    return IMVDBPtr<T>(object);
}

inline std::string TextOf(IMVDBObjectInfo* object, int (IMVDBObjectInfo::*getter)(char*, unsigned, unsigned*))
{
    char buffer[256] = {};
    unsigned length = 0;
    (object->*getter)(buffer, sizeof buffer, &length);
    return buffer;
}

inline std::string AttributeOf(IMVDBObjectInfo* object, const char* name)
{
    char buffer[256] = {};
    unsigned length = 0;
    if (object->GetAttribute(name, buffer, sizeof buffer, &length) != 0)
        return "<absent>";
    return buffer;
}

inline int32_t IdOf(IMVDBObjectInfo* object)
{
    int id = 0;
    ::GetOption<int>(object, "ObjectID", &id);
    return id;
}

inline std::string StrOption(IMVDBOptionSet* object, const char* name)
{
    std::string value;
    if (!::GetOption<std::string>(object, name, &value))
        return "<unset>";
    return value;
}

// Level of "x depends on y"; -1 when GetDepend answers 100.
inline int LevelOf(IMVDBObjectInfo* x, IMVDBObjectInfo* y)
{
    int32_t level = -7;
    return x->GetDepend(y, &level) == 0 ? level : -1;
}
