// In-place rename in a panel's file list: an editor on the name column of the folder view that
// renames the entry on disk when committed, and left-elided folder paths in the flat view.
#pragma once

#include <QItemDelegate>
#include <QPointer>

class FileSystemView;

class ItemEditDelegate : public QItemDelegate
{
public:
    explicit ItemEditDelegate(FileSystemView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    // The list can outlive its view while the window goes: nothing is renamed then.
    QPointer<FileSystemView> m_view;
};
