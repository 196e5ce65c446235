// Find in files: a worker thread that walks a folder tree for files matching a list of masks and,
// with a search text, reports each line that holds it. A link is never followed.
#pragma once

#include <QRegExp>
#include <QString>
#include <QThread>

#include <atomic>

class Find : public QThread
{
    Q_OBJECT
public:
    Find() = default;
    ~Find() override;

    void setMasks(const QString& masks) { m_masks = masks; }
    void setFolder(const QString& folder) { m_folder = folder; }
    void setText(const QString& text) { m_text = text; }
    // QRegExp's pattern syntax numbers: 0 regular expression, 1 wildcard, 2 fixed string ...
    void setPatternSyntax(int syntax) { m_patternSyntax = syntax; }
    void setCaseSensitive(bool on) { m_caseSensitive = on; }
    // A hit then stands between non-word characters or the line's ends.
    void setWholeWords(bool on) { m_wholeWords = on; }
    void startSearch() { start(QThread::LowestPriority); }
    // Hits of the last search (-1 before the first); read after finished().
    int foundCount() const { return m_found; }
    // Asks a running search to stop and waits for it; the search stops after the current line.
    void stopFindThread();

signals:
    // The file's absolute path, the 1-based line number and the line's text (both empty without
    // a search text).
    void findFile(QString fileName, QString line, QString textFragment);

protected:
    void run() override;

private:
    void walk(const QString& folder, const QStringList& masks);
    void scan(const QString& path);
    bool lineMatches(const QRegExp& pattern, const QString& line) const;

    QString m_masks;
    QString m_folder;
    QString m_text;
    bool m_wholeWords = false;
    int m_patternSyntax = 0;
    bool m_caseSensitive = false;
    int m_found = -1;
    std::atomic_bool m_stop{false};
};
