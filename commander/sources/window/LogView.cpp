// The run's output in the log view.
#include "LogView.h"

#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

// Updates the log by rewriting the part after the last complete line, or the whole text when the
// old lines no longer match, and then moves the cursor to the end.
void updateLogView(QTextBrowser* view, QString& shown, const QString& text)
{
    // For "a\nbc" kept is 2: "a\n" stays and the rest is replaced. Without a line break it is 0
    // and everything is set anew.
    const int kept = shown.lastIndexOf('\n') + 1;
    if (kept > 0 && text.startsWith(QStringView(shown).left(kept)) &&
        view->document()->characterCount() > kept)
    {
        QTextCursor cursor(view->document());
        cursor.setPosition(kept);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.insertText(text.mid(kept));
    }
    else
        view->setPlainText(text);
    shown = text;
    QTextCursor end = view->textCursor();
    end.movePosition(QTextCursor::End);
    view->setTextCursor(end);
}
