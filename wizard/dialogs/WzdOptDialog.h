// The base of every option panel shown inside an option tab: Enter and Escape never close it, the
// stylesheets reach it through its functions, and its commands follow one pattern (controls to
// options, the page's own steps, options back to controls).
#pragma once

#include <string>

#include "MVXslt.h"
#include "OptionValueTables.h"
#include "PreviewConverterHook.h"
#include "TabCtrlEx.h"

class QComboBox;
class QKeyEvent;

class CWzdOptDialog : public CWzdPanel
{
    Q_OBJECT

public:
    explicit CWzdOptDialog(int templateId, QWidget* parent = nullptr);

    void SetParentPtr(CTabCtrlEx* tab) { m_tab = tab; }
    CTabCtrlEx* ParentTab() const { return m_tab; }
    int TemplateId() const { return m_templateId; }

    virtual std::string GetNormalizedName(const std::string& fullName, const std::string& elementName,
                                          bool isColumn, bool forTarget);
    virtual std::string GetNormalizedName2(const std::string& fullName, int kind, bool isColumn,
                                           bool forTarget);
    // The name, or the schema and the name joined by one dot, each prepared as an object name.
    virtual std::string GetDotName(const std::string& schema, const std::string& name);

    void UpdateData(bool save) override { DoDataExchange(save); }
    virtual void DoDataExchange(bool /*save*/) {}

    // Empties the combo box and adds the first count rows in table order: the display text is
    // shown, the number is the item data.
    static void LoadComboBoxValues(QComboBox* combo, const OptionValue* table, int count);
    // The dot name with the wizard's name rules.
    static std::string DotName(const std::string& schema, const std::string& name);

    // The functions the stylesheets call (derived panels add theirs).
    virtual xml::XsltExtensionObject Functions();

    // A button click: controls to options, the page's own steps, options back to controls.
    void OnCommand();

    // The qualified-identifier XML of a dotted name split by the target's delimiters, the last
    // part of the kind (its table before it for a column); empty for an empty name.
    std::string QualifiedIdentifierXml(const std::string& fullName, int kind, bool isColumn);

protected:
    // The page's own steps of a command.
    virtual void OnCommandSteps() {}
    // Drops the preview converter, so computed names follow the new options.
    static void ObsoleteConverter();
    // The active wizard page recomputes Back, Next and Finish.
    void UpdateWizardButtons();
    // Every button of the panel runs OnCommand when clicked.
    void ConnectCommands();

    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_templateId;
    CTabCtrlEx* m_tab = nullptr;
};
