// By hand: LINES progress lines of a run in 4 KiB chunks through the commander's output reader
// and its log view, the view updated at most ten times a second as in the window; prints seconds.
#include "ConversionOutput.h"
#include "LogView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBrowser>
#include <QTextCodec>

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
    // About the log view's size in the window: a view a few words wide wraps every line many times,
    // and laying those out, not the feed, then takes the time.
    view.resize(1000, 300);
    view.show();
    ConversionOutput output;
    LogViewFeed feed;
    QTextCodec* codec = QTextCodec::codecForName("UTF-8");
    QElapsedTimer clock;
    clock.start();
    qint64 lastUpdate = -100;
    const auto update = [&]
    {
        feed.update(&view, output, codec);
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
    const std::string text = output.text();
    if (view.toPlainText() != QString::fromUtf8(text.data(), static_cast<int>(text.size())))
    {
        std::printf("the view differs from the output\n");
        return 1;
    }
    std::printf("%ld lines: %.2f s\n", lines, clock.elapsed() / 1000.0);
    return 0;
}
