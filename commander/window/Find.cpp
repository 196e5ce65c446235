// The find-in-files worker.
#include "Find.h"

#include "FileMask.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegExp>

#include <algorithm>

namespace
{

// The longest piece of a line read at once: a huge line (a sparse file's zeros) is searched piece
// by piece, so a stop is seen soon and memory stays small.
const qint64 kLinePiece = 1 << 20;

// The underscore counts as part of a word, so a whole-word search for "foo" does not hit
// "foo_bar".
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == '_';
}

} // namespace

Find::~Find()
{
    // The thread must have ended before the members that run() reads are destroyed, and a QThread
    // must not be destroyed while it runs.
    stopFindThread();
}

void Find::stopFindThread()
{
    if (!isRunning())
        return;
    qDebug() << "Find::StopFindThread()";
    m_stop = true;
    // Blocks the calling thread until run() has returned. The flag is looked at before each folder
    // entry and each piece of a file.
    wait();
}

void Find::run()
{
    m_stop = false;
    m_found = 0;
    // Empty parts drop out, so "*.cpp,;*.h" gives two masks. Blanks stay: "*.a, *.b" gives "*.a"
    // and " *.b". An empty list makes walk() accept each file.
    const QStringList masks = m_masks.split(QRegExp("(,|;)"), Qt::SkipEmptyParts);
    walk(m_folder, masks);
}

void Find::walk(const QString& folder, const QStringList& masks)
{
    const QDir dir(folder, QString(), QDir::NoSort, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : dir.entryInfoList())
    {
        // Tested again after a nested walk() returns, so a stop unwinds the whole recursion.
        if (m_stop)
            return;
        // A link, to a folder or a file, is not followed.
        if (info.isSymLink())
            continue;
        // The masks apply to files alone; a subfolder is entered whatever its name. As links were
        // skipped above, they cannot lead the recursion in a circle.
        if (info.isDir())
            walk(info.absoluteFilePath(), masks);
        else if (masks.isEmpty() ||
                 std::any_of(masks.begin(), masks.end(),
                             [&](const QString& mask) { return matchesFileMask(info.fileName(), mask); }))
            scan(info.absoluteFilePath());
    }
}

void Find::scan(const QString& path)
{
    // Without a search text the file itself is the hit, and it is counted without being opened.
    if (m_text.isEmpty())
    {
        ++m_found;
        emit findFile(path, QString(), QString());
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QRegExp pattern(m_text, m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive,
                          static_cast<QRegExp::PatternSyntax>(m_patternSyntax));
    int lineNumber = 0;
    bool lineStarts = true;
    bool lineCounted = false;
    while (!file.atEnd() && !m_stop)
    {
        const QByteArray piece = file.readLine(kLinePiece);
        // A failed read also gives an empty piece, perhaps with atEnd() still false; without this
        // the loop would not end.
        if (piece.isEmpty())
            break;
        // A line of 2.5 MiB comes in three pieces. The number rises at the first one alone, and
        // lineCounted keeps the line from being reported twice if several pieces match.
        if (lineStarts)
        {
            ++lineNumber;
            lineCounted = false;
        }
        lineStarts = piece.endsWith('\n');
        const QString text = QString::fromUtf8(piece);
        if (!lineCounted && lineMatches(pattern, text))
        {
            lineCounted = true;
            ++m_found;
            emit findFile(path, QString::number(lineNumber), text);
        }
    }
}

bool Find::lineMatches(const QRegExp& pattern, const QString& line) const
{
    for (int from = 0; from <= line.size();)
    {
        const int at = pattern.indexIn(line, from);
        if (at < 0)
            return false;
        if (!m_wholeWords)
            return true;
        const int end = at + pattern.matchedLength();
        if ((at == 0 || !isWordCharacter(line.at(at - 1))) &&
            (end >= line.size() || !isWordCharacter(line.at(end))))
            return true;
        // One past the hit's start, not its end, so overlapping hits are tried and an empty match
        // still moves on. For the whole word "cat" in "concat cat", the hit at 3 fails because "n"
        // precedes it; the search resumes at 4 and accepts the hit at 7.
        from = at + 1;
    }
    return false;
}
