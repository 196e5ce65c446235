// The runner's options, its arguments and its output.
#include "MigravaCli.h"

#include "MVECodePage.h"
#include "MVECommandLine.h"
#include "PasswordOptions.h"
#include "PluginDirections.h"
#include "PluginFiles.h"
#include "StopConversion.h"

#include <QDebug>
#include <QDir>
#include <QMessageBox>
#include <QTextCodec>
#include <QThread>

#include <csignal>

namespace
{

// Keys whose values setMigrationOptions wraps in double quotes. It compares with the three entries
// by position, so a key added here needs its own comparison there.
const char* const kQuotedKeys[] = {"/PRJF=", "/INI=", "/TBLDDL="};
// Options that hold display names; invocation translates them through nameToCode.
const char* const kApiDbKeys[] = {"/SOURCE_API=", "/SOURCE_DB=", "/TARGET_API=", "/TARGET_DB="};
// Stands for a password in the echoed command line; the value itself travels in the environment.
const char kMask[] = "*****";

// Compares position by position, so the same errors in another order count as different. The
// message is left out because it is built from the token.
bool sameErrors(const QList<ConversionError>& a, const QList<ConversionError>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
    {
        if (a[i].script != b[i].script || a[i].line != b[i].line || a[i].token != b[i].token)
            return false;
    }
    return true;
}

} // namespace

class MigravaCliPrivate
{
public:
    // Ends with "/", as programPath appends the program's name directly.
    QString programFolder;
    // Keys are spelled as on the command line, many with their "="; a single space holds the line
    // of additional options.
    QMap<QString, QString> options;
    ConversionOutput output;
    // Text added by the runner itself after the program's output.
    QString notes;
    // The program's output decoded, followed by the notes; publishOutput rebuilds it.
    QString decoded;
    QList<ConversionError> errors;
    QMap<QString, QString> nameToCode;
    QTextCodec* codec = nullptr;
    StopConversion stopper;
};

MigravaCli::MigravaCli(QObject* parent) : ChildProcess(parent), d(std::make_unique<MigravaCliPrivate>())
{
    // The three tables fill one map, so directions and database APIs are looked up in the same
    // place.
    parseDirectionInfo(QString::fromLatin1(kPluginDBDirections), d->nameToCode);
    parseDirectionInfo(QString::fromLatin1(kPluginAppDirections), d->nameToCode);
    parseDirectionInfo(QString::fromLatin1(kPluginDatabaseAPI), d->nameToCode);
    setProgramFolder(pluginFolder());
    d->codec = QTextCodec::codecForName(IsAnsiCodePage932() ? "Shift_JIS" : "UTF-8");
    qDebug() << "MigravaCli::MigravaCli" << this << QThread::currentThreadId();
    connect(this, &ChildProcess::readyReadStandardOutput, this, &MigravaCli::readStandardOutput);
    connect(&d->stopper, &StopConversion::showTerminationDialog, this, &MigravaCli::ShowTerminateDialog);
    connect(&d->stopper, &StopConversion::failed, this,
            [this](const QString& text)
            {
                qCritical().noquote() << text;
                appendOutput("\n" + text + "\n");
            });
    // A request nobody consumed must not stop the next run.
    connect(this, &ChildProcess::finished, this, [this] { d->stopper.prepareRun(); });
}

MigravaCli::~MigravaCli() = default;

QPair<QString, QString> MigravaCli::conversion() const
{
    return {d->options.value(QStringLiteral("/SOURCE=")), d->options.value(QStringLiteral("/TARGET="))};
}

void MigravaCli::setConversion(const QPair<QString, QString>& conversion)
{
    const QString sourceKey = QStringLiteral("/SOURCE=");
    const QString targetKey = QStringLiteral("/TARGET=");
    // The signal goes out only on a real change, so a listener that sets the same pair again
    // causes no loop. A missing key reads as an empty string here.
    if (d->options.value(sourceKey) != conversion.first || d->options.value(targetKey) != conversion.second)
    {
        d->options[sourceKey] = conversion.first;
        d->options[targetKey] = conversion.second;
        emit conversionChanged();
    }
    qDebug() << "MigravaCli::setConversion" << d->options.value(sourceKey) << d->options.value(targetKey);
}

void MigravaCli::setConversionOption(const QString& api, const QString& db, bool isSource)
{
    const QString side = isSource ? QStringLiteral("/SOURCE_") : QStringLiteral("/TARGET_");
    const QPair<QString, QString> entries[] = {{side + QStringLiteral("API="), api},
                                               {side + QStringLiteral("DB="), db}};
    for (const auto& entry : entries)
    {
        // An empty choice removes the key, since invocation adds an argument for any of these keys
        // that is present, even with an empty value.
        if (entry.second.isEmpty())
            d->options.remove(entry.first);
        else
            d->options[entry.first] = entry.second;
    }
}

void MigravaCli::setOption(const QString& key, const QString& value)
{
    // Stored as given: unlike setMigrationOptions it adds no quotes, and an empty value still
    // makes hasOption true.
    d->options[key] = value;
}

QString MigravaCli::option(const QString& key) const
{
    return d->options.value(key);
}

bool MigravaCli::hasOption(const QString& key) const
{
    return d->options.contains(key);
}

void MigravaCli::setSourceFile(const QString& path)
{
    d->options[QStringLiteral("/F=")] = QDir::toNativeSeparators(path);
}

// Merges the given options into those already held. Keys missing from the map keep their old
// values, except the four checked at the end, which are dropped when absent or empty.
void MigravaCli::setMigrationOptions(const QMap<QString, QString>& options)
{
    const QString dataSource = options.value(QStringLiteral("/D"));
    for (auto it = options.begin(); it != options.end(); ++it)
    {
        const QString& key = it.key();
        // Without a data source the three connection keys are not taken over. Removing "/D" is
        // enough to keep user and password out of the run too, because invocation adds them only
        // along with it.
        if ((key == "/P" || key == "/U" || key == "/D") && dataSource.isEmpty())
        {
            d->options.remove(QStringLiteral("/D"));
            continue;
        }
        if (key == "SD" || key == "FD" || key == "SDC")
            continue;
        if (key != kQuotedKeys[0] && key != kQuotedKeys[1] && key != kQuotedKeys[2])
            d->options[key] = it.value();
        else if (!it.value().isEmpty())
            d->options[key] = QStringLiteral("\"%1\"").arg(it.value());
    }
    // value() gives an empty string for a missing key, so one test covers both an absent and an
    // emptied option.
    for (const char* key : {"/PRJF=", "/INI=", "/TBLDDL=", " "})
    {
        if (options.value(QLatin1String(key)).isEmpty())
            d->options.remove(QLatin1String(key));
    }
}

// Only names with "/" or "WSM" are translated, and one of these that the map doesn't know gives an
// empty string. Others, such as "C#", pass unchanged.
QString MigravaCli::commandLineName(const QString& displayName) const
{
    if (displayName.contains(QLatin1Char('/')) || displayName.contains(QLatin1String("WSM")))
        return d->nameToCode.value(displayName);
    return displayName;
}

QString MigravaCli::programPath() const
{
    return d->programFolder + QStringLiteral("Migrava");
}

void MigravaCli::setProgramFolder(const QString& folder)
{
    d->programFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Turns the options into arguments, environment variables and a printable echo without changing
// them. Ordinary arguments go through add into both lists; a password goes only into the
// environment, with its mask in the echo.
MigravaCli::Invocation MigravaCli::invocation() const
{
    Invocation run;
    QStringList shown;
    const auto add = [&](const QString& argument)
    {
        run.arguments << argument;
        shown << argument;
    };
    const auto& o = d->options;
    add("/F=" + o.value("/F="));
    add("/DIR=" + o.value("/DIR="));
    add("/SOURCE=" + commandLineName(o.value("/SOURCE=")));
    QString target = commandLineName(o.value("/TARGET="));
    if (target == QLatin1String("C#"))
        target = QStringLiteral("CS");
    add("/TARGET=" + target);
    if (o.contains("/D"))
    {
        add("/D=" + o.value("/D"));
        add("/U=" + o.value("/U"));
        run.environment.append({passwordVariable("/P"), o.value("/P")});
        shown << QStringLiteral("/P=") + kMask;
    }
    for (const char* key : kApiDbKeys)
    {
        if (o.contains(key))
            add(key + d->nameToCode.value(o.value(key)));
    }
    for (const char* key : {"/PRJF=", "/TBLDDL="})
    {
        if (!o.value(key).isEmpty())
            add(key + o.value(key));
    }
    // Additional options: one argument each, passwords into the environment.
    for (const std::string& item : SplitParametersLine(o.value(" ").toStdString()))
    {
        const QString name = QString::fromStdString(ParameterItemName(item));
        const QString variable = passwordVariable(name);
        // An empty variable name marks an item that is not a password and can go on the command
        // line as it stands.
        if (variable.isEmpty())
        {
            add(QString::fromStdString(item));
            continue;
        }
        run.environment.append({variable, QString::fromStdString(ParameterItemValue(item))});
        shown << name + "=" + kMask;
    }
    // A chosen file wins over the default one, and with neither the argument is left out.
    if (!o.value("/INI=").isEmpty())
        add("/INI=" + o.value("/INI="));
    else if (iniFileExists())
        add("/INI=" + iniFilePath());
    // For display only: the arguments are joined by plain spaces and the passwords are masked, so
    // it can't serve to start the program.
    run.echo = programPath() + " " + shown.join(QLatin1Char(' '));
    return run;
}

void MigravaCli::start(const QString& outputPath)
{
    // A call during a run is ignored before anything is reset, so the current output and errors
    // survive.
    if (state() != QProcess::NotRunning)
        return;
    // Emitted before the options are read, so directly connected slots can still change them for
    // this run.
    emit checkSelection();
    const int slash = outputPath.lastIndexOf(QLatin1Char('/'));
    // Keeps the final slash: "/tmp/out/a.java" gives "/tmp/out/", and a path that already ends in
    // "/" is used whole.
    d->options["/DIR="] = outputPath.isEmpty() ? defaultTargetFolder() : outputPath.left(slash + 1);
    const Invocation run = invocation();
    d->notes.clear();
    d->output.reset(run.echo.toStdString());
    if (!sameErrors(d->errors, {}))
    {
        d->errors.clear();
        emit errorsChanged();
    }
    publishOutput();
    qDebug().noquote() << "MigravaCli::start" << run.echo;

    d->stopper.prepareRun();
    // Cleared both before and after the launch, so that one run's variables, passwords among them,
    // don't carry over into the next.
    clearEnvironmentVariables();
    for (const auto& variable : run.environment)
        setEnvironmentVariable(variable.first, variable.second);
    if (!ChildProcess::start(programPath(), run.arguments))
        appendOutput(tr("\nCan't start %1: %2\n").arg(programPath(), errorString()));
    clearEnvironmentVariables();
}

void MigravaCli::stop()
{
    d->stopper.stop(this);
}

bool MigravaCli::suspend(bool on)
{
    // SIGSTOP can't be caught or ignored by the program, and SIGCONT lets it go on from where it
    // stood.
    return signalGroup(on ? SIGSTOP : SIGCONT);
}

QString MigravaCli::standardOutput() const
{
    return d->decoded;
}

QList<ConversionError> MigravaCli::errors() const
{
    return d->errors;
}

// Empties the text only; the error list stays as it is and no errorsChanged is sent.
void MigravaCli::clearOutput()
{
    d->output.reset(std::string());
    d->notes.clear();
    d->decoded.clear();
    emit standardOutputChanged();
}

void MigravaCli::appendOutput(const QString& text)
{
    // Notes are kept apart from the program's bytes and always shown behind them: after output
    // "A", note "N" and output "B" the text reads "ABN".
    d->notes += text;
    publishOutput();
}

void MigravaCli::publishOutput()
{
    const std::string text = d->output.text();
    // Decodes the whole output each time, not just the new bytes, so a multibyte character split
    // between two reads comes out right once its rest has arrived.
    d->decoded = d->codec->toUnicode(text.data(), static_cast<int>(text.size())) + d->notes;
    emit standardOutputChanged();
}

void MigravaCli::Terminate()
{
    const auto answer = QMessageBox::question(
        nullptr, QString(), tr("Migrava is not responding to Terminate request. Do you want to terminate?"),
        QMessageBox::Yes | QMessageBox::No);
    // Closing the box or answering No leaves the run alone.
    if (answer != QMessageBox::Yes)
        return;
    d->stopper.terminate();
    appendOutput(QStringLiteral("\n\nTerminated by user\n"));
}

void MigravaCli::readStandardOutput()
{
    const QByteArray bytes = readAllStandardOutput();
    d->output.append(bytes.constData(), static_cast<size_t>(bytes.size()));
    // Published before the errors, so a slot on errorsChanged finds the matching text in
    // standardOutput.
    publishOutput();
    // The list is rebuilt from all the output at every read, hence the comparison below: without
    // it each chunk would announce unchanged errors again.
    QList<ConversionError> errors;
    for (const ScriptParseError& record : d->output.errors())
    {
        const QString token = d->codec->toUnicode(record.token.c_str());
        // The token is stored with its blanks and trimmed only in the message: " FROM " reads as
        // "Unexpected token 'FROM'".
        errors.append({d->codec->toUnicode(record.script.c_str()), record.line, token,
                       tr("Unexpected token '%1'").arg(token.trimmed())});
    }
    if (!sameErrors(errors, d->errors))
    {
        d->errors = errors;
        emit errorsChanged();
    }
}
