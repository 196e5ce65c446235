// The ODBC database session: environment and connections, choice of back-end, statements,
// driver errors, direct execution, catalog switch, data source list, query selection, and the
// object cache and object loading.
#include "CODBCDatabaseSession.h"

#include "CODBCObjectInfos.h"
#include "CODBCSystemTableQuery.h"
#include "CODBCTemplateList.h"
#include "SessionStatements.h"

#include "ConnectionText.h"
#include "DatabaseApiOpt.h"
#include "DatabaseApiInformixCISAM.h"
#include "DbmsCatalog.h"
#include "DbmsIdentification.h"
#include "IdentifierRules.h"
#include "MVDBMain.h"
#include "MVProfile.h"
#include "ObjectKinds.h"
#include "XMLOptionReader.h"

#include <cstring>
#include <vector>

#include <strings.h>

namespace
{

// The longest connection text handed to the driver manager (its own buffer holds 2048 bytes).
constexpr size_t kMaxConnectionText = 2000;

// The ODBC calls declare their input text as non-const, so the const is cast away for them. The
// result points into the string itself, so the string must stay alive and unchanged for as long as
// the call uses it; callers therefore pass named strings.
SQLCHAR* Sql(const std::string& text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str()));
}

// A ".dsn" file with a section MIGRAVA describes a folder of C-ISAM files: that back-end reads its
// SOURCE_FOLDER and says what is wrong with it, instead of the driver manager's "Can't open lib".
bool HasMigravaSection(const std::string& path)
{
    // The section names arrive as one block, each ended by a zero, with an empty name after the
    // last one.
    std::vector<char> names(8192, '\0');
    const unsigned size =
        GetPrivateProfileSectionNames(names.data(), static_cast<unsigned>(names.size()), path.c_str());
    // Each step jumps over a name and its zero. With the names "A" and "MIGRAVA" the walk looks at
    // offset 0, then at 2, where it matches. It ends at the returned size or at an empty name, and
    // case is ignored.
    for (size_t at = 0; at < size && names[at] != '\0'; at += strlen(&names[at]) + 1)
        if (strcasecmp(&names[at], "MIGRAVA") == 0)
            return true;
    return false;
}

} // namespace

CDatabaseSession::CDatabaseSession() {}

// Answers for the two database info interfaces and the session interface itself, and leaves other
// ids to the base class. As usual for this call, the caller owns the reference added here and must
// release it.
int CDatabaseSession::QueryInterface(const char* id, void** out)
{
    MV_PROFILE_SCOPE("CDatabaseSession::QueryInterface");
    if (out == nullptr)
        return -1;
    *out = nullptr;
    // One pointer serves all three ids. A void pointer carries no type, so the cast to
    // IMVDBDatabaseSession has to happen before the address is stored: the address of that base
    // need not be the address of this object.
    if (MVDBIdEquals(id, IMVDBDatabaseInfo::GetIDI()) || MVDBIdEquals(id, IMVDBDatabaseInfo2::GetIDI()) ||
        MVDBIdEquals(id, IMVDBDatabaseSession::GetIDI()))
    {
        *out = static_cast<IMVDBDatabaseSession*>(this);
        AddRef();
        return 0;
    }
    return CDatabaseInfoT::QueryInterface(id, out);
}

int CDatabaseSession::GetDatabaseName(char* buffer, unsigned size, unsigned* length)
{
    return CopyStringOut(m_databaseName, buffer, size, length);
}

int CDatabaseSession::GetDbmsName(char* buffer, unsigned size, unsigned* length)
{
    return CopyStringOut(m_dbmsName, buffer, size, length);
}

int CDatabaseSession::GetTableTerm(char* buffer, unsigned size, unsigned* length)
{
    return CopyStringOut(m_tableTerm, buffer, size, length);
}

// The log is set through a global function, so it is not tied to this one session; the same goes
// for the profiler below.
int CDatabaseSession::set_Log(ILog* log)
{
    SetGlobalLog(log);
    return 0;
}

int CDatabaseSession::set_Profiler(IProfiler* profiler)
{
    SetGlobalProfiler(profiler);
    return 0;
}

// Hands out the error object with a reference of its own, which the caller releases. When no error
// object is set the call still returns 0 and the pointer is null, so callers must test the pointer
// and not only the code.
int CDatabaseSession::get_ErrorInfo(IMVDBErrorInfo** errorInfo)
{
    if (errorInfo == nullptr)
        return -4;
    *errorInfo = m_errorInfo.Get();
    if (*errorInfo != nullptr)
        (*errorInfo)->AddRef();
    return 0;
}

int CDatabaseSession::set_ErrorInfo(IMVDBErrorInfo* errorInfo)
{
    m_errorInfo = errorInfo;
    return 0;
}

// Reads the case rule for quoted identifiers, or 0 when the call leaves the value unset. Adding to
// and searching the object cache both pass this value, so that names are treated alike on both
// sides.
int32_t CDatabaseSession::QuotedCase()
{
    int32_t value = 0;
    get_QuotedIdentifierCase(&value);
    return value;
}

int CDatabaseSession::AddObjectsToCache(int32_t kind, const char* first, const char* second,
                                        const char* third, IMVDBListT<IMVDBUnknown>* list)
{
    return m_objectCache.AddObjectsToCache(QuotedCase(), kind, first, second, third, list);
}

int CDatabaseSession::FindCachedObjects(int32_t kind, const char* first, const char* second,
                                        const char* third, IMVDBListT<IMVDBUnknown>** list, int32_t flags)
{
    return m_objectCache.FindCachedObjects(QuotedCase(), kind, first, second, third, list, flags);
}

int CDatabaseSession::GetCachedObjects(int32_t kind, const char* first, const char* second, const char* third,
                                       IMVDBListT<IMVDBUnknown>** list, int32_t flags)
{
    return FindCachedObjects(kind, first, second, third, list, flags);
}

// This base version answers from the object cache alone. Any result of the search other than 0
// goes back to the caller unchanged, with the list left null.
int CDatabaseSession::get_Objects(int32_t kind, const char* catalog, const char* schema, const char* name,
                                  IMVDBListT<IMVDBObjectInfo>** list, int32_t flags)
{
    if (list == nullptr)
        return -4;
    *list = nullptr;
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
    const int found = GetCachedObjects(kind, catalog, schema, name, cached.GetAddressOf(), flags);
    if (found != 0)
        return found;
    // The cache holds plain IMVDBUnknown items; the view presents them as a list of
    // IMVDBObjectInfo without building a second list. QueryInterface takes the reference that the
    // caller receives, so the view outlives the local pointer.
    IMVDBPtr<CCachedObjectList> view(new CCachedObjectList(cached.Get()));
    return view->QueryInterface(MVDBListId<IMVDBObjectInfo>::Get(), reinterpret_cast<void**>(list));
}

// Finds or makes the object for a kind, schema and name and returns its ObjectID. The cache is
// asked first and only its first match is used; otherwise a new object is made, marked and put
// into the cache, so that the next call with the same names finds it. 0 is returned when no object
// can be made or when it has no ObjectID.
int CDatabaseSession::CreateObject(const char* kindName, const char* schema, const char* name, int32_t flags)
{
    const int32_t kind = MVDBIdentifierStringToType(kindName != nullptr ? kindName : "");
    IMVDBPtr<IMVDBObjectInfo> object;
    try
    {
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
        // The catalog is given as an empty text both here and when the new object is added below.
        // The two must agree, or an object added by one call would not be found by the next.
        if (GetCachedObjects(kind, "", schema, name, cached.GetAddressOf(), 0) == 0 && cached)
        {
            IMVDBPtr<IMVDBUnknown> item;
            if (cached->get_Next(item.GetAddressOf()) == 0 && item)
                item->QueryInterface(IMVDBObjectInfo::GetIDI(), object.GetVoidAddressOf());
        }
    }
    catch (const std::exception& error)
    {
        // The cache is a shortcut: without it the object is made anew below.
        LogTraceF("\nThe cached object %s.%s could not be read: %s", schema != nullptr ? schema : "",
                  name != nullptr ? name : "", error.what());
    }
    catch (...)
    {
        LogTraceF("\nThe cached object %s.%s could not be read", schema != nullptr ? schema : "",
                  name != nullptr ? name : "");
    }
    if (!object)
    {
        if (create_new_object(object.GetAddressOf(), kind) < 0 || !object)
            return 0;
        object->set_Schema(schema != nullptr ? schema : "");
        object->set_Name(name != nullptr ? name : "");
        const std::string xmlName = kindName != nullptr ? kindName : "";
        ::SetParam(object.Get(), "XMLName", &xmlName);
        // Bit 1 of the flags marks an object as created by the translator. It is looked at only
        // for a new object: one that came from the cache keeps the parameters it already has.
        if ((flags & 1) != 0)
        {
            const bool created = true;
            ::SetParam(object.Get(), "TargetObjectCreatedInTranslator", &created);
        }
        // The cache takes lists, so the single new object is wrapped in a list of one item.
        IMVDBPtr<CMVDBUnknownList> single(new CMVDBUnknownList());
        single->Add(static_cast<IMVDBUnknown*>(object.Get()));
        AddObjectsToCache(kind, "", schema, name, single.Get());
    }
    int32_t id = 0;
    ::GetOption<int>(object.Get(), "ObjectID", &id);
    return id;
}

int CDatabaseSession::AddIdentifierTarget(int32_t kind, const char* first, const char* schema,
                                          const char* name, const char* fourth, const char* target)
{
    return m_objectCache.AddIdentifierTarget(QuotedCase(), kind, first, schema, name, fourth, target);
}

int CDatabaseSession::GetIdentifierTarget(int32_t kind, const char* first, const char* schema,
                                          const char* name, const char* fourth, std::string& target)
{
    return m_objectCache.GetIdentifierTarget(QuotedCase(), kind, first, schema, name, fourth, target);
}

// The Sybase flag is passed when a type is added and again when it is looked up. Both calls take
// it from m_dbmsVersion, so the product should be known before the first type is stored.
int CDatabaseSession::AddIdentifierType(const char* name, const char* type)
{
    return m_objectCache.AddIdentifierType(name, type, m_dbmsVersion.primary.DbmsType == MVDB_DB_SYBASE);
}

int CDatabaseSession::GetIdentifierType(const char* name, std::string& type)
{
    return m_objectCache.GetIdentifierType(name, type, m_dbmsVersion.primary.DbmsType == MVDB_DB_SYBASE);
}

// Derives the default schema from the login name and the product. On SQL Server and Sybase only
// the login "sa" gives one, "dbo", while on Oracle, DB2, SAP HANA, HiRDB and Informix the schema
// is the user name. So user "app" gives "app" on Oracle, before the case is adjusted, and nothing
// on SQL Server. Without a user name the schema stays empty.
void CDatabaseSession::BuildDefaultSchema()
{
    MV_PROFILE_SCOPE("CDatabaseSession::BuildDefaultSchema");
    m_defaultSchema.clear();
    if (m_userName.empty())
        return;
    const int32_t dbms = m_dbmsVersion.primary.DbmsType;
    if ((dbms == MVDB_DB_MSSQL || dbms == MVDB_DB_SYBASE) && strcasecmp(m_userName.c_str(), "sa") == 0)
        m_defaultSchema = "dbo";
    else if (dbms == MVDB_DB_ORA || dbms == MVDB_DB_DB2 || dbms == MVDB_DB_SAP_HANA ||
             dbms == MVDB_DB_HIRDB || dbms == MVDB_DB_INFORMIX)
        m_defaultSchema = m_userName;
    // The login may be typed in any case, so the schema is brought to the case that the server's
    // identifier rules ask for.
    m_defaultSchema = NormalizeIdentifierCase(m_defaultSchema, GetIdentifierInfo(), nullptr);
}

CODBCDatabaseSession::CODBCDatabaseSession()
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::CODBCDatabaseSession");
    Initialize();
}

// Closes what is still open. Disconnect catches what its steps throw, so a failing driver call
// does not throw out of the destructor.
CODBCDatabaseSession::~CODBCDatabaseSession()
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::~CODBCDatabaseSession");
    Disconnect();
}

// Sets the handles to their null values, which the other methods test to learn what is open. It
// frees nothing, so calling it with an open connection would lose the handles.
int CODBCDatabaseSession::Initialize()
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::Initialize");
    m_hdbc = SQL_NULL_HDBC;
    m_hFreeDbc = SQL_NULL_HDBC;
    m_henv = SQL_NULL_HENV;
    // The plain ODBC back-end serves until AllocateConnect replaces it with the one ApiFactory
    // picks for the connection name.
    m_api = std::make_shared<CDatabaseApiODBC>();
    m_inputStream = nullptr;
    m_outputStream = nullptr;
    return 0;
}

int CODBCDatabaseSession::get_DbmsVersion(DB_VERSION_INFO* version)
{
    if (version == nullptr)
        return -1;
    *version = m_dbmsVersion;
    return 0;
}

// Only the pointer is kept, so the stream still belongs to the caller and must live as long as the
// session may use it.
int CODBCDatabaseSession::SetInputStream(std::istream* stream)
{
    m_inputStream = stream;
    return 0;
}

int CODBCDatabaseSession::GetInputStream(std::istream** stream)
{
    if (stream == nullptr)
        return -4;
    *stream = m_inputStream;
    return 0;
}

int CODBCDatabaseSession::SetOutputStream(std::ostream* stream)
{
    m_outputStream = stream;
    return 0;
}

int CODBCDatabaseSession::GetOutputStream(std::ostream** stream)
{
    if (stream == nullptr)
        return -4;
    *stream = m_outputStream;
    return 0;
}

// Allocates the ODBC environment, which has to exist before a connection can be allocated or the
// data sources listed. Connect, AllocateStatement and GetODBCInfo call it when m_henv is null.
int CODBCDatabaseSession::InitializeEnv()
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::InitializeEnv");
    SQLHANDLE env = SQL_NULL_HANDLE;
    if (GetApi()->SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env) != SQL_SUCCESS)
        return -1;
    // Stored before the version is set: if that next call fails, Disconnect still finds the handle
    // and frees it.
    m_henv = env;
    // The driver manager refuses to allocate connections on an environment whose ODBC version has
    // not been declared, so this follows directly on the allocation.
    if (GetApi()->SQLSetEnvAttr(m_henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                                0) != SQL_SUCCESS)
        return -1;
    return 0;
}

// Frees the environment. ODBC refuses this while connections on it are still allocated, which is
// why Disconnect calls it last. The handle is forgotten whether or not the call succeeds.
int CODBCDatabaseSession::UnInitializeEnv()
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::UnInitializeEnv");
    GetApi()->SetDbmsVersion(m_dbmsVersion);
    const SQLRETURN result = GetApi()->SQLFreeHandle(SQL_HANDLE_ENV, m_henv);
    m_henv = SQL_NULL_HENV;
    return result == SQL_SUCCESS ? 0 : -1;
}

// Picks the back-end by the connection name. A factory set for tests comes before everything else;
// then a ".dsn" file with the MIGRAVA section, the name "FIXED", and finally ODBC for every other
// name, including ".dsn" files without that section.
std::shared_ptr<CDatabaseApi> CODBCDatabaseSession::ApiFactory(const std::string& name)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::ApiFactory");
    if (m_apiFactoryForTests)
        return m_apiFactoryForTests(name);
    // The name is tested first, so that no file is read for an ordinary data source name.
    if (name.find(".dsn") != std::string::npos && HasMigravaSection(name))
        return std::make_shared<CDatabaseApiInformixCISAM>();
    if (name == "FIXED")
        return std::make_shared<CDatabaseApiFake>();
    return std::make_shared<CDatabaseApiODBC>();
}

// Opens the main connection: environment, connection handle, general information, option defaults,
// then the transaction mode. A failing step throws an int, and the handler below closes whatever
// was already opened, so a failed call leaves no half-open session.
int CODBCDatabaseSession::Connect()
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::Connect");
    try
    {
        // A connection still open is closed first, so that no handle is lost.
        if (m_hdbc != SQL_NULL_HDBC || m_hFreeDbc != SQL_NULL_HDBC)
            Disconnect();
        m_hdbc = SQL_NULL_HDBC;
        m_hFreeDbc = SQL_NULL_HDBC;
        m_connectName = m_connectSource;
        m_completedConnection.clear();
        int result = 0;
        // The environment may already exist without a connection, for instance after GetODBCInfo
        // has listed the data sources; it is then used again.
        if (m_henv == SQL_NULL_HENV)
            result = InitializeEnv();
        if (result < 0)
            throw result;
        m_hdbc = AllocateConnect(m_connectName, m_catalogName, m_userName, m_password);
        if (m_hdbc == SQL_NULL_HDBC)
            throw -1;
        // LoadOptionDefaults and the choice of transaction mode below both read m_dbmsVersion, so
        // the general information is loaded before them.
        result = LoadGeneralInfo();
        if (result < 0)
            throw result;
        LoadOptionDefaults(m_dbmsVersion.primary.DbmsType);
        const DbmsDescriptor& d = m_dbmsVersion.primary;
        // For these products autocommit is switched off: statements then run inside a transaction
        // that stays open until it is committed or rolled back. For DB2 this holds only for
        // subtype 0.
        if ((d.DbmsType == MVDB_DB_DB2 && d.SubType == 0) || d.DbmsType == MVDB_DB_HIRDB ||
            d.DbmsType == MVDB_DB_SAP_HANA)
        {
            const SQLRETURN rc = GetApi()->SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT,
                                                             reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                                                             SQL_IS_UINTEGER);
            if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            {
                // The message has to be read before the throw, because Disconnect frees the handle
                // that carries it.
                OnSQLError("Connecting error.", SQL_NULL_HSTMT, m_hdbc);
                throw -1;
            }
        }
        // A handle with all bits set counts as not connected, just as a null one does.
        const bool connected = m_hdbc != SQL_NULL_HDBC && m_hdbc != reinterpret_cast<SQLHDBC>(~uintptr_t(0));
        ::SetOption<bool>(this, "IsConnected", &connected);
        return 0;
    }
    catch (int code)
    {
        Disconnect();
        // Callers test for a negative result, so a thrown code of 0 or more is turned into -1.
        return code < 0 ? code : -1;
    }
    catch (...)
    {
        Disconnect();
        return -1;
    }
}

// Opens one connection and returns its handle, or the null handle after recording the error and
// freeing what was allocated. It serves the main connection as well as the extra ones that
// AllocateStatement opens, so it does not touch m_hdbc itself. It does replace m_api and sets
// m_streamsOnRequest anew each time.
SQLHDBC CODBCDatabaseSession::AllocateConnect(const std::string& name, const std::string& catalog,
                                              const std::string& user, const std::string& password)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::AllocateConnect");
    m_api = ApiFactory(name);
    // m_currentApi is a bare pointer that owns nothing. It must be moved whenever m_api is
    // replaced, or it would point to a back-end that may already be destroyed.
    m_currentApi = m_api.get();
    m_api->SetDbmsVersion(m_dbmsVersion);
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (m_api->SQLAllocConnect(m_henv, &dbc) < 0)
    {
        // There is no connection handle yet, so with both handles null the error is read from the
        // environment.
        OnSQLError("Can't create connection.", SQL_NULL_HSTMT, SQL_NULL_HDBC);
        return SQL_NULL_HDBC;
    }
    // From here on a name containing ".dsn" is taken as a file, and any other as a data source
    // known to the driver manager.
    const bool fileDsn = name.find(".dsn") != std::string::npos;
    int32_t product = MVDB_DB_UNKNOWN;
    if (!fileDsn)
    {
        // Nothing is connected yet, so the product can only be judged by the description of the
        // data source. A file data source has no entry to look up and stays unknown.
        const std::string description = GetDSNDescription();
        product = GetDbmsTypeFromName(description, description);
    }
    // For MySQL and Ingres the catalog is not set before connecting; SetCurCatalog switches it
    // later with a USE statement. A file data source counts as unknown here, so its catalog is set
    // in advance.
    const bool plainConnect = product == MVDB_DB_MySQL || product == MVDB_DB_INGRES;
    const std::string currentCatalog = plainConnect ? std::string() : catalog;
    SQLRETURN rc = SQL_SUCCESS;
    std::string streaming;
    if (!currentCatalog.empty())
    {
        // Given zero-terminated: the driver manager keeps a copy of exactly the given length for the
        // driver, and a driver that reads it as a C string would run past a copy without the zero.
        rc = m_api->SQLSetConnectAttr(dbc, SQL_ATTR_CURRENT_CATALOG, Sql(currentCatalog), SQL_NTS);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
        {
            OnSQLError("Connecting error.", SQL_NULL_HSTMT, dbc);
            m_api->SQLFreeConnect(dbc);
            return SQL_NULL_HDBC;
        }
    }
    if (!fileDsn)
    {
        // A data source is opened with SQLConnect for every product: the user name and the password
        // reach the driver as they are, where a connection text would have the driver parse them
        // (psqlODBC keeps the braces around a user name and decodes "+" and "%" in an unbraced password).
        // Without a user name the data source's own login applies.
        // A PostgreSQL data source that leaves UseDeclareFetch unset streams results, so that an
        // export keeps memory flat; the text holds the password and is never traced.
        streaming =
            product == MVDB_DB_POSTGRESQL ? StreamingConnectionText(name, user, password) : std::string();
        if (!streaming.empty())
        {
            SQLSMALLINT completedLength = 0;
            // With SQL_DRIVER_NOPROMPT the driver returns an error when something is missing from
            // the text, instead of opening a dialog that would block an unattended run.
            rc = m_api->SQLDriverConnect(dbc, nullptr, Sql(streaming), SQL_NTS, nullptr, 0, &completedLength,
                                         SQL_DRIVER_NOPROMPT);
        }
        else
        {
            // Without a user name null pointers are passed, and the password is left out too. An
            // empty text would be a login with an empty name, not a request for the data source's
            // own login.
            SQLCHAR* userText = user.empty() ? nullptr : Sql(user);
            SQLCHAR* passwordText = user.empty() ? nullptr : Sql(password);
            const SQLSMALLINT length = user.empty() ? 0 : SQL_NTS;
            rc = m_api->SQLConnect(dbc, Sql(name), SQL_NTS, userText, length, passwordText, length);
        }
    }
    else
    {
        // A file data source can only be named in a connection text: each value is braced when it
        // holds the text's syntax, so that nothing in it can add an attribute. The completed text
        // is for the driver only: it holds the password and is never traced.
        std::string text = "FILEDSN=" + BracedConnectionValue(name);
        if (!user.empty())
            text += ";UID=" + BracedConnectionValue(user) + ";PWD=" + BracedConnectionValue(password);
        // The driver manager aborts the process on a text past its buffer of 2048 bytes.
        if (text.size() > kMaxConnectionText)
        {
            const std::string why =
                "The connection text of the file data source, user name and password is " +
                std::to_string(text.size()) + " bytes long: the driver manager carries at most " +
                std::to_string(kMaxConnectionText) + ".";
            // No driver call has failed at this point, so the error object is built by hand, with
            // native error 0, instead of through OnSQLError.
            IMVDBPtr<IMVDBErrorInfo> info(new CMVDBErrorInfo(0, "Connecting error.", why.c_str()));
            m_errorInfo = info;
            LogTrace(("\n<<<<SQLError\n" + why + "\nConnecting error.\n>>>>\n").c_str());
            m_api->SQLFreeConnect(dbc);
            return SQL_NULL_HDBC;
        }
        SQLCHAR completed[1024] = {0};
        SQLSMALLINT completedLength = 0;
        rc = m_api->SQLDriverConnect(dbc, nullptr, Sql(text), SQL_NTS, completed, sizeof completed,
                                     &completedLength, SQL_DRIVER_NOPROMPT);
        // The last byte is set to zero in any case, so a driver that fills the whole buffer still
        // leaves a terminated text of at most 1023 bytes.
        completed[sizeof completed - 1] = 0;
        m_completedConnection = reinterpret_cast<const char*>(completed);
    }
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
    {
        // The error belongs to the connection handle, so it is read before that handle is freed.
        OnSQLError("Connecting error.", SQL_NULL_HSTMT, dbc);
        m_api->SQLFreeConnect(dbc);
        return SQL_NULL_HDBC;
    }
    // Only the statements that ask stream (the data query); catalog reads are cheaper without a
    // cursor. A driver without the switch streams every result, as the connection text asked.
    m_streamsOnRequest =
        !streaming.empty() &&
        SQL_SUCCEEDED(m_api->SQLSetConnectAttr(dbc, kDeclareFetchAttribute, nullptr, SQL_IS_INTEGER));
    // Without a cursor, a statement prepared on the server takes four round trips (parse,
    // describe, execute, deallocate) where the driver's own preparing takes one, as the cursor's did.
    if (m_streamsOnRequest && !DataSourceSets(name, "UseServerSidePrepare", "C8"))
        m_api->SQLSetConnectAttr(dbc, kServerSidePrepareAttribute, nullptr, SQL_IS_INTEGER);
    return dbc;
}

// Switches reading through a cursor on or off for the statements that follow on the main
// connection. It returns 1 only when the driver took the change, so a caller that gets 0 has
// nothing to switch back.
int CODBCDatabaseSession::StreamResults(bool stream)
{
    if (!m_streamsOnRequest || m_hdbc == SQL_NULL_HDBC)
        return 0;
    SQLPOINTER value = reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(stream ? 1 : 0));
    return SQL_SUCCEEDED(m_api->SQLSetConnectAttr(m_hdbc, kDeclareFetchAttribute, value, SQL_IS_INTEGER)) ? 1
                                                                                                          : 0;
}

// Walks the driver manager's list of data sources until a name equals m_connectName, ignoring
// case, and keeps the description found. While the description is empty, each call walks the list
// again.
std::string CODBCDatabaseSession::GetDSNDescription()
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::GetDSNDescription");
    if (!m_dsnDescription.empty())
        return m_dsnDescription;
    for (;;)
    {
        SQLCHAR name[256] = {0};
        SQLCHAR description[1024] = {0};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        const SQLRETURN rc = GetApi()->SQLDataSources(m_henv, SQL_FETCH_NEXT, name, 255, &nameLength,
                                                      description, 1023, &descriptionLength);
        if (rc < 0)
            LogTrace("\n\tSQLDataSources Not returned by driver.");
        // This ends the walk both at the end of the list and on an error.
        if (rc != SQL_SUCCESS)
            break;
        if (strcasecmp(reinterpret_cast<const char*>(name), m_connectName.c_str()) == 0)
        {
            m_dsnDescription = reinterpret_cast<const char*>(description);
            break;
        }
    }
    // Start the next walk at the top of the list.
    if (m_henv != SQL_NULL_HENV)
    {
        SQLCHAR name[256];
        SQLCHAR description[1024];
        SQLSMALLINT a = 0;
        SQLSMALLINT b = 0;
        // The position in the list belongs to the environment, and after the end has been reported
        // the next read starts at the first entry. If B was found in a list of A, B and C, this
        // loop reads C, meets the end, and the next walk starts at A.
        while (GetApi()->SQLDataSources(m_henv, SQL_FETCH_NEXT, name, 255, &a, description, 1023, &b) ==
               SQL_SUCCESS)
        {
        }
    }
    return m_dsnDescription;
}

// Closes the main connection, the spare one and the environment, in that order, because each
// depends on what is freed after it. It may be called at any time, also twice or after a failed
// Connect: null handles are passed over.
int CODBCDatabaseSession::Disconnect()
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::Disconnect");
    int result = 0;
    // Runs one closing action and traces how it went. An exception is caught here, so one failing
    // step does not keep the later ones from running; it only makes the final result -1. Return
    // codes of the ODBC calls do not count as failures.
    auto step = [&result](const char* begin, const char* error, const std::function<void()>& action)
    {
        LogTraceF("%s", begin);
        try
        {
            action();
            LogTraceF("OK");
        }
        catch (...)
        {
            LogTraceF("Failed%s", error);
            result = -1;
        }
    };
    if (m_hdbc != SQL_NULL_HDBC)
    {
        step("\nGet SQLDisconnect(m_hdbc) begin...", "\nSQLDisconnect(m_hdbc) error",
             [this] { GetApi()->SQLDisconnect(m_hdbc); });
        step("\nGet SQLFreeConnect(m_hdbc) begin...", "\nSQLFreeConnect(m_hdbc) error",
             [this] { GetApi()->SQLFreeConnect(m_hdbc); });
    }
    if (m_hFreeDbc != SQL_NULL_HDBC)
    {
        step("\nGet SQLDisconnect(m_hFreeDbc) begin...", "\nSQLDisconnect(m_hFreeDbc) error",
             [this] { GetApi()->SQLDisconnect(m_hFreeDbc); });
        step("\nGet SQLFreeConnect(m_hFreeDbc) begin...", "\nSQLFreeConnect(m_hFreeDbc) error",
             [this] { GetApi()->SQLFreeConnect(m_hFreeDbc); });
    }
    if (m_henv != SQL_NULL_HENV)
        step("\nGet UnInitializeEnv() begin...", "\nUnInitializeEnv() error", [this] { UnInitializeEnv(); });
    // Cleared even after a failed step, so that no later call uses or frees these handles a second
    // time.
    m_hdbc = SQL_NULL_HDBC;
    m_hFreeDbc = SQL_NULL_HDBC;
    // Without a connection there is no cursor to switch; AllocateConnect decides this again for
    // the next connection.
    m_streamsOnRequest = false;
    return result;
}

// Reads one driver error, stores it as the session's error object in place of the earlier one, and
// traces it with the call stack. The innermost handle given decides the source: the statement,
// else the connection, else the environment. Call it right after the failure, since another call
// on the same handle can discard the message.
void CODBCDatabaseSession::OnSQLError(const char* context, SQLHSTMT stmt, SQLHDBC dbc)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::OnSQLError");
    // An SQLSTATE has five characters; the sixth byte holds the zero.
    SQLCHAR state[6] = {0};
    SQLCHAR message[512] = {0};
    SQLINTEGER nativeError = 0;
    SQLSMALLINT length = 0;
    GetApi()->SQLError(m_henv, dbc, stmt, state, &nativeError, message, 511, &length);
    const char* text = reinterpret_cast<const char*>(message);
    IMVDBPtr<IMVDBErrorInfo> info(new CMVDBErrorInfo(nativeError, context, text));
    m_errorInfo = info;
    const std::string trace = std::string("\n<<<<SQLError\n") + text + "\n" +
                              (context != nullptr ? context : "") + "\n>>>>\n" + GetProfilerCallStack(10);
    LogTrace(trace.c_str());
}

// Returns a new statement handle, or the null handle on any failure. For most products the
// statement runs on the main connection. On SQL Server each statement gets a connection of its
// own, recorded in m_statementConnections so that FreeStatement can find it again.
SQLHSTMT CODBCDatabaseSession::AllocateStatement()
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::AllocateStatement");
    try
    {
        if (m_hdbc == SQL_NULL_HDBC)
        {
            // Disconnect also frees the environment, so after it both the environment and the
            // connection have to be opened anew.
            if (m_henv == SQL_NULL_HENV && InitializeEnv() < 0)
                return SQL_NULL_HSTMT;
            m_hdbc = AllocateConnect(m_connectName, m_catalogName, m_userName, m_password);
            if (m_hdbc == SQL_NULL_HDBC)
                return SQL_NULL_HSTMT;
            const std::string warning =
                "Warning - Querying database after closing connection\n" + GetProfilerCallStack(10);
            LogTrace(warning.c_str());
        }
        SQLHDBC dbc = m_hdbc;
        const bool ownConnection = m_dbmsVersion.primary.DbmsType == MVDB_DB_MSSQL;
        if (ownConnection)
        {
            // The spare connection is used only when no catalog is chosen, because AllocateConnect
            // applies the catalog while connecting and a spare one may have been opened with
            // another.
            if (m_hFreeDbc != SQL_NULL_HDBC && m_catalogName.empty())
            {
                dbc = m_hFreeDbc;
                // Emptying the slot hands the connection over to this statement, so that no second
                // statement can take it as well.
                m_hFreeDbc = SQL_NULL_HDBC;
            }
            else
            {
                dbc = AllocateConnect(m_connectName, m_catalogName, m_userName, m_password);
                if (dbc == SQL_NULL_HDBC)
                    return SQL_NULL_HSTMT;
            }
        }
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        if (GetApi()->SQLAllocStmt(dbc, &stmt) < 0)
        {
            OnSQLError("Allocate statement failed.", SQL_NULL_HSTMT, dbc);
            // A connection opened or taken for this statement is closed here, since nothing else
            // refers to it. The shared main connection stays open for other statements.
            if (ownConnection)
            {
                GetApi()->SQLDisconnect(dbc);
                GetApi()->SQLFreeConnect(dbc);
            }
            return SQL_NULL_HSTMT;
        }
        if (ownConnection)
            m_statementConnections[stmt] = dbc;
        return stmt;
    }
    catch (...)
    {
        return SQL_NULL_HSTMT;
    }
}

// Drops the statement and then deals with its own connection, if it has one. One such connection
// is kept as a spare, which saves the next statement a login. If two SQL Server statements are
// freed in turn and the slot was empty, the first leaves its connection there and the second has
// its connection closed.
void CODBCDatabaseSession::FreeStatement(SQLHSTMT stmt)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::FreeStatement");
    try
    {
        GetApi()->SQLFreeStmt(stmt, SQL_DROP);
        const auto found = m_statementConnections.find(stmt);
        // A statement that is not in the map ran on the main connection, which must stay open.
        if (found == m_statementConnections.end())
            return;
        if (m_hFreeDbc == SQL_NULL_HDBC)
            m_hFreeDbc = found->second;
        else
        {
            GetApi()->SQLDisconnect(found->second);
            GetApi()->SQLFreeConnect(found->second);
        }
        m_statementConnections.erase(found);
    }
    catch (const std::exception& error)
    {
        // Called from destructors: the failure is traced, not thrown.
        LogTraceF("\nFreeing a statement failed: %s", error.what());
    }
    catch (...)
    {
        LogTraceF("\nFreeing a statement failed");
    }
}

// Runs one statement as a list that yields no items; the result rows are not read.
int CODBCDatabaseSession::ExecuteDirect(const char* sql)
{
    // A script's statement may return a large result: it is read in blocks where the connection
    // streams on request, as every statement was before.
    const bool streamed = StreamResults(true) == 1;
    const int result = SessionExecuteDirect(this, sql);
    // Catalog reads that follow run without a cursor again.
    if (streamed)
        StreamResults(false);
    return result;
}

int CODBCDatabaseSession::set_DbmsVersion(const DB_VERSION_INFO* version)
{
    if (version == nullptr)
        return -1;
    SetDbmsType(*version);
    return 0;
}

// The version is kept here, in the back-end and in the default schema derived from it, so a change
// should go through this method. The schema is built last because it reads the new m_dbmsVersion.
void CODBCDatabaseSession::SetDbmsType(const DB_VERSION_INFO& version)
{
    m_dbmsVersion = version;
    if (m_api)
        m_api->SetDbmsVersion(version);
    BuildDefaultSchema();
}

// Fills the list with pairs, a name followed by its description: two data sources give four
// strings. It needs no connection, only an environment, which is made if missing. An empty list
// with result 0 means that nothing could be read.
int CODBCDatabaseSession::GetODBCInfo(std::vector<std::string>& list)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::GetODBCInfo");
    list.clear();
    if (m_henv == SQL_NULL_HENV)
    {
        const int result = InitializeEnv();
        if (result < 0)
            return result;
    }
    // Starting with SQL_FETCH_FIRST gives the whole list, wherever an earlier walk on this
    // environment stopped.
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;)
    {
        SQLCHAR name[32] = {0};
        SQLCHAR description[256] = {0};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        const SQLRETURN rc = GetApi()->SQLDataSources(m_henv, direction, name, 32, &nameLength, description,
                                                      256, &descriptionLength);
        // A name or description that was cut to fit its buffer is reported as success with
        // information, and the entry is still taken.
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        list.emplace_back(reinterpret_cast<const char*>(name));
        list.emplace_back(reinterpret_cast<const char*>(description));
        direction = SQL_FETCH_NEXT;
    }
    return 0;
}

// Changes the catalog in the way each product allows; a null or empty name goes back to the
// initial catalog. Products that are not handled here return 0 with nothing changed.
int CODBCDatabaseSession::SetCurCatalog(const char* catalog)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::SetCurCatalog");
    try
    {
        const std::string name = catalog != nullptr && *catalog != '\0' ? catalog : m_initialCatalog;
        const DbmsDescriptor& d = m_dbmsVersion.primary;
        if (d.DbmsType == MVDB_DB_MSSQL)
        {
            // No statement is sent: the name is only kept, and AllocateStatement applies it when
            // it opens the connection of the next statement.
            m_catalogName = name;
            return 0;
        }
        if ((d.DbmsType == MVDB_DB_SYBASE && d.SubType == 1) || d.DbmsType == MVDB_DB_MySQL ||
            d.DbmsType == MVDB_DB_INGRES)
        {
            // The catalog is an identifier: delimited, so its text cannot extend the statement.
            std::string open = GetIdentifierOpenQuote(m_dbmsVersion);
            std::string close = GetIdentifierCloseQuote(m_dbmsVersion);
            // If no opening quote is known for the product, double quotes are used on both sides.
            if (open.empty())
                open = close = "\"";
            const std::string sql = "USE " + DelimitIdentifier(name, open, close);
            return ExecuteDirect(sql.c_str());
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

// Moves a MySQL session to the database that a name refers to. For other products, and for an
// empty name, a pattern or the current database, it does nothing and returns 0.
int CODBCDatabaseSession::UseNamedDatabase(const std::string& name)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::UseNamedDatabase");
    if (m_dbmsVersion.primary.DbmsType != MVDB_DB_MySQL)
        return 0;
    const std::string database = UnquoteIdentifier(name);
    // A pattern names no one database.
    if (database.empty() || database.find_first_of("%*") != std::string::npos || database == m_databaseName)
        return 0;
    // The driver's own way to change the database (its "USE" statement text is read past its end).
    std::string value = database;
    if (!SQL_SUCCEEDED(GetApi()->SQLSetConnectAttr(m_hdbc, SQL_ATTR_CURRENT_CATALOG, value.data(),
                                                   static_cast<SQLINTEGER>(value.size()))))
    {
        // The error is only traced here and m_errorInfo is left alone, so the session's last error
        // object stays as it was.
        SQLCHAR state[8] = {};
        SQLCHAR message[512] = {};
        SQLINTEGER native = 0;
        GetApi()->SQLError(m_henv, m_hdbc, SQL_NULL_HSTMT, state, &native, message, sizeof message, nullptr);
        LogTraceF("\nERROR: Changing to database %s: %s %s", database.c_str(), reinterpret_cast<char*>(state),
                  reinterpret_cast<char*>(message));
        return -1;
    }
    // Changed only after the driver has accepted the switch. CachedQuery hands this name to the
    // query builder, and after a failure it must still name the database really in use.
    m_databaseName = database;
    return 0;
}

// Asks the builder for a query text and makes m_currentApi the back-end that can run it. With
// cached system tables the cached form is asked for first; if there is none, the builder is asked
// again for the source's form. So ask may run twice, and it must query the builder on each call
// and not return a text made earlier.
std::string CODBCDatabaseSession::CachedQuery(const std::function<std::string()>& ask)
{
    m_queryBuilder.SetDatabaseName(m_databaseName);
    m_queryBuilder.SetVersionInfo(m_dbmsVersion);
    if (!m_cachedApi)
        return ask();
    m_queryBuilder.CachedMode = 1;
    std::string query = ask();
    if (!query.empty())
    {
        // Query and back-end have to change together: a text written for the cached copies must
        // not go to the source, nor the other way round.
        m_currentApi = m_cachedApi.get();
        return query;
    }
    m_queryBuilder.CachedMode = 0;
    query = ask();
    m_currentApi = m_api.get();
    return query;
}

int CODBCDatabaseSession::GetQuery(std::string& query, int queryType, const char* table, const char* refTable,
                                   const char* colName, const char* refColName)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::GetQuery");
    // The builder takes strings, and making a std::string from a null pointer is undefined, so
    // null becomes an empty text.
    auto text = [](const char* s) { return std::string(s != nullptr ? s : ""); };
    query = CachedQuery(
        [&] {
            return m_queryBuilder.GetQuery(queryType, text(table), text(refTable), text(colName),
                                           text(refColName));
        });
    return 0;
}

int CODBCDatabaseSession::GetQuery(std::string& query, int queryType, const char* schemaPattern,
                                   const char* objectPattern, bool withBody)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::GetQuery");
    // The option is read on each call, so a target chosen after connecting is taken into account.
    // It stays empty when the option is not set.
    std::string target;
    ::GetOption<std::string>(this, "targetDbmsName", &target);
    m_queryBuilder.SetTargetDbmsName(target);
    const std::string schema = schemaPattern != nullptr ? schemaPattern : "";
    const std::string object = objectPattern != nullptr ? objectPattern : "";
    query = CachedQuery([&] { return m_queryBuilder.GetQuery(queryType, schema, object, withBody); });
    return 0;
}

int CODBCDatabaseSession::GetQuery(std::string& query, int queryType, const char* typeName)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::GetQuery");
    const std::string name = typeName != nullptr ? typeName : "";
    query = CachedQuery([&] { return m_queryBuilder.GetQuery(queryType, name); });
    return 0;
}

// The third argument has no name because it is not used: the text depends only on the query type,
// object kind, patterns and body flag.
std::string CODBCDatabaseSession::GetQuery(int queryType, int objectKind, const std::string&,
                                           const std::string& schemaPattern, const std::string& objectPattern,
                                           bool withBody)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::GetQuery");
    return CachedQuery(
        [&]
        { return m_queryBuilder.GetQuery(queryType, objectKind, schemaPattern, objectPattern, withBody); });
}

std::string CODBCDatabaseSession::GetQuery(int queryType, const std::string& schemaPattern,
                                           const std::string& objectPattern, const std::string& columnPattern,
                                           bool withBody)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::GetQuery");
    return CachedQuery(
        [&] {
            return m_queryBuilder.GetQuery(queryType, schemaPattern, objectPattern, columnPattern, withBody);
        });
}

std::string CODBCDatabaseSession::GetQuery(int queryType, const QueryParameters& parameters)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::GetQuery");
    m_queryBuilder.SetDatabaseName(m_databaseName);
    m_queryBuilder.SetVersionInfo(m_dbmsVersion);
    m_queryBuilder.SetDriverDescription(m_driverDescription);
    std::string target;
    ::GetOption<std::string>(this, "targetDbmsName", &target);
    m_queryBuilder.SetTargetDbmsName(target);
    // Once the system tables are cached, a list with a cached script reads the copies.
    return CachedQuery([&] { return m_queryBuilder.GetQuery(queryType, parameters, true); });
}

// Returns the definitions directly from the builder without going through CachedQuery, so
// m_currentApi is not changed. CacheSystemTables uses them to learn what to copy.
std::vector<QueryDefinition> CODBCDatabaseSession::GetQueries(int queryType)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::GetQueries");
    m_queryBuilder.SetDatabaseName(m_databaseName);
    m_queryBuilder.SetVersionInfo(m_dbmsVersion);
    return m_queryBuilder.GetQueries(queryType);
}

// The cast is not checked at run time. It relies on m_cachedApi holding a CDatabaseApiOpt, which
// is what CacheSystemTables stores there; before that the result is null.
CDatabaseApiOpt* CODBCDatabaseSession::GetCachedApi()
{
    return static_cast<CDatabaseApiOpt*>(m_cachedApi.get());
}

// Copies the system tables into a CDatabaseApiOpt, after which CachedQuery prefers query texts
// that read the copies. A second call returns 0 at once. When the builder has no definitions for
// this product the result is 100, and the session goes on reading the source.
int CODBCDatabaseSession::CacheSystemTables()
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::CacheSystemTables");
    try
    {
        if (m_cachedApi)
            return 0;
        LogTrace("\n\nCaching system tables...");
        const std::vector<QueryDefinition> queries = GetQueries(MVDB_QUERY_SELECT_SYSTEMTABLE);
        if (queries.empty())
            return 100;
        auto cached = std::make_shared<CDatabaseApiOpt>();
        cached->SetDbmsVersion(m_dbmsVersion);
        cached->SQLConnect(SQL_NULL_HDBC, nullptr, 0, nullptr, 0, nullptr, 0);
        m_cachedApi = cached;
        // The copies are read from the source.
        m_currentApi = m_api.get();
        for (const QueryDefinition& query : queries)
            CacheSystemTable(this, query);
        LogTrace("\nSystem tables caching finished.\n");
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

// Returns -1 for any result other than 0, so a failed count can be told from an empty table, which
// gives 0.
long CODBCDatabaseSession::GetTableRowCount(const char* table)
{
    int64_t count = 0;
    return SessionGetTableRowCount(this, table, &count) == 0 ? static_cast<long>(count) : -1;
}

// Runs a query that covers many tables once, splits its answer by table, and serves later calls
// with the same query text from the map. For a hundred tables asked one after another with one
// text, the database is queried once.
int CODBCDatabaseSession::ExecuteTableQueryCached(const char* query, const char* table, std::string& result)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::ExecuteTableQueryCached");
    const std::string key = query != nullptr ? query : "";
    auto found = m_tableQueryRows.find(key);
    if (found == m_tableQueryRows.end())
    {
        std::string answer;
        const int code = ExecuteDatabaseQuery(key.c_str(), answer);
        // A failed query is not stored, so the next call tries it again; the same goes for an
        // answer that cannot be split.
        if (code < 0)
        {
            result = answer;
            return code;
        }
        std::map<std::string, std::string> tables;
        if (!SplitTableRows(answer, tables))
        {
            result = "<Error/>";
            return -1;
        }
        found = m_tableQueryRows.emplace(key, std::move(tables)).first;
    }
    // The split answer is XML, so the table name is escaped in the same way before it is looked
    // up. A table without rows is no error: it gets an empty result and 0.
    const auto rows = found->second.find(EscapeBodyXmlText(table != nullptr ? table : ""));
    result = rows != found->second.end() ? rows->second : "<Result></Result>";
    return 0;
}

int CODBCDatabaseSession::ExecuteDatabaseQuery(const char* query, std::string& result)
{
    return SessionExecuteDatabaseQuery(this, query, result);
}

int CODBCDatabaseSession::GetProcedureCallObject(MVDBProcedureCall* call)
{
    return SessionGetProcedureCallObject(this, call);
}

int CODBCDatabaseSession::CallProcedure(MVDBProcedureCall call, std::string& result)
{
    return SessionCallProcedure(this, call, result);
}

// A result of 1 from CreateODBCObjectInfo passes the kind on to the base class; any other result,
// including an error, is final.
int CODBCDatabaseSession::create_new_object(IMVDBObjectInfo** object, int32_t kind)
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::create_new_object");
    const int result = CreateODBCObjectInfo(this, kind, object);
    return result == 1 ? CDatabaseSession::create_new_object(object, kind) : result;
}

// Where the base class answers from the cache alone, this version hands the request to
// SessionGetObjects.
int CODBCDatabaseSession::get_Objects(int32_t kind, const char* catalog, const char* schema, const char* name,
                                      IMVDBListT<IMVDBObjectInfo>** list, int32_t flags)
{
    bool useOdbcFunctions = false;
    ::GetParam(this, "USE_ODBC_FUNCTIONS", &useOdbcFunctions);
    m_queryBuilder.UseOdbcFunctions = !useOdbcFunctions;
    return SessionGetObjects(this, kind, catalog, schema, name, list, flags, nullptr);
}

int CODBCDatabaseSession::get_Objects(int32_t kind, const char* names, IMVDBListT<IMVDBObjectInfo>** list,
                                      int32_t flags)
{
    return SessionGetNamedObjects(this, kind, names, list, flags);
}

int CODBCDatabaseSession::get_DataTypes(IMVDBListT<IMVDBDataTypeInfo>** list)
{
    return SessionGetDataTypes(this, list);
}
