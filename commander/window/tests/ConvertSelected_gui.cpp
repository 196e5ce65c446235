// F5 in the left panel: the selection converted by the real migration program through the
// conversion dialog, the run's state and output in the window, re-encoded inputs and results,
// pause and resume, and the converted view and routine run on the MySQL test server.
#include "ConvertedCodeDatabase.h"
#include "CommanderSettings.h"
#include "CommanderTestHome.h"
#include "Commander.h"
#include "Conversion.h"
#include "ConnectionOptionsDialog.h"
#include "ConversionDialog.h"
#include "ConversionScript.h"
#include "EditPanelEditor.h"
#include "EncodingOptionsDialog.h"
#include "FileSystemView.h"
#include "FileViews.h"
#include "MVECodePage.h"
#include "MainWindow.h"
#include "MainWindowUi.h"
#include "ModalAnswer.h"
#include "Panel.h"
#include "PanelManager.h"
#include "ProductFolders.h"
#include "QEditor.h"
#include "SkipWhenMissing.h"
#include "TestConnection.h"
#include "WindowRunHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTextCodec>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QTimer>

#include <cstdlib>
#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace
{

// Before main: the stop event of these tests lives in a /dev/shm of their own, so no other
// migration run on the machine sees their requests.
const bool g_privateShm = MvTest::UsePrivateShm();

const char* const kView = "CREATE VIEW customers_v AS\n  SELECT id, name FROM customers WHERE active;\n";
const char* const kRoutine = "CREATE FUNCTION add_one(n integer) RETURNS integer AS $$\n"
                             "BEGIN\n  RETURN n + 1;\nEND;\n$$ LANGUAGE plpgsql;\n";
const char* const kSameSub = "CREATE VIEW greeting_v AS SELECT 'hello' AS greeting;\n";
const char* const kSameOther = "CREATE VIEW farewell_v AS SELECT 'bye' AS farewell;\n";
const char* const kCyrillic = "CREATE VIEW privet_v AS SELECT 'Привет, мир' AS greeting;\n";
const char* const kBroken = "CREATE VIEW fine_v AS SELECT 1 AS a;\nCREATE VIEW ) broken_x;\n";

class ConvertSelectedTest : public CommanderTestHome
{
protected:
    void SetUp() override
    {
        CommanderTestHome::SetUp();
        ASSERT_TRUE(QFileInfo::exists(MV_BIN_DIR "/Migrava"));
        registerEditPanelEditor();
        m_scripts = makeFolder("scripts");
        m_out = makeFolder("out");
        const struct
        {
            const char* name;
            const char* text;
        } files[] = {{"src/view.sql", kView},
                     {"src/sub/deep/routine.sql", kRoutine},
                     {"src/sub/deep/same.sql", kSameSub},
                     {"src/other/same.sql", kSameOther},
                     {"src/broken.sql", kBroken},
                     {"src/notes.txt", "not a script\n"}};
        for (const auto& file : files)
        {
            makeFolder("scripts/" + QFileInfo(file.name).path());
            writeFile(m_scripts + file.name, file.text);
        }
    }
    void TearDown() override
    {
        m_window.reset();
        Commander::destroyInstance();
        SetAnsiCodePage("UTF-8");
        CommanderTestHome::TearDown();
    }

    void openWindow()
    {
        m_window = std::make_unique<MainWindow>(nullptr, qApp, QString());
        m_window->resize(900, 600);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        Commander::instance()->conversion()->setProgramFolder(MV_BIN_DIR);
        m_window->ui()->sourceCombo->setCurrentText("PostgreSQL");
        m_window->ui()->targetCombo->setCurrentText("MySQL");
        left()->showPath(m_scripts);
        right()->showPath(m_out);
        // Each state the label shows, as the process reports it.
        QObject::connect(Commander::instance()->conversion(), &ChildProcess::stateChanged, m_window.get(),
                         [this] { m_states << m_window->ui()->labelProcessState->text(); });
    }

    Panel* left() const { return m_window->panelManager()->left(); }
    Panel* right() const { return m_window->panelManager()->right(); }
    static TreeWidget* tree(Panel* panel) { return panel->view()->tree(); }
    void selectInLeft(const QString& name)
    {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !tree(left())->findItems(name, Qt::MatchExactly, 0).isEmpty(); }));
        QTreeWidgetItem* item = tree(left())->findItems(name, Qt::MatchExactly, 0).first();
        tree(left())->clearSelection();
        tree(left())->setCurrentItem(item);
        item->setSelected(true);
    }

    // F5 in the left list; the conversion dialog that comes is checked and answered with the mask.
    void pressF5AndAccept(const QString& mask, const QString& shownMask = "*.*")
    {
        bool seen = false;
        QTimer::singleShot(200,
                           [&]
                           {
                               auto* dialog =
                                   qobject_cast<ConversionDialog*>(QApplication::activeModalWidget());
                               ASSERT_NE(dialog, nullptr);
                               seen = true;
                               EXPECT_EQ("Conversion", dialog->windowTitle());
                               EXPECT_EQ(m_out, dialog->outputPathEdit()->text());
                               EXPECT_EQ(shownMask, dialog->nameFiltersCombo()->currentText());
                               EXPECT_FALSE(dialog->nameFiltersCombo()->isHidden());
                               EXPECT_EQ("MySQL", dialog->targetCombo()->currentText());
                               dialog->nameFiltersCombo()->setEditText(mask);
                               dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                           });
        QTest::keyClick(tree(left()), Qt::Key_F5);
        EXPECT_TRUE(seen);
    }

    bool waitEnded(int milliseconds = 120000)
    {
        return QTest::qWaitFor(
            [] { return Commander::instance()->conversion()->state() == QProcess::NotRunning; },
            milliseconds);
    }
    // Runs action when the run's process is running, with the run folder it has then.
    void whenRunning(const std::function<void(const QString& runFolder)>& action)
    {
        QObject::connect(Commander::instance()->conversion(), &ChildProcess::stateChanged, m_window.get(),
                         [this, action](QProcess::ProcessState state)
                         {
                             if (state == QProcess::Running)
                                 action(m_window->conversionScript()->runFolderPath());
                         });
    }
    QString logText() const { return m_window->ui()->textEditLogView->toPlainText(); }
    // Runs answer on the next modal T once it shows, however long that takes.
    template <typename T> static void answerWhenShown(const std::function<void(T*)>& answer)
    {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout,
                         [timer, answer]
                         {
                             auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
                             if (modal == nullptr || !modal->isVisible())
                                 return;
                             timer->stop();
                             timer->deleteLater();
                             answer(modal);
                         });
        timer->start(20);
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QByteArray sh(const QString& script)
    {
        QProcess process;
        process.start("/bin/sh", {"-c", script});
        process.waitForFinished(60000);
        EXPECT_EQ(0, process.exitCode())
            << script.toStdString() << process.readAllStandardError().constData();
        return process.readAllStandardOutput();
    }

    QString m_scripts;
    QString m_out;
    QStringList m_states;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(ConvertSelectedTest, F5ConvertsTheSelectedTreeAndTheViewAndRoutineRunOnMySql)
{
    openWindow();
    selectInLeft("src");
    QString runFolder;
    whenRunning([&](const QString& folder) { runFolder = folder; });
    pressF5AndAccept("*.sql");
    ASSERT_TRUE(waitEnded());
    QTest::qWait(200);

    EXPECT_EQ(QStringList({"Starting", "Running", "Not Running"}), m_states);
    EXPECT_EQ("*.sql;*.*", openCommanderSettings()->value("Main Window/Conversion/Masks").toString());
    const QString log = logText();
    ASSERT_TRUE(log.startsWith(MV_BIN_DIR "/Migrava /F=\"")) << log.toStdString();
    // Sub-folders' files first, by name; the mask leaves the text file out; no copy without a
    // source encoding.
    const QString src = m_scripts + "src/";
    const QStringList order{src + "other/same.sql", src + "sub/deep/routine.sql", src + "sub/deep/same.sql",
                            src + "broken.sql", src + "view.sql"};
    const QString list = log.section('"', 1, 1);
    EXPECT_EQ(order.join("| "), list);
    EXPECT_TRUE(log.contains("Total: 5 script(s)")) << log.toStdString();
    for (const char* name : {"view.sql", "routine.sql", "same.sql", "broken.sql"})
        EXPECT_TRUE(QFileInfo::exists(m_out + name)) << name;
    EXPECT_EQ(QStringList({m_out + "same.sql", m_out + "routine.sql", m_out + "same.sql",
                           m_out + "broken.sql", m_out + "view.sql"}),
              m_window->conversionScript()->expectedOutputs());
    ASSERT_TRUE(runFolder.startsWith(m_out)) << runFolder.toStdString();
    EXPECT_FALSE(QFileInfo::exists(runFolder));
    EXPECT_TRUE(m_window->conversionScript()->runFolderPath().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return right()->view()->currentView()->findItem(tree(right()), "view", "sql") != nullptr; }));
    // The syntax error follows the output as a link that opens the file at its line on the left.
    QTextCursor link =
        m_window->ui()->textEditLogView->document()->find(src + "broken.sql:2 Unexpected token ')'");
    ASSERT_FALSE(link.isNull()) << log.toStdString();
    const QString href = link.charFormat().anchorHref();
    ASSERT_FALSE(href.isEmpty());
    m_window->ui()->textEditLogView->anchorClicked(QUrl(href));
    ASSERT_TRUE(left()->isEditing());
    auto* viewer = m_window->findChild<QEditor*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(src + "broken.sql", viewer->fileName());
    EXPECT_EQ(1, viewer->cursor().lineNumber());

    // The converted view and routine, as a user runs them, into a fresh MySQL database.
    MvTest::ConvertedCodeDatabase target;
    if (const std::string error = target.Create("mv_cmdr_"); !error.empty())
        MV_SKIP_MISSING("the MySQL test server: " + error);
    std::string output;
    for (const char* name : {"view.sql", "routine.sql"})
    {
        QFile file(m_out + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::string converted = file.readAll().toStdString();
        EXPECT_EQ(0, target.Run(converted, output)) << output << converted;
    }
    EXPECT_EQ("42\nAnn\n", target.Answers());
}

TEST_F(ConvertSelectedTest, PausedRunsConvertCp1251CopiesAndTheResultsComeBackAsUtf16)
{
    // As root, a mode-000 file is read all the same: the run goes on without that right.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("MV_CONVERT_NO_DAC"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MV_CONVERT_NO_DAC", "1");
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(
            "setpriv",
            {"--bounding-set=-dac_override,-dac_read_search", QCoreApplication::applicationFilePath(),
             "--gtest_filter=ConvertSelectedTest.PausedRunsConvertCp1251CopiesAndTheResultsComeBackAsUtf16"});
        ASSERT_TRUE(child.waitForFinished(240000));
        EXPECT_EQ(0, child.exitCode());
        return;
    }
    // The documents INI, which the run gets, names the code page both programs read.
    writeFile(iniFilePath(), "[common]\nansi_codepage=1251\n");
    // The same-named pair in UTF-16LE with its mark, a UTF-8 text with Cyrillic letters.
    for (const char* name : {"src/other/same.sql", "src/sub/deep/same.sql"})
        sh("{ printf '\\377\\376'; iconv -f UTF-8 -t UTF-16LE; } < '" + m_scripts + name + "' > '" +
           m_scripts + name + ".u16' && mv '" + m_scripts + name + ".u16' '" + m_scripts + name + "'");
    // In the chosen source encoding, which the code page names too: the run reads it as it is.
    writeFile(m_scripts + "src/cyrillic.sql",
              QTextCodec::codecForName("windows-1251")->fromUnicode(kCyrillic));
    const QString locked = m_scripts + "src/sub/locked.sql";
    writeFile(locked, kView);
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    {
        auto settings = openCommanderSettings();
        settings->setValue("/SRCENC=", "windows-1251");
        settings->setValue("/TRGENC=", "UTF-16LE");
    }
    openWindow();
    EXPECT_EQ("CP1251", GetAnsiCodePage());
    selectInLeft("src");
    QString runFolder;
    whenRunning(
        [&](const QString& folder)
        {
            runFolder = folder;
            QTest::keyClick(tree(left()), Qt::Key_F5);
        });
    pressF5AndAccept("*.sql");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->ui()->labelProcessState->text() == "Pause"; }));
    EXPECT_EQ("Resume", m_window->runAction()->toolTip());

    // While paused: each input's copy below the run folder, in CP1251, under its relative path.
    ASSERT_FALSE(runFolder.isEmpty());
    const struct
    {
        const char* relative;
        const char* text;
    } copies[] = {{"src/other/same.sql", kSameOther}, {"src/sub/deep/same.sql", kSameSub}};
    for (const auto& copy : copies)
    {
        EXPECT_EQ(QByteArray(copy.text),
                  sh("iconv -f CP1251 -t UTF-8 '" + runFolder + "/" + copy.relative + "'"))
            << copy.relative;
    }
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return logText().contains("Not converted (cannot be read): " + locked); }));
    const QString log = logText();
    EXPECT_TRUE(log.contains(runFolder + "/src/other/same.sql| ")) << log.toStdString();
    EXPECT_FALSE(log.contains(runFolder + "/src/sub/locked.sql")) << log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(runFolder + "/src/cyrillic.sql"));
    EXPECT_TRUE(log.contains(m_scripts + "src/cyrillic.sql")) << log.toStdString();

    QTest::keyClick(tree(left()), Qt::Key_F5);
    EXPECT_EQ("Running", m_window->ui()->labelProcessState->text());
    ASSERT_TRUE(waitEnded());
    QTest::qWait(200);
    EXPECT_FALSE(QFileInfo::exists(runFolder));
    EXPECT_TRUE(logText().contains("Total: 6 script(s), 6 Ok, 0 Failed")) << logText().toStdString();
    const QString routine = QString::fromUtf8(sh("iconv -f UTF-16LE -t UTF-8 '" + m_out + "routine.sql'"));
    EXPECT_TRUE(routine.contains("add_one")) << routine.toStdString();
    const QString cyrillic = QString::fromUtf8(sh("iconv -f UTF-16LE -t UTF-8 '" + m_out + "cyrillic.sql'"));
    EXPECT_TRUE(cyrillic.contains("privet_v AS SELECT 'Привет, мир' AS greeting")) << cyrillic.toStdString();
    // One result for the pair (the program names both alike), from whichever it wrote last.
    const QString same = QString::fromUtf8(sh("iconv -f UTF-16LE -t UTF-8 '" + m_out + "same.sql'"));
    EXPECT_TRUE(same.contains("greeting_v") || same.contains("farewell_v")) << same.toStdString();
}

// Both panels on one folder: the results would be written over the selected scripts. The question
// says so; Cancel converts nothing, Yes writes the results into a new folder beside them.
TEST_F(ConvertSelectedTest, F5WithBothPanelsOnOneFolderKeepsTheSourcesAndWritesBesideThem)
{
    openWindow();
    const QString src = m_scripts + "src/";
    left()->showPath(src);
    right()->showPath(src);
    const QByteArray view = bytesOf(src + "view.sql");
    const QByteArray broken = bytesOf(src + "broken.sql");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !tree(left())->findItems("broken", Qt::MatchExactly, 0).isEmpty(); }));
    tree(left())->setFocus();

    // The conversion dialog taken with Enter, then the question answered by its key.
    const auto f5 = [&](Qt::Key answerKey)
    {
        auto asked = std::make_shared<QString>();
        answerWhenShown<ConversionDialog>(
            [asked, answerKey](ConversionDialog* dialog)
            {
                answerWhenShown<QMessageBox>(
                    [asked, answerKey](QMessageBox* box)
                    {
                        *asked = box->text();
                        QTest::keyClick(box, answerKey);
                    });
                QTest::keyClick(dialog->outputPathEdit(), Qt::Key_Return);
            });
        // The run folder came and went in the listed folder: the list was read again.
        QTest::qWait(1000);
        tree(left())->clearSelection();
        for (const char* name : {"view", "broken"})
            tree(left())->findItems(name, Qt::MatchExactly, 0).first()->setSelected(true);
        QTest::keyClick(tree(left()), Qt::Key_F5);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !asked->isEmpty(); }, 30000));
        return *asked;
    };
    const QString asked = f5(Qt::Key_Escape);
    EXPECT_TRUE(asked.startsWith("The converted files would replace 2 source file(s):\n"))
        << asked.toStdString();
    EXPECT_TRUE(asked.contains(src + "view.sql")) << asked.toStdString();
    EXPECT_TRUE(asked.endsWith("Write them into the folder " + src + "converted/ instead?"))
        << asked.toStdString();
    QTest::qWait(300);
    EXPECT_EQ(QProcess::NotRunning, Commander::instance()->conversion()->state());
    EXPECT_FALSE(QFileInfo::exists(src + "converted"));
    EXPECT_TRUE(m_window->conversionScript()->runFolderPath().isEmpty());

    f5(Qt::Key_Y);
    ASSERT_TRUE(waitEnded());
    QTest::qWait(200);
    EXPECT_TRUE(logText().contains("Total: 2 script(s)")) << logText().toStdString();
    EXPECT_EQ(view, bytesOf(src + "view.sql"));
    EXPECT_EQ(broken, bytesOf(src + "broken.sql"));
    EXPECT_TRUE(bytesOf(src + "converted/view.sql").contains("customers_v"));
    EXPECT_TRUE(bytesOf(src + "converted/broken.sql").contains("fine_v"));
    QStringList expected = m_window->conversionScript()->expectedOutputs();
    expected.sort();
    EXPECT_EQ(QStringList({src + "converted/broken.sql", src + "converted/view.sql"}), expected);
}

// With the default code page (UTF-8) and windows-1251 chosen as the source encoding, a Cyrillic
// script in that encoding is read in it; a target encoding that lacks a character of a result
// leaves that result as written and names the line and column, and a source that the chosen
// encoding cannot read is left out with its line and column: never a '?'.
TEST_F(ConvertSelectedTest, TheChosenSourceEncodingIsReadAndACharacterAnEncodingLacksFailsItsFile)
{
    QTextCodec* cp1251 = QTextCodec::codecForName("windows-1251");
    makeFolder("scripts/enc");
    const QString enc = m_scripts + "enc/";
    writeFile(enc + "cyrillic.sql", cp1251->fromUnicode(QString::fromUtf8(kCyrillic)));
    writeFile(enc + "sign.sql",
              cp1251->fromUnicode(QString::fromUtf8("CREATE VIEW sign_v AS SELECT '© 2026' AS sign;\n")));
    {
        auto settings = openCommanderSettings();
        settings->setValue("/SRCENC=", "windows-1251");
        settings->setValue("/TRGENC=", "ISO-8859-1");
    }
    openWindow();
    EXPECT_EQ("UTF-8", GetAnsiCodePage());
    selectInLeft("enc");
    pressF5AndAccept("*.sql");
    ASSERT_TRUE(waitEnded());
    QTest::qWait(300);
    QString log = logText();
    EXPECT_TRUE(log.contains("Total: 2 script(s), 2 Ok, 0 Failed")) << log.toStdString();
    // Read as windows-1251: the letters came through, kept in UTF-8 as ISO-8859-1 has none of them.
    const QString cyrillic = QString::fromUtf8(bytesOf(m_out + "cyrillic.sql"));
    EXPECT_TRUE(cyrillic.contains("'Привет, мир'")) << cyrillic.toStdString();
    EXPECT_FALSE(cyrillic.contains('?')) << cyrillic.toStdString();
    const int at = cyrillic.indexOf(QString::fromUtf8("П"));
    ASSERT_GE(at, 0) << cyrillic.toStdString();
    const QString failed =
        QString("Not re-encoded into ISO-8859-1 (line %1, column %2: \"П\" (U+041F) has no form "
                "in ISO-8859-1): %3")
            .arg(cyrillic.left(at).count('\n') + 1)
            .arg(at - cyrillic.lastIndexOf('\n', at))
            .arg(m_out + "cyrillic.sql");
    EXPECT_TRUE(QTest::qWaitFor([&] { return logText().contains(failed); }, 2000)) << logText().toStdString();
    // The sign is in both encodings: its result is now ISO-8859-1.
    EXPECT_TRUE(bytesOf(m_out + "sign.sql").contains("'\xA9 2026'"))
        << bytesOf(m_out + "sign.sql").constData();

    // UTF-8 chosen for the same files: the windows-1251 bytes are no UTF-8, so neither is converted.
    openCommanderSettings()->setValue("/SRCENC=", "UTF-8");
    pressF5AndAccept("*.sql", "*.sql");
    ASSERT_TRUE(waitEnded());
    QTest::qWait(300);
    log = logText();
    EXPECT_TRUE(log.contains("Not converted (line 1, column 33: a byte sequence that is not UTF-8): " + enc +
                             "cyrillic.sql"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Not converted (line 1, column 31: a byte sequence that is not UTF-8): " + enc +
                             "sign.sql"))
        << log.toStdString();
}

// 3,000 scripts are listed, probed and copied into the source encoding on a worker: the window's
// event loop goes on meanwhile, and the run then gets every file.
TEST_F(ConvertSelectedTest, PreparingThousandsOfScriptsLeavesTheWindowAnswering)
{
    const int count = 3000;
    makeFolder("scripts/many");
    for (int i = 0; i < count; ++i)
        writeFile(m_scripts + QString("many/s%1.sql").arg(i, 4, 10, QChar('0')),
                  "CREATE VIEW v AS SELECT 1 AS a;\n");
    // Every ASCII file differs from the chosen encoding here, so each is copied as well.
    openCommanderSettings()->setValue("/SRCENC=", "windows-1251");
    openWindow();
    selectInLeft("many");
    int ticksWhilePreparing = 0;
    bool labelled = false;
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QElapsedTimer preparing;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&]
                     {
                         if (!m_window->conversionScript()->isPreparing())
                             return;
                         if (ticksWhilePreparing++ == 0)
                             preparing.start();
                         else
                             longestGap = std::max(longestGap, sinceTick.elapsed());
                         sinceTick.start();
                         labelled = labelled || m_window->ui()->labelProcessState->text() == "Preparing";
                     });
    ticker.start(10);
    Conversion* conversion = Commander::instance()->conversion();
    qint64 prepared = -1;
    whenRunning(
        [&](const QString&)
        {
            prepared = preparing.isValid() ? preparing.elapsed() : -1;
            QTimer::singleShot(0, conversion, [conversion] { conversion->kill(); });
        });
    pressF5AndAccept("*.sql");
    ASSERT_TRUE(waitEnded());
    EXPECT_GT(ticksWhilePreparing, 1);
    EXPECT_TRUE(labelled);
    EXPECT_EQ(count, m_window->conversionScript()->expectedOutputs().size());
    const QString list = QString::fromLocal8Bit(bytesOf(documentsFolder() + "ffile.txt"));
    EXPECT_EQ(count, list.split("| ").size());
    std::cout << "preparing " << count << " scripts took about " << prepared
              << " ms; the event loop's longest pause meanwhile was " << longestGap << " ms" << std::endl;
}

TEST_F(ConvertSelectedTest, StopOnAPausedRunPromptsAfterThreeSecondsAndYesKillsIt)
{
    if (!g_privateShm)
        MV_SKIP_MISSING("root, for a /dev/shm of the tests' own");
    openWindow();
    selectInLeft("src");
    Conversion* conversion = Commander::instance()->conversion();
    whenRunning([&](const QString&) { QTest::keyClick(tree(left()), Qt::Key_F5); });
    QMessageBox* prompt = m_window->conversionScript()->terminatePrompt();
    // Stop, then the answer once the prompt shows (it runs its own event loop): the time it took.
    const auto stopAndAnswer = [&](const std::function<void()>& answer)
    {
        QElapsedTimer clock;
        clock.start();
        qint64 shownAfter = -1;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout,
                         [&]
                         {
                             if (shownAfter >= 0 || !prompt->isVisible())
                                 return;
                             shownAfter = clock.elapsed();
                             EXPECT_EQ(
                                 "Migrava is not responding to Terminate request. Do you want to terminate?",
                                 prompt->text());
                             answer();
                         });
        poll.start(50);
        m_window->stopAction()->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownAfter >= 0 && !prompt->isVisible(); }, 30000));
        EXPECT_GE(shownAfter, 2900);
    };

    // No keeps the paused run; a prompt still open closes by itself when the resumed run ends.
    pressF5AndAccept("*.sql");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->ui()->labelProcessState->text() == "Pause"; }));
    stopAndAnswer([&] { prompt->button(QMessageBox::No)->click(); });
    QTest::qWait(100);
    EXPECT_EQ(QProcess::Running, conversion->state());
    stopAndAnswer([&] { EXPECT_TRUE(Commander::instance()->togglePause()); });
    ASSERT_TRUE(waitEnded(30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return logText().contains("Terminated by user"); }, 2000));

    // Yes kills the paused run at once.
    pressF5AndAccept("*.sql", "*.sql");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->ui()->labelProcessState->text() == "Pause"; }));
    const qint64 pid = conversion->processId();
    stopAndAnswer([&] { prompt->button(QMessageBox::Yes)->click(); });
    ASSERT_TRUE(waitEnded(5000));
    EXPECT_FALSE(QFileInfo::exists("/proc/" + QString::number(pid)));
    EXPECT_EQ("Not Running", m_window->ui()->labelProcessState->text());
}

using MvTest::ProcItems;

// A modified file open on the left: a run asks to save it first and an encoding change to discard
// it, Cancel stopping either; an accepted source encoding reads the file again through its codec.
TEST_F(ConvertSelectedTest, AModifiedLeftFileIsAskedForBeforeARunOrAnEncodingChangeWhichRereadsIt)
{
    openWindow();
    const QString cyrillic = QString::fromUtf8(kCyrillic);
    writeFile(m_scripts + "src/privet.sql", QTextCodec::codecForName("windows-1251")->fromUnicode(cyrillic));
    left()->showPath(m_scripts + "src/");
    selectInLeft("privet");
    QTest::keyClick(tree(left()), Qt::Key_F4);
    auto* editor = m_window->findChild<QEditor*>();
    ASSERT_TRUE(left()->isEditing() && editor != nullptr);
    EXPECT_NE(cyrillic, editor->text()); // read as UTF-8, the "System" setting here
    QTest::keyClicks(editor, "-- ");
    const QString modified = "The document privet.sql has been modified.<br/>";

    // Answers the question box with button and gives its text; any other dialog fails the test.
    const auto answer = [](QMessageBox::StandardButton button)
    {
        auto asked = std::make_shared<QString>();
        AnswerNext<QMessageBox>(
            [asked, button](QMessageBox* box)
            {
                *asked = box->text();
                box->button(button)->click();
            });
        return asked;
    };
    auto asked = answer(QMessageBox::Cancel);
    m_window->runAction()->trigger();
    EXPECT_EQ(modified + "Save changes to the file before conversion?", *asked);
    EXPECT_EQ(QProcess::NotRunning, Commander::instance()->conversion()->state());
    EXPECT_TRUE(left()->isEditing());
    EXPECT_TRUE(editor->isContentModified());

    asked = answer(QMessageBox::Cancel);
    m_window->showEncodingOptions();
    EXPECT_EQ(modified + "Discard changes to the file before changing encoding?", *asked);
    EXPECT_EQ("System", m_window->sourceEncoding());
    EXPECT_TRUE(editor->isContentModified());

    asked = answer(QMessageBox::Discard);
    QTimer::singleShot(400,
                       []
                       {
                           auto* dialog =
                               qobject_cast<EncodingOptionsDialog*>(QApplication::activeModalWidget());
                           ASSERT_NE(dialog, nullptr);
                           dialog->setSourceEncoding("windows-1251");
                           dialog->accept();
                       });
    m_window->showEncodingOptions();
    EXPECT_EQ(modified + "Discard changes to the file before changing encoding?", *asked);
    EXPECT_EQ("windows-1251", m_window->sourceEncoding());
    EXPECT_EQ(cyrillic, editor->text());
    EXPECT_FALSE(editor->isContentModified());
}

TEST_F(ConvertSelectedTest, TheOptionMapReachesTheProgramAndThePasswordOnlyItsEnvironment)
{
    openWindow();
    selectInLeft("src");
    Conversion* conversion = Commander::instance()->conversion();
    QStringList arguments;
    QStringList environment;
    const QString ini = home() + "/my ini.ini";
    const RunOptionMap example{{"/D", "mv_sqlite"}, {"/U", "joe"},       {"/P", "se cret"}, {"/INI=", ini},
                               {" ", "/TRACE"},     {"SD", "mv_sqlite"}, {"SDC", "1"},      {"FD", "/f.dsn"}};
    // Without an INI of the map's the documents folder's goes, never one in the working folder.
    enum class Ini
    {
        Map,
        Documents,
        WorkingFolderOnly
    };
    const QString documentsIni = iniFilePath();
    const QString working = makeFolder("working");
    writeFile(working + "migrava.ini", "[Options]\n");
    const struct
    {
        bool dataSource;
        Ini ini;
        QStringList tail;
    } cases[] = {
        {true, Ini::Map, {"/TRACE", "/D=\"mv_sqlite\"", "/INI=\"" + ini + "\"", "/U=\"joe\""}},
        {false, Ini::Map, {"/TRACE", "/INI=\"" + ini + "\""}},
        {false, Ini::WorkingFolderOnly, {"/TRACE"}},
        {false, Ini::Documents, {"/TRACE", "/INI=\"" + documentsIni + "\""}},
    };
    const QString startFolder = QDir::currentPath();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.dataSource << " " << static_cast<int>(c.ini));
        m_window->runOptions() = example;
        if (!c.dataSource)
            m_window->runOptions().remove("/D");
        if (c.ini != Ini::Map)
            m_window->runOptions().remove("/INI=");
        if (c.ini == Ini::Documents)
            writeFile(documentsIni, "[Options]\n");
        QDir::setCurrent(c.ini == Ini::WorkingFolderOnly ? working : startFolder);
        pressF5AndAccept("*.sql", m_states.isEmpty() ? "*.*" : "*.sql");
        // Read once the program runs in place of the started process, while it is paused.
        const qint64 pid = conversion->processId();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return ProcItems(pid, "cmdline").value(0).endsWith("/Migrava"); }, 10000));
        ASSERT_FALSE(Commander::instance()->togglePause());
        arguments = ProcItems(pid, "cmdline");
        environment = ProcItems(pid, "environ");
        EXPECT_TRUE(Commander::instance()->togglePause());
        QDir::setCurrent(startFolder);
        ASSERT_TRUE(waitEnded());
        if (c.ini == Ini::WorkingFolderOnly)
        {
            EXPECT_FALSE(arguments.join('\n').contains("/INI=")) << arguments.join('\n').toStdString();
            EXPECT_FALSE(QFileInfo::exists(documentsIni));
        }
        ASSERT_GE(arguments.size(), c.tail.size() + 4);
        EXPECT_EQ(c.tail, arguments.mid(arguments.size() - c.tail.size()))
            << arguments.join('\n').toStdString();
        EXPECT_EQ(QStringList({"/SOURCE=PostgreSQL", "/TARGET=MySQL"}), arguments.mid(3, 2));
        EXPECT_FALSE(arguments.join('\n').contains("se cret"));
        EXPECT_EQ(c.dataSource, environment.contains("MIGRAVA_PASSWORD=se cret"));
        EXPECT_TRUE(logText().contains(c.dataSource ? "/P=*****" : "/TRACE")) << logText().toStdString();
    }
}

TEST_F(ConvertSelectedTest, ThePasswordLivesInTheSecretStoreAndLeavesTheSettingsFile)
{
    const auto confText = [this]
    {
        QFile conf(confPath());
        return conf.open(QIODevice::ReadOnly) ? QString::fromUtf8(conf.readAll()) : QString();
    };
    if (qEnvironmentVariableIsEmpty("MV_KEYCHAIN_SESSION"))
    {
        // Without a secret store the password stays for the session: the file never holds it.
        openWindow();
        m_window->runOptions().insert("/P", "tiger-secret");
        m_window.reset();
        EXPECT_FALSE(confText().contains("tiger-secret"));
        openWindow();
        EXPECT_FALSE(m_window->runOptions().contains("/P"));
        m_window.reset();

        for (const char* tool : {"dbus-run-session", "gnome-keyring-daemon", "secret-tool"})
        {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                MV_SKIP_MISSING(tool);
        }
        QProcess session;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MV_KEYCHAIN_SESSION", "1");
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        session.setProcessEnvironment(env);
        session.setProcessChannelMode(QProcess::MergedChannels);
        session.start(
            "dbus-run-session",
            {"--", "sh", "-c",
             "printf unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec \"$0\" "
             "--gtest_filter=ConvertSelectedTest.ThePasswordLivesInTheSecretStoreAndLeavesTheSettingsFile",
             QCoreApplication::applicationFilePath()});
        ASSERT_TRUE(session.waitForFinished(120000));
        const QString out = QString::fromUtf8(session.readAll());
        EXPECT_EQ(0, session.exitCode()) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        return;
    }
    // A password left in clear by an older version moves to the store at the next save.
    {
        QSettings settings(confPath(), QSettings::NativeFormat);
        settings.beginGroup("Main Window");
        settings.setValue("SDC", "1");
        settings.setValue("/P", "tiger-secret");
    }
    openWindow();
    EXPECT_EQ("tiger-secret", m_window->runOptions().value("/P"));
    m_window.reset();
    EXPECT_FALSE(confText().contains("tiger-secret")) << confText().toStdString();
    QProcess lookup;
    lookup.start("secret-tool", {"lookup", "server", "Migrava Commander", "user", "Main Window//P"});
    ASSERT_TRUE(lookup.waitForFinished(30000));
    EXPECT_EQ("tiger-secret", QString::fromUtf8(lookup.readAllStandardOutput()).trimmed());
    openWindow();
    EXPECT_EQ("tiger-secret", m_window->runOptions().value("/P"));
}

TEST_F(ConvertSelectedTest, AFileDsnChosenInTheConnectionDialogConnectsTheRun)
{
    const QString odbcIni = qEnvironmentVariable("ODBCINI");
    const QString database = QSettings(odbcIni, QSettings::IniFormat).value("mv_sqlite/Database").toString();
    if (database.isEmpty())
        MV_SKIP_MISSING("the test data sources (build/services/env.sh)");
    const QString dsn = home() + "/sqlite source.dsn";
    writeFile(dsn, "[ODBC]\nDRIVER=SQLite3\nDatabase=" + database.toUtf8() + "\n");
    openWindow();
    m_window->runOptions().insert("/D", "old");
    // Escape keeps the map as it was; OK with the file choice takes the file.
    AnswerNext<ConnectionOptionsDialog>([](ConnectionOptionsDialog* d)
                                        { QTest::keyClick(d, Qt::Key_Escape); });
    m_window->ui()->connectionOptionsAction->trigger();
    EXPECT_EQ(RunOptionMap({{"/D", "old"}}), m_window->runOptions());
    AnswerNext<ConnectionOptionsDialog>(
        [&](ConnectionOptionsDialog* d)
        {
            EXPECT_TRUE(d->rbSetUserDSN->isChecked());
            d->rbSetFileDSN->click();
            d->setFileDsn(dsn);
            d->bbMain->button(QDialogButtonBox::Ok)->click();
        });
    m_window->ui()->connectionOptionsAction->trigger();
    EXPECT_EQ(dsn, m_window->runOptions().value("/D"));
    EXPECT_EQ("0", m_window->runOptions().value("SDC"));

    selectInLeft("src");
    pressF5AndAccept("view.sql");
    ASSERT_TRUE(waitEnded());
    QTest::qWait(200);
    EXPECT_TRUE(logText().contains("Connecting to " + dsn + "...OK")) << logText().toStdString();
}

} // namespace
