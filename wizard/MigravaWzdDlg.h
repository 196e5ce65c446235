// The wizard sheet: the thirteen pages, which page follows which, the owners of the option ids
// and the exit confirmation.
#pragma once

#include <QWizard>

#include <string>
#include <vector>

#include "WzdCmdLine.h"
#include "WzdSummaryTexts.h"

class CMigravaWzdApp;
class CSourceDatabasePage;
class CWelcomePage;
class CWzdPage;

class CMigravaWzdDlg : public QWizard
{
    Q_OBJECT

public:
    CMigravaWzdDlg(const QString& caption, CMigravaWzdApp* app, QWidget* parent = nullptr);

    // The page that Next leads to from the page of that template id; -1 for none.
    int GetNextPage(int templateId) const;
    // Next was pressed on the page: leaving the welcome page switches to its selected project.
    void OnLeavePage(int templateId);
    // The exit question; true when the wizard may close.
    bool ConfirmExit();

    CWelcomePage* WelcomePage() const { return m_welcome; }
    CMigravaWzdApp* App() const { return m_app; }
    CSourceDatabasePage* SourcePage() const;
    // The source DBMS detected from the selected data source (-1 before one; subtype -2 but Sybase).
    int GetSourceDbmsType() const;
    int GetSourceDbmsSubType() const;
    bool IsSourceChanged() const;
    void SetSourceChanged(bool changed);
    // The next data exchange of the source page lists the data sources again.
    void SetRefreshDSNList();
    CWzdPage* Page(int templateId) const;
    const std::vector<CWzdPage*>& Pages() const { return m_pages; }

    void reject() override;

    // The commands of the run, composed when the summary page is entered forwards.
    void ComposeCmdLine();
    const ComposedCommands& Commands() const { return m_commands; }
    RunTimes& Times() { return m_times; }
    void FormatSummaryInfo(std::string& text);
    void FormatCompleteInfo(std::string& text);
    // The page that was current before the one being entered (-1 at first).
    int PreviousPageId() const { return m_previousId; }
    // True unless the page being entered was reached from the migration page.
    bool NeedUpdateSummary() const;

private:
    void AddPages();
    void AddWzdPage(CWzdPage* page);

    CMigravaWzdApp* m_app;
    CWelcomePage* m_welcome = nullptr;
    std::vector<CWzdPage*> m_pages;
    ComposedCommands m_commands;
    RunTimes m_times;
    int m_previousId = -1;
};
