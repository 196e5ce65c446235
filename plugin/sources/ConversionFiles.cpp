/*
 * Finds a conversion's result files and works out their names. Two helpers work on the file
 * system, one looking up an existing target and one making a fresh run folder. pkgInfoClassFile
 * reads an object's type and name and hands them to javaClassFileName, which shapes the name in
 * two passes of upperCaseCaptures. Failures come back as an empty QString, and no state is kept
 * between calls.
 */
#include "ConversionFiles.h"

#include "PluginFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdlib>

QString findExistingTargetFile(const QString& nameWithExtensions)
{
    const int dot = nameWithExtensions.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString name = nameWithExtensions.left(dot);
    for (const QString& extension : nameWithExtensions.mid(dot + 1).split(QLatin1Char(',')))
    {
        // A doubled comma, as in "emp.sql,,txt", gives an empty part that would otherwise test for
        // "emp.".
        if (extension.isEmpty())
            continue;
        const QString candidate = defaultTargetFolder() + name + QLatin1Char('.') + extension;
        if (QFileInfo::exists(candidate))
            return QDir::toNativeSeparators(candidate);
    }
    return QString();
}

QString createUniqueFolder(const QString& base)
{
    QDir().mkpath(base);
    // mkdtemp overwrites the six X in place, so the pattern must be a writable buffer that ends
    // with them.
    QByteArray pattern = QFile::encodeName(base) + "run_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return QString();
    return QFile::decodeName(pattern);
}

void upperCaseCaptures(QString& text, const QString& pattern)
{
    const QRegularExpression expression(pattern);
    int from = 0;
    QRegularExpressionMatch match = expression.match(text, from);
    while (match.hasMatch())
    {
        const int at = match.capturedStart();
        const QString upper = match.captured(1).toUpper();
        text.replace(at, match.capturedLength(), upper);
        // Continuing after the inserted text keeps it from being matched again. Passing an offset,
        // not a cut string, still lets \b see the character before it.
        from = at + upper.size();
        if (match.capturedLength() == 0)
            ++from;
        if (from > text.size())
            break;
        match = expression.match(text, from);
    }
}

QString javaClassFileName(const QString& type, const QString& name)
{
    QString s = name.toLower();
    // Turns "get_emp_data" into "getEmpData"; lower case has to come first because the pattern
    // takes only a-z. In "emp_1" the capture is empty and just the underscore goes, giving "emp1".
    upperCaseCaptures(s, QStringLiteral("_([a-z]?)"));
    upperCaseCaptures(s, QStringLiteral("\\b(\\w)"));
    if (type == QLatin1String("Proc"))
        s += QStringLiteral("Procedure");
    else if (type == QLatin1String("Func"))
        s += QStringLiteral("Function");
    else if (type == QLatin1String("Trg"))
        s += QStringLiteral("Trigger");
    return s + QStringLiteral(".java");
}

QString pkgInfoClassFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QRegularExpression object(QStringLiteral("Type=\"(\\S+)\" Schema=\"\\S*\" Name=\"(\\S+)\""));
    QTextStream in(&file);
    while (!in.atEnd())
    {
        const QString line = in.readLine();
        if (!line.contains(QLatin1String("Object Type=\""), Qt::CaseInsensitive))
            continue;
        const QRegularExpressionMatch match = object.match(line);
        // An object line with its attributes in another order or spacing is passed over and the
        // search goes on.
        if (!match.hasMatch())
            continue;
        const QString name = javaClassFileName(match.captured(1), match.captured(2));
        // A name, never a path out of the Target folder.
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1String("..")))
            return QString();
        return name;
    }
    return QString();
}
