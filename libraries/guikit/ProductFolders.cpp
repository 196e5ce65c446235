// The product folder and the INI file in it.
#include "ProductFolders.h"

#include "MVECodePage.h"
#include "MVEFile.h"
#include "MVProfile.h"

#include <QFile>
#include <QFileInfo>

QString documentsFolder()
{
    return QString::fromStdString(GetProductFolder());
}

// An empty product folder gives a null path, which the callers below take as "no INI file". The
// name is appended without a separator, so the folder has to end in a slash.
QString iniFilePath()
{
    const QString folder = documentsFolder();
    return folder.isEmpty() ? QString() : folder + "migrava.ini";
}

bool iniFileExists()
{
    const QString path = iniFilePath();
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString programFolder()
{
    // Resolving the /proc link gives the real location of the binary, and needs no
    // QCoreApplication to exist yet.
    return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
}

bool ensureIniFile(const QString& fromFolder)
{
    const QString target = iniFilePath();
    if (target.isEmpty())
        return false;
    if (QFileInfo::exists(target))
        return true;
    if (fromFolder.isEmpty())
        return false;
    QFile::copy(fromFolder + "/migrava.ini", target);
    // The result of the copy is not used; what counts is whether the file is there now. An
    // existing INI file is never overwritten.
    return QFileInfo::exists(target);
}

QString runIniFile(const QString& given)
{
    if (!given.isEmpty())
        return given;
    return iniFileExists() ? iniFilePath() : QString();
}

// On false the current code page stays as it was. An empty path is judged like an empty setting.
bool readAnsiCodePage(const QString& iniPath)
{
    const std::string setting = iniPath.isEmpty()
                                    ? std::string()
                                    : ReadProfileString("common", "ansi_codepage", "", iniPath.toStdString());
    std::string page;
    if (!AnsiCodePageFromSetting(setting, page))
        return false;
    SetAnsiCodePage(page);
    return true;
}
