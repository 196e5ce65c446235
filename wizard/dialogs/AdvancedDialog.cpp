// The advanced-options dialogs.
#include "AdvancedDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

#include "FolderDialog.h"
#include "OptionValueTables.h"

namespace
{

// Builds a modal options dialog from a table of control descriptions and moves values between its
// widgets and a CAdvancedValues object. Open finds the description for a target, runs the dialog,
// then restores or tidies the values. The constructor creates the widgets, proposes list defaults,
// loads with Exchange(false) and sets the enabled states with ApplyRules; accept checks the
// numeric boxes and stores with Exchange(true). Loading, storing and the rules all find a widget
// by its control id in m_controls. Values can change before OK is pressed, so a cancel relies on
// the copy Open keeps.
bool OnlyDigits(const std::string& text)
{
    return text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

CAdvancedDialog::CAdvancedDialog(const AdvDialogSpec& spec, CAdvancedValues& values, QWidget* parent)
    : QDialog(parent), m_spec(spec), m_values(values)
{
    setObjectName(QString::number(spec.TemplateId));
    setWindowTitle(spec.Caption);
    // Three columns: label, input, browse button. Check boxes start in the second column, and
    // radio rows span all three.
    auto* layout = new QGridLayout(this);
    int row = 0;
    for (const AdvControl& control : spec.Controls)
    {
        QWidget* widget = nullptr;
        switch (control.Kind)
        {
        case AdvKind::Hidden:
            // This continues the loop over the controls, so a hidden control gets no row and no
            // entry in m_controls. Exchange then skips it and its stored value stays unchanged.
            continue;
        case AdvKind::Check:
            widget = new QCheckBox(control.Label, this);
            layout->addWidget(widget, row, 1, 1, 2);
            // The clicked signal comes from the user and not from setChecked, so loading values
            // does not run the rules; the constructor calls ApplyRules itself.
            connect(static_cast<QCheckBox*>(widget), &QCheckBox::clicked, this, [this] { ApplyRules(); });
            break;
        case AdvKind::Radio:
        {
            // One label carries all the captions: "A|B" makes two buttons with group ids 0 and 1.
            const QStringList labels = QString(control.Label).split('|');
            auto* box = new QWidget(this);
            auto* row_layout = new QHBoxLayout(box);
            row_layout->setContentsMargins(0, 0, 0, 0);
            auto* group = new QButtonGroup(box);
            for (int i = 0; i < labels.size(); ++i)
            {
                auto* button = new QRadioButton(labels[i], box);
                button->setObjectName(QString("%1_%2").arg(control.Id).arg(i));
                group->addButton(button, i);
                row_layout->addWidget(button);
            }
            connect(group, &QButtonGroup::idClicked, this, [this](int) { ApplyRules(); });
            widget = box;
            layout->addWidget(widget, row, 0, 1, 3);
            break;
        }
        case AdvKind::List:
        case AdvKind::EditList:
        {
            auto* list = new QComboBox(this);
            list->setEditable(control.Kind == AdvKind::EditList);
            if (control.Table != nullptr)
            {
                const OptionValue* table = nullptr;
                const int count = FindValueTable(control.Table, &table);
                // Table entries come before the control's own items, so with a table of 3 the
                // first own item has position 3. A plain list stores that position, which makes
                // the order part of the stored value.
                for (int i = 0; i < count; ++i)
                    list->addItem(table[i].Display, i);
            }
            for (const char* item : control.Items)
                list->addItem(item);
            widget = list;
            layout->addWidget(new QLabel(control.Label, this), row, 0);
            layout->addWidget(widget, row, 1, 1, 2);
            break;
        }
        default:
        {
            auto* edit = new QLineEdit(this);
            // Without bounds the validator takes any int, negative ones too. It lets unfinished
            // input such as a lone minus sign stand, which is why accept checks again.
            if (control.Kind == AdvKind::Number)
                edit->setValidator(new QIntValidator(edit));
            widget = edit;
            layout->addWidget(new QLabel(control.Label, this), row, 0);
            layout->addWidget(widget, row, 1, 1, control.Kind == AdvKind::Folder ? 1 : 2);
            if (control.Kind == AdvKind::Folder)
            {
                auto* browse = new QPushButton("...", this);
                browse->setObjectName(QString("browse_%1").arg(control.Id));
                layout->addWidget(browse, row, 2);
                // The lambda keeps a reference to the entry in spec.Controls, so the spec must
                // outlive the dialog.
                connect(browse, &QPushButton::clicked, this, [this, &control] { Browse(control); });
            }
            break;
        }
        }
        widget->setObjectName(widget->objectName().isEmpty() ? QString::number(control.Id)
                                                             : widget->objectName());
        if (control.Kind == AdvKind::Radio)
            widget->setObjectName(QString::number(control.Id));
        m_controls[control.Id] = widget;
        ++row;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons, row, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAdvancedDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Editable lists: an empty table type or load option shows as "Default"; the code page shows
    // what is stored and proposes "RAW" only when nothing is.
    for (const AdvControl& control : spec.Controls)
        if (control.Kind == AdvKind::EditList && m_values.Get(control.Id).empty())
        {
            // These defaults go into the values before the user confirms anything. Open takes them
            // back on cancel, and on OK it turns "Default" into an empty text again for the ids it
            // lists.
            const std::string first = control.Items.empty() ? "" : control.Items.front();
            if (first == "Default")
                m_values.Set(control.Id, first);
            else if (control.Items.size() > 3 && std::string(control.Items[3]) == "RAW")
                m_values.Set(control.Id, "RAW");
        }
    // Loading must follow the defaults above, or they would not show, and must precede ApplyRules,
    // which reads the button states.
    Exchange(false);
    ApplyRules();
}

// Null for a hidden control or an id that this dialog does not have.
QWidget* CAdvancedDialog::Control(int id) const
{
    const auto found = m_controls.find(id);
    return found != m_controls.end() ? found->second : nullptr;
}

// Both directions share one switch so that the stored forms stay in step: "1" or "0" for a check
// box, a position from 0 for radios and plain lists, and the text itself for the rest. Disabled
// widgets are stored like enabled ones.
void CAdvancedDialog::Exchange(bool save)
{
    for (const AdvControl& control : m_spec.Controls)
    {
        QWidget* widget = Control(control.Id);
        if (widget == nullptr)
            continue;
        const std::string value = m_values.Get(control.Id);
        switch (control.Kind)
        {
        case AdvKind::Check:
        {
            auto* check = static_cast<QCheckBox*>(widget);
            if (save)
                m_values.Set(control.Id, check->isChecked() ? "1" : "0");
            else
                check->setChecked(std::atoi(value.c_str()) != 0);
            break;
        }
        case AdvKind::Radio:
        {
            const auto buttons = widget->findChildren<QRadioButton*>();
            if (save)
            {
                // With no button checked, -1 is stored; on loading, -1 matches no button, just as
                // an empty value does.
                int chosen = -1;
                for (int i = 0; i < buttons.size(); ++i)
                    if (buttons[i]->isChecked())
                        chosen = i;
                m_values.Set(control.Id, std::to_string(chosen));
            }
            else
            {
                const int chosen = value.empty() ? -1 : std::atoi(value.c_str());
                for (int i = 0; i < buttons.size(); ++i)
                    buttons[i]->setChecked(i == chosen);
            }
            break;
        }
        case AdvKind::List:
        {
            auto* list = static_cast<QComboBox*>(widget);
            // An empty selection has index -1, which is stored as "-1" and loads as no selection
            // again.
            if (save)
                m_values.Set(control.Id, std::to_string(list->currentIndex()));
            else
                list->setCurrentIndex(value.empty() ? -1 : std::atoi(value.c_str()));
            break;
        }
        case AdvKind::EditList:
        {
            auto* list = static_cast<QComboBox*>(widget);
            if (save)
                m_values.Set(control.Id, list->currentText().toStdString());
            else
                list->setCurrentText(QString::fromStdString(value));
            break;
        }
        default:
        {
            auto* edit = static_cast<QLineEdit*>(widget);
            if (save)
                m_values.Set(control.Id, edit->text().toStdString());
            else
                edit->setText(QString::fromStdString(value));
            break;
        }
        }
    }
}

// Runs after loading and after each click on a check box or radio button. The ids belong to
// particular dialogs, and a rule is passed over when its leading control is absent. A dialog that
// shows a leading control must also show the one it governs, as that one is used without a test.
void CAdvancedDialog::ApplyRules()
{
    // DB2: the import mode only with the IMPORT command; the length boxes with their check box.
    if (QWidget* radio = Control(208))
    {
        const auto buttons = radio->findChildren<QRadioButton*>();
        Control(211)->setEnabled(!buttons.isEmpty() && buttons[0]->isChecked());
    }
    for (const auto& pair : {std::make_pair(418, 419), std::make_pair(429, 430), std::make_pair(294, 295)})
        if (auto* check = qobject_cast<QCheckBox*>(Control(pair.first)))
            Control(pair.second)->setEnabled(check->isChecked());
}

void CAdvancedDialog::Browse(const AdvControl& control)
{
    // All widgets are stored first because the reload at the end overwrites every one of them;
    // text typed but not yet stored would be lost.
    Exchange(true);
    QString folder = QString::fromStdString(m_values.Get(control.Id));
    if (CFolderDialog(control.Browser != nullptr ? control.Browser : m_spec.BrowserTitle, this)
            .BrowseForFolder(folder))
        m_values.Set(control.Id, folder.toStdString());
    Exchange(false);
}

void CAdvancedDialog::accept()
{
    // A numeric box holding anything but an integer keeps the dialog open.
    for (const AdvControl& control : m_spec.Controls)
        if (control.Kind == AdvKind::Number)
        {
            auto* edit = static_cast<QLineEdit*>(Control(control.Id));
            // An empty box passes. Returning without calling the base accept is what keeps the
            // dialog open.
            if (!edit->text().isEmpty() && !edit->hasAcceptableInput())
            {
                edit->setFocus();
                return;
            }
        }
    Exchange(true);
    QDialog::accept();
}

// False means that the target has no such dialog; a cancelled dialog still returns true.
bool CAdvancedDialog::Open(int target, CAdvancedValues& values, QWidget* parent)
{
    const AdvDialogSpec* spec = FindAdvancedDialog(target);
    if (spec == nullptr)
        return false;
    // Needed because the constructor's defaults and Browse write to the values while the dialog is
    // still open.
    const CAdvancedValues before = values;
    int result = QDialog::Rejected;
    {
        CAdvancedDialog dialog(*spec, values, parent);
        result = dialog.exec();
    }
    if (result != QDialog::Accepted)
        values = before;
    // The counterpart of the constructor's proposal: "Default" in any letter case is stored as
    // empty. Ids outside this dialog are left alone.
    for (const int id : {325, 326, 339, 340})
        if (result == QDialog::Accepted && FindAdvancedControl(*spec, id) != nullptr &&
            QString::fromStdString(values.Get(id)).compare("Default", Qt::CaseInsensitive) == 0)
            values.Set(id, "");
    // This runs after OK and cancel alike. A value with anything but digits becomes "20": "-5"
    // passes the numeric box yet is replaced here, while an empty value counts as digits only and
    // stays.
    for (const int id : {419, 430, 295})
        if (FindAdvancedControl(*spec, id) != nullptr && !OnlyDigits(values.Get(id)))
            values.Set(id, "20");
    return true;
}
