// The plug-in's view of the direction lists: display name to key for the runner, the sorted names
// of the direction boxes, each direction's file extensions and the name a converted file is expected
// under. The lists are the shared ones, built in under the plug-in's names below.
#pragma once

#include "DirectionLists.h"

#include <QMap>
#include <QString>
#include <QStringList>

extern const char* const kPluginDBDirections;  // ":/directions/dbdirections.csv"
extern const char* const kPluginAppDirections; // ":/directions/appdirections.csv"
extern const char* const kPluginDatabaseAPI;   // ":/directions/databaseapi.csv"

// Registers the lists under the plug-in's names; every function below calls it, a Reader given one
// of these names needs it called first.
void initPluginDirections();

// Adds display name -> key (both trimmed) for every line with at least two fields; a later line
// replaces an earlier equal name.
void parseDirectionInfo(const QString& fileName, QMap<QString, QString>& nameToCode);
// Appends the field at column of every line with more than two fields, untrimmed.
void parseDirectionList(const QString& fileName, QStringList& list, int column);
// The column of the database list followed by the application list, sorted case-sensitively.
QStringList directionNames(int column);
// directionNames(1), computed on the first call.
const QStringList& cachedDirectionNames();
// Adds display name -> its extensions, trimmed and joined by ",", for every line with three fields
// or more.
void parseDirectionExt(const QString& fileName, QMap<QString, QString>& extensions);
// A direction's extensions from both lists, joined by ","; empty when unknown.
QString directionExtensions(const QString& displayName);
// The converted file's name: the source's base name (before its first "."), "_wsm" added when the
// path holds "wsm" and the base name does not, a "." and the target's extensions, or the source's
// own suffix ("sql" when it has none) for a C source or a target without extensions.
QString expectedOutputName(const QString& sourcePath, const QString& targetName);
