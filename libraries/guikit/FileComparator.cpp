// The line comparison: each line becomes a key for the multiset of its non-blank pieces; the longest
// common subsequence of the keys is found in memory linear in the lines (a middle-snake split down to
// pieces small enough for the plain table walk, which keeps its tie rule: the left line goes first).
#include "FileComparator.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QVarLengthArray>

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

struct Piece
{
    int start;
    int size;
};

// The pieces between word boundaries (runs of word characters and runs of everything else) that hold
// more than white space.
std::vector<Piece> nonBlankPieces(const QString& line)
{
    std::vector<Piece> pieces;
    int start = 0;
    bool blank = true;
    for (int i = 0; i < line.size(); ++i)
    {
        if (i > start && isWordChar(line[i]) != isWordChar(line[i - 1]))
        {
            if (!blank)
                pieces.push_back({start, i - start});
            start = i;
            blank = true;
        }
        if (!line[i].isSpace())
            blank = false;
    }
    if (!blank)
        pieces.push_back({start, line.size() - start});
    return pieces;
}

// CRC-16 of ISO 3309 over the piece's Latin-1 bytes ("?" for a character beyond Latin-1).
quint16 pieceChecksum(const QString& line, const Piece& piece)
{
    QVarLengthArray<char, 128> bytes(piece.size);
    for (int i = 0; i < piece.size; ++i)
    {
        const ushort u = line[piece.start + i].unicode();
        bytes[i] = u > 0xff ? '?' : char(u);
    }
    return qChecksum(bytes.constData(), uint(piece.size));
}

} // namespace

quint16 FileComparator::checksumOf(const QString& line)
{
    quint16 sum = 0;
    for (const Piece& piece : nonBlankPieces(line))
        sum = quint16(sum + pieceChecksum(line, piece));
    return sum;
}

void FileComparator::addLine(const QString& line, int lineNumber, Part part)
{
    if (part != Left && part != Right)
    {
        qCDebug(compareTrace) << "AddLine error part";
        return;
    }
    std::vector<Piece> pieces = nonBlankPieces(line);
    Line entry;
    entry.lineNumber = lineNumber;
    for (const Piece& piece : pieces)
        entry.checksum = quint16(entry.checksum + pieceChecksum(line, piece));
    // The key: the sum, then the pieces in sorted order, each with its length, as UTF-8.
    std::sort(pieces.begin(), pieces.end(),
              [&line](const Piece& x, const Piece& y)
              { return line.midRef(x.start, x.size) < line.midRef(y.start, y.size); });
    QByteArray key;
    key.reserve(line.size() + 2 * int(pieces.size()) + 2);
    key.append(char(entry.checksum >> 8)).append(char(entry.checksum & 0xff));
    for (const Piece& piece : pieces)
        key.append(QByteArray::number(piece.size))
            .append(':')
            .append(line.midRef(piece.start, piece.size).toUtf8());
    auto it = keys.find(key);
    if (it == keys.end())
        it = keys.insert(key, keys.size());
    entry.key = it.value();
    (part == Left ? left : right).append(entry);
}

void FileComparator::compare()
{
    const int n = left.size();
    const int m = right.size();
    // A line whose key the other side lacks can never match: the search runs over the others only.
    std::vector<char> inLeft(size_t(keys.size()), 0);
    std::vector<char> inRight(size_t(keys.size()), 0);
    for (const Line& line : left)
        inLeft[size_t(line.key)] = 1;
    for (const Line& line : right)
        inRight[size_t(line.key)] = 1;
    a.clear();
    b.clear();
    aLine.clear();
    bLine.clear();
    for (int i = 0; i < n; ++i)
        if (inRight[size_t(left[i].key)])
            a.push_back(left[i].key), aLine.push_back(i);
    for (int j = 0; j < m; ++j)
        if (inLeft[size_t(right[j].key)])
            b.push_back(right[j].key), bLine.push_back(j);
    const int an = int(a.size());
    const int bm = int(b.size());
    leftMatched.assign(size_t(n), 0);
    rightMatched.assign(size_t(m), 0);
    forward.assign(size_t(4 * (an + bm) + 5), 0);
    backward.assign(size_t(4 * (an + bm) + 5), 0);
    match(0, an, 0, bm);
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
    a = {};
    b = {};
    aLine = {};
    bLine = {};
    qCDebug(compareTrace) << "Compare count" << leftDiffs << rightDiffs;
}

void FileComparator::pair(int i, int j)
{
    leftMatched[size_t(aLine[size_t(i)])] = 1;
    rightMatched[size_t(bLine[size_t(j)])] = 1;
}

void FileComparator::match(int aLo, int aHi, int bLo, int bHi)
{
    while (aLo < aHi && bLo < bHi && same(aLo, bLo))
    {
        pair(aLo++, bLo++);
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
        pair(--aHi, --bHi);
    }
    if (aLo == aHi || bLo == bHi)
        return;
    int x0, y0, x1, y1;
    middleSnake(aLo, aHi, bLo, bHi, x0, y0, x1, y1);
    for (int x = x0, y = y0; x < x1; ++x, ++y)
        pair(x, y);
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
            pair(aLo + i++, bLo + j++);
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

QVector<int> FileComparator::diffLinesBelow(Part part, int lineCount) const
{
    std::vector<char> differs(size_t(qMax(0, lineCount)), 0);
    if (const QVector<int>* diffs = diffsOf(part))
        for (int line : *diffs)
            if (line >= 0 && line < lineCount)
                differs[size_t(line)] = 1;
    QVector<int> lines;
    for (int line = 0; line < lineCount; ++line)
        if (differs[size_t(line)])
            lines.append(line);
    return lines;
}

void FileComparator::commonLineNumbers(QVector<int>& out) const
{
    for (const Line& line : commonLines)
        out.append(line.lineNumber);
}
