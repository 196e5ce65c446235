// Name mapping, identity map and identifier panels.
#include "NameMappingPanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "IMVDBIdentifierInfo.h"
#include "IdentifierRules.h"
#include "NormalizeName.h"
#include "ObjectKinds.h"
#include "OptionDataExchange.h"
#include "PreviewConverterHook.h"

namespace
{

// Edits name mappings, sequence-to-identity maps and table identifiers that are kept in the
// project XML. Each DoDataExchange hands ExchangeProjectXml a pair of stylesheet numbers, one to
// load and one to save, together with the functions from Functions() through which a stylesheet
// reads and fills the panel. Rows arrive counted from 1 while the list counts from 0; columns
// count from 0 on both sides. The schema variants use CSchemaRows to keep only rows of one schema,
// and name mappings are also passed to the preview converter when there is one.
constexpr int kMaxDisplayName = 1024;
constexpr int kProjectFile = 507;
constexpr int kNameMappingLoad = 1214;
constexpr int kNameMappingSave = 1215;
constexpr int kIdentityMapsLoad = 1464;
constexpr int kIdentityMapsSave = 1465;
constexpr int kIdentityMapLoad = 1466;
constexpr int kIdentityMapSave = 1467;
constexpr int kIdentifiersLoad = 1228;
constexpr int kIdentifiersSave = 1229;

std::string Trimmed(const std::string& text)
{
    // Once a first character is found the search from the end must succeed too. For " ab " the
    // positions are 1 and 2, which gives a length of 2.
    const size_t first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// Each dotted part prepared alone as an object name of the source database.
std::string PreparedName(const std::string& name)
{
    CNormalizeName normalize;
    return normalize.PrepareObjectName(name, 0, SourceIdentifierInfo(), 0);
}

} // namespace

std::vector<std::string> SplitNameList(const std::string& list)
{
    std::vector<std::string> items;
    size_t at = 0;
    // The test includes the size so that the part after the last comma is read. For "a,b" the
    // parts start at 0 and 2, then the position becomes 4 and the loop ends. Blank parts are
    // dropped, so "a, ,b" gives two names.
    while (at <= list.size())
    {
        const size_t comma = std::min(list.find(',', at), list.size());
        const std::string item = Trimmed(list.substr(at, comma - at));
        if (!item.empty())
            items.push_back(item);
        at = comma + 1;
    }
    return items;
}

void ExchangeProjectXml(CWzdOptDialog* panel, bool save, int loadStylesheet, int saveStylesheet)
{
    CDataExchange dx;
    dx.Dialog = panel;
    dx.SaveAndValidate = save;
    DDX_OptionXml(dx, panel->Functions(), kProjectFile, loadStylesheet, saveStylesheet);
}

void ExchangeProjectXml(COptionListDialog* panel, bool save, int loadStylesheet, int saveStylesheet)
{
    if (save)
    {
        // Open cell editors are closed before the rows are read for saving; loading leaves them
        // alone.
        panel->List()->CloseEditor();
        panel->List()->CloseComboEditor();
    }
    // The cast picks the overload for the base class; without it this function would call itself.
    ExchangeProjectXml(static_cast<CWzdOptDialog*>(panel), save, loadStylesheet, saveStylesheet);
}

bool InsertListItem(COptionListDialog* panel, const QString& text, long row, long column)
{
    // The qualified name bypasses the virtual call. CMapsToIdentity overrides InsertItem with a
    // call to this function, so a virtual call would never end.
    panel->COptionListDialog::InsertItem(text, row, column);
    // Row 3 is list item 2. The first column is left to the base call, and an empty text writes
    // nothing here.
    if (column != 0 && !text.isEmpty())
        panel->List()->SetItemText(static_cast<int>(row - 1), static_cast<int>(column), text);
    return true;
}

bool CSchemaRows::Holds(const QString& name) const
{
    std::string schema, rest;
    // Only the schema part matters; how the name is split depends on the version of the source
    // database. Both schemas are unquoted before they are compared.
    SplitQualifiedName(name.toStdString(), schema, rest, GetDatabaseDbmsVersion(SourceIdentifierInfo()));
    return UnquoteIdentifier(schema) == UnquoteIdentifier(m_schema.toStdString());
}

int CSchemaRows::RowOf(const COptionListCtrl* list, long row) const
{
    // Skipped rows make the list shorter than the source, so a row is found by the number in its
    // first cell and not by its position. If row 1 was skipped, row 2 is looked up as 1 and may
    // sit at index 0. The result is -1 when the row is absent or its name belongs to another
    // schema.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->CellCount(i) > 0 && list->GetCellData(i, 0) == row - 1)
            return Holds(list->ItemText(i, 0)) ? i : -1;
    return -1;
}

CObjectsNameMapping::CObjectsNameMapping(QWidget* parent, int templateId, int columnMask)
    : COptionListDialog(templateId, parent, columnMask)
{
    List()->setSelectionMode(QAbstractItemView::SingleSelection);
    InsertColumns({"Source", "Target"});
}

bool CObjectsNameMapping::InsertItem(const QString& text, long row, long column)
{
    // The source name is stored in prepared form; the mapping is made later, when the target
    // arrives.
    if (column == 0)
        return COptionListDialog::InsertItem(QString::fromStdString(PreparedName(text.toStdString())), row,
                                             0);
    COptionListDialog::InsertItem(text, row, column);
    // An empty target leaves the converter untouched, so no name is mapped to nothing.
    if (text.isEmpty())
        return true;
    const int at = static_cast<int>(row - 1);
    // The source is read back from the first column, so it has to be inserted before the target of
    // the same row.
    const std::string full = PreparedName(GetFullName(List()->ItemText(at, 0).toStdString()));
    if (IPreviewConverter* converter = GetPreviewConverter())
        converter->SetConverting(full, text.toStdString());
    List()->SetItemText(at, static_cast<int>(column), text);
    return true;
}

QString CObjectsNameMapping::DisplayText(int row, int column)
{
    // The limit of 31 keeps the shift within a positive int. A mask of 6 has bits 1 and 2 set, so
    // columns 1 and 2 give a text and column 0 gives none.
    if (column < 0 || column >= 31 || (ColumnMask() & (1 << column)) == 0)
        return QString();
    // The name is cut before it is normalized, so the shown text can differ in length from the
    // limit.
    const std::string name = GetFullName(List()->ItemText(row, 0).toStdString()).substr(0, kMaxDisplayName);
    return QString::fromStdString(GetNormalizedName2(name, m_kind, !m_parent.empty(), true));
}

// Converts the whole list in one call: each name becomes an XML identifier, the identifiers are
// joined with commas, and the converted list is split again. The result is false when there is no
// converter, no name in the list or the conversion fails; nothing is mapped then.
bool CObjectsNameMapping::SetNormalizedList(const std::string& list, const std::string& elementName)
{
    const std::vector<std::string> names = SplitNameList(list);
    const int kind = MVDBIdentifierStringToType(elementName.c_str());
    std::vector<std::string> xml;
    std::string joined;
    for (const std::string& name : names)
    {
        xml.push_back(QualifiedIdentifierXml(name, kind, !m_parent.empty()));
        joined += (joined.empty() ? "" : ",") + xml.back();
    }
    IPreviewConverter* converter = GetPreviewConverter();
    std::string converted;
    if (converter == nullptr || joined.empty() || !converter->ConvertXML(joined, converted))
        return false;
    const std::vector<std::string> results = SplitNameList(converted);
    // Results are matched to names by position, and the shorter list ends the loop.
    for (size_t i = 0; i < xml.size() && i < results.size(); ++i)
        converter->SetConvertingXML(xml[i], results[i]);
    return true;
}

void CObjectsNameMapping::DoDataExchange(bool save)
{
    ExchangeProjectXml(this, save, kNameMappingLoad, kNameMappingSave);
}

xml::XsltExtensionObject CObjectsNameMapping::Functions()
{
    using xml::XsltKind;
    using xml::XsltValue;
    // Starts from the base's functions so that stylesheets can still call those. The lambdas hold
    // this, so the returned object must not be used after the panel is gone.
    xml::XsltExtensionObject object = COptionListDialog::Functions();
    object.Functions.push_back(
        {"SetNormalizedList", {XsltKind::String, XsltKind::String}, [this](const std::vector<XsltValue>& a) {
             return XsltValue::FromBoolean(SetNormalizedList(a[0].Text, a[1].Text));
         }});
    object.Functions.push_back({"SetCurrentParentName",
                                {XsltKind::String},
                                [this](const std::vector<XsltValue>& a)
                                {
                                    SetCurrentParentName(a[0].Text);
                                    return XsltValue::FromBoolean(true);
                                }});
    return object;
}

CSchemaObjectsNameMapping::CSchemaObjectsNameMapping(QWidget* parent) : CObjectsNameMapping(parent, 1363, 6)
{
}

bool CSchemaObjectsNameMapping::InsertItem(const QString& text, long row, long column)
{
    // A name of another schema is skipped but reported as done, so a skipped row does not look
    // like a failure.
    if (column == 0)
        return !m_rows.Holds(QString::fromStdString(PreparedName(text.toStdString()))) ||
               CObjectsNameMapping::InsertItem(text, row, 0);
    // The later columns carry no schema of their own, so the row is found through its first cell;
    // adding 1 turns the index back into a row number.
    const int at = m_rows.RowOf(List(), row);
    return at < 0 || CObjectsNameMapping::InsertItem(text, at + 1, column);
}

CMapsToIdentity::CMapsToIdentity(QWidget* parent) : COptionListDialog(1362, parent, 6)
{
    InsertColumns({"Sequence", "Table", "Column"});
}

bool CMapsToIdentity::InsertItem(const QString& text, long row, long column)
{
    return InsertListItem(this, text, row, column);
}

QString CMapsToIdentity::GetItem(long row, long column)
{
    // Only the row is shifted: row 1, column 2 reads the third cell of the first item.
    return List()->ItemText(static_cast<int>(row - 1), static_cast<int>(column));
}

void CMapsToIdentity::DoDataExchange(bool save)
{
    ExchangeProjectXml(this, save, kIdentityMapsLoad, kIdentityMapsSave);
}

bool CSchemaMapsToIdentity::InsertItem(const QString& text, long row, long column)
{
    // The sequence name decides whether the row is kept, and it is tested as it arrives, without
    // the preparation used for name mappings.
    if (column == 0)
        return !m_rows.Holds(text) || CMapsToIdentity::InsertItem(text, row, 0);
    const int at = m_rows.RowOf(List(), row);
    return at < 0 || CMapsToIdentity::InsertItem(text, at + 1, column);
}

xml::XsltExtensionObject CMapsToIdentity::Functions()
{
    xml::XsltExtensionObject object = COptionListDialog::Functions();
    // The schema is read when the stylesheet calls the function, not when the object is built.
    object.Functions.push_back({"GetSchema", {}, [this](const std::vector<xml::XsltValue>&) {
                                    return xml::XsltValue::FromString(GetSchema());
                                }});
    return object;
}

CMapToIdentity::CMapToIdentity(QWidget* parent)
    : CWzdOptDialog(141, parent), m_table(new QLineEdit(this)), m_column(new QLineEdit(this))
{
    m_table->setObjectName("1462");
    m_column->setObjectName("1468");
    auto* layout = new QFormLayout(this);
    layout->addRow("Table:", m_table);
    layout->addRow("Column:", m_column);
}

QLineEdit* CMapToIdentity::Edit(long which) const
{
    // Numbers other than 0 and 1 have no edit; both callers test for null.
    return which == 0 ? m_table : which == 1 ? m_column : nullptr;
}

bool CMapToIdentity::InsertItem(const QString& text, long which)
{
    if (QLineEdit* edit = Edit(which))
        edit->setText(text);
    // An unknown number is ignored and still reported as done.
    return true;
}

QString CMapToIdentity::GetItem(long which)
{
    QLineEdit* edit = Edit(which);
    return edit != nullptr ? edit->text() : QString();
}

void CMapToIdentity::DoDataExchange(bool save)
{
    ExchangeProjectXml(this, save, kIdentityMapLoad, kIdentityMapSave);
}

xml::XsltExtensionObject CMapToIdentity::Functions()
{
    using xml::XsltKind;
    using xml::XsltValue;
    xml::XsltExtensionObject object = CWzdOptDialog::Functions();
    object.Functions.push_back({"InsertItem",
                                {XsltKind::String, XsltKind::Number},
                                [this](const std::vector<XsltValue>& a)
                                {
                                    // Stylesheet numbers are floating point; the cast drops the
                                    // fraction to get the edit's number.
                                    return XsltValue::FromBoolean(InsertItem(
                                        QString::fromStdString(a[0].Text), static_cast<long>(a[1].Number)));
                                }});
    object.Functions.push_back({"GetItem", {XsltKind::Number}, [this](const std::vector<XsltValue>& a) {
                                    return XsltValue::FromString(
                                        GetItem(static_cast<long>(a[0].Number)).toStdString());
                                }});
    return object;
}

CTableNameIdentifiers::CTableNameIdentifiers(QWidget* parent)
    : CWzdOptDialog(1336, parent), m_check(new QCheckBox("Condition (specify through ;)", this)),
      m_where(new QLabel("WHERE ", this))
{
    static const char* const names[] = {"1332", "1334", "1336"};
    for (int i = 0; i < 3; ++i)
    {
        m_combos[i] = new QComboBox(this);
        m_combos[i]->setEditable(true);
        // Text typed by the user stays in the edit field and is not added to the list on Enter.
        m_combos[i]->setInsertPolicy(QComboBox::NoInsert);
        m_combos[i]->setObjectName(names[i]);
    }
    m_check->setObjectName("1519");
    m_where->setObjectName("1523");
    auto* layout = new QFormLayout(this);
    layout->addRow("Schema:", m_combos[0]);
    layout->addRow("Name:", m_combos[1]);
    layout->addRow(m_check);
    auto* condition = new QHBoxLayout;
    condition->addWidget(m_where);
    condition->addWidget(m_combos[2], 1);
    layout->addRow(condition);
    // The clicked signal comes only from the user, so setChecked during an exchange does not run
    // OnRowCheck again.
    connect(m_check, &QCheckBox::clicked, this, &CTableNameIdentifiers::OnRowCheck);
    // Loading must come first: OnRowCheck begins by saving, and would otherwise write the still
    // empty controls.
    UpdateData(false);
    OnRowCheck();
}

QComboBox* CTableNameIdentifiers::Combo(long type) const
{
    // 0 is the schema, 1 the name and 2 the condition text; InsertItem handles types 3 and 4
    // itself.
    return type >= 0 && type < 3 ? m_combos[type] : nullptr;
}

bool CTableNameIdentifiers::InsertItem(const QString& text, long type, long append)
{
    if (QComboBox* combo = Combo(type))
    {
        // Zero starts a new list, other values add to the present one.
        if (append == 0)
            combo->clear();
        // Names that differ only in case count as different. A repeated name is neither added nor
        // selected again.
        if (combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        {
            combo->addItem(text);
            combo->setCurrentIndex(combo->count() - 1);
            // Kept along with the control because GetItem answers from the member; the last new
            // entry wins.
            m_texts[type] = text;
        }
    }
    else if (type == 3)
    {
        m_condition = text.compare("1", Qt::CaseInsensitive) == 0;
        m_check->setChecked(m_condition);
        // Testing the check box as well keeps the condition disabled if type 4 has already
        // switched it off, so types 3 and 4 may come in either order.
        m_combos[2]->setEnabled(m_condition && m_check->isEnabled());
    }
    else if (type == 4 && text.compare("TABLE", Qt::CaseInsensitive) != 0)
    {
        // For objects other than tables the whole condition row is disabled, and the check box is
        // not enabled again in this class.
        m_check->setEnabled(false);
        m_combos[2]->setEnabled(false);
        m_where->setEnabled(false);
    }
    return true;
}

QString CTableNameIdentifiers::GetItem(long type)
{
    if (type >= 0 && type < 3)
        return m_texts[type];
    if (type == 3)
        return m_condition ? "1" : "0";
    return QString();
}

void CTableNameIdentifiers::DoDataExchange(bool save)
{
    // When saving, the controls are copied to the members before the XML exchange, as GetItem
    // reads only the members. When loading, the members go to the controls first and the
    // stylesheet then fills in the project's values through InsertItem.
    for (int i = 0; i < 3; ++i)
    {
        // The edit text is written only when it differs, which leaves the cursor alone in an
        // unchanged field.
        if (save)
            m_texts[i] = m_combos[i]->currentText();
        else if (m_combos[i]->currentText() != m_texts[i])
            m_combos[i]->setEditText(m_texts[i]);
    }
    if (save)
        m_condition = m_check->isChecked();
    else
        m_check->setChecked(m_condition);
    ExchangeProjectXml(this, save, kIdentifiersLoad, kIdentifiersSave);
}

void CTableNameIdentifiers::OnRowCheck()
{
    // Saving first brings m_condition up to date with the check box, and the next line relies on
    // it.
    UpdateData(true);
    m_combos[2]->setEnabled(m_condition && m_check->isEnabled());
    UpdateData(false);
}

xml::XsltExtensionObject CTableNameIdentifiers::Functions()
{
    using xml::XsltKind;
    using xml::XsltValue;
    xml::XsltExtensionObject object = CWzdOptDialog::Functions();
    object.Functions.push_back(InsertItemFunction(this));
    object.Functions.push_back(
        {"GetItem", {XsltKind::Number, XsltKind::Number}, [this](const std::vector<XsltValue>& a) {
             return XsltValue::FromString(GetItem(static_cast<long>(a[0].Number)).toStdString());
         }});
    return object;
}
