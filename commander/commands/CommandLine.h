// The command-line command: starts the outside program "Process" beside the commander.
#pragma once

#include "ChildProcess.h"
#include "Command.h"

class CommandLine : public ChildProcess, public Command
{
    Q_OBJECT
public:
    explicit CommandLine(QObject* parent = nullptr);
    void execute() override;
};
