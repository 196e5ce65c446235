// List panels.
#include "OptionListDialog.h"

#include <QHeaderView>
#include <QVBoxLayout>

// Stylesheets fill and read one editable list through functions that take 1-based row numbers,
// which are turned into 0-based ones here. A fill starts with BeginMap to empty the list, then
// inserts a row through column 0 before the row's other columns are set. Those other cells store
// no text: the list calls back into the virtual DisplayText, so a derived panel supplies it.
COptionListDialog::COptionListDialog(int templateId, QWidget* parent, int columnMask)
    : CWzdOptDialog(templateId, parent), m_list(new COptionListCtrl(this)), m_columnMask(columnMask)
{
    m_list->setObjectName("1207");
    m_list->SetEditableColumnMask(columnMask);
    m_list->SetGridLines(true);
    m_list->DisplayText = [this](int row, int column) { return DisplayText(row, column); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

bool COptionListDialog::InsertItem(const QString& text, long row, long column)
{
    if (column == 0)
        m_list->InsertItem(static_cast<int>(row - 1), text);
    else
        m_list->SetTextCallback(static_cast<int>(row - 1), static_cast<int>(column));
    return true;
}

QString COptionListDialog::GetItem(long row, long column)
{
    // The match is on the data of column 0, not on the position: row 3 finds the row whose data is
    // 2, wherever it now stands.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->CellCount(i) > 0 && m_list->GetCellData(i, 0) == row - 1)
            return m_list->ItemText(i, static_cast<int>(column));
    return QString();
}

bool COptionListDialog::ClearObjects()
{
    // Both editors are closed while their rows still exist, because clear destroys the items.
    m_list->CloseEditor();
    m_list->CloseComboEditor();
    m_list->clear();
    return true;
}

QString COptionListDialog::DisplayText(int /*row*/, int /*column*/)
{
    return QString();
}

xml::XsltExtensionObject COptionListDialog::Functions()
{
    using xml::XsltKind;
    using xml::XsltValue;
    xml::XsltExtensionObject object = CWzdOptDialog::Functions();
    object.Functions.push_back(InsertItemFunction(this));
    object.Functions.push_back(
        {"GetItem",
         {XsltKind::Number, XsltKind::Number},
         [this](const std::vector<XsltValue>& a)
         {
             return XsltValue::FromString(
                 GetItem(static_cast<long>(a[0].Number), static_cast<long>(a[1].Number)).toStdString());
         }});
    object.Functions.push_back({"BeginMap", {}, [this](const std::vector<XsltValue>&) {
                                    return XsltValue::FromBoolean(ClearObjects());
                                }});
    return object;
}

void COptionListDialog::InsertColumns(const QStringList& captions)
{
    m_list->setHeaderLabels(captions);
    SetColumnWidths();
}

void COptionListDialog::showEvent(QShowEvent* event)
{
    CWzdOptDialog::showEvent(event);
    if (m_shown)
        return;
    // Later showings return early, so widths the user has dragged are kept.
    m_shown = true;
    // The shares are taken from the viewport, which has its real width only once the layout has
    // run.
    if (layout() != nullptr)
        layout()->activate();
    SetColumnWidths();
}

void COptionListDialog::SetColumnWidths()
{
    const int count = m_list->columnCount();
    if (count == 0)
        return;
    const int width = m_list->viewport()->width();
    // A stretching last section would widen itself past its share.
    m_list->header()->setStretchLastSection(false);
    // Fractions are cut off: 400 pixels over 3 columns give 133 each and leave 1 unused.
    for (int i = 0; i < count; ++i)
        m_list->setColumnWidth(i, static_cast<int>(width * (1.0 / count)));
}
