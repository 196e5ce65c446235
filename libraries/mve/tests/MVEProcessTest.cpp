// Tests of the spawn layer and the process manager through a real child program.
#include "MVEProcess.h"
#include "TestPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Mve;

namespace
{
// The length comes from buffer.size and not from a terminator, so a payload with zero bytes inside
// is compared whole.
std::string Text(const MVBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.data), static_cast<size_t>(buffer.size));
}

// Sizes the buffer to the text exactly, so whatever an earlier reply left in it does not travel
// with the next request.
void Fill(MVBuffer& buffer, const std::string& text)
{
    buffer.Resize(static_cast<unsigned>(text.size()));
    // An empty text skips the copy because memcpy needs valid pointers even for a length of zero.
    if (!text.empty())
        std::memcpy(buffer.data, text.data(), text.size());
}

// The parent's answer to the child's requests: "parent:" + text + payload.
int ParentAnswer(EventRecord* record, void* userData)
{
    // The user data is the segment that Parent's constructor hands to SetCallback.
    auto* segment = static_cast<MVBoostSharedMemory*>(userData);
    MVBuffer payload;
    segment->ReadBuffer(&payload, record->payloadName);
    const std::string reply = "parent:" + std::string(record->text) + ":" + Text(payload);
    // The reply goes under the same name the request came from and replaces it, so the request has
    // to be read first. The sender then finds the reply in its payload buffer.
    segment->WriteBlock(reply.data(), static_cast<unsigned>(reply.size()), record->payloadName);
    return 0;
}

// A parent with its own record served in a thread and the peer started as "serve".
struct Parent
{
    // The order matters: the segment must exist before its pointer becomes the callback's user
    // data, and the callback must be set before the server thread starts, or an early request
    // could be served without it. The default size is 8 << 20 = 8388608 bytes.
    explicit Parent(const std::string& name, unsigned size = 8u << 20)
    {
        // EXPECT and not ASSERT, since a fatal assertion returns from its function with a
        // statement that a constructor does not allow.
        EXPECT_TRUE(manager.CreateSharedMemory(name.c_str(), size));
        manager.SetCallback(&ParentAnswer, manager.segment.get());
        manager.StartServer("ParentEvent", true);
    }
    // Start must succeed before the client connects, because the child is the one that serves the
    // "ChildEvent" record. False means either that the child did not start serving or that its
    // record was not found.
    bool StartChild()
    {
        if (!manager.Start({TestPeerPath(), "serve"}))
            return false;
        return manager.ConnectClient("ChildEvent") != nullptr;
    }
    MVEProcessManager manager;
};

// Reads to the end of the stream without asking for a size, which files under /proc report as
// zero. A file that cannot be opened gives an empty string, which the polling loop for the command
// line takes as "not yet".
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(MVEProcess, ExitCodesAndSignalsAsCallersReadThem)
{
    // The exit code is what Wait returns; the signal and the success flag are read from the status
    // afterwards.
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        int signal;
        bool succeeded;
    };
    // An exit code of 255 is read as -1, while 3 stays 3. A child ended by a signal gives -1 as
    // well, so only the signal field tells the two apart: 0 for the first, SIGTERM for the second.
    const std::vector<Case> cases = {
        {{"exit", "0"}, 0, 0, true},
        {{"exit", "3"}, 3, 0, false},
        {{"exit", "255"}, -1, 0, false},
        {{"signal"}, -1, SIGTERM, false},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> args = {TestPeerPath()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        MVEProcess process;
        process.Start(args);
        EXPECT_EQ(process.Wait(), c.exitCode) << c.args[0];
        const MVProcessStatus status = process.GetStatus();
        EXPECT_TRUE(status.ended);
        EXPECT_EQ(status.signal, c.signal) << c.args[0];
        EXPECT_EQ(status.Succeeded(), c.succeeded) << c.args[0];
        EXPECT_FALSE(process.IsRunning());
        // The system lets a child be reaped only once, so the second answer has to come from the
        // status kept by the first wait.
        EXPECT_EQ(process.Wait(), c.exitCode) << "a second wait answers the same";
    }
}

TEST(MVEProcess, ArgumentsReachTheChildAsTheyAreWithoutAShell)
{
    // This file comes into being only if a shell interprets one of the arguments below, each of
    // which tries a different way to run touch.
    const std::string marker = "/tmp/" + UniqueName("shell_ran");
    // Besides the three touch commands, the list covers a space, quotes and shell operators, an
    // empty argument and a slash option with a space in its value.
    const std::vector<std::string> given = {"two words",
                                            "$(touch " + marker + ")",
                                            "`touch " + marker + "`",
                                            "; touch " + marker,
                                            "'\"|&<>*?\\",
                                            "",
                                            "/NAME=a b/c"};
    std::vector<std::string> args = {TestPeerPath(), "args"};
    args.insert(args.end(), given.begin(), given.end());
    std::string output;
    const MVProcessStatus status = RunProcessCapture(args, MVProcessOptions(), &output, nullptr);
    ASSERT_TRUE(status.Succeeded());
    std::vector<std::string> received;
    // The peer ends each argument with a zero byte. An empty argument therefore shows as two zeros
    // in a row: "a\0\0b\0" splits into "a", "" and "b". Bytes after the last zero would be
    // dropped.
    for (size_t start = 0, end; (end = output.find('\0', start)) != std::string::npos; start = end + 1)
        received.push_back(output.substr(start, end - start));
    EXPECT_EQ(received, given);
    // A nonzero result of access means that the marker file does not exist.
    EXPECT_NE(access(marker.c_str(), F_OK), 0);
}

TEST(MVEProcess, PasswordGoesThroughTheEnvironmentNotTheCommandLine)
{
    const std::string secret = "s3cr3t-Pw";
    MVEProcess process;
    process.SetEnvironment("MV_TEST_PASSWORD", secret);
    // Input is a pipe that stays open until Communicate, which keeps the child alive while its
    // command line is read.
    process.SetStreams(MVStream::Pipe, MVStream::Pipe, MVStream::Inherit);
    process.Start({TestPeerPath(), "env", "MV_TEST_PASSWORD"});
    // The child waits for its input to end, so its command line can be read meanwhile (once the
    // kernel has set it up: the parent may resume a moment before).
    std::string cmdline;
    // Tries up to 1000 times with a pause of 1 ms, so a command line that stays empty ends the
    // loop after about a second and fails the next check.
    for (int i = 0; i < 1000 && cmdline.empty(); ++i)
    {
        cmdline = ReadFile("/proc/" + std::to_string(process.GetPid()) + "/cmdline");
        if (cmdline.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // This check has to come with the next one: an empty command line would also contain no
    // secret. The zero bytes between the arguments do not stop std::string::find.
    EXPECT_NE(cmdline.find("MV_TEST_PASSWORD"), std::string::npos);
    EXPECT_EQ(cmdline.find(secret), std::string::npos);
    std::string output;
    // The empty input closes the child's input, upon which it prints the variable and ends. Output
    // may arrive in several pieces, so the callback appends; it ignores the stream number because
    // only standard output is piped.
    process.Communicate("", [&](int, const char* data, size_t length) { output.append(data, length); });
    EXPECT_EQ(output, secret);
    EXPECT_TRUE(process.GetStatus().Succeeded());
}

TEST(MVEProcess, PipesCarryLargeInputAndOutputToTheCallback)
{
    // One MiB is far more than a pipe holds by default on Linux (64 KiB). If the parent wrote all
    // input before reading any output, parent and child would each block on a full pipe.
    std::string input(1 << 20, '\0');
    // The fixed seed gives the same bytes in each run, with zeros and non-text values among them.
    std::mt19937 random(7);
    for (char& c : input)
        c = static_cast<char>(random());
    MVProcessOptions options;
    options.input = MVStream::Pipe;
    options.inputText = input;
    std::string output, error;
    const MVProcessStatus status = RunProcessCapture({TestPeerPath(), "cat"}, options, &output, &error);
    ASSERT_TRUE(status.Succeeded());
    // Comparing inside EXPECT_TRUE keeps a failure from printing a megabyte of binary data.
    EXPECT_TRUE(output == input);
    EXPECT_EQ(error, "done\n");
}

TEST(MVEProcess, WorkingFolderAndStartFailures)
{
    std::string output;
    MVProcessOptions options;
    options.workingFolder = "/tmp";
    ASSERT_TRUE(RunProcessCapture({TestPeerPath(), "pwd"}, options, &output, nullptr).Succeeded());
    EXPECT_EQ(output, "/tmp");

    MVProcessStatus status;
    // The result tells whether the program could be started and not whether it succeeded: an exit
    // code of 4 still gives true, and the missing program below gives false.
    EXPECT_TRUE(RunProcessAndWait({TestPeerPath(), "exit", "4"}, "/", &status));
    EXPECT_EQ(status.exitCode, 4);
    EXPECT_FALSE(RunProcessAndWait({"/nonexistent/program", "x"}, "", &status));
    EXPECT_FALSE(status.started);

    MVEProcess process;
    try
    {
        process.Start({"no-such-program-here", "a b"});
        // FAIL returns from the test, so the checks after the handler run only when Start has
        // thrown.
        FAIL() << "started";
    }
    catch (MVException* e)
    {
        // Exceptions are thrown as raw pointers, so the handler gives this one an owner before any
        // check.
        MVExceptionPtr owned(e);
        EXPECT_EQ(e->GetCode(), -994);
        // Only the argument with a space is quoted in the message.
        EXPECT_STREQ(e->GetMessage(), "resource unavailable: no-such-program-here \"a b\"");
        EXPECT_STREQ(e->GetFile(), "MVEProcess");
    }
    // A process that never started has nothing to wait for, so Wait answers -1 at once.
    EXPECT_EQ(process.Wait(), -1);
}

TEST(MVEProcess, KillGroupReachesTheChildsChildrenToo)
{
    MVEProcess process;
    // The leader of a new group has a pid equal to the group's id, which is why GetPid can serve
    // below for pgrep -g and for kill with a negative number.
    process.SetNewProcessGroup(true);
    // A shell without job control leaves its background child in its own group, so the group holds
    // two processes: the shell and sleep.
    process.Start({"sh", "-c", "sleep 30 & wait"});
    const pid_t group = process.GetPid();
    // Until the shell's own child runs in its group.
    const std::string childInGroup = "pgrep -g " + std::to_string(group) + " sleep >/dev/null";
    for (int i = 0; i < 100 && system(childInGroup.c_str()) != 0; ++i)
        usleep(20000);
    // The loop also ends when its 100 tries of 20 ms run out, so the condition is checked again
    // here. Without sleep in the group, the test would prove nothing about grandchildren.
    ASSERT_EQ(0, system(childInGroup.c_str()));
    EXPECT_TRUE(process.KillGroup(SIGKILL));
    process.Wait();
    bool gone = false;
    // Wait reaps the shell only. The killed sleep is reaped by whichever process inherits it, and
    // the group exists until then, so its end has to be polled for.
    for (int i = 0; i < 100 && !gone; ++i)
    {
        // Signal 0 delivers nothing and only asks whether the group still has a process.
        gone = kill(-group, 0) != 0;
        if (!gone)
            usleep(20000);
    }
    EXPECT_TRUE(gone);
    EXPECT_FALSE(process.KillGroup(SIGKILL));

    MVEProcess plain;
    plain.Start({"sleep", "5"});
    // This child shares the test's own process group, so KillGroup has to refuse. Kill then ends
    // the child alone, and Wait does not last the 5 seconds.
    EXPECT_FALSE(plain.KillGroup(SIGKILL));
    EXPECT_TRUE(plain.Kill(SIGKILL));
    plain.Wait();
}

TEST(MVEProcessManager, RequestsBothWaysAndStopEndsTheChild)
{
    const std::string name = UniqueName("roundtrip");
    // A live segment of the requested name: the child must get the numbered one.
    MVBoostSharedMemory squatter;
    ASSERT_TRUE(squatter.Create(name.c_str(), 65536));
    pid_t child = 0;
    {
        // The inner scope ends the manager before the checks on what it leaves behind.
        Parent parent(name);
        EXPECT_EQ(parent.manager.segment->GetName(), name + "1");
        ASSERT_TRUE(parent.StartChild());
        // Kept in a variable because the process object is gone once the manager ends, and the pid
        // is still needed for the last check.
        child = parent.manager.GetProcess()->GetPid();
        struct stat info;
        ASSERT_EQ(stat(("/dev/shm/" + name + "1").c_str(), &info), 0);
        // The mask drops the file type bits and leaves the permissions: read and write for the
        // owner only.
        EXPECT_EQ(info.st_mode & 0777, 0600u);

        MVBuffer payload;
        // The child answers code 3 with the name of its segment, which shows that it opened the
        // numbered one and not the squatter's.
        ASSERT_TRUE(parent.manager.eventClient->Send(3, "", &payload));
        EXPECT_EQ(Text(payload), name + "1");

        // From an empty payload to 1 MiB, so that consecutive requests both grow and shrink the
        // shared block.
        const unsigned sizes[] = {0, 1, 127, 4096, 65536, 1u << 20};
        std::vector<std::string> requests, replies;
        std::mt19937 random(1);
        for (unsigned size : sizes)
        {
            std::string request(size, '\0'), reply(size, '\0');
            for (unsigned k = 0; k < size; ++k)
            {
                request[k] = static_cast<char>(random());
                // The child is expected to answer with each byte inverted, 0x0F becoming 0xF0,
                // followed by the request's text. An echoed or stale request thus cannot pass for
                // a reply.
                reply[k] = static_cast<char>(~request[k]);
            }
            requests.push_back(request);
            replies.push_back(reply);
        }
        for (int i = 0; i < 1000; ++i)
        {
            const std::string text = "request " + std::to_string(i);
            // Send replaces the payload with the reply, so it is filled anew each time. The 6 is
            // the number of sizes: request 5 carries 1 MiB and request 6 is empty again.
            Fill(payload, requests[i % 6]);
            ASSERT_TRUE(parent.manager.eventClient->Send(1, text.c_str(), &payload)) << i;
            ASSERT_TRUE(Text(payload) == replies[i % 6] + text) << i;
        }

        // The child asks the parent while it serves the parent's request.
        Fill(payload, "question");
        // This thread is blocked in Send until the child answers, so the child's own question has
        // to be served by the thread that StartServer began. ParentAnswer puts "parent:" before
        // the child's text "from child" and adds the payload "question".
        ASSERT_TRUE(parent.manager.eventClient->Send(2, "", &payload));
        EXPECT_EQ(Text(payload), "parent:from child:question");

        // With a client connected, Stop ends the child with exit code 0 and no signal.
        parent.manager.Stop();
        const MVProcessStatus status = parent.manager.GetProcess()->GetStatus();
        EXPECT_TRUE(status.Succeeded());
        EXPECT_FALSE(parent.manager.eventClient->Send(1, "after stop", &payload));
    }
    EXPECT_FALSE(ShmExists(name + "1"));
    // A child that had ended but was not reaped would still be found by signal 0.
    EXPECT_NE(kill(child, 0), 0) << "the child was reaped";
    squatter.Close();
    EXPECT_FALSE(ShmExists(name));
}

TEST(MVEProcessManager, KilledChildMakesSendFalseWithinTwoSeconds)
{
    const std::string name = UniqueName("killed");
    {
        Parent parent(name);
        ASSERT_TRUE(parent.StartChild());
        MVBuffer payload;
        Fill(payload, "x");
        // A request that succeeds first shows that the channel works, so the later false can only
        // come from the kill.
        ASSERT_TRUE(parent.manager.eventClient->Send(1, "", &payload));
        ASSERT_TRUE(parent.manager.GetProcess()->Kill(SIGKILL));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(parent.manager.eventClient->Send(1, "", &payload));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        // No Wait was called here, yet the status already knows how the child ended.
        EXPECT_EQ(parent.manager.GetProcess()->GetStatus().signal, SIGKILL);
    }
    EXPECT_FALSE(ShmExists(name)) << "the creator removes the segment the killed child kept";
}

TEST(MVEProcessManager, ChildEndingBeforeItAnnouncesMakesStartFalseDespiteEarlierPosts)
{
    Parent parent(UniqueName("early"));
    // Posts left from an earlier run must not count for this child.
    auto* started =
        static_cast<std::atomic<int32_t>*>(parent.manager.segment->AllocateBlock(4, "ProcessStarted"));
    // Three posts are waiting. If Start counted them, it would take one and return true for a
    // child that has already ended.
    started->store(3);
    EXPECT_FALSE(parent.manager.Start({TestPeerPath(), "exit-before"}));
    EXPECT_EQ(parent.manager.GetProcess()->GetStatus().exitCode, 3);

    // Restart brings a serving child and reconnects the client to its record.
    EXPECT_TRUE(parent.manager.Restart({TestPeerPath(), "serve"}));
    EXPECT_EQ(parent.manager.ConnectClient("ChildEvent") != nullptr, true);
    // No ConnectClient follows this restart, so the Send below reaches the new child only if
    // Restart has renewed the connection itself.
    ASSERT_TRUE(parent.manager.Restart({TestPeerPath(), "serve"}));
    MVBuffer payload;
    ASSERT_TRUE(parent.manager.eventClient->Send(3, "", &payload));
    EXPECT_EQ(Text(payload), parent.manager.segment->GetName());
    parent.manager.Stop();
    EXPECT_TRUE(parent.manager.GetProcess()->GetStatus().Succeeded());
}

TEST(MVEProcessManager, StopWithoutAConnectedClientEndsTheChildBySignal)
{
    Parent parent(UniqueName("unconnected"));
    ASSERT_TRUE(parent.manager.Start({TestPeerPath(), "serve"}));
    // No ConnectClient was called, so there is no client through which to ask the child to end,
    // and Stop falls back on SIGTERM.
    parent.manager.Stop();
    EXPECT_EQ(parent.manager.GetProcess()->GetStatus().signal, SIGTERM);
}

TEST(MVEProcessManager, ManagerEndedRightAfterItsServerThreadStartsEndsThatThread)
{
    // The stop request must reach a server thread that has not yet begun to serve.
    for (int round = 0; round < 200; ++round)
    {
        // The manager is destroyed at the end of the lambda, so the future becomes ready only
        // after its destructor has returned.
        auto ended = std::async(std::launch::async,
                                [round]()
                                {
                                    MVEProcessManager manager;
                                    ASSERT_TRUE(manager.CreateSharedMemory(
                                        UniqueName("quickend" + std::to_string(round)).c_str(), 1u << 20));
                                    manager.StartServer("ParentEvent", true);
                                });
        // The destructor of a future from std::async waits for its thread. Leaving the test
        // normally would therefore hang too, which is why the process ends without running
        // destructors.
        if (ended.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
        {
            ADD_FAILURE() << "the manager's end waits for its server thread (round " << round << ")";
            std::_Exit(1); // the waiting thread cannot be joined
        }
    }
}

TEST(MVBoostSharedMemory, SegmentOfADeadCreatorIsTakenOver)
{
    const std::string name = UniqueName("stale");
    std::string output;
    // The peer creates the segment and ends without removing it, so the name outlives its creator.
    ASSERT_TRUE(
        RunProcessCapture({TestPeerPath(), "stale", name}, MVProcessOptions(), &output, nullptr).Succeeded());
    EXPECT_EQ(output, name);
    ASSERT_TRUE(ShmExists(name));
    MVBoostSharedMemory segment;
    ASSERT_TRUE(segment.Create(name.c_str(), 65536));
    // The plain name, without a number, shows that the old segment was replaced; the creator's pid
    // is now this process's.
    EXPECT_EQ(segment.GetName(), name);
    EXPECT_EQ(segment.GetCreatorPid(), getpid());
    segment.Close();
    EXPECT_FALSE(ShmExists(name));
}

TEST(MVEProcessManager, ChildStopsServingWhenItsParentDies)
{
    const std::string name = UniqueName("orphan");
    // The orphaned child is handed to this process, which can then see how it ended.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    std::string output;
    ASSERT_TRUE(RunProcessCapture({TestPeerPath(), "orphan", name}, MVProcessOptions(), &output, nullptr)
                    .Succeeded());
    // The peer prints the pid of the child it leaves behind.
    const pid_t child = static_cast<pid_t>(std::stoi(output));
    int raw = 0;
    pid_t done = 0;
    for (int i = 0; i < 5000 && done == 0; ++i)
    {
        // Gives 0 while the child runs, its pid once it has ended and -1 on an error. An error
        // ends the loop as well and fails the comparison with the pid.
        done = waitpid(child, &raw, WNOHANG);
        if (done == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Reset before the assertion, which may return from the test and would leave the setting on
    // for the tests that follow.
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_EQ(done, child) << "the child still serves";
    // The child must have ended by itself with code 6, not by a signal.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 6);

    // The dead parent's segment is taken over, not numbered around.
    MVBoostSharedMemory segment;
    ASSERT_TRUE(segment.Create(name.c_str(), 65536));
    EXPECT_EQ(segment.GetName(), name);
    segment.Close();
    EXPECT_FALSE(ShmExists(name));
}
