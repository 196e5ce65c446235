// The base of the list panels: one option list addressed by 1-based row numbers from the
// stylesheets (BeginMap, InsertItem, GetItem); the column mask marks the columns edited in place.
#pragma once

#include <QStringList>

#include "OptionListCtrl.h"
#include "WzdOptDialog.h"

class COptionListDialog : public CWzdOptDialog
{
    Q_OBJECT

public:
    COptionListDialog(int templateId, QWidget* parent, int columnMask);

    // Column 0 inserts a row at row - 1 with the text; another column's text is asked for from
    // DisplayText each time it is shown. Always 1.
    virtual bool InsertItem(const QString& text, long row, long column);
    // The column's text of the first row whose data is row - 1; empty when none is.
    virtual QString GetItem(long row, long column);
    // Commits the editor, then removes every row.
    virtual bool ClearObjects();

    // The text of a cell whose text comes from the panel (the base answers none).
    virtual QString DisplayText(int row, int column);

    xml::XsltExtensionObject Functions() override;

    // The columns, each as wide as its share of the list's client width.
    void InsertColumns(const QStringList& captions);
    void SetColumnWidths();

    COptionListCtrl* List() const { return m_list; }
    int ColumnMask() const { return m_columnMask; }

protected:
    // The first showing lays the list out: the columns get their shares then.
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
    COptionListCtrl* m_list;
    int m_columnMask;
};

// The stylesheets' InsertItem(text, row, column) of a panel that inserts list rows.
template <class Panel> xml::XsltFunction InsertItemFunction(Panel* panel)
{
    using xml::XsltKind;
    using xml::XsltValue;
    return {"InsertItem",
            {XsltKind::String, XsltKind::Number, XsltKind::Number},
            [panel](const std::vector<XsltValue>& a)
            {
                return XsltValue::FromBoolean(panel->InsertItem(QString::fromStdString(a[0].Text),
                                                                static_cast<long>(a[1].Number),
                                                                static_cast<long>(a[2].Number)));
            }};
}
