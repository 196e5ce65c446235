// The object lines of a PkgInfo.xml, the migration program's list of the Java classes it wrote.
#pragma once

#include <QByteArray>
#include <QString>

// Each match of pattern in text replaced by its first capture in upper case.
void upperCaseCaptures(QString& text, const QString& pattern);
// The Java class file of a converted object: "Proc" GET_EMP_DATA gives "GetEmpDataProcedure.java".
QString javaClassFileName(const QString& type, const QString& name);
// The class file of the first object line (`Object Type="T" Schema="S" Name="N"`, the marker in any
// letter case); empty without one or when it names a path instead of a file.
QString pkgInfoClassName(const QByteArray& text);
