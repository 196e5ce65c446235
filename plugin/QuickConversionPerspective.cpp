/*
 * Runs conversions for the documents of the main window and shows the active one's state in shared
 * tool bars, a raw log and a task list. Each document has its own runner; open connects that
 * runner's signals here, and output or errors from a runner whose document is not active are left
 * out until updateUi rebuilds the views on a tab change. startConversion saves or reverts edits,
 * prepares the source, passes the options and starts the runner, or pauses and resumes a running
 * one. Options live in conversionOptions, which the dialogs edit, loadSettings fills and
 * saveSettings writes, with the password kept apart in the secret store.
 */
#include "QuickConversionPerspective.h"

#include "ConnectionOptionsDialog.h"
#include "ConversionPanel.h"
#include "EdyukGUI.h"
#include "EncodingOptionsDialog.h"
#include "MigrationOptionsDialog.h"
#include "MigravaCli.h"
#include "NewPatternDlg.h"
#include "OptionDlg.h"
#include "PasswordStore.h"
#include "PluginDirections.h"
#include "PluginFiles.h"
#include "PluginSettings.h"
#include "QuickConversionWidget.h"
#include "TextEncodings.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTextBrowser>
#include <QTextCursor>
#include <QThread>
#include <QTimer>

namespace
{

// Also the mark by which conversionChanged recognises a new document, so changing it affects both
// creation and renaming.
const char* const untitledBaseName = "QuickConversion";
// Shared by the whole process and only counted up, so a number once tried is not tried again in
// the session.
int untitledCounter = 0;

// The keys loadSettings reads back. saveSettings writes whatever conversionOptions holds, so a new
// option must be listed here to survive a restart.
const char* const kOptionKeys[] = {"/D", "/U", "/P", "SD", "FD", "SDC", "/PRJF=", "/INI=", "/TBLDDL=", " "};
const char* const kPasswordKey = "/P";
// Set when the password of a session could not be kept beyond it.
const char* const kPasswordNotKeptKey = "PasswordNotKept";

// A read-only docked view, keeping no undo history of what it was given.
template <class View> View* view(const QString& title, const char* name)
{
    auto* shown = new View;
    shown->setObjectName(QLatin1String(name));
    shown->setReadOnly(true);
    shown->setWindowTitle(title);
    shown->document()->setUndoRedoEnabled(false);
    return shown;
}

QString stripExtension(const QString& file)
{
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? file : file.left(dot);
}

// The next new-document name in folder with the extension that names no file yet.
QString nextUntitledName(const QString& folder, const QString& extension)
{
    // The folder must end with "/". The counter is raised before use: with QuickConversion1.sql on
    // disk, the first call for "sql" gives QuickConversion2.sql.
    QString candidate;
    do
        candidate = folder + QLatin1String(untitledBaseName) + QString::number(++untitledCounter) +
                    QLatin1Char('.') + extension;
    while (QFileInfo::exists(candidate));
    return candidate;
}

} // namespace

// The widgets here are handed to tool bars and docks that may delete them first; a QPointer then
// turns null, which is why the methods test the label and the views before use.
class QuickConversionPerspectivePrivate
{
public:
    // The label and the panel belong to the tool-bar groups once handed to them.
    QPointer<QLabel> statusLabel;
    QPointer<ConversionPanel> conversionPanel;
    QAction* runAction = nullptr;
    QAction* stopAction = nullptr;
    // The views belong to the main window's docks once docked.
    QPointer<QPlainTextEdit> rawLog;
    QPointer<QTextBrowser> taskList;
    // What the views show of the active runner: the length of its fixed output, its errors.
    int rawLogFixed = 0;
    // Counts errors handled, including repeats that were not displayed, so it can exceed the size
    // of taskLines.
    int tasksShown = 0;
    // The HTML lines already in the task list, kept so that a repeated error is shown once.
    QSet<QString> taskLines;
    // New output reaches the raw log at most every 100 ms: laying out each chunk alone costs more
    // than the text it adds.
    QTimer rawLogTimer;
};

QuickConversionPerspective::QuickConversionPerspective()
    : parts(std::make_unique<QuickConversionPerspectivePrivate>())
{
    parts->conversionPanel = new ConversionPanel;
    parts->runAction = new QAction(QIcon(QStringLiteral(":/images/start.png")), tr("Run"), this);
    parts->runAction->setObjectName(QStringLiteral("runAction"));
    parts->runAction->setShortcut(QKeySequence(Qt::Key_F5));
    parts->stopAction = new QAction(QIcon(QStringLiteral(":/images/stop.png")), tr("Stop"), this);
    parts->stopAction->setObjectName(QStringLiteral("stopAction"));
    parts->statusLabel = new QLabel;
    parts->statusLabel->setObjectName(QStringLiteral("statusLabel"));
    // The raw log lays out only the lines in sight, so megabytes of output cost no more than a
    // screenful.
    parts->rawLog = view<QPlainTextEdit>(tr("Raw Migrava Log"), "rawLog");
    parts->taskList = view<QTextBrowser>(tr("Task List"), "taskList");
    // Otherwise the browser would try to load the clicked link itself; anchorClicked is still
    // emitted and leads to openUrl.
    parts->taskList->setOpenLinks(false);

    // Single shot, and started in open only while idle: steady output is therefore shown every 100
    // ms, where restarting the timer on each chunk would put the update off until the output
    // paused.
    parts->rawLogTimer.setSingleShot(true);
    parts->rawLogTimer.setInterval(100);
    // The document is looked up when the timer fires, not when the output came, so a tab change in
    // between shows the new document's output.
    connect(&parts->rawLogTimer, &QTimer::timeout, this,
            [this]
            {
                if (QuickConversionWidget* widget = activeDocument())
                    showOutput(&widget->cli());
            });
    connect(parts->taskList, &QTextBrowser::anchorClicked, this, &QuickConversionPerspective::openUrl);
    connect(parts->runAction, &QAction::triggered, this, &QuickConversionPerspective::startConversion);
    connect(parts->stopAction, &QAction::triggered, this, &QuickConversionPerspective::stopConversion);
    connect(parts->conversionPanel, &ConversionPanel::valueChanged, this,
            &QuickConversionPerspective::conversionChanged);

    mvhost::qmdiActionGroup* bar = toolbars[tr("Migrava")];
    bar->addWidget(parts->statusLabel);
    bar->addAction(parts->runAction);
    bar->addAction(parts->stopAction);
    toolbars[tr("MigravaPanel")]->addWidget(parts->conversionPanel);

    // The order matters: the INI file is put in place from the plug-in's folder before its code
    // page is read.
    ensureIniFile(pluginFolder());
    readAnsiCodePage(iniFilePath());
    setDefaultTemplates();

    // The first field is a reference to a member pointer, so the loop below fills the class's own
    // action members, and setRunIcons can later reach menuRunAction.
    const struct
    {
        QAction*& member;
        const char* text;
        const char* icon;
        void (QuickConversionPerspective::*slot)();
        const char* group;
    } entries[] = {
        {menuRunAction, "Run", ":/images/start.png", &QuickConversionPerspective::startConversion,
         "Conversion"},
        {menuStopAction, "Stop", ":/images/stop.png", &QuickConversionPerspective::stopConversion,
         "Conversion"},
        {connectionAction, "Connection...", nullptr, &QuickConversionPerspective::connectionOptions,
         "Options"},
        {migrationAction, "Migration...", nullptr, &QuickConversionPerspective::migrationOptions, "Options"},
        {encodingAction, "Encoding...", ":/images/translate.png",
         &QuickConversionPerspective::showEncodingOptions, "Options"}};
    for (const auto& entry : entries)
    {
        entry.member = new QAction(QString::fromLatin1(entry.text), this);
        if (entry.icon)
            entry.member->setIcon(QIcon(QLatin1String(entry.icon)));
        connect(entry.member, &QAction::triggered, this, entry.slot);
        menus[QLatin1String(entry.group)]->addAction(entry.member);
    }
    loadSettings();
}

QuickConversionPerspective::~QuickConversionPerspective()
{
    // Saving may wait in an event loop (the secret store): no log update may reach the closed
    // window's documents then.
    parts->rawLogTimer.stop();
    // Output arriving while the save waits can start the timer again through the connection made
    // in open; without its own connection a timeout then does nothing.
    parts->rawLogTimer.disconnect();
    saveSettings();
    // Views that a dock has already deleted are null here, and deleting null does nothing; views
    // that were never docked are freed.
    delete parts->rawLog.data();
    delete parts->taskList.data();
}

// The names between percent signs are placeholders that stay in the templates until a path is made
// from them. The constructor sets these values and OptionDlg overwrites them; loading the settings
// leaves them alone.
void QuickConversionPerspective::setDefaultTemplates()
{
    patternDirTemplate = QStringLiteral("%HOMEPATH%/Corvane/Migrava 6.0/Patterns/%NAMESPACE%");
    sourceTestDirTemplate = QStringLiteral("%HOMEPATH%/Corvane/Migrava 6.0/Tests/%SOURCE%/%NAMESPACE%");
    targetTestDirTemplate = QStringLiteral("%HOMEPATH%/Corvane/Migrava 6.0/Tests/%TARGET%/%NAMESPACE%");
    newTargetTestPath.clear();
}

void QuickConversionPerspective::loadSettings()
{
    auto settings = pluginSettings();
    settings->beginGroup(QStringLiteral("Conversion"));
    // Only stored keys enter the map, because runConnectionDialog tells a missing option from an
    // empty one with contains.
    for (const char* key : kOptionKeys)
        if (settings->contains(QLatin1String(key)))
            conversionOptions[QLatin1String(key)] = settings->value(QLatin1String(key)).toString();
    // A password earlier versions left in the group wins; it moves to the secret store at the next save.
    if (!conversionOptions.contains(QLatin1String(kPasswordKey)))
    {
        // An empty answer can mean that no password was set or that the last session could not
        // keep it; the stored flag tells the two apart for askForPasswordNotKept.
        const QString password = readStoredPassword();
        if (!password.isEmpty())
            conversionOptions[QLatin1String(kPasswordKey)] = password;
        else
            passwordNotKept = settings->value(QLatin1String(kPasswordNotKeptKey)).toBool();
    }
    settings->endGroup();
    settings->beginGroup(QStringLiteral("Encoding"));
    sourceEncoding = settings->value(QStringLiteral("/SRCENC="), QStringLiteral("System")).toString();
    targetEncoding = settings->value(QStringLiteral("/TRGENC="), QStringLiteral("System")).toString();
    settings->endGroup();
}

void QuickConversionPerspective::saveSettings()
{
    auto settings = pluginSettings();
    settings->beginGroup(QStringLiteral("Conversion"));
    // The password is left out here and any copy in the group is removed below, so the INI file
    // does not hold it after a save.
    for (auto it = conversionOptions.cbegin(); it != conversionOptions.cend(); ++it)
        if (it.key() != QLatin1String(kPasswordKey))
            settings->setValue(it.key(), it.value());
    settings->remove(QLatin1String(kPasswordKey));
    // The loop writes only what the map holds, and migrationOptions takes a cleared entry out of
    // the map. Without this removal the old DDL path would return at the next start.
    if (conversionOptions.value(QStringLiteral("/TBLDDL=")).isEmpty())
        settings->remove(QStringLiteral("/TBLDDL="));
    // Without a secret store the password goes with the session: the next one asks for it again
    // rather than run without it.
    const QString password = conversionOptions.value(QLatin1String(kPasswordKey));
    // Called with an empty password too, since that removes a stored one.
    const bool kept = storePassword(password);
    // The flag is set when a password is lost with the session, and stays set while the user has
    // not yet entered it again. Once a store answers, or when there was no password to lose, it is
    // removed.
    if (!kept && (!password.isEmpty() || passwordNotKept))
        settings->setValue(QLatin1String(kPasswordNotKeptKey), true);
    else
        settings->remove(QLatin1String(kPasswordNotKeptKey));
    settings->endGroup();
    settings->beginGroup(QStringLiteral("Encoding"));
    settings->setValue(QStringLiteral("/SRCENC="), sourceEncoding);
    settings->setValue(QStringLiteral("/TRGENC="), targetEncoding);
    settings->endGroup();
    settings->sync();
}

QIcon QuickConversionPerspective::icon() const
{
    return QIcon();
}

QString QuickConversionPerspective::title() const
{
    return QStringLiteral("Quick Conversion");
}

// Neither this nor accepts looks at the path: any file is taken, at the same rating.
int QuickConversionPerspective::rating(const QString&) const
{
    return 4;
}

bool QuickConversionPerspective::accepts(const QString&) const
{
    return true;
}

mvhost::qmdiClient* QuickConversionPerspective::open(const QString& file)
{
    qDebug() << "QuickConversionPerspective::open" << file;
    // The document starts with the encodings now in force; later changes reach it through
    // showEncodingOptions and startConversion.
    auto* widget = new QuickConversionWidget(file, sourceEncoding, targetEncoding, newTargetTestPath, this);
    // The target test path is meant for one document. Left in place, it would also be given to the
    // next file opened.
    newTargetTestPath.clear();
    widget->setPerspective(this);
    // A new document takes over the conversion shown in the panel, so the panel does not change
    // when updateUi reads it back from the runner.
    widget->cli().setConversion(parts->conversionPanel->currentValue());
    if (mainWindow())
        connect(mainWindow()->workspace(), &mvhost::qmdiWorkspace::indexChanged, widget,
                &QuickConversionWidget::activeWidgetChanged);
    MigravaCli* cli = &widget->cli();
    connect(cli, &ChildProcess::started, this, &QuickConversionPerspective::updateUi);
    connect(cli, &ChildProcess::finished, this, &QuickConversionPerspective::updateUi);
    connect(cli, &MigravaCli::standardOutputChanged, this,
            [this]
            {
                // Only starts an idle timer; the chunks that follow within the interval are shown
                // by the same update.
                if (!parts->rawLogTimer.isActive())
                    parts->rawLogTimer.start();
            });
    // The runner is passed along because a document in the background can report errors too;
    // showTasks compares it with the active one.
    connect(cli, &MigravaCli::errorsChanged, this, [this, cli] { showTasks(cli); });
    // The runner's request is answered with Terminate directly, without asking the user.
    connect(cli, &MigravaCli::ShowTerminateDialog, cli, &MigravaCli::Terminate);
    return widget;
}

QString QuickConversionPerspective::currentExtension() const
{
    // The first of the joined extensions: "sql,pks" gives "sql". An unknown direction gives an
    // empty string, since splitting an empty text still yields one empty part.
    return directionExtensions(parts->conversionPanel->currentValue().first).split(QLatin1Char(',')).first();
}

mvhost::qmdiClient* QuickConversionPerspective::createEmptyClient(mvhost::qmdiClientFactory*)
{
    const QString folder = defaultSourceFolder();
    QDir().mkpath(folder);
    const QString extension = currentExtension();
    qDebug() << "QuickConversionPerspective::createEmptyClient";
    const QString file = nextUntitledName(folder, extension);
    // Opening for writing creates the empty file, so the name is taken and the main window has a
    // file to open.
    QFile(file).open(QIODevice::WriteOnly);
    if (mainWindow())
        mainWindow()->openFile(file);
    // The document comes into being through openFile, so there is no client to hand back here.
    return nullptr;
}

void QuickConversionPerspective::setMainWindow(mvhost::qmdiMainWindow* window)
{
    // The base class goes first, so that mainWindow is up to date for the slots connected below.
    qmdiPerspective::setMainWindow(window);
    if (!window)
        return;
    qDebug() << "QuickConversionPerspective::setMainWindow" << window << window->workspace();
    connect(window->workspace(), &mvhost::qmdiWorkspace::indexChanged, this,
            &QuickConversionPerspective::updateUi);
    // Only this kind of window has the extra docks. In another one the views stay without a parent
    // and the destructor frees them.
    if (auto* gui = dynamic_cast<mvhost::EdyukGUI*>(window))
    {
        gui->insertExtraDockWidget(parts->rawLog, true);
        gui->insertExtraDockWidget(parts->taskList, true);
    }
}

// Applies the panel's conversion to the active document. A document still under its new-document
// name also changes its extension to suit the source language, both in the file name and on its
// tab; other documents keep their name.
void QuickConversionPerspective::conversionChanged(const QPair<QString, QString>& value)
{
    auto* widget =
        mainWindow() ? qobject_cast<QuickConversionWidget*>(mainWindow()->activeWindow()) : nullptr;
    qDebug() << "QuickConversionPerspective::conversionChanged" << (widget ? &widget->cli() : nullptr)
             << value.first << value.second;
    if (!widget)
        return;
    widget->cli().setConversion(value);
    // Read from the panel, not from value, so whoever emits valueChanged by hand must set the
    // panel first, as openPatternTest does.
    const QString extension = currentExtension();
    const QString file = widget->fileName();
    if (file.contains(QLatin1String(untitledBaseName)))
    {
        // QuickConversion3.sql becomes QuickConversion3.pks when the new extension is pks; with
        // the extension unchanged the name is the same and nothing is renamed.
        QString renamed = stripExtension(file) + QLatin1Char('.') + extension;
        // A name of an earlier start may already be taken: the document takes the next free number.
        if (renamed != file && QFileInfo::exists(renamed))
            renamed = nextUntitledName(QFileInfo(file).absolutePath() + QLatin1Char('/'), extension);
        if (renamed != file)
        {
            widget->changeSourceFile(renamed);
            // The index is -1 when the workspace has no tab for the document.
            const int tab = mainWindow()->workspace()->indexOf(widget);
            if (tab >= 0)
                mainWindow()->workspace()->setTabText(tab, widget->name());
        }
    }
    widget->setConversion(widget->cli().conversion());
}

void QuickConversionPerspective::createNewPatternFromPerspective()
{
    const QPair<QString, QString> pair = parts->conversionPanel->currentValue();
    NewPatternDlg dialog(pair.first, pair.second, this);
    if (mainWindow())
    {
        // The flags are passed again because setParent with a parent alone clears them, and the
        // dialog would become a plain child inside the main window.
        dialog.setParent(mainWindow(), dialog.windowFlags());
    }
    dialog.exec();
}

void QuickConversionPerspective::openOptionsFromPerspective()
{
    OptionDlg dialog(this);
    if (mainWindow())
        dialog.setParent(mainWindow(), dialog.windowFlags());
    dialog.exec();
}

void QuickConversionPerspective::openPatternTest(const QString& file, const QString& source,
                                                 const QString& target)
{
    // Opened first, so that the signal below acts on this document as the active one.
    if (mainWindow())
        mainWindow()->openFile(file);
    // The panel is set before the signal because conversionChanged takes the extension from the
    // panel.
    parts->conversionPanel->setValue({source, target});
    emit parts->conversionPanel->valueChanged({source, target});
}

QuickConversionWidget* QuickConversionPerspective::activeDocument() const
{
    // The cast gives null for a window of another kind, so callers need a single test for "no
    // conversion document".
    return mainWindow() ? qobject_cast<QuickConversionWidget*>(mainWindow()->activeWindow()) : nullptr;
}

// Rebuilds the shared views for the active document. It runs on tab changes and when a runner
// starts or finishes, and starts from nothing because the views may still show another runner.
void QuickConversionPerspective::updateUi()
{
    QuickConversionWidget* widget = activeDocument();
    MigravaCli* cli = widget ? &widget->cli() : nullptr;
    qDebug() << "QuickConversionPerspective::updateUi" << cli << QThread::currentThreadId();
    if (parts->statusLabel)
        parts->statusLabel->setText(cli ? tr("Quick Conversion") : QString());
    if (!parts->taskList || !parts->rawLog)
        return;
    // The counters are cleared together with the views; a leftover count would make showTasks or
    // showOutput skip the beginning of the new runner's data.
    parts->taskList->clear();
    parts->taskLines.clear();
    parts->tasksShown = 0;
    parts->rawLog->clear();
    parts->rawLogFixed = 0;
    if (!cli)
    {
        // Without an active document the panel shows no conversion.
        parts->conversionPanel->setValue({QString(), QString()});
        return;
    }
    showTasks(cli);
    showOutput(cli);
    parts->conversionPanel->setValue(cli->conversion());
    widget->setConversion(cli->conversion());
}

void QuickConversionPerspective::showTasks(MigravaCli* cli)
{
    // Errors of a background runner are dropped here without loss: updateUi reads the whole list
    // again when its document becomes active.
    QuickConversionWidget* widget = activeDocument();
    if (!parts->taskList || !widget || &widget->cli() != cli)
        return;
    const QList<ConversionError> errors = cli->errors();
    // A shorter list than the one shown means that the runner has begun a new one, so the view
    // starts again too.
    if (errors.size() < parts->tasksShown)
    {
        parts->taskList->clear();
        parts->taskLines.clear();
        parts->tasksShown = 0;
    }
    QString added;
    // Only the new entries are handled: with 3 shown and 5 in the list, indexes 3 and 4 are added.
    for (int i = parts->tasksShown; i < errors.size(); ++i)
    {
        const ConversionError& error = errors[i];
        const QString href = QString::fromLatin1(QUrl::toPercentEncoding(error.script, "/")) +
                             QLatin1Char('#') + QString::number(error.line);
        // One pass: a "%" of a name must not take a later argument.
        const QString line = QStringLiteral("<div><a href=\"%1\">%2:%3</a> %4</div>")
                                 .arg(href.toHtmlEscaped(), error.script.toHtmlEscaped(),
                                      QString::number(error.line), error.message.toHtmlEscaped());
        if (!parts->taskLines.contains(line))
        {
            parts->taskLines.insert(line);
            added += line;
        }
    }
    // Counts the repeats as well, so they are not examined again at the next signal.
    parts->tasksShown = errors.size();
    if (added.isEmpty())
        return;
    // A cursor of its own on the document leaves the view's cursor and selection where the user
    // put them.
    QTextCursor cursor(parts->taskList->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertHtml(added);
}

// Brings the raw log up to date with the active runner. The start of the output, up to
// fixedOutputLength, no longer changes; what follows may still be rewritten and is replaced as a
// whole at each update.
void QuickConversionPerspective::showOutput(MigravaCli* cli)
{
    QuickConversionWidget* widget = activeDocument();
    if (!parts->rawLog || !widget || &widget->cli() != cli)
        return;
    // Only the part that may have changed is replaced; the view keeps the rest.
    if (cli->fixedOutputLength() < parts->rawLogFixed)
    {
        parts->rawLog->clear();
        parts->rawLogFixed = 0;
    }
    // With 500 fixed characters shown, everything from position 500 to the end is selected and
    // replaced by the output from 500 on. This needs document positions to match output offsets,
    // so nothing else may be inserted into this view.
    QTextCursor cursor(parts->rawLog->document());
    cursor.setPosition(parts->rawLogFixed);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(cli->standardOutputFrom(parts->rawLogFixed));
    // The new fixed length is where the next update starts; the tail beyond it is shown now and
    // replaced then.
    parts->rawLogFixed = cli->fixedOutputLength();
    parts->rawLog->moveCursor(QTextCursor::End);
    // Making the cursor visible may leave the last line cut off at the bottom.
    QScrollBar* bar = parts->rawLog->verticalScrollBar();
    bar->setValue(bar->maximum());
}

// Returns true when the run may go on: there is no active document, nothing was edited, or the
// edits were saved or discarded. Cancel, Escape and closing the box return false.
bool QuickConversionPerspective::askToSaveBeforeRun(const QString& message)
{
    QuickConversionWidget* widget = activeDocument();
    if (!widget || !widget->isSourceModified())
        return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Migrava Tavoro"), message,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, mainWindow());
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec())
    {
    case QMessageBox::Save:
        widget->save();
        return true;
    case QMessageBox::Discard:
        // Discarding also takes the edits out of the document, so it shows the text that is
        // converted.
        widget->revertSource();
        return true;
    default:
        return false;
    }
}

// Running shows the pause picture, since pressing the button then pauses; stopped or paused shows
// the start picture. The tool bar and the menu have separate actions, so both are set.
void QuickConversionPerspective::setRunIcons(bool running)
{
    const QIcon icon(running ? QStringLiteral(":/images/pause.png") : QStringLiteral(":/images/start.png"));
    parts->runAction->setIcon(icon);
    menuRunAction->setIcon(icon);
}

// panelOption fills api and db for the side asked for, so startConversion calls this once for the
// source and once for the target.
void QuickConversionPerspective::passConversionOption(MigravaCli& cli, bool isSource)
{
    QString api;
    QString db;
    parts->conversionPanel->panelOption(api, db, isSource);
    cli.setConversionOption(api, db, isSource);
}

// A path entered in the options wins and is taken without a look at the disk. Otherwise
// tables_ddl.sql beside the active document's source is used if it exists; an empty result means
// that the run gets no such option.
QString QuickConversionPerspective::tablesDdlFile()
{
    const QString given = conversionOptions[QStringLiteral("/TBLDDL=")];
    if (!given.isEmpty())
        return given;
    QuickConversionWidget* widget = activeDocument();
    if (!widget)
        return QString();
    const QString path =
        QFileInfo(QFileInfo(widget->sourceFileName()).absolutePath(), QStringLiteral("tables_ddl.sql"))
            .filePath();
    return QFileInfo::exists(path) ? path : QString();
}

void QuickConversionPerspective::passTablesDdlFile(const QString& path)
{
    QuickConversionWidget* widget = activeDocument();
    if (path.isEmpty() || !widget)
        return;
    QString passed = path;
    const QString encoding = identifyEncoding(path);
    // A file already in the system encoding is passed as it is; otherwise a converted copy in the
    // document's temporary folder is passed and the user's file stays unchanged.
    if (encodingsDiffer(QStringLiteral("System"), encoding))
    {
        const QString folder = widget->temporaryFolder();
        const QString copy = folder + QStringLiteral("/tables_ddl.sql");
        // Without a folder or a finished copy this option is not set here, and the run still goes
        // on.
        if (folder.isEmpty() || !createEncodedCopyFile(path, copy, encoding, QStringLiteral("System")))
            return;
        passed = copy;
    }
    // startConversion calls this after setMigrationOptions, which gets the path as entered, so the
    // quoted path or that of the copy is set last.
    widget->cli().setOption(QStringLiteral("/TBLDDL="), QStringLiteral("\"%1\"").arg(passed));
}

// Starts the active document's runner, or pauses and resumes it when it is already running. The
// steps before the start can each end the call: no document, Cancel in the save question, or
// Cancel in the password dialog.
void QuickConversionPerspective::startConversion()
{
    QuickConversionWidget* widget = activeDocument();
    if (!widget)
        return;
    const QString message =
        QStringLiteral("The document %1 has been modified.<br/>Save changes to the file before conversion?")
            .arg(widget->name());
    if (!askToSaveBeforeRun(message))
        return;
    MigravaCli& cli = widget->cli();
    if (cli.state() != QProcess::NotRunning)
    {
        // notPaused holds the state before the press: true suspends, turns false and offers
        // "Resume"; the next press passes false and continues the run.
        cli.suspend(notPaused);
        notPaused = !notPaused;
        setRunIcons(notPaused);
        parts->runAction->setToolTip(notPaused ? tr("Run") : tr("Resume"));
        return;
    }
    if (!askForPasswordNotKept())
        return;
    // The run's INI names the code page Migrava reads, and so the one "System" means here.
    readAnsiCodePage(runIniFile(conversionOptions.value(QStringLiteral("/INI="))));
    widget->setTargetEncoding(targetEncoding);
    // Comes after the save question and after the code page is read, because it works on the saved
    // text and on the current meaning of "System".
    widget->prepareEncodedSource();
    notPaused = true;
    setRunIcons(true);
    // The runner serves many runs of one document. Without the disconnect each run would add a
    // connection, and finishedSlot would run several times at one finish.
    disconnect(&cli, &ChildProcess::finished, this, &QuickConversionPerspective::finishedSlot);
    connect(&cli, &ChildProcess::finished, this, &QuickConversionPerspective::finishedSlot);
    passConversionOption(cli, true);
    passConversionOption(cli, false);
    // The options are set before start, which takes only the target path.
    cli.setMigrationOptions(conversionOptions);
    passTablesDdlFile(tablesDdlFile());
    cli.start(widget->targetFilePath());
    if (!cli.waitForStarted(100))
    {
        qDebug() << tr("Error starting conversion");
        QMessageBox::warning(mainWindow(), QStringLiteral("Migrava Tavoro"), cli.errorString());
        // Qt sends no finished signal for a process that failed to start, so the buttons and the
        // document are reset by hand.
        finishedSlot();
        widget->conversionFinished();
    }
}

void QuickConversionPerspective::stopConversion()
{
    QuickConversionWidget* widget = activeDocument();
    qDebug() << "QuickConversionPerspective::stopConversion" << (widget ? &widget->cli() : nullptr);
    // Stops the active document's runner only; the button states follow when it finishes.
    if (widget)
        widget->cli().stop();
}

void QuickConversionPerspective::openUrl(const QUrl& url)
{
    qDebug() << "QuickConversionPerspective::openUrl" << url << url.path() << url.fragment();
    QuickConversionWidget* widget = activeDocument();
    if (!widget)
    {
        QMessageBox::warning(
            nullptr, QString(),
            QStringLiteral("Error void QuickConversionPerspective::openUrl(const QUrl &url)"));
        return;
    }
    // Only the fragment counts. The task list shows the active document's errors alone, so the
    // line number is one of that document.
    if (!url.fragment().isEmpty())
        widget->goToSourceLine(url.fragment());
}

void QuickConversionPerspective::finishedSlot()
{
    // Each run starts unpaused: a stop while paused must not invert the next toggle.
    notPaused = true;
    // Undoes what startConversion set on the buttons, after a normal end, a stop or a failed
    // start.
    setRunIcons(false);
    parts->runAction->setToolTip(tr("Run"));
}

void QuickConversionPerspective::connectionOptions()
{
    // The note is empty when a secret store answers; otherwise it tells the user before the
    // password is typed.
    runConnectionDialog(passwordStoreAvailable()
                            ? QString()
                            : tr("No secret service runs: the password is kept only until the IDE "
                                 "closes, and asked for again at the next run after that."));
}

// Returns true when there is nothing to ask: no password was lost, no data source is set, or a
// password is already there. Only a cancelled dialog returns false, and startConversion then gives
// up the run.
bool QuickConversionPerspective::askForPasswordNotKept()
{
    if (!passwordNotKept || conversionOptions.value(QStringLiteral("/D")).isEmpty() ||
        !conversionOptions.value(QLatin1String(kPasswordKey)).isEmpty())
        return true;
    return runConnectionDialog(tr("No secret service ran when the IDE closed, so the password was not "
                                  "kept: enter it again to connect."));
}

bool QuickConversionPerspective::runConnectionDialog(const QString& note)
{
    // A user DSN is the default while nothing is stored; after that "1" means user and another
    // value does not.
    bool userDsn = true;
    if (conversionOptions.contains(QStringLiteral("SDC")))
        userDsn = conversionOptions.value(QStringLiteral("SDC")) == QLatin1String("1");
    // The kind of DSN goes in at construction, before selectDsn picks a name.
    ConnectionOptionsDialog dialog(mainWindow(), userDsn);
    if (conversionOptions.contains(QStringLiteral("SD")))
        dialog.selectDsn(conversionOptions.value(QStringLiteral("SD")));
    if (conversionOptions.contains(QStringLiteral("FD")))
        dialog.setFileDsn(conversionOptions.value(QStringLiteral("FD")));
    if (conversionOptions.contains(QStringLiteral("/P")))
        dialog.setPassword(conversionOptions.value(QStringLiteral("/P")));
    if (conversionOptions.contains(QStringLiteral("/U")))
        dialog.setUserName(conversionOptions.value(QStringLiteral("/U")));
    dialog.setPasswordNote(note);
    // With a user name but no password, the password is the field left to fill in, so typing can
    // start there.
    if (dialog.lePassword->text().isEmpty() && !dialog.leUserName->text().isEmpty())
        dialog.lePassword->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Accepting settles the question even with an empty password, so the next run does not ask
    // again.
    passwordNotKept = false;
    // All six values are stored, empty ones included, so the dialog opens next time as it was
    // left.
    conversionOptions[QStringLiteral("/D")] = dialog.dataSource();
    conversionOptions[QStringLiteral("/P")] = dialog.password();
    conversionOptions[QStringLiteral("/U")] = dialog.userName();
    conversionOptions[QStringLiteral("SD")] = dialog.dsn();
    conversionOptions[QStringLiteral("FD")] = dialog.fileDsn();
    conversionOptions[QStringLiteral("SDC")] =
        dialog.rbSetUserDSN->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return true;
}

void QuickConversionPerspective::migrationOptions()
{
    MigrationOptionsDialog dialog(mainWindow());
    // One row ties an option key to the dialog's setter and getter; the loops before and after
    // exec both use it, so a new field needs only a new row.
    const struct
    {
        const char* key;
        void (MigrationOptionsDialog::*set)(const QString&);
        QString (MigrationOptionsDialog::*get)() const;
    } fields[] = {{"/PRJF=", &MigrationOptionsDialog::setProjectPath, &MigrationOptionsDialog::projectPath},
                  {"/INI=", &MigrationOptionsDialog::setIniPath, &MigrationOptionsDialog::iniPath},
                  {"/TBLDDL=", &MigrationOptionsDialog::setDdlPath, &MigrationOptionsDialog::ddlPath},
                  {" ", &MigrationOptionsDialog::setExtraOptions, &MigrationOptionsDialog::extraOptions}};
    for (const auto& field : fields)
    {
        if (conversionOptions.contains(QLatin1String(field.key)))
            (dialog.*field.set)(conversionOptions.value(QLatin1String(field.key)));
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const auto& field : fields)
    {
        // An emptied field takes its key out of the map rather than leaving an empty option to be
        // passed to the runner.
        const QString value = (dialog.*field.get)();
        if (value.isEmpty())
            conversionOptions.remove(QLatin1String(field.key));
        else
            conversionOptions[QLatin1String(field.key)] = value;
    }
}

// Like askToSaveBeforeRun, but the only way on with edits is to discard them. True also stands for
// no active document or no edits.
bool QuickConversionPerspective::askToDiscardBeforeEncoding(const QString& message)
{
    QuickConversionWidget* widget = activeDocument();
    if (!widget || !widget->isSourceModified())
        return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Migrava Tavoro"), message,
                    QMessageBox::Discard | QMessageBox::Cancel, mainWindow());
    box.setDefaultButton(QMessageBox::Discard);
    box.setEscapeButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Discard)
        return false;
    // The edits are gone from here on, even if the encoding dialog is then cancelled.
    widget->revertSource();
    return true;
}

void QuickConversionPerspective::showEncodingOptions()
{
    if (QuickConversionWidget* widget = activeDocument())
    {
        const QString message =
            QStringLiteral("The document %1 has been modified.<br/>Discard changes to the file before "
                           "changing encoding?")
                .arg(widget->name());
        if (!askToDiscardBeforeEncoding(message))
            return;
    }
    EncodingOptionsDialog dialog(mainWindow());
    if (!sourceEncoding.isEmpty())
        dialog.setSourceEncoding(sourceEncoding);
    if (!targetEncoding.isEmpty())
        dialog.setTargetEncoding(targetEncoding);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Kept for documents opened later, and written by saveSettings.
    sourceEncoding = dialog.sourceEncoding();
    targetEncoding = dialog.targetEncoding();
    // Looked up again because the dialog ran its own event loop, in which the active document may
    // have changed.
    QuickConversionWidget* widget = activeDocument();
    // Only a real change of the source encoding reaches the open document here; the target
    // encoding is handed over when startConversion runs.
    if (widget && encodingsDiffer(sourceEncoding, widget->sourceEncoding()))
        widget->setSourceEncoding(sourceEncoding);
}
