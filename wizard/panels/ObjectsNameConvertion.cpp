// The object-name conversion panel.
#include "ObjectsNameConvertion.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include "BoundOptionsPanel.h"
#include "DataExchangeManager.h"
#include "OptionDataExchange.h"
#include "PageOptionMembers.h"

namespace
{

using K = BindingKind;

// The combo's one preset entry, and also the text stored in option 48 when reserved words aren't
// replaced. The initial value of m_reservedWords repeats it and must stay the same.
constexpr const char* kReservedWordPattern = "%RWORD%";

// The check boxes and combos the panel binds to options directly, then the pairs' parts.
const std::vector<OptionBinding>& Controls()
{
    // Built on the first call and then shared by reference. The three check boxes with option id
    // -1 have no option of their own: DoDataExchange derives their state from options 40, 38 and
    // 49. Row order matters, because the constructor inserts the pattern combo at a fixed row.
    static const std::vector<OptionBinding> controls = {
        {1364, "Replace not allowed characters at the first position with:", K::Check, -1},
        {1358, "First position replacement:", K::Text, 52},
        {1365, "Replace not allowed characters at subsequent positions with:", K::Check, -1},
        {1356, "Subsequent positions replacement:", K::Text, 53},
        {1360, "Trim object names exceeding max length", K::Check, 42},
        {1361, "Leave alphanumeric characters only", K::Check, 43},
        {1362, "Replace reserved words", K::Check, 54},
        {1487, "Use variable prefix:", K::Check, -1},
        {1456, "Variable prefix:", K::Text, 57},
        {1470, "Quote identifiers", K::Index, 51, kIdentifierQuoting},
        {1471, "Ansi Quoted Identifier:", K::Index, 55, kYesNoDefault},
        {1516, "Use system column names", K::Check, 58},
    };
    return controls;
}

// Controls are found by object name, which is the decimal text of the id. The result is null when
// no child has that name.
QWidget* Control(QWidget* panel, int id)
{
    return panel->findChild<QWidget*>(QString::number(id));
}

void Write(int id, const std::string& text)
{
    disp::Variant value = disp::Variant::FromText(text);
    GetOptionExchange()->SetOptionValue(id, &value);
}

void Write(int id, int number)
{
    disp::Variant value = disp::Variant::FromInt32(number);
    GetOptionExchange()->SetOptionValue(id, &value);
}

// A checked pair stores its text and removes the characters when the text is empty; an unchecked
// pair stores neither.
void WritePair(bool checked, const std::string& text, int textId, int removeId)
{
    // For example, a checked pair with "_" stores "_" and 0, a checked pair with no text stores an
    // empty text and 1, and an unchecked pair with "_" stores an empty text and 0.
    Write(textId, checked ? text : std::string());
    Write(removeId, checked && text.empty() ? 1 : 0);
}

} // namespace

CObjectsNameConvertion::CObjectsNameConvertion(QWidget* parent) : CWzdOptDialog(1357, parent)
{
    // This has to come first, since the code below looks up the layout and the edits it creates.
    BuildBoundControls(this, Controls());
    // The reserved-word pattern: an editable combo after its check box.
    auto* reserved = new QComboBox(this);
    // Control() finds the combo by this name, so DoDataExchange depends on it.
    reserved->setObjectName("1372");
    reserved->setEditable(true);
    reserved->addItem(kReservedWordPattern);
    // Rows count from zero. The first seven bindings take rows 0 to 6 and end with check box 1362,
    // so row 7 is directly below it. A binding added above that point means raising this number.
    if (auto* layout = qobject_cast<QFormLayout*>(this->layout()))
        layout->insertRow(7, "Reserved word pattern:", reserved);
    ConnectCommands();
    // textEdited is emitted for typing but not for setText, so filling the edits during a load
    // doesn't call ObsoleteConverter.
    for (const int id : {1356, 1358, 1456})
        if (auto* edit = qobject_cast<QLineEdit*>(Control(this, id)))
            connect(edit, &QLineEdit::textEdited, this, [] { ObsoleteConverter(); });
}

void CObjectsNameConvertion::DoDataExchange(bool save)
{
    CDataExchange dx;
    dx.Dialog = this;
    dx.SaveAndValidate = save;
    // On a save these calls bring the texts into the members that WritePair reads further down, so
    // they must run before it.
    DDX_Text(dx, Control(this, 1358), m_firstPosition);
    DDX_Text(dx, Control(this, 1356), m_subsequentPositions);
    DDX_Text(dx, Control(this, 1456), m_variablePrefix);
    DDX_Text(dx, Control(this, 1372), m_reservedWords);
    // Options 52, 53 and 57 keep the typed texts whether or not their boxes are checked. A text
    // therefore survives unchecking, although WritePair empties the option it controls.
    DDX_OptionText(dx, 1358, 52, DDX_Text);
    DDX_OptionText(dx, 1356, 53, DDX_Text);
    DDX_OptionText(dx, 1372, 48, DDX_Text);
    DDX_OptionText(dx, 1456, 57, DDX_Text);
    IOptionExchange* exchange = GetOptionExchange();
    if (!save)
    {
        // A pair in force whose wizard copy is empty (a fresh project: VAR_PREFIX "v_", or an INI
        // file written without the copies) shows the option's own text, so that saving it does not
        // turn the text into the remove flag.
        const std::pair<int, int> pairs[] = {{1358, 40}, {1356, 38}, {1456, 49}};
        for (const auto& pair : pairs)
        {
            auto* edit = qobject_cast<QLineEdit*>(Control(this, pair.first));
            if (edit != nullptr && edit->text().isEmpty())
                edit->setText(QString::fromStdString(ExchangeText(pair.second)));
        }
        // These flags must be set before the DDX_Check calls below show them. On a save the same
        // calls fill them from the boxes instead.
        m_useFirstPosition = exchange->IsOptionEnabled(40) ? 1 : 0;
        m_useSubsequentPositions = exchange->IsOptionEnabled(38) ? 1 : 0;
        m_useVariablePrefix = exchange->IsOptionEnabled(49) ? 1 : 0;
    }
    DDX_Check(dx, Control(this, 1364), m_useFirstPosition);
    DDX_Check(dx, Control(this, 1365), m_useSubsequentPositions);
    DDX_Check(dx, Control(this, 1362), m_replaceReservedWords);
    DDX_Check(dx, Control(this, 1487), m_useVariablePrefix);
    if (save)
    {
        WritePair(m_useFirstPosition != 0, m_firstPosition, 40, 41);
        WritePair(m_useSubsequentPositions != 0, m_subsequentPositions, 38, 39);
        // This must follow the exchange of control 1372, which has just stored the combo's text in
        // option 48. With replacement off, the default pattern overwrites that text.
        if (m_replaceReservedWords == 0)
            Write(48, std::string(kReservedWordPattern));
        WritePair(m_useVariablePrefix != 0, m_variablePrefix, 49, 50);
    }
    DDX_OptionValue(dx, 1360, 42, DDX_Check);
    DDX_OptionValue(dx, 1361, 43, DDX_Check);
    DDX_OptionValue(dx, 1362, 54, DDX_Check);
    DDX_OptionValue(dx, 1470, 51, DDX_CBIndex);
    DDX_OptionValue(dx, 1471, 55, DDX_CBIndex);
    // The three pair edits take their state from options 38, 40 and 49, not from the copies in 53,
    // 52 and 57 that hold their texts.
    const std::pair<int, int> states[] = {{1356, 38}, {1358, 40}, {1360, 42}, {1361, 43}, {1362, 54},
                                          {1372, 48}, {1456, 49}, {1470, 51}, {1471, 55}};
    for (const auto& state : states)
        DDX_OptionState(dx, state.first, state.second);
    DDX_Check(dx, Control(this, 1516), m_useSystemColumnNames);
    DDX_OptionValue(dx, 1516, 58, DDX_Check);
    DDX_OptionState(dx, 1516, 58);
}
