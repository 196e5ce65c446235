// A cursor into an editor's text and the matches of one search, as the find bar hands them out.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

// A place in the text: a line (from 0), a column (in characters) and the text it selects.
struct QDocumentCursor
{
    int line = -1;
    int column = -1;
    QString text;

    int lineNumber() const { return line; }
    int columnNumber() const { return column; }
    QString selectedText() const { return text; }
    bool isNull() const { return line < 0; }
};

// The matches of one search over one editor, each a cursor selecting the match.
class QDocumentSearch : public QObject
{
    Q_OBJECT
public:
    QDocumentSearch(const QString& pattern, QList<QDocumentCursor> matches, QObject* parent = nullptr)
        : QObject(parent), searched(pattern), found(std::move(matches))
    {
    }

    QString pattern() const { return searched; }
    // Every match, in text order.
    QList<QDocumentCursor> highlighted() const { return found; }

private:
    QString searched;
    QList<QDocumentCursor> found;
};
