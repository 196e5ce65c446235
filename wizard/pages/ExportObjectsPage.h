// The "Specify Database Objects or Query" page: a combo box switches between the objects tab and
// the query tab (option 491); Next needs a chosen object or a query.
#pragma once

#include "WzdPage.h"

class CDatabaseExportObjectsList;
class CExportQueryPage;
class CTabCtrlEx;
class QComboBox;

class CDatabaseExportObjectsPage : public CWzdPage
{
    Q_OBJECT

public:
    explicit CDatabaseExportObjectsPage(const QString& title, QWidget* parent = nullptr);

    bool IsNextBtnEnable() override;
    void UpdateCtrlsState() override;
    void SaveCtrlsState() override;
    void OnSetActive() override;
    void DoDataExchange(bool save);
    void OnSelChangeCombo();

    CDatabaseExportObjectsList* ObjectsList() const { return m_list; }
    CExportQueryPage* QueryTab() const { return m_query; }
    CTabCtrlEx* Tabs() const { return m_tabs; }
    QComboBox* Combo() const { return m_combo; }

private:
    CTabCtrlEx* m_tabs;
    QComboBox* m_combo;
    CDatabaseExportObjectsList* m_list;
    CExportQueryPage* m_query;
    bool m_loaded = false;
};
