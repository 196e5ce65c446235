// F6: copies the selected entries of one panel into the other panel's folder after the "Copy"
// confirmation, never over an existing entry.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class CopyObjects
{
public:
    CopyObjects(const QStringList& sources, const QString& target);
    // Asked before each entry; true stops the copy after the current one.
    void setStopCheck(std::function<bool()> shouldStop) { m_shouldStop = std::move(shouldStop); }
    // True when the user accepted the dialog (the failures were shown then); false on Cancel or
    // without sources.
    bool execute(QWidget* parent = nullptr);
    // What the last execute copied, as entries (folders count once, with each of their entries).
    int copiedCount() const { return m_copied; }
    bool wasStopped() const { return m_stopped; }

private:
    QStringList m_sources;
    QString m_target;
    std::function<bool()> m_shouldStop;
    int m_copied = 0;
    bool m_stopped = false;
};
