// The driver's written objects, translated object names, flat lists, object files and comments.
#include <chrono>
#include <map>
#include <set>

#include "DbmsCatalog.h"
#include "IdentifierRules.h"
#include "ObjectFunctions.h"
#include "ObjectKinds.h"
#include "ObjectNames.h"
#include "ObjectTexts.h"
#include "ReportManager.h"
#include "TableNames.h"
#include "TableWalk.h"
#include "DependencySort.h"
#include "ObjectLists.h"
#include "Migrava.h"
#include "NormalizeName.h"
#include "ObjectConversion.h"
#include "TargetReadBack.h"

// Supplies the object walk and the conversion with the run's settings and callbacks, and turns
// their results into names, files and import scripts. ExtractObjects sets up the walk, whose
// convert callback passes one object at a time to ConvertObjects, which sets up the conversion
// itself; both reach the converter through m_converterHooks. The written objects are in
// m_outputObjects, which the shell section methods and GetReferenceString read afterwards.
// FunctionsBeforeTables works out from the dependencies which functions an import has to make
// before or between the tables.
MVDBObjectInfoList Migrava::GetOutObjects(int kind)
{
    return m_outputObjects.OfKind(kind);
}

unsigned Migrava::GetOutObjectCount(int kind)
{
    return m_outputObjects.CountOfKind(kind);
}

// The result is an XML identifier for the converter and not yet a target name; GetReferenceString
// and GetTableHeaderCommentName pass it on to be translated. It is built anew on each call and
// stored under the name as the source spells it, so a later call for the same name with another
// kind replaces the entry.
std::string Migrava::GetTranslatedObjectName(const std::string& name, int kind)
{
    MV_PROFILE_SCOPE("Migrava::GetTranslatedObjectName");
    // The name is written as the source writes it; the converter's names are the bare parts, so
    // that each source name has one target name wherever it is translated.
    std::string schema, object;
    SplitQualifiedName(name, schema, object, m_sourceVersion);
    const std::string xml = CNormalizeName::BuildXMLQualifiedIdentifier(
        UnquoteIdentifier(schema), 33, UnquoteIdentifier(object), kind, std::string(), 0);
    m_translatedObjectNames[name] = xml;
    return xml;
}

std::string Migrava::GetTranslatedTableHeaderName(IMVDBObjectInfo* table)
{
    const bool noSchemas = TargetHasNoSchemas(get_TargetDbms().primary.DbmsType);
    return GetTranslatedObjectName(GetOutTableName(table, noSchemas ? 0 : 1, noSchemas), 0);
}

std::string Migrava::GetTableHeaderCommentName(IMVDBObjectInfo* table)
{
    const bool block = get_TargetDbms().primary.DbmsType == 10;
    const std::string name = GetTranslatedTableHeaderName(table);
    // Remembers the last name and its translation, so that repeated calls for one table go through
    // the converter once. ConvertObjects empties the pair when it starts.
    if (m_tableHeaderName.first.empty() || m_tableHeaderName.first != name)
        m_tableHeaderName = {name, TranslateScript(name)};
    return CommentSafeText(m_tableHeaderName.second, block);
}

// The former content of out is replaced, and the reference returned is to the caller's own list.
MVDBObjectInfoList& Migrava::CreateFlatObjectList(MVDBObjectInfoList& out, IMVDBListT<IMVDBObjectInfo>* list)
{
    out = FlattenObjectList(list);
    return out;
}

// The caller owns the returned file and has to close it; it is null when the file could not be
// opened.
FILE* Migrava::CreateObjectFile(const std::string& path)
{
    std::string mode = ObjectFileOpenMode(get_TargetDbms().primary.DbmsType, m_importSystem, false);
    m_pathManager.GetOpenMode(mode);
    return std::fopen(path.c_str(), mode.c_str());
}

void Migrava::CommentSQLCode(std::string& text, int kind, bool isJava, const std::string& header)
{
    ::CommentSQLCode(text, kind, isJava, header, get_TargetDbms().primary.DbmsType);
}

// Fills the run with settings and callbacks and hands the range to ConvertObjectRange. The hooks
// for errors and developer mode are copied as they stand, so they must be set before the call. The
// convertDBObject hook is looked up for each object instead, and an unset one gives -1 with a
// trace line.
int Migrava::ConvertObjects(MVDBObjectInfoList::const_iterator first, MVDBObjectInfoList::const_iterator last)
{
    m_tableHeaderName = {};
    const DbmsDescriptor target = get_TargetDbms().primary;
    ObjectConversionRun run;
    run.targetId = target.DbmsType;
    run.targetSubType = target.SubType;
    run.sourceId = m_sourceVersion.primary.DbmsType;
    run.statementDelimiter = m_statementDelimiter;
    run.trace = m_trace;
    run.session = m_session.Get();
    run.commentedSourceAtEnd = GetIniValueLogic("common", "PLACE_COMMENTED_SOURCE_END") == 0;
    run.makeDepend = [this](int objectId) { MakeDepend(m_session.Get(), objectId); };
    run.sourceText = [this](IMVDBObjectInfo* object)
    {
        std::string text;
        SetObjectTransformParams(object, text);
        return text;
    };
    if (m_developerMode)
        run.developerMode = m_converterHooks.developerMode;
    run.fullName = [this](IMVDBObjectInfo* object, int kind) { return GetObjectFullName(kind, object); };
    run.convert = [this](IMVDBObjectInfo* object, const std::string& in, std::string& out)
    {
        if (!m_converterHooks.convertDBObject)
        {
            LogTrace("\nERROR: Migrava::ConvertObjects: no converter\n");
            return -1;
        }
        return m_converterHooks.convertDBObject(object, in, out);
    };
    run.onConvertError = m_converterHooks.onConvertError;
    run.targetName = [this](const std::string& name)
    { return GetFoldedTargetName(m_session.Get(), name, m_targetDatabase.Get()); };
    // A view that reads another is imported after it, whichever of the two came first.
    run.namesUsed = [this](IMVDBObjectInfo* view, const std::set<std::string>& names)
    {
        // Names are compared in upper case throughout, so that the spelling in a view's text and
        // the name of the object may differ in letter case.
        std::set<std::string> upper;
        for (const std::string& name : names)
            upper.insert(UpperCaseText(name));
        const std::string own = UpperCaseText(GetObjectNameText(view));
        // Compares the new view with each one stored before it, in both directions. If A reads B
        // and B came first, A finds B's name among its own names; if A came first, B finds its own
        // name among those stored for A. Either way A gets the dependency.
        for (const auto& [other, otherNames] : m_accessViewNames)
        {
            // A view that is converted a second time already has an entry, and must not be made to
            // depend on itself.
            if (other.Get() == view)
                continue;
            if (upper.count(UpperCaseText(GetObjectNameText(other.Get()))) != 0)
                view->AddDepend(other.Get(), 1);
            if (otherNames.count(own) != 0)
                other->AddDepend(view, 1);
        }
        // Stored after the loop, because the names are moved out of upper here and the loop still
        // reads them.
        m_accessViewNames.emplace_back(IMVDBPtr<IMVDBObjectInfo>(view), std::move(upper));
    };
    run.targetSchemas = [this](IMVDBObjectInfo* object, int kind, const std::string& text)
    {
        // The search path goes in front of the text whose schema names were moved. A path for the
        // routine itself takes the place of the general one; the two are not joined.
        const std::string routine = RoutineSearchPath(object, kind);
        return (routine.empty() ? MovedSearchPath() : routine) + MoveSchemaNames(text);
    };
    if (target.DbmsType == MVDB_DB_MySQL || target.DbmsType == MVDB_DB_POSTGRESQL)
    {
        // ExtractObjects calls this method once for each object it converts, so the reader is made
        // at first need and kept for the later calls.
        if (!m_targetReadBack)
            m_targetReadBack = std::make_shared<TargetReadBack>(m_targetDatabase.Get(), std::string());
        run.readBack = [reader = m_targetReadBack](const std::string& text) { return reader->Check(text); };
    }
    return ConvertObjectRange(run, first, last);
}

int Migrava::ConvertObjects(std::vector<IMVDBObjectInfo*>::const_iterator first,
                            std::vector<IMVDBObjectInfo*>::const_iterator last)
{
    // The other overload takes iterators of an object list, so the plain pointers are put in one
    // that lives until the conversion returns.
    MVDBObjectInfoList held;
    for (auto it = first; it != last; ++it)
        held.emplace_back(*it);
    return ConvertObjects(held.cbegin(), held.cend());
}

// Prepares the walk over the list and returns its result. Several hooks are copied here as they
// stand, so CreateConverter, which fills the missing ones, has to run first. For file names and
// writing, a hook set by the caller takes precedence and the class's own method is the fallback.
int Migrava::ExtractObjects(const MVDBObjectInfoList& list)
{
    const DbmsDescriptor target = get_TargetDbms().primary;
    ObjectWalkRun run;
    run.sourceId = m_sourceVersion.primary.DbmsType;
    run.targetId = target.DbmsType;
    run.statisticsMode = m_statisticsMode;
    run.trace = m_trace;
    run.defaultExtension =
        GetDbmsFileExtension(target.DbmsType, target.SubType, target.MajorVersion, target.MinorVersion);
    run.outputs = &m_outputObjects;
    run.preConvert = m_converterHooks.preConvert;
    run.stopRequested = [this]() { return m_stopEvent.IsSet(); };
    run.kindSupported = [this](int kind) { return IsObjectKindSupported(kind, GetTargetDatabase()); };
    run.sourceText = [this](IMVDBObjectInfo* object)
    {
        std::string text;
        SetObjectTransformParams(object, text);
        return text;
    };
    run.report = [this](IMVDBObjectInfo* object) { ReportManager::Factory(this)->AddObject(object); };
    run.fullName = [this](IMVDBObjectInfo* object, int kind) { return GetObjectFullName(kind, object); };
    run.fileName = m_converterHooks.fileName;
    if (!run.fileName)
        run.fileName = [this](IMVDBObjectInfo* object, int kind) { return GetObjectFileName(kind, object); };
    run.sqlTableName = [this](const std::string& schema, const std::string& object)
    { return GetSQLTableName(m_session.Get(), schema, object, false, m_session.Get()); };
    run.objectCount = m_converterHooks.objectCount;
    // An unset hook answers false, where calling it would throw.
    run.prepareTranslator = [this](IMVDBObjectInfo* object, int kind, const std::string& fileName) {
        return m_converterHooks.prepareTranslator &&
               m_converterHooks.prepareTranslator(object, kind, fileName);
    };
    run.convert = [this](IMVDBObjectInfo* object)
    {
        // ConvertObjects works on a range, so the object is put in a list of one that lasts for
        // the call.
        const MVDBObjectInfoList one{IMVDBPtr<IMVDBObjectInfo>(object)};
        return ConvertObjects(one.cbegin(), one.cend());
    };
    run.write = m_converterHooks.writeObject;
    if (!run.write)
        run.write = [this](IMVDBObjectInfo* object, const std::string& file, const std::string& schema,
                           const std::string& name, const std::string& extension)
        { return WriteObject(object, file, schema, name, extension); };
    run.onConvertError = m_converterHooks.onConvertError;
    run.resetTranslatorParameters = m_converterHooks.resetTranslatorParameters;
    run.conversionReport = m_converterHooks.conversionReport;
    // The steady clock does not jump when the system time is changed, so the difference of two
    // values is a true duration. A single value is not a time of day.
    run.now = []()
    {
        using namespace std::chrono;
        return static_cast<long long>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    const int result = ExtractObjectList(run, list);
    if (m_trace)
        PrintMemoryStatus(true, "Object Extractor");
    return result;
}

// Names an object's file in one of two ways. With a positive ObjectID, the name is looked up by
// kind and id, or made through NewFileName and stored, so asking again gives the same name.
// Without an object or such an id, the name is just normalised and nothing is stored, so two calls
// with equal names are not told apart.
std::string Migrava::GetObjectFileName(const std::string& schema, const std::string& name, int kind,
                                       IMVDBObjectInfo* object)
{
    ObjectFileNameRun run;
    run.session = m_session.Get();
    run.sourceId = m_sourceVersion.primary.DbmsType;
    run.targetId = get_TargetDbms().primary.DbmsType;
    // Without a converter the names stay as normalised.
    if (m_converterHooks.translateScript)
    {
        run.translatedObjectName = [this](const std::string& text, int textKind)
        { return GetTranslatedObjectName(text, textKind); };
        run.translateScript = m_converterHooks.translateScript;
    }
    // An object with an id keeps the name it got first; another object of the same name (a trigger
    // and its function, triggers of one name on several tables) gets a numbered one.
    int32_t id = 0;
    if (object == nullptr || !::GetParam<IMVDBObjectInfo, int32_t>(object, "ObjectID", &id) || id <= 0)
        run.normalizeFileName = [this](const std::string& text, bool keepCase)
        { return NormalizeFileName(text, keepCase); };
    else
    {
        // The kind is part of the key, so one id asked for under two kinds has two entries.
        const auto found = m_objectFileNames.find({kind, id});
        if (found != m_objectFileNames.end())
            return found->second;
        run.normalizeFileName = [this](const std::string& text, bool keepCase)
        { return NewFileName(text, keepCase); };
        run.numbersEachObject = true;
    }
    std::string fileName = MakeObjectFileName(run, schema, name, kind, object);
    if (id > 0)
        m_objectFileNames[{kind, id}] = fileName;
    return fileName;
}

std::string Migrava::GetObjectFileName(int kind, IMVDBObjectInfo* object)
{
    return GetObjectFileName(GetObjectSchemaText(object), GetObjectNameText(object), kind, object);
}

// Lists the written objects that refer to the given one, as names joined with the indent. The
// shell sections use it as their references callback and pass the style's marker as that indent.
void Migrava::GetReferenceString(std::string& text, IMVDBObjectInfo* object, const std::string& indent)
{
    std::vector<std::string> names;
    for (const auto& other : GetReferringObjects(m_outputObjects, object))
    {
        std::string name = GetOutTableName(other.Get(), 0, true);
        std::string fromPackage;
        const bool cut =
            ::GetParam<IMVDBObjectInfo, std::string>(other.Get(), "CREATED_FROM_PACKAGE", &fromPackage);
        // An object that has CREATED_FROM_PACKAGE keeps its output name as it is, and so do the
        // others while no translateScript hook is set. The rest are turned into an XML identifier
        // of their own kind and then translated.
        if (!cut && m_converterHooks.translateScript)
        {
            std::string xmlName;
            ::GetParam<IMVDBObjectInfo, std::string>(other.Get(), "XMLName", &xmlName);
            const int kind = MVDBIdentifierStringToType(xmlName.c_str());
            name = m_converterHooks.translateScript(GetTranslatedObjectName(name, kind));
        }
        names.push_back(name);
    }
    text = JoinReferenceNames(names, indent);
}

namespace
{

// An empty section counts as written, even with no file. For other text, a null file or a write
// that stops short, as on a full disk, prints the error and gives -1.
int WriteSection(FILE* file, const std::string& text)
{
    if (text.empty())
        return 0;
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size())
    {
        LogPrint("\nERROR: Writing the import script failed");
        return -1;
    }
    return 0;
}

bool InitImportObject(IMVDBObjectInfo* object)
{
    bool init = false;
    ::GetParam<IMVDBObjectInfo, bool>(object, "IsInitImportObject", &init);
    return init;
}

} // namespace

int Migrava::WriteObjectsShellSection(int kind, MVDBObjectInfoList::const_iterator first,
                                      MVDBObjectInfoList::const_iterator last, FILE* file,
                                      const ShellSectionStyle& style)
{
    const DbmsDescriptor target = get_TargetDbms().primary;
    ShellSectionRun run;
    run.sourceId = m_sourceVersion.primary.DbmsType;
    run.targetId = target.DbmsType;
    run.targetSubType = target.SubType;
    // Counts all written objects of this kind, which may be more than lie between first and last.
    run.count = GetOutObjectCount(kind);
    // The lambda holds the caller's style by reference, which is enough because the section is
    // built before this method returns.
    run.references = [this, &style](IMVDBObjectInfo* object)
    {
        std::string text;
        GetReferenceString(text, object, style.marker);
        return text;
    };
    return WriteSection(file, BuildShellSection(kind, first, last, style, run));
}

int Migrava::WriteObjectsShellSectionAll(FILE* file, const ShellSectionStyle& style)
{
    const DbmsDescriptor target = get_TargetDbms().primary;
    ImportAllRun run;
    run.sourceId = m_sourceVersion.primary.DbmsType;
    run.sourceSubType = m_sourceVersion.primary.SubType;
    run.targetId = target.DbmsType;
    run.targetSubType = target.SubType;
    run.twoSteps = m_twoSteps;
    run.groups = m_scriptGroups;
    run.references = [this, &style](IMVDBObjectInfo* object)
    {
        std::string text;
        GetReferenceString(text, object, style.marker);
        return text;
    };
    // Both results of FunctionsBeforeTables go into madeBefore: the functions that precede all
    // tables, and those placed between tables. With the returned list alone, the second group
    // would be missing from the set.
    std::map<IMVDBObjectInfo*, MVDBObjectInfoList> amongTables;
    for (const IMVDBPtr<IMVDBObjectInfo>& function : FunctionsBeforeTables(&amongTables))
        run.madeBefore.insert(function.Get());
    for (const auto& entry : amongTables)
        for (const IMVDBPtr<IMVDBObjectInfo>& function : entry.second)
            run.madeBefore.insert(function.Get());
    bool groupsWritten = true;
    const int result = WriteSection(file, BuildImportAllSection(m_outputObjects, style, run, &groupsWritten));
    // A section that reached the file still gives -1 when groupsWritten came back false, so the
    // caller learns of either failure.
    return groupsWritten ? result : -1;
}

// WriteObjectsShellSectionAll copies the groups into its run, so they have to be set before it is
// called.
void Migrava::SetScriptGroups(const std::vector<ScriptGroup>& groups)
{
    m_scriptGroups = groups;
}

// Returns, in dependency order, the functions to make before all tables. If amongTables is given,
// it also receives functions that must wait for some tables; its key is the table they have to
// come just before. Functions that no table needs, directly or through others, are in neither
// result, nor are those that need a view. Without functions or tables the result is empty and the
// map is left as it was.
MVDBObjectInfoList Migrava::FunctionsBeforeTables(std::map<IMVDBObjectInfo*, MVDBObjectInfoList>* amongTables)
{
    const MVDBObjectInfoList functions = GetOutObjects(7);
    const MVDBTableInfoList tables = GetTableLists(m_tableWalk.GetTableList());
    if (functions.empty() || tables.empty())
        return MVDBObjectInfoList();
    // Tests for a direct dependency, which GetDepend reports with 0; the type it returns is not
    // looked at. An object does not count as using itself, so a recursive function has no effect
    // on the order.
    const auto uses = [](IMVDBObjectInfo* object, IMVDBObjectInfo* other)
    {
        int32_t type = 0;
        return object != other && object->GetDepend(other, &type) == 0;
    };
    // The functions a table uses, and what they use in turn.
    std::set<IMVDBObjectInfo*> wanted;
    for (const auto& function : functions)
        for (const auto& table : tables)
            if (uses(table.Get(), function.Get()))
                wanted.insert(function.Get());
    // Repeats until a whole pass adds nothing. If table T uses f, f uses g and g uses h, the set
    // starts with f and grows by g and h, in one pass or several depending on the order of the
    // functions. A further pass needs a new member, so the loop ends.
    for (bool grew = !wanted.empty(); grew;)
    {
        grew = false;
        for (const auto& function : functions)
            if (wanted.count(function.Get()) == 0)
                for (IMVDBObjectInfo* user : wanted)
                    if (uses(user, function.Get()))
                    {
                        grew = wanted.insert(function.Get()).second || grew;
                        break;
                    }
    }
    // One that needs a table or view first cannot come before the tables, nor what uses it; one
    // that needs a view comes after the views.
    std::set<IMVDBObjectInfo*> late;
    // What enters this set also enters late in the same step, so it is a part of late. The choice
    // further down relies on that when it tests late first.
    std::set<IMVDBObjectInfo*> afterViews;
    const MVDBObjectInfoList views = GetOutObjects(2);
    for (IMVDBObjectInfo* function : wanted)
    {
        for (const auto& table : tables)
            if (uses(function, table.Get()))
                late.insert(function);
        for (const auto& view : views)
            if (uses(function, view.Get()))
            {
                late.insert(function);
                afterViews.insert(function);
            }
    }
    for (bool grew = !late.empty(); grew;)
    {
        grew = false;
        // The inner loop walks a copy of late, because its body adds to late. It goes on after a
        // match, since a function that is already late may still have to join afterViews through
        // another one it uses. If f uses g and g reads a view, g is in both sets from the loop
        // above, and f enters both here.
        for (IMVDBObjectInfo* function : wanted)
            for (IMVDBObjectInfo* needed : std::set<IMVDBObjectInfo*>(late))
                if (uses(function, needed))
                {
                    grew = late.insert(function).second || grew;
                    if (afterViews.count(needed) != 0)
                        grew = afterViews.insert(function).second || grew;
                }
    }
    // Filled by walking the functions again, not the sets, which are ordered by pointer value;
    // this keeps the order of the written objects. Functions marked IsInitImportObject are left
    // out of both lists.
    MVDBObjectInfoList before;
    MVDBObjectInfoList among;
    for (const auto& function : functions)
        if (wanted.count(function.Get()) != 0 && !InitImportObject(function.Get()))
        {
            if (late.count(function.Get()) == 0)
                before.push_back(function);
            else if (afterViews.count(function.Get()) == 0)
                among.push_back(function);
        }
    if (amongTables != nullptr && !among.empty())
    {
        // One that reads tables comes right after the last table it reads (or that a function it
        // calls reads), among the tables the import makes, in the order it makes them.
        std::vector<IMVDBObjectInfo*> made;
        for (const auto& table : tables)
        {
            bool exclude = false;
            ::GetParam<IMVDBObjectInfo, bool>(table.Get(), "Exclude", &exclude);
            if (ConvertStatusOkP(table.Get()) && !exclude)
                made.push_back(table.Get());
        }
        // Sorted by dependency first, so that of two functions placed before the same table, the
        // one the other needs stands in front.
        for (const IMVDBPtr<IMVDBObjectInfo>& function : DependencySort::SortByDepend(among))
        {
            // Follows the calls from this function through the written functions, whether or not a
            // table needs them. The reached set takes each function once, so functions that call
            // each other do not keep the loop going.
            std::set<IMVDBObjectInfo*> reached{function.Get()};
            std::vector<IMVDBObjectInfo*> pending{function.Get()};
            size_t after = 0; // the first table position it may come before
            while (!pending.empty())
            {
                IMVDBObjectInfo* next = pending.back();
                pending.pop_back();
                // With made tables A, B, C and D, a function that reads B and calls one that reads
                // C gets 2 and then 3. It is filed under made[3], which is D, and so comes right
                // after C. If it read D, the value would be 4, past the end, and it would get no
                // entry.
                for (size_t at = 0; at < made.size(); ++at)
                    if (uses(next, made[at]))
                        after = std::max(after, at + 1);
                for (const auto& other : functions)
                    if (reached.count(other.Get()) == 0 && uses(next, other.Get()))
                    {
                        reached.insert(other.Get());
                        pending.push_back(other.Get());
                    }
            }
            // After the last table it stays with the other objects.
            if (after < made.size())
                (*amongTables)[made[after]].push_back(function);
        }
    }
    return DependencySort::SortByDepend(before);
}
