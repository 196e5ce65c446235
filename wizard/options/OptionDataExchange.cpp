// Controls bound to options.
#include "OptionDataExchange.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "DataExchangeManager.h"
#include "MVDBModule.h"
#include "OptionRecordList.h"

namespace
{

// Moves values between Qt controls and wizard options, in the direction given by SaveAndValidate.
// The option-level routines find a control by its object name, fetch or store the option through
// the process-wide exchange and leave the widget handling to a routine passed in, such as
// DDX_Check or DDX_Text. Loading goes from option to variant to local value to control, and saving
// goes the same way back. XML-valued options take another path, where a stylesheet run with the
// dialog as its extension object stands between option and controls.
constexpr int kProjectFileId = 507;

QWidget* Control(CDataExchange& dx, int controlId)
{
    return dx.Dialog != nullptr ? dx.Dialog->findChild<QWidget*>(QString::number(controlId)) : nullptr;
}

} // namespace

void DDX_Check(CDataExchange& dx, QWidget* control, int& value)
{
    // The cast gives null for a null control as well as for another widget class, so in both cases
    // value stays as the caller set it.
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (button == nullptr)
        return;
    // A button in a group stands for the whole group: value is the checked button's position in
    // the group's list, or -1 when none is checked. With three buttons and the second one checked,
    // saving gives 1, and loading 1 checks the second again; a loaded value outside 0..2 changes
    // nothing.
    if (QButtonGroup* group = button->group())
    {
        if (dx.SaveAndValidate)
            value = group->checkedButton() != nullptr ? group->buttons().indexOf(group->checkedButton()) : -1;
        else if (value >= 0 && value < group->buttons().size())
            group->buttons().at(value)->setChecked(true);
        return;
    }
    if (dx.SaveAndValidate)
        value = button->isChecked() ? 1 : 0;
    else
        button->setChecked(value != 0);
}

void DDX_CBIndex(CDataExchange& dx, QWidget* control, int& value)
{
    auto* combo = qobject_cast<QComboBox*>(control);
    if (combo == nullptr)
        return;
    if (dx.SaveAndValidate)
        value = combo->currentIndex();
    else
        combo->setCurrentIndex(value);
}

void DDX_Text(CDataExchange& dx, QWidget* control, std::string& value)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
    {
        if (dx.SaveAndValidate)
            value = edit->text().toStdString();
        else if (edit->text() != QString::fromStdString(value))
            edit->setText(QString::fromStdString(value)); // the same text keeps the cursor
    }
    else if (auto* text = qobject_cast<QPlainTextEdit*>(control))
    {
        // Setting a plain text edit resets its cursor and undo history, so equal text is left
        // alone here too.
        if (dx.SaveAndValidate)
            value = text->toPlainText().toStdString();
        else if (text->toPlainText() != QString::fromStdString(value))
            text->setPlainText(QString::fromStdString(value));
    }
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo != nullptr && combo->isEditable())
    {
        if (dx.SaveAndValidate)
            value = combo->currentText().toStdString();
        else if (combo->currentText() != QString::fromStdString(value))
            combo->setEditText(QString::fromStdString(value));
    }
    else if (auto* label = qobject_cast<QLabel*>(control))
    {
        if (dx.SaveAndValidate)
            value = label->text().toStdString();
        else
            label->setText(QString::fromStdString(value));
    }
}

void DDX_OptionValue(CDataExchange& dx, int controlId, int optionId, IntExchange routine)
{
    QWidget* control = Control(dx, controlId);
    IOptionExchange* exchange = GetOptionExchange();
    if (dx.SaveAndValidate)
    {
        int value = 0;
        routine(dx, control, value);
        disp::Variant variant = disp::Variant::FromInt32(value);
        exchange->SetOptionValue(optionId, &variant);
        return;
    }
    disp::Variant variant;
    exchange->GetOptionValue(optionId, &variant);
    // The option is parsed from its text form, so a text that does not begin with a number reaches
    // the control as 0.
    int value = std::atoi(VariantToText(variant).c_str());
    routine(dx, control, value);
}

void DDX_OptionText(CDataExchange& dx, int controlId, int optionId, TextExchange routine)
{
    QWidget* control = Control(dx, controlId);
    IOptionExchange* exchange = GetOptionExchange();
    if (dx.SaveAndValidate)
    {
        std::string value;
        routine(dx, control, value);
        disp::Variant variant = disp::Variant::FromText(value);
        exchange->SetOptionValue(optionId, &variant);
        return;
    }
    disp::Variant variant;
    exchange->GetOptionValue(optionId, &variant);
    std::string value = VariantToText(variant);
    routine(dx, control, value);
}

void DDX_OptionState(CDataExchange& dx, int controlId, int optionId)
{
    QWidget* control = Control(dx, controlId);
    if (control == nullptr)
        return;
    IOptionExchange* exchange = GetOptionExchange();
    control->setEnabled(exchange->IsOptionEnabled(optionId));
    control->setVisible(exchange->IsOptionVisible(optionId));
}

void DDX_OptionXml(CDataExchange& dx, const xml::XsltExtensionObject& dialog, int optionId,
                   int loadStylesheet, int saveStylesheet)
{
    IOptionExchange* exchange = GetOptionExchange();
    disp::Variant variant;
    // Read in both directions, because the current value is the input of the save stylesheet as
    // well as of the load stylesheet.
    exchange->GetOptionValue(optionId, &variant);
    const std::string value = VariantToText(variant);
    if (dx.SaveAndValidate)
    {
        if (saveStylesheet == 0)
            return;
        std::string result = value;
        if (CDataExchangeManager::ApplyXSLT(value, saveStylesheet, result, &dialog, true) != 0)
        {
            LogTraceF("\nThe save stylesheet %d of option %d failed; the option keeps its value",
                      saveStylesheet, optionId);
            // ApplyXSLT receives result to write into, so the old value is put back before it is
            // stored below.
            result = value;
        }
        disp::Variant saved = disp::Variant::FromText(result);
        exchange->SetOptionValue(optionId, &saved);
        return;
    }
    if (loadStylesheet == 0)
        return;
    std::string input = value;
    if (optionId == kProjectFileId)
    {
        // The project file is not transformed as stored: Build turns it into XML, which get_Xml
        // then hands over, so the two calls must stay in this order.
        CXMLOptionsBuilder::Build(value.c_str());
        input = CXMLOptionsBuilder::get_Xml();
    }
    // The output text of a load is dropped; what the stylesheet does through the dialog's
    // functions is the result that counts.
    std::string unused;
    if (CDataExchangeManager::ApplyXSLT(input, loadStylesheet, unused, &dialog, true) != 0)
        LogTraceF("\nThe load stylesheet %d of option %d failed", loadStylesheet, optionId);
}
