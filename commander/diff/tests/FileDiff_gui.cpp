// The difference view over two panels whose viewers are real editor commands on real files.
#include "Edit.h"
#include "FileDiff.h"
#include "QCodeEdit.h"
#include "QEditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace
{

// A panel as the difference view sees it: a selected file and a viewer below it.
class Panel : public QWidget, public ComparedPanel
{
    Q_OBJECT
public:
    explicit Panel(QWidget* parent) : QWidget(parent), box(new QVBoxLayout(this)) {}

    QString selected;
    bool refuseClose = false;
    std::unique_ptr<Edit> viewer;

    // An empty selection gives an empty list, on which showDiffFiles() returns early.
    QStringList selectedPaths() override
    {
        return selected.isEmpty() ? QStringList() : QStringList{selected};
    }
    // Each call replaces the previous viewer, so a repeated comparison reads the file again.
    void viewSelectedFile() override
    {
        viewer = std::make_unique<Edit>(false);
        viewer->setLayout(box);
        viewer->setCodecName("UTF-8");
        viewer->setFile(selected);
        viewer->execute();
    }
    // Needs an open viewer, which showDiffFiles() ensures by calling viewSelectedFile() first.
    void addLinesToComparator(FileComparator* comparator, FileComparator::Part part) override
    {
        for (int line = 0; line < viewer->lineCount(); ++line)
            comparator->addLine(viewer->lineText(line), line, part);
    }
    // The count is 0 without a viewer, so nextPanelDiff() finds every line out of range and never
    // reaches gotoLine(). The accessors below dereference the viewer and need it open.
    int editorLineCount() override { return viewer ? viewer->lineCount() : 0; }
    QString editorLine(int line) override { return viewer->lineText(line); }
    QString editorText() override { return viewer->text(); }
    void setEditorText(const QString& text) override { viewer->setText(text); }
    void selectLine(int line) override { viewer->selectLine(line); }
    void gotoLine(int line) override { viewer->gotoLine(line); }
    bool closeEdit() override
    {
        if (refuseClose)
            return false;
        // Resetting an empty pointer does nothing, so closing a panel twice still succeeds.
        viewer.reset();
        return true;
    }
    QObject* panelObject() override { return this; }

    // Null once the viewer is closed; marked() and cursorLine() dereference it, so tests call them
    // only during a comparison.
    QEditor* editor() const { return viewer ? viewer->codeEdit()->editor() : nullptr; }
    QList<int> marked() const { return editor()->selectedLines(); }
    int cursorLine() const { return editor()->cursor().line; }

signals:
    // closeEdit() does not emit this; a test emits it to play the part of a viewer closing by
    // itself.
    void closeEditSignal();

private:
    QVBoxLayout* box;
};

// A window with two panels and the difference view wired to them, made afresh by each test.
// Members are built in the order declared, so the window exists before the action and the central
// widget that take it as parent.
struct Commander
{
    QTemporaryDir folder;
    QMainWindow window;
    QAction* compare = new QAction("Compare by Content", &window);
    QWidget* central = new QWidget(&window);
    Panel* left = new Panel(central);
    Panel* right = new Panel(central);
    // Declared last and so destroyed first: its destructor calls close() while the panels and the
    // window still exist.
    FileDiff diff;

    Commander()
    {
        auto* row = new QHBoxLayout(central);
        row->addWidget(left);
        row->addWidget(right);
        window.setCentralWidget(central);
        window.resize(900, 500);
        window.show();
        diff.setupActions(compare, &window, left, right);
    }
    // This body runs before any member is destroyed, so the close() in FileDiff's destructor is
    // not refused by a flag a test left set.
    ~Commander() { left->refuseClose = right->refuseClose = false; }

    // Ends every line with a newline, the last too: {"a", "b"} is written as "a\nb\n". The file is
    // closed when out goes out of scope, before anyone opens the path.
    QString file(const QString& name, const QStringList& lines)
    {
        const QString path = folder.path() + "/" + name;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write((lines.join("\n") + "\n").toUtf8());
        return path;
    }
    void compareFiles(const QStringList& leftLines, const QStringList& rightLines)
    {
        left->selected = file("left.sql", leftLines);
        right->selected = file("right.sql", rightLines);
        compare->trigger();
    }
    // Asks about visibility relative to the window, so the answer depends on the bar being hidden
    // or not rather than on the window's own state.
    bool barShown() const { return diff.toolBar()->isVisibleTo(&window); }
};

const QStringList kCommon = {"create table t (", "  id int,", "  name text", ");", "select 1;", "select 2;"};

} // namespace

TEST(CommanderFileDiff, EqualFilesShowTheBarWithNothingToStepOrMark)
{
    Commander c;
    EXPECT_FALSE(c.barShown());
    c.compareFiles(kCommon, kCommon);
    EXPECT_TRUE(c.barShown());
    EXPECT_FALSE(c.compare->isEnabled());
    // Both counts are 0 and both indexes -1, so updateSteps() disables both directions.
    EXPECT_FALSE(c.diff.nextDiffAction()->isEnabled());
    EXPECT_FALSE(c.diff.prevDiffAction()->isEnabled());
    EXPECT_TRUE(c.left->marked().isEmpty());
    EXPECT_TRUE(c.right->marked().isEmpty());
    const QList<QAction*> bar = c.diff.toolBar()->actions();
    ASSERT_EQ(4, bar.size());
    EXPECT_EQ(QStringList({"Next diff", "Prev diff", "Show diff only", "Close"}),
              QStringList({bar[0]->text(), bar[1]->text(), bar[2]->text(), bar[3]->text()}));

    c.diff.closeDiffAction()->trigger();
    EXPECT_FALSE(c.barShown());
    EXPECT_TRUE(c.compare->isEnabled());
    EXPECT_EQ(nullptr, c.left->viewer);
}

TEST(CommanderFileDiff, NothingHappensWithoutASelectionOnBothSides)
{
    Commander c;
    c.left->selected = c.file("only.sql", kCommon);
    c.compare->trigger();
    EXPECT_FALSE(c.barShown());
    EXPECT_TRUE(c.compare->isEnabled());
    // showDiffFiles() returned on the empty right selection before it made a comparator.
    EXPECT_EQ(nullptr, c.diff.currentComparator());
}

// Left: five lines of its own (0, 2, 4, 7, 9); right: two (1, 6).
TEST(CommanderFileDiff, StepsThroughFiveAndTwoDifferencesEachSideStoppingAtItsLast)
{
    Commander c;
    const QStringList leftLines = {"l0", "create table t (", "l2", "  id int,", "l4", "  name text", ");",
                                   "l7", "select 1;",        "l9", "select 2;"};
    const QStringList rightLines = {"create table t (", "r1", "  id int,", "  name text", ");",
                                    "select 1;",        "r6", "select 2;"};
    c.compareFiles(leftLines, rightLines);
    EXPECT_EQ(QList<int>({0, 2, 4, 7, 9}), c.left->marked());
    EXPECT_EQ(QList<int>({1, 6}), c.right->marked());
    // Neither line is a difference, so a cursor moved by the disabled Prev would show up in the
    // checks below.
    c.left->gotoLine(5);
    c.right->gotoLine(3);

    // Prev before any step moves nothing.
    c.diff.prevDiffAction()->trigger();
    EXPECT_EQ(5, c.left->cursorLine());
    EXPECT_EQ(3, c.right->cursorLine());
    EXPECT_TRUE(c.diff.nextDiffAction()->isEnabled());
    EXPECT_FALSE(c.diff.prevDiffAction()->isEnabled());

    const struct
    {
        int left, right;
        bool next, prev;
    } steps[] = {{0, 1, true, false}, {2, 6, true, true},  {4, 6, true, true},
                 {7, 6, true, true},  {9, 6, false, true}, {9, 6, false, true}};
    for (const auto& s : steps)
    {
        // Calls the slot directly, because trigger() on the action does nothing once it is
        // disabled, as it is before the sixth step.
        c.diff.showNextDiff();
        EXPECT_EQ(s.left, c.left->cursorLine()) << s.left;
        EXPECT_EQ(s.right, c.right->cursorLine()) << s.left;
        EXPECT_EQ(s.next, c.diff.nextDiffAction()->isEnabled()) << s.left;
        EXPECT_EQ(s.prev, c.diff.prevDiffAction()->isEnabled()) << s.left;
    }
    c.diff.showPrevDiff();
    EXPECT_EQ(7, c.left->cursorLine());
    EXPECT_TRUE(c.diff.nextDiffAction()->isEnabled());

    // A new comparison starts again at its first difference.
    c.diff.showDiffFiles();
    // The restart resets the positions but makes no step, so the next call lands on index 0 of
    // both sides.
    EXPECT_EQ(-1, c.diff.leftPosition());
    c.diff.showNextDiff();
    EXPECT_EQ(0, c.left->cursorLine());
    EXPECT_EQ(1, c.right->cursorLine());
}

TEST(CommanderFileDiff, ShowDiffOnlyShowsExactlyTheDifferenceLinesAndUncheckingComparesAnew)
{
    Commander c;
    c.compareFiles({"same 0", "left 1", "same 2", "left 3", "same 4"},
                   {"same 0", "same 2", "right 2", "same 4"});
    const QString leftFull = c.left->editorText();
    const QString rightFull = c.right->editorText();
    c.diff.diffOnly()->trigger();
    EXPECT_EQ("left 1\nleft 3\n", c.left->editorText());
    EXPECT_EQ("right 2\n", c.right->editorText());

    // Unchecking goes through showDiffFiles(), which opens the files again and compares them, so
    // the marks return at their places in the whole text.
    c.diff.diffOnly()->trigger();
    EXPECT_FALSE(c.diff.diffOnly()->isChecked());
    EXPECT_EQ(leftFull, c.left->editorText());
    EXPECT_EQ(rightFull, c.right->editorText());
    EXPECT_EQ(QList<int>({1, 3}), c.left->marked());
    EXPECT_EQ(QList<int>({2}), c.right->marked());
}

TEST(CommanderFileDiff, AViewerThatStaysOpenKeepsTheComparison)
{
    Commander c;
    c.compareFiles({"a", "b"}, {"a", "c"});
    // The left panel agrees and the right one does not, so close() returns false before it hides
    // the bar or enables the compare action.
    c.right->refuseClose = true;
    EXPECT_FALSE(c.diff.close());
    EXPECT_TRUE(c.barShown());
    EXPECT_FALSE(c.compare->isEnabled());
    c.right->refuseClose = false;
    // The viewer's own close ends the comparison.
    emit c.right->closeEditSignal();
    // The signal is delivered directly within one thread, so close() has finished by the time emit
    // returns.
    EXPECT_FALSE(c.barShown());
    EXPECT_TRUE(c.compare->isEnabled());
}

#include "FileDiff_gui.moc"
