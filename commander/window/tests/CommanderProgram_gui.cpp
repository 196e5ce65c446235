// The real MigravaCommander program under the test's display, started with an empty home folder:
// its window, and the settings it leaves when asked to stop.
#include "CommanderTestHome.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

namespace
{

class CommanderProgramTest : public CommanderTestHome
{
protected:
    static QString run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // The X window of the process titled "Migrava Commander" (others may share the display).
    static QString windowOf(qint64 pid)
    {
        const QString tree = run("xwininfo", {"-root", "-tree"});
        QRegularExpression titled(R"((0x[0-9a-f]+) "Migrava Commander")");
        for (auto match = titled.globalMatch(tree); match.hasNext();)
        {
            const QString id = match.next().captured(1);
            if (run("xprop", {"-id", id, "_NET_WM_PID"}).contains(QString(" = %1").arg(pid)))
                return id;
        }
        return QString();
    }
};

TEST_F(CommanderProgramTest, UnderAWindowManagerTheFirstStartIsMaximized)
{
    // The window manager runs on this test's own display (each window test gets one), so it moves
    // no other test's focus.
    QProcess manager;
    QProcessEnvironment managerEnvironment = QProcessEnvironment::systemEnvironment();
    managerEnvironment.insert("HOME", home());
    managerEnvironment.insert("XDG_CONFIG_HOME", home() + "/.config");
    manager.setProcessEnvironment(managerEnvironment);
    manager.start("openbox", {"--sm-disable"});
    ASSERT_TRUE(manager.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
        },
        20000));

    QProcess program;
    program.setProcessEnvironment(managerEnvironment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.start(MV_BIN_DIR "/MigravaCommander", QStringList());
    ASSERT_TRUE(program.waitForStarted());
    QString state, size;
    const bool maximized = QTest::qWaitFor(
        [&]
        {
            const QString window = windowOf(program.processId());
            if (window.isEmpty())
                return false;
            state = run("xprop", {"-id", window, "_NET_WM_STATE"});
            size = run("xwininfo", {"-id", window});
            return state.contains("_NET_WM_STATE_MAXIMIZED_VERT") &&
                   state.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
        },
        60000);
    EXPECT_TRUE(maximized) << state.toStdString();
    // The frame leaves the window most of the screen.
    const QRegularExpression width(R"(Width: (\d+))");
    EXPECT_GT(width.match(size).captured(1).toInt(), 1200) << size.toStdString();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(60000));
    manager.terminate();
    manager.waitForFinished(10000);
}

TEST_F(CommanderProgramTest, FirstStartShowsTheWindowAndAStopLeavesTheDefaultSettings)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home());
    environment.insert("XDG_CONFIG_HOME", home() + "/.config");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.start(MV_BIN_DIR "/MigravaCommander", QStringList());
    ASSERT_TRUE(program.waitForStarted());
    // Maximizing is the window manager's part, and none runs here: the window asks for it
    // (checked in the window tests) and is shown.
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            const QString window = windowOf(program.processId());
            return !window.isEmpty() && run("xwininfo", {"-id", window}).contains("Map State: IsViewable");
        },
        60000));

    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    QSettings stored(confPath(), QSettings::IniFormat);
    EXPECT_EQ(stored.value("Main Window/Commands").toString(), ";");
    EXPECT_EQ(stored.value("Main Window/source").toString(), "Microsoft SQL Server");
    EXPECT_EQ(stored.value("Main Window/target").toString(), "Oracle");
    EXPECT_EQ(stored.value("Main Window/leftDisk").toString(), "/");
    EXPECT_EQ(stored.value("Main Window/leftPanel/root").toString(), home().mid(1) + "/");
    EXPECT_EQ(stored.value("Main Window/rightPanel/root").toString(), home().mid(1) + "/");
    EXPECT_EQ(stored.value("/SRCENC=").toString(), "System");
    EXPECT_EQ(stored.value("/TRGENC=").toString(), "System");
}

} // namespace
