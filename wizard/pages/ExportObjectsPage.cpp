// The export objects page.
#include "ExportObjectsPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include <cstdlib>

#include "DataExchangeManager.h"
#include "ExportObjectsList.h"
#include "ExportQueryPage.h"
#include "OptionDataExchange.h"
#include "TabCtrlEx.h"
#include "WzdPages.h"

namespace
{

// The option's value, the combo box index and the tab index share one numbering: 0 for objects and
// 1 for the query.
constexpr int kUseQuery = 491;
// The name-list options of the kinds, any of which lets Next on.
const int kObjectLists[] = {477, 479, 481, 482, 483, 484, 485, 486, 487, 480, 488, 489, 490};

// The value is compared as a number read from its text, so an empty or non-numeric text counts as
// off.
bool IsOn(int id)
{
    disp::Variant value;
    GetOptionExchange()->GetOptionValue(id, &value);
    return std::atoi(VariantToText(value).c_str()) != 0;
}

bool IsSet(int id)
{
    disp::Variant value;
    GetOptionExchange()->GetOptionValue(id, &value);
    return !VariantToText(value).empty();
}

} // namespace

CDatabaseExportObjectsPage::CDatabaseExportObjectsPage(const QString& title, QWidget* parent)
    : CWzdPage(-1, 0, IDD_EXPORT_OBJECTS, title, parent)
{
    setSubTitle("Specify Database Objects or Query");
    auto* layout = new QVBoxLayout(this);
    m_combo = new QComboBox(this);
    m_combo->setObjectName("1323");
    m_combo->insertItem(0, "Specify Objects");
    m_combo->insertItem(1, "Use Query");
    layout->addWidget(m_combo);
    auto* frame = new QGroupBox(this);
    frame->setObjectName("1320");
    auto* frameLayout = new QVBoxLayout(frame);
    m_tabs = new CTabCtrlEx(frame);
    m_tabs->setObjectName("1057");
    // The tab bar stays hidden: the combo box chooses the tab.
    m_tabs->setVisible(false);
    frameLayout->addWidget(m_tabs);
    m_list = new CDatabaseExportObjectsList(this);
    m_query = new CExportQueryPage(this);
    // Both panels sit in the frame's layout next to the hidden tab control, so UpdateCtrlsState
    // has to show one and hide the other itself.
    frameLayout->addWidget(m_list);
    frameLayout->addWidget(m_query);
    layout->addWidget(frame, 1);
    // The order of the tabs is fixed by option 491: the objects panel must be 0 and the query
    // panel 1.
    m_tabs->AddTab("Objects", m_list);
    m_tabs->AddTab("Query", m_query);
    connect(m_combo, QOverload<int>::of(&QComboBox::activated), this, [this] { OnSelChangeCombo(); });
}

// With save true the combo box index goes into option 491; with false the option selects the combo
// box item.
void CDatabaseExportObjectsPage::DoDataExchange(bool save)
{
    CDataExchange dx;
    dx.Dialog = this;
    dx.SaveAndValidate = save;
    DDX_OptionValue(dx, 1323, kUseQuery, DDX_CBIndex);
}

// Option 491 must be stored first, because both UpdateCtrlsState and IsNextBtnEnable read it from
// the exchange and not from the combo box.
void CDatabaseExportObjectsPage::OnSelChangeCombo()
{
    DoDataExchange(true);
    UpdateCtrlsState();
    UpdateWizardButtons();
    DoDataExchange(false);
}

void CDatabaseExportObjectsPage::UpdateCtrlsState()
{
    CWzdPage::UpdateCtrlsState();
    const int tab = IsOn(kUseQuery) ? 1 : 0;
    if (m_tabs->currentIndex() != tab)
        m_tabs->SelectTab(tab);
    CWzdPanel* shown = m_tabs->Panel(tab);
    // With two tabs, 1 - tab is the other one. It is hidden before the chosen panel is shown, so
    // the two do not share the frame.
    CWzdPanel* hidden = m_tabs->Panel(1 - tab);
    hidden->hide();
    shown->show();
}

void CDatabaseExportObjectsPage::SaveCtrlsState()
{
    DoDataExchange(true);
    // Only the panel of the current tab is saved; the other one's controls are not read.
    if (CWzdPanel* panel = m_tabs->Panel(m_tabs->currentIndex()))
        panel->UpdateData(true);
}

void CDatabaseExportObjectsPage::OnSetActive()
{
    if (!m_loaded)
    {
        // The first activation loads the controls, so the store below keeps the options.
        m_loaded = true;
        DoDataExchange(false);
    }
    // On later activations the combo box's selection is written to option 491 before anything is
    // read. UpdateCtrlsState then selects the tab, and it must run before the panel is loaded
    // below, which goes by the current tab.
    DoDataExchange(true);
    UpdateCtrlsState();
    DoDataExchange(false);
    if (CWzdPanel* panel = m_tabs->Panel(m_tabs->currentIndex()))
        panel->UpdateData(false);
    CWzdPage::OnSetActive();
}

bool CDatabaseExportObjectsPage::IsNextBtnEnable()
{
    IOptionExchange* exchange = GetOptionExchange();
    if (IsOn(kUseQuery))
        return IsOn(508) ? IsSet(510) : IsSet(509);
    // One kind of object is enough: the first list that is both enabled and valid allows Next. A
    // valid list whose option is disabled does not count.
    for (const int id : kObjectLists)
        if (exchange->IsOptionEnabled(id) && exchange->IsOptionValid(id))
            return true;
    return false;
}
