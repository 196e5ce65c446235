// The run's output in the log view: only what changed since the last update is decoded and written.
#pragma once

#include <QString>

#include <cstddef>

class ConversionOutput;
class QTextBrowser;
class QTextCodec;

class LogViewFeed
{
public:
    // Shows output's text in view, decoded by codec: the part shown before that the output calls
    // stable stays, the rest is replaced. A new run, or a view changed by others, is written whole.
    void update(QTextBrowser* view, const ConversionOutput& output, QTextCodec* codec);

private:
    unsigned m_run = 0;
    size_t m_stableBytes = 0; // the output's bytes shown that never change
    int m_stableChars = 0;    // what they decoded to: the view's first characters
    QString m_tail;           // the view's text after them
    bool m_shown = false;
};
