// The parser library's export: builds the parser component when a "Grammar" folder lies beside
// the library, otherwise forwards the request to the parser library it names (from this
// library's own folder only).
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>

#include "CMVDBSQLParser.h"
#include "IMVDBError.h"
#include "MVGrammarKeeper.h"
#include "MVDBMain.h"

// Declared ahead because LibraryFolder needs the function's address before its definition.
extern "C" MVDB_EXPORT int MVDBLIBCreateInstance(const char* request, void** out, IMVDBErrorInfo** error);

namespace
{

const size_t kIdLength = 16; // "IDIMVDBSQLParser"

const char* const kApiLibraries[] = {"MVDBParserSybaseAPI", "MVDBParserOracleOCI", "MVDBParserCommonAPI",
                                     "MVDBParserMySQLAPI"};

// Asks the dynamic linker which file contains this library's own exported function, so the result
// does not depend on the working directory or on the host program. A file name without a slash
// gives ".", a failed lookup an empty string.
std::string LibraryFolder()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&MVDBLIBCreateInstance), &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    const std::string path = info.dli_fname;
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Letting through neither '/' nor '.' keeps a requested name from pointing outside the library's
// folder. Empty text passes.
bool IsNameText(const std::string& text)
{
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The base name (without ".dll") of a library this factory may load, empty for any other name:
// "MVParser" + letters and digits, or one of the outside API libraries (also when wrapped as
// "MVParser" + API name + ".dll" + ".dll").
std::string ParserLibraryBase(std::string name)
{
    // The wrapped form loses the 8 characters of "MVParser" and one ".dll":
    // "MVParserMVDBParserOracleOCI.dll.dll" becomes "MVDBParserOracleOCI.dll", which the tests
    // below treat like a plain name.
    if (StartsWith(name, "MVParser") && EndsWith(name, ".dll.dll"))
        name = name.substr(8, name.size() - 8 - 4);
    if (!EndsWith(name, ".dll"))
        return std::string();
    const std::string base = name.substr(0, name.size() - 4);
    for (const char* api : kApiLibraries)
        if (base == api)
            return base;
    // IsNameText accepts an underscore, so it is ruled out separately here. "MVParserT_SQL.dll" is
    // thus refused for forwarding, although GrammarOfRequest takes it as a grammar name.
    if (StartsWith(base, "MVParser") && IsNameText(base.substr(8)) && base.find('_') == std::string::npos)
        return base;
    return std::string();
}

// The file of a library in folder: "<base>.so", else a case-insensitive match.
std::string FindLibraryFile(const std::string& folder, const std::string& base)
{
    const std::string exact = base + ".so";
    struct stat st;
    if (::stat((folder + "/" + exact).c_str(), &st) == 0)
        return folder + "/" + exact;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return folder + "/" + exact;
    // With no match the exact path is still returned, so that dlopen fails on it and supplies the
    // error text to report.
    std::string found = folder + "/" + exact;
    while (const dirent* entry = ::readdir(dir))
        if (::strcasecmp(entry->d_name, exact.c_str()) == 0)
        {
            found = folder + "/" + entry->d_name;
            break;
        }
    ::closedir(dir);
    return found;
}

// The grammar a request's library name names ("MVParserPostgreSQL.dll" -> "PostgreSQL").
bool GrammarOfRequest(const std::string& library, std::string& grammar)
{
    // The cut is at the first ".dll", so "MVParserOracle.dll.dll" also gives "Oracle", and a name
    // without ".dll" runs to its end. The subtraction of 8 cannot wrap, because the prefix itself
    // contains no dot.
    const size_t dll = library.find(".dll");
    const bool named = StartsWith(library, "MVParser");
    grammar =
        named ? library.substr(8, dll == std::string::npos ? std::string::npos : dll - 8) : std::string();
    return named && IsNameText(grammar);
}

void ReportLoadFailure(IMVDBErrorInfo** error, const std::string& library, int number,
                       const std::string& text)
{
    char message[1024];
    std::snprintf(message, sizeof message, "Can't load library %s (lasterror = %d \"%s\")", library.c_str(),
                  number, text.c_str());
    LogTraceF("\nMVParser: CreateInstance(): %s\n", message);
    // The failure is logged in any case, but it reaches the caller only through an error object
    // that the caller already supplied; none is created here.
    if (error == nullptr || *error == nullptr)
        return;
    IMVDBPtr<IMVDBError> target;
    if ((*error)->QueryInterface(IMVDBError::GetIDI(), target.GetVoidAddressOf()) == 0 && target)
        target->SetErrorMessage(message);
}

// The preload object the factory hands out for IMVDBGrammarPreload's id.
class CGrammarPreload final : public MVDBUnknownT<IMVDBGrammarPreload>
{
public:
    // The result is cleared before the id is checked, so a refused id leaves null behind. On
    // success the caller receives a counted reference.
    int QueryInterface(const char* id, void** out) override
    {
        if (out == nullptr)
            return -4;
        *out = nullptr;
        if (!MVDBIdEquals(id, IMVDBGrammarPreload::GetIDI()) && !MVDBIdEquals(id, IMVDBUnknown::GetIDI()))
            return -1;
        *out = static_cast<IMVDBGrammarPreload*>(this);
        AddRef();
        return 0;
    }

    int PreloadGrammar(const char* library) override
    {
        // No exception may cross the interface; a failed preload is reported as -1, the same as an
        // unusable name.
        try
        {
            const std::string folder = LibraryFolder();
            std::string grammar;
            if (library == nullptr || !IsFolder(folder + "/Grammar") || !GrammarOfRequest(library, grammar))
                return -1;
            MVGrammarKeeper::PreloadGrammar(folder, grammar, CMVDBSQLParser::PatternToolFlag());
            return 0;
        }
        catch (...)
        {
            return -1;
        }
    }
};

} // namespace

// A request is a 16-character interface id directly followed by a library name:
// "IDIMVDBSQLParserMVParserPostgreSQL.dll" splits into "IDIMVDBSQLParser" and
// "MVParserPostgreSQL.dll". A request shorter than that has an empty library name.
extern "C" MVDB_EXPORT int MVDBLIBCreateInstance(const char* request, void** out, IMVDBErrorInfo** error)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    const std::string text = request != nullptr ? request : "";
    // The preload id is compared with the whole request, before the split, since no library name
    // follows it.
    if (text == IMVDBGrammarPreload::GetIDI())
    {
        auto* preload = new CGrammarPreload;
        return preload->QueryInterface(text.c_str(), out);
    }
    const std::string id = text.substr(0, kIdLength);
    const std::string library = text.size() > kIdLength ? text.substr(kIdLength) : std::string();
    const std::string folder = LibraryFolder();

    if (IsFolder(folder + "/Grammar"))
    {
        std::string grammar;
        if (!GrammarOfRequest(library, grammar))
        {
            LogTraceF("\nMVParser: CreateInstance(): unknown DBname\n");
            return -1;
        }
        CMVDBSQLParser* parser = nullptr;
        // An exception from the constructor, such as one raised while the grammar is loaded, ends
        // as a log line and -1, with *out still null.
        try
        {
            parser = new CMVDBSQLParser(grammar, folder);
        }
        catch (const std::exception& e)
        {
            LogTraceF("\nMVParser: CreateInstance(): %s\n", e.what());
            return -1;
        }
        const int result = parser->QueryInterface(id.c_str(), out);
        // A failed query handed out no reference, so nobody else can release the parser and it is
        // deleted here. After success it belongs to the caller.
        if (result < 0)
            delete parser;
        return result;
    }

    const std::string base = ParserLibraryBase(library);
    if (base.empty())
    {
        LogTraceF("\nMVParser: CreateInstance(): unknown library %s\n", library.c_str());
        return -1;
    }
    const std::string path = FindLibraryFile(folder, base);
    // dlopen need not set errno, so it is cleared first; otherwise an old value could be reported.
    // If it is still 0 after a failure, ENOENT stands in.
    errno = 0;
    // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, instead of at a
    // later call. RTLD_LOCAL keeps the library's exports apart from this one's, which matters
    // because both export MVDBLIBCreateInstance.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const int number = errno != 0 ? errno : ENOENT;
        const char* reason = ::dlerror();
        ReportLoadFailure(error, library, number, reason != nullptr ? reason : std::strerror(number));
        return -10;
    }
    // Kept loaded: objects of the library may live until the process ends.
    const auto factory = reinterpret_cast<MVDBLIBCreateInstanceFn>(::dlsym(handle, "MVDBLIBCreateInstance"));
    if (factory == nullptr)
        return -11;
    // When the file found is this library itself, dlsym returns this very function, and calling it
    // would load and call itself again without end.
    if (factory == &MVDBLIBCreateInstance)
    {
        ReportLoadFailure(error, library, 0, "the request names this library, which has no Grammar folder");
        return -10;
    }
    // Only the interface id is passed on; the library name has served its purpose in choosing the
    // file.
    return factory(id.c_str(), out, error);
}
