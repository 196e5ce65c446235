// Object equality of the database comparison.
#include "ObjectEquality.h"

#include "DiffObj.h"
#include "IMVDBObjectInfo.h"
#include "IMigrava.h"
#include "MVDBOptionAccess.h"

namespace
{

std::string XmlName(IMVDBObjectInfo* object)
{
    std::string name;
    ::GetParam<IMVDBObjectInfo, std::string>(object, "XMLName", &name);
    return name;
}

} // namespace

bool SameObjectButSource::operator()(IMVDBObjectInfo* first, IMVDBObjectInfo* second) const
{
    if (XmlName(first) != XmlName(second))
        return false;
    const int nameOnly = m_withSchema ? 0 : 1;
    const std::string firstName = m_callback->GetOutTableName(first, nameOnly, true);
    const std::string secondName = m_callback->GetOutTableName(second, nameOnly, true);
    return firstName == secondName;
}

const std::string& SameObject::Script(IMVDBObjectInfo* object)
{
    auto found = m_scripts.find(object);
    if (found != m_scripts.end())
        return found->second;
    std::string script;
    ::GetParam<IMVDBObjectInfo, std::string>(object, "SourceScript", &script);
    return m_scripts.emplace(object, script).first->second;
}

bool SameObject::operator()(IMVDBObjectInfo* first, IMVDBObjectInfo* second)
{
    if (!SameObjectButSource(m_callback, m_withSchema)(first, second))
        return false;
    const std::string firstScript = Script(first);
    const std::string secondScript = Script(second);
    const std::string firstSchema = m_callback->GetSchemaName(first);
    const std::string secondSchema = m_callback->GetSchemaName(second);
    return PatchDiffString(firstScript, "", "") == PatchDiffString(secondScript, secondSchema, firstSchema);
}
