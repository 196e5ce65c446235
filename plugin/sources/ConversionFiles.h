// Where a document's converted files lie, and the run's own folder.
#pragma once

#include <QString>

// The first file of the Target folder named name.ext for one of the extensions of "name.ext1,ext2";
// empty when none exists or the text has no ".".
QString findExistingTargetFile(const QString& nameWithExtensions);
// A new folder of mode 0700 whose name starts with base; empty when none can be made.
QString createUniqueFolder(const QString& base);
// Each match of pattern in text replaced by its first capture in upper case.
void upperCaseCaptures(QString& text, const QString& pattern);
// The Java class file of a converted object: "Proc" GET_EMP_DATA gives "GetEmpDataProcedure.java".
QString javaClassFileName(const QString& type, const QString& name);
// The class file of the first object line of a PkgInfo.xml; empty when the file cannot be read, has
// no object line or names a path instead of a file.
QString pkgInfoClassFile(const QString& path);
