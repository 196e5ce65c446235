// The data export options page.
#include "DataExportOptionsPage.h"

#include "WzdPages.h"

namespace
{

// Ids 72 and 86 to 91 belong to the page's range but have no entry. The entries flagged true are
// exactly the ids whose text IsOptionValid checks, so a new text option that must not be empty
// needs a case there too.
const PageOptionMember kMembers[] = {
    {61, false, -1}, {62, false, 0}, {63, true, 0},  {64, true, 0},  {65, true, 0},  {66, true, 0},
    {67, true, 0},   {68, false, 0}, {69, false, 0}, {70, false, 0}, {71, true, 0},  {73, false, 0},
    {74, true, 0},   {75, false, 0}, {76, true, 0},  {77, false, 0}, {78, true, 0},  {79, false, 0},
    {80, false, 0},  {81, true, 0},  {82, true, 0},  {83, true, 0},  {84, false, 1}, {85, false, -1},
};

constexpr int kExportData = 462;
constexpr int kTarget = 140;
constexpr int kFormat = 61;
constexpr int kDefaultFormat = 62;

// These numbers are the values held in option 61 and returned by DefaultFormat, so renumbering
// them would change the meaning of stored options. The value 4 has no name here.
enum Format
{
    kCsv = 0,
    kFixed = 1,
    kTab = 2,
    kInserts = 3,
    kBtrieve = 5,
    kIxf = 6,
};

} // namespace

CDataExportOptionsPage::CDataExportOptionsPage(const QString& title, QWidget* parent)
    : CWzdPage(61, 91, IDD_DATA_EXPORT_OPTIONS, title, parent), m_members(kMembers)
{
    setSubTitle("Export Data Options");
}

// Works on the index held in option 140. Index 23 gives 5 and index 3 gives 6, while an index
// without a case, such as 6, gives -1.
int CDataExportOptionsPage::DefaultFormat(int targetIndex)
{
    switch (targetIndex)
    {
    case 0:
    case 12:
    case 13:
    case 19:
    case 20:
    case 22:
    case 26:
        return kTab;
    case 1:
    case 2:
    case 5:
    case 7:
    case 8:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 21:
    case 27:
    case 28:
        return kCsv;
    case 3:
    case 4:
        return kIxf;
    case 23:
        return kBtrieve;
    case 29:
    case 30:
        return kInserts;
    default:
        return -1;
    }
}

bool CDataExportOptionsPage::SetOptionValue(int id, disp::Variant* value)
{
    return m_members.Set(id, value);
}

// Reading option 61 can change it: while option 62 is on, the target's default is written into the
// member before it is returned. With target index 3 and 62 on, 61 becomes 6 and stays 6 after 62
// is switched off. A result of -1 leaves the member as it was.
bool CDataExportOptionsPage::GetOptionValue(int id, disp::Variant* value)
{
    if (id == kFormat && m_members.Int(kDefaultFormat) != 0)
    {
        const int format = DefaultFormat(ExchangeInt(kTarget));
        if (format >= 0)
            m_members.SetInt(kFormat, format);
    }
    return m_members.Get(id, value);
}

bool CDataExportOptionsPage::IsOptionEnabled(int id)
{
    if (ExchangeInt(kExportData) == 0)
        return false;
    disp::Variant format;
    // The format is read through GetOptionValue and not straight from the members, so the target's
    // default is already applied when the rules for 63, 64, 65 and 84 compare it.
    GetOptionValue(kFormat, &format);
    const int f = format.Int32;
    switch (id)
    {
    case 61:
        return m_members.Int(kDefaultFormat) == 0;
    case 63:
        return f == kCsv;
    case 64:
    case 84:
        return f == kFixed;
    case 65:
        return f == kInserts;
    case 67:
        return m_members.Int(68) == 0;
    case 74:
    case 76:
    case 78:
        // Each of these texts is switched by the option that follows it: 74 by 75, 76 by 77 and 78
        // by 79.
        return m_members.Int(id + 1) != 0;
    // Option 80 is disabled only when 75 is on and 74 has a text; with 75 on and 74 still empty it
    // stays enabled.
    case 80:
        return !(m_members.Int(75) != 0 && !m_members.Text(74).empty());
    default:
        return true;
    }
}

// With option 462 at 0 every id is invalid, whatever its text. Otherwise the listed texts must not
// be empty, and this holds even for a text that IsOptionEnabled reports as disabled.
bool CDataExportOptionsPage::IsOptionValid(int id)
{
    if (ExchangeInt(kExportData) == 0)
        return false;
    switch (id)
    {
    case 63:
    case 64:
    case 65:
    case 66:
    case 67:
    case 71:
    case 74:
    case 76:
    case 78:
    case 81:
    case 82:
    case 83:
        return !m_members.Text(id).empty();
    default:
        return true;
    }
}

void CDataExportOptionsPage::GetPageOptionItemsID(int id, std::vector<int>& controls)
{
    static const std::pair<int, int> kControls[] = {{61, 1089}, {63, 1033}, {64, 1047}, {65, 1045},
                                                    {67, 1041}, {74, 1038}, {76, 1039}, {78, 1042},
                                                    {80, 1008}, {82, 1037}, {85, 1491}};
    // An id without a pair in the table leaves the list empty.
    controls.clear();
    for (const auto& entry : kControls)
        if (entry.first == id)
            controls.push_back(entry.second);
}
