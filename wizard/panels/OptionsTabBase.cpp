// The option tab controls and the drop-down tab panel.
#include "OptionsTabBase.h"

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QLayout>
#include <QVBoxLayout>

#include "DataExchangeManager.h"
#include "IdentifierRules.h"
#include "MigravaWzdDlg.h"
#include "OptionDataExchange.h"

namespace
{

constexpr int kUndefinedProduct = 36;
constexpr int kTabWithComboTemplate = 1328;

} // namespace

COptionsTabBase::COptionsTabBase(QWidget* parent) : CTabCtrlEx(parent)
{
    // The bar is not placed by a layout here; watching the parent's resize events is how it
    // follows the parent's width.
    if (parent != nullptr)
        parent->installEventFilter(this);
}

void COptionsTabBase::DoDataExchange(bool save)
{
    // Hidden panels are included, in the order they were added, so with two panels saving the same
    // value the later one wins.
    for (CWzdPanel* panel : m_panels)
        panel->UpdateData(save);
}

int COptionsTabBase::AddTab(const QString& caption, CWzdPanel* panel)
{
    if (panel == nullptr)
        return currentIndex();
    m_panels.push_back(panel);
    const int selected = CTabCtrlEx::AddTab(caption, panel);
    // Measured after the base call has given the panel its parent. The minimum goes before the bar
    // because raising it can enlarge the area that FitBar fills.
    FitAreaMinimum();
    FitBar();
    return selected;
}

void COptionsTabBase::FitAreaMinimum()
{
    QWidget* area = PanelParent();
    // A parent with a layout gets its minimum from that layout; CTabWithComboT is such a parent.
    if (area == nullptr || area->layout() != nullptr)
        return;
    // A combo panel shows one of its inner panels at a time: each counts, shown or not.
    QSize needed;
    for (CWzdPanel* panel : m_panels)
    {
        const QSize own = panel->minimumSizeHint();
        needed = needed.expandedTo(own);
        // What the panel needs besides its shown inner panel (a combo panel's list) comes with each.
        int shown = 0;
        // isHidden looks at the panel's own flag, so this works before the window has been shown.
        for (CWzdPanel* inner : panel->findChildren<CWzdPanel*>())
            if (!inner->isHidden() && inner->layout() != nullptr)
                shown = std::max(shown, inner->layout()->totalMinimumSize().height());
        for (CWzdPanel* inner : panel->findChildren<CWzdPanel*>())
            if (inner->layout() != nullptr)
            {
                const QSize size = inner->layout()->totalMinimumSize();
                // The height of the shown inner panel is swapped for this one's: with 200 for the
                // whole panel, 150 for the shown inner one and 180 for this one, 200 - 150 + 180 =
                // 230 is needed.
                needed = needed.expandedTo(QSize(size.width(), own.height() - shown + size.height()));
            }
    }
    area->setMinimumSize(needed.width(), sizeHint().height() + needed.height());
}

void COptionsTabBase::FitBar()
{
    QWidget* area = parentWidget();
    // False for a bar hidden on purpose, as in COptionsHiddenTabBase, but true for a normal bar
    // whose parent is not on screen yet.
    if (area == nullptr || !isVisibleTo(area))
        return;
    setGeometry(0, 0, area->width(), sizeHint().height());
    // After the bar, since PositionPanel starts from the bar's lower edge.
    for (CWzdPanel* panel : m_panels)
        PositionPanel(panel);
}

bool COptionsTabBase::IsSameSchema(const std::string& qualified) const
{
    // The source database's rules when the tab sits in the wizard.
    int dbms = -1;
    // Outside the wizard the type stays -1.
    if (auto* sheet = qobject_cast<CMigravaWzdDlg*>(window()))
        dbms = sheet->GetSourceDbmsType();
    const DB_VERSION_INFO source(dbms, -1, -1, -1, -1, -1, kUndefinedProduct, -1, -1, -1, -1, -1);
    std::string schema;
    std::string name;
    SplitQualifiedName(qualified, schema, name, source);
    // An exact comparison that respects case.
    return QString::fromStdString(schema) == m_name;
}

void COptionsTabBase::PositionPanel(CWzdPanel* panel)
{
    QWidget* area = PanelParent();
    if (panel == nullptr || area == nullptr)
        return;
    // A QRect's bottom is its last pixel row: a bar 25 high ends at 24, so panels start at 25 and
    // get 275 of an area 300 high.
    const int top = geometry().bottom() + 1;
    panel->setGeometry(0, top, area->width(), std::max(area->height() - top, 1));
}

bool COptionsTabBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        FitBar();
    // The resize is watched and not consumed, so the parent still handles it.
    return CTabCtrlEx::eventFilter(watched, event);
}

COptionsHiddenTabBase::COptionsHiddenTabBase(QWidget* parent) : COptionsTabBase(parent)
{
    setVisible(false);
}

CTabWithComboT::CTabWithComboT(QWidget* parent)
    : CWzdOptDialog(kTabWithComboTemplate, parent), m_tabs(new COptionsHiddenTabBase(this)),
      m_list(new QComboBox(this)), m_layout(new QVBoxLayout(this))
{
    m_tabs->setObjectName("1197");
    m_list->setObjectName("1329");
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_list);
    // activated is emitted for the user's choice and not for setCurrentIndex, so setting the list
    // from code does not run OnSelChange.
    connect(m_list, QOverload<int>::of(&QComboBox::activated), this, [this] { OnSelChange(); });
}

void CTabWithComboT::AddInnerTab(const QString& caption, CWzdOptDialog* panel)
{
    panel->SetParentPtr(m_tabs);
    // Done before AddTab: the layout makes this widget the panel's parent, which is the parent
    // AddTab wants. Hidden panels take no room in a layout, so the shown one gets all the space
    // below the list.
    m_layout->addWidget(panel, 1);
    m_tabs->AddTab(caption, panel);
}

void CTabWithComboT::FillList()
{
    m_list->clear();
    for (int i = 0; i < m_tabs->count(); ++i)
        m_list->insertItem(i, m_tabs->tabText(i).left(256));
    // Clearing the list lost its selection; m_index still holds the last saved one.
    m_list->setCurrentIndex(m_index);
    m_tabs->SelectTab(m_index);
    DoDataExchange(false);
}

void CTabWithComboT::DoDataExchange(bool save)
{
    if (!save)
    {
        if (m_list->currentIndex() != m_index)
            m_list->setCurrentIndex(m_index);
        m_tabs->DoDataExchange(false);
        return;
    }
    m_index = m_list->currentIndex();
    // The shown panel saves last: the hidden ones hold what they last loaded, and two panels may
    // write the same values (both column lists of a table write a column's target).
    CWzdPanel* shown = m_tabs->Panel(m_tabs->currentIndex());
    for (CWzdPanel* panel : m_tabs->Panels())
        if (panel != shown)
            panel->UpdateData(true);
    if (shown != nullptr)
        shown->UpdateData(true);
}

void CTabWithComboT::OnSelChange()
{
    // Saving also takes the new list index into m_index, while the tab control still shows the old
    // panel, which therefore saves last. After the switch everything is loaded again, so the
    // hidden panels pick up the saved values too.
    DoDataExchange(true);
    m_tabs->SelectTab(m_index);
    DoDataExchange(false);
}
