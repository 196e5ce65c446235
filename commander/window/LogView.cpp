// The run's output in the log view.
#include "LogView.h"

#include "ConversionOutput.h"

#include <QTextBrowser>
#include <QTextCodec>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <string>

namespace
{

QString Decoded(QTextCodec* codec, const std::string& bytes, size_t from, size_t to)
{
    return codec->toUnicode(bytes.data() + from, static_cast<int>(to - from));
}

} // namespace

void LogViewFeed::update(QTextBrowser* view, const ConversionOutput& output, QTextCodec* codec)
{
    // characterCount counts the closing paragraph separator too.
    const bool whole = !m_shown || output.run() != m_run || output.stableSize() < m_stableBytes ||
                       view->document()->characterCount() <= m_stableChars;
    if (whole)
    {
        m_stableBytes = 0;
        m_stableChars = 0;
    }
    // The stable part ends after a line feed, which begins no character of UTF-8 or Shift_JIS, so the
    // pieces decode as the whole text would.
    const std::string tail = output.textFrom(m_stableBytes);
    const size_t stable = output.stableSize() - m_stableBytes;
    const QString newlyStable = Decoded(codec, tail, 0, stable);
    const QString text = newlyStable + Decoded(codec, tail, stable, tail.size());
    if (whole)
        view->setPlainText(text);
    else
    {
        // Only from the first character that differs: removing lines the view lays out again is slow.
        int same = 0;
        const int common = std::min(text.size(), m_tail.size());
        while (same < common && text[same] == m_tail[same])
            ++same;
        if (same < m_tail.size() || same < text.size())
        {
            QTextCursor cursor(view->document());
            cursor.setPosition(m_stableChars + same);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.insertText(text.mid(same));
        }
    }
    m_tail = text.mid(newlyStable.size());
    m_shown = true;
    m_run = output.run();
    m_stableBytes = output.stableSize();
    m_stableChars += newlyStable.size();
    QTextCursor end = view->textCursor();
    end.movePosition(QTextCursor::End);
    view->setTextCursor(end);
}
