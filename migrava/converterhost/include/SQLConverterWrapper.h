// The run's converter in a host process: a proxy with the converter's interface that sends each
// operation to MigravaHost over a shared-memory section, serves the host's callbacks, and starts a
// fresh host every so many objects or after the host died.
#pragma once

#include <chrono>

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ConverterHostProtocol.h"
#include "IMVDBSQLConverter.h"
#include "MVDBOptionSet.h"
#include "MVEProcess.h"

class IMVDBDatabaseSession;

// Driver objects the host may name in callbacks: int32 keys, each holding a reference.
class HostHandleTable
{
public:
    // The key of an object, registering it on first sight; 0 for null.
    int32_t Register(IMVDBOptionSet* object);
    // The object of a key (no reference added), or null for 0 and unknown keys.
    IMVDBOptionSet* Find(int32_t handle);
    void Clear();

private:
    std::mutex m_lock;
    int32_t m_next = 1;
    std::map<int32_t, IMVDBPtr<IMVDBOptionSet>> m_objects;
    std::map<IMVDBOptionSet*, int32_t> m_keys;
};

// Sends one request over the manager's client: the payload goes out, `reply` receives the host's
// answer. False, with `reply` emptied, when the host could not answer (a send that failed is never
// read as a reply).
bool SendHostRequest(Mve::MVEProcessManager* manager, int32_t code, const HostProtocol::Writer& payload,
                     std::vector<unsigned char>& reply);

class SQLConverterWrapper;

// The translator interfaces of the proxy: the translator-info setters reach the host, the rest is
// not offered.
class SQLTranslatorWrapper : public IMVDBSQLTranslator, public IMVDBSQLTranslatorInfo
{
public:
    static int Factory(const char* id, void** out);

    // IMVDBUnknown (shared by both interfaces)
    int AddRef() override;
    int Release() override;
    void Destroy() override;
    int QueryInterface(const char* id, void** out) override;

    // IMVDBSQLTranslator
    int set_IniFilePath(const char* path) override;
    int set_Log(ILog* log) override;
    int set_Profiler(IProfiler* profiler) override;
    int set_SourceDatabaseInfo(IMVDBDatabaseInfo2* info) override;
    int set_TargetDatabaseInfo(IMVDBDatabaseInfo2* info) override;
    int get_SourceDatabaseInfo(IMVDBDatabaseInfo2** info) override;
    int get_TargetDatabaseInfo(IMVDBDatabaseInfo2** info) override;
    int set_ProcessManager(Mve::MVEProcessManager* manager) override;
    int Init(const char* optionsXml) override;
    int Save() override;
    int set_UsingXSLT(int stageId) override;
    int reset_UsingXSLT() override;
    int set_SourceSQLTree(MVDBXmlDocument tree) override;
    int Translate(TranslateProgressCallback callback, void* context) override;
    int get_TargetSQLTree(MVDBXmlDocument* tree) override;
    int AddParameter(const char* name, const char* value) override;
    int get_LastError(IMVDBErrorInfo** error) override;
    int get_NormalizeNameReport(std::string& out, const MVDBObjectInfoRefs& objects,
                                const MVDBObjectInfoRefs& errorObjects,
                                const MVDBTableInfoRefs& tables) override;
    int get_ConversionReportLog(const char* name, std::string& log) override;

    // IMVDBSQLTranslatorInfo
    int set_TranslatorStartStageNumber(int number) override;
    int set_TranslatorDevelopmentMode(int on) override;
    int set_TranslatorParseOnlyMode(int on) override;
    int set_QueryName(const char* name) override;
    int set_StatFlag(int flag) override;
    int set_TraceMode(int mode) override;
    int set_OutputFolder(const char* folder) override;
    int set_InputFolder(const char* folder) override;
    int set_ExecuteFolder(const char* folder) override;
    int set_AbsoluteInputFolder(const char* folder) override;
    int set_BuildVersion(const char* version) override;
    int set_ConversionStage(int stage) override;
    int set_ConvertingFilePath(const char* path) override;
    int set_ObjectId(int id) override;
    int get_XmlSourceFileName(char* buffer, int size) override;
    int get_XmlTargetFileName(char* buffer, int size) override;
    int get_StageXsltNumber(int* number) override;
    int get_StageXsltInfo(int index, StageXsltInfo* info) override;

private:
    SQLTranslatorWrapper() = default;
    virtual ~SQLTranslatorWrapper() = default;
    int SendInt(int32_t code, int32_t value);
    int SendText(int32_t code, const char* text);

    int m_refCount = 0;
    Mve::MVEProcessManager* m_manager = nullptr;
};

class SQLConverterWrapper : public MVDBOptionSetT<IMVDBSQLConverter2>
{
public:
    // The proxy with a running host, asked for `id` ("IDIMVDBSQLConverter"); -1 when the host
    // cannot be started (traced with the reason).
    static int Factory(const char* id, void** out);

    int QueryInterface(const char* id, void** out) override;

    // IMVDBSQLConverter, in its slot order
    int set_Log(ILog* log) override;
    int set_IniFilePath(const char* path) override;
    int set_Profiler(IProfiler* profiler) override;
    int set_SourceDatabaseInfo(IMVDBDatabaseInfo2* info) override;
    int set_TargetDatabaseInfo(IMVDBDatabaseInfo2* info) override;
    int get_SourceDatabaseInfo(IMVDBDatabaseInfo2** info) override;
    int get_TargetDatabaseInfo(IMVDBDatabaseInfo2** info) override;
    int Init(const char* text) override;
    int set_SourceQuery(MVDBXmlDocument tree) override;
    int set_SourceQuery(const char* text) override;
    int set_ConvertingObject(IMVDBObjectInfo* object) override;
    int get_ConvertingObject(IMVDBObjectInfo** object) override;
    int Parse() override;
    int PreConvert() override;
    int Convert() override;
    int get_SourceXMLQuery(std::string& xml) override;
    int get_TargetQuery(MVDBXmlDocument* tree) override;
    int get_TargetQuery(char* buffer, unsigned size, unsigned* length) override;
    int TranslatorAddParameter(const char* name, const char* value, const char* unused) override;
    int get_LastError(IMVDBErrorInfo** error) override;
    int get_NormalizeNameReport(std::string& out, const MVDBObjectInfoRefs& objects,
                                const MVDBObjectInfoRefs& errorObjects,
                                const MVDBTableInfoRefs& tables) override;
    int get_ConversionReportLog(const char* name, std::string& log) override;
    int set_ConverterDevelopmentMode(int mode) override;
    int set_SpecificCallBack(TranslateProgressCallback callback) override;
    int set_SpecificCallBackParam(void* parameter) override;
    int set_SourceInfo(const char* folder, const char* name) override;
    int get_ConvertTimes(double* times) override;
    // The host's converter loads its own grammar: nothing to start here (-1).
    int PreloadSourceParser(const DB_VERSION_INFO* version) override;

    // Project-only operations.
    int CreateConverter();
    int CreateTranslator();
    // Starts a fresh host after `ObjectCount` passed the process limit, or when the host died.
    int RestartProcessIfNeeded();
    Mve::MVEProcessManager* GetProcessManager() { return m_manager.get(); }
    HostHandleTable& Handles() { return m_handles; }
    // The host's pid (0 when none runs).
    pid_t GetHostPid();
    // The program started as the host (default: "MigravaHost" beside the running program).
    static void SetHostProgram(const std::string& path);
    // The request codes sent since the last call (oldest first).
    std::vector<int32_t> TakeSentCodes();

protected:
    ~SQLConverterWrapper() override;

private:
    SQLConverterWrapper();
    // One request; the host's first int32 result, or -1 (with the host's end kept as the error)
    // when the host could not answer. `reply` is positioned after the result.
    int Request(int32_t code, const HostProtocol::Writer& payload,
                std::vector<unsigned char>* reply = nullptr, const char* text = "");
    int SendDatabaseInfo(int32_t code, IMVDBDatabaseInfo2* info);
    bool StartHost(bool restart);
    void NoteHostEnd();
    // Whether the host has been stopped (SIGSTOP, a debugger) for longer than the run allows
    // (option "StoppedHostTimeout", seconds; 0 waits on); looks at the process every 100 ms.
    bool HostStoppedTooLong();

    bool m_restartEnabled = false;
    int32_t m_processLimit = 0;
    int32_t m_lastRestartCount = 0;
    IMVDBPtr<SQLTranslatorWrapper> m_translator;
    std::unique_ptr<Mve::MVEProcessManager> m_manager;
    IMVDBPtr<IMVDBDatabaseInfo2> m_sourceInfo;
    IMVDBPtr<IMVDBDatabaseInfo2> m_targetInfo;
    IMVDBPtr<IMVDBObjectInfo> m_convertingObject;
    std::string m_initText;
    IMVDBPtr<ILog> m_log;
    IMVDBPtr<IProfiler> m_profiler;
    std::string m_iniFilePath;

    HostHandleTable m_handles;
    std::string m_hostError; // why the host stopped answering; empty while it serves
    std::chrono::steady_clock::time_point m_lastStateCheck{};
    std::chrono::steady_clock::time_point m_stoppedSince{}; // when the host was first seen stopped
    bool m_hostStopped = false;
    bool m_stoppedTooLong = false;
    std::vector<int32_t> m_sentCodes;
};

// The driver's server of the host's callbacks (context: the converter proxy).
int ConverterHostCallback(Mve::EventRecord* record, void* context);
// One callback over a payload: what the block holds afterwards. Handles resolve in `handles`.
std::vector<unsigned char> AnswerHostCallback(int32_t code, const std::vector<unsigned char>& request,
                                              HostHandleTable& handles);
