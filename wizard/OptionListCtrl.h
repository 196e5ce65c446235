// The list of the mapping panels: rows of cells, each with its own check box (which may be
// locked) and, in the editable columns, an in-place line editor opened by a click. Rows are 20
// pixels high.
#pragma once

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

// The in-place editor: Enter and a focus loss write its text into the cell, Escape drops it.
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

private:
    void Close();

    COptionListCtrl* m_list;
    int m_row;
    int m_column;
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
    friend class COptionListItem;
    OptionCell* Cell(int row, int column);
    const OptionCell* Cell(int row, int column) const;
    void OpenEditor(int row, int column);
    void EditorClosed(COptionEdit* editor);

    int m_mask = 0;
    QPointer<COptionEdit> m_editor;
};
