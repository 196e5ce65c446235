// The translator component: identity, settings and the file names of a translation.
#include "CMVDBSQLTranslator.h"

#include <cstring>

#include "DatabaseInfoXslt.h"
#include "DbmsCatalog.h"
#include "IMVDBDatabaseInfo.h"
#include "MVXslt.h"

// Holds the settings of one translation, hands out the component's interfaces and builds the file
// names of its stages. Setters store values in the translator, in the m_extension object, or in
// both, so a setting kept twice must be changed through its setter. The file name getters combine
// the output folder, query name, both databases and the start stage number through GetFileName.
// The stage getters rebuild the stage list on each call. Text from callers is normalised on the
// way: null becomes empty, folders lose trailing separators and name parts lose characters that
// would split a path.
std::string TrimFolderSeparators(const char* folder)
{
    std::string text = folder != nullptr ? folder : "";
    // Noted before trimming, because a path made only of separators is trimmed to nothing: "/" and
    // "//" both return "/", while "/tmp//" returns "/tmp".
    const bool rootOnly = !text.empty() && text[0] == '/';
    while (!text.empty() && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    if (text.empty() && rootOnly)
        return "/";
    return text;
}

// Makes text usable as one part of a file name. Separators, zero bytes and each pair of dots
// become an underscore, while a single dot stays: "../a" gives "__a" and "11.2" is unchanged.
std::string MakeFileNamePart(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i)
    {
        const char c = name[i];
        if (c == '.' && i + 1 < name.size() && name[i + 1] == '.')
        {
            out += "_";
            // Skips the second dot of the pair, so "..." gives "_." and not two underscores.
            ++i;
            continue;
        }
        out += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
    }
    return out;
}

// Copies as much as fits and terminates the buffer whenever it has room for a byte. "aé" takes
// three bytes, so with size 3 the cut at 2 falls inside "é", length drops to 1 and the result is
// "a".
void CopyTextOut(const std::string& text, char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    size_t length = std::min(text.size(), size - 1);
    // Back to the start of a UTF-8 character when the cut falls inside one.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

CMVDBSQLTranslator::CMVDBSQLTranslator()
    : m_extension(std::make_unique<CMigravaDatabaseInfo>()), m_extensionUnknown(*this)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::CMVDBSQLTranslator");
}

// The explicit resets fix the teardown order; without them members would be destroyed in reverse
// order of declaration. The cached helpers are dealt with first, while m_extension and the
// database infos still exist.
CMVDBSQLTranslator::~CMVDBSQLTranslator()
{
    for (auto& entry : m_helperCache)
    {
        entry.second->Reset();
        entry.second->addObject(nullptr, MVDB_DATABASE_INFO_NAMESPACE);
    }
    m_helperCache.clear();
    if (m_profilerFile != nullptr)
        std::fclose(m_profilerFile);
    m_options.reset();
    m_extension.reset();
    m_lastError.Clear();
    m_targetTree.reset();
    m_sourceTree.reset();
    m_targetInfo.Clear();
    m_sourceInfo.Clear();
}

// Each match is cast to its own interface before it becomes a void pointer, because the base
// classes may sit at different addresses in the object. An unknown id returns -1 with the output
// already set to null.
int CMVDBSQLTranslator::QueryInterface(const char* id, void** out)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    if (MVDBIdEquals(id, "IDIMVDBUnknown") || MVDBIdEquals(id, IMVDBSQLTranslator::GetIDI()))
        *out = static_cast<IMVDBSQLTranslator*>(this);
    else if (MVDBIdEquals(id, IMVDBSQLTranslatorInfo::GetIDI()))
        *out = static_cast<IMVDBSQLTranslatorInfo*>(this);
    else if (MVDBIdEquals(id, MVDB_DATABASE_INFO_NAMESPACE))
        *out = static_cast<IMVDBUnknown*>(&m_extensionUnknown);
    else if (MVDBIdEquals(id, disp::IDispatch::GetIDI()))
        *out = static_cast<disp::IDispatch*>(&m_extensionDispatch);
    else
        return -1;
    // The reference is counted on the translator even when a member object was handed out, since
    // that member lives only as long as the translator does.
    AddRef();
    return 0;
}

int CMVDBSQLTranslator::set_IniFilePath(const char* path)
{
    m_extension->m_iniFilePath = path != nullptr ? path : "";
    return 0;
}

// A null log replaces only the extension's pointer; the global log and the XML log keep the one
// set before.
int CMVDBSQLTranslator::set_Log(ILog* log)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_Log");
    m_extension->m_log = log;
    if (log != nullptr)
    {
        SetGlobalLog(log);
        xml::InitLog(log);
    }
    return 0;
}

int CMVDBSQLTranslator::set_Profiler(IProfiler* profiler)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_Profiler");
    m_profiler = profiler;
    m_extension->m_profiler = profiler;
    // As with the log, null does not replace the global profiler.
    if (profiler != nullptr)
        SetGlobalProfiler(profiler);
    return 0;
}

// Keeps the caller's object in m_sourceInfo, which names files and serves the getter, and gives
// the helper the interface obtained by QueryInterface. If that query fails the helper gets null,
// yet the call still returns 0.
int CMVDBSQLTranslator::set_SourceDatabaseInfo(IMVDBDatabaseInfo2* info)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_SourceDatabaseInfo");
    m_sourceInfo = info;
    IMVDBPtr<IMVDBDatabaseInfo2> asked;
    if (info == nullptr || info->QueryInterface(IMVDBDatabaseInfo2::GetIDI(), asked.GetVoidAddressOf()) < 0)
    {
        m_extension->m_dbHelper.set_SourceDatabaseInfo(nullptr);
        return 0;
    }
    const int result = m_extension->m_dbHelper.set_SourceDatabaseInfo(asked.Get());
    // Runs after the helper has received the new source, even if the helper reported an error.
    m_extension->ReadOptimizationOption();
    // Positive results are folded into 0, so callers see only success or a negative error.
    return result < 0 ? result : 0;
}

int CMVDBSQLTranslator::set_TargetDatabaseInfo(IMVDBDatabaseInfo2* info)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_TargetDatabaseInfo");
    m_targetInfo = info;
    IMVDBPtr<IMVDBDatabaseInfo2> asked;
    // The result is not needed, because an empty pointer below covers both a null info and a
    // failed query.
    if (info != nullptr)
        info->QueryInterface(IMVDBDatabaseInfo2::GetIDI(), asked.GetVoidAddressOf());
    if (!asked)
    {
        m_extension->set_TargetDatabaseInfo(nullptr);
        return 0;
    }
    const int result = m_extension->set_TargetDatabaseInfo(asked.Get());
    return result < 0 ? result : 0;
}

// Returns -4 for a null argument and 1, with null stored, when no source is set. On 0 the caller
// receives a reference of its own and must release it.
int CMVDBSQLTranslator::get_SourceDatabaseInfo(IMVDBDatabaseInfo2** info)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::get_SourceDatabaseInfo");
    if (info == nullptr)
        return -4;
    *info = m_sourceInfo.Get();
    if (*info == nullptr)
        return 1;
    (*info)->AddRef();
    return 0;
}

// Follows the same return codes and reference rule as get_SourceDatabaseInfo.
int CMVDBSQLTranslator::get_TargetDatabaseInfo(IMVDBDatabaseInfo2** info)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::get_TargetDatabaseInfo");
    if (info == nullptr)
        return -4;
    *info = m_targetInfo.Get();
    if (*info == nullptr)
        return 1;
    (*info)->AddRef();
    return 0;
}

int CMVDBSQLTranslator::set_ProcessManager(Mve::MVEProcessManager* manager)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_ProcessManager");
    // Stored first, so that the new manager is in place while the global variables load.
    m_extension->m_processManager = manager;
    m_extension->LoadGlobalVariables();
    return 0;
}

int CMVDBSQLTranslator::Save()
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::Save");
    m_extension->SaveGlobalVariables();
    return 0;
}

// Ids accumulate over calls, repeated ones included, until reset_UsingXSLT empties the list.
int CMVDBSQLTranslator::set_UsingXSLT(int stageId)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_UsingXSLT");
    m_stageFilter.push_back(stageId);
    return 0;
}

int CMVDBSQLTranslator::reset_UsingXSLT()
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::reset_UsingXSLT");
    m_stageFilter.clear();
    return 0;
}

int CMVDBSQLTranslator::set_SourceSQLTree(MVDBXmlDocument tree)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_SourceSQLTree");
    // An empty tree is refused and the earlier one stays in place.
    if (!tree)
        return -4;
    m_sourceTree = std::move(tree);
    return 0;
}

int CMVDBSQLTranslator::get_TargetSQLTree(MVDBXmlDocument* tree)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::get_TargetSQLTree");
    // Tested before the argument, so a null pointer gives 1 while there is no tree and -1 once
    // there is one.
    if (!m_targetTree)
        return 1;
    if (tree == nullptr)
        return -1;
    *tree = m_targetTree;
    return 0;
}

// Sets or replaces a parameter, with null read as empty text. Setting "tr_id" to "5" and then to
// "7" leaves one entry holding "7". The three names tested at the end are also copied to the
// extension, so they must be changed through this method.
int CMVDBSQLTranslator::AddParameter(const char* name, const char* value)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::AddParameter");
    const std::string key = name != nullptr ? name : "";
    const std::string text = value != nullptr ? value : "";
    bool replaced = false;
    for (auto& entry : m_parameters)
        if (entry.first == key)
        {
            entry.second = text;
            replaced = true;
        }
    if (!replaced)
        m_parameters.emplace_back(key, text);
    if (key == "tr_schema")
        m_extension->m_trSchema = text;
    else if (key == "tr_object")
        m_extension->m_trObject = text;
    else if (key == "tr_id")
        m_extension->m_trId = text;
    return 0;
}

// Returns a reference to the stored text, which a later AddParameter can overwrite, so copy it if
// it has to last. An unknown name and an empty value look the same.
const std::string& CMVDBSQLTranslator::GetParameter(const std::string& name) const
{
    static const std::string empty;
    for (const auto& entry : m_parameters)
        if (entry.first == name)
            return entry.second;
    return empty;
}

// Having no error is not a failure here: the result is 0 with null stored. Otherwise the caller
// must release the reference it receives.
int CMVDBSQLTranslator::get_LastError(IMVDBErrorInfo** error)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::get_LastError");
    if (error == nullptr)
        return -4;
    *error = m_lastError.Get();
    if (*error != nullptr)
        (*error)->AddRef();
    return 0;
}

// Sets the base to which GetFileName adds each stage's offset.
int CMVDBSQLTranslator::set_TranslatorStartStageNumber(int number)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_TranslatorStartStageNumber");
    m_startStageNumber = number;
    return 0;
}

int CMVDBSQLTranslator::set_TranslatorDevelopmentMode(int on)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_TranslatorDevelopmentMode");
    m_developmentMode = on != 0;
    m_extension->m_developmentMode = on != 0;
    return 0;
}

int CMVDBSQLTranslator::set_TranslatorParseOnlyMode(int on)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_TranslatorParseOnlyMode");
    m_parseOnlyMode = on != 0;
    return 0;
}

int CMVDBSQLTranslator::set_QueryName(const char* name)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_QueryName");
    m_queryName = name != nullptr ? name : "";
    m_extension->m_queryName = m_queryName;
    return 0;
}

int CMVDBSQLTranslator::set_StatFlag(int flag)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_StatFlag");
    // Only the low 16 bits count: 1 turns statistics on, but 65536 is masked to 0 and turns them
    // off.
    m_statFlag = static_cast<int16_t>(flag & 0xFFFF);
    m_extension->m_statMode = m_statFlag != 0;
    return 0;
}

int CMVDBSQLTranslator::set_TraceMode(int mode)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_TraceMode");
    m_traceMode = mode;
    m_extension->m_traceMode = mode;
    return 0;
}

int CMVDBSQLTranslator::set_OutputFolder(const char* folder)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_OutputFolder");
    // Trailing separators go because GetFileName adds its own: "out/" is stored as "out" and gives
    // "out/translator/".
    m_outputFolder = TrimFolderSeparators(folder);
    m_extension->m_outputFolder = m_outputFolder;
    return 0;
}

int CMVDBSQLTranslator::set_InputFolder(const char* folder)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_InputFolder");
    m_inputFolder = TrimFolderSeparators(folder);
    return 0;
}

int CMVDBSQLTranslator::set_ExecuteFolder(const char* folder)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_ExecuteFolder");
    m_executeFolder = TrimFolderSeparators(folder);
    m_extension->m_executeFolder = m_executeFolder;
    return 0;
}

int CMVDBSQLTranslator::set_AbsoluteInputFolder(const char* folder)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_AbsoluteInputFolder");
    m_absoluteInputFolder = TrimFolderSeparators(folder);
    return 0;
}

int CMVDBSQLTranslator::set_BuildVersion(const char* version)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_BuildVersion");
    m_buildVersion = version != nullptr ? version : "";
    return 0;
}

int CMVDBSQLTranslator::set_ConversionStage(int stage)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_ConversionStage");
    m_extension->m_conversionStage = stage;
    return 0;
}

int CMVDBSQLTranslator::set_ConvertingFilePath(const char* path)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_ConvertingFilePath");
    m_convertingFilePath = path != nullptr ? path : "";
    m_extension->m_convertingFilePath = m_convertingFilePath;
    return 0;
}

int CMVDBSQLTranslator::set_ObjectId(int id)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::set_ObjectId");
    m_extension->m_objectId = id;
    return 0;
}

// Builds the name from the catalog row that matches the version, not from the version the database
// reports. A null info looks up a default-built version. For a row with product "Oracle" and
// version 11.2 the result is "Oracle 11.2".
std::string CMVDBSQLTranslator::GetDbFileNamePart(IMVDBDatabaseInfo2* info)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::GetDbFileNamePart");
    DB_VERSION_INFO version;
    if (info != nullptr)
        info->get_DbmsVersion(&version);
    const DbmsCatalogEntry& entry = FindDbmsByVersion(version);
    std::string part = entry.productName;
    const int major = entry.version.primary.MajorVersion;
    const int minor = entry.version.primary.MinorVersion;
    // The numbers are left off only when both are -1.
    if (major != -1 || minor != -1)
        part += " " + std::to_string(major) + "." + std::to_string(minor);
    return MakeFileNamePart(part);
}

// Returns a path without extension. With folder "out", query "q1", start number 100, offset 2 and
// suffix "Fix", it begins "out/translator/q1 ", goes on with both database names and ends in
// "#00102 Fix". The folder is inserted as it is, since its separators must survive.
std::string CMVDBSQLTranslator::GetFileName(int offset, const std::string& suffix)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::GetFileName");
    char number[32];
    std::snprintf(number, sizeof number, "%05d", m_startStageNumber + offset);
    return m_outputFolder + "/translator/" + MakeFileNamePart(m_queryName) + " " +
           GetDbFileNamePart(m_sourceInfo.Get()) + " - " + GetDbFileNamePart(m_targetInfo.Get()) + " #" +
           number + " " + MakeFileNamePart(suffix);
}

int CMVDBSQLTranslator::get_XmlSourceFileName(char* buffer, int size)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::get_XmlSourceFileName");
    // Tested before the cast, because a negative size would turn into a huge unsigned one. Nothing
    // is written in that case, though the result is still 0.
    if (size > 0)
        CopyTextOut(GetFileName(0, "Input") + ".xml", buffer, static_cast<size_t>(size));
    return 0;
}

int CMVDBSQLTranslator::get_XmlTargetFileName(char* buffer, int size)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::get_XmlTargetFileName");
    // Offset 99 sets the output's number: with start number 100 it is #00199.
    if (size > 0)
        CopyTextOut(GetFileName(99, "Output") + ".xml", buffer, static_cast<size_t>(size));
    return 0;
}

int CMVDBSQLTranslator::get_StageXsltNumber(int* number)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::get_StageXsltNumber");
    std::vector<StageRecord> list;
    BuildStageList(list);
    // The extra one is the "Input" stage that get_StageXsltInfo puts in front, so three listed
    // stages give 4 and valid indexes run from 0 to 3.
    if (number != nullptr)
        *number = static_cast<int>(list.size()) + 1;
    return 0;
}

// Describes one stage by index, where 0 is the input and 1 the first listed stage. The list is
// built anew here, so an index taken from get_StageXsltNumber holds only while the list stays the
// same.
int CMVDBSQLTranslator::get_StageXsltInfo(int index, StageXsltInfo* info)
{
    MV_PROFILE_SCOPE("CMVDBSQLTranslator::get_StageXsltInfo");
    std::vector<StageRecord> list;
    BuildStageList(list);
    StageRecord input;
    input.StageName = "Input";
    list.insert(list.begin(), input);
    if (info == nullptr)
        return -1;
    if (index < 0 || index >= static_cast<int>(list.size()))
    {
        // Out of range, only StageId is cleared; the text fields keep what they held.
        info->StageId = 0;
        return -1;
    }
    const StageRecord& stage = list[static_cast<size_t>(index)];
    info->StageId = stage.StageId;
    CopyTextOut(stage.StageName, info->StageName, sizeof info->StageName);
    // The index doubles as the file number offset, so index 0 gives the same name as
    // get_XmlSourceFileName, less the ".xml".
    const std::string name = GetFileName(index, stage.StageName);
    CopyTextOut(name, info->InputFileName, sizeof info->InputFileName);
    CopyTextOut(name, info->OutputFileName, sizeof info->OutputFileName);
    return 0;
}
