// The files of a conversion of selected files: the files below a selected folder, the masks of
// the conversion dialog, the run folder that holds re-encoded copies, and the converted files
// the migration program is expected to write.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct FolderFile
{
    QString path;     // absolute
    QString relative; // below the folder first listed, "/"-separated
};

// The regular files below folder whose names match one of the masks (every file for no mask), sorted by
// name case-sensitively; each sub-folder's files come before the folder's own. A link to a folder
// is not entered.
QList<FolderFile> collectFolderFiles(const QString& folder, const QString& prefix, const QStringList& masks);
// The masks of a mask text: split at "|" with the blanks around it, empty pieces dropped.
QStringList splitMasks(const QString& text);
// Makes a new folder (mode 0700) in base named after the time, the clock and a random number, with
// "_" appended while the name exists in any form; the path, empty when it cannot be made.
QString makeRunFolder(const QString& base);
// Removes a folder with its contents, following no link; true when nothing is left.
bool removeRunFolderTree(const QString& path);
// Where the migration program writes the converted file of each script (same order; an entry is
// empty for a file it copies instead), for a run over files into outputFolder.
QStringList expectedOutputs(const QStringList& files, const QString& outputFolder);
// The path when it exists, else the first existing one with the path's suffix replaced by one of the
// extensions; empty when none exists.
QString findResultFile(const QString& path, const QStringList& extensions);
// The inputs that a run's results would be written over: the expected output of an input, or the
// same name with the input's suffix or one of the extensions, is an input file itself.
QStringList replacedSources(const QStringList& inputs, const QStringList& expected,
                            const QStringList& extensions);
