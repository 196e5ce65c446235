// File-name masks.
#include "FileMask.h"

#include <QRegExp>

// An empty mask, "*" and "*.*" accept every name, even one without a dot; another mask must match
// the whole name.
bool matchesFileMask(const QString& fileName, const QString& mask)
{
    const QString pattern = mask.trimmed();
    if (pattern.isEmpty() || pattern == "*" || pattern == "*.*")
        return true;
    QRegExp wildcard(pattern, Qt::CaseInsensitive, QRegExp::WildcardUnix);
    return wildcard.exactMatch(fileName);
}
