// The list of the mapping panels: rows of cells, each with its own check box (which may be
// locked) and, in the editable columns, an in-place line editor opened by a click; a combo editor
// over a cell is opened by its owner. Rows are 20 pixels high, with grid lines when asked.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>

#include <functional>
#include <vector>

class COptionListCtrl;

// One cell of a row, created with the row for every column the list had then.
struct OptionCell
{
    int Data = 0;     // the row number given at insertion
    short Check = -1; // -1 no check box, 0 clear, 1 checked
    int Editable = 0;
    int Locked = 0;
    int Reserved = 0;
    bool Callback = false; // its text is asked for each time it is shown
};

// The in-place editor: Enter, a focus loss and a press on its frame write its text into the
// cell, Escape drops it.
class COptionEdit : public QLineEdit
{
    Q_OBJECT

public:
    COptionEdit(COptionListCtrl* list, int row, int column);
    void Commit();
    void Discard();
    int Row() const { return m_row; }
    int Column() const { return m_column; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Close();

    COptionListCtrl* m_list;
    int m_row;
    int m_column;
};

// The combo editor: its text, or the chosen item's text once an item is chosen, goes into the cell
// on Enter, a focus loss outside it and its list, and a press on its frame; Escape drops it.
class COptionComboBox : public QComboBox
{
    Q_OBJECT

public:
    COptionComboBox(COptionListCtrl* list, int row, int column, const QStringList& items);
    void Commit();
    void Discard();
    int Row() const { return m_row; }
    int Column() const { return m_column; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Close();
    void FocusChanged(QWidget* old, QWidget* now);

    COptionListCtrl* m_list;
    int m_row;
    int m_column;
    int m_chosen = -1;
};

class COptionListCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 20;
    static constexpr int kMaxEditText = 1023;
    static constexpr int kMaxTipText = 256;

    explicit COptionListCtrl(QWidget* parent = nullptr);
    ~COptionListCtrl() override;

    // Inserts a row with the text in column 0 at index (clamped to the rows there are); the row's
    // cells carry index as their data. The index of the new row.
    int InsertItem(int index, const QString& text);
    int GetCellData(int row, int column) const;
    // -1 for a cell without a check box or a row without cells.
    int GetCheckState(int row, int column) const;
    // 1, or 0 without the cell.
    int SetCheckState(int row, int column, int state);
    bool IsEditable(int row, int column) const;
    // 1, or -1 without the cell.
    int SetLocked(int row, int column, int value);
    void SetEditableColumnMask(int mask) { m_mask = mask; }
    int EditableColumnMask() const { return m_mask; }
    // The cell's text and its callback mark; a callback cell shows what DisplayText answers.
    bool SetItemText(int row, int column, const QString& text);
    bool SetTextCallback(int row, int column);
    QString ItemText(int row, int column) const;
    int CellCount(int row) const;
    // Closes the in-place editor, writing its text into its cell.
    void CloseEditor();
    COptionEdit* Editor() const { return m_editor; }
    // Opens the combo editor over a cell with the cell's text and the items to choose from.
    COptionComboBox* OpenComboEditor(int row, int column, const QStringList& items);
    void CloseComboEditor();
    COptionComboBox* ComboEditor() const { return m_combo; }
    void SetGridLines(bool on);
    bool GridLines() const { return m_gridLines; }
    void RedrawCell(int row, int column);
    // Where a cell's check box is drawn (view coordinates).
    QRect CheckBoxRect(int row, int column) const;
    QRect CellRect(int row, int column) const;

    // Answers the text of a callback cell (row, column).
    std::function<QString(int, int)> DisplayText;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class COptionEdit;
    friend class COptionComboBox;
    friend class COptionListItem;
    OptionCell* Cell(int row, int column);
    const OptionCell* Cell(int row, int column) const;
    void OpenEditor(int row, int column);
    void EditorClosed(QWidget* editor);

    int m_mask = 0;
    bool m_gridLines = false;
    QPointer<COptionEdit> m_editor;
    QPointer<COptionComboBox> m_combo;
};
