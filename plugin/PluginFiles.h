// The plug-in's file helpers over the shared ones: rewriting a file in another encoding, the product
// folder with its Source and Target subfolders, and the plug-in's own folder, where its default
// migrava.ini lies (ensureIniFile(pluginFolder())).
#pragma once

#include "ProductFolders.h"
#include "TextEncodings.h"

#include <QString>

// Rewrites the file into folder under its own name in the wanted encoding when its guessed encoding
// differs; does nothing for an empty path. The file's own folder rewrites it in place.
void convertFileEncoding(const QString& path, const QString& wanted, const QString& folder);
// The user's product folder, ending with "/".
QString userProductFolder();
// Its "Source/" and "Target/" subfolders.
QString defaultSourceFolder();
QString defaultTargetFolder();
// The folder of the library or program that holds the plug-in's code.
QString pluginFolder();
