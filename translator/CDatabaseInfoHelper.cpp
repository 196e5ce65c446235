// Table and column lookups of the extension functions over the source database info.
#include "CDatabaseInfoHelper.h"

#include "IdentifierRules.h"

namespace
{

constexpr int kTableKind = 0;
constexpr int kColumnKind = 17;
constexpr int kTemplateNameCheck = 8;
constexpr int kBypassCache = 16;

std::string Upper(std::string text)
{
    UpperCaseUtf8(text);
    return text;
}

} // namespace

CDatabaseInfoHelper::CDatabaseInfoHelper(IMVDBDatabaseInfo2* source, IMVDBDatabaseInfo2* target)
{
    set_SourceDatabaseInfo(source);
    set_TargetDatabaseInfo(target);
}

int CDatabaseInfoHelper::set_SourceDatabaseInfo(IMVDBDatabaseInfo2* info)
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::set_SourceDatabaseInfo");
    m_source = info;
    return info == nullptr ? -1 : 0;
}

int CDatabaseInfoHelper::set_TargetDatabaseInfo(IMVDBDatabaseInfo2* info)
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::set_TargetDatabaseInfo");
    m_target = info;
    return info == nullptr ? -1 : 0;
}

int CDatabaseInfoHelper::GetIdentifierSearchMode() const
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::GetIdentifierSearchMode");
    int32_t mode = 0;
    if (m_source)
        m_source->get_IdentifierCase(&mode);
    return mode;
}

std::string CDatabaseInfoHelper::NormalizeIdentifier(const std::string& name) const
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::NormalizeIdentifier");
    IMVDBIdentifierInfo* identifiers = IdentifierInfoOf(m_source.Get());
    if (identifiers == nullptr)
        return name;
    return NormalizeIdentifierCase(name, identifiers, nullptr);
}

void CDatabaseInfoHelper::GetNormalizeIdentifier(std::string& out, const std::string& name) const
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::GetNormalizeIdentifier");
    out = NormalizeIdentifier(name);
}

IMVDBPtr<IMVDBObjectInfo> CDatabaseInfoHelper::GetCachedObject(int kind, const std::string& schema,
                                                               const std::string& name) const
{
    return GetCachedObject(kind, "", schema, name);
}

IMVDBPtr<IMVDBObjectInfo> CDatabaseInfoHelper::GetCachedObject(int kind, const std::string& catalog,
                                                               const std::string& schema,
                                                               const std::string& name) const
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::GetCachedObject");
    IMVDBPtr<IMVDBObjectInfo> found;
    if (!m_source)
        return found;
    try
    {
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
        if (m_source->GetCachedObjects(kind, catalog.c_str(), schema.c_str(), name.c_str(),
                                       list.GetAddressOf(), 0) != 0 ||
            !list)
            return found;
        IMVDBPtr<IMVDBUnknown> item;
        if (list->get_Next(item.GetAddressOf()) == 0 && item)
            item->QueryInterface(IMVDBObjectInfo::GetIDI(), found.GetVoidAddressOf());
    }
    catch (...)
    {
        found.Clear();
    }
    return found;
}

bool CDatabaseInfoHelper::ListTables(const std::string& catalog, const std::string& schema,
                                     const std::string& name, int flags) const
{
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
    const int result = m_source->get_Objects(kTableKind, catalog.c_str(), schema.c_str(), name.c_str(),
                                             list.GetAddressOf(), flags);
    if (result < 0 || result == 300 || !list)
        return false;
    for (;;)
    {
        IMVDBPtr<IMVDBObjectInfo> item;
        const int next = list->get_Next(item.GetAddressOf());
        if (next == 100)
            return true;
        if (next < 0)
            return false;
    }
}

int CDatabaseInfoHelper::GetTable(IMVDBPtr<IMVDBTableInfo>& out, const std::string& catalog,
                                  const std::string& schema, const std::string& name, bool useOnlyCache,
                                  bool alreadyNormalised) const
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::GetTable");
    out.Clear();
    if (!m_source)
        return -1;
    const std::string c = alreadyNormalised ? catalog : NormalizeIdentifier(catalog);
    const std::string s = alreadyNormalised ? schema : NormalizeIdentifier(schema);
    const std::string n = alreadyNormalised ? name : NormalizeIdentifier(name);
    if (n.empty())
        return -1;
    try
    {
        if (!ListTables(c, s, n, kTemplateNameCheck))
            return -1;
        if (!useOnlyCache && !ListTables(c, s, n, kTemplateNameCheck | kBypassCache))
            return -1;
        IMVDBPtr<IMVDBObjectInfo> object = GetCachedObject(kTableKind, c, s, n);
        if (object)
            object->QueryInterface(IMVDBTableInfo::GetIDI(), out.GetVoidAddressOf());
    }
    catch (...)
    {
        out.Clear();
    }
    return out ? 0 : -1;
}

IMVDBPtr<IMVDBTableInfo> CDatabaseInfoHelper::GetTable(const std::string& schema, const std::string& name,
                                                       bool noRefresh) const
{
    IMVDBPtr<IMVDBTableInfo> table;
    GetTable(table, "", schema, name, noRefresh, false);
    return table;
}

IMVDBPtr<IMVDBColumnInfo> CDatabaseInfoHelper::GetColumn(IMVDBPtr<IMVDBTableInfo> table,
                                                         const std::string& column) const
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::GetColumn");
    IMVDBPtr<IMVDBColumnInfo> found;
    if (!table)
        return found;
    const std::string wanted = Upper(NormalizeIdentifier(column));
    try
    {
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
        if (table->get_Objects(kColumnKind, list.GetAddressOf()) < 0 || !list)
            return found;
        for (;;)
        {
            IMVDBPtr<IMVDBUnknown> item;
            if (list->get_Next(item.GetAddressOf()) != 0 || !item)
                break;
            IMVDBPtr<IMVDBColumnInfo> candidate;
            if (item->QueryInterface(IMVDBColumnInfo::GetIDI(), candidate.GetVoidAddressOf()) != 0)
                continue;
            unsigned length = 0;
            candidate->get_ColumnName(nullptr, 0, &length);
            std::string name(length + 1, '\0');
            candidate->get_ColumnName(&name[0], length + 1, &length);
            name.resize(length);
            if (Upper(name) == wanted)
                found = candidate;
        }
    }
    catch (...)
    {
        found.Clear();
    }
    return found;
}

int CDatabaseInfoHelper::GetColumn(IMVDBPtr<IMVDBColumnInfo>& out, const std::string& schema,
                                   const std::string& table, const std::string& column) const
{
    MV_PROFILE_SCOPE("CDatabaseInfoHelper::GetColumn");
    out.Clear();
    // The cache alone: a second listing past the cache would be one more query per column.
    IMVDBPtr<IMVDBTableInfo> found = GetTable(schema, table, true);
    if (!found)
        return -1;
    out = GetColumn(found, column);
    return out ? 0 : -1;
}
