// The translator's published interfaces: IMVDBSQLTranslator (set up, run, results, reports) and
// IMVDBSQLTranslatorInfo (run settings, debug file names, stage list), with the progress callback.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

#include "MVDBMain.h"

class IMVDBDatabaseInfo2;
class IMVDBObjectInfo;
class IMVDBTableInfo;
namespace Mve
{
class MVEProcessManager;
} // namespace Mve

// Progress of a run: event 3 run start (value = number of stages), 1 stage start, 2 stage end
// (value = stage id, name = stage name, repeated = 1 when the iteration rule repeats the stage).
typedef void (*TranslateProgressCallback)(void* context, int event, int value, const char* stageName,
                                          int repeated, int, int);

// One stage of the stage list and its debug file names; texts are terminated.
struct StageXsltInfo
{
    int StageId;
    char StageName[1040];
    char InputFileName[1040];
    char OutputFileName[1040];
};

// Parse trees cross the interface as shared libxml2 documents.
using MVDBXmlDocument = std::shared_ptr<xmlDoc>;
using MVDBObjectInfoRefs = std::vector<IMVDBPtr<IMVDBObjectInfo>>;
using MVDBTableInfoRefs = std::vector<IMVDBPtr<IMVDBTableInfo>>;

class IMVDBSQLTranslator : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBSQLTranslator"; }

    virtual int set_IniFilePath(const char* path) = 0;
    virtual int set_Log(ILog* log) = 0;
    virtual int set_Profiler(IProfiler* profiler) = 0;
    virtual int set_SourceDatabaseInfo(IMVDBDatabaseInfo2* info) = 0;
    virtual int set_TargetDatabaseInfo(IMVDBDatabaseInfo2* info) = 0;
    // -4 for a null out; 1 when none is set.
    virtual int get_SourceDatabaseInfo(IMVDBDatabaseInfo2** info) = 0;
    virtual int get_TargetDatabaseInfo(IMVDBDatabaseInfo2** info) = 0;
    virtual int set_ProcessManager(Mve::MVEProcessManager* manager) = 0;
    // Prepares the run-wide options with the options rule; 0 or -1 (last error says why).
    virtual int Init(const char* optionsXml) = 0;
    // Writes the rule variables back through the process manager.
    virtual int Save() = 0;
    virtual int set_UsingXSLT(int stageId) = 0;
    virtual int reset_UsingXSLT() = 0;
    // -4 for a null tree.
    virtual int set_SourceSQLTree(MVDBXmlDocument tree) = 0;
    virtual int Translate(TranslateProgressCallback callback, void* context) = 0;
    // 1 when there is no target tree.
    virtual int get_TargetSQLTree(MVDBXmlDocument* tree) = 0;
    virtual int AddParameter(const char* name, const char* value) = 0;
    virtual int get_LastError(IMVDBErrorInfo** error) = 0;
    // The run report XML ("<root>...</root>"); also left as REPORT_* parameters of the source.
    virtual int get_NormalizeNameReport(std::string& out, const MVDBObjectInfoRefs& objects,
                                        const MVDBObjectInfoRefs& errorObjects,
                                        const MVDBTableInfoRefs& tables) = 0;
    // Appends the package members and line counts of the objects matching the name.
    virtual int get_ConversionReportLog(const char* name, std::string& log) = 0;

protected:
    ~IMVDBSQLTranslator() = default;
};

class IMVDBSQLTranslatorInfo : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBSQLTranslatorInfo"; }

    virtual int set_TranslatorStartStageNumber(int number) = 0;
    virtual int set_TranslatorDevelopmentMode(int on) = 0;
    virtual int set_TranslatorParseOnlyMode(int on) = 0;
    virtual int set_QueryName(const char* name) = 0;
    virtual int set_StatFlag(int flag) = 0;
    virtual int set_TraceMode(int mode) = 0;
    virtual int set_OutputFolder(const char* folder) = 0;
    virtual int set_InputFolder(const char* folder) = 0;
    virtual int set_ExecuteFolder(const char* folder) = 0;
    virtual int set_AbsoluteInputFolder(const char* folder) = 0;
    virtual int set_BuildVersion(const char* version) = 0;
    virtual int set_ConversionStage(int stage) = 0;
    virtual int set_ConvertingFilePath(const char* path) = 0;
    virtual int set_ObjectId(int id) = 0;
    virtual int get_XmlSourceFileName(char* buffer, int size) = 0;
    virtual int get_XmlTargetFileName(char* buffer, int size) = 0;
    virtual int get_StageXsltNumber(int* number) = 0;
    virtual int get_StageXsltInfo(int index, StageXsltInfo* info) = 0;

protected:
    ~IMVDBSQLTranslatorInfo() = default;
};
