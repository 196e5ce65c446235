// Where a document's converted files lie, and the run's own folder.
#pragma once

#include "PkgInfo.h"

#include <QString>

// The first file of the Target folder named name.ext for one of the extensions of "name.ext1,ext2";
// empty when none exists or the text has no ".".
QString findExistingTargetFile(const QString& nameWithExtensions);
// A new folder of mode 0700 whose name starts with base; empty when none can be made.
QString createUniqueFolder(const QString& base);
// The class file of the first object line of a PkgInfo.xml; empty when the file cannot be read, has
// no object line or names a path instead of a file.
QString pkgInfoClassFile(const QString& path);
