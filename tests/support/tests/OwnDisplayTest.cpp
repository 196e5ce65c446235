// The window tests' display script cleans after itself, and after a run that was killed: a folder
// whose owner is gone goes with the next start, one being made (no owner yet) stays.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "SkipWhenMissing.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

TEST(OwnDisplay, AKilledRunsFolderGoesWithTheNextStartAndEachRunRemovesItsOwn)
{
    if (std::system("command -v Xvfb >/dev/null") != 0)
        MV_SKIP_MISSING("Xvfb is not installed");
    MvTest::CTempFolder tmp("mv_owndisplay.");
    ASSERT_FALSE(tmp.Path().empty());
    // A process that has ended: its id names a killed run's folder.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    fs::create_directories(tmp.Path() / "mv-display.killed");
    std::ofstream(tmp.Path() / "mv-display.killed" / "owner") << gone << "\n";
    fs::create_directories(tmp.Path() / "mv-display.starting");

    const std::string command =
        "TMPDIR='" + tmp.Path().string() +
        "' '" MV_SOURCE_DIR "/scripts/own-display.sh' sh -c 'test -n \"$DISPLAY\" && ls -d " +
        tmp.Path().string() + "/mv-display.* | wc -l > " + tmp.Path().string() + "/during'";
    ASSERT_EQ(0, std::system(command.c_str()));
    std::ifstream during(tmp.Path() / "during");
    int folders = 0;
    during >> folders;
    // Its own and the one being made while the program ran.
    EXPECT_EQ(2, folders);
    EXPECT_FALSE(fs::exists(tmp.Path() / "mv-display.killed"));
    EXPECT_TRUE(fs::exists(tmp.Path() / "mv-display.starting"));
    int left = 0;
    for (const auto& entry : fs::directory_iterator(tmp.Path()))
        left += entry.path().filename().string().rfind("mv-display.", 0) == 0;
    EXPECT_EQ(1, left);
}
