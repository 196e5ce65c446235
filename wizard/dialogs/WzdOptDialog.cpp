// Option panels: names for the stylesheets, combo values and the command pattern.
#include "WzdOptDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QWizard>

#include "DbmsDescriptor.h"
#include "IdentifierRules.h"
#include "NormalizeName.h"
#include "ObjectKinds.h"
#include "PageOptionMembers.h"
#include "WzdPage.h"

namespace
{

// Gives option panels names built for the stylesheets, combo boxes filled from value tables, and
// one command sequence for buttons. A stylesheet call enters through Functions and reaches the
// virtual name methods, so an override in a derived panel takes effect there too. A qualified name
// is first turned into XML with a kind for each part; for the target, the preview converter then
// turns that XML into text. A button click saves the controls, runs the panel's steps and reloads
// the controls.
constexpr int kTableKind = 0;
constexpr int kSchemaKind = 33;
constexpr int kUndefinedProduct = 36;

} // namespace

CWzdOptDialog::CWzdOptDialog(int templateId, QWidget* parent) : CWzdPanel(parent), m_templateId(templateId)
{
    setObjectName(QString::number(templateId));
}

void CWzdOptDialog::keyPressEvent(QKeyEvent* event)
{
    // An embedded panel is never closed, nor its page's default button pressed.
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // An accepted key is not passed on to the parent widgets, where the dialog would act on
        // it.
        event->accept();
        return;
    default:
        CWzdPanel::keyPressEvent(event);
    }
}

std::string CWzdOptDialog::DotName(const std::string& schema, const std::string& name)
{
    CNormalizeName normalize;
    const std::string prepared =
        normalize.PrepareSingleObjectName(name, kTableKind, nullptr, NORMALIZE_CHECK_CASE);
    if (schema.empty())
        return prepared;
    return normalize.PrepareSingleObjectName(schema, kSchemaKind, nullptr, NORMALIZE_CHECK_CASE) + "." +
           prepared;
}

std::string CWzdOptDialog::GetDotName(const std::string& schema, const std::string& name)
{
    return DotName(schema, name);
}

std::string CWzdOptDialog::GetNormalizedName(const std::string& fullName, const std::string& elementName,
                                             bool isColumn, bool forTarget)
{
    return GetNormalizedName2(fullName, MVDBIdentifierStringToType(elementName.c_str()), isColumn, forTarget);
}

std::string CWzdOptDialog::QualifiedIdentifierXml(const std::string& fullName, int kind, bool isColumn)
{
    // Split by the target's delimiters: up to three parts, the last of the given kind.
    DB_VERSION_INFO key(TargetDbmsType(), -1, -1, -1, -1, -1, kUndefinedProduct, -1, -1, -1, -1, -1);
    std::string first, rest, second, third;
    SplitQualifiedName(fullName, first, rest, key);
    SplitQualifiedName(rest, second, third, key);
    std::vector<std::pair<std::string, int>> parts;
    // Empty pieces are skipped, so the last entry is the name itself however many parts were
    // given. For a column s.t.c with a dot as delimiter, s keeps the schema kind, t becomes a
    // table and c gets kind.
    for (const std::string* part : {&first, &second, &third})
        if (!part->empty())
            parts.push_back({UnquoteIdentifier(*part), kSchemaKind});
    if (parts.empty())
        return std::string();
    parts.back().second = kind;
    if (isColumn && parts.size() > 1)
        parts[parts.size() - 2].second = kTableKind;
    // The builder takes three pairs, so missing ones are filled with an empty name and 0.
    parts.resize(3, {std::string(), 0});
    return CNormalizeName::BuildXMLQualifiedIdentifier(parts[0].first, parts[0].second, parts[1].first,
                                                       parts[1].second, parts[2].first, parts[2].second);
}

std::string CWzdOptDialog::GetNormalizedName2(const std::string& fullName, int kind, bool isColumn,
                                              bool forTarget)
{
    const std::string xml = QualifiedIdentifierXml(fullName, kind, isColumn);
    // A caller asking for target text gets fullName back when nothing can be built or converted;
    // one asking for XML gets an empty string.
    if (xml.empty())
        return forTarget ? fullName : std::string();
    if (!forTarget)
        return xml;
    std::string converted;
    IPreviewConverter* converter = GetPreviewConverter();
    if (converter == nullptr || !converter->ConvertXML(xml, converted))
        return fullName;
    if (isColumn)
    {
        // Only the column's own name is wanted, so s.t.c comes back as c.
        const size_t dot = converted.rfind('.');
        return dot == std::string::npos ? converted : converted.substr(dot + 1);
    }
    return converted;
}

void CWzdOptDialog::LoadComboBoxValues(QComboBox* combo, const OptionValue* table, int count)
{
    if (combo == nullptr)
        return;
    combo->clear();
    for (int i = 0; i < count; ++i)
        combo->addItem(QString::fromUtf8(table[i].Display), table[i].Number);
}

xml::XsltExtensionObject CWzdOptDialog::Functions()
{
    using xml::XsltKind;
    using xml::XsltValue;
    xml::XsltExtensionObject object;
    object.Functions.push_back({"GetNormalizedName",
                                {XsltKind::String, XsltKind::String, XsltKind::Boolean, XsltKind::Boolean},
                                [this](const std::vector<XsltValue>& a) {
                                    return XsltValue::FromString(
                                        GetNormalizedName(a[0].Text, a[1].Text, a[2].Boolean, a[3].Boolean));
                                }});
    object.Functions.push_back(
        {"GetDotName", {XsltKind::String, XsltKind::String}, [this](const std::vector<XsltValue>& a) {
             return XsltValue::FromString(GetDotName(a[0].Text, a[1].Text));
         }});
    return object;
}

void CWzdOptDialog::OnCommand()
{
    // The order matters: the steps work on options, so the controls must be saved first, and only
    // a reload afterwards shows what the steps changed.
    UpdateData(true);
    OnCommandSteps();
    UpdateData(false);
}

void CWzdOptDialog::ObsoleteConverter()
{
    ObsoletePreviewConverter();
}

void CWzdOptDialog::UpdateWizardButtons()
{
    CWzdPage* page = CWzdPage::Of(this);
    // A panel with no page found for it falls back on the wizard's current page; outside a wizard
    // nothing happens.
    if (page == nullptr)
        if (auto* sheet = qobject_cast<QWizard*>(window()))
            page = qobject_cast<CWzdPage*>(sheet->currentPage());
    if (page != nullptr)
        page->UpdateWizardButtons();
}

void CWzdOptDialog::ConnectCommands()
{
    // Only buttons that exist now are found, at any depth, so call this once after the controls
    // are built; a second call would make each click run OnCommand twice.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        connect(button, &QAbstractButton::clicked, this, [this] { OnCommand(); });
}
