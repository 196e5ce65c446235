// The commander's long-lived commands and their kinds (the editor command lives with the editor).
#pragma once

// The kind a command is registered under.
enum CommandType
{
    CONVERSION_COMMAND = 0,
    EDITOR_COMMAND = 3,
    COMMAND_LINE_COMMAND = 4
};

class Command
{
public:
    virtual ~Command() = default;
    virtual void execute() = 0;
};
