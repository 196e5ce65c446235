// The run's prepared stylesheet transformers, the table that resolves the stylesheets' imports and
// includes by stylesheet id, the extension object the driver's transforms bind, and the
// dependency document.
#include <dlfcn.h>
#include <strings.h>

#include <map>
#include <mutex>
#include <vector>

#include "DatabaseInfoTypeMapper.h"
#include "DatabaseInfoXslt.h"
#include "IdentifierRules.h"
#include "MVDBFactory.h"
#include "MVDBModule.h"
#include "MVDBResources.h"
#include "MVDBOptionAccess.h"
#include "MVResources.h"
#include "Migrava.h"
#include "MigravaTransforms.h"
#include "ObjectTexts.h"
#include "ParserLoader.h"
#include "ProjectFile.h"
#include "XMLDatabaseInfoBuilder.h"

namespace
{

// Gives the run its stylesheets by resource number and works out the order in which objects depend
// on each other. A stylesheet text is loaded, its imports are inlined through a table of
// stylesheet ids that is filled once, and the result is compiled when GetTransformHelper first
// asks for it. For dependencies, a run over all objects (objectId -1) describes the tables and the
// project in one process-wide text, hands it to the session, and then ties views, procedures and
// functions to the objects they refer to. A run for a single object leaves that text as it is and
// adds no ties.
struct XsltResourceEntry
{
    int ResourceId;
    const char* ResourceName;
    std::string StylesheetId;
};

std::vector<XsltResourceEntry>& ResourceTable()
{
    // Built on first use and empty until FillResourceTable has run, so a reader of the table has
    // to call that first, as FindResourceByStylesheetId does.
    static std::vector<XsltResourceEntry> table;
    return table;
}

void FillResourceTable()
{
    // Concurrent first callers wait here until the table is complete; after that it is only read,
    // so the lookups take no lock.
    static std::once_flag filled;
    std::call_once(filled,
                   []
                   {
                       static const struct
                       {
                           int id;
                           const char* name;
                       } rows[] = {
                           {108, "IDR_XSLT_COMMON"},
                           {127, "IDR_XSLT_COMMON_MATCH"},
                           {107, "IDR_XSLT_GET_TABLE_COLUMN_TYPE"},
                           {116, "IDR_XSLT_GENERATE_DDL"},
                           {109, "IDR_XSLT_TYPE_MAPPING"},
                           {110, "IDR_XSLT_TRACE_TABLE_INFO"},
                           {111, "IDR_XSLT_PARSE_ERROR"},
                           {118, "IDR_XSLT_REPORTING"},
                           {120, "IDR_XSLT_OBJECTLIST"},
                           {121, "IDR_XSLT_RESOLVE_DATA_TYPE"},
                           {123, "IDR_XSLT_SELECTONLYTABLE"},
                           {124, "IDR_XSLT_FIND_EXPORTED_COLUMN"},
                           {126, "IDR_XSLT_INSERT_TARGET_DB_TYPE_MAPPING"},
                       };
                       for (const auto& row : rows)
                       {
                           std::string id;
                           // This runs inside the call_once, so it must not lead back to
                           // FillResourceTable: entering the same flag again would deadlock. The
                           // return value is not looked at; a row whose id stays empty is still
                           // added, and the lookup passes over it.
                           MigravaXslt::GetStylesheetId(id, row.id);
                           ResourceTable().push_back({row.id, row.name, id});
                       }
                   });
}

std::string NormalizeSessionIdentifier(IMVDBDatabaseInfo2* info, const std::string& name)
{
    // Without a database info, or with one that does not offer the identifier interface, the name
    // only loses its quotes; the source's own case rules apply only when that interface is there.
    IMVDBPtr<IMVDBIdentifierInfo> identifiers;
    if (info == nullptr ||
        info->QueryInterface(IMVDBIdentifierInfo::GetIDI(), identifiers.GetVoidAddressOf()) != 0 ||
        !identifiers)
        return UnquoteIdentifier(name);
    return NormalizeIdentifierCase(name, identifiers.Get(), nullptr);
}

// The dependency text of the last MakeDepend over all objects.
std::string& DependencyText()
{
    // Lives as long as the process, which lets GetDependencyText return a reference. A caller who
    // keeps that reference sees the new text after the next run over all objects.
    static std::string text;
    return text;
}

int DependXsltPart(IMVDBDatabaseSession* session, int objectId)
{
    MV_PROFILE_SCOPE("MakeDepend - XSLT part");
    // One object's run reads only the element the whole run saved for it: an empty document
    // spares the stylesheet's start walking the whole run's tables for each object.
    return session->MakeDepend(objectId == -1 ? DependencyText().c_str() : "<ROOT/>", objectId);
}

// Schema and name, split by a byte no catalog name holds.
std::string QualifiedName(IMVDBObjectInfo* object)
{
    // The separator keeps the pairs apart: schema "AB" with name "C" and schema "A" with name "BC"
    // would otherwise both give the key "ABC". Both sides of the lookup in TieObjectDependencies
    // must build their keys here.
    return GetObjectSchemaText(object) + '\x01' + GetObjectNameText(object);
}

// The objects a view (2), procedure (6) or function (7) refers to; none when the source has no
// dependency query or the object is not a source object.
IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> ReadDependencies(IMVDBObjectInfo* object, int kind)
{
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
    // Stays 0 when the object lacks the interface asked for; the list is then still empty, and the
    // caller gets the same empty pointer as for a failure, but with no trace line.
    int result = 0;
    if (kind == 2)
    {
        IMVDBPtr<IMVDBViewInfo> view;
        if (object->QueryInterface(IMVDBViewInfo::GetIDI(), view.GetVoidAddressOf()) == 0 && view)
            result = view->get_ViewDependencies(list.GetAddressOf());
    }
    else if (kind == 6)
    {
        IMVDBPtr<IMVDBStoredProcedureInfo> procedure;
        if (object->QueryInterface(IMVDBStoredProcedureInfo::GetIDI(), procedure.GetVoidAddressOf()) == 0 &&
            procedure)
            result = procedure->get_StoredProcedureDependencies(list.GetAddressOf());
    }
    else
    {
        // Takes any kind other than 2 and 6; TieObjectDependencies passes only 2, 6 and 7, so here
        // it means 7.
        IMVDBPtr<IMVDBFunctionInfo> function;
        if (object->QueryInterface(IMVDBFunctionInfo::GetIDI(), function.GetVoidAddressOf()) == 0 && function)
            result = function->get_FunctionDependencies(list.GetAddressOf());
    }
    if (result < 0)
        LogTraceF("\nReading the dependencies of %s failed (%d)\n", GetObjectNameText(object).c_str(),
                  result);
    // 300 is not negative, so it causes no trace line above, yet the list is dropped just as for a
    // failure. The caller has a single case to test: an empty pointer.
    return result < 0 || result == 300 ? IMVDBPtr<IMVDBListT<IMVDBObjectInfo>>() : list;
}

} // namespace

namespace MigravaXslt
{

int LoadResource(std::string& text, int resourceId)
{
    return ::LoadXsltResource(text, resourceId);
}

int GetStylesheetId(std::string& id, int resourceId)
{
    return ::GetXsltStylesheetId(id, resourceId);
}

int InlineImports(std::string& text, int depth)
{
    FillResourceTable();
    return ::InlineXsltImports(text, FindResourceByStylesheetId, depth);
}

int FindResourceByStylesheetId(const std::string& id)
{
    FillResourceTable();
    // Rows are tried in table order, so of two rows with the same id the upper one is returned. 0
    // can stand for "none" because no row has that number.
    for (const auto& entry : ResourceTable())
        if (!entry.StylesheetId.empty() && strcasecmp(entry.StylesheetId.c_str(), id.c_str()) == 0)
            return entry.ResourceId;
    return 0;
}

std::vector<xml::XsltExtensionObject> SessionExtensions(IMVDBDatabaseSession* session)
{
    // The normalizer and the type mapper are put in place before the extension object is made, and
    // again at each call, so RunSheet can run a transform without a setup step of its own.
    SetDatabaseInfoIdentifierNormalizer(&NormalizeSessionIdentifier);
    InstallDatabaseInfoTypeMapper();
    return {MakeDatabaseInfoExtension(session)};
}

int InstallSessionObjectParser(IMVDBDatabaseSession* session, const std::string& folder)
{
    if (session == nullptr)
        return -1;
    // The library that made the session: the one its virtual table lies in.
    Dl_info info{};
    // Reads the first word of the object as its virtual table pointer, which holds for the usual
    // Linux C++ ABI; session must therefore point at the start of a polymorphic object.
    const void* table = *reinterpret_cast<void* const*>(session);
    if (dladdr(table, &info) == 0 || info.dli_fname == nullptr)
        return -1;
    // RTLD_NOLOAD only finds a library that is already in memory and never maps a second one,
    // whose hooks would be of no use to this session. A handle obtained this way still counts as a
    // reference, hence the dlclose below.
    void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
        return -1;
    // The library's own manager installs the parser into the library's copy of the hooks.
    int result = -1;
    const auto create = reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(library, "MVDBLIBCreateInstance"));
    IMVDBPtr<IMVDBManager2> manager;
    if (create != nullptr && create(IMVDBManager2::GetIDI(), manager.GetVoidAddressOf(), nullptr) >= 0 &&
        manager)
    {
        IMVDBPtr<IMVDBManagerProject> project;
        if (manager->QueryInterface(IMVDBManagerProject::GetIDI(), project.GetVoidAddressOf()) >= 0 &&
            project)
        {
            project->InstallObjectParser(folder.c_str());
            result = 0;
        }
    }
    // The manager's code lies in the library, so it is released before the handle is given up; the
    // project pointer has already gone at the end of its block.
    manager.Clear();
    dlclose(library);
    return result;
}

int MakeDependency(IMVDBDatabaseSession* session, IMVDBListT<IMVDBObjectInfo>* tables,
                   const std::string& projectXml, int objectId, const std::string& parserFolder)
{
    if (session == nullptr)
        return -1;
    // Only a run over all objects rebuilds the text. Calls for single objects rely on that run
    // having come first, since the session then gets an empty document and uses what was saved.
    if (objectId == -1)
    {
        CXMLDatabaseInfoBuilder builder(session);
        // Only the tables are described: the dependency stylesheet orders them.
        builder.Build(tables, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, false);
        // The project stands inside the document: its declaration would leave it unreadable, and
        // the tables without the ties of their keys.
        DependencyText() = "<ROOT><ProjectFile>" + ProjectRootText(projectXml) + "</ProjectFile>" +
                           builder.get_Xml() + "</ROOT>";
    }
    if (ILog* log = GetGlobalLog())
        log->TraceDetail(DependencyText().c_str());
    // "ParseObject" of the dependency stylesheet: here, and in the session's own library.
    InstallDatabaseInfoObjectParser(parserFolder);
    // Has to come before DependXsltPart, whose stylesheet calls the parser. A failure here is only
    // a warning, and the dependency run goes on.
    if (InstallSessionObjectParser(session, parserFolder) != 0)
        LogTrace("\nWARNING: the session library takes no object parser");
    const int result = DependXsltPart(session, objectId);
    // A failure for a single object is passed on through the result alone; the message speaks of
    // all the tables, so it is kept for the run over all of them.
    if (result < 0 && objectId == -1)
        LogTrace("\nERROR: the dependencies of the tables could not be built: they are written in the order "
                 "read");
    return result;
}

int TieObjectDependencies(IMVDBListT<IMVDBObjectInfo>* const* lists, int count)
{
    MV_PROFILE_SCOPE("Migrava::TieObjectDependencies");
    // A multimap, because objects of different kinds may share schema and name; a reference by
    // that name is then tied to each of them.
    std::multimap<std::string, IMVDBPtr<IMVDBObjectInfo>> byName;
    std::vector<std::pair<int, IMVDBPtr<IMVDBObjectInfo>>> referring;
    // The index in lists is the object kind, so the order of the lists matters: 2, 6 and 7 must be
    // the views, procedures and functions. All lists are read before any reference is resolved,
    // because a view (2) may refer to a function (7) that is read later.
    for (int kind = 0; kind < count; ++kind)
    {
        IMVDBListT<IMVDBObjectInfo>* list = lists[kind];
        if (list == nullptr)
            continue;
        list->Reset();
        IMVDBPtr<IMVDBObjectInfo> object;
        while (list->get_Next(object.GetAddressOf()) == 0 && object)
        {
            byName.emplace(QualifiedName(object.Get()), object);
            if (kind == 2 || kind == 6 || kind == 7)
                referring.emplace_back(kind, object);
        }
        // Leaves the list rewound, so that the next reader starts at its first object again.
        list->Reset();
    }
    int ties = 0;
    for (const auto& [kind, object] : referring)
    {
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> references = ReadDependencies(object.Get(), kind);
        if (!references)
            continue;
        IMVDBPtr<IMVDBObjectInfo> reference;
        while (references->get_Next(reference.GetAddressOf()) == 0 && reference)
        {
            // A reference to something outside the lists gives an empty range and adds nothing. An
            // object that names itself, such as a recursive procedure, is skipped below. One
            // reference that matches two objects counts as two ties.
            const auto range = byName.equal_range(QualifiedName(reference.Get()));
            for (auto it = range.first; it != range.second; ++it)
                if (it->second.Get() != object.Get())
                {
                    // Breakable: a cycle among stored code must not stop the sort.
                    object->AddDepend(it->second.Get(), 1);
                    ++ties;
                }
        }
    }
    LogTraceF("\nObject dependencies: %d tie(s)\n", ties);
    return ties;
}

bool GetTargetDbVersion(IMVDBDatabaseSession* session, DB_VERSION_INFO& target)
{
    return session != nullptr &&
           GetParam<IMVDBDatabaseSession, DB_VERSION_INFO>(session, "TargetDB", &target);
}

} // namespace MigravaXslt

int Migrava::InitTransformHelper(int resourceId, const std::shared_ptr<xml::XMLTransformer>& transformer)
{
    return LoadTransformHelper(resourceId, transformer, m_optionsDocument);
}

int Migrava::LoadTransformHelper(int resourceId, const std::shared_ptr<xml::XMLTransformer>& transformer,
                                 const std::shared_ptr<xmlDoc>& options)
{
    MV_PROFILE_SCOPE("Migrava::InitTransformHelper");
    FillResourceTable();
    std::string text;
    // The tests run from left to right and stop at the first failure: the text has to be loaded
    // before its imports can be inlined, and inlined before it is compiled.
    if (!transformer || MigravaXslt::LoadResource(text, resourceId) != 0 ||
        MigravaXslt::InlineImports(text) != 0)
        return -1;
    if (!transformer->LoadStylesheet(text))
    {
        LogTraceF("\nERROR: the stylesheet %d does not load: %s", resourceId,
                  transformer->GetLastErrorText().c_str());
        return -1;
    }
    if (options)
        transformer->SetDocumentParameter("Options", options);
    return 0;
}

int Migrava::InitTransformHelpers()
{
    MV_PROFILE_SCOPE("Migrava::InitTransformHelpers");
    // GetTransformHelper knows only these numbers and returns null for any other. Sheets 121 and
    // 126 are not among them: DataTypeMapping loads those itself through InitTransformHelper.
    static const int kRows[] = {107, 110, 118, 120, 123, 124, 140};
    m_transformers.clear();
    // Keeps hold of the options document current at this moment, so a sheet compiled later still
    // gets it even if m_optionsDocument points to another one by then.
    m_transformOptions = m_optionsDocument;
    // A one-table run uses few of the sheets: each is compiled when first asked for.
    for (const int id : kRows)
        m_transformers.push_back({id, nullptr, false});
    return 0;
}

std::shared_ptr<xml::XMLTransformer> Migrava::GetTransformHelper(int resourceId) const
{
    for (auto& row : m_transformers)
        if (row.id == resourceId)
        {
            if (!row.tried)
            {
                // Set before the attempt, so a sheet that fails to load is tried and reported
                // once; later calls return null at once.
                row.tried = true;
                std::shared_ptr<xml::XMLTransformer> transformer = xml::CreateXMLTransformer();
                if (LoadTransformHelper(resourceId, transformer, m_transformOptions) == 0)
                    row.transformer = std::move(transformer);
            }
            // The same transformer goes to each caller that asks for this number, along with what
            // its last run left in it, which is why RunSheet resets it before use.
            return row.transformer;
        }
    return nullptr;
}

const std::string& Migrava::GetDependencyText()
{
    return DependencyText();
}

int Migrava::MakeDepend(IMVDBDatabaseSession* session, int objectId)
{
    MV_PROFILE_SCOPE("Migrava::MakeDepend");
    const int result =
        MigravaXslt::MakeDependency(session, m_objectLists[0].Get(), m_projectXml, objectId, std::string());
    if (objectId == -1)
    {
        // Borrowed pointers: m_objectLists keeps the lists alive during the call. The ties are
        // added even when the stylesheet part has failed, and the result returned is that of the
        // stylesheet part.
        IMVDBListT<IMVDBObjectInfo>* lists[kObjectKindCount];
        for (int kind = 0; kind < kObjectKindCount; ++kind)
            lists[kind] = m_objectLists[kind].Get();
        MigravaXslt::TieObjectDependencies(lists, kObjectKindCount);
    }
    return result;
}
