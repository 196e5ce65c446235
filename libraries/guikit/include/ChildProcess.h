// A child program for the windowed programs: the system library's spawn layer (argument vector,
// environment, a process group of its own) with what they use of QProcess: state, output as it
// comes, the end seen through a process descriptor, a kill of the whole group.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <sys/types.h>

class QSocketNotifier;
class QTimer;
namespace Mve
{
class MVEProcess;
}

class ChildProcess : public QObject
{
    Q_OBJECT
public:
    explicit ChildProcess(QObject* parent = nullptr);
    // Kills the child's group and reaps the child.
    ~ChildProcess() override;

    QProcess::ProcessState state() const { return m_state; }
    // Settings for the next start.
    void setEnvironmentVariable(const QString& name, const QString& value);
    void clearEnvironmentVariables();
    void setWorkingDirectory(const QString& folder) { m_folder = folder; }
    // Starts the program (an absolute path) in a group of its own, standard output and error
    // piped; false, with errorOccurred(FailedToStart), when it cannot be started.
    bool start(const QString& program, const QStringList& arguments);
    // The standard output received so far, taken.
    QByteArray readAllStandardOutput();
    // SIGKILL to the child's group.
    void kill();
    // Sends a signal to the child's group while it runs.
    bool signalGroup(int signal);
    pid_t processId() const;
    // The start is complete when start returns: true while the child runs.
    bool waitForStarted(int msecs = 30000) const
    {
        (void)msecs;
        return m_state == QProcess::Running;
    }
    QString errorString() const { return m_error; }

signals:
    void stateChanged(QProcess::ProcessState state);
    void started();
    void readyReadStandardOutput();
    void finished(int exitCode, QProcess::ExitStatus exitStatus);
    void errorOccurred(QProcess::ProcessError error);

private:
    void setState(QProcess::ProcessState state);
    bool drain(int fd, bool keep);
    void onOutput();
    void onError();
    void onEnded();
    void release();

    std::unique_ptr<Mve::MVEProcess> m_process;
    QProcess::ProcessState m_state = QProcess::NotRunning;
    QList<QPair<QString, QString>> m_environment;
    QString m_folder;
    QByteArray m_output;
    QString m_error;
    int m_pidfd = -1;
    QSocketNotifier* m_outputNotifier = nullptr;
    QSocketNotifier* m_errorNotifier = nullptr;
    QSocketNotifier* m_endNotifier = nullptr;
    QTimer* m_endTimer = nullptr;
};
