// Path and folder functions over POSIX calls.
#include "MVEFile.h"

#include "MVDBModule.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "MVVersion.h"

namespace
{
// Splits, joins and completes paths as plain strings, creates, lists and deletes folders through
// POSIX calls, and tells whether a file is one of the program's own binaries. Both slash and
// backslash count as separators when a path is split. Folders are created from the outermost level
// inwards and deleted from their contents outwards. The version lookup builds on the path
// functions: it resolves links, splits the result into name and folder, and compares both with the
// known ones.
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

std::string Trim(const std::string& s)
{
    const char* blanks = " \t\r\n\f\v";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Uses lstat, so a symbolic link counts by itself: a dangling link exists, and a link to a folder
// is not a folder. IsFolder follows links instead.
bool Exists(const std::string& path, bool* isFolder = nullptr)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return false;
    if (isFolder)
        *isFolder = S_ISDIR(st.st_mode);
    return true;
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string RealPath(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return std::string();
    std::string out = resolved;
    std::free(resolved);
    return out;
}
} // namespace

// With slashStyle, backslashes become slashes and a slash is added only if none ends the path, so
// C:\data gives C:/data/. Otherwise trailing backslashes are stripped and a single one is put
// back. An empty path stays empty, so CombinePath then returns the bare name rather than a name at
// the root.
std::string IncludePathSeparator(const std::string& path, bool slashStyle)
{
    MV_PROFILE_SCOPE("IncludePathSeparator");
    if (path.empty())
        return path;
    std::string out = path;
    if (slashStyle)
    {
        std::replace(out.begin(), out.end(), '\\', '/');
        if (out.back() != '/')
            out += '/';
    }
    else
    {
        while (!out.empty() && out.back() == '\\')
            out.pop_back();
        out += '\\';
    }
    return Trim(out);
}

std::string CombinePath(const std::string& folder, const std::string& name, bool slashStyle)
{
    MV_PROFILE_SCOPE("CombinePath");
    return IncludePathSeparator(folder, slashStyle) + name;
}

// A path that starts with a separator or a drive letter and colon is returned as it is, and so is
// any path when base is empty. Otherwise /opt/data and x.log give /opt/data/x.log. The result is
// only as absolute as base.
std::string MakeAbsolutePath(const std::string& base, const std::string& path)
{
    MV_PROFILE_SCOPE("MakeAbsolutePath");
    const bool drive =
        path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    if ((!path.empty() && IsSeparator(path[0])) || drive)
        return path;
    if (base.empty())
        return path;
    std::string out = base;
    if (!IsSeparator(out.back()))
        out += '/';
    size_t start = 0;
    while (start < path.size() && IsSeparator(path[start]))
        ++start;
    return out + path.substr(start);
}

// The folder is read once and kept, so a later change of directory does not show. If getcwd fails
// for a reason other than a short buffer, the result stays empty.
std::string GetCurrentDir()
{
    MV_PROFILE_SCOPE("GetCurrentDir");
    static std::once_flag once;
    static std::string current;
    std::call_once(once,
                   []
                   {
                       std::vector<char> buffer(PATH_MAX);
                       while (!getcwd(buffer.data(), buffer.size()))
                       {
                           if (errno != ERANGE)
                               return;
                           buffer.resize(buffer.size() * 2);
                       }
                       current = buffer.data();
                   });
    return current;
}

std::string ExtractFileName(const std::string& path)
{
    MV_PROFILE_SCOPE("ExtractFileName");
    const size_t at = LastSeparator(path);
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Keeps the separator: /a/b.txt gives /a/. Without a separator the result is empty, where
// GetFolderOfPath gives ./ instead.
std::string ExtractFileDir(const std::string& path)
{
    MV_PROFILE_SCOPE("ExtractFileDir");
    const size_t at = LastSeparator(path);
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string RemoveFileExtension(const std::string& path)
{
    MV_PROFILE_SCOPE("RemoveFileExtension");
    const size_t sep = LastSeparator(path);
    const size_t dot = path.find_last_of('.');
    // A dot before the last separator belongs to a folder name: in /a.d/file the dot is at 2 and
    // the separator at 4, so nothing is cut.
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return path;
    return path.substr(0, dot);
}

int CreateDirectoryPath(const std::string& path)
{
    MV_PROFILE_SCOPE("CreateDirectoryPath");
    if (path.empty())
        return 0;
    std::string target = path;
    std::replace(target.begin(), target.end(), '\\', '/');
    while (target.size() > 1 && IsSeparator(target.back()))
        target.pop_back();
    // Each prefix that ends at a separator or at the end of the path is one level: /a/b gives /a
    // at i = 2 and /a/b at i = 4. Starting at 1 avoids an empty prefix for a leading slash.
    for (size_t i = 1; i <= target.size(); ++i)
    {
        if (i < target.size() && !IsSeparator(target[i]))
            continue;
        const std::string level = target.substr(0, i);
        if (IsFolder(level))
            continue;
        // mkdir may fail because another process made the folder in between, so only a level that
        // is still missing counts as a failure.
        if (mkdir(level.c_str(), 0777) != 0 && !IsFolder(level))
            return 0;
    }
    return IsFolder(target) ? 1 : 0;
}

// Deletes a file or a whole folder tree and returns 1 on success. A path that does not exist
// counts as deleted. lstat keeps a link from being followed: the link goes and its target stays.
// After one entry fails the others are still tried, but the result is 0.
int DeletePath(const std::string& path, bool clearAttributes)
{
    MV_PROFILE_SCOPE("DeletePath");
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? 1 : 0;
    if (!S_ISDIR(st.st_mode))
        return unlink(path.c_str()) == 0 ? 1 : 0;

    // Listing a folder and removing its entries need the owner's read, write and search rights.
    // The mask 07777 keeps the other mode bits and drops the file type.
    if (clearAttributes)
        chmod(path.c_str(), (st.st_mode & 07777) | S_IRWXU);
    int result = 1;
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> entries;
    // The names are gathered and the folder closed before anything is deleted, so the listing does
    // not change while it is read and the recursion holds no open folders.
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            entries.push_back(name);
    }
    closedir(dir);
    const std::string prefix = IncludePathSeparator(path, true);
    for (const std::string& name : entries)
        if (DeletePath(prefix + name, clearAttributes) == 0)
            result = 0;
    if (rmdir(path.c_str()) != 0)
        result = 0;
    return result;
}

std::string GetFolderOfPath(const char* path)
{
    MV_PROFILE_SCOPE("GetFolderOfPath");
    const std::string p = path ? path : "";
    const size_t at = LastSeparator(p);
    return at == std::string::npos ? std::string("./") : p.substr(0, at + 1);
}

namespace
{
// XDG_DOCUMENTS_DIR from user-dirs.dirs: a quoted value that may start with "$HOME".
std::string ReadXdgDocuments(const std::string& home)
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string config = (configHome && *configHome)
                                   ? std::string(configHome)
                                   : (home.empty() ? std::string() : home + "/.config");
    if (config.empty())
        return std::string();
    std::ifstream file(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(file, line))
    {
        line = Trim(line);
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With home /home/u, a value of $HOME/Documents becomes /home/u/Documents.
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        return value;
    }
    return std::string();
}
} // namespace

std::string GetProductWorkingFolder()
{
    const std::string documents = GetDocumentsFolder();
    return documents.empty() ? std::string() : documents + "/Corvane/Migrava 6.0";
}

// The environment variable comes first, then the user-dirs file. A relative or missing value falls
// back to HOME, so the result is empty when that is unset too.
std::string GetDocumentsFolder()
{
    MV_PROFILE_SCOPE("GetDocumentsFolder");
    const char* homeEnv = std::getenv("HOME");
    const std::string home = homeEnv ? homeEnv : "";
    const char* direct = std::getenv("XDG_DOCUMENTS_DIR");
    std::string folder = (direct && *direct) ? std::string(direct) : ReadXdgDocuments(home);
    if (folder.empty() || folder[0] != '/')
        folder = home;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string GetProductFolder()
{
    const std::string working = GetProductWorkingFolder();
    if (working.empty())
        return std::string();
    const std::string folder = working + "/";
    MakeFolderPath(folder.c_str());
    return folder;
}

bool MakeFolder(const char* path)
{
    MV_PROFILE_SCOPE("MakeFolder");
    return path && *path && mkdir(path, 0777) == 0;
}

// Tries the full path first, and only if that fails makes the parent by recursion and tries again.
// The test at > 0 stops the recursion at the root. IsFolder decides the result because mkdir also
// fails for a folder that already exists.
bool MakeFolderPath(const char* path)
{
    MV_PROFILE_SCOPE("MakeFolderPath");
    if (!path || !*path)
        return false;
    if (MakeFolder(path))
        return true;
    const std::string p = path;
    const size_t at = LastSeparator(p);
    if (at != std::string::npos && at > 0)
    {
        MakeFolderPath(p.substr(0, at).c_str());
        MakeFolder(path);
    }
    return IsFolder(p);
}

void CFileFinder::SetFolder(const std::string& folder)
{
    MV_PROFILE_SCOPE("CFileFinder::SetFolder");
    m_folder = folder;
    // Plain joining, with no separator added. Find works from m_folder and m_mask, not from this
    // string.
    m_pattern = m_folder + m_mask;
}

void CFileFinder::SetMask(const std::string& mask)
{
    MV_PROFILE_SCOPE("CFileFinder::SetMask");
    m_mask = mask;
    m_pattern = m_folder + m_mask;
}

std::vector<FindData> CFileFinder::Find() const
{
    MV_PROFILE_SCOPE("CFileFinder::Find");
    std::vector<FindData> found;
    const std::string folder = m_folder.empty() ? std::string("./") : IncludePathSeparator(m_folder, true);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return found;
    // "*.*" and "*" match every name, as a directory search does.
    const bool all = m_mask.empty() || m_mask == "*.*" || m_mask == "*";
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Letter case is ignored, so *.SQL finds a.sql.
        if (!all && fnmatch(m_mask.c_str(), name.c_str(), FNM_CASEFOLD) != 0)
            continue;
        FindData data;
        data.name = name;
        Exists(folder + name, &data.isFolder);
        found.push_back(data);
    }
    closedir(dir);
    // readdir returns names in no fixed order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end(),
              [](const FindData& a, const FindData& b) { return a.name < b.name; });
    return found;
}

namespace
{
// The folder of the running program and of the module that holds this code.
std::vector<std::string> OwnFolders()
{
    std::vector<std::string> folders;
    const std::string exe = RealPath("/proc/self/exe");
    if (!exe.empty())
        folders.push_back(ExtractFileDir(exe));
    Dl_info info{};
    // dladdr names the binary that contains this function. If it is linked into the program
    // itself, the list holds the same folder twice, which does not affect the comparison in
    // CFileVersionInfo.
    if (dladdr(reinterpret_cast<void*>(&OwnFolders), &info) && info.dli_fname)
    {
        const std::string module = RealPath(info.dli_fname);
        if (!module.empty())
            folders.push_back(ExtractFileDir(module));
    }
    return folders;
}

const char* const kOwnBinaries[] = {
    "Migrava",
    "MVParser",
    "MVTranslator",
    "MVDBLaunch",
    "MigravaWzd",
    "MigravaCommander",
    "MigravaBatch",
    "MigravaHost",
    "MVDBOdbc.so",
    "MVDBSQLTranslator.so",
    "MVDataProcessor.so",
    "MVParser.so",
    "MVDBSQLConverter.so",
    "MVDBSQLDaoLibrary.so",
    "migrava.so",
};
} // namespace

// Decides whether a file carries this program's version without reading a version from it. The
// running program qualifies under any name; another file needs a name from kOwnBinaries and a
// folder from OwnFolders. Links are resolved first, so a link elsewhere to such a file qualifies
// too.
CFileVersionInfo::CFileVersionInfo(const std::string& fileName)
{
    MV_PROFILE_SCOPE("CFileVersionInfo::CFileVersionInfo");
    const std::string file = RealPath(fileName);
    if (file.empty())
        return;
    if (file == RealPath("/proc/self/exe"))
    {
        m_hasVersion = true;
        return;
    }
    const std::string name = ExtractFileName(file);
    const bool known = std::any_of(std::begin(kOwnBinaries), std::end(kOwnBinaries),
                                   [&](const char* own) { return name == own; });
    if (!known)
        return;
    const std::string folder = ExtractFileDir(file);
    for (const std::string& own : OwnFolders())
        if (own == folder)
            m_hasVersion = true;
}

// The numbers are those this code was built with. On false the four outputs are left unchanged.
bool CFileVersionInfo::GetFileVersion(uint16_t& major, uint16_t& minor, uint16_t& build,
                                      uint16_t& revision) const
{
    MV_PROFILE_SCOPE("CFileVersionInfo::GetFileVersion");
    if (!m_hasVersion)
        return false;
    major = MV_VERSION_MAJOR;
    minor = MV_VERSION_MINOR;
    build = MV_VERSION_PATCH;
    revision = 0;
    return true;
}
