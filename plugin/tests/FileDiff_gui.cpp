// The comparison view over two real editors: marked lines per case, the actions' states while stepping,
// "Show only Diff" and switching the comparison off.
#include "FileDiff.h"

#include "QCodeEdit.h"
#include "QEditor.h"
#include "qmdiActionGroup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QStringList>

namespace
{

// Two editors under one window with a comparison set up on them. The comparison is declared last,
// so it is destroyed before the editors and the action group whose addresses Init() received.
struct View
{
    QWidget window;
    QCodeEdit left{&window};
    QCodeEdit right{&window};
    mvhost::qmdiActionGroup group{QStringLiteral("&View")};
    FileDiff diff;

    View()
    {
        diff.Init(&group, &left, &right);
        window.show();
    }
    void setTexts(const QString& l, const QString& r)
    {
        left.editor()->setText(l);
        right.editor()->setText(r);
    }
    // A trigger toggles the checkable action, so a comparison still running is switched off first;
    // the second trigger then starts a new one on the new texts.
    void compare(const QStringList& l, const QStringList& r)
    {
        setTexts(l.join(QLatin1Char('\n')), r.join(QLatin1Char('\n')));
        if (diff.showDiff()->isChecked())
            diff.showDiff()->trigger(); // off
        diff.showDiff()->trigger();
    }
    // next, prev, show only: enabled states
    std::tuple<bool, bool, bool> states() const
    {
        return {diff.next()->isEnabled(), diff.prev()->isEnabled(), diff.showOnlyDiff()->isEnabled()};
    }
    int leftLine() const { return left.editor()->cursor().line; }
    int rightLine() const { return right.editor()->cursor().line; }
};

TEST(FileDiff, InitAddsTheActionsInOrder)
{
    View v;
    QStringList texts;
    for (QAction* action : v.group.actions())
        texts << action->text();
    EXPECT_EQ(texts, QStringList({"Show diff", "Next diff", "Prev diff", "Show only Diff"}));
    EXPECT_TRUE(v.diff.showDiff()->isEnabled());
    EXPECT_TRUE(v.diff.showDiff()->isCheckable());
    EXPECT_FALSE(v.diff.showDiff()->isChecked());
    EXPECT_EQ(v.states(), std::make_tuple(false, false, false));
}

TEST(FileDiff, MarksTheLinesOutsideTheCommonPart)
{
    const struct
    {
        const char* name;
        QStringList left;
        QStringList right;
        // Marks are zero-based rows. For A, B against B, A the line B is kept as common, which
        // leaves row 0 on the left and row 1 on the right. Lines compare by their pieces, whatever
        // the order, so x = y equals y = x; blanks separate pieces, so a=b and a = b differ.
        QList<int> leftMarks;
        QList<int> rightMarks;
    } cases[] = {
        {"swapped lines", {"A", "B"}, {"B", "A"}, {0}, {1}},
        {"blanks between words", {"a b"}, {"a   b"}, {}, {}},
        {"blanks around punctuation", {"a=b"}, {"a = b"}, {0}, {0}},
        {"order of pieces", {"x = y"}, {"y = x"}, {}, {}},
        {"equal lines", {"w0", "w1"}, {"w0", "w1"}, {}, {}},
        {"blank lines", {"a", "", "b"}, {"a", "   ", "b"}, {}, {}},
        {"three against none", {"a", "b", "c"}, {}, {0, 1, 2}, {}},
        {"a line put before", {"A", "B", "C"}, {"X", "A", "B", "C"}, {}, {0}},
    };
    View v;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        v.compare(c.left, c.right);
        EXPECT_EQ(v.left.editor()->selectedLines(), c.leftMarks);
        EXPECT_EQ(v.right.editor()->selectedLines(), c.rightMarks);
    }
    // Lines whose piece sums collide are not equal: found through the comparator's checksum.
    QHash<quint16, QString> seen;
    QStringList pair;
    // A checksum has 65536 possible values, so a repeat turns up by the 65537th line at the latest
    // and the loop ends.
    for (int i = 0; pair.isEmpty(); ++i)
    {
        const QString line = QStringLiteral("w%1").arg(i);
        const quint16 sum = FileComparator::checksumOf(line);
        if (seen.contains(sum))
            pair = QStringList{seen[sum], line};
        seen.insert(sum, line);
    }
    v.compare({pair[0]}, {pair[1]});
    // Marks on both sides show that an equal checksum is not enough to make two lines equal.
    EXPECT_EQ(v.left.editor()->selectedLines(), QList<int>({0}));
    EXPECT_EQ(v.right.editor()->selectedLines(), QList<int>({0}));
}

TEST(FileDiff, ActionStatesWhileComparingAndStepping)
{
    View v;
    v.compare({"same", "same too"}, {"same", "same too"});
    // With equal texts next is enabled, while prev and show only are not.
    EXPECT_EQ(v.states(), std::make_tuple(true, false, false));
    EXPECT_TRUE(v.left.editor()->selectedLines().isEmpty());

    // Three differences on the left, one on the right: the right side's step decides.
    v.compare({"L1", "S", "L2", "L3"}, {"S", "R1"});
    EXPECT_EQ(v.states(), std::make_tuple(true, true, true));
    // Puts both cursors on the common line S, so a cursor moved by the step would show.
    v.left.editor()->setCursorPosition(1, 0);
    v.right.editor()->setCursorPosition(0, 0);
    v.diff.PrevDiff(); // before the first difference: nothing moves
    // A new comparison stands at position -1, so a step back counts on to -2.
    EXPECT_EQ(v.diff.leftPosition(), -2);
    EXPECT_EQ(std::make_pair(v.leftLine(), v.rightLine()), std::make_pair(1, 0));
    EXPECT_EQ(v.states(), std::make_tuple(true, false, true));

    v.compare({"L1", "S", "L2", "L3"}, {"S", "R1"}); // a new comparison starts before the first difference
    v.diff.next()->trigger();
    // Position 0 is row 0 on the left and row 1 on the right. The right side has no further
    // difference, so next is disabled although the left has two more.
    EXPECT_EQ(std::make_pair(v.leftLine(), v.rightLine()), std::make_pair(0, 1));
    EXPECT_EQ(v.states(), std::make_tuple(false, false, true));
    // A disabled QAction ignores trigger(), and prev is disabled at position 0.
    v.diff.prev()->setEnabled(true);
    v.diff.prev()->trigger(); // from position 0: both to -1, nothing moves
    EXPECT_EQ(v.diff.leftPosition(), -1);
    EXPECT_EQ(v.diff.rightPosition(), -1);
    EXPECT_EQ(std::make_pair(v.leftLine(), v.rightLine()), std::make_pair(0, 1));
    EXPECT_EQ(v.states(), std::make_tuple(true, false, true));

    // Past the right side's end the left cursor goes on alone.
    v.diff.NextDiff();
    // This second step reaches position 1: the left cursor goes to its second difference, row 2,
    // and the right one stays on row 1, its last. The method is called directly because next is
    // disabled from position 0 on.
    v.diff.NextDiff();
    EXPECT_EQ(std::make_pair(v.leftLine(), v.rightLine()), std::make_pair(2, 1));
    v.diff.NextDiff();
    EXPECT_EQ(std::make_pair(v.leftLine(), v.rightLine()), std::make_pair(3, 1));
    v.diff.NextDiff(); // past both ends
    EXPECT_EQ(std::make_pair(v.leftLine(), v.rightLine()), std::make_pair(3, 1));
    // Position 3 is one past the left side's last difference, which has position 2.
    EXPECT_EQ(v.diff.leftPosition(), 3);
}

TEST(FileDiff, ShowOnlyDiffAndBackRestoresTheTextsAndMarksAgain)
{
    View v;
    const QString left = QStringLiteral("a\nX\nb\nY");
    // The text ends in a newline, which restoring has to bring back too.
    const QString right = QStringLiteral("a\nb\nZ\n");
    v.setTexts(left, right);
    v.diff.ShowOnlyDiff(); // no comparison yet: nothing happens
    EXPECT_EQ(v.left.editor()->text(), left);
    v.diff.showDiff()->trigger();
    v.diff.showOnlyDiff()->trigger();
    // Rows 1 and 3 remain, each ended by a newline, even Y, which had none.
    EXPECT_EQ(v.left.editor()->text(), QStringLiteral("X\nY\n"));
    EXPECT_EQ(v.right.editor()->text(), QStringLiteral("Z\n"));
    v.diff.showOnlyDiff()->trigger();
    EXPECT_EQ(v.left.editor()->text(), left);
    EXPECT_EQ(v.right.editor()->text(), right);
    // The restored texts are marked by their rows in the full text again.
    EXPECT_EQ(v.left.editor()->selectedLines(), QList<int>({1, 3}));
    EXPECT_EQ(v.right.editor()->selectedLines(), QList<int>({2}));
    EXPECT_TRUE(v.diff.showOnlyDiff()->isEnabled());
}

TEST(FileDiff, UncheckingShowDiffClearsTheMarksAndRestoresTheTexts)
{
    View v;
    const QString left = QStringLiteral("one\ntwo\nthree");
    const QString right = QStringLiteral("one\n2\nthree\nfour");
    v.setTexts(left, right);
    v.diff.showDiff()->trigger();
    EXPECT_EQ(v.left.editor()->selectedLines(), QList<int>({1}));
    // Row 1 is two against 2, and four at row 3 has no partner on the left.
    EXPECT_EQ(v.right.editor()->selectedLines(), QList<int>({1, 3}));
    v.diff.showDiff()->trigger();
    EXPECT_TRUE(v.left.editor()->selectedLines().isEmpty());
    EXPECT_TRUE(v.right.editor()->selectedLines().isEmpty());
    EXPECT_EQ(v.states(), std::make_tuple(false, false, false));

    v.diff.showDiff()->trigger();
    v.diff.showOnlyDiff()->trigger();
    EXPECT_EQ(v.left.editor()->text(), QStringLiteral("two\n"));
    // Switching the comparison off while the texts are filtered has to undo the filter as well:
    // the full texts come back and the filter action is unchecked.
    v.diff.showDiff()->trigger();
    EXPECT_FALSE(v.diff.showOnlyDiff()->isChecked());
    EXPECT_EQ(v.left.editor()->text(), left);
    EXPECT_EQ(v.right.editor()->text(), right);
    EXPECT_TRUE(v.left.editor()->selectedLines().isEmpty());
    EXPECT_TRUE(v.right.editor()->selectedLines().isEmpty());
    EXPECT_EQ(v.states(), std::make_tuple(false, false, false));
}

} // namespace
