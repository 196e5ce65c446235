// Init, the stage list and the staged run of a translation, and the files of development mode.
#include <libxml/tree.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "CMVDBSQLTranslator.h"
#include "DatabaseInfoXslt.h"
#include "DbmsCatalog.h"
#include "MaskPasswords.h"
#include "MVEFile.h"
#include "NormalizeName.h"
#include "RuleFiles.h"
#include "ScriptParts.h"
#include "XMLOptionReader.h"

namespace
{

// The steady clock does not jump when the system time is changed, so the difference of two
// readings is a true duration. A single value has no calendar meaning.
uint64_t NowMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A null info leaves the version as its constructor made it, and the catalog is still asked. Two
// null infos therefore get the same code and count as equal databases in BuildStageList.
int CatalogCode(IMVDBDatabaseInfo2* info)
{
    DB_VERSION_INFO version;
    if (info != nullptr)
        info->get_DbmsVersion(&version);
    return FindDbmsByVersion(version).code;
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Removes each occurrence of the nine-character prefix, wherever it stands, so "IDR_XSLT_ABC" is
// shown as "ABC". The result is used in trace lines; callbacks and error texts get the full stage
// name.
std::string DisplayName(std::string name)
{
    for (size_t at; (at = name.find("IDR_XSLT_")) != std::string::npos;)
        name.erase(at, 9);
    return name;
}

// "a/b.txt" gives "a". A name without a slash and a name directly under the root, such as
// "/b.txt", both give an empty string, which WriteTextFile takes as no folder to create.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Returns the tree as UTF-8 text without its declaration line. A null document and a failed dump
// both give an empty string, so the caller cannot tell them apart.
std::string DocumentXml(const MVDBXmlDocument& document)
{
    if (!document)
        return std::string();
    xmlChar* text = nullptr;
    int length = 0;
    xmlDocDumpMemoryEnc(document.get(), &text, &length, "UTF-8");
    std::string xml =
        text != nullptr ? std::string(reinterpret_cast<const char*>(text), length) : std::string();
    // libxml2 allocates the dump buffer and the caller must release it. The text has been copied
    // into xml by now, and a null pointer is accepted.
    xmlFree(text);
    // The declaration line the serialiser adds is not part of the tree.
    if (xml.compare(0, 5, "<?xml") == 0)
    {
        const size_t end = xml.find("?>");
        if (end != std::string::npos)
        {
            // The line breaks after the declaration go with it, so the text starts at the first
            // character of the tree itself.
            size_t next = end + 2;
            while (next < xml.size() && (xml[next] == '\n' || xml[next] == '\r'))
                ++next;
            xml.erase(0, next);
        }
    }
    return xml;
}

// Joins the text of all nodes of the document in document order and drops the markup. Save uses
// this for the .sql file beside the .xml one.
std::string DocumentText(const MVDBXmlDocument& document)
{
    if (!document)
        return std::string();
    xmlChar* text = xmlNodeGetContent(reinterpret_cast<xmlNode*>(document.get()));
    std::string content = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return content;
}

} // namespace

// Replaces the last error, so only the latest report can be read afterwards. In this code, 0 marks
// the start and the end of a run and 2 marks a failure.
void CMVDBSQLTranslator::SetErrorInfo(int code, const char* description, const char* nativeInfo)
{
    m_lastError.Attach(nullptr);
    IMVDBErrorInfo* error = new CMVDBErrorInfo(code, description, nativeInfo);
    m_lastError = error;
}

// Logs the failure together with the current pattern name and stores it as error 2. When the
// failure is not tied to a given stage, callers pass an empty StageRecord and put the stage name
// into the message.
void CMVDBSQLTranslator::XsltTranslateError(const char* message, const StageRecord& stage)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::XsltTranslateError");
    const std::string text =
        std::string("Error ") + message + "\n\n" + stage.StageName + " \t#" + std::to_string(stage.StageId);
    LogTrace(text.c_str());
    const std::string pattern = m_extension->GetVariable("PatternName", "Patterns");
    LogTrace("Problem with pattern:");
    LogTrace(pattern.c_str());
    SetErrorInfo(2, text.c_str(), "");
}

// Having no options is a success and adds nothing. Any nonzero code from the helper is turned into
// -1, so callers need to test only for nonzero.
int CMVDBSQLTranslator::AddOptionsParam(CTransformHelper* helper)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::AddOptionsParam");
    if (!m_options)
        return 0;
    return helper->addParameter("Options", m_options) == 0 ? 0 : -1;
}

// For object id 7 the text is read from parameter "7VBPart" and stored as variable
// "VBPart_MGRVA_VAR_DEL_7_Source". Transform calls this after it has cleared the variables,
// because an earlier call would be wiped.
void CMVDBSQLTranslator::PrepareVBPart()
{
    const int id = m_extension->m_objectId;
    std::string text;
    GetParam<IMVDBDatabaseInfo2, std::string>(m_sourceInfo.Get(), std::to_string(id) + "VBPart", &text);
    const std::string key = "VBPart_MGRVA_VAR_DEL_" + std::to_string(id);
    m_extension->SetVariable(key + "_Source", text, key);
}

// Prepares the comments keeper, the rule map and the option defaults, then runs the options rule
// over the given XML. It must succeed before Translate, since the stage list is built from the
// rule map made here. It returns 0 or -1, and exceptions do not leave it.
int CMVDBSQLTranslator::Init(const char* optionsXml)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::Init");
    try
    {
        bool ravantor = false;
        if (m_sourceInfo)
            GetParam<IMVDBDatabaseInfo2, bool>(m_sourceInfo.Get(), "RavantorIsParent", &ravantor);
        SetRavantorParent(ravantor ? 1 : 0);

        std::string keeperFile;
        try
        {
            // The old keeper goes first and the new one is stored only when it is complete. If its
            // construction throws an int, the extension is left with no keeper, which
            // TransformPart allows for.
            m_extension->m_commentsKeeper.reset();
            auto keeper = std::make_unique<CCommentsKeeper>(&keeperFile);
            const xml::XsltExtensionObject keeperObject = keeper->MakeExtension();
            keeper->SetKeeperObject(&keeperObject);
            m_extension->m_commentsKeeper = std::move(keeper);
        }
        catch (int result)
        {
            const std::string text =
                "Translator: Init comment keeper " + keeperFile + " (" + std::to_string(result) + ")";
            LogTraceF("%s\n", text.c_str());
            SetErrorInfo(2, text.c_str(), keeperFile.c_str());
            return -1;
        }

        m_xsltMap = std::make_unique<CGlobalXsltMap>();
        if (m_xsltMap->GetStatus() != 0)
        {
            const std::string text =
                "Translator: Init rule map " + m_xsltMap->GetMapFile() + " is missing or not well-formed";
            LogTraceF("%s\n", text.c_str());
            SetErrorInfo(2, text.c_str(), m_xsltMap->GetMapFile().c_str());
            // With the map dropped, BuildStageList yields an empty list instead of reading a map
            // that did not load.
            m_xsltMap.reset();
            return -1;
        }

        // Without a target database the defaults are chosen by the type in a default-constructed
        // version.
        DB_VERSION_INFO target;
        if (m_targetInfo)
            m_targetInfo->get_DbmsVersion(&target);
        LoadOptionDefaults(target.primary.DbmsType);

        if (m_sourceInfo)
            if (CNormalizeName* normalizer = m_sourceInfo->get_NormalizeName())
                normalizer->SetSourceAndTarget(m_sourceInfo.Get(), m_targetInfo.Get());

        // A null pointer and an empty string mean the same: there are no options to process, and
        // Init succeeds without loading the options rule.
        const std::string options = optionsXml != nullptr ? optionsXml : "";
        if (options.empty())
        {
            m_extension->m_optionsText.clear();
            return 0;
        }
        const char* ruleName = RulesFolderMissing() ? "Init_Options.crs" : ".Precompiled/Init_Options.crs";
        std::string rule;
        // The result is kept and tested only after the options have been parsed, so malformed
        // options are reported ahead of a missing rule file.
        const int loaded = LoadRuleStylesheet(rule, ruleName);

        CTransformHelper helper;
        const int inputResult = helper.set_Input(options);
        m_options = helper.get_Input();
        // The options text can carry passwords, so it must pass through MaskPasswords before it
        // reaches the log.
        LogTraceF("Translator: Init options %s\n", MaskPasswords(options).c_str());
        if (inputResult != 0)
        {
            SetErrorInfo(2, "Translator: Init options are not well-formed XML", "");
            return -1;
        }
        if (loaded != 0)
        {
            const std::string text = std::string("Translator: Init ") + ruleName + " is missing";
            SetErrorInfo(2, text.c_str(), ruleName);
            return -1;
        }
        std::string failed;
        // Imports are merged into the rule text before it is compiled, and a failed merge skips
        // the compilation. The message names the import that failed if one was reported, otherwise
        // the rule itself.
        if (InlineRuleImports(rule, &failed) != 0 || helper.set_Stylesheet(rule) != 0)
        {
            const std::string text = std::string("Translator: Init ") + (failed.empty() ? ruleName : failed) +
                                     " " + helper.GetErrorInfoDescription();
            SetErrorInfo(2, text.c_str(), ruleName);
            return -1;
        }
        const xml::XsltExtensionObject extension = m_extension->MakeExtension();
        helper.addObject(&extension, MVDB_DATABASE_INFO_NAMESPACE);
        // The options document is both the input of this rule and its "Options" parameter, the
        // same parameter that the translation stages receive later.
        if (AddOptionsParam(&helper) != 0)
            return -1;
        const int transformed = helper.Transform();
        // The binding refers to a local object, so it is taken off right after the run and before
        // the result is tested. That way it is removed whether or not the transformation
        // succeeded.
        helper.addObject(nullptr, MVDB_DATABASE_INFO_NAMESPACE);
        if (transformed != 0)
        {
            const std::string text =
                std::string("Translator: Init ") + ruleName + " " + helper.GetErrorInfoDescription();
            SetErrorInfo(2, text.c_str(), ruleName);
            return -1;
        }
        // The raw text is stored only after the rule has run without an error.
        m_extension->m_optionsText = options;
        return 0;
    }
    catch (...)
    {
        SetErrorInfo(2, "Translator: Init failed", "");
        return -1;
    }
}

// Filters the rule map in two steps, first by the condition of the stage and then by the condition
// of each entry, and keeps the map's order. Without a rule map the list comes out empty.
void CMVDBSQLTranslator::BuildStageList(std::vector<StageRecord>& list)
{
    list.clear();
    if (!m_xsltMap)
        return;
    const int sourceCode = CatalogCode(m_sourceInfo.Get());
    const int targetCode = CatalogCode(m_targetInfo.Get());
    // Equality is judged by catalog code and not by full version, so two versions that map to one
    // code count as the same database.
    const bool equal = sourceCode == targetCode;
    const bool packed = RulesFolderMissing();
    for (const XsltStage& stage : m_xsltMap->GetStages())
    {
        // Only these three condition texts are tested here; a stage with another text, or with
        // none, goes on to its entries. For example, with codes 5 and 5 a "bEqualDatabases" stage
        // stays and a "!bEqualDatabases" stage is dropped.
        if (stage.condition == "STAT" && m_statFlag == 0)
            continue;
        if (stage.condition == "bEqualDatabases" && !equal)
            continue;
        if (stage.condition == "!bEqualDatabases" && equal)
            continue;
        for (const MVDB_XSLT_MAP_INFO& raw : stage.entries)
        {
            // A database rule is a template that is made concrete for one side: the source code
            // for direction "Src", the target code for every other value. The condition below is
            // evaluated on the resulting entry, not on the raw one.
            const MVDB_XSLT_MAP_INFO entry =
                raw.isDatabaseRule
                    ? MakeDatabaseRuleEntry(raw, raw.direction == "Src" ? sourceCode : targetCode, packed)
                    : raw;
            if (!EvaluateRuleCondition(entry.condition, m_sourceInfo.Get(), m_targetInfo.Get(),
                                       m_developmentMode ? 1 : 0))
                continue;
            StageRecord record{entry.id, entry.type, entry.name, entry.path};
            // A stage whose stylesheet is already made needs no look at its file.
            if (!packed && m_helperCache.count(entry.path) == 0)
            {
                // This mapping from type and path to a file must stay the same as the one in
                // GetTransformHelper. Type "Manual" with path "A" gives "Manual/A.crs"; a type
                // other than Manual or Auto gives ".Precompiled/A".
                std::string relative;
                if (entry.type == "Manual" || entry.type == "Auto")
                    relative = entry.type + "/" + entry.path + ".crs";
                else
                {
                    if (entry.type != "Precompiled")
                        LogTraceF("Translator warning: bad type of conversion rule file, crs will be "
                                  "'Precompiled'\n");
                    relative = ".Precompiled/" + entry.path;
                }
                std::string text;
                // The load only shows whether the file can be read, and the text is thrown away.
                // An unreadable file drops its stage quietly here, whereas with packed rules the
                // stage stays listed and a failed load stops the run in GetTransformHelper.
                if (LoadRuleStylesheet(text, relative) != 0)
                {
                    LogTraceF("Translator info: %s isn't used\n", relative.c_str());
                    continue;
                }
            }
            list.push_back(std::move(record));
        }
    }
}

// Returns a helper with a compiled stylesheet, made once for each rule file and then reused, also
// by later runs. The caller gets a borrowed pointer and must not delete it. On failure the pointer
// is still set, so that the caller can read the error description.
int CMVDBSQLTranslator::GetTransformHelper(CTransformHelper** helper, StageRecord& stage)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::GetTransformHelper");
    // The key is RuleFile alone, the same value BuildStageList looks up as the entry's path.
    const auto found = m_helperCache.find(stage.RuleFile);
    if (found != m_helperCache.end())
    {
        *helper = found->second.get();
        return 0;
    }
    auto made = std::make_unique<CTransformHelper>();
    *helper = made.get();
    std::string relative = stage.RuleFile;
    if (!RulesFolderMissing())
    {
        if (stage.RuleType == "Manual" || stage.RuleType == "Auto")
            relative = stage.RuleType + "/" + stage.RuleFile + ".crs";
        else
        {
            // This changes the caller's record, which is why Transform hands in a copy of the list
            // entry.
            stage.RuleType = "Precompiled";
            relative = ".Precompiled/" + stage.RuleFile;
        }
    }
    const uint64_t start = NowMs();
    std::string text;
    if (LoadRuleStylesheet(text, relative) != 0)
    {
        XsltTranslateError("LoadResourceXSLT", StageRecord());
        // A failed helper is kept out of the cache, so the next request tries again. The pending
        // member owns it until the caller has read its error text and resets the member.
        m_pendingHelper = std::move(made);
        return -1;
    }
    // Development mode writes the stylesheet before its imports are merged, so the saved file
    // shows the rule as it was loaded.
    if (m_developmentMode)
    {
        char source[1040];
        get_XmlSourceFileName(source, sizeof source);
        const std::string folder = FolderOf(source);
        CreateDirectoryPath(folder);
        WriteTextFile(folder + "/" + MakeFileNamePart(stage.StageName) + ".xslt", text);
    }
    std::string failed;
    const int merged = InlineRuleImports(text, &failed);
    if (merged != 0)
    {
        LogTraceF("Translator: rule file %s cannot be merged (%s)\n", relative.c_str(), failed.c_str());
        m_pendingHelper = std::move(made);
        return merged;
    }
    if (made->set_Stylesheet(text) != 0)
    {
        m_pendingHelper = std::move(made);
        return -1;
    }
    // Only successful loads are counted; a cache hit returns earlier and adds nothing. Transform
    // sets the sum to zero at the start of its stages.
    m_ruleLoadingTime += static_cast<unsigned>(NowMs() - start);
    m_helperCache[stage.RuleFile] = std::move(made);
    return 0;
}

// Text is added at the end, so the file grows over stages and runs until someone removes it. A
// file that cannot be opened is logged and the translation goes on.
void CMVDBSQLTranslator::AppendDebugFile(const char* fileName, const std::string& text)
{
    const std::string path = GetRuleHostFolder() + "/" + fileName;
    FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr)
    {
        LogTraceF("Translator: cannot append to %s (%s)\n", path.c_str(), std::strerror(errno));
        return;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// Runs one stage over one part and replaces the part only on success, so after a failure it still
// holds its input and can be tried again. It returns 0 on success, a negative code from the
// processor, or 1 for other failures. Transform builds an error text only for the negative ones.
int CMVDBSQLTranslator::TransformPart(CTransformHelper* helper, int index, MVDBXmlDocument& part,
                                      bool keepSame)
{
    auto profile = [this](const char* format, unsigned value)
    {
        if (m_profilerFile != nullptr)
            std::fprintf(m_profilerFile, format, value);
    };
    const uint64_t clock = NowMs();
    if (helper->set_Input(part) != 0)
    {
        SetErrorInfo(2, "Translator: Transform set_Input", nullptr);
        return 1;
    }
    if (m_extension->m_commentsKeeper)
        m_extension->m_commentsKeeper->SetIntermediateXML(part);
    if (AddOptionsParam(helper) != 0)
    {
        SetErrorInfo(2, "Translator: Transform Add option param", nullptr);
        return 1;
    }
    // A parameter that cannot be added is only logged and the stage still runs, unlike the options
    // above, whose failure ends the part.
    for (const auto& parameter : m_parameters)
        if (helper->addParameter(parameter.first, parameter.second) != 0)
            LogTrace("Translator: addParameter failed");
    if (helper->addParameter("Stage", std::to_string(index)) != 0)
        LogTrace("Translator: addParameter failed");
    profile("time init: %5d\t ", static_cast<unsigned>(NowMs() - clock));
    const uint64_t start = NowMs();
    int result = 0;
    try
    {
        result = helper->Transform();
    }
    catch (...)
    {
        // Any exception becomes the general failure code. An allocation failure that arrives as an
        // exception is therefore not repeated; only a returned kE_OUTOFMEMORY is.
        result = kE_FAIL;
    }
    if (result < 0)
        return result;
    profile("time trasform: %5d\t ", static_cast<unsigned>(NowMs() - start));
    MVDBXmlDocument output;
    helper->get_Output(&output);
    if (!output)
        return 1;
    // A stage that passes the part through unchanged: the part stays and the copy goes.
    if (keepSame && output != part && ScriptParts::SameTree(part.get(), output.get()))
        ScriptParts::TakeDocumentFields(part.get(), output.get());
    else
        part = output;
    // The helper lives on in the cache, so it must let go of this input, or it would keep the tree
    // of a finished part in memory.
    helper->ResetInput();
    // A node a rule saved points into this part's tree.
    m_extension->m_savedNode.reset();
    return 0;
}

// Needs both databases and a source tree, and turns every exception into -1. After a run that
// consumed the source tree, a new one must be set before the next call.
int CMVDBSQLTranslator::Translate(TranslateProgressCallback callback, void* context)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::Translate");
    if (!m_sourceInfo || !m_targetInfo || !m_sourceTree)
        return -1;
    try
    {
        std::vector<StageRecord> list;
        BuildStageList(list);
        return Transform(callback, context, list);
    }
    catch (...)
    {
        return -1;
    }
}

// Runs the listed stages in order over all parts of the script and leaves the joined result in
// m_targetTree. Each stage finishes all parts before the next begins, and a stage whose counter is
// not zero can send the loop back. It returns 0, -4 without a source tree, or the code of the
// failed step.
int CMVDBSQLTranslator::Transform(TranslateProgressCallback callback, void* context,
                                  const std::vector<StageRecord>& list)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::Transform");
    // A file still open from an earlier run is closed before the pointer is used for a new one.
    if (m_profilerFile != nullptr)
    {
        std::fclose(m_profilerFile);
        m_profilerFile = nullptr;
    }
    if (m_developmentMode)
    {
        const std::string folder = m_outputFolder + "/translator";
        CreateDirectoryPath(folder);
        const std::string path = folder + "/PROFILER.txt";
        m_profilerFile = std::fopen(path.c_str(), "w+");
        if (m_profilerFile == nullptr)
            LogTraceF("Translator: cannot write %s (%s)\n", path.c_str(), std::strerror(errno));
    }
    auto profile = [this](const char* format, unsigned value, const char* name = nullptr)
    {
        if (m_profilerFile == nullptr)
            return;
        if (name != nullptr)
            std::fprintf(m_profilerFile, format, value, name);
        else
            std::fprintf(m_profilerFile, format, value);
    };
    SetErrorInfo(0, "Translator: Begin Transform", nullptr);
    if (!m_sourceTree)
        return -4;
    // Variables from the previous run must go before the new names, folders and VB part are set
    // below.
    m_extension->ClearVariables();
    m_extension->ClearXMLVariables();
    m_targetTree = m_sourceTree;
    m_extension->m_queryName = m_queryName;
    m_extension->m_inputFolder = m_inputFolder;
    m_extension->m_outputFolder = m_outputFolder;
    m_extension->m_absoluteInputFolder = m_absoluteInputFolder;
    m_extension->m_buildVersion = m_buildVersion;
    if (m_sourceInfo)
    {
        SetParam<IMVDBDatabaseInfo2, std::string>(m_sourceInfo.Get(), "CURRENT_CONVERTING_FILE",
                                                  &m_queryName);
        std::string asp;
        GetParam<IMVDBDatabaseInfo2, std::string>(m_sourceInfo.Get(), "ASP2ASPNET", &asp);
        if (strcasecmp(asp.c_str(), "yes") == 0)
            PrepareVBPart();
    }
    if (m_developmentMode)
        Save(m_sourceTree, GetFileName(0, "Input") + ".xml");

    const int n = static_cast<int>(list.size());
    // The callback gets 3 once with the number of stages, then 1 before and 2 after each stage
    // that runs. The total counts listed stages, so filtered stages are included and repeats are
    // not.
    if (callback != nullptr)
        callback(context, 3, n, nullptr, 0, 0, 0);
    std::map<int, int> iterations;
    int retries = 0;
    // Parse-only mode ends before the split, with the target tree still being the source tree.
    if (m_parseOnlyMode)
        return 0;
    // A script's statements run through the stages part by part, so that a rule walks its own
    // statement and not the whole script. The script's facts and routine texts are read from the
    // whole tree first; then, when nobody else holds the tree, its statements move into the parts
    // and the rest of it is freed.
    m_extension->SetScriptTree(m_sourceTree.get());
    // The target tree shares ownership with the source tree since the assignment above. Without
    // this reset the use count below would be at least 2 and the statements could never be moved.
    m_targetTree.reset();
    const bool consume = m_sourceTree.use_count() == 1;
    std::vector<MVDBXmlDocument> parts = ScriptParts::Split(m_sourceTree, consume);
    const bool split = !parts.empty();
    // A tree that does not split runs as one part, which is the source tree itself. TransformPart
    // then skips the comparison of input and output and simply takes the output.
    if (!split)
        parts.push_back(m_sourceTree);
    else if (consume)
        m_sourceTree.reset();
    m_ruleLoadingTime = 0;
    const uint64_t runStart = NowMs();
    int repeated = 0;
    // The index i can move back for a repeat, while r rises on every pass, skipped stages
    // included. It is part of the saved file name, so a repeated stage does not overwrite its
    // earlier output.
    for (int i = 0, r = 0; i < n; ++i, ++r)
    {
        const int index = i;
        StageRecord stage = list[static_cast<size_t>(i)];
        uint64_t clock = NowMs();
        const uint64_t stageStart = clock;
        // The counters are reset once per stage and not per part, so the decision to repeat rests
        // on all parts together.
        m_extension->ResetStageCounters();
        // An empty filter lets every stage run.
        if (!m_stageFilter.empty() &&
            std::find(m_stageFilter.begin(), m_stageFilter.end(), stage.StageId) == m_stageFilter.end())
            continue;
        const std::string display = DisplayName(stage.StageName);
        if (m_traceMode != 0)
            LogTraceF("Translator: Started stage %04d - %s...\n", i, display.c_str());

        CTransformHelper* helper = nullptr;
        const int prepared = GetTransformHelper(&helper, stage);
        if (prepared != 0)
        {
            // The description must be read before m_pendingHelper is reset, because the reset
            // destroys the helper that this pointer refers to.
            const std::string text = "Translator: Transform set_Stylesheet " + stage.StageName + " " +
                                     (helper != nullptr ? helper->GetErrorInfoDescription() : "unknown") +
                                     "(" + std::to_string(prepared) + ")";
            m_pendingHelper.reset();
            XsltTranslateError(text.c_str(), StageRecord());
            // The parts are joined on failure too, so the target tree holds the script as far as
            // the stages got.
            m_targetTree = ScriptParts::JoinAndFree(parts);
            return prepared;
        }
        if (callback != nullptr)
            callback(context, 1, stage.StageId, stage.StageName.c_str(), repeated, 0, 0);
        m_extension->ResetStageState(Contains(stage.StageName, "COMMONTOCOMMON") && m_developmentMode);
        // The stage's parts share one binding of the rule functions.
        if (helper->addObject(&m_extension->MakeExtension(), MVDB_DATABASE_INFO_NAMESPACE) != 0)
        {
            SetErrorInfo(2, "Translator: Transform urn:DatabaseInfo", nullptr);
            m_targetTree = ScriptParts::JoinAndFree(parts);
            return -1;
        }
        for (size_t p = 0; p < parts.size(); ++p)
        {
            const int result = TransformPart(helper, i, parts[p], split);
            // Allows three repeats in a row for one part; a part that succeeds sets the count back
            // to zero. The part still holds its input, so the same work can start again after the
            // pause.
            if (result == kE_OUTOFMEMORY && retries < 3)
            {
                ++retries;
                LogTraceF(
                    "Error: Not enough storage is available to complete this operation(0x8007000E) on %s. "
                    "Stage will be repeated.\n",
                    stage.StageName.c_str());
                // TransformPart returned before its own reset, so the input is released here,
                // which also gives back memory before the wait.
                helper->ResetInput();
                std::this_thread::sleep_for(std::chrono::milliseconds(m_retryDelayMs));
                // Cancels the increment of the loop so that the same part runs again. At part 0
                // the unsigned value wraps around and the increment brings it back to 0.
                --p;
                continue;
            }
            if (result != 0)
            {
                if (result < 0)
                {
                    char code[16];
                    std::snprintf(code, sizeof code, "%d", result);
                    const std::string text = "Translator: Transform " + stage.StageName + " " +
                                             helper->GetErrorInfoDescription() + "(" + code + ")";
                    XsltTranslateError(text.c_str(), stage);
                }
                m_targetTree = ScriptParts::JoinAndFree(parts);
                return -1;
            }
            retries = 0;
        }
        helper->addObject(nullptr, MVDB_DATABASE_INFO_NAMESPACE);
        // With several parts outside development mode the join waits until the end, so the target
        // tree stays empty between stages. Development mode needs the whole tree after each stage
        // for saving.
        if (parts.size() == 1 || m_developmentMode)
            m_targetTree = ScriptParts::Join(parts);
        clock = NowMs();
        if (m_developmentMode)
        {
            StageXsltInfo info;
            // Stage files are numbered from 1, since 0 is used for the saved input.
            if (get_StageXsltInfo(i + 1, &info) != 0)
                return -1;
            Save(m_targetTree, std::string(info.OutputFileName) + "_" + std::to_string(r));
            if (Contains(stage.StageName, "COMMONTOCOMMON") && !m_extension->m_collectedPatternText.empty())
                AppendDebugFile("CollectedPatternString.txt",
                                "#{\n" + m_extension->m_collectedPatternText + "\n}#\n");
        }
        if (callback != nullptr)
            callback(context, 2, stage.StageId, stage.StageName.c_str(), repeated, 0, 0);
        profile("time Get/Set XML: %5d\t ", static_cast<unsigned>(NowMs() - clock));
        profile("time all: %5d %s\n", static_cast<unsigned>(NowMs() - stageStart), stage.StageName.c_str());
        if (m_developmentMode && !m_extension->m_xsltProfile.empty())
        {
            std::string lines;
            for (const auto& entry : m_extension->m_xsltProfile)
            {
                char line[1200];
                std::snprintf(line, sizeof line, "%s\t%.3f\n", entry.first.c_str(), entry.second);
                lines += line;
            }
            AppendDebugFile("XSLTProfiler.txt", lines);
            // Cleared after writing, so the next stage's block does not list these times again.
            m_extension->m_xsltProfile.clear();
        }
        // The flag is set again below if the loop goes back, and it then reaches only the next
        // stage that runs. After a step back from a COMMONTOCOMMON stage, that is the stage before
        // it.
        repeated = 0;
        if (m_extension->m_stageCounter != 0)
        {
            // Counts over the whole run by stage id, so the limit below also holds when another
            // stage caused the return.
            const int count = ++iterations[stage.StageId];
            if (count >= 2 && m_developmentMode)
            {
                std::string block = "Stage Number " + std::to_string(i) + " Iteration Number " +
                                    std::to_string(count) + " \n";
                for (const auto& entry : m_extension->m_patternCounters)
                    block += entry.first + " " + std::to_string(entry.second) + "\n";
                AppendDebugFile("PatternIteration.log", block);
            }
            // A stage can send the loop back three times; on its fourth run the count is 4 and the
            // loop moves on even if the counter is still not zero. This keeps rules that never
            // settle from looping forever.
            if (count <= 3)
            {
                // Back to this stage, or to the one before a COMMONTOCOMMON stage (never before 0).
                const int back = Contains(stage.StageName, "COMMONTOCOMMON") ? 2 : 1;
                // The loop's increment is taken into account. At i = 5 a COMMONTOCOMMON stage sets
                // 3 and continues with 4, while another stage sets 4 and runs 5 again. At i = 0
                // the limit of -1 leads back to 0.
                i = std::max(i - back, -1);
                repeated = 1;
            }
        }
        m_extension->m_savedNode.reset();
        // Uses the saved index, because i may already point to an earlier stage.
        if (m_traceMode != 0)
            LogTraceF("Translator: Finished stage %04d - %s (%u msec)\n", index, display.c_str(),
                      static_cast<unsigned>(NowMs() - stageStart));
    }
    m_targetTree = ScriptParts::JoinAndFree(parts);
    if (m_developmentMode)
        Save(m_targetTree, GetFileName(99, "Output") + ".xml");
    SetErrorInfo(0, "Translator: End Transform", nullptr);
    if (m_profilerFile != nullptr)
    {
        std::fclose(m_profilerFile);
        m_profilerFile = nullptr;
    }
    // The sum is in milliseconds and is printed in seconds.
    LogTraceF("All loading crs time: %f\n", m_ruleLoadingTime / 1000.0);
    LogTraceF("\nConvertion time: %f\n", static_cast<double>(NowMs() - runStart) / 1000.0);
    return 0;
}

// Overwrites the file, creating its folder when the name contains one. A failure is logged and
// returned as false.
bool CMVDBSQLTranslator::WriteTextFile(const std::string& fileName, const std::string& text)
{
    struct stat st
    {
    };
    // An existing file without owner write permission is made writable first, otherwise opening it
    // could fail.
    if (stat(fileName.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0)
        chmod(fileName.c_str(), st.st_mode | S_IWUSR);
    const std::string folder = FolderOf(fileName);
    if (!folder.empty())
        CreateDirectoryPath(folder);
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out)
    {
        LogTraceF("Translator: cannot write %s (%s)\n", fileName.c_str(), std::strerror(errno));
        return false;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered text, so the test below also catches errors that appear only at
    // that point, such as a full disk.
    out.close();
    if (!out)
    {
        LogTraceF("Translator: cannot write %s (%s)\n", fileName.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// Writes two files from one base path: "x" gives "x.xml" with the markup and "x.sql" with the text
// alone. A null document gives two empty files. The result is 0 even if a write failed, since
// WriteTextFile logs that and saving must not stop a run.
int CMVDBSQLTranslator::Save(const MVDBXmlDocument& document, const std::string& path)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::Save");
    std::string xml = DocumentXml(document);
    for (size_t at; (at = xml.find("<?xml version=\"1.0\" encoding=\"UTF-16\"?>")) != std::string::npos;)
        xml.erase(at, 38);
    CreateDirectoryPath(FolderOf(path));
    WriteTextFile(path + ".xml", xml);
    WriteTextFile(path + ".sql", DocumentText(document));
    return 0;
}
