// Whether two objects of a database comparison are the same on both sides.
#pragma once

#include <map>
#include <string>

class IMigravaCallback;
class IMVDBObjectInfo;

// Same kind ("XMLName") and the same target name without schema.
struct SameObjectButSource
{
    explicit SameObjectButSource(IMigravaCallback* callback) : m_callback(callback) {}
    bool operator()(IMVDBObjectInfo* first, IMVDBObjectInfo* second) const;

    IMigravaCallback* m_callback;
};

// SameObjectButSource and equal "SourceScript" texts after PatchDiffString (DiffObj.h), the second object's
// schema taken as the first's. Each object's script is read once per function object.
struct SameObject
{
    explicit SameObject(IMigravaCallback* callback) : m_callback(callback) {}
    bool operator()(IMVDBObjectInfo* first, IMVDBObjectInfo* second);

    IMigravaCallback* m_callback;
    std::map<IMVDBObjectInfo*, std::string> m_scripts;

private:
    const std::string& Script(IMVDBObjectInfo* object);
};
