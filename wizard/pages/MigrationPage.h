// The page on which the migration runs: the console program for the export, then the import script,
// both through the console-process runner on a run thread, with their output shown live.
#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "WzdCmdLine.h"
#include "WzdPage.h"

class CConsoleProcessManager;
class QLabel;
class QPushButton;
class QTextDecoder;
class QTextEdit;

enum MigrationPageState : int
{
    MigrationStarting = 0,
    MigrationStarted = 1,
    MigrationTerminating = 2,
    MigrationTerminated = 3,
    RunStarting = 4,
    RunActive = 5,
    RunTerminating = 6,
    RunTerminated = 7,
    RunCompleted = 8,
    Idle = 9,
};

enum RunKind : int
{
    RunNone = -1,
    RunExport = 0,
    RunImport = 1,
};

enum RunStatusCode : int
{
    ThreadStarted = 0,
    ProcessStarted = 1,
    ProcessStopping = 2,
    ProcessStopped = 3,
    ProcessFinished = 4,
    RunError = 5,
    StartAttemptNote = 6,
};

class CMigrationPage : public CWzdPage
{
    Q_OBJECT

public:
    explicit CMigrationPage(const QString& title, QWidget* parent = nullptr);
    ~CMigrationPage() override;

    bool StartMigration();
    bool StartExport();
    bool StartImport();
    bool TerminateMigration();

    void OnStartExport();
    void OnStartImport();
    void OnTerminateMigration();
    void OnViewExportFolderButton();
    void OnViewReportButton();
    void OnSendToSupport();

    void OnSetActive() override;
    bool OnQueryCancel() override;
    bool IsBackBtnEnable() override;
    bool IsNextBtnEnable() override;
    // True from a run's start until it has completed or its stop has ended it.
    bool IsRunning() const;
    void UpdateCtrlsState() override;

    int State() const { return m_state; }
    QTextEdit* LogView() const { return m_log; }
    // The runner of the runs (the application's when none is set).
    void SetRunner(CConsoleProcessManager* runner) { m_runner = runner; }
    // True when xdg-email is on PATH.
    static bool IsMailConfigured();

signals:
    void MigrationThreadMessage(int code, int value, const QString& text);
    void MigrationProcessMessage(const QByteArray& chunk);

private:
    void OnMigrationThreadMessage(int code, int value, const QString& text);
    void OnMigrationProcessMessage(const QByteArray& chunk);
    void SetState(int state);
    void Refresh();
    bool StartMigrationThread();
    void JoinRunThread();
    void MigrationThread(CConsoleProcessManager& runner, ComposedRun run, int kind, bool remote,
                         bool unixImport);
    static void MigrationProcessMsg(void* context, char* text);
    void WriteStatusInfo(const QString& text, int format);
    void StartImportLog();
    void StopImportLog() { m_importLogOn = false; }
    void WriteImportLogBanner(FILE* file);
    bool EventSwallowed() const { return m_state == MigrationStarted; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    CConsoleProcessManager& Runner();
    const ComposedCommands& Commands() const;
    std::string OptionText(int id) const;
    void OpenPath(const std::string& path) const;

    QPushButton* m_startImport;
    QPushButton* m_startExport;
    QPushButton* m_viewExport;
    QPushButton* m_viewReport;
    QPushButton* m_sendToSupport;
    QPushButton* m_terminate;
    QLabel* m_status;
    QTextEdit* m_log;
    // Where the progress line the next output line replaces begins (its line end before it); -1 none.
    int m_progressAt = -1;
    std::unique_ptr<QTextDecoder> m_decoder;

    int m_state = Idle;
    int m_runKind = RunNone;
    std::thread m_thread;
    std::mutex m_stopLock;
    std::condition_variable m_stopWake;
    bool m_stop = false;
    ComposedRun m_run;
    CConsoleProcessManager* m_runner = nullptr;
    std::unique_ptr<CConsoleProcessManager> m_ownRunner;
    bool m_importLogOn = false;
    bool m_importLogReset = true;
    bool m_bannerPending = true;
    std::string m_importLogPath;
    ComposedCommands m_noCommands;
};
