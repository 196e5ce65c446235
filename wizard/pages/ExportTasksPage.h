// "Specify Tasks You Want to Perform" (ids 462-476 and 491): the task switches and their rules,
// which the other pages and the command line ask for; the navigation does not lead here.
#pragma once

#include "WzdPage.h"

class QCheckBox;

class CExportTasksPage : public CWzdPage
{
    Q_OBJECT

public:
    static constexpr int kHirdbTarget = 8;

    explicit CExportTasksPage(const QString& title, QWidget* parent = nullptr);

    bool SetOptionValue(int id, disp::Variant* value) override;
    bool GetOptionValue(int id, disp::Variant* value) override;
    bool IsOptionEnabled(int id) override;
    bool IsOptionValid(int id) override;
    void GetPageOptionItemsID(int id, std::vector<int>& controls) override;
    void SaveCtrlsState() override;
    void UpdateCtrlsState() override;

private:
    bool IsHirdbTarget() const;
    void Changed();

    int m_exportAllObjects = 0;
    int m_exportData = 0;
    int m_exportDdl = 0;
    int m_generateImportScripts = 0;
    int m_useQuery = 0;

    QCheckBox* m_allObjects;
    QCheckBox* m_data;
    QCheckBox* m_ddl;
    QCheckBox* m_importScripts;
    QCheckBox* m_query;
    bool m_pushing = false;
};
