// F6: copies the selected entries of one panel into the other panel's folder after the "Copy"
// confirmation, never over an existing entry. The copy runs on a thread of its own while the window
// stays responsive, so it can be stopped.
#pragma once

#include "FileOperations.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class CopyObjects
{
public:
    CopyObjects(const QStringList& sources, const QString& target);
    // Asked before each entry from the copying thread; true stops the copy after the current one.
    void setStopCheck(std::function<bool()> shouldStop) { m_shouldStop = std::move(shouldStop); }
    // Told true when the copy starts (after the dialog) and false when it has ended.
    void setWaitingMode(std::function<void(bool busy)> waiting) { m_waiting = std::move(waiting); }
    // Told the number of entries begun so far, a few times a second while the copy runs.
    void setProgress(std::function<void(int entries)> progress) { m_progress = std::move(progress); }
    // True when the user accepted the dialog (the failures were shown then); false on Cancel or
    // without sources.
    bool execute(QWidget* parent = nullptr);
    // What the last execute copied, as entries (folders count once, with each of their entries).
    int copiedCount() const { return m_copied; }
    bool wasStopped() const { return m_stopped; }

private:
    QStringList m_sources;
    QString m_target;
    FileOperations::CopyResult copyOne(const QString& source);

    std::function<bool()> m_shouldStop;
    std::function<void(bool)> m_waiting;
    std::function<void(int)> m_progress;
    int m_begun = 0;
    int m_copied = 0;
    bool m_stopped = false;
};
