// The import options page (ids 0..25): where and how the generated import runs.
#pragma once

#include <string>

#include "WzdPage.h"

// Declares the page that keeps the import options as plain members beside the Qt controls showing
// them, with Pull and Push to carry values between the two.
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CImportOptionsPage : public CWzdPage
{
    Q_OBJECT

public:
    explicit CImportOptionsPage(const QString& title, QWidget* parent = nullptr);

    bool SetOptionValue(int id, disp::Variant* value) override;
    bool GetOptionValue(int id, disp::Variant* value) override;
    bool IsOptionEnabled(int id) override;
    bool IsOptionValid(int id) override;
    void GetPageOptionItemsID(int id, std::vector<int>& controls) override;
    void UpdateCtrlsState() override;
    void SaveCtrlsState() override { Pull(); }

    void OnBrowseImportDirButton();
    void OnBrowseLobImportDirButton();

private:
    // Controls into the members, and back.
    void Pull();
    void Push();
    void Changed();

    int m_runPlace = 0;
    int m_startAutomatically = 0;
    // An index into the system list, 0 Windows and 1 Unix; -1 means nothing is selected.
    int m_system = -1;
    std::string m_shellLocation;
    std::string m_importFolder;
    std::string m_lobImportFolder;
    int m_sequence = -1;
    // Not an option of its own: IsOptionEnabled composes it from m_sequence when asked about id 7.
    std::string m_sequenceDescription;
    std::string m_afterImportCommand;

    QRadioButton* m_local;
    QRadioButton* m_remote;
    QCheckBox* m_auto;
    QComboBox* m_systems;
    QLineEdit* m_shell;
    QLineEdit* m_folder;
    QLineEdit* m_lobFolder;
    QComboBox* m_sequences;
    QLabel* m_description;
    QLineEdit* m_after;
    // True while Push writes the controls; Pull and Changed then return at once.
    bool m_pushing = false;
};
