// Object infos handed out by the object lists: bound to the session that made them through the
// non-owning database-info link, a state flag, the body XML option and its fetch on first demand;
// the concrete info class of each kind with a body; XML escaping of texts and names.
#pragma once

#include <string>

#include "CObjectInfoT.h"
#include "IMVDBObjectInfo.h"

// Escapes an object body text for XML content and attribute values: & < > ' " become entities,
// form feed is removed, byte 0x10 becomes "MIGRAVA_DATA_LINK_ESCAPE_REPLACER", other control
// characters become their stand-ins (MVEUtf8.h), other characters XML 1.0 cannot carry and invalid
// UTF-8 bytes become U+FFFD, so the result is well-formed for any input.
std::string EscapeBodyXmlText(const char* text);
inline std::string EscapeBodyXmlText(const std::string& text)
{
    return EscapeBodyXmlText(text.c_str());
}
// The column name as a valid XML attribute name (invalid characters become "_").
std::string MakeXmlName(const std::string& name);

// Flags of the name-pattern object request (get_Objects).
enum MVDB_GET_OBJECTS_FLAGS : int
{
    MVDB_OBJECTS_WITH_BODY = 1,
    MVDB_OBJECTS_TEMPLATE_CHECK = 8,
    MVDB_OBJECTS_NO_CACHE = 16,
    // Schema and name are exact names: "_" and "%" in them are no wildcards.
    MVDB_OBJECTS_EXACT_NAME = 32,
};

template <int N, class I> class CODBCObjectInfoT : public CObjectInfoT<N, I>
{
public:
    // The info points at the session without a reference: the session owns its infos, and an
    // info that outlives it answers -1 to what needs it.
    explicit CODBCObjectInfoT(IMVDBDatabaseInfo2* session)
    {
        const std::string xmlName = MVDBIdentifierTypeToString(N);
        ::SetParam(this, "XMLName", &xmlName);
        this->set_DatabaseInfo(session);
    }

    virtual int set_StateFlag(bool value)
    {
        m_bStateFlag = value;
        return 0;
    }
    virtual bool get_StateFlag() { return m_bStateFlag; }
    virtual int set_BodyXML(const char* text)
    {
        const std::string value = text != nullptr ? text : "";
        ::SetParam(this, "BodyXML", &value);
        return 0;
    }

protected:
    ~CODBCObjectInfoT() override = default;

    bool m_bStateFlag = true;
};

// Fetches the body XML of kind N for an info (schema and name as exact names) through its session.
int FetchObjectBodyXml(IMVDBObjectInfo* info, int kind, const std::string& scopeName, std::string& text);

template <int N, class I> class CODBCObjectInfoWithBodyT : public CODBCObjectInfoT<N, I>
{
public:
    explicit CODBCObjectInfoWithBodyT(IMVDBDatabaseInfo2* session) : CODBCObjectInfoT<N, I>(session) {}

    // get_BodyXML_Option: the stored body XML; fetched from the database when it holds no body yet.
    int get_BodyXML(std::string& text) override
    {
        const std::string scope = MVDBTemplateName("CODBCObjectInfoWithBodyT", N, MVDBTypeName<I>().c_str()) +
                                  "::get_BodyXML_Option";
        return FetchObjectBodyXml(this, N, scope, text);
    }

protected:
    ~CODBCObjectInfoWithBodyT() override = default;
};

// Reads the objects of its kind that info depends on, through a dependency list on its session: 300
// and no list when the product has no dependency query.
int GetObjectDependencies(IMVDBObjectInfo* info, int kind, IMVDBListT<IMVDBObjectInfo>** list);

#define MVDB_ODBC_INFO_WITH_DEPENDENCIES(Class, Kind, Interface, Getter)                                     \
    class Class : public CODBCObjectInfoWithBodyT<Kind, Interface>                                           \
    {                                                                                                        \
    public:                                                                                                  \
        explicit Class(IMVDBDatabaseInfo2* session) : CODBCObjectInfoWithBodyT<Kind, Interface>(session) {}  \
        int Getter(IMVDBListT<IMVDBObjectInfo>** list) override                                              \
        {                                                                                                    \
            return GetObjectDependencies(this, Kind, list);                                                  \
        }                                                                                                    \
                                                                                                             \
    protected:                                                                                               \
        ~Class() override = default;                                                                         \
    };

#define MVDB_ODBC_INFO(Class, Kind, Interface)                                                               \
    class Class : public CODBCObjectInfoWithBodyT<Kind, Interface>                                           \
    {                                                                                                        \
    public:                                                                                                  \
        explicit Class(IMVDBDatabaseInfo2* session) : CODBCObjectInfoWithBodyT<Kind, Interface>(session) {}  \
                                                                                                             \
    protected:                                                                                               \
        ~Class() override = default;                                                                         \
    };

MVDB_ODBC_INFO_WITH_DEPENDENCIES(CODBCViewInfo, 2, IMVDBViewInfo, get_ViewDependencies)
MVDB_ODBC_INFO_WITH_DEPENDENCIES(CODBCStoredProcedureInfo, 6, IMVDBStoredProcedureInfo,
                                 get_StoredProcedureDependencies)
MVDB_ODBC_INFO_WITH_DEPENDENCIES(CODBCFunctionInfo, 7, IMVDBFunctionInfo, get_FunctionDependencies)
MVDB_ODBC_INFO(CODBCSynonymInfo, 3, IMVDBSynonymInfo)
MVDB_ODBC_INFO(CODBCUserAccountInfo, 4, IMVDBUserAccountInfo)
MVDB_ODBC_INFO(CODBCSequenceInfo, 5, IMVDBSequenceInfo)
MVDB_ODBC_INFO(CODBCTriggerInfo, 8, IMVDBTriggerInfo)
MVDB_ODBC_INFO(CODBCPackageInfo, 9, IMVDBPackageInfo)
MVDB_ODBC_INFO(CODBCUserDefinedTypeInfo, 12, IMVDBUserDefinedTypeInfo)
MVDB_ODBC_INFO(CODBCMacroInfo, 14, IMVDBMacroInfo)
MVDB_ODBC_INFO(CODBCExceptionInfo, 15, IMVDBExceptionInfo)
MVDB_ODBC_INFO(CODBCEventInfo, 16, IMVDBEventInfo)

#undef MVDB_ODBC_INFO
#undef MVDB_ODBC_INFO_WITH_DEPENDENCIES

// A new info of a kind with a body, registered in the session under its "ObjectID"; the caller
// gets one reference. 1 when the kind has no ODBC info here (the caller makes a plain one).
int CreateODBCObjectInfo(IMVDBDatabaseInfo2* session, int kind, IMVDBObjectInfo** object);
