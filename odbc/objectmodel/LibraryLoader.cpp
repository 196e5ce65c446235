// The generic library loader: finds "X.dll" as "X.so" beside the module that holds this code
// (or in the folder a full path names), loads it and calls its factory export.
#include "MVDBResources.h"

#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

bool IsFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// The folder of the module (program or library) that holds this code.
std::string ModuleFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) != 0 && info.dli_fname != nullptr &&
        info.dli_fname[0] == '/')
    {
        char resolved[PATH_MAX];
        if (realpath(info.dli_fname, resolved) != nullptr)
            return FolderOf(resolved);
    }
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return ".";
    exe[n] = '\0';
    return FolderOf(exe);
}

std::string LinuxFileName(std::string name)
{
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".dll") == 0)
        name.replace(name.size() - 4, 4, ".so");
    return name;
}

} // namespace

std::string ResolveLibraryPath(const char* libraryName)
{
    if (libraryName == nullptr || *libraryName == '\0')
        return std::string();
    const std::string name = libraryName;
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? ModuleFolder() : FolderOf(name);
    const std::string file = LinuxFileName(slash == std::string::npos ? name : name.substr(slash + 1));
    if (file.empty())
        return std::string();
    const std::string exact = folder + "/" + file;
    if (IsFile(exact))
        return exact;
    // No file of that exact name: a name that differs only in letter case in the same folder.
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return std::string();
    std::string found;
    while (const dirent* entry = readdir(dir))
    {
        if (strcasecmp(entry->d_name, file.c_str()) == 0 && IsFile(folder + "/" + entry->d_name))
        {
            found = folder + "/" + entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

void* FindLibraryExport(const char* libraryName, const char* exportName)
{
    const std::string path = ResolveLibraryPath(libraryName);
    void* library = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return library != nullptr ? dlsym(library, exportName) : nullptr;
}

int CreateLibraryInstance(const char* libraryName, const char* id, void** out, IMVDBErrorInfo** errorInfo)
{
    MV_PROFILE_SCOPE("CreateLibraryInstance");
    const std::string path = ResolveLibraryPath(libraryName);
    if (path.empty())
    {
        LogTraceF("\nWARNING library %s not found", libraryName != nullptr ? libraryName : "(null)");
        return -10;
    }
    // Never unloaded: objects of the library may live until the process ends.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        LogTraceF("\nWARNING can't load library %s: %s", path.c_str(), reason != nullptr ? reason : "");
        return -10;
    }
    void* symbol = dlsym(library, "MVDBLIBCreateInstance");
    if (symbol == nullptr)
        return -11;
    const auto factory = reinterpret_cast<MVDBLIBCreateInstanceFn>(symbol);
    return factory(id, out, errorInfo);
}
