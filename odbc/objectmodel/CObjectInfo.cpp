// Dependency links between object infos, the back pointer to the database info, the name
// replacement and the plain object info.
#include "CObjectInfoT.h"

#include <algorithm>
#include <cctype>

void CDatabaseInfoLinks::TrackLink(const std::shared_ptr<CDatabaseInfoLink>& link)
{
    // Forget links of objects that are gone once the list has doubled since the last sweep, so
    // the sweeps cost a constant share of each added link.
    if (m_links.size() >= m_sweepAt)
    {
        m_links.erase(std::remove_if(m_links.begin(), m_links.end(),
                                     [](const std::weak_ptr<CDatabaseInfoLink>& l) { return l.expired(); }),
                      m_links.end());
        m_sweepAt = std::max<size_t>(64, 2 * m_links.size());
    }
    m_links.push_back(link);
}

void CDatabaseInfoLinks::ReleaseLinks(IMVDBDatabaseInfo2* self)
{
    for (const auto& weak : m_links)
    {
        const std::shared_ptr<CDatabaseInfoLink> link = weak.lock();
        if (link && link->Info == self)
            link->Info = nullptr;
    }
    m_links.clear();
    m_sweepAt = 64;
}

void BindDatabaseInfoLink(const std::shared_ptr<CDatabaseInfoLink>& link, IMVDBDatabaseInfo2* info)
{
    link->Info = info;
    if (auto* container = dynamic_cast<CDatabaseInfoLinks*>(info))
        container->TrackLink(link);
}

CObjectLinks* GetObjectLinks(IMVDBObjectInfo* object)
{
    auto* owner = dynamic_cast<CObjectLinksOwner*>(object);
    return owner != nullptr ? &owner->GetLinks() : nullptr;
}

int CObjectLinks::GetDepend(IMVDBObjectInfo* other, int32_t* level)
{
    if (other == nullptr || level == nullptr)
        return level == nullptr ? -4 : 100;
    bool excluded = false;
    ::GetOption<bool>(other, "Exclude", &excluded);
    if (excluded)
        return 100;
    const auto found = m_levels.find(other);
    if (found == m_levels.end())
        return 100;
    *level = found->second;
    return 0;
}

int CObjectLinks::AddDepend(IMVDBObjectInfo* other, int32_t level)
{
    if (other == nullptr || other == m_self)
        return 0;
    int32_t opposite = 0;
    if (other->GetDepend(m_self, &opposite) == 0)
    {
        // The existing opposite link wins when its level is lower.
        if (opposite < level)
            return 0;
        other->RemoveDepend(m_self);
    }
    m_dependsOn.insert(other);
    int32_t existing = 0;
    if (GetDepend(other, &existing) == 0)
        level = std::max(level, existing);
    m_levels[other] = level;
    if (CObjectLinks* links = GetObjectLinks(other))
        links->m_levelHolders.insert(m_self);
    other->get_DependentObjects()->insert(m_self);
    return 0;
}

int CObjectLinks::RemoveDepend(IMVDBObjectInfo* other)
{
    if (other == nullptr)
        return 0;
    m_levels.erase(other);
    m_dependsOn.erase(other);
    other->get_DependentObjects()->erase(m_self);
    if (CObjectLinks* links = GetObjectLinks(other))
        links->m_levelHolders.erase(m_self);
    return 0;
}

int CObjectLinks::ClearDepends()
{
    // The levels stay: a later GetDepend still reports them (their holders stay recorded).
    for (IMVDBObjectInfo* other : m_dependsOn)
        other->get_DependentObjects()->erase(m_self);
    m_dependsOn.clear();
    return 0;
}

CObjectLinks::~CObjectLinks()
{
    // No other object may keep a pointer to this one once it is gone.
    for (IMVDBObjectInfo* other : m_dependsOn)
        other->get_DependentObjects()->erase(m_self);
    for (const auto& entry : m_levels)
        if (CObjectLinks* links = GetObjectLinks(entry.first))
            links->m_levelHolders.erase(m_self);
    MVDBObjectInfoSet holders = m_dependents;
    holders.insert(m_levelHolders.begin(), m_levelHolders.end());
    for (IMVDBObjectInfo* holder : holders)
    {
        CObjectLinks* links = GetObjectLinks(holder);
        if (links == nullptr)
            continue;
        links->m_dependsOn.erase(m_self);
        links->m_levels.erase(m_self);
    }
}

bool IsReplaceNonEnSymbolsOn(IMVDBOptionSet* object)
{
    std::string value;
    if (!::GetOption<std::string>(object, "REPLACE_NON_EN_SYMBOLS", &value))
        return false;
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return value == "yes";
}

std::string ReplaceNonEnSymbols(const std::string& text)
{
    // UTF-8 two-byte forms of U+0410, U+0421, U+0430, U+0441; only whole characters are replaced.
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (i + 1 < text.size() && (c == 0xD0 || c == 0xD1))
        {
            const unsigned char n = static_cast<unsigned char>(text[i + 1]);
            const char* latin = nullptr;
            if (c == 0xD0 && n == 0x90)
                latin = "A";
            else if (c == 0xD0 && n == 0xA1)
                latin = "C";
            else if (c == 0xD0 && n == 0xB0)
                latin = "a";
            else if (c == 0xD1 && n == 0x81)
                latin = "c";
            if (latin != nullptr)
            {
                result += latin;
                ++i;
                continue;
            }
        }
        result += static_cast<char>(c);
    }
    return result;
}

std::string MVDBTemplateName(const char* templateName, int kind, const char* interfaceName)
{
    return std::string(templateName) + "<" + std::to_string(kind) + ",class " + interfaceName + ">";
}

int CPlainObjectInfo::get_BodyXML(std::string& text)
{
    MV_PROFILE_SCOPE("CPlainObjectInfo::get_BodyXML_Option");
    // Without a stored body the object has none yet: the DatabaseInfo XML builder writes it later.
    if (GetStrOption("BodyXML", text) != 0)
        text.clear();
    return 0;
}
