// Where the tests find their child program, and names unique to one test run.
#pragma once

#include <string>

#include <unistd.h>

inline std::string TestPeerPath()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + "mve_test_peer";
}

inline std::string UniqueName(const std::string& what)
{
    return "mvtest_" + what + "_" + std::to_string(getpid());
}

inline bool ShmExists(const std::string& name)
{
    return access(("/dev/shm/" + name).c_str(), F_OK) == 0;
}
