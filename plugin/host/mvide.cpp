// mvide: the IDE host. Loads a plug-in (migrava.so beside the program unless --plugin names one),
// lists what it offers with --list, or activates its perspective and opens the files given.
#include "EdyukGUI.h"
#include "PluginLoader.h"
#include "QPlugin.h"
#include "qmdiPerspective.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace
{

// Splits the command line into a plug-in path, a list flag, files and the arguments left for Qt,
// then loads the plug-in and either prints its listing or runs the window. The split comes before
// QApplication is built, because that constructor gets the filtered vector instead of argv. A
// failed load ends a --list run with status 1, while a normal run reports it and still opens the
// window.
void usage()
{
    std::fprintf(stderr, "usage: mvide [--plugin FILE] [--list] [FILE...]\n");
}

} // namespace

int main(int argc, char** argv)
{
    // Our options are read before Qt sees them: Qt takes "-plugin" as its own.
    QString pluginFile;
    bool list = false;
    QStringList files;
    std::vector<char*> qtArgs{argv[0]};
    for (int i = 1; i < argc; ++i)
    {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--plugin"))
        {
            // The increment steps onto the option's value and the loop's own increment then passes
            // it: in "mvide --plugin x.so a.txt" i goes from 1 to 2, then to 3. With no value left
            // i equals argc, and argv[i] would be the closing null.
            if (++i == argc)
            {
                usage();
                return 2;
            }
            pluginFile = QString::fromLocal8Bit(argv[i]);
        }
        else if (arg == QLatin1String("--list"))
            list = true;
        else if (arg.startsWith(QLatin1String("--")))
        {
            usage();
            return 2;
        }
        else if (arg.startsWith(QLatin1Char('-')))
            qtArgs.push_back(argv[i]); // Qt's own options (-style, -platform ...)
        else
            files << arg;
    }
    // The vector copies argv's form, with a closing null that the count leaves out: "mvide
    // -reverse a.txt" gives three elements and a qtArgc of 2. QApplication keeps referring to
    // both, so they are declared before it and outlive it.
    qtArgs.push_back(nullptr);
    int qtArgc = int(qtArgs.size()) - 1;
    QApplication app(qtArgc, qtArgs.data());
    QCoreApplication::setOrganizationName(QStringLiteral("Migrava"));
    QCoreApplication::setApplicationName(QStringLiteral("mvide"));
    if (pluginFile.isEmpty())
        pluginFile = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("migrava.so"));

    QTextStream err(stderr);
    mvhost::LoadedPlugin loaded;
    QString error;
    const bool ok = mvhost::loadPlugin(pluginFile, loaded, error);
    if (!ok)
        err << "mvide: " << error << Qt::endl;
    if (list)
    {
        if (!ok)
            return 1;
        QTextStream out(stdout);
        const mvhost::PluginDescriptor& d = loaded.descriptor;
        out << d.name << ' ' << d.version << " (" << d.className << ")\n";
        for (const QString& line : loaded.listing())
            out << line << '\n';
        delete loaded.plugin;
        return 0;
    }

    mvhost::EdyukGUI window;
    if (ok)
    {
        if (mvhost::qmdiPerspective* perspective = loaded.perspective())
        {
            window.setPerspective(perspective);
            window.setWindowTitle(QStringLiteral("mvide - %1").arg(perspective->title()));
        }
        else
            err << "mvide: " << pluginFile << ": offers no perspective" << Qt::endl;
    }
    // Without a perspective openFile returns false, so after a failed load the files are reported
    // one by one.
    for (const QString& file : files)
        if (!window.openFile(QFileInfo(file).absoluteFilePath()))
            err << "mvide: cannot open " << file << Qt::endl;
    window.show();
    const int status = app.exec();
    // The window lives until main returns, so it has to let the perspective and its actions go
    // before the plug-in is deleted.
    window.setPerspective(nullptr);
    delete loaded.plugin;
    return status;
}
