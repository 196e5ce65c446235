// The rename editor of the file list.
#include "ItemEditDelegate.h"

#include "FileOperations.h"
#include "FileSystemView.h"

#include <QDebug>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

namespace
{

// Joins the name column with the extension column beside it: "report" and "txt" give "report.txt",
// while an empty extension gives the name alone, without a dot.
QString fullName(const QModelIndex& index)
{
    const QString name = index.data(Qt::EditRole).toString();
    const QString ext = index.sibling(index.row(), index.column() + 1).data(Qt::EditRole).toString();
    return ext.isEmpty() ? name : name + "." + ext;
}

} // namespace

ItemEditDelegate::ItemEditDelegate(FileSystemView* view, QObject* parent)
    : QItemDelegate(parent), m_view(view)
{
}

void ItemEditDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    // Flat mode cuts long text on the left, so the end of the path stays readable. The option is
    // const, hence the copy.
    if (index.column() == 0 && m_view != nullptr && m_view->isFlatMode())
    {
        QStyleOptionViewItem elided(option);
        elided.textElideMode = Qt::ElideLeft;
        QItemDelegate::paint(painter, elided, index);
        return;
    }
    QItemDelegate::paint(painter, option, index);
}

QWidget* ItemEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const
{
    // A null editor means the row cannot be renamed: other columns, the flat view and the ".." row
    // are refused here.
    if (m_view == nullptr || index.column() != 0 || m_view->isFlatMode() ||
        index.data(Qt::EditRole).toString() == "..")
        return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    return editor;
}

void ItemEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<QLineEdit*>(editor)->setText(fullName(index));
}

void ItemEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const
{
    // Read before the model changes, because the old name is rebuilt from the two cells that are
    // overwritten below.
    const QString oldName = fullName(index);
    const QString newName = static_cast<QLineEdit*>(editor)->text();
    qDebug() << "Previous fileName " << oldName;
    qDebug() << "New fileName " << newName;
    if (oldName == newName || m_view == nullptr)
        return;
    // The folder text is joined directly with the names below, so it has to end with "/".
    QString folder;
    m_view->appendCurrentPath(folder);
    QString error;
    const bool renamed =
        m_view->withoutWatcher([&] { return FileOperations::renameEntry(folder, oldName, newName, error); });
    if (!renamed)
    {
        // The list shows what is on disk, never the refused name; it is listed again once the
        // editor has closed, and the reason follows.
        const QString text =
            QObject::tr("Cannot rename '%1' to '%2': %3").arg(folder + oldName, newName, error);
        // The lambda runs after this method has returned, so it holds copies. With m_view as the
        // context object, Qt drops the call if the view is destroyed first.
        QPointer<FileSystemView> view = m_view;
        QTimer::singleShot(0, m_view,
                           [view, text]
                           {
                               view->refresh();
                               QMessageBox box(QMessageBox::Warning, QObject::tr("Rename"), text,
                                               QMessageBox::Ok);
                               box.exec();
                           });
        return;
    }
    const QFileInfo info(folder + newName);
    // Named as the listing names it: a folder (or a link to one) whole, a file by base and suffix.
    const bool isFolder = info.isDir();
    // For a file "a.tar.gz" the name cell gets "a.tar" and the extension cell "gz", which fullName
    // joins again. A folder "v1.2" stays whole with an empty extension cell.
    model->setData(index, isFolder ? newName : info.completeBaseName(), Qt::EditRole);
    model->setData(index.sibling(index.row(), index.column() + 1), isFolder ? QString() : info.suffix(),
                   Qt::EditRole);
    // The key role holds the full path, so it must follow the rename too; the view is told last,
    // when the row is already consistent.
    model->setData(index, info.absoluteFilePath(), kItemKeyRole);
    m_view->renamedEntry(folder + oldName, info);
}

void ItemEditDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
