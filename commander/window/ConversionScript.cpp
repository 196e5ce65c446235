// Converting the left panel's selection.
#include "ConversionScript.h"

#include "CommanderSettings.h"
#include "Commander.h"
#include "Conversion.h"
#include "ConversionDialog.h"
#include "ConversionFiles.h"
#include "Panel.h"
#include "PanelManager.h"
#include "RecentFolders.h"
#include "ResponsiveRun.h"
#include "TextEncodings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

// Drives a conversion of the left panel's selection, from the dialog to the re-encoding of the
// results. convertSelected asks for the settings, prepares the files, guards the sources against
// being overwritten and hands everything to the shared Conversion object before starting it. Files
// in an unsuitable encoding are replaced by copies in a run folder, whose path is kept in a member
// until removeRunFolder. The inputs and their expected outputs are kept as parallel lists, which
// inputPath and reencodeResults use.
ConversionScript::ConversionScript(PanelManager* panelManager, QObject* parent)
    : QObject(parent), m_panelManager(panelManager)
{
}

ConversionScript::~ConversionScript()
{
    for (const auto& connection : m_runConnections)
        disconnect(connection);
}

// One entry point for start, pause and resume: while a conversion runs, a call toggles the pause
// and the arguments are not used.
void ConversionScript::convertSelected(int sourceIndex, int targetIndex, const QString& options)
{
    // The files of a run are being prepared: that run is on its way.
    if (m_preparing)
        return;
    Commander* commander = Commander::instance();
    if (commander->isConversionRunning())
    {
        if (commander->togglePause())
            emit pauseMode(true);
        else
            emit conversionMode();
        return;
    }
    const QString leftFolder = m_panelManager->left()->currentPath();
    RecentFolderStorage::instance()->addFolder(leftFolder);
    const QStringList selected = m_panelManager->left()->selectedPaths(false);
    if (selected.isEmpty())
        return;
    QString outputFolder = m_panelManager->right()->currentPath();
    // An empty mask hides the mask row in the dialog. One folder in the selection is enough to
    // show it, because masks apply to files found below folders.
    QString mask;
    for (const QString& path : selected)
    {
        if (QFileInfo(path).isDir())
        {
            mask = "*.*";
            break;
        }
    }
    {
        // The block destroys the dialog, and with it the signal connections of its combo boxes,
        // before the run is prepared.
        ConversionDialog dialog(nullptr);
        if (!dialog.execConversion(outputFolder, sourceIndex, targetIndex, mask))
            return;
    }
    emit pauseMode(false);
    emit changeConversionIndexes(sourceIndex, targetIndex);

    Conversion* conversion = commander->conversion();
    // Connections of the previous run are dropped first; otherwise each signal would call its slot
    // once more with every run.
    for (const auto& connection : m_runConnections)
        disconnect(connection);
    m_runConnections = {
        connect(conversion, &Conversion::showTerminateDialog, this, &ConversionScript::showTerminationDialog),
        connect(conversion, &ChildProcess::finished, this, &ConversionScript::hideTerminationDialog)};
    conversion->setExtraOptions(options);

    const QString encoding = openCommanderSettings()->value("/SRCENC=").toString();
    // Must come before prepareSelection: prepareFile reads the path from the member and does not
    // create the folder itself.
    conversion->setRunFolder(ensureRunFolder());
    const QStringList masks = splitMasks(mask);
    // Thousands of files take seconds to list, probe and copy: the window goes on meanwhile.
    PreparedFiles files;
    // Set before the work starts, because the window handles events meanwhile and another call
    // could arrive in the middle.
    m_preparing = true;
    emit preparing(true);
    runWhileResponsive([&] { files = prepareSelection(selected, masks, encoding, outputFolder); });
    m_preparing = false;
    emit preparing(false);
    // Comes before setOutputDir because it may replace outputFolder and the expected outputs. When
    // the user declines, the copies made so far are removed with the run folder.
    if (!keepSources(files, outputFolder))
    {
        removeRunFolder();
        return;
    }
    conversion->setOutputDir(outputFolder);
    // Results are named after the selected files, wherever their copies went.
    m_expectedOutputs = files.expected;
    // Entry i of m_inputs belongs to entry i of m_expectedOutputs, so the two must be set
    // together.
    m_inputs = files.originals;
    conversion->setFiles(files.prepared);
    conversion->setNotes(files.notes);
    QString api;
    QString db;
    // The flag true reads the options of the source side, false those of the target side; api and
    // db are reused for both.
    m_panelManager->conversionOptions(true, api, db);
    conversion->setSourceConversionOption(api, db);
    m_panelManager->conversionOptions(false, api, db);
    conversion->setTargetConversionOption(api, db);
    conversion->setSourceFolder(leftFolder);
    conversion->setTargetFolder(m_panelManager->right()->currentPath());
    conversion->execute();
}

// Selected files are taken whatever the masks say; folders are searched with them. The result is
// returned rather than stored in members, so the object stays unchanged while the work is under
// way.
ConversionScript::PreparedFiles ConversionScript::prepareSelection(const QStringList& selected,
                                                                   const QStringList& masks,
                                                                   const QString& encoding,
                                                                   const QString& outputFolder) const
{
    PreparedFiles files;
    const auto add = [&](const QString& file, const QString& relative)
    {
        // A file that cannot be prepared goes into neither list and leaves just a note, which
        // keeps originals and prepared in step.
        const QString path = prepareFile(file, relative, encoding, files.notes);
        if (path.isEmpty())
            return;
        files.originals << file;
        files.prepared << path;
    };
    for (const QString& item : selected)
    {
        const QFileInfo info(item);
        if (info.isFile())
            add(info.absoluteFilePath(), info.fileName());
        else
        {
            for (const FolderFile& file : collectFolderFiles(item, info.fileName() + "/", masks))
                add(file.path, file.relative);
        }
    }
    files.expected = ::expectedOutputs(files.originals, outputFolder);
    return files;
}

// Returns true when no source is at risk or the user accepts another folder. On false,
// outputFolder and files are left as they were and the caller gives up the run.
bool ConversionScript::keepSources(PreparedFiles& files, QString& outputFolder)
{
    const QStringList extensions =
        Commander::instance()->conversion()->directionExtensions(m_targetDirection);
    const QStringList replaced = replacedSources(files.originals, files.expected, extensions);
    if (replaced.isEmpty())
        return true;
    // A result written over its own script would lose the script: offer a folder beside them.
    QString folder;
    QStringList expected;
    // Tries "converted", then "converted_2" up to "converted_99". A folder may already exist; it
    // is passed over when a result written there would replace one of the inputs.
    for (int n = 1; n < 100 && folder.isEmpty(); ++n)
    {
        const QString name = n == 1 ? QStringLiteral("converted") : QStringLiteral("converted_%1").arg(n);
        const QString candidate = QDir(outputFolder).filePath(name) + "/";
        runWhileResponsive([&] { expected = ::expectedOutputs(files.originals, candidate); });
        // The test is repeated for the candidate because the selection may include files from that
        // very folder.
        if (replacedSources(files.originals, expected, extensions).isEmpty())
            folder = candidate;
    }
    QStringList names;
    // The message names ten files at most, so a large selection cannot make the box outgrow the
    // screen.
    for (const QString& path : replaced.mid(0, 10))
        names << QDir::toNativeSeparators(path);
    if (replaced.size() > 10)
        names << "...";
    QMessageBox question(
        QMessageBox::Question, tr("Conversion"),
        tr("The converted files would replace %1 source file(s):\n%2\n\n")
                .arg(replaced.size())
                .arg(names.join("\n")) +
            (folder.isEmpty()
                 ? tr("No folder beside them is free: the conversion is cancelled.")
                 : tr("Write them into the folder %1 instead?").arg(QDir::toNativeSeparators(folder))),
        folder.isEmpty() ? QMessageBox::Cancel : QMessageBox::Yes | QMessageBox::Cancel);
    question.setDefaultButton(QMessageBox::Cancel);
    // Closing the box counts as Cancel. mkpath also succeeds when the folder already exists.
    if (question.exec() != QMessageBox::Yes || folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    outputFolder = folder;
    files.expected = expected;
    return true;
}

// Looks for an expected output of that name first, then for an input of that name, and returns the
// full input path or an empty string. When several folders hold the same name, the first in
// selection order is returned.
QString ConversionScript::inputPath(const QString& scriptName) const
{
    for (int i = 0; i < m_expectedOutputs.size(); ++i)
    {
        if (QFileInfo(m_expectedOutputs.at(i)).fileName() == scriptName)
            return m_inputs.value(i);
    }
    for (const QString& input : m_inputs)
    {
        if (QFileInfo(input).fileName() == scriptName)
            return input;
    }
    return QString();
}

// An existing run folder is reused. After a failure the path stays empty, so the next call tries
// again with the folder the right panel then shows.
QString ConversionScript::ensureRunFolder()
{
    if (m_runFolderPath.isEmpty())
        m_runFolderPath = makeRunFolder(m_panelManager->right()->currentPath());
    return m_runFolderPath;
}

// Returns the file itself when its encoding will do, the path of a re-encoded copy when it will
// not, and an empty string plus a note when the file has to be left out.
QString ConversionScript::prepareFile(const QString& file, const QString& relative, const QString& encoding,
                                      QStringList& notes) const
{
    // Opened just to find out whether it can be read, so that an unreadable file gets its own note
    // before its encoding is examined.
    QFile probe(file);
    if (!probe.open(QIODevice::ReadOnly))
    {
        notes << tr("Not converted (cannot be read): %1").arg(file);
        return QString();
    }
    probe.close();
    const QString detected = identifyEncoding(file);
    if (!isEncodingChangeNeeded(encoding, detected))
        return file;
    // The chosen encoding is the one the file is in, unless a byte-order mark says otherwise; the
    // copy is in the code page the migration program reads ("System").
    const QString marked = byteOrderMarkEncoding(file);
    const QString from = marked.isEmpty() ? encoding : marked;
    // A copy keeps its place below the selected folder, so same-named files stay apart.
    const QString copy = m_runFolderPath + "/" + relative;
    QString problem;
    // The run folder is tested first: with an empty path the copy would be aimed at "/" plus the
    // relative path, at the root of the file system.
    if (m_runFolderPath.isEmpty() || !QDir().mkpath(QFileInfo(copy).absolutePath()) ||
        !createEncodedCopyFile(file, copy, from, "System", &problem))
    {
        // No problem text means that the folder was missing or the copy failed without a reason,
        // and the general message is used.
        notes << (problem.isEmpty()
                      ? tr("Not converted (no copy in %1 could be written): %2").arg(encoding, file)
                      : tr("Not converted (%1): %2").arg(problem, file));
        return QString();
    }
    return copy;
}

// Works on the files found on disk, so call it once the results are written. It relies on the
// expected outputs kept from the last run.
void ConversionScript::reencodeResults()
{
    const QString target = openCommanderSettings()->value("/TRGENC=").toString();
    const QStringList extensions =
        Commander::instance()->conversion()->directionExtensions(m_targetDirection);
    for (const QString& expected : m_expectedOutputs)
    {
        const QString result = findResultFile(expected, extensions);
        // Also skips inputs without an expected output, whose entries are empty.
        if (result.isEmpty())
            continue;
        const QString detected = identifyEncoding(result);
        if (!isEncodingChangeNeeded(target, detected))
            continue;
        // A character the target encoding lacks keeps the result as written, never a '?'.
        QString problem;
        // Source and destination are the same path, so the result is rewritten in place. A failure
        // adds a note and the loop goes on with the next file.
        if (!createEncodedCopyFile(result, result, detected, target, &problem))
            Commander::instance()->conversion()->appendNote(
                tr("Not re-encoded into %1 (%2): %3")
                    .arg(target, problem.isEmpty() ? tr("the file could not be rewritten") : problem,
                         result));
    }
}

void ConversionScript::removeRunFolder()
{
    removeRunFolderTree(m_runFolderPath);
    // Clearing the path makes the next ensureRunFolder create a new folder instead of returning
    // the deleted one.
    m_runFolderPath.clear();
}

void ConversionScript::stopConversion()
{
    Commander::instance()->conversion()->stop();
}

void ConversionScript::showTerminationDialog()
{
    m_terminatePrompt.setText(
        tr("Migrava is not responding to Terminate request. Do you want to terminate?"));
    m_terminatePrompt.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // exec keeps handling events while the question is open, so the process can finish in the
    // meantime and hideTerminationDialog can close the box.
    if (m_terminatePrompt.exec() == QMessageBox::Yes)
        Commander::instance()->conversion()->terminate();
}

void ConversionScript::hideTerminationDialog()
{
    // The code 1 differs from QMessageBox::Yes, so the waiting exec returns without leading to
    // terminate.
    if (m_terminatePrompt.isVisible())
        m_terminatePrompt.done(1);
}
