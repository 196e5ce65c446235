// Readers of stored code: views, procedures, functions, packages and triggers as complete DDL
// texts, with the small cursors that give the heads their parts (view columns, routine
// parameters and characteristics, trigger events and update columns).
#pragma once

#include <string>
#include <vector>

#include "CODBCAccessQueryText.h"
#include "CODBCObjectWithBodyListT.h"
#include "CODBCQueryRunners.h"
#include "IMVDBParamInfos.h"

// A cursor over one object's rows (schema and name), each column read whole as text after the
// fetch; the items, if any, come from the derived class.
class CODBCTextCursorList : public CODBCListT<IMVDBListT<IMVDBUnknown>, IMVDBUnknown>
{
public:
    typedef CODBCListT<IMVDBListT<IMVDBUnknown>, IMVDBUnknown> Base;
    using Base::Load;

    CODBCTextCursorList(CODBCDatabaseSession* session, int queryKind, const char* typeName);

    int Load(const char* schema, const char* object) override;
    int Load(const char* catalog, const char* schema, const char* object, bool withBody) override;
    std::string& GetQuery(std::string& query) override;
    std::string& GetTypeName(std::string& name) override
    {
        name = m_strTypeName;
        return name;
    }
    // Nothing is bound: the columns of the list's set are read after each fetch.
    int BindColumns() override { return 0; }
    int PreFetch() override;
    SQLRETURN Fetch() override;
    // Records and replays the row; 100 at the end of the rows, else the derived row check.
    int PostFetch() override;
    int CreateItem(IMVDBUnknown** item) override;
    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;

    // The text of a result column (1-based) of the current row; empty when not read.
    std::string Column(int column) const;
    int ColumnInt(int column) const;

protected:
    ~CODBCTextCursorList() override = default;
    DbmsDescriptor Product() const { return m_pDatabaseSession->GetDbmsVersion().primary; }
    // The result columns read for the product (1-based, ascending).
    virtual std::vector<int> ColumnsRead() const = 0;
    // 0 a row, 100 the end of the rows, judged on the current row.
    virtual int RowResult() = 0;

    int m_nQueryKind;
    std::string m_strTypeName;
    std::vector<std::string> m_values; // by result column, index 0 unused
};

// The column names of one view, in order (kind 10).
class CODBCViewColumnsList : public CODBCTextCursorList
{
public:
    explicit CODBCViewColumnsList(CODBCDatabaseSession* session)
        : CODBCTextCursorList(session, 10, "ViewColumnsList")
    {
    }
    int CreateItem(IMVDBUnknown** item) override;
    std::string GetColumnName() const { return m_strColumnName; }

protected:
    ~CODBCViewColumnsList() override = default;
    std::vector<int> ColumnsRead() const override { return {1, 2}; }
    int RowResult() override;

private:
    std::string m_strColumnName;
};

// Procedure parameters (kind 14): six texts per row for DB2 for i (no items), typed items for
// the other products (Interbase and Firebird).
class CODBCStoredProcedureParamsList : public CODBCTextCursorList
{
public:
    explicit CODBCStoredProcedureParamsList(CODBCDatabaseSession* session)
        : CODBCTextCursorList(session, 14, "StoredProcedureParamsList")
    {
    }
    int CreateItem(IMVDBUnknown** item) override;
    std::string GetParamMode() const { return Column(1); }
    std::string GetParamName() const { return m_strName; }
    std::string GetParamType() const { return Column(3); }
    std::string GetParamLength() const { return Column(4); }
    std::string GetParamPrecision() const { return Column(5); }
    std::string GetParamScale() const { return Column(6); }
    std::string GetFieldTypeName() const { return m_strFieldTypeName; }

protected:
    ~CODBCStoredProcedureParamsList() override = default;
    std::vector<int> ColumnsRead() const override { return {1, 2, 3, 4, 5, 6}; }
    int RowResult() override;

private:
    std::string m_strName;
    std::string m_strFieldTypeName;
};

// Function parameters (kind 16) by schema, name and specific name: name and type for the
// PostgreSQL family, mode, name, type, length, precision and scale for DB2 for i.
class CODBCFunctionParamsList : public CODBCTextCursorList
{
public:
    explicit CODBCFunctionParamsList(CODBCDatabaseSession* session)
        : CODBCTextCursorList(session, 16, "FunctionParamsList")
    {
    }
    using CODBCTextCursorList::Load;
    int Load(const char* schema, const char* object, const char* specificName);
    std::string& GetQuery(std::string& query) override;
    std::string GetListKeyText() const override { return m_strSpecificName; }
    std::string GetParamName() const;
    std::string GetParamType() const;
    std::string GetParamMode() const;
    std::string GetParamLength() const { return Column(4); }
    std::string GetParamPrecision() const { return Column(5); }
    std::string GetParamScale() const { return Column(6); }

protected:
    ~CODBCFunctionParamsList() override = default;
    std::vector<int> ColumnsRead() const override;
    int RowResult() override;

private:
    bool IsDb2ForI() const;
    std::string m_strSpecificName;
};

// Trigger event rows (kind 23): one item per event (PostgreSQL family; name, table and type code
// for Interbase and Firebird), the twelve trigger columns for DB2 for i (no items).
class CODBCTriggerParamsList : public CODBCTextCursorList
{
public:
    explicit CODBCTriggerParamsList(CODBCDatabaseSession* session);
    using CODBCTextCursorList::Load;
    // The rows of the trigger of that name on that table (any table when table is empty).
    int Load(const char* schema, const char* object, const char* table);
    std::string& GetQuery(std::string& query) override;
    std::string GetListKeyText() const override { return m_strTable; }
    int PreFetch() override;
    int CreateItem(IMVDBUnknown** item) override;
    // DB2 for i: the texts of result columns 3 to 12.
    std::string GetSystemTrigger(int index) const { return Column(3 + index); }
    std::string GetTriggerTypeText() const { return m_strTriggerType; }

protected:
    ~CODBCTriggerParamsList() override = default;
    std::vector<int> ColumnsRead() const override;
    int RowResult() override;

private:
    std::string m_strTriggerType;
    std::string m_strTable;
};

// The update columns of one DB2 for i trigger (kind 22).
class CODBCTriggerUpdateColumnsList : public CODBCTextCursorList
{
public:
    explicit CODBCTriggerUpdateColumnsList(CODBCDatabaseSession* session);
    std::string GetUpdateColumn() const { return Column(3); }

protected:
    ~CODBCTriggerUpdateColumnsList() override = default;
    std::vector<int> ColumnsRead() const override;
    int RowResult() override;
};

// Characteristics of a DB2 for i routine (kinds 18 and 19).
class CODBCFunctionParamsHeader : public CODBCAdditionalDatabaseQuery
{
public:
    explicit CODBCFunctionParamsHeader(CODBCDatabaseSession* session) : CODBCAdditionalDatabaseQuery(session)
    {
    }
    std::string& GetQuery(std::string& query) override;
    std::string& GetTypeName(std::string& name) override
    {
        name = "FunctionParamsHeader";
        return name;
    }

protected:
    ~CODBCFunctionParamsHeader() override = default;
};

class CODBCStoredProcedureHeader : public CODBCAdditionalDatabaseQuery
{
public:
    explicit CODBCStoredProcedureHeader(CODBCDatabaseSession* session) : CODBCAdditionalDatabaseQuery(session)
    {
    }
    std::string& GetQuery(std::string& query) override;
    std::string& GetTypeName(std::string& name) override
    {
        name = "StoredProcedureHeader";
        return name;
    }

protected:
    ~CODBCStoredProcedureHeader() override = default;
};

// Shared steps of the code-object lists.
template <int N, class C> class CODBCCodeObjectListT : public CODBCObjectWithBodyListT<N, C>
{
public:
    typedef CODBCObjectWithBodyListT<N, C> Base;
    explicit CODBCCodeObjectListT(CODBCDatabaseSession* session) : Base(session) {}

    // Interbase and Firebird pad names with blanks: trimmed before the rows are grouped. Teradata
    // rows carry the text alone: they belong to the requested object.
    SQLRETURN Fetch() override
    {
        const SQLRETURN code = Base::Fetch();
        const int32_t dbms = Product().DbmsType;
        if (dbms == MVDB_DB_TERADATA && this->m_bLoadBody && (N == 6 || N == 7) &&
            (code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO))
        {
            std::snprintf(this->m_szSchema, sizeof(this->m_szSchema), "%s", this->m_strSchema.c_str());
            std::snprintf(this->m_szName, sizeof(this->m_szName), "%s", this->m_strObject.c_str());
        }
        if (dbms == MVDB_DB_INTERBASE || dbms == MVDB_DB_FIREBIRD)
        {
            const std::string name = MVDBTrimRight(std::string(this->m_szName, strnlen(this->m_szName, 128)));
            std::memcpy(this->m_szName, name.c_str(), name.size() + 1);
        }
        return code;
    }

protected:
    // PostgreSQL routines of one name (overloads) are separate objects, told apart by their
    // specific names; their infos are not shared through the cache by name.
    bool RowContinuesObject() override
    {
        return !KeyedBeyondName() || this->m_colExtra1.text == this->m_strPrevType;
    }
    bool ReuseCachedInfo() override { return !KeyedBeyondName(); }
    // Routines of one name (PostgreSQL overloads) and triggers of one name on several tables are
    // told apart by the list's extra column (specific name, table).
    bool KeyedBeyondName() const { return (N == 6 || N == 7 || N == 8) && IsPostgresFamily(); }

    DbmsDescriptor Product() const { return this->m_pDatabaseSession->GetDbmsVersion().primary; }
    bool IsDb2ForI() const { return Product().DbmsType == MVDB_DB_DB2 && Product().SubType == 2; }
    bool IsPostgresFamily() const
    {
        const int32_t d = Product().DbmsType;
        return d == MVDB_DB_POSTGRESQL || d == MVDB_DB_ENTERPRISEDB || d == MVDB_DB_GREENPLUM ||
               d == MVDB_DB_VPOSTGRES;
    }
    // A name as the source product writes it in a head.
    std::string Normalize(const std::string& name, int kind) const;
    // schema.name with both normalised, or the name alone without a schema.
    std::string QualifiedName(const std::string& schema, const std::string& name, int kind) const
    {
        return schema.empty() ? Normalize(name, kind) : Normalize(schema, 33) + "." + Normalize(name, kind);
    }
    // The Oracle wrapped test: keyword, the object's name (quotes and blanks skipped), WRAPPED.
    bool IsWrapped(const std::string& text, const char* keyword) const;

    // ---- Access: stored queries read through the data-access library ----

    // Loads the library into m_pDaoLibrary (the view and procedure lists); 0 or negative with
    // the reason in m_strDaoError.
    virtual int LoadDaoLibrary() { return -1; }
    bool IsAccess() const { return Product().DbmsType == MVDB_DB_ACCESS; }
    // A named object with its body: its one row comes from the library, not from a cursor.
    bool AccessQueryRow() const { return IsAccess() && this->m_strObject != "%" && this->m_bLoadBody; }
    bool Replaying()
    {
        ICacheInputStream* in = GetCacheInputStream(this->GetSession());
        return in != nullptr && in->FindSection(this->GetListKey().c_str());
    }
    // Records a fetch result as the template's Fetch does.
    void RecordFetch(SQLRETURN code)
    {
        if (ICacheOutputStream* out = GetCacheOutputStream(this->GetSession()))
            WriteInt16(*out, code);
    }
    // Puts the name (and the text of its stored query) into the row; false with the reason in
    // message when the text cannot be read.
    bool SetAccessRow(const std::string& name, bool readText, std::string& message)
    {
        std::snprintf(this->m_szSchema, sizeof(this->m_szSchema), "%s", "");
        this->m_nSchemaInd = SQL_NULL_DATA;
        std::snprintf(this->m_szName, sizeof(this->m_szName), "%s", name.c_str());
        this->m_nNameInd = static_cast<SQLLEN>(name.size());
        this->m_colBody.EmptyValue();
        if (!readText)
            return true;
        if (LoadDaoLibrary() < 0)
        {
            message = m_strDaoError;
            return false;
        }
        std::string text;
        if (ReadAccessQueryText(m_pDaoLibrary.Get(), this->GetSession(), name, N == 2, text, message) < 0)
            return false;
        this->m_colBody.text = text;
        this->m_colBody.SetValue(text);
        this->m_colBody.indicator = static_cast<SQLLEN>(text.size());
        return true;
    }
    // The object pattern's one row with its CREATE VIEW or CREATE PROCEDURE text; the next call
    // ends the rows. A text that cannot be read fails the read with the reason.
    SQLRETURN FetchAccessQuery()
    {
        if (Replaying())
            return Base::Fetch();
        SQLRETURN code = SQL_NO_DATA;
        if (!m_bAccessDelivered)
        {
            m_bAccessDelivered = true;
            std::string message;
            if (!SetAccessRow(this->m_strObject, true, message))
            {
                this->OnError(message.c_str());
                LogTraceF("\nERROR: %s", message.c_str());
                throw -1;
            }
            code = SQL_SUCCESS;
        }
        RecordFetch(code);
        return code;
    }

    // The next of the names listed whole before any text was read, with its text; one that cannot
    // be read is skipped with a warning.
    SQLRETURN FetchAccessListed()
    {
        SQLRETURN code = SQL_NO_DATA;
        if (m_nAccessNext < m_accessNames.size())
        {
            std::string message;
            if (!SetAccessRow(m_accessNames[m_nAccessNext++], this->m_bLoadBody, message))
                LogPrintF("\nWARNING: %s\n", message.c_str());
            code = SQL_SUCCESS;
        }
        RecordFetch(code);
        return code;
    }

    IMVDBPtr<IMVDBSQLDaoLibrary> m_pDaoLibrary;
    std::string m_strDaoError;
    bool m_bAccessDelivered = false;
    // Access names listed by the query set (name in column 1).
    bool m_bAccessQuerySet = false;
    // Access objects listed whole before their texts are read: their names and the next one.
    bool m_bAccessCatalog = false;
    std::vector<std::string> m_accessNames;
    size_t m_nAccessNext = 0;
};

class CODBCViewList : public CODBCCodeObjectListT<2, CODBCViewInfo>
{
public:
    explicit CODBCViewList(CODBCDatabaseSession* session);
    std::string& GetTypeName(std::string& name) override
    {
        name = "ViewList";
        return name;
    }
    int BindColumns() override;
    int PostFetch() override;
    int CreateItem(IMVDBObjectInfo** out) override;
    void SetFirstBodyLine() override;
    void AddNextBodyLine() override;
    // The column list of the current row's view; -4 for a null out pointer, 300 without a query.
    virtual int get_ViewColumns(IMVDBListT<IMVDBUnknown>** list);
    int OpenCursor() override;
    SQLRETURN Fetch() override;
    // Loads the data-access library once per list; 0 or the loader's negative result.
    int CreateCDaoLibrary();

protected:
    ~CODBCViewList() override = default;

    int LoadDaoLibrary() override { return CreateCDaoLibrary(); }

private:
    std::string ViewComments(const std::string& schema, const std::string& name);
    CODBCColumnBufferT<128> m_colRefreshMethod;
    CODBCColumnBufferT<128> m_colRefreshMode;
    // Why the current view's column list could not be read; empty when it was.
    std::string m_columnsError;
};

// The comment query of the view comments of a product: DB2, HiRDB, SAP HANA and SQL Server.
CODBCAdditionalDatabaseQuery* CreateViewCommentsQuery(int32_t dbmsType, CODBCDatabaseSession* session);

class CODBCStoredProcedureList : public CODBCCodeObjectListT<6, CODBCStoredProcedureInfo>
{
public:
    explicit CODBCStoredProcedureList(CODBCDatabaseSession* session);
    std::string& GetTypeName(std::string& name) override
    {
        name = "StoredProcedureList";
        return name;
    }
    int BindColumns() override;
    void SetFirstBodyLine() override;
    void AddNextBodyLine() override;
    virtual int get_StoredProcedureParams(IMVDBListT<IMVDBUnknown>** list);
    // DB2 for i: the characteristics block of the current procedure.
    int BuildHeader(std::string& text);
    int OpenCursor() override;
    SQLRETURN Fetch() override;
    // Loads the data-access library once per list; 0 or the loader's negative result.
    int CreateCDaoLibrary();

protected:
    ~CODBCStoredProcedureList() override = default;
    int LoadDaoLibrary() override { return CreateCDaoLibrary(); }
};

class CODBCFunctionList : public CODBCCodeObjectListT<7, CODBCFunctionInfo>
{
public:
    explicit CODBCFunctionList(CODBCDatabaseSession* session);
    std::string& GetTypeName(std::string& name) override
    {
        name = "FunctionList";
        return name;
    }
    int BindColumns() override;
    int PreFetch() override;
    SQLRETURN Fetch() override;
    int PostFetch() override;
    int CreateItem(IMVDBObjectInfo** out) override;
    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;
    void SetFirstBodyLine() override;
    void AddNextBodyLine() override;
    // Writes the head of the current row's function (DB2 for i, PostgreSQL family).
    virtual int BuildBody();
    int BuildHeader(std::string& text);

protected:
    ~CODBCFunctionList() override = default;

private:
    int BuildPostgresBody();
    int BuildDb2Body();

    CODBCColumnBufferT<128> m_colLanguage;
    CODBCColumnBufferT<128> m_colReturnType;
    std::string m_strLastLanguage;
    std::string m_strLastReturnType;
    // The return type of the current row's function and of the function being handed over.
    std::string m_strRowReturnType;
    std::string m_strItemReturnType;
    // Likewise the language (with the attributes after it).
    std::string m_strRowLanguage;
    std::string m_strItemLanguage;
};

class CODBCPackageList : public CODBCCodeObjectListT<9, CODBCPackageInfo>
{
public:
    explicit CODBCPackageList(CODBCDatabaseSession* session) : CODBCCodeObjectListT(session) {}
    std::string& GetTypeName(std::string& name) override
    {
        name = "PackageList";
        return name;
    }
    void SetFirstBodyLine() override;

protected:
    ~CODBCPackageList() override = default;
};

class CODBCTriggerList : public CODBCCodeObjectListT<8, CODBCTriggerInfo>
{
public:
    explicit CODBCTriggerList(CODBCDatabaseSession* session);
    std::string& GetTypeName(std::string& name) override
    {
        name = "TriggerList";
        return name;
    }
    int BindColumns() override;
    int PreFetch() override;
    int PostFetch() override;
    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;
    void SetFirstBodyLine() override;
    void AddNextBodyLine() override;
    virtual int get_TriggerParams(IMVDBListT<IMVDBUnknown>** list);
    // DB2 for i: the update columns of the current trigger joined by ", ".
    int GetUpdateColumns(std::string& text);

protected:
    ~CODBCTriggerList() override = default;

private:
    void TraceOldAs400(const char* where);

    SQLINTEGER m_nDataLength = 0;
    SQLLEN m_nDataLengthInd = SQL_NULL_DATA;
    uint16_t m_nDataLengthCol = MVDB_COLUMN_UNBOUND;
    CODBCColumnBufferT<2048> m_colDescription;
    CODBCColumnBufferT<2048> m_colWhenClause;
    // Length of the head of the trigger being collected.
    size_t m_nRowHeadLength = 0;
};

template <int N, class C>
std::string CODBCCodeObjectListT<N, C>::Normalize(const std::string& name, int kind) const
{
    CODBCDatabaseSession* session = this->m_pDatabaseSession.Get();
    CNormalizeName* normalizer = session != nullptr ? session->get_NormalizeName() : nullptr;
    if (normalizer == nullptr || name.empty())
        return name;
    IMVDBPtr<IMVDBIdentifierInfo> info;
    session->QueryInterface(IMVDBIdentifierInfo::GetIDI(), info.GetVoidAddressOf());
    return normalizer->PrepareSingleObjectName(name, kind, info.Get(), NORMALIZE_CHECK_CASE);
}

template <int N, class C>
bool CODBCCodeObjectListT<N, C>::IsWrapped(const std::string& text, const char* keyword) const
{
    auto skip = [](const std::string& s, size_t at)
    {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\'' || s[at] == '"'))
            ++at;
        return at;
    };
    auto startsWith = [](const std::string& s, size_t at, const std::string& word)
    { return s.size() - at >= word.size() && MVDBTextEqualsNoCase(s.substr(at, word.size()), word); };
    size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos || !startsWith(text, at, keyword))
        return false;
    at = skip(text, at + std::strlen(keyword));
    const std::string& name = this->m_strRowName;
    if (!name.empty() && startsWith(text, at, name))
        at = skip(text, at + name.size());
    return startsWith(text, at, "WRAPPED");
}
