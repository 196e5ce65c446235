// The objects list's trees.
#include "ExportObjectsTree.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>

CExportObjectsTree::CExportObjectsTree(int mode, QWidget* parent) : CDataBaseObjectsTree(parent), m_mode(mode)
{
    setObjectName(mode == 0 ? "1317" : "1318");
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Packs the dragged item as "mode:handle" text, so mode 0 with handle 12 becomes "0:12", which
// ReadDragData splits again on drop.
QByteArray CExportObjectsTree::DragData(int mode, unsigned handle)
{
    return QByteArray::number(mode) + ':' + QByteArray::number(handle);
}

// Use the outputs only after a true result, since they may be overwritten before a refusal. "1:7"
// passes, while "2:7" (mode out of range), "1:0" (no item) and "1:7:3" (three parts) fail.
bool CExportObjectsTree::ReadDragData(const QByteArray& data, int& mode, unsigned& handle)
{
    const QList<QByteArray> parts = data.split(':');
    if (parts.size() != 2)
        return false;
    bool modeOk = false;
    bool handleOk = false;
    mode = parts[0].toInt(&modeOk);
    handle = parts[1].toUInt(&handleOk);
    return modeOk && handleOk && (mode == 0 || mode == 1) && handle != 0;
}

void CExportObjectsTree::PaintLeaf(QTreeWidgetItem* item)
{
    // A negative object value marks a greyed leaf; an item with no value reads as 0 and stays
    // normal.
    const bool greyed = item->data(0, kObjectRole).toInt() < 0;
    item->setForeground(0, greyed ? QBrush(QColor(kGreyedColor)) : QBrush());
    Qt::ItemFlags flags = item->flags();
    // Changes just these two flags and keeps the rest, so repainting a leaf can switch it either
    // way.
    item->setFlags(greyed ? flags & ~(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled)
                          : flags | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
}

void CExportObjectsTree::startDrag(Qt::DropActions)
{
    QTreeWidgetItem* item = currentItem();
    const unsigned handle = item != nullptr && HandleOf ? HandleOf(item) : 0;
    if (handle == 0)
        return;
    auto* data = new QMimeData;
    data->setData(kMimeType, DragData(m_mode, handle));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // Link must be among the offered actions because the move and drop handlers choose it. The
    // result is ignored: the receiving tree's OnDropItem acts on the drop.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
}

bool CExportObjectsTree::AcceptsPayload(const QMimeData* data) const
{
    int mode = -1;
    unsigned handle = 0;
    // Equal modes mean the item came from this tree, so drops within one tree are refused.
    return data != nullptr && data->hasFormat(kMimeType) &&
           ReadDragData(data->data(kMimeType), mode, handle) && mode != m_mode;
}

void CExportObjectsTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (!AcceptsPayload(event->mimeData()))
    {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CExportObjectsTree::dragMoveEvent(QDragMoveEvent* event)
{
    if (!AcceptsPayload(event->mimeData()))
    {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::LinkAction);
    event->accept();
}

void CExportObjectsTree::dropEvent(QDropEvent* event)
{
    int mode = -1;
    unsigned handle = 0;
    // Parsed again here because AcceptsPayload keeps its mode and handle to itself.
    if (!AcceptsPayload(event->mimeData()) || !ReadDragData(event->mimeData()->data(kMimeType), mode, handle))
    {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::LinkAction);
    event->accept();
    // The mode passed on is that of the tree the drag began in, not this one.
    if (OnDropItem)
        OnDropItem(mode, handle);
}
