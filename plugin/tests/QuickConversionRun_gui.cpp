// Run in the Quick Conversion perspective with the real Migrava: a PostgreSQL script becomes MySQL that
// runs, its parse error becomes a task-list link to the line, a selection converts alone, the save
// question before a run, pause and resume of the run's group, and Stop on a paused run.
#include "ConvertedCodeDatabase.h"
#include "EdyukGUI.h"
#include "PluginLoader.h"
#include "PluginSettings.h"
#include "QPlugin.h"
#include "SkipWhenMissing.h"
#include "TestConnection.h"
#include "WindowRunHelpers.h"
#include "qmdiPerspective.h"

#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QStandardPaths>
#include <QLabel>
#include <QRadioButton>
#include <QMenu>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QTextCodec>
#include <QTimer>
#include <QToolBar>

#include <csignal>
#include <functional>
#include <initializer_list>
#include <semaphore.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace mvhost;

namespace
{

// Before main: the stop event of these tests lives in a /dev/shm of their own.
const bool g_privateShm = MvTest::UsePrivateShm();

const char* const kView = "CREATE VIEW customers_v AS\n  SELECT id, name FROM customers WHERE active;\n";
const char* const kRoutine = "CREATE FUNCTION add_one(n integer) RETURNS integer AS $$\n"
                             "BEGIN\n  RETURN n + 1;\nEND;\n$$ LANGUAGE plpgsql;\n";

QList<qint64> MigravaChildren();

// A fresh HOME with the real plug-in in the real host.
class RunSession
{
public:
    RunSession()
    {
        // The sessions of one test run as programs of their own share the settings folder.
        const QString config = qEnvironmentVariableIsSet("MV_SESSION_CONFIG")
                                   ? qEnvironmentVariable("MV_SESSION_CONFIG")
                                   : home.filePath(QStringLiteral("config"));
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
        qunsetenv("XDG_DOCUMENTS_DIR");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        QString error;
        EXPECT_TRUE(loadPlugin(QStringLiteral(MV_MIGRAVA_SO), loaded, error)) << error.toStdString();
        window = std::make_unique<EdyukGUI>();
        perspective = loaded.perspective();
        window->setPerspective(perspective);
        window->show();
        QDir().mkpath(sourceFolder());
    }
    ~RunSession()
    {
        close();
        qputenv("HOME", oldHome);
    }
    // Destroys the window and the plug-in, which saves the perspective's settings.
    void close()
    {
        if (window)
            window->setPerspective(nullptr);
        window.reset();
        delete loaded.plugin;
        loaded.plugin = nullptr;
    }

    QString sourceFolder() const { return home.filePath(QStringLiteral("Corvane/Migrava 6.0/Source/")); }
    QString targetFolder() const { return home.filePath(QStringLiteral("Corvane/Migrava 6.0/Target/")); }
    template <class T> T* child(const char* name) const { return window->findChild<T*>(QLatin1String(name)); }
    QsciScintilla* editor(const char* name) const
    {
        return qobject_cast<QsciScintilla*>(window->activeWindow()->findChild<QWidget*>(QLatin1String(name)));
    }
    QAction* action(const char* name) const
    {
        for (QAction* a : window->toolBarNamed(QStringLiteral("Migrava"))->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }
    QAction* run() const { return action("runAction"); }
    QString log() const { return child<QPlainTextEdit>("rawLog")->toPlainText(); }

    // Opens a new script of the Source folder as a PostgreSQL to MySQL document.
    void open(const QString& name, const QByteArray& text)
    {
        QFile file(sourceFolder() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        ASSERT_TRUE(window->openFile(sourceFolder() + name));
        child<QComboBox>("sourceComboBox")->setCurrentText(QStringLiteral("PostgreSQL"));
        child<QComboBox>("targetComboBox")->setCurrentText(QStringLiteral("MySQL"));
    }
    // Waits for the run's end: the Run action's tooltip back to "Run" with the start icon.
    bool waitEnded(int ms = 120000) const
    {
        return QTest::qWaitFor([this] { return run()->toolTip() == QLatin1String("Run") && !running(); }, ms);
    }
    // A run goes on while a Migrava child of this program other than `other` is not reaped.
    bool running() const;
    qint64 other = 0;

    QByteArray oldHome = qgetenv("HOME");
    QTemporaryDir home;
    LoadedPlugin loaded;
    std::unique_ptr<EdyukGUI> window;
    qmdiPerspective* perspective = nullptr;
};

// The Migrava children of this program.
QList<qint64> MigravaChildren()
{
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
    {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const int close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (text.contains("(Migrava)") && fields.value(1).toLongLong() == getpid())
            found << entry.toLongLong();
    }
    return found;
}

bool RunSession::running() const
{
    QList<qint64> children = MigravaChildren();
    children.removeAll(other);
    return !children.isEmpty();
}

QString ProcessState(qint64 pid)
{
    QProcess ps;
    ps.start(QStringLiteral("ps"),
             {QStringLiteral("-o"), QStringLiteral("stat="), QStringLiteral("-p"), QString::number(pid)});
    ps.waitForFinished();
    return QString::fromLatin1(ps.readAllStandardOutput()).trimmed();
}

// Answers the next message box with button once it shows; returns how long it took.
void answerNextBox(QMessageBox::StandardButton button, QString* text = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, button, text]
                     {
                         auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                         if (!box)
                             return;
                         timer->stop();
                         timer->deleteLater();
                         if (text)
                             *text = box->text();
                         box->button(button)->click();
                     });
    timer->start();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QAction* menuAction(const RunSession& s, const char* text, const char* menu = "Options")
{
    for (QAction* a : s.window->menuNamed(QLatin1String(menu))->actions())
        if (a->text() == QLatin1String(text))
            return a;
    return nullptr;
}

QString conversionOption(const RunSession& s, const char* key)
{
    QString value;
    QMetaObject::invokeMethod(s.perspective, "conversionOption", Q_RETURN_ARG(QString, value),
                              Q_ARG(QString, QLatin1String(key)));
    return value;
}

// Starts a run and pauses it once Migrava runs in its place; the child's pid.
// Whether the actions show the plug-in's image.
bool showImage(std::initializer_list<const QAction*> actions, const char* image)
{
    const QImage expected = QIcon(QLatin1String(image)).pixmap(16).toImage();
    for (const QAction* action : actions)
        if (expected.isNull() || action->icon().pixmap(16).toImage() != expected)
            return false;
    return true;
}

qint64 startPaused(RunSession& s)
{
    s.run()->trigger();
    qint64 pid = 0;
    const bool found = QTest::qWaitFor(
        [&]
        {
            QList<qint64> children = MigravaChildren();
            children.removeAll(s.other);
            pid = children.value(0);
            return pid != 0 && MvTest::ProcItems(pid, "cmdline").value(0).endsWith(QLatin1String("/Migrava"));
        },
        10000);
    s.run()->trigger();
    return found ? pid : 0;
}

QStringList messages;

// Clicks the tool-bar button of a Run or Stop action, as a user does.
void press(const RunSession& s, QAction* action)
{
    QWidget* button = s.window->toolBarNamed(QStringLiteral("Migrava"))->widgetForAction(action);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The one Migrava child of this program besides s.other, once it runs the program; 0 when none came.
qint64 waitForChild(const RunSession& s)
{
    qint64 pid = 0;
    const bool found = QTest::qWaitFor(
        [&]
        {
            QList<qint64> children = MigravaChildren();
            children.removeAll(s.other);
            pid = children.size() == 1 ? children.first() : 0;
            return pid != 0 && MvTest::ProcItems(pid, "cmdline").value(0).endsWith(QLatin1String("/Migrava"));
        },
        10000);
    return found ? pid : 0;
}

QByteArray ManyViews(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "CREATE VIEW v" + QByteArray::number(i) + " AS SELECT " + QByteArray::number(i) + " AS a;\n";
    return text;
}

// Whether the test data sources (build/services/env.sh) are there; skips the test otherwise.
bool HaveDataSources()
{
    QSettings sources(qEnvironmentVariable("ODBCINI"), QSettings::IniFormat);
    return !sources.value(QStringLiteral("mv_pg/Database")).toString().isEmpty();
}

TEST(QuickConversionRun, ConnectionAndMigrationOptionsReachTheRunThePasswordOnlyItsEnvironment)
{
    const QString odbcIni = qEnvironmentVariable("ODBCINI");
    QSettings sources(odbcIni, QSettings::IniFormat);
    if (sources.value(QStringLiteral("mv_pg/Database")).toString().isEmpty())
        MV_SKIP_MISSING("the test data sources (build/services/env.sh)");
    const QString user = qEnvironmentVariable("MV_TEST_USER");
    const QString password = qEnvironmentVariable("MV_TEST_PASSWORD");
    RunSession s;
    s.open(QStringLiteral("conn.sql"), kView);

    // The list: an empty entry, then the driver manager's data sources.
    QProcess odbcinst;
    odbcinst.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-s")});
    ASSERT_TRUE(odbcinst.waitForFinished(10000));
    QStringList expected{QString()};
    for (const QString& line :
         QString::fromUtf8(odbcinst.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        expected << line.mid(1, line.size() - 2);
    QStringList listed;
    MvTest::OnModal(
        [&](QWidget* dialog)
        {
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("cbDSN"));
            for (int i = 0; i < combo->count(); ++i)
                listed << combo->itemText(i);
            EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("rbSetUserDSN"))->isChecked());
            combo->setCurrentText(QStringLiteral("mv_pg"));
            dialog->findChild<QLineEdit*>(QStringLiteral("leUserName"))->setText(user);
            dialog->findChild<QLineEdit*>(QStringLiteral("lePassword"))->setText(password);
            dialog->findChild<QDialogButtonBox*>(QStringLiteral("bbMain"))
                ->button(QDialogButtonBox::Ok)
                ->click();
        });
    menuAction(s, "Connection...")->trigger();
    EXPECT_EQ(expected, listed);
    EXPECT_EQ(QStringLiteral("mv_pg"), conversionOption(s, "/D"));
    EXPECT_EQ(QStringLiteral("1"), conversionOption(s, "SDC"));

    // Migration options: texts as typed; an emptied field passes nothing.
    const QString project = s.home.filePath(QStringLiteral("my project.xml"));
    MvTest::OnModal(
        [&](QWidget* dialog)
        {
            const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
            ASSERT_EQ(4, edits.size());
            edits[0]->setText(project);
            edits[3]->setText(QStringLiteral(" /TRACE "));
            qobject_cast<QDialog*>(dialog)->accept();
        });
    menuAction(s, "Migration...")->trigger();
    EXPECT_EQ(QStringLiteral(" /TRACE "), conversionOption(s, " "));
    EXPECT_EQ(project, conversionOption(s, "/PRJF="));
    MvTest::OnModal(
        [&](QWidget* dialog)
        {
            dialog->findChildren<QLineEdit*>()[0]->clear();
            qobject_cast<QDialog*>(dialog)->accept();
        });
    menuAction(s, "Migration...")->trigger();

    messages.clear();
    QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    const qint64 pid = startPaused(s);
    ASSERT_NE(0, pid);
    const QStringList arguments = MvTest::ProcItems(pid, "cmdline");
    const QStringList environment = MvTest::ProcItems(pid, "environ");
    s.run()->trigger();
    ASSERT_TRUE(s.waitEnded());
    qInstallMessageHandler(previous);
    EXPECT_EQ(
        QStringList({QStringLiteral("/D=mv_pg"), QStringLiteral("/U=") + user, QStringLiteral("/TRACE")}),
        arguments.mid(5, 3))
        << arguments.join('\n').toStdString();
    EXPECT_TRUE(arguments.filter(QStringLiteral("/PRJF=")).isEmpty());
    EXPECT_TRUE(environment.contains(QStringLiteral("MIGRAVA_PASSWORD=") + password));
    EXPECT_FALSE(arguments.join(' ').contains(password));
    EXPECT_FALSE(s.log().contains(password));
    EXPECT_FALSE(messages.join('\n').contains(password));
    EXPECT_TRUE(s.log().contains(QLatin1String("/P=*****")));
    EXPECT_TRUE(s.log().contains(QLatin1String("Connecting to mv_pg...OK"))) << s.log().toStdString();

    // A file data source of mv_pg's settings.
    const QString dsn = s.home.filePath(QStringLiteral("pg source.dsn"));
    {
        QFile file(dsn);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray text = "[ODBC]\n";
        sources.beginGroup(QStringLiteral("mv_pg"));
        for (const QString& key : sources.childKeys())
            text += key.toUtf8() + "=" + sources.value(key).toString().toUtf8() + "\n";
        file.write(text);
    }
    MvTest::OnModal(
        [&](QWidget* dialog)
        {
            dialog->findChild<QRadioButton*>(QStringLiteral("rbSetFileDSN"))->click();
            dialog->findChild<QLineEdit*>(QStringLiteral("leFileDSN"))->setText(dsn);
            dialog->findChild<QDialogButtonBox*>(QStringLiteral("bbMain"))
                ->button(QDialogButtonBox::Ok)
                ->click();
        });
    menuAction(s, "Connection...")->trigger();
    EXPECT_EQ(QStringLiteral("0"), conversionOption(s, "SDC"));
    EXPECT_EQ(dsn, conversionOption(s, "/D"));
    s.run()->trigger();
    ASSERT_TRUE(s.waitEnded());
    EXPECT_TRUE(s.log().contains(QStringLiteral("Connecting to %1...OK").arg(dsn))) << s.log().toStdString();

    // Encodings: "System" preselected; Cancel on the discard question shows no dialog.
    QString shownSource;
    MvTest::OnModal([&](QWidget* dialog)
                    { shownSource = dialog->findChildren<QComboBox*>().value(0)->currentText(); });
    menuAction(s, "Encoding...")->trigger();
    EXPECT_EQ(QStringLiteral("System"), shownSource);
    s.editor("sourceEditor")->insert(QStringLiteral("-- edited\n"));
    QString question;
    answerNextBox(QMessageBox::Cancel, &question);
    bool dialogShown = false;
    menuAction(s, "Encoding...")->trigger();
    QTest::qWait(200);
    dialogShown = QApplication::activeModalWidget() != nullptr;
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(question.contains(QLatin1String("Discard changes to the file before changing encoding?")));
    EXPECT_TRUE(s.editor("sourceEditor")->text().startsWith(QLatin1String("-- edited")));

    // The settings file never holds the password.
    const QString conf = s.home.filePath(QStringLiteral("config"));
    s.editor("sourceEditor")->setModified(false);
    s.close();
    QProcess grep;
    grep.start(QStringLiteral("grep"), {QStringLiteral("-rl"), password, conf});
    grep.waitForFinished();
    EXPECT_EQ(QByteArray(), grep.readAllStandardOutput());
}

TEST(QuickConversionRun, PostgreSqlScriptBecomesMySqlThatRuns)
{
    RunSession s;
    s.open(QStringLiteral("my \"routines\" 1.sql"), QByteArray(kView) + kRoutine);
    s.run()->trigger();
    ASSERT_TRUE(s.waitEnded());
    const QString converted = s.targetFolder() + QStringLiteral("my \"routines\" 1.sql");
    ASSERT_TRUE(QFileInfo::exists(converted)) << s.log().toStdString();
    EXPECT_EQ(QString::fromUtf8(ReadAll(converted)), s.editor("targetEditor")->text());
    EXPECT_TRUE(s.editor("targetEditor")->text().contains(QLatin1String("add_one")));
    EXPECT_TRUE(s.log().contains(QLatin1String("Migrava /F=") + s.sourceFolder() +
                                 "my \"routines\" 1.sql /DIR=" + s.targetFolder() +
                                 " /SOURCE=PostgreSQL /TARGET=MySQL"))
        << s.log().toStdString();
    EXPECT_TRUE(s.log().contains(QLatin1String("Converting file ("))) << s.log().toStdString();
    EXPECT_TRUE(s.editor("targetEditor")->isEnabled());

    // As a user runs it: the view and the function into a fresh MySQL database.
    MvTest::ConvertedCodeDatabase target;
    if (const std::string error = target.Create("mv_plugin_"); !error.empty())
        MV_SKIP_MISSING("the MySQL test server: " + error);
    const std::string script = ReadAll(converted).toStdString();
    std::string output;
    EXPECT_EQ(0, target.Run(script, output)) << output << script;
    EXPECT_EQ("42\nAnn\n", target.Answers());
}

TEST(QuickConversionRun, ErrorLinksSelectionsAndTheSaveQuestion)
{
    RunSession s;
    QByteArray text = "CREATE VIEW fine_v AS SELECT 1 AS a;\n";
    for (int i = 2; i < 12; ++i)
        text += "-- line " + QByteArray::number(i) + "\n";
    text += "CREATE VIEW ) broken_x;\n";
    s.open(QStringLiteral("q&a <1>.sql"), text);
    s.run()->trigger();
    ASSERT_TRUE(s.waitEnded());
    auto* tasks = s.child<QTextBrowser>("taskList");
    // Names are escaped in the list and percent-encoded in the link.
    const QString shown = QStringLiteral("q&a <1>.sql:12 Unexpected token ')'");
    EXPECT_TRUE(tasks->toPlainText().contains(shown))
        << tasks->toPlainText().toStdString() << s.log().toStdString();
    const int href = tasks->toHtml().indexOf(QLatin1String("href=\""));
    ASSERT_GE(href, 0);
    const QString link = tasks->toHtml().mid(href + 6).section(QLatin1Char('"'), 0, 0);
    EXPECT_TRUE(link.endsWith(QLatin1String("q%26a%20%3C1%3E.sql#12"))) << link.toStdString();
    emit tasks->anchorClicked(QUrl(link));
    int line = -1;
    int column = -1;
    s.editor("sourceEditor")->getCursorPosition(&line, &column);
    EXPECT_EQ(11, line);

    // A selection converts alone, into its own "_sel" file.
    QsciScintilla* source = s.editor("sourceEditor");
    source->setSelection(0, 0, 1, 0);
    s.run()->trigger();
    ASSERT_TRUE(s.waitEnded());
    EXPECT_TRUE(QFileInfo::exists(s.targetFolder() + QStringLiteral("q&a <1>_sel.sql")))
        << s.log().toStdString();
    EXPECT_TRUE(s.editor("targetEditor")->text().contains(QLatin1String("fine_v")));
    EXPECT_FALSE(s.editor("targetEditor")->text().contains(QLatin1String("broken_x")));
    // The run's folder with the selection file is gone.
    EXPECT_EQ(QStringList(), QDir(s.targetFolder()).entryList({QStringLiteral("run_*")}, QDir::Dirs));

    // On a modified document: Cancel starts nothing, Discard reverts, Save saves, each then runs.
    const struct
    {
        QMessageBox::StandardButton answer;
        bool runs;
        bool kept;
    } answers[] = {{QMessageBox::Cancel, false, true},
                   {QMessageBox::Discard, true, false},
                   {QMessageBox::Save, true, true}};
    for (const auto& a : answers)
    {
        source->setCursorPosition(0, 0);
        source->insert(QStringLiteral("-- edited\n"));
        QFile::remove(s.targetFolder() + QStringLiteral("q&a <1>.sql"));
        QString question;
        answerNextBox(a.answer, &question);
        s.run()->trigger();
        EXPECT_TRUE(question.contains(QLatin1String("Save changes to the file before conversion?")));
        ASSERT_TRUE(s.waitEnded());
        EXPECT_EQ(a.runs, QFileInfo::exists(s.targetFolder() + QStringLiteral("q&a <1>.sql"))) << a.answer;
        EXPECT_EQ(a.kept, source->text().startsWith(QLatin1String("-- edited"))) << a.answer;
        if (a.answer == QMessageBox::Save)
        {
            EXPECT_TRUE(ReadAll(s.sourceFolder() + QStringLiteral("q&a <1>.sql")).startsWith("-- edited"));
        }
    }
}

TEST(QuickConversionRun, PauseResumeAndStopReachOnlyTheRunsGroup)
{
    RunSession s;
    QByteArray text;
    for (int i = 0; i < 4000; ++i)
        text += "CREATE VIEW v" + QByteArray::number(i) + " AS SELECT " + QByteArray::number(i) + " AS a;\n";
    const QString name = QStringLiteral("large \"x\" 1.sql");
    s.open(name, text);
    // A Migrava of another run, which pause and resume must not touch.
    QProcess other;
    other.start(QStringLiteral(MV_MIGRAVA_SO).section(QLatin1Char('/'), 0, -2) + QStringLiteral("/Migrava"),
                {QStringLiteral("/F=") + s.sourceFolder() + name,
                 QStringLiteral("/DIR=") + s.home.filePath(QStringLiteral("other/")),
                 QStringLiteral("/SOURCE=PostgreSQL"), QStringLiteral("/TARGET=MySQL")});
    ASSERT_TRUE(other.waitForStarted());
    s.other = other.processId();

    s.run()->trigger();
    QList<qint64> children;
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            children = MigravaChildren();
            children.removeAll(other.processId());
            return children.size() == 1;
        },
        10000));
    const qint64 pid = children.first();
    // Paths with blanks and quotes arrive whole.
    const QString ini = s.home.filePath(QStringLiteral("Corvane/Migrava 6.0/migrava.ini"));
    EXPECT_EQ(QStringList({QStringLiteral("/F=") + s.sourceFolder() + name,
                           QStringLiteral("/DIR=") + s.targetFolder(), QStringLiteral("/SOURCE=PostgreSQL"),
                           QStringLiteral("/TARGET=MySQL"), QStringLiteral("/INI=") + ini}),
              MvTest::ProcItems(pid, "cmdline").mid(1));

    const QAction* menuRun = menuAction(s, "Run", "Conversion");
    ASSERT_NE(menuRun, nullptr);
    EXPECT_TRUE(showImage({s.run()}, ":/images/pause.png"));
    s.run()->trigger();
    EXPECT_TRUE(ProcessState(pid).startsWith(QLatin1Char('T'))) << ProcessState(pid).toStdString();
    EXPECT_FALSE(ProcessState(other.processId()).startsWith(QLatin1Char('T')));
    EXPECT_EQ(QStringLiteral("Resume"), s.run()->toolTip());
    EXPECT_TRUE(showImage({s.run(), menuRun}, ":/images/start.png"));
    s.run()->trigger();
    EXPECT_FALSE(ProcessState(pid).startsWith(QLatin1Char('T'))) << ProcessState(pid).toStdString();
    EXPECT_EQ(QStringLiteral("Run"), s.run()->toolTip());
    EXPECT_TRUE(showImage({s.run(), menuRun}, ":/images/pause.png"));

    // Stop while paused: one question after 3 s; No keeps the run and appends nothing.
    s.run()->trigger();
    QElapsedTimer clock;
    clock.start();
    QString question;
    answerNextBox(QMessageBox::No, &question);
    s.action("stopAction")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !question.isEmpty(); }, 10000));
    EXPECT_GE(clock.elapsed(), 2900);
    EXPECT_EQ(QStringLiteral("Migrava is not responding to Terminate request. Do you want to terminate?"),
              question);
    // No further question by 10 s after Stop.
    EXPECT_FALSE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; },
                                 int(10000 - clock.elapsed())));
    EXPECT_FALSE(s.log().contains(QLatin1String("Terminated by user")));

    // Yes kills the group, loads nothing, and the next run starts unpaused.
    question.clear();
    answerNextBox(QMessageBox::Yes, &question);
    s.action("stopAction")->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }, 10000));
    ASSERT_TRUE(s.waitEnded(10000));
    EXPECT_TRUE(s.log().contains(QLatin1String("Terminated by user"))) << s.log().toStdString();
    EXPECT_TRUE(s.editor("targetEditor")->text().isEmpty());
    EXPECT_EQ(QStringLiteral("Run"), s.run()->toolTip());
    EXPECT_TRUE(showImage({s.run(), menuRun}, ":/images/start.png"));
    // The next run starts unpaused: its first Run pauses it.
    const qint64 next = startPaused(s);
    ASSERT_NE(0, next);
    EXPECT_TRUE(ProcessState(next).startsWith(QLatin1Char('T'))) << ProcessState(next).toStdString();
    EXPECT_EQ(QStringLiteral("Resume"), s.run()->toolTip());
    s.run()->trigger();

    // With a second document's run going, Stop reaches that run through its own event: it ends,
    // the paused run goes on.
    s.open(QStringLiteral("second.sql"), text);
    s.run()->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            children = MigravaChildren();
            children.removeAll(other.processId());
            children.removeAll(next);
            return children.size() == 1;
        },
        10000));
    const qint64 second = children.first();
    s.action("stopAction")->trigger();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return s.log().contains(QLatin1String("Terminated by user")); }, 10000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(second)); }, 10000));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(next)));
    other.kill();
    other.waitForFinished();
}

void chooseEncodings(RunSession& s, const QString& source, const QString& target)
{
    MvTest::OnModal(
        [&](QWidget* dialog)
        {
            const QList<QComboBox*> combos = dialog->findChildren<QComboBox*>();
            combos.value(0)->setCurrentText(source);
            combos.value(1)->setCurrentText(target);
            qobject_cast<QDialog*>(dialog)->accept();
        });
    menuAction(s, "Encoding...")->trigger();
}

QString activeFile(const RunSession& s)
{
    auto* client = dynamic_cast<qmdiClient*>(s.window->activeWindow());
    return client ? client->fileName() : QString();
}

TEST(QuickConversionRun, EncodedCopiesResultsInTheTargetEncodingAndTheTablesDdlFile)
{
    RunSession s;
    // A UTF-8 script converted into windows-1251, with a tables DDL file beside it.
    const QByteArray cyrillic = "CREATE VIEW privet_v AS SELECT 'Привет, мир' AS greeting;\n";
    {
        QFile ddl(s.sourceFolder() + QStringLiteral("tables_ddl.sql"));
        ASSERT_TRUE(ddl.open(QIODevice::WriteOnly));
        ddl.write("CREATE TABLE t (a int);\n");
    }
    s.open(QStringLiteral("ru.sql"), cyrillic);
    chooseEncodings(s, QStringLiteral("UTF-8"), QStringLiteral("windows-1251"));
    s.run()->trigger();
    ASSERT_TRUE(s.waitEnded());
    EXPECT_TRUE(s.log().contains(QStringLiteral("/TBLDDL=\"%1tables_ddl.sql\"").arg(s.sourceFolder())))
        << s.log().toStdString();
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"),
                {QStringLiteral("-f"), QStringLiteral("CP1251"), QStringLiteral("-t"),
                 QStringLiteral("UTF-8"), s.targetFolder() + QStringLiteral("ru.sql")});
    ASSERT_TRUE(iconv.waitForFinished());
    EXPECT_EQ(0, iconv.exitCode());
    EXPECT_TRUE(QString::fromUtf8(iconv.readAllStandardOutput()).contains(QStringLiteral("Привет, мир")));
    EXPECT_TRUE(s.editor("targetEditor")->text().contains(QStringLiteral("Привет, мир")));
    QFile::remove(s.sourceFolder() + QStringLiteral("tables_ddl.sql"));

    // Migrava's INI names code page 1251, so "System" is windows-1251 too. windows-1251 chosen for a
    // UTF-8 file with Cyrillic text: the run reads a copy in its own folder, the tables DDL file beside
    // it goes as a copy in that page; Save during the run writes the real file; copies and folder go
    // at the end, and the result comes back with its text.
    {
        QFile ini(s.home.filePath(QStringLiteral("Corvane/Migrava 6.0/migrava.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[common]\nansi_codepage=1251\n");
    }
    const QByteArray view = "CREATE VIEW mir_v AS\n  SELECT id, 'Мир' AS word FROM customers WHERE active;\n";
    const QByteArray ddl = "-- Таблицы\nCREATE TABLE t (a int);\n";
    {
        QFile file(s.sourceFolder() + QStringLiteral("tables_ddl.sql"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ddl);
    }
    const QString real = s.sourceFolder() + QStringLiteral("plain.sql");
    s.open(QStringLiteral("plain.sql"), view);
    chooseEncodings(s, QStringLiteral("windows-1251"), QStringLiteral("windows-1251"));
    const qint64 pid = startPaused(s);
    ASSERT_NE(0, pid);
    const QStringList arguments = MvTest::ProcItems(pid, "cmdline");
    const QString f = arguments.value(1).mid(3);
    const QString runFolder = QFileInfo(f).absolutePath() + QLatin1Char('/');
    EXPECT_TRUE(runFolder.startsWith(s.targetFolder() + QStringLiteral("run_")) &&
                f.endsWith(QLatin1String("/plain.sql")))
        << f.toStdString();
    QTextCodec* cp1251 = QTextCodec::codecForName("windows-1251");
    EXPECT_EQ(cp1251->fromUnicode(QString::fromUtf8(view)), ReadAll(f));
    EXPECT_EQ(QStringList(QStringLiteral("/TBLDDL=\"%1tables_ddl.sql\"").arg(runFolder)),
              arguments.filter(QStringLiteral("/TBLDDL=")));
    EXPECT_EQ(cp1251->fromUnicode(QString::fromUtf8(ddl)),
              ReadAll(runFolder + QStringLiteral("tables_ddl.sql")));
    QsciScintilla* source = s.editor("sourceEditor");
    source->setCursorPosition(0, 0);
    source->insert(QStringLiteral("-- saved\n"));
    source->setFocus();
    QTest::keyClick(source, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ReadAll(real).startsWith("-- saved\n"));
    EXPECT_EQ(cp1251->fromUnicode(QString::fromUtf8(view)), ReadAll(f));
    s.run()->trigger();
    ASSERT_TRUE(s.waitEnded());
    EXPECT_FALSE(QFileInfo::exists(f));
    EXPECT_FALSE(QFileInfo::exists(runFolder));
    EXPECT_EQ(real, activeFile(s));
    const QString result = cp1251->toUnicode(ReadAll(s.targetFolder() + QStringLiteral("plain.sql")));
    EXPECT_TRUE(result.contains(QStringLiteral("'Мир'"))) << result.toStdString() << s.log().toStdString();
    EXPECT_TRUE(s.editor("targetEditor")->text().contains(QStringLiteral("'Мир'")));
    QFile::remove(s.sourceFolder() + QStringLiteral("tables_ddl.sql"));

    // Two documents' runs going at once read their copies from folders of their own (a file of ASCII
    // text needs no copy: it reads the same in windows-1251).
    s.open(QStringLiteral("one.sql"), view);
    chooseEncodings(s, QStringLiteral("windows-1251"), QStringLiteral("UTF-8"));
    const qint64 first = startPaused(s);
    ASSERT_NE(0, first);
    s.other = first;
    s.open(QStringLiteral("two.sql"), view);
    chooseEncodings(s, QStringLiteral("windows-1251"), QStringLiteral("UTF-8"));
    const qint64 second = startPaused(s);
    ASSERT_NE(0, second);
    const QString firstFolder = QFileInfo(MvTest::ProcItems(first, "cmdline").value(1).mid(3)).absolutePath();
    const QString secondFolder =
        QFileInfo(MvTest::ProcItems(second, "cmdline").value(1).mid(3)).absolutePath();
    EXPECT_NE(firstFolder, secondFolder);
    EXPECT_TRUE(firstFolder.startsWith(s.targetFolder() + QStringLiteral("run_")))
        << firstFolder.toStdString();
    EXPECT_TRUE(secondFolder.startsWith(s.targetFolder() + QStringLiteral("run_")))
        << secondFolder.toStdString();
    ::kill(-first, SIGCONT);
    ::kill(-second, SIGCONT);
    s.other = 0;
    ASSERT_TRUE(s.waitEnded());
    EXPECT_EQ(QStringList(), QDir(s.targetFolder()).entryList({QStringLiteral("run_*")}, QDir::Dirs));
}

// Writes a file with the given modification time.
void WriteFile(const QString& path, const QByteArray& text, const QDateTime& modified)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.setFileTime(modified, QFileDevice::FileModificationTime);
}

TEST(QuickConversionRun, TheTargetEditorShowsTheFileThisRunWrote)
{
    RunSession s;
    const QDateTime now = QDateTime::currentDateTime();
    // PostgreSQL to PostgreSQL keeps the source's ".txt", tried before the target's ".sql" (a file of
    // that name also counts as written since the run started).
    WriteFile(s.targetFolder() + QStringLiteral("same.sql"), "-- another file\n", now.addDays(1));
    s.open(QStringLiteral("same.txt"), kView);
    s.child<QComboBox>("targetComboBox")->setCurrentText(QStringLiteral("PostgreSQL"));
    s.run()->trigger();
    ASSERT_TRUE(s.waitEnded());
    EXPECT_TRUE(s.editor("targetEditor")->text().contains(QLatin1String("customers_v")))
        << s.editor("targetEditor")->text().toStdString() << s.log().toStdString();

    // A document paired with a target file elsewhere: the run writes into that file's folder, and
    // the editor shows the file anew; the Target folder's older file of the name is not taken.
    const QString paired = s.home.filePath(QStringLiteral("pairs/paired.sql"));
    WriteFile(paired, "-- the pair before the run\n", now.addDays(-1));
    WriteFile(s.targetFolder() + QStringLiteral("paired.sql"), "-- an earlier result\n", now.addDays(-1));
    {
        const auto settings = pluginSettings();
        settings->setValue(QStringLiteral("Patterns/paired.sql"), paired);
        settings->sync();
    }
    s.open(QStringLiteral("paired.sql"), kView);
    EXPECT_TRUE(s.editor("targetEditor")->text().startsWith(QLatin1String("-- the pair before the run")));
    s.run()->trigger();
    ASSERT_TRUE(s.waitEnded());
    EXPECT_TRUE(ReadAll(paired).contains("customers_v")) << s.log().toStdString();
    EXPECT_TRUE(s.editor("targetEditor")->text().contains(QLatin1String("customers_v")))
        << s.editor("targetEditor")->text().toStdString();
}

TEST(QuickConversionRun, WithoutItsStopEventStopAsksAtOnce)
{
    if (!g_privateShm)
        MV_SKIP_MISSING("root, for a /dev/shm of the tests' own");
    // Another user's file holds the name of the run's event, so the runner cannot make it.
    QByteArray event;
    {
        RunSession s;
        s.open(QStringLiteral("nostop.sql"), kView);
        const qint64 pid = startPaused(s);
        ASSERT_NE(0, pid);
        event = "/dev/shm/sem.MigravaStopEvent." + QByteArray::number(pid);
        {
            QFile squatter(QString::fromLatin1(event));
            ASSERT_TRUE(squatter.open(QIODevice::WriteOnly));
            squatter.write(QByteArray(32, '\0'));
        }
        ASSERT_EQ(0, ::chown(event.constData(), 65534, 65534));
        QString question;
        answerNextBox(QMessageBox::Yes, &question);
        QElapsedTimer clock;
        clock.start();
        s.action("stopAction")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !question.isEmpty(); }, 10000));
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_TRUE(s.log().contains(QLatin1String("EventSender"))) << s.log().toStdString();
        ASSERT_TRUE(s.waitEnded(10000));
        EXPECT_TRUE(s.log().contains(QLatin1String("Terminated by user"))) << s.log().toStdString();
    }
    QFile::remove(QString::fromLatin1(event));
}

TEST(QuickConversionRun, FailingRunsLoadNothingAndALeftStopRequestStopsNothing)
{
    RunSession s;
    s.open(QStringLiteral("fail.sql"), kView);

    // Migrava refuses the options (exit 255): an older file of the Target folder stays unshown.
    const QString old = s.targetFolder() + QStringLiteral("fail.sql");
    QDir().mkpath(s.targetFolder());
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("-- an earlier result\n");
        file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    }
    MvTest::OnModal(
        [&](QWidget* dialog)
        {
            dialog->findChildren<QLineEdit*>().value(3)->setText(QStringLiteral("/SOURCE=Nothing"));
            qobject_cast<QDialog*>(dialog)->accept();
        });
    menuAction(s, "Migration...")->trigger();
    s.run()->trigger();
    ASSERT_TRUE(s.waitEnded());
    EXPECT_TRUE(s.log().contains(QLatin1String("Migrava ended with code 255"))) << s.log().toStdString();
    EXPECT_TRUE(s.editor("targetEditor")->text().isEmpty());
    EXPECT_EQ(QStringLiteral("Run"), s.run()->toolTip());

    // A stop request nobody took before Run stops nothing.
    MvTest::OnModal(
        [&](QWidget* dialog)
        {
            dialog->findChildren<QLineEdit*>().value(3)->clear();
            qobject_cast<QDialog*>(dialog)->accept();
        });
    menuAction(s, "Migration...")->trigger();
    // Left, posted, under the one name every run once shared.
    sem_t* stop = sem_open("/MigravaStopEvent", O_CREAT, 0600, 0);
    ASSERT_NE(SEM_FAILED, stop);
    ASSERT_EQ(0, sem_post(stop));
    sem_close(stop);
    s.run()->trigger();
    ASSERT_TRUE(s.waitEnded());
    EXPECT_TRUE(s.editor("targetEditor")->text().contains(QLatin1String("customers_v")))
        << s.log().toStdString();

    s.close();
    sem_unlink("/MigravaStopEvent");
}

// The plug-in's Stop reaches its own run only: a console Migrava started beside it runs to its end.
// The plug-in's run is paused while its request is out, so the console run is the only one that
// could take it.
TEST(QuickConversionRun, StopEndsItsOwnRunNotAConsoleRunBesideIt)
{
    RunSession s;
    s.open(QStringLiteral("own.sql"), ManyViews(4000));
    const QString script = s.home.filePath(QStringLiteral("console.sql"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ManyViews(300));
    }
    QProcess console;
    console.setProcessChannelMode(QProcess::MergedChannels);
    console.start(QStringLiteral(MV_MIGRAVA_SO).section(QLatin1Char('/'), 0, -2) + QStringLiteral("/Migrava"),
                  {QStringLiteral("/F=") + script,
                   QStringLiteral("/DIR=") + s.home.filePath(QStringLiteral("console/")),
                   QStringLiteral("/SOURCE=PostgreSQL"), QStringLiteral("/TARGET=MySQL")});
    ASSERT_TRUE(console.waitForStarted());
    // Held until the plug-in's request is out.
    const qint64 consolePid = console.processId();
    ASSERT_EQ(0, ::kill(consolePid, SIGSTOP));
    s.other = consolePid;

    press(s, s.run());
    const qint64 own = waitForChild(s);
    ASSERT_NE(0, own);
    press(s, s.run());
    EXPECT_TRUE(ProcessState(own).startsWith(QLatin1Char('T'))) << ProcessState(own).toStdString();
    QString question;
    answerNextBox(QMessageBox::No, &question);
    press(s, s.action("stopAction"));
    ASSERT_EQ(0, ::kill(consolePid, SIGCONT));
    // The paused run cannot answer: the question comes, and No leaves the request out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !question.isEmpty(); }, 20000));

    ASSERT_TRUE(QTest::qWaitFor([&] { return console.state() == QProcess::NotRunning; }, 300000));
    const QString consoleOutput = QString::fromUtf8(console.readAll());
    EXPECT_EQ(QProcess::NormalExit, console.exitStatus());
    EXPECT_EQ(0, console.exitCode()) << consoleOutput.toStdString();
    EXPECT_FALSE(consoleOutput.contains(QLatin1String("Terminated by user"))) << consoleOutput.toStdString();
    EXPECT_TRUE(ReadAll(s.home.filePath(QStringLiteral("console/console.sql"))).contains("v299"))
        << consoleOutput.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(own)));
    // The console run watched an event of its own name; the plug-in's request is still out.
    EXPECT_TRUE(ReadAll(s.home.filePath(QStringLiteral("console/migrava.log")))
                    .contains("\nStop event: /MigravaStopEvent." + QByteArray::number(consolePid) + "\n"));
    sem_t* request = sem_open(("/MigravaStopEvent." + std::to_string(own)).c_str(), 0);
    ASSERT_NE(SEM_FAILED, request);
    int pending = 0;
    EXPECT_EQ(0, sem_getvalue(request, &pending));
    EXPECT_EQ(1, pending);

    // Resumed, the plug-in's run takes its own request and ends without its last views.
    s.other = 0;
    press(s, s.run());
    ASSERT_TRUE(s.waitEnded());
    EXPECT_TRUE(s.log().contains(QLatin1String("Terminated by user"))) << s.log().toStdString();
    EXPECT_FALSE(ReadAll(s.targetFolder() + QStringLiteral("own.sql")).contains("v3999"));
    sem_close(request);
}

// Runs phases 1 and 2 of a test as two IDE sessions, each a program of its own, sharing the settings
// folder: inside one D-Bus session with an unlocked keyring, or where no D-Bus session can be reached.
void RunSessions(const char* test, bool secretService)
{
    const QStringList tools = secretService ? QStringList{QStringLiteral("dbus-run-session"),
                                                          QStringLiteral("gnome-keyring-daemon")}
                                            : QStringList{};
    for (const QString& tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            MV_SKIP_MISSING(tool.toStdString());
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("MV_SESSION_CONFIG"), home.filePath(QStringLiteral("config")));
    // No bus to reach, and none started on demand.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
    const QString phases = QStringLiteral("MV_SESSION_PHASE=1 \"$0\" --gtest_filter=%1 && "
                                          "MV_SESSION_PHASE=2 \"$0\" --gtest_filter=%1")
                               .arg(QLatin1String(test));
    QProcess sessions;
    sessions.setProcessEnvironment(env);
    sessions.setProcessChannelMode(QProcess::MergedChannels);
    if (secretService)
    {
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        sessions.setProcessEnvironment(env);
        sessions.start(QStringLiteral("dbus-run-session"),
                       {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("printf unlock | gnome-keyring-daemon --unlock --components=secrets "
                                       ">/dev/null && ") +
                            phases,
                        QCoreApplication::applicationFilePath()});
    }
    else
        sessions.start(QStringLiteral("sh"),
                       {QStringLiteral("-c"), phases, QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(sessions.waitForFinished(300000));
    const QString out = QString::fromUtf8(sessions.readAll());
    EXPECT_EQ(0, sessions.exitCode()) << out.toStdString();
    EXPECT_EQ(2, out.count(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
}

struct ConnectionShown
{
    QString note;
    QString user;
    QString password;
    bool passwordFocused = false;
};

// Opens the connection dialog from the Options menu; in it picks mv_pg, types the user and the
// password and clicks OK (or Cancel when password is null). What the dialog showed.
ConnectionShown enterConnection(const std::function<void()>& open, const QString& user,
                                const QString& password)
{
    ConnectionShown shown;
    MvTest::OnModal(
        [&](QWidget* dialog)
        {
            auto* note = dialog->findChild<QLabel*>(QStringLiteral("lPasswordNote"));
            shown.note = note && note->isVisible() ? note->text() : QString();
            auto* userEdit = dialog->findChild<QLineEdit*>(QStringLiteral("leUserName"));
            auto* passwordEdit = dialog->findChild<QLineEdit*>(QStringLiteral("lePassword"));
            shown.user = userEdit->text();
            shown.password = passwordEdit->text();
            shown.passwordFocused = dialog->focusWidget() == passwordEdit;
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("bbMain"));
            if (password.isNull())
            {
                QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                return;
            }
            dialog->findChild<QComboBox*>(QStringLiteral("cbDSN"))->setCurrentText(QStringLiteral("mv_pg"));
            if (userEdit->text() != user)
            {
                userEdit->clear();
                QTest::keyClicks(userEdit, user);
            }
            passwordEdit->clear();
            QTest::keyClicks(passwordEdit, password);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    open();
    return shown;
}

// Watches for a modal dialog while it lives, closing it.
class NoDialog
{
public:
    NoDialog()
    {
        QObject::connect(&timer, &QTimer::timeout,
                         [this]
                         {
                             if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                             {
                                 shown = true;
                                 dialog->reject();
                             }
                         });
        timer.start(20);
    }
    QTimer timer;
    bool shown = false;
};

// A password kept by a real secret service (gnome-keyring in a D-Bus session of the test's own)
// connects the next session's run without a question; the settings file never holds it.
TEST(QuickConversionRun, APasswordInTheSecretServiceConnectsTheNextSession)
{
    if (!HaveDataSources())
        MV_SKIP_MISSING("the test data sources (build/services/env.sh)");
    const QByteArray phase = qgetenv("MV_SESSION_PHASE");
    if (phase.isEmpty())
        return RunSessions("QuickConversionRun.APasswordInTheSecretServiceConnectsTheNextSession", true);
    const QString user = qEnvironmentVariable("MV_TEST_USER");
    const QString password = qEnvironmentVariable("MV_TEST_PASSWORD");
    RunSession s;
    s.open(QStringLiteral("kept.sql"), kView);
    if (phase == "1")
    {
        const ConnectionShown shown =
            enterConnection([&] { menuAction(s, "Connection...")->trigger(); }, user, password);
        EXPECT_EQ(QString(), shown.note);
        s.close();
        QProcess grep;
        grep.start(QStringLiteral("grep"),
                   {QStringLiteral("-rl"), password, qEnvironmentVariable("MV_SESSION_CONFIG")});
        grep.waitForFinished();
        EXPECT_EQ(QByteArray(), grep.readAllStandardOutput());
        return;
    }
    NoDialog watch;
    press(s, s.run());
    ASSERT_TRUE(s.waitEnded());
    EXPECT_FALSE(watch.shown);
    EXPECT_TRUE(s.log().contains(QLatin1String("Connecting to mv_pg...OK"))) << s.log().toStdString();
    EXPECT_TRUE(s.log().contains(QLatin1String("/P=*****"))) << s.log().toStdString();
}

// Without a secret service the connection dialog says the password lives for the session only; the
// next session's Run asks for it again instead of running without it (which failed with
// "fe_sendauth: no password supplied"), and Cancel there runs nothing.
TEST(QuickConversionRun, WithoutASecretServiceTheNextSessionAsksForThePasswordAgain)
{
    if (!HaveDataSources())
        MV_SKIP_MISSING("the test data sources (build/services/env.sh)");
    const QByteArray phase = qgetenv("MV_SESSION_PHASE");
    if (phase.isEmpty())
        return RunSessions("QuickConversionRun.WithoutASecretServiceTheNextSessionAsksForThePasswordAgain",
                           false);
    const QString user = qEnvironmentVariable("MV_TEST_USER");
    const QString password = qEnvironmentVariable("MV_TEST_PASSWORD");
    RunSession s;
    s.open(QStringLiteral("session.sql"), kView);
    if (phase == "1")
    {
        const ConnectionShown shown =
            enterConnection([&] { menuAction(s, "Connection...")->trigger(); }, user, password);
        EXPECT_TRUE(shown.note.contains(QLatin1String("No secret service runs"))) << shown.note.toStdString();
        // Within the session the password is there.
        press(s, s.run());
        ASSERT_TRUE(s.waitEnded());
        EXPECT_TRUE(s.log().contains(QLatin1String("Connecting to mv_pg...OK"))) << s.log().toStdString();
        s.close();
        QProcess grep;
        grep.start(QStringLiteral("grep"),
                   {QStringLiteral("-rl"), password, qEnvironmentVariable("MV_SESSION_CONFIG")});
        grep.waitForFinished();
        EXPECT_EQ(QByteArray(), grep.readAllStandardOutput());
        return;
    }
    // Run asks; Cancel starts nothing.
    ConnectionShown shown = enterConnection([&] { press(s, s.run()); }, user, QString());
    EXPECT_TRUE(shown.note.contains(QLatin1String("the password was not kept"))) << shown.note.toStdString();
    EXPECT_EQ(user, shown.user);
    EXPECT_EQ(QString(), shown.password);
    EXPECT_TRUE(shown.passwordFocused);
    QTest::qWait(500);
    EXPECT_TRUE(MigravaChildren().isEmpty());
    EXPECT_EQ(QStringLiteral("Run"), s.run()->toolTip());
    EXPECT_FALSE(s.log().contains(QLatin1String("fe_sendauth")));
    // Run asks again; the password typed in connects.
    shown = enterConnection([&] { press(s, s.run()); }, user, password);
    EXPECT_TRUE(shown.note.contains(QLatin1String("the password was not kept")));
    ASSERT_TRUE(s.waitEnded());
    EXPECT_TRUE(s.log().contains(QLatin1String("Connecting to mv_pg...OK"))) << s.log().toStdString();
    // Asked once: the next run goes on at once.
    NoDialog watch;
    press(s, s.run());
    ASSERT_TRUE(s.waitEnded());
    EXPECT_FALSE(watch.shown);
}

} // namespace
