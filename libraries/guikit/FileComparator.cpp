// The line comparison: each line becomes a key for the multiset of its non-blank pieces; the longest
// common subsequence of the keys is found in memory linear in the lines (a middle-snake split down to
// pieces small enough for the plain table walk, which keeps its tie rule: the left line goes first).
#include "FileComparator.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>

namespace
{

// Traces of the comparison, off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(compareTrace, "migrava.compare", QtWarningMsg)

// Small problems are walked through the full table; bigger ones are split first.
constexpr qint64 TableCells = qint64(1) << 21;

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_');
}

// The pieces between word boundaries: runs of word characters and runs of everything else.
QStringList piecesOf(const QString& line)
{
    QStringList pieces;
    int start = 0;
    for (int i = 1; i <= line.size(); ++i)
    {
        if (i == line.size() || isWordChar(line[i]) != isWordChar(line[i - 1]))
        {
            pieces.append(line.mid(start, i - start));
            start = i;
        }
    }
    return pieces;
}

QStringList nonBlankPieces(const QString& line)
{
    QStringList kept;
    for (const QString& piece : piecesOf(line))
        if (!piece.trimmed().isEmpty())
            kept.append(piece);
    return kept;
}

} // namespace

quint16 FileComparator::checksumOf(const QString& line)
{
    quint16 sum = 0;
    for (const QString& piece : nonBlankPieces(line))
    {
        const QByteArray bytes = piece.toLatin1();
        sum = quint16(sum + qChecksum(bytes.constData(), uint(bytes.size())));
    }
    return sum;
}

int FileComparator::keyOf(const QString& line)
{
    QStringList pieces = nonBlankPieces(line);
    std::sort(pieces.begin(), pieces.end());
    // Length-prefixed so that no two multisets share a key.
    QString key;
    for (const QString& piece : pieces)
        key += QString::number(piece.size()) + QLatin1Char(':') + piece;
    auto it = keys.find(key);
    if (it == keys.end())
        it = keys.insert(key, keys.size());
    return it.value();
}

void FileComparator::addLine(const QString& line, int lineNumber, Part part)
{
    if (part != Left && part != Right)
    {
        qCDebug(compareTrace) << "AddLine error part";
        return;
    }
    Line entry;
    entry.lineNumber = lineNumber;
    entry.checksum = checksumOf(line);
    entry.key = keyOf(line);
    (part == Left ? left : right).append(entry);
}

void FileComparator::compare()
{
    const int n = left.size();
    const int m = right.size();
    leftMatched.assign(size_t(n), 0);
    rightMatched.assign(size_t(m), 0);
    forward.assign(size_t(4 * (n + m) + 5), 0);
    backward.assign(size_t(4 * (n + m) + 5), 0);
    match(0, n, 0, m);
    commonLines.clear();
    for (int i = 0; i < n; ++i)
    {
        if (leftMatched[size_t(i)])
            commonLines.append(left[i]);
        else
            leftDiffs.append(left[i].lineNumber);
    }
    for (int j = 0; j < m; ++j)
        if (!rightMatched[size_t(j)])
            rightDiffs.append(right[j].lineNumber);
    forward = {};
    backward = {};
    qCDebug(compareTrace) << "Compare count" << leftDiffs << rightDiffs;
}

void FileComparator::match(int aLo, int aHi, int bLo, int bHi)
{
    while (aLo < aHi && bLo < bHi && same(aLo, bLo))
    {
        leftMatched[size_t(aLo++)] = 1;
        rightMatched[size_t(bLo++)] = 1;
    }
    if (aLo == aHi || bLo == bHi)
        return;
    if (qint64(aHi - aLo + 1) * (bHi - bLo + 1) <= TableCells)
    {
        matchByTable(aLo, aHi, bLo, bHi);
        return;
    }
    while (aLo < aHi && bLo < bHi && same(aHi - 1, bHi - 1))
    {
        leftMatched[size_t(--aHi)] = 1;
        rightMatched[size_t(--bHi)] = 1;
    }
    if (aLo == aHi || bLo == bHi)
        return;
    int x0, y0, x1, y1;
    middleSnake(aLo, aHi, bLo, bHi, x0, y0, x1, y1);
    for (int x = x0, y = y0; x < x1; ++x, ++y)
    {
        leftMatched[size_t(x)] = 1;
        rightMatched[size_t(y)] = 1;
    }
    match(aLo, x0, bLo, y0);
    match(x1, aHi, y1, bHi);
}

// The suffix table walk: match equal lines, else drop the left line whenever that keeps the match as long.
void FileComparator::matchByTable(int aLo, int aHi, int bLo, int bHi)
{
    const int n = aHi - aLo;
    const int m = bHi - bLo;
    const int width = m + 1;
    std::vector<int> table(size_t(n + 1) * size_t(width), 0);
    auto at = [&](int i, int j) -> int& { return table[size_t(i) * size_t(width) + size_t(j)]; };
    for (int i = n - 1; i >= 0; --i)
        for (int j = m - 1; j >= 0; --j)
            at(i, j) = same(aLo + i, bLo + j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    int i = 0;
    int j = 0;
    while (i < n && j < m && at(i, j) != 0)
    {
        if (same(aLo + i, bLo + j))
        {
            leftMatched[size_t(aLo + i++)] = 1;
            rightMatched[size_t(bLo + j++)] = 1;
        }
        else if (at(i, j) == at(i + 1, j))
            ++i;
        else
            ++j;
    }
}

// Finds a snake in the middle of a shortest edit path of a[aLo, aHi) and b[bLo, bHi); both are non-empty
// and differ in their first and last lines, so the path has at least two edits.
void FileComparator::middleSnake(int aLo, int aHi, int bLo, int bHi, int& x0, int& y0, int& x1, int& y1)
{
    const int n = aHi - aLo;
    const int m = bHi - bLo;
    const int delta = n - m;
    const bool odd = (delta & 1) != 0;
    const int offset = 2 * (n + m) + 2;
    int* vf = forward.data() + offset;
    int* vb = backward.data() + offset;
    vf[1] = 0;
    vb[delta + 1] = n + 1;
    const int limit = (n + m + 1) / 2;
    for (int d = 0; d <= limit; ++d)
    {
        for (int k = -d; k <= d; k += 2)
        {
            int x = (k == -d || (k != d && vf[k - 1] < vf[k + 1])) ? vf[k + 1] : vf[k - 1] + 1;
            int y = x - k;
            const int sx = x, sy = y;
            while (x < n && y < m && same(aLo + x, bLo + y))
                ++x, ++y;
            vf[k] = x;
            if (odd && k >= delta - (d - 1) && k <= delta + (d - 1) && vf[k] >= vb[k])
            {
                x0 = aLo + sx, y0 = bLo + sy, x1 = aLo + x, y1 = bLo + y;
                return;
            }
        }
        for (int c = -d; c <= d; c += 2)
        {
            const int k = delta + c;
            int x = (c == -d || (c != d && vb[k + 1] - 1 < vb[k - 1])) ? vb[k + 1] - 1 : vb[k - 1];
            int y = x - k;
            const int ex = x, ey = y;
            while (x > 0 && y > 0 && same(aLo + x - 1, bLo + y - 1))
                --x, --y;
            vb[k] = x;
            if (!odd && k >= -d && k <= d && vb[k] <= vf[k])
            {
                x0 = aLo + x, y0 = bLo + y, x1 = aLo + ex, y1 = bLo + ey;
                return;
            }
        }
    }
    x0 = x1 = aLo, y0 = y1 = bLo; // not reached for a valid pair
}

const QVector<int>* FileComparator::diffsOf(Part part) const
{
    if (part == Left)
        return &leftDiffs;
    if (part == Right)
        return &rightDiffs;
    qCDebug(compareTrace) << "GetDiff error part";
    return nullptr;
}

int FileComparator::getDiffCount(Part part) const
{
    const QVector<int>* diffs = diffsOf(part);
    return diffs ? diffs->size() : -1;
}

int FileComparator::getDiff(Part part, const int& position) const
{
    const QVector<int>* diffs = diffsOf(part);
    if (!diffs || position < 0 || position >= diffs->size())
        return -1;
    return (*diffs)[position];
}

void FileComparator::commonLineNumbers(QVector<int>& out) const
{
    for (const Line& line : commonLines)
        out.append(line.lineNumber);
}
