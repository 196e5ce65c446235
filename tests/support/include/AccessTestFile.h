// Where the tests find the Access sample file (read-only shared test data): MV_ACCESS_FILE, else
// testdata/access/nwind.mdb in the first "shared" folder beside the source tree or above it.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace MvTest
{

inline std::string AccessTestFile(const char* file = "nwind.mdb")
{
    if (const char* set = std::getenv("MV_ACCESS_FILE"))
        if (*set != '\0')
            return set;
    std::string folder = MV_SOURCE_DIR;
    for (int up = 0; up < 4; ++up)
    {
        folder += "/..";
        const std::string path = folder + "/shared/testdata/access/" + file;
        struct stat st;
        if (::stat(path.c_str(), &st) == 0)
            return path;
    }
    return std::string();
}

} // namespace MvTest
