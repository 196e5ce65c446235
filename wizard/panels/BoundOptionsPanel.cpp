// Table-bound option panels.
#include "BoundOptionsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "OptionDataExchange.h"

// Creates a panel's controls from a table of bindings and moves values between those controls and
// their options. The object name of a control is its decimal control id, by which the constructor
// finds the controls that have reactions, so they must be built before they are connected. One
// exchange moves all values first and applies the option states afterwards, with hooks around both
// for derived panels.
void BuildBoundControls(QWidget* panel, const std::vector<OptionBinding>& bindings)
{
    auto* layout = new QFormLayout(panel);
    for (const OptionBinding& binding : bindings)
    {
        const QString id = QString::number(binding.Control);
        const QString caption = QString::fromUtf8(binding.Caption);
        if (binding.Kind == BindingKind::Check)
        {
            auto* box = new QCheckBox(caption, panel);
            box->setObjectName(id);
            layout->addRow(box);
            continue;
        }
        QWidget* control = nullptr;
        if (binding.Kind == BindingKind::Index)
        {
            auto* combo = new QComboBox(panel);
            const OptionValue* table = nullptr;
            const int count = binding.Combo != nullptr ? FindValueTable(binding.Combo, &table) : 0;
            CWzdOptDialog::LoadComboBoxValues(combo, table, count);
            control = combo;
        }
        else
            control = new QLineEdit(panel);
        control->setObjectName(id);
        auto* label = new QLabel(caption, panel);
        label->setBuddy(control);
        layout->addRow(label, control);
    }
}

void ExchangeBinding(CDataExchange& dx, const OptionBinding& binding)
{
    switch (binding.Kind)
    {
    case BindingKind::Check:
        DDX_OptionValue(dx, binding.Control, binding.Option, DDX_Check);
        break;
    case BindingKind::Index:
        DDX_OptionValue(dx, binding.Control, binding.Option, DDX_CBIndex);
        break;
    case BindingKind::Text:
        DDX_OptionText(dx, binding.Control, binding.Option, DDX_Text);
        break;
    }
}

CBoundOptionsPanel::CBoundOptionsPanel(int templateId, std::vector<OptionBinding> bindings,
                                       std::vector<ControlReaction> reactions, int commandSteps,
                                       QWidget* parent)
    : CWzdOptDialog(templateId, parent), m_bindings(std::move(bindings)), m_commandSteps(commandSteps)
{
    // Uses the member because the parameter has already been moved from.
    BuildBoundControls(this, m_bindings);
    ConnectCommands();
    for (const ControlReaction& reaction : reactions)
    {
        const QString id = QString::number(reaction.Control);
        // These signals come only from the user, not from values set by code, so the reload in
        // React does not start another reaction. The reaction is captured by copy, as the
        // parameter is gone when the signal fires.
        if (auto* combo = findChild<QComboBox*>(id))
            connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                    [this, reaction] { React(reaction); });
        else if (auto* edit = findChild<QLineEdit*>(id))
            connect(edit, &QLineEdit::textEdited, this, [this, reaction] { React(reaction); });
    }
}

void CBoundOptionsPanel::DoDataExchange(bool save)
{
    CDataExchange dx;
    dx.Dialog = this;
    dx.SaveAndValidate = save;
    BeforeBindings(save);
    for (const OptionBinding& binding : m_bindings)
        ExchangeBinding(dx, binding);
    AfterBindings(save);
    // A second loop, so that when saving, a state that depends on another option already sees the
    // values of all bindings.
    for (const OptionBinding& binding : m_bindings)
        if (binding.State)
            DDX_OptionState(dx, binding.Control, binding.Option);
    AfterStates();
}

void CBoundOptionsPanel::OnCommandSteps()
{
    // The steps are bits: 3 runs both, the converter first.
    if ((m_commandSteps & kObsoleteConverter) != 0)
        ObsoleteConverter();
    if ((m_commandSteps & kUpdateButtons) != 0)
        UpdateWizardButtons();
}

void CBoundOptionsPanel::React(const ControlReaction& reaction)
{
    // The options take the new input before the converter is dropped; the reload then shows what
    // the change did to the other controls.
    if (reaction.Exchange)
        UpdateData(true);
    if (reaction.Obsolete)
        ObsoleteConverter();
    if (reaction.Exchange)
        UpdateData(false);
}
