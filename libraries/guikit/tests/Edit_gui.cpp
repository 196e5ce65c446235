// The editor command on real files under a real X server: the reserved keys of a read-only and an
// editable editor, the save question, failed saves, codecs through iconv's files and links.
#include "Edit.h"
#include "QCodeEdit.h"
#include "QEditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include <sys/prctl.h>
#include <linux/capability.h>
#include <unistd.h>

namespace
{

// Drives the Edit command with real widgets, key events and temporary files, then checks the
// editor's state and the bytes on disk. Window supplies a shown parent widget, a layout and a
// folder, and its open() sets up a command and executes it. BoxAnswer presses buttons from a
// timer, because a modal box holds up the test that raised it; it must therefore exist before the
// key or call that brings the box up. The failed save may run in a child process with fewer
// rights.
QByteArray ReadAll(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves this function alone, and
// the calling test runs on.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

// Answers every message box with a button and keeps the last text.
class BoxAnswer
{
public:
    explicit BoxAnswer(QMessageBox::StandardButton button)
    {
        // The timer goes on firing inside the event loop of a modal box, which is what lets the
        // click reach it.
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout,
                         [this, button]
                         {
                             // Null when no modal widget is up or when it is not a message box;
                             // the next tick looks again.
                             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                             if (!box)
                                 return;
                             text = box->text();
                             // Counts follow-up boxes too: a save question followed by an error
                             // box makes two, and text then holds the error.
                             ++count;
                             // A box without that button (an error after Save) takes its first.
                             QAbstractButton* pressed = box->button(button);
                             (pressed ? pressed : box->buttons().first())->click();
                         });
        timer.start();
    }
    QString text;
    int count = 0;

private:
    // Being a member, it stops when the answer goes out of scope, and the connection that captured
    // this goes with it.
    QTimer timer;
};

struct Window
{
    // Declared before the widget and so destroyed after it: the folder is still there while the
    // widget and its children go.
    QTemporaryDir folder;
    QWidget widget;
    QVBoxLayout* box = new QVBoxLayout(&widget);

    Window()
    {
        widget.resize(600, 400);
        widget.show();
    }

    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.path() + "/" + name;
        WriteAll(path, bytes);
        return path;
    }
    // Layout, codec and file are set before execute(), which opens the editor with them.
    void open(Edit& edit, const QString& path, const QByteArray& codec = "UTF-8")
    {
        edit.setLayout(box);
        edit.setCodecName(codec);
        edit.setFile(path);
        edit.execute();
    }
};

} // namespace

TEST(Edit, ReservedKeysOfReadOnlyAndEditableEditors)
{
    const struct
    {
        // The row with key 0 stands for an event without a key code, which neither kind of editor
        // consumes.
        int key;
        Qt::KeyboardModifiers modifiers;
        bool readOnly, editable; // consumed by the command
    } keys[] = {
        {Qt::Key_A, Qt::NoModifier, true, false},
        {Qt::Key_Delete, Qt::NoModifier, true, false},
        {Qt::Key_Left, Qt::NoModifier, false, false},
        {Qt::Key_Down, Qt::NoModifier, false, false},
        {Qt::Key_Home, Qt::NoModifier, false, false},
        {Qt::Key_End, Qt::NoModifier, false, false},
        {Qt::Key_PageUp, Qt::NoModifier, false, false},
        {Qt::Key_PageDown, Qt::NoModifier, false, false},
        {0, Qt::NoModifier, false, false},
        {Qt::Key_F5, Qt::NoModifier, true, true},
        {Qt::Key_S, Qt::ControlModifier, true, false},
    };
    Window w;
    const QString path = w.file("keys.sql", "select 1;\nselect 2;\n");
    // Each pass makes a fresh command and spy. A read-only editor holds back keys that could
    // change the text and lets movement through; an editable one gives up just F5.
    for (bool editable : {false, true})
    {
        Edit edit(editable);
        w.open(edit, path);
        QSignalSpy conversions(&edit, &Edit::startConversion);
        for (const auto& k : keys)
        {
            // The event goes straight to filterKey, so the result shows the command's decision
            // without the editor acting on the key.
            QKeyEvent event(QEvent::KeyPress, k.key, k.modifiers);
            EXPECT_EQ(editable ? k.editable : k.readOnly, edit.filterKey(&event)) << editable << " " << k.key;
        }
        // F5 occurs once in the table and is the one key that may start a conversion.
        EXPECT_EQ(1, conversions.count());
        // F3 and Ctrl+F belong to the commander only in search mode.
        for (bool search : {true, false})
        {
            edit.setSearchMode(search);
            EXPECT_EQ(search, edit.findAction()->isEnabled());
            QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
            QKeyEvent ctrlF(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
            EXPECT_EQ(search, edit.filterKey(&f3));
            EXPECT_EQ(search, edit.filterKey(&ctrlF));
        }
    }
}

TEST(Edit, ReadOnlyEditorSwallowsTypingButMovesAndEditableOneSavesOnCtrlS)
{
    Window w;
    const QByteArray original = "select 1;\nselect 2;\n";
    const QString path = w.file("typed.sql", original);
    {
        Edit viewer(false);
        w.open(viewer, path);
        QEditor* edit = viewer.codeEdit()->editor();
        QTest::keyClicks(edit, "xyz");
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_End);
        EXPECT_EQ(1, edit->cursor().line);
        EXPECT_EQ(9, edit->cursor().column);
        // Swallowed in the viewer, whereas the same key writes the file in the editable command
        // below.
        QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(viewer.isModified());
        EXPECT_EQ(original, ReadAll(path));
    }
    Edit editor(true);
    w.open(editor, path);
    QEditor* edit = editor.codeEdit()->editor();
    QTest::keyClicks(edit, "-- ");
    EXPECT_TRUE(editor.isModified());
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor.isModified());
    // The cursor of a newly opened file is at its start, so the typed text comes first.
    EXPECT_EQ("-- " + original, ReadAll(path));
}

TEST(Edit, EscClosesOrAsksSaveDiscardOrCancel)
{
    Window w;
    const QByteArray original = "line one\nline two\n";
    const QString path = w.file("asked.txt", original);
    {
        // Not modified: closes without a question.
        Edit edit(true);
        w.open(edit, path);
        QSignalSpy hidden(&edit, &Edit::hide);
        // Here as a guard: an unexpected question would be cancelled and counted instead of
        // blocking the test.
        BoxAnswer none(QMessageBox::Cancel);
        QTest::keyClick(edit.codeEdit()->editor(), Qt::Key_Escape);
        EXPECT_EQ(1, hidden.count());
        EXPECT_TRUE(edit.isClosed());
        EXPECT_EQ(0, none.count);
    }
    const struct
    {
        // Cancel keeps the editor open and its changes, Discard closes and leaves the file as it
        // was, and Save writes the file and then closes.
        QMessageBox::StandardButton answer;
        bool closes;
        QByteArray file;
    } answers[] = {{QMessageBox::Cancel, false, original},
                   {QMessageBox::Discard, true, original},
                   {QMessageBox::Save, true, "new " + original}};
    for (const auto& a : answers)
    {
        // Each round starts from the same bytes, whatever the round before it wrote.
        WriteAll(path, original);
        Edit edit(true);
        w.open(edit, path);
        QSignalSpy hidden(&edit, &Edit::hide);
        QTest::keyClicks(edit.codeEdit()->editor(), "new ");
        BoxAnswer answer(a.answer);
        QTest::keyClick(edit.codeEdit()->editor(), Qt::Key_Escape);
        EXPECT_EQ(1, answer.count) << a.answer;
        EXPECT_EQ("The document asked.txt has been modified.<br/>Save changes to the file before closing?",
                  answer.text);
        EXPECT_EQ(a.closes ? 1 : 0, hidden.count()) << a.answer;
        // The editor object is still there after closing, merely hidden, so it can be asked.
        EXPECT_EQ(!a.closes, edit.codeEdit()->editor()->isVisible()) << a.answer;
        EXPECT_EQ(a.answer == QMessageBox::Cancel, edit.isModified()) << a.answer;
        EXPECT_EQ(a.file, ReadAll(path)) << a.answer;
    }
}

// The panel deletes the command when its editor closes, right in the slot of hide.
TEST(Edit, DeletingTheCommandWhenEscHidesItIsSafe)
{
    Window w;
    auto edit = std::make_unique<Edit>(true);
    w.open(*edit, w.file("gone.txt", "text\n"));
    // The reset destroys the command while it is still emitting hide, inside the editor's key
    // handling. Code that runs after that emit must not touch the command's members.
    QObject::connect(edit.get(), &Edit::hide, [&edit] { edit.reset(); });
    QTest::keyClick(edit->codeEdit()->editor(), Qt::Key_Escape);
    // Null shows that the slot really ran and that the command was gone before the key press
    // returned.
    EXPECT_EQ(nullptr, edit);
}

TEST(Edit, WithoutAnEditorOrOutsideTheLinesNothingHappens)
{
    // Without execute() there is no editor. Queries then answer with neutral values, -1 for the
    // font size, and closing succeeds because nothing has to be kept open.
    Edit none(true);
    EXPECT_EQ(-1, none.fontSize());
    EXPECT_EQ(0, none.lineCount());
    EXPECT_FALSE(none.isModified());
    EXPECT_TRUE(none.documentName().isEmpty());
    EXPECT_TRUE(none.lineText(0).isEmpty());
    EXPECT_EQ(nullptr, none.findAction());
    EXPECT_EQ(nullptr, none.verticalScrollBar());
    EXPECT_FALSE(none.hasFocus());
    EXPECT_TRUE(none.closeEditor());
    // These calls have no result to compare; the point is that they return without an editor to
    // work on.
    none.setCodec("UTF-8");
    none.selectLine(0);
    none.gotoLine(0);

    Window w;
    Edit edit(false);
    w.open(edit, w.file("three.txt", "a\nb\nc\n"));
    // The line break after "c" ends the third line and does not count as a fourth.
    ASSERT_EQ(3, edit.lineCount());
    EXPECT_EQ("three.txt", edit.documentName());
    EXPECT_EQ("b", edit.lineText(1));
    QEditor* view = edit.codeEdit()->editor();
    view->setCursorPosition(1, 1);
    for (int line : {-1, 3})
    {
        edit.selectLine(line);
        edit.gotoLine(line);
    }
    EXPECT_TRUE(view->selectedLines().isEmpty());
    EXPECT_EQ(1, view->cursor().line);
    EXPECT_EQ(1, view->cursor().column);
    edit.selectLine(2);
    edit.selectLine(0);
    edit.gotoLine(2);
    // Marks add up and are listed by line, not in the order they were set.
    EXPECT_EQ(QList<int>({0, 2}), view->selectedLines());
    EXPECT_EQ(2, view->cursor().line);
    EXPECT_EQ(0, view->cursor().column);
    const int size = edit.fontSize();
    edit.zoomIn();
    EXPECT_EQ(size + 1, edit.fontSize());
    edit.setFontSize(14);
    EXPECT_EQ(14, edit.fontSize());
}

// Runs in a child without the right to write anywhere (see the test below).
TEST(Edit, FailedSaveShowsTheErrorAndKeepsTheFile)
{
    // Empty in a normal run; set by the parent, it tells the child which folder to use and keeps
    // it from starting a child of its own.
    const QByteArray folderPath = qgetenv("MV_EDIT_PROTECTED");
    if (folderPath.isEmpty())
    {
        // Applies to root while CAP_DAC_OVERRIDE, the right to ignore file permissions, is in the
        // bounding set. Another user goes on in this process with a folder of its own.
        if (geteuid() == 0 && prctl(PR_CAPBSET_READ, CAP_DAC_OVERRIDE) == 1)
        {
            // Root writes anywhere: the child drops that right.
            QTemporaryDir folder;
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("MV_EDIT_PROTECTED", folder.path());
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            // setpriv takes the capability out of the bounding set and then runs this same
            // program, filtered to this one test.
            child.start("setpriv", {"--bounding-set=-dac_override", QCoreApplication::applicationFilePath(),
                                    "--gtest_filter=Edit.FailedSaveShowsTheErrorAndKeepsTheFile"});
            ASSERT_TRUE(child.waitForFinished(120000));
            const std::string out = QString::fromUtf8(child.readAll()).toStdString();
            EXPECT_EQ(0, child.exitCode()) << out;
            // A child that skipped or found no test exits 0 too.
            EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
            // The child has done the checks below, so the parent leaves them out.
            return;
        }
    }
    QTemporaryDir own;
    const QString folder = folderPath.isEmpty() ? own.path() : QString::fromLocal8Bit(folderPath);
    const QByteArray original = "keep me\n";
    const QString path = folder + "/protected.txt";
    WriteAll(path, original);
    // Comes after the file is written. Without the write bit on the folder, the temporary file
    // that a save needs cannot be made there, though the document can still be read.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    QWidget widget;
    auto* box = new QVBoxLayout(&widget);
    widget.show();
    Edit edit(true);
    edit.setLayout(box);
    edit.setFile(path);
    edit.execute();
    QTest::keyClicks(edit.codeEdit()->editor(), "lost? ");
    {
        BoxAnswer error(QMessageBox::Ok);
        QTest::keyClick(edit.codeEdit()->editor(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(1, error.count);
        EXPECT_TRUE(error.text.startsWith("The document protected.txt could not be saved:"))
            << error.text.toStdString();
    }
    EXPECT_TRUE(edit.isModified());
    EXPECT_EQ(original, ReadAll(path));
    {
        // Saving in the close question fails the same way and keeps the editor open.
        BoxAnswer answers(QMessageBox::Save);
        // Two boxes are answered here: the save question with Save, then the error box, which has
        // no such button, with its first one.
        EXPECT_FALSE(edit.closeEditor());
        EXPECT_TRUE(edit.codeEdit()->editor()->isVisible());
    }
    // The failed saves left no temporary file beside the document.
    EXPECT_EQ(QStringList({"protected.txt"}), QDir(folder).entryList(QDir::Files));
    // Gives the write bit back, since the temporary folder could not be emptied and removed
    // without it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

namespace
{

// iconv's bytes of a UTF-8 text in another encoding.
QByteArray Iconv(const QByteArray& utf8, const QString& encoding)
{
    QProcess iconv;
    iconv.start("iconv", {"-f", "UTF-8", "-t", encoding});
    iconv.write(utf8);
    // Signals the end of input; iconv would otherwise wait for more and not finish.
    iconv.closeWriteChannel();
    iconv.waitForFinished();
    return iconv.exitCode() == 0 ? iconv.readAllStandardOutput() : QByteArray();
}

} // namespace

TEST(Edit, CodecsReadAndWriteWhatIconvDoes)
{
    const struct
    {
        const char* codec;
        QByteArray utf8;
        // Kept apart from the text because iconv writes no byte-order mark when the byte order is
        // named, as in UTF-16LE.
        QByteArray bom;
    } files[] = {
        {"windows-1251", "-- Привет, мир\nselect 'строка';\n", ""},
        {"Shift_JIS", "-- 日本語のテキスト\nselect 'ｶﾀｶﾅ';\n", ""},
        {"UTF-16LE", "-- Grüße, 世界\nselect 1;\n", "\xFF\xFE"},
    };
    Window w;
    for (const auto& f : files)
    {
        const QByteArray bytes = f.bom + Iconv(f.utf8, f.codec);
        ASSERT_FALSE(bytes.isEmpty()) << f.codec;
        const QString path = w.file(QString("%1.sql").arg(f.codec), bytes);
        Edit edit(true);
        w.open(edit, path, f.codec);
        // The mark must not show up in the text, yet the save below has to write it again for the
        // bytes to match.
        EXPECT_EQ(QString::fromUtf8(f.utf8), edit.text()) << f.codec;
        ASSERT_TRUE(edit.saveDocument()) << f.codec;
        EXPECT_EQ(bytes, ReadAll(path)) << f.codec;
    }
}

TEST(Edit, SetCodecReadsTheFileAgainAskingBeforeChangesGo)
{
    Window w;
    const QByteArray utf8 = "-- Привет\n";
    const QString path = w.file("again.sql", Iconv(utf8, "windows-1251"));
    Edit edit(true);
    w.open(edit, path, "UTF-8");
    // The windows-1251 bytes of the Cyrillic word are not valid UTF-8, so the first reading comes
    // out different.
    EXPECT_NE(QString::fromUtf8(utf8), edit.text());
    QTest::keyClicks(edit.codeEdit()->editor(), "x");
    {
        BoxAnswer cancel(QMessageBox::Cancel);
        edit.setCodec("windows-1251");
        EXPECT_EQ(1, cancel.count);
    }
    // Cancel keeps both the typed change and the old codec; a codec name changed before the
    // question would leave the two out of step.
    EXPECT_TRUE(edit.isModified());
    EXPECT_EQ("UTF-8", edit.codecName());
    // Made after the first answer has left its scope, so that two timers do not compete for the
    // box.
    BoxAnswer discard(QMessageBox::Discard);
    edit.setCodec("windows-1251");
    EXPECT_EQ(QString::fromUtf8(utf8), edit.text());
    EXPECT_EQ("windows-1251", edit.codecName());
}

TEST(Edit, AFileOpenedThroughALinkSavesToItsTargetAndTheLinkStays)
{
    Window w;
    const QString target = w.file("target.sql", "select 1;\n");
    const QString link = w.folder.path() + "/link.sql";
    ASSERT_TRUE(QFile::link(target, link));
    // Group may read but not write, and others have no access: a mode that shows whether the new
    // file takes over the old one's permissions.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    Edit edit(true);
    w.open(edit, link);
    QTest::keyClicks(edit.codeEdit()->editor(), "-- ");
    ASSERT_TRUE(edit.saveDocument());
    // A save renames a temporary file over the document. Done on the link's own path, that would
    // put a plain file in the link's place.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ("-- select 1;\n", ReadAll(target));
    // Masked to six bits because QFile::permissions also reports the current user's rights, which
    // would upset the comparison.
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup,
              QFile::permissions(target) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
}

TEST(Edit, ChangeConversionAppliesANamedLanguageOnly)
{
    Window w;
    Edit edit(false);
    w.open(edit, w.file("lang.sql", "select 1;\n"));
    QEditor* view = edit.codeEdit()->editor();
    // A LangData without a name stands for no language, and the view stays plain.
    edit.changeConversion(QLanguageFactory::LangData{});
    EXPECT_EQ(QLanguageFactory::Lexer::Plain, view->languageLexer());
    edit.changeConversion(QLanguageFactory::languageData("ANSI SQL"));
    EXPECT_EQ(QLanguageFactory::Lexer::Sql, view->languageLexer());
    // Checks the installed lexer object as well as the kind the editor remembers.
    EXPECT_NE(nullptr, view->lexer());
}
