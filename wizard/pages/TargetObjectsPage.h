// The "DDL Options" page: the chosen objects as a tree (Database, kind, schema, object) built from
// the project XML, and beside it the option tab control of the selected node with its panels.
// The project stylesheets reach the page through its functions.
#pragma once

#include <QString>

#include <map>
#include <string>

#include "MVXslt.h"
#include "WzdPage.h"

class CDataBaseObjectsTree;
class CXMLDatabaseInfoBuilder;
class COptionsTabBase;
class QStackedWidget;
class QTreeWidgetItem;

class CTargetObjectsPage : public CWzdPage
{
    Q_OBJECT

public:
    explicit CTargetObjectsPage(const QString& title, QWidget* parent = nullptr);

    // Creates every tab control's panels (once; the target and option 131 decide some of them).
    void OnInitDialog();
    void DoDataExchange(bool save);
    void OnSetActive() override;
    void SaveCtrlsState() override;
    bool IsNextBtnEnable() override;
    void UpdateCtrlsState() override;
    void OnSelChangedTree(QTreeWidgetItem* current, QTreeWidgetItem* previous);

    // The stylesheet functions.
    unsigned GetObjectsRoot(const QString& kind);
    long InsertItem(const QString& schema, const QString& name, long kindNode, long position,
                    const QString& elementName);
    bool IsActive(const QString& parentName, const QString& dotName, int depth);
    std::string Expand(const std::string& kind, const std::string& schema, const std::string& name,
                       const std::string& elementXml);
    bool SetSelectedTreeLevel();
    std::string GetDotName(const std::string& schema, const std::string& name);
    xml::XsltExtensionObject Functions();

    // Project-only: the builder Expand uses (default: the application's source loader's).
    void SetBuilder(CXMLDatabaseInfoBuilder* builder) { m_builder = builder; }
    CDataBaseObjectsTree* Tree() const { return m_tree; }
    // The tab control of a node name ("Table", "SchemaView", ...); null for none.
    COptionsTabBase* TabOf(const QString& nodeName) const;
    // The tab control of a tree item; null for none.
    COptionsTabBase* TabOf(const QTreeWidgetItem* item) const;
    COptionsTabBase* ShownTab() const;
    int SelectedLevel() const { return m_level; }
    bool WithSchemas() const { return m_withSchemas; }

    static constexpr int kTabRole = Qt::UserRole + 2; // the node name of the item's tab control

private:
    // The window at least as large as the page wants.
    void FitWindow();
    COptionsTabBase* AddTabControl(const QString& nodeName, int controlId);
    CXMLDatabaseInfoBuilder* Builder() const;
    QTreeWidgetItem* Item(long handle) const;
    long Register(QTreeWidgetItem* item);
    void ClearTree();
    void ShowTab(COptionsTabBase* tab);

    CDataBaseObjectsTree* m_tree;
    QStackedWidget* m_stack;
    std::map<QString, COptionsTabBase*> m_tabs;
    std::map<long, QTreeWidgetItem*> m_items;
    long m_nextHandle = 1;
    CXMLDatabaseInfoBuilder* m_builder = nullptr;
    int m_level = 0;
    bool m_withSchemas = false;
    bool m_initialised = false;
    bool m_selecting = false;
};
