// mvideScreenshots FOLDER: the host window with two documents of real editors, a docked search list,
// the find bar and the comparison marks, saved as PNGs for a reviewer.
#include "CodeEditWrap.h"
#include "EdyukGUI.h"
#include "FileDiff.h"
#include "QCodeEdit.h"
#include "QEditor.h"
#include "QEditorPanels.h"
#include "PluginLoader.h"
#include "QPlugin.h"
#include "qmdiPerspective.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QHBoxLayout>
#include <QSettings>
#include <QSplitter>
#include <QPlainTextEdit>
#include <QTextBrowser>

#include <cstdio>
#include <functional>
#include <memory>

using namespace mvhost;

namespace
{

// Builds two scenes and saves grabs of them as PNG files: first a window with the documents and
// perspective defined here, then one with the plug-in library loaded and its dialogs opened by
// slot name. No main event loop runs; settle processes events before a grab, and a timer armed
// beforehand shoots a dialog while the call that opened it blocks. A failed shot clears an ok flag
// but does not stop the later ones, and that flag decides the exit status.
const char* const sourceText = "CREATE TABLE customer (\n"
                               "  id INTEGER NOT NULL,\n"
                               "  name VARCHAR2(40),\n"
                               "  created DATE DEFAULT SYSDATE\n"
                               ");\n"
                               "SELECT name FROM customer WHERE ROWNUM < 10;\n";
// The same statements in another dialect. The third, fourth and sixth lines differ and the other
// three are equal, so the comparison has both kinds to show. ROWNUM < 10 lets nine rows through,
// hence LIMIT 9.
const char* const targetText = "CREATE TABLE customer (\n"
                               "  id INTEGER NOT NULL,\n"
                               "  name VARCHAR(40),\n"
                               "  created TIMESTAMP DEFAULT CURRENT_TIMESTAMP\n"
                               ");\n"
                               "SELECT name FROM customer LIMIT 9;\n";

// A document like the plug-in's: source and target editors side by side, compared.
class Document : public qmdiWidget
{
    Q_OBJECT
public:
    // Sets up both editors in a fixed order: panels and language first, then the texts, then the
    // link between the two sides, and the comparison last.
    Document(const QString& name, QTextBrowser* results)
        : splitter(new QSplitter(Qt::Horizontal, this)), source(splitter), target(splitter), list(results)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(splitter);
        setFileName(name);
        for (CodeEditWrap* wrap : {&source, &target})
        {
            // The first argument is true for the source editor and false for the target, which
            // tells the two sides apart.
            wrap->addPanels(wrap == &source, this);
            wrap->setLanguage(QLanguageFactory::languageData(QStringLiteral("Oracle")), &scheme);
        }
        source.editor()->setText(QString::fromLatin1(sourceText));
        target.editor()->setText(QString::fromLatin1(targetText));
        source.synchronizeWith(&target);
        // Indexing menus creates the "&View" group on first use. The window later merges what is
        // put into it while this document is active.
        diff.Init(menus[QStringLiteral("&View")], source.codeEdit(), target.codeEdit());
        toolbars[QStringLiteral("Compare")]->addAction(diff.showDiff());
        toolbars[QStringLiteral("Compare")]->addAction(diff.next());
        toolbars[QStringLiteral("Compare")]->addAction(diff.prev());
        // Triggered once both texts are in, so that there is something to compare.
        diff.showDiff()->trigger();
    }

    CodeEditWrap& sourceEditor() { return source; }

public slots:
    void search(QDocumentSearch* found)
    {
        QString html;
        for (const QDocumentCursor& c : found->highlighted())
            html += QStringLiteral("<a href=\"#%1\">line %1, column %2</a><br/>")
                        .arg(c.line + 1)
                        .arg(c.column + 1);
        list->setHtml(html);
    }

private:
    // Declared ahead of the editors that receive its address, so it is destroyed after them.
    QFormatScheme scheme;
    // Members are initialised in the order of declaration, and both editors are built with the
    // splitter as argument, so it has to stand before them.
    QSplitter* splitter;
    CodeEditWrap source;
    CodeEditWrap target;
    FileDiff diff;
    QTextBrowser* list;
};

// A small perspective for the first scene; its documents share one result list, which it docks
// when it is shown.
class Perspective : public qmdiPerspective
{
    Q_OBJECT
public:
    Perspective() : results(new QTextBrowser) { results->setWindowTitle(QStringLiteral("Search Results")); }
    // The pointer is guarded: if the window has already deleted the view, it is null and the
    // delete does nothing.
    ~Perspective() override { delete results.data(); }
    QString title() const override { return QStringLiteral("Quick Conversion"); }
    // The document is created without a parent; the window takes it in as a tab.
    qmdiClient* open(const QString& file) override { return new Document(file, results); }
    qmdiClient* createEmptyClient(qmdiClientFactory*) override { return nullptr; }
    void showEvent() override
    {
        // The window is known here because setPerspective stores it before calling showEvent. In a
        // host of another type the cast gives null and nothing is docked.
        if (auto* gui = dynamic_cast<EdyukGUI*>(mainWindow()))
            gui->insertExtraDockWidget(results, true);
    }

private:
    QPointer<QTextBrowser> results;
};

// Processes events for at least 300 ms instead of sleeping, so that layouts, timers and repaints
// get their turn before a grab. One pass takes up to about 50 ms.
void settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Grabs the widget by letting it paint itself, so windows lying over it do not matter. The name
// comes without its extension; false means that the file could not be written.
bool shoot(QWidget* widget, const QDir& folder, const char* name)
{
    settle();
    const QString path = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!widget->grab().save(path))
    {
        std::fprintf(stderr, "mvideScreenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Shoots the next modal dialog once it shows, after prepare, then closes it.
void shootModal(const QDir& folder, const char* name, bool& ok, std::function<void(QWidget*)> prepare = {})
{
    // Has to be armed before the call that opens the dialog, because that call does not return
    // until the dialog closes. The timer then looks for a modal widget every 20 ms.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [=, &ok]
                     {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (!modal)
                             return;
                         // Stopped before the shot: shoot processes events, and a running timer
                         // would fire again for the same dialog.
                         timer->stop();
                         timer->deleteLater();
                         if (prepare)
                             prepare(modal);
                         // The shot stands on the left of the && so that it is taken even when an
                         // earlier one failed.
                         ok = shoot(modal, folder, name) && ok;
                         // Rejecting ends the dialog's event loop, and the call that opened it can
                         // return.
                         if (auto* dialog = qobject_cast<QDialog*>(modal))
                             dialog->reject();
                     });
    timer->start();
}

void writeFile(const QString& path, const char* text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// A finished run of the real Migrava: the converted file, the raw log and a parse error in the task list.
bool shootRun(EdyukGUI& window, const QDir& folder, const QString& home)
{
    const QString sources = home + QStringLiteral("/Corvane/Migrava 6.0/Source/");
    QDir().mkpath(sources);
    // The last statement is malformed and gives the run its parse error; the view and the function
    // before it are well formed.
    writeFile(sources + QStringLiteral("routines.sql"),
              "CREATE VIEW customers_v AS\n  SELECT id, name FROM customers WHERE active;\n"
              "CREATE FUNCTION add_one(n integer) RETURNS integer AS $$\n"
              "BEGIN\n  RETURN n + 1;\nEND;\n$$ LANGUAGE plpgsql;\n"
              "CREATE VIEW ) broken_v;\n");
    window.openFile(sources + QStringLiteral("routines.sql"));
    window.findChild<QComboBox*>(QStringLiteral("sourceComboBox"))
        ->setCurrentText(QStringLiteral("PostgreSQL"));
    window.findChild<QComboBox*>(QStringLiteral("targetComboBox"))->setCurrentText(QStringLiteral("MySQL"));
    QAction* run = nullptr;
    // The action is picked by object name, not by its text. Without it there is no run to shoot,
    // and the function returns false.
    for (QAction* action : window.toolBarNamed(QStringLiteral("Migrava"))->actions())
        if (action->objectName() == QLatin1String("runAction"))
            run = action;
    if (!run)
        return false;
    run->trigger();
    auto* log = window.findChild<QPlainTextEdit*>(QStringLiteral("rawLog"));
    QElapsedTimer timer;
    timer.start();
    // Searched below the active document, because the window also holds an earlier document, whose
    // editor a search of the whole window could find.
    auto* target = qobject_cast<QsciScintilla*>(
        window.activeWindow()->findChild<QWidget*>(QStringLiteral("targetEditor")));
    // The run goes on after trigger returns, so this waits for two signs of its end: a total in
    // the log and text in the target editor. A missing editor counts as not finished. After 120
    // seconds the wait ends and the shot is taken as things stand.
    while ((!log->toPlainText().contains(QLatin1String("Total:")) || !target || target->length() == 0) &&
           timer.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    settle();
    return shoot(&window, folder, "migrava-finished-run");
}

// migrava.so in the host: the perspective with a document, its panel and docks, and its dialogs.
bool shootPlugin(const QDir& folder, const QString& home)
{
    LoadedPlugin loaded;
    QString error;
    if (!loadPlugin(QStringLiteral(MV_MIGRAVA_SO), loaded, error))
    {
        std::fprintf(stderr, "mvideScreenshots: %s\n", qPrintable(error));
        return false;
    }
    bool ok = true;
    {
        // The window lives in a block of its own, so that it is destroyed before the plug-in is
        // deleted below.
        EdyukGUI window;
        window.setPerspective(loaded.perspective());
        window.resize(1200, 800);
        const QString source = home + QStringLiteral("/customer.sql");
        const QString target = home + QStringLiteral("/customer_mssql.sql");
        writeFile(source, sourceText);
        writeFile(target, targetText);
        // Links the source file's name to its target file, and is set before the source is opened.
        // The temporary QSettings writes its value when it is destroyed, at the end of the
        // statement.
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Corvane/Migrava 6.0/Qt Tools"),
                  QStringLiteral("Migrava Tavoro"))
            .setValue(QStringLiteral("Patterns/customer.sql"), target);
        window.openFile(source);
        window.show();
        for (QAction* action : window.toolBarNamed(QStringLiteral("&View"))->actions())
            if (action->text() == QLatin1String("Show diff"))
                action->trigger();
        ok = shoot(&window, folder, "migrava-perspective-document") && ok;
        QObject* panel = window.findChild<QObject*>(QStringLiteral("ConversionPanel"));
        // The same pair of steps repeats for each dialog below: arm the timer, then call the slot,
        // which blocks until the timer has shot and closed the dialog.
        shootModal(folder, "migrava-source-options", ok);
        QMetaObject::invokeMethod(panel, "ShowLeftDialogOption");
        shootModal(folder, "migrava-target-options", ok);
        QMetaObject::invokeMethod(panel, "ShowRightDialogOption");
        // The function passed in fills the two fields before the shot, so the dialog is shown with
        // values in it.
        shootModal(folder, "migrava-new-pattern", ok,
                   [](QWidget* dialog)
                   {
                       dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"))
                           ->setText(QStringLiteral("rownum_limit"));
                       dialog->findChild<QLineEdit*>(QStringLiteral("namespaceEdit"))
                           ->setText(QStringLiteral("select"));
                   });
        QMetaObject::invokeMethod(loaded.perspective(), "createNewPatternFromPerspective");
        shootModal(folder, "migrava-option-dialog", ok);
        QMetaObject::invokeMethod(loaded.perspective(), "openOptionsFromPerspective");
        const struct
        {
            const char* shot;
            const char* slot;
        } dialogs[] = {{"migrava-connection-options", "connectionOptions"},
                       {"migrava-migration-options", "migrationOptions"},
                       {"migrava-encoding-options", "showEncodingOptions"}};
        for (const auto& dialog : dialogs)
        {
            shootModal(folder, dialog.shot, ok);
            QMetaObject::invokeMethod(loaded.perspective(), dialog.slot);
        }
        // shootRun opens another document and changes both combo boxes, so it comes after the
        // other shots of this window.
        ok = shootRun(window, folder, home) && ok;
        window.setPerspective(nullptr);
    }
    delete loaded.plugin;
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // A value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // The plug-in's settings and files go to a home of their own, never the user's.
    QTemporaryDir home;
    // Set before QApplication and the first QSettings, so that both find the temporary home from
    // the start.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qunsetenv("XDG_DOCUMENTS_DIR");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Migrava"));
    QCoreApplication::setApplicationName(QStringLiteral("mvide"));
    // Checked after QApplication is built, because that takes its own options out of argc:
    // "-platform offscreen FOLDER" starts with 4 and leaves 2.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: mvideScreenshots FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Declared before the window and therefore destroyed after it.
    auto perspective = std::make_unique<Perspective>();
    EdyukGUI window;
    window.setPerspective(perspective.get());
    window.resize(1200, 800);
    // The files need not exist: Document uses the path as its name and fills its editors with the
    // sample texts.
    window.openFile(QStringLiteral("/tmp/customer.sql"));
    window.openFile(QStringLiteral("/tmp/orders.sql"));
    // Opening the second file made it active, so the first is selected again before it is fetched
    // below.
    window.workspace()->setCurrentIndex(0);
    window.show();
    auto* first = dynamic_cast<Document*>(window.activeWindow());
    QEditor* editor = first->sourceEditor().editor();
    // The find action is triggered before the panel is filled in; the replace shot further down
    // uses the same panel and keeps its search text.
    editor->action(QStringLiteral("find"))->trigger();
    auto* bar = first->sourceEditor().codeEdit()->panel<QSearchReplacePanel>();
    bar->setSearchText(QStringLiteral("customer"));
    bar->find();
    bool ok = shoot(&window, folder, "mvide-two-documents-dock-find-bar");
    editor->action(QStringLiteral("replace"))->trigger();
    bar->setReplaceText(QStringLiteral("client"));
    ok = shoot(&window, folder, "mvide-replace-bar") && ok;
    window.workspace()->setCurrentIndex(1);
    ok = shoot(&window, folder, "mvide-second-document") && ok;
    // Ends the first scene before the plug-in's window is built.
    window.setPerspective(nullptr);
    ok = shootPlugin(folder, home.path()) && ok;
    return ok ? 0 : 1;
}

#include "MvideScreenshots.moc"
