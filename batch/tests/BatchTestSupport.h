// Runs build/bin's MigravaBatch as the import scripts do: in a folder of its own, standard input
// not a terminal, the password only in the environment.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MVEProcess.h"
#include "MVVersion.h"
#include "TestConnection.h"
#include "TestFolder.h"

namespace MvBatchTest
{

const std::string kBatchProgram = MV_BIN_DIR "/MigravaBatch";

struct BatchRun
{
    int exitCode = 0; // 255 reads as -1
    int signal = 0;
    std::string output;
};

// "MigravaBatch a.b Build n" of this build, with the title.
inline std::string BannerLine()
{
    return "\nMigravaBatch " + std::to_string(MV_VERSION_MAJOR) + "." + std::to_string(MV_VERSION_MINOR) +
           " Build " + std::to_string(MV_VERSION_PATCH << 16) + " - Migrava SQL Batch Utility.";
}

using MvTest::ReadFileBytes;

class BatchFolderTest : public MvTest::CTestFolderTest
{
protected:
    // The program with the arguments; environment entries are added to the test's own.
    BatchRun Run(const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& environment = {},
                 const std::string& program = kBatchProgram)
    {
        std::vector<std::string> all = {program};
        all.insert(all.end(), args.begin(), args.end());
        Mve::MVProcessOptions options;
        options.workingFolder = m_folder.string();
        options.environment = environment;
        BatchRun run;
        const Mve::MVProcessStatus status = Mve::RunProcessCapture(all, options, &run.output, nullptr);
        EXPECT_TRUE(status.started);
        run.exitCode = status.exitCode;
        run.signal = status.signal;
        return run;
    }

    // The test login's password for the servers, as the scripts hand it over.
    static std::vector<std::pair<std::string, std::string>> PasswordEnvironment()
    {
        return {{"MIGRAVA_PASSWORD", MvTest::EnvText("MV_TEST_PASSWORD")}};
    }
};

} // namespace MvBatchTest
