// A shell line's standard output, for tests that check folders with the system's own tools.
#pragma once

#include <QProcess>
#include <QString>

inline QString shellOutput(const QString& script)
{
    QProcess process;
    process.start("/bin/sh", {"-c", script});
    process.waitForFinished(60000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}
