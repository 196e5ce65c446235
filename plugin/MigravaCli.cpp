// The runner's options, its arguments and its output.
#include "MigravaCli.h"

#include "MVECodePage.h"
#include "MigravaInvocation.h"
#include "PluginDirections.h"
#include "PluginFiles.h"
#include "StopConversion.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTextCodec>
#include <QThread>

#include <csignal>

namespace
{

// Keys whose non-empty values setMigrationOptions stores in double quotes. It compares against the
// entries by index 0 to 2, so a further key here also needs a further comparison there.
const char* const kQuotedKeys[] = {"/PRJF=", "/INI=", "/TBLDDL="};

} // namespace

// The runner's state. The visible output is fixedText followed by tail; fixedText only grows
// during a run, while tail is rebuilt on each publish. fixedBytes counts bytes of the raw output
// and fixedText holds decoded characters, so their lengths differ as soon as a character takes
// more than one byte.
class MigravaCliPrivate
{
public:
    QString programFolder;
    QMap<QString, QString> options;
    ConversionOutput output;
    // Text added by the runner itself after the program's output.
    QString notes;
    // The decoded text up to the output's fixed part (fixedBytes long), and after it.
    QString fixedText;
    size_t fixedBytes = 0;
    QString tail;
    // Converted copies of the output's error records in the same order; its size tells feedOutput
    // which records are still new.
    QList<ConversionError> errors;
    QMap<QString, QString> nameToCode;
    // Belongs to Qt, which hands out shared codec objects, so it is never deleted here.
    QTextCodec* codec = nullptr;
    StopConversion stopper;
};

// All three lists go into one map, so commandLineName and the API and database lookups in
// invocation() share a single table from display name to code.
MigravaCli::MigravaCli(QObject* parent) : ChildProcess(parent), d(std::make_unique<MigravaCliPrivate>())
{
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
    // Signals only on a real change, so a listener that sets the same pair again causes no further
    // round.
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
    const QPair<QString, QString> entries[] = {{MigravaInvocation::apiKey(isSource), api},
                                               {MigravaInvocation::databaseKey(isSource), db}};
    for (const auto& entry : entries)
    {
        // An empty value removes the key instead of storing an empty text, because invocation()
        // looks up a code only for keys that are present.
        if (entry.second.isEmpty())
            d->options.remove(entry.first);
        else
            d->options[entry.first] = entry.second;
    }
}

void MigravaCli::setOption(const QString& key, const QString& value)
{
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

// Merges the choices into the option map; keys not mentioned here keep their earlier values.
// Without a data source, "/D" is removed and "/U" and "/P" are not taken over. Values of those two
// from an earlier call may remain, but invocation() passes user and password only when "/D" is
// present.
void MigravaCli::setMigrationOptions(const QMap<QString, QString>& options)
{
    const QString dataSource = options.value(QStringLiteral("/D"));
    for (auto it = options.begin(); it != options.end(); ++it)
    {
        const QString& key = it.key();
        if ((key == "/P" || key == "/U" || key == "/D") && dataSource.isEmpty())
        {
            d->options.remove(QStringLiteral("/D"));
            continue;
        }
        // These three keys are not stored, so they do not reach the runner's option map from here.
        if (key == "SD" || key == "FD" || key == "SDC")
            continue;
        if (key != kQuotedKeys[0] && key != kQuotedKeys[1] && key != kQuotedKeys[2])
            d->options[key] = it.value();
        else if (!it.value().isEmpty())
            d->options[key] = QStringLiteral("\"%1\"").arg(it.value());
    }
    // A key that is missing from options reads as empty too, so a value left from an earlier call
    // is dropped in both cases. The quoting loop skips empty values and relies on this.
    for (const char* key : {"/PRJF=", "/INI=", "/TBLDDL=", " "})
    {
        if (options.value(QLatin1String(key)).isEmpty())
            d->options.remove(QLatin1String(key));
    }
}

// A name that needs translation but is not in the table gives an empty string, not the name
// itself.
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
    // The folder is kept with a closing slash, since programPath() appends the program's name
    // directly: "/opt/m" becomes "/opt/m/" and the program "/opt/m/Migrava".
    d->programFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Builds the run from the option map without changing it, so it can be called at any time to see
// what a start would pass. Arguments are added in a fixed order, and the echo comes from the same
// MigravaInvocation as the arguments.
MigravaCli::Invocation MigravaCli::invocation() const
{
    MigravaInvocation run(programPath());
    const auto& o = d->options;
    run.add("/F=" + o.value("/F="));
    run.add("/DIR=" + o.value("/DIR="));
    run.add("/SOURCE=" + commandLineName(o.value("/SOURCE=")));
    QString target = commandLineName(o.value("/TARGET="));
    if (target == QLatin1String("C#"))
        target = QStringLiteral("CS");
    run.add("/TARGET=" + target);
    if (o.contains("/D"))
    {
        run.add("/D=" + o.value("/D"));
        run.add("/U=" + o.value("/U"));
        run.addPassword(QStringLiteral("/P"), o.value("/P"));
    }
    // The code for a stored display name, or an empty string when the key is absent or the name is
    // unknown.
    const auto code = [&](const QString& key)
    { return o.contains(key) ? d->nameToCode.value(o.value(key)) : QString(); };
    for (const bool isSource : {true, false})
        run.addApiAndDatabase(isSource, code(MigravaInvocation::apiKey(isSource)),
                              code(MigravaInvocation::databaseKey(isSource)));
    for (const char* key : {"/PRJF=", "/TBLDDL="})
    {
        if (!o.value(key).isEmpty())
            run.add(key + o.value(key));
    }
    // Additional options: one argument each, passwords into the environment.
    run.addOptionsText(o.value(" "));
    const QString ini = runIniFile(o.value("/INI="));
    if (!ini.isEmpty())
        run.add("/INI=" + ini);
    return {run.arguments(), run.environment(), run.echo()};
}

// Does nothing while a run is going. Otherwise the order counts: checkSelection goes out first so
// that directly connected listeners can still change the options, then the target folder is set,
// and only then is the invocation built from the map.
void MigravaCli::start(const QString& outputPath)
{
    if (state() != QProcess::NotRunning)
        return;
    emit checkSelection();
    // Keeps the path up to and including its last slash: "/tmp/out/a.sql" gives "/tmp/out/". A
    // path without a slash gives an empty folder, as lastIndexOf returns -1 and left(0) is taken.
    const int slash = outputPath.lastIndexOf(QLatin1Char('/'));
    d->options["/DIR="] = outputPath.isEmpty() ? defaultTargetFolder() : outputPath.left(slash + 1);
    const Invocation run = invocation();
    d->notes.clear();
    // Errors before any script line belong to the file given.
    d->output.setFirstScript(QFileInfo(d->options.value("/F=")).fileName().toStdString());
    // The output begins with the echoed command line. fixedText and fixedBytes have to be cleared
    // along with it, because publishOutput subtracts fixedBytes from the new stable size in
    // unsigned arithmetic.
    d->output.reset(run.echo.toStdString());
    d->fixedText.clear();
    d->fixedBytes = 0;
    if (!d->errors.isEmpty())
    {
        d->errors.clear();
        emit errorsChanged();
    }
    publishOutput();
    qDebug().noquote() << "MigravaCli::start" << run.echo;

    d->stopper.prepareRun();
    d->codec = QTextCodec::codecForName(IsAnsiCodePage932() ? "Shift_JIS" : "UTF-8");
    // Cleared before, so that nothing from an earlier run is passed on, and again after the start,
    // so that the passwords do not stay in this object's settings.
    clearEnvironmentVariables();
    for (const auto& variable : run.environment)
        setEnvironmentVariable(variable.first, variable.second);
    if (!ChildProcess::start(programPath(), run.arguments))
        appendOutput(tr("\nCan't start %1: %2\n").arg(programPath(), errorString()));
    clearEnvironmentVariables();
}

void MigravaCli::stop()
{
    // Each run has its own event; without it the run does not hear the request: ask at once.
    if (state() != QProcess::NotRunning && !d->stopper.openEvent(this))
    {
        emit ShowTerminateDialog();
        return;
    }
    d->stopper.stop(this);
}

bool MigravaCli::suspend(bool on)
{
    return signalGroup(on ? SIGSTOP : SIGCONT);
}

QString MigravaCli::standardOutput() const
{
    return d->fixedText + d->tail;
}

int MigravaCli::fixedOutputLength() const
{
    return d->fixedText.size();
}

// The offset counts characters of the decoded text, not bytes. With a fixed part of 100 characters
// and offset 80, the result is the last 20 of them and the whole tail, so a view must replace the
// tail it showed before.
QString MigravaCli::standardOutputFrom(int offset) const
{
    return d->fixedText.mid(offset) + d->tail;
}

QList<ConversionError> MigravaCli::errors() const
{
    return d->errors;
}

void MigravaCli::clearOutput()
{
    d->output.reset(std::string());
    d->notes.clear();
    d->fixedText.clear();
    d->fixedBytes = 0;
    d->tail.clear();
    emit standardOutputChanged();
}

// Notes are kept apart from the program's bytes and are shown after them, even when more program
// output arrives later.
void MigravaCli::appendOutput(const QString& text)
{
    d->notes += text;
    publishOutput();
}

void MigravaCli::publishOutput()
{
    // Only what came since the fixed part is decoded; the fixed part ends at a line start, so no
    // character is split there.
    const std::string text = d->output.textFrom(d->fixedBytes);
    // With fixedBytes at 100, a stable size of 160 and 90 bytes in text, 60 bytes are decoded into
    // fixedText, fixedBytes becomes 160 and the other 30 bytes form the tail. The tail may end
    // inside a multi-byte character; it is decoded anew with the following bytes.
    const size_t fixed = d->output.stableSize() - d->fixedBytes;
    d->fixedText += d->codec->toUnicode(text.data(), static_cast<int>(fixed));
    d->fixedBytes += fixed;
    d->tail = d->codec->toUnicode(text.data() + fixed, static_cast<int>(text.size() - fixed)) + d->notes;
    emit standardOutputChanged();
}

void MigravaCli::Terminate()
{
    // The question runs its own event loop, so output can go on arriving while it is open.
    const auto answer = QMessageBox::question(
        nullptr, QString(), tr("Migrava is not responding to Terminate request. Do you want to terminate?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // This run's group, also when the question came without a stop request.
    kill();
    d->stopper.terminate();
    appendOutput(QStringLiteral("\n\nTerminated by user\n"));
}

void MigravaCli::readStandardOutput()
{
    feedOutput(readAllStandardOutput());
}

// When append returns false, the text is published and the error list is left alone. Otherwise the
// text is still published first, so a listener to errorsChanged finds the output already up to
// date.
void MigravaCli::feedOutput(const QByteArray& bytes)
{
    if (!d->output.append(bytes.constData(), static_cast<size_t>(bytes.size())))
    {
        publishOutput();
        return;
    }
    publishOutput();
    // Records are only ever added during a run: the new ones are converted.
    const std::vector<ScriptParseError>& records = d->output.errors();
    // With 3 errors converted and 5 records present, only records 3 and 4 are converted. The token
    // is stored as it came and trimmed just for the message.
    for (size_t i = static_cast<size_t>(d->errors.size()); i < records.size(); ++i)
    {
        const QString token = d->codec->toUnicode(records[i].token.c_str());
        d->errors.append({d->codec->toUnicode(records[i].script.c_str()), records[i].line, token,
                          tr("Unexpected token '%1'").arg(token.trimmed())});
    }
    emit errorsChanged();
}
