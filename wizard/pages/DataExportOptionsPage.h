// "Export Data Options" (ids 61-91): keeps the data file options, which the target objects
// page's panels edit, and answers their rules; the navigation does not lead here.
#pragma once

#include "PageOptionMembers.h"
#include "WzdPage.h"

class CDataExportOptionsPage : public CWzdPage
{
    Q_OBJECT

public:
    explicit CDataExportOptionsPage(const QString& title, QWidget* parent = nullptr);

    bool SetOptionValue(int id, disp::Variant* value) override;
    bool GetOptionValue(int id, disp::Variant* value) override;
    bool IsOptionEnabled(int id) override;
    bool IsOptionValid(int id) override;
    void GetPageOptionItemsID(int id, std::vector<int>& controls) override;

    // The target's default data format for a wizard target index; -1 keeps the stored one.
    static int DefaultFormat(int targetIndex);

private:
    CPageOptionMembers m_members;
};
