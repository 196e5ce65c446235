// The panels' file commands on real folders: F7's "Make Directory" and the removal prompt of F8
// and Delete, answered through the dialogs as a user does.
#include "MainWindowUi.h"
#include "PanelsWindowTest.h"
#include "ShellOutput.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>

namespace
{

using FileCommandsTest = PanelsTest;

// Drives the panels' commands through key presses, buttons and actions on folders made for each
// test, and then compares the disk and the panel rows with what is expected. The dialogs run their
// own event loop inside the key press, so the answer to a dialog is set up before the key is sent.
// Where a second dialog follows, its answer is set up from within the first one. Shell commands
// build the folders and list the results independently of the code under test.
QString boxText(QWidget* modal)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    return box == nullptr ? QString("(not a message box)") : box->text();
}

// The assertion leaves just this helper when the dialog is no message box; the calling test goes
// on, but is marked as failed.
void press(QWidget* modal, QMessageBox::StandardButton button)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    box->button(button)->click();
}

TEST_F(FileCommandsTest, F8AndDeleteAskFirstAndNoChangesNothing)
{
    const QString t = makeFolder("del");
    sh("cd '" + t + "' && echo 1 > a.sql && mkdir sub && echo 2 > sub/b.sql && echo 3 > c.txt");
    left()->showPath(t);
    // Both keys have to ask the same question, and since No changes nothing, the second round
    // finds the same files.
    for (Qt::Key key : {Qt::Key_F8, Qt::Key_Delete})
    {
        SCOPED_TRACE(key);
        select(left(), "a");
        // Added to the selection made by the line above, so a file and a folder are removed in one
        // request.
        row(left(), "sub")->setSelected(true);
        QString text;
        answerNextModal(
            [&](QWidget* modal)
            {
                EXPECT_EQ(modal->windowTitle(), "Removing object(s)");
                text = boxText(modal);
                press(modal, QMessageBox::No);
            });
        QTest::keyClick(tree(left()), key);
        // t ends with '/', so the names are appended to it directly.
        EXPECT_EQ(text, "Would you like to remove next 2 object(s):\n" + t + "a.sql\n" + t + "sub\n");
        EXPECT_TRUE(QFileInfo::exists(t + "a.sql"));
        EXPECT_TRUE(QFileInfo::exists(t + "sub/b.sql"));
    }
    // ".." alone asks nothing: a dialog would block the key press until the test's time-out.
    select(left(), "..");
    QTest::keyClick(tree(left()), Qt::Key_F8);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    select(left(), "sub");
    row(left(), "c")->setSelected(true);
    // This time a folder with content and a file are confirmed, while a.sql is not selected and
    // has to survive.
    answerNextModal([](QWidget* modal) { press(modal, QMessageBox::Yes); });
    QTest::keyClick(tree(left()), Qt::Key_Delete);
    EXPECT_FALSE(QFileInfo::exists(t + "sub"));
    EXPECT_FALSE(QFileInfo::exists(t + "c.txt"));
    EXPECT_TRUE(QFileInfo::exists(t + "a.sql"));
    // The rows are checked as well as the disk: the panel has to show the removal without being
    // told to.
    EXPECT_EQ(row(left(), "sub"), nullptr);
    EXPECT_EQ(row(left(), "c"), nullptr);
    EXPECT_NE(row(left(), "a"), nullptr);
}

TEST_F(FileCommandsTest, YesRemovesLinksNotTheirTargetsAndNamesTheFolderAHiddenFileKeeps)
{
    const QString t = makeFolder("tree");
    const QString outside = makeFolder("outside");
    sh("cd '" + outside + "' && mkdir deep && echo a > a.sql && echo b > deep/b.sql");
    // doomed holds a link to a folder outside, a dangling link, a name with a space, and a
    // subfolder with one hidden and one visible file.
    sh("cd '" + t + "' && mkdir -p doomed/keeps && ln -s '" + outside +
       "' doomed/out && ln -s gone doomed/dangling && "
       "echo v > 'doomed/a b.sql' && echo h > doomed/keeps/.hidden && echo w > doomed/keeps/w.txt");
    // Lists path and checksum of each file outside, so a lost or changed file shows up as a
    // different text.
    const QString outsideSum = "cd '" + outside + "' && find . -type f | sort | xargs sha256sum";
    const QString before = shellOutput(outsideSum);
    // An empty listing would make the comparison at the end pass without proving anything.
    ASSERT_FALSE(before.isEmpty());
    left()->showPath(t);
    select(left(), "doomed");
    int rowsWhenNamed = -1;
    QString named;
    answerNextModal(
        [&](QWidget* modal)
        {
            press(modal, QMessageBox::Yes);
            // The report cannot appear before this handler returns, because the prompt's event
            // loop is still running; setting up the answer after the click is therefore early
            // enough.
            answerNextModal(
                [&](QWidget* report)
                {
                    named = boxText(report);
                    rowsWhenNamed = tree(left())->topLevelItemCount();
                    press(report, QMessageBox::Ok);
                });
        });
    QTest::keyClick(tree(left()), Qt::Key_F8);
    // keeps is named because its hidden file holds it. doomed stays too but is not named, since
    // one of its own entries stayed.
    EXPECT_EQ(named, "These objects were not removed:\n" + t + "doomed/keeps: Directory not empty");
    EXPECT_EQ(rowsWhenNamed, 2); // ".." and the folder that stays: listed before the message
    // The links, the file with the space and w.txt are gone; what is left is the hidden file and
    // the folders leading to it.
    EXPECT_EQ(shellOutput("cd '" + t + "' && find . | sort"),
              ".\n./doomed\n./doomed/keeps\n./doomed/keeps/.hidden\n");
    EXPECT_EQ(shellOutput(outsideSum), before);
}

TEST_F(FileCommandsTest, F7MakesTheTypedFolderAndRefusesNamesOutsideIt)
{
    const QString t = makeFolder("mk/in");
    left()->showPath(t);
    const struct
    {
        QString typed;
        bool made;
    } cases[] = {{"new dir", true}, {"", false}, {"../x", false}, {"..", false}, {"new dir", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed.toStdString());
        // Stays "(none)" if no error box appears, which tells that case from a box with an empty
        // text.
        QString error = "(none)";
        // A QPointer becomes null when the timer is deleted elsewhere, so the delete further down
        // cannot hit it twice.
        QPointer<QTimer> errorWatch;
        answerNextModal(
            [&](QWidget* modal)
            {
                EXPECT_EQ(modal->windowTitle(), "Make Directory");
                auto* name = modal->findChild<QLineEdit*>("nameDir");
                ASSERT_NE(name, nullptr);
                // The field must have the focus when the dialog opens, so that a user can type the
                // name at once.
                EXPECT_EQ(modal->focusWidget(), name);
                QTest::keyClicks(name, c.typed);
                errorWatch = answerNextModal(
                    [&](QWidget* box)
                    {
                        error = boxText(box);
                        press(box, QMessageBox::Ok);
                    });
                modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            });
        QTest::keyClick(tree(left()), Qt::Key_F7);
        if (c.made)
        {
            EXPECT_EQ(error, "(none)");
            // No error box came, so this answer is still waiting; left alone it would take the
            // dialog of the next case.
            delete errorWatch.data();
            EXPECT_TRUE(QFileInfo(t + c.typed).isDir());
            EXPECT_NE(row(left(), c.typed), nullptr);
        }
        else
            EXPECT_EQ(error, "Error creation dir");
    }
    // The panel shows mk/in, so "../x" would have ended up here if it had been accepted.
    EXPECT_FALSE(QFileInfo::exists(home() + "/mk/x"));
    // Hidden entries are listed too, so nothing but the one folder may have been made by the five
    // cases.
    EXPECT_EQ(QDir(t).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"new dir"});

    QString title;
    answerNextModal(
        [&](QWidget* modal)
        {
            title = modal->windowTitle();
            static_cast<QDialog*>(modal)->reject();
        });
    // The button has to open the same dialog as F7; it is rejected, as the title is all that is
    // checked.
    QTest::mouseClick(m_window->ui()->makeDirButton, Qt::LeftButton);
    EXPECT_EQ(title, "Make Directory");
}

TEST_F(FileCommandsTest, F6CopiesToTheOtherPanelAndNamesTheOneThatExists)
{
    const QString from = makeFolder("from");
    const QString to = makeFolder("to");
    // two.sql exists on both sides with different content, so an overwritten file would be
    // noticed.
    sh("cd '" + from + "' && echo 1 > one.sql && echo 2 > two.sql && echo 3 > three.sql && echo kept > '" +
       to + "two.sql'");
    left()->showPath(from);
    right()->showPath(to);
    tree(left())->setFocus();
    select(left(), "one");
    row(left(), "two")->setSelected(true);
    row(left(), "three")->setSelected(true);

    QStringList texts;
    answerNextModal(
        [&](QWidget* modal)
        {
            texts << modal->windowTitle() << modal->findChild<QLineEdit*>("outputPathEdit")->text();
            static_cast<QDialog*>(modal)->reject();
        });
    QTest::keyClick(tree(left()), Qt::Key_F6);
    // With three sources the dialog shows the target folder without a file name.
    EXPECT_EQ(texts, (QStringList{"Copy", to}));
    // After the rejected dialog the target still holds just the file it had before.
    EXPECT_EQ(QDir(to).entryList(QDir::Files), QStringList{"two.sql"});

    texts.clear();
    // Waits for a second message that should not come; if it did, texts would hold two entries and
    // the comparison below would fail.
    QPointer<QTimer> secondMessage;
    answerNextModal(
        [&](QWidget* modal)
        {
            // Set up before accept(), since the copy and its message follow as soon as the dialog
            // has closed.
            answerNextModal(
                [&](QWidget* box)
                {
                    texts << boxText(box);
                    secondMessage = answerNextModal(
                        [&](QWidget* another)
                        {
                            texts << boxText(another);
                            press(another, QMessageBox::Ok);
                        });
                    press(box, QMessageBox::Ok);
                });
            static_cast<QDialog*>(modal)->accept();
        });
    QTest::keyClick(tree(left()), Qt::Key_F6);
    // Removes the unused answer; deleting a null pointer does nothing if it was used after all.
    delete secondMessage.data();
    EXPECT_EQ(texts, QStringList{"File exist '" + from + "two.sql'"});
    // three.sql comes after the refused two.sql in the selection, so its copy shows that one
    // failure does not end the run, and "kept" shows that the old file was not touched.
    EXPECT_EQ(shellOutput("cd '" + to + "' && head *"),
              "==> one.sql <==\n1\n\n==> three.sql <==\n3\n\n==> two.sql <==\nkept\n");
    EXPECT_NE(row(right(), "three"), nullptr);
}

TEST_F(FileCommandsTest, CopyFileCopiesOneFolderWithItsEntriesAndShowsItsDestination)
{
    const QString from = makeFolder("from");
    const QString to = makeFolder("to");
    sh("cd '" + from + "' && mkdir -p tree/sub && echo h > tree/.hidden && echo s > tree/sub/s.sql");
    left()->showPath(from);
    right()->showPath(to);
    tree(left())->setFocus();
    select(left(), "tree");
    QString shown;
    answerNextModal(
        [&](QWidget* modal)
        {
            shown = modal->findChild<QLineEdit*>("outputPathEdit")->text();
            static_cast<QDialog*>(modal)->accept();
        });
    QAction* copyFile = nullptr;
    // The action is found by its text because the test has no other access to it; a renamed action
    // stops the test at the assertion below.
    for (QAction* action : m_window->findChildren<QAction*>())
        if (action->text() == "Copy file")
            copyFile = action;
    ASSERT_NE(copyFile, nullptr);
    copyFile->trigger();
    // A single source shows its own destination, the target folder followed by its name.
    EXPECT_EQ(shown, to + "tree");
    // The hidden file is copied with its folder, whereas a removal leaves hidden entries in place.
    EXPECT_EQ(shellOutput("cd '" + to + "' && find . | sort"),
              ".\n./tree\n./tree/.hidden\n./tree/sub\n./tree/sub/s.sql\n");
    EXPECT_NE(row(right(), "tree"), nullptr);
}

} // namespace
