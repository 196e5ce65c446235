// Whether two objects of a database comparison are the same on both sides.
#pragma once

#include <map>
#include <string>

class IMigravaCallback;
class IMVDBObjectInfo;

// Same kind ("XMLName") and the same target name, without schema unless withSchema is set (then
// HR.T and H2.T are different objects).
struct SameObjectButSource
{
    explicit SameObjectButSource(IMigravaCallback* callback, bool withSchema = false)
        : m_callback(callback), m_withSchema(withSchema)
    {
    }
    bool operator()(IMVDBObjectInfo* first, IMVDBObjectInfo* second) const;

    IMigravaCallback* m_callback;
    bool m_withSchema;
};

// SameObjectButSource and equal "SourceScript" texts after PatchDiffString (DiffObj.h), the second object's
// schema taken as the first's; tables also need the same indexes (name, uniqueness, columns in order).
// Each object's script and indexes are read once per function object.
struct SameObject
{
    explicit SameObject(IMigravaCallback* callback, bool withSchema = false)
        : m_callback(callback), m_withSchema(withSchema)
    {
    }
    bool operator()(IMVDBObjectInfo* first, IMVDBObjectInfo* second);

    IMigravaCallback* m_callback;
    bool m_withSchema;
    std::map<IMVDBObjectInfo*, std::string> m_scripts;
    std::map<IMVDBObjectInfo*, std::string> m_indexes;

private:
    const std::string& Script(IMVDBObjectInfo* object);
    const std::string& Indexes(IMVDBObjectInfo* object);
};
