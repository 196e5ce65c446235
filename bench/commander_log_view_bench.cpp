// By hand: LINES progress lines of a run in 4 KiB chunks through the commander's output reader
// and its log view, the view updated at most ten times a second as in the window; prints seconds.
#include "ConversionOutput.h"
#include "LogView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBrowser>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const long lines = argc > 1 ? std::stol(argv[1]) : 100000;
    std::string input;
    for (long i = 1; i <= lines; ++i)
    {
        const std::string name = "script" + std::to_string(i) + ".sql";
        input += "Extracting Script(" + name + ", 42 bytes)...Ok\nConverting file (" + name +
                 ")...Processing (1 lines, " + std::to_string(i) + " of " + std::to_string(lines) +
                 ")\rConverting file (" + name + ")...Ok (1 lines, 0 sec), " + std::to_string(i) + " of " +
                 std::to_string(lines) + "\n";
    }
    QTextBrowser view;
    view.show();
    ConversionOutput output;
    QString shown;
    QElapsedTimer clock;
    clock.start();
    qint64 lastUpdate = -100;
    const auto update = [&]
    {
        const std::string text = output.text();
        updateLogView(&view, shown, QString::fromUtf8(text.data(), static_cast<int>(text.size())));
        lastUpdate = clock.elapsed();
    };
    for (size_t at = 0; at < input.size(); at += 4096)
    {
        output.append(input.data() + at, std::min<size_t>(4096, input.size() - at));
        if (clock.elapsed() - lastUpdate >= 100)
            update();
        QApplication::processEvents();
    }
    update();
    std::printf("%ld lines: %.2f s\n", lines, clock.elapsed() / 1000.0);
    return 0;
}
