// One of the two trees of the objects list: greyed leaves (moved to the other tree) drawn in grey
// and never selected, items dragged to the other tree under a MIME type of our own.
#pragma once

#include <functional>

#include "DataBaseObjectsTree.h"

class CExportObjectsTree : public CDataBaseObjectsTree
{
    Q_OBJECT

public:
    static constexpr const char* kMimeType = "application/x-migrava-tree-item";
    static constexpr int kHandleRole = Qt::UserRole + 2;      // the item's handle
    static constexpr int kCounterpartRole = Qt::UserRole + 3; // the other tree's node (handle)
    static constexpr QRgb kGreyedColor = 0xC8C8C8;

    // mode 0: the source tree, 1: the destination tree.
    CExportObjectsTree(int mode, QWidget* parent = nullptr);

    int Mode() const { return m_mode; }
    // The drag payload: the tree's mode and the item's handle.
    static QByteArray DragData(int mode, unsigned handle);
    // False for data that is not one whole payload.
    static bool ReadDragData(const QByteArray& data, int& mode, unsigned& handle);
    // Marks a leaf greyed (moved) or available again by its data.
    static void PaintLeaf(QTreeWidgetItem* item);

    // Called with the payload's mode and handle when a payload of the other tree is dropped here.
    std::function<void(int mode, unsigned handle)> OnDropItem;
    // The handle of an item (0 for none).
    std::function<unsigned(QTreeWidgetItem*)> HandleOf;

protected:
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool AcceptsPayload(const QMimeData* data) const;

    int m_mode;
};
