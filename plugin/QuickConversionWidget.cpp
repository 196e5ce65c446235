/*
 * Shows one document of the plug-in as two editors in a splitter, the editable source and the
 * read-only converted target, and drives a conversion run for it. Before a run the source may be
 * swapped for a re-encoded copy or a file holding the selected text, both in a temporary folder
 * made on demand. The runner's started signal stamps the start time; its finished signal leads
 * through runFinished() to conversionFinished(), which looks for a file written since that time,
 * loads it and removes the copies. Font size, layout and the source-target pairing are kept in
 * settings, so they outlive the document.
 */
#include "QuickConversionWidget.h"

#include "CodeEditWrap.h"
#include "ConversionFiles.h"
#include "EdyukGUI.h"
#include "Edit.h"
#include "MigravaCli.h"
#include "PluginDirections.h"
#include "PluginFiles.h"
#include "PluginSettings.h"
#include "QCodeEdit.h"
#include "QEditor.h"
#include "QuickConversionPerspective.h"

#include <QAction>
#include <QActionGroup>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>
#include <QSplitter>
#include <QTextBrowser>

// State of one document. The editors and the results browser are raw pointers that the widget's
// destructor deletes; the runner and the key binding are held by value and die with this object,
// after that destructor's body has run.
class QuickConversionWidgetPrivate : public QObject
{
public:
    // A QPointer, so it reads as null if something else, such as a dock, has already destroyed the
    // browser.
    QPointer<QTextBrowser> searchResults;
    MigravaCli cli;
    CodeEditWrap* source = nullptr;
    CodeEditWrap* target = nullptr;
    // One scheme serves both editors, and setConversion() hands out its address, so it has to live
    // as long as they do.
    QFormatScheme formatScheme;
    // The conversion pair as given to setConversion(). findConvertedFile() and
    // findConvertedFileByExtension() compare these exact strings, so they must not be replaced by
    // command-line names.
    QString sourceDatabase;
    QString targetDatabase;
    // True while this document is the active one. It lets activeWidgetChanged() add or remove the
    // results dock just once per change.
    bool active = false;
    // Bound to both editors, so Ctrl+S saves from either pane.
    Input input;
    QActionGroup* layoutGroup = nullptr;
    std::unique_ptr<QMenu> layoutMenu;
};

QString Input::id() const
{
    return Edit::id();
}

QString Input::name() const
{
    return Edit::name();
}

// Tests the modifiers with a mask, so Ctrl+Shift+S saves as well. The result is false even for the
// save key: the binding reports the event and does not claim it.
bool Input::keyPressEvent(QKeyEvent* event, QEditor*)
{
    if (event->key() == Qt::Key_S && (event->modifiers() & Qt::ControlModifier))
        emit SaveText();
    return false;
}

namespace
{

// Gives null when there is no perspective, no main window, or a main window of another type;
// callers test the result before touching the docks.
mvhost::EdyukGUI* guiOf(QuickConversionPerspective* perspective)
{
    return perspective ? dynamic_cast<mvhost::EdyukGUI*>(perspective->mainWindow()) : nullptr;
}

} // namespace

// The order matters: editors come before the actions and connections that use them, each encoding
// is set before its file is loaded, and the source's file name is set before pairTargetFile()
// looks up the pair under name().
QuickConversionWidget::QuickConversionWidget(const QString& sourceFile, const QString& sourceEncoding,
                                             const QString& targetEncoding, const QString& target,
                                             QuickConversionPerspective* owner)
    : perspective(owner), sourceEncodingName(sourceEncoding), targetEncodingName(targetEncoding)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("QuickConversionWidget"));
    resize(523, 200);
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    hbox = new QSplitter(this);
    hbox->setObjectName(QStringLiteral("hbox"));
    hbox->setOrientation(Qt::Vertical);
    hbox->setOpaqueResize(false);
    hbox->setHandleWidth(3);
    hbox->setChildrenCollapsible(false);
    horizontalLayout->addWidget(hbox);
    setWindowTitle(tr("Quick Conversion"));

    d = std::make_unique<QuickConversionWidgetPrivate>();
    d->source = new CodeEditWrap(this);
    d->target = new CodeEditWrap(this);
    d->source->editor()->setObjectName(QStringLiteral("sourceEditor"));
    d->target->editor()->setObjectName(QStringLiteral("targetEditor"));
    d->source->addPanels(true, this);
    d->target->addPanels(false, this);
    d->target->editor()->setFlag(QEditor::ReadOnly, true);
    d->source->synchronizeWith(d->target);
    for (const char* name : {"find", "replace"})
        if (QAction* action = d->source->editor()->action(QLatin1String(name)))
            menus[QStringLiteral("&Edit")]->addAction(action);

    // Created without a parent because it moves in and out of the main window's docks; the
    // destructor deletes it.
    d->searchResults = new QTextBrowser;
    d->searchResults->setObjectName(QStringLiteral("searchResults"));
    // Without this the browser would try to follow a clicked "#line" link itself; the click goes
    // to the source editor instead.
    d->searchResults->setOpenLinks(false);
    d->searchResults->setReadOnly(true);
    d->searchResults->setWindowTitle(tr("Search Results"));
    connect(d->searchResults, &QTextBrowser::anchorClicked, d->source,
            QOverload<const QUrl&>::of(&CodeEditWrap::openUrl));

    d->layoutGroup = new QActionGroup(this);
    d->layoutGroup->setExclusive(true);
    QAction* vertical = d->layoutGroup->addAction(QIcon(QStringLiteral(":/images/view-split-top-bottom.png")),
                                                  QStringLiteral("Vertical"));
    QAction* horizontal = d->layoutGroup->addAction(
        QIcon(QStringLiteral(":/images/view-split-left-right.png")), QStringLiteral("Horizontal"));
    vertical->setCheckable(true);
    horizontal->setCheckable(true);
    d->layoutMenu = std::make_unique<QMenu>(tr("Layout"));
    d->layoutMenu->addActions(d->layoutGroup->actions());
    d->layoutMenu->menuAction()->setMenuRole(QAction::PreferencesRole);
    QSettings settings;
    // Triggering sets the check mark in the exclusive group. The group is connected to
    // layoutChanged() further down, so this does not write the setting, and the direct call below
    // applies the stored layout.
    if (settings.value(QStringLiteral("layout")).toString() == QLatin1String("Horizontal"))
        horizontal->trigger();
    else
        vertical->trigger();
    layoutChanged();
    menus[QStringLiteral("&View")]->addAction(d->layoutMenu->menuAction());
    toolbars[QStringLiteral("&View")]->addAction(vertical);
    toolbars[QStringLiteral("&View")]->addAction(horizontal);
    connect(d->layoutGroup, &QActionGroup::triggered, this, &QuickConversionWidget::layoutChanged);

    hbox->addWidget(d->source->editor());
    hbox->addWidget(d->target->editor());
    connect(&d->cli, &ChildProcess::finished, this, &QuickConversionWidget::runFinished);
    connect(&d->cli, &ChildProcess::started, this, &QuickConversionWidget::conversionStarted);
    connect(&d->cli, &MigravaCli::checkSelection, this, &QuickConversionWidget::checkSelectionSlot);
    createViewActions();

    // Set before load(), so that the file is read with the chosen codec.
    setSourceEncoding(sourceEncoding);
    d->source->editor()->load(sourceFile);
    d->source->editor()->setFileName(sourceFile);
    setFileName(sourceFile);
    d->cli.setSourceFile(sourceFile);
    d->active = false;

    d->source->editor()->addInputBinding(&d->input);
    d->target->editor()->addInputBinding(&d->input);
    d->source->editor()->installEventFilter(this);
    d->target->editor()->installEventFilter(this);
    connect(&d->input, &Input::SaveText, this, &QuickConversionWidget::saveSlot);

    pairTargetFile(target);
    if (!targetFile.isEmpty())
    {
        setTargetEncoding(targetEncoding);
        d->target->editor()->setFileName(targetFile);
        d->target->editor()->load(targetFile);
        // From here on findConvertedFile() tries the paired file first.
        targetLoaded = true;
    }
    selectionConverted = false;
    fileDiff.Init(toolbars[QStringLiteral("&View")], d->source->codeEdit(), d->target->codeEdit());
}

// The order matters: the dock lets go of the browser before it is deleted, and the key binding is
// taken off both editors while it still exists, since it is a member of the private object.
QuickConversionWidget::~QuickConversionWidget()
{
    QSettings().setValue(QStringLiteral("SizeFont"), d->source->editor()->GetSizeFont());
    // The perspective hears of no change from a document that is going: its main window may be going too.
    if (perspective)
        d->cli.disconnect(perspective);
    d->cli.clearOutput();
    if (mvhost::EdyukGUI* gui = guiOf(perspective))
        gui->removeExtraDockWidget(d->searchResults);
    d->source->editor()->removeInputBinding(&d->input);
    d->target->editor()->removeInputBinding(&d->input);
    delete d->searchResults.data();
    delete d->source;
    delete d->target;
}

// A given target is stored under name() and replaces the remembered one. An empty target falls
// back to the remembered one and leaves the setting as it is, so targetFile stays empty only when
// neither exists.
void QuickConversionWidget::pairTargetFile(const QString& target)
{
    auto settings = pluginSettings();
    settings->beginGroup(QStringLiteral("Patterns"));
    QString paired = target;
    if (paired.isEmpty())
        paired = settings->value(name()).toString();
    else
        settings->setValue(name(), paired);
    targetFile = paired;
}

void QuickConversionWidget::createViewActions()
{
    QSettings settings;
    // The destructor writes this setting back, so the size of the document closed last is what the
    // next one opens with; 15 applies when nothing is stored.
    d->source->editor()->SetSizeFont(settings.value(QStringLiteral("SizeFont"), 15).toInt());
    mvhost::qmdiActionGroup* view = toolbars[QStringLiteral("&View")];
    increaseFontAction =
        new QAction(QIcon(QStringLiteral(":/images/increase.png")), tr("Increase font"), this);
    view->addAction(increaseFontAction);
    increaseFontAction->setVisible(false);
    connect(increaseFontAction, &QAction::triggered, d->source, &CodeEditWrap::increaseFont);
    decreaseFontAction =
        new QAction(QIcon(QStringLiteral(":/images/decrease.png")), tr("Decrease font"), this);
    view->addAction(decreaseFontAction);
    decreaseFontAction->setVisible(false);
    connect(decreaseFontAction, &QAction::triggered, d->source, &CodeEditWrap::decreaseFont);
    syncAction =
        new QAction(QIcon(QStringLiteral(":/images/sync.png")), QStringLiteral("Desynchronize panels"), this);
    syncAction->setCheckable(true);
    // Matches the synchronizeWith() call in the constructor: the panels start out synchronized.
    syncAction->setChecked(true);
    connect(syncAction, &QAction::triggered, this, &QuickConversionWidget::synchronizePanels);
    view->addAction(syncAction);
}

MigravaCli& QuickConversionWidget::cli()
{
    return d->cli;
}

// The name is kept besides the codec because prepareEncodedSource() compares it with the encoding
// detected in the file.
void QuickConversionWidget::setSourceEncoding(const QString& name)
{
    d->source->editor()->setCodec(name.toLatin1());
    sourceEncodingName = name;
}

// conversionFinished() re-encodes the converted file to the name kept here.
void QuickConversionWidget::setTargetEncoding(const QString& name)
{
    d->target->editor()->setCodec(name.toLatin1());
    targetEncodingName = name;
}

bool QuickConversionWidget::isSourceModified() const
{
    return d->source->editor()->isContentModified();
}

void QuickConversionWidget::revertSource()
{
    d->source->editor()->revertChanges();
}

// Moves the document to another file while keeping the text in the editor. The text is taken first
// because load() replaces it with the new file's content.
void QuickConversionWidget::changeSourceFile(const QString& newName)
{
    const QString text = d->source->editor()->text();
    setFileName(newName);
    d->source->editor()->load(newName);
    d->source->editor()->setFileName(newName);
    d->source->editor()->setText(text);
    d->cli.setSourceFile(newName);
    setContentModified(false);
}

void QuickConversionWidget::setContentModified(bool on)
{
    qmdiWidget::setContentModified(on);
}

// Writes both panes. Without a file name the server's save-as takes over, and the result is false
// when there is no server.
bool QuickConversionWidget::save()
{
    if (fileName().isEmpty())
        return server() && server()->saveClientAs(this);
    // While an encoded copy stands in for the source, the edits go to the real file.
    const QString name = sourceFileName();
    bool ok = d->source->saveAs(name);
    // During a run on an encoded copy the runner has to stay on that copy.
    if (!usingEncodedCopy)
        d->cli.setSourceFile(name);
    // Without a paired file, an existing file with the expected output name is used. If there is
    // none either, the target pane is not written.
    QString target = targetFile;
    if (target.isEmpty())
        target =
            findExistingTargetFile(expectedOutputName(d->source->editor()->fileName(), d->targetDatabase));
    // saveAs() stands before "&& ok", so the target is written even when saving the source failed.
    if (!target.isEmpty())
        ok = d->target->saveAs(target) && ok;
    setContentModified(false);
    return ok;
}

void QuickConversionWidget::saveSlot()
{
    save();
}

void QuickConversionWidget::createNewPattern()
{
    perspective->createNewPatternFromPerspective();
}

void QuickConversionWidget::openOptions()
{
    perspective->openOptionsFromPerspective();
}

// Handles Ctrl+R and Ctrl+T and returns true when the key is used up. Both keyPressEvent() and
// eventFilter() call it, so the shortcuts work whether the widget or an editor has the focus.
bool QuickConversionWidget::runKeyCommand(const QKeyEvent* event)
{
    if (!perspective || !(event->modifiers() & Qt::ControlModifier))
        return false;
    if (event->key() == Qt::Key_R)
    {
        perspective->createNewPatternFromPerspective();
        return true;
    }
    if (event->key() == Qt::Key_T)
    {
        perspective->openOptionsFromPerspective();
        return true;
    }
    return false;
}

void QuickConversionWidget::keyPressEvent(QKeyEvent* event)
{
    if (!runKeyCommand(event))
        QWidget::keyPressEvent(event);
}

// Sees the editors' key presses before they do; returning true keeps a handled shortcut from
// reaching the editor.
bool QuickConversionWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && runKeyCommand(static_cast<QKeyEvent*>(event)))
        return true;
    return qmdiWidget::eventFilter(watched, event);
}

// With an action, stores its text as the layout; without one, applies the stored layout. The texts
// "Vertical" and "Horizontal" double as setting values, so translating them would break the
// comparison. Anything other than "Horizontal", an empty setting included, gives the vertical
// layout.
void QuickConversionWidget::layoutChanged(QAction* action)
{
    QSettings settings;
    QString text;
    if (action)
    {
        text = action->text();
        settings.setValue(QStringLiteral("layout"), text);
    }
    else
        text = settings.value(QStringLiteral("layout")).toString();
    hbox->setOrientation(text == QLatin1String("Horizontal") ? Qt::Horizontal : Qt::Vertical);
}

// The action's text names what the next click will do, not the present state.
void QuickConversionWidget::synchronizePanels(bool checked)
{
    if (checked)
    {
        d->source->synchronizeWith(d->target);
        syncAction->setText(QStringLiteral("Desynchronize panels"));
    }
    else
    {
        d->source->desynchronizeFrom(d->target);
        syncAction->setText(QStringLiteral("Synchronize panels"));
    }
}

void QuickConversionWidget::search(QDocumentSearch* found)
{
    d->searchResults->clear();
    qDebug() << "QuickConversionWidget::search";
    QEditor* editor = d->source->editor();
    for (const QDocumentCursor& cursor : found->highlighted())
    {
        const int line = cursor.line;
        const QString entry =
            tr("<a href=#%1>%1 : %2</a>").arg(line + 1).arg(editor->text(line).toHtmlEscaped());
        d->searchResults->append(entry);
        qDebug() << "QuickConversionWidget::search" << line << cursor.column << entry;
    }
}

void QuickConversionWidget::activeWidgetChanged(QWidget* widget)
{
    auto* other = dynamic_cast<mvhost::qmdiClient*>(widget);
    qDebug() << "QuickConversionWidget::activeWidgetChanged" << d->active << (widget == this) << windowTitle()
             << (widget ? widget->windowTitle() : QString()) << isContentModified()
             << (other ? other->isContentModified() : false);
    // Runs before the early return, so a layout chosen in one document reaches the others when the
    // active widget next changes.
    layoutChanged();
    const bool mine = widget == this;
    if (d->active == mine)
        return;
    d->active = mine;
    if (mvhost::EdyukGUI* gui = guiOf(perspective))
    {
        if (mine)
            gui->insertExtraDockWidget(d->searchResults, true);
        else
            gui->removeExtraDockWidget(d->searchResults);
    }
}

// Remembers the pair and sets each editor's highlighting, looked up by the runner's command-line
// name for the database. A database with no known language leaves that editor's language
// unchanged.
void QuickConversionWidget::setConversion(const QPair<QString, QString>& conversion)
{
    d->sourceDatabase = conversion.first;
    d->targetDatabase = conversion.second;
    const QPair<CodeEditWrap*, QString> sides[] = {{d->source, conversion.first},
                                                   {d->target, conversion.second}};
    for (const auto& side : sides)
    {
        const QLanguageFactory::LangData language =
            QLanguageFactory::languageData(d->cli.commandLineName(side.second));
        if (!language.name.isEmpty())
            side.first->setLanguage(language, &d->formatScheme);
    }
}

// The document's real file, even while fileName() names the encoded copy.
QString QuickConversionWidget::sourceFileName() const
{
    return usingEncodedCopy ? realSourceFile : fileName();
}

// Created on first use and shared by the copies of one run. An empty result means there is no
// folder, which callers must check; removeConversionCopies() clears the name, so the next run gets
// a new folder.
QString QuickConversionWidget::temporaryFolder()
{
    if (tempFolder.isEmpty())
        tempFolder = createUniqueFolder(defaultTargetFolder());
    return tempFolder;
}

// Makes the run read a copy in the chosen encoding when the file's detected encoding differs from
// it. Each early return leaves the original as the runner's source. The editor keeps its own file
// name; only the document's name and the runner's change.
void QuickConversionWidget::prepareEncodedSource()
{
    const QString src = QDir::toNativeSeparators(QFileInfo(fileName()).absoluteFilePath());
    const QString detected = identifyEncoding(src);
    if (!encodingsDiffer(sourceEncodingName, detected))
        return;
    const QString folder = temporaryFolder();
    if (folder.isEmpty())
        return;
    // The file's text, read in its own encoding, written in the chosen one.
    const QString copy = QDir::toNativeSeparators(folder + QLatin1Char('/') + QFileInfo(src).fileName());
    if (!createEncodedCopyFile(src, copy, detected, sourceEncodingName))
        return;
    // Kept before setFileName() overwrites it; otherwise the way back to the original would be
    // lost.
    realSourceFile = fileName();
    setFileName(copy);
    d->cli.setSourceFile(copy);
    usingEncodedCopy = true;
}

void QuickConversionWidget::goToSourceLine(const QString& line)
{
    d->source->openUrl(line);
}

// Narrows the run to the selected text by writing it to a file of its own: with "orders.sql" open,
// the runner gets "orders_sel.sql" in the temporary folder. Without a selection the runner's
// source stays as it was.
void QuickConversionWidget::checkSelectionSlot()
{
    const QString selection = d->source->editor()->cursor().selectedText();
    if (selection.isEmpty())
        return;
    selectionConverted = true;
    const QFileInfo info(d->source->editor()->fileName());
    // In the run's folder: a same-named document of the Source folder must not be overwritten.
    const QString folder = temporaryFolder();
    if (folder.isEmpty())
        return;
    const QString path =
        folder + QLatin1Char('/') + info.baseName() + QStringLiteral("_sel.") + info.completeSuffix();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(selection.toUtf8());
    // Closed before the runner hears of it, so that the whole text is on disk.
    file.close();
    d->cli.setSourceFile(path);
}

void QuickConversionWidget::conversionStarted()
{
    // Keeps findConvertedFileInPkgInfo() from reading the file of an earlier run. The name is
    // appended without a separator, so defaultTargetFolder() has to end with one.
    QFile::remove(defaultTargetFolder() + QStringLiteral("PkgInfo.xml"));
    // Whole seconds: a file system may keep no finer times.
    runStartedAt = QDateTime::currentSecsSinceEpoch();
    scrollPosition = d->source->scrollPosition();
    d->source->editor()->setFocus();
    d->target->editor()->setEnabled(false);
}

// A crash or a nonzero exit code adds a message to the output and sets runStartedAt to -1, which
// makes conversionFinished() skip the search for a result. The clean-up there still runs, so the
// document is usable again after a failed run.
void QuickConversionWidget::runFinished(int exitCode, QProcess::ExitStatus status)
{
    if (status != QProcess::NormalExit || exitCode != 0)
    {
        // The process layer reads an exit code of 255 as -1.
        const QString how = status == QProcess::NormalExit ? tr("with code %1").arg(exitCode & 0xff)
                                                           : tr("by signal %1").arg(exitCode);
        d->cli.appendOutput(tr("\nMigrava ended %1: no converted file is loaded.\n").arg(how));
        runStartedAt = -1;
    }
    conversionFinished();
}

// Loads the result, if any, and puts the document back into its state between runs. The search
// comes first because it relies on selectionConverted and runStartedAt, which are reset at the
// end.
void QuickConversionWidget::conversionFinished()
{
    const QString converted = runStartedAt < 0 ? QString() : findConvertedFile();
    if (!converted.isEmpty())
    {
        const QFileInfo info(converted);
        // Done before load(), or the pane would show the file as it was before re-encoding.
        convertFileEncoding(info.absoluteFilePath(), targetEncodingName, info.absolutePath());
        d->target->editor()->setFileName(converted);
        d->target->editor()->load(converted);
    }
    d->target->editor()->setEnabled(true);
    d->source->setScrollPosition(scrollPosition);
    d->target->setScrollPosition(scrollPosition);
    d->source->editor()->setFocus();
    removeConversionCopies();
    // After a run on a selection the runner still names the "_sel" file that was just removed;
    // this points it back to the whole document.
    d->cli.setSourceFile(d->source->editor()->fileName());
    selectionConverted = false;
    runStartedAt = 0;
}

// Passes a path through when the file was modified in or after the second the run started, else
// gives an empty string. With a start at 100, a file stamped 100 counts and one stamped 99 is left
// over from before.
QString QuickConversionWidget::fromThisRun(const QString& path) const
{
    if (path.isEmpty() || QFileInfo(path).lastModified().toSecsSinceEpoch() < runStartedAt)
        return QString();
    return path;
}

// Tries the most specific source first: the paired file, then for "NonStop SQL/MX" the class file
// named in PkgInfo.xml, then the expected name with each known extension. Empty when this run
// wrote none of them.
QString QuickConversionWidget::findConvertedFile() const
{
    // The run writes into the paired target file's folder: that file, when this run wrote it.
    QString found = targetLoaded ? fromThisRun(targetFile) : QString();
    if (found.isEmpty() && d->targetDatabase == QLatin1String("NonStop SQL/MX"))
        found = fromThisRun(findConvertedFileInPkgInfo());
    if (found.isEmpty())
        found = findConvertedFileByExtension();
    return found;
}

QString QuickConversionWidget::convertedBaseName() const
{
    const QString base = QFileInfo(d->source->editor()->fileName()).completeBaseName();
    return selectionConverted ? base + QStringLiteral("_sel") : base;
}

// Tries the target's extensions in order and takes the first file written by this run. When source
// and target database are the same, the source's own suffix goes first: "sql,txt" with a source
// "a.txt" is tried as txt, then sql. removeDuplicates() keeps the first occurrence, so that order
// holds.
QString QuickConversionWidget::findConvertedFileByExtension() const
{
    const QString base = convertedBaseName();
    QStringList extensions = directionExtensions(d->targetDatabase).split(QLatin1Char(','));
    if (d->sourceDatabase == d->targetDatabase)
    {
        extensions.prepend(QFileInfo(fileName()).suffix());
        extensions.removeDuplicates();
    }
    for (const QString& extension : extensions)
    {
        const QString found = fromThisRun(findExistingTargetFile(base + QLatin1Char('.') + extension));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

QString QuickConversionWidget::findConvertedFileInPkgInfo() const
{
    return findExistingTargetFile(pkgInfoClassFile(defaultTargetFolder() + QStringLiteral("PkgInfo.xml")));
}

// Undoes temporaryFolder(), prepareEncodedSource() and checkSelectionSlot(). Without a folder
// there is nothing to undo, since both kinds of copy need one.
void QuickConversionWidget::removeConversionCopies()
{
    if (tempFolder.isEmpty())
        return;
    QFile::remove(tempFolder + QStringLiteral("/tables_ddl.sql"));
    const QFileInfo info(d->source->editor()->fileName());
    // The name must be built just as in checkSelectionSlot(), or the file stays behind.
    QFile::remove(tempFolder + QLatin1Char('/') + info.baseName() + QStringLiteral("_sel.") +
                  info.completeSuffix());
    if (usingEncodedCopy)
    {
        const QString copy = tempFolder + QLatin1Char('/') + QFileInfo(realSourceFile).fileName();
        // The document, the editor and the runner all return to the original before the copy is
        // deleted, so none of them is left naming a missing file.
        setFileName(realSourceFile);
        d->source->editor()->load(realSourceFile);
        d->source->editor()->setFileName(realSourceFile);
        d->cli.setSourceFile(realSourceFile);
        QFile::remove(copy);
        usingEncodedCopy = false;
    }
    // rmdir() removes only an empty folder, so the files have to go first; any further file
    // written there would keep the folder on disk.
    QDir().rmdir(tempFolder);
    tempFolder.clear();
}
