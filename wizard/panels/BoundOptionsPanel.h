// An option panel whose controls are bound to option ids by a table: check boxes, combo box
// indexes and edit texts are exchanged with their options, then enabled and shown by them. The tab
// that hosts a panel loads it whenever it is shown.
#pragma once

#include <vector>

#include "WzdOptDialog.h"

struct CDataExchange;

enum class BindingKind
{
    Check,
    Index,
    Text,
};

// The value tables of the combo boxes.
constexpr const char* kYesNoDefault = "g_CheckDefValidValues";
constexpr const char* kBooleanRepresentation = "g_BooleanRepresentation";
constexpr const char* kTextFileFormat = "g_TextFilesFormat";
constexpr const char* kColumnNameCase = "g_ColumnNameCase";
constexpr const char* kIndexConversion = "g_ConvertIndexes";
constexpr const char* kBusinessLogicTarget = "g_TargetBLDBType";
constexpr const char* kIdentifierQuoting = "g_IDENTIFIER_QUOTEValues";

struct OptionBinding
{
    int Control;
    const char* Caption;
    BindingKind Kind;
    int Option;
    const char* Combo = nullptr; // Index: the name of the value table shown
    bool State = true;           // enabled and shown by the option
};

// What a change of an edit's text or a combo's selection does: exchange both ways, drop the
// preview converter (between the two directions when both).
struct ControlReaction
{
    int Control;
    bool Exchange;
    bool Obsolete;
};

// Creates the controls of the bindings on the panel, named by their control ids.
void BuildBoundControls(QWidget* panel, const std::vector<OptionBinding>& bindings);
// Moves one binding's value between its control and its option.
void ExchangeBinding(CDataExchange& dx, const OptionBinding& binding);

class CBoundOptionsPanel : public CWzdOptDialog
{
    Q_OBJECT

public:
    enum CommandStep
    {
        kObsoleteConverter = 1,
        kUpdateButtons = 2,
    };

    CBoundOptionsPanel(int templateId, std::vector<OptionBinding> bindings,
                       std::vector<ControlReaction> reactions, int commandSteps, QWidget* parent);

    void DoDataExchange(bool save) override;
    const std::vector<OptionBinding>& Bindings() const { return m_bindings; }

protected:
    void OnCommandSteps() override;
    // Around the bindings of one exchange, and after the states.
    virtual void BeforeBindings(bool /*save*/) {}
    virtual void AfterBindings(bool /*save*/) {}
    virtual void AfterStates() {}

private:
    void React(const ControlReaction& reaction);

    std::vector<OptionBinding> m_bindings;
    int m_commandSteps;
};
