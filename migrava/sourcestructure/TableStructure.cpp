// Reading one kind of table structure for every table of a list.
#include "TableStructure.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>

#include "IMVDBDatabaseInfo.h"
#include "IMVDBDatabaseSession.h"
#include "ILog.h"
#include "Migrava.h"
#include "SourceStructureReader.h"
#include "IMVDBObjectInfo.h"
#include "MVDBErrorInfo.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "ObjectFunctions.h"
#include "ObjectKinds.h"
#include "ObjectTexts.h"

namespace
{

// Callers test the returned pointer and not the QueryInterface code, so a null item and an object
// without the interface are both handled as "not of this type".
template <class I> IMVDBPtr<I> As(IMVDBUnknown* item)
{
    IMVDBPtr<I> typed;
    if (item != nullptr)
        item->QueryInterface(I::GetIDI(), typed.GetVoidAddressOf());
    return typed;
}

// The getter is a member pointer, so one routine serves both the description and the native info.
// It is called twice: with a null buffer to learn the length, then to fill the text. A negative
// answer to the length call throws, and ReadTableObjectStructure does not catch that.
std::string ErrorText(IMVDBErrorInfo* error, int (IMVDBErrorInfo::*getter)(char*, unsigned, unsigned*))
{
    unsigned length = 0;
    if ((error->*getter)(nullptr, 0, &length) < 0)
        throw std::invalid_argument("error text length");
    // One character more than the reported length leaves room for the terminating NUL.
    std::string text(length + 1, '\0');
    (error->*getter)(&text[0], static_cast<unsigned>(text.size()), &length);
    // Cuts at the first NUL, so that the terminator and any unused tail do not become part of the
    // text.
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Works in place; from must not be empty.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The clause attribute of the session's cached rules or defaults with real line ends.
void RestoreClauseLineEnds(IMVDBDatabaseInfo2* session, int kind, const char* marker)
{
    if (session == nullptr)
        return;
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
    // A failed call and a missing list both mean that there is nothing to restore; neither is
    // reported.
    if (session->GetObjectsFromCache(cached.GetAddressOf(), kind, false) != 0 || !cached)
        return;
    // The flat list can hold an object more than once. That does no harm here, since a second pass
    // finds no marker left.
    for (const auto& object : CreateFlatObjectList(cached.Get()))
    {
        unsigned length = 0;
        // Objects without a clause attribute are passed over. The same call gives the length for
        // the buffer below.
        if (object->GetAttribute("clause", nullptr, 0, &length) != 0)
            continue;
        std::string clause(length + 1, '\0');
        object->GetAttribute("clause", &clause[0], static_cast<unsigned>(clause.size()), &length);
        clause.resize(std::strlen(clause.c_str()));
        ReplaceAll(clause, marker, "\n");
        object->SetAttribute("clause", clause.c_str());
    }
}

// The row column that names a table object of the kind; rows sharing a name are one object (a
// key over two columns comes as two rows). Null where every row is an object of its own.
const char* ObjectNameColumn(int kind)
{
    switch (kind)
    {
    case 21:
        return "pk_name";
    case 22:
        return "fk_name";
    case 24:
    case 25:
        return "constraint_name";
    case 32:
        return "index_name";
    // Kind 26 ends up here although it is a real table object, so each of its rows is counted
    // separately.
    default:
        return nullptr;
    }
}

// The objects of a table-object kind among the table's descendants.
int CountTableObjects(IMVDBTableInfo* table, int kind)
{
    // The kind is taken from the XMLName parameter, since descendants of different kinds come in
    // one list; a child without that name is not counted.
    int count = 0;
    for (const auto& object : MVDBGetChildObjectsList(table))
    {
        std::string xmlName;
        if (::GetParam<IMVDBObjectInfo, std::string>(object.Get(), "XMLName", &xmlName) &&
            MVDBIdentifierStringToType(xmlName.c_str()) == kind)
            ++count;
    }
    return count;
}

// The objects of a table-object kind among the table's own rows of that kind (the rows the
// structure build turns into objects later).
int CountTableObjectRows(IMVDBTableInfo* table, int kind)
{
    // No rows and a failed read both give 0, so the caller's total stays as it was.
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> rows;
    if (table->get_Objects(kind, rows.GetAddressOf()) != 0 || !rows)
        return 0;
    const char* nameColumn = ObjectNameColumn(kind);
    std::set<std::string> names;
    int count = 0;
    rows->Reset();
    for (;;)
    {
        IMVDBUnknown* raw = nullptr;
        if (rows->get_Next(&raw) != 0 || raw == nullptr)
            break;
        IMVDBPtr<IMVDBUnknown> item;
        // The smart pointer takes over the raw reference, so that every continue below releases
        // it.
        item.Attach(raw);
        IMVDBPtr<IMVDBObjectInfo> info = As<IMVDBObjectInfo>(item.Get());
        std::string xmlName;
        if (!info || !::GetParam<IMVDBObjectInfo, std::string>(info.Get(), "XMLName", &xmlName) ||
            MVDBIdentifierStringToType(xmlName.c_str()) != kind)
            continue;
        IMVDBPtr<IMVDBExecuteDatabaseInfo> row = As<IMVDBExecuteDatabaseInfo>(item.Get());
        MVDBColumnNames columns;
        MVDBRowValues values;
        // Without a name to compare, the row counts as an object of its own: the kind has no name
        // column, the item is not a row, or its columns or values cannot be read.
        if (nameColumn == nullptr || !row || row->get_ColumnNames(&columns) != 0 ||
            row->get_Values(&values) != 0)
        {
            ++count;
            continue;
        }
        std::string name;
        bool named = false;
        size_t at = 0;
        // Names and values are parallel lists, so both advance together; a row with fewer values
        // than columns ends the search early.
        for (auto column = columns.begin(); column != columns.end() && at < values.size(); ++column, ++at)
            if (*column == nameColumn)
            {
                name = values[at];
                named = true;
                break;
            }
        // A statistics row of an index list names no index.
        if (kind == 32 && name.empty())
            continue;
        // The set lets a name count once. Foreign key rows named fk_a, fk_a and fk_b give 2. Rows
        // that lack the name column are counted one by one.
        if (!named || names.insert(name).second)
            ++count;
    }
    return count;
}

} // namespace

// The structure read asks this twice: to choose which list to request from the table, and to know
// that the list mixes kinds and must be filtered by XMLName. A kind added here needs both to hold,
// and a case in ObjectNameColumn if its rows share names.
bool RealTableObject(int kind)
{
    MV_PROFILE_SCOPE("Migrava::RealTableObject");
    switch (kind)
    {
    case 21:
    case 22:
    case 24:
    case 25:
    case 26:
    case 32:
        return true;
    default:
        return false;
    }
}

// Several kinds share a word, for example 21 and 22 are both "keys", so the word is fit for
// messages but cannot be turned back into a kind.
std::string TableObjectKindWord(int kind)
{
    switch (kind)
    {
    case 17:
        return "columns";
    case 18:
        return "defaults";
    case 19:
        return "identities";
    case 20:
    case 32:
        return "indexes";
    case 21:
    case 22:
        return "keys";
    case 24:
    case 25:
        return "constraints";
    case 26:
        return "comments";
    case 29:
        return "rule bindings";
    case 30:
        return "default bindings";
    default:
        return "objects";
    }
}

// Nothing here removes repeats: an object answered by two of the lists, or by a list and the
// descendants, appears twice in the result.
MVDBObjectInfoList CreateTableObjectList(IMVDBTableInfo* table)
{
    MVDBObjectInfoList objects;
    if (table == nullptr)
        return objects;
    for (int kind = 17; kind <= 32; ++kind)
    {
        // The try block is inside the loop, so an exception costs only the rest of that kind's
        // list. Objects already added stay, and the next kind is still read.
        try
        {
            IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
            if (table->get_Objects(kind, list.GetAddressOf()) != 0 || !list)
                continue;
            list->Reset();
            IMVDBUnknown* raw = nullptr;
            while (list->get_Next(&raw) == 0 && raw != nullptr)
            {
                IMVDBPtr<IMVDBUnknown> item;
                item.Attach(raw);
                // Cleared because item now owns the reference; a later get_Next that leaves raw
                // untouched then ends the loop instead of attaching the same pointer twice.
                raw = nullptr;
                if (IMVDBPtr<IMVDBObjectInfo> object = As<IMVDBObjectInfo>(item.Get()))
                    objects.push_back(object);
            }
        }
        catch (...)
        {
            LogTrace("\nERROR: Getting objects is completed uncorrectly");
        }
    }
    for (auto& child : MVDBGetChildObjectsList(table))
        objects.push_back(child);
    return objects;
}

// The result keeps list order, each object followed by what belongs to it. A table's descendants
// are added here and again through CreateTableObjectList, so callers must cope with repeats. The
// list is left at its end and needs a Reset before it is walked again.
MVDBObjectInfoList CreateFlatObjectList(IMVDBListT<IMVDBUnknown>* list)
{
    MVDBObjectInfoList objects;
    if (list == nullptr)
        return objects;
    list->Reset();
    IMVDBUnknown* raw = nullptr;
    while (list->get_Next(&raw) == 0 && raw != nullptr)
    {
        IMVDBPtr<IMVDBUnknown> item;
        item.Attach(raw);
        raw = nullptr;
        IMVDBPtr<IMVDBObjectInfo> object = As<IMVDBObjectInfo>(item.Get());
        if (!object)
            continue;
        objects.push_back(object);
        for (auto& child : MVDBGetChildObjectsList(object.Get()))
            objects.push_back(child);
        if (IMVDBPtr<IMVDBTableInfo> table = As<IMVDBTableInfo>(item.Get()))
            for (auto& owned : CreateTableObjectList(table.Get()))
                objects.push_back(owned);
    }
    return objects;
}

// Each table's objects are requested and counted, and a failing table gets an error line while the
// walk goes on. The closing status is written only when no such line was, so the text holds either
// one summary or the errors.
int ReadTableObjectStructure(const TableStructureContext& context, IMVDBListT<IMVDBUnknown>* list,
                             bool unknownList, int kind, std::string* status)
{
    MV_PROFILE_SCOPE("Migrava::ReadTableObjectStructure");
    const std::string word = TableObjectKindWord(kind);
    const auto started = std::chrono::steady_clock::now();
    // A null list counts as success and writes no status at all.
    if (list == nullptr)
        return 0;
    // With neither a status string nor a global log the text is dropped.
    auto put = [&](const std::string& text)
    {
        if (status != nullptr)
            *status += text;
        else if (ILog* log = GetGlobalLog())
            log->WriteLog(text.c_str());
    };
    bool errorReported = false;
    // "Failed" is written only before the first error line. Two failing tables a and b therefore
    // give "Failed", then a line for a and a line for b.
    auto failed = [&]()
    {
        LogTrace("\nRead failed");
        if (!errorReported)
            put("Failed");
    };

    list->Reset();
    LogTraceF("\nstrObjectType - %s", word.c_str());
    int result = 0;
    int found = 0;
    for (;;)
    {
        IMVDBUnknown* raw = nullptr;
        // result outlives the loop: it holds the code that ended the walk, and both the status
        // text and the return value depend on it.
        result = list->get_Next(&raw);
        if (result != 0)
            break;
        IMVDBPtr<IMVDBUnknown> item;
        item.Attach(raw);
        IMVDBPtr<IMVDBTableInfo> table = As<IMVDBTableInfo>(item.Get());
        IMVDBPtr<IMVDBObjectInfo> object = As<IMVDBObjectInfo>(item.Get());
        const std::string schema = object ? GetObjectSchemaText(object.Get()) : std::string();
        const std::string name = object ? GetObjectNameText(object.Get()) : std::string();
        LogTraceF("\nRead %s: %s.%s", word.c_str(), schema.c_str(), name.c_str());
        bool failure = false;
        // A list entry that is not a table is a failure of that entry and goes through the same
        // error reporting as a failed read.
        if (!table)
        {
            failed();
            failure = true;
        }
        else
        {
            IMVDBPtr<IMVDBListT<IMVDBUnknown>> objects;
            // The real table objects have no list of their own here: all of them come from the
            // list of kind 28 and are told apart further down.
            const int read = table->get_Objects(RealTableObject(kind) ? 28 : kind, objects.GetAddressOf());
            // One table's "not supported" ends the walk for all the remaining ones, and 300
            // replaces the get_Next code as the result.
            if (read == 300)
            {
                LogTraceF("\nstrObjectType - %s - not supported ", word.c_str());
                result = 300;
                break;
            }
            // -1 means no data for this table, not an error, so it must be tested before the
            // general check for negative codes.
            if (read == -1)
            {
                LogTraceF("\nstrObjectType - %s - null data", word.c_str());
                continue;
            }
            if (!objects && read >= 0)
                continue;
            if (objects && !RealTableObject(kind))
            {
                if (kind == 18)
                {
                    int first = 0, second = 0;
                    objects->get_Statistics(&first, &second);
                    LogTraceF("\nRead columns: %d, %d", first, second);
                }
                else if (kind == 29 || kind == 30)
                {
                    // The binding rows are first turned into objects, then the list of kind 28 is
                    // read in their place, so the count below sees the objects made.
                    table->CreateObjects(kind, objects.Get());
                    // The pointer is emptied before it serves as an output argument again.
                    objects.Clear();
                    table->get_Objects(28, objects.GetAddressOf());
                    const int sourceId = context.source.primary.DbmsType;
                    const int targetId = context.target.primary.DbmsType;
                    const bool sourceAse = sourceId == 3 && context.source.primary.SubType == 1;
                    const bool targetAse = targetId == 3 && context.target.primary.SubType == 1;
                    // Rules depend on the source alone, defaults on the pair of products. A source
                    // of type 3, subtype 1 restores rule clauses for any target, but default
                    // clauses only when the target is type 2.
                    if (kind == 29 && (sourceId == 2 || sourceAse))
                        RestoreClauseLineEnds(context.session, 10, "__rule_end_del__");
                    if (kind == 30 && ((targetId == 2 && sourceAse) || (sourceId == 2 && targetAse)))
                        RestoreClauseLineEnds(context.session, 11, "__default_end_del__");
                }
            }
            if (read < 0)
            {
                failed();
                failure = true;
            }
            // Kept so that the fallback count below can tell whether this table added anything;
            // found itself runs over all tables.
            const int foundBefore = found;
            if (objects)
            {
                objects->Reset();
                int items = 0;
                int next = 0;
                for (;;)
                {
                    IMVDBUnknown* rawItem = nullptr;
                    next = objects->get_Next(&rawItem);
                    if (next != 0)
                        break;
                    IMVDBPtr<IMVDBUnknown> entry;
                    entry.Attach(rawItem);
                    ++items;
                    // A list of kind 28 mixes kinds, so only entries whose XMLName gives the
                    // requested kind are counted. items counts every entry and goes only to the
                    // trace.
                    if (RealTableObject(kind) || kind == 29 || kind == 30)
                    {
                        IMVDBPtr<IMVDBObjectInfo> info = As<IMVDBObjectInfo>(entry.Get());
                        std::string xmlName;
                        if (info &&
                            ::GetParam<IMVDBObjectInfo, std::string>(info.Get(), "XMLName", &xmlName) &&
                            MVDBIdentifierStringToType(xmlName.c_str()) == kind)
                            ++found;
                    }
                    else
                        ++found;
                }
                LogTraceF("\nRead %d", items);
                // A positive code such as 100 is the normal end of the list; only a negative one
                // is a failure.
                if (next < 0)
                {
                    failed();
                    failure = true;
                }
            }
            // A driver whose tables answer no table objects for kind 28 holds them as the
            // table's descendants once the structure build made them, as rows of their own kind
            // before.
            if (!failure && RealTableObject(kind) && !unknownList && found == foundBefore)
            {
                const int own = CountTableObjects(table.Get(), kind);
                // Rows are counted only when there are no descendants of the kind, otherwise an
                // object held in both forms would count twice.
                found += own != 0 ? own : CountTableObjectRows(table.Get(), kind);
            }
        }
        if (!failure)
            continue;
        LogTrace("\nRead errors");
        // Without a callback or an object the error line falls back to the plain name, which may
        // be empty.
        const std::string fullName =
            context.fullName != nullptr && object ? context.fullName(context.owner, object.Get()) : name;
        IMVDBPtr<IMVDBErrorInfo> error;
        IMVDBPtr<IMVDBDatabaseSession> session;
        if (context.session != nullptr)
            context.session->QueryInterface(IMVDBDatabaseSession::GetIDI(), session.GetVoidAddressOf());
        if (session)
            session->get_ErrorInfo(error.GetAddressOf());
        // With no error information to show, the whole read is given up: the remaining tables are
        // not visited and no summary is written. The list is still reset for the caller.
        if (!error)
        {
            LogCompilerMessage(3, "", 0, 0, "%s", "ReadTableObject");
            list->Reset();
            return -1;
        }
        put("\n\t" + fullName + " - " + ErrorText(error.Get(), &IMVDBErrorInfo::get_Description) + " " +
            ErrorText(error.Get(), &IMVDBErrorInfo::get_NativeInfo));
        // From here on "Failed" and the closing summary are both suppressed.
        errorReported = true;
    }
    const long elapsed = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count());
    LogTraceF("\n\tReading %s time: %d\n", word.c_str(), static_cast<int>(elapsed));
    if (!errorReported)
    {
        if (result == 300)
        {
            // Remembers the kind for the owner of the set, which outlives this call.
            if (context.notSupported != nullptr)
                context.notSupported->insert(kind);
            put("Not supported");
        }
        else if (result >= 0)
        {
            // Three keys read in 12 ms give "OK (3 keys, 12 msec )". The usual end code 100 comes
            // here too, since it is not negative.
            char text[128];
            std::snprintf(text, sizeof text, "OK (%d %s, %ld msec )", found, word.c_str(), elapsed);
            put(text);
        }
        else
            put("Failed");
    }
    // The same list is read once for each kind, so it must stand at its first table again.
    list->Reset();
    return result;
}

// Fills the context from the run and leaves the work to the free function. The context borrows
// pointers into the run and is used only during this call.
int SourceStructureReader::ReadTableObjectStructure(IMVDBListT<IMVDBUnknown>* list, bool unknownList,
                                                    int kind, std::string* status)
{
    TableStructureContext context;
    context.session = m_run.SourceSession().Get();
    context.source = m_run.SourceVersion();
    context.target = m_run.get_TargetDbms();
    context.notSupported = &m_run.NotSupportedKinds();
    context.owner = &m_run;
    // A lambda without captures converts to a plain function pointer, so the run has to travel
    // through owner; the cast is right only while owner is this RunContext.
    context.fullName = [](void* owner, IMVDBObjectInfo* table)
    { return static_cast<RunContext*>(owner)->GetObjectFullName(table); };
    // The leading :: is needed, because inside the class the member of the same name hides the
    // free function.
    return ::ReadTableObjectStructure(context, list, unknownList, kind, status);
}
