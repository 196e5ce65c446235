// The console-process runner with real children: ordered chunked delivery, runs in turn on one
// manager, and killing of whole trees (a grandchild holding the output, a member in its own session).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CConsoleProcessManager.h"

namespace
{

// Filled on the reader thread while a test may be reading, hence the lock; after WaitForEnd the
// reader is joined and the text is read without it.
struct Collected
{
    std::mutex lock;
    std::string text;
    std::vector<size_t> chunks;
};

// Measures up to the first zero byte, so a chunk is counted in full only when the child prints
// none.
void Collect(void* context, char* text)
{
    auto* c = static_cast<Collected*>(context);
    std::lock_guard<std::mutex> lock(c->lock);
    const size_t n = std::char_traits<char>::length(text);
    c->text += text;
    c->chunks.push_back(n);
    delete[] text;
}

// A zombie counts as gone: it has ended and merely waits to be reaped.
bool Gone(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return true;
    const size_t close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

std::vector<pid_t> Pids(const std::string& text)
{
    std::istringstream in(text);
    std::vector<pid_t> pids;
    for (pid_t pid; in >> pid;)
        pids.push_back(pid);
    return pids;
}

} // namespace

TEST(ConsoleProcessManager, DeliversAMebibyteInOrderInChunksAndServesTwoRuns)
{
    CConsoleProcessManager manager;
    ASSERT_TRUE(manager.Create());
    Collected first;
    manager.SetOutputCallback(&Collect, &first);
    // One write of 1 MiB (printable, so the zero-terminated chunks carry it whole).
    const std::string script =
        "import sys\nsys.stdout.buffer.write(bytes(65 + i % 26 for i in range(1 << 20)))\n";
    // 64 full chunks of 16383 carry 1048512 bytes and leave 64, so this output takes at least 65
    // callbacks.
    ASSERT_TRUE(manager.StartProgram({"python3", "-c", script}, ""));
    EXPECT_EQ(0, manager.WaitForEnd());
    std::string expected;
    for (size_t i = 0; i < (1u << 20); ++i)
        expected += static_cast<char>(65 + i % 26);
    // Compared as a bool so that a failure prints the length, not two texts of a mebibyte.
    EXPECT_TRUE(first.text == expected) << first.text.size();
    for (size_t n : first.chunks)
        EXPECT_LE(n, CConsoleProcessManager::kReadSize);
    manager.CloseProcessHandles();

    // The first reader is joined by now, so no chunk of the first run can land in this object.
    Collected second;
    manager.SetOutputCallback(&Collect, &second);
    ASSERT_TRUE(manager.StartProgram({"/bin/sh", "-c", "read line; echo \"got $line\"; exit 3"}, ""));
    EXPECT_EQ(6, manager.WriteInput("typed\n", 6));
    EXPECT_EQ(3, manager.WaitForEnd());
    EXPECT_EQ("got typed\n", second.text);
    manager.SetOutputCallback(nullptr, nullptr);
    manager.CloseProcessHandles();
    EXPECT_FALSE(manager.StartProgram({"/nonexistent/program"}, ""));
}

TEST(ConsoleProcessManager, KillsATreeOfThreeLevelsWithAMemberInItsOwnSession)
{
    CConsoleProcessManager manager;
    ASSERT_TRUE(manager.Create());
    Collected out;
    manager.SetOutputCallback(&Collect, &out);
    // The outer shell prints its own id as $$; the inner shell and the sleep under setsid are
    // printed by their parents as $!. setsid moves that sleep out of the child's group, so the
    // chain of parent ids has to lead to it.
    ASSERT_TRUE(manager.StartProgram(
        {"/bin/sh", "-c", "sh -c 'setsid sleep 301 & echo $!; sleep 302' & echo $!; echo $$; sleep 303"},
        ""));
    std::vector<pid_t> pids;
    // The three ids can arrive in any order and in separate chunks; 500 steps of 10 ms allow about
    // 5 s for them.
    for (int i = 0; i < 500 && pids.size() < 3; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::lock_guard<std::mutex> lock(out.lock);
        pids = Pids(out.text);
    }
    ASSERT_EQ(3u, pids.size()) << out.text;
    ASSERT_TRUE(manager.KillProcessTree());
    manager.CloseProcessHandles();
    for (int i = 0; i < 200; ++i)
    {
        bool all = true;
        for (pid_t pid : pids)
            all = all && Gone(pid);
        if (all)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (pid_t pid : pids)
        EXPECT_TRUE(Gone(pid)) << pid;
}

TEST(ConsoleProcessManager, DestructionWhileAGrandchildHoldsTheOutputReturns)
{
    // Declared before the manager, so it outlives the reader thread that writes to it.
    Collected out;
    auto manager = std::make_unique<CConsoleProcessManager>();
    ASSERT_TRUE(manager->Create());
    manager->SetOutputCallback(&Collect, &out);
    // The shell exits at once, but the sleep keeps the inherited output open and the reader sees
    // no end of file. Joining the reader without a kill would last as long as the sleep, 304 s.
    ASSERT_TRUE(manager->StartProgram({"/bin/sh", "-c", "sleep 304 & echo $!"}, ""));
    std::vector<pid_t> pids;
    for (int i = 0; i < 500 && pids.empty(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::lock_guard<std::mutex> lock(out.lock);
        pids = Pids(out.text);
    }
    ASSERT_EQ(1u, pids.size());
    // Runs on another thread so that the wait can be timed: 20 s is far below 304 s, which tells a
    // kill from waiting for the sleep to end.
    auto destroyed = std::async(std::launch::async, [&] { manager.reset(); });
    ASSERT_EQ(std::future_status::ready, destroyed.wait_for(std::chrono::seconds(20)));
    for (int i = 0; i < 200 && !Gone(pids[0]); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(Gone(pids[0]));
}
