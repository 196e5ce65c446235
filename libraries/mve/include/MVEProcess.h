// Child processes of the system library: the one spawn layer every program and library uses
// (argument vectors, never a shell), and the process manager that holds a shared-memory request
// channel with a child.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "MVESharedMemory.h"
#include "MVEThread.h"

namespace Mve
{

// How a child ended, as callers read it.
struct MVProcessStatus
{
    bool started = false; // the program was started
    bool ended = false;   // it has ended and was reaped
    int exitCode = -1;    // its exit code, 255 read as -1; -1 when it died by a signal or is unknown
    int signal = 0;       // the signal that ended it, 0 when none
    // Ended by exit code 0; a child killed by a signal has failed.
    bool Succeeded() const { return started && ended && signal == 0 && exitCode == 0; }
};

// What a child's standard stream is joined to.
enum class MVStream
{
    Inherit, // the caller's own stream
    Null,    // /dev/null
    Pipe     // a pipe to the caller (see MVEProcess::Communicate)
};

// Receives output of a child as it comes: stream 1 is standard output, 2 standard error.
using MVOutputCallback = std::function<void(int stream, const char* data, size_t length)>;

// One child process.
class MVEProcess
{
public:
    MVEProcess() = default;
    // Closes the pipes and reaps a child that has ended; a running child is neither waited for
    // nor killed.
    virtual ~MVEProcess();

    MVEProcess(const MVEProcess&) = delete;
    MVEProcess& operator=(const MVEProcess&) = delete;

    // Starts args[0] (searched in PATH when it holds no "/") with the argument vector `args`, no
    // shell involved. Throws MVException* (-994, "resource unavailable: %s" with the arguments)
    // when it cannot be started.
    void Start(const std::vector<std::string>& args);
    // Waits for the child to end; its exit code as callers read it (see MVProcessStatus), -1 when
    // nothing was started.
    int Wait();

    // Settings for the next Start.
    // Sets a variable in the child's environment (the way secrets reach a child).
    void SetEnvironment(const std::string& name, const std::string& value);
    // The child's working folder (empty: the caller's).
    void SetWorkingFolder(const std::string& folder) { m_folder = folder; }
    void SetStreams(MVStream input, MVStream output, MVStream error);
    // The child leads a process group of its own (so the group can be signalled as one).
    void SetNewProcessGroup(bool on) { m_newGroup = on; }

    pid_t GetPid() const { return m_pid; }
    // True while the started child has not ended (reaps it when it has).
    bool IsRunning();
    MVProcessStatus GetStatus();
    // Sends `signal` to the child while it runs.
    bool Kill(int signal);
    // Sends `signal` to the child's whole process group (SetNewProcessGroup) while the child has
    // not been reaped; false for a child in the caller's group.
    bool KillGroup(int signal);

    // Writes `input` to the child's standard input pipe (then closes it) and hands what arrives on
    // its output and error pipes to `onOutput`, until both end or the child has ended; then waits.
    // Answers Wait's value. A child still running after the timeout is killed (SIGKILL).
    int Communicate(const std::string& input, const MVOutputCallback& onOutput);
    // Milliseconds Communicate gives the child (0, the default: no limit).
    void SetTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // The last Communicate killed the child at its timeout.
    bool TimedOut() const { return m_timedOut; }
    // The caller's ends of the pipes (-1 when not a pipe).
    int GetInputFd() const { return m_fds[0]; }
    int GetOutputFd() const { return m_fds[1]; }
    int GetErrorFd() const { return m_fds[2]; }
    void CloseInput();
    // How many bytes of the last Communicate's input reached the child.
    size_t GetInputWritten() const { return m_inputWritten; }

private:
    bool Reap(bool block);
    void ClosePipes();

    pid_t m_pid = 0;
    std::mutex m_statusLock;
    MVProcessStatus m_status;
    int m_fds[3] = {-1, -1, -1};
    MVStream m_streams[3] = {MVStream::Inherit, MVStream::Inherit, MVStream::Inherit};
    std::vector<std::pair<std::string, std::string>> m_environment;
    std::string m_folder;
    bool m_newGroup = false;
    size_t m_inputWritten = 0;
    int m_timeoutMs = 0;
    bool m_timedOut = false;
};

// Settings of a run through RunProcess.
struct MVProcessOptions
{
    std::string workingFolder;                                    // empty: the caller's
    std::vector<std::pair<std::string, std::string>> environment; // set in the child's environment
    MVStream input = MVStream::Null;
    MVStream output = MVStream::Inherit;
    MVStream error = MVStream::Inherit;
    std::string inputText; // written to standard input when input is a pipe
    bool newProcessGroup = false;
};

// Runs a program and waits for its end. `status.started` is false when it could not be started.
MVProcessStatus RunProcess(const std::vector<std::string>& args, const MVProcessOptions& options,
                           const MVOutputCallback& onOutput = MVOutputCallback());
// Runs a program with output and error collected into `output` and `error` (either may be null).
MVProcessStatus RunProcessCapture(const std::vector<std::string>& args, const MVProcessOptions& options,
                                  std::string* output, std::string* error);
// Runs a program in `folder` with empty standard streams and waits for its end; true when it was
// started (its exit code is in `status` when given).
bool RunProcessAndWait(const std::vector<std::string>& args, const std::string& folder,
                       MVProcessStatus* status = nullptr);
// The arguments as one text for messages and traces (each argument holding a blank is quoted).
std::string JoinArguments(const std::vector<std::string>& args);

// The channel between a program and its child over one segment. Parent: CreateSharedMemory,
// SetCallback, StartServer (own record, in a thread), Start (the child), ConnectClient (the child's
// record). Child: OpenSharedMemory (the last argument), SetCallback, ConnectClient (the parent's
// record), StartServer (own record; announces it through "ProcessStarted").
class MVEProcessManager
{
public:
    MVEProcessManager();
    // Ends the server thread, forgets the child (not waited for), removes the own record, closes
    // the segment.
    virtual ~MVEProcessManager();

    MVEProcessManager(const MVEProcessManager&) = delete;
    MVEProcessManager& operator=(const MVEProcessManager&) = delete;

    virtual bool CreateSharedMemory(const char* name, unsigned size);
    virtual bool OpenSharedMemory(const char* name);
    virtual MVEProcess* GetProcess();
    virtual int Reserved() { return 0; }

    // The callback the own server runs for each request, and its user data.
    void SetCallback(MVEventCallback callback, void* userData);
    // Creates the own record `recordName`, posts "ProcessStarted" when the segment holds it, then
    // serves on the calling thread (until code 0) or on a new thread.
    void StartServer(const char* recordName, bool inThread);
    // Connects the client to the peer's record; the record or null.
    EventRecord* ConnectClient(const char* recordName);
    // Starts the child with `args` and the segment's name as last argument, and waits until it has
    // announced its record. False when the child ended first. Throws MVException* (-994) when it
    // cannot be started.
    bool Start(const std::vector<std::string>& args);
    // Stop, then Start; the client is connected again to the new child's record.
    bool Restart(const std::vector<std::string>& args);
    // Asks the child's server to end (code 0) and waits for the child.
    void Stop();

    std::unique_ptr<MVBoostSharedMemory> segment;
    std::unique_ptr<MVEventManager> eventManager;
    std::unique_ptr<MVEventClient> eventClient;
    std::unique_ptr<MVEProcess> process;
    std::unique_ptr<MVThread> serverThread;

private:
    MVPeerCheck PeerOfClient();
    void RequestServerStop();

    std::string m_clientRecord;
    bool m_childStarted = false;
};

} // namespace Mve
