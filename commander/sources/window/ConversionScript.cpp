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
#include "TextEncodings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ConversionScript::ConversionScript(PanelManager* panelManager, QObject* parent)
    : QObject(parent), m_panelManager(panelManager)
{
}

// QObject would drop the connections too, but only after the members are gone. Cutting them here
// keeps a late signal from reaching a slot that uses the destroyed m_terminatePrompt.
ConversionScript::~ConversionScript()
{
    for (const auto& connection : m_runConnections)
        disconnect(connection);
}

void ConversionScript::convertSelected(int sourceIndex, int targetIndex, const QString& options)
{
    Commander* commander = Commander::instance();
    if (commander->isConversionRunning())
    {
        // While a run is going, the same command toggles its pause; the selection and the
        // arguments are not looked at, and the answer of togglePause() picks the signal.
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
    QString mask;
    for (const QString& path : selected)
    {
        // One folder in the selection is enough for the mask "*.*". With files alone it starts out
        // empty, as masks apply just to the contents of folders: a file selected itself is taken
        // whatever its name.
        if (QFileInfo(path).isDir())
        {
            mask = "*.*";
            break;
        }
    }
    {
        ConversionDialog dialog(nullptr);
        // Leaving on Cancel comes before the run folder is made and before the last run's
        // connections and lists are touched.
        if (!dialog.execConversion(outputFolder, sourceIndex, targetIndex, mask))
            return;
    }
    emit pauseMode(false);
    emit changeConversionIndexes(sourceIndex, targetIndex);

    Conversion* conversion = commander->conversion();
    // Without this, a second run on the same conversion object would have each slot connected
    // twice, and the prompt would be asked twice.
    for (const auto& connection : m_runConnections)
        disconnect(connection);
    m_runConnections = {
        connect(conversion, &Conversion::showTerminateDialog, this, &ConversionScript::showTerminationDialog),
        connect(conversion, &ChildProcess::finished, this, &ConversionScript::hideTerminationDialog)};
    conversion->setOutputDir(outputFolder);
    conversion->setExtraOptions(options);

    const QString encoding = openCommanderSettings()->value("/SRCENC=").toString();
    // Has to come before the files are prepared, because prepareFile builds its copies' paths from
    // m_runFolderPath.
    conversion->setRunFolder(ensureRunFolder());
    const QStringList masks = splitMasks(mask);
    QStringList originals;
    QStringList prepared;
    QStringList unreadable;
    // Puts a file into both lists or neither, so the same index means the same file. A file that
    // could not be prepared is left out and has its note in unreadable.
    const auto add = [&](const QString& file, const QString& relative)
    {
        const QString path = prepareFile(file, relative, encoding, unreadable);
        if (path.isEmpty())
            return;
        originals << file;
        prepared << path;
    };
    for (const QString& item : selected)
    {
        const QFileInfo info(item);
        if (info.isFile())
            add(info.absoluteFilePath(), info.fileName());
        else
        {
            // The folder's name goes in front of the relative paths, for example "Sub/", so that
            // copies from two selected folders do not meet in the run folder.
            for (const FolderFile& file : collectFolderFiles(item, info.fileName() + "/", masks))
                add(file.path, file.relative);
        }
    }
    // Results are named after the selected files, wherever their copies went.
    m_expectedOutputs = ::expectedOutputs(originals, outputFolder);
    // Must stay in step with m_expectedOutputs: inputPath takes the input at the index of the
    // matching output.
    m_inputs = originals;
    conversion->setFiles(prepared);
    conversion->setNotes(unreadable);
    QString api;
    QString db;
    m_panelManager->conversionOptions(true, api, db);
    conversion->setSourceConversionOption(api, db);
    m_panelManager->conversionOptions(false, api, db);
    conversion->setTargetConversionOption(api, db);
    conversion->setSourceFolder(leftFolder);
    conversion->setTargetFolder(m_panelManager->right()->currentPath());
    // Comes last, since the files, notes, options and folders of the run all have to be set before
    // it starts.
    conversion->execute();
}

// Searches the result names of the whole run first and the input names only after that, so a
// result's name wins over an equal input name. Folders are not compared: of two files with the
// same name the first one selected is given.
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

// Makes the folder on the first call and gives the same path until removeRunFolder clears it, even
// when the right panel has moved elsewhere meanwhile.
QString ConversionScript::ensureRunFolder()
{
    if (m_runFolderPath.isEmpty())
        m_runFolderPath = makeRunFolder(m_panelManager->right()->currentPath());
    return m_runFolderPath;
}

// Three outcomes: the file's own path when its encoding already fits, the path of a re-encoded
// copy, or an empty string with the reason added to unreadable.
QString ConversionScript::prepareFile(const QString& file, const QString& relative, const QString& encoding,
                                      QStringList& unreadable)
{
    QFile probe(file);
    // Opened just to learn whether it can be read, so that an unreadable file gets its own note
    // before its encoding is looked for.
    if (!probe.open(QIODevice::ReadOnly))
    {
        unreadable << tr("Not converted (cannot be read): %1").arg(file);
        return QString();
    }
    probe.close();
    const QString detected = identifyEncoding(file);
    if (!isEncodingChangeNeeded(encoding, detected))
        return file;
    // A copy keeps its place below the selected folder, so same-named files stay apart.
    const QString copy = m_runFolderPath + "/" + relative;
    // The checks run from left to right and stop at the first failure: a copy is tried only when
    // there is a run folder and the subfolder for it could be made.
    if (m_runFolderPath.isEmpty() || !QDir().mkpath(QFileInfo(copy).absolutePath()) ||
        !createEncodedCopyFile(file, copy, detected, encoding))
    {
        unreadable << tr("Not converted (no copy in %1 could be written): %2").arg(encoding, file);
        return QString();
    }
    return copy;
}

// Works on the list left by the last convertSelected, so it has to run before the next one
// replaces it. The target direction must be set by then, as its extensions help to find each
// result. Expected files that were not produced are skipped.
void ConversionScript::reencodeResults()
{
    const QString target = openCommanderSettings()->value("/TRGENC=").toString();
    const QStringList extensions =
        Commander::instance()->conversion()->directionExtensions(m_targetDirection);
    for (const QString& expected : m_expectedOutputs)
    {
        const QString result = findResultFile(expected, extensions);
        if (result.isEmpty())
            continue;
        const QString detected = identifyEncoding(result);
        // Input and output are the same path here: the result is re-encoded in place.
        if (isEncodingChangeNeeded(target, detected))
            createEncodedCopyFile(result, result, detected, target);
    }
}

// Clearing the path is what makes the next run create a new folder instead of using the removed
// one.
void ConversionScript::removeRunFolder()
{
    removeRunFolderTree(m_runFolderPath);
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
    // exec() runs its own event loop, so the run can finish while the question is open.
    // hideTerminationDialog then closes it with 1, which is not the value of Yes, and nothing is
    // killed.
    if (m_terminatePrompt.exec() == QMessageBox::Yes)
        Commander::instance()->conversion()->terminate();
}

void ConversionScript::hideTerminationDialog()
{
    // A run's end arrives here whether or not the question was asked, hence the check that it is
    // open.
    if (m_terminatePrompt.isVisible())
        m_terminatePrompt.done(1);
}
