// One advanced-options dialog, built from its row of the table, over the values of its class.
#pragma once

#include <QDialog>

#include <map>

#include "AdvancedOptions.h"

class CAdvancedDialog : public QDialog
{
    Q_OBJECT

public:
    CAdvancedDialog(const AdvDialogSpec& spec, CAdvancedValues& values, QWidget* parent = nullptr);

    // True: controls into the values; false: values into the controls.
    void Exchange(bool save);
    // The control of an option id (null for a member without one).
    QWidget* Control(int id) const;
    const AdvDialogSpec& Spec() const { return m_spec; }
    void accept() override;

    // Opens the dialog of a target modally: Cancel puts back every value of the class; the
    // product's corrections follow. False for a target without a dialog.
    static bool Open(int target, CAdvancedValues& values, QWidget* parent);

private:
    void ApplyRules();
    void Browse(const AdvControl& control);

    const AdvDialogSpec& m_spec;
    CAdvancedValues& m_values;
    std::map<int, QWidget*> m_controls;
};
