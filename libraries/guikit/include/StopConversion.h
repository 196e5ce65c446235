// Stops a conversion run: asks the migration program through the stop event of that run (named
// with its process id) and, when the program is still running 3 s later, asks for the prompt that
// offers to kill it.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class ChildProcess;
class EventSender;

class StopConversion : public QObject
{
    Q_OBJECT
public:
    explicit StopConversion(QObject* parent = nullptr);
    ~StopConversion() override;

    // Sets the stop event of a running process (made at the first stop) and starts the 3 s check.
    void stop(ChildProcess* process);
    // Before a run and after one: the last run's event removed, with a request it did not take.
    void prepareRun();
    // Makes the stop event of the process's run unless it is made; false when it could not be
    // made: the run would not hear a stop request.
    bool openEvent(ChildProcess* process);

signals:
    void showTerminationDialog();
    // A failure of the stop event, for the output ("EventSender::Send 9").
    void failed(const QString& text);

public slots:
    void timeOut();
    // Kills the process's group, removes the stop event, stops the timer.
    void terminate();

private:
    bool running() const;
    void report(bool ok);

    std::unique_ptr<EventSender> m_sender;
    QTimer m_timer;
    ChildProcess* m_process = nullptr;
};
