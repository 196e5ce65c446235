// The object lines of a PkgInfo.xml and the Java class files they name.
#include "PkgInfo.h"

#include <QRegularExpression>
#include <QString>
#include <QTextStream>

// Searches on from the end of each replacement, so inserted text is not matched again. With
// "_([a-z]?)", get_emp_data becomes getEmpData: "_e" turns into "E" and "_d" into "D".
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
        from = at + upper.size();
        // An empty match would be found again at the same place for ever, so the search steps on
        // by one character.
        if (match.capturedLength() == 0)
            ++from;
        if (from > text.size())
            break;
        match = expression.match(text, from);
    }
}

QString javaClassFileName(const QString& type, const QString& name)
{
    // Lower case comes first because the underscore pattern captures only a to z: GET_EMP left as
    // it is would give GETEMP.
    QString s = name.toLower();
    upperCaseCaptures(s, QStringLiteral("_([a-z]?)"));
    upperCaseCaptures(s, QStringLiteral("\\b(\\w)"));
    if (type == QLatin1String("Proc"))
        s += QStringLiteral("Procedure");
    else if (type == QLatin1String("Func"))
        s += QStringLiteral("Function");
    else if (type == QLatin1String("Trg"))
        s += QStringLiteral("Trigger");
    // A type other than these three adds no suffix.
    return s + QStringLiteral(".java");
}

QString pkgInfoClassName(const QByteArray& text)
{
    // Wants the three attributes in this order, one space apart and in this letter case; a marked
    // line that differs is skipped.
    const QRegularExpression object(QStringLiteral("Type=\"(\\S+)\" Schema=\"\\S*\" Name=\"(\\S+)\""));
    QTextStream in(text);
    while (!in.atEnd())
    {
        const QString line = in.readLine();
        if (!line.contains(QLatin1String("Object Type=\""), Qt::CaseInsensitive))
            continue;
        const QRegularExpressionMatch match = object.match(line);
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
