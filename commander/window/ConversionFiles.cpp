// The files of a conversion of selected files.
#include "ConversionFiles.h"

#include "FileMask.h"
#include "ProjectFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace
{

// Works out which files a conversion reads and writes, and manages the private folder for
// temporary copies. Folders are walked recursively into a flat list that keeps each file's
// relative place. The expected outputs come from the project text that BuildScriptProject
// generates, one entry per input in the same order. Two later steps rely on that list: one finds
// the file really written when its suffix differs, the other finds inputs that a result would
// overwrite.
bool MatchesAny(const QString& name, const QStringList& masks)
{
    if (masks.isEmpty())
        return true;
    for (const QString& mask : masks)
    {
        if (matchesFileMask(name, mask))
            return true;
    }
    return false;
}

// The value of an attribute in a generated project element, entities decoded.
QString Attribute(const QString& element, const QString& name)
{
    // The search is case-sensitive, so looking for "file" does not stop inside "DDLFile".
    const QString open = name + "=\"";
    const int start = element.indexOf(open);
    if (start < 0)
        return QString();
    const int from = start + open.size();
    QString value = element.mid(from, element.indexOf('"', from) - from);
    value.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
    // "&amp;" is decoded last: done first, "&amp;lt;" would become "&lt;" and then wrongly "<".
    return value.replace("&amp;", "&");
}

} // namespace

// The prefix grows by one folder name at each level: with the prefix "src/", the file a.sql in the
// sub-folder x gets the relative path "src/x/a.sql". The masks are tested against file names, not
// folder names.
QList<FolderFile> collectFolderFiles(const QString& folder, const QString& prefix, const QStringList& masks)
{
    QList<FolderFile> files;
    const QDir dir(folder);
    const QDir::Filters common = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | common, QDir::Name))
    {
        // Entering links could loop forever when one points back to a folder above it.
        if (!sub.isSymLink())
            files += collectFolderFiles(sub.filePath(), prefix + sub.fileName() + "/", masks);
    }
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | common, QDir::Name))
    {
        // Regular files only: a dangling link or a pipe is nothing to convert.
        if (file.isFile() && MatchesAny(file.fileName(), masks))
            files.append({file.absoluteFilePath(), prefix + file.fileName()});
    }
    return files;
}

QStringList splitMasks(const QString& text)
{
    return text.split(QRegularExpression(" *\\| *"), Qt::SkipEmptyParts);
}

QString makeRunFolder(const QString& base)
{
    QString path =
        QDir(base).filePath(QString::number(QDateTime::currentSecsSinceEpoch()) +
                            QString::number(static_cast<qulonglong>(clock())) + QString::number(rand()));
    for (;;)
    {
        const QByteArray name = QFile::encodeName(path);
        // mkdir tests and creates in one step, so the folder returned is one this call made. Only
        // an existing name is worth another try; any other error, such as a missing base, would
        // repeat forever.
        if (mkdir(name.constData(), 0700) == 0)
            return path;
        if (errno != EEXIST)
            return QString();
        path += "_";
    }
}

bool removeRunFolderTree(const QString& path)
{
    // An empty path means that no folder was made. A folder that is already gone also counts as
    // removed, since remove_all reports no error for it.
    if (path.isEmpty())
        return true;
    std::error_code error;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), error);
    return !error;
}

QStringList expectedOutputs(const QStringList& files, const QString& outputFolder)
{
    std::string project;
    CopyList copies;
    BuildScriptProject(files.join('|').toStdString(), project, copies);
    const QString text = QString::fromStdString(project);
    QMap<QString, QString> outputs;
    for (int at = text.indexOf("<Script "); at >= 0; at = text.indexOf("<Script ", at + 1))
    {
        const QString element = text.mid(at, text.indexOf("/>", at) - at);
        // The program writes each script's converted text as its DDL name with ".sql".
        outputs.insert(Attribute(element, "file"),
                       QDir(outputFolder).filePath(Attribute(element, "DDLFile") + ".sql"));
    }
    QStringList expected;
    // A file without a Script element yields an empty string, which keeps the list the same length
    // as files.
    for (const QString& file : files)
        expected << outputs.value(file);
    return expected;
}

QString findResultFile(const QString& path, const QStringList& extensions)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    for (const QString& extension : extensions)
    {
        // completeBaseName cuts just the last suffix: for "a.b.sql" and the extension "txt" the
        // candidate is "a.b.txt".
        const QString candidate = info.absolutePath() + "/" + info.completeBaseName() + "." + extension;
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

QStringList replacedSources(const QStringList& inputs, const QStringList& expected,
                            const QStringList& extensions)
{
    // Paths are compared in canonical form, so an input reached through a link or a different
    // spelling is still recognised.
    QMap<QString, QString> byCanonical;
    for (const QString& input : inputs)
    {
        const QString canonical = QFileInfo(input).canonicalFilePath();
        if (!canonical.isEmpty())
            byCanonical.insert(canonical, input);
    }
    QStringList replaced;
    for (int i = 0; i < expected.size() && i < inputs.size(); ++i)
    {
        if (expected.at(i).isEmpty())
            continue;
        const QFileInfo info(expected.at(i));
        const QString base = info.absolutePath() + "/" + info.completeBaseName() + ".";
        // For the input /w/a.prc and the expected output /w/a.sql the candidates are /w/a.sql,
        // /w/a.prc and /w/a with each extension.
        QStringList candidates{expected.at(i), base + QFileInfo(inputs.at(i)).suffix()};
        for (const QString& extension : extensions)
            candidates << base + extension;
        for (const QString& candidate : candidates)
        {
            // A candidate that does not exist has an empty canonical path. Such keys are kept out
            // of the map above, so the lookup finds nothing.
            const QString input = byCanonical.value(QFileInfo(candidate).canonicalFilePath());
            if (!input.isEmpty() && !replaced.contains(input))
                replaced << input;
        }
    }
    return replaced;
}
