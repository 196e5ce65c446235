// The translator's extension object: settings, variables, counters and the report store.
#include "CMigravaDatabaseInfo.h"

#include "DatabaseInfoVariables.h"

#include <mutex>
#include <unordered_map>

#include "DatabaseInfoXslt.h"
#include "MVXsltResources.h"
#include "RuleFiles.h"

namespace
{

// Keeps the state that rule calls share during a conversion. Text and XML variables live in one
// process-wide set of maps behind a single mutex, while counters, report lines and collected
// patterns belong to the object itself. The constructor builds the dispatch table through which
// stylesheets reach these methods. Global variables are loaded and saved through the process
// manager's segment, and both steps do nothing unless that segment is open. Loading a keeper
// stylesheet throws an integer code on failure.
void LoadKeeperStylesheet(CTransformHelper& helper, const char* name, std::string* failedFile)
{
    const std::string file = RulesFolderMissing() ? std::string(name) : std::string(".Precompiled/") + name;
    // Recorded before the load, so that a throw leaves the caller the name of the file that
    // failed.
    if (failedFile != nullptr)
        *failedFile = file;
    std::string text;
    int result = LoadRuleStylesheet(text, file);
    if (result < 0)
        throw result;
    result = MVXslt::InlineXsltImports(text);
    if (result < 0)
        throw result;
    if (helper.set_Stylesheet(text) != 0)
        throw -1;
}

} // namespace

std::string MakeVariableKey(const std::string& name, const std::string& group)
{
    // The group comes first: name "A" in group "G" gives "G_MGRVA_VAR_DEL_A". SplitKey and the
    // clearing functions rely on this order and on the 15-character delimiter.
    return group + "_MGRVA_VAR_DEL_" + name;
}

CCommentsKeeper::CCommentsKeeper(std::string* failedFile)
{
    LoadKeeperStylesheet(m_lostSpaceTransform, "LostSpace.crs", failedFile);
    LoadKeeperStylesheet(m_prepareTransform, "CommentKeeperPrepare.crs", failedFile);
    // Reached once both stylesheets have loaded, so an empty name means success.
    if (failedFile != nullptr)
        failedFile->clear();
}

// A null object unbinds the namespace from both transforms. The helpers store copies, so changing
// the object later has no effect until it is bound again.
int CCommentsKeeper::SetKeeperObject(const xml::XsltExtensionObject* object)
{
    m_bound = object != nullptr;
    m_prepareTransform.addObject(object, kCommentKeeperNamespace);
    return m_lostSpaceTransform.addObject(object, kCommentKeeperNamespace);
}

int CCommentsKeeper::SetIntermediateXML(XmlDocument document)
{
    if (document != m_intermediate)
        m_intermediate = std::move(document);
    return 0;
}

VariableMaps& Variables()
{
    // One set for the whole process, built on first use. Code that touches the maps must hold
    // maps.lock.
    static VariableMaps maps;
    return maps;
}

CMigravaDatabaseInfo::CMigravaDatabaseInfo()
{
    BuildDispatch();
    OpenPatternTrace();
}

CMigravaDatabaseInfo::~CMigravaDatabaseInfo()
{
    // An extension made by MakeExtension has functions that capture this object, so the keeper has
    // to let go of it first.
    if (m_commentsKeeper)
        m_commentsKeeper->SetKeeperObject(nullptr);
    ClosePatternTrace();
}

int CMigravaDatabaseInfo::set_TargetDatabaseInfo(IMVDBDatabaseInfo2* info)
{
    return m_dbHelper.set_TargetDatabaseInfo(info);
}

void CMigravaDatabaseInfo::ReadOptimizationOption()
{
    bool value = false;
    if (IMVDBDatabaseInfo2* source = m_dbHelper.GetDbInfoSource())
        GetParam<IMVDBDatabaseInfo2, bool>(source, "OPTIMIZATION_BY_PERFOMANCE", &value);
    m_optimizeByPerformance = value;
}

void CMigravaDatabaseInfo::LoadGlobalVariables()
{
    if (m_processManager == nullptr || !m_processManager->segment || !m_processManager->segment->IsOpen())
        return;
    LoadGlobalState(*m_processManager->segment);
}

void CMigravaDatabaseInfo::SaveGlobalVariables()
{
    if (m_processManager == nullptr || !m_processManager->segment || !m_processManager->segment->IsOpen())
        return;
    SaveGlobalState(*m_processManager->segment);
}

void CMigravaDatabaseInfo::ClearVariables()
{
    LogTrace("\nTranslator> Clear Local Variables");
    VariableMaps& maps = Variables();
    std::lock_guard<std::mutex> lock(maps.lock);
    maps.local.clear();
}

void CMigravaDatabaseInfo::ClearXMLVariables()
{
    LogTrace("\nTranslator> Clear Local XML Variables");
    VariableMaps& maps = Variables();
    std::lock_guard<std::mutex> lock(maps.lock);
    maps.localXml.clear();
    maps.localXmlFiles.clear(); // the files stay on disk
}

std::string CMigravaDatabaseInfo::GetVariable(const std::string& name, const std::string& group)
{
    VariableMaps& maps = Variables();
    std::lock_guard<std::mutex> lock(maps.lock);
    const auto found = maps.local.find(MakeVariableKey(name, group));
    if (found == maps.local.end())
    {
        LogTraceF("\nTranslator> Local Variable [%s].[%s] IS NOT FOUND\n", group.c_str(), name.c_str());
        // A missing variable reads the same as one stored empty; the trace alone tells them apart.
        return std::string();
    }
    LogTraceF("\nTranslator> Local Variable [%s].[%s]  - [%s]\n", group.c_str(), name.c_str(),
              found->second.c_str());
    return found->second;
}

void CMigravaDatabaseInfo::SetVariable(const std::string& name, const std::string& value,
                                       const std::string& group)
{
    VariableMaps& maps = Variables();
    std::lock_guard<std::mutex> lock(maps.lock);
    maps.local[MakeVariableKey(name, group)] = value;
    LogTraceF("\nTranslator> Set Local Variable [%s].[%s] (mapSize: %d)", group.c_str(), name.c_str(),
              static_cast<int>(maps.local.size()));
}

// Returns the running total of the stage, not the count for this name: calls with A, B, A return
// 1, 2, 3 and leave A at 2 and B at 1.
int CMigravaDatabaseInfo::IncCounter(const std::string& name)
{
    ++m_stageCounter;
    for (auto& entry : m_patternCounters)
        if (entry.first == name)
        {
            ++entry.second;
            return m_stageCounter;
        }
    m_patternCounters.emplace_back(name, 1);
    return m_stageCounter;
}

void CMigravaDatabaseInfo::CollectUserReport(const std::string& first, const std::string& second,
                                             const std::string& line, const std::string& pattern)
{
    std::string key = first + "." + second;
    const size_t dot = m_convertingFilePath.find_last_of('.');
    // The extension keeps file types apart: "dbo" and "T" with the path "a.sql" give the key
    // "dbo.T_sql".
    if (dot != std::string::npos)
        key += "_" + m_convertingFilePath.substr(dot + 1);
    PatternReportObject* object = nullptr;
    for (PatternReportObject& existing : m_patternReport)
        if (existing.Key == key)
            object = &existing;
    if (object == nullptr)
    {
        m_patternReport.push_back(PatternReportObject{key, {}});
        // The pointer is taken after push_back, which may move the elements.
        object = &m_patternReport.back();
    }
    for (auto& entry : object->Lines)
        if (entry.first == pattern)
        {
            entry.second = line; // a later line of a pattern replaces the first, in its place
            return;
        }
    object->Lines.emplace_back(pattern, line);
}

void CMigravaDatabaseInfo::ResetStageCounters()
{
    m_stageCounter = 0;
    m_patternCounters.clear();
}

void CMigravaDatabaseInfo::ResetStageState(bool collect)
{
    m_collectedPatternText.clear();
    m_graphCounter = 0;
    m_calledPatterns.clear();
    m_collectPatterns = collect;
}
