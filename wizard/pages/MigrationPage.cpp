// The migration page and its run thread.
#include "MigrationPage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextEdit>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include <unistd.h>

#include "CConsoleProcessManager.h"
#include "DataExchangeManager.h"
#include "MVDBModule.h"
#include "MVEFile.h"
#include "MVEProcess.h"
#include "MigravaWzdApp.h"
#include "MigravaWzdDlg.h"
#include "RecentProjects.h"
#include "WzdPages.h"

namespace
{

// Runs the export and the import as child processes and shows their progress and output. A worker
// thread starts the process, waits for its end or a stop request, and reports through two queued
// signals, so the widgets and m_state are handled in the page's own thread. SetState applies each
// state to the labels, the buttons and the import log. A cleanly finished export can lead straight
// on to the import. The page and the worker share m_stop under m_stopLock, and a finished worker
// has to be joined before the next one is started.
constexpr int kRunImportRemotely = 0;
constexpr int kAutostartImport = 1;
constexpr int kImportSystem = 2;
constexpr int kDir = 92;
constexpr int kRpt = 94;
constexpr int kGenerateImportScripts = 165;
// The tries follow one another without a pause and end at the first that succeeds.
constexpr int kStartAttempts = 10;

// UpdateCtrlsState indexes this table directly with m_runKind, so the run kinds have to be 0 for
// the export and 1 for the import; a negative kind gives an empty name.
const char* const kRunNames[] = {"Export", "Import"};
// Indexed by the outcome that OnMigrationThreadMessage works out. The middle entry is reached by
// an export alone.
const char* const kOutcomes[] = {"completed", "completed with warning", "failed"};

enum TextFormat
{
    kPlain = 0,
    kBold = 1,
    kBoldRed = 2,
};

// Milliseconds of a steady clock: good for differences between two calls and unaffected by changes
// to the system time, but not a time of day.
uint64_t Ticks()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// "\r\n" and a lone "\r" (a progress line written over) both start a new line in the view.
QString ViewText(QString text)
{
    // The pair goes first; replacing the lone "\r" before it would turn "a\r\nb" into "a\n\nb",
    // with an empty line between.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}

QPushButton* Button(QWidget* parent, const char* id, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(id);
    return button;
}

} // namespace

CMigrationPage::CMigrationPage(const QString& title, QWidget* parent)
    : CWzdPage(-1, 0, IDD_MIGRATION, title, parent),
      m_decoder(QTextCodec::codecForName("UTF-8")->makeDecoder())
{
    setSubTitle("Migration Status");
    auto* layout = new QVBoxLayout(this);
    m_status = new QLabel(this);
    m_status->setObjectName("1091");
    layout->addWidget(m_status);
    m_log = new QTextEdit(this);
    m_log->setObjectName("1023");
    m_log->setReadOnly(true);
    m_log->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette palette = m_log->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    m_log->setPalette(palette);
    // Keys arrive at the text edit and mouse events at its viewport, so eventFilter has to be
    // installed on both.
    m_log->installEventFilter(this);
    m_log->viewport()->installEventFilter(this);
    connect(m_log, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at)
            {
                QMenu menu(m_log);
                QAction* copy = menu.addAction("&Copy", m_log, &QTextEdit::copy);
                copy->setEnabled(m_log->textCursor().hasSelection());
                menu.setDefaultAction(copy);
                menu.addAction("Select &All", m_log, &QTextEdit::selectAll);
                // For a scroll area such as QTextEdit the requested position is in viewport
                // coordinates, hence the mapping through the viewport.
                menu.exec(m_log->viewport()->mapToGlobal(at));
            });
    layout->addWidget(m_log, 1);
    auto* buttons = new QHBoxLayout;
    m_startExport = Button(this, "1019", "Start Export");
    m_startImport = Button(this, "1017", "Start Import");
    m_terminate = Button(this, "1015", "Terminate");
    m_viewExport = Button(this, "1194", "View Export...");
    m_viewReport = Button(this, "1374", "View Report...");
    m_sendToSupport = Button(this, "1457", "Send to Support...");
    // A finished run's button reads "Restart ...": the width is kept for that text from the start,
    // so the window neither grows when it changes nor cuts the buttons beside it.
    for (const auto& start :
         {std::make_pair(m_startExport, "Restart Export"), std::make_pair(m_startImport, "Restart Import")})
    {
        const QString text = start.first->text();
        start.first->setText(start.second);
        start.first->setMinimumWidth(start.first->sizeHint().width());
        start.first->setText(text);
    }
    for (QPushButton* b :
         {m_startExport, m_startImport, m_terminate, m_viewExport, m_viewReport, m_sendToSupport})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(m_startExport, &QPushButton::clicked, this, &CMigrationPage::OnStartExport);
    connect(m_startImport, &QPushButton::clicked, this, &CMigrationPage::OnStartImport);
    connect(m_terminate, &QPushButton::clicked, this, &CMigrationPage::OnTerminateMigration);
    connect(m_viewExport, &QPushButton::clicked, this, &CMigrationPage::OnViewExportFolderButton);
    connect(m_viewReport, &QPushButton::clicked, this, &CMigrationPage::OnViewReportButton);
    connect(m_sendToSupport, &QPushButton::clicked, this, &CMigrationPage::OnSendToSupport);
    // Emitted from the worker thread. Queued delivery runs the slot in the page's thread and lets
    // the worker go on without waiting, which is also what allows the page to join it.
    connect(this, &CMigrationPage::MigrationThreadMessage, this, &CMigrationPage::OnMigrationThreadMessage,
            Qt::QueuedConnection);
    connect(this, &CMigrationPage::MigrationProcessMessage, this, &CMigrationPage::OnMigrationProcessMessage,
            Qt::QueuedConnection);
    UpdateCtrlsState();
}

CMigrationPage::~CMigrationPage()
{
    // Destroying a std::thread that is still joinable ends the program, so the worker is told to
    // stop and waited for.
    if (m_thread.joinable())
    {
        {
            // The lock is released before the join: the worker needs it to see m_stop, and holding
            // on to it would leave both sides waiting.
            std::lock_guard<std::mutex> lock(m_stopLock);
            m_stop = true;
        }
        m_stopWake.notify_all();
        m_thread.join();
    }
}

// A runner set on the page comes first, then the application's; without either, the page creates
// one at first use and keeps it. The worker holds the result by reference, so it has to outlive
// the run.
CConsoleProcessManager& CMigrationPage::Runner()
{
    if (m_runner != nullptr)
        return *m_runner;
    if (Sheet() != nullptr && Sheet()->App() != nullptr)
        return Sheet()->App()->GetRunner();
    if (!m_ownRunner)
        m_ownRunner = std::make_unique<CConsoleProcessManager>();
    return *m_ownRunner;
}

// Without a wizard around the page the commands are an empty set, so callers need no check for a
// missing sheet.
const ComposedCommands& CMigrationPage::Commands() const
{
    return Sheet() != nullptr ? Sheet()->Commands() : m_noCommands;
}

std::string CMigrationPage::OptionText(int id) const
{
    disp::Variant value;
    GetOptionExchange()->GetOptionValue(id, &value);
    return VariantToText(value);
}

// Looks for an executable xdg-email in the folders of PATH. With "/usr/bin:/bin" the first colon
// is at 8, which gives "/usr/bin", and the search goes on from 9; empty folders are skipped, and
// the last one, with no colon after it, ends the loop.
bool CMigrationPage::IsMailConfigured()
{
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return false;
    std::string folders = path;
    size_t start = 0;
    for (;;)
    {
        const size_t end = folders.find(':', start);
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && access((folder + "/xdg-email").c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

void CMigrationPage::SetState(int state)
{
    m_state = state;
    Refresh();
}

void CMigrationPage::Refresh()
{
    UpdateCtrlsState();
    UpdateWizardButtons();
    if (Sheet() != nullptr)
        Sheet()->button(QWizard::BackButton)->setEnabled(IsBackBtnEnable());
}

// Entering a state and refreshing it both come here, so the effects below can run several times
// for one state. The buttons start as disabled, and each state switches on what it allows.
void CMigrationPage::UpdateCtrlsState()
{
    const QString runName = m_runKind >= 0 ? kRunNames[m_runKind] : "";
    bool starts = false, terminate = false, report = false, mail = false;
    switch (m_state)
    {
    case MigrationStarting:
        m_status->setText("Starting Migration...");
        // Clearing the view makes the remembered progress position meaningless, and the new
        // decoder drops any half-read character of an earlier run.
        m_log->clear();
        m_progressAt = -1;
        m_decoder.reset(QTextCodec::codecForName("UTF-8")->makeDecoder());
        m_startExport->setText("Start Export");
        m_startImport->setText("Start Import");
        break;
    case MigrationStarted:
        m_status->setText("Migration started");
        break;
    case MigrationTerminating:
        m_status->setText("Terminating Migration...");
        break;
    case MigrationTerminated:
        // Sets no status text, so the "... terminated" written by RunTerminated just before stays
        // visible.
        starts = true;
        break;
    case RunStarting:
        m_status->setText(QString("Starting %1...").arg(runName));
        if (m_runKind == RunImport)
            StartImportLog();
        break;
    case RunActive:
        m_status->setText(QString("%1 started").arg(runName));
        terminate = true;
        break;
    case RunTerminating:
        m_status->setText(QString("Terminating %1...").arg(runName));
        break;
    case RunTerminated:
        m_status->setText(QString("%1 terminated").arg(runName));
        break;
    case RunCompleted:
        m_status->setText(QString("%1 completed").arg(runName));
        StopImportLog();
        (m_runKind == RunImport ? m_startImport : m_startExport)->setText(QString("Restart %1").arg(runName));
        starts = report = mail = true;
        break;
    // Leaves the status text alone as well: after a finished run it still reads "Export completed"
    // while the page is already idle.
    case Idle:
    default:
        starts = report = mail = true;
        break;
    }
    m_startExport->setEnabled(starts);
    m_startImport->setEnabled(starts);
    m_terminate->setEnabled(terminate);
    m_viewExport->setEnabled(true);
    m_viewReport->setEnabled(report);
    // The search through PATH is made only when the state would allow the button.
    m_sendToSupport->setEnabled(mail && IsMailConfigured());
    CWzdPage::UpdateCtrlsState();
}

// RunTerminated still counts as running because it is passed through on the way to
// MigrationTerminated, where the start buttons come back.
bool CMigrationPage::IsRunning() const
{
    switch (m_state)
    {
    case MigrationStarting:
    case MigrationStarted:
    case MigrationTerminating:
    case RunStarting:
    case RunActive:
    case RunTerminating:
    case RunTerminated:
        return true;
    default:
        return false;
    }
}

// Leaving the page while a run is under way would start a second run on top of it.
bool CMigrationPage::IsBackBtnEnable()
{
    return !IsRunning() && CWzdPage::IsBackBtnEnable();
}

bool CMigrationPage::IsNextBtnEnable()
{
    return !IsRunning();
}

void CMigrationPage::OnSetActive()
{
    // The run starts by itself when the user arrives from the summary page; being shown after
    // another page starts nothing.
    if (Sheet() != nullptr && Sheet()->PreviousPageId() == IDD_SUMMARY)
        StartMigration();
    CWzdPage::OnSetActive();
}

bool CMigrationPage::OnQueryCancel()
{
    const bool close = CWzdPage::OnQueryCancel();
    // The base class decides whether the wizard may close. If it may and a process is active, the
    // process is stopped first, and that blocks until the worker has ended, hence the wait cursor.
    if (close && m_state == RunActive)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TerminateMigration();
        QApplication::restoreOverrideCursor();
    }
    return close;
}

// Goes through MigrationStarting first, which empties the log and resets the button texts, then
// clears the times of the previous run and hands over to the export.
bool CMigrationPage::StartMigration()
{
    SetState(MigrationStarting);
    {
        std::lock_guard<std::mutex> lock(m_stopLock);
        m_stop = false;
    }
    if (Sheet() != nullptr)
    {
        Sheet()->Times() = RunTimes();
        Sheet()->Times().MigrationStart = Ticks();
    }
    SetState(MigrationStarted);
    return StartExport();
}

bool CMigrationPage::StartExport()
{
    // Set before the state changes, because the "Starting ..." text is built from the run kind.
    m_runKind = RunExport;
    SetState(RunStarting);
    m_run = Commands().Export;
    if (Sheet() != nullptr)
        Sheet()->Times().ExportStart = Ticks();
    return StartMigrationThread();
}

bool CMigrationPage::StartImport()
{
    m_runKind = RunImport;
    // For an import this state also opens the import log, so the log is ready before the process
    // can write anything.
    SetState(RunStarting);
    m_run = Commands().Import;
    if (Sheet() != nullptr)
        Sheet()->Times().ImportStart = Ticks();
    return StartMigrationThread();
}

bool CMigrationPage::StartMigrationThread()
{
    // Assigning to a std::thread that is still joinable would end the program, so the previous
    // worker is joined first.
    JoinRunThread();
    {
        std::lock_guard<std::mutex> lock(m_stopLock);
        m_stop = false;
    }
    const bool remote = m_runKind == RunImport && Commands().ImportRemote;
    // The remote-system note only for an import that runs on a remote Unix system.
    const bool unixImport = Commands().ImportRemote && std::atoi(OptionText(kImportSystem).c_str()) != 0;
    // The command, the kind and the flags are copied into the thread; later changes to the page's
    // members do not reach a run under way. The runner alone is passed by reference.
    m_thread = std::thread(&CMigrationPage::MigrationThread, this, std::ref(Runner()), m_run, m_runKind,
                           remote, unixImport);
    return true;
}

void CMigrationPage::JoinRunThread()
{
    if (m_thread.joinable())
        m_thread.join();
}

// Asks the worker to stop and waits for it. The wait cannot block on the worker's messages, as
// these are merely queued; they are handled after this returns, and until then the state stays
// RunTerminating.
bool CMigrationPage::TerminateMigration()
{
    SetState(MigrationTerminating);
    SetState(RunTerminating);
    {
        std::lock_guard<std::mutex> lock(m_stopLock);
        m_stop = true;
    }
    m_stopWake.notify_all();
    JoinRunThread();
    return true;
}

void CMigrationPage::OnStartExport()
{
    StartMigration();
}

void CMigrationPage::OnStartImport()
{
    // Both flags are set before StartImport, whose RunStarting state calls StartImportLog: the
    // first makes it delete the old log, the second puts a banner ahead of the first output.
    m_importLogReset = true;
    m_bannerPending = true;
    StartImport();
}

void CMigrationPage::OnTerminateMigration()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TerminateMigration();
    QApplication::restoreOverrideCursor();
}

void CMigrationPage::OpenPath(const std::string& path) const
{
    Mve::MVProcessOptions options;
    options.output = Mve::MVStream::Null;
    options.error = Mve::MVStream::Null;
    // A failure goes to the trace alone; the user gets no message.
    const Mve::MVProcessStatus status = Mve::RunProcess({"xdg-open", path}, options);
    if (!status.Succeeded())
        LogTraceF("\nxdg-open failed for %s", path.c_str());
}

void CMigrationPage::OnViewExportFolderButton()
{
    OpenPath(Commands().OutputFolder);
}

void CMigrationPage::OnViewReportButton()
{
    OpenPath(CombinePath(Commands().OutputFolder, OptionText(kRpt)));
}

void CMigrationPage::OnSendToSupport()
{
    if (!IsMailConfigured())
    {
        QMessageBox::critical(this, windowTitle(), "Default mail client is not configured");
        return;
    }
    std::vector<std::string> args = {"xdg-email", "--subject", "Migration Issues (Corvane Support) ",
                                     "--body", " "};
    for (const char* name : {"migrava.log", "migrava_imp.log"})
    {
        const std::string path = CombinePath(Commands().OutputFolder, name);
        // A log that was never written is left out, so the mail can go with two, one or no
        // attachments.
        if (access(path.c_str(), F_OK) == 0)
        {
            args.push_back("--attach");
            args.push_back(path);
        }
    }
    std::string address = ReadRegistryString("SupportAddress");
    if (address.empty())
        address = "support@corvane.example";
    args.push_back(address);
    Mve::MVProcessOptions options;
    options.output = Mve::MVStream::Null;
    options.error = Mve::MVStream::Null;
    if (!Mve::RunProcess(args, options).Succeeded())
        LogTrace("\nxdg-email failed");
}

// Called by the runner with the page as context. It takes over the text, which must come from
// new[], and copies it into the signal before freeing it. The copy ends at the first zero byte.
void CMigrationPage::MigrationProcessMsg(void* context, char* text)
{
    auto* page = static_cast<CMigrationPage*>(context);
    if (text == nullptr)
        return;
    emit page->MigrationProcessMessage(QByteArray(text));
    delete[] text;
}

void CMigrationPage::MigrationThread(CConsoleProcessManager& runner, ComposedRun run, int kind, bool remote,
                                     bool unixImport)
{
    auto post = [this](int code, int value = 0, const QString& text = QString())
    { emit MigrationThreadMessage(code, value, text); };
    const char* runName = kRunNames[kind == RunImport ? 1 : 0];
    post(ThreadStarted);
    // Set before the process starts, so that its first output already has somewhere to go.
    runner.SetOutputCallback(&CMigrationPage::MigrationProcessMsg, this);
    bool started = false;
    if (remote)
    {
        post(StartAttemptNote, 0,
             "You specified to run import directly on a remote Unix computer[The attempted runing thread=1]");
    }
    else
    {
        for (int attempt = 1; attempt <= kStartAttempts && !started; ++attempt)
        {
            // The environment is handed over again for each attempt.
            for (const auto& [name, value] : run.Environment)
                runner.SetEnvironment(name, value);
            int error = 0;
            started = runner.RunProgram(run.Args, run.Folder, &error);
            char note[160];
            if (started)
                std::snprintf(note, sizeof note,
                              "The status runing thread - Ok [The attempted runing thread=%d]", attempt);
            else if (unixImport)
                std::snprintf(note, sizeof note,
                              "You specified to run import directly on a remote Unix computer[The attempted "
                              "runing thread=%d]",
                              attempt);
            else
                std::snprintf(note, sizeof note,
                              "The thread not started. [The attempted runing thread=%d; Error=%d]", attempt,
                              error);
            post(StartAttemptNote, 0, QString("%1 %2").arg(runName, note));
        }
    }
    if (!started)
    {
        // The reason comes before the end, so the view shows the error first and then "Export
        // failed" or "Import failed".
        post(RunError, 0, "Can't start Migration process.");
        post(ProcessFinished, -1);
    }
    else
    {
        post(ProcessStarted);
        bool stop = false;
        Mve::MVProcessStatus status;
        for (;;)
        {
            std::unique_lock<std::mutex> lock(m_stopLock);
            // Serves as the polling interval too: the process is checked about every 50 ms, while
            // a stop request wakes the wait at once. The predicate also catches a request made
            // before the wait began.
            m_stopWake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; });
            stop = m_stop;
            // Released before the process is queried, so that the page can set m_stop without
            // waiting for that call.
            lock.unlock();
            // The stop request is tested first; if the process ends at the same moment, the run
            // counts as terminated, not as finished.
            if (stop || runner.GetStatus(&status))
                break;
        }
        if (stop)
        {
            post(ProcessStopping);
            const bool killed = runner.KillProcessTree();
            runner.CloseProcessHandles();
            if (!killed)
            {
                post(RunError, 0, QString("\"Can't stop Migration process.\" [Error=%1]").arg(errno));
                // A process that could not be stopped is reported as a finished run with -1, which
                // shows as failed and gives the start buttons back.
                post(ProcessFinished, -1);
            }
            else
                post(ProcessStopped);
        }
        else
        {
            // Every chunk the reader had is delivered before the end is told.
            runner.CloseProcessHandles();
            // A text that is not empty marks an end by signal; OnMigrationThreadMessage tests just
            // for that, since -1 alone does not tell the two apart.
            post(ProcessFinished, status.signal != 0 ? -1 : status.exitCode,
                 status.signal != 0 ? "signal" : "");
        }
    }
    // The runner may outlive this page, so it must not keep the pointer to it.
    runner.SetOutputCallback(nullptr, nullptr);
}

// Runs in the page's thread and turns the worker's messages into states, times and lines in the
// view. A line left in "line" is written in bold at the end.
void CMigrationPage::OnMigrationThreadMessage(int code, int value, const QString& text)
{
    const QString runName = kRunNames[m_runKind == RunImport ? 1 : 0];
    QString line;
    // Without a wizard the times go into this local object and are dropped, which spares a check
    // at each assignment.
    RunTimes dummy;
    RunTimes& times = Sheet() != nullptr ? Sheet()->Times() : dummy;
    switch (code)
    {
    case ThreadStarted:
        line = QString("\r\nStarting %1...\r\n").arg(runName);
        StopImportLog();
        // The state is still RunStarting, so for an import this goes through StartImportLog once
        // more; the log is not deleted again, as the reset flag was already used up.
        Refresh();
        break;
    case ProcessStarted:
        SetState(RunActive);
        break;
    case ProcessStopping:
        line = QString("\r\nTerminating %1...\r\n").arg(runName);
        Refresh();
        break;
    case ProcessStopped:
        // The worker has nothing left to do but return after this message, so the wait is short.
        // After TerminateMigration it is already joined and nothing happens here.
        JoinRunThread();
        times.LastEnd = Ticks();
        SetState(RunTerminated);
        (m_runKind == RunImport ? times.ImportEnd : times.ExportEnd) = Ticks();
        line = QString("\r\n%1 terminated\r\n").arg(runName);
        SetState(MigrationTerminated);
        break;
    case ProcessFinished:
    {
        JoinRunThread();
        times.LastEnd = Ticks();
        SetState(RunCompleted);
        const bool killed = !text.isEmpty();
        int outcome;
        if (m_runKind == RunImport)
        {
            times.ImportEnd = Ticks();
            // The import knows no warning: any exit code but 0 is a failure.
            outcome = value == 0 && !killed ? 0 : 2;
        }
        else
        {
            times.ExportEnd = Ticks();
            // Exit code 0 is "completed", 1 "completed with warning", and 2 or an end by signal
            // "failed".
            outcome = killed ? 2 : value == 0 ? 0 : value == 1 ? 1 : 2;
        }
        line = QString("\r\n%1 %2").arg(runName, kOutcomes[outcome]);
        if (m_runKind == RunExport)
        {
            const bool scripts = std::atoi(OptionText(kGenerateImportScripts).c_str()) != 0;
            const bool remote = std::atoi(OptionText(kRunImportRemotely).c_str()) != 0;
            const bool autostart = std::atoi(OptionText(kAutostartImport).c_str()) != 0;
            // An import follows only if its scripts were generated, it runs locally and the export
            // ended with 0. An export with warnings, exit code 1, stops here too.
            if (!scripts || remote || value != 0 || killed)
                m_state = Idle;
            else if (autostart)
            {
                // Written now because the return below skips the common output at the end;
                // StartImport sets the new state itself.
                WriteStatusInfo(line + "\r\n", kBold);
                line.clear();
                StartImport();
                return;
            }
            else
                line += " (Click \"Start Import\" for importing to the target database)";
        }
        else
            m_state = Idle;
        Refresh();
        line += "\r\n";
        break;
    }
    case RunError:
        // Just the prefix is red; the message follows in bold black through the common output.
        WriteStatusInfo("\r\nERROR: ", kBoldRed);
        line = QString("/%1/\r\n").arg(text);
        break;
    case StartAttemptNote:
        LogTraceF("\nType migration - %s", text.toUtf8().constData());
        break;
    default:
        break;
    }
    if (!line.isEmpty())
        WriteStatusInfo(line, kBold);
}

// The log file gets the bytes as they came, before decoding. It is opened and closed for each
// chunk, and if it cannot be opened the text still reaches the view.
void CMigrationPage::OnMigrationProcessMessage(const QByteArray& chunk)
{
    if (m_importLogOn)
    {
        if (FILE* file = std::fopen(m_importLogPath.c_str(), "a+b"))
        {
            if (m_bannerPending)
                WriteImportLogBanner(file);
            std::fwrite(chunk.constData(), 1, static_cast<size_t>(chunk.size()), file);
            std::fclose(file);
        }
    }
    // The decoder keeps an incomplete character until the next chunk: the two bytes of "é" split
    // over two chunks come out as one letter with the second.
    WriteStatusInfo(m_decoder->toUnicode(chunk), kPlain);
}

void CMigrationPage::WriteStatusInfo(const QString& text, int format)
{
    QTextCharFormat look;
    look.setForeground(format == kBoldRed ? QColor(255, 0, 0) : QColor(Qt::black));
    look.setFontWeight(format == kPlain ? QFont::Normal : QFont::Bold);
    look.setFontItalic(false);
    // A cursor of its own, placed at the end, so the output is appended wherever the user has
    // clicked.
    QTextCursor cursor(m_log->document());
    cursor.movePosition(QTextCursor::End);
    const QString shown = ViewText(text);
    // Line by line, whatever the chunks: a new line of the program's output replaces its progress
    // line ("Exporting rows... n"), so each table keeps one line.
    int from = 0;
    while (from < shown.size())
    {
        // Searching from from + 1 skips the line break a part begins with, so "\nA\nB" is handled
        // as "\nA" and "\nB".
        int next = shown.indexOf('\n', from + 1);
        if (next < 0)
            next = shown.size();
        const QString part = shown.mid(from, next - from);
        if (part.startsWith('\n'))
        {
            // Removes the progress line with the line break before it; the part inserted next
            // brings its own. After "Table A\nExporting rows... 10" the position is 7, and
            // "\nExporting rows... 20" leaves "Table A\nExporting rows... 20".
            if (format == kPlain && m_progressAt >= 0)
            {
                cursor.setPosition(m_progressAt);
                cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            }
            m_progressAt = -1;
        }
        cursor.insertText(part, look);
        const QTextBlock last = m_log->document()->lastBlock();
        // Remembers the line break before the last line while that line shows progress. A line
        // containing "sec" is kept for good, the first line has no break before it to remember,
        // and status text in bold never counts as progress.
        m_progressAt = format == kPlain && last.position() > 0 &&
                               last.text().startsWith("Exporting rows...") && !last.text().contains("sec")
                           ? last.position() - 1
                           : -1;
        from = next;
    }
    m_log->setTextCursor(cursor);
    m_log->ensureCursorVisible();
}

void CMigrationPage::StartImportLog()
{
    m_importLogPath = CombinePath(Commands().OutputFolder, "migrava_imp.log");
    // The flag is used up here, because this method runs more than once per import and a second
    // deletion would lose what was already written.
    if (m_importLogReset)
    {
        std::remove(m_importLogPath.c_str());
        m_importLogReset = false;
    }
    m_importLogOn = true;
}

// Clears its flag first, so that one request gives one banner, however many chunks follow.
void CMigrationPage::WriteImportLogBanner(FILE* file)
{
    m_bannerPending = false;
    uint16_t major = 0, minor = 0, build = 0, revision = 0;
    const std::string program = Sheet() != nullptr && Sheet()->App() != nullptr
                                    ? Sheet()->App()->GetConsoleProgram()
                                    : std::string("MigravaWzd");
    CFileVersionInfo(program).GetFileVersion(major, minor, build, revision);
    std::string copyright = ReadRegistryString("Copyright");
    if (copyright.empty())
        copyright = "Copyright (C) Corvane Systems Ltd.";
    const std::time_t now = std::time(nullptr);
    // Build and revision form one number: build 1 with revision 5 prints 65541. The cast to long
    // comes before the multiplication, as large builds would not fit in an int. No line break ends
    // the format because the text from ctime already has one.
    std::fprintf(file, "%d.%d Build %ld - %s\n%s\nTimestamp: %s", major, minor,
                 static_cast<long>(build) * 65536 + revision, "Database and Application Migration Software.",
                 copyright.c_str(), std::ctime(&now));
}

// While EventSwallowed is true, mouse clicks and moves, keys and context menus are consumed before
// the log sees them. Other events, such as painting, still go through, so the view goes on
// updating.
bool CMigrationPage::eventFilter(QObject* watched, QEvent* event)
{
    if (EventSwallowed())
    {
        switch (event->type())
        {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
            return true;
        default:
            break;
        }
    }
    return CWzdPage::eventFilter(watched, event);
}
