// "DDL Options" (ids 109-139): keeps the DDL options, which the target objects page's panels
// edit, and answers their rules; the navigation does not lead here.
#pragma once

#include "PageOptionMembers.h"
#include "WzdPage.h"

class CDataDefinitionOptionsPage : public CWzdPage
{
    Q_OBJECT

public:
    explicit CDataDefinitionOptionsPage(const QString& title, QWidget* parent = nullptr);

    bool SetOptionValue(int id, disp::Variant* value) override;
    bool GetOptionValue(int id, disp::Variant* value) override;
    bool IsOptionEnabled(int id) override;
    bool IsOptionValid(int id) override;
    void GetPageOptionItemsID(int id, std::vector<int>& controls) override;

private:
    CPageOptionMembers m_members;
};
