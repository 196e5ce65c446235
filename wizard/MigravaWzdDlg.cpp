// The wizard sheet.
#include "MigravaWzdDlg.h"

#include <QAbstractButton>

#include <cstdlib>

#include "DataDefinitionOptionsPage.h"
#include "DataExchangeManager.h"
#include "DataExportOptionsPage.h"
#include "ExitConfirm.h"
#include "ExportFileOptionsPage.h"
#include "ExportObjectsPage.h"
#include "ExportTasksPage.h"
#include "FolderDialog.h"
#include "ImportOptionsPage.h"
#include "MigrationPage.h"
#include "MigravaWzdApp.h"
#include "SourceDatabasePage.h"
#include "SummaryPage.h"
#include "TargetDatabasePage.h"
#include "TargetObjectsPage.h"
#include "WelcomePage.h"
#include "WzdPages.h"
#include "WzdPictures.h"

namespace
{
// Read by GetNextPage: a nonzero value puts the import options page between the export file
// options and the summary.
constexpr int kGenerateImportScriptsId = 165;
constexpr int kUseQueryForExportId = 491;
} // namespace

CMigravaWzdDlg::CMigravaWzdDlg(const QString& caption, CMigravaWzdApp* app, QWidget* parent)
    : QWizard(parent), m_app(app)
{
    setWindowTitle(caption);
    setWizardStyle(QWizard::ModernStyle);
    setWindowIcon(LoadWizardIcon(130));
    setOption(QWizard::NoBackButtonOnStartPage, false);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    AddPages();
    // OnSetActive runs before m_previousId moves on, so the page being entered can still ask which
    // page was left. Going from the migration page back to the summary, it sees IDD_MIGRATION;
    // with the two steps swapped it would see its own id.
    connect(this, &QWizard::currentIdChanged, this,
            [this](int id)
            {
                if (CWzdPage* page = Page(id))
                    page->OnSetActive();
                m_previousId = id;
            });
}

// The order of the calls matters beyond display: GetNextPage falls back on it for a template id
// its switch does not name.
void CMigravaWzdDlg::AddPages()
{
    const QString title = windowTitle();
    m_welcome = new CWelcomePage(title);
    AddWzdPage(m_welcome);
    AddWzdPage(new CSourceDatabasePage(title));
    auto* tasks = new CExportTasksPage(title);
    AddWzdPage(tasks);
    // The tasks page keeps the query switch too (the objects page's combo box writes it).
    CDataExchangeManager::Instance().SetOptionHandler(kUseQueryForExportId, tasks);
    AddWzdPage(new CTargetDatabasePage(title));
    AddWzdPage(new CDatabaseExportObjectsPage(title));
    AddWzdPage(new CTargetObjectsPage(title));
    AddWzdPage(new CDataDefinitionOptionsPage(title));
    AddWzdPage(new CDataExportOptionsPage(title));
    AddWzdPage(new CExportFileOptionsPage(title));
    AddWzdPage(new CImportOptionsPage(title));
    AddWzdPage(new CSummaryPage(title));
    AddWzdPage(new CMigrationPage(title));
    AddWzdPage(new CCompletionPage(title));
    // QWizard would otherwise start at the page with the lowest id, whatever the order of adding.
    setStartId(IDD_WELCOME);
}

void CMigravaWzdDlg::AddWzdPage(CWzdPage* page)
{
    CDataExchangeManager& exchange = CDataExchangeManager::Instance();
    for (const int id : page->OptionIds())
        exchange.SetOptionHandler(id, page);
    page->SetInitialOptionsValue();
    // The wizard becomes the page's Qt parent and deletes it; m_pages keeps bare pointers in the
    // order of adding.
    setPage(page->TemplateId(), page);
    m_pages.push_back(page);
}

CWzdPage* CMigravaWzdDlg::Page(int templateId) const
{
    for (CWzdPage* page : m_pages)
        if (page->TemplateId() == templateId)
            return page;
    return nullptr;
}

CSourceDatabasePage* CMigravaWzdDlg::SourcePage() const
{
    // Null when the page is not there or has another type, hence the check in each accessor below
    // that goes through it.
    return qobject_cast<CSourceDatabasePage*>(Page(IDD_SOURCE_DATABASE));
}

int CMigravaWzdDlg::GetSourceDbmsType() const
{
    return SourcePage() != nullptr ? SourcePage()->GetDbmsType() : -1;
}

int CMigravaWzdDlg::GetSourceDbmsSubType() const
{
    return SourcePage() != nullptr ? SourcePage()->GetDbmsSubType() : -2;
}

bool CMigravaWzdDlg::IsSourceChanged() const
{
    return SourcePage() != nullptr && SourcePage()->IsSourceChanged();
}

void CMigravaWzdDlg::SetSourceChanged(bool changed)
{
    if (SourcePage() != nullptr)
        SourcePage()->SetSourceChanged(changed);
}

void CMigravaWzdDlg::SetRefreshDSNList()
{
    if (SourcePage() != nullptr)
        SourcePage()->SetRefreshDSNList();
}

// The named steps may jump over added pages: the source page leads straight to the target page,
// although the tasks page was added between them.
int CMigravaWzdDlg::GetNextPage(int templateId) const
{
    switch (templateId)
    {
    case IDD_WELCOME:
        return IDD_SOURCE_DATABASE;
    case IDD_SOURCE_DATABASE:
        return IDD_TARGET_DATABASE;
    case IDD_TARGET_DATABASE:
        return IDD_EXPORT_OBJECTS;
    case IDD_EXPORT_OBJECTS:
        return IDD_TARGET_OBJECTS;
    case IDD_TARGET_OBJECTS:
        return IDD_EXPORT_FILE_OPTIONS;
    case IDD_EXPORT_FILE_OPTIONS:
    {
        disp::Variant value;
        GetOptionExchange()->GetOptionValue(kGenerateImportScriptsId, &value);
        // Text that does not start with a number counts as 0 and leads to the summary; "1" leads
        // to the import options.
        return std::atoi(VariantToText(value).c_str()) != 0 ? IDD_IMPORT_OPTIONS : IDD_SUMMARY;
    }
    case IDD_IMPORT_OPTIONS:
        return IDD_SUMMARY;
    case IDD_SUMMARY:
        return IDD_MIGRATION;
    case IDD_MIGRATION:
        return IDD_COMPLETION;
    default:
        break;
    }
    // No page named: the order in which the pages were added.
    for (size_t i = 0; i + 1 < m_pages.size(); ++i)
        if (m_pages[i]->TemplateId() == templateId)
            return m_pages[i + 1]->TemplateId();
    // Reached for the last page added and for an unknown id; QWizard also reads -1 as no next
    // page.
    return -1;
}

void CMigravaWzdDlg::OnLeavePage(int templateId)
{
    if (templateId != IDD_WELCOME || m_app == nullptr)
        return;
    const std::string folder = m_welcome->GetSelectedProject();
    // An empty or unchanged selection must not reload anything, or the options edited so far would
    // be replaced.
    if (folder.empty() || folder == m_app->GetProjectFolder())
        return;
    m_welcome->AddRecentProject(folder);
    m_welcome->SaveRecentProjects();
    m_app->SwitchProjectFolder(folder);
    // The switch changed the options under the pages, so every page takes its initial values
    // again.
    for (CWzdPage* page : m_pages)
        page->SetInitialOptionsValue();
    // Comes after the loop, which has also reset the welcome page, so that the chosen folder is
    // what remains selected.
    m_welcome->SetSelectedProjectOption(folder);
}

bool CMigravaWzdDlg::ConfirmExit()
{
    CExitConfirm confirm(this);
    const int answer = confirm.exec();
    // No closes without saving; an answer other than Yes or No keeps the wizard open.
    if (answer == IDNO)
        return true;
    if (answer != IDYES)
        return false;
    if (m_app == nullptr)
        return true;
    // From here the save result decides: a failed save returns false, and the wizard stays open
    // with its options.
    if (confirm.m_saveToAnotherLocation == 0)
        return m_app->SaveOptions();
    QString folder = QString::fromStdString(m_app->GetProjectFolder());
    if (!CFolderDialog("Save as...", this).BrowseForFolder(folder))
        return false;
    m_welcome->AddRecentProject(folder.toStdString());
    m_welcome->SetSelectedProjectOption(folder.toStdString());
    m_welcome->SaveRecentProjects();
    // The project folder has to move before SaveOptions, so that the files go to the chosen
    // folder.
    m_app->SetProjectFolder(folder.toStdString());
    return m_app->SaveOptions();
}

// Cancel, Escape and closing the window all arrive here in Qt; the current page can refuse by
// returning false from OnQueryCancel.
void CMigravaWzdDlg::reject()
{
    CWzdPage* page = Page(currentId());
    if (page == nullptr || page->OnQueryCancel())
        QWizard::reject();
}

bool CMigravaWzdDlg::NeedUpdateSummary() const
{
    // Meaningful only while a page is being entered: once its OnSetActive is over, m_previousId
    // already names the current page.
    return m_previousId != IDD_MIGRATION;
}

void CMigravaWzdDlg::ComposeCmdLine()
{
    CmdLineContext context;
    if (m_app != nullptr)
        context = {m_app->GetConsoleProgram(), m_app->GetWorkingFolder(), m_app->GetIniPath()};
    // The :: picks the free function; the member of the same name would hide it. The result is
    // kept because both Format methods read m_commands, so this must run before them.
    m_commands = ::ComposeCmdLine(*GetOptionExchange(), context);
}

void CMigravaWzdDlg::FormatSummaryInfo(std::string& text)
{
    ::FormatSummaryInfo(*GetOptionExchange(), m_commands, text);
}

void CMigravaWzdDlg::FormatCompleteInfo(std::string& text)
{
    ::FormatCompleteInfo(*GetOptionExchange(), m_commands, m_times, text);
}
