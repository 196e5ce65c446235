// The host with the fixture plug-in: mvide --list, refused libraries, tab switches, merged groups,
// the dock and save-as for an unnamed document.
#include "EdyukGUI.h"
#include "PluginLoader.h"
#include "QPlugin.h"
#include "qmdiPerspective.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

using namespace mvhost;

namespace
{

// Tests the host at two levels: as a separate process, judged by exit status and output, and as a
// window in this process with a plug-in loaded. The window tests share one start state: a.txt in
// tab 0, b.txt in tab 1 and active, the perspective set. They read results from the window, by
// looking up menus, bars and docks, or from a log view that the plug-in fills on tab changes.
QString fixture(const char* name)
{
    return QStringLiteral(MV_PLUGIN_DIR "/%1.so").arg(QLatin1String(name));
}

// The outcome of one mvide process; status is its exit code, or -1 when it crashed.
struct HostRun
{
    int status;
    QString out;
    QString err;
};

HostRun mvide(const QStringList& args)
{
    // A fresh home for each run keeps the user's settings out of the result, and one run's
    // settings out of the next. It is removed when this function returns, after the wait for the
    // process.
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(MV_MVIDE), args);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(Mvide, ListsTheTypesKeysAndLabelsOfThePlugin)
{
    const HostRun run =
        mvide({QStringLiteral("--plugin"), fixture("mvide_fixture"), QStringLiteral("--list")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // The whole text is compared, so this fixes the format: the first line comes from the
    // descriptor, the second from the plug-in's listing.
    EXPECT_EQ(run.out, QStringLiteral("Fixture 1.2.3 (FixturePlugin)\n"
                                      "qmdiPerspective FixturePerspective \"Fixture View\"\n"));
}

TEST(Mvide, RefusesLibrariesThatAreNoPluginNamingThem)
{
    // The cases differ in how far the load gets: a library without the entry function, one whose
    // descriptor cannot be read, and a file that cannot be loaded at all.
    const struct
    {
        const char* library;
        const char* reason;
    } cases[] = {{"mvide_fixture_noentry", "no q_plugin_instance"},
                 {"mvide_fixture_baddescriptor", "malformed descriptor :/fixturebad/descriptor.xml"},
                 {"no_such_library", "cannot load"}};
    for (const auto& c : cases)
    {
        const QString file = fixture(c.library);
        const HostRun run = mvide({QStringLiteral("--plugin"), file, QStringLiteral("--list")});
        EXPECT_EQ(run.status, 1) << c.library;
        EXPECT_TRUE(run.err.contains(file)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.reason))) << run.err.toStdString();
        // Errors go to the error stream, so the output of a refused --list run stays empty.
        EXPECT_TRUE(run.out.isEmpty());
    }
    // An unknown option stops in the argument parse, before a plug-in is loaded, hence 2 and not
    // the 1 of a failed load.
    EXPECT_EQ(mvide({QStringLiteral("--bogus")}).status, 2);
}

// Loads the fixture plug-in, shows a window with its perspective and opens two small files in it,
// anew for each test.
class Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // A refused library leaves the host able to load the next one.
        LoadedPlugin refused;
        EXPECT_FALSE(loadPlugin(fixture("mvide_fixture_noentry"), refused, error));
        EXPECT_TRUE(error.contains(fixture("mvide_fixture_noentry")));
        ASSERT_TRUE(loadPlugin(fixture("mvide_fixture"), loaded, error)) << error.toStdString();
        perspective = loaded.perspective();
        ASSERT_NE(perspective, nullptr);
        window = std::make_unique<EdyukGUI>();
        // The perspective comes before the files, because openFile refuses without one.
        window->setPerspective(perspective);
        window->show();
        for (const char* name : {"a.txt", "b.txt"})
        {
            const QString path = dir.filePath(QLatin1String(name));
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(QByteArray("text of ") + name);
            out.close();
            // Each opened file becomes the active tab, so b.txt, opened last, is active when a
            // test starts.
            ASSERT_TRUE(window->openFile(path));
        }
    }
    void TearDown() override
    {
        // The window is null when an assertion stopped SetUp before creating it.
        if (window)
            window->setPerspective(nullptr);
        window.reset();
        // No event loop runs at this point, so objects waiting in deleteLater are destroyed by
        // hand here, before the plug-in is deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete loaded.plugin;
        // The library stays loaded: later tests load it again.
    }

    QWidget* tab(int i) const { return window->workspace()->widget(i); }
    QString log() const
    {
        // The view is searched for below the window, so this works only while the perspective's
        // dock is in place.
        return window->findChild<QPlainTextEdit*>(QStringLiteral("fixtureLog"))->toPlainText();
    }

    QTemporaryDir dir;
    LoadedPlugin loaded;
    qmdiPerspective* perspective = nullptr;
    std::unique_ptr<EdyukGUI> window;
};

TEST_F(Host, EachTabSwitchSignalsTheActiveWidget)
{
    ASSERT_EQ(window->workspace()->count(), 2);
    EXPECT_EQ(window->activeWindow(), tab(1));
    // The spy starts after both files were opened, so it counts the three switches below. The
    // plug-in's log was listening from the start and also holds the two openings: 2 + 3 = 5 lines.
    QSignalSpy spy(window->workspace(), &qmdiWorkspace::indexChanged);
    // Tab 1 is active at first, so each of the three calls changes the index; a call with the
    // current index would emit nothing.
    window->workspace()->setCurrentIndex(0);
    window->workspace()->setCurrentIndex(1);
    window->workspace()->setCurrentIndex(0);
    ASSERT_EQ(spy.count(), 3);
    const QWidget* want[] = {tab(0), tab(1), tab(0)};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(spy.at(i).at(0).value<QWidget*>(), want[i]);
    EXPECT_EQ(log(), QStringLiteral("indexChanged a.txt\nindexChanged b.txt\nindexChanged a.txt\n"
                                    "indexChanged b.txt\nindexChanged a.txt"));
    EXPECT_EQ(window->activeClient()->name(), QStringLiteral("a.txt"));
}

TEST_F(Host, ClientGroupsShowOnlyWhileTheirClientIsActive)
{
    // Tells whether the menu and the tool bar of a document are in the window, as a pair in that
    // order.
    auto shown = [this](const char* tag)
    {
        const QString t = QLatin1String(tag);
        QMenu* menu = window->menuNamed(QStringLiteral("Fixture ") + t);
        QToolBar* bar = window->toolBarNamed(QStringLiteral("Fixture bar ") + t);
        return std::make_pair(menu != nullptr, bar != nullptr);
    };
    EXPECT_EQ(shown("b.txt"), std::make_pair(true, true));
    EXPECT_EQ(shown("a.txt"), std::make_pair(false, false));
    QToolBar* bar = window->toolBarNamed(QStringLiteral("Fixture bar b.txt"));
    ASSERT_NE(bar, nullptr);
    // The lent label is found below the bar because the merge made it the bar's child.
    EXPECT_NE(bar->findChild<QWidget*>(QStringLiteral("label b.txt")), nullptr);
    EXPECT_EQ(window->menuNamed(QStringLiteral("Fixture b.txt"))->actions().first()->text(),
              QStringLiteral("Shout b.txt"));

    window->workspace()->setCurrentIndex(0);
    EXPECT_EQ(shown("a.txt"), std::make_pair(true, true));
    EXPECT_EQ(shown("b.txt"), std::make_pair(false, false));
    // The group's widget came back unharmed and shows again with its client.
    window->workspace()->setCurrentIndex(1);
    // The bar is looked up again because the switch away deleted the earlier one, and the old
    // pointer must not be used.
    bar = window->toolBarNamed(QStringLiteral("Fixture bar b.txt"));
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->findChild<QWidget*>(QStringLiteral("label b.txt")), nullptr);

    // The perspective's own groups stay: a known name joins the host's menu, a new one is created.
    QStringList file;
    for (QAction* action : window->menuNamed(QStringLiteral("&File"))->actions())
        file << action->text();
    EXPECT_TRUE(file.contains(QStringLiteral("Fixture New")));
    EXPECT_NE(window->toolBarNamed(QStringLiteral("Fixture Tools")), nullptr);
    // The document's bar starts a row below the perspective's, so that neither hides actions.
    EXPECT_TRUE(window->toolBarBreak(window->toolBarNamed(QStringLiteral("Fixture bar b.txt"))));
    EXPECT_FALSE(window->toolBarBreak(window->toolBarNamed(QStringLiteral("Fixture Tools"))));
    // Closing the active tab makes a.txt current, so its groups have to come back without an
    // explicit switch.
    window->closeClient(tab(1));
    EXPECT_EQ(shown("b.txt"), std::make_pair(false, false));
    EXPECT_EQ(shown("a.txt"), std::make_pair(true, true));
}

TEST_F(Host, PerspectiveDockInsertsAndRemoves)
{
    auto* logView = window->findChild<QPlainTextEdit*>(QStringLiteral("fixtureLog"));
    ASSERT_NE(logView, nullptr);
    QDockWidget* dock = window->dockOf(logView);
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Fixture Log"));
    window->setPerspective(nullptr);
    // The dock goes but the view has to survive, since the same pointer is docked again at the
    // end.
    EXPECT_EQ(window->dockOf(logView), nullptr);
    // No events run in between, so a dock that was merely waiting for deferred deletion would
    // still be counted.
    EXPECT_EQ(window->findChildren<QDockWidget*>().size(), 0);
    EXPECT_EQ(window->toolBarNamed(QStringLiteral("Fixture Tools")), nullptr);
    window->setPerspective(perspective);
    EXPECT_NE(window->dockOf(logView), nullptr);
}

TEST_F(Host, SavingAnUnnamedClientAsksForAName)
{
    qmdiClient* client = perspective->createEmptyClient(nullptr);
    window->addClient(client);
    // Two files are open already, so the new tab has index 2. The client has no name, and
    // addClient falls back to this title.
    EXPECT_EQ(window->workspace()->tabText(2), QStringLiteral("untitled"));
    bool asked = false;
    // save blocks inside the dialog's event loop, so the answer is queued beforehand; the zero
    // timer fires once that loop runs.
    QTimer::singleShot(0,
                       [&]
                       {
                           QFileDialog* dialog = window->saveDialog();
                           asked = dialog && dialog->isVisible();
                           if (dialog)
                               dialog->reject();
                       });
    // Rejecting leaves the client without a name, so the second save below asks again.
    EXPECT_FALSE(client->save());
    EXPECT_TRUE(asked);

    const QString path = dir.filePath(QStringLiteral("named.txt"));
    QTimer::singleShot(0,
                       [&]
                       {
                           if (QFileDialog* dialog = window->saveDialog())
                           {
                               dialog->selectFile(path);
                               // accept is protected in QFileDialog, so it is called by name
                               // through the meta-object.
                               QMetaObject::invokeMethod(dialog, "accept");
                           }
                       });
    // Here save goes to the window, which sets the chosen name and calls save again; that second
    // call writes the file.
    ASSERT_TRUE(client->save());
    EXPECT_EQ(client->fileName(), path);
    EXPECT_EQ(window->workspace()->tabText(2), QStringLiteral("named.txt"));
    EXPECT_TRUE(QFile::exists(path));
}

} // namespace
