// Stops a conversion run: asks the migration program through its stop event and, when the
// program is still running 3 s later, asks for the prompt that offers to kill it.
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

    // Sets the stop event for a running process and starts the 3 s check.
    void stop(ChildProcess* process);
    // Before a run: the event's name made again when another program removed it, a request that
    // no run consumed taken back.
    void prepareRun();
    // False when the stop event could not be made: no run hears a stop request.
    bool eventOpen() const;

signals:
    void showTerminationDialog();
    // A failure of the stop event, for the output ("EventSender::Send 9").
    void failed(const QString& text);

public slots:
    void timeOut();
    // Kills the process's group, takes back the stop request, stops the timer.
    void terminate();

private:
    bool running() const;
    void report(bool ok);

    std::unique_ptr<EventSender> m_sender;
    QTimer m_timer;
    ChildProcess* m_process = nullptr;
};
