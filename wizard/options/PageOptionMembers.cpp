// Option page members.
#include "PageOptionMembers.h"

#include <cstdlib>

#include "DataExchangeManager.h"

// Keeps an option page's own values by id, each as a number or a text, and converts them to and
// from variants. Add fixes the kind of an id, and Set and Get follow it; an id that was not added
// is refused, not created. The free functions read options through the process-wide exchange,
// ExchangeInt by parsing what ExchangeText returns.
void CPageOptionMembers::Add(const PageOptionMember& member)
{
    Value value;
    value.IsText = member.IsText;
    value.Number = member.Initial;
    m_members[member.Id] = value;
}

bool CPageOptionMembers::Set(int id, const disp::Variant* value)
{
    const auto found = m_members.find(id);
    if (found == m_members.end())
        return false;
    // A null variant resets the member: a text becomes empty and a number 0.
    const std::string text = value != nullptr ? VariantToText(*value) : std::string();
    if (found->second.IsText)
        found->second.Text = text;
    else
        found->second.Number = text.empty() ? 0 : std::atoi(text.c_str());
    return true;
}

bool CPageOptionMembers::Get(int id, disp::Variant* value) const
{
    const auto found = m_members.find(id);
    if (found == m_members.end() || value == nullptr)
        return false;
    *value = found->second.IsText ? disp::Variant::FromText(found->second.Text)
                                  : disp::Variant::FromInt32(found->second.Number);
    return true;
}

int CPageOptionMembers::Int(int id) const
{
    const auto found = m_members.find(id);
    return found != m_members.end() ? found->second.Number : 0;
}

const std::string& CPageOptionMembers::Text(int id) const
{
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string empty;
    const auto found = m_members.find(id);
    return found != m_members.end() ? found->second.Text : empty;
}

void CPageOptionMembers::SetInt(int id, int value)
{
    const auto found = m_members.find(id);
    if (found != m_members.end())
        found->second.Number = value;
}

int ExchangeInt(int id)
{
    return std::atoi(ExchangeText(id).c_str());
}

std::string ExchangeText(int id)
{
    disp::Variant value;
    GetOptionExchange()->GetOptionValue(id, &value);
    return VariantToText(value);
}

int TargetDbmsType()
{
    DB_VERSION_INFO info;
    GetTargetDatabaseVersion(info);
    return info.primary.DbmsType;
}
