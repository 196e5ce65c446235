// The option list control: per-cell check boxes drawn by a delegate and the in-place editors.
#include "OptionListCtrl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

#include <utility>

// A row and its cells; the cells go with the row.
class COptionListItem : public QTreeWidgetItem
{
public:
    // The item is built without a parent; it belongs to the tree once InsertItem hands it to
    // insertTopLevelItem.
    COptionListItem(const QString& text, std::vector<OptionCell> cells) : m_cells(std::move(cells))
    {
        setText(0, text);
    }

    // The tip asks this same function for the display text, so a callback cell gets its tip from
    // DisplayText as well, cut to 256 characters. Roles other than these two, and cells without
    // the callback mark, fall through to the text stored in the item.
    QVariant data(int column, int role) const override
    {
        if (role == Qt::ToolTipRole)
            return data(column, Qt::DisplayRole).toString().left(COptionListCtrl::kMaxTipText);
        if (role == Qt::DisplayRole && column >= 0 && column < static_cast<int>(m_cells.size()) &&
            m_cells[column].Callback)
        {
            auto* list = static_cast<COptionListCtrl*>(treeWidget());
            // An item that is not in a tree yet has no list to ask, and a list may have no
            // DisplayText set; both give an empty text.
            if (list == nullptr || !list->DisplayText)
                return QString();
            // The row is looked up on each call instead of being stored, so it stays right when
            // rows are inserted above. The const_cast is there because indexOfTopLevelItem takes a
            // non-const pointer.
            return list->DisplayText(list->indexOfTopLevelItem(const_cast<COptionListItem*>(this)), column);
        }
        return QTreeWidgetItem::data(column, role);
    }

    // Indexed by column. The size is fixed when the row is inserted, so a column added to the list
    // later has no cell here and Cell answers null for it.
    std::vector<OptionCell> m_cells;
};

namespace
{

// The box of a cell: as high as the font's text, vertically centred, at the cell's left edge or,
// without text, towards the cell's middle.
QRect BoxRect(const QRect& cell, int side, bool textEmpty)
{
    // Painting and hit testing both come through here. An empty cell at left 100 and 60 wide puts
    // its box at 100 + 30 - 10 = 120; in a row 20 high a box of side 16 starts 2 pixels below the
    // top.
    int left = cell.left();
    if (textEmpty)
        left += cell.width() / 2 - 10;
    return QRect(left, cell.top() + (cell.height() - side) / 2, side, side);
}

// Draws from the state kept in the list's cells, which the model does not know about. The list is
// its parent, so the plain pointer to it lasts as long as the delegate.
class COptionCellDelegate : public QStyledItemDelegate
{
public:
    explicit COptionCellDelegate(COptionListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(COptionListCtrl::kRowHeight);
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cell goes first because its background fill would cover the grid lines. They are
        // drawn here, not in PaintCell, so that cells without a check box get them too.
        PaintCell(painter, option, index);
        if (!m_list->GridLines())
            return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        const QRect& r = option.rect;
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
        painter->restore();
    }

private:
    void PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        const int row = index.row();
        const int column = index.column();
        const int state = m_list->GetCheckState(row, column);
        // Negative means no check box or no cell at all; both are left to the standard painting.
        if (state < 0)
        {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QPalette& palette = option.palette;
        QRect cell = option.rect;
        cell.setBottom(cell.bottom() - 1);
        // The Base colour is used whether the row is selected or not, so a cell with a check box
        // shows no selection highlight.
        painter->fillRect(cell, palette.color(QPalette::Base));
        const QString text = index.data(Qt::DisplayRole).toString();
        // Measured from the full rectangle, not the shortened one, because CheckBoxRect works from
        // the full cell and clicks must land on the box that is drawn.
        const QRect box = BoxRect(option.rect, option.fontMetrics.height(), text.isEmpty());
        painter->fillRect(box.adjusted(0, 0, 1, 0), palette.color(QPalette::Base));
        // No fill brush is passed, so just the two-pixel sunken frame is drawn and the background
        // filled above stays visible inside it.
        qDrawShadePanel(painter, box, palette, true, 2);
        // Any other value that is not negative is drawn as an empty box.
        if (state == 1)
        {
            painter->setPen(Qt::black);
            // Seven strokes of three pixels: four stepping left and down, three left and up.
            int x = box.left() + box.width() * 2 / 3;
            // For a box of side 16 at 0,0 the first stroke is at x 10, y 5. The strokes then move
            // left to x 4 while their tops run 5, 6, 7, 8, 7, 6, 5.
            int y = box.top() + box.height() / 3;
            for (int i = 0; i < 7; ++i)
            {
                painter->drawLine(x, y, x, y + 2);
                --x;
                y += i < 3 ? 1 : -1;
            }
        }
        if (!text.isEmpty())
        {
            painter->setPen(palette.color(QPalette::Text));
            // With the cell's right edge at 99 and the box's at 15, the text starts at 19 and is
            // 80 wide. It ends at 98, which leaves the last pixel column to the grid line.
            const QRect textRect(box.right() + 4, option.rect.top(), option.rect.right() - box.right() - 4,
                                 option.rect.height());
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
    }

    COptionListCtrl* m_list;
};

// Enter commits and Escape drops an in-place editor; both keys are taken before the dialog sees them.
template <class Editor> bool TakeEditorKey(Editor* editor, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        event->accept();
        editor->Commit();
        return true;
    }
    if (event->key() == Qt::Key_Escape)
    {
        event->accept();
        editor->Discard();
        return true;
    }
    // False tells the caller to pass the key on to its Qt base class.
    return false;
}

} // namespace

// The editor is a child of the viewport because CellRect is in viewport coordinates. Its text
// comes through ItemText, so for a callback cell it starts with the text DisplayText answered;
// committing stores that as fixed text and ends the callback, while discarding leaves the cell as
// it was.
COptionEdit::COptionEdit(COptionListCtrl* list, int row, int column)
    : QLineEdit(list->viewport()), m_list(list), m_row(row), m_column(column)
{
    setObjectName("optionEdit");
    setFont(list->font());
    setText(list->ItemText(row, column));
    setGeometry(list->CellRect(row, column));
    selectAll();
}

void COptionEdit::Commit()
{
    // A null list marks an editor that is already closed. Closing can raise a focus loss that
    // calls Commit again, and this test keeps that second call from writing.
    if (m_list == nullptr)
        return;
    // Must come before Close, which clears m_list.
    m_list->SetItemText(m_row, m_column, text().left(COptionListCtrl::kMaxEditText));
    Close();
}

void COptionEdit::Discard()
{
    Close();
}

void COptionEdit::Close()
{
    // The pointer is cleared before anything else happens, so calls that come back in during hide
    // find the editor closed.
    if (COptionListCtrl* list = std::exchange(m_list, nullptr))
    {
        list->EditorClosed(this);
        hide();
        // Deletion waits for the event loop, since Close usually runs inside one of the editor's
        // own event handlers, which still has to return.
        deleteLater();
    }
}

void COptionEdit::keyPressEvent(QKeyEvent* event)
{
    if (!TakeEditorKey(this, event))
        QLineEdit::keyPressEvent(event);
}

void COptionEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the field writes the text. After Escape the list pointer is already null, so the
    // focus loss caused by hiding does not write the dropped text.
    Commit();
}

void COptionEdit::mousePressEvent(QMouseEvent* event)
{
    // The frame around the text is the editor's border: a press there ends the edit.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect text = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    if ((event->button() == Qt::LeftButton || event->button() == Qt::RightButton) &&
        !text.contains(event->pos()))
    {
        event->accept();
        Commit();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

COptionComboBox::COptionComboBox(COptionListCtrl* list, int row, int column, const QStringList& items)
    : QComboBox(list->viewport()), m_list(list), m_row(row), m_column(column)
{
    setObjectName("optionCombo");
    // Has to precede the edit text and the lineEdit connection below: a combo that is not editable
    // has no line edit.
    setEditable(true);
    // Keeps Qt from adding typed text to the items when Enter is pressed.
    setInsertPolicy(QComboBox::NoInsert);
    setFont(list->font());
    addItems(items);
    // Adding items to an empty combo selects the first one; this undoes it so that the cell's own
    // text can be shown instead.
    setCurrentIndex(-1);
    setEditText(list->ItemText(row, column));
    setGeometry(list->CellRect(row, column));
    // m_chosen remembers the item the user picked, and typing resets it to -1. Both signals come
    // from user actions alone, so filling the editor above does not touch it.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { m_chosen = index; });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_chosen = -1; });
    // Focus moves among the combo, its line edit and the drop-down list, so the application-wide
    // signal is used instead of the combo's own focus-out event.
    connect(qApp, &QApplication::focusChanged, this, &COptionComboBox::FocusChanged);
}

void COptionComboBox::Commit()
{
    if (m_list == nullptr)
        return;
    // If item 2 is picked, its item text is written; if the user then types a letter, m_chosen is
    // -1 and the text in the field counts. The check against count covers items removed in the
    // meantime.
    const QString text = m_chosen >= 0 && m_chosen < count() ? itemText(m_chosen) : currentText();
    m_list->SetItemText(m_row, m_column, text.left(COptionListCtrl::kMaxEditText));
    Close();
}

void COptionComboBox::Discard()
{
    Close();
}

void COptionComboBox::Close()
{
    // Cleared first because hiding the combo moves the focus, which leads through FocusChanged to
    // Commit.
    if (COptionListCtrl* list = std::exchange(m_list, nullptr))
    {
        list->EditorClosed(this);
        hide();
        deleteLater();
    }
}

void COptionComboBox::FocusChanged(QWidget* old, QWidget* now)
{
    // The focus moving to the drop-down list stays inside the editor.
    auto inside = [this](QWidget* w)
    {
        // The drop-down list lives in a popup window of its own. isAncestorOf stops at window
        // borders, so the view has to be tested separately.
        return w != nullptr && (w == this || isAncestorOf(w) ||
                                (view() != nullptr && (w == view() || view()->isAncestorOf(w))));
    };
    // A focus change that starts outside is ignored, so a combo that was shown but never entered
    // stays open. A null new widget counts as outside, so the text is also written when the
    // application loses the focus.
    if (inside(old) && !inside(now))
        Commit();
}

void COptionComboBox::keyPressEvent(QKeyEvent* event)
{
    if (!TakeEditorKey(this, event))
        QComboBox::keyPressEvent(event);
}

void COptionComboBox::mousePressEvent(QMouseEvent* event)
{
    // Outside the text and the arrow is the combo's frame: a press there ends the edit.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    // The arrow is let through so that the base class can open the drop-down list.
    if ((event->button() == Qt::LeftButton || event->button() == Qt::RightButton) &&
        !field.contains(event->pos()) && !arrow.contains(event->pos()))
    {
        event->accept();
        Commit();
        return;
    }
    QComboBox::mousePressEvent(event);
}

COptionListCtrl::COptionListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setIndentation(0);
    // Goes with the delegate's fixed row height: the view may measure one row and use the result
    // for all.
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own item editors are switched off; cells are edited through COptionEdit and
    // COptionComboBox alone.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new COptionCellDelegate(this));
}

COptionListCtrl::~COptionListCtrl()
{
    // Closing the editors here clears their pointers while the list is still whole. They are
    // children of the viewport and would otherwise go later, when a focus loss could call back
    // into a half-destroyed list. Nothing is written to the cells.
    if (m_editor != nullptr)
        m_editor->Discard();
    if (m_combo != nullptr)
        m_combo->Discard();
}

void COptionListCtrl::SetGridLines(bool on)
{
    m_gridLines = on;
    viewport()->update();
}

int COptionListCtrl::InsertItem(int index, const QString& text)
{
    if (index < 0)
        return -1;
    // One cell for each column the list has now, so the columns must be set up before the rows are
    // inserted.
    std::vector<OptionCell> cells(static_cast<size_t>(std::max(1, columnCount())));
    for (size_t i = 0; i < cells.size(); ++i)
    {
        // The requested index is kept even when the position is clamped: inserting at 10 into a
        // list of 3 rows gives row 3 with Data 10. Later insertions do not renumber it.
        cells[i].Data = index;
        // Bit i of the mask makes column i editable: mask 5 marks columns 0 and 2. Columns from 31
        // on are not editable, which keeps the shift within a positive int. The mask is read here
        // once, so changing it later affects new rows and not existing ones.
        cells[i].Editable = i < 31 && (m_mask & (1 << i)) != 0 ? 1 : 0;
    }
    const int at = std::min(index, topLevelItemCount());
    insertTopLevelItem(at, new COptionListItem(text, std::move(cells)));
    return at;
}

OptionCell* COptionListCtrl::Cell(int row, int column)
{
    // The cast gives null both for a row that does not exist and for an item that is not a
    // COptionListItem, so callers need a single null test. The pointer returned is good while the
    // row exists.
    auto* item = dynamic_cast<COptionListItem*>(topLevelItem(row));
    if (item == nullptr || column < 0 || column >= static_cast<int>(item->m_cells.size()))
        return nullptr;
    return &item->m_cells[column];
}

const OptionCell* COptionListCtrl::Cell(int row, int column) const
{
    return const_cast<COptionListCtrl*>(this)->Cell(row, column);
}

int COptionListCtrl::CellCount(int row) const
{
    auto* item = dynamic_cast<COptionListItem*>(topLevelItem(row));
    return item != nullptr ? static_cast<int>(item->m_cells.size()) : 0;
}

// A missing cell answers 0, the same as a cell inserted with index 0; use CellCount to tell them
// apart.
int COptionListCtrl::GetCellData(int row, int column) const
{
    const OptionCell* cell = Cell(row, column);
    return cell != nullptr ? cell->Data : 0;
}

int COptionListCtrl::GetCheckState(int row, int column) const
{
    const OptionCell* cell = Cell(row, column);
    return cell != nullptr ? cell->Check : -1;
}

int COptionListCtrl::SetCheckState(int row, int column, int state)
{
    OptionCell* cell = Cell(row, column);
    if (cell == nullptr)
        return 0;
    // The value is stored without a range check; a negative one takes the check box away. The lock
    // is not looked at here, since it stops clicks and not code.
    cell->Check = static_cast<short>(state);
    // Needed because the state is kept outside the model, so the view gets no change signal.
    RedrawCell(row, column);
    return 1;
}

bool COptionListCtrl::IsEditable(int row, int column) const
{
    const OptionCell* cell = Cell(row, column);
    return cell != nullptr && cell->Editable != 0;
}

int COptionListCtrl::SetLocked(int row, int column, int value)
{
    OptionCell* cell = Cell(row, column);
    if (cell == nullptr)
        return -1;
    // No redraw: a locked box looks the same as an unlocked one.
    cell->Locked = value;
    return 1;
}

bool COptionListCtrl::SetItemText(int row, int column, const QString& text)
{
    QTreeWidgetItem* item = topLevelItem(row);
    // Tested against the list's columns and not the row's cells, so a column added after the row
    // can still hold text.
    if (item == nullptr || column < 0 || column >= columnCount())
        return false;
    // Cleared before setText, whose change signal may make listeners read the cell; they would
    // still get the callback's text otherwise.
    if (OptionCell* cell = Cell(row, column))
        cell->Callback = false;
    item->setText(column, text);
    return true;
}

bool COptionListCtrl::SetTextCallback(int row, int column)
{
    OptionCell* cell = Cell(row, column);
    if (cell == nullptr)
        return false;
    // The stored text is kept but hidden by the callback until SetItemText replaces it.
    cell->Callback = true;
    RedrawCell(row, column);
    return true;
}

QString COptionListCtrl::ItemText(int row, int column) const
{
    QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr ? item->data(column, Qt::DisplayRole).toString() : QString();
}

QRect COptionListCtrl::CellRect(int row, int column) const
{
    QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr ? visualItemRect(item).intersected(visualRect(indexFromItem(item, column)))
                           : QRect();
}

QRect COptionListCtrl::CheckBoxRect(int row, int column) const
{
    // Must use the same font height and emptiness test as the delegate, or clicks would miss the
    // box on screen.
    return BoxRect(CellRect(row, column), fontMetrics().height(), ItemText(row, column).isEmpty());
}

void COptionListCtrl::RedrawCell(int row, int column)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (item == nullptr || column >= columnCount())
        return;
    // A negative column redraws the whole row.
    viewport()->update(column < 0 ? visualItemRect(item) : CellRect(row, column));
}

void COptionListCtrl::CloseEditor()
{
    if (m_editor != nullptr)
        m_editor->Commit();
}

void COptionListCtrl::EditorClosed(QWidget* editor)
{
    // Each pointer is compared first, so closing one editor leaves the other one's pointer alone.
    if (m_editor == editor)
        m_editor = nullptr;
    if (m_combo == editor)
        m_combo = nullptr;
}

void COptionListCtrl::CloseComboEditor()
{
    if (m_combo != nullptr)
        m_combo->Commit();
}

COptionComboBox* COptionListCtrl::OpenComboEditor(int row, int column, const QStringList& items)
{
    // The previous combo writes its text first, so a new one on the same cell starts with the
    // updated text.
    CloseComboEditor();
    if (topLevelItem(row) == nullptr || column < 0 || column >= columnCount())
        return nullptr;
    m_combo = new COptionComboBox(this, row, column, items);
    m_combo->show();
    // The combo deletes itself once it closes, so the caller should not hold on to the pointer;
    // ComboEditor turns null at that point.
    return m_combo;
}

void COptionListCtrl::OpenEditor(int row, int column)
{
    // Writes the text of an editor still open before m_editor is replaced, so there is at most one
    // line editor.
    CloseEditor();
    m_editor = new COptionEdit(this, row, column);
    // Shown over the cell; the user clicks into it to type.
    m_editor->show();
}

void COptionListCtrl::mousePressEvent(QMouseEvent* event)
{
    // The base class emits itemPressed in here. CTableTypesMapping::OnPressed relies on that to
    // set the lock before it is read below, so this call has to stay first.
    QTreeWidget::mousePressEvent(event);
    // Takes the focus from an open editor, which writes its text before the press is acted on.
    setFocus();
    QTreeWidgetItem* item = itemAt(event->pos());
    if (item == nullptr)
        return;
    const int row = indexOfTopLevelItem(item);
    const int column = columnAt(event->pos().x());
    // Fetched after the two calls above, because the slots they run may change the rows. A press
    // beyond the last column gives column -1 and so no cell.
    OptionCell* cell = Cell(row, column);
    if (cell == nullptr)
        return;
    const QRect box = CheckBoxRect(row, column);
    const QPoint at = event->pos();
    // The outermost pixels of the box do not count: for a box from 0 to 15, positions 1 to 14 hit.
    const bool inBox =
        at.x() > box.left() && at.x() < box.right() && at.y() > box.top() && at.y() < box.bottom();
    if (cell->Check >= 0 && inBox)
    {
        // A locked box still swallows the press, so no editor opens over it. Any state other than
        // 1 becomes 1.
        if (cell->Locked == 0)
            SetCheckState(row, column, cell->Check == 1 ? 0 : 1);
        return;
    }
    // Reached for cells without a check box and for presses beside the box.
    if (cell->Editable != 0)
        OpenEditor(row, column);
}

void COptionListCtrl::scrollContentsBy(int dx, int dy)
{
    // Vertical scrolling writes and closes both editors before the rows move; horizontal scrolling
    // leaves them open.
    if (dy != 0)
    {
        CloseEditor();
        CloseComboEditor();
    }
    QTreeWidget::scrollContentsBy(dx, dy);
}
