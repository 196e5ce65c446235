// Helpers of the window tests that run the real migration program: a /dev/shm of their own for its
// stop event, a child's /proc items, and an answer to the next modal dialog.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace MvTest
{

// Call before main (threads cannot change their mount namespace): the test program's stop event
// then lives in a /dev/shm of its own, so no other migration run on the machine sees its requests.
// False when not root or the namespace cannot be made.
inline bool UsePrivateShm()
{
    return geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", "/dev/shm", "tmpfs", 0, "mode=1777") == 0;
}

// The zero-separated items of a /proc file of a process ("cmdline", "environ").
inline QStringList ProcItems(qint64 pid, const char* file)
{
    QFile proc("/proc/" + QString::number(pid) + "/" + file);
    if (!proc.open(QIODevice::ReadOnly))
        return {};
    QStringList items;
    for (const QByteArray& item : proc.readAll().split('\0'))
    {
        if (!item.isEmpty())
            items << QString::fromUtf8(item);
    }
    return items;
}

// Runs check on the next modal dialog once it shows, then rejects a dialog check left open.
inline void OnModal(std::function<void(QWidget*)> check)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, check]
                     {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (!modal)
                             return;
                         timer->stop();
                         timer->deleteLater();
                         check(modal);
                         if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
                             dialog->reject();
                     });
    timer->start();
}

} // namespace MvTest
