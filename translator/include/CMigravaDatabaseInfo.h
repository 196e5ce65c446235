// The extension object "urn:DatabaseInfo" that a translator embeds: the run's settings the rules
// ask about, rule variables, stage counters, the pattern report store and the comment keeper.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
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
#include "ScriptTableFacts.h"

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
    // The keeper's four functions for its own stylesheets (SetSpaceId 11, IsSpaceIdSet 12,
    // SetParentNeighbor 21, GetParentNeighbor 22).
    xml::XsltExtensionObject MakeExtension();

    // The running stage's document becomes the source snapshot. 0.
    int SetSourceXML();
    // The running stage's document becomes the target snapshot; the prepare stylesheet runs
    // over it. 0 or the failing code.
    int SetTargetXML();
    // Finds the text lost between the snapshots; both are dropped on success. 0 or kE_FAIL.
    int Process();
    // The lost text kept for a node at its position, handed out once; empty otherwise. 0.
    int GetSpace(int32_t id, int32_t position, std::string& text);
    // The lost-space document of the snapshots. 0 or -1.
    int GetLostSpace(XmlDocument* out);
    // Reads a serialised lost-space document into the present nodes and lost texts. 0 or -1.
    int ParseXml(const std::string& text);

    std::string SetSpaceId(double id);
    std::string IsSpaceIdSet(double id);
    std::string SetParentNeighbor(double id, const std::string& text);
    std::string GetParentNeighbor(double id);

private:
    CTransformHelper m_lostSpaceTransform;
    CTransformHelper m_prepareTransform;
    XmlDocument m_intermediate;
    XmlDocument m_source;
    XmlDocument m_target;
    std::unordered_map<int32_t, uint32_t> m_presentNodes;
    std::unordered_map<int32_t, std::string> m_lostSpaces;
    std::set<uint32_t> m_spaceIds;
    std::map<uint32_t, std::string> m_parentNeighbors;
    std::shared_ptr<disp::IDispatchObject> m_dispatch;
    bool m_bound = false; // the keeper's functions are bound in both helpers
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
    // Made once for each source database info; the reference lives until the next call.
    const xml::XsltExtensionObject& MakeExtension();
    // The rule functions by name (GetIDsOfNames/Invoke), in catalogue order.
    const std::shared_ptr<disp::DispatchTable>& Dispatch() const { return m_dispatch; }

    int set_TargetDatabaseInfo(IMVDBDatabaseInfo2* info);
    void ReadOptimizationOption();
    void LoadGlobalVariables();
    void SaveGlobalVariables();
    // Empties the local text variables / the local XML variables.
    void ClearVariables();
    void ClearXMLVariables();
    // The tables of a script tree, answered by the table look-ups where the source has no
    // database to read them from (a script file's run); cleared by a null tree.
    void SetScriptTree(const xmlDoc* tree);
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

    // Parsed-object caches, keyed by three request texts (found 0, not found 100). The memory
    // cache keeps node sets, the file cache the paths of files written under the parsed-object
    // folder; both live as long as the object.
    static std::string MakeObjectCacheKey(const std::string& t1, const std::string& t2,
                                          const std::string& t3);
    int FindObjectsInCache(const std::string& t1, const std::string& t2, const std::string& t3,
                           disp::Variant& out);
    int AddObjectsToCache(const std::string& t1, const std::string& t2, const std::string& t3,
                          const disp::Variant& nodes);
    std::string FindObjectsFile(const std::string& t1, const std::string& t2, const std::string& t3);
    int FindObjectsInFileCache(const std::string& t1, const std::string& t2, const std::string& t3,
                               disp::Variant& out);
    // 0; -1 when the file could not be written (traced, nothing recorded).
    int AddObjectsToFile(const std::string& t1, const std::string& t2, const std::string& t3,
                         const std::string& text);
    // The folder `name` under the source's "DIR" option (the output folder when it is empty), created.
    std::string GetParsedObjectsFolder(const std::string& name) const;
    // A fresh file "TMPXXXXXX" + ending in the folder, created empty (mode 0600); empty on failure.
    static std::string MakeTempFileName(const std::string& folder, const std::string& ending);
    // The table lookups behind GetTableColumns (form 0), GetTableColumnsEx (1) and
    // GetTableColumnsEx2 (2); file mode of form 2 answers the external-XML reply.
    disp::Variant LookUpTableColumns(int form, const std::string& catalog, const std::string& schema,
                                     const std::string& table, bool useOnlyCache);
    // The node set of an XML text; the error reply when it does not parse.
    disp::Variant NodeSetOfText(const std::string& text) const;
    // Pattern statistics, kept only while the pattern trace is open.
    struct PatternStatistics
    {
        int Nesting = 0;
        std::chrono::steady_clock::time_point Started;
        long long StartAvailable = 0;
        int ElapsedMs = 0;
        long long MemoryDelta = 0;
    };
    // Opens the pattern trace in the folder MIGRAVA_PATTERN_TRACE names (no trace without it).
    void OpenPatternTrace();
    bool PatternTraceOpen() const { return m_patternTrace != nullptr; }
    std::string PatternTracePath() const { return m_patternTracePath; }
    void StartPatternStatistics(const std::string& name);
    void StopPatternStatistics(PatternStatistics& record);
    const PatternStatistics* FindPatternStatistics(const std::string& name) const;
    // Available memory in bytes (/proc/meminfo MemAvailable); 0 when unknown.
    static long long AvailableMemory();

private:
    void BuildDispatch();
    // Rule functions (bodies in DatabaseInfoDispatch.cpp).
    std::string SetXmlVariable(bool global, bool fileMode, const std::string& name,
                               const disp::NodeSet& nodes, const std::string& group);
    disp::Variant GetXmlVariable(bool global, bool fileMode, const std::string& name,
                                 const std::string& group);
    std::string ParsedObjectsFolder() const;
    // Bodies of the label, name, layout, comment, parsing and XML-file functions (own file).
    void AddRuleServiceBodies(
        std::map<std::string, std::function<int(std::vector<disp::Variant>&, disp::Variant&)>>& bodies);

    // Bodies of the rule functions, added by name; each group lives in a file of its own.
    using Body = std::function<int(std::vector<disp::Variant>&, disp::Variant&)>;
    void AddTableLookupBodies(std::map<std::string, Body>& bodies);
    void AddTypeQueryBodies(std::map<std::string, Body>& bodies);
    void AddQueryBodies(std::map<std::string, Body>& bodies);
    void AddNameTranslationBodies(std::map<std::string, Body>& bodies);
    void AddPatternBodies(std::map<std::string, Body>& bodies);
    void ClosePatternTrace();

    std::map<std::string, disp::Variant> m_objectCache;
    ScriptTableFacts m_scriptFacts;
    // A script's routines by name (ScriptParts::RoutineTexts) where no database stands behind it.
    std::map<std::string, std::string> m_scriptRoutines;
    std::map<std::string, std::string> m_objectFileCache;
    std::string m_lastParsedText;
    std::string m_executeQueryFile;
    std::string m_splitIdentifierFile;
    unsigned long long m_parsedSymbolTotal = 0;
    std::FILE* m_patternTrace = nullptr;
    std::string m_patternTracePath;
    std::map<std::string, PatternStatistics> m_patternStatistics;

    std::shared_ptr<disp::DispatchTable> m_dispatch;
    std::vector<xml::XsltFunction> m_objectFunctions; // the source database info's own table
    xml::XsltExtensionObject m_extension;             // MakeExtension's table, for m_extensionSource
    IMVDBDatabaseInfo2* m_extensionSource = nullptr;
    bool m_extensionMade = false;
    std::unordered_map<std::string, std::string> m_normalizedIdentifiers;
    std::shared_ptr<struct RuleServiceState> m_ruleServices; // parsers, parse cache, file names
};

// Lowers a leading run of capitals (A-Z) but the last before a non-capital: XMLParser -> xmlParser.
std::string MakeLowerUppers(const std::string& text);

// Key of a rule variable: group + "_MGRVA_VAR_DEL_" + name.
std::string MakeVariableKey(const std::string& name, const std::string& group);
