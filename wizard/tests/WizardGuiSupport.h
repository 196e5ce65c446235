// Helpers of the wizard's window tests: acting on the modal dialog that comes up, clicking a control.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs action on the first modal widget that is a className (polled, at most ten seconds). The
// watcher comes back (it deletes itself once done).
inline QTimer* OnModal(const char* className, std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout,
                     [timer, clock, className, action]
                     {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (modal != nullptr && modal->inherits(className))
                         {
                             timer->stop();
                             timer->deleteLater();
                             action(modal);
                         }
                         else if (clock->elapsed() > 10000)
                         {
                             timer->stop();
                             timer->deleteLater();
                         }
                     });
    timer->start(20);
    return timer;
}

inline void Click(QWidget* dialog, const char* controlId)
{
    auto* button = dialog->findChild<QPushButton*>(controlId);
    ASSERT_NE(button, nullptr) << controlId;
    button->click();
}

// Runs the event loop until done() holds; false when the time ran out first.
inline bool WaitFor(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done())
    {
        if (clock.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
