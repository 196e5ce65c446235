// The conversion command.
#include "Conversion.h"

#include "MVECodePage.h"
#include "MVECommandLine.h"
#include "MigravaInvocation.h"
#include "ProductFolders.h"
#include "StopConversion.h"
#include "TextEncodings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>
#include <QThread>

namespace
{

// A value as the program's parameter parser reads it back whole: in double quotes, inner ones doubled.
QString Quoted(QString value)
{
    // For example, a"b becomes "a""b" once the outer quotes are added.
    value.replace('"', "\"\"");
    return '"' + value + '"';
}

// The command line as the output shows it: local 8-bit under code page 932, else UTF-8.
QByteArray ShownBytes(const QString& text)
{
    if (IsAnsiCodePage932())
    {
        if (QTextCodec* codec = codecForEncoding("System"))
            return codec->fromUnicode(text);
    }
    return text.toUtf8();
}

} // namespace

Conversion::Conversion(QObject* parent)
    : ChildProcess(parent), m_outputDir(QDir::homePath()),
      m_programFolder(QCoreApplication::applicationDirPath())
{
    m_stopper = new StopConversion(this);
    m_directions.loadDirections();
    qDebug() << __FILE__ << __LINE__ << this << QThread::currentThreadId();
    connect(this, &ChildProcess::readyReadStandardOutput, this, &Conversion::readStandardOutput);
    connect(m_stopper, &StopConversion::showTerminationDialog, this, &Conversion::showTerminateDialog);
    connect(m_stopper, &StopConversion::failed, this,
            [this](const QString& text) { show("\n" + text + "\n"); });
}

Conversion::~Conversion()
{
    qDebug() << "~Conversion()";
}

void Conversion::setOption(const QString& key, const QString& value)
{
    // An empty value removes the key, so a choice made for an earlier run does not stay in force.
    if (value.isEmpty())
        m_runOptions.remove(key);
    else
        m_runOptions.insert(key, value);
}

void Conversion::setSourceConversion(const QString& sourceConversion)
{
    m_runOptions.insert("/SOURCE=", sourceConversion);
}

void Conversion::setTargetConversion(const QString& targetConversion)
{
    m_runOptions.insert("/TARGET=", targetConversion);
}

void Conversion::setSourceConversionOption(const QString& api, const QString& db)
{
    setOption(MigravaInvocation::apiKey(true), api);
    setOption(MigravaInvocation::databaseKey(true), db);
}

void Conversion::setTargetConversionOption(const QString& api, const QString& db)
{
    setOption(MigravaInvocation::apiKey(false), api);
    setOption(MigravaInvocation::databaseKey(false), db);
}

void Conversion::setFiles(const QStringList& files)
{
    // The program splits its list at "|" and reads the list file by lines.
    QStringList listed;
    // Each call replaces the earlier selection, including the names that were left out of it.
    m_leftOut.clear();
    for (const QString& file : files)
    {
        if (file.contains('|') || file.contains('\n') || file.contains('\r'))
            m_leftOut << file;
        else
            listed << file;
    }
    // Two files give "a.sql| b.sql". If no name can be listed the string is empty, and start()
    // then refuses to run.
    m_fileList = listed.join("| ");
}

void Conversion::execute()
{
    start();
}

void Conversion::stop()
{
    m_stopper->stop(this);
}

void Conversion::terminate()
{
    m_stopper->terminate();
    qDebug() << "Terminated";
}

void Conversion::show(const QString& text)
{
    m_output.appendText(text.toStdString());
    publishOutput();
}

void Conversion::publishOutput()
{
    emit standardOutputChanged();
}

void Conversion::publishErrors()
{
    // The list is rebuilt from all records of the output, so publishing again does not double the
    // earlier ones.
    QList<ConversionError> errors;
    for (const ScriptParseError& record : m_output.errors())
    {
        const QString token = QString::fromStdString(record.token);
        // Only the message gets the trimmed token; the record keeps it as it was read.
        errors.append({QString::fromStdString(record.script), record.line, token,
                       tr("Unexpected token '%1'").arg(token.trimmed())});
    }
    m_errors = errors;
    emit errorsChanged();
}

QString Conversion::fileListArgument()
{
    QString key = "/F";
    QString value = m_fileList;
    // Ten files have nine separators and still go on the command line; an eleventh makes ten and
    // moves the list to a file. The count is exact because setFiles() lets no name with a "|"
    // through.
    if (m_fileList.count('|') > 9)
    {
        const QString folder = documentsFolder();
        const QString listPath = folder + "ffile.txt";
        QSaveFile list(listPath);
        const QByteArray bytes = m_fileList.toUtf8();
        // If any of these steps fails, the list stays on the command line under /F. QSaveFile puts
        // the new file in place only at commit(), so a failed write leaves no half-written list
        // behind.
        if (!folder.isEmpty() && list.open(QIODevice::WriteOnly) && list.write(bytes) == bytes.size() &&
            list.commit())
        {
            key = "/FF";
            value = listPath;
        }
    }
    return key + "=" + Quoted(value);
}

QString Conversion::tablesDdlPath(QStringList& extraItems) const
{
    for (int i = 0; i < extraItems.size(); ++i)
    {
        const std::string item = extraItems.at(i).toStdString();
        if (QString::fromStdString(ParameterItemName(item)).compare("/TBLDDL", Qt::CaseInsensitive) == 0)
        {
            // The item is taken out of the list because start() adds /TBLDDL itself. An item given
            // here wins over the source folder's file, even when its value is empty.
            extraItems.removeAt(i);
            return QString::fromStdString(ParameterItemValue(item));
        }
    }
    // The name is joined on directly, so the source folder has to end in a separator.
    const QString path = m_sourceFolder + "tables_ddl.sql";
    return !m_sourceFolder.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

QString Conversion::prepareTablesDdl(const QString& path) const
{
    if (path.isEmpty())
        return path;
    const QString encoding = identifyEncoding(path);
    if (!isEncodingChangeNeeded(encoding, "System"))
        return path;
    // The converted text goes to the run folder and the user's file stays as it is. If the copy
    // cannot be made, the original path is passed.
    const QString copy = m_runFolder + "/tables_ddl.sql";
    return createEncodedCopyFile(path, copy, encoding, "System") ? copy : path;
}

void Conversion::start()
{
    // Errors of the previous run go first, and listeners hear of it only if there were some.
    if (!m_errors.isEmpty())
    {
        m_errors.clear();
        emit errorsChanged();
    }
    if (m_outputDir.isEmpty() || m_fileList.isEmpty())
    {
        m_output.reset(tr("Incorrect source file or destination path '%1' '%2'")
                           .arg(m_fileList, m_outputDir)
                           .toStdString());
        // The files left out say why the list is empty.
        for (const QString& note : m_notes)
            m_output.appendText(("\n" + note).toStdString());
        // Notes belong to one run, so they are dropped here as well as after a normal start.
        m_notes.clear();
        publishOutput();
        return;
    }

    MigravaInvocation run(programPath());
    run.add(fileListArgument());
    run.add("/DIR=" + Quoted(m_outputDir));
    run.add("/SOURCE=" + optionValue(m_runOptions.value("/SOURCE=")));
    run.add("/TARGET=" + optionValue(m_runOptions.value("/TARGET=")));
    for (const bool isSource : {true, false})
        run.addApiAndDatabase(isSource, m_runOptions.value(MigravaInvocation::apiKey(isSource)),
                              m_runOptions.value(MigravaInvocation::databaseKey(isSource)));
    QStringList extraItems;
    for (const std::string& item : SplitParametersLine(m_extraOptions.toStdString()))
        extraItems << QString::fromStdString(item);
    // Must come before the loop over the extra items, since the lookup can remove one of them.
    const QString tablesDdl = prepareTablesDdl(tablesDdlPath(extraItems));
    if (!tablesDdl.isEmpty())
        run.add("/TBLDDL=" + Quoted(tablesDdl));
    // Passwords go to the program's environment; the echo shows their place.
    for (const QString& item : extraItems)
        run.addItem(item);
    // The environment has to be set before the start below, because a child process receives it
    // when it is created.
    run.applyEnvironment(*this);

    const QString commandLine = run.echo();
    qDebug().noquote() << "Command line: " + commandLine;
    const QByteArray head = ShownBytes(commandLine);
    // Resets the output of the last run, so the left-out files and the notes must be appended
    // after it.
    m_output.reset(std::string(head.constData(), static_cast<size_t>(head.size())));
    for (const QString& file : m_leftOut)
        m_output.appendText(tr("\nNot converted (a name holding \"|\" or a line break cannot be listed): %1")
                                .arg(file)
                                .toStdString());
    for (const QString& note : m_notes)
        m_output.appendText(("\n" + note).toStdString());
    m_notes.clear();
    m_stopper->prepareRun();
    publishOutput();

    if (!ChildProcess::start(programPath(), run.arguments()))
        show(tr("\nCan't start %1: %2\n").arg(programPath(), errorString()));
    // The list serves a single run. Without a new setFiles() call, the next execute() ends at the
    // check at the top.
    m_fileList.clear();
    m_leftOut.clear();
}

void Conversion::readStandardOutput()
{
    const QByteArray bytes = readAllStandardOutput();
    // The result tells whether the error records changed, so errorsChanged is not sent for
    // ordinary output.
    const bool changed = m_output.append(bytes.constData(), static_cast<size_t>(bytes.size()));
    publishOutput();
    if (changed)
        publishErrors();
}
