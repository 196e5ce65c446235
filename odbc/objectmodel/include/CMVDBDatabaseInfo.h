// The standalone database info: one product and version without a connection.
#pragma once

#include "CColumnInfoT.h"
#include "CDatabaseInfoT.h"

class CMVDBDatabaseInfo : public CDatabaseInfoT<IMVDBDatabaseInfo2, CPlainObjectInfo, CColumnInfoBase>
{
public:
    explicit CMVDBDatabaseInfo(const DB_VERSION_INFO& version = DB_VERSION_INFO());
    // One product's DBMS id, subtype and version; the second descriptor is undefined.
    CMVDBDatabaseInfo(int dbmsId, int subType, int majorVersion, int minorVersion);

    // "IDIMVDBDatabaseInfo" and "IDIMVDBDatabaseInfo2", then the option-set ids; -1 for a null out.
    int QueryInterface(const char* id, void** out) override;

    void SetDbmsType(const DB_VERSION_INFO& version);
    // The first descriptor becomes {id, subtype, major, minor, -1, -1}, the second undefined.
    void SetDbmsType(int dbmsId, int subType, int majorVersion, int minorVersion);

    DB_VERSION_INFO* GetDbmsVersionPtr() override { return &m_version; }
    int get_DbmsVersion(DB_VERSION_INFO* version) override;
    // No name is held: the length 0 is reported and the buffer left alone.
    int GetDatabaseName(char* buffer, unsigned size, unsigned* length) override;
    int GetDbmsName(char* buffer, unsigned size, unsigned* length) override;
    int GetDataSourceNameText(std::string&) override { return -3; }
    int GetDriverName(std::string&) override { return -3; }
    int GetDriverVersion(std::string&) override { return -3; }
    int GetOdbcVersion(std::string&) override { return -3; }
    int GetDatabaseNameText(std::string&) override { return -3; }
    int GetCatalogName(std::string&) override { return -3; }
    int GetDbmsNameText(std::string&) override { return -3; }
    int GetDbmsVersionText(std::string&) override { return -3; }
    int get_DataTypes(IMVDBListT<IMVDBDataTypeInfo>**) override { return -3; }
    int GetIdentifierQuoteText(std::string&) override { return -3; }
    int GetDefaultSchemaText(std::string&) override { return -3; }
    // Creates an object of a kind name with schema and name; answers its ObjectID.
    int CreateObject(const char* kindName, const char* schema, const char* name, int32_t flags) override;
    int SetInputStream(std::istream*) override { return 0; }
    int GetInputStream(std::istream** stream) override;
    int SetOutputStream(std::ostream*) override { return 0; }
    int GetOutputStream(std::ostream** stream) override;
    int SetEmulatedDbmsName(const char*) override { return 0; }
    int AddObjectsToCache(int32_t, const char*, const char*, const char*, IMVDBListT<IMVDBUnknown>*) override
    {
        return -3;
    }
    int get_Objects(int32_t, const char*, IMVDBListT<IMVDBObjectInfo>**, int32_t) override { return -3; }
    int get_Objects(int32_t, const char*, const char*, const char*, IMVDBListT<IMVDBObjectInfo>**,
                    int32_t) override
    {
        return -3;
    }
    int GetCachedObjects(int32_t, const char*, const char*, const char*, IMVDBListT<IMVDBUnknown>**,
                         int32_t) override
    {
        return -3;
    }
    int AddIdentifierTarget(int32_t, const char*, const char*, const char*, const char*, const char*) override
    {
        return -3;
    }
    int GetIdentifierTarget(int32_t, const char*, const char*, const char*, const char*,
                            std::string&) override
    {
        return -3;
    }
    int AddIdentifierType(const char*, const char*) override { return -3; }
    int GetIdentifierType(const char*, std::string&) override { return -3; }

protected:
    ~CMVDBDatabaseInfo() override = default;

private:
    DB_VERSION_INFO m_version;
};
