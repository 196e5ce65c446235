// Session operations over the lists and query runners.
#include "SessionStatements.h"

#include "CODBCFunctionList.h"
#include "CODBCPackageList.h"
#include "CODBCStoredProcedureList.h"
#include "CODBCTriggerList.h"
#include "CODBCViewList.h"
#include "CODBCColumnLists.h"
#include "CODBCObjectWithBodyListT.h"
#include "CODBCOtherObjectLists.h"
#include "CODBCTableInfo.h"
#include "CODBCQueryRunners.h"
#include "SessionObjectCache.h"

// Runs a session's statements and reads its catalog, turning failures into return codes so that no
// exception reaches the caller. Most functions build a query runner or list on the session, load
// it and hand back its text, rows or an interface. Object and data type requests ask the session's
// cache before the driver, and freshly read lists enter that cache when they are read to their
// end. Negative codes are errors, 100 means nothing found or no more items, and 300 from a list's
// load means that source gives no list.
CODBCObjectList* CreateObjectWithBodyList(CODBCDatabaseSession* session, int kind)
{
    CODBCObjectList* list = nullptr;
    switch (kind)
    {
    case 0:
        list = new CODBCTableList(session);
        break;
    case 2:
        list = new CODBCViewList(session);
        break;
    case 3:
        list = new CODBCSynonymList(session);
        break;
    case 4:
        list = new CODBCUserAccountList(session);
        break;
    case 5:
        list = new CODBCSequenceList(session);
        break;
    case 6:
        list = new CODBCStoredProcedureList(session);
        break;
    case 7:
        list = new CODBCFunctionList(session);
        break;
    case 8:
        list = new CODBCTriggerList(session);
        break;
    case 9:
        list = new CODBCPackageList(session);
        break;
    case 12:
        list = new CODBCUserDefinedTypeList(session);
        break;
    case 14:
        list = new CODBCMacroList(session);
        break;
    case 15:
        list = new CODBCExceptionList(session);
        break;
    case 16:
        list = new CODBCEventList(session);
        break;
    default:
        return nullptr;
    }
    // The list leaves with one reference already counted for the caller, who must take it over
    // without adding another, as SessionGetObjects does with Attach.
    list->AddRef();
    return list;
}

int SessionExecuteDirect(CODBCDatabaseSession* session, const char* sql)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::ExecuteDirect");
    try
    {
        IMVDBPtr<CODBCSqlStatement> statement(new CODBCSqlStatement(session));
        statement->SetQuery(sql != nullptr ? sql : "");
        return statement->Load("", "");
    }
    catch (int code)
    {
        // Code below may throw an int as its result code; it is passed on as it is, while any
        // other exception becomes -1.
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

int SessionExecuteDatabaseQuery(CODBCDatabaseSession* session, const char* query, std::string& result)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::ExecuteDatabaseQuery");
    try
    {
        IMVDBPtr<CODBCExecuteDatabaseQuery> runner(new CODBCExecuteDatabaseQuery(session));
        // A failure shows in both the text and the code, so a caller may check either one.
        if (runner->Load(std::string(query != nullptr ? query : "")) != 0)
        {
            result = "<Error/>";
            return -1;
        }
        result = runner->GetResult();
        // The runner can load without error and still produce the error element; that also counts
        // as a failure, so 0 means the text is a real answer.
        return result == "<Error/>" ? -1 : 0;
    }
    catch (...)
    {
        result = "<Error/>";
        return -1;
    }
}

bool SplitTableRows(const std::string& answer, std::map<std::string, std::string>& tables)
{
    static const std::string kOpen = "<Result>", kClose = "</Result>", kRow = "<Row ";
    static const std::string kColumn = "mv_table=\"";
    if (answer.compare(0, kOpen.size(), kOpen) != 0)
        return false;
    // Rows are gathered in a local map and copied out only after the whole answer has parsed, so a
    // false return leaves the caller's map as it was.
    std::map<std::string, std::string> rows;
    size_t at = kOpen.size();
    // Values are escaped: no quote and no "/>" inside one.
    while (answer.compare(at, kRow.size(), kRow) == 0)
    {
        const size_t end = answer.find("/>", at);
        if (end == std::string::npos)
            return false;
        std::string row = answer.substr(at, end + 2 - at);
        at = end + 2;
        // The blank before the name keeps a longer attribute name that merely ends in mv_table
        // from matching. Stepping past it afterwards leaves that blank in the row: <Row
        // mv_table="T" id="7"/> has name 5 and close 16, loses 13 characters and becomes <Row
        // id="7"/>, filed under T.
        size_t name = row.find(" " + kColumn);
        if (name == std::string::npos)
            return false;
        ++name;
        const size_t value = name + kColumn.size();
        const size_t close = row.find('"', value);
        if (close == std::string::npos)
            return false;
        const std::string table = row.substr(value, close - value);
        // The column with the blank that follows it.
        row.erase(name, close + 2 - name);
        // Rows of one table may be scattered through the answer; they are joined in the order they
        // appear.
        rows[table] += row;
    }
    // Nothing but the closing tag may remain, so a cut answer or an unexpected element fails. An
    // answer without rows is valid and gives an empty map.
    if (answer.compare(at, std::string::npos, kClose) != 0)
        return false;
    tables.clear();
    for (auto& table : rows)
        tables[table.first] = kOpen + table.second + kClose;
    return true;
}

int SessionGetProcedureCallObject(CODBCDatabaseSession* session, MVDBProcedureCall* call)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::GetProcedureCallObject");
    if (call == nullptr)
        return -4;
    try
    {
        IMVDBPtr<CODBCProcedureColumnQuery> query(new CODBCProcedureColumnQuery(session));
        if (query->Load(call->Schema.c_str(), call->Procedure.c_str()) != 0)
            return -1;
        const MVDBResultVector rows = query->GetResultVect();
        // Without a first result set holding at least one row there is nothing to fill in, and the
        // call is left untouched.
        if (rows.empty() || rows.front().empty())
            return -1;
        // Each parameter name becomes a key with an empty value for the caller to fill. A value
        // already set under the same name is overwritten, so this belongs before the values are
        // assigned.
        for (const auto& row : rows.front())
            call->Parameters[RemoveParameterSpecialChars(FindNamedValue(row, "column_name"))] = "";
        return 0;
    }
    catch (...)
    {
        return -1;
    }
}

int SessionCallProcedure(CODBCDatabaseSession* session, const MVDBProcedureCall& call, std::string& result)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::CallProcedure");
    try
    {
        IMVDBPtr<CODBCExecuteDatabaseProcedure> procedure(new CODBCExecuteDatabaseProcedure(session));
        // Same contract as SessionExecuteDatabaseQuery: the error element goes with -1, whether
        // the load fails or the procedure's own answer is that element.
        if (procedure->Load(call) != 0)
        {
            result = "<Error/>";
            return -1;
        }
        result = procedure->GetResult();
        return result == "<Error/>" ? -1 : 0;
    }
    catch (...)
    {
        result = "<Error/>";
        return -1;
    }
}

int SessionGetTableRowCount(CODBCDatabaseSession* session, const char* table, int64_t* count)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::GetTableRowCount");
    if (count == nullptr)
        return -4;
    *count = 0;
    try
    {
        IMVDBPtr<CODBCTableRowCountQuery> query(new CODBCTableRowCountQuery(session));
        // The count is computed only after a successful load. The output was zeroed before, so a
        // failed call leaves 0 there and only the return code tells it from an empty table.
        if (query->Load("", table) != 0 || query->compute() != 0)
            return -1;
        *count = query->GetRowCount();
        return 0;
    }
    catch (...)
    {
        return -1;
    }
}

int SessionGetObjects(CODBCDatabaseSession* session, int32_t kind, const char* catalog, const char* schema,
                      const char* name, IMVDBListT<IMVDBObjectInfo>** list, int32_t flags,
                      const MVDBObjectListFactory& factory)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::get_Objects");
    try
    {
        if (session->GetApi() != nullptr && session->GetApi()->GetApiType() == MVDB_API_FAKE)
            return -1;
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
        const int found =
            session->GetCachedObjects(kind, catalog, schema, name, cached.GetAddressOf(), flags);
        // Only 100 leads on to the driver. Any other nonzero code from the cache ends the request,
        // so a cache error is not hidden by a fresh read.
        if (found != 100)
        {
            if (found != 0)
                return found;
            if (list == nullptr)
                return -4;
            // Cached items are held as IMVDBUnknown, so the view converts them one by one as the
            // caller reads. The caller gets its own reference through QueryInterface; the local
            // pointer gives up its own on return.
            IMVDBPtr<CCachedObjectList> view(new CCachedObjectList(cached.Get()));
            return view->QueryInterface(MVDBListId<IMVDBObjectInfo>::Get(), reinterpret_cast<void**>(list));
        }
        if (list == nullptr)
            return -4;
        *list = nullptr;
        IMVDBPtr<CODBCObjectList> objects;
        // A given factory replaces the built-in choice of list entirely. A kind neither of them
        // knows gives a null list and -1.
        objects.Attach(factory ? factory(session, kind) : CreateObjectWithBodyList(session, kind));
        if (!objects)
            return -1;
        // These switches must be set before Load. Flag 32 asks for exact names; flag 8 is passed
        // on for tables only.
        objects->SetExactNameCheck((flags & 32) != 0);
        if (kind == 0)
            objects->SetTemplateNameCheck((flags & 8) != 0);
        // Tables, views, routines and triggers of a database the template names are read there.
        if ((kind == 0 || kind == 2 || kind == 6 || kind == 7 || kind == 8) &&
            session->UseNamedDatabase(schema != nullptr ? schema : "") < 0)
            return -1;
        // The list adds its items to the cache under this request when it reaches the end of its rows.
        const int loaded = objects->Load(catalog, schema, name, kind == 0 || (flags & 1) != 0);
        // Other codes of zero or more still return a list, which may turn out to have no rows.
        // With 300 the caller's pointer stays null.
        if (loaded < 0 || loaded == 300)
            return loaded;
        return objects->QueryInterface(MVDBListId<IMVDBObjectInfo>::Get(), reinterpret_cast<void**>(list));
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

int SessionGetDataTypes(CODBCDatabaseSession* session, IMVDBListT<IMVDBDataTypeInfo>** list)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::get_DataTypes");
    if (list == nullptr)
        return -4;
    *list = nullptr;
    try
    {
        // The product's source catalog first.
        IMVDBPtr<CDataTypeInfoList> catalog(new CDataTypeInfoList(session));
        int result = catalog->Load();
        // Here 300 only means that this source has nothing to offer, so the search moves on. Any
        // other code settles the request, as an error or as the answer.
        if (result != 300)
        {
            if (result < 0)
                return result;
            return catalog->QueryInterface(MVDBListId<IMVDBDataTypeInfo>::Get(),
                                           reinterpret_cast<void**>(list));
        }
        // Then what the driver reported before in this session.
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
        // Kind 1 with three empty names is the one entry for the session's data types, read here
        // and again after the driver's list is drained.
        result = session->GetCachedObjects(1, "", "", "", cached.GetAddressOf(), 0);
        if (result < 0)
            return result;
        if (result == 0)
        {
            IMVDBPtr<CCachedItemList<IMVDBDataTypeInfo>> view(
                new CCachedItemList<IMVDBDataTypeInfo>(cached.Get()));
            return view->QueryInterface(MVDBListId<IMVDBDataTypeInfo>::Get(), reinterpret_cast<void**>(list));
        }
        // Then the driver's own type information, read whole and cached.
        IMVDBPtr<CODBCDataTypeInfoList> types(new CODBCDataTypeInfoList(session));
        result = types->Load("", "");
        if (result < 0 || result == 300)
            return result;
        // The items are thrown away; the loop exists to bring the list to its end, since that is
        // what puts it into the cache. Leaving early would make the lookup below miss.
        for (;;)
        {
            IMVDBPtr<IMVDBDataTypeInfo> item;
            result = types->get_Next(item.GetAddressOf());
            if (result < 0)
                return result;
            if (result == 100)
                break;
        }
        // The whole list went to the cache at its end; the caller reads it from there.
        result = session->GetCachedObjects(1, "", "", "", cached.GetAddressOf(), 0);
        // A miss at this point is unexpected, so its positive 100 is turned into -1 rather than
        // passed on as a code callers might take for an empty result.
        if (result != 0)
            return result < 0 ? result : -1;
        IMVDBPtr<CCachedItemList<IMVDBDataTypeInfo>> view(
            new CCachedItemList<IMVDBDataTypeInfo>(cached.Get()));
        return view->QueryInterface(MVDBListId<IMVDBDataTypeInfo>::Get(), reinterpret_cast<void**>(list));
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}
