// The main window: its form, actions and keys at the first start, and the settings that come
// back after a restart.
#include "AboutDialog.h"
#include "CommanderSettings.h"
#include "MVVersion.h"
#include "CommanderTestHome.h"
#include "Commander.h"
#include "Conversion.h"
#include "MainWindow.h"
#include "MainWindowUi.h"
#include "Panel.h"
#include "PanelManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <memory>

namespace
{

// Builds the real main window on the settings of a test home and compares its widgets, menus and
// stored values with fixed expectations; the About box is tested without a window. start() makes a
// window from whatever the settings hold at that moment. restart() destroys the old window first,
// since that is when it saves, then empties the recent folders that live as long as the process,
// and starts again. Whatever the second window shows must therefore have come from the settings.
// Pointers from ui() belong to one window and have to be fetched again after a restart.
class MainWindowTest : public CommanderTestHome
{
protected:
    // The window is not shown; a test that depends on visibility calls show() itself.
    std::unique_ptr<MainWindow> start() { return std::make_unique<MainWindow>(nullptr, qApp, QString()); }
    // What a restart does: the window goes (saving), the process-wide recent folders with it.
    std::unique_ptr<MainWindow> restart(std::unique_ptr<MainWindow>& window)
    {
        // Must come before clear(): the window saves the recent folders as it goes and would
        // otherwise store an empty list.
        window.reset();
        RecentFolderStorage::instance()->clear();
        return start();
    }
    // Blank entries are kept, so a combo with one empty line differs from an empty combo.
    static QStringList items(const QComboBox* combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
};

TEST_F(MainWindowTest, FirstStartOpensMaximizedWithTheDefaultsAndTheHomeFolderInBothPanels)
{
    auto window = start();
    Ui::MainWindow* ui = window->ui();
    // windowState is a set of flags, so the one bit is tested rather than the whole value.
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window->windowTitle(), "Migrava Commander");
    // The command box starts with one blank line, not with no lines.
    EXPECT_EQ(items(ui->comboBoxEditCommand), QStringList{QString()});
    EXPECT_EQ(window->sourceEncoding(), "System");
    EXPECT_EQ(window->targetEncoding(), "System");
    EXPECT_EQ(ui->sourceCombo->currentText(), "Microsoft SQL Server");
    EXPECT_EQ(ui->targetCombo->currentText(), "Oracle");
    // There is a single root in the file system, so each drive box has one entry.
    EXPECT_EQ(items(ui->leftDriveCombo), QStringList{"/"});
    EXPECT_EQ(items(ui->rightDriveCombo), QStringList{"/"});
    // The panels keep their folder with a closing slash, hence the one added to home().
    EXPECT_EQ(window->panelManager()->leftCurrentPath(), home() + "/");
    EXPECT_EQ(window->panelManager()->rightCurrentPath(), home() + "/");
    EXPECT_EQ(ui->leftPathLabel->text(), home() + "/");
    // Each panel takes its language from the combo of its side: source on the left, target on the
    // right.
    EXPECT_EQ(window->panelManager()->left()->languageName(), "Microsoft SQL Server");
    EXPECT_EQ(window->panelManager()->right()->languageName(), "Oracle");
}

TEST_F(MainWindowTest, TheFormHoldsItsWidgetsByName)
{
    auto window = start();
    struct Case
    {
        const char* name;
        const char* className;
        // Null means the text is not compared, while "" demands an empty one.
        const char* text;
        const char* toolTip;
    };
    const Case cases[] = {
        {"label_2", "QLabel", "Source", ""},
        {"sourceCombo", "QComboBox", nullptr, ""},
        {"toolButtonOptionLeft", "QToolButton", "...", "Enter source details"},
        {"leftDriveCombo", "QComboBox", nullptr, ""},
        {"LeftRootPushButton", "QPushButton", "/", "Go to root directory"},
        {"prevFolderLeftPushButton", "QPushButton", "..", "Go to parent directory"},
        {"openOppositeLeftButton", "QPushButton", ">", "Go to this directory on the right"},
        {"leftBrowseButton", "QPushButton", "", ""},
        {"leftPathLabel", "QLabel", nullptr, ""},
        {"label_3", "QLabel", "Target", ""},
        {"targetCombo", "QComboBox", nullptr, ""},
        {"toolButtonOptionRight", "QToolButton", "...", "Enter target details"},
        {"rightDriveCombo", "QComboBox", nullptr, ""},
        {"RightRootPushButton", "QPushButton", "/", "Go to root directory"},
        {"prevFolderRightPushButton", "QPushButton", "..", "Go to parent directory"},
        {"openOppositeRightButton", "QPushButton", "<", "Go to this directory on the left"},
        {"rightBrowseButton", "QPushButton", "", ""},
        {"rightPathLabel", "QLabel", nullptr, ""},
        {"mainSplitter", "QSplitter", nullptr, ""},
        {"panelSplitter", "QSplitter", nullptr, ""},
        {"tabWidget", "QTabWidget", nullptr, ""},
        {"treeWidgetSearchResults", "QTreeWidget", nullptr, ""},
        {"textEditLogView", "QTextBrowser", nullptr, ""},
        {"labeDisk", "QLabel", "Commands:", ""},
        {"comboBoxEditCommand", "QComboBox", nullptr, ""},
        {"pushButtonView", "QPushButton", "F3 - View", ""},
        {"pushButtonEdit", "QPushButton", "F4 - Edit", ""},
        {"conversionButton", "QPushButton", "F5 - Convert", ""},
        {"copyFilesButton", "QPushButton", "F6 - Copy", ""},
        {"makeDirButton", "QPushButton", "F7 - Make Dir", ""},
        {"removeButton", "QPushButton", "F8 - Remove", ""},
        {"labelProcessState", "QLabel", "Not Running", ""},
        {"logViewButton", "QPushButton", "Log view", ""},
        {"toolBar", "QToolBar", nullptr, ""},
        {"statusBar", "QStatusBar", nullptr, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Searches all levels below the window by object name, so renaming a widget in the form
        // breaks this lookup.
        auto* widget = window->findChild<QWidget*>(c.name);
        // Ends the test at the first missing widget, since the next lines use the pointer.
        ASSERT_NE(widget, nullptr);
        // Compares the exact class; a subclass with its own meta-object would not pass.
        EXPECT_STREQ(widget->metaObject()->className(), c.className);
        EXPECT_EQ(widget->toolTip(), c.toolTip);
        if (c.text == nullptr)
            continue;
        // QWidget itself has no text, so buttons and labels are read through their own classes.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
        {
            EXPECT_EQ(button->text(), c.text);
        }
        else if (auto* label = qobject_cast<QLabel*>(widget))
        {
            EXPECT_EQ(label->text(), c.text);
        }
    }
    EXPECT_TRUE(window->ui()->comboBoxEditCommand->isEditable());
    EXPECT_TRUE(window->ui()->logViewButton->isCheckable());
    // The order in which the Tab key should reach these four, starting from View.
    const QList<QWidget*> order{window->ui()->pushButtonView, window->ui()->pushButtonEdit,
                                window->ui()->logViewButton, window->ui()->conversionButton};
    QList<QWidget*> chain;
    // The focus chain is a ring through the widgets of the window, so the walk ends when it is
    // back at the start. Other widgets in between are passed over, which leaves room for new ones.
    for (QWidget* w = order.first()->nextInFocusChain(); w != order.first(); w = w->nextInFocusChain())
    {
        if (order.contains(w))
            chain << w;
    }
    // The walk starts behind the first button and never collects it, so the expected list leaves
    // it out too.
    EXPECT_EQ(chain, order.mid(1));
}

TEST_F(MainWindowTest, MenusHoldTheActionsInOrderWithTheirKeys)
{
    auto window = start();
    struct Entry
    {
        const char* text;
        const char* shortcut;
        bool checkable;
    };
    // A separator is an action as well and appears as the entry with empty text in menuCommand. An
    // ampersand belongs to the text and marks the letter for the keyboard.
    const struct
    {
        const char* menu;
        std::vector<Entry> entries;
    } menus[] = {
        {"menuNew",
         {{"&Find", "Ctrl+F", false},
          {"Copy file", "", false},
          {"&Cancel", "Ctrl+K", false},
          {"Recent Folders", "", false}}},
        {"menuView", {{"Show Selected", "", true}, {"Set Filter", "", false}, {"Command", "", false}}},
        {"menuCommand_2", {{"Flat List View", "", true}}},
        {"menuCommand",
         {{"Select Different by Size", "", true},
          {"Select Different by Content", "", true},
          {"Compare by Content", "", false},
          {"", "", false},
          {"Sync Browser", "", true},
          {"Sync View", "", true}}},
        {"menuConversion", {{"F5 - Run (only for left panel)", "", false}, {"Stop", "", false}}},
        {"menuOptions",
         {{"Connection...", "", false}, {"Migration...", "", false}, {"Encoding...", "", false}}},
        {"menuHelp", {{"About", "", false}}},
    };
    for (const auto& m : menus)
    {
        SCOPED_TRACE(m.menu);
        auto* menu = window->findChild<QMenu*>(m.menu);
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        // Both lists are read with one index below, so a different length has to end the test
        // here.
        ASSERT_EQ(actions.size(), static_cast<int>(m.entries.size()));
        for (int i = 0; i < actions.size(); ++i)
        {
            SCOPED_TRACE(m.entries[i].text);
            EXPECT_EQ(actions[i]->text(), m.entries[i].text);
            // An empty string gives an empty key sequence, which equals that of an action without
            // a shortcut. The Run entry is such a case: F5 stands only in its text.
            EXPECT_EQ(actions[i]->shortcut(), QKeySequence(m.entries[i].shortcut));
            EXPECT_EQ(actions[i]->isCheckable(), m.entries[i].checkable);
        }
    }
    QStringList bar;
    for (QAction* action : window->menuBar()->actions())
        bar << action->text();
    EXPECT_EQ(bar, (QStringList{"File", "View", "Command", "Conversion", "Options", "Help"}));
    EXPECT_EQ(window->runAction()->toolTip(), "F5 - Run (only for left panel)");
}

TEST_F(MainWindowTest, LogViewShowsTheBottomAreaAndCancelShowsOnlyWithTheBusyCursor)
{
    auto window = start();
    window->show();
    // isVisible is true only for a widget whose window is shown too, so the checks have to wait
    // for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Ui::MainWindow* ui = window->ui();
    EXPECT_FALSE(ui->tabWidget->isVisible());
    QTest::mouseClick(ui->logViewButton, Qt::LeftButton);
    EXPECT_TRUE(ui->tabWidget->isVisible());
    // The button is checkable: the first click opens the area, the second closes it.
    QTest::mouseClick(ui->logViewButton, Qt::LeftButton);
    EXPECT_FALSE(ui->tabWidget->isVisible());

    EXPECT_FALSE(window->cancelAction()->isVisible());
    // The slot is called by its name. invokeMethod returns false when no method of that name and
    // argument type exists, so a rename fails here at run time, not when compiling.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(window.get(), "turnWaitingMode", Q_ARG(Qt::CursorShape, Qt::BusyCursor)));
    EXPECT_TRUE(window->cancelAction()->isVisible());
    EXPECT_EQ(window->cursor().shape(), Qt::BusyCursor);
    ASSERT_TRUE(
        QMetaObject::invokeMethod(window.get(), "turnWaitingMode", Q_ARG(Qt::CursorShape, Qt::ArrowCursor)));
    EXPECT_FALSE(window->cancelAction()->isVisible());
}

TEST_F(MainWindowTest, SettingsComeBackAfterARestart)
{
    const QString left = makeFolder("work/left");
    const QString right = makeFolder("work/right");
    {
        // The inner block ends the life of seed, which writes the values to the file before the
        // window reads them.
        QSettings seed(confPath(), QSettings::IniFormat);
        // The empty parts are reduced to the one blank line: ";;a;b" gives "", "a" and "b".
        seed.setValue("Main Window/Commands", ";;a;b");
        seed.setValue("Main Window/FontSize", 15);
    }
    auto window = start();
    Ui::MainWindow* ui = window->ui();
    EXPECT_EQ(items(ui->comboBoxEditCommand), (QStringList{"", "a", "b"}));
    // The window starts maximized, and the size and position set next are meant for its normal
    // state.
    window->setWindowState(Qt::WindowNoState);
    window->resize(700, 500);
    window->move(30, 40);
    // The text is only typed, not run, and is still remembered when the window goes. It takes its
    // place after the blank line, without the /P= part.
    ui->comboBoxEditCommand->setEditText("/D=dsn /P=secret /U=me");
    // One folder more than the list keeps: adding /folder15/ pushes out /folder0/, the oldest.
    for (int i = 0; i < 16; ++i)
        RecentFolderStorage::instance()->addFolder(QString("/folder%1/").arg(i));
    RecentFolderStorage::instance()->removeFolder("/folder5/");
    window->panelManager()->left()->showPath(left);
    window->panelManager()->right()->showPath(right);
    ui->sourceCombo->setCurrentText("Oracle");
    ui->targetCombo->setCurrentText("PostgreSQL");
    // The choice reaches the conversion options at once, without a restart.
    EXPECT_EQ(Commander::instance()->conversion()->runOption("/SOURCE="), "Oracle");
    EXPECT_EQ(Commander::instance()->conversion()->runOption("/TARGET="), "PostgreSQL");
    EXPECT_EQ(window->panelManager()->left()->languageName(), "Oracle");
    EXPECT_EQ(window->panelManager()->right()->languageName(), "PostgreSQL");

    window = restart(window);
    // The earlier ui went with the old window.
    ui = window->ui();
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window->size(), QSize(700, 500));
    EXPECT_EQ(window->pos(), QPoint(30, 40));
    EXPECT_EQ(items(ui->comboBoxEditCommand), (QStringList{"", "/D=dsn /U=me", "a", "b"}));
    QStringList expected;
    // From 1 to 15 without 5, so 14 folders remain, oldest first.
    for (int i = 1; i < 16; ++i)
    {
        if (i != 5)
            expected << QString("/folder%1/").arg(i);
    }
    EXPECT_EQ(RecentFolderStorage::instance()->folders(), expected);
    EXPECT_EQ(window->panelManager()->leftCurrentPath(), left);
    EXPECT_EQ(window->panelManager()->rightCurrentPath(), right);
    EXPECT_EQ(ui->sourceCombo->currentText(), "Oracle");
    EXPECT_EQ(ui->targetCombo->currentText(), "PostgreSQL");
    EXPECT_EQ(window->panelManager()->right()->languageName(), "PostgreSQL");
    // The value was seeded before the first window, so saving must not drop or reset it.
    EXPECT_EQ(mainWindowValue(*openCommanderSettings(), "FontSize").toInt(), 15);

    // A remembered folder deleted meanwhile gives the root.
    ASSERT_TRUE(QDir(right).removeRecursively());
    window = restart(window);
    EXPECT_EQ(window->panelManager()->rightCurrentPath(), "/");
    // One lost folder must not affect the other panel.
    EXPECT_EQ(window->panelManager()->leftCurrentPath(), left);
    // Makes the window save, so that the file read below is in its final state.
    window.reset();

    QSettings stored(confPath(), QSettings::IniFormat);
    EXPECT_EQ(stored.value("/SRCENC=").toString(), "System");
    EXPECT_EQ(stored.value("/TRGENC=").toString(), "System");
    // The path is stored without its leading slash, which mid(1) takes off the expected one.
    EXPECT_EQ(stored.value("Main Window/leftPanel/root").toString(), left.mid(1));
    // Reads the raw bytes, so the password would be noticed under any key, not just in the command
    // list.
    QFile raw(confPath());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("secret"));
}

TEST_F(MainWindowTest, TheAboutBoxDrawsTheBuildsVersionOnItsSplashPicture)
{
    // Starting at -1 shows up a part of the version that was never filled in.
    int major = -1;
    int minor = -1;
    int third = -1;
    int build = -1;
    ASSERT_TRUE(readFileVersion(major, minor, third, build));
    // The text holds three parts; the build number is compared separately.
    EXPECT_EQ(QString("%1.%2.%3").arg(major).arg(minor).arg(third), MV_VERSION_TEXT);
    EXPECT_EQ(build, MV_VERSION_BUILD);

    EdyukAboutDialog about;
    EXPECT_EQ(about.windowTitle(), "About Migrava Commander");
    auto* label = about.findChild<QLabel*>("label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->minimumSize(), QSize(502, 396));
    const QImage plain(":/images/splash_no_text.png");
    // Both pictures are brought to one pixel format, so that the comparison below turns on what
    // was drawn and not on how it is stored.
    const QImage drawn = EdyukAboutDialog::splashPixmap().toImage().convertToFormat(plain.format());
    ASSERT_EQ(drawn.size(), plain.size());
    // Equal pictures would mean that no text was drawn at all.
    EXPECT_NE(drawn, plain);
    // "build N" is drawn in white inside its rectangle.
    bool white = false;
    // Looks at x from 25 to 124 and y from 195 to 224 and stops at the first bright pixel. The
    // limit of 240 out of 255 leaves room for smoothed letter edges.
    for (int y = 195; y < 225 && !white; ++y)
    {
        for (int x = 25; x < 125 && !white; ++x)
            white = drawn.pixelColor(x, y).lightness() > 240;
    }
    EXPECT_TRUE(white);
}

} // namespace
