// Collects the Qt messages a test provokes, restoring the previous handler when it goes.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class MessageCapture
{
public:
    MessageCapture()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&MessageCapture::Handle);
    }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    // "critical: text", "debug: text", ...
    const QStringList& messages() const { return s_messages; }

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        static const char* const kinds[] = {"debug", "warning", "critical", "fatal", "info"};
        s_messages << QString("%1: %2").arg(kinds[type]).arg(text);
    }

    QtMessageHandler m_previous = nullptr;
    static inline QStringList s_messages;
};
