// The plug-in's file helpers.
#include "PluginFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

void convertFileEncoding(const QString& path, const QString& wanted, const QString& folder)
{
    if (path.isEmpty())
        return;
    // The detected encoding decides whether there is work to do and is also the one the copy is
    // read in.
    const QString detected = identifyEncoding(path);
    if (!encodingsDiffer(wanted, detected))
        return;
    const QFileInfo file(path);
    createEncodedCopyFile(file.absoluteFilePath(), QDir(folder).filePath(file.fileName()), detected, wanted);
}

QString userProductFolder()
{
    return documentsFolder();
}

QString defaultSourceFolder()
{
    // An empty product folder stays empty here; a bare "Source/" would mean a folder relative to
    // the current one.
    const QString folder = userProductFolder();
    return folder.isEmpty() ? QString() : folder + "Source/";
}

QString defaultTargetFolder()
{
    const QString folder = userProductFolder();
    return folder.isEmpty() ? QString() : folder + "Target/";
}

QString pluginFolder()
{
    // dladdr names the loaded object that contains this very function: the plug-in's library when
    // it is loaded as one, the program's file when it is linked in.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&pluginFolder), &info) == 0 || info.dli_fname == nullptr)
        return QString();
    const QFileInfo holder(QString::fromLocal8Bit(info.dli_fname));
    // The program's own code is named as it was started, perhaps relative to a folder since left.
    if (holder.isRelative() &&
        holder.fileName() == QFileInfo(QFile::symLinkTarget("/proc/self/exe")).fileName())
        return programFolder();
    return holder.absolutePath();
}
