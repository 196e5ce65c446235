// The panels' file commands on real folders: F7's "Make Directory" and the removal prompt of F8
// and Delete, answered through the dialogs as a user does.
#include "CommanderSettings.h"
#include "FindDialog.h"
#include "FindScript.h"
#include "MainWindowUi.h"
#include "PanelsWindowTest.h"
#include "ShellOutput.h"
#include "WithoutRootRights.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QStatusBar>

#include <sys/stat.h>

namespace
{

using FileCommandsTest = PanelsTest;

// Yields a marker text when the modal is some other dialog, so a comparison in a test fails with
// readable output instead of dereferencing a null cast.
QString boxText(QWidget* modal)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    return box == nullptr ? QString("(not a message box)") : box->text();
}

// The assertion returns from this helper only, so the calling test runs on after a wrong modal.
// The button must be one the box was given, because QMessageBox::button() answers null for others.
void press(QWidget* modal, QMessageBox::StandardButton button)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    box->button(button)->click();
}

// Each key is tried with No on one and the same folder, which works only because No leaves
// everything in place. The Yes answer comes last since it uses up the files.
TEST_F(FileCommandsTest, F8AndDeleteAskFirstAndNoChangesNothing)
{
    const QString t = makeFolder("del");
    sh("cd '" + t + "' && echo 1 > a.sql && mkdir sub && echo 2 > sub/b.sql && echo 3 > c.txt");
    left()->showPath(t);
    for (Qt::Key key : {Qt::Key_F8, Qt::Key_Delete})
    {
        SCOPED_TRACE(key);
        // Rows are looked up by their first column, which holds the name without its extension:
        // "a" stands for a.sql, while the folder is simply "sub".
        select(left(), "a");
        row(left(), "sub")->setSelected(true);
        QString text;
        // The answer has to be armed before the key press. The prompt runs its own event loop
        // inside keyClick, so the lambda fires there, while the locals it captures by reference
        // are still alive.
        answerNextModal(
            [&](QWidget* modal)
            {
                EXPECT_EQ(modal->windowTitle(), "Removing object(s)");
                text = boxText(modal);
                press(modal, QMessageBox::No);
            });
        QTest::keyClick(tree(left()), key);
        // The folder counts as one object although it holds b.sql. Paths from makeFolder end in a
        // slash, hence t + "a.sql", and each listed path closes with a newline, the last one too.
        EXPECT_EQ(text, "Would you like to remove next 2 object(s):\n" + t + "a.sql\n" + t + "sub\n");
        EXPECT_TRUE(QFileInfo::exists(t + "a.sql"));
        EXPECT_TRUE(QFileInfo::exists(t + "sub/b.sql"));
    }
    // ".." alone asks nothing: a dialog would block the key press until the test's time-out.
    select(left(), "..");
    QTest::keyClick(tree(left()), Qt::Key_F8);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // This selection takes the place of the earlier ones. a.sql was selected in the loop above and
    // must survive the Yes below, while "sub" goes together with the file inside it.
    select(left(), "sub");
    row(left(), "c")->setSelected(true);
    answerNextModal([](QWidget* modal) { press(modal, QMessageBox::Yes); });
    QTest::keyClick(tree(left()), Qt::Key_Delete);
    EXPECT_FALSE(QFileInfo::exists(t + "sub"));
    EXPECT_FALSE(QFileInfo::exists(t + "c.txt"));
    EXPECT_TRUE(QFileInfo::exists(t + "a.sql"));
    EXPECT_EQ(row(left(), "sub"), nullptr);
    EXPECT_EQ(row(left(), "c"), nullptr);
    EXPECT_NE(row(left(), "a"), nullptr);
}

// The doomed folder mixes a link to a folder elsewhere, a dangling link, a name with a space and a
// subfolder with a hidden file. Checksums taken outside before and after show whether the removal
// followed the link.
TEST_F(FileCommandsTest, YesRemovesLinksNotTheirTargetsAndNamesTheFolderAHiddenFileKeeps)
{
    const QString t = makeFolder("tree");
    const QString outside = makeFolder("outside");
    sh("cd '" + outside + "' && mkdir deep && echo a > a.sql && echo b > deep/b.sql");
    sh("cd '" + t + "' && mkdir -p doomed/keeps && ln -s '" + outside +
       "' doomed/out && ln -s gone doomed/dangling && "
       "echo v > 'doomed/a b.sql' && echo h > doomed/keeps/.hidden && echo w > doomed/keeps/w.txt");
    // The cd makes find print relative names, and sort fixes their order, so two runs give
    // identical text exactly when file names and contents are unchanged.
    const QString outsideSum = "cd '" + outside + "' && find . -type f | sort | xargs sha256sum";
    const QString before = shellOutput(outsideSum);
    // Without this check a failing command would give two empty strings, and the comparison at the
    // end would pass while proving nothing.
    ASSERT_FALSE(before.isEmpty());
    left()->showPath(t);
    select(left(), "doomed");
    // Stays -1 if the report never appears, which no row count can equal.
    int rowsWhenNamed = -1;
    QString named;
    answerNextModal(
        [&](QWidget* modal)
        {
            press(modal, QMessageBox::Yes);
            // Armed after Yes was clicked but still in time: the click only ends the prompt's
            // loop, and the code that goes on to show the report resumes once this lambda has
            // returned.
            answerNextModal(
                [&](QWidget* report)
                {
                    named = boxText(report);
                    rowsWhenNamed = tree(left())->topLevelItemCount();
                    press(report, QMessageBox::Ok);
                });
        });
    QTest::keyClick(tree(left()), Qt::Key_F8);
    // Only the innermost folder that could not go is named. "doomed" stays as well, as its parent,
    // yet gets no line of its own.
    EXPECT_EQ(named, "These objects were not removed:\n" + t + "doomed/keeps: Directory not empty");
    EXPECT_EQ(rowsWhenNamed, 2); // ".." and the folder that stays: listed before the message
    // find lists links as entries without following them, so their absence here shows that both
    // links, the spaced name and w.txt were removed, and only the hidden file with its parent
    // folders remained.
    EXPECT_EQ(shellOutput("cd '" + t + "' && find . | sort"),
              ".\n./doomed\n./doomed/keeps\n./doomed/keeps/.hidden\n");
    EXPECT_EQ(shellOutput(outsideSum), before);
}

// The cases run in order on one folder: the last "new dir" is refused because the first one made
// it. The folder sits one level down so that "../x" would land in mk, where its absence can be
// checked.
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
        // A value no dialog gives, so that "no message came" can be told from a message with empty
        // text.
        QString error = "(none)";
        // QPointer turns null when the timer is destroyed, so the delete further down has no
        // effect if the watch is already gone.
        QPointer<QTimer> errorWatch;
        answerNextModal(
            [&](QWidget* modal)
            {
                EXPECT_EQ(modal->windowTitle(), "Make Directory");
                auto* name = modal->findChild<QLineEdit*>("nameDir");
                ASSERT_NE(name, nullptr);
                EXPECT_EQ(modal->focusWidget(), name);
                QTest::keyClicks(name, c.typed);
                // Armed for the good name too, so an unexpected error box is answered and recorded
                // rather than blocking the test. It is set before OK is clicked, because the error
                // box may open within that click.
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
            // No error box came, so the watch is still waiting. Left alive, it would answer the
            // next case's "Make Directory" dialog and write to variables of this pass that no
            // longer exist.
            delete errorWatch.data();
            EXPECT_TRUE(QFileInfo(t + c.typed).isDir());
            EXPECT_NE(row(left(), c.typed), nullptr);
        }
        else
            EXPECT_EQ(error, "Error creation dir");
    }
    EXPECT_FALSE(QFileInfo::exists(home() + "/mk/x"));
    // Hidden entries are included, so this exact list also rules out leftovers from the refused
    // names.
    EXPECT_EQ(QDir(t).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"new dir"});

    QString title;
    answerNextModal(
        [&](QWidget* modal)
        {
            title = modal->windowTitle();
            // Rejecting leaves the folder as it is; only the button's link to the same dialog is
            // tested here.
            static_cast<QDialog*>(modal)->reject();
        });
    QTest::mouseClick(m_window->ui()->makeDirButton, Qt::LeftButton);
    EXPECT_EQ(title, "Make Directory");
}

// F6 is pressed twice on the same selection: first cancelled, to show that nothing is copied, then
// accepted. two.sql already exists in the target with other content, so overwriting it would be
// visible.
TEST_F(FileCommandsTest, F6CopiesToTheOtherPanelAndNamesTheOneThatExists)
{
    const QString from = makeFolder("from");
    const QString to = makeFolder("to");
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
    EXPECT_EQ(texts, (QStringList{"Copy", to}));
    EXPECT_EQ(QDir(to).entryList(QDir::Files), QStringList{"two.sql"});

    texts.clear();
    // Watches for a second message box that should not come. If one did, its text would join the
    // list and fail the comparison below instead of hanging the test.
    QPointer<QTimer> secondMessage;
    answerNextModal(
        [&](QWidget* modal)
        {
            // Three answers are nested in the order the dialogs open: the copy dialog, the message
            // about the existing file, then a possible further message. Each is armed just before
            // the step that leads to the next one.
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
    // In the expected run no second box opened, so the watch must be removed before its captured
    // references go out of scope.
    delete secondMessage.data();
    // The message names the source file, not the one in the target folder.
    EXPECT_EQ(texts, QStringList{"File exist '" + from + "two.sql'"});
    // head with several files prints a banner before each, so a single string checks names and
    // contents together. one.sql and three.sql arrive although two.sql between them was refused,
    // and two.sql keeps its old text.
    EXPECT_EQ(shellOutput("cd '" + to + "' && head *"),
              "==> one.sql <==\n1\n\n==> three.sql <==\n3\n\n==> two.sql <==\nkept\n");
    EXPECT_NE(row(right(), "three"), nullptr);
}

// Unlike F6, which offers the target folder alone, this action offers the full destination with
// the entry's name. The hidden file inside the folder has to arrive too.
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
    // The action is found by its visible text, so renaming the menu entry makes the assertion
    // below fail rather than letting a null pointer be triggered.
    QAction* copyFile = nullptr;
    for (QAction* action : m_window->findChildren<QAction*>())
        if (action->text() == "Copy file")
            copyFile = action;
    ASSERT_NE(copyFile, nullptr);
    copyFile->trigger();
    EXPECT_EQ(shown, to + "tree");
    EXPECT_EQ(shellOutput("cd '" + to + "' && find . | sort"),
              ".\n./tree\n./tree/.hidden\n./tree/sub\n./tree/sub/s.sql\n");
    EXPECT_NE(row(right(), "tree"), nullptr);
}

// The rename editor once it shows within waitMs, else null.
QLineEdit* renameEditor(Panel* panel, int waitMs = 2000)
{
    QLineEdit* editor = nullptr;
    const auto shown = [&]
    {
        // Item views create their editors as children of the viewport, so the line edit is looked
        // for there. It is searched again on each poll because it may not exist yet on the first.
        editor = panel->view()->tree()->viewport()->findChild<QLineEdit*>();
        return editor != nullptr && editor->isVisible();
    };
    return QTest::qWaitFor(shown, waitMs) ? editor : nullptr;
}

// A snapshot that tells an untouched entry from one that was rewritten. A replaced file gets
// another inode, a rewrite with the same bytes moves the modification time, and the text shows
// changed content.
struct EntryState
{
    ino_t inode = 0;
    qint64 mtime = 0;
    QString text;
    bool operator==(const EntryState& other) const
    {
        return inode == other.inode && mtime == other.mtime && text == other.text;
    }
};

// A missing path gives inode 0, time 0 and empty text, because status starts zeroed and cat's
// error is discarded; two such snapshots compare equal. For a folder cat prints nothing, so inode
// and time alone decide.
EntryState entryState(const QString& path)
{
    struct stat status = {};
    // lstat describes a link itself rather than its target.
    lstat(QFile::encodeName(path).constData(), &status);
    // Seconds are widened before the multiplication so that the nanosecond total does not overflow
    // a narrower type: 2 s and 5 ns become 2000000005.
    return {status.st_ino, static_cast<qint64>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
            shellOutput("cat '" + path + "' 2>/dev/null")};
}

// One rename is followed step by step, then a table covers good, unchanged and refused names, and
// last come the places where no editor may open.
TEST_F(FileCommandsTest, EditingANameRenamesTheEntryOrSaysWhyNot)
{
    const QString t = makeFolder("ren");
    sh("cd '" + t + "' && echo r > report.sql && echo o > other.sql && mkdir folder");
    left()->showPath(t);
    tree(left())->setFocus();
    select(left(), "report");
    // The list's edit trigger (a click on the selected row) ends in the same editItem.
    QTreeWidgetItem* item = row(left(), "report");
    tree(left())->editItem(item, 0);
    QLineEdit* editor = renameEditor(left());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "report.sql");
    editor->setText("report2.sql");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(0); // the delegate commits on the next turn of the loop
    EXPECT_TRUE(QFileInfo::exists(t + "report2.sql"));
    EXPECT_FALSE(QFileInfo::exists(t + "report.sql"));
    // The item pointer from before the rename is read again, so the row has to be updated in
    // place; rebuilding the list would leave this pointer dangling.
    EXPECT_EQ(item->text(0), "report2");
    EXPECT_EQ(item->text(1), "sql");
    // The selection must already yield the new path, or the next command on the row would go to a
    // file that no longer exists.
    EXPECT_EQ(left()->view()->selectedFileInfos().value(0).absoluteFilePath(), t + "report2.sql");

    const struct
    {
        // row is the entry to edit and typed the new full name; name and ext are the two columns
        // expected afterwards, and an empty message means no box may appear. The rows build on
        // each other: the first makes a.b.sql, which the later "a.b" rows edit. Only the last dot
        // splits a file name, while "folder.d" stays whole because it is a folder.
        QString row, typed, name, ext, message;
    } cases[] = {
        {"report2", "a.b.sql", "a.b", "sql", ""},
        {"a.b", "a.b.sql", "a.b", "sql", ""},
        {"folder", "folder.d", "folder.d", "", ""},
        {"a.b", "other.sql", "a.b", "sql", "Cannot rename '" + t + "a.b.sql' to 'other.sql': File exists"},
        {"a.b", "x/y.sql", "a.b", "sql",
         "Cannot rename '" + t + "a.b.sql' to 'x/y.sql': A name may not hold \"/\""},
        {"a.b", "..", "a.b", "sql",
         "Cannot rename '" + t + "a.b.sql' to '..': The name \"..\" is not a name of its own"},
        {"a.b", "", "a.b", "sql", "Cannot rename '" + t + "a.b.sql' to '': The name is empty"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed.toStdString());
        const EntryState other = entryState(t + "other.sql");
        const EntryState before = entryState(t + "a.b.sql");
        // Renaming an entry writes its parent folder and moves the folder's modification time.
        // Comparing the folder therefore reveals even a rename that was done and then undone.
        const EntryState folderBefore = entryState(t);
        QString message;
        // Set up for the successful cases as well, so that a message nobody expected is recorded
        // and fails the comparison.
        QPointer<QTimer> watch = answerNextModal(
            [&](QWidget* box)
            {
                message = boxText(box);
                press(box, QMessageBox::Ok);
            });
        tree(left())->editItem(row(left(), c.row), 0);
        QLineEdit* edit = renameEditor(left());
        ASSERT_NE(edit, nullptr);
        edit->setText(c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        // A successful rename needs one turn of the event loop. A refusal needs longer, as the box
        // must open, be noticed by the watch and be closed before the message is read.
        QTest::qWait(c.message.isEmpty() ? 0 : 300);
        // When no box came, the watch would otherwise live on into the next case and hold
        // references to this one's variables.
        delete watch.data();
        EXPECT_EQ(message, c.message);
        QTreeWidgetItem* shown = row(left(), c.name);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(1), c.ext);
        EXPECT_TRUE(QFileInfo::exists(t + (c.ext.isEmpty() ? c.name : c.name + "." + c.ext)));
        // Matters most for the "other.sql" case: a plain rename onto an existing file would
        // silently replace it, which the inode and the text would show.
        EXPECT_EQ(entryState(t + "other.sql"), other);
        // The other rows really rename something, so the folder's time moves there and these
        // checks would not hold.
        if (c.row == "a.b")
        {
            // Unchanged or refused: the folder itself is not written either.
            EXPECT_EQ(entryState(t + "a.b.sql"), before);
            EXPECT_EQ(entryState(t), folderBefore);
        }
    }
    EXPECT_EQ(QDir(t).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"a.b.sql", "folder.d", "other.sql"}));

    // No editor on "..", on the other columns, or anywhere in the flat view.
    tree(left())->editItem(row(left(), ".."), 0);
    tree(left())->editItem(row(left(), "a.b"), 1);
    // One wait covers both attempts above, since an editor opened by either would be found in the
    // viewport.
    EXPECT_EQ(renameEditor(left(), 300), nullptr);
    left()->setFlatView(true);
    // The flat view is filled by a thread. Waiting for its end and for more than one row makes
    // index 1 below a real entry.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return left()->isThreadStopped() && tree(left())->topLevelItemCount() > 1; }, 5000));
    tree(left())->editItem(tree(left())->topLevelItem(1), 0);
    EXPECT_EQ(renameEditor(left(), 300), nullptr);
}

// Filter and history are checked apart: accepting changes both, while cancelling leaves the filter
// alone and still records the typed text.
TEST_F(FileCommandsTest, SetFilterFiltersBothPanelsAndKeepsItsHistoryAfterCancelToo)
{
    const QString t = makeFolder("filtered");
    sh("cd '" + t + "' && touch a.sql b.txt && mkdir sub");
    left()->showPath(t);
    right()->showPath(t);
    // Returns the entries the combo box offered before anything was typed, which is the history
    // left by the previous run. trigger() comes back after the dialog has closed, so the list is
    // filled by the time it is returned.
    const auto runFilter = [&](const QString& typed, bool accept)
    {
        QStringList offered;
        answerNextModal(
            [&, typed, accept](QWidget* modal)
            {
                auto* combo = modal->findChild<QComboBox*>("comboBoxFilter");
                ASSERT_NE(combo, nullptr);
                EXPECT_EQ(modal->windowTitle(), "Filter");
                for (int i = 0; i < combo->count(); ++i)
                    offered << combo->itemText(i);
                combo->setEditText(typed);
                if (accept)
                    static_cast<QDialog*>(modal)->accept();
                else
                    static_cast<QDialog*>(modal)->reject();
            });
        m_window->ui()->setFilterAction->trigger();
        return offered;
    };
    EXPECT_EQ(runFilter("*.sql", true), QStringList{"*.*"});
    for (Panel* panel : {left(), right()})
    {
        EXPECT_NE(row(panel, "a"), nullptr);
        EXPECT_EQ(row(panel, "b"), nullptr);
        // Folders stay listed although their names do not match the filter.
        EXPECT_NE(row(panel, "sub"), nullptr);
    }
    EXPECT_EQ(runFilter("*.txt", false), (QStringList{"*.sql", "*.*"}));
    // b.txt is still missing, so the cancelled "*.txt" did not become the filter.
    EXPECT_EQ(row(left(), "b"), nullptr);
    auto settings = openCommanderSettings();
    settings->beginGroup("Main Window");
    // Newest first, with a separator in front of each entry; the cancelled "*.txt" leads the list.
    EXPECT_EQ(settings->value("Filters").toString(), ";*.txt;*.sql;*.*");
}

TEST_F(FileCommandsTest, TheStatusLineCountsTheListedAndSelectedFilesAndTheFilteredFolder)
{
    // The expected texts hold grouped numbers such as 34,567, so the separator must not depend on
    // the locale of the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString t = makeFolder("status");
    // Two files of 512 bytes, nine of 3354 and one of 3357: 1024 + 30186 + 3357 = 34567 bytes in
    // 12 files. The folder belongs to neither count.
    sh("cd '" + t +
       "' && mkdir sub && head -c 512 /dev/zero > f1 && head -c 512 /dev/zero > f2 && "
       "for i in 3 4 5 6 7 8 9 10 11; do head -c 3354 /dev/zero > f$i; done && head -c 3357 /dev/zero > f12");
    const QString f = makeFolder("filtered");
    // Five .sql files of 2469 bytes make 12345. The .txt files are 14 of 5843 and t1 rewritten
    // with 5852, together 87654, so the 20 files come to 99999. The hidden file would spoil these
    // figures if it were counted.
    sh("cd '" + f +
       "' && for i in 1 2 3 4; do head -c 2469 /dev/zero > s$i.sql; done && "
       "head -c 2469 /dev/zero > s5.sql && for i in $(seq 15); do head -c 5843 /dev/zero > t$i.txt; done && "
       "head -c 5852 /dev/zero > t1.txt && echo hidden > .hidden.sql");
    left()->showPath(t);
    select(left(), "f1");
    row(left(), "f2")->setSelected(true);
    // A selected folder must not raise the number of selected files, which stays at two with 2 *
    // 512 = 1024 bytes.
    row(left(), "sub")->setSelected(true);
    EXPECT_EQ(m_window->statusBar()->currentMessage(), " 12 files (34,567) 2 selected files (1,024)");

    left()->showPath(f);
    left()->setFilter("*.sql");
    left()->refresh();
    // The selection is emptied first and the status line then recomputed by hand, so the expected
    // text ends in zero selected files.
    tree(left())->clearSelection();
    left()->updateStatus();
    EXPECT_EQ(m_window->statusBar()->currentMessage(),
              " 20  files (99999)  5 files in filtered view (12,345) 0 selected files (0)");
}

TEST_F(FileCommandsTest, MarkingColoursFileRowsAndHidingKeepsMarkedFilesFoldersAndDotDot)
{
    const QString t = makeFolder("marked");
    sh("cd '" + t + "' && touch a.sql b.sql c.sql d.txt e.txt && mkdir sub");
    left()->showPath(t);
    // Names are taken both bare and as full paths. A folder in the list is left uncoloured, and a
    // name without a row is passed over.
    left()->markFiles({"a.sql", t + "d.txt", "sub", "zzz.sql"}, true);
    EXPECT_EQ(row(left(), "a")->foreground(0).color(), QColor(0, 100, 0));
    EXPECT_TRUE(row(left(), "a")->font(0).bold());
    EXPECT_EQ(row(left(), "sub")->foreground(0).style(), Qt::NoBrush);
    left()->markFiles({"a.sql"}, false);
    // Marking with false gives the row a second colour instead of restoring the default one.
    EXPECT_EQ(row(left(), "a")->foreground(0).color(), QColor(255, 100, 0));

    left()->hideUnselectedFiles();
    QStringList shown;
    for (int i = 0; i < tree(left())->topLevelItemCount(); ++i)
        if (!tree(left())->topLevelItem(i)->isHidden())
            shown << tree(left())->topLevelItem(i)->text(0);
    // Hidden are b, c and e, which were never marked. "a" stays although its last marking was
    // false, so either colour keeps a row in view.
    EXPECT_EQ(shown, (QStringList{"..", "sub", "a", "d"}));

    select(left(), "a");
    row(left(), "sub")->setSelected(true);
    row(left(), "..")->setSelected(true);
    // ".." is selected too but never appears among the paths. The lists are sorted because the
    // order of a selection is not what is tested.
    QStringList paths = left()->selectedPaths(false);
    paths.sort();
    EXPECT_EQ(paths, (QStringList{t + "a.sql", t + "sub"}));
    // With true, a selected folder is given as a pattern for its contents; files keep their plain
    // path.
    paths = left()->selectedPaths(true);
    paths.sort();
    EXPECT_EQ(paths, (QStringList{t + "a.sql", t + "sub/*.*"}));
}

// Needs a copy long enough to be interrupted: 20 folders of 1000 files each, plus the 20 folders
// and "many" itself, make 20021 entries. The window has to process events while copying, or the
// timer below would never fire.
TEST_F(FileCommandsTest, CtrlKStopsALongCopyAfterTheCurrentEntryAndSaysWhatWasCopied)
{
    const QString from = makeFolder("big");
    const QString to = makeFolder("target");
    sh("cd '" + from +
       "' && mkdir many && cd many && for d in $(seq 20); do mkdir d$d; (cd d$d && seq 1000 | xargs touch); "
       "done");
    left()->showPath(from);
    right()->showPath(to);
    tree(left())->setFocus();
    select(left(), "many");
    QString report;
    bool busyWhileCopying = false;
    const QString countEntries = "find '" + to + "many' | wc -l";
    answerNextModal(
        [&](QWidget* modal)
        {
            // Once the copy is under way, Ctrl+K stops it; the report follows.
            auto* stopper = new QTimer;
            // The timer pointer is captured by value because the local variable holding it ends
            // with the enclosing lambda, long before the first tick. The other captures belong to
            // the test body, which is still inside keyClick.
            QObject::connect(stopper, &QTimer::timeout,
                             [&, stopper]
                             {
                                 // Earlier ticks do nothing. A count of zero is skipped as well,
                                 // so at least one entry has been copied before the stop.
                                 if (!m_window->statusBar()->currentMessage().endsWith("entries copied") ||
                                     m_window->statusBar()->currentMessage() == " 0 entries copied")
                                     return;
                                 // Stopped before anything else, since the key press below may
                                 // process events and a further tick would press Ctrl+K again.
                                 // deleteLater is used because the timer is still emitting its own
                                 // signal.
                                 stopper->stop();
                                 stopper->deleteLater();
                                 busyWhileCopying = m_window->cursor().shape() == Qt::BusyCursor &&
                                                    m_window->cancelAction()->isVisible();
                                 // The report can only be answered if this is armed before Ctrl+K
                                 // ends the copy.
                                 answerNextModal(
                                     [&](QWidget* box)
                                     {
                                         report = boxText(box);
                                         press(box, QMessageBox::Ok);
                                     });
                                 QTest::keyClick(m_window.get(), Qt::Key_K, Qt::ControlModifier);
                             });
            stopper->start(20);
            static_cast<QDialog*>(modal)->accept();
        });
    QTest::keyClick(tree(left()), Qt::Key_F6);
    EXPECT_TRUE(busyWhileCopying);
    EXPECT_EQ(m_window->cursor().shape(), Qt::ArrowCursor);
    // find counts "many" itself too, and the report must use the same way of counting for the two
    // numbers to agree.
    const int copied = shellOutput(countEntries).trimmed().toInt();
    EXPECT_GT(copied, 0);
    EXPECT_LT(copied, 20021);
    EXPECT_EQ(
        report,
        QString("The copy was stopped after %1 entries.\nCopied in part: %2many").arg(copied).arg(from));
    // A second count after a pause shows that nothing goes on copying in the background.
    QTest::qWait(200);
    EXPECT_EQ(shellOutput(countEntries).trimmed().toInt(), copied);
}

// "different", "absent" or "" for the row of a file named name.ext.
QString markOf(Panel* panel, const QString& name)
{
    TreeWidget* list = panel->view()->tree();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
    {
        QTreeWidgetItem* row = list->topLevelItem(i);
        // Joins the two columns back into a file name; entries without an extension, such as
        // folders, are compared by the first column alone.
        const QString shown = row->text(1).isEmpty() ? row->text(0) : row->text(0) + "." + row->text(1);
        if (shown != name)
            continue;
        if (row->foreground(0).style() == Qt::NoBrush)
            return "";
        const QColor colour = row->foreground(0).color();
        // An unexpected colour is returned by its name, so a failed comparison shows what was
        // found.
        return colour == QColor(0, 100, 0)   ? "different"
               : colour == QColor(255, 0, 0) ? "absent"
                                             : colour.name();
    }
    return "(no row)";
}

// Both comparisons run on one pair of folders and are checked against cmp. bytes.sql has equal
// sizes but other content, size.sql differs in length, and swapped.bin holds the same two halves
// of 2000 bytes in opposite order, which a comparison ignoring positions would miss.
TEST_F(FileCommandsTest, FolderComparisonMarksWhatCmpFindsDifferentAndWhatOneSideLacks)
{
    const QString l = makeFolder("cmp/l");
    const QString r = makeFolder("cmp/r");
    sh("cd '" + l +
       "' && echo same > same.sql && echo abc > bytes.sql && echo 1 > size.sql && touch a.sql && "
       "head -c 2000 /dev/zero > swapped.bin && head -c 2000 /dev/urandom >> swapped.bin && mkdir sub && "
       "echo x > sub/in.sql && echo h > .hidden.sql");
    sh("cd '" + r +
       "' && echo same > same.sql && echo xyz > bytes.sql && echo 12 > size.sql && touch A.SQL && "
       "tail -c 2000 '" +
       l +
       "swapped.bin' > swapped.bin && head -c 2000 /dev/zero >> swapped.bin && mkdir sub && "
       "echo y > sub/in.sql");
    left()->showPath(l);
    right()->showPath(r);
    const QStringList both{"same.sql", "bytes.sql", "size.sql", "swapped.bin"};
    const struct
    {
        QAction* action;
        QStringList different;
    } cases[] = {
        {m_window->ui()->actionSelect_Different_by_Size_2, {"size.sql"}},
        {m_window->ui()->actionSelect_Different_by_Content, {"bytes.sql", "size.sql", "swapped.bin"}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action->text().toStdString());
        c.action->trigger();
        for (const QString& name : both)
        {
            // cmp exits with 0 only for identical files. A failure to start it gives a nonzero
            // result too, which the expectation for same.sql would then expose.
            const bool cmpDiffers = QProcess::execute("cmp", {"-s", l + name, r + name}) != 0;
            const bool expected = c.different.contains(name);
            EXPECT_EQ(markOf(left(), name), expected ? "different" : "") << name.toStdString();
            EXPECT_EQ(markOf(right(), name), expected ? "different" : "") << name.toStdString();
            // A comparison by size rightly passes over bytes.sql and swapped.bin, so cmp is the
            // measure for content only.
            if (c.action == m_window->ui()->actionSelect_Different_by_Content)
            {
                EXPECT_EQ(cmpDiffers, expected) << name.toStdString();
            }
        }
        // a.sql and A.SQL are two different names here, so each is lacking on the other side.
        EXPECT_EQ(markOf(left(), "a.sql"), "absent");
        EXPECT_EQ(markOf(right(), "A.SQL"), "absent");
        // The folders are left unmarked although the files inside them differ.
        EXPECT_EQ(markOf(left(), "sub"), "");
        EXPECT_EQ(markOf(right(), "sub"), "");
        // The action is a toggle: triggering it again ends the comparison and clears the marks,
        // which the next case needs as its starting point.
        c.action->trigger();
        EXPECT_EQ(markOf(left(), "size.sql"), "");
    }

    // While a comparison is on, a folder change of either panel compares again.
    const QString other = makeFolder("cmp/other");
    sh("cd '" + other + "' && echo 1 > size.sql");
    QAction* bySize = m_window->ui()->actionSelect_Different_by_Size_2;
    bySize->trigger();
    right()->showPath(other);
    // Against the previous folder size.sql differed, 2 bytes to 3. The new one has 2 bytes as
    // well, so the mark must go, while same.sql now has no partner.
    EXPECT_EQ(markOf(left(), "size.sql"), "");
    EXPECT_EQ(markOf(left(), "same.sql"), "absent");

    // Show Selected hides the unmarked files of both; unchecking lists them again.
    m_window->ui()->actionShow_Selected->trigger();
    EXPECT_TRUE(row(left(), "size")->isHidden());
    EXPECT_FALSE(row(left(), "same")->isHidden());
    EXPECT_FALSE(row(left(), "sub")->isHidden());
    m_window->ui()->actionShow_Selected->trigger();
    EXPECT_FALSE(row(left(), "size")->isHidden());
    bySize->trigger();
    EXPECT_EQ(markOf(left(), "same.sql"), "");
}

TEST_F(FileCommandsTest, AFileThatCannotBeReadComparesDifferentAndIsNamed)
{
    // Root may read a file whatever its mode, so chmod 000 would not make it unreadable. When the
    // helper reports that the test was run again without those rights, this run has nothing left
    // to check.
    if (ranAgainWithoutRootRights())
        return;
    const QString l = makeFolder("unreadable/l");
    const QString r = makeFolder("unreadable/r");
    // Both x.sql files hold the same text, so only the failed read can make them differ. The two
    // empty files are the counterpart: reading zero bytes must not be taken for an error.
    sh("echo secret > '" + l + "x.sql' && chmod 000 '" + l + "x.sql' && echo secret > '" + r +
       "x.sql' && touch '" + l + "empty.sql' && head -c 0 /dev/zero > '" + r + "empty.sql'");
    left()->showPath(l);
    right()->showPath(r);
    m_window->ui()->actionSelect_Different_by_Content->trigger();
    EXPECT_EQ(markOf(left(), "x.sql"), "different");
    EXPECT_EQ(markOf(right(), "x.sql"), "different");
    EXPECT_EQ(markOf(left(), "empty.sql"), "");
    EXPECT_EQ(m_window->statusBar()->currentMessage(), "Cannot read: " + l + "x.sql");
    m_window->ui()->actionSelect_Different_by_Content->trigger();
    sh("chmod 644 '" + l + "x.sql'");
}

// The tree has the same 20021 entries as in the copy test, but no report follows the stop; what
// was done is judged from the status line and from what is left on disk.
TEST_F(FileCommandsTest, ALongRemovalShowsTheWaitingModeAndCtrlKStopsIt)
{
    const QString t = makeFolder("removing");
    sh("cd '" + t +
       "' && mkdir many && cd many && for d in $(seq 20); do mkdir d$d; (cd d$d && seq 1000 | xargs touch); "
       "done");
    left()->showPath(t);
    tree(left())->setFocus();
    select(left(), "many");
    const QString countEntries = "find '" + t + "many' | wc -l";
    bool busy = false;
    QString shownCount;
    answerNextModal(
        [&](QWidget* prompt)
        {
            auto* stopper = new QTimer;
            QObject::connect(stopper, &QTimer::timeout,
                             [&, stopper]
                             {
                                 // Stopped once a thousand entries went and the status line counts.
                                 shownCount = m_window->statusBar()->currentMessage();
                                 // The cheap check of the status text comes first, so the shell is
                                 // started only once a count is shown. At 19000 or fewer left, at
                                 // least 1021 of the 20021 entries are gone.
                                 if (!shownCount.endsWith(" entries removed") ||
                                     shellOutput(countEntries).trimmed().toInt() > 19000)
                                     return;
                                 stopper->stop();
                                 stopper->deleteLater();
                                 busy = m_window->cursor().shape() == Qt::BusyCursor &&
                                        m_window->cancelAction()->isVisible();
                                 QTest::keyClick(m_window.get(), Qt::Key_K, Qt::ControlModifier);
                             });
            stopper->start(20);
            press(prompt, QMessageBox::Yes);
        });
    QTest::keyClick(tree(left()), Qt::Key_F8);
    EXPECT_TRUE(busy);
    EXPECT_EQ(m_window->cursor().shape(), Qt::ArrowCursor);
    const int remaining = shellOutput(countEntries).trimmed().toInt();
    // The count shown before the stop: at least one entry, at most those gone and the folders begun.
    const int counted = shownCount.split(' ', Qt::SkipEmptyParts).value(0).toInt();
    EXPECT_GT(counted, 0) << shownCount.toStdString();
    // With 18500 entries left, for example, the count may be at most 20021 - 18500 + 3 = 1524.
    EXPECT_LE(counted, 20021 - remaining + 3) << shownCount.toStdString();
    // More than the folder "many" itself must remain, which shows that the removal was cut short.
    EXPECT_GT(remaining, 1);
    QTest::qWait(200);
    EXPECT_EQ(shellOutput(countEntries).trimmed().toInt(), remaining);
    EXPECT_NE(row(left(), "many"), nullptr);
}

// Answers the find dialog: masks, text and syntax item typed, then OK or Cancel.
void answerFind(QWidget* modal, const QString& masks, const QString& text, int syntaxIndex, bool accept)
{
    EXPECT_EQ(modal->windowTitle(), "Find");
    modal->findChild<QComboBox*>("comboBoxFindFiles")->setEditText(masks);
    modal->findChild<QComboBox*>("comboBoxFindText")->setEditText(text);
    modal->findChild<QComboBox*>("comboBoxPatternSyntax")->setCurrentIndex(syntaxIndex);
    if (accept)
        static_cast<QDialog*>(modal)->accept();
    else
        static_cast<QDialog*>(modal)->reject();
}

// Turns each top-level row into one string of three columns, so whole lists can be compared. The
// total rows use the first column alone and therefore end in "||".
QStringList resultRows(QTreeWidget* results)
{
    QStringList out;
    for (int i = 0; i < results->topLevelItemCount(); ++i)
    {
        const QTreeWidgetItem* row = results->topLevelItem(i);
        out << QStringList{row->text(0), row->text(1), row->text(2)}.join("|");
    }
    return out;
}

TEST_F(FileCommandsTest, CtrlFListsTheHitsWithTotalsAndCtrlCPutsSelectedRowsOnTheClipboard)
{
    const QString t = makeFolder("found");
    // a.sql has two hits, the second one indented to show that the listed line is trimmed. c.md
    // contains the word too but matches neither mask, so it must not appear.
    sh("cd '" + t +
       "' && mkdir sub && printf 'select 1\\n  select 2\\nnone\\n' > a.sql && "
       "printf 'x select\\n' > sub/b.txt && printf 'select\\n' > c.md");
    left()->showPath(t);
    tree(left())->setFocus();
    QTreeWidget* results = m_window->ui()->treeWidgetSearchResults;
    QStringList offered;
    answerNextModal(
        [&](QWidget* modal)
        {
            offered << modal->findChild<QComboBox*>("comboBoxSearchIn")->currentText()
                    << modal->findChild<QComboBox*>("comboBoxFindFiles")->currentText();
            answerFind(modal, "*.sql;*.txt", "select", 3, true);
        });
    QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(offered, (QStringList{t, "*.*"}));
    // The search goes on after the key press has returned. Five rows are three hits and the two
    // totals.
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->topLevelItemCount() == 5; }, 5000));
    EXPECT_EQ(resultRows(results),
              (QStringList{t + "a.sql|1|select 1", t + "a.sql|2|select 2", t + "sub/b.txt|1|x select",
                           "Total number of lines: 3||", "Total number of files: 2||"}));
    EXPECT_TRUE(m_window->ui()->tabWidget->isVisible());
    EXPECT_EQ(m_window->cursor().shape(), Qt::ArrowCursor);

    results->topLevelItem(0)->setSelected(true);
    results->topLevelItem(2)->setSelected(true);
    results->setFocus();
    QTest::keyClick(results, Qt::Key_C, Qt::ControlModifier);
    // Columns are joined by blanks and each row ends in a newline; the unselected row between the
    // two is left out.
    EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Clipboard),
              t + "a.sql 1 select 1\n" + t + "sub/b.txt 1 x select\n");

    // No hit: both totals 0. Cancel runs nothing but keeps the dialog's fields.
    answerNextModal([&](QWidget* modal) { answerFind(modal, "*.sql", "absent", 3, true); });
    m_window->findAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->topLevelItemCount() == 2; }, 5000));
    EXPECT_EQ(resultRows(results), (QStringList{"Total number of lines: 0||", "Total number of files: 0||"}));
    answerNextModal(
        [&](QWidget* modal)
        {
            modal->findChild<QCheckBox*>("checkBoxMatchCase")->setChecked(true);
            answerFind(modal, "*.txt", "kept", 1, false);
        });
    m_window->findAction()->trigger();
    // The cancelled dialog left the totals of the previous search standing.
    EXPECT_EQ(results->topLevelItemCount(), 2);
    auto settings = openCommanderSettings();
    settings->beginGroup("Main Window/FindDialog");
    EXPECT_TRUE(settings->value("IsCaseValuse").toBool());
    EXPECT_EQ(settings->value("PatternSynx").toInt(), 1);
    // The cancelled text comes first and the older "absent" after it, so the history runs from
    // newest to oldest.
    EXPECT_TRUE(settings->value("FindText").toString().startsWith(";kept;"));
    EXPECT_TRUE(settings->value("FindText").toString().contains(";absent"));
    EXPECT_TRUE(settings->value("FindFiles").toString().startsWith(";*.txt;"));
}

// Without a folder from its caller the dialog says so after it closes, answers false and stores nothing.
TEST_F(FileCommandsTest, FindWithoutAFolderSaysSoAndStoresNothing)
{
    // The dialog is built directly, since here the folder handed to it must stay empty.
    FindDialog dialog(m_window.get());
    QString masks, folder, text;
    // A start value that is no valid index, so a later change by execFind would show.
    int syntax = -1;
    bool matchCase = false, wholeWords = false;
    QString said;
    answerNextModal(
        [&](QWidget* modal)
        {
            answerFind(modal, "*.sql", "select", 3, true);
            // Armed after the dialog was accepted, because the message appears only when it has
            // closed.
            answerNextModal(
                [&](QWidget* message)
                {
                    said = boxText(message);
                    press(message, QMessageBox::Ok);
                });
        });
    EXPECT_FALSE(dialog.execFind(masks, folder, text, syntax, matchCase, wholeWords));
    EXPECT_EQ(said, "Empty folder to search");
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(syntax, -1);
    auto settings = openCommanderSettings();
    settings->beginGroup("Main Window/FindDialog");
    EXPECT_FALSE(settings->contains("FindText"));
}

// A single huge file keeps the search busy, so Ctrl+K has to take effect in the middle of a file
// and not just between two.
TEST_F(FileCommandsTest, AFindWhileASearchRunsDoesNothingAndCtrlKStopsTheSearch)
{
    const QString t = makeFolder("sparse");
    // truncate sets the length without writing data, so the file is created at once and takes
    // hardly any disk space, yet reads as 2 GiB.
    sh("truncate -s 2G '" + t + "huge.sql'");
    left()->showPath(t);
    tree(left())->setFocus();
    QTreeWidget* results = m_window->ui()->treeWidgetSearchResults;
    answerNextModal([&](QWidget* modal) { answerFind(modal, "*.sql", "never", 3, true); });
    m_window->findAction()->trigger();
    // If the search were already over, the checks that follow would prove nothing, so the test
    // ends here in that case.
    ASSERT_TRUE(m_window->findScript()->isSearching());
    EXPECT_EQ(m_window->cursor().shape(), Qt::BusyCursor);
    // A marker row: a newly started search would replace the list, so finding this row alone shows
    // that the second find was ignored. The tree takes ownership of the item.
    results->addTopLevelItem(new QTreeWidgetItem({"kept"}));
    // The second dialog still opens and is accepted; it is the search behind it that must not
    // start.
    answerNextModal([&](QWidget* modal) { answerFind(modal, "*.sql", "other", 3, true); });
    m_window->findAction()->trigger();
    EXPECT_EQ(resultRows(results), QStringList{"kept||"});
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(m_window.get(), Qt::Key_K, Qt::ControlModifier);
    // Already false when the key press returns, without a further wait, and within a second
    // although most of the file may be unread.
    EXPECT_FALSE(m_window->findScript()->isSearching());
    EXPECT_LT(timer.elapsed(), 1000);
    // The marker row plus the two totals, which a stopped search still adds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->topLevelItemCount() == 3; }, 2000));
    EXPECT_EQ(m_window->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
