// The extension object "urn:DatabaseInfo" that a translator embeds: the run's settings the rules
// ask about, rule variables, stage counters, the pattern report store and the comment keeper.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CDatabaseInfoHelper.h"
#include "CTransformHelper.h"
#include "IMVDBDatabaseInfo.h"
#include "MVDBMain.h"
#include "MVDispatch.h"

#include "MVEProcess.h"

constexpr const char* kCommentKeeperNamespace = "urn:CommentKeeper";

// The comment keeper: holds its two stylesheets and the document of the running stage.
class CCommentsKeeper
{
public:
    // Loads "LostSpace.crs" and "CommentKeeperPrepare.crs"; throws the failing result (an int)
    // and leaves the file's name in failedFile.
    explicit CCommentsKeeper(std::string* failedFile = nullptr);
    // Binds the keeper's own functions as "urn:CommentKeeper" in both helpers (null withdraws).
    int SetKeeperObject(const xml::XsltExtensionObject* object);
    int SetIntermediateXML(XmlDocument document);
    XmlDocument GetIntermediateXML() const { return m_intermediate; }
    // The keeper's extension functions (filled by the comment-keeping rules' support).
    xml::XsltExtensionObject MakeExtension();

private:
    CTransformHelper m_lostSpaceTransform;
    CTransformHelper m_prepareTransform;
    XmlDocument m_intermediate;
};

// One report line store: objects in first-reported order, each with its lines by pattern.
struct PatternReportObject
{
    std::string Key;
    std::vector<std::pair<std::string, std::string>> Lines; // pattern name, line
};

class CMigravaDatabaseInfo
{
public:
    CMigravaDatabaseInfo();
    ~CMigravaDatabaseInfo();
    CMigravaDatabaseInfo(const CMigravaDatabaseInfo&) = delete;
    CMigravaDatabaseInfo& operator=(const CMigravaDatabaseInfo&) = delete;

    // The function table bound under "urn:DatabaseInfo" for one stage: the dispatch table of the
    // rule functions, then the database-info object's own functions for names it does not know.
    xml::XsltExtensionObject MakeExtension();
    // The rule functions by name (GetIDsOfNames/Invoke), in catalogue order.
    const std::shared_ptr<disp::DispatchTable>& Dispatch() const { return m_dispatch; }

    int set_TargetDatabaseInfo(IMVDBDatabaseInfo2* info);
    void ReadOptimizationOption();
    void LoadGlobalVariables();
    void SaveGlobalVariables();
    // Empties the local text variables / the local XML variables.
    void ClearVariables();
    void ClearXMLVariables();
    std::string GetVariable(const std::string& name, const std::string& group);
    void SetVariable(const std::string& name, const std::string& value, const std::string& group);
    // Runs a program from its argument vector (no shell) in `folder` with variables added to its
    // environment, in a process group of its own that is killed when timeoutMs (> 0) passes; false
    // when it could not be started. How it ended is in `status`.
    static bool RunProcessAndWait(const std::vector<std::string>& args, const std::string& folder,
                                  const std::vector<std::pair<std::string, std::string>>& environment,
                                  int timeoutMs, Mve::MVProcessStatus* status, bool* timedOut = nullptr);
    // Adds 1 to the stage counter and to the pattern's counter; answers the stage counter.
    int IncCounter(const std::string& name);
    // Files a report line under schema "." name (+ "_" + the converting file's extension).
    void CollectUserReport(const std::string& first, const std::string& second, const std::string& line,
                           const std::string& pattern);
    // Per-stage state: counters before a stage, pattern text, graph counter, called patterns.
    void ResetStageCounters();
    void ResetStageState(bool collect);

    CDatabaseInfoHelper m_dbHelper;
    ILog* m_log = nullptr;
    IProfiler* m_profiler = nullptr;
    std::string m_iniFilePath;
    std::string m_queryName;
    std::string m_outputFolder;
    std::string m_executeFolder;
    std::string m_convertingFilePath;
    std::string m_inputFolder;
    std::string m_absoluteInputFolder;
    std::string m_buildVersion;
    int m_traceMode = 0;
    bool m_statMode = false;
    bool m_developmentMode = false;
    int m_conversionStage = 0;
    int m_objectId = 0;
    std::string m_trSchema;
    std::string m_trObject;
    std::string m_trId;
    std::string m_optionsText;
    bool m_optimizeByPerformance = false;
    Mve::MVEProcessManager* m_processManager = nullptr;
    std::unique_ptr<CCommentsKeeper> m_commentsKeeper;

    int m_stageCounter = 0;
    std::vector<std::pair<std::string, int>> m_patternCounters; // first-counted order
    std::string m_collectedPatternText;
    bool m_collectPatterns = false;
    int m_graphCounter = 0;
    std::map<std::string, int> m_calledPatterns;
    std::vector<std::pair<std::string, double>> m_xsltProfile;
    XmlDocument m_savedNode;
    std::vector<PatternReportObject> m_patternReport;

    // Ready-made answers: "<Error/>" and "<Info>Use external xml</Info>".
    std::shared_ptr<xmlDoc> m_errorReply;
    std::shared_ptr<xmlDoc> m_useExternalXmlReply;

private:
    void BuildDispatch();
    // Rule functions (bodies in DatabaseInfoDispatch.cpp).
    std::string SetXmlVariable(bool global, bool fileMode, const std::string& name,
                               const disp::NodeSet& nodes, const std::string& group);
    disp::Variant GetXmlVariable(bool global, bool fileMode, const std::string& name,
                                 const std::string& group);
    std::string ParsedObjectsFolder() const;

    std::shared_ptr<disp::DispatchTable> m_dispatch;
    std::vector<xml::XsltFunction> m_objectFunctions; // the source database info's own table
    std::unordered_map<std::string, std::string> m_normalizedIdentifiers;
};

// Lowers a leading run of capitals (A-Z) but the last before a non-capital: XMLParser -> xmlParser.
std::string MakeLowerUppers(const std::string& text);

// Key of a rule variable: group + "_MGRVA_VAR_DEL_" + name.
std::string MakeVariableKey(const std::string& name, const std::string& group);
