// The converter proxy: each converter operation is a request to MigravaHost; the host's callbacks
// are served on a thread of this process.
#include "SQLConverterWrapper.h"

#include <libxml/tree.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <set>

#include "IMVDBDatabaseInfo.h"
#include "MVDBErrorInfo.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"

using HostProtocol::Reader;
using HostProtocol::Writer;

namespace
{

// Holds the path set through SetHostProgram. A function-local static is built on first use, so a
// call made while other globals are still being set up finds a valid string. Empty means that
// StartHost falls back to DefaultHostProgram.
std::string& HostProgramOverride()
{
    static std::string path;
    return path;
}

// "MigravaHost" beside the running program.
std::string DefaultHostProgram()
{
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the text is built from the returned length. If the
    // link can't be read, the folder stays "." and the host is looked for in the current
    // directory.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string folder = ".";
    if (length > 0)
    {
        const std::string text(path, static_cast<size_t>(length));
        const size_t slash = text.rfind('/');
        // A program at the root, such as "/tool", gives an empty folder, so the result has one
        // leading slash and not two. "/opt/app/tool" gives "/opt/app".
        if (slash != std::string::npos)
            folder = slash == 0 ? std::string() : text.substr(0, slash);
    }
    return folder + "/" + HostProtocol::kHostProgram;
}

// A section name of this run: the base name, the pid and a random part.
std::string SectionName()
{
    // The pid is the same for every proxy of one process, so the random part is what keeps two
    // converters of one program from asking for the same section.
    std::random_device device;
    char name[96];
    std::snprintf(name, sizeof name, "%s%ld_%08x", HostProtocol::kSectionBaseName,
                  static_cast<long>(getpid()), static_cast<unsigned>(device()));
    return name;
}

// Sections of proxies still alive: a program that ends without releasing its converter (the
// driver is never destroyed) must not leave them behind.
std::mutex g_sectionsLock;
// The set is allocated once and never freed, so it still exists when RemoveLiveSections runs
// during program exit, whatever the order in which statics are destroyed. Hold g_sectionsLock
// while using it.
std::set<std::string>& LiveSections()
{
    static std::set<std::string>* sections = new std::set<std::string>();
    return *sections;
}

// Unlinks by name what is still listed. Names are kept without the leading slash that shm_unlink
// is given here. Clearing the list makes a second run do nothing.
void RemoveLiveSections()
{
    std::lock_guard<std::mutex> guard(g_sectionsLock);
    for (const std::string& name : LiveSections())
        shm_unlink(("/" + name).c_str());
    LiveSections().clear();
}

// Adds or drops one section name. The first call also registers the exit handlers, once per
// process, so a program that never creates a converter registers none. Dropping a name that isn't
// listed changes nothing.
void KeepSection(const std::string& name, bool live)
{
    static std::once_flag registered;
    std::call_once(registered,
                   []()
                   {
                       std::atexit(&RemoveLiveSections);
                       // A run its stop watcher ends removes them too.
                       std::at_quick_exit(&RemoveLiveSections);
                   });
    std::lock_guard<std::mutex> guard(g_sectionsLock);
    if (live)
        LiveSections().insert(name);
    else
        LiveSections().erase(name);
}

// A reply too short to hold an int32 reads as -1, so callers can't tell it from a host that
// answered -1.
int ReadResult(Reader& reader)
{
    int32_t result = -1;
    return reader.Int32(result) ? result : -1;
}

} // namespace

// Sends one message and waits for the reply bytes. False means that no usable reply came; the
// cause is traced only if SendMessage gave one. It neither looks at nor sets a converter's host
// error, so that is left to SQLConverterWrapper::Request.
bool SendHostRequest(Mve::MVEProcessManager* manager, int32_t code, const Writer& payload,
                     std::vector<unsigned char>& reply, const char* text)
{
    std::string error;
    if (HostProtocol::SendMessage(manager, code, text, payload, reply, error))
        return true;
    if (!error.empty())
        LogTraceF("\nConverter host request %d failed: %s\n", code, error.c_str());
    return false;
}

bool SendHostRequest(Mve::MVEProcessManager* manager, int32_t code, const Writer& payload,
                     std::vector<unsigned char>& reply)
{
    return SendHostRequest(manager, code, payload, reply, "");
}

// ---- SQLTranslatorWrapper ----

int SQLTranslatorWrapper::Factory(const char* id, void** out)
{
    if (out == nullptr)
        return -1;
    // The temporary reference keeps the object alive across QueryInterface. Once Release has
    // dropped it, the caller's reference is the one QueryInterface added; for an unknown id there
    // is none.
    auto* proxy = new SQLTranslatorWrapper();
    proxy->AddRef();
    const int result = proxy->QueryInterface(id, out);
    proxy->Release();
    return result;
}

int SQLTranslatorWrapper::AddRef()
{
    return ++m_refCount;
}

int SQLTranslatorWrapper::Release()
{
    // The count is copied first because Destroy deletes this object, after which no member may be
    // read.
    const int count = --m_refCount;
    if (count == 0)
        Destroy();
    return count;
}

void SQLTranslatorWrapper::Destroy()
{
    delete this;
}

int SQLTranslatorWrapper::QueryInterface(const char* id, void** out)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    // The object has two interface bases, which can lie at different addresses. The cast to the
    // requested base must come before the conversion to void*, since the caller will treat the
    // pointer as exactly that interface. The unknown id is answered with the translator base.
    if (MVDBIdEquals(id, "IDIMVDBUnknown") || MVDBIdEquals(id, IMVDBSQLTranslator::GetIDI()))
        *out = static_cast<IMVDBSQLTranslator*>(this);
    else if (MVDBIdEquals(id, IMVDBSQLTranslatorInfo::GetIDI()))
        *out = static_cast<IMVDBSQLTranslatorInfo*>(this);
    else
        return -1;
    AddRef();
    return 0;
}

// Body of a method that this proxy doesn't forward: it traces the qualified name and returns 0, so
// the caller sees success and its output arguments stay untouched. The return is part of the
// macro, so nothing placed after it in a method would run.
#define MV_NOT_OFFERED(cls, name)                                                                            \
    LogTraceF("function %s not implemented\n", #cls "::" #name);                                             \
    return 0

int SQLTranslatorWrapper::set_IniFilePath(const char*)
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, set_IniFilePath);
}
int SQLTranslatorWrapper::set_Log(ILog*)
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, set_Log);
}
int SQLTranslatorWrapper::set_Profiler(IProfiler*)
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, set_Profiler);
}
int SQLTranslatorWrapper::set_SourceDatabaseInfo(IMVDBDatabaseInfo2*)
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, set_SourceDatabaseInfo);
}
int SQLTranslatorWrapper::set_TargetDatabaseInfo(IMVDBDatabaseInfo2*)
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, set_TargetDatabaseInfo);
}
int SQLTranslatorWrapper::get_SourceDatabaseInfo(IMVDBDatabaseInfo2**)
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, get_SourceDatabaseInfo);
}
int SQLTranslatorWrapper::get_TargetDatabaseInfo(IMVDBDatabaseInfo2**)
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, get_TargetDatabaseInfo);
}
// The pointer is borrowed: the manager belongs to the converter's unique_ptr. It must be set
// before any method that sends, and those methods may be used only while that converter lives.
int SQLTranslatorWrapper::set_ProcessManager(Mve::MVEProcessManager* manager)
{
    m_manager = manager;
    return 0;
}
int SQLTranslatorWrapper::Init(const char*)
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, Init);
}
int SQLTranslatorWrapper::Save()
{
    return 0;
}
int SQLTranslatorWrapper::set_UsingXSLT(int)
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, set_UsingXSLT);
}
int SQLTranslatorWrapper::reset_UsingXSLT()
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, reset_UsingXSLT);
}
int SQLTranslatorWrapper::set_SourceSQLTree(MVDBXmlDocument)
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, set_SourceSQLTree);
}
int SQLTranslatorWrapper::Translate(TranslateProgressCallback, void*)
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, Translate);
}
int SQLTranslatorWrapper::get_TargetSQLTree(MVDBXmlDocument*)
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, get_TargetSQLTree);
}
int SQLTranslatorWrapper::AddParameter(const char*, const char*)
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, AddParameter);
}
int SQLTranslatorWrapper::get_LastError(IMVDBErrorInfo**)
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, get_LastError);
}
int SQLTranslatorWrapper::get_NormalizeNameReport(std::string&, const MVDBObjectInfoRefs&,
                                                  const MVDBObjectInfoRefs&, const MVDBTableInfoRefs&)
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, get_NormalizeNameReport);
}
int SQLTranslatorWrapper::get_ConversionReportLog(const char*, std::string&)
{
    MV_NOT_OFFERED(SQLTranslatorWrapper, get_ConversionReportLog);
}

// Common path of the translator's integer settings. It goes straight to SendHostRequest, so these
// codes don't appear in TakeSentCodes, and a failure gives -1 without recording the end of the
// host.
int SQLTranslatorWrapper::SendInt(int32_t code, int32_t value)
{
    Writer payload;
    payload.Int32(value);
    std::vector<unsigned char> reply;
    if (!SendHostRequest(m_manager, code, payload, reply))
        return -1;
    Reader reader(reply.data(), reply.size());
    return ReadResult(reader);
}

int SQLTranslatorWrapper::SendText(int32_t code, const char* text)
{
    Writer payload;
    // A null text travels as an empty string, so the host can't tell the two apart.
    payload.String(text ? text : "");
    std::vector<unsigned char> reply;
    if (!SendHostRequest(m_manager, code, payload, reply))
        return -1;
    Reader reader(reply.data(), reply.size());
    return ReadResult(reader);
}

int SQLTranslatorWrapper::set_TranslatorStartStageNumber(int number)
{
    return SendInt(HostProtocol::kSetTranslatorStartStageNumber, number);
}
int SQLTranslatorWrapper::set_TranslatorDevelopmentMode(int on)
{
    return SendInt(HostProtocol::kSetTranslatorDevelopmentMode, on);
}
int SQLTranslatorWrapper::set_TranslatorParseOnlyMode(int on)
{
    return SendInt(HostProtocol::kSetTranslatorParseOnlyMode, on);
}
int SQLTranslatorWrapper::set_QueryName(const char* name)
{
    return SendText(HostProtocol::kSetQueryName, name);
}
int SQLTranslatorWrapper::set_StatFlag(int flag)
{
    Writer payload;
    // This setting travels as 16 bits, unlike the other integer settings, which is why it doesn't
    // use SendInt. The flag has to fit: 65537 would arrive as 1.
    payload.Int16(static_cast<int16_t>(flag));
    std::vector<unsigned char> reply;
    if (!SendHostRequest(m_manager, HostProtocol::kSetStatFlag, payload, reply))
        return -1;
    Reader reader(reply.data(), reply.size());
    return ReadResult(reader);
}
int SQLTranslatorWrapper::set_TraceMode(int mode)
{
    return SendInt(HostProtocol::kSetTraceMode, mode);
}
int SQLTranslatorWrapper::set_OutputFolder(const char* folder)
{
    return SendText(HostProtocol::kSetOutputFolder, folder);
}
int SQLTranslatorWrapper::set_InputFolder(const char* folder)
{
    return SendText(HostProtocol::kSetInputFolder, folder);
}
int SQLTranslatorWrapper::set_ExecuteFolder(const char* folder)
{
    return SendText(HostProtocol::kSetExecuteFolder, folder);
}
int SQLTranslatorWrapper::set_AbsoluteInputFolder(const char* folder)
{
    return SendText(HostProtocol::kSetAbsoluteInputFolder, folder);
}
int SQLTranslatorWrapper::set_BuildVersion(const char* version)
{
    return SendText(HostProtocol::kSetBuildVersion, version);
}
int SQLTranslatorWrapper::set_ConversionStage(int stage)
{
    return SendInt(HostProtocol::kSetConversionStage, stage);
}
int SQLTranslatorWrapper::set_ConvertingFilePath(const char*)
{
    return 0;
}
int SQLTranslatorWrapper::set_ObjectId(int id)
{
    return SendInt(HostProtocol::kSetObjectId, id);
}
int SQLTranslatorWrapper::get_XmlSourceFileName(char*, int)
{
    return 0;
}
int SQLTranslatorWrapper::get_XmlTargetFileName(char*, int)
{
    return 0;
}
int SQLTranslatorWrapper::get_StageXsltNumber(int*)
{
    return 0;
}
int SQLTranslatorWrapper::get_StageXsltInfo(int, StageXsltInfo*)
{
    return 0;
}

// ---- SQLConverterWrapper ----

void SQLConverterWrapper::SetHostProgram(const std::string& path)
{
    // Affects hosts started afterwards, including restarts of existing converters, because
    // StartHost looks the path up each time. An empty path brings back the default.
    HostProgramOverride() = path;
}

// Builds the channel in a fixed order: the shared section, then the server side that takes the
// host's callbacks, then the host process. Each step uses the one before. Failure to create the
// section or start the host leaves by an exception, which Factory turns into -1.
SQLConverterWrapper::SQLConverterWrapper() : m_manager(std::make_unique<Mve::MVEProcessManager>())
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::SQLConverterWrapper");
    if (!m_manager->CreateSharedMemory(SectionName().c_str(), HostProtocol::kSectionSize))
        Mve::ThrowMVException(-990, __FILE__, __LINE__, "shared memory not initialized: %s",
                              HostProtocol::kSectionBaseName);
    // The name is listed as soon as the section exists, so an exit during the remaining steps
    // still removes it.
    KeepSection(m_manager->segment->GetName(), true);
    m_manager->SetCallback(&ConverterHostCallback, this);
    // The server starts before the host, with its callback already set, so callbacks can be served
    // from the host's first moment.
    m_manager->StartServer(HostProtocol::kDriverRecord, true);
    if (!StartHost(false))
        Mve::ThrowMVException(-994, __FILE__, __LINE__, "resource unavailable: %s",
                              m_hostError.empty() ? "the converter host ended at its start"
                                                  : m_hostError.c_str());
}

SQLConverterWrapper::~SQLConverterWrapper()
{
    if (m_manager->process->IsRunning())
        m_manager->Stop();
    // The name is copied because the segment goes away with the manager. It stays listed until the
    // manager is gone, so a program exit in between still unlinks it. The handles are cleared
    // last, since callbacks arriving through the manager look objects up in that table.
    const std::string section = m_manager->segment->GetName();
    m_manager.reset();
    KeepSection(section, false);
    m_handles.Clear();
}

// Starts the host, or replaces it when restart is true, and resets the state kept about the
// previous one. ConnectClient is called on the first start only. On failure NoteHostEnd has filled
// m_hostError, so later requests are refused at once.
bool SQLConverterWrapper::StartHost(bool restart)
{
    const std::string program = HostProgramOverride().empty() ? DefaultHostProgram() : HostProgramOverride();
    bool started = false;
    if (restart)
        started = m_manager->Restart({program});
    else
    {
        started = m_manager->Start({program});
        if (started)
            m_manager->ConnectClient(HostProtocol::kHostRecord);
    }
    if (!started || m_manager->eventClient->record == nullptr)
    {
        NoteHostEnd();
        return false;
    }
    // Clearing the error reopens Request, which sends nothing while the text is set. The two stop
    // flags must go too: m_stoppedTooLong latches, and would make the new host count as dead from
    // the start.
    m_hostError.clear();
    m_hostStopped = false;
    m_stoppedTooLong = false;
    // A host stopped for too long fails its request as a dead one does.
    Mve::MVEProcess* child = m_manager->process.get();
    // Called to decide whether the other side can still answer. The lambda holds this and the raw
    // process pointer, so both must outlive the event client's use of it.
    m_manager->eventClient->peerAlive = [this, child]()
    { return child->IsRunning() && !HostStoppedTooLong(); };
    return true;
}

// Tells whether the host has been seen stopped for the whole allowed time. With a limit of 60, a
// host first seen stopped at second 10 is given up at the first check from second 70 on. The time
// runs from when a check noticed the stop, not from the stop itself. Once true, it stays true
// until StartHost.
bool SQLConverterWrapper::HostStoppedTooLong()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    if (m_stoppedTooLong)
        return true;
    // The check opens a file, so it is done at most every 100 ms; calls in between answer false,
    // even while a stop is being timed.
    if (now - m_lastStateCheck < std::chrono::milliseconds(100))
        return false;
    m_lastStateCheck = now;
    int limit = 60;
    if (HasOption("StoppedHostTimeout"))
        GetParam<IMVDBOptionSet, int>(static_cast<IMVDBSQLConverter2*>(this), "StoppedHostTimeout", &limit);
    // The state letter follows the command's closing parenthesis in /proc/<pid>/stat.
    char state = '?';
    if (FILE* stat =
            std::fopen(("/proc/" + std::to_string(m_manager->process->GetPid()) + "/stat").c_str(), "r"))
    {
        char text[512] = "";
        const size_t length = std::fread(text, 1, sizeof text - 1, stat);
        std::fclose(stat);
        text[length] = '\0';
        // The last parenthesis is searched for because the command name may itself contain one. In
        // "4242 (a) b) T 1" the text after the last one is " T 1", which gives 'T'. If the file
        // can't be read, the state stays '?' and counts as not stopped.
        if (const char* close = std::strrchr(text, ')'))
            state = close[1] == ' ' ? close[2] : '?';
    }
    // 'T' is a process stopped by a signal and 't' one stopped by a tracer. Any other state ends
    // the current stop, so separate short stops don't add up.
    if (state != 'T' && state != 't')
    {
        m_hostStopped = false;
        return false;
    }
    if (!m_hostStopped)
    {
        m_hostStopped = true;
        m_stoppedSince = now;
    }
    // A limit of zero or below switches the timeout off, and a stopped host is then waited for
    // without end.
    m_stoppedTooLong = limit > 0 && now - m_stoppedSince >= std::chrono::seconds(limit);
    return m_stoppedTooLong;
}

// Ends a host that is still running and turns its end into the text in m_hostError. That text is
// also the mark of a dead host: while it is set, Request refuses to send, get_LastError reports
// it, and the next PreConvert starts a new host.
void SQLConverterWrapper::NoteHostEnd()
{
    Mve::MVEProcess* process = m_manager->process.get();
    // A host that stopped answering while it still runs is ended, so its status can be told.
    if (process->IsRunning())
    {
        process->Kill(SIGKILL);
        // Waiting after the kill lets GetStatus below report how the process ended.
        process->Wait();
    }
    const Mve::MVProcessStatus status = process->GetStatus();
    char text[160];
    // This case is tested before the signal, because a host ended here for stopping too long would
    // otherwise be reported as ended by SIGKILL, hiding the real reason.
    if (m_stoppedTooLong)
    {
        int limit = 60;
        if (HasOption("StoppedHostTimeout"))
            GetParam<IMVDBOptionSet, int>(static_cast<IMVDBSQLConverter2*>(this), "StoppedHostTimeout",
                                          &limit);
        std::snprintf(text, sizeof text, "The converter host was stopped for %d s and was ended.", limit);
    }
    else if (status.signal != 0)
        std::snprintf(text, sizeof text, "The converter host ended by signal %d (%s).", status.signal,
                      strsignal(status.signal));
    else
        std::snprintf(text, sizeof text, "The converter host ended with exit code %d.", status.exitCode);
    m_hostError = text;
    LogTraceF("\n%s\n", text);
}

// Hands over the codes sent since the last call and leaves the list empty. A code is noted before
// its message goes out, so failed requests are included; those refused because the host was
// already dead are not.
std::vector<int32_t> SQLConverterWrapper::TakeSentCodes()
{
    std::vector<int32_t> codes;
    codes.swap(m_sentCodes);
    return codes;
}

pid_t SQLConverterWrapper::GetHostPid()
{
    return m_manager->process->IsRunning() ? m_manager->process->GetPid() : 0;
}

// The path of every converter request. Each reply starts with an int32 result, which is returned;
// what follows it is left in reply for the caller to read. A request that can't be delivered marks
// the host as ended and gives -1.
int SQLConverterWrapper::Request(int32_t code, const Writer& payload, std::vector<unsigned char>* reply,
                                 const char* text)
{
    std::vector<unsigned char> local;
    std::vector<unsigned char>& bytes = reply ? *reply : local;
    // Nothing is sent to a host known to be dead. The reply stays as the caller passed it,
    // normally empty, so the caller's reads fail as well.
    if (!m_hostError.empty())
        return -1;
    m_sentCodes.push_back(code);
    if (!SendHostRequest(m_manager.get(), code, payload, bytes, text))
    {
        NoteHostEnd();
        return -1;
    }
    Reader reader(bytes.data(), bytes.size());
    int32_t result = -1;
    if (!reader.Int32(result))
        return -1;
    // Removes the four bytes of the result just read, so callers start at their first own field: a
    // 12-byte reply leaves 8.
    bytes.erase(bytes.begin(), bytes.begin() + 4);
    return result;
}

// Creates the proxy, its host process and the host's converter before handing out the interface.
// If the converter can't be created or an exception is caught, out isn't written, so check the
// result before using it.
int SQLConverterWrapper::Factory(const char* id, void** out)
{
    if (out == nullptr)
        return -1;
    try
    {
        IMVDBPtr<SQLConverterWrapper> proxy(new SQLConverterWrapper());
        const int created = proxy->CreateConverter();
        if (created < 0)
            return created;
        return proxy->QueryInterface(id, out);
    }
    catch (Mve::MVException* e)
    {
        // The exception is thrown as a pointer; the smart pointer takes it over and frees it after
        // the trace.
        Mve::MVExceptionPtr owned(e);
        LogTraceF("Can't create sql converter process: %s\n", owned->GetMessage());
    }
    catch (...)
    {
        LogTraceF("Can't create sql converter process: unknown error\n");
    }
    return -1;
}

int SQLConverterWrapper::QueryInterface(const char* id, void** out)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    // Both converter ids get the IMVDBSQLConverter2 base. The translator ids below are answered by
    // a separate object, so the pointer returned there has its own reference count, not the
    // converter's.
    if (MVDBIdEquals(id, IMVDBSQLConverter::GetIDI()) || MVDBIdEquals(id, IMVDBSQLConverter2::GetIDI()))
    {
        *out = static_cast<IMVDBSQLConverter2*>(this);
        AddRef();
        return 0;
    }
    if (MVDBIdEquals(id, IMVDBSQLTranslatorInfo::GetIDI()) || MVDBIdEquals(id, IMVDBSQLTranslator::GetIDI()))
    {
        // A translator asked for before any database info: made now.
        CreateTranslator();
        return m_translator->QueryInterface(id, out) < 0 ? -1 : 0;
    }
    return MVDBOptionSetT<IMVDBSQLConverter2>::QueryInterface(id, out);
}

int SQLConverterWrapper::CreateConverter()
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::CreateConverter");
    return Request(HostProtocol::kCreateConverter, Writer(), nullptr, "CreateConverter");
}

// Makes the translator on first use and keeps it from then on, so repeated calls hand out the same
// object. The manager is passed again on each call.
int SQLConverterWrapper::CreateTranslator()
{
    if (!m_translator)
    {
        IMVDBSQLTranslator* translator = nullptr;
        SQLTranslatorWrapper::Factory(IMVDBSQLTranslator::GetIDI(), reinterpret_cast<void**>(&translator));
        m_translator = static_cast<SQLTranslatorWrapper*>(translator);
        // Factory returned a reference of its own; it is dropped once m_translator holds the
        // object.
        if (translator)
            translator->Release();
    }
    if (m_translator)
        m_translator->set_ProcessManager(m_manager.get());
    return 0;
}

int SQLConverterWrapper::set_Log(ILog* log)
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::set_Log");
    // The pointer is kept so that a restarted host can be told again whether a log exists. Only a
    // flag travels, 1 for null and 0 for present; the object itself stays in this process.
    m_log = log;
    Writer payload;
    payload.Byte(log == nullptr ? 1 : 0);
    return Request(HostProtocol::kSetLog, payload);
}

int SQLConverterWrapper::set_IniFilePath(const char* path)
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::set_IniFilePath");
    m_iniFilePath = path ? path : "";
    Writer payload;
    payload.String(m_iniFilePath);
    return Request(HostProtocol::kSetIniFilePath, payload);
}

int SQLConverterWrapper::set_Profiler(IProfiler* profiler)
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::set_Profiler");
    m_profiler = profiler;
    Writer payload;
    payload.Byte(profiler == nullptr ? 1 : 0);
    return Request(HostProtocol::kSetProfiler, payload);
}

int SQLConverterWrapper::SendDatabaseInfo(int32_t code, IMVDBDatabaseInfo2* info)
{
    // A null info has no version to send: the undefined one goes with handle 0.
    DB_VERSION_INFO version;
    if (info != nullptr)
        info->get_DbmsVersion(&version);
    Writer payload;
    // The object never leaves this process: the host gets a number and the version.
    // ConverterHostCallback passes the same table to AnswerHostCallback, so the host's callbacks
    // can refer to the object by that number.
    payload.Int32(m_handles.Register(info));
    payload.Version(version);
    return Request(code, payload);
}

// Besides sending the info, this reads the option that switches on periodic host restarts. The
// info is kept for get_SourceDatabaseInfo and for the replay after a restart.
int SQLConverterWrapper::set_SourceDatabaseInfo(IMVDBDatabaseInfo2* info)
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::set_SourceDatabaseInfo");
    m_sourceInfo = info;
    CreateTranslator();
    const int result = SendDatabaseInfo(HostProtocol::kSetSourceDatabaseInfo, info);
    std::string limit;
    if (info != nullptr && info->HasOption("CONVERTER_PROCESS_LIMIT") &&
        GetParam<IMVDBDatabaseInfo2, std::string>(info, "CONVERTER_PROCESS_LIMIT", &limit) && !limit.empty())
    {
        // Text that isn't a number gives 0 and doesn't switch restarts on. A limit of 0 doesn't
        // switch them off again once an earlier info has enabled them.
        m_processLimit = std::atoi(limit.c_str());
        if (m_processLimit != 0)
            m_restartEnabled = true;
    }
    return result;
}

int SQLConverterWrapper::set_TargetDatabaseInfo(IMVDBDatabaseInfo2* info)
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::set_TargetDatabaseInfo");
    m_targetInfo = info;
    CreateTranslator();
    // The result isn't passed on. If the host died here, m_hostError is set and the next request
    // fails.
    SendDatabaseInfo(HostProtocol::kSetTargetDatabaseInfo, info);
    return 0;
}

// Gives out a held object with a reference added for the caller, who must release it. A null out
// gives -4; with nothing held, out becomes null and the result is 1, which is not negative and so
// must be told apart from 0.
template <class T> static int HandOut(const IMVDBPtr<T>& held, T** out)
{
    if (out == nullptr)
        return -4;
    *out = held.Get();
    if (*out == nullptr)
        return 1;
    (*out)->AddRef();
    return 0;
}

int SQLConverterWrapper::get_SourceDatabaseInfo(IMVDBDatabaseInfo2** info)
{
    return HandOut(m_sourceInfo, info);
}

int SQLConverterWrapper::get_TargetDatabaseInfo(IMVDBDatabaseInfo2** info)
{
    return HandOut(m_targetInfo, info);
}

int SQLConverterWrapper::Init(const char* text)
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::Init");
    m_initText = text ? text : "";
    Writer payload;
    payload.String(m_initText);
    return Request(HostProtocol::kInit, payload);
}

// Sends the tree as serialized XML. A null tree, or one that libxml can't dump, is sent as an
// empty string. The dump buffer is allocated by libxml and must go back through xmlFree.
int SQLConverterWrapper::set_SourceQuery(MVDBXmlDocument tree)
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::set_SourceQuery");
    std::string xml;
    if (tree)
    {
        xmlChar* bytes = nullptr;
        int size = 0;
        xmlDocDumpMemory(tree.get(), &bytes, &size);
        if (bytes != nullptr)
        {
            xml.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
            xmlFree(bytes);
        }
    }
    Writer payload;
    payload.String(xml);
    return Request(HostProtocol::kSetSourceQueryObject, payload);
}

int SQLConverterWrapper::set_SourceQuery(const char* text)
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::set_SourceQuery");
    Writer payload;
    payload.String(text ? text : "");
    return Request(HostProtocol::kSetSourceQueryText, payload);
}

int SQLConverterWrapper::set_ConvertingObject(IMVDBObjectInfo* object)
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::set_ConvertingObject");
    // Kept for get_ConvertingObject. The restart replay doesn't send it, so it has to be set again
    // for a new host.
    m_convertingObject = object;
    Writer payload;
    payload.Int32(m_handles.Register(object));
    return Request(HostProtocol::kSetConvertingObject, payload);
}

int SQLConverterWrapper::get_ConvertingObject(IMVDBObjectInfo** object)
{
    return HandOut(m_convertingObject, object);
}

int SQLConverterWrapper::Parse()
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::Parse");
    return Request(HostProtocol::kParse, Writer());
}

// Call this before each object: it is the only place where a dead or worn host is replaced. It
// returns 0 even if the restart failed; in that case m_hostError is set and the following requests
// return -1.
int SQLConverterWrapper::PreConvert()
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::PreConvert");
    RestartProcessIfNeeded();
    return 0;
}

// Replaces a dead host at once, and a live one when enough objects have passed since the last
// restart. A new host knows nothing of the earlier setters, so the kept infos, log and profiler
// flags, init text and ini path are sent again.
int SQLConverterWrapper::RestartProcessIfNeeded()
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::RestartProcessIfNeeded");
    // A host that died is replaced before the next object, whatever the limit says.
    const bool dead = !m_hostError.empty() || !m_manager->process->IsRunning();
    int32_t count = 0;
    if (!dead)
    {
        if (!m_restartEnabled)
            return 0;
        int value = 0;
        if (HasOption("ObjectCount"))
            GetParam<IMVDBOptionSet, int>(static_cast<IMVDBSQLConverter2*>(this), "ObjectCount", &value);
        count = value;
        // With a limit of 100 and no restart yet, count 99 goes on and count 100 restarts. That
        // count is then remembered, so the next restart comes at 200. Without an ObjectCount
        // option the count is 0.
        if (count < m_processLimit + m_lastRestartCount)
            return 0;
        LogPrintF("\ndebug info: restart converter process\n");
    }
    else
    {
        int value = 0;
        if (HasOption("ObjectCount"))
            GetParam<IMVDBOptionSet, int>(static_cast<IMVDBSQLConverter2*>(this), "ObjectCount", &value);
        count = value;
        LogTraceF("\nStarting a new converter host after: %s\n", m_hostError.c_str());
    }
    try
    {
        // StartHost must succeed before the replay, as it clears m_hostError and Request would
        // otherwise refuse each message.
        if (!StartHost(true))
            return -1;
    }
    catch (Mve::MVException* e)
    {
        Mve::MVExceptionPtr owned(e);
        m_hostError = std::string("Can't create sql converter process: ") + owned->GetMessage();
        LogTraceF("%s\n", m_hostError.c_str());
        return -1;
    }
    // The results of the replayed requests aren't checked. Should the host end in the middle,
    // Request notes it, the remaining messages are refused, and the next PreConvert tries again.
    SendDatabaseInfo(HostProtocol::kSetSourceDatabaseInfo, m_sourceInfo.Get());
    {
        Writer payload;
        payload.Byte(m_log ? 0 : 1);
        Request(HostProtocol::kSetLog, payload);
    }
    {
        Writer payload;
        payload.Byte(m_profiler ? 0 : 1);
        Request(HostProtocol::kSetProfiler, payload);
    }
    SendDatabaseInfo(HostProtocol::kSetTargetDatabaseInfo, m_targetInfo.Get());
    {
        Writer payload;
        payload.String(m_initText);
        Request(HostProtocol::kInit, payload);
    }
    {
        Writer payload;
        payload.String(m_iniFilePath);
        Request(HostProtocol::kSetIniFilePath, payload);
    }
    m_lastRestartCount = count;
    return 0;
}

int SQLConverterWrapper::Convert()
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::Convert");
    return Request(HostProtocol::kConvert, Writer());
}

int SQLConverterWrapper::get_SourceXMLQuery(std::string& xml)
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::get_SourceXMLQuery");
    std::vector<unsigned char> reply;
    const int result = Request(HostProtocol::kGetSourceXMLQuery, Writer(), &reply);
    Reader reader(reply.data(), reply.size());
    std::string text;
    // The caller's string is replaced only if the reply really holds a text; after a failure it
    // keeps its old value.
    if (reader.String(text))
        xml = text;
    return result;
}

int SQLConverterWrapper::get_TargetQuery(MVDBXmlDocument*)
{
    LogTraceF("function %s not implemented\n", "SQLConverterWrapper::get_TargetQuery");
    return -1;
}

// Copies as much of the target text as fits and reports through length the size the host gives.
// The host is told whether a buffer was passed, so a caller can ask with a null buffer first, then
// allocate and call again.
int SQLConverterWrapper::get_TargetQuery(char* buffer, unsigned size, unsigned* length)
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::get_TargetQuery");
    Writer payload;
    payload.Byte(buffer == nullptr ? 1 : 0);
    // The size travels as a signed 32-bit number, so larger values are capped instead of turning
    // negative.
    payload.Int32(static_cast<int32_t>(size > INT32_MAX ? INT32_MAX : size));
    std::vector<unsigned char> reply;
    if (Request(HostProtocol::kGetTargetQuery, payload, &reply) < 0 && reply.empty())
        return -1;
    Reader reader(reply.data(), reply.size());
    std::string text;
    int32_t needed = 0;
    if (!reader.String(text) || !reader.Int32(needed))
        return -1;
    if (length != nullptr)
        *length = static_cast<unsigned>(needed < 0 ? 0 : needed);
    if (buffer != nullptr && size > 0)
    {
        // One byte is kept for the terminating zero: with size 10 and a text of 25 bytes, 9 are
        // copied. The test for size > 0 matters because size - 1 is unsigned and would wrap at 0.
        const size_t copy = text.size() < size - 1 ? text.size() : size - 1;
        std::memcpy(buffer, text.data(), copy);
        buffer[copy] = '\0';
    }
    return 0;
}

int SQLConverterWrapper::TranslatorAddParameter(const char* name, const char* value, const char* unused)
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::TranslatorAddParameter");
    Writer payload;
    payload.String(name ? name : "");
    payload.String(value ? value : "");
    payload.String(unused ? unused : "");
    return Request(HostProtocol::kTranslatorAddParameter, payload);
}

// Builds an error object from the host's last error or, if the host is dead, from m_hostError with
// code -1. Once the out pointer is accepted, an object is made even if the request fails, and the
// result tells how the query went.
int SQLConverterWrapper::get_LastError(IMVDBErrorInfo** error)
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::get_LastError");
    if (error == nullptr)
        return -4;
    *error = nullptr;
    int32_t code = -1;
    std::string description = m_hostError;
    std::string native;
    HostProtocol::DetailMap details;
    int result = 0;
    if (m_hostError.empty())
    {
        std::vector<unsigned char> reply;
        result = Request(HostProtocol::kGetLastError, Writer(), &reply);
        Reader reader(reply.data(), reply.size());
        if (!reader.Int32(code) || !reader.String(description) || !reader.String(native) ||
            !reader.Map(details))
        {
            // The request itself may be what found the host dead. Its end is then reported in
            // place of half-read fields. If the host lives but its reply is incomplete, a
            // non-negative result is changed to -1.
            if (!m_hostError.empty())
            {
                code = -1;
                description = m_hostError;
            }
            else if (result >= 0)
                result = -1;
        }
    }
    IMVDBPtr<CMVDBErrorInfo> info(new CMVDBErrorInfo(code, description.c_str(), native.c_str()));
    MVDBErrorDetailList* list = nullptr;
    if (!details.empty() && info->get_List(&list) == 0)
        for (const auto& entry : details)
            list->push_back(entry.first);
    // The caller's reference comes from QueryInterface; the local pointer gives up its own on
    // return.
    info->QueryInterface(IMVDBErrorInfo::GetIDI(), reinterpret_cast<void**>(error));
    return result;
}

int SQLConverterWrapper::get_NormalizeNameReport(std::string& out, const MVDBObjectInfoRefs&,
                                                 const MVDBObjectInfoRefs&, const MVDBTableInfoRefs&)
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::get_NormalizeNameReport");
    std::vector<unsigned char> reply;
    const int result = Request(HostProtocol::kGetNormalizeNameReport, Writer(), &reply);
    Reader reader(reply.data(), reply.size());
    std::string text;
    if (reader.String(text))
        out = text;
    return result;
}

int SQLConverterWrapper::get_ConversionReportLog(const char*, std::string&)
{
    MV_NOT_OFFERED(SQLConverterWrapper, get_ConversionReportLog);
}

int SQLConverterWrapper::set_ConverterDevelopmentMode(int mode)
{
    MV_PROFILE_SCOPE("SQLConverterWrapper::set_ConverterDevelopmentMode");
    Writer payload;
    payload.Int32(mode);
    // The host's answer isn't passed on; the caller gets 0 even if the request failed.
    Request(HostProtocol::kSetConverterDevelopmentMode, payload);
    return 0;
}

int SQLConverterWrapper::set_SpecificCallBack(TranslateProgressCallback)
{
    MV_NOT_OFFERED(SQLConverterWrapper, set_SpecificCallBack);
}

int SQLConverterWrapper::set_SpecificCallBackParam(void*)
{
    MV_NOT_OFFERED(SQLConverterWrapper, set_SpecificCallBackParam);
}

int SQLConverterWrapper::set_SourceInfo(const char*, const char*)
{
    MV_NOT_OFFERED(SQLConverterWrapper, set_SourceInfo);
}

int SQLConverterWrapper::get_ConvertTimes(double*)
{
    MV_NOT_OFFERED(SQLConverterWrapper, get_ConvertTimes);
}

int SQLConverterWrapper::PreloadSourceParser(const DB_VERSION_INFO*)
{
    return -1;
}

// One callback of the host: the payload block is read, answered and written back.
int ConverterHostCallback(Mve::EventRecord* record, void* context)
{
    auto* proxy = static_cast<SQLConverterWrapper*>(context);
    if (record == nullptr || proxy == nullptr || record->code == HostProtocol::kStop)
        return 0;
    Mve::MVBoostSharedMemory* segment = proxy->GetProcessManager()->segment.get();
    const std::string payloadName = HostProtocol::RecordText(record->payloadName);
    Mve::MVBuffer buffer;
    // A block that can't be read counts as an empty request. It is still passed on and a reply is
    // still written, so the host isn't left without one.
    if (!segment->ReadBuffer(&buffer, payloadName.c_str()))
        buffer.size = 0;
    std::vector<unsigned char> request;
    if (buffer.size > 0)
        request.assign(buffer.data, buffer.data + buffer.size);
    const std::vector<unsigned char> reply = AnswerHostCallback(record->code, request, proxy->Handles());
    segment->WriteBlock(reply.data(), static_cast<unsigned>(reply.size()), payloadName.c_str());
    return 0;
}
