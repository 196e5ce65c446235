// The tab control that hosts option panels: each tab owns one panel, and switching tabs commits
// the panel that goes (its controls into the options) before the one that comes is refreshed.
#pragma once

#include <QTabBar>

// A panel of a tab: moves its controls to the options (save) or back (load).
class CWzdPanel : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    virtual void UpdateData(bool save) = 0;
};

class CTabCtrlEx : public QTabBar
{
    Q_OBJECT

public:
    explicit CTabCtrlEx(QWidget* parent);

    virtual void SelectTab(int index);
    // Appends a tab for the panel (nothing without one); a panel that is not the selected tab
    // stays hidden. Answers the current selection.
    virtual int AddTab(const QString& caption, CWzdPanel* panel);
    // Load, then show.
    virtual void ShowPanel(CWzdPanel* panel);
    // Covers the area below the tabs.
    virtual void PositionPanel(CWzdPanel* panel);
    // Save, then hide.
    virtual void HidePanel(CWzdPanel* panel);
    // The widget panels live in (the tab control's parent).
    virtual QWidget* PanelParent() const;

    CWzdPanel* Panel(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void OnCurrentChanged(int index);

    int m_shown = -1;
    bool m_selecting = false;
};
