// The description of one database (source or target) handed between components: product and
// version, identifier cases, query results, transformers, and the registry of its object infos.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "DbmsDescriptor.h"
#include "IMVDBIdentifierInfo.h"
#include "IMVDBList.h"
#include "IMVDBObjectInfo.h"
#include "MVDBMain.h"

class CNormalizeName;
namespace xml
{
class XMLTransformer;
}

// A stored-procedure call: schema, procedure name and parameters by name.
struct MVDBProcedureCall
{
    std::string Schema;
    std::string Procedure;
    std::map<std::string, std::string> Parameters;
};

// Operations that need a live database are answered by the classes built on the container. The
// operation order is fixed across modules: clients reach the operations by their slots.
class IMVDBDatabaseInfo : public IMVDBOptionSet
{
public:
    static const char* GetIDI() { return "IDIMVDBDatabaseInfo"; }

    // Address of the stored product and version, or null.
    virtual DB_VERSION_INFO* GetDbmsVersionPtr() = 0;
    // The product; negative on failure.
    virtual int get_DbmsVersion(DB_VERSION_INFO* version) = 0;
    virtual int GetDatabaseName(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int GetDbmsName(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int GetDataSourceNameText(std::string& text) = 0;
    virtual int GetDriverName(std::string& text) = 0;
    virtual int GetDriverVersion(std::string& text) = 0;
    virtual int GetOdbcVersion(std::string& text) = 0;
    virtual int GetDatabaseNameText(std::string& text) = 0;
    virtual int GetCatalogName(std::string& text) = 0;
    virtual int GetDbmsNameText(std::string& text) = 0;
    virtual int GetDbmsVersionText(std::string& text) = 0;
    // The data types of the product; 300 when it has no type catalog.
    virtual int get_DataTypes(IMVDBListT<IMVDBDataTypeInfo>** list) = 0;
    // 1 upper, 2 lower, 3 sensitive, 4 mixed; -4 for a null out pointer.
    virtual int get_IdentifierCase(int32_t* identifierCase) = 0;
    virtual int GetIdentifierQuoteText(std::string& text) = 0;
    // Runs a query (result as text) unless the same text was answered before.
    virtual int ExecuteDatabaseQueryCached(const char* query, std::string& result, bool cache) = 0;
    virtual int GetProcedureCallObject(MVDBProcedureCall* call) = 0;
    virtual int CallProcedure(MVDBProcedureCall call, std::string& result) = 0;
    // The same codes for quoted identifiers.
    virtual int get_QuotedIdentifierCase(int32_t* identifierCase) = 0;
    virtual int GetDefaultSchemaText(std::string& text) = 0;

protected:
    ~IMVDBDatabaseInfo() = default;
};

// The identifier facts of a database info in the form the identifier helpers ask for them
// ("IDIMVDBIdentifierInfo"): it shares its owner's reference count, ids and option set.
class CDatabaseIdentifierInfo final : public IMVDBIdentifierInfo
{
public:
    explicit CDatabaseIdentifierInfo(IMVDBDatabaseInfo* owner) : m_owner(owner) {}
    CDatabaseIdentifierInfo(const CDatabaseIdentifierInfo&) = delete;
    CDatabaseIdentifierInfo& operator=(const CDatabaseIdentifierInfo&) = delete;
    ~CDatabaseIdentifierInfo() = default;

    int AddRef() override { return m_owner->AddRef(); }
    int Release() override { return m_owner->Release(); }
    void Destroy() override { m_owner->Destroy(); }
    int QueryInterface(const char* id, void** out) override
    {
        if (out != nullptr && MVDBIdEquals(id, GetIDI()))
        {
            *out = static_cast<IMVDBIdentifierInfo*>(this);
            AddRef();
            return 0;
        }
        return m_owner->QueryInterface(id, out);
    }
    int GetOption(const char* name, const char* typeKey, void** value) override
    {
        return m_owner->GetOption(name, typeKey, value);
    }
    int SetOption(const char* name, const char* typeKey, void* value) override
    {
        return m_owner->SetOption(name, typeKey, value);
    }
    bool HasOption(const char* name) override { return m_owner->HasOption(name); }
    bool GetOptionType(const char* name, std::string& typeKey) override
    {
        return m_owner->GetOptionType(name, typeKey);
    }
    bool IsEmpty() override { return m_owner->IsEmpty(); }
    int get_BodyXML(std::string& text) override { return m_owner->get_BodyXML(text); }

    int get_DbmsVersion(DB_VERSION_INFO* info) override { return m_owner->get_DbmsVersion(info); }
    int get_IdentifierCase(int* identifierCase) override
    {
        return m_owner->get_IdentifierCase(identifierCase);
    }
    int get_QuotedIdentifierCase(int* identifierCase) override
    {
        return m_owner->get_QuotedIdentifierCase(identifierCase);
    }
    int get_IdentifierQuoteText(std::string& quote) override
    {
        return m_owner->GetIdentifierQuoteText(quote);
    }

private:
    IMVDBDatabaseInfo* const m_owner;
};

class IMVDBDatabaseInfo2 : public IMVDBDatabaseInfo
{
public:
    static const char* GetIDI() { return "IDIMVDBDatabaseInfo2"; }

    // The transformer of an XSLT resource (imports inlined), loaded once; throws int -1 when
    // the stylesheet does not load.
    virtual std::shared_ptr<xml::XMLTransformer> GetTransformer(int32_t resourceId) = 0;
    // GetTransformer of resource 135.
    virtual std::shared_ptr<xml::XMLTransformer> GetSQLScriptTransformer() = 0;
    // A new object info of a kind, registered under its ObjectID; the caller gets one reference.
    virtual int create_new_object(IMVDBObjectInfo** object, int32_t kind) = 0;
    // Finds or creates the object of a kind name, schema and name; answers its ObjectID.
    virtual int CreateObject(const char* kindName, const char* schema, const char* name, int32_t flags) = 0;
    virtual int SetInputStream(std::istream* stream) = 0;
    virtual int GetInputStream(std::istream** stream) = 0;
    virtual int SetOutputStream(std::ostream* stream) = 0;
    virtual int GetOutputStream(std::ostream** stream) = 0;
    virtual int SetEmulatedDbmsName(const char* name) = 0;
    // Registers an object under an id; the caller takes over one further reference.
    virtual int set_ObjectId(int32_t id, IMVDBObjectInfo* object) = 0;
    // The registered object with a reference added; 100 for an unknown id.
    virtual int get_ObjectId(int32_t id, IMVDBObjectInfo** object) = 0;
    // Runs the dependency stylesheet over a DatabaseInfo XML text (-1: every object).
    virtual int MakeDepend(const char* xml, int32_t selectedObjectId) = 0;
    virtual int AddObjectsToCache(int32_t kind, const char* first, const char* second, const char* third,
                                  IMVDBListT<IMVDBUnknown>* list) = 0;
    // Objects by a "|"-separated name list.
    virtual int get_Objects(int32_t kind, const char* names, IMVDBListT<IMVDBObjectInfo>** list,
                            int32_t flags) = 0;
    // Objects by catalog, schema pattern and name pattern.
    virtual int get_Objects(int32_t kind, const char* catalog, const char* schema, const char* name,
                            IMVDBListT<IMVDBObjectInfo>** list, int32_t flags) = 0;
    // The registered objects of a kind that need DDL or conversion (or all of them).
    virtual int GetObjectsFromCache(IMVDBListT<IMVDBUnknown>** list, int32_t kind, bool all) = 0;
    virtual int GetCachedObjects(int32_t kind, const char* first, const char* second, const char* third,
                                 IMVDBListT<IMVDBUnknown>** list, int32_t flags) = 0;
    virtual int AddIdentifierTarget(int32_t kind, const char* first, const char* schema, const char* name,
                                    const char* fourth, const char* target) = 0;
    virtual int GetIdentifierTarget(int32_t kind, const char* first, const char* schema, const char* name,
                                    const char* fourth, std::string& target) = 0;
    virtual int AddIdentifierType(const char* name, const char* type) = 0;
    virtual int GetIdentifierType(const char* name, std::string& type) = 0;
    // The identifier normaliser, owned by the database info.
    virtual CNormalizeName* get_NormalizeName() = 0;

protected:
    ~IMVDBDatabaseInfo2() = default;
};
