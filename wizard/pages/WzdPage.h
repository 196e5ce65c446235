// The base of every wizard page: its option-id range, the option exchange for the page, the
// wizard-button rules and the exit confirmation.
#pragma once

#include <QWizardPage>

#include <vector>

#include "IOptionExchange.h"

class CMigravaWzdDlg;

class CWzdPage : public QWizardPage, public IOptionExchange
{
    Q_OBJECT

public:
    // A range from -1 holds no id (it is walked unsigned).
    CWzdPage(int firstId, int lastId, int templateId, const QString& title, QWidget* parent = nullptr);

    virtual bool IsBackBtnEnable();
    virtual bool IsNextBtnEnable();
    virtual bool IsFinishBtnEnable();
    virtual bool QueryNextPage();
    virtual bool QueryBackPage();
    virtual void UpdateCtrlsState();
    virtual void SaveCtrlsState();
    virtual void InitOptions();
    virtual void SetOptionValidValues(int id, const void* table, int count);
    bool SetOptionValue(int id, disp::Variant* value) override;
    bool GetOptionValue(int id, disp::Variant* value) override;
    bool IsOptionVisible(int id) override;
    bool IsOptionEnabled(int id) override;
    bool IsOptionValid(int id) override;
    virtual void GetPageOptionItemsID(int id, std::vector<int>& controls);

    int TemplateId() const { return m_templateId; }
    void GetPageOptions(int& first, int& last) const;
    // The ids of the range (none for a range that starts at -1).
    std::vector<int> OptionIds() const;
    // Hands every id of the range its value from the option store through the exchange.
    void SetInitialOptionsValue();
    // The child widgets named by the option's control ids.
    std::vector<QWidget*> GetPageOptionItems(int id);
    void UpdatePageOptionItems(int id);
    // Queued: Next/Finish follow the page's rules.
    void UpdateWizardButtons();
    // The page a widget sits on (null for none).
    static CWzdPage* Of(QWidget* widget);
    // The exit confirmation; true when the wizard may close.
    virtual bool OnQueryCancel();

    // QWizardPage
    // The page became the current one (by Next, Back or a jump).
    virtual void OnSetActive();
    bool validatePage() override;
    // Back: the page keeps what the user typed, as Next does.
    void cleanupPage() override;
    bool isComplete() const override;
    int nextId() const override;

protected:
    CMigravaWzdDlg* Sheet() const;

private:
    int m_firstId;
    int m_lastId;
    int m_templateId;
};
