// The line comparison: the piece rules, the difference lists of small cases and, on bigger generated
// pairs, a common part as long as the full table finds.
#include "FileComparator.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>

namespace
{

struct Outcome
{
    QVector<int> left;
    QVector<int> right;
    QVector<int> common;
};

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
    for (int i = 0;; ++i)
    {
        const QString line = QStringLiteral("w%1").arg(i);
        const quint16 sum = FileComparator::checksumOf(line);
        if (seen.contains(sum))
            return {seen[sum], line};
        seen.insert(sum, line);
    }
}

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
    ASSERT_EQ(FileComparator::checksumOf(collide[0]), FileComparator::checksumOf(collide[1]));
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
    for (int i = 0; i < 3; ++i)
        comparator.addLine(QStringLiteral("line %1").arg(i), i + 10, FileComparator::Left);
    comparator.addLine(QStringLiteral("line 1"), 0, FileComparator::Right);
    comparator.addLine(QStringLiteral("other"), 1, FileComparator::Part(2));
    comparator.compare();
    QVector<int> common;
    comparator.commonLineNumbers(common);
    EXPECT_EQ(common, QVector<int>({11}));
    EXPECT_EQ(comparator.rightLines().size(), 1);
    EXPECT_EQ(comparator.getDiffCount(FileComparator::Left), 2);
    EXPECT_EQ(comparator.getDiff(FileComparator::Left, -1), -1);
    EXPECT_EQ(comparator.getDiff(FileComparator::Left, 2), -1);
    EXPECT_EQ(comparator.getDiff(FileComparator::Right, 0), -1);
    EXPECT_EQ(comparator.getDiffCount(FileComparator::Part(5)), -1);
    EXPECT_EQ(comparator.getDiff(FileComparator::Part(-1), 0), -1);
}

int lcsLength(const QStringList& a, const QStringList& b)
{
    std::vector<int> row(size_t(b.size() + 1), 0);
    for (int i = a.size() - 1; i >= 0; --i)
    {
        int diagonal = 0; // row[j + 1] of the row below
        for (int j = b.size() - 1; j >= 0; --j)
        {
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
    std::mt19937 random(7);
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
        EXPECT_EQ(out.common.size(), common);
        EXPECT_EQ(out.left.size(), left.size() - common);
        EXPECT_EQ(out.right.size(), right.size() - common);
    }
}

} // namespace
