// The tree of source objects on the object pages: folders per object kind with their images, an
// index of items by folder and object number, object and selection counts in the folder labels.
#pragma once

#include <QString>
#include <QTreeWidget>

#include <map>

class CDataBaseObjectsTree : public QTreeWidget
{
    Q_OBJECT

public:
    static constexpr int kObjectRole = Qt::UserRole;    // the object's number in the page's list
    static constexpr int kImageRole = Qt::UserRole + 1; // the image number
    // The key separator of the selection counts (split so that it reads as no trigraph).
    static constexpr const char* kCountSeparator = "\\+-?"
                                                   "?-+/";

    explicit CDataBaseObjectsTree(QWidget* parent = nullptr);

    // Wide enough for the widest shown label (up to a cap), so a layout can give it that room.
    QSize sizeHint() const override;

    // A new item under parent (null: a root item) after after (null: last); the image follows the
    // texts of the item, its parent and (underFolder) its parent's parent.
    QTreeWidgetItem* InsertItem(const QString& text, QTreeWidgetItem* parent, QTreeWidgetItem* after,
                                bool underFolder, bool isObject);
    // Removes the item with its index entry.
    void DeleteItem(QTreeWidgetItem* item);
    // Empties the tree and the index (the selection counts stay).
    void DeleteAllItems();
    QTreeWidgetItem* Find(const QString& folder, int number) const;
    int SetItemIndex(const QString& folder, int number, QTreeWidgetItem* item);
    int GetObjectsCount(QTreeWidgetItem* item) const;
    bool IsNodeMatch(QTreeWidgetItem* item, const QString& name) const;
    // Rewrites the folder labels below item with format (base, items, selected); the leaf count.
    int UpdateObjectsItemView(QTreeWidgetItem* item, const char* format);
    // The item's text without its counts ("Tables (2 of 3 items)" -> "Tables").
    static QString BaseLabel(const QTreeWidgetItem* item);
    // The image number of the row that decides for these texts.
    static int ChooseImage(const QString& text, const QString& reference, const QString& kindFolder,
                           bool isObject);

    std::map<QString, int> m_selectionCounts;

private:
    static QString IndexKey(const QString& folder, int number);

    std::map<QString, QTreeWidgetItem*> m_index;
};
