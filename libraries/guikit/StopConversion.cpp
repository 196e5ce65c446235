// Stopping a conversion run.
#include "StopConversion.h"

#include "ChildProcess.h"
#include "EventSender.h"

StopConversion::StopConversion(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(3000);
    // A coarse timer may fire up to 5% early; the prompt comes after the full 3 s.
    m_timer.setTimerType(Qt::PreciseTimer);
}

StopConversion::~StopConversion() = default;

void StopConversion::report(bool ok)
{
    if (!ok)
        emit failed(m_sender->lastError());
}

void StopConversion::prepareRun()
{
    // The last run's event goes with a request it did not take.
    m_sender.reset();
}

bool StopConversion::openEvent(ChildProcess* process)
{
    if (!m_sender && process != nullptr)
    {
        EventSender::create(m_sender, process->processId());
        report(m_sender->isOpen());
    }
    return m_sender && m_sender->isOpen();
}

bool StopConversion::running() const
{
    return m_process != nullptr &&
           (m_process->state() == QProcess::Running || m_process->state() == QProcess::Starting);
}

void StopConversion::stop(ChildProcess* process)
{
    m_process = process;
    if (!running())
        return;
    // The event of this run only; without it the prompt still comes after the wait.
    openEvent(m_process);
    report(m_sender->Send());
    if (!running())
        return;
    disconnect(&m_timer, &QTimer::timeout, this, &StopConversion::timeOut);
    connect(&m_timer, &QTimer::timeout, this, &StopConversion::timeOut);
    m_timer.start();
}

void StopConversion::timeOut()
{
    m_timer.stop();
    if (running())
        emit showTerminationDialog();
}

void StopConversion::terminate()
{
    if (m_process != nullptr)
        m_process->kill();
    m_sender.reset();
    m_timer.stop();
}
