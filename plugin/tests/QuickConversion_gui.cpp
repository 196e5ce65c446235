// migrava.so in the host: the plug-in's entry, the perspective's tool bar, menus, docks and settings,
// documents, the conversion panel with its side dialogs, and the pattern and option dialogs.
#include "EdyukGUI.h"
#include "MigravaCli.h"
#include "PluginLoader.h"
#include "QPlugin.h"
#include "QuickConversionPerspective.h"
#include "QuickConversionWidget.h"
#include "WindowRunHelpers.h"
#include "qmdiPerspective.h"

#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

#include <dlfcn.h>

#include <functional>
#include <memory>

using namespace mvhost;

namespace
{

// The tests read and write this INI file beside the plug-in, so the path has to match where the
// plug-in keeps its settings. On a wrong path QSettings reports no error, just an empty set of
// keys.
QString pluginIni(const QString& config)
{
    return config + QStringLiteral("/Corvane/Migrava 6.0/Qt Tools/Migrava Tavoro.ini");
}

// A fresh HOME and configuration folder, the host's names and the real plug-in in the real host.
class Session
{
public:
    // The folders come first because loading the plug-in already reads and writes settings. The
    // ASSERT macros return from the function they stand in, so after a failure in load() the
    // constructor still ends normally and the test body goes on.
    Session()
    {
        useFolders();
        load();
    }
    // Unloading saves settings, so it has to happen while HOME still names the temporary folder.
    // The real HOME comes back after that, and the folder itself goes with the members once this
    // body has ended.
    ~Session()
    {
        unload();
        qunsetenv("HOME");
        qputenv("HOME", oldHome);
    }

    void useFolders()
    {
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", config().toLocal8Bit());
        qunsetenv("XDG_DOCUMENTS_DIR");
        // QSettings works out its default folders once per process, so from the second Session on
        // a changed environment variable alone would not move them. Both formats are redirected:
        // the host's default settings use the native one, the plug-in's file the INI one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config());
        // A QSettings object built without arguments takes its file from these two names, here
        // config/Migrava/mvide.conf. The tests read the layout, the font size and the default pair
        // through such objects.
        QCoreApplication::setOrganizationName(QStringLiteral("Migrava"));
        QCoreApplication::setApplicationName(QStringLiteral("mvide"));
    }

    // May be called again after unload() in the same Session. The folders stay as they were, so
    // this acts as a restart of the program that finds what the previous run saved.
    void load()
    {
        QString error;
        ASSERT_TRUE(loadPlugin(QStringLiteral(MV_MIGRAVA_SO), loaded, error)) << error.toStdString();
        window = std::make_unique<EdyukGUI>();
        perspective = loaded.perspective();
        ASSERT_NE(perspective, nullptr);
        window->setPerspective(perspective);
        window->show();
    }

    // Destroys the window and the plug-in object, which saves the perspective's settings.
    void unload()
    {
        // The window lets go of the perspective first, is destroyed next, and the plug-in object
        // goes last, so the window does not hold a pointer into a plug-in that is gone. A second
        // call, as from the destructor after a test's own unload(), finds null pointers and does
        // nothing.
        if (window)
            window->setPerspective(nullptr);
        window.reset();
        delete loaded.plugin;
        loaded.plugin = nullptr;
        perspective = nullptr;
    }

    QString config() const { return home.filePath(QStringLiteral("config")); }
    // Ends with a slash, so callers append a file name directly.
    QString sourceFolder() const { return home.filePath(QStringLiteral("Corvane/Migrava 6.0/Source/")); }
    // Searches the whole window by object name and gives null when nothing matches. Needs a loaded
    // window, so it must not be called between unload() and load(). Names that occur in every
    // document, such as the editors, are better looked up from the document itself.
    template <class T> T* child(const char* name) const { return window->findChild<T*>(QLatin1String(name)); }
    QWidget* active() const { return window->activeWindow(); }
    QString activeFile() const
    {
        // A cross cast from the widget to the document interface. It gives null both for no active
        // window and for a widget that is no document, and either case ends as an empty name.
        auto* client = dynamic_cast<qmdiClient*>(active());
        return client ? client->fileName() : QString();
    }
    void newDocument() { perspective->createEmptyClient(nullptr); }
    void setPair(const QString& source, const QString& target)
    {
        // Both boxes are set as if the user had chosen there, so their change signals fire and an
        // open document may be renamed by the source language, as the renaming test shows.
        child<QComboBox>("sourceComboBox")->setCurrentText(source);
        child<QComboBox>("targetComboBox")->setCurrentText(target);
    }

    // Members are destroyed in reverse order, so being declared first keeps the folder until the
    // objects that may write into it are gone.
    QTemporaryDir home;
    QByteArray oldHome;
    LoadedPlugin loaded;
    std::unique_ptr<EdyukGUI> window;
    // Not owned here. It is valid from load() to unload(), and a pointer copied from it before a
    // restart must not be used afterwards.
    qmdiPerspective* perspective = nullptr;
};

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened gives a marker text, so it differs from an existing empty file,
    // which gives an empty array.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString labelText(QWidget* dialog, const char* name)
{
    // The label must exist, since the result of the lookup is used without a check.
    return dialog->findChild<QLabel*>(QLatin1String(name))->text();
}

TEST(MigravaPlugin, EntryKeysObjectsAndDescriptor)
{
    // RTLD_NOW resolves every symbol at once, so a library with an unresolved one fails here and
    // not at some later call. The library is opened by hand because this test calls the entry
    // function itself instead of going through loadPlugin.
    void* handle = dlopen(MV_MIGRAVA_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr);
    // The bundle is there before the entry is called.
    EXPECT_TRUE(QFile(QStringLiteral(":/migrava.xml")).open(QIODevice::ReadOnly));
    auto entry = reinterpret_cast<MvPluginEntry>(dlsym(handle, "q_plugin_instance"));
    ASSERT_NE(entry, nullptr);
    QPlugin* plugin = entry();
    // Calls to the entry share one object for as long as it lives, so deleting the result affects
    // every holder of the pointer.
    EXPECT_EQ(entry(), plugin);
    EXPECT_EQ(plugin->descriptor(), QStringLiteral(":/migrava.xml"));
    EXPECT_EQ(plugin->types(), QStringList{QStringLiteral("qmdiPerspective")});
    EXPECT_EQ(plugin->keys(QStringLiteral("qmdiPerspective")),
              QStringList{QStringLiteral("QuickConversionPerspective")});
    EXPECT_TRUE(plugin->keys(QString()).isEmpty());

    // A message handler is a plain function pointer, so the lambda can capture nothing and reaches
    // the list as a static. It is cleared because a repeated run in one process would still hold
    // the earlier messages.
    static QStringList messages;
    messages.clear();
    QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text)
        {
            // Other output, from Qt for example, would make the exact comparison below depend on
            // the machine. The spelling is that of the plug-in's own message and has to stay equal
            // to it.
            if (type == QtDebugMsg && text.startsWith(QLatin1String("Unknow")))
                messages << text;
        });
    // The message names the second argument, so that one is the type. Here it is no known type,
    // which gives null and a message. In the next call the type is known and the first argument is
    // not, which gives null in silence. Two calls therefore leave one message.
    EXPECT_EQ(plugin->object(QStringLiteral("qmdiPerspective"), QStringLiteral("QuickConversionPerspective")),
              nullptr);
    EXPECT_EQ(plugin->object(QStringLiteral("Other"), QStringLiteral("qmdiPerspective")), nullptr);
    qInstallMessageHandler(previous);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Unknow object type : QuickConversionPerspective")});
    // Destroying the plug-in before any request; the next call makes a new one.
    delete plugin;
    // The new pointer is checked for null but not compared with the old one, because the allocator
    // may hand out the same address again.
    plugin = entry();
    ASSERT_NE(plugin, nullptr);
    delete plugin;
}

TEST(QuickConversionPerspective, ToolBarMenusAndDocks)
{
    Session s;
    EXPECT_EQ(s.perspective->title(), QStringLiteral("Quick Conversion"));
    EXPECT_EQ(s.perspective->rating(QStringLiteral("x.sql")), 4);
    QToolBar* bar = s.window->toolBarNamed(QStringLiteral("Migrava"));
    ASSERT_NE(bar, nullptr);
    QStringList entries;
    for (QAction* action : bar->actions())
    {
        // A plain action also has a widget in a tool bar, the button made for it, so a non-null
        // widget does not tell the two apart. The cast to QLabel does. The label's action carries
        // no useful text, so its object name stands in the list.
        QWidget* w = bar->widgetForAction(action);
        entries << (w && qobject_cast<QLabel*>(w) ? w->objectName() : action->text());
    }
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("statusLabel"), QStringLiteral("Run"), QStringLiteral("Stop")}));
    // Index 1 is Run, by the order just compared.
    EXPECT_EQ(bar->actions().at(1)->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_NE(s.window->toolBarNamed(QStringLiteral("MigravaPanel"))
                  ->findChild<QWidget*>(QStringLiteral("ConversionPanel")),
              nullptr);
    const struct
    {
        const char* menu;
        QStringList texts;
    } menus[] = {
        {"Conversion", {QStringLiteral("Run"), QStringLiteral("Stop")}},
        {"Options",
         {QStringLiteral("Connection..."), QStringLiteral("Migration..."), QStringLiteral("Encoding...")}}};
    for (const auto& m : menus)
    {
        QMenu* menu = s.window->menuNamed(QLatin1String(m.menu));
        ASSERT_NE(menu, nullptr) << m.menu;
        QStringList texts;
        // Separators are actions too, with no text of interest, so they are left out and may move
        // without changing the expected lists.
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        EXPECT_EQ(texts, m.texts) << m.menu;
    }
    // The casts give both list entries one type, which the initializer list needs. The docks are
    // asserted here because the title checks below use them without looking for null.
    for (QWidget* view : {static_cast<QWidget*>(s.child<QPlainTextEdit>("rawLog")),
                          static_cast<QWidget*>(s.child<QTextBrowser>("taskList"))})
        ASSERT_NE(s.window->dockOf(view), nullptr);
    EXPECT_EQ(s.window->dockOf(s.child<QPlainTextEdit>("rawLog"))->windowTitle(),
              QStringLiteral("Raw Migrava Log"));
    EXPECT_EQ(s.window->dockOf(s.child<QTextBrowser>("taskList"))->windowTitle(),
              QStringLiteral("Task List"));
}

TEST(QuickConversionPerspective, SettingsEncodingsOptionsPasswordAndIni)
{
    Session s;
    const QString ini = pluginIni(s.config());
    const QString productIni = s.home.filePath(QStringLiteral("Corvane/Migrava 6.0/migrava.ini"));
    // The product's INI file appears during loading, before anything has been saved.
    EXPECT_TRUE(QFileInfo::exists(productIni));
    s.unload();
    {
        // The braces matter: the QSettings object writes its changes to disk when it is destroyed,
        // which has to happen before the next load reads the file. The "=" belongs to the key
        // names.
        QSettings stored(ini, QSettings::IniFormat);
        EXPECT_EQ(stored.value(QStringLiteral("Encoding/SRCENC=")).toString(), QStringLiteral("System"));
        EXPECT_EQ(stored.value(QStringLiteral("Encoding/TRGENC=")).toString(), QStringLiteral("System"));
        stored.beginGroup(QStringLiteral("Conversion"));
        // Conversion options left at their defaults are not written, so the group starts out
        // empty.
        EXPECT_TRUE(stored.childKeys().isEmpty());
        // Options of an earlier start: a clear password, empty INI and DDL entries.
        stored.setValue(QStringLiteral("/U"), QStringLiteral("scott"));
        stored.setValue(QStringLiteral("/P"), QStringLiteral("tiger-secret"));
        stored.setValue(QStringLiteral("/INI="), QString());
        stored.setValue(QStringLiteral("/TBLDDL="), QString());
        stored.endGroup();
    }
    // Cut to nothing instead of removed: a missing file would be created again, so an empty one is
    // what shows whether loading overwrites a file that exists.
    QFile::resize(productIni, 0);
    s.load();
    EXPECT_EQ(QFileInfo(productIni).size(), 0) << "an existing INI file is left alone";
    s.unload();
    QSettings stored(ini, QSettings::IniFormat);
    stored.beginGroup(QStringLiteral("Conversion"));
    // Keys are stored without their leading "/", as the settings store writes them; where no secret
    // service ran, a mark says the password went with the session.
    QStringList keys = stored.childKeys();
    // The mark is there or not depending on the machine, so it is taken out before the exact
    // comparison.
    keys.removeOne(QStringLiteral("PasswordNotKept"));
    // Of the four entries planted above, the user name and the empty INI entry survive the
    // restart. The empty DDL entry is dropped and the password has left the file.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("INI="), QStringLiteral("U")}));
    EXPECT_EQ(stored.value(QStringLiteral("/U")).toString(), QStringLiteral("scott"));
    EXPECT_FALSE(readAll(ini).contains("tiger-secret"));
    // The password moved out of the file is still the perspective's at the next start.
    s.load();
    // In this round the password was no longer in the file at loading time, so saving has to keep
    // it out in that case as well, and not just when it is being moved.
    s.unload();
    EXPECT_FALSE(readAll(ini).contains("tiger-secret"));
}

QString conversionOption(QObject* perspective, const char* key)
{
    QString value;
    // Called by name because the callers hold a plain qmdiPerspective pointer. A return value
    // needs a direct call, which the default connection type makes within one thread. If the
    // method cannot be called, the string stays empty.
    QMetaObject::invokeMethod(perspective, "conversionOption", Q_RETURN_ARG(QString, value),
                              Q_ARG(QString, QLatin1String(key)));
    return value;
}

// Run again inside a D-Bus session with an unlocked keyring, the password goes to the secret store
// and comes back from it.
TEST(QuickConversionPerspective, PasswordLivesInTheSecretStore)
{
    // The same test plays two parts. Without the variable it is the outer process, which starts
    // this program again inside a private bus session and judges its output. With the variable set
    // it runs the real checks further down.
    if (qEnvironmentVariableIsEmpty("MV_KEYCHAIN_SESSION"))
    {
        for (const char* tool : {"dbus-run-session", "gnome-keyring-daemon", "secret-tool"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            {
                // A developer's machine may lack the tools and skips the test. In CI a skip would
                // go unnoticed, so a missing tool is a failure there.
                if (qgetenv("CI") == "true")
                    FAIL() << "missing in CI: " << tool;
                GTEST_SKIP() << "needs " << tool;
            }
        // The inner process gets its own HOME, so the keyring is created there and not among the
        // user's keyrings.
        QTemporaryDir home;
        QProcess session;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("MV_KEYCHAIN_SESSION"), QStringLiteral("1"));
        // Without this the address of the user's own session bus would be inherited by the child.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        session.setProcessEnvironment(env);
        session.setProcessChannelMode(QProcess::MergedChannels);
        // The shell takes the argument after the script as $0, here the path of this program. The
        // pipe feeds the daemon the password for the new keyring on standard input, and the test
        // starts only if that succeeds. exec replaces the shell, so the exit code is the test's
        // own. The filter repeats this test's name and has to change with it.
        session.start(
            QStringLiteral("dbus-run-session"),
            {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral(
                 "printf unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "
                 "exec \"$0\" --gtest_filter=QuickConversionPerspective.PasswordLivesInTheSecretStore"),
             QCoreApplication::applicationFilePath()});
        ASSERT_TRUE(session.waitForFinished(120000));
        const QString out = QString::fromUtf8(session.readAll());
        EXPECT_EQ(session.exitCode(), 0) << out.toStdString();
        // The exit code alone is not enough, because a run in which the test was skipped also ends
        // with 0. The summary line shows that one test really passed.
        EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
        return;
    }
    Session s;
    // The password is planted between two runs, so the first run's save cannot touch it and the
    // next load finds it like an option left by an earlier start.
    s.unload();
    {
        QSettings stored(pluginIni(s.config()), QSettings::IniFormat);
        stored.setValue(QStringLiteral("Conversion/P"), QStringLiteral("tiger-secret"));
    }
    s.load();
    EXPECT_EQ(conversionOption(s.perspective, "/P"), QStringLiteral("tiger-secret"));
    s.unload();
    EXPECT_FALSE(readAll(pluginIni(s.config())).contains("tiger-secret"));
    // The store is asked through a separate program, so the answer does not depend on the
    // plug-in's own reading code. The attribute has two slashes because the option name "/P" keeps
    // its own slash after the group, whereas the INI file stores it as "P".
    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("lookup"), QStringLiteral("server"), QStringLiteral("Migrava Tavoro"),
                  QStringLiteral("user"), QStringLiteral("Conversion//P")});
    ASSERT_TRUE(lookup.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(lookup.readAllStandardOutput()).trimmed(), QStringLiteral("tiger-secret"));
    // The file no longer holds the password at this point, so the value read back has to come from
    // the secret store.
    s.load();
    EXPECT_EQ(conversionOption(s.perspective, "/P"), QStringLiteral("tiger-secret"));
}

TEST(QuickConversionWidget, NewDocumentsNumbersAndRenames)
{
    Session s;
    QDir().mkpath(s.sourceFolder());
    // Opening for writing creates the empty file, and the temporary object closes it at the end of
    // the statement. Number 1 is thereby taken, so the first new document becomes 2 and the next
    // one 3.
    QFile(s.sourceFolder() + QStringLiteral("QuickConversion1.sql")).open(QIODevice::WriteOnly);
    s.setPair(QStringLiteral("Oracle"), QStringLiteral("Microsoft SQL Server"));
    s.newDocument();
    const QString first = s.activeFile();
    EXPECT_TRUE(first.endsWith(QLatin1String("/QuickConversion2.sql"))) << first.toStdString();
    s.newDocument();
    EXPECT_TRUE(s.activeFile().endsWith(QLatin1String("/QuickConversion3.sql")))
        << s.activeFile().toStdString();
    // A rename onto an existing file takes the next free number; the file stays as it was.
    QFile taken(s.sourceFolder() + QStringLiteral("QuickConversion3.java"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("class Earlier {}\n");
    taken.close();
    // Java changes the extension, so the active QuickConversion3.sql would become
    // QuickConversion3.java. That name was just taken, so the document moves on to number 4.
    s.child<QComboBox>("sourceComboBox")->setCurrentText(QStringLiteral("Java"));
    EXPECT_TRUE(s.activeFile().endsWith(QLatin1String("/QuickConversion4.java")))
        << s.activeFile().toStdString();
    EXPECT_EQ(readAll(taken.fileName()), QByteArray("class Earlier {}\n"));
    // A file opened by name keeps it.
    const QString named = s.home.filePath(QStringLiteral("named.sql"));
    QFile(named).open(QIODevice::WriteOnly);
    ASSERT_TRUE(s.window->openFile(named));
    s.child<QComboBox>("sourceComboBox")->setCurrentText(QStringLiteral("Oracle"));
    EXPECT_EQ(s.activeFile(), named);
}

// The raw log against output fed as the program writes it, through a perspective built here (the
// loaded plug-in's documents are out of reach): the text as written, a progress line's result
// replacing it past later messages, a character split between chunks, and the view at the end.
TEST(QuickConversionPerspective, RawLogShowsTheOutputAsWrittenAtItsEnd)
{
    // Supplies the temporary HOME and the settings folders. Its own window stays idle while the
    // test works with the perspective and window declared next, whose classes are linked into this
    // program, so the cast to QuickConversionWidget below can succeed.
    Session s;
    QuickConversionPerspective perspective;
    EdyukGUI window;
    window.setPerspective(&perspective);
    window.show();
    const QString file = s.home.filePath(QStringLiteral("run.sql"));
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(window.openFile(file));
    auto* widget = qobject_cast<QuickConversionWidget*>(window.activeWindow());
    auto* log = window.findChild<QPlainTextEdit*>(QStringLiteral("rawLog"));
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isReadOnly());
    MigravaCli& cli = widget->cli();
    // The view may follow the output with a delay, so this runs the event loop until the text
    // matches, for five seconds at most.
    const auto shows = [&](const QString& text)
    { return QTest::qWaitFor([&] { return log->toPlainText() == text; }, 5000); };

    // Three hundred lines are more than the view can show, so the scroll bar gets a range. Without
    // one, the later check that it stands at its maximum would compare 0 with 0 and prove nothing.
    QByteArray many;
    for (int i = 0; i < 300; ++i)
        many += "Extracting Script(s" + QByteArray::number(i) + ".sql, 10 bytes)...Ok\n";
    // The first chunk holds markup that must appear as typed. The third ends with byte d0 and the
    // fourth starts with 9c, which together are the UTF-8 form of one Cyrillic letter. The last
    // starts with a carriage return and repeats the "Converting file (a.sql)..." text, so its
    // result belongs in the second line, not at the end.
    const QByteArray chunks[] = {
        "<b>Migrava</b> &amp; 1 < 2\n", "Converting file (a.sql)...Processing (1 lines)\n",
        "    line 1 - unexpected token x\nMir: \xd0", "\x9c\xd0\xb8\xd1\x80\n" + many,
        "\rConverting file (a.sql)...Ok (1 lines)\nTotal: 1"};
    for (const QByteArray& chunk : chunks)
    {
        cli.feedOutput(chunk);
        // This compares the view with what the command object holds after each chunk. The fixed
        // text below is needed as well, since both could agree on a wrong result.
        EXPECT_TRUE(shows(cli.standardOutput())) << log->toPlainText().right(200).toStdString();
    }
    const QString expected =
        QStringLiteral("<b>Migrava</b> &amp; 1 < 2\nConverting file (a.sql)...Ok (1 lines)\n"
                       "    line 1 - unexpected token x\nMir: Мир\n") +
        QString::fromLatin1(many) + QStringLiteral("Total: 1");
    EXPECT_EQ(log->toPlainText(), expected);
    // Positions count UTF-16 units, with one for each line break, so the end of the document
    // equals the length of the string.
    EXPECT_EQ(log->textCursor().position(), expected.size());
    EXPECT_GT(log->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
    // A new run's output starts the view again.
    cli.clearOutput();
    EXPECT_TRUE(shows(QString()));
    // The perspective is detached before the locals are destroyed, in the same order as
    // Session::unload().
    window.setPerspective(nullptr);
}

TEST(QuickConversionWidget, SaveLayoutSearchAndKeys)
{
    Session s;
    const QString source = s.home.filePath(QStringLiteral("a.sql"));
    const QString target = s.home.filePath(QStringLiteral("a_target.sql"));
    // The first lines are equal and the second ones differ, which the diff check relies on. The
    // three x in the source's second line are the hits the search counts later.
    const std::pair<QString, QByteArray> files[] = {{source, "select 1 from dual;\nselect x, x, x from t;\n"},
                                                    {target, "select 1 from dual;\nselect y from t;\n"}};
    for (const auto& f : files)
    {
        QFile file(f.first);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.second);
    }
    // The document opened with a target file pairs it.
    {
        // Destroying the settings object at the closing brace writes the entry to disk before the
        // document is opened. The key is the bare file name, without its folder, and the value is
        // the full path of the target.
        auto settings = std::make_unique<QSettings>(pluginIni(s.config()), QSettings::IniFormat);
        settings->setValue(QStringLiteral("Patterns/a.sql"), target);
    }
    ASSERT_TRUE(s.window->openFile(source));
    QWidget* doc = s.active();
    auto* sourceEditor = doc->findChild<QWidget*>(QStringLiteral("sourceEditor"));
    auto* targetEditor = doc->findChild<QWidget*>(QStringLiteral("targetEditor"));
    ASSERT_TRUE(sourceEditor && targetEditor);

    // Show diff marks the line that differs, in both editors.
    for (QAction* action : s.window->toolBarNamed(QStringLiteral("&View"))->actions())
        if (action->text() == QLatin1String("Show diff"))
            action->trigger();
    for (QWidget* editor : {sourceEditor, targetEditor})
    {
        auto* sci = qobject_cast<QsciScintilla*>(editor);
        ASSERT_NE(sci, nullptr);
        EXPECT_EQ(sci->markersAtLine(0), 0u);
        EXPECT_NE(sci->markersAtLine(1), 0u);
    }

    // Ctrl+S in the read-only target editor saves both files.
    for (const QString& f : {source, target})
    {
        QFile file(f);
        // ReadWrite allows the time to be set without truncating the file, as WriteOnly would do.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // A save right after creation could leave a time too close to the old one to tell them
        // apart. With the files a day old, any time within the last minute shows that they were
        // written.
        file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    }
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    targetEditor->setFocus();
    QTest::keyClick(targetEditor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_GT(QFileInfo(source).lastModified(), before);
    EXPECT_GT(QFileInfo(target).lastModified(), before);

    // Layout: stored, applied to another document on switch; "horizontal" is not "Horizontal".
    auto* splitter = doc->findChild<QSplitter*>(QStringLiteral("hbox"));
    EXPECT_EQ(splitter->orientation(), Qt::Vertical);
    QToolBar* view = s.window->toolBarNamed(QStringLiteral("&View"));
    ASSERT_NE(view, nullptr);
    QStringList viewTexts;
    for (QAction* action : view->actions())
        if (!action->isSeparator())
            viewTexts << action->text();
    ASSERT_GE(viewTexts.size(), 5);
    EXPECT_EQ(viewTexts.mid(0, 5),
              (QStringList{QStringLiteral("Vertical"), QStringLiteral("Horizontal"),
                           QStringLiteral("Increase font"), QStringLiteral("Decrease font"),
                           QStringLiteral("Desynchronize panels")}));
    // The index counts the unfiltered actions, so it hits Horizontal only while no separator
    // stands before it.
    view->actions().at(1)->trigger();
    EXPECT_EQ(splitter->orientation(), Qt::Horizontal);
    EXPECT_EQ(QSettings().value(QStringLiteral("layout")).toString(), QStringLiteral("Horizontal"));
    const QString other = s.home.filePath(QStringLiteral("b.sql"));
    QFile(other).open(QIODevice::WriteOnly);
    ASSERT_TRUE(s.window->openFile(other));
    EXPECT_EQ(s.active()->findChild<QSplitter*>(QStringLiteral("hbox"))->orientation(), Qt::Horizontal);
    QSettings().setValue(QStringLiteral("layout"), QStringLiteral("horizontal"));
    // Tab 0 is a.sql, the first document opened. Switching to it reads the stored layout again,
    // and the lower-case word just written is not recognized, so the splitter goes back from
    // Horizontal to Vertical.
    s.window->workspace()->setCurrentIndex(0);
    EXPECT_EQ(splitter->orientation(), Qt::Vertical);

    // Search: three hits on one line give three entries that jump there.
    QMetaObject::invokeMethod(sourceEditor, "setCursorPosition", Q_ARG(int, 0), Q_ARG(int, 0));
    auto* results = s.window->findChild<QTextBrowser*>(QStringLiteral("searchResults"));
    ASSERT_NE(results, nullptr);
    ASSERT_NE(s.window->dockOf(results), nullptr);
    QAction* find = nullptr;
    for (QAction* a : s.window->menuNamed(QStringLiteral("&Edit"))->actions())
        if (a->objectName() == QLatin1String("find") || a->text().contains(QLatin1String("Find")))
            find = a;
    ASSERT_NE(find, nullptr);
    // Acts on the active document, which is a.sql again since the switch of tabs above.
    find->trigger();
    QLineEdit* findText = nullptr;
    for (QLineEdit* edit : doc->findChildren<QLineEdit*>(QStringLiteral("findText")))
        if (edit->isVisible())
            findText = edit; // the source editor's bar, shown by its find action
    ASSERT_NE(findText, nullptr);
    findText->setText(QStringLiteral("x"));
    QTest::keyClick(findText, Qt::Key_Return);
    const QString html = results->toPlainText();
    EXPECT_EQ(html.count(QStringLiteral("2 : select x, x, x from t;")), 3) << html.toStdString();

    // Ctrl+R, Ctrl+Shift+R: the pattern dialog; Ctrl+T: the option dialog; typed in either editor
    // (where the editor's own Ctrl+T swaps two lines) or on the document, the text stays as it was.
    const struct
    {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        const char* dialog;
    } keys[] = {{Qt::ControlModifier, Qt::Key_R, "NewPatternDlg"},
                {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_R, "NewPatternDlg"},
                {Qt::ControlModifier, Qt::Key_T, "OptionDlg"},
                {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_T, "OptionDlg"}};
    auto* sourceSci = qobject_cast<QsciScintilla*>(sourceEditor);
    auto* targetSci = qobject_cast<QsciScintilla*>(targetEditor);
    // Three places to type and four key combinations make twelve rounds, each of which compares
    // both texts before and after.
    for (QWidget* typedIn : {sourceEditor, targetEditor, doc})
        for (const auto& k : keys)
        {
            const QString sourceText = sourceSci->text();
            const QString targetText = targetSci->text();
            const bool modified = sourceSci->isModified();
            // The cursor goes to the second line because swapping lines needs one above. On the
            // first line the editor's own Ctrl+T would change nothing, and a key that slipped
            // through to it would not be noticed.
            sourceSci->setCursorPosition(1, 0);
            typedIn->setFocus();
            QString shown;
            // Has to be prepared before the key is sent, since a modal dialog holds up the call
            // that opens it until it closes. If no dialog appears, the name stays empty and the
            // comparison fails.
            MvTest::OnModal([&shown](QWidget* modal) { shown = modal->objectName(); });
            QTest::keyClick(typedIn, k.key, k.modifiers);
            EXPECT_EQ(shown, QLatin1String(k.dialog)) << typedIn->objectName().toStdString() << " " << k.key;
            EXPECT_EQ(sourceText.toStdString(), sourceSci->text().toStdString()) << k.key;
            EXPECT_EQ(targetText.toStdString(), targetSci->text().toStdString()) << k.key;
            EXPECT_EQ(modified, sourceSci->isModified());
        }

    // The destructor stores the font size.
    QSettings().remove(QStringLiteral("SizeFont"));
    s.window->closeClient(doc);
    // A widget released with deleteLater() is destroyed by a DeferredDelete event, which has to be
    // sent explicitly here because no event loop is running to deliver it. The font size key was
    // removed beforehand, so finding it afterwards means the destructor wrote it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QSettings().contains(QStringLiteral("SizeFont")));
}

TEST(ConversionPanel, DefaultsValueChangesAndSideDialogs)
{
    Session s;
    auto* sourceBox = s.child<QComboBox>("sourceComboBox");
    auto* targetBox = s.child<QComboBox>("targetComboBox");
    EXPECT_EQ(sourceBox->currentText(), QStringLiteral("Oracle"));
    EXPECT_EQ(targetBox->currentText(), QStringLiteral("Microsoft SQL Server"));
    // The path follows from the organization and application names set in Session::useFolders().
    // The default pair is kept in the host's settings, not in the plug-in's INI file.
    const QString hostConf = s.config() + QStringLiteral("/Migrava/mvide.conf");
    EXPECT_TRUE(readAll(hostConf).contains("default_source=Oracle")) << readAll(hostConf).toStdString();
    EXPECT_TRUE(readAll(hostConf).contains("default_target=Microsoft SQL Server"));
    QWidget* panel = s.child<QWidget>("ConversionPanel");
    // The spy stores signal arguments by type, so the pair type has to be known to the meta-type
    // system before the spy is made.
    qRegisterMetaType<QPair<QString, QString>>();
    // Connected by its text signature, since the panel is known here as a plain QWidget.
    QSignalSpy changes(panel, SIGNAL(valueChanged(QPair<QString, QString>)));
    sourceBox->setCurrentText(QStringLiteral("Oracle"));
    EXPECT_EQ(changes.count(), 0) << "the current entry again";
    sourceBox->setCurrentText(QStringLiteral("Java"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(QSettings().value(QStringLiteral("conversion/default_source")).toString(),
              QStringLiteral("Java"));
    sourceBox->setCurrentText(QStringLiteral("Oracle"));
    // Returning to Oracle was itself a change, so the count is reset before the next check expects
    // 0.
    changes.clear();
    // A listed source and an unknown target select the stored pair.
    const QPair<QString, QString> javaAndUnknown(QStringLiteral("Java"), QStringLiteral("Nope"));
    // Q_ARG is a macro and would split this type at its comma, so the argument is built by hand
    // with the type name spelled without a space. It carries only a pointer, so the pair has to
    // outlive the call.
    QMetaObject::invokeMethod(panel, "setValue", QGenericArgument("QPair<QString,QString>", &javaAndUnknown));
    // Java is a listed source, yet it is not taken on its own: one unknown half rejects the whole
    // pair. The stored pair is already selected, so no change is signalled.
    EXPECT_EQ(sourceBox->currentText(), QStringLiteral("Oracle"));
    EXPECT_EQ(targetBox->currentText(), QStringLiteral("Microsoft SQL Server"));
    EXPECT_EQ(changes.count(), 0) << "the stored pair again";

    // The source dialog confirmed with another direction moves the box.
    MvTest::OnModal(
        [](QWidget* modal)
        {
            EXPECT_EQ(modal->windowTitle(), QStringLiteral("Source Settings"));
            EXPECT_EQ(modal->findChild<QComboBox*>(QStringLiteral("comboBoxDB"))->currentText(), QString());
            EXPECT_EQ(modal->findChild<QComboBox*>(QStringLiteral("comboBoxApi"))->currentText(), QString());
            modal->findChild<QComboBox*>(QStringLiteral("comboBoxConversion"))
                ->setCurrentText(QStringLiteral("IBM DB2"));
            static_cast<QDialog*>(modal)->accept();
        });
    // The click goes through the meta-object because the button was looked up as a QWidget. It
    // returns after the dialog has closed, so the next line already sees the result.
    panel->findChild<QWidget*>(QStringLiteral("toolButtonOptionLeft"))
        ->metaObject()
        ->invokeMethod(panel->findChild<QWidget*>(QStringLiteral("toolButtonOptionLeft")), "click");
    EXPECT_EQ(sourceBox->currentText(), QStringLiteral("IBM DB2"));
    QSettings stored(pluginIni(s.config()), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("ConversionOptionDialogSource/DatabaseAPISource")).toInt(), 0);
    EXPECT_EQ(stored.value(QStringLiteral("ConversionOptionDialogSource/DatabaseSource")).toInt(), 0);
    // Each side has its own group, and confirming the source dialog leaves the target's unwritten.
    EXPECT_FALSE(stored.childGroups().contains(QStringLiteral("ConversionOptionDialogTarget")));

    // Cancel writes nothing and keeps what was chosen in sight.
    QString keptApi;
    MvTest::OnModal(
        [&keptApi](QWidget* modal)
        {
            auto* api = modal->findChild<QComboBox*>(QStringLiteral("comboBoxApi"));
            // The choice is made without confirming the dialog. The settings must stay untouched,
            // while the next opening still shows the entry noted here.
            api->setCurrentIndex(2);
            keptApi = api->currentText();
        });
    panel->findChild<QWidget*>(QStringLiteral("toolButtonOptionRight"))
        ->metaObject()
        ->invokeMethod(panel->findChild<QWidget*>(QStringLiteral("toolButtonOptionRight")), "click");
    // This settings object was opened before the target dialog, so it is brought up to date with
    // the file before the check for an absent group.
    stored.sync();
    EXPECT_FALSE(stored.childGroups().contains(QStringLiteral("ConversionOptionDialogTarget")));
    MvTest::OnModal(
        [&keptApi](QWidget* modal)
        { EXPECT_EQ(modal->findChild<QComboBox*>(QStringLiteral("comboBoxApi"))->currentText(), keptApi); });
    panel->findChild<QWidget*>(QStringLiteral("toolButtonOptionRight"))
        ->metaObject()
        ->invokeMethod(panel->findChild<QWidget*>(QStringLiteral("toolButtonOptionRight")), "click");
}

TEST(ConversionOptionsDialog, StoredIndexesOutsideTheListGiveNothing)
{
    Session s;
    s.unload();
    {
        QSettings stored(pluginIni(s.config()), QSettings::IniFormat);
        // Three values lie outside the lists, two below and one above, and must leave their boxes
        // with no selection, index -1. The fourth, 1, is in range and must be restored. A bad
        // neighbour in the same group does not spoil it.
        stored.setValue(QStringLiteral("ConversionOptionDialogSource/DatabaseAPISource"), -1);
        stored.setValue(QStringLiteral("ConversionOptionDialogSource/DatabaseSource"), 99);
        stored.setValue(QStringLiteral("ConversionOptionDialogTarget/DatabaseAPITarget"), -7);
        stored.setValue(QStringLiteral("ConversionOptionDialogTarget/DatabaseTarget"), 1);
    }
    s.load();
    MvTest::OnModal(
        [](QWidget* modal)
        {
            EXPECT_EQ(modal->findChild<QComboBox*>(QStringLiteral("comboBoxApi"))->currentIndex(), -1);
            EXPECT_EQ(modal->findChild<QComboBox*>(QStringLiteral("comboBoxDB"))->currentIndex(), -1);
        });
    QMetaObject::invokeMethod(s.child<QWidget>("ConversionPanel"), "ShowLeftDialogOption");
    MvTest::OnModal(
        [](QWidget* modal)
        {
            EXPECT_EQ(modal->findChild<QComboBox*>(QStringLiteral("comboBoxApi"))->currentIndex(), -1);
            EXPECT_EQ(modal->findChild<QComboBox*>(QStringLiteral("comboBoxDB"))->currentIndex(), 1);
            // Each caption shows whole at the font in use ("Target Database API:" was cut).
            for (const char* name : {"labelDirection", "labelDB", "labelAPI"})
            {
                auto* label = modal->findChild<QLabel*>(QLatin1String(name));
                // The drawn width of the text is measured with the label's own font, so the check
                // holds for whatever font the machine uses.
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
            }
        });
    QMetaObject::invokeMethod(s.child<QWidget>("ConversionPanel"), "ShowRightDialogOption");
}

// The pattern dialog of the panel's current pair; check runs while it shows.
void withPatternDialog(Session& s, std::function<void(QWidget*)> check)
{
    // Without this flag a dialog that failed to open would mean that check had not run, and the
    // test would pass without having tested anything.
    bool shown = false;
    MvTest::OnModal(
        [&](QWidget* modal)
        {
            shown = true;
            check(modal);
        });
    // Returns once the dialog has closed, so the lambda may capture the locals by reference.
    QMetaObject::invokeMethod(s.perspective, "createNewPatternFromPerspective");
    EXPECT_TRUE(shown);
}

TEST(NewPatternDlg, PathsFollowNameNamespaceAndLanguages)
{
    Session s;
    s.setPair(QStringLiteral("Oracle"), QStringLiteral("MySQL"));
    // Read after the Session has moved HOME, so these paths lie in the temporary folder.
    const QString tests = QDir::homePath() + QStringLiteral("/Corvane/Migrava 6.0/Tests/");
    const QString patterns = QDir::homePath() + QStringLiteral("/Corvane/Migrava 6.0/Patterns");
    withPatternDialog(
        s,
        [&](QWidget* d)
        {
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
            auto* ns = d->findChild<QLineEdit*>(QStringLiteral("namespaceEdit"));
            auto* source = d->findChild<QComboBox*>(QStringLiteral("sourceCombo"));
            auto* target = d->findChild<QComboBox*>(QStringLiteral("targetCombo"));
            auto* ok = d->findChild<QPushButton*>(QStringLiteral("okButton"));
            auto paths = [d]
            {
                return QStringList{labelText(d, "patternPathLabel"), labelText(d, "sourceTestPathLabel"),
                                   labelText(d, "targetTestPathLabel")};
            };
            // With no name and no namespace the labels show bare folders, the test folders ending
            // in the language name.
            EXPECT_EQ(paths(), (QStringList{patterns, tests + QStringLiteral("Oracle"),
                                            tests + QStringLiteral("MySQL")}));
            EXPECT_FALSE(ok->isEnabled());
            ns->setText(QStringLiteral("ns"));
            EXPECT_EQ(labelText(d, "sourceTestPathLabel"), tests + QStringLiteral("Oracle/ns"));
            // The new namespace replaces the old one: Oracle/ns becomes Oracle/ns2, not
            // Oracle/ns/ns2.
            ns->setText(QStringLiteral("ns2"));
            EXPECT_EQ(paths(),
                      (QStringList{patterns + QStringLiteral("/ns2"), tests + QStringLiteral("Oracle/ns2"),
                                   tests + QStringLiteral("MySQL/ns2")}));
            ns->clear();
            EXPECT_EQ(paths(), (QStringList{patterns, tests + QStringLiteral("Oracle"),
                                            tests + QStringLiteral("MySQL")}));
            name->setText(QStringLiteral("abc"));
            EXPECT_TRUE(ok->isEnabled());
            EXPECT_EQ(paths(), (QStringList{patterns + QStringLiteral("/abc.pat"),
                                            tests + QStringLiteral("Oracle/abc.sql"),
                                            tests + QStringLiteral("MySQL/abc.sql")}));
            // The language decides both the folder and the extension. The rows run in order and
            // leave their choices behind, so afterwards the source is Pervasive and the target
            // Java, which the later steps build on.
            const struct
            {
                QComboBox* box;
                const char* language;
                const char* label;
                QString path;
            } languages[] = {
                {target, "Java", "targetTestPathLabel", tests + QStringLiteral("Java/abc.java")},
                {source, "COBOL", "sourceTestPathLabel", tests + QStringLiteral("COBOL/abc.cob")},
                {source, "Pervasive", "sourceTestPathLabel", tests + QStringLiteral("Pervasive/abc.sql")}};
            for (const auto& l : languages)
            {
                l.box->setCurrentText(QLatin1String(l.language));
                EXPECT_EQ(labelText(d, l.label), l.path) << l.language;
            }
            // With a namespace the language folder is the one before it.
            ns->setText(QStringLiteral("n"));
            // The path was .../Pervasive/n/abc.sql, so the language to replace is no longer the
            // last folder. Changing the last one would lose the namespace.
            source->setCurrentText(QStringLiteral("Oracle"));
            EXPECT_EQ(labelText(d, "sourceTestPathLabel"), tests + QStringLiteral("Oracle/n/abc.sql"));
            name->clear();
            EXPECT_FALSE(ok->isEnabled());
            EXPECT_EQ(labelText(d, "sourceTestPathLabel"), tests + QStringLiteral("Oracle/n"));
            // Names that are no single path component keep Ok off and say why.
            for (const char* bad : {"a/b", "..", "a\\b"})
            {
                // A slash, a parent folder and a backslash, the last written twice because of C++
                // escaping. Each would let the name reach outside the folder or into another one
                // on some platform.
                name->setText(QLatin1String(bad));
                EXPECT_FALSE(ok->isEnabled()) << bad;
                EXPECT_FALSE(ok->toolTip().isEmpty()) << bad;
            }
            name->setText(QStringLiteral("abc"));
            // The name is valid again here, so it is the namespace alone that turns Ok off.
            ns->setText(QStringLiteral(".."));
            EXPECT_FALSE(ok->isEnabled());
            ns->setText(QStringLiteral("n"));
            EXPECT_TRUE(ok->isEnabled());
            // A long path widens the dialog so that every path and caption shows whole.
            name->setText(
                QStringLiteral("a_pattern_with_a_name_long_enough_to_pass_the_first_width_of_the_dialog"));
            // The layout answers a changed text through posted events. Without processing them the
            // widths below would still be those from before the long name.
            QApplication::processEvents();
            for (const char* path : {"patternPathLabel", "sourceTestPathLabel", "targetTestPathLabel"})
            {
                auto* label = d->findChild<QLabel*>(QLatin1String(path));
                EXPECT_GE(label->contentsRect().width(),
                          label->fontMetrics().horizontalAdvance(label->text()))
                    << path;
                EXPECT_EQ(label->toolTip(), label->text());
            }
            // Captions are told from path labels by their trailing colon.
            for (QLabel* caption : d->findChildren<QLabel*>())
            {
                if (caption->text().endsWith(QLatin1Char(':')))
                {
                    EXPECT_GE(caption->width(), caption->sizeHint().width()) << caption->text().toStdString();
                }
            }
            // Back to the short name, which the expected paths from here on contain.
            name->setText(QStringLiteral("abc"));

            // A cancelled folder choice stops namespace and language-folder tracking.
            MvTest::OnModal([](QWidget* browse) { static_cast<QDialog*>(browse)->reject(); });
            d->findChild<QPushButton*>(QStringLiteral("sourceDirButton"))->click();
            EXPECT_EQ(labelText(d, "sourceTestPathLabel"), tests + QStringLiteral("Oracle/n/abc.sql"));
            // The dialog now treats the paths as chosen by hand, although the choice was
            // cancelled, so the new namespace does not reach them.
            ns->setText(QStringLiteral("m"));
            EXPECT_EQ(labelText(d, "sourceTestPathLabel"), tests + QStringLiteral("Oracle/n/abc.sql"));
            target->setCurrentText(QStringLiteral("MySQL"));
            // Browsing for the source stops tracking for the target as well: the folder stays Java
            // although the language is now MySQL. The extension is still followed and goes from
            // .java to .sql.
            EXPECT_EQ(labelText(d, "targetTestPathLabel"), tests + QStringLiteral("Java/n/abc.sql"));
            // Rebuilds the paths from the fields as they stand, so the namespace m, typed while
            // tracking was off, shows up now.
            d->findChild<QPushButton*>(QStringLiteral("defaultPathsButton"))->click();
            EXPECT_EQ(labelText(d, "targetTestPathLabel"), tests + QStringLiteral("MySQL/m/abc.sql"));
            ns->setText(QStringLiteral("k"));
            EXPECT_EQ(labelText(d, "targetTestPathLabel"), tests + QStringLiteral("MySQL/k/abc.sql"));
            target->setCurrentText(QStringLiteral("Java"));
            // After the default paths are restored the namespace is followed again, as k showed,
            // but the language folder is not: choosing Java changes the extension and leaves MySQL
            // in place.
            EXPECT_EQ(labelText(d, "targetTestPathLabel"), tests + QStringLiteral("MySQL/k/abc.java"));
            // The root folder shows as "" and the file name follows it.
            MvTest::OnModal(
                [](QWidget* browse)
                {
                    auto* files = qobject_cast<QFileDialog*>(browse);
                    ASSERT_NE(files, nullptr);
                    files->setDirectory(QStringLiteral("/"));
                    files->selectFile(QStringLiteral("/"));
                    // accept() is not public in QFileDialog, so it is called through the
                    // meta-object.
                    QMetaObject::invokeMethod(files, "accept");
                });
            d->findChild<QPushButton*>(QStringLiteral("patternDirButton"))->click();
            // A single slash: the root must not produce //abc.pat.
            EXPECT_EQ(labelText(d, "patternPathLabel"), QStringLiteral("/abc.pat"));
        });
}

TEST(NewPatternDlg, OkCreatesAnEmptyTestFileAndOpensItWithThePair)
{
    Session s;
    s.setPair(QStringLiteral("Oracle"), QStringLiteral("MySQL"));
    const QString sourceTest =
        QDir::homePath() + QStringLiteral("/Corvane/Migrava 6.0/Tests/Oracle/ns/abc.sql");
    // The panel's target is MySQL, but the dialog is switched to PostgreSQL before Ok, so the
    // target path has to follow the dialog.
    const QString targetTest =
        QDir::homePath() + QStringLiteral("/Corvane/Migrava 6.0/Tests/PostgreSQL/ns/abc.sql");
    auto create = [&]
    {
        withPatternDialog(
            s,
            [](QWidget* d)
            {
                d->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(QStringLiteral("abc"));
                d->findChild<QLineEdit*>(QStringLiteral("namespaceEdit"))->setText(QStringLiteral("ns"));
                d->findChild<QComboBox*>(QStringLiteral("targetCombo"))
                    ->setCurrentText(QStringLiteral("PostgreSQL"));
                d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
            });
    };
    create();
    ASSERT_TRUE(QFileInfo::exists(sourceTest));
    EXPECT_EQ(QFileInfo(sourceTest).size(), 0);
    EXPECT_EQ(s.activeFile(), sourceTest);
    // The panel takes over the pair chosen in the dialog, so it no longer shows the MySQL set at
    // the start.
    EXPECT_EQ(s.child<QComboBox>("targetComboBox")->currentText(), QStringLiteral("PostgreSQL"));
    QSettings stored(pluginIni(s.config()), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("Patterns/abc.sql")).toString(), targetTest);
    // The document after it gets no target test file.
    const QString other = s.home.filePath(QStringLiteral("other.sql"));
    QFile(other).open(QIODevice::WriteOnly);
    ASSERT_TRUE(s.window->openFile(other));
    // The object was opened before this document, so it is synchronized before the check that no
    // entry was added.
    stored.sync();
    EXPECT_FALSE(stored.contains(QStringLiteral("Patterns/other.sql")));
    // A second Ok appends nothing, and leaves a file with text as it is.
    create();
    EXPECT_EQ(QFileInfo(sourceTest).size(), 0);
    {
        // The block closes the file, which puts the text on disk before the third Ok runs.
        QFile file(sourceTest);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("select 1;\n");
    }
    create();
    EXPECT_EQ(readAll(sourceTest), QByteArray("select 1;\n"));
}

TEST(OptionDlg, OpensOnTestsCancelKeepsOkFeedsThePatternDialog)
{
    Session s;
    s.setPair(QStringLiteral("Oracle"), QStringLiteral("MySQL"));
    auto run = [&](std::function<void(QWidget*)> check)
    {
        MvTest::OnModal(check);
        QMetaObject::invokeMethod(s.perspective, "openOptionsFromPerspective");
    };
    run(
        [](QWidget* d)
        {
            EXPECT_EQ(d->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->currentIndex(), 0);
            EXPECT_EQ(d->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->tabText(0),
                      QStringLiteral("Tests"));
            // This text is given up with the cancel, and the next opening has to show the default
            // template again.
            d->findChild<QLineEdit*>(QStringLiteral("patternDirEdit"))->setText(QStringLiteral("/cancelled"));
            static_cast<QDialog*>(d)->reject();
        });
    run(
        [](QWidget* d)
        {
            EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("patternDirEdit"))->text(),
                      QStringLiteral("%HOMEPATH%/Corvane/Migrava 6.0/Patterns/%NAMESPACE%"));
            d->findChild<QLineEdit*>(QStringLiteral("patternDirEdit"))
                ->setText(QStringLiteral("/p/%NAMESPACE%"));
            // The second template has an x after the placeholder. The pattern dialog is expected
            // to show /t/Oracle, so the whole path component gives way to the language name, not
            // just the placeholder.
            d->findChild<QLineEdit*>(QStringLiteral("sourceTestDirEdit"))
                ->setText(QStringLiteral("/t/%SOURCE%x"));
            d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                ->button(QDialogButtonBox::Ok)
                ->click();
        });
    withPatternDialog(s,
                      [](QWidget* d)
                      {
                          // The namespace is empty, so its component disappears together with the
                          // slash before it.
                          EXPECT_EQ(labelText(d, "patternPathLabel"), QStringLiteral("/p"));
                          EXPECT_EQ(labelText(d, "sourceTestPathLabel"), QStringLiteral("/t/Oracle"));
                      });
    // A new perspective starts from the defaults again.
    s.unload();
    // The options live in the perspective and are not saved, so even the values confirmed with Ok
    // are gone after a restart.
    s.load();
    run(
        [](QWidget* d)
        {
            EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("patternDirEdit"))->text(),
                      QStringLiteral("%HOMEPATH%/Corvane/Migrava 6.0/Patterns/%NAMESPACE%"));
        });
}

} // namespace
