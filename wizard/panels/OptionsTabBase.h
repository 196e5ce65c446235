// The option tab controls of the target objects page: a tab control that owns its panels and
// carries a name (the tree node it serves), its hidden variant, and a panel that shows the tabs of
// a hidden tab control as the entries of a drop-down list.
#pragma once

#include <QString>

#include <vector>

#include "TabCtrlEx.h"
#include "WzdOptDialog.h"

class QComboBox;
class QVBoxLayout;

class COptionsTabBase : public CTabCtrlEx
{
    Q_OBJECT

public:
    explicit COptionsTabBase(QWidget* parent);

    // Every owned panel moves its controls to the options (save) or back.
    virtual void DoDataExchange(bool save);
    int AddTab(const QString& caption, CWzdPanel* panel) override;

    virtual int GetTabType() const { return 0; }
    // Whether the schema part of the qualified name (split by the source's rules) is the name.
    virtual bool IsSameSchema(const std::string& qualified) const;
    virtual void SetName(const QString& name) { m_name = name; }
    virtual QString GetName() const { return m_name; }

    const std::vector<CWzdPanel*>& Panels() const { return m_panels; }
    // Fills the area of the parent below the bar.
    void PositionPanel(CWzdPanel* panel) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The bar across the top of the parent, the panels below it.
    void FitBar();
    // A parent without a layout is kept at least as large as the bar over its largest panel.
    void FitAreaMinimum();

private:
    std::vector<CWzdPanel*> m_panels;
    QString m_name;
};

// A tab control whose bar is never shown: something else chooses its tab.
class COptionsHiddenTabBase : public COptionsTabBase
{
    Q_OBJECT

public:
    explicit COptionsHiddenTabBase(QWidget* parent);
    // Panels are laid out by the owner.
    void PositionPanel(CWzdPanel* /*panel*/) override {}
};

// The tabs of a hidden tab control chosen by a drop-down list (its index selects the tab).
class CTabWithComboT : public CWzdOptDialog
{
    Q_OBJECT

public:
    explicit CTabWithComboT(QWidget* parent = nullptr);

    // Adds an inner tab (its panel is told the inner tab control).
    void AddInnerTab(const QString& caption, CWzdOptDialog* panel);
    // The list from the inner captions, then the tab of the current index shown.
    void FillList();
    void DoDataExchange(bool save) override;
    void OnSelChange();

    COptionsHiddenTabBase* InnerTabs() const { return m_tabs; }
    QComboBox* List() const { return m_list; }

private:
    COptionsHiddenTabBase* m_tabs;
    QComboBox* m_list;
    QVBoxLayout* m_layout;
    int m_index = 0;
};
