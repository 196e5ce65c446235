// File-name masks as users type them: input is "<mask>\n<name>". Any mask is matched without a
// fault; "*.*" takes every name, and a mask without wildcard characters takes its own name in
// any case
// (names of letters, digits, dots, blanks and dashes).
#include "FileMask.h"

#include <QRegExp>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const int cut = text.indexOf('\n');
    const QString mask = cut < 0 ? text : text.left(cut);
    const QString name = cut < 0 ? QString() : text.mid(cut + 1);
    matchesFileMask(name, mask);
    if (!matchesFileMask(name, "*.*"))
        std::abort();
    const QString plain = mask.trimmed();
    if (plain.contains(QRegExp("^[A-Za-z0-9._ -]+$")) && !matchesFileMask(plain.toUpper(), plain))
        std::abort();
    return 0;
}
