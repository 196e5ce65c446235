// The DatabaseInfo XML: the text form of a database's structure (data types, tables with their
// columns and parts, and the objects of the other kinds) that the conversion rules, the reports
// and the dependency building read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "IMVDBDatabaseSession.h"

class CXMLDatabaseInfoBuilder
{
public:
    // Writes the text of one item of a table section.
    typedef int (CXMLDatabaseInfoBuilder::*ItemCallback)(IMVDBUnknown* item, std::string& out);

    explicit CXMLDatabaseInfoBuilder(IMVDBDatabaseSession* session = nullptr);
    ~CXMLDatabaseInfoBuilder();
    CXMLDatabaseInfoBuilder(const CXMLDatabaseInfoBuilder&) = delete;
    CXMLDatabaseInfoBuilder& operator=(const CXMLDatabaseInfoBuilder&) = delete;

    void SetDatabaseSession(IMVDBDatabaseSession* session);
    // The Table element of a table; brief leaves out its sections.
    int GetTable(IMVDBObjectInfo* table, std::string& out, bool brief);
    // One section of a table (columns, keys, indexes ...) of an object kind.
    int BuildTable(IMVDBObjectInfo* table, std::string& out, int32_t kind, ItemCallback callback);
    // The Column element(s) of a column item; -1 without an item.
    int GetTableColumn(IMVDBUnknown* item, std::string& out);
    int GetTableColumnDefaultValue(IMVDBUnknown* item, std::string& out);
    int GetTableColumnIdentity(IMVDBUnknown* item, std::string& out);
    int GetTableColumnIdentityMax(IMVDBUnknown* item, std::string& out);
    // The DataType element (attribute form) or the type's signature text.
    int GetDataTypeInfo(IMVDBDataTypeInfo* info, std::string& out, bool attributeForm);
    int GetObjectName(IMVDBObjectInfo* object, std::string& catalog, std::string& schema, std::string& name);
    // An object as an element named by its "XMLName" option, with its child objects.
    int PlainObjectToXml(IMVDBUnknown* object, std::string& out);
    int SetObjectToMap(int32_t kind, const std::string& schema, const std::string& name,
                       IMVDBObjectInfo* object);
    // Appends an ErrorInfo for the session's current error; message replaces its description.
    int AddError(const std::string& message, const std::string& errorText);

    // The document over lists of tables, views, stored procedures, functions, triggers, packages,
    // (ignored), sequences, (ignored), synonyms, (ignored), (ignored); an absent list writes no
    // section. 0, or -1 when a list failed: the document is then dropped.
    int Build(IMVDBListT<IMVDBObjectInfo>* tables, IMVDBListT<IMVDBObjectInfo>* views,
              IMVDBListT<IMVDBObjectInfo>* procedures, IMVDBListT<IMVDBObjectInfo>* functions,
              IMVDBListT<IMVDBObjectInfo>* triggers, IMVDBListT<IMVDBObjectInfo>* packages,
              IMVDBListT<IMVDBObjectInfo>* ignored1, IMVDBListT<IMVDBObjectInfo>* sequences,
              IMVDBListT<IMVDBObjectInfo>* ignored2, IMVDBListT<IMVDBObjectInfo>* synonyms,
              IMVDBListT<IMVDBObjectInfo>* ignored3, IMVDBListT<IMVDBObjectInfo>* ignored4, bool brief);
    // The document over the kinds whose bit (1 << kind) is set, asking the session for each list.
    int Build(uint32_t kindMask, bool brief);
    int GetGeneralInfo(std::string& out);
    int GetDataTypes(std::string& out);
    int GetObjects(int32_t kind, std::string& out, IMVDBListT<IMVDBObjectInfo>* list, bool brief);
    // The session's objects of a kind matching schema and name patterns: mode 1 lists them, mode 0
    // gives each with its body. 0, or the session's negative code or 300 (kind not supported).
    int GetObjectsXmlByKind(int32_t kind, std::string& out, uint8_t mode, const std::string& schema,
                            const std::string& name);
    void InitObjectsMaps();
    // DataType elements mapping one source type (with its canonical name, or "" to look it up) of
    // the session's product to a target product: per catalog record of the size, its target types
    // and then the record itself. 0 or the failing code; -4 without a session.
    int GetDBMSToDBMSDataTypeMapping(DB_VERSION_INFO target, const std::string& sourceName,
                                     const std::string& canonicalName, int32_t length, int32_t precision,
                                     int32_t scale, std::string& out);
    const std::string& get_Xml() const { return m_xml; }
    const std::string& get_Errors() const { return m_errors; }

    // Whether a text is an XML element or attribute name that the document may carry.
    static bool IsXmlName(const std::string& name);

    // Per-object operations over the objects a build put into its maps (the wizard's object pages).
    // The object of a kind under "[schema].[name]" with a reference for the caller, or null.
    IMVDBObjectInfo* GetObjectFromMap(int32_t kind, const std::string& schema, const std::string& name);
    // Releases what *object held and stores the found object: 0, or -1 when there is none.
    int GetObjectByName(IMVDBObjectInfo** object, int32_t kind, const std::string& schema,
                        const std::string& name);
    // The XML text becomes the object's "BodyXML" (empty for an unknown object), the error text
    // "<Errors>...</Errors>"; 0, or -1 when the object threw.
    int BuildObjectBody(int32_t kind, const std::string& schema, const std::string& name);
    int BuildViewBody(const std::string& schema, const std::string& name)
    {
        return BuildObjectBody(2, schema, name);
    }
    int BuildSynonymBody(const std::string& schema, const std::string& name)
    {
        return BuildObjectBody(3, schema, name);
    }
    int BuildUserAccountBody(const std::string& schema, const std::string& name)
    {
        return BuildObjectBody(4, schema, name);
    }
    int BuildSequenceBody(const std::string& schema, const std::string& name)
    {
        return BuildObjectBody(5, schema, name);
    }
    int BuildStoredProcedureBody(const std::string& schema, const std::string& name)
    {
        return BuildObjectBody(6, schema, name);
    }
    int BuildFunctionBody(const std::string& schema, const std::string& name)
    {
        return BuildObjectBody(7, schema, name);
    }
    int BuildTriggerBody(const std::string& schema, const std::string& name)
    {
        return BuildObjectBody(8, schema, name);
    }
    int BuildPackageBody(const std::string& schema, const std::string& name)
    {
        return BuildObjectBody(9, schema, name);
    }
    int BuildUserDefinedTypeBody(const std::string& schema, const std::string& name)
    {
        return BuildObjectBody(12, schema, name);
    }
    int BuildExceptionBody(const std::string& schema, const std::string& name)
    {
        return BuildObjectBody(15, schema, name);
    }
    int BuildEventBody(const std::string& schema, const std::string& name)
    {
        return BuildObjectBody(16, schema, name);
    }
    // The column section of a table of the maps into the XML and error texts; -1 for an unknown table.
    int BuildTableColumns(const std::string& schema, const std::string& name);

private:
    std::string FormatAttributeList(IMVDBObjectInfo* object);
    void AddNameError(const std::string& what, const std::string& name);
    int BuildSections(uint32_t kindMask, IMVDBListT<IMVDBObjectInfo>* const lists[17], bool fromSession,
                      bool brief);
    // Turns a table's rows of a kind into its part objects.
    void CreatePartObjects(IMVDBTableInfo* table, int32_t kind,
                           const std::vector<IMVDBPtr<IMVDBExecuteDatabaseInfo>>& rows);

    IMVDBPtr<IMVDBDatabaseSession> m_session;
    DB_VERSION_INFO m_version;
    std::string m_xml;
    std::string m_errors;
    std::map<std::string, IMVDBPtr<IMVDBObjectInfo>> m_objectMaps[17];
    std::map<int32_t, std::string> m_sectionNames;
};
