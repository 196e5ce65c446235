// Runs one console child at a time with its input and output on pipes, hands each chunk of its
// output to a callback from a reader thread, and kills the child with every process it started.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MVEProcess.h"

// Receives one chunk of output; the receiver owns the text and deletes it.
using ConsoleOutputCallback = void (*)(void* context, char* text);

class CConsoleProcessManager
{
public:
    CConsoleProcessManager();
    // Kills a running tree, joins the reader and closes the pipes.
    virtual ~CConsoleProcessManager();

    CConsoleProcessManager(const CConsoleProcessManager&) = delete;
    CConsoleProcessManager& operator=(const CConsoleProcessManager&) = delete;

    void Reset();
    // Makes this process a child subreaper, so orphans of a run's tree stay findable; true.
    bool Create();
    // Stores the pair under the lock; (null, null) stops the delivery.
    void SetOutputCallback(ConsoleOutputCallback callback, void* context);
    // Starts the argument vector in folder (empty: the current one) with fresh pipes and a reader
    // thread; the child leads its own process group. False (error code set) when it cannot start.
    bool RunProgram(const std::vector<std::string>& args, const std::string& folder, int* errorCode);
    bool StartProgram(const std::vector<std::string>& args, const std::string& folder);
    // The exit code of an ended child (255 read as -1, -1 for a signal); false while it runs.
    bool GetExitCode(int* code);
    // Waits for the child to end and its output to be delivered.
    int WaitForEnd();
    // Reaps the child and joins the reader once every holder of the output is gone.
    void CloseProcessHandles();
    // Kills the child's group and every descendant: collected first, then SIGTERM, a short wait,
    // SIGKILL. False when nothing was started.
    bool KillProcessTree();
    bool ClosePipes();
    // Writes to the child's input; bytes written, -1 when no input is open.
    int WriteInput(const char* buffer, size_t count);
    pid_t GetProcessId() const { return m_pid; }

    // Sets a variable in the environment of the next started child only (secrets reach it so).
    void SetEnvironment(const std::string& name, const std::string& value);
    // How the last child ended (exit code and signal); false while it runs or when none started.
    bool GetStatus(Mve::MVProcessStatus* status);

    // Largest chunk handed to the callback.
    static constexpr size_t kReadSize = 16383;

private:
    void ReaderThreadProc(int out, int err);
    void JoinReader();

    std::mutex m_lock;
    ConsoleOutputCallback m_callback = nullptr;
    void* m_context = nullptr;
    std::unique_ptr<Mve::MVEProcess> m_process;
    std::thread m_reader;
    pid_t m_pid = 0;
    std::vector<std::pair<std::string, std::string>> m_environment;
    std::atomic<bool> m_readerDone{true};
};

// Kills the process group of pid and every descendant found in /proc; true when pid was valid.
bool TerminateProcessTree(pid_t pid);
// The descendants of pid (children first found by their parent ids in /proc).
std::vector<pid_t> CollectDescendants(pid_t pid);
