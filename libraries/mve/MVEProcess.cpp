// Child processes through posix_spawn with argument vectors, pipes read with poll and FIONREAD,
// exit codes through waitpid; and the manager of the shared-memory channel with a child.
#include "MVEProcess.h"

#include "MVDBModule.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace Mve
{

static const char* const kSource = "MVEProcess";
// Name of the shared counter that StartServer posts and Start waits on. Parent and child have to
// use the same name to find the same block.
static const char* const kStartedBlock = "ProcessStarted";

// Gives readable text for error messages, not a command line to run, as quotes inside an argument
// are not escaped. The arguments a, "b c" and an empty one give: a "b c" "". An empty argument
// still shows as a pair of quotes, so its position is not lost.
std::string JoinArguments(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args)
    {
        if (!text.empty())
            text += ' ';
        if (arg.empty() || arg.find_first_of(" \t") != std::string::npos)
            text += '"' + arg + '"';
        else
            text += arg;
    }
    return text;
}

namespace
{
void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    // With -1 stored, a second close does nothing and cannot hit a descriptor that has since been
    // given out again under the same number.
    fd = -1;
}

// The caller's environment with `changes` set over it.
std::vector<std::string> ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& changes)
{
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry)
    {
        const char* equals = std::strchr(*entry, '=');
        const std::string name(*entry, equals ? static_cast<size_t>(equals - *entry) : std::strlen(*entry));
        // An inherited entry whose name is about to be set is left out, so the child does not get
        // two values for one name. An entry without '=' is compared as a whole.
        const bool replaced =
            std::any_of(changes.begin(), changes.end(),
                        [&](const std::pair<std::string, std::string>& c) { return c.first == name; });
        if (!replaced)
            entries.emplace_back(*entry);
    }
    for (const auto& change : changes)
        entries.push_back(change.first + "=" + change.second);
    return entries;
}

// The pointers lead into the strings of texts, so that vector must stay alive and unchanged until
// the spawn is done. The closing null pointer is the end mark that exec expects.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    return pointers;
}

// Writes to a pipe whose reader may be gone, without letting SIGPIPE end this process.
ssize_t WriteNoSigpipe(int fd, const char* data, size_t length)
{
    sigset_t pipeOnly, previous, pending;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigpending(&pending);
    // A SIGPIPE that was pending before the write belongs to someone else and must not be taken
    // below.
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    ssize_t written;
    do
        written = write(fd, data, length);
    while (written < 0 && errno == EINTR);
    const int error = errno;
    if (written < 0 && error == EPIPE && !alreadyPending)
    {
        // The failed write left a SIGPIPE pending while it was blocked. It is taken here with a
        // zero wait, because it would be delivered as soon as the old mask returns.
        const timespec none{0, 0};
        while (sigtimedwait(&pipeOnly, nullptr, &none) < 0 && errno == EINTR)
        {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // The calls above may change errno, and Communicate decides by it whether to retry or to close
    // the input.
    errno = error;
    return written;
}
} // namespace

// Does not wait for or kill a child that is still running. It closes the pipes and collects the
// child only if it has already ended.
MVEProcess::~MVEProcess()
{
    ClosePipes();
    if (m_pid > 0)
        Reap(false);
}

void MVEProcess::ClosePipes()
{
    // These are this process's ends: index 0 writes to the child's input, 1 and 2 read its output
    // and error.
    for (int& fd : m_fds)
        CloseFd(fd);
}

void MVEProcess::CloseInput()
{
    // The child sees the end of its input once the last write end is closed.
    CloseFd(m_fds[0]);
}

// Takes effect at the next Start. Setting the same name again replaces the value, so each name is
// held once.
void MVEProcess::SetEnvironment(const std::string& name, const std::string& value)
{
    for (auto& entry : m_environment)
    {
        if (entry.first == name)
        {
            entry.second = value;
            return;
        }
    }
    m_environment.emplace_back(name, value);
}

void MVEProcess::SetStreams(MVStream input, MVStream output, MVStream error)
{
    m_streams[0] = input;
    m_streams[1] = output;
    m_streams[2] = error;
}

// Builds the argument, environment and descriptor lists first and spawns last. When a step fails,
// the pipes are closed and an exception is thrown. The pid and status are replaced only after a
// successful spawn.
void MVEProcess::Start(const std::vector<std::string>& args)
{
    MV_PROFILE_SCOPE("MVEProcess::Start");
    if (args.empty() || args[0].empty())
        ThrowMVException(-994, kSource, __LINE__, "resource unavailable: %s", JoinArguments(args).c_str());
    if (m_pid > 0)
        Reap(false); // an earlier child that has ended
    ClosePipes();

    std::vector<std::string> argv = args;
    // A relative program path means the caller's folder, also when the child gets another one.
    if (argv[0].find('/') != std::string::npos && argv[0][0] != '/' && !m_folder.empty())
    {
        char here[PATH_MAX];
        // With the current folder /work and args[0] "bin/tool", the child runs /work/bin/tool. If
        // getcwd fails, the path stays relative.
        if (getcwd(here, sizeof(here)))
            argv[0] = std::string(here) + "/" + argv[0];
    }
    std::vector<std::string> environment = ChildEnvironment(m_environment);
    // Taken after argv[0] has its final value, since assigning to the string could move its
    // buffer.
    std::vector<char*> argPointers = Pointers(argv);
    std::vector<char*> envPointers = Pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    sigset_t noSignals, defaults;
    // Blocked and ignored signals are inherited through exec. The child therefore starts with an
    // empty mask and the default SIGPIPE action, whatever this process has set.
    sigemptyset(&noSignals);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (m_newGroup)
    {
        flags |= POSIX_SPAWN_SETPGROUP;
        // Group 0 makes the child the leader of a new group whose id is its own pid. KillGroup
        // relies on this when it signals -m_pid.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    posix_spawnattr_setflags(&attributes, flags);

    int childEnds[3] = {-1, -1, -1};
    bool ready = true;
    // A stream that is neither Null nor Pipe gets no action, so the child shares this process's
    // descriptor.
    for (int fd = 0; fd < 3 && ready; ++fd)
    {
        if (m_streams[fd] == MVStream::Null)
        {
            ready = posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                                     0) == 0;
        }
        else if (m_streams[fd] == MVStream::Pipe)
        {
            int ends[2];
            // O_CLOEXEC keeps these descriptors out of other children, which would otherwise hold
            // the pipe open and delay its end. The dup2 copy in the child does not carry the flag.
            if (pipe2(ends, O_CLOEXEC) != 0)
            {
                ready = false;
                break;
            }
            // The child reads its input from ends[0] and writes its output to ends[1].
            childEnds[fd] = fd == 0 ? ends[0] : ends[1];
            m_fds[fd] = fd == 0 ? ends[1] : ends[0];
            // Non-blocking, so that Communicate never hangs on one pipe while the child waits for
            // another to be served.
            fcntl(m_fds[fd], F_SETFL, fcntl(m_fds[fd], F_GETFL) | O_NONBLOCK);
            ready = posix_spawn_file_actions_adddup2(&actions, childEnds[fd], fd) == 0;
        }
    }
    if (ready && !m_folder.empty())
        ready = posix_spawn_file_actions_addchdir_np(&actions, m_folder.c_str()) == 0;

    pid_t pid = 0;
    int rc = ready ? 0 : errno;
    if (ready)
    {
        // A name without a slash is searched for along PATH, any other is used as the path itself.
        rc = argv[0].find('/') == std::string::npos
                 ? posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes, argPointers.data(),
                                envPointers.data())
                 : posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, argPointers.data(),
                               envPointers.data());
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child has its own copies now. If this process kept the write end of an output pipe,
    // reading would never reach the end of the file.
    for (int& fd : childEnds)
        CloseFd(fd);
    if (!ready || rc != 0)
    {
        ClosePipes();
        ThrowMVException(-994, kSource, __LINE__, "resource unavailable: %s", JoinArguments(args).c_str());
    }
    std::lock_guard<std::mutex> lock(m_statusLock);
    m_pid = pid;
    m_status = MVProcessStatus();
    m_status.started = true;
}

// Records the child's end when it has come (waiting for it when `block`); true once it has ended.
bool MVEProcess::Reap(bool block)
{
    if (block)
    {
        // Wait without reaping, so a concurrent IsRunning cannot take the status from under us.
        siginfo_t info;
        // WNOWAIT leaves the child waitable, so the pid stays reserved until waitpid below. The
        // lock is not held during this wait, which lets Kill stop a child that another thread is
        // waiting for.
        while (waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR)
        {
        }
    }
    std::lock_guard<std::mutex> lock(m_statusLock);
    // The status is collected once. A later waitpid on the same pid would fail or could meet a
    // newer child that was given that number.
    if (m_status.ended)
        return true;
    int raw = 0;
    pid_t done;
    do
        done = waitpid(m_pid, &raw, WNOHANG);
    while (done < 0 && errno == EINTR);
    if (done == 0)
        return false;
    m_status.ended = true;
    if (done < 0)
        return true; // not our child any more (reaped elsewhere): the end is unknown
    if (WIFEXITED(raw))
    {
        // Only the low eight bits of an exit code arrive, so exit(-1) shows as 255 and is turned
        // back into -1. A code of 3 stays 3.
        const int code = WEXITSTATUS(raw);
        m_status.exitCode = code == 255 ? -1 : code;
    }
    else if (WIFSIGNALED(raw))
    {
        m_status.signal = WTERMSIG(raw);
        m_status.exitCode = -1;
    }
    return true;
}

// Blocks until the child has ended. The result -1 can mean no child, an exit code of 255 or an end
// by a signal; GetStatus tells these apart.
int MVEProcess::Wait()
{
    MV_PROFILE_SCOPE("MVEProcess::Wait");
    if (m_pid <= 0)
        return -1;
    Reap(true);
    return GetStatus().exitCode;
}

// Also collects the child when it has just ended, so this call can be the one that fills in the
// exit code.
bool MVEProcess::IsRunning()
{
    if (m_pid <= 0)
        return false;
    return !Reap(false);
}

MVProcessStatus MVEProcess::GetStatus()
{
    std::lock_guard<std::mutex> lock(m_statusLock);
    return m_status;
}

bool MVEProcess::Kill(int signal)
{
    // The lock is held across the check and the signal. The child cannot be reaped in between, so
    // its pid cannot pass to another process before kill uses it.
    std::lock_guard<std::mutex> lock(m_statusLock);
    if (m_pid <= 0 || m_status.ended)
        return false;
    return kill(m_pid, signal) == 0;
}

bool MVEProcess::KillGroup(int signal)
{
    std::lock_guard<std::mutex> lock(m_statusLock);
    if (m_pid <= 0 || m_status.ended || !m_newGroup)
        return false;
    // A negative pid addresses the whole group, which exists under that number only because Start
    // created it for m_newGroup.
    return kill(-m_pid, signal) == 0;
}

// Feeds the input and reads both outputs in one loop, since a child blocked on a full output pipe
// would stop reading its input. With no pipe open, the loop is passed over and the call comes down
// to Wait.
int MVEProcess::Communicate(const std::string& input, const MVOutputCallback& onOutput)
{
    MV_PROFILE_SCOPE("MVEProcess::Communicate");
    size_t written = 0;
    m_timedOut = false;
    timespec started{};
    clock_gettime(CLOCK_MONOTONIC, &started);
    auto expired = [&]
    {
        if (m_timeoutMs <= 0)
            return false;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Started at 10.9 s and now at 12.1 s gives 2 * 1000 - 800 = 1200 ms. The monotonic clock
        // is not moved by changes to the system time.
        const long long elapsed =
            (now.tv_sec - started.tv_sec) * 1000LL + (now.tv_nsec - started.tv_nsec) / 1000000LL;
        return elapsed >= m_timeoutMs;
    };
    // With nothing to send, the input is closed at once, or a child that reads to the end would
    // wait forever.
    if (m_fds[0] >= 0 && input.empty())
        CloseInput();
    std::vector<char> chunk(65536);
    // Reads what the pipe holds now; false at its end.
    auto readSome = [&](int stream)
    {
        int& fd = m_fds[stream];
        int available = 0;
        // Zero bytes may mean the end of the pipe, which only read can tell. It is therefore
        // called with the full chunk size and returns 0 at the end or EAGAIN if the pipe is just
        // empty.
        if (ioctl(fd, FIONREAD, &available) != 0 || available <= 0)
            available = static_cast<int>(chunk.size());
        const size_t want = std::min(chunk.size(), static_cast<size_t>(available));
        const ssize_t got = read(fd, chunk.data(), want);
        if (got > 0)
        {
            // The callback gets raw bytes without a closing zero, in a buffer that the next read
            // overwrites.
            if (onOutput)
                onOutput(stream, chunk.data(), static_cast<size_t>(got));
            return true;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return true;
        CloseFd(fd);
        return false;
    };
    while (m_fds[0] >= 0 || m_fds[1] >= 0 || m_fds[2] >= 0)
    {
        // A stopped or hung child: killed, and what it wrote is kept.
        if (!m_timedOut && expired() && Kill(SIGKILL))
        {
            // Set once SIGKILL has been sent, so it is not sent again while the loop reads the
            // remaining output.
            m_timedOut = true;
            CloseInput();
        }
        pollfd polls[3];
        int count = 0;
        for (int stream = 0; stream < 3; ++stream)
        {
            // Only open pipes are entered, so an index in polls is not a stream number. The loop
            // below matches them by descriptor.
            if (m_fds[stream] >= 0)
                polls[count++] = pollfd{m_fds[stream], static_cast<short>(stream == 0 ? POLLOUT : POLLIN), 0};
        }
        // The limit of 100 ms brings the loop back to the timeout and to the check for an ended
        // child even when no pipe has news.
        const int ready = poll(polls, static_cast<nfds_t>(count), 100);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
        {
            // A grandchild may hold the pipes open after the child has ended: take what is there and stop.
            if (IsRunning())
                continue;
            for (int stream = 1; stream < 3; ++stream)
            {
                int available = 0;
                // Reads only while bytes are waiting. Reading on to the end of the file could last
                // as long as the grandchild lives.
                while (m_fds[stream] >= 0 && ioctl(m_fds[stream], FIONREAD, &available) == 0 && available > 0)
                    readSome(stream);
            }
            break;
        }
        for (int i = 0; i < count; ++i)
        {
            // A closed far end also sets revents. The read or write then reports the end or an
            // error, and the pipe is closed.
            if (!polls[i].revents)
                continue;
            if (polls[i].fd == m_fds[0])
            {
                const size_t left = input.size() - written;
                const ssize_t n =
                    WriteNoSigpipe(m_fds[0], input.data() + written, std::min<size_t>(left, 65536));
                if (n > 0)
                    written += static_cast<size_t>(n);
                // A child may end or close its input before it has read everything. This stops the
                // writing but is not an error; m_inputWritten records how far it got.
                if ((n < 0 && errno != EAGAIN && errno != EINTR) || written >= input.size())
                    CloseInput();
            }
            else
            {
                readSome(polls[i].fd == m_fds[1] ? 1 : 2);
            }
        }
    }
    m_inputWritten = written;
    // Comes before Wait, because a child blocked on a full pipe would never end while this side
    // kept the pipe open and unread.
    ClosePipes();
    return Wait();
}

MVProcessStatus RunProcess(const std::vector<std::string>& args, const MVProcessOptions& options,
                           const MVOutputCallback& onOutput)
{
    MV_PROFILE_SCOPE("Mve::RunProcess");
    MVEProcess process;
    for (const auto& entry : options.environment)
        process.SetEnvironment(entry.first, entry.second);
    process.SetWorkingFolder(options.workingFolder);
    process.SetStreams(options.input, options.output, options.error);
    process.SetNewProcessGroup(options.newProcessGroup);
    try
    {
        process.Start(args);
    }
    catch (MVException* e)
    {
        // Exceptions are thrown as pointers, so the handler has to delete them. A failed start is
        // reported through a status in which started is not set.
        delete e;
        return MVProcessStatus();
    }
    process.Communicate(options.inputText, onOutput);
    return process.GetStatus();
}

MVProcessStatus RunProcessCapture(const std::vector<std::string>& args, const MVProcessOptions& options,
                                  std::string* output, std::string* error)
{
    MVProcessOptions piped = options;
    // Both outputs are piped whatever the options say; the other options stay as given.
    piped.output = MVStream::Pipe;
    piped.error = MVStream::Pipe;
    if (output)
        output->clear();
    if (error)
        error->clear();
    return RunProcess(args, piped,
                      [&](int stream, const char* data, size_t length)
                      {
                          std::string* target = stream == 1 ? output : error;
                          // Output without a target is still read and dropped, so the child does
                          // not block on a full pipe. If both targets are the same string, the
                          // pieces are joined in the order they were read.
                          if (target)
                              target->append(data, length);
                      });
}

// The return value tells whether the child could be started, not how it ended. The exit code is
// found in status, which may be null.
bool RunProcessAndWait(const std::vector<std::string>& args, const std::string& folder,
                       MVProcessStatus* status)
{
    MVProcessOptions options;
    options.workingFolder = folder;
    options.input = MVStream::Null;
    options.output = MVStream::Null;
    options.error = MVStream::Null;
    const MVProcessStatus result = RunProcess(args, options);
    if (status)
        *status = result;
    return result.started;
}

// ---- process manager ----

namespace
{
// The server thread's function: serves the event manager given as user data.
void ServeInThread(MVThreadArgs* args)
{
    static_cast<MVEventManager*>(args->userData)->Serve();
}
} // namespace

MVEProcessManager::MVEProcessManager()
    : segment(std::make_unique<MVBoostSharedMemory>()), eventManager(std::make_unique<MVEventManager>()),
      eventClient(std::make_unique<MVEventClient>()), process(std::make_unique<MVEProcess>())
{
}

MVEProcessManager::~MVEProcessManager()
{
    MV_PROFILE_SCOPE("MVEProcessManager::~MVEProcessManager");
    // Ended before the reset: the stop request waits on the thread that serverThread still names
    // (reset clears the pointer first, and a request that finds no thread gives up at once).
    if (serverThread)
        serverThread->Terminate();
    // The thread works on eventManager through a raw pointer and must be gone before it. The
    // segment comes last because the manager and the client were attached to it.
    serverThread.reset();
    process.reset();
    eventClient.reset();
    eventManager.reset();
    segment->Close();
    segment.reset();
}

bool MVEProcessManager::CreateSharedMemory(const char* name, unsigned size)
{
    return segment->Create(name, size);
}

bool MVEProcessManager::OpenSharedMemory(const char* name)
{
    return segment->Open(name);
}

MVEProcess* MVEProcessManager::GetProcess()
{
    return process.get();
}

// The fields are written without a lock, so set them before StartServer begins to serve.
void MVEProcessManager::SetCallback(MVEventCallback callback, void* userData)
{
    eventManager->callback = callback;
    eventManager->userData = userData;
}

// Sends code 0 to the own record so the server loop ends; gives up when the loop has already ended.
void MVEProcessManager::RequestServerStop()
{
    // A separate client is used because eventClient may be connected to another process's record.
    MVEventClient local;
    if (!local.Connect(segment.get(), eventManager->recordName.c_str()))
        return;
    MVThread* thread = serverThread.get();
    // Lets Send notice that the server thread has ended and will not answer.
    local.peerAlive = [thread]() { return thread && thread->IsRunning(); };
    MVBuffer empty;
    local.Send(0, "", &empty);
}

// The order matters: the record is created before the started counter is posted, so a parent woken
// by it can connect at once. With inThread false, the call returns only when Serve ends.
void MVEProcessManager::StartServer(const char* recordName, bool inThread)
{
    MV_PROFILE_SCOPE("MVEProcessManager::StartServer");
    eventManager->Create(segment.get(), recordName);
    // A child serves only while the program that created the segment lives.
    const pid_t creator = segment->GetCreatorPid();
    if (creator > 0 && creator != getpid())
        eventManager->peerAlive = [creator]() { return IsProcessAlive(creator); };
    // The block exists when the parent came through Start. Without it nobody waits and nothing is
    // posted.
    if (void* started = segment->FindBlock(kStartedBlock))
        SharedPost(*static_cast<std::atomic<int32_t>*>(started));
    if (!inThread)
    {
        eventManager->Serve();
        return;
    }
    serverThread =
        std::make_unique<MVThread>(&ServeInThread, eventManager.get(), [this]() { RequestServerStop(); });
    serverThread->Start();
}

// A started child is watched through its process object, otherwise the creator of the segment
// through its pid. In the creator without a child the result is an empty function, meaning no
// check.
MVPeerCheck MVEProcessManager::PeerOfClient()
{
    if (m_childStarted)
    {
        MVEProcess* child = process.get();
        return [child]() { return child->IsRunning(); };
    }
    const pid_t creator = segment->GetCreatorPid();
    if (creator > 0 && creator != getpid())
        return [creator]() { return IsProcessAlive(creator); };
    return MVPeerCheck();
}

EventRecord* MVEProcessManager::ConnectClient(const char* recordName)
{
    MV_PROFILE_SCOPE("MVEProcessManager::ConnectClient");
    // Kept for Restart. A null name is stored as empty, and Restart then does not reconnect.
    m_clientRecord = recordName ? recordName : "";
    EventRecord* record = eventClient->Connect(segment.get(), recordName);
    // Chosen at connect time, so Start has to come before ConnectClient if the child is to be the
    // watched peer.
    eventClient->peerAlive = PeerOfClient();
    return record;
}

bool MVEProcessManager::Start(const std::vector<std::string>& args)
{
    MV_PROFILE_SCOPE("MVEProcessManager::Start");
    void* block = segment->FindBlock(kStartedBlock);
    // Allocated at the first start and found again at later ones, so a restart does not use up
    // more of the segment.
    if (!block)
        block = segment->AllocateBlock(sizeof(std::atomic<int32_t>), kStartedBlock);
    auto* started = static_cast<std::atomic<int32_t>*>(block);
    // Cleared before the spawn. A post left by an earlier child would end the wait below before
    // the new one is ready.
    started->exchange(0);
    std::vector<std::string> full = args;
    // The segment name goes last, so the child's arguments tell it which segment to open.
    full.push_back(segment->GetName());
    process->Start(full);
    m_childStarted = true;
    MVEProcess* child = process.get();
    // The check on the child keeps this from waiting forever when it ends before posting.
    return SharedWait(*started, [child]() { return child->IsRunning(); });
}

bool MVEProcessManager::Restart(const std::vector<std::string>& args)
{
    MV_PROFILE_SCOPE("MVEProcessManager::Restart");
    Stop();
    const bool started = Start(args);
    // The new child has made its record anew: the client must not keep the old one.
    if (!m_clientRecord.empty())
        ConnectClient(m_clientRecord.c_str());
    return started;
}

// Sends code 0 and then waits without a time limit for the child to end, so a child that gets the
// message must leave its server loop.
void MVEProcessManager::Stop()
{
    MV_PROFILE_SCOPE("MVEProcessManager::Stop");
    MVBuffer empty;
    const bool sent = eventClient->Send(0, "", &empty);
    // Without a delivered stop the child would never end on its own: ask it to terminate.
    if (!sent && process->IsRunning())
        process->Kill(SIGTERM);
    process->Wait();
    // The child has removed its record with its end.
    eventClient->record = nullptr;
}

} // namespace Mve
