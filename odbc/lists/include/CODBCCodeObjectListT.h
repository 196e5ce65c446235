// The base of the stored-code lists (views, procedures, functions, packages, triggers): the
// steps they share, from grouping rows and normalising head names to the Access reads.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CODBCAccessQueryText.h"
#include "CODBCObjectWithBodyListT.h"
#include "CODBCQueryRunners.h"
#include "IMVDBParamInfos.h"
#include "NormalizeName.h"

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

    // ---- column binding ----

    // Runs a BindColumns step; a failure thrown inside it becomes its result.
    template <class Step> static int GuardedBind(Step&& step)
    {
        try
        {
            return step();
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
    // Teradata's body rows carry the text alone in column 1: nothing else is bound. False for the
    // other products and lists without bodies.
    bool BindTextAlone()
    {
        if (Product().DbmsType != MVDB_DB_TERADATA || !this->m_bLoadBody)
            return false;
        this->m_nSchemaCol = this->m_nNameCol = MVDB_COLUMN_UNBOUND;
        this->m_nLineCol = MVDB_COLUMN_UNBOUND;
        this->m_colBody.column = 1;
        return true;
    }
    // Binds a text column in the body's place and moves the body and line columns one on (the
    // Oracle columns that come before the text).
    template <int S> void BindBeforeBody(CODBCColumnBufferT<S>& column, SQLLEN size)
    {
        column.column = this->m_colBody.column;
        this->BindText(column.column, column.value, size, &column.indicator);
        ++this->m_colBody.column;
        ++this->m_nLineCol;
    }

    // ---- Access: stored queries read through the data-access library ----

    // Forgets what the last Access read listed, before a cursor opens.
    void ResetAccessRead()
    {
        m_bAccessDelivered = false;
        m_bAccessQuerySet = false;
        m_bAccessCatalog = false;
        m_accessNames.clear();
        m_nAccessNext = 0;
    }
    // Access names from the open cursor: the schema in column 2, the name in nameColumn.
    int BindAccessNames(uint16_t nameColumn)
    {
        this->m_nSchemaCol = 2;
        this->m_nNameCol = nameColumn;
        return CODBCObjectList::BindColumns();
    }
    // Reads the open cursor's names whole (column nameColumn; with a typeColumn only the rows of
    // that type) and closes it; the texts are read one by one later. -1 when a row cannot be read.
    int ReadAccessNamesWhole(uint16_t nameColumn, uint16_t typeColumn = 0, const char* type = nullptr)
    {
        for (;;)
        {
            const SQLRETURN code = this->Api()->SQLFetch(this->m_hStatement);
            if (code == SQL_NO_DATA)
                break;
            std::string name, rowType;
            SQLLEN indicator = 0;
            if (code < 0 || this->ReadLongColumn(nameColumn, name, &indicator) < 0 ||
                (typeColumn != 0 && this->ReadLongColumn(typeColumn, rowType, &indicator) < 0))
            {
                this->OnSQLError("Open cursor failed.");
                return -1;
            }
            // Drivers that ignore the type filter list tables too.
            if (typeColumn == 0 || MVDBTextEqualsNoCase(MVDBTrimRight(rowType), type))
                m_accessNames.push_back(name);
        }
        this->Api()->SQLFreeStmt(this->m_hStatement, SQL_CLOSE);
        m_bAccessCatalog = true;
        return 0;
    }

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
