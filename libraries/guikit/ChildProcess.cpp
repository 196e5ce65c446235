// The child program of the windowed programs over the spawn layer.
#include "ChildProcess.h"

#include "MVEProcess.h"
#include "MVEException.h"

#include <QDebug>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

// The enums are registered so that they can travel as signal arguments through queued connections.
ChildProcess::ChildProcess(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<QProcess::ProcessState>();
    qRegisterMetaType<QProcess::ProcessError>();
    qRegisterMetaType<QProcess::ExitStatus>();
}

// A child still running is killed with its whole group and waited for before m_process goes; no
// finished signal is sent on this path.
ChildProcess::~ChildProcess()
{
    if (m_process && m_state != QProcess::NotRunning)
    {
        m_process->KillGroup(SIGKILL);
        m_process->Kill(SIGKILL);
        m_process->Wait();
    }
    release();
}

void ChildProcess::setEnvironmentVariable(const QString& name, const QString& value)
{
    m_environment.append(qMakePair(name, value));
}

void ChildProcess::clearEnvironmentVariables()
{
    m_environment.clear();
}

// Signals only a real change, so setting the same state twice stays silent.
void ChildProcess::setState(QProcess::ProcessState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// Closes the notifiers and the descriptors of the last child.
void ChildProcess::release()
{
    // Called from the notifiers' own signals: they go once control is back in the event loop.
    for (QSocketNotifier* notifier : {m_outputNotifier, m_errorNotifier, m_endNotifier})
    {
        if (notifier != nullptr)
        {
            // Deletion is deferred, so the notifier is switched off at once; otherwise it could
            // still fire for a descriptor that is closed below or replaced by the next start.
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    if (m_endTimer != nullptr)
    {
        m_endTimer->stop();
        m_endTimer->deleteLater();
    }
    m_outputNotifier = m_errorNotifier = m_endNotifier = nullptr;
    m_endTimer = nullptr;
    if (m_pidfd >= 0)
        ::close(m_pidfd);
    m_pidfd = -1;
}

// Starts one child at a time: the call is refused until the last one has ended. Output of the
// previous child that nobody has read is dropped here. A true answer means that the notifiers are
// in place and started has been emitted; the child's end arrives later through onEnded.
bool ChildProcess::start(const QString& program, const QStringList& arguments)
{
    if (m_state != QProcess::NotRunning)
        return false;
    release();
    m_output.clear();
    m_error.clear();
    m_process = std::make_unique<Mve::MVEProcess>();
    for (const auto& variable : m_environment)
        m_process->SetEnvironment(variable.first.toStdString(), variable.second.toStdString());
    m_process->SetWorkingFolder(m_folder.toStdString());
    m_process->SetStreams(Mve::MVStream::Null, Mve::MVStream::Pipe, Mve::MVStream::Pipe);
    m_process->SetNewProcessGroup(true);
    std::vector<std::string> args{program.toStdString()};
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());

    // Starting is announced before the attempt, so listeners see Starting, then either Running or
    // NotRunning.
    setState(QProcess::Starting);
    try
    {
        m_process->Start(args);
    }
    catch (Mve::MVException* e)
    {
        // The exception is thrown by pointer and has to be deleted here; its text stays in m_error
        // until the next start.
        m_error = QString::fromStdString(e->GetMessage());
        delete e;
        // The process object goes before the signals, so a slot that asks for processId() gets 0.
        m_process.reset();
        setState(QProcess::NotRunning);
        emit errorOccurred(QProcess::FailedToStart);
        return false;
    }

    m_outputNotifier = new QSocketNotifier(m_process->GetOutputFd(), QSocketNotifier::Read, this);
    connect(m_outputNotifier, &QSocketNotifier::activated, this, &ChildProcess::onOutput);
    m_errorNotifier = new QSocketNotifier(m_process->GetErrorFd(), QSocketNotifier::Read, this);
    connect(m_errorNotifier, &QSocketNotifier::activated, this, &ChildProcess::onError);
    // A process descriptor becomes readable when the process ends, which lets the event loop
    // report the end without polling. The call answers -1 where the kernel does not offer it.
    m_pidfd = static_cast<int>(syscall(SYS_pidfd_open, m_process->GetPid(), 0));
    if (m_pidfd >= 0)
    {
        m_endNotifier = new QSocketNotifier(m_pidfd, QSocketNotifier::Read, this);
        connect(m_endNotifier, &QSocketNotifier::activated, this, &ChildProcess::onEnded);
    }
    else
    {
        // Without process descriptors the end is polled.
        m_endTimer = new QTimer(this);
        connect(m_endTimer, &QTimer::timeout, this, &ChildProcess::onEnded);
        m_endTimer->start(50);
    }
    setState(QProcess::Running);
    emit started();
    return true;
}

// Reads what the pipe holds now; false at its end.
bool ChildProcess::drain(int fd, bool keep)
{
    // The loop leaves only at the end of the pipe or on an error, so the descriptor must be
    // non-blocking: on a blocking one the last read would hold up the event loop.
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n > 0)
        {
            if (keep)
                m_output.append(buffer, static_cast<int>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Only "nothing more for now" answers true; end of file (n == 0) and any other error
        // answer false.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void ChildProcess::onOutput()
{
    // A pipe at its end stays readable, so its notifier would fire without pause if it were left
    // enabled. The size comparison keeps readyReadStandardOutput for calls that really brought
    // bytes.
    const int before = m_output.size();
    if (!drain(m_process->GetOutputFd(), true))
        m_outputNotifier->setEnabled(false);
    if (m_output.size() != before)
        emit readyReadStandardOutput();
}

void ChildProcess::onError()
{
    // The error stream is read and thrown away, so that a child writing much to it does not block
    // on a full pipe.
    if (!drain(m_process->GetErrorFd(), false))
        m_errorNotifier->setEnabled(false);
}

// Runs from the process descriptor or from the 50 ms timer; with the timer most calls find the
// child still alive and return at the first check.
void ChildProcess::onEnded()
{
    if (m_process->IsRunning())
        return;
    // What the child wrote before it ended.
    if (m_outputNotifier != nullptr && m_outputNotifier->isEnabled())
        onOutput();
    // The status is copied and the state set to NotRunning before finished goes out, so a slot on
    // finished may call start() again, which replaces m_process.
    const Mve::MVProcessStatus status = m_process->GetStatus();
    release();
    setState(QProcess::NotRunning);
    // For a child ended by a signal the first argument is the signal number: SIGKILL gives 9 with
    // CrashExit, while a plain exit(9) gives 9 with NormalExit.
    emit finished(status.signal == 0 ? status.exitCode : status.signal,
                  status.signal == 0 ? QProcess::NormalExit : QProcess::CrashExit);
}

QByteArray ChildProcess::readAllStandardOutput()
{
    // The swap hands over the whole buffer and leaves m_output empty, so each byte is returned
    // once.
    QByteArray taken;
    taken.swap(m_output);
    return taken;
}

bool ChildProcess::signalGroup(int signal)
{
    return m_process && m_state != QProcess::NotRunning && m_process->KillGroup(signal);
}

// When the group cannot be signalled, the child alone is killed.
void ChildProcess::kill()
{
    if (!signalGroup(SIGKILL) && m_process && m_state != QProcess::NotRunning)
        m_process->Kill(SIGKILL);
}

// 0 before the first start and after a failed one; after a child's end m_process is kept, so the
// question still goes to it.
pid_t ChildProcess::processId() const
{
    return m_process ? m_process->GetPid() : 0;
}
