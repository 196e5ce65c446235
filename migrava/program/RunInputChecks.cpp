// What makes a run fail before it connects: an output folder or log file that cannot be written,
// a project file that does not exist or does not load. Each is one line naming the path.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "MVDBModule.h"
#include "MVEFile.h"
#include "MVXslt.h"
#include "Migrava.h"
#include "ProjectFile.h"

namespace
{

bool IsFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Creates every missing level of the folder; answers 0 or the OS error code.
int MakeFolder(const std::string& folder)
{
    // Grows one level at a time, since mkdir makes only the last one: "/a//b" starts from "/" and
    // tries "/a/", then "/a/b/". The empty parts from a leading or doubled slash are skipped.
    std::string level;
    std::istringstream parts(folder);
    if (!folder.empty() && folder[0] == '/')
        level = "/";
    for (std::string part; std::getline(parts, part, '/');)
    {
        if (part.empty())
            continue;
        level += part + "/";
        // EEXIST also comes back when a plain file has this name, so the stat below still has to
        // prove that the level is a folder.
        if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST)
            return errno;
        struct stat st;
        if (::stat(level.c_str(), &st) != 0)
            return errno;
        if (!S_ISDIR(st.st_mode))
            return ENOTDIR;
    }
    return 0;
}

} // namespace

// Answers an empty text when the run can write its output, otherwise the failure line. The folder
// comes first because the log path is built on it.
std::string Migrava::ProbeOutputFiles()
{
    if (!m_outputFolder.empty())
    {
        if (const int code = MakeFolder(m_outputFolder))
            return FileFailureText("Creating the output folder", m_outputFolder, code);
        // A folder that was there already passes MakeFolder whatever its permissions, so the right
        // to create entries in it is asked separately.
        if (::access(m_outputFolder.c_str(), W_OK | X_OK) != 0)
            return FileFailureText("Writing to the output folder", m_outputFolder, errno);
    }
    if (m_logName.empty())
        return std::string();
    const std::string path = MakeAbsolutePath(m_outputFolder, m_logName);
    // Without O_TRUNC an existing log keeps its content; a missing one is created empty and stays.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return FileFailureText("Creating log file", path, errno);
    ::close(fd);
    return std::string();
}

// Answers 0, a positive OS error code, or -1 when the file was read but its text is empty or does
// not parse. The path is set in every case, so the caller can name it.
int Migrava::ReadProjectFile(std::string& path, std::string& text)
{
    const std::string name = CommandValue("/PRJF");
    const bool absolute = !name.empty() && name[0] == '/';
    path = absolute ? name : CombinePath(GetCurrentDir(), name, true);
    // A relative name is looked for in the current directory, then in the output folder. If
    // neither has it, the first path stays and is the one reported.
    if (!IsFile(path) && !absolute)
    {
        const std::string beside = PathManager::JoinPath(m_outputFolder, name);
        if (IsFile(beside))
            path = beside;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EISDIR;
    std::ifstream file(path, std::ios::binary);
    // A stream need not set errno; EACCES then keeps the code positive, as 0 would pass for
    // success.
    if (!file)
        return errno != 0 ? errno : EACCES;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    text = ProjectTextFromBytes(bytes.str());
    return !text.empty() && xml::CreateXMLDocument(text) ? 0 : -1;
}

int Migrava::CheckRunInputs()
{
    if (!m_outputFailure.empty())
    {
        LogPrint(m_outputFailure.c_str());
        return -1;
    }
    if (!CommandValue("/PRJF").empty())
    {
        std::string path, text;
        const int code = ReadProjectFile(path, text);
        if (code > 0)
        {
            LogPrint(FileFailureText("Opening project file", path, code).c_str());
            return -1;
        }
        if (code < 0)
        {
            LogPrint(("Loading project file - " + path + " - not a well-formed XML document").c_str());
            return -1;
        }
    }
    return 0;
}
