// The command registry.
#include "Commander.h"

#include "CommandLine.h"
#include "Conversion.h"
#include "Edit.h"

#include <QCoreApplication>
#include <QDebug>

#include <csignal>

namespace
{

// Null means that no registry exists, and the next instance() call builds one.
Commander* s_instance = nullptr;

} // namespace

Commander* Commander::instance()
{
    if (s_instance == nullptr)
    {
        s_instance = new Commander;
        // The routine runs when the application object is destroyed. A registry made again after
        // destroyInstance() adds it once more, which does no harm because the pointer is null
        // after the first run and deleting null does nothing.
        qAddPostRoutine(&Commander::destroyInstance);
    }
    return s_instance;
}

void Commander::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

Commander::Commander()
{
    registerCommand(CONVERSION_COMMAND, std::make_unique<Conversion>());
    registerCommand(EDITOR_COMMAND, std::make_unique<Edit>(true));
    registerCommand(COMMAND_LINE_COMMAND, std::make_unique<CommandLine>());
    // A new run starts unpaused, also after a run that ended while paused.
    connect(conversion(), &ChildProcess::stateChanged, this,
            [this](QProcess::ProcessState state)
            {
                if (state == QProcess::Starting)
                    m_pause = true;
            });
}

Commander::~Commander()
{
    // Destroys the commands while the map and the pause flag still exist, before the members
    // themselves go.
    for (auto& entry : m_commands)
        entry.second.reset();
}

void Commander::registerCommand(CommandType type, std::unique_ptr<Command> command)
{
    m_commands[type] = std::move(command);
}

Command* Commander::getCommand(CommandType type)
{
    // find() adds no empty entry for an unknown type, as operator[] would.
    const auto found = m_commands.find(type);
    if (found == m_commands.end() || !found->second)
    {
        qDebug().noquote() << QString("Unknown command %1").arg(static_cast<int>(type));
        return nullptr;
    }
    return found->second.get();
}

Conversion* Commander::conversion()
{
    // The cast is unchecked, so a command that replaces this one through registerCommand() must
    // also be a Conversion.
    return static_cast<Conversion*>(m_commands.at(CONVERSION_COMMAND).get());
}

bool Commander::isConversionRunning()
{
    const QProcess::ProcessState state = conversion()->state();
    return state == QProcess::Starting || state == QProcess::Running;
}

bool Commander::togglePause()
{
    conversion()->signalGroup(m_pause ? SIGSTOP : SIGCONT);
    m_pause = !m_pause;
    return m_pause;
}
