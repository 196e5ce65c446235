// The sweep of test folders left by runs that ended without their TearDown.
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(EndedRunFolders, OnlyOldFoldersOfEndedProcessesGo)
{
    // A process that has ended: its pid names no running process (until the system reuses it).
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string prefix = "mv_sweep_" + std::to_string(getpid()) + "_";
    const fs::path base = fs::temp_directory_path();
    const fs::path endedOld = base / (prefix + std::to_string(child) + "_old");
    const fs::path endedNew = base / (prefix + std::to_string(child) + "_new");
    const fs::path runningOld = base / (prefix + std::to_string(getpid()) + "_old");
    const fs::path notAPid = base / (prefix + "x_old");
    for (const fs::path& folder : {endedOld, endedNew, runningOld, notAPid})
        fs::create_directories(folder / "inner");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const fs::path& folder : {endedOld, runningOld, notAPid})
        fs::last_write_time(folder, old);

    MvMigravaTest::RemoveFoldersOfEndedRuns(prefix);

    EXPECT_FALSE(fs::exists(endedOld));
    EXPECT_TRUE(fs::exists(endedNew));
    EXPECT_TRUE(fs::exists(runningOld));
    EXPECT_TRUE(fs::exists(notAPid));
    for (const fs::path& folder : {endedOld, endedNew, runningOld, notAPid})
        fs::remove_all(folder);
}
