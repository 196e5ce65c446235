// By hand: recorded output of the migration program, repeated to SIZE megabytes, fed in 4 KiB chunks
// through a document's runner and the perspective's raw log and task list; prints the seconds.
#include "EdyukGUI.h"
#include "MigravaCli.h"
#include "QuickConversionPerspective.h"
#include "QuickConversionWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <cstdio>
#include <string>

// Opens an empty document in a host window, feeds the repeated recording to that document's runner
// and lets the event loop run after each chunk, so the views update during the feed. The clock
// stops once the raw log has caught up, and the log's text is then compared with the runner's
// output; a difference makes the exit status 1.
int main(int argc, char** argv)
{
    // A value already in the environment wins. It has to be set before QApplication, which loads
    // the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // Settings kept under the home or config folder go to a temporary one, removed when main
    // returns, so the user's own are neither read nor changed.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    QApplication application(argc, argv);
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: mv_plugin_output_bench RECORDED [MEGABYTES]\n");
        return 2;
    }
    QFile recorded(QString::fromLocal8Bit(argv[1]));
    if (!recorded.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray sample = recorded.readAll();
    const long megabytes = argc > 2 ? std::stol(argv[2]) : 20;
    QByteArray input;
    // Only whole copies are added, so the input may run over: a 3 MiB recording asked for 20 gives
    // 21 MiB.
    while (input.size() < megabytes * 1024 * 1024)
        input += sample;

    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QuickConversionPerspective perspective;
    mvhost::EdyukGUI window;
    window.setPerspective(&perspective);
    window.show();
    // Opening and closing the file creates it empty, so openFile finds an existing document.
    QFile document(home.path() + "/run.sql");
    document.open(QIODevice::WriteOnly);
    document.close();
    window.openFile(document.fileName());
    auto* widget = qobject_cast<QuickConversionWidget*>(window.activeWindow());
    auto* log = window.findChild<QPlainTextEdit*>("rawLog");
    auto* tasks = window.findChild<QTextBrowser*>("taskList");
    if (!widget || !log || !tasks)
        return 1;
    QElapsedTimer clock;
    clock.start();
    for (int at = 0; at < input.size(); at += 4096)
    {
        widget->cli().feedOutput(input.mid(at, 4096));
        QApplication::processEvents();
    }
    // The raw log takes the last output within its update interval.
    while (log->document()->characterCount() - 1 != widget->cli().standardOutput().size() &&
           clock.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    const double seconds = clock.elapsed() / 1000.0;
    const bool same = log->toPlainText() == widget->cli().standardOutput();
    std::printf("%ld MB in 4 KiB chunks: %.2f s, %d errors, %d task lines, raw log %s the output\n",
                megabytes, seconds, int(widget->cli().errors().size()), tasks->document()->blockCount(),
                same ? "equals" : "DIFFERS FROM");
    window.setPerspective(nullptr);
    return same ? 0 : 1;
}
