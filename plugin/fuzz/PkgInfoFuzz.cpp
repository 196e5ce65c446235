// PkgInfo.xml texts through the plug-in's reader: any bytes give nothing or the name of a Java class
// file, never a path.
#include "PkgInfo.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString name = pkgInfoClassName(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (name.isEmpty())
        return 0;
    if (!name.endsWith(QLatin1String(".java")) || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1String("..")))
    {
        std::fprintf(stderr, "pkg_info: not a class file name: %s\n", qPrintable(name));
        std::abort();
    }
    return 0;
}
