// The translator component: keeps the run's databases, settings and parameters, builds the stage
// list from the rule registry, runs a parse tree through the stages and writes its reports.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CGlobalXsltMap.h"
#include "CMigravaDatabaseInfo.h"
#include "CTransformHelper.h"
#include "IMVDBSQLTranslator.h"

// One stage of a run.
struct StageRecord
{
    int StageId = 0;
    std::string RuleType;
    std::string StageName;
    std::string RuleFile;
};

// Statistics of one converted object, read by the run reports.
struct ObjectStatistics
{
    std::string schema;
    std::string name;
    std::string filePath;
    uint32_t convertTime = 0;
    int logicalLines = 0;
    uint32_t lines = 0;
    int64_t size = 0;
    bool converted = true;
    bool invalid = false;
};

class CMVDBSQLTranslator : public MVDBUnknownT<IMVDBSQLTranslator>, public IMVDBSQLTranslatorInfo
{
public:
    CMVDBSQLTranslator();
    ~CMVDBSQLTranslator() override;

    int AddRef() override { return MVDBUnknownT<IMVDBSQLTranslator>::AddRef(); }
    int Release() override { return MVDBUnknownT<IMVDBSQLTranslator>::Release(); }
    void Destroy() override { MVDBUnknownT<IMVDBSQLTranslator>::Destroy(); }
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

    // Internal operations, public for the reports and tests.
    std::string GetFileName(int offset, const std::string& suffix);
    std::string GetDbFileNamePart(IMVDBDatabaseInfo2* info);
    void BuildStageList(std::vector<StageRecord>& list);
    int GetTransformHelper(CTransformHelper** helper, StageRecord& stage);
    int Transform(TranslateProgressCallback callback, void* context, const std::vector<StageRecord>& list);
    // One stage's transform of one part of the tree, the part replaced by its result: 0, the
    // helper's negative result, or 1 for a failure already recorded as the last error.
    // keepSame: a result equal to the part leaves the part (a split part only: its nodes are smaller).
    int TransformPart(CTransformHelper* helper, int index, MVDBXmlDocument& part, bool keepSame);
    void XsltTranslateError(const char* message, const StageRecord& stage);
    void SetErrorInfo(int code, const char* description, const char* nativeInfo);
    int AddOptionsParam(CTransformHelper* helper);
    void PrepareVBPart();
    // Writes path + ".xml" and path + ".sql" (UTF-8); 0.
    int Save(const MVDBXmlDocument& document, const std::string& path);
    static bool WriteTextFile(const std::string& fileName, const std::string& text);

    std::string GetPatternReport();
    std::string GetObjectsSummaryReport();
    std::string GetConvertedObjectsReport(int kind);
    std::string GetExportDataXml(const MVDBTableInfoRefs& tables);
    ObjectStatistics GetObjectStatistics(IMVDBObjectInfo* object, int kind);
    void CollectObjectStatistics(const MVDBObjectInfoRefs& objects);

    CMigravaDatabaseInfo& GetExtensionObject() { return *m_extension; }
    int GetStatFlag() const { return m_statFlag; }
    const std::vector<int>& GetStageFilter() const { return m_stageFilter; }
    const std::string& GetOutputFolder() const { return m_outputFolder; }
    const std::string& GetInputFolder() const { return m_inputFolder; }
    const std::string& GetExecuteFolder() const { return m_executeFolder; }
    const std::string& GetAbsoluteInputFolder() const { return m_absoluteInputFolder; }
    const std::string& GetParameter(const std::string& name) const;
    size_t GetHelperCacheSize() const { return m_helperCache.size(); }
    // Test hook: the wait before a stage that ran out of memory runs again (1000 ms).
    void SetRetryDelay(int milliseconds) { m_retryDelayMs = milliseconds; }

private:
    // The forwarding face of the embedded extension object ("urn:DatabaseInfo").
    class CExtensionUnknown : public IMVDBUnknown
    {
    public:
        explicit CExtensionUnknown(CMVDBSQLTranslator& owner) : m_owner(owner) {}
        int AddRef() override { return m_owner.AddRef(); }
        int Release() override { return m_owner.Release(); }
        void Destroy() override { m_owner.Destroy(); }
        int QueryInterface(const char* id, void** out) override { return m_owner.QueryInterface(id, out); }
        virtual ~CExtensionUnknown() = default;

    private:
        CMVDBSQLTranslator& m_owner;
    };

    // The automation face of the extension object ("IDispatch"), counted with the translator.
    class CExtensionDispatch : public disp::IDispatch
    {
    public:
        explicit CExtensionDispatch(CMVDBSQLTranslator& owner) : m_owner(owner) {}
        int AddRef() override { return m_owner.AddRef(); }
        int Release() override { return m_owner.Release(); }
        int GetIDsOfNames(const std::vector<std::string>& names, std::vector<int>& ids) override
        {
            return m_owner.m_extension->Dispatch()->GetIDsOfNames(names, ids);
        }
        int Invoke(int id, disp::DispParams* params, disp::Variant* result, disp::ExcepInfo* exception,
                   unsigned* argumentError) override
        {
            return m_owner.m_extension->Dispatch()->Invoke(id, params, result, exception, argumentError);
        }
        std::string NameOf(int id) const override { return m_owner.m_extension->Dispatch()->NameOf(id); }

    private:
        CMVDBSQLTranslator& m_owner;
    };

    void AppendDebugFile(const char* fileName, const std::string& text);
    bool IsDetailUrlShown();

    IMVDBPtr<IMVDBDatabaseInfo2> m_sourceInfo;
    IMVDBPtr<IMVDBDatabaseInfo2> m_targetInfo;
    MVDBXmlDocument m_sourceTree;
    MVDBXmlDocument m_targetTree;
    IMVDBPtr<IMVDBErrorInfo> m_lastError;
    std::unique_ptr<CMigravaDatabaseInfo> m_extension;
    CExtensionUnknown m_extensionUnknown;
    CExtensionDispatch m_extensionDispatch{*this};
    std::unique_ptr<CGlobalXsltMap> m_xsltMap;
    MVDBXmlDocument m_options;
    std::vector<std::pair<std::string, std::string>> m_parameters;
    std::map<int, std::vector<ObjectStatistics>> m_statistics;
    bool m_statisticsCollected = false;
    int m_traceMode = 0;
    unsigned m_ruleLoadingTime = 0;
    int16_t m_statFlag = 0;
    bool m_developmentMode = false;
    bool m_parseOnlyMode = false;
    int m_startStageNumber = 0;
    std::string m_queryName = "ERROR!!!";
    std::string m_outputFolder;
    std::string m_inputFolder;
    std::string m_executeFolder;
    std::string m_absoluteInputFolder;
    std::string m_buildVersion;
    std::string m_convertingFilePath;
    std::vector<int> m_stageFilter;
    std::map<std::string, std::unique_ptr<CTransformHelper>> m_helperCache;
    // A helper whose rule file failed: kept until its error text has been read.
    std::unique_ptr<CTransformHelper> m_pendingHelper;
    IProfiler* m_profiler = nullptr;
    FILE* m_profilerFile = nullptr;
    int m_retryDelayMs = 1000;
};

// A folder without its trailing "\" and "/" ("/" alone stays).
std::string TrimFolderSeparators(const char* folder);
// A name made safe as one file-name part: "/", "\", NUL and ".." become "_".
std::string MakeFileNamePart(const std::string& name);
// The detail-page name of a reported object: leading "." and "\" (or "/") removed, ":" deleted,
// ".", "\", "/" and blanks made "_".
std::string MakeReportPageName(const std::string& name);
// Copies text into a buffer of size bytes, cut on a UTF-8 character boundary and terminated.
void CopyTextOut(const std::string& text, char* buffer, size_t size);
