// The one way a test gives up for something this machine lacks (a tool, a file, a program, the test
// servers): outside CI it skips and says why; with CI=true it fails with the same reason, since CI
// installs everything a test needs (scripts/setup.sh).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace MvTest
{

// True when CI=true is in the environment.
inline bool RunningInCi()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

} // namespace MvTest

// Skips (outside CI) or fails (in CI) the running test, naming what is missing; returns from the test.
#define MV_SKIP_MISSING(reason)                                                                              \
    do                                                                                                       \
    {                                                                                                        \
        if (::MvTest::RunningInCi())                                                                         \
            GTEST_FAIL() << "missing in CI: " << reason;                                                     \
        else                                                                                                 \
            GTEST_SKIP() << reason;                                                                          \
    } while (false)
