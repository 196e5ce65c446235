// The DDL options page.
#include "DataDefinitionOptionsPage.h"

#include "WzdPages.h"

namespace
{

// Ids 109, 131 to 133, 135 to 137 and 139 lie in the page's range of 109 to 139 but have no entry
// here. The entries flagged true are the text options, two of which, 115 and 129, are tested for
// empty text below.
const PageOptionMember kMembers[] = {
    {10, false, 0},  {110, false, 0}, {111, false, 1}, {112, false, 0},  {113, false, 0}, {114, true, 0},
    {115, true, 0},  {116, false, 0}, {117, false, 0}, {118, false, -1}, {119, false, 0}, {120, false, 0},
    {121, false, 0}, {122, false, 1}, {123, false, 0}, {124, false, 0},  {125, false, 0}, {126, false, 0},
    {127, false, 0}, {128, false, 0}, {129, true, 0},  {130, false, 0},  {134, false, 0}, {138, false, 0},
};

constexpr int kGenerateDdl = 464;

} // namespace

CDataDefinitionOptionsPage::CDataDefinitionOptionsPage(const QString& title, QWidget* parent)
    : CWzdPage(109, 139, IDD_DDL_OPTIONS, title, parent), m_members(kMembers)
{
    setSubTitle("DDL Options");
}

bool CDataDefinitionOptionsPage::SetOptionValue(int id, disp::Variant* value)
{
    return m_members.Set(id, value);
}

bool CDataDefinitionOptionsPage::GetOptionValue(int id, disp::Variant* value)
{
    return m_members.Get(id, value);
}

// Options 115, 116 and 117 are decided first and do not depend on option 464. For the other ids,
// 464 is the main switch and the second switch can only narrow its answer: with 464 at 1 and 119
// at 0, option 118 is still disabled.
bool CDataDefinitionOptionsPage::IsOptionEnabled(int id)
{
    const int target = TargetDbmsType();
    switch (id)
    {
    case 115:
        // A value of 1 in option 116 disables 115 for every target, while 2 disables it only for
        // targets 4, 5, 11 and 35. So 116 at 2 gives false for target 5 and true for target 1.
        if (m_members.Int(116) == 1)
            return false;
        return !(m_members.Int(116) == 2 && (target == 4 || target == 5 || target == 11 || target == 35));
    case 116:
    case 117:
        return true;
    default:
        break;
    }
    bool enabled = ExchangeInt(kGenerateDdl) != 0;
    switch (id)
    {
    case 111:
        enabled = enabled && m_members.Int(110) != 0 &&
                  (target == 1 || target == 2 || target == 7 || target == 8 || target == 9 || target == 23 ||
                   target == 32);
        break;
    case 118:
        enabled = enabled && m_members.Int(119) != 0;
        break;
    case 129:
        enabled = enabled && m_members.Int(130) != 0;
        break;
    default:
        break;
    }
    return enabled;
}

bool CDataDefinitionOptionsPage::IsOptionValid(int id)
{
    switch (id)
    {
    case 116:
    case 117:
        return true;
    default:
        break;
    }
    bool valid = ExchangeInt(kGenerateDdl) != 0;
    // Option 115 replaces the answer instead of narrowing it, so its text alone counts even when
    // 464 is 0, in line with IsOptionEnabled. Option 129 needs both 464 and a text.
    if (id == 115)
        valid = !m_members.Text(115).empty();
    else if (id == 129)
        valid = valid && !m_members.Text(129).empty();
    return valid;
}

void CDataDefinitionOptionsPage::GetPageOptionItemsID(int id, std::vector<int>& controls)
{
    // The caller's vector is emptied first, so an option with no control listed here returns an
    // empty list and not leftovers from an earlier call.
    controls.clear();
    switch (id)
    {
    case 111:
        controls.push_back(1001);
        break;
    case 115:
        controls.push_back(1069);
        break;
    case 118:
        controls.push_back(1040);
        break;
    case 129:
        controls.push_back(1046);
        break;
    case 138:
        controls.push_back(1502);
        break;
    default:
        break;
    }
}
