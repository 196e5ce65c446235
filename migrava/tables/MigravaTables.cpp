// The driver's table walk, table names and row search over the run's settings.
#include "Migrava.h"

#include <stdexcept>

#include "CDatabaseInfoHelper.h"
#include "CMVDBUnknownList.h"
#include "IMVDBObjectInfo.h"
#include "IMVDBSQLConverter.h"
#include "MigravaTransforms.h"
#include "IdentifierRules.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "MultiMemberTables.h"
#include "NormalizeName.h"
#include "ObjectInfoList.h"
#include "QueryTables.h"
#include "RowSearch.h"
#include "TableNames.h"

namespace
{

// Both constants must match for multi-member handling to be switched on: kDb2 is compared with
// DbmsType and kAs400 with SubType, so SubType 2 under another DbmsType does not count.
constexpr int kDb2 = 0;
constexpr int kAs400 = 2;

int32_t IdOf(IMVDBObjectInfo* object)
{
    // Starts at 0 so the result is defined even if the parameter read leaves it untouched.
    int32_t id = 0;
    ::GetParam<IMVDBObjectInfo, int32_t>(object, "ObjectID", &id);
    return id;
}

} // namespace

// Prepares the table walk in three steps, then starts it: settings first, then the hooks through
// which the walk calls back into this object, then the slots holding its input. The walk runs last
// because it depends on all three. Each call assigns the settings and hooks again, apart from a
// convert hook that is already set.
void Migrava::ExportTables()
{
    MV_PROFILE_SCOPE("Migrava::ExportTables");
    CTableWalk::Settings& settings = m_tableWalk.GetSettings();
    // Without a select clause the query is set to empty rather than left alone, so a query from an
    // earlier call cannot linger. An empty query is also what lets slot 0 be filled from the
    // selection further down.
    settings.query = m_hasSelect ? m_selectClause : std::string();
    bool views = false;
    if (m_session)
        ::GetParam<IMVDBDatabaseSession, bool>(m_session.Get(), "CONVERT_VIEW2TABLE", &views);
    settings.convertViews = views;
    settings.nonStop = m_nonStop;
    settings.listMode = HasCommand("/TABLST");
    settings.multiMembered =
        m_sourceVersion.primary.DbmsType == kDb2 && m_sourceVersion.primary.SubType == kAs400;

    CTableWalk::Hooks& hooks = m_tableWalk.GetHooks();
    hooks.rowSearch = [this](const MVDBObjectInfoList& tables) { return ProcessRowSearch(tables); };
    hooks.setOutPutTableInfo = [this](IMVDBTableInfo* table)
    {
        // The target name comes from the converter; until it translates, the source name stands.
        SetOutputFilename(table, GetOutTableName(table, 0, true));
    };
    hooks.writeToListFile = [this]() { return WriteToListFile(); };
    hooks.stopRequested = [this]() { return get_StopRequested(); };
    hooks.makeDepend = [this]()
    {
        // A query's tables stand in the walk's slot, not in the selection: their dependency
        // document is built from there, so their parts are found with their columns.
        if (m_tableWalk.Slot(0) && !m_tableWalk.GetSettings().query.empty())
        {
            IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> tables(new CObjectInfoList());
            IMVDBListT<IMVDBUnknown>* slot = m_tableWalk.Slot(0).Get();
            // The list keeps its own read position, so it is rewound before this loop and again
            // after it. Without the second rewind the next reader of the slot would start at the
            // end and find nothing.
            slot->Reset();
            for (;;)
            {
                IMVDBPtr<IMVDBUnknown> item;
                if (slot->get_Next(item.GetAddressOf()) != 0 || !item)
                    break;
                IMVDBPtr<IMVDBObjectInfo> table;
                // An item that does not offer IMVDBObjectInfo is skipped and the loop goes on;
                // only a failed or empty get_Next ends it.
                if (item->QueryInterface(IMVDBObjectInfo::GetIDI(), table.GetVoidAddressOf()) == 0 && table)
                    tables->Add(table.Get());
            }
            slot->Reset();
            MigravaXslt::MakeDependency(m_session.Get(), tables.Get(), m_projectXml, -1, std::string());
            return;
        }
        MakeDepend(m_session.Get(), -1);
    };
    hooks.deleteGroupFile = [this]()
    { m_pathManager.DeleteGroupFileIfGrouping(PathManager::JoinPath(m_outputFolder, std::string())); };
    hooks.needConvert = [this](IMVDBListT<IMVDBUnknown>* list) { return NeedConvertInList(list); };
    // SetOutputFilename works out a name only while this one is empty. Without the clearing, the
    // next table would be given the previous table's file name.
    hooks.resetTableState = [this]() { m_currentOutputFileName.clear(); };
    hooks.currentTableChanged = [this](IMVDBTableInfo* table) { m_currentTable = table; };
    QueryTableHooks queryHooks;
    // The lambdas below capture this plain pointer, not m_session, so they hold no reference of
    // their own and the session must outlive them. They also keep the session of this call; a
    // later call to ExportTables installs new ones.
    IMVDBDatabaseSession* session = m_session.Get();
    queryHooks.newTable = [session]()
    {
        IMVDBPtr<IMVDBObjectInfo> table;
        if (session != nullptr)
            session->create_new_object(table.GetAddressOf(), 0);
        return table;
    };
    queryHooks.defaultSchema = [session]()
    {
        // With no session the schema comes back empty, while a negative result from the session
        // throws.
        std::string schema;
        if (session != nullptr && session->GetDefaultSchemaText(schema) < 0)
            throw std::invalid_argument("default schema");
        return schema;
    };
    queryHooks.storedCase = [session](const std::string& part)
    {
        IMVDBPtr<IMVDBIdentifierInfo> info;
        if (session != nullptr)
            session->QueryInterface(IMVDBIdentifierInfo::GetIDI(), info.GetVoidAddressOf());
        return NormalizeIdentifierCase(part, info.Get(), nullptr);
    };
    // With constraints exported, a query's table is the source's own table object, so its keys,
    // checks and indexes come with their columns.
    queryHooks.readSourceTable = [session](const std::string& schema, const std::string& name)
    {
        IMVDBPtr<IMVDBObjectInfo> table;
        if (session == nullptr)
            return table;
        const CDatabaseInfoHelper helper(session, nullptr);
        // A table that is not found leaves the returned pointer null, the same result as having no
        // session.
        IMVDBPtr<IMVDBTableInfo> found = helper.GetTable(schema, name, true);
        if (found)
            found->QueryInterface(IMVDBObjectInfo::GetIDI(), table.GetVoidAddressOf());
        return table;
    };
    // A query's statements and the table each reads come from the converter's parse tree.
    queryHooks.parse = [this](const std::string& text)
    {
        std::string tree;
        CreateConverter("");
        // The order matters: the text must be accepted before Parse runs, and the tree is read
        // only after both succeed. Any failure returns an empty string, which tableOf treats as no
        // table.
        if (m_converter && m_converter->set_SourceQuery(text.c_str()) >= 0 && m_converter->Parse() >= 0)
            m_converter->get_SourceXMLQuery(tree);
        return tree;
    };
    // Takes its own copy of the parse hook, because queryHooks is a local that is gone once
    // ExportTables returns.
    queryHooks.tableOf = [this, parse = queryHooks.parse](const std::string& statement)
    {
        const std::shared_ptr<xml::XMLTransformer> sheet = GetTransformHelper(123);
        const std::string tree = parse(statement);
        if (!sheet || tree.empty())
            return std::string();
        return SelectOnlyTable(*sheet, tree, MigravaXslt::SessionExtensions(m_session.Get()));
    };
    const bool exportConstraints = m_exportConstraintsForQueries;
    // This has to be set before the two hooks below are created: they copy queryHooks by value, so
    // a member assigned later would not reach them. The flag is passed negated: exporting
    // constraints gives false here.
    queryHooks.readStructure = [this, exportConstraints](IMVDBListT<IMVDBUnknown>* list)
    { ReadTableObjects(list, !exportConstraints); };
    // The statements' parse trees and tables come from the converter, which is not built yet: a
    // query then fails with "Unable to parse query".
    hooks.tablesFromSelects = [this, queryHooks, exportConstraints](const std::string& query)
    { return CreateTableListFromSelects(query, m_sourceVersion, exportConstraints, queryHooks); };
    hooks.viewsToTables = [this, queryHooks]()
    {
        ConvertViewsToTables(
            m_tableWalk.Slot(2).Get(), m_tableWalk.Slot(0),
            [this](IMVDBObjectInfo* view) { return GetOutTableName(view, 0, true); }, queryHooks);
        // The views have now been handed over as tables, so their slot is emptied and a later read
        // of it does not meet them again.
        m_tableWalk.Slot(2).Clear();
    };
    hooks.convertMultiMembered = [session](IMVDBTableInfo* table)
    { return ConvertMultiMemberedTable(session, table); };
    // A convert hook that is already set is kept; this object's own Convert is only the default.
    if (!hooks.convert)
        hooks.convert = [this](IMVDBTableInfo* table, CTableWalk::Position first, CTableWalk::Position last)
        { return Convert(table, first, last); };
    // The walk reads the selected tables and the views that become tables from its slots.
    const auto asUnknownList = [](IMVDBListT<IMVDBObjectInfo>* objects)
    {
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
        if (objects == nullptr)
            return list;
        list = IMVDBPtr<IMVDBListT<IMVDBUnknown>>(new CMVDBUnknownList());
        objects->Reset();
        IMVDBPtr<IMVDBObjectInfo> item;
        while (objects->get_Next(item.GetAddressOf()) == 0 && item)
            list->Add(item.Get());
        objects->Reset();
        list->Reset();
        return list;
    };
    // With a query, slot 0 is not filled from the selection, since the tables then come from the
    // query.
    if (settings.query.empty() && m_objectLists[0])
        m_tableWalk.Slot(0) = asUnknownList(m_objectLists[0].Get());
    if (views && m_objectLists[2])
        m_tableWalk.Slot(2) = asUnknownList(m_objectLists[2].Get());
    // The /OFN name applies to the first table of the run only.
    if (!m_tablesWalked)
        m_currentOutputFileName = m_outFilesName;
    // Set before the walk starts, so that even if the walk throws, a further call does not apply
    // the /OFN name again.
    m_tablesWalked = true;
    m_tableWalk.ExportTables();
}

int Migrava::SetAllTables()
{
    return m_tableWalk.SetAllTables();
}

// The list file is created on the first write, with the settings as they stand at that moment;
// later changes to the folder, name or template do not reach it. Each call then writes the target
// name of the walk's current table.
int Migrava::WriteToListFile()
{
    if (!m_listFile)
    {
        CTableListFile::Settings settings;
        settings.folder = m_outputFolder;
        settings.name = m_tableListFile;
        settings.objectTemplate = m_objectFilters[0];
        settings.generatedBy = GetProgramBanner();
        // The ini test is negated: the timestamp is on unless IniNo reports true for the key.
        settings.timestamp = !IniNo("common", "GENERATE_VERSION_TIMESTAMP");
        settings.startTime = m_startTime;
        settings.crlf = m_importSystem == 1;
        m_listFile = std::make_unique<CTableListFile>(settings);
    }
    return m_listFile->Write(GetOutTableName(m_tableWalk.GetCurrentTable(), 0, true));
}

int Migrava::CloseListFile()
{
    // If no table was ever written there is no list file, and closing reports 0.
    return m_listFile ? m_listFile->Close() : 0;
}

std::string Migrava::GetTargetTableName(IMVDBObjectInfo* table, bool omitSchema)
{
    // The leading :: is needed: without it the name would find this member, which hides the free
    // function of the same name.
    return ::GetTargetTableName(m_session.Get(), m_targetDatabase.Get(), this, table, omitSchema);
}

// Settles the file name for the current table and records it in two maps, name by table ID and
// owner by name. A name that is already set, such as the /OFN one, skips the calculation and is
// recorded as it stands. A null table can get a name, but it is neither numbered nor recorded.
void Migrava::SetOutputFilename(IMVDBObjectInfo* table, const std::string& targetName)
{
    MV_PROFILE_SCOPE("Migrava::SetOutputFilename");
    const int32_t id = table != nullptr ? IdOf(table) : 0;
    if (m_currentOutputFileName.empty())
    {
        const std::string base = ::GetOutputFileBaseName(targetName, get_TargetDbms().primary.DbmsType,
                                                         [this](const std::string& text)
                                                         { return NormalizeFileName(text, true); });
        // Names that differ only where the file name rules lower-case or replace characters ("A B"
        // and "a_b") would share their files: a later table gets a number.
        m_currentOutputFileName = base;
        // Example: table 5 owns "a_b". Table 9 arrives with the same base, finds owner 5 and tries
        // "a_b2", then "a_b3" if that belongs to another table too. When table 5 comes back it
        // finds itself as owner and keeps "a_b".
        for (int number = 2; table != nullptr; ++number)
        {
            const auto owner = m_outputFileBaseNameOwners.find(m_currentOutputFileName);
            if (owner == m_outputFileBaseNameOwners.end() || owner->second == id)
                break;
            m_currentOutputFileName = base + std::to_string(number);
        }
    }
    if (table != nullptr)
    {
        m_outputFileBaseNames[id] = m_currentOutputFileName;
        // emplace does not overwrite, so the first table to take a name stays its owner, whereas
        // the line above replaces the table's earlier name.
        m_outputFileBaseNameOwners.emplace(m_currentOutputFileName, id);
    }
}

// Answers from what SetOutputFilename recorded, so it must be called after it. A null table or one
// without a recorded name gives an empty string.
std::string Migrava::GetOutputFileBaseName(IMVDBObjectInfo* table) const
{
    const auto found =
        table != nullptr ? m_outputFileBaseNames.find(IdOf(table)) : m_outputFileBaseNames.end();
    return found != m_outputFileBaseNames.end() ? found->second : std::string();
}

int Migrava::ProcessRowSearch(const MVDBObjectInfoList& tables)
{
    // The search object is built on first use and kept, so later calls reuse it along with the
    // callbacks given here.
    if (!m_rowSearch)
    {
        IMVDBDatabaseInfo2* session = m_session.Get();
        m_rowSearch = std::make_unique<CRowSearch>(
            [this](IMVDBObjectInfo* table) { return GetOutTableName(table, 0, true); },
            [session](const std::string& schema, const std::string& name)
            { return GetSQLTableName(session, schema, name, false, session); },
            [session](const std::string& column)
            {
                // Without a session there is no normalizer, and the column name is then returned
                // unchanged.
                CNormalizeName* normalizer = session != nullptr ? session->get_NormalizeName() : nullptr;
                IMVDBPtr<IMVDBIdentifierInfo> info;
                if (session != nullptr)
                    session->QueryInterface(IMVDBIdentifierInfo::GetIDI(), info.GetVoidAddressOf());
                return normalizer != nullptr
                           ? normalizer->PrepareSingleObjectName(column, 17, info.Get(), NORMALIZE_CHECK_CASE)
                           : column;
            });
    }
    return m_rowSearch->ProcessRowSearch(tables);
}
