// The command-line command.
#include "CommandLine.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

// Execution checks the path before starting anything, so a program that is absent or not
// executable leaves a debug line and no process.
CommandLine::CommandLine(QObject* parent) : ChildProcess(parent) {}

void CommandLine::execute()
{
    const QString program = QCoreApplication::applicationDirPath() + "/" + tr("Process");
    qDebug() << "CommandLine::execute" << program;
    if (!QFileInfo(program).isExecutable())
    {
        qDebug() << "Not found:" << program;
        return;
    }
    start(program, {"cmd"});
}
