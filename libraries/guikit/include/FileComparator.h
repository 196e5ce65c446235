// Line-by-line comparison of two texts: which lines of each side lie outside their longest common
// subsequence. Two lines are equal when their non-blank pieces form the same multiset, so word order
// and the blanks between words do not count, while blanks inside punctuation do.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <cstdint>
#include <vector>

class FileComparator
{
public:
    // The two sides of a comparison; both spellings name the same values.
    enum Part
    {
        LEFT_PART = 0,
        RIGHT_PART = 1,
        Left = LEFT_PART,
        Right = RIGHT_PART
    };

    // One compared line: its number as the caller gave it and the 16-bit sum of its pieces.
    struct Line
    {
        int lineNumber = 0;
        quint16 checksum = 0;
        int key = 0; // index of the line's piece multiset: equal keys are equal lines
    };

    // Appends a line to one side; an invalid part adds nothing and traces "AddLine error part".
    void addLine(const QString& line, int lineNumber, Part part);
    void AddLine(const QString& line, int lineNumber, Part part) { addLine(line, lineNumber, part); }

    // Computes the common lines and both difference lists from the lines added so far.
    void compare();
    void Compare() { compare(); }

    // The number of difference lines of a side; -1 for an invalid part.
    int getDiffCount(Part part) const;
    int GetDiffCount(Part part) const { return getDiffCount(part); }

    // The line number at a position of a side's difference list; -1 outside the list or for an invalid part.
    int getDiff(Part part, const int& position) const;
    int GetDiff(Part part, const int& position) const { return getDiff(part, position); }

    // A side's difference line numbers from 0 to lineCount - 1, ascending and each once.
    QVector<int> diffLinesBelow(Part part, int lineCount) const;

    // Appends the (left) line number of every common line, in order.
    void commonLineNumbers(QVector<int>& out) const;
    void GetCommonLines(QVector<int>& out) const { commonLineNumbers(out); }

    // The 16-bit sum of a line's non-blank pieces (CRC-16 of ISO 3309 over each piece's Latin-1 bytes).
    static quint16 checksumOf(const QString& line);

    const QVector<Line>& leftLines() const { return left; }
    const QVector<Line>& rightLines() const { return right; }

private:
    void match(int aLo, int aHi, int bLo, int bHi);
    void matchByTable(int aLo, int aHi, int bLo, int bHi);
    void middleSnake(int aLo, int aHi, int bLo, int bHi, int& x0, int& y0, int& x1, int& y1);
    bool same(int i, int j) const { return a[size_t(i)] == b[size_t(j)]; }
    void pair(int i, int j);
    const QVector<int>* diffsOf(Part part) const;

    QVector<Line> left;
    QVector<Line> right;
    QVector<Line> commonLines;
    QVector<int> leftDiffs;
    QVector<int> rightDiffs;
    QHash<QByteArray, int> keys;
    std::vector<char> leftMatched;
    std::vector<char> rightMatched;
    std::vector<int> a, b;         // keys of the lines that may match, per side
    std::vector<int> aLine, bLine; // their positions among the side's lines
    std::vector<int> forward;
    std::vector<int> backward;
};

using LineFingerprint = FileComparator::Line;
