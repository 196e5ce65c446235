// Answering a modal dialog of a test: the dialog runs its own event loop, so the answer comes from
// a timer once the dialog shows.
#pragma once

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Runs answer on the next modal dialog of type T once it shows.
template <typename T> void AnswerNext(const std::function<void(T*)>& answer)
{
    QTimer::singleShot(100,
                       [answer]
                       {
                           auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
                           ASSERT_NE(dialog, nullptr);
                           answer(dialog);
                       });
}
