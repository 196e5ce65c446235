// The line comparison: the piece rules, the difference lists of small cases and, on bigger generated
// pairs, a common part as long as the full table finds.
#include "FileComparator.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <random>

namespace
{

// What one run of the comparator yields. left and right hold the numbers of the lines outside the
// common part on each side, in the order the comparator lists them; common holds the common lines
// by their left numbers.
struct Outcome
{
    QVector<int> left;
    QVector<int> right;
    QVector<int> common;
};

// Numbers each side from 0, so the expected lists in the tests are plain indexes into the input.
// Both sides are filled before Compare, and results are read only after it. The calls mix the
// spellings of the interface (AddLine and addLine, Right and RIGHT_PART), so the helper compiles
// only while all of them exist.
Outcome compareLines(const QStringList& left, const QStringList& right)
{
    FileComparator comparator;
    for (int i = 0; i < left.size(); ++i)
        comparator.AddLine(left[i], i, FileComparator::Left);
    for (int j = 0; j < right.size(); ++j)
        comparator.addLine(right[j], j, FileComparator::RIGHT_PART);
    comparator.Compare();
    Outcome out;
    for (int p = 0; p < comparator.getDiffCount(FileComparator::Left); ++p)
        out.left.append(comparator.GetDiff(FileComparator::Left, p));
    for (int p = 0; p < comparator.GetDiffCount(FileComparator::Right); ++p)
        out.right.append(comparator.getDiff(FileComparator::Right, p));
    comparator.GetCommonLines(out.common);
    return out;
}

// Two different lines whose piece sums collide, found by search.
QStringList collidingPair()
{
    QHash<quint16, QString> seen;
    // The loop needs no bound: a quint16 has 65536 values and each line is new, so a sum must
    // repeat by the 65537th line at the latest.
    for (int i = 0;; ++i)
    {
        const QString line = QStringLiteral("w%1").arg(i);
        const quint16 sum = FileComparator::checksumOf(line);
        if (seen.contains(sum))
            return {seen[sum], line};
        seen.insert(sum, line);
    }
}

// One row of the table: two inputs and the line numbers, counted from 0, expected outside the
// common part on each side.
struct Case
{
    const char* name;
    QStringList left;
    QStringList right;
    QVector<int> leftDiffs;
    QVector<int> rightDiffs;
};

TEST(FileComparator, DifferenceListsOfTheCases)
{
    const QStringList collide = collidingPair();
    // Without a true collision the "colliding sums differ" row would pass without testing what it
    // is there for.
    ASSERT_EQ(FileComparator::checksumOf(collide[0]), FileComparator::checksumOf(collide[1]));
    // Some rows fix a choice, not just a length. For A,B against B,A the common part is one line,
    // A or B; the lists {0} and {1} say that B is kept and A is dropped on both sides. The
    // punctuation rows show that blanks beside a sign belong to its piece: "a=b" has the piece
    // "=", while "a = b" has " = ".
    const Case cases[] = {
        {"identical", {"a", "b", "c"}, {"a", "b", "c"}, {}, {}},
        {"empty against three", {}, {"a", "b", "c"}, {}, {0, 1, 2}},
        {"three against empty", {"a", "b", "c"}, {}, {0, 1, 2}, {}},
        {"a line put before", {"A", "B", "C"}, {"X", "A", "B", "C"}, {}, {0}},
        {"swapped lines drop the left first", {"A", "B"}, {"B", "A"}, {0}, {1}},
        {"blanks between words", {"a b"}, {"a   b"}, {}, {}},
        {"blanks around punctuation count", {"a=b"}, {"a = b"}, {0}, {0}},
        {"two blanks around punctuation", {"x  =  1"}, {"x = 1"}, {0}, {0}},
        {"order of pieces", {"x = y"}, {"y = x"}, {}, {}},
        {"words swapped", {"a b"}, {"b a"}, {}, {}},
        {"leading and trailing blanks", {"   x = 1  "}, {"x = 1"}, {}, {}},
        {"blank lines equal each other", {"", "  ", "a"}, {"\t", "", "a"}, {}, {}},
        {"colliding sums differ", {collide[0]}, {collide[1]}, {0}, {0}},
        {"beyond Latin-1", {QString::fromUtf8("имя")}, {QString::fromUtf8("имё")}, {0}, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Outcome out = compareLines(c.left, c.right);
        EXPECT_EQ(out.left, c.leftDiffs);
        EXPECT_EQ(out.right, c.rightDiffs);
    }
}

TEST(FileComparator, CommonLinesAreLeftNumbersAndQueriesOutsideAreMinusOne)
{
    FileComparator comparator;
    // Numbers start at 10 so that a line's number can't be mistaken for its position: the match
    // sits at position 1 and must be reported as 11.
    for (int i = 0; i < 3; ++i)
        comparator.addLine(QStringLiteral("line %1").arg(i), i + 10, FileComparator::Left);
    comparator.addLine(QStringLiteral("line 1"), 0, FileComparator::Right);
    comparator.addLine(QStringLiteral("other"), 1, FileComparator::Part(2));
    comparator.compare();
    QVector<int> common;
    comparator.commonLineNumbers(common);
    EXPECT_EQ(common, QVector<int>({11}));
    // The line added under Part(2) must not land on the right side, which keeps its single line.
    EXPECT_EQ(comparator.rightLines().size(), 1);
    EXPECT_EQ(comparator.getDiffCount(FileComparator::Left), 2);
    EXPECT_EQ(comparator.getDiff(FileComparator::Left, -1), -1);
    EXPECT_EQ(comparator.getDiff(FileComparator::Left, 2), -1);
    EXPECT_EQ(comparator.getDiff(FileComparator::Right, 0), -1);
    EXPECT_EQ(comparator.getDiffCount(FileComparator::Part(5)), -1);
    EXPECT_EQ(comparator.getDiff(FileComparator::Part(-1), 0), -1);
}

// Length of the longest common subsequence by the full table, kept in one row and filled from the
// ends of both lists. The extra last cell stays 0 as the border, so an empty list gives 0. For A,B
// against B,A the row becomes 1,0,0 after B and 1,1,0 after A, which returns 1. Lines are compared
// as plain text, which is enough for the one-word lines generated below.
int lcsLength(const QStringList& a, const QStringList& b)
{
    std::vector<int> row(size_t(b.size() + 1), 0);
    for (int i = a.size() - 1; i >= 0; --i)
    {
        int diagonal = 0; // row[j + 1] of the row below
        for (int j = b.size() - 1; j >= 0; --j)
        {
            // The old value must be saved before it is overwritten: it is the diagonal for the
            // next j to the left.
            const int below = row[size_t(j)];
            row[size_t(j)] = a[i] == b[j] ? diagonal + 1 : std::max(below, row[size_t(j + 1)]);
            diagonal = below;
        }
    }
    return row[0];
}

// Pairs too big for the table walk go through the split; the common part must stay longest.
TEST(FileComparator, SplitPairsKeepTheLongestCommonPart)
{
    // A fixed seed gives the same pairs on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // The alphabet is the number of different line texts. With 4 of them nearly every line has
    // many possible partners; with 1000 few do.
    const struct
    {
        int lines;
        int alphabet;
        int changePercent;
    } shapes[] = {{2500, 40, 5}, {3000, 4, 30}, {1800, 1000, 60}};
    for (const auto& shape : shapes)
    {
        QStringList left;
        for (int i = 0; i < shape.lines; ++i)
            left.append(QStringLiteral("v%1").arg(random() % shape.alphabet));
        QStringList right;
        for (const QString& line : left)
        {
            // One roll picks the change. With changePercent 30, rolls 0 to 9 drop the line, 10 to
            // 19 replace it, 20 to 29 add a line after it, and the rest copy it. Integer division
            // makes the shares uneven for 5: roll 0, rolls 1 and 2, rolls 3 and 4.
            const int roll = int(random() % 100);
            if (roll < shape.changePercent / 3)
                continue;
            if (roll < 2 * shape.changePercent / 3)
                right.append(QStringLiteral("n%1").arg(random() % shape.alphabet));
            else if (roll < shape.changePercent)
                right.append({line, QStringLiteral("v%1").arg(random() % shape.alphabet)});
            else
                right.append(line);
        }
        const Outcome out = compareLines(left, right);
        const int common = lcsLength(left, right);
        SCOPED_TRACE(shape.lines);
        // Only sizes are compared, because several common parts can share the greatest length.
        EXPECT_EQ(out.common.size(), common);
        EXPECT_EQ(out.left.size(), left.size() - common);
        EXPECT_EQ(out.right.size(), right.size() - common);
    }
}

// A line as its multiset of non-blank pieces, for tools that compare lines as text.
QString normalised(const QString& line)
{
    static const QRegularExpression boundary(QStringLiteral("\\b"));
    QStringList pieces;
    // Blank pieces are dropped, but the others are kept untrimmed, so " = " and "=" stay
    // different.
    for (const QString& piece : line.split(boundary))
        if (!piece.trimmed().isEmpty())
            pieces.append(piece);
    // Sorting removes the order: "x = y" and "y = x" give the same list. The separator then keeps
    // neighbouring pieces from running together.
    pieces.sort();
    return pieces.join(QChar(0x1f));
}

void writeLines(const std::string& path, const QStringList& lines)
{
    std::ofstream out(path, std::ios::binary);
    for (const QString& line : lines)
        out << normalised(line).toStdString() << "\n";
}

// GNU diff over the normalised lines finds as many lines outside the common part on each side.
TEST(FileComparator, DifferenceCountsEqualGnuDiffsOverNormalisedLines)
{
    MvTest::CTempFolder folder("mvcompare.");
    // With an empty folder path the files below would be written to the root directory.
    ASSERT_FALSE(folder.Path().empty());
    std::mt19937 random(11);
    const char* words[] = {"select", "from", "where", "x", "y", "=", "(", ")", ",", "1"};
    for (const int lines : {300, 1500})
    {
        QStringList left;
        for (int i = 0; i < lines; ++i)
        {
            QStringList line;
            for (int w = int(random() % 4) + 1; w > 0; --w)
                line.append(words[random() % 10]);
            line.append(QString::number(random() % 100));
            left.append(line.join(QStringLiteral(" ")));
        }
        QStringList right;
        for (const QString& line : left)
        {
            switch (random() % 20)
            {
            case 0: // removed
                break;
            case 1: // replaced
                right.append(QStringLiteral("changed %1").arg(random() % 50));
                break;
            case 2: // words in another order and more blanks: still equal
            {
                // Three blanks replace each single one. Words and numbers are unaffected, but a
                // sign takes its blanks along, so " = " turns into "   =   " and such a line
                // counts as changed under the piece rules.
                QStringList parts = line.split(QLatin1Char(' '));
                std::reverse(parts.begin(), parts.end());
                right.append(QStringLiteral("  ") + parts.join(QStringLiteral("   ")));
                break;
            }
            case 3: // inserted after
                right.append({line, QStringLiteral("new %1").arg(random() % 50)});
                break;
            default:
                right.append(line);
            }
        }
        const std::string base = folder.Path().string();
        const std::string a = base + "/a", b = base + "/b", out = base + "/out";
        writeLines(a, left);
        writeLines(b, right);
        // Only -1, a failure to start the command, is ruled out here: diff itself exits with 1
        // when the files differ. --minimal makes it look for the smallest set of changes, which
        // the equal counts depend on.
        ASSERT_NE(-1, std::system(("diff --minimal " + a + " " + b + " > " + out).c_str()));
        std::ifstream listing(out);
        int removed = 0, added = 0;
        for (std::string line; std::getline(listing, line);)
        {
            // In diff's default listing "< " marks a line of the first file and "> " one of the
            // second. Searching backwards from position 0 matches only at the start of the line.
            removed += line.rfind("< ", 0) == 0;
            added += line.rfind("> ", 0) == 0;
        }
        const Outcome mine = compareLines(left, right);
        SCOPED_TRACE(lines);
        // Catches a diff that could not run: the shell still starts, the listing stays empty and
        // both counts are 0.
        EXPECT_GT(removed + added, 0);
        EXPECT_EQ(removed, mine.left.size());
        EXPECT_EQ(added, mine.right.size());
    }
}

} // namespace
