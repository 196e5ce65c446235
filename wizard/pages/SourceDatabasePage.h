// The source-database page: the ODBC data source (listed or a file), user and password; Next
// reads the source database and hands its DatabaseInfo XML to the object pages.
#pragma once

#include <string>

#include "WzdPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QCheckBox;
class QPushButton;
class CDataSources;
class CDatabaseInfo;

class CSourceDatabasePage : public CWzdPage
{
    Q_OBJECT

public:
    explicit CSourceDatabasePage(const QString& title, QWidget* parent = nullptr);

    bool SetOptionValue(int id, disp::Variant* value) override;
    bool GetOptionValue(int id, disp::Variant* value) override;
    bool IsOptionEnabled(int id) override;
    bool IsOptionValid(int id) override;
    void GetPageOptionItemsID(int id, std::vector<int>& controls) override;
    void SetOptionValidValues(int id, const void* table, int count) override;
    bool IsNextBtnEnable() override;
    bool QueryNextPage() override;
    void OnSetActive() override;

    // The combo index of the last name added, -1 when none.
    int FillDSNCombo();
    // Selects the first entry that begins with the option data source; the index or -1.
    int FirstSelectDSN();
    // True: controls into members; false: members into controls.
    void DoDataExchange(bool save);

    void OnSelChangeDSN();
    void OnNewDataSource();
    void OnBrowseFileDSN();
    void OnKindOrPathChanged();

    int GetDbmsType() const { return m_dbmsType; }
    int GetDbmsSubType() const { return m_subType; }
    bool IsSourceChanged() const { return m_sourceChanged; }
    void SetSourceChanged(bool changed) { m_sourceChanged = changed; }
    void SetRefreshDSNList() { m_refreshList = true; }
    const std::string& GetDriverDescription() const { return m_driverDescription; }

private:
    CDataSources& DataSources() const;
    CDatabaseInfo* Loader() const;
    void DetectDbms(const std::string& name);
    void RefreshControls();

    QComboBox* m_dsnList;
    QLabel* m_driver;
    QLineEdit* m_fileDsnEdit;
    QRadioButton* m_listKind;
    QRadioButton* m_fileKind;
    QLineEdit* m_userEdit;
    QLineEdit* m_passwordEdit;
    QCheckBox* m_savePasswordBox;
    bool m_initialised = false;
    bool m_exchanging = false;

    int m_selected = -1;
    std::string m_driverDescription;
    std::string m_fileDsn;
    int m_kind = -1;
    std::string m_user;
    std::string m_password;
    int m_savePassword = 0;
    std::string m_optionDsn;
    int m_dbmsType = -1;
    int m_subType = -2;
    bool m_sourceChanged = false;
    bool m_refreshList = false;
    std::string m_projectFolderSeen;
    bool m_reloadNeeded = false;
};
