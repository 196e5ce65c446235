// The filter dialogs.
#include "ObjectFilters.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Lets the user edit pairs of object type and pattern, in a list dialog and a smaller dialog for a
// single pair. CSelectFilters works on its own copy of the selected pairs, so the caller's map
// stays untouched. Add, remove and edit must change both that copy and the rows of the tree, which
// are matched by their text and not by a stored link. This indent exists in the rows alone, so a
// type read back from a row has to be trimmed before it is compared.
const QString kRowIndent = "   ";

template <typename T> T* Named(T* widget, const char* id)
{
    widget->setObjectName(id);
    return widget;
}

// Takes the list by value, so sorting leaves the caller's order alone.
void AddSorted(QComboBox* combo, QStringList items)
{
    items.sort();
    combo->addItems(items);
}

} // namespace

bool RemoveFilterPair(FilterMap& filters, const QString& type, const QString& pattern)
{
    const auto range = filters.equal_range(type);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == pattern)
        {
            // Takes out one pair even if equal ones remain, and returns at once because the erased
            // iterator must not be advanced.
            filters.erase(it);
            return true;
        }
    return false;
}

CEditFilter::CEditFilter(const QStringList& types, const QString& type, const QString& filter,
                         QWidget* parent)
    : QDialog(parent), m_type(type), m_filter(filter)
{
    setObjectName("138");
    setWindowTitle("Edit Filter");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_types = Named(new QComboBox(this), "1650");
    AddSorted(m_types, types);
    const int at = m_types->findText(type, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A type that is not in the list falls back to the first entry, so pressing OK would then
    // change the type.
    m_types->setCurrentIndex(at >= 0 ? at : 0);
    m_edit = Named(new QLineEdit(this), "1647");
    // Set before the text goes in, so a longer filter is cut to this length already when the
    // dialog opens.
    m_edit->setMaxLength(kMaxFilterLength);
    m_edit->setText(filter);
    form->addRow("Object Type:", m_types);
    form->addRow("Filter:", m_edit);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* ok = Named(new QPushButton("OK", this), "1648");
    auto* cancel = Named(new QPushButton("Cancel", this), "1649");
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CEditFilter::OnOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CEditFilter::OnOk()
{
    // Stored before accept so the results are ready when exec returns; on Cancel the values from
    // the constructor remain. Empty text is let through here and turned down by OnEdit.
    m_filter = m_edit->text();
    m_type = m_types->currentText();
    accept();
}

CSelectFilters::CSelectFilters(const FilterMap& selected, const FilterMap& known, const QStringList& types,
                               QWidget* parent)
    : QDialog(parent), m_selected(selected), m_known(known)
{
    setObjectName("133");
    setWindowTitle("Select Filters");
    auto* layout = new QVBoxLayout(this);
    m_list = Named(new QTreeWidget(this), "1381");
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({"Type", "Filter"});
    m_list->header()->setDefaultAlignment(Qt::AlignCenter);
    m_list->setColumnWidth(0, 120);
    m_list->setColumnWidth(1, 155);
    layout->addWidget(m_list);
    auto* form = new QFormLayout;
    m_types = Named(new QComboBox(this), "1382");
    m_filters = Named(new QComboBox(this), "1332");
    m_filters->setEditable(true);
    form->addRow("Object Type:", m_types);
    form->addRow("Filter:", m_filters);
    layout->addLayout(form);
    auto* actions = new QHBoxLayout;
    auto* add = Named(new QPushButton("Add", this), "1377");
    auto* remove = Named(new QPushButton("Remove", this), "1378");
    m_edit = Named(new QPushButton("Edit", this), "1379");
    m_edit->setEnabled(false);
    actions->addWidget(add);
    actions->addWidget(remove);
    actions->addWidget(m_edit);
    actions->addStretch();
    auto* ok = Named(new QPushButton("OK", this), "1");
    auto* cancel = Named(new QPushButton("Cancel", this), "2");
    actions->addWidget(ok);
    actions->addWidget(cancel);
    layout->addLayout(actions);

    for (const auto& pair : m_selected)
        AppendRow(pair.first, pair.second);
    AddSorted(m_types, types);
    if (m_types->count() > 0)
    {
        m_types->setCurrentIndex(0);
        // Called by hand because the activated signal, connected below, reports choices made by
        // the user and not setCurrentIndex.
        OnSelChangeObjectsCombo();
    }
    connect(m_types, QOverload<int>::of(&QComboBox::activated), this, [this] { OnSelChangeObjectsCombo(); });
    connect(add, &QPushButton::clicked, this, &CSelectFilters::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CSelectFilters::OnRemove);
    connect(m_edit, &QPushButton::clicked, this, &CSelectFilters::OnEdit);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CSelectFilters::UpdateEditButton);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The list owns the new item. Since the type is trimmed when read back, it must have no outer
// blanks of its own; the filter is stored and read unchanged.
void CSelectFilters::AppendRow(const QString& type, const QString& filter)
{
    new QTreeWidgetItem(m_list, {kRowIndent + type, filter});
}

void CSelectFilters::UpdateEditButton()
{
    m_edit->setEnabled(!m_list->selectedItems().isEmpty());
}

void CSelectFilters::OnSelChangeObjectsCombo()
{
    m_filters->clear();
    const auto range = m_known.equal_range(m_types->currentText());
    // An empty known pattern is offered as *, and SALES as SALES.*, so the box holds finished
    // patterns, which OnAdd takes as they stand.
    for (auto it = range.first; it != range.second; ++it)
        m_filters->addItem(it->second.isEmpty() ? QString("*") : it->second + ".*");
    if (m_filters->count() > 0)
        m_filters->setCurrentIndex(0);
}

void CSelectFilters::OnAdd()
{
    const QString filter = m_filters->currentText();
    if (filter.isEmpty())
        return;
    const QString type = m_types->currentText();
    // Type and pattern are compared whole, so a pattern of another type is never a duplicate.
    const auto range = m_selected.equal_range(type);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == filter)
            return;
    // The pair and its row are added together; one without the other would break later removal or
    // editing.
    m_selected.emplace(type, filter);
    AppendRow(type, filter);
}

void CSelectFilters::OnRemove()
{
    QTreeWidgetItem* row = m_list->currentItem();
    // An item can stay current after it has been deselected, so both conditions are needed.
    if (row == nullptr || !row->isSelected())
        return;
    const int index = m_list->indexOfTopLevelItem(row);
    // The row's text is the key to the pair, so this must run before the row is deleted.
    RemoveFilterPair(m_selected, row->text(0).trimmed(), row->text(1));
    delete row;
    const int count = m_list->topLevelItemCount();
    if (count > 0)
    {
        // The selection stays at the same position or moves to the new last row: of three rows,
        // removing index 1 selects the former third, and removing index 2 selects index 1.
        QTreeWidgetItem* next = m_list->topLevelItem(index < count ? index : count - 1);
        m_list->setCurrentItem(next);
        next->setSelected(true);
    }
    // Needed when the last row has gone, so that Edit does not stay enabled over an empty list.
    UpdateEditButton();
}

void CSelectFilters::OnEdit()
{
    QTreeWidgetItem* row = m_list->currentItem();
    if (row == nullptr || !row->isSelected())
        return;
    QStringList types;
    for (int i = 0; i < m_types->count(); ++i)
        types << m_types->itemText(i);
    // Kept from before the edit, because the row's text is overwritten before RemoveFilterPair
    // looks for the old pair.
    const QString oldType = row->text(0).trimmed();
    const QString oldFilter = row->text(1);
    CEditFilter dialog(types, oldType, oldFilter, this);
    if (dialog.exec() == QDialog::Accepted)
    {
        const QString type = dialog.Type();
        const QString filter = dialog.Filter();
        // An unchanged pair or an empty part leaves both row and map alone. Otherwise the old pair
        // is removed and the new one added, since the type is the map's key and cannot be changed
        // in place.
        if ((type != oldType || filter != oldFilter) && !type.isEmpty() && !filter.isEmpty())
        {
            row->setText(0, kRowIndent + type);
            row->setText(1, filter);
            RemoveFilterPair(m_selected, oldType, oldFilter);
            m_selected.emplace(type, filter);
        }
    }
    // Runs after Cancel too, so the edited row is current and selected again and the buttons act
    // on it.
    m_list->setFocus();
    m_list->setCurrentItem(row);
    row->setSelected(true);
}
