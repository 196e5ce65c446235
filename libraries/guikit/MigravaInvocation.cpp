/*
 * Collects the arguments for a run of the program together with a second list meant for display.
 * Items arrive singly or split from an options text, and a password option is turned into an
 * environment entry instead of an argument. The display list gets a mask in its place, so echo()
 * shows the command without the value. applyEnvironment() passes the entries to the child process.
 */
#include "MigravaInvocation.h"

#include "ChildProcess.h"
#include "MVECommandLine.h"
#include "PasswordOptions.h"

// An empty shown name means the program itself is displayed.
MigravaInvocation::MigravaInvocation(const QString& program, const QString& shownProgram)
    : m_program(program), m_shownProgram(shownProgram.isEmpty() ? program : shownProgram)
{
}

void MigravaInvocation::add(const QString& argument, const QString& shown)
{
    m_arguments << argument;
    m_shown << (shown.isEmpty() ? argument : shown);
}

// False means the name is no password option and nothing was stored, so the caller has to add the
// item itself, as addItem() does.
bool MigravaInvocation::addPassword(const QString& name, const QString& value)
{
    const QString variable = passwordVariable(name);
    if (variable.isEmpty())
        return false;
    // The first value given for a variable is kept; a repeated option is still displayed.
    bool known = false;
    for (const auto& entry : m_environment)
        known = known || entry.first == variable;
    if (!known)
        m_environment.append({variable, value});
    // An empty password is shown as a bare "name=", without the mask.
    m_shown << name + "=" + (value.isEmpty() ? QString() : QString::fromLatin1(kPasswordMask));
    return true;
}

void MigravaInvocation::addItem(const QString& item)
{
    const std::string text = item.toStdString();
    if (!addPassword(QString::fromStdString(ParameterItemName(text)),
                     QString::fromStdString(ParameterItemValue(text))))
        add(item);
}

void MigravaInvocation::addOptionsText(const QString& text)
{
    for (const std::string& item : SplitParametersLine(text.toStdString()))
        addItem(QString::fromStdString(item));
}

QString MigravaInvocation::apiKey(bool isSource)
{
    return isSource ? QStringLiteral("/SOURCE_API=") : QStringLiteral("/TARGET_API=");
}

QString MigravaInvocation::databaseKey(bool isSource)
{
    return isSource ? QStringLiteral("/SOURCE_DB=") : QStringLiteral("/TARGET_DB=");
}

void MigravaInvocation::addApiAndDatabase(bool isSource, const QString& api, const QString& database)
{
    if (!api.isEmpty())
        add(apiKey(isSource) + api);
    if (!database.isEmpty())
        add(databaseKey(isSource) + database);
}

QString MigravaInvocation::echo() const
{
    return m_shown.isEmpty() ? m_shownProgram : m_shownProgram + " " + m_shown.join(QLatin1Char(' '));
}

void MigravaInvocation::applyEnvironment(ChildProcess& process) const
{
    // Clearing comes first, as the entries set below must remain for the run.
    process.clearEnvironmentVariables();
    for (const auto& entry : m_environment)
        process.setEnvironmentVariable(entry.first, entry.second);
}
