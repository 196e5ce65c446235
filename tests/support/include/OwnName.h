// A database object name of the running test's own, so that tests writing a target never share one
// at any -j: the stem, the process id and a short hash of the test's full name (within 63 characters,
// lower case for unquoted use on every server).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace MvTest
{

inline std::string OwnName(const std::string& stem)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string full = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "";
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : full)
        hash = (hash ^ c) * 16777619u;
    char tail[32];
    std::snprintf(tail, sizeof tail, "_%ld_%08x", static_cast<long>(getpid()), static_cast<unsigned>(hash));
    return stem.substr(0, 63 - std::string(tail).size()) + tail;
}

} // namespace MvTest
