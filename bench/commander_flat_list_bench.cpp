// By hand (bench/commander-flat-list.sh): lists a folder tree in a panel's flat view and reports
// the entries per second and the GUI thread's largest lateness of a 10 ms timer while rows arrive.
#include "FileSystemView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: mv_commander_flat_list_bench FOLDER\n");
        return 2;
    }
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    FileSystemView view;
    view.init(layout, nullptr, nullptr);
    window.resize(800, 600);
    window.show();
    QString folder = QString::fromLocal8Bit(argv[1]);
    if (!folder.endsWith('/'))
        folder += '/';
    view.setPath(folder);

    const int tick = 10;
    QElapsedTimer clock;
    qint64 last = -1; // the first tick only starts the measure
    qint64 worst = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout,
                     [&]
                     {
                         const qint64 now = clock.elapsed();
                         if (last >= 0)
                             worst = std::max(worst, now - last - tick);
                         last = now;
                     });
    QObject::connect(&view, &FileSystemView::changeIcon,
                     [&](bool done)
                     {
                         if (done)
                             QTimer::singleShot(0, &application, &QApplication::quit);
                     });
    clock.start();
    timer.start(tick);
    // As the user does: Flat List View in the folder shown.
    view.switchView(false);
    application.exec();
    const qint64 ms = std::max<qint64>(clock.elapsed(), 1);
    const int rows = view.tree()->topLevelItemCount();
    std::printf("%d entries in %lld ms: %.0f entries/s; largest timer lateness %lld ms\n", rows,
                static_cast<long long>(ms), rows * 1000.0 / ms, static_cast<long long>(worst));
    return 0;
}
