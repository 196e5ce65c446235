// The option tab control.
#include "TabCtrlEx.h"

#include <QVariant>

// Keeps one panel per tab, stored as the tab's data, and shows the panel of the current tab. Each
// change of tab arrives through currentChanged: the old panel saves and is hidden, then the new
// one loads and is shown, so the new panel sees what the old one wrote. m_shown remembers which
// panel to save, as Qt reports just the new index. Resizing or moving the bar places the panels
// again.
CTabCtrlEx::CTabCtrlEx(QWidget* parent) : QTabBar(parent)
{
    connect(this, &QTabBar::currentChanged, this, &CTabCtrlEx::OnCurrentChanged);
}

CWzdPanel* CTabCtrlEx::Panel(int index) const
{
    return index < 0 || index >= count() ? nullptr : tabData(index).value<CWzdPanel*>();
}

void CTabCtrlEx::SelectTab(int index)
{
    // Qt emits no signal when the index stays the same, so that case reloads the panel directly.
    if (index != currentIndex())
        setCurrentIndex(index); // OnCurrentChanged hides the old panel and shows the new one
    else if (CWzdPanel* panel = Panel(index))
        ShowPanel(panel);
}

int CTabCtrlEx::AddTab(const QString& caption, CWzdPanel* panel)
{
    if (panel == nullptr)
        return currentIndex();
    if (panel->parentWidget() != PanelParent())
        panel->setParent(PanelParent());
    // The first tab added to an empty bar becomes current inside addTab, before its panel is
    // stored. The flag silences that signal, and the code below shows the panel itself.
    m_selecting = true;
    const int index = addTab(caption);
    setTabData(index, QVariant::fromValue(panel));
    m_selecting = false;
    PositionPanel(panel);
    if (index != currentIndex())
        panel->hide();
    else
    {
        m_shown = index;
        ShowPanel(panel);
    }
    return currentIndex();
}

void CTabCtrlEx::ShowPanel(CWzdPanel* panel)
{
    panel->UpdateData(false);
    panel->show();
}

void CTabCtrlEx::PositionPanel(CWzdPanel* panel)
{
    const QRect area = geometry();
    panel->setGeometry(area.left(), area.bottom() + 1, std::max(area.width(), panel->sizeHint().width()),
                       std::max(panel->sizeHint().height(), 1));
}

void CTabCtrlEx::HidePanel(CWzdPanel* panel)
{
    panel->UpdateData(true);
    panel->hide();
}

QWidget* CTabCtrlEx::PanelParent() const
{
    return parentWidget();
}

void CTabCtrlEx::OnCurrentChanged(int index)
{
    if (m_selecting)
        return;
    if (CWzdPanel* old = Panel(m_shown); old != nullptr && m_shown != index)
        HidePanel(old);
    m_shown = index;
    if (CWzdPanel* panel = Panel(index))
        ShowPanel(panel);
}

void CTabCtrlEx::resizeEvent(QResizeEvent* event)
{
    QTabBar::resizeEvent(event);
    for (int i = 0; i < count(); ++i)
        PositionPanel(Panel(i));
}

void CTabCtrlEx::moveEvent(QMoveEvent* event)
{
    QTabBar::moveEvent(event);
    for (int i = 0; i < count(); ++i)
        PositionPanel(Panel(i));
}
