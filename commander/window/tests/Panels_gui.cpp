// The two panels in the main window: keys and clicks on their lists and head buttons, the
// recent folders, changes made on disk by another program, Sync Browser and "Open Directory".
#include "PanelsWindowTest.h"
#include "EditPanelEditor.h"
#include "FileDiff.h"
#include "FontActions.h"
#include "FileSystemView.h"
#include "MainWindow.h"
#include "MainWindowUi.h"
#include "Panel.h"
#include "PanelManager.h"
#include "QEditor.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace
{

TEST_F(PanelsTest, EnterKeypadEnterAndDoubleClickEnterAFolder)
{
    const QString t = makeFolder("t");
    makeFolder("t/a/b");
    const struct
    {
        const char* how;
        std::function<void(TreeWidget*, QTreeWidgetItem*)> act;
    } cases[] = {
        {"Enter", [](TreeWidget* list, QTreeWidgetItem*) { QTest::keyClick(list, Qt::Key_Return); }},
        {"keypad Enter", [](TreeWidget* list, QTreeWidgetItem*)
         { QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"double click",
         [](TreeWidget* list, QTreeWidgetItem* item)
         {
             const QPoint at = list->visualItemRect(item).center();
             list->clearSelection();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        left()->showPath(t);
        tree(left())->setFocus();
        select(left(), "a");
        c.act(tree(left()), row(left(), "a"));
        EXPECT_EQ(left()->currentPath(), t + "a/");
        EXPECT_NE(row(left(), "b"), nullptr);
    }
}

TEST_F(PanelsTest, GoingUpFromAFolderNamesTheFolderLeftAndThePathReached)
{
    const QString t = makeFolder("t");
    makeFolder("t/a/b");
    left()->showPath(t + "a/b/");
    QSignalSpy folder(left(), &Panel::changeFolder);
    QSignalSpy path(left(), &Panel::changeCurrentPath);
    tree(left())->setFocus();
    select(left(), "..");
    QTest::keyClick(tree(left()), Qt::Key_Return);
    ASSERT_EQ(folder.count(), 1);
    EXPECT_EQ(folder.at(0).at(0).toString(), "b/..");
    ASSERT_EQ(path.count(), 1);
    EXPECT_EQ(path.at(0).at(0).toString(), t + "a/");
    EXPECT_EQ(m_window->ui()->leftPathLabel->text(), t + "a/");
}

TEST_F(PanelsTest, HeadButtonsGoToTheRootTheParentAndTheOppositeFolder)
{
    const QString t = makeFolder("t/a");
    Ui::MainWindow* ui = m_window->ui();
    left()->showPath(t);
    QTest::mouseClick(ui->prevFolderLeftPushButton, Qt::LeftButton);
    EXPECT_EQ(left()->currentPath(), home() + "/t/");
    QTest::mouseClick(ui->openOppositeLeftButton, Qt::LeftButton);
    EXPECT_EQ(right()->currentPath(), home() + "/t/");
    QTest::mouseClick(ui->RightRootPushButton, Qt::LeftButton);
    EXPECT_EQ(right()->currentPath(), "/");
    EXPECT_EQ(ui->rightPathLabel->text(), "/");
    QTest::mouseClick(ui->openOppositeRightButton, Qt::LeftButton);
    EXPECT_EQ(left()->currentPath(), "/");
}

TEST_F(PanelsTest, ARecentFolderEntryShowsItsFolderInTheActivePanel)
{
    const QString t = makeFolder("recent");
    RecentFolderStorage::instance()->addFolder(t);
    emit m_window->ui()->menuNew->hovered(m_window->recentFoldersMenu()->menuAction());
    const QList<QAction*> entries = m_window->recentFoldersMenu()->actions();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first()->text(), t);
    tree(left())->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree(left())->hasFocus(); }));
    entries.first()->trigger();
    EXPECT_EQ(left()->currentPath(), t);
    EXPECT_NE(right()->currentPath(), t);
}

TEST_F(PanelsTest, ViewingAFileRemembersItsFolderAmongTheRecentOnes)
{
    const QString t = makeFolder("viewed");
    writeFile(t + "a.sql");
    left()->showPath(t);
    select(left(), "a");
    left()->viewSelectedFile();
    EXPECT_EQ(RecentFolderStorage::instance()->folders(), QStringList{t});
}

// F3 on a folder opens nothing but remembers the folder; F4 on a second file while the first is
// modified and kept (Cancel) stays on the first.
TEST_F(PanelsTest, F3OnAFolderOpensNothingAndAKeptModifiedFileStaysOpen)
{
    registerEditPanelEditor();
    const QString t = makeFolder("second");
    makeFolder("second/sub");
    writeFile(t + "a.sql", "select 1;\n");
    writeFile(t + "b.sql", "select 2;\n");
    left()->showPath(t);
    select(left(), "sub");
    QTest::keyClick(tree(left()), Qt::Key_F3);
    EXPECT_FALSE(left()->isEditing());
    EXPECT_EQ(RecentFolderStorage::instance()->folders(), QStringList{t});

    select(left(), "a");
    QTest::keyClick(tree(left()), Qt::Key_F4);
    auto* editor = m_window->findChild<QEditor*>();
    ASSERT_TRUE(left()->isEditing() && editor != nullptr);
    QTest::keyClicks(editor, "-- ");
    answerNextModal([](QWidget* modal)
                    { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Cancel)->click(); });
    left()->openEditFile(t + "b.sql");
    ASSERT_TRUE(left()->isEditing());
    EXPECT_EQ(left()->editorLine(0), "-- select 1;");
    EXPECT_EQ(m_window->findChildren<QEditor*>().size(), 1);
    answerNextModal([](QWidget* modal)
                    { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Discard)->click(); });
    ASSERT_TRUE(left()->closeEdit());
    PanelHooks::instance().openEditor = nullptr;
}

// F3 shows the selected file read-only in the panel and F4 editable (Ctrl+S saves it); Esc goes back
// to the list.
TEST_F(PanelsTest, F3ViewsF4EditsTheSelectedFileAndEscGoesBackToTheList)
{
    registerEditPanelEditor();
    const QString t = makeFolder("edited");
    writeFile(t + "a.sql", "select 1;\n");
    left()->showPath(t);
    const auto open = [&](Qt::Key key) -> QEditor*
    {
        select(left(), "a");
        QTest::keyClick(tree(left()), key);
        return left()->isEditing() ? m_window->findChild<QEditor*>() : nullptr;
    };
    const auto closedByEsc = [&](QEditor* editor)
    {
        QTest::keyClick(editor, Qt::Key_Escape);
        for (int i = 0; i < 100 && left()->isEditing(); ++i)
            QTest::qWait(20);
        return !left()->isEditing() && tree(left())->isVisible();
    };

    QEditor* viewer = open(Qt::Key_F3);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->text(), "select 1;\n");
    EXPECT_TRUE(viewer->isReadOnly());
    EXPECT_TRUE(closedByEsc(viewer));

    QEditor* editor = open(Qt::Key_F4);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isReadOnly());
    QTest::keyClicks(editor, "-- ");
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    QFile file(t + "a.sql");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "-- select 1;\n");
    EXPECT_TRUE(closedByEsc(editor));
    PanelHooks::instance().openEditor = nullptr;
}

// Closing the window with a modified file open asks to save it: Cancel keeps the window and the
// editor and writes no settings; Discard closes and leaves the file's bytes.
TEST_F(PanelsTest, ClosingTheWindowAsksAboutAModifiedFileAndCancelKeepsItWithNothingWritten)
{
    registerEditPanelEditor();
    const QString t = makeFolder("closing");
    writeFile(t + "a.sql", "select 1;\n");
    left()->showPath(t);
    select(left(), "a");
    QTest::keyClick(tree(left()), Qt::Key_F4);
    auto* editor = m_window->findChild<QEditor*>();
    ASSERT_TRUE(left()->isEditing() && editor != nullptr);
    QTest::keyClicks(editor, "-- ");
    const auto fileBytes = [](const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    const QByteArray settingsBefore = fileBytes(confPath());
    const auto answer = [](QMessageBox::StandardButton button, QString* asked)
    {
        answerNextModal(
            [button, asked](QWidget* modal)
            {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                *asked = box->text();
                box->button(button)->click();
            });
    };
    QString asked;
    answer(QMessageBox::Cancel, &asked);
    EXPECT_FALSE(m_window->close());
    EXPECT_EQ(asked, "The document a.sql has been modified.<br/>Save changes to the file before closing?");
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(left()->isEditing());
    EXPECT_EQ(fileBytes(confPath()), settingsBefore);

    asked.clear();
    answer(QMessageBox::Discard, &asked);
    EXPECT_TRUE(m_window->close());
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_EQ(fileBytes(t + "a.sql"), "select 1;\n");
    PanelHooks::instance().openEditor = nullptr;
}

// An open file: the view button reads "F3 - Find" and Find is off while its editor has the focus;
// maximizing hides the other side. With Sync View the other panel opens the same name, both scroll
// together and close together.
TEST_F(PanelsTest, AnOpenFileMaximizesAndSyncViewOpensScrollsAndClosesBothSides)
{
    registerEditPanelEditor();
    const QString l = makeFolder("sync/l");
    const QString r = makeFolder("sync/r");
    QByteArray text;
    for (int i = 1; i <= 400; ++i)
        text += "select " + QByteArray::number(i) + ";\n";
    writeFile(l + "a.sql", text);
    writeFile(r + "a.sql", text);
    left()->showPath(l);
    right()->showPath(r);
    Ui::MainWindow* ui = m_window->ui();
    QWidget* rightSide = ui->verticalLayout_2->parentWidget();

    select(left(), "a");
    tree(left())->setFocus();
    QTest::keyClick(tree(left()), Qt::Key_F3);
    ASSERT_TRUE(left()->isEditing());
    EXPECT_FALSE(right()->isEditing());
    auto* editor = m_window->findChild<QEditor*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->pushButtonView->text() == "F3 - Find"; }, 2000));
    EXPECT_FALSE(m_window->findAction()->isEnabled());
    QPushButton* maximize = nullptr;
    for (QPushButton* button : m_window->findChildren<QPushButton*>())
        if (button->toolTip() == "Maximize Panel" && button->isVisible())
            maximize = button;
    ASSERT_NE(maximize, nullptr);
    maximize->click();
    EXPECT_FALSE(rightSide->isVisible());
    EXPECT_TRUE(ui->verticalLayout->parentWidget()->isVisible());
    maximize->click();
    EXPECT_TRUE(rightSide->isVisible());
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !left()->isEditing(); }, 2000));
    EXPECT_TRUE(m_window->findAction()->isEnabled());
    EXPECT_EQ(ui->pushButtonView->text(), "F3 - View");

    ui->syncViewAction->trigger();
    ASSERT_TRUE(ui->syncViewAction->isChecked());
    select(left(), "a");
    tree(left())->setFocus();
    QTest::keyClick(tree(left()), Qt::Key_F3);
    ASSERT_TRUE(left()->isEditing() && right()->isEditing());
    EXPECT_EQ(right()->editorLine(399), "select 400;");
    QScrollBar* leftBar = left()->editor()->scrollBar();
    QScrollBar* rightBar = right()->editor()->scrollBar();
    ASSERT_TRUE(leftBar != nullptr && rightBar != nullptr);
    ASSERT_GT(leftBar->maximum(), 20);
    leftBar->setValue(20);
    EXPECT_EQ(rightBar->value(), 20);
    rightBar->setValue(5);
    EXPECT_EQ(leftBar->value(), 5);
    QTest::keyClick(m_window->findChild<QEditor*>(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !left()->isEditing() && !right()->isEditing(); }, 2000));
    ui->syncViewAction->trigger();
    PanelHooks::instance().openEditor = nullptr;
}

TEST_F(PanelsTest, CompareByContentShowsBothSelectedFilesUntilItsCloseAction)
{
    registerEditPanelEditor();
    const QString l = makeFolder("compared/l");
    const QString r = makeFolder("compared/r");
    writeFile(l + "a.sql", "one\ntwo\nthree\n");
    writeFile(r + "b.sql", "one\nTWO\nthree\n");
    left()->showPath(l);
    right()->showPath(r);
    select(left(), "a");
    select(right(), "b");
    QAction* compare = m_window->ui()->actionShow_Dif_Files;
    compare->trigger();
    FileDiff* diff = m_window->panelManager()->fileDiff();
    ASSERT_TRUE(left()->isEditing());
    ASSERT_TRUE(right()->isEditing());
    EXPECT_TRUE(diff->toolBar()->isVisible());
    EXPECT_FALSE(compare->isEnabled());
    EXPECT_EQ(left()->editorLine(1), "two");
    EXPECT_EQ(right()->editorLine(1), "TWO");
    EXPECT_EQ(left()->editorLine(99), "");
    ASSERT_NE(diff->currentComparator(), nullptr);
    diff->nextDiffAction()->trigger(); // to the first (and only) difference
    EXPECT_EQ(diff->leftPosition(), 0);
    EXPECT_EQ(diff->rightPosition(), 0);

    diff->closeDiffAction()->trigger();
    EXPECT_FALSE(left()->isEditing());
    EXPECT_FALSE(right()->isEditing());
    EXPECT_FALSE(diff->toolBar()->isVisible());
    EXPECT_TRUE(compare->isEnabled());
    EXPECT_EQ(left()->editorLineCount(), -1);
    PanelHooks::instance().openEditor = nullptr;
}

TEST_F(PanelsTest, FontActionsShowWithAnOpenFileResizeEveryEditorAndGoWithTheLast)
{
    registerEditPanelEditor();
    const QString t = makeFolder("fonts");
    writeFile(t + "a.sql", "select 1;\n");
    left()->showPath(t);
    right()->showPath(t);
    FontActions* fonts = m_window->panelManager()->fontActions();
    EXPECT_FALSE(fonts->increaseAction()->isVisible());
    select(left(), "a");
    QTest::keyClick(tree(left()), Qt::Key_F3);
    ASSERT_TRUE(left()->isEditing());
    EXPECT_TRUE(fonts->increaseAction()->isVisible());
    EXPECT_TRUE(fonts->decreaseAction()->isVisible());
    select(right(), "a");
    QTest::keyClick(tree(right()), Qt::Key_F4);
    ASSERT_TRUE(right()->isEditing());
    const int leftSize = left()->editor()->fontSize();
    const int rightSize = right()->editor()->fontSize();
    EXPECT_EQ(leftSize, 12);
    fonts->increaseAction()->trigger();
    EXPECT_GT(left()->editor()->fontSize(), leftSize);
    EXPECT_GT(right()->editor()->fontSize(), rightSize);
    fonts->decreaseAction()->trigger();
    EXPECT_EQ(left()->editor()->fontSize(), leftSize);
    fonts->increaseAction()->trigger();
    const int grown = left()->editor()->fontSize();
    ASSERT_TRUE(left()->closeEdit());
    EXPECT_TRUE(fonts->increaseAction()->isVisible());
    ASSERT_TRUE(right()->closeEdit());
    EXPECT_FALSE(fonts->increaseAction()->isVisible());
    EXPECT_FALSE(fonts->decreaseAction()->isVisible());

    // The size comes back after a restart.
    m_window.reset();
    m_window = std::make_unique<MainWindow>(nullptr, qApp, QString());
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    left()->showPath(t);
    select(left(), "a");
    QTest::keyClick(tree(left()), Qt::Key_F3);
    ASSERT_TRUE(left()->isEditing());
    EXPECT_EQ(left()->editor()->fontSize(), grown);
    PanelHooks::instance().openEditor = nullptr;
}

TEST_F(PanelsTest, FilesMadeRenamedAndRemovedByAnotherProgramShowWithinASecond)
{
    const QString t = makeFolder("watched");
    left()->showPath(t);
    sh("touch '" + t + "new.sql'");
    EXPECT_TRUE(QTest::qWaitFor([&] { return row(left(), "new") != nullptr; }, 1000));
    sh("mv '" + t + "new.sql' '" + t + "renamed.sql'");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return row(left(), "renamed") != nullptr && row(left(), "new") == nullptr; }, 1000));
    sh("rm '" + t + "renamed.sql'");
    EXPECT_TRUE(QTest::qWaitFor([&] { return row(left(), "renamed") == nullptr; }, 1000));
}

TEST_F(PanelsTest, InsertAddsTheNextRowToTheSelection)
{
    const QString t = makeFolder("ins");
    writeFile(t + "a.sql");
    writeFile(t + "b.sql");
    left()->showPath(t);
    tree(left())->setFocus();
    select(left(), "a");
    QTest::keyClick(tree(left()), Qt::Key_Insert);
    EXPECT_EQ(tree(left())->selectedItems().size(), 2);
    EXPECT_TRUE(row(left(), "b")->isSelected());
}

TEST_F(PanelsTest, SyncBrowserTurnedOnByVMakesTheOtherPanelFollow)
{
    const QString l = makeFolder("l/sub");
    const QString r = makeFolder("r/sub");
    left()->showPath(home() + "/l/");
    right()->showPath(home() + "/r/");
    tree(left())->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree(left())->hasFocus(); }));
    QTest::keyClick(tree(left()), Qt::Key_V);
    EXPECT_TRUE(m_window->ui()->syncBrowserAction->isChecked());
    select(left(), "sub");
    QTest::keyClick(tree(left()), Qt::Key_Return);
    EXPECT_EQ(left()->currentPath(), l);
    EXPECT_EQ(right()->currentPath(), r);
    select(left(), "..");
    QTest::keyClick(tree(left()), Qt::Key_Return);
    EXPECT_EQ(right()->currentPath(), home() + "/r/");

    QTest::keyClick(tree(left()), Qt::Key_V);
    EXPECT_FALSE(m_window->ui()->syncBrowserAction->isChecked());
    select(left(), "sub");
    QTest::keyClick(tree(left()), Qt::Key_Return);
    EXPECT_EQ(right()->currentPath(), home() + "/r/");
}

TEST_F(PanelsTest, OpenDirectoryShowsTheAnswerAndACancelKeepsTheFolder)
{
    const QString t = makeFolder("chosen");
    const QString start = makeFolder("start");
    left()->showPath(start);
    const struct
    {
        bool answer;
        QString expected;
    } cases[] = {{true, t}, {false, t}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer);
        QTimer::singleShot(300,
                           [&]
                           {
                               auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                               ASSERT_NE(dialog, nullptr);
                               EXPECT_EQ(dialog->windowTitle(), "Open Directory");
                               if (!c.answer)
                               {
                                   dialog->reject();
                                   return;
                               }
                               dialog->setDirectory(t);
                               static_cast<QDialog*>(dialog)->accept();
                           });
        QTest::mouseClick(m_window->ui()->leftBrowseButton, Qt::LeftButton);
        EXPECT_EQ(left()->currentPath(), c.expected);
    }
}

TEST_F(PanelsTest, FlatListViewShowsCancelAndCtrlKStopsTheListing)
{
    const QString t = makeFolder("many");
    sh("cd '" + t + "' && for d in $(seq 40); do mkdir d$d; (cd d$d && seq 1000 | xargs touch); done");
    left()->showPath(t);
    right()->showPath(t);
    m_window->ui()->actionFlat_List_View->trigger();
    EXPECT_TRUE(m_window->cancelAction()->isVisible());
    EXPECT_EQ(m_window->cursor().shape(), Qt::BusyCursor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree(left())->topLevelItemCount() > 0; }, 10000));
    ASSERT_FALSE(left()->isThreadStopped());
    QTest::keyClick(m_window.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(left()->isThreadStopped());
    EXPECT_TRUE(right()->isThreadStopped());
    EXPECT_FALSE(m_window->cancelAction()->isVisible());
    const int rows = tree(left())->topLevelItemCount();
    QTest::qWait(200);
    EXPECT_EQ(tree(left())->topLevelItemCount(), rows);
    EXPECT_LT(rows, 40041);
}

// One status bar serves both panels: it shows the counts of the panel last clicked, even while the
// other panel's folder changes on disk and its list is read again.
TEST_F(PanelsTest, TheStatusLineShowsTheClickedPanelsCountsWhileTheOtherRefreshes)
{
    const QString few = makeFolder("few");
    const QString many = makeFolder("many");
    writeFile(few + "a.sql", "12345");
    for (const char* name : {"b.sql", "c.sql", "d.sql"})
        writeFile(many + name, "1");
    left()->showPath(few);
    right()->showPath(many);
    const auto click = [&](Panel* panel, const QString& name)
    {
        QTreeWidgetItem* item = row(panel, name);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(tree(panel)->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree(panel)->visualItemRect(item).center());
    };
    const auto status = [&] { return m_window->statusBar()->currentMessage(); };
    const QString leftCounts = " 1 files (5) 1 selected files (5)";
    const QString rightCounts = " 3 files (3) 1 selected files (1)";

    click(right(), "b");
    EXPECT_EQ(rightCounts, status());
    click(left(), "a");
    EXPECT_EQ(leftCounts, status());
    // The right folder changes: its list is read again, the status line keeps the left's counts.
    sh("touch '" + many + "e.sql'");
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(right(), "e") != nullptr; }, 2000));
    QTest::qWait(100);
    EXPECT_EQ(leftCounts, status());
    click(right(), "c");
    EXPECT_EQ(" 4 files (3) 1 selected files (1)", status());
}

} // namespace
