// The C-ISAM back-end: a folder of Informix SE data files served through a private SQLite
// database. Connecting copies the system tables into it; a user table is copied on first use.
#pragma once

#include "DatabaseApi.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The statement handle of the C-ISAM back-end; SQLAllocStmt hands out its address.
class CISAMStatementHandle
{
public:
    CISAMStatementHandle() = default;
    virtual ~CISAMStatementHandle();
    CISAMStatementHandle(const CISAMStatementHandle&) = delete;
    CISAMStatementHandle& operator=(const CISAMStatementHandle&) = delete;

    virtual SQLRETURN SQLBindCol(SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value, SQLLEN bufferLength,
                                 SQLLEN* indicator);
    virtual SQLRETURN SQLNumResultCols(SQLSMALLINT* count);
    virtual SQLRETURN SQLDescribeCol(SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameMax,
                                     SQLSMALLINT* nameLength);
    virtual SQLRETURN SQLColAttribute(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                                      SQLSMALLINT bufferLength, SQLSMALLINT* length, SQLLEN* number);

    // Prepares text on the database (a negative length reads to the terminating zero); the
    // statement keeps the database open while it lives.
    SQLRETURN SQLPrepare(const std::shared_ptr<sqlite3>& db, const char* text, int length);
    // Steps the statement and fills the bound columns: 0 for a row, 100 at the end, -1 on error.
    SQLRETURN SQLFetch();
    // Stores column (from 1) of the row the last fetch gave, converted as a bound column is; a
    // text or binary value that does not fit comes in pieces (SQL_SUCCESS_WITH_INFO, then the
    // rest, then SQL_NO_DATA), as ODBC's SQLGetData gives them.
    SQLRETURN GetData(SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER buffer, SQLLEN length,
                      SQLLEN* indicator);
    // Starts the statement again at its first row; 0 or -1.
    SQLRETURN Reset();
    // Binds text to parameter index (from 1) of the prepared statement; 0 or -1.
    SQLRETURN BindParameter(int index, const std::string& text);
    // SQL_CLOSE: the cursor ends, the statement stays prepared for another execute.
    void Close();
    // SQL_UNBIND: every column binding is removed.
    void Unbind();
    // SQL_RESET_PARAMS: every parameter is null again.
    void ResetParameters();

private:
    SQLRETURN StoreColumn(int index, SQLSMALLINT type, char* buffer, int32_t size, SQLLEN* indicator);

    std::map<int16_t, SQLSMALLINT> m_types;
    std::map<int16_t, SQLPOINTER> m_buffers;
    std::map<int16_t, int32_t> m_lengths;
    std::map<int16_t, SQLLEN*> m_indicators;
    std::shared_ptr<sqlite3> m_db;
    std::shared_ptr<sqlite3_stmt> m_statement;
    bool m_onRow = false;           // the last fetch gave a row
    std::map<int, size_t> m_pieces; // bytes of a column's value SQLGetData gave for this row
};

class CDatabaseApiInformixCISAM : public CDatabaseApi
{
public:
    CDatabaseApiInformixCISAM() = default;
    ~CDatabaseApiInformixCISAM() override;

    SQLRETURN SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) override;
    SQLRETURN SQLExecute(SQLHSTMT stmt) override;
    SQLRETURN SQLFetch(SQLHSTMT stmt) override;
    SQLRETURN SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option) override;
    SQLRETURN SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count) override;
    SQLRETURN SQLColAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                              SQLSMALLINT bufferLength, SQLSMALLINT* length, SQLLEN* number) override;
    SQLRETURN SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                         SQLLEN bufferLength, SQLLEN* indicator) override;
    SQLRETURN SQLGetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                         SQLLEN bufferLength, SQLLEN* indicator) override;
    SQLRETURN SQLMoreResults(SQLHSTMT stmt) override;
    SQLRETURN SQLTables(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                        SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* type,
                        SQLSMALLINT typeLength) override;
    SQLRETURN SQLProcedures(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                            SQLSMALLINT schemaLength, SQLCHAR* procedure,
                            SQLSMALLINT procedureLength) override;
    SQLRETURN SQLColumns(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                         SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column,
                         SQLSMALLINT columnLength) override;
    SQLRETURN SQLGetTypeInfo(SQLHSTMT stmt, SQLSMALLINT type) override;
    SQLRETURN SQLError(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLCHAR* state, SQLINTEGER* nativeError,
                       SQLCHAR* message, SQLSMALLINT bufferLength, SQLSMALLINT* length) override;
    SQLRETURN SQLAllocConnect(SQLHENV env, SQLHDBC* dbc) override;
    SQLRETURN SQLSetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value,
                                SQLINTEGER length) override;
    SQLRETURN SQLConnect(SQLHDBC dbc, SQLCHAR* dsn, SQLSMALLINT dsnLength, SQLCHAR* user,
                         SQLSMALLINT userLength, SQLCHAR* password, SQLSMALLINT passwordLength) override;
    SQLRETURN SQLDrivers(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* description,
                         SQLSMALLINT descriptionMax, SQLSMALLINT* descriptionLength, SQLCHAR* attributes,
                         SQLSMALLINT attributesMax, SQLSMALLINT* attributesLength) override;
    SQLRETURN SQLFreeConnect(SQLHDBC dbc) override;
    SQLRETURN SQLAllocStmt(SQLHDBC dbc, SQLHSTMT* stmt) override;
    SQLRETURN SQLDriverConnect(SQLHDBC dbc, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                               SQLSMALLINT outMax, SQLSMALLINT* outLength, SQLUSMALLINT completion) override;
    SQLRETURN SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferLength,
                         SQLSMALLINT* length) override;
    SQLRETURN SQLDataSources(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT nameMax,
                             SQLSMALLINT* nameLength, SQLCHAR* description, SQLSMALLINT descriptionMax,
                             SQLSMALLINT* descriptionLength) override;
    SQLRETURN SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) override;
    SQLRETURN SQLDisconnect(SQLHDBC dbc) override;
    SQLRETURN SQLGetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                SQLINTEGER* length) override;
    SQLRETURN SQLAllocEnv(SQLHENV* env) override;
    SQLRETURN SQLFreeEnv(SQLHENV env) override;
    SQLRETURN SQLDescribeCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameMax,
                             SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                             SQLSMALLINT* nullable) override;
    SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) override;
    SQLRETURN SQLStatistics(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                            SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                            SQLUSMALLINT unique, SQLUSMALLINT reserved) override;
    SQLRETURN LoadDataToLocalBackEnd(std::string owner, std::string table) override;
    SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) override;
    SQLRETURN SQLSetEnvAttr(SQLHENV env, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) override;
    // No key catalog is copied: both answer SQL_ERROR with SQLSTATE IM001 (not supported).
    SQLRETURN SQLPrimaryKeys(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                             SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength) override;
    SQLRETURN SQLForeignKeys(SQLHSTMT stmt, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                             SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                             SQLSMALLINT) override;
    int SetDbmsVersion(DB_VERSION_INFO version) override;
    int GetApiType() override { return MVDB_API_INFORMIX_CISAM; }

    // Key SOURCE_FOLDER of section MIGRAVA of a data source file; throws -1 when it is empty.
    std::string GetSourceDir(const std::string& dataSourceFile);
    // The local name of a copied table: owner "." table as one double-quoted identifier.
    static std::string GetSQLiteTabName(const std::string& owner, const std::string& table);
    // "create table" of the local copy with each column's SQLite type.
    static std::string CreateDDL(const std::string& owner, const std::string& table,
                                 const std::vector<std::string>& names,
                                 const std::vector<std::string>& types);
    static std::string InformixToSQLiteType(const std::string& type);
    static std::string InformixToMVExtractType(const std::string& type, int length);

    // The path of the temporary database file (empty while not connected).
    const std::string& GetTempDbPath() const { return m_tempPath; }
    // The folder of the parser library that rewrites statements (empty: the library's own folder).
    static void SetParserFolder(const std::string& folder);

private:
    struct CopyColumn
    {
        std::string name;
        std::string type;      // Informix type name
        std::string fieldType; // data-file reader type
        int size = 0;          // bytes in the record
        int qualifier = 0;     // DATETIME and INTERVAL: their column length
    };

    // Reads base name + ".dat" of the source folder into the local table; 0 or -1.
    int LoadData(const std::string& owner, const std::string& table, const std::string& baseName,
                 const std::vector<CopyColumn>& columns);
    // Creates the local copy of a table and fills it; the copy is dropped again on failure.
    int CopyTable(const std::string& owner, const std::string& table, const std::string& baseName,
                  const std::vector<CopyColumn>& columns);
    // Parses and rewrites a statement so that qualified names match the local copies.
    std::string RewriteStatement(const std::string& text);
    // Rows of a local table; -1 when it cannot be counted.
    long CountRows(const std::string& localName);
    // Runs text on the local database; 0 or -1.
    int Execute(const std::string& text);
    SQLRETURN Fail(const char* operation, const std::string& reason = std::string());
    // A catalog call this back-end has no copy for: IM001, the call named.
    SQLRETURN NotSupported(const char* operation);
    // The live statement handed out as stmt; null for a handle never allocated or already dropped.
    CISAMStatementHandle* Handle(SQLHSTMT stmt) const;
    void ReleaseTempDb();

    std::string m_sourceFolder;
    std::string m_dataSourceName;
    std::shared_ptr<sqlite3> m_localDb;
    std::string m_tempPath;
    // Statements from SQLAllocStmt until SQL_DROP (or SQLFreeHandle); the back-end owns them.
    std::map<SQLHSTMT, std::unique_ptr<CISAMStatementHandle>> m_statements;
    std::string m_lastError;
    std::string m_lastState = "HY000";
    int m_lastErrorCode = 0;
    bool m_sourceListed = false;
    bool m_rewriteWarned = false;
    std::string m_stylesheet;
};
