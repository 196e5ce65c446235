// Work on a thread of its own, waited for in a local event loop.
#include "ResponsiveRun.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <memory>

void runWhileResponsive(const std::function<void()>& work, const std::function<void()>& tick)
{
    std::unique_ptr<QThread> worker(QThread::create(work));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    if (tick)
    {
        QObject::connect(&timer, &QTimer::timeout, tick);
        timer.start(100);
    }
    worker->start();
    loop.exec();
    worker->wait();
}
