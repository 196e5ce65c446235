// Object lists whose objects the catalogs describe by attributes: sequences, synonyms, user accounts,
// user-defined types, events, exceptions and macros. Each binds its attribute columns and builds
// the object's DDL from them; the statement is the object's body.
#pragma once

#include <string>

#include "CODBCObjectWithBodyListT.h"

// The name as the session's product writes it in a statement head.
std::string HeadName(CODBCDatabaseSession* session, const std::string& name, int kind, int flags);
// The text with every apostrophe doubled.
std::string DoubleApostrophes(const std::string& text);

// A list of one row of attributes per object (user-defined types: one per attribute). No stored
// text is read: the statement is built from the bound attributes.
template <int N, class C> class CODBCAttributeListT : public CODBCObjectWithBodyListT<N, C>
{
public:
    typedef CODBCObjectWithBodyListT<N, C> Base;
    explicit CODBCAttributeListT(CODBCDatabaseSession* session) : Base(session) {}

    SQLRETURN Fetch() override { return CODBCObjectList::Fetch(); }

    int BindColumns() override
    {
        try
        {
            const int result = BindNames();
            if (result < 0)
                return result;
            BindAttributes();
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

protected:
    virtual int BindNames() { return CODBCObjectList::BindColumns(); }
    // Binds the list's own columns; a refused bind throws -1.
    virtual void BindAttributes() {}
    template <int S> void Bind(CODBCColumnBufferT<S>& buffer)
    {
        if (buffer.column != MVDB_COLUMN_UNBOUND && buffer.column != 0)
            this->BindText(buffer.column, buffer.value, sizeof(buffer.value), &buffer.indicator);
    }
    template <int S> static void Clear(CODBCColumnBufferT<S>& buffer)
    {
        buffer.EmptyValue();
        buffer.indicator = SQL_NULL_DATA;
        buffer.text.clear();
    }
    template <int S> static bool IsNull(const CODBCColumnBufferT<S>& buffer)
    {
        return buffer.indicator == SQL_NULL_DATA;
    }
    int32_t Dbms() const { return this->m_pDatabaseSession->GetDbmsVersion().primary.DbmsType; }
    int32_t SubType() const { return this->m_pDatabaseSession->GetDbmsVersion().primary.SubType; }
    bool IsPostgresFamily() const
    {
        const int32_t d = Dbms();
        return d == MVDB_DB_POSTGRESQL || d == MVDB_DB_ENTERPRISEDB || d == MVDB_DB_GREENPLUM ||
               d == MVDB_DB_VPOSTGRES;
    }
    bool IsInterbaseFamily() const { return Dbms() == MVDB_DB_INTERBASE || Dbms() == MVDB_DB_FIREBIRD; }
};

class CODBCSequenceList : public CODBCAttributeListT<5, CODBCSequenceInfo>
{
public:
    explicit CODBCSequenceList(CODBCDatabaseSession* session);
    std::string& GetTypeName(std::string& name) override;
    std::string& GetQuery(std::string& query, const std::string& catalog, const std::string& schema,
                          const std::string& object) override;
    int PreFetch() override;
    int PostFetch() override;
    int CreateItem(IMVDBObjectInfo** out) override;
    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;
    void SetFirstBodyLine() override;

protected:
    ~CODBCSequenceList() override;
    void BindAttributes() override;
    // MariaDB: the names first, then one query of every sequence's own state.
    std::string& GetMySqlQuery(std::string& query, const std::string& schema, const std::string& object);

    CODBCColumnBufferT<128> m_colMinValue;
    CODBCColumnBufferT<128> m_colMaxValue;
    CODBCColumnBufferT<128> m_colIncrement;
    CODBCColumnBufferT<128> m_colCycle;
    CODBCColumnBufferT<128> m_colOrder;
    SQLINTEGER m_nCacheSize = 0;
    SQLLEN m_nCacheSizeInd = SQL_NULL_DATA;
    uint16_t m_nCacheSizeCol = 8;
    CODBCColumnBufferT<128> m_colLastNumber;
    CODBCColumnBufferT<128> m_colRestartValue;
    // The PostgreSQL family's data type of the sequence (smallint, integer, bigint).
    CODBCColumnBufferT<128> m_colDataType;
    // The restart value of the object being collected, and of the object being handed over.
    std::string m_strHeldRestart;
    std::string m_strRestartOption;
};

class CODBCSynonymList : public CODBCAttributeListT<3, CODBCSynonymInfo>
{
public:
    explicit CODBCSynonymList(CODBCDatabaseSession* session);
    std::string& GetTypeName(std::string& name) override;
    int PreFetch() override;
    int PostFetch() override;
    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;
    void SetFirstBodyLine() override;

protected:
    ~CODBCSynonymList() override;
    void BindAttributes() override;

    CODBCColumnBufferT<128> m_colObjectSchema;
    CODBCColumnBufferT<128> m_colObjectName;
    CODBCColumnBufferT<128> m_colSynonymType;
    CODBCColumnBufferT<128> m_colServerName;
    CODBCColumnBufferT<128> m_colDatabaseName;
};

class CODBCUserAccountList : public CODBCAttributeListT<4, CODBCUserAccountInfo>
{
public:
    explicit CODBCUserAccountList(CODBCDatabaseSession* session);
    std::string& GetTypeName(std::string& name) override;
    int PreFetch() override;
    int PostFetch() override;
    int CreateItem(IMVDBObjectInfo** out) override;
    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;
    void SetFirstBodyLine() override;

protected:
    ~CODBCUserAccountList() override;
    int BindNames() override;
    void BindAttributes() override;

    CODBCColumnBufferT<128> m_colPassword;
    CODBCColumnBufferT<128> m_colDefaultTablespace;
    // MariaDB: the account's kind and its limits.
    CODBCColumnBufferT<512> m_colTemporaryTablespace;
    CODBCColumnBufferT<1024> m_colGroupList;
    std::string m_strHeldGroups;
};

class CODBCUserDefinedTypeList : public CODBCAttributeListT<12, CODBCUserDefinedTypeInfo>
{
public:
    explicit CODBCUserDefinedTypeList(CODBCDatabaseSession* session);
    std::string& GetTypeName(std::string& name) override;
    SQLRETURN Fetch() override;
    int PreFetch() override;
    int PostFetch() override;
    int CreateItem(IMVDBObjectInfo** out) override;
    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;
    void SetFirstBodyLine() override;
    void AddNextBodyLine() override;

protected:
    ~CODBCUserDefinedTypeList() override;
    int BindNames() override;
    void BindAttributes() override;
    // The attribute piece of the current row ("name type(size)").
    std::string AttributePiece() const;
    std::string SizeSuffix() const;

    CODBCColumnBufferT<128> m_colAttrName;
    // A domain's type text carries its default and checks: longer than a name.
    CODBCColumnBufferT<4096> m_colAttrType;
    CODBCColumnBufferT<128> m_colLength;
    CODBCColumnBufferT<128> m_colScale;
    CODBCColumnBufferT<128> m_colDefault;
    CODBCColumnBufferT<128> m_colNullable;
    CODBCColumnBufferT<128> m_colCheck;
    // Without bodies every attribute row names the same type: only its first row becomes an item.
    std::string m_strLastSchema;
    std::string m_strLastName;
};

// Events and exceptions: a name and a message.
template <int N, class C> class CODBCMessageListT : public CODBCAttributeListT<N, C>
{
public:
    typedef CODBCAttributeListT<N, C> AttributeBase;
    CODBCMessageListT(CODBCDatabaseSession* session, const char* typeName, const char* statement)
        : AttributeBase(session), m_szTypeName(typeName), m_szStatement(statement)
    {
        m_colMessage.column = 3;
    }
    std::string& GetTypeName(std::string& name) override
    {
        name = m_szTypeName;
        return name;
    }
    int PreFetch() override
    {
        const int result = AttributeBase::PreFetch();
        AttributeBase::Clear(m_colMessage);
        return result;
    }
    int PostFetch() override
    {
        m_colMessage.text = m_colMessage.ValueText();
        const int result = AttributeBase::PostFetch();
        if (this->IsInterbaseFamily())
            this->m_strRowName = MVDBTrimRight(this->m_strRowName);
        return result;
    }
    int Serialize(ICacheOutputStream* out) override
    {
        if (out == nullptr)
            return 0;
        *out << m_colMessage;
        return AttributeBase::Serialize(out);
    }
    int Serialize(ICacheInputStream* in) override
    {
        if (in == nullptr || !in->FindSection(this->GetListKey().c_str()))
            return 0;
        *in >> m_colMessage;
        return AttributeBase::Serialize(in);
    }
    void SetFirstBodyLine() override
    {
        if (this->IsInterbaseFamily())
        {
            this->m_strRowName = MVDBTrimRight(this->m_strRowName);
            const std::string message = DoubleApostrophes(MVDBTrimRight(m_colMessage.ValueText()));
            char line[1024];
            snprintf(line, sizeof(line), m_szStatement,
                     HeadName(this->GetSession(), this->m_strRowName, N, 0).c_str(), message.c_str());
            this->m_colBody.text = line;
        }
        AttributeBase::SetFirstBodyLine();
    }

protected:
    ~CODBCMessageListT() override { m_colMessage.text.clear(); }
    void BindAttributes() override { this->Bind(m_colMessage); }

    CODBCColumnBufferT<128> m_colMessage;
    const char* m_szTypeName;
    const char* m_szStatement;
};

// MariaDB's event query gives each event's whole statement as its body: those rows are read as the
// lists with bodies read theirs.
class CODBCEventList : public CODBCMessageListT<16, CODBCEventInfo>
{
public:
    typedef CODBCMessageListT<16, CODBCEventInfo> MessageBase;
    typedef CODBCObjectWithBodyListT<16, CODBCEventInfo> BodyBase;
    explicit CODBCEventList(CODBCDatabaseSession* session)
        : MessageBase(session, "EventList", "CREATE EVENT %s '%s' ;")
    {
    }
    int BindColumns() override
    {
        return Dbms() == MVDB_DB_MySQL ? BodyBase::BindColumns() : MessageBase::BindColumns();
    }
    SQLRETURN Fetch() override { return Dbms() == MVDB_DB_MySQL ? BodyBase::Fetch() : MessageBase::Fetch(); }

protected:
    ~CODBCEventList() override = default;
};

class CODBCExceptionList : public CODBCMessageListT<15, CODBCExceptionInfo>
{
public:
    explicit CODBCExceptionList(CODBCDatabaseSession* session)
        : CODBCMessageListT<15, CODBCExceptionInfo>(session, "ExceptionList", "CREATE EXCEPTION %s '%s' ;")
    {
    }

protected:
    ~CODBCExceptionList() override = default;
};

// Macros keep their stored request text: the body list as it is.
class CODBCMacroList : public CODBCObjectWithBodyListT<14, CODBCMacroInfo>
{
public:
    explicit CODBCMacroList(CODBCDatabaseSession* session)
        : CODBCObjectWithBodyListT<14, CODBCMacroInfo>(session)
    {
    }
    std::string& GetTypeName(std::string& name) override
    {
        name = "MacroList";
        return name;
    }

protected:
    ~CODBCMacroList() override = default;
};
