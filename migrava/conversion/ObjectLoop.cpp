// The object loop: passes that export the tables and convert the selected objects kind by kind,
// until nothing is left to convert, the pass limit is reached or the user stops the run.
#include "ObjectLoop.h"

#include <strings.h>

#include <cctype>
#include <ctime>
#include <filesystem>

#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "MVEFile.h"
#include "Migrava.h"
#include "ObjectLists.h"
#include "OptionRecordList.h"
#include "ReportManager.h"
#include "TableStructure.h"

namespace
{

// Runs the conversion in passes. Each pass exports the tables, extracts the rule and default
// objects from the session's cache, creates the converter, works through the object lists kind by
// kind and finally repeats the extraction for objects created in the translator. One result code
// travels through these steps, and a failure makes the kinds after it be skipped. Stop requests
// are polled between the steps and end the run with -1. The free functions beside the loop pick
// objects by an option, word the parser error summary and copy listed files to the output folder.
constexpr int kRule = 10;
constexpr int kDefault = 11;

// Text of blanks only gives an empty string, because the second loop stops where the first one
// ended. The casts matter: isspace is undefined for negative char values.
std::string Trim(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

std::string Summary(Migrava* driver, int kind)
{
    std::string text;
    ReportManager::Factory(driver)->GetSummaryReport(text, false, kind, true);
    return text;
}

} // namespace

// A null object or an option that cannot be read counts as false, so it is collected when m_wanted
// is false and left out when it is true.
void GetObjByBoolOption::operator()(const IMVDBPtr<IMVDBObjectInfo>& object)
{
    bool value = false;
    if (!object || !::GetParam<IMVDBObjectInfo, bool>(object.Get(), m_option, &value))
        value = false;
    if (value == m_wanted)
        m_result.push_back(object);
}

// Entries come in the set's sorted order and are counted before trimming, so "END" and "END "
// count as two types though they print alike. An empty set gives empty text, which makes the
// printing function write nothing.
std::string FormatParserErrorSummary(const std::set<std::string>& errors)
{
    if (errors.empty())
        return std::string();
    std::string text = "\nParser errors (" + std::to_string(errors.size()) + " types):\n";
    for (const std::string& entry : errors)
        text += "- unexpected token '" + Trim(entry) + "'\n";
    return text;
}

void PrintParserErrorSummary(const std::set<std::string>& errors)
{
    const std::string text = FormatParserErrorSummary(errors);
    if (!text.empty())
        LogWriteText(text.c_str());
}

// Each entry pairs a source path with a target name that has no extension; "in/a.sql" with "sub/a"
// is copied to "sub/a.sql" in the output folder. A refused or failed entry is logged and the rest
// still go on; the return value counts the successful copies.
int CopyListedFiles(const CopyList& files, const std::string& outputFolder)
{
    namespace fs = std::filesystem;
    int copied = 0;
    const std::string folder = IncludePathSeparator(outputFolder, true);
    for (const auto& entry : files)
    {
        const fs::path source(entry.first);
        // Normalizing first brings any leftover ".." to the front, where one look at the first
        // part finds it: "a/../../b" becomes "../b" and is refused, "a/../b" becomes "b" and is
        // accepted.
        const fs::path relative = fs::path(entry.second).lexically_normal();
        // The emptiness tests must stay ahead of the last one, which dereferences begin().
        if (entry.second.empty() || relative.is_absolute() || relative.empty() || *relative.begin() == "..")
        {
            LogPrint(("\nNot copied (the name leaves the output folder): " + entry.second).c_str());
            continue;
        }
        const std::string target = folder + relative.string() + source.extension().string();
        // copy_file does not create missing folders, so the target's folder has to be made first.
        CreateDirectoryPath(ExtractFileDir(target));
        // With an error_code the copy reports a failure here instead of throwing, which would end
        // the loop over the files.
        std::error_code error;
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
        if (error)
            LogPrint(("\nCould not copy " + entry.first + " to " + target + ": " + error.message()).c_str());
        else
            ++copied;
    }
    return copied;
}

void Migrava::CopyUnchangedFiles()
{
    MV_PROFILE_SCOPE("Migrava::CopyUnchangedFiles");
    CopyListedFiles(m_copyList, m_outputFolder);
}

// Returns -1 when the user stops the run, otherwise the code of the last step that set the result.
// Reaching the pass limit returns the previous pass's result, or 0 if no pass ran. The conversion
// pass counter is not reset here, unlike the extraction one, so it carries on from its value at
// the call.
int Migrava::RunObjectLoop(int passLimit)
{
    MV_PROFILE_SCOPE("Migrava::RunObjectLoop");
    bool viewsToTables = false;
    GetParam<IMVDBDatabaseSession, bool>(m_session.Get(), "CONVERT_VIEW2TABLE", &viewsToTables);
    // The session option under its own name in the INI file or the project's options.
    if (!viewsToTables &&
        strncasecmp(OptionRecordList::GetValue("COMMON", "CONVERT_VIEW2TABLE").c_str(), "YES", 3) == 0)
    {
        viewsToTables = true;
        // Written back to the session so that code reading the option there sees the same value as
        // this loop.
        SetParam<IMVDBDatabaseSession, bool>(m_session.Get(), "CONVERT_VIEW2TABLE", &viewsToTables);
    }
    m_extractionPass = 0;
    NoteRunSchemas();
    int result = 0;
    const bool queryRun = m_hasSelect || !m_selectFileName.empty();
    bool tableSummaryShown = false;
    // A query run enters without any object waiting for conversion; the return at the end of the
    // body keeps it to one pass.
    while (queryRun || NeedConvertIteration() || (viewsToTables && m_objectLists[2]))
    {
        ++m_conversionPass;
        ++m_extractionPass;
        // The counter is raised before the test: starting from 0 with a limit of 3, three passes
        // run and the fourth stops here.
        if (m_conversionPass > passLimit)
        {
            LogTraceF("FAILED Count of conversion iterations reaches maximum allowed value in %d. Break "
                      "conversion.\n",
                      passLimit);
            return result;
        }
        if (get_StopRequested())
            return -1;
        ExportTables();
        if (get_StopRequested())
            return -1;
        WriteIdentityTriggers();
        if (m_tableWalk.GetSuccessCount() != m_tableWalk.GetTableCount())
            m_tableFailed = true;
        if (!m_tableListFile.empty() && m_listFile)
        {
            if (result == 0)
                LogPrint("Ok");
            CloseListFile();
            // Dropping the file makes the condition above false in later passes, so the list is
            // closed once.
            m_listFile.reset();
        }
        const int selected = m_tableWalk.GetTableCount();
        // The tables' summary is the first pass's: later passes export no table again.
        if (selected > 1 && m_tableListFile.empty() && !tableSummaryShown)
        {
            tableSummaryShown = true;
            LogPrint("\n");
            LogPrint(Summary(this, 0).c_str());
            if (!m_nonStop && m_tableWalk.GetSuccessCount() != selected)
                LogPrint(" (Use the /NSTOP option to continue processing when an error occurs)");
            LogWriteText("\n");
        }
        char when[64] = "";
        const time_t now = std::time(nullptr);
        // ctime_r ends its text with a newline, so none is added to the log line.
        ctime_r(&now, when);
        LogWriteText((std::string("\nTimestamp: ") + when).c_str());

        // The result is still the previous pass's here; after a failure the rules and defaults are
        // left out of this pass.
        if (result == 0 && m_session)
        {
            const int source = m_sourceVersion.primary.DbmsType;
            const int sourceSub = m_sourceVersion.primary.SubType;
            const DB_VERSION_INFO targetInfo = get_TargetDbms();
            const int target = targetInfo.primary.DbmsType;
            // True for a conversion between product 3 with subtype 1 and product 2, in either
            // direction.
            const bool aseAndMssql = (source == 3 && sourceSub == 1 && target == 2) ||
                                     (target == 3 && targetInfo.primary.SubType == 1 && source == 2);
            int extracted = 0;
            for (const int kind : {kRule, kDefault})
            {
                // Rules are extracted for every pair of products. Defaults follow only for the
                // pair above, and only when extracting the rules returned 0.
                if (kind == kDefault && (extracted != 0 || !aseAndMssql))
                    break;
                IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
                m_session->GetObjectsFromCache(cached.GetAddressOf(), kind, false);
                const MVDBObjectInfoList flat = ::CreateFlatObjectList(cached.Get());
                extracted = ExtractObjects(flat);
                if (!flat.empty())
                {
                    LogPrint("\n");
                    LogPrint(Summary(this, kind).c_str());
                }
            }
        }
        result = CreateConverter("");
        LogTraceF("\nConverting %d stage...", m_conversionPass);
        for (int kind = 0; kind < kObjectKindCount; ++kind)
        {
            if (m_stopEvent.IsSet())
            {
                PrintTerminatedByUser();
                return -1;
            }
            // Tables, rules and defaults were handled earlier in the pass, and kind 1 is not
            // converted here. After a nonzero result the remaining kinds are passed over, though
            // the stop event is still checked for each.
            if (kind == 0 || kind == 1 || kind == kRule || kind == kDefault || result != 0)
                continue;
            MVDBObjectInfoList objects;
            if (IMVDBListT<IMVDBObjectInfo>* list = m_objectLists[kind].Get())
            {
                list->Reset();
                while (true)
                {
                    IMVDBPtr<IMVDBObjectInfo> object;
                    const int fetched = list->get_Next(object.GetAddressOf());
                    // 100 marks the end of the list and a negative value a failed read. After a
                    // failure the objects read so far are still extracted.
                    if (fetched == 100)
                        break;
                    if (fetched < 0)
                    {
                        LogPrint("Failed");
                        OnDatabaseSessionError(object.Get());
                        break;
                    }
                    objects.push_back(object);
                }
            }
            result = ExtractObjects(objects);
            if (m_stopEvent.IsSet())
            {
                PrintTerminatedByUser();
                return -1;
            }
            const std::string summary = Summary(this, kind);
            if (!summary.empty())
            {
                LogTrace("\n");
                LogTrace(summary.c_str());
            }
        }
        m_pathManager.FinishPass(m_outputFolder, m_statementDelimiter);
        // AS/400 members made tables of their own: the next pass walks the tables still marked.
        if (m_sourceVersion.primary.DbmsType == 0 && m_sourceVersion.primary.SubType == 2)
            m_objectLists[0] = MarkedCachedObjects(m_session.Get(), 0);

        size_t previous = 0;
        // Repeats until the flattened cache list keeps its size, since an extraction may add
        // objects to it. Sizes 5, 7, 7 mean two extractions and an end in the third round, which
        // still counts as an extraction pass. An empty list ends it at once, and the pass limit
        // does not apply here.
        while (m_session)
        {
            ++m_extractionPass;
            IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
            m_session->GetObjectsFromCache(cached.GetAddressOf(), 0, true);
            const MVDBObjectInfoList flat = ::CreateFlatObjectList(cached.Get());
            if (flat.size() == previous)
                break;
            previous = flat.size();
            MVDBObjectInfoList created;
            GetObjByBoolOption pick("TargetObjectCreatedInTranslator", true, created);
            for (const auto& object : flat)
                pick(object);
            result = ExtractObjects(created);
        }
        // Needed to end these runs: queryRun does not change inside the loop, so its condition
        // would stay true until the pass limit.
        if (queryRun || viewsToTables)
            return result;
    }
    return result;
}
