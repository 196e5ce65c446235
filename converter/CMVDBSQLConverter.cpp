// The converter component: factory ids, the parser and translator it loads from its own folder,
// the database infos and the property setters.
#include "CMVDBSQLConverter.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "MVDBError.h"
#include "MVDBResources.h"
#include "ParserLoader.h"

namespace
{

// A trailing slash is not needed, and a path that can't be read counts as no folder, just like a
// missing one or a plain file.
bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The grammar a parser library name asks for ("MVParserPostgreSQL.dll" -> "PostgreSQL"); empty
// for the outside API libraries.
std::string GrammarOf(const std::string& library)
{
    const std::string prefix = "MVParser";
    const std::string suffix = ".dll";
    // The length test comes first because the suffix compare starts at size minus 4, which would
    // wrap around for a shorter name. "MVParser.dll" has exactly 12 characters and no grammar
    // between prefix and suffix, so it gives the empty string too. "MVParserPostgreSQL.dll" has
    // 22, which leaves 10 for "PostgreSQL".
    if (library.size() <= prefix.size() + suffix.size() || library.compare(0, prefix.size(), prefix) != 0 ||
        library.compare(library.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::string();
    return library.substr(prefix.size(), library.size() - prefix.size() - suffix.size());
}

// A product grammar with no folder below folder: the source is parsed with the Common grammar.
bool GrammarMissing(const std::string& folder, const std::string& grammar)
{
    // An empty grammar is not missing: it means an outside API library, which has no grammar
    // folder. Common is exempt because it is the fallback itself, so its absence shows up later as
    // a failed load.
    return !grammar.empty() && grammar != "Common" && !IsFolder(folder + "Grammar/" + grammar);
}

} // namespace

// Loads a grammar ahead of its first use and leaves no trace in the converter: m_parser is not
// set, and failures come back as -1 without a last error. The Common fallback has to match the one
// in CreateSourceParser, or the grammar loaded early would not be the one used for parsing.
int CMVDBSQLConverter::PreloadSourceParser(const DB_VERSION_INFO* version)
{
    if (version == nullptr)
        return -1;
    try
    {
        const std::string folder = ModuleFolder() + "/";
        std::string grammar = GrammarOf(GetParserLibraryName(*version));
        if (grammar.empty())
            return -1;
        // The version still decides the name; the disk only decides whether that name can be used.
        // A PostgreSQL source without Grammar/PostgreSQL next to this library therefore preloads
        // "MVParserCommon.dll".
        if (GrammarMissing(folder, grammar))
            grammar = "Common";
        IMVDBPtr<IMVDBGrammarPreload> preload;
        if (CreateLibraryInstance((folder + "MVParser.dll").c_str(), IMVDBGrammarPreload::GetIDI(),
                                  preload.GetVoidAddressOf(), nullptr) < 0 ||
            !preload)
            return -1;
        return preload->PreloadGrammar(("MVParser" + grammar + ".dll").c_str());
    }
    catch (...)
    {
        return -1;
    }
}

// Asks the dynamic loader which file holds this very function, so the other libraries are found
// beside this one whatever the current directory is. The result has no trailing slash except for
// the root itself, and callers add their own. If the place can't be found out, "." is returned,
// which does depend on the current directory.
std::string CMVDBSQLConverter::ModuleFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&CMVDBSQLConverter::ModuleFolder), &info) == 0 ||
        info.dli_fname == nullptr)
        return ".";
    std::string path = info.dli_fname;
    // The loader may report a relative name, which is resolved against the current directory as it
    // is now. An absolute name is kept unresolved, so a symbolic link in it stays.
    if (path.empty() || path[0] != '/')
    {
        char resolved[PATH_MAX];
        if (realpath(info.dli_fname, resolved) == nullptr)
            return ".";
        path = resolved;
    }
    const size_t slash = path.find_last_of('/');
    // "/opt/mv/lib.so" gives "/opt/mv". In "/lib.so" the slash is at position 0, where substr
    // would return an empty string, so the root is returned by hand.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

CMVDBSQLConverter::CMVDBSQLConverter()
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::CMVDBSQLConverter");
}

CMVDBSQLConverter::~CMVDBSQLConverter()
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::~CMVDBSQLConverter");
    // The explicit calls fix the release order regardless of how the members are declared: the
    // objects and trees go first, then the translator and the parser, and last the database infos
    // that were handed to both of them.
    m_convertingObject.Clear();
    m_lastError.Clear();
    m_targetTree.reset();
    m_sourceTree.reset();
    m_translator.Clear();
    m_parser.Clear();
    m_targetInfo.Clear();
    m_sourceInfo.Clear();
}

int CMVDBSQLConverter::QueryInterface(const char* id, void** out)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    // Both ids lead to the same pointer, because the newer interface also serves callers that ask
    // for the older one. The reference added here is the caller's to release.
    if (MVDBIdEquals(id, IMVDBSQLConverter::GetIDI()) || MVDBIdEquals(id, IMVDBSQLConverter2::GetIDI()))
    {
        *out = static_cast<IMVDBSQLConverter2*>(this);
        AddRef();
        return 0;
    }
    if (MVDBIdEquals(id, IMVDBSQLTranslatorInfo::GetIDI()) || MVDBIdEquals(id, IMVDBSQLTranslator::GetIDI()))
    {
        // These interfaces belong to the translator object, not to the converter, so they can't be
        // had before one of the database info setters has created it.
        if (!m_translator)
            return -1;
        m_translator->QueryInterface(id, out);
        return 0;
    }
    if (MVDBIdEquals(id, "urn:DatabaseInfo"))
    {
        if (!m_translator)
            return -1;
        return m_translator->QueryInterface(id, out);
    }
    return MVDBOptionSetT<IMVDBSQLConverter2>::QueryInterface(id, out);
}

// Replaces the last error with a new object, so an error a caller already got from get_LastError
// is not altered by later calls. Code 0 is used for "OK!" and also for steps that are named in the
// description, so success has to be judged by a method's return value, not by this code.
void CMVDBSQLConverter::SetLastError(int code, const char* description, const MVDBErrorDetailList* nested)
{
    auto* error = new CMVDBErrorInfo(code, description, nullptr);
    if (nested != nullptr)
    {
        MVDBErrorDetailList* list = nullptr;
        // get_List hands out the address of the new object's own list, and the entries are copied
        // into it. The copy is needed because ParseSteps passes a list that belongs to the
        // parser's error, which it releases right afterwards.
        if (error->get_List(&list) == 0)
            *list = *nested;
    }
    m_lastError.Clear();
    IMVDBPtr<CMVDBErrorInfo> held(error);
    held->QueryInterface(IMVDBErrorInfo::GetIDI(), m_lastError.GetVoidAddressOf());
}

std::string CMVDBSQLConverter::ErrorDescription(IMVDBErrorInfo* error)
{
    // The buffer starts zeroed, so a null error gives an empty string.
    char description[1024] = {0};
    if (error != nullptr)
    {
        unsigned length = 0;
        error->get_Description(description, sizeof description, &length);
    }
    return description;
}

// Null leaves the present log in place instead of switching logging off. The log goes to the
// translator and parser that exist at this moment and to the global log.
int CMVDBSQLConverter::set_Log(ILog* log)
{
    if (log == nullptr)
        return 0;
    if (m_translator)
        m_translator->set_Log(log);
    if (m_parser)
        m_parser->set_Log(log);
    SetGlobalLog(log);
    return 0;
}

int CMVDBSQLConverter::set_Profiler(IProfiler* profiler)
{
    if (profiler == nullptr)
        return 0;
    if (m_translator)
        m_translator->set_Profiler(profiler);
    SetGlobalProfiler(profiler);
    return 0;
}

int CMVDBSQLConverter::set_IniFilePath(const char* path)
{
    // The path is remembered as well as passed on, since it may be set before there is a
    // translator; CreateTranslator then hands it over.
    m_iniFilePath = path != nullptr ? path : "";
    if (m_translator)
        m_translator->set_IniFilePath(m_iniFilePath.c_str());
    return 0;
}

int CMVDBSQLConverter::CreateSourceParser(IMVDBDatabaseInfo2* info)
{
    const std::string folder = ModuleFolder() + "/";
    // The Common fallback applies just to the first parser. Once there is one, or without an info
    // to read a version from, the choice is left to CreateParser.
    if (!m_parser && info != nullptr)
    {
        DB_VERSION_INFO version;
        // A version that can't be read gives an empty grammar, which GrammarMissing does not count
        // as missing, so the normal path below is taken.
        const std::string grammar =
            info->get_DbmsVersion(&version) >= 0 ? GrammarOf(GetParserLibraryName(version)) : std::string();
        if (GrammarMissing(folder, grammar))
        {
            LogPrint(("\nConverter warning: no grammar " + grammar + "; parsing with the Common grammar\n")
                         .c_str());
            // The interface id with a library name appended selects the grammar inside
            // MVParser.dll. The library loaded is the same for each grammar; the id makes the
            // difference.
            const std::string id = std::string(IMVDBSQLParser::GetIDI()) + "MVParserCommon.dll";
            IMVDBErrorInfo* error = nullptr;
            int result = CreateLibraryInstance((folder + "MVParser.dll").c_str(), id.c_str(),
                                               m_parser.GetVoidAddressOf(), &error);
            // The loader's error object is released unread, because set_SourceDatabaseInfo reports
            // a failed parser with its own message.
            if (error != nullptr)
                error->Release();
            if (result < 0 || !m_parser)
                return result < 0 ? result : -1;
            result = m_parser->set_DatabaseInfo(info);
            if (result >= 0)
                result = m_parser->set_Mode("");
            // A half-prepared parser is dropped. If it stayed, the next call would find m_parser
            // set and skip this fallback.
            if (result < 0)
                m_parser.Clear();
            return result;
        }
    }
    // CreateParser takes the pointer by address and may put another in its place. Detach gives up
    // ownership without releasing, and Attach takes over whatever pointer comes back, on failure
    // too, so the reference is counted once.
    IMVDBSQLParser* parser = m_parser.Detach();
    const int result = CreateParser(info, &parser, folder);
    m_parser.Attach(parser);
    return result;
}

int CMVDBSQLConverter::set_SourceDatabaseInfo(IMVDBDatabaseInfo2* info)
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::set_SourceDatabaseInfo");
    try
    {
        LogTraceF("Converter: set source database info...");
        SetLastError(0, "OK!");
        // Stored before anything can fail, so the getter returns this info even after an error.
        // The parser comes next, then the translator, which must exist before it can be given the
        // info.
        m_sourceInfo = info;
        int result = CreateSourceParser(info);
        if (result < 0)
        {
            SetLastError(1, "Converter can't create a parser");
            LogTraceF("\n");
            LogTraceF("FAILED: can't create a parser\n");
            return result;
        }
        result = CreateTranslator();
        // CreateTranslator has already set the last error with the loader's reason. Setting one
        // here would hide it, so this branch just logs.
        if (result < 0)
        {
            LogTraceF("\n");
            LogTraceF("FAILED: can't create a translator\n");
            return result;
        }
        result = m_translator->set_SourceDatabaseInfo(info);
        if (result < 0)
        {
            SetLastError(1, "Converter can't set source database info for the translator");
            LogTraceF("\n");
            LogTraceF("FAILED: can't set source database info for the translator\n");
            return result;
        }
        LogTraceF("OK\n");
        return 0;
    }
    catch (...)
    {
        SetLastError(0, "set_SourceDatabaseInfo");
        return -1;
    }
}

int CMVDBSQLConverter::set_TargetDatabaseInfo(IMVDBDatabaseInfo2* info)
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::set_TargetDatabaseInfo");
    try
    {
        LogTraceF("Converter: set target database info...");
        m_targetInfo = info;
        // Source and target may be set in either order: whichever comes first creates the
        // translator, and the second call finds it there. A success here leaves the last error as
        // it was, while the source setter resets it to "OK!".
        int result = CreateTranslator();
        if (result < 0)
        {
            LogTraceF("\n");
            LogTraceF("FAILED: can't create a translator\n");
            return result;
        }
        result = m_translator->set_TargetDatabaseInfo(info);
        if (result < 0)
        {
            SetLastError(1, "Converter can't set target database info for the translator");
            LogTraceF("\n");
            LogTraceF("FAILED: can't set target database info for the translator\n");
            return result;
        }
        LogTraceF("OK\n");
        return 0;
    }
    catch (...)
    {
        SetLastError(0, "set_TargetDatabaseInfo");
        return -1;
    }
}

int CMVDBSQLConverter::CreateTranslator()
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::CreateTranslator");
    // An existing translator is kept with all its settings. A new one is loaded when there is none
    // yet or when a failed Init has dropped it.
    if (m_translator)
        return 0;
    const std::string path = ModuleFolder() + "/MVDBSQLTranslator.dll";
    IMVDBPtr<MVDBError> error(new MVDBError);
    IMVDBErrorInfo* holder = reinterpret_cast<IMVDBErrorInfo*>(static_cast<IMVDBUnknown*>(error.Get()));
    const int result = CreateLibraryInstance(path.c_str(), IMVDBSQLTranslator::GetIDI(),
                                             m_translator.GetVoidAddressOf(), &holder);
    if (result < 0 || !m_translator)
    {
        if (result == -10 && *error->GetErrorMessage() == '\0')
        {
            // The loader names no reason: ask the dynamic loader for it.
            const std::string file = ResolveLibraryPath(path.c_str());
            const std::string tried = file.empty() ? ModuleFolder() + "/MVDBSQLTranslator.so" : file;
            // errno is cleared so that a stale value from earlier calls can't be reported as the
            // cause. If dlopen sets none, ENOENT is assumed; the text from dlerror is preferred
            // and strerror is the substitute. The result reads like: Can't load library
            // MVDBSQLTranslator.dll (lasterror = 2 "...").
            errno = 0;
            void* handle = dlopen(tried.c_str(), RTLD_NOW | RTLD_LOCAL);
            const int number = errno != 0 ? errno : ENOENT;
            const char* reason = handle == nullptr ? dlerror() : nullptr;
            char message[1024];
            std::snprintf(message, sizeof message, "Can't load library %s (lasterror = %d \"%s\")",
                          "MVDBSQLTranslator.dll", number,
                          reason != nullptr ? reason : std::strerror(number));
            error->SetErrorMessage(message);
        }
        m_translator.Clear();
        SetLastError(1, error->GetErrorMessage());
        // A load that reports success but yields no object becomes -1, so callers can rely on
        // testing for a negative result.
        return result < 0 ? result : -1;
    }
    m_translator->set_IniFilePath(m_iniFilePath.c_str());
    return 0;
}

// Returns -4 for a null argument, 1 with a null pointer when no info was set, and 0 with a
// reference that the caller must release. The target info and converting object getters keep the
// same rules.
int CMVDBSQLConverter::get_SourceDatabaseInfo(IMVDBDatabaseInfo2** info)
{
    if (info == nullptr)
        return -4;
    *info = m_sourceInfo.Get();
    if (*info == nullptr)
        return 1;
    (*info)->AddRef();
    return 0;
}

int CMVDBSQLConverter::get_TargetDatabaseInfo(IMVDBDatabaseInfo2** info)
{
    if (info == nullptr)
        return -4;
    *info = m_targetInfo.Get();
    if (*info == nullptr)
        return 1;
    (*info)->AddRef();
    return 0;
}

int CMVDBSQLConverter::set_ConvertingObject(IMVDBObjectInfo* object)
{
    // Just stored here; ParseSteps gives it to the parser, so it has to be set before parsing to
    // have an effect.
    m_convertingObject = object;
    return 0;
}

int CMVDBSQLConverter::get_ConvertingObject(IMVDBObjectInfo** object)
{
    if (object == nullptr)
        return -4;
    *object = m_convertingObject.Get();
    if (*object == nullptr)
        return 1;
    (*object)->AddRef();
    return 0;
}

int CMVDBSQLConverter::get_LastError(IMVDBErrorInfo** error)
{
    if (error == nullptr)
        return -4;
    *error = m_lastError.Get();
    if (*error != nullptr)
        (*error)->AddRef();
    // Unlike the other getters, this one returns 0 even when there is no error object, so the
    // caller has to test the pointer.
    return 0;
}

int CMVDBSQLConverter::set_ConverterDevelopmentMode(int mode)
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::set_ConverterDevelopmentMode");
    // The mode is not remembered: without both objects the call does nothing and still returns 0.
    // Call it after set_SourceDatabaseInfo, which creates the two.
    if (!m_translator || !m_parser)
        return 0;
    IMVDBPtr<IMVDBSQLTranslatorInfo> info;
    if (m_translator->QueryInterface(IMVDBSQLTranslatorInfo::GetIDI(), info.GetVoidAddressOf()) == 0 && info)
        info->set_TranslatorDevelopmentMode(mode);
    m_parser->SetGrammarFlag(mode != 0);
    return 0;
}

int CMVDBSQLConverter::set_SpecificCallBack(TranslateProgressCallback callback)
{
    // ConvertSteps uses this callback when its parameter is non-null too; with one of them
    // missing, the converter's own callback runs instead.
    m_specificCallback = callback;
    return 0;
}

int CMVDBSQLConverter::set_SpecificCallBackParam(void* parameter)
{
    m_specificCallbackParam = parameter;
    return 0;
}

int CMVDBSQLConverter::set_SourceInfo(const char* folder, const char* name)
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::set_SourceInfo");
    // Trailing separators of both kinds are cut and a single slash is put back, so "out//" and
    // "out\" both become "out/". The root "/" is trimmed to nothing, yet counts as given and comes
    // out as "/" again. XMLFileName relies on the slash being there.
    std::string text = folder != nullptr ? folder : "";
    while (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    // An empty folder stays empty: no name is ever composed in "/".
    const bool given = folder != nullptr && *folder != '\0';
    m_outputFolder = given ? text + "/" : std::string();
    m_objectName = name != nullptr ? name : "";
    return 0;
}
