/*
 * Starts a child with piped input and output, pumps both output streams to a callback on a reader
 * thread, and ends whole process trees by way of /proc. RunProgram finishes the previous run,
 * launches the child and starts the reader; WaitForEnd or CloseProcessHandles then waits for the
 * child and joins the reader, in that order. The reader normally stops when both streams reach
 * their end, so a descendant that inherited them keeps it running after the child has exited.
 * m_lock guards the callback pair alone; m_readerDone tells the destructor whether the reader has
 * finished.
 */
#include "CConsoleProcessManager.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "MVEException.h"

namespace
{

// Parent id and process group of a process from /proc/<pid>/stat; false when it is gone.
bool ReadStat(pid_t pid, pid_t& parent, pid_t& group, char& state)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return false;
    // The name in parentheses may itself hold spaces or ')', so the fields are taken after the
    // last ')'. For "42 (my sh) S 7 42" the rest is "S 7 42": state S, parent 7, group 42.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream rest(line.substr(close + 2));
    rest >> state >> parent >> group;
    return static_cast<bool>(rest);
}

std::vector<pid_t> AllProcesses()
{
    std::vector<pid_t> pids;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return pids;
    while (dirent* entry = readdir(proc))
    {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && pid > 0)
            pids.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    return pids;
}

// A zombie stays in /proc until it is reaped, so it counts as ended; otherwise
// TerminateProcessTree would use up its whole wait on a child that its owner has yet to reap.
bool Alive(pid_t pid)
{
    pid_t parent = 0, group = 0;
    char state = 0;
    return ReadStat(pid, parent, group, state) && state != 'Z' && state != 'X';
}

} // namespace

// Scans /proc until a pass adds nothing, because a child may be listed before its parent. With
// root 100, its child 300 and a grandchild 200 listed first, pass one adds 300, pass two adds 200
// and pass three ends the loop. The root itself is not in the result.
std::vector<pid_t> CollectDescendants(pid_t root)
{
    std::set<pid_t> found{root};
    std::vector<pid_t> result;
    bool grown = true;
    while (grown)
    {
        grown = false;
        for (pid_t pid : AllProcesses())
        {
            pid_t parent = 0, group = 0;
            char state = 0;
            if (found.count(pid) || !ReadStat(pid, parent, group, state))
                continue;
            // The group test catches a process whose parent has ended, which breaks the chain of
            // parent ids.
            if (found.count(parent) || group == root)
            {
                found.insert(pid);
                result.push_back(pid);
                grown = true;
            }
        }
    }
    return result;
}

bool TerminateProcessTree(pid_t pid)
{
    if (pid <= 0)
        return false;
    // Everything is collected before anything is killed: a killed parent hands its children on.
    std::vector<pid_t> tree = CollectDescendants(pid);
    tree.insert(tree.begin(), pid);
    ::kill(-pid, SIGTERM);
    for (pid_t member : tree)
        ::kill(member, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    for (;;)
    {
        bool any = false;
        for (pid_t member : tree)
            any = any || Alive(member);
        if (!any || std::chrono::steady_clock::now() >= until)
            break;
        usleep(10000);
    }
    ::kill(-pid, SIGKILL);
    for (pid_t member : tree)
        if (Alive(member))
            ::kill(member, SIGKILL);
    // Orphans adopted by this subreaper are reaped; the child itself is left to its owner.
    for (pid_t member : tree)
        if (member != pid)
            ::waitpid(member, nullptr, WNOHANG);
    return true;
}

CConsoleProcessManager::CConsoleProcessManager()
{
    Reset();
}

CConsoleProcessManager::~CConsoleProcessManager()
{
    // A tree still holding the output (the child, or a descendant after it) is killed first.
    if (m_process && !m_readerDone)
        KillProcessTree();
    CloseProcessHandles();
}

void CConsoleProcessManager::Reset()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_callback = nullptr;
    m_context = nullptr;
}

// The setting covers the whole process, not one manager. Without it orphans pass to another
// reaper, and the waitpid calls in TerminateProcessTree could not collect them.
bool CConsoleProcessManager::Create()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    return true;
}

void CConsoleProcessManager::SetOutputCallback(ConsoleOutputCallback callback, void* context)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_callback = callback;
    m_context = context;
}

bool CConsoleProcessManager::RunProgram(const std::vector<std::string>& args, const std::string& folder,
                                        int* errorCode)
{
    CloseProcessHandles();
    auto process = std::make_unique<Mve::MVEProcess>();
    process->SetStreams(Mve::MVStream::Pipe, Mve::MVStream::Pipe, Mve::MVStream::Pipe);
    process->SetWorkingFolder(folder);
    process->SetNewProcessGroup(true);
    for (const auto& entry : m_environment)
        process->SetEnvironment(entry.first, entry.second);
    // Cleared before the start, so a failed start uses the variables up as well.
    m_environment.clear();
    try
    {
        process->Start(args);
    }
    catch (Mve::MVException* e)
    {
        if (errorCode != nullptr)
            *errorCode = errno != 0 ? errno : ENOENT;
        delete e;
        return false;
    }
    m_pid = process->GetPid();
    m_process = std::move(process);
    // Set before the thread exists: a reader that finishes at once would otherwise have its true
    // overwritten.
    m_readerDone = false;
    m_reader = std::thread(&CConsoleProcessManager::ReaderThreadProc, this, m_process->GetOutputFd(),
                           m_process->GetErrorFd());
    return true;
}

bool CConsoleProcessManager::StartProgram(const std::vector<std::string>& args, const std::string& folder)
{
    return RunProgram(args, folder, nullptr);
}

void CConsoleProcessManager::ReaderThreadProc(int out, int err)
{
    std::vector<char> buffer(kReadSize);
    pollfd polls[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    int open = 2;
    while (open > 0)
    {
        if (::poll(polls, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        for (pollfd& p : polls)
        {
            // poll ignores a negative descriptor, so a stream that ended drops out while the other
            // is still served.
            if (p.fd < 0 || p.revents == 0)
                continue;
            const ssize_t n = ::read(p.fd, buffer.data(), buffer.size());
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
            {
                p.fd = -1; // closed by the process object
                --open;
                continue;
            }
            ConsoleOutputCallback callback;
            void* context;
            {
                // The pair is copied so that the callback runs without the lock and may call
                // SetOutputCallback itself.
                std::lock_guard<std::mutex> lock(m_lock);
                callback = m_callback;
                context = m_context;
            }
            // Output is still read when no callback is set, so the child does not stall on a full
            // pipe.
            if (callback == nullptr)
                continue;
            char* text = new (std::nothrow) char[static_cast<size_t>(n) + 1];
            if (text != nullptr)
            {
                std::memcpy(text, buffer.data(), static_cast<size_t>(n));
                text[n] = '\0';
            }
            callback(context, text);
        }
    }
    m_readerDone = true;
}

void CConsoleProcessManager::JoinReader()
{
    if (m_reader.joinable())
        m_reader.join();
}

bool CConsoleProcessManager::GetExitCode(int* code)
{
    if (!m_process || m_process->IsRunning())
        return false;
    if (code != nullptr)
        *code = m_process->GetStatus().exitCode;
    return true;
}

int CConsoleProcessManager::WaitForEnd()
{
    if (!m_process)
        return -1;
    const int code = m_process->Wait();
    JoinReader();
    return code;
}

void CConsoleProcessManager::CloseProcessHandles()
{
    if (!m_process)
        return;
    // Closing the input lets a child that reads to end of file finish before the wait. The reader
    // is joined before the process object goes, since that object closes the descriptors being
    // polled; m_pid returns to 0 so that a later kill cannot hit a reused id.
    m_process->CloseInput();
    m_process->Wait();
    JoinReader();
    m_process.reset();
    m_pid = 0;
}

bool CConsoleProcessManager::KillProcessTree()
{
    return m_pid > 0 && TerminateProcessTree(m_pid);
}

bool CConsoleProcessManager::ClosePipes()
{
    CloseProcessHandles();
    return true;
}

int CConsoleProcessManager::WriteInput(const char* buffer, size_t count)
{
    if (!m_process || m_process->GetInputFd() < 0)
        return -1;
    sigset_t pipeOnly, previous;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    // A write to a pipe with no reader raises SIGPIPE on this thread. It stays blocked here, and
    // after EPIPE the pending signal is taken off before the old mask returns, which could
    // otherwise deliver it.
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    ssize_t n;
    do
        n = ::write(m_process->GetInputFd(), buffer, count);
    while (n < 0 && errno == EINTR);
    const timespec none{0, 0};
    if (n < 0 && errno == EPIPE)
        sigtimedwait(&pipeOnly, nullptr, &none);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return n < 0 ? -1 : static_cast<int>(n);
}

void CConsoleProcessManager::SetEnvironment(const std::string& name, const std::string& value)
{
    m_environment.emplace_back(name, value);
}

bool CConsoleProcessManager::GetStatus(Mve::MVProcessStatus* status)
{
    if (!m_process || m_process->IsRunning())
        return false;
    if (status != nullptr)
        *status = m_process->GetStatus();
    return true;
}
