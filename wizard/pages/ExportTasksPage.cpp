// The export tasks page.
#include "ExportTasksPage.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include <cstdlib>

#include "DataExchangeManager.h"
#include "WzdOptionStore.h"
#include "WzdPages.h"

namespace
{

constexpr int kGenerateImportScripts = 165;
constexpr int kExportData = 462;
constexpr int kGenerateDdl = 464;
constexpr int kExportAllObjects = 466;
// Options 467 to 476 are handled as one block: they share a fixed text and a single enabling rule.
constexpr int kFirstTemplate = 467;
constexpr int kLastTemplate = 476;
constexpr int kUseQuery = 491;
constexpr int kTarget = 140;

// Goes through the text form, so a number and a numeric text are both accepted. A null pointer, an
// empty text or a text that does not start with a number gives 0.
int ToInt(const disp::Variant* value)
{
    return value != nullptr ? std::atoi(VariantToText(*value).c_str()) : 0;
}

QCheckBox* Check(const char* text, const char* id, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(id);
    return box;
}

} // namespace

// The base class is given the range 462 to 476, but options 165 and 491 are also kept in this
// page's fields although they lie outside it.
CExportTasksPage::CExportTasksPage(const QString& title, QWidget* parent)
    : CWzdPage(kExportData, kLastTemplate, IDD_EXPORT_TASKS, title, parent)
{
    setSubTitle("Specify Tasks You Want to Perform");
    auto* layout = new QVBoxLayout(this);
    m_allObjects = Check("Export all objects", "1056", this);
    m_data = Check("Export data", "1025", this);
    m_ddl = Check("Export database definitions ", "1065", this);
    m_importScripts = Check("Generate import scripts", "1052", this);
    m_query = Check("Use a query to specify the data to export", "1055", this);
    for (QCheckBox* box : {m_data, m_ddl, m_allObjects, m_query, m_importScripts})
    {
        layout->addWidget(box);
        // The clicked signal is not raised by setChecked, so refreshing the boxes in
        // UpdateCtrlsState does not run Changed.
        connect(box, &QCheckBox::clicked, this, &CExportTasksPage::Changed);
    }
    layout->addStretch();
}

// Option 140 is read anew on each call, so a change of target takes effect here without any notice
// to this page.
bool CExportTasksPage::IsHirdbTarget() const
{
    disp::Variant target;
    GetOptionExchange()->GetOptionValue(kTarget, &target);
    return std::atoi(VariantToText(target).c_str()) == kHirdbTarget;
}

bool CExportTasksPage::SetOptionValue(int id, disp::Variant* value)
{
    switch (id)
    {
    case kGenerateImportScripts:
        m_generateImportScripts = ToInt(value);
        break;
    case kGenerateDdl:
        m_exportDdl = ToInt(value);
        break;
    case kExportAllObjects:
        m_exportAllObjects = ToInt(value);
        break;
    case kUseQuery:
        m_useQuery = ToInt(value);
        break;
    case kExportData:
        // For this target the number is dropped and 0 is stored. A 1 set now is therefore not
        // restored when another target is chosen later.
        m_exportData = IsHirdbTarget() ? 0 : ToInt(value);
        break;
    default:
        break;
    }
    return true;
}

bool CExportTasksPage::GetOptionValue(int id, disp::Variant* value)
{
    // A null pointer is answered with true before the id is looked at, so this result does not
    // show whether the page keeps the option.
    if (value == nullptr)
        return true;
    switch (id)
    {
    case kGenerateImportScripts:
        *value = disp::Variant::FromInt32(m_generateImportScripts);
        return true;
    case kGenerateDdl:
        *value = disp::Variant::FromInt32(m_exportDdl);
        return true;
    case kExportAllObjects:
        *value = disp::Variant::FromInt32(m_exportAllObjects);
        return true;
    case kUseQuery:
        *value = disp::Variant::FromInt32(m_useQuery);
        return true;
    // Here the target only masks the answer and the field stays as it is. If 462 was set to 1
    // under another target, it reads 0 while this target is chosen and 1 again afterwards.
    case kExportData:
        *value = disp::Variant::FromInt32(IsHirdbTarget() ? 0 : m_exportData);
        return true;
    default:
        break;
    }
    // These ten options have no field behind them; each reads as the same text that matches every
    // name.
    if (id >= kFirstTemplate && id <= kLastTemplate)
    {
        *value = disp::Variant::FromText("*.*");
        return true;
    }
    // 463 and 465 are not kept here: the option store answers them.
    return false;
}

// Options 466 and 491 exclude each other, as each is enabled only while the other is 0. With 464
// at 1 and 491 at 1, option 466 is disabled and 491 stays enabled, so the user can clear it again.
// If neither data nor definitions are exported, both are disabled, along with 165.
bool CExportTasksPage::IsOptionEnabled(int id)
{
    const bool anyExport = m_exportData != 0 || m_exportDdl != 0;
    switch (id)
    {
    case kGenerateImportScripts:
        return anyExport;
    case kExportData:
        return !IsHirdbTarget();
    case kExportAllObjects:
        return anyExport && m_useQuery == 0;
    case kUseQuery:
        return anyExport && m_exportAllObjects == 0;
    default:
        break;
    }
    // The templates apply only when all objects are exported, so they need 466 on as well as
    // something to export.
    if (id >= kFirstTemplate && id <= kLastTemplate)
        return anyExport && m_exportAllObjects != 0;
    return true;
}

// No value of these options is ever rejected; the limits on them are in IsOptionEnabled.
bool CExportTasksPage::IsOptionValid(int)
{
    return true;
}

void CExportTasksPage::GetPageOptionItemsID(int id, std::vector<int>& controls)
{
    // Only the five options with a check box add a control; for the templates 467 to 476 the list
    // stays empty.
    controls.clear();
    switch (id)
    {
    case kExportData:
        controls.push_back(1025);
        break;
    case kGenerateImportScripts:
        controls.push_back(1052);
        break;
    case kGenerateDdl:
        controls.push_back(1065);
        break;
    case kExportAllObjects:
        controls.push_back(1056);
        break;
    case kUseQuery:
        controls.push_back(1055);
        break;
    default:
        break;
    }
}

// Sends the five boxes to the option exchange as 0 or 1, not straight to the fields. It returns at
// once while UpdateCtrlsState is setting the boxes, when some of them still show old values.
void CExportTasksPage::SaveCtrlsState()
{
    if (m_pushing)
        return;
    const std::pair<int, QCheckBox*> boxes[] = {{kExportData, m_data},
                                                {kGenerateDdl, m_ddl},
                                                {kExportAllObjects, m_allObjects},
                                                {kUseQuery, m_query},
                                                {kGenerateImportScripts, m_importScripts}};
    for (const auto& box : boxes)
    {
        disp::Variant value = disp::Variant::FromInt32(box.second->isChecked() ? 1 : 0);
        GetOptionExchange()->SetOptionValue(box.first, &value);
    }
}

// Fills the boxes from the page's own fields, unlike SaveCtrlsState, which writes through the
// exchange. The data box is left unchecked for the target that cannot export data, even if the
// field is not 0.
void CExportTasksPage::UpdateCtrlsState()
{
    m_pushing = true;
    m_data->setChecked(IsHirdbTarget() ? false : m_exportData != 0);
    m_ddl->setChecked(m_exportDdl != 0);
    m_allObjects->setChecked(m_exportAllObjects != 0);
    m_query->setChecked(m_useQuery != 0);
    m_importScripts->setChecked(m_generateImportScripts != 0);
    m_pushing = false;
    // All five are refreshed because one box can change the state of others: clearing both 462 and
    // 464 disables 165, 466 and 491.
    for (const int id : {kExportData, kGenerateDdl, kExportAllObjects, kUseQuery, kGenerateImportScripts})
        UpdatePageOptionItems(id);
}

// The click is stored first, since UpdateCtrlsState sets the boxes from the fields and would undo
// a change not yet saved. The buttons come last, when the options are up to date.
void CExportTasksPage::Changed()
{
    SaveCtrlsState();
    UpdateCtrlsState();
    UpdateWizardButtons();
}
