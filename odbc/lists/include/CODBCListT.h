// The base of every list that reads metadata with one query on the session's connection: its
// statement and cursor life cycle, the catalog switch, the fetch loop that turns rows into items,
// the record and replay hooks, and the reports of failures into the session's error and trace.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "CMVDBUnknownList.h"
#include "CODBCDatabaseSession.h"
#include "CacheStreams.h"
#include "DbmsCatalog.h"
#include "IdentifierRules.h"
#include "MVDBMain.h"

// SQL_ATTR_CURRENT_CATALOG.
const SQLINTEGER MVDB_ATTR_CURRENT_CATALOG = 109;

// Case-insensitive comparison of two UTF-8 (or code-page) texts.
inline bool MVDBTextEqualsNoCase(const std::string& a, const std::string& b)
{
    return LowerCaseText(a) == LowerCaseText(b);
}

// The text with trailing white space removed.
inline std::string MVDBTrimRight(const std::string& text)
{
    const size_t end = text.find_last_not_of(" \t\r\n\f\v");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

template <class L, class I> class CODBCListT : public CMVDBListT<I>
{
public:
    using CMVDBListT<I>::Load;

    explicit CODBCListT(CODBCDatabaseSession* session)
        : m_pDatabaseSession(session), m_pItems(new CMVDBUnknownList())
    {
    }

    ~CODBCListT() override { FreeStatement(); }

    int get_Statistics(int* read, int* cached) override
    {
        if (read != nullptr)
            *read = m_nReadCount;
        if (cached != nullptr)
            *cached = m_nCachedCount;
        return 0;
    }

    // Does not rewind: the next get_Next continues after the last row fetched.
    int Reset() override { return 0; }

    int SetTemplateNameCheck(bool on) override
    {
        m_bTemplateNameCheck = on;
        return 0;
    }
    // Rows whose schema (when one was asked for) and name differ byte for byte from the request are
    // skipped: names are looked up exactly, never as patterns.
    void SetExactNameCheck(bool on) { m_bExactNameCheck = on; }

    int get_Next(I** item) override
    {
        if (item == nullptr)
            return -4;
        *item = nullptr;
        if (m_bEnded)
            return 100;
        try
        {
            for (;;)
            {
                int result = PreFetch();
                if (result < 0)
                    return result;
                const SQLRETURN code = Fetch();
                if (code < 0)
                {
                    OnSQLError("Fetching failed.");
                    return -1;
                }
                m_bNoData = code == SQL_NO_DATA;
                if (!NeedToCache())
                    continue;
                result = PostFetch();
                if (result < 0)
                    return result;
                if (result == 1)
                    continue;
                if (result == 100)
                {
                    m_bEnded = true;
                    return 100;
                }
                result = CreateItem(item);
                if (result < 0)
                    return result;
                if (result == 100)
                {
                    m_bEnded = true;
                    return 100;
                }
                if (result == 400 || *item == nullptr)
                {
                    *item = nullptr;
                    return 0;
                }
                m_pItems->Add(static_cast<IMVDBUnknown*>(*item));
                m_pItems->get_Length(&this->m_readCount);
                return 0;
            }
        }
        catch (const CCacheStreamError& error)
        {
            // A damaged record ends the list: no half-read row becomes an item.
            OnError(error.what());
            m_bEnded = true;
            if (*item != nullptr)
            {
                (*item)->Release();
                *item = nullptr;
            }
            return -1;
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

    int GetReadCount() const { return m_nReadCount; }
    CODBCDatabaseSession* GetSession() const { return m_pDatabaseSession.Get(); }
    // Items handed out by this list (one reference each).
    CMVDBUnknownList* GetItems() const { return m_pItems.Get(); }

    virtual int AllocateCursor()
    {
        if (!m_pDatabaseSession)
        {
            const std::string text =
                "AllocateCursor - m_pDatabaseSession == NULL\n" + GetProfilerCallStack(10);
            LogTrace(text.c_str());
            return -1;
        }
        // A statement still held is dropped before a new one is taken.
        FreeStatement();
        m_hStatement = m_pDatabaseSession->AllocateStatement();
        return m_hStatement == SQL_NULL_HSTMT ? -1 : 0;
    }

    virtual int Prepare(const std::string& query)
    {
        return Api()->SQLPrepare(m_hStatement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(query.c_str())),
                                 SQL_NTS);
    }

    virtual int Execute() { return Api()->SQLExecute(m_hStatement); }

    // Makes the catalog current for this list's statements; the previous one comes back when the
    // list lets its statement go.
    virtual int ChangeDatabase(const std::string& catalog)
    {
        if (catalog.empty())
            return -1;
        const DB_VERSION_INFO version = m_pDatabaseSession->GetDbmsVersion();
        SQLRETURN code = SQL_ERROR;
        // SQL Server statements run on connections of their own: "use" on the statement is scoped.
        const bool ownConnection = version.primary.DbmsType == MVDB_DB_MSSQL;
        const SQLHDBC dbc = m_pDatabaseSession->GetConnectionHandle();
        if (!ownConnection)
        {
            if (!m_bCatalogSwitched)
            {
                m_strSavedCatalog = CurrentCatalog(dbc);
                // Already there: no round trip to the server, and nothing to restore.
                if (!m_strSavedCatalog.empty() && m_strSavedCatalog == catalog)
                    return SQL_SUCCESS;
            }
            code =
                Api()->SQLSetConnectAttr(dbc, MVDB_ATTR_CURRENT_CATALOG, const_cast<char*>(catalog.c_str()),
                                         static_cast<SQLINTEGER>(catalog.size()));
            if (code >= 0)
            {
                m_bCatalogSwitched = !m_strSavedCatalog.empty();
                return code;
            }
        }
        const std::string use = UseStatement(catalog);
        code = static_cast<SQLRETURN>(Prepare(use));
        if (code < 0)
        {
            LogTraceF("\nINFO: '%s' prepare error.\n", use.c_str());
            return code;
        }
        code = static_cast<SQLRETURN>(Execute());
        if (code < 0)
            LogTraceF("\nINFO: '%s' execute error.\n", use.c_str());
        else
        {
            LogTraceF("\nINFO: '%s' executed successfully.\n", use.c_str());
            Api()->SQLFreeStmt(m_hStatement, SQL_CLOSE);
            m_bCatalogSwitched = !ownConnection && !m_strSavedCatalog.empty();
        }
        return code;
    }

    virtual int OpenCursor()
    {
        std::string typeName;
        GetTypeName(typeName);
        LogTraceF("\nOpen ODBC Cursor for %s...", typeName.c_str());
        const auto start = std::chrono::steady_clock::now();
        if (!m_pDatabaseSession)
        {
            const std::string text = "OpenCursor - m_pDatabaseSession == NULL\n" + GetProfilerCallStack(10);
            LogTrace(text.c_str());
            return -1;
        }
        int result = 0;
        try
        {
            m_pItems->Clear();
            const DbmsDescriptor d = m_pDatabaseSession->GetDbmsVersion().primary;
            if ((d.DbmsType == MVDB_DB_SYBASE && d.SubType == 1) || d.DbmsType == MVDB_DB_MySQL ||
                d.DbmsType == MVDB_DB_INGRES || d.DbmsType == MVDB_DB_MSSQL)
                ChangeDatabase(!m_strCatalog.empty() ? m_strCatalog
                                                     : m_pDatabaseSession->GetQueryDatabaseName());
            std::string query;
            GetQuery(query);
            if (query.empty())
            {
                OnError("Objects not supported.");
                LogTrace("\nINFO: Objects not supported.");
                return 300;
            }
            if (static_cast<SQLRETURN>(Prepare(query)) < 0)
            {
                OnSQLError("Prepare query failed.");
                LogTraceF("\nERROR: Failed query:\n%s\n", query.c_str());
                return -1;
            }
            if (static_cast<SQLRETURN>(Execute()) < 0)
            {
                OnSQLError("Execute query failed.");
                LogTraceF("\nERROR: Failed query:\n%s\n", query.c_str());
                result = -1;
            }
            else if (LogTraceWritten())
                DescribeColumns(query);
        }
        catch (int code)
        {
            result = code;
        }
        catch (...)
        {
            result = -1;
        }
        const long elapsed = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
        LogTraceF("\nFINISHED Open ODBC Cursor for %s (result: %d, %ld msec)", typeName.c_str(), result,
                  elapsed);
        return result;
    }

    // Closes the cursor and drops the statement.
    virtual int CloseCursor()
    {
        if (m_hStatement == SQL_NULL_HSTMT)
            return 0;
        int result = 0;
        if (Api()->SQLFreeStmt(m_hStatement, SQL_CLOSE) < 0)
        {
            OnSQLError("Free statement failed.");
            result = -1;
        }
        FreeStatement();
        return result;
    }

    virtual int FreeStatement()
    {
        if (m_hStatement == SQL_NULL_HSTMT || !m_pDatabaseSession)
            return 0;
        try
        {
            RestoreCatalog();
            m_pDatabaseSession->FreeStatement(m_hStatement);
            m_hStatement = SQL_NULL_HSTMT;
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

    virtual std::string& GetQuery(std::string& query) = 0;
    virtual int BindColumns() = 0;
    virtual int PreFetch() = 0;
    virtual int PostFetch() = 0;
    virtual bool NeedToCache() { return true; }
    // A keep-or-drop decision on a fetched row that depends on the session's cache: recorded with
    // the row and replayed from the record (the replaying session's cache differs, and a replayed
    // row's values come only after the decision).
    template <class F> bool RecordedDecision(F decide)
    {
        ICacheInputStream* in = GetCacheInputStream(GetSession());
        const bool keep = in != nullptr && in->FindSection(GetListKey().c_str()) ? ReadFlag(*in) : decide();
        if (ICacheOutputStream* out = GetCacheOutputStream(GetSession()))
            WriteFlag(*out, keep);
        return keep;
    }

    virtual SQLRETURN Fetch()
    {
        ICacheInputStream* in = GetCacheInputStream(GetSession());
        ICacheOutputStream* out = GetCacheOutputStream(GetSession());
        SQLRETURN code = SQL_NO_DATA;
        if (in != nullptr && in->FindSection(GetListKey().c_str()))
            code = ReadInt16(*in);
        else if (m_hStatement != SQL_NULL_HSTMT)
            code = Api()->SQLFetch(m_hStatement);
        if (out != nullptr)
            WriteInt16(*out, code);
        return code;
    }

    // The template-name and exact-name checks: 0 keep the row, 400 skip it.
    virtual int CreateItem(I** /*item*/)
    {
        if (m_bExactNameCheck)
        {
            if (!m_strSchema.empty() && m_strRowSchema != m_strSchema)
                return 400;
            if (m_strRowName != m_strObject)
                return 400;
        }
        if (!m_bTemplateNameCheck)
            return 0;
        if (!m_strSchema.empty() && !MVDBTextEqualsNoCase(m_strRowSchema, m_strSchema))
            return 400;
        return MVDBTextEqualsNoCase(m_strRowName, m_strObject) ? 0 : 400;
    }

    // The list's own row fields to the output stream.
    virtual int Serialize(ICacheOutputStream* /*out*/) { return 0; }
    // The list's own row fields from the input stream when it holds the list's section.
    virtual int Serialize(ICacheInputStream* in)
    {
        if (in != nullptr)
            in->FindSection(GetListKey().c_str());
        return 0;
    }

    virtual std::string& GetTypeName(std::string& name) = 0;
    // The object kind the list reads (part of its record key); -1 for lists of no kind.
    virtual int GetObjectKind() const { return -1; }
    // What tells two loads of this class with the same kind, catalog and patterns apart (the
    // statement a runner was given); empty when the query follows from those.
    virtual std::string GetListKeyText() const { return std::string(); }

    // Records and replays this list inside another list's section: a cursor read while that list
    // handles a row writes in its place, so the other list's record goes on unbroken.
    void SetRecordSection(const std::string& key) { m_strRecordKey = key; }

    // The section key of this list's record.
    std::string GetListKey()
    {
        if (!m_strRecordKey.empty())
            return m_strRecordKey;
        std::string typeName;
        GetTypeName(typeName);
        return MakeListCacheKey(typeName, GetObjectKind(), m_strCatalog, m_strSchema, m_strObject,
                                GetListKeyText());
    }

    // Allocates, opens and binds (or replays a recorded load).
    int Load()
    {
        ICacheInputStream* in = GetCacheInputStream(GetSession());
        ICacheOutputStream* out = GetCacheOutputStream(GetSession());
        const std::string key = GetListKey();
        int result = 0;
        m_bEnded = false;
        m_bNoData = false;
        if (out != nullptr && m_strRecordKey.empty())
            out->BeginSection(key.c_str());
        try
        {
            if (in != nullptr && in->FindSection(key.c_str()))
                result = ReadInt32(*in);
            else
            {
                result = AllocateCursor();
                if (result >= 0)
                    result = OpenCursor();
                if (result == 300)
                    FreeStatement();
                else if (result >= 0)
                    result = BindColumns();
                if (result < 0)
                    FreeStatement();
            }
        }
        catch (const CCacheStreamError& error)
        {
            OnError(error.what());
            result = -1;
            FreeStatement();
        }
        catch (int code)
        {
            result = code;
            FreeStatement();
        }
        catch (...)
        {
            result = -1;
            FreeStatement();
        }
        if (out != nullptr)
            WriteInt32(*out, result);
        return result;
    }

    void OnError(const char* message)
    {
        IMVDBPtr<IMVDBErrorInfo> info(new CMVDBErrorInfo(-1, message, ""));
        if (m_pDatabaseSession)
            m_pDatabaseSession->set_ErrorInfo(info.Get());
    }

    void OnSQLError(const char* message)
    {
        if (m_pDatabaseSession)
            m_pDatabaseSession->OnSQLError(message, m_hStatement, SQL_NULL_HDBC);
    }

protected:
    CDatabaseApi* Api() const { return m_pDatabaseSession->GetCurrentApi(); }

    // Binds one column as text; a refused bind reports "Bind column failed." and throws -1.
    void BindText(uint16_t column, char* buffer, SQLLEN size, SQLLEN* indicator)
    {
        if (Api()->SQLBindCol(m_hStatement, column, SQL_C_CHAR, buffer, size, indicator) < 0)
        {
            OnSQLError("Bind column failed.");
            throw -1;
        }
    }

    // Reads the whole value of an unbound column after a fetch: pieces are read until the driver
    // reports the last one (SQL_SUCCESS) or no more data. Answers the last code (negative: failed).
    SQLRETURN ReadLongColumn(uint16_t column, std::string& text, SQLLEN* totalIndicator)
    {
        text.clear();
        if (totalIndicator != nullptr)
            *totalIndicator = SQL_NULL_DATA;
        char piece[65536];
        for (int guard = 0; guard < 1000000; ++guard)
        {
            SQLLEN indicator = SQL_NULL_DATA;
            const SQLRETURN code =
                Api()->SQLGetData(m_hStatement, column, SQL_C_CHAR, piece, sizeof(piece), &indicator);
            if (code == SQL_NO_DATA)
                return SQL_SUCCESS;
            if (code < 0)
                return code;
            if (indicator == SQL_NULL_DATA)
                return SQL_SUCCESS;
            size_t got = strnlen(piece, sizeof(piece));
            if (code == SQL_SUCCESS && indicator >= 0 && static_cast<size_t>(indicator) < got)
                got = static_cast<size_t>(indicator);
            text.append(piece, got);
            if (totalIndicator != nullptr)
                *totalIndicator = static_cast<SQLLEN>(text.size());
            if (code == SQL_SUCCESS)
                return SQL_SUCCESS;
        }
        return SQL_ERROR;
    }

    IMVDBPtr<CODBCDatabaseSession> m_pDatabaseSession;
    SQLHSTMT m_hStatement = SQL_NULL_HSTMT;
    IMVDBPtr<CMVDBUnknownList> m_pItems;
    bool m_bTemplateNameCheck = false;
    bool m_bExactNameCheck = false;
    std::string m_strCatalog;
    std::string m_strSchema;
    std::string m_strObject;
    std::string m_strRowCatalog;
    std::string m_strRowSchema;
    std::string m_strRowName;
    int m_nReadCount = 0;
    int m_nCachedCount = 0;
    // The last fetch reported no more rows.
    bool m_bNoData = false;
    // get_Next answered 100: later calls answer 100 without fetching.
    bool m_bEnded = false;

private:
    std::string UseStatement(const std::string& catalog) const
    {
        const DB_VERSION_INFO version = m_pDatabaseSession->GetDbmsVersion();
        std::string open = GetIdentifierOpenQuote(version);
        std::string close = GetIdentifierCloseQuote(version);
        if (open.empty())
            open = close = "\"";
        return "use " + DelimitIdentifier(catalog, open, close);
    }

    std::string CurrentCatalog(SQLHDBC dbc)
    {
        char name[1024] = {0};
        SQLINTEGER length = 0;
        if (Api()->SQLGetConnectAttr(dbc, MVDB_ATTR_CURRENT_CATALOG, name, sizeof(name) - 1, &length) < 0)
            return std::string();
        return std::string(name, strnlen(name, sizeof(name)));
    }

    void RestoreCatalog()
    {
        if (!m_bCatalogSwitched)
            return;
        m_bCatalogSwitched = false;
        const SQLHDBC dbc = m_pDatabaseSession->GetConnectionHandle();
        if (Api()->SQLSetConnectAttr(dbc, MVDB_ATTR_CURRENT_CATALOG,
                                     const_cast<char*>(m_strSavedCatalog.c_str()),
                                     static_cast<SQLINTEGER>(m_strSavedCatalog.size())) >= 0)
            return;
        Api()->SQLFreeStmt(m_hStatement, SQL_CLOSE);
        if (static_cast<SQLRETURN>(Prepare(UseStatement(m_strSavedCatalog))) >= 0)
            Execute();
    }

    // Trace lines only; skipped while no trace is written, since describing a column can cost the
    // driver a catalog query of its own (psqlODBC reads the column's table for its type name).
    void DescribeColumns(const std::string& query)
    {
        LogTraceF("debug info: query:\n%s\n", query.c_str());
        SQLSMALLINT count = 0;
        if (Api()->SQLNumResultCols(m_hStatement, &count) != SQL_SUCCESS)
        {
            LogTraceF("debug info: SQLNumResultCols failed\n");
            return;
        }
        for (SQLUSMALLINT i = 1; i <= count; ++i)
        {
            SQLCHAR name[1024] = {0};
            SQLSMALLINT nameLength = 0;
            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            SQLSMALLINT nullable = 0;
            Api()->SQLDescribeCol(m_hStatement, i, name, 1023, &nameLength, &type, &size, &digits, &nullable);
            char typeName[1024] = {0};
            SQLSMALLINT typeLength = 0;
            if (Api()->SQLColAttribute(m_hStatement, i, SQL_DESC_TYPE_NAME, typeName, 1023, &typeLength,
                                       nullptr) != SQL_SUCCESS)
                LogTraceF("debug info: SQLDescribeCol %d failed\n", static_cast<int>(i));
            else
                LogTraceF(
                    "debug info: SQLDescribeCol %d: colname - %s, colsize - %d, type - %d, type name - %s\n",
                    static_cast<int>(i), reinterpret_cast<const char*>(name), static_cast<int>(size),
                    static_cast<int>(type), typeName);
        }
    }

    bool m_bCatalogSwitched = false;
    std::string m_strSavedCatalog;
    std::string m_strRecordKey;
};
