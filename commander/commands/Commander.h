// The process-wide registry of the commander's commands, with the pause flag of the running
// conversion.
#pragma once

#include "Command.h"

#include <QObject>

#include <map>
#include <memory>

class Conversion;

class Commander : public QObject
{
    Q_OBJECT
public:
    // The registry, made on first use with the conversion, editor and command-line commands; it goes
    // when the application object does.
    static Commander* instance();
    // The command of a kind; null, after the debug line "Unknown command <kind>", for one not
    // registered.
    Command* getCommand(CommandType type);
    // True while the conversion's program is starting or running.
    bool isConversionRunning();
    // Pauses (flag true) or resumes (flag false) the conversion's program and its children, flips
    // the flag and answers it: false after pausing, true after resuming. Each run starts unpaused.
    bool togglePause();

    // Registers a command under a kind, replacing one there.
    void registerCommand(CommandType type, std::unique_ptr<Command> command);
    // The conversion command.
    Conversion* conversion();
    // Destroys the registry now (what the application's end does); the next instance() makes a new one.
    static void destroyInstance();

private:
    Commander();
    ~Commander() override;

    std::map<int, std::unique_ptr<Command>> m_commands;
    bool m_pause = true;
};
