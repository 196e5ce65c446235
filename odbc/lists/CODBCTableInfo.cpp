// The table info's reading of its parts and the table list.
#include "CODBCTableInfo.h"

#include "CODBCColumnLists.h"
#include "CODBCTablePartReaders.h"
#include "DatabaseInfoXslt.h"
#include "IMVDBIdentifierInfo.h"
#include "IdentifierRules.h"
#include "MVEUtf8.h"
#include "MVXslt.h"
#include "TablePartObjects.h"

namespace
{
// A name from a stylesheet carries control characters as XML stand-ins; the session has them.
std::string NormalizeSessionIdentifier(IMVDBDatabaseInfo2* info, const std::string& text)
{
    // Control characters are restored first, so that the quote and case handling below sees the
    // name as the database has it.
    const std::string name = RestoreXmlStandIns(text);
    IMVDBPtr<IMVDBIdentifierInfo> identifiers;
    // Without a session, or without its identifier rules, only the quoting is undone.
    if (info == nullptr ||
        info->QueryInterface(IMVDBIdentifierInfo::GetIDI(), identifiers.GetVoidAddressOf()) != 0 ||
        !identifiers)
        return UnquoteIdentifier(name);
    return NormalizeIdentifierCase(name, identifiers.Get(), nullptr);
}
} // namespace

CODBCTableInfo::CODBCTableInfo(IMVDBDatabaseInfo2* session) : CODBCObjectInfoT<0, IMVDBTableInfo>(session)
{
    MV_PROFILE_SCOPE("CODBCTableInfo::CODBCTableInfo");
    // The table's data is a child object of its own.
    CODBCDatabaseSession* odbc = Session();
    if (odbc == nullptr)
        return;
    // The child gets this object as its parent while the constructor still runs. The extra count
    // keeps a passing reference and release from bringing the count to zero and destroying a
    // half-built object. It is taken back below by a plain decrement, which cannot trigger
    // deletion.
    ++m_refCount;
    IMVDBPtr<IMVDBObjectInfo> data;
    // If the child cannot be created, the table info simply goes without it.
    if (odbc->create_new_object(data.GetAddressOf(), 27) >= 0 && data)
    {
        const std::string xmlName = MVDBIdentifierTypeToString(27);
        ::SetParam(data.Get(), "XMLName", &xmlName);
        int32_t id = 0;
        ::GetParam(data.Get(), "ObjectID", &id);
        AddChildObject(id);
        IMVDBObjectInfo* parent = this;
        ::SetParam(data.Get(), "Parent", &parent);
    }
    --m_refCount;
}

// The cast gives null when the database info is missing or is no ODBC session, which get_Objects,
// for one, reports as -1.
CODBCDatabaseSession* CODBCTableInfo::Session()
{
    return dynamic_cast<CODBCDatabaseSession*>(get_DatabaseInfo());
}

// Looks only in the session's cache and reads nothing from the database. It answers 0 when a list
// was found, a negative code on error and 100 for any other outcome.
int CODBCTableInfo::get_ObjectsFromCash(int32_t kind, IMVDBListT<IMVDBUnknown>** list)
{
    MV_PROFILE_SCOPE("CODBCTableInfo::get_ObjectsFromCash");
    if (list == nullptr)
        return -4;
    *list = nullptr;
    CODBCDatabaseSession* session = Session();
    if (session == nullptr)
        return -1;
    const int found =
        session->GetCachedObjects(kind, m_catalog.c_str(), m_schema.c_str(), m_name.c_str(), list, 0);
    return found == 0 ? 0 : (found < 0 ? found : 100);
}

// Tells whether a read of this kind has a known outcome. The table's own status comes first, then
// the kinds that the session knows as not supported. False means that nothing is recorded yet, and
// status is then left unset.
bool CODBCTableInfo::GetReadStructureStatus(int32_t kind, int32_t* status)
{
    MV_PROFILE_SCOPE("CODBCTableInfo::GetReadStructureStatus");
    const auto own = m_readStructureStatus.find(kind);
    if (own != m_readStructureStatus.end())
    {
        if (status != nullptr)
            *status = own->second;
        return true;
    }
    CODBCDatabaseSession* session = Session();
    if (session == nullptr)
        return false;
    const auto& unsupported = session->GetTableReadState().notSupported;
    const auto shared = unsupported.find(kind);
    if (shared == unsupported.end())
        return false;
    if (status != nullptr)
        *status = shared->second;
    return true;
}

int CODBCTableInfo::SetReadStructureStatus(int32_t kind, int32_t status)
{
    m_readStructureStatus[kind] = status;
    CODBCDatabaseSession* session = Session();
    // Status 300 describes the source and not this one table, so it is shared through the session
    // and other tables can skip the kind without a query. Other results stay with this table.
    if (status == 300 && session != nullptr)
        session->GetTableReadState().notSupported[kind] = 300;
    return 0;
}

int CODBCTableInfo::DropCachedObjects(int32_t kind)
{
    CODBCDatabaseSession* session = Session();
    if (session == nullptr)
        return -1;
    CTableReadState& state = session->GetTableReadState();
    // The marks must go together with the cached list. If one stayed, get_Objects would take the
    // missing list as proof that the table has no such parts, and would answer with an empty list
    // where a new read is wanted.
    state.covered[kind].erase(MVDBTableKey(m_schema, m_name));
    state.listed[kind].erase(CSessionObjectCache::MakeKey(4, 0, m_catalog, m_schema, m_name));
    return session->DropCachedObjects(kind, m_catalog.c_str(), m_schema.c_str(), m_name.c_str());
}

// Answers from the cache when it can, then from what earlier reads of all tables proved, then from
// a recorded status, and only after that from the database. The reader is chosen by kind, and the
// outcome is recorded so that the next call can be answered sooner.
int CODBCTableInfo::get_Objects(int32_t kind, IMVDBListT<IMVDBUnknown>** list, const char* listName)
{
    MV_PROFILE_SCOPE("CODBCTableInfo::get_Objects");
    if (list == nullptr)
        return -4;
    CODBCDatabaseSession* session = Session();
    if (session == nullptr)
        return -1;
    const char* catalog = m_catalog.c_str();
    const char* schema = m_schema.c_str();
    const char* name = m_name.c_str();
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
    // 0 means that a list is cached, even an empty one, and a negative code is an error. Any other
    // value leads on to the checks below.
    int found = session->GetCachedObjects(kind, catalog, schema, name, cached.GetAddressOf(), 0);
    if (found < 0)
        return found;
    if (found == 0)
    {
        *list = cached.Detach();
        return 0;
    }
    CTableReadState& state = session->GetTableReadState();
    bool precache = MVDBReadPrecacheFlag(session);
    // This kind was already read for all tables at once. If that read covered this table, a cache
    // miss means that the table has none, and an empty list is the full answer. Coverage is known
    // by either of two marks, one keyed by schema and name, the other by catalog too.
    if (state.precached.count(kind) != 0)
    {
        // Stays true unless the session's parameter says otherwise. When false, the marks are
        // ignored and the table is read on its own.
        bool main = true;
        ::GetParam(session, "MAIN_PRECACHE_OBJECTS", &main);
        const auto& covered = state.covered[kind];
        const auto& listed = state.listed[kind];
        if (main && (covered.count(MVDBTableKey(m_schema, m_name)) != 0 ||
                     listed.count(CSessionObjectCache::MakeKey(4, 0, m_catalog, m_schema, m_name)) != 0))
        {
            IMVDBPtr<CMVDBUnknownList> empty(new CMVDBUnknownList());
            return empty->QueryInterface(MVDBListId<IMVDBUnknown>::Get(), reinterpret_cast<void**>(list));
        }
        // A table the precache read did not cover (created later) is read on its own.
        precache = false;
    }
    const int32_t dbms = session->GetDbmsVersion().primary.DbmsType;
    // For these two sources the kinds from 21 to 32 end here without a query, while 17 to 20 go on
    // to be read.
    if ((dbms == MVDB_DB_4GL_INFORMIX || dbms == MVDB_DB_4GL_PROGRESS) && kind >= 21 && kind <= 32)
        return 100;
    const bool unknownList = listName != nullptr && std::string(listName) == "UnknownList";
    if (kind == 28 || unknownList)
    {
        IMVDBPtr<CMVDBUnknownList> empty(new CMVDBUnknownList());
        // The empty list is cached too, so the next request for this kind ends at the first cache
        // lookup.
        session->AddObjectsToCache(kind, catalog, schema, name, empty.Get());
        return empty->QueryInterface(MVDBListId<IMVDBUnknown>::Get(), reinterpret_cast<void**>(list));
    }
    *list = nullptr;
    int32_t result = 0;
    // A recorded failure is returned without asking the database again. If another table met 300
    // for this kind, this one gets 300 as well, and the call below copies it into the table's own
    // map. A recorded 0 does not stop a new read.
    if (GetReadStructureStatus(kind, &result) && result != 0)
    {
        SetReadStructureStatus(kind, result);
        return result;
    }
    const std::string kindName = MVDBIdentifierTypeToString(kind);
    const auto start = std::chrono::steady_clock::now();
    LogTraceF("\nRead Table %s...", kindName.c_str());
    try
    {
        if (kind >= 17 && kind <= 20)
        {
            // The reader fills the session's cache and returns just a code, so the list is fetched
            // from the cache afterwards. Kind 20 is read for this table alone, whatever the
            // precache flag says.
            result = MVDBReadTableKind(session, kind, m_catalog, m_schema, m_name, precache && kind != 20);
            if (result == 0 || result == 100)
            {
                found = session->GetCachedObjects(kind, catalog, schema, name, cached.GetAddressOf(), 0);
                if (found == 100)
                {
                    // The read found nothing for this table: it has none of that kind.
                    IMVDBPtr<CMVDBUnknownList> empty(new CMVDBUnknownList());
                    session->AddObjectsToCache(kind, catalog, schema, name, empty.Get());
                    found = session->GetCachedObjects(kind, catalog, schema, name, cached.GetAddressOf(), 0);
                }
                // Having found nothing is a success here: codes 0 and 100 both end as 0 with a
                // list, which may be empty.
                result = found < 0 ? found : 0;
                if (result == 0)
                    *list = cached.Detach();
            }
        }
        else if (GetTablePartReaderTraits(kind) != nullptr && IsTablePartSplitProduct(dbms))
        {
            // With precache on, one read may serve many tables. Take a table created after the
            // table list was read: the read gives 0, the cache still gives 100 and the table is
            // not in state.listed, so a second read is made for it alone. state is a reference, so
            // marks added during the first read are seen in that test.
            result = MVDBReadTablePart(session, kind, m_catalog, m_schema, m_name, precache);
            found = session->GetCachedObjects(kind, catalog, schema, name, cached.GetAddressOf(), 0);
            // A read of all tables keeps only the rows of listed tables: one never listed is read alone.
            if (result == 0 && found == 100 && precache &&
                state.listed[kind].count(CSessionObjectCache::MakeKey(4, 0, m_catalog, m_schema, m_name)) ==
                    0)
                result = MVDBReadTablePart(session, kind, m_catalog, m_schema, m_name, false);
            // The second read may have replaced the result, so the cache is asked once more. Only
            // 0 leads to a list here. A 100 is passed on as it is, unlike for kinds 17 to 20.
            if (result == 0)
            {
                found = session->GetCachedObjects(kind, catalog, schema, name, cached.GetAddressOf(), 0);
                if (found == 100)
                {
                    // A read of all tables found nothing for this one: it has none of that kind.
                    IMVDBPtr<CMVDBUnknownList> empty(new CMVDBUnknownList());
                    session->AddObjectsToCache(kind, catalog, schema, name, empty.Get());
                    found = session->GetCachedObjects(kind, catalog, schema, name, cached.GetAddressOf(), 0);
                }
                result = found < 0 ? found : 0;
                if (result == 0)
                    *list = cached.Detach();
            }
        }
        else if (GetTablePartReaderTraits(kind) != nullptr)
        {
            // These products are read by row queries. The list returned is empty whether or not
            // rows came; once cached, it marks the kind as read.
            result = ReadTablePartRows(kind);
            if (result == 0 || result == 100)
            {
                IMVDBPtr<CMVDBUnknownList> empty(new CMVDBUnknownList());
                session->AddObjectsToCache(kind, catalog, schema, name, empty.Get());
                result =
                    empty->QueryInterface(MVDBListId<IMVDBUnknown>::Get(), reinterpret_cast<void**>(list));
            }
        }
        else
            result = -4;
        const long elapsed = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
        LogTraceF("\nFINISHED Read Table %s (result: %d, %ld msec)", kindName.c_str(), result, elapsed);
    }
    catch (int code)
    {
        // Readers may throw a plain integer code, which becomes the result. Anything else that is
        // thrown counts as -1.
        result = code;
    }
    catch (...)
    {
        result = -1;
    }
    // Failures are recorded too, thrown ones included. The next call then returns the same code
    // early, unless a list has entered the cache by then.
    SetReadStructureStatus(kind, result);
    return result;
}

// The kind selects the query class, and the column names are chosen for the connected product's
// version. A kind without a row query gives -4, the code get_Objects also uses for a kind it
// cannot read.
int CODBCTableInfo::ReadTablePartRows(int32_t kind)
{
    CODBCDatabaseSession* session = Session();
    if (session == nullptr)
        return -1;
    const std::list<std::string> names = TablePartRowQueryColumnNames(kind, session->GetDbmsVersion());
    switch (kind)
    {
    case 21:
        return ReadObjects<CODBCPrimaryKeyQuery>(kind, names);
    case 22:
        return ReadObjects<CODBCForeignKeyQuery>(kind, names);
    case 24:
        return ReadObjects<CODBCUniqueConstraintQuery>(kind, names);
    case 25:
        return ReadObjects<CODBCCheckConstraintQuery>(kind, names);
    case 26:
        return ReadObjects<CODBCCommentQuery>(kind, names);
    case 29:
        return ReadObjects<CODBCRuleBindingQuery>(kind, names);
    case 30:
        return ReadObjects<CODBCDefaultBindingQuery>(kind, names);
    case 32:
        return ReadObjects<CODBCIndexQuery>(kind, names);
    default:
        return -4;
    }
}

// Works in one pass over the source text, so an ampersand that it writes is not escaped again:
// "a<b&c" becomes "a&lt;b&amp;c". The apostrophe is escaped twice on purpose of the output form,
// so one XML parse leaves the text "&apos;" in its place.
std::string CODBCTableInfo::EscapeXmlParamText(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '\'':
            out += "&amp;apos;";
            break;
        case '"':
            out += "&quot;";
            break;
        // XML 1.0 allows neither this character nor 0x10. The form feed is dropped, and the other
        // is replaced by a marker word so that its place is kept.
        case '\x0C':
            break;
        case '>':
            out += "&gt;";
            break;
        case '\x10':
            out += "MIGRAVA_DATA_LINK_ESCAPE_REPLACER";
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace
{

// The stylesheet resource of each kind of table part.
int32_t PartStylesheet(int32_t kind)
{
    static const std::map<int32_t, int32_t> stylesheets = {
        {24, 304}, {25, 305}, {26, 306}, {29, 307}, {30, 311}};
    // 0 means that the kind has no stylesheet, and both callers that test for it then return -1.
    const auto sheet = stylesheets.find(kind);
    return sheet != stylesheets.end() ? sheet->second : 0;
}

// Rule and default bindings of SQL Server mark their line breaks in the rows text.
bool MarksLineBreaks(int32_t dbms, int32_t kind)
{
    return dbms == MVDB_DB_MSSQL && (kind == 29 || kind == 30);
}

} // namespace

// Turns rows in XML text into table parts. Kinds with a builder in code are parsed and handed to
// BuildPartObjects, the others run through their stylesheet. A kind with neither gives -1, as do a
// null text and a missing session.
int CODBCTableInfo::CreateObjects(int32_t kind, const char* xmlText)
{
    MV_PROFILE_SCOPE("CODBCTableInfo::CreateObjects");
    CODBCDatabaseSession* session = Session();
    if (xmlText == nullptr || session == nullptr)
        return -1;
    if (BuildsTablePartObjects(kind))
        return BuildPartObjects(kind, xml::CreateXMLDocument(xmlText));
    if (PartStylesheet(kind) == 0)
        return -1;
    try
    {
        std::string rows = xmlText;
        if (MarksLineBreaks(session->GetDbmsVersion().primary.DbmsType, kind))
        {
            const std::string marker = kind == 29 ? "__rule_end_del__" : "__default_end_del__";
            // Line breaks come raw from a row query and as character references from a row item.
            std::string replaced;
            // With kind 29, "a\nb&#10;c" becomes "a__rule_end_del__b__rule_end_del__c". A
            // reference is five characters long: four are skipped here and the fifth by the loop's
            // own step.
            for (size_t at = 0; at < rows.size(); ++at)
            {
                if (rows[at] == '\n')
                    replaced += marker;
                else if (rows.compare(at, 5, "&#10;") == 0)
                {
                    replaced += marker;
                    at += 4;
                }
                else
                    replaced += rows[at];
            }
            rows = replaced;
        }
        // The text is captured by reference, which holds because the loader runs before this call
        // returns.
        return RunPartStylesheet(kind, [&rows](xml::XMLTransformer& transformer)
                                 { return transformer.LoadInput(rows, ""); });
    }
    catch (...)
    {
        return -1;
    }
}

// The same two ways as for text, but from a document that is already parsed, which saves writing
// it out and parsing it again.
int CODBCTableInfo::CreateObjectsFromRows(int32_t kind, std::shared_ptr<xmlDoc> rows)
{
    MV_PROFILE_SCOPE("CODBCTableInfo::CreateObjectsFromRows");
    CODBCDatabaseSession* session = Session();
    if (!rows || session == nullptr)
        return -1;
    if (BuildsTablePartObjects(kind))
        return BuildPartObjects(kind, rows);
    if (PartStylesheet(kind) == 0)
        return -1;
    // Line break markers can only be put into text, so these kinds are refused with -3. The
    // overload that takes XML text handles them.
    if (MarksLineBreaks(session->GetDbmsVersion().primary.DbmsType, kind))
        return -3;
    try
    {
        return RunPartStylesheet(kind, [&rows](xml::XMLTransformer& transformer)
                                 { return transformer.SetInputDocument(rows); });
    }
    catch (...)
    {
        return -1;
    }
}

// Describes the table to the builder by object id, schema and stored name. An unparsable text
// arrives here as a null document and gives -1, and exceptions end here as -1 too.
int CODBCTableInfo::BuildPartObjects(int32_t kind, const std::shared_ptr<xmlDoc>& rows)
{
    if (!rows)
        return -1;
    TablePartTarget target;
    target.info = Session();
    ::GetParam(this, "ObjectID", &target.tableId);
    target.schema = m_schema;
    target.name = m_name;
    // Installed before the build starts, so that names met on the way are normalized by this
    // session's rules.
    SetDatabaseInfoIdentifierNormalizer(&NormalizeSessionIdentifier);
    try
    {
        return BuildTablePartObjects(kind, rows.get(), target);
    }
    catch (...)
    {
        return -1;
    }
}

int CODBCTableInfo::RunPartStylesheet(int32_t kind, const std::function<bool(xml::XMLTransformer&)>& load)
{
    CODBCDatabaseSession* session = Session();
    int32_t id = 0;
    ::GetParam(this, "ObjectID", &id);
    SetDatabaseInfoIdentifierNormalizer(&NormalizeSessionIdentifier);
    // The transformer comes from the session and may have served another table before. The reset
    // below clears it ahead of loading, so nothing of an earlier run mixes with this one. Input,
    // parameters and transform then follow in that order, and the first step that fails ends the
    // chain with -1.
    std::shared_ptr<xml::XMLTransformer> transformer = session->GetTransformer(PartStylesheet(kind));
    if (!transformer)
        return -1;
    transformer->Reset();
    // Names reach the stylesheet as literal strings, never as XPath. The source's code name and
    // the table's stored name are passed, not asked of the session by each transform.
    if (!load(*transformer) || !transformer->SetTextParameter("object", std::to_string(id)) ||
        !transformer->SetTextParameter("tr_schema", m_schema) ||
        !transformer->SetTextParameter("tr_object", m_name) ||
        !transformer->SetTextParameter("source", DatabaseInfoSourceName(session)) ||
        (kind == 22 &&
         !transformer->SetTextParameter("table", DatabaseInfoNormalizedName(session, m_name))) ||
        !transformer->Transform(session->GetDatabaseInfoExtensions()))
        return -1;
    return 0;
}

// Takes a list that may hold rows of many tables and builds the parts of this one. The matching
// rows are joined into one document, so the parts are created in a single pass.
int CODBCTableInfo::CreateObjects(int32_t kind, IMVDBListT<IMVDBUnknown>* list)
{
    MV_PROFILE_SCOPE("CODBCTableInfo::CreateObjects");
    if (list == nullptr)
        return -1;
    CODBCDatabaseSession* session = Session();
    if (session == nullptr)
        return -1;
    // The list may have been walked before, for another table, so it is set back to its start.
    list->Reset();
    std::string rows;
    int result = 0;
    for (;;)
    {
        IMVDBPtr<IMVDBUnknown> item;
        result = list->get_Next(item.GetAddressOf());
        if (result < 0 || result == 100 || !item)
            break;
        IMVDBPtr<IMVDBExecuteDatabaseInfo> row;
        if (item->QueryInterface(IMVDBExecuteDatabaseInfo::GetIDI(), row.GetVoidAddressOf()) != 0)
            continue;
        char buffer[1024];
        unsigned length = 0;
        std::string rowSchema;
        std::string rowName;
        // A schema or name that cannot be read stays empty, and the row then matches only if this
        // table's own is empty too. The length is bounded by the buffer, so a missing terminator
        // cannot lead past it.
        if (row->get_Schema(buffer, sizeof(buffer), &length) == 0)
            rowSchema.assign(buffer, strnlen(buffer, sizeof(buffer)));
        if (row->get_Name(buffer, sizeof(buffer), &length) == 0)
            rowName.assign(buffer, strnlen(buffer, sizeof(buffer)));
        // An exact comparison, so names that differ only in case count as different tables.
        if (rowSchema != m_schema || rowName != m_name)
            continue;
        std::string xml;
        if (row->get_RowXml(xml) == 0)
            rows += xml;
    }
    if (result < 0)
        return result;
    if (!rows.empty())
    {
        // The rows are fragments without a common parent, and XML needs a single root, hence the
        // wrapping element. The empty list cached afterwards marks the kind as read for
        // get_Objects.
        CreateObjects(kind, ("<Result>" + rows + "</Result>").c_str());
        IMVDBPtr<CMVDBUnknownList> empty(new CMVDBUnknownList());
        session->AddObjectsToCache(kind, m_catalog.c_str(), m_schema.c_str(), m_name.c_str(), empty.Get());
    }
    // A complete walk ends with the list's own end code, so 100 is the normal result here and not
    // a failure.
    return result;
}

// ---- the table list ----

CODBCTableList::CODBCTableList(CODBCDatabaseSession* session) : ListBase(session)
{
    MV_PROFILE_SCOPE("CODBCTableList::CODBCTableList");
    // These are the positions of SQLTables: catalog, schema, name, type, remarks. A product's own
    // query has to deliver its columns in the same order, because both kinds of result are bound
    // alike.
    m_nCatalogCol = 1;
    m_nSchemaCol = 2;
    m_nNameCol = 3;
    m_colType.column = 4;
    m_colRemarks.column = 5;
}

// Products without an entry of their own fall back to plain tables.
std::string CODBCTableList::GetTableTypes(const DbmsDescriptor& d)
{
    const char* types = ::GetTableTypes(d.DbmsType, d.SubType);
    return types != nullptr ? types : "TABLE";
}

// Uses the product's own query if there is one and the SQLTables catalog function otherwise. An
// empty query text is the switch between the two.
int CODBCTableList::OpenCursor()
{
    MV_PROFILE_SCOPE("CODBCTableList::OpenCursor");
    try
    {
        const DbmsDescriptor d = m_pDatabaseSession->GetDbmsVersion().primary;
        if (d.DbmsType == MVDB_DB_INTERBASE || d.DbmsType == MVDB_DB_FIREBIRD)
            m_strObject = MVDBTrimRight(m_strObject);
        m_tableTypes = GetTableTypes(d);
        std::string query;
        // For this check views count as well, so VIEW joins the filter. The query text is left
        // empty, which forces the catalog function.
        if (m_bTemplateNameCheckCopy)
        {
            if (m_tableTypes.find("VIEW") == std::string::npos)
                m_tableTypes += ",VIEW";
        }
        else
            GetQuery(query);
        // Recorded before either path is taken. PostFetch checks row types only for catalog
        // function results.
        m_bCatalogFunction = query.empty();
        if (!query.empty())
            return ListBase::OpenCursor();
        // Catalog-function arguments are patterns, not SQL literals.
        const std::string catalog = m_strCatalog;
        std::string schema = m_strSchema.empty() ? m_pDatabaseSession->GetDefaultSchema() : m_strSchema;
        schema = MVDBEscapeCatalogPattern(GetSession(), schema);
        const std::string table = MVDBEscapeCatalogPattern(GetSession(), m_strObject);
        // A null schema means no restriction in SQLTables, while an empty string would ask for
        // tables that have no schema. The products below get null even if a schema is set.
        bool noSchema = schema.empty();
        switch (d.DbmsType)
        {
        case MVDB_DB_UNKNOWN:
        case MVDB_DB_ACCESS:
        case MVDB_DB_MySQL:
        case MVDB_DB_PERVASIVE:
        case MVDB_DB_EXCEL:
        case MVDB_DB_FOXPRO:
        case MVDB_DB_LOTUS_NOTES:
        case MVDB_DB_INTERBASE:
        case MVDB_DB_FIREBIRD:
            noSchema = true;
            break;
        default:
            break;
        }
        const auto arg = [](const std::string& text)
        { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())); };
        // Reads the statement handle and the type filter at the time of the call. The retry below
        // can therefore run the same lambda with a new statement and a shorter filter.
        const auto call = [&]()
        {
            return Api()->SQLTables(m_hStatement, catalog.empty() ? nullptr : arg(catalog),
                                    catalog.empty() ? 0 : SQL_NTS, noSchema ? nullptr : arg(schema),
                                    noSchema ? 0 : SQL_NTS, arg(table), SQL_NTS, arg(m_tableTypes), SQL_NTS);
        };
        if (call() >= 0)
            return 0;
        // A driver that refuses the type filter is asked for plain tables on a fresh statement.
        m_tableTypes = m_bTemplateNameCheckCopy ? "TABLE,VIEW" : "TABLE";
        // The failed statement is given up before a new one is allocated, so the retry does not
        // inherit its state.
        FreeStatement();
        if (AllocateCursor() < 0 || call() < 0)
        {
            OnSQLError("Open cursor failed.");
            return -1;
        }
        return 0;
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

// The base class binds the catalog, schema and name first. Its result is passed on if the two
// extra columns bind without an exception.
int CODBCTableList::BindColumns()
{
    MV_PROFILE_SCOPE("CODBCTableList::BindColumns");
    const int result = CODBCObjectList::BindColumns();
    if (result < 0)
        return result;
    try
    {
        BindText(m_colType.column, m_colType.value, 128, &m_colType.indicator);
        BindText(m_colRemarks.column, m_colRemarks.value, 128, &m_colRemarks.indicator);
        return result;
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

// Must run before each row is fetched. A driver may leave a bound buffer untouched for a null, and
// the text of the previous row would then show up in this one.
int CODBCTableList::PreFetch()
{
    MV_PROFILE_SCOPE("CODBCTableList::PreFetch");
    m_colType.EmptyValue();
    m_colRemarks.EmptyValue();
    m_typeText.clear();
    m_remarksText.clear();
    return CODBCObjectList::PreFetch();
}

// Sorts out rows that are no user tables and stores the list when it ends. Of the results, 0 keeps
// the row, 1 marks it as one to leave out, 100 is the end and a negative code is an error.
int CODBCTableList::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCTableList::PostFetch");
    // The object list records and replays the row, this list's texts with it.
    int result = CODBCObjectList::PostFetch();
    if (result < 0)
        return result;
    const DbmsDescriptor d = m_pDatabaseSession->GetDbmsVersion().primary;
    if (result == 0)
    {
        // SQL Server's diagram storage appears among the user tables, so it is left out by name.
        if (d.DbmsType == MVDB_DB_MSSQL && MVDBTextEqualsNoCase(m_strRowSchema, "dbo") &&
            MVDBTextEqualsNoCase(m_strRowName, "dtproperties"))
            result = 1;
        if (d.DbmsType == MVDB_DB_ACCESS && MVDBTextEqualsNoCase(m_strRowName, "MSysTables"))
            result = 1;
        // SQLite keeps its own tables (sqlite_sequence, sqlite_stat1 ...) under a reserved prefix.
        std::string dbmsName;
        // SQLite has no product code of its own here, so it is known by its name text. The prefix
        // is compared first, and the name is asked for only when that matches.
        if (d.DbmsType == MVDB_DB_UNKNOWN && MVDBTextEqualsNoCase(m_strRowName.substr(0, 7), "sqlite_") &&
            m_pDatabaseSession->GetDbmsNameText(dbmsName) >= 0 && dbmsName == "SQLite")
            result = 1;
        m_typeText = m_colType.ValueText();
        m_remarksText = m_colRemarks.ValueText();
        // A driver that ignores the type filter: rows of other types are no tables.
        if (m_bCatalogFunction && result == 0)
        {
            bool asked = false;
            // The added comma closes the last entry: "TABLE,VIEW," is cut into TABLE and VIEW by
            // the same loop step. The comparison ignores case and blanks at the end of an entry.
            std::string types = m_tableTypes + ",";
            for (size_t at = 0, next = 0; (next = types.find(',', at)) != std::string::npos; at = next + 1)
                asked = asked || MVDBTextEqualsNoCase(MVDBTrimRight(types.substr(at, next - at)), m_typeText);
            if (!asked)
                result = 1;
        }
    }
    if (d.DbmsType == MVDB_DB_INTERBASE || d.DbmsType == MVDB_DB_FIREBIRD)
    {
        m_strObject = MVDBTrimRight(m_strObject);
        // These sources can pad names with blanks, which would break later comparisons.
        m_strRowName = MVDBTrimRight(m_strRowName);
    }
    // The end of the rows is the moment when the list is complete, so only then is it cached. The
    // key is the catalog, schema and name as asked for: an empty schema stays empty, although
    // OpenCursor may have searched the default one.
    if (result == 100)
    {
        int length = 0;
        m_pItems->get_Length(&length);
        const std::string schemaText = m_strSchema.empty() ? std::string("\"\", ") : m_strSchema + ", ";
        LogTraceF("\n\tAdding TableList (%s%s) length = %d to cache", schemaText.c_str(), m_strObject.c_str(),
                  length);
        m_pDatabaseSession->AddObjectsToCache(0, m_strCatalog.c_str(), m_strSchema.c_str(),
                                              m_strObject.c_str(), m_pItems.Get());
    }
    return result;
}

int CODBCTableList::CreateItem(IMVDBObjectInfo** out)
{
    MV_PROFILE_SCOPE("CODBCTableList::CreateItem");
    return ListBase::CreateItem(out);
}

// Type and remarks follow the base class's data in this order, and the reading overload must take
// them back in the same order. A null stream is accepted and writes nothing.
int CODBCTableList::Serialize(ICacheOutputStream* out)
{
    if (out == nullptr)
        return 0;
    CODBCObjectList::Serialize(out);
    WriteString(*out, m_typeText);
    WriteString(*out, m_remarksText);
    return 0;
}

int CODBCTableList::Serialize(ICacheInputStream* in)
{
    // A cache without a section for this list's key is no error: 0 is returned and the fields stay
    // as they were.
    if (in == nullptr || !in->FindSection(GetListKey().c_str()))
        return 0;
    CODBCObjectList::Serialize(in);
    ReadString(*in, m_typeText);
    ReadString(*in, m_remarksText);
    return 0;
}
