// The "Objects" tab of the export objects page: the source's objects per kind (and schema) on the
// left, the chosen ones on the right, moved by buttons or drag and drop and narrowed by filters.
// The project stylesheets fill and read the trees through the functions below.
#pragma once

#include <QString>

#include <map>
#include <string>

#include "MVXslt.h"
#include "ObjectFilters.h"
#include "WzdOptDialog.h"

class CExportObjectsTree;
class QPushButton;
class QTreeWidgetItem;

class CDatabaseExportObjectsList : public CWzdOptDialog
{
    Q_OBJECT

public:
    explicit CDatabaseExportObjectsList(QWidget* parent = nullptr);
    ~CDatabaseExportObjectsList() override;

    void DoDataExchange(bool save) override;
    xml::XsltExtensionObject Functions() override;

    // The stylesheets' functions (handles are the trees' item handles, 0 for none).
    unsigned GetObjectsRoot(const QString& kind, bool onlyNew);
    unsigned GetTargetObjectsRoot(const QString& kind);
    unsigned InsertItem(const QString& schema, const QString& name, long folder, long position,
                        bool selected);
    long SetObjectsCount(long folder, long count);
    QString IsSelected(long folder, long position);
    bool SetDestinationObjects(const QString& kind, const QString& list, long count);

    void OnAddSelected();
    void OnRemoveSelected();
    void OnAddAll();
    void OnRemoveAll();
    void OnFilters();
    // A drop of the item handle of the tree with mode onto the other tree.
    void DropItem(int mode, unsigned handle);

    CExportObjectsTree* SourceTree() const { return m_source; }
    CExportObjectsTree* DestinationTree() const { return m_destination; }
    const FilterMap& Filters() const { return m_filters; }
    // Takes a new filter set and rebuilds the trees on the next load.
    void SetFilters(const FilterMap& filters);
    QTreeWidgetItem* Item(unsigned handle) const;
    unsigned Handle(QTreeWidgetItem* item) const;
    // The dialog's inputs: the kinds met followed by "All", the schemas met per kind.
    QStringList FilterTypes() const;
    FilterMap KnownPatterns() const;

private:
    unsigned Register(QTreeWidgetItem* item);
    void Delete(CExportObjectsTree* tree, QTreeWidgetItem* item);
    void DeleteAll(CExportObjectsTree* tree);
    void Forget(QTreeWidgetItem* item);
    QTreeWidgetItem* Counterpart(QTreeWidgetItem* item) const;
    static void Link(QTreeWidgetItem* item, unsigned counterpart);
    bool WithSchemas(QTreeWidgetItem* item) const;
    QTreeWidgetItem* ChildNamed(QTreeWidgetItem* parent, const QString& text) const;
    QTreeWidgetItem* InsertNode(CExportObjectsTree* tree, QTreeWidgetItem* parent, const QString& text,
                                bool sorted, bool isObject);
    QTreeWidgetItem* AddTreeLeaf(CExportObjectsTree* tree, QTreeWidgetItem* folder, const QString& schema,
                                 const QString& name);
    QTreeWidgetItem* TransferObjectsListItem(CExportObjectsTree* from, QTreeWidgetItem* item,
                                             CExportObjectsTree* to, bool add);
    void TransferSelectedObjectsList(CExportObjectsTree* from, CExportObjectsTree* to, bool add,
                                     QTreeWidgetItem* item);
    void TransferAllObjectsList(CExportObjectsTree* from, CExportObjectsTree* to, bool add);
    bool IsAppropriateObject(const QString& kind, const QString& schema, const QString& name) const;
    int ObjectsIn(CExportObjectsTree* tree, QTreeWidgetItem* item) const;
    void UpdateCounts();
    void UpdateTransferBtnsState(CExportObjectsTree* tree, QPushButton* selected, QPushButton* all);
    void UpdateButtons();
    void StoreAndReload();

    QPushButton* m_remove;
    QPushButton* m_removeAll;
    QPushButton* m_add;
    QPushButton* m_addAll;
    CExportObjectsTree* m_source;
    CExportObjectsTree* m_destination;
    std::string m_dataSource;
    std::string m_userName;
    std::string m_projectFolder;
    int m_filtersChanged = 0;
    FilterMap m_filters;
    FilterMap m_schemas;
    std::map<QString, int> m_kinds;
    std::map<unsigned, QTreeWidgetItem*> m_items;
    unsigned m_nextHandle = 1;
};
