// Where the tests find the read-only shared test data: the first "shared/testdata" folder beside the
// source tree or above it; the Access sample file is MV_ACCESS_FILE, else access/nwind.mdb there.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace MvTest
{

// The path of relative in the first shared/testdata folder beside the source tree or above it
// that holds it, or an empty text.
inline std::string SharedTestData(const std::string& relative)
{
    std::string folder = MV_SOURCE_DIR;
    for (int up = 0; up < 4; ++up)
    {
        folder += "/..";
        const std::string path = folder + "/shared/testdata/" + relative;
        struct stat st;
        if (::stat(path.c_str(), &st) == 0)
            return path;
    }
    return std::string();
}

inline std::string AccessTestFile(const char* file = "nwind.mdb")
{
    if (const char* set = std::getenv("MV_ACCESS_FILE"))
        if (*set != '\0')
            return set;
    return SharedTestData(std::string("access/") + file);
}

} // namespace MvTest
