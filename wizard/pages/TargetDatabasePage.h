// The target-database page: the target product and its version, and how the generated import
// scripts reach it (the connection fields of the chosen product only).
#pragma once

#include <functional>
#include <map>
#include <string>

#include "AdvancedOptions.h"
#include "MVXslt.h"
#include "WzdPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QWidget;

class CTargetDatabasePage : public CWzdPage
{
    Q_OBJECT

public:
    explicit CTargetDatabasePage(const QString& title, QWidget* parent = nullptr);

    bool SetOptionValue(int id, disp::Variant* value) override;
    bool GetOptionValue(int id, disp::Variant* value) override;
    bool IsOptionVisible(int id) override;
    bool IsOptionEnabled(int id) override;
    bool IsOptionValid(int id) override;
    void GetPageOptionItemsID(int id, std::vector<int>& controls) override;
    void SetOptionValidValues(int id, const void* table, int count) override;
    bool IsNextBtnEnable() override { return true; }
    bool QueryNextPage() override;
    bool QueryBackPage() override;
    void OnSetActive() override;

    // True: controls into members; false: members into controls.
    void DoDataExchange(bool save);
    void OnSelChangeTargetDBType();
    // A check box of the page was clicked.
    void OnCheck();
    // Fills a data-source list (filter: a text of the upper-cased driver description, or empty);
    // the position of the last name added, or -1.
    int FillDSNCombo(QComboBox* list, const char* filter);

    // The target types a source type maps to (DataType elements) for the wizard's target and
    // version; the first four arguments are not used.
    virtual std::string GetDBMSToDBMSDataTypeMappingRange(int dbmsType, int subType, int major, int minor,
                                                          const std::string& typeName,
                                                          const std::string& typeCode, int length,
                                                          int precision, int scale);
    // PROJECTFILE (507) rewritten with the target's resolved data types; false (507 kept) on failure.
    bool InsertTargetTypeMapping();

    // PROJECTFILE merged with the selections saved in the selected project's folder; false (507
    // kept) when the stylesheet fails.
    bool MergeXMLs();
    bool AddTargetDatabaseXSLTParams(xml::XMLTransformer& transformer);

    // "Advanced...": the dialog of the target (none for CACHE and Odbc).
    void OnAdvancedOptionsButton();
    CAdvancedValues& AdvancedValues() { return m_advanced; }

    int GetTarget() const { return m_target; }
    QComboBox* TargetList() const { return m_targets; }
    // The control of an option id (its own box, list or check box), null for none.
    QWidget* Control(int id) const;

    // Control ids that are no option's own control.
    enum : int
    {
        kLabelBase = 10000,
        kAdvancedButton = 20001,
        kUserLabel = 20002,
        kPasswordLabel = 20003,
        kEtchedLine = 20004,
    };

private:
    // Option 507 through a stylesheet; a failure keeps it (traced with the step's name).
    bool RewriteProject(int stylesheet, const xml::XsltExtensionObject* extension,
                        const std::function<void(xml::XMLTransformer&)>& parameters, const char* step);
    // Members and controls only (DoDataExchange without the project steps).
    void ExchangeControls(bool save);
    bool IsGenerateOn();
    bool IsTargetOf(int id) const;
    bool Enabled(int id);
    std::string Text(int id) const;

    QComboBox* m_targets;
    QComboBox* m_mssqlVersions;
    QLineEdit* m_mysqlVersionEdit;
    QLineEdit* m_commonVersionEdit;
    QCheckBox* m_savePasswordBox;
    QCheckBox* m_generateBox;
    QLabel* m_sybaseHead = nullptr;
    std::map<int, QWidget*> m_controls;
    bool m_initialised = false;
    bool m_exchanging = false;

    int m_target = -1;
    int m_mssqlVersion = -1;
    std::string m_mysqlVersion;
    std::string m_commonVersion;
    std::map<int, std::string> m_texts; // by shared id
    std::map<int, int> m_flags;         // trusted and authentication flags, by shared id
    int m_savePassword = 0;
    int m_generateImportScripts = 1;
    CAdvancedValues m_advanced;
};
