// "Export output options." (ids 92-106): the output folder, report, log and LOB options, and on
// Next the export-data question.
#pragma once

#include <map>

#include "PageOptionMembers.h"
#include "WzdPage.h"

// Shows the output options as edits, check boxes and a combo box and keeps their values in a
// member table. A user change is saved through the option exchange and then loaded back, so that
// dependent controls follow.
class QCheckBox;
class QComboBox;
class QLineEdit;

class CExportFileOptionsPage : public CWzdPage
{
    Q_OBJECT

public:
    explicit CExportFileOptionsPage(const QString& title, QWidget* parent = nullptr);

    bool SetOptionValue(int id, disp::Variant* value) override;
    bool GetOptionValue(int id, disp::Variant* value) override;
    bool IsOptionEnabled(int id) override;
    bool IsOptionValid(int id) override;
    void GetPageOptionItemsID(int id, std::vector<int>& controls) override;
    void UpdateCtrlsState() override;
    void SaveCtrlsState() override;
    bool QueryNextPage() override;

    void OnBrowseDirectory(int id);

private:
    void Changed();

    CPageOptionMembers m_members;
    std::map<int, QLineEdit*> m_edits;
    std::map<int, QCheckBox*> m_checks;
    QComboBox* m_lobsInFile;
    // True while UpdateCtrlsState fills the controls; SaveCtrlsState returns at once during that
    // time.
    bool m_pushing = false;
};
