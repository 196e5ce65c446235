// Interfaces of metadata object infos: the common object-info interface, the per-kind interfaces,
// the column item interfaces and the data-type interface, with their id texts.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <string>

#include "IMVDBList.h"
#include "MVDBMain.h"

class IMVDBDatabaseInfo2;
class IMVDBObjectInfo;
struct _xmlNode;

// Named attributes of an object (written as XML attributes), ordered by bytes.
typedef std::map<std::string, std::string> MVDBAttributeMap;
// Objects linked by dependencies; plain pointers, no references held.
typedef std::set<IMVDBObjectInfo*> MVDBObjectInfoSet;
// Ids of child objects in insertion order.
typedef std::list<int32_t> MVDBChildObjectList;
// Values of one row, one per column.
typedef std::deque<std::string> MVDBRowValues;
// Column names of one row.
typedef std::list<std::string> MVDBColumnNames;

// A metadata object: an option set with names, attributes and dependency links. Text getters
// copy out as CopyStringOut does; setters take a zero-terminated text (null as empty). The
// operation order is fixed across modules, here and in every per-kind interface.
class IMVDBObjectInfo : public IMVDBOptionSet
{
public:
    static const char* GetIDI() { return "IDIMVDBObjectInfo"; }

    // The text option "BodyXML", or the body that the kind builds; empty when none. The object
    // infos' name for the option set's get_BodyXML: both names reach the same slot.
    int get_BodyXML_Option(std::string& text) { return get_BodyXML(text); }

    virtual int get_Catalog(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int get_Schema(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int get_Name(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int set_Catalog(const char* text) = 0;
    virtual int set_Schema(const char* text) = 0;
    // Stores the name; with REPLACE_NON_EN_SYMBOLS "yes" look-alike Cyrillic letters become Latin.
    virtual int set_Name(const char* text) = 0;
    // Stores an attribute and marks the object as needing its dependencies rebuilt.
    virtual int SetAttribute(const char* name, const char* value) = 0;
    // Copies an attribute out; 100 when absent (nothing touched).
    virtual int GetAttribute(const char* name, char* buffer, unsigned size, unsigned* length) = 0;
    // The database info the object belongs to, without a reference; null when it is gone.
    virtual IMVDBDatabaseInfo2* get_DatabaseInfo() = 0;
    // The containers themselves (same library build only; not released by the caller).
    virtual MVDBAttributeMap* get_Attributes() = 0;
    virtual MVDBObjectInfoSet* get_Depends() = 0;
    virtual MVDBObjectInfoSet* get_DependentObjects() = 0;
    // Drops the link "this depends on other".
    virtual int RemoveDepend(IMVDBObjectInfo* other) = 0;
    // Records "this depends on other" with a level (0 to 3); 0 in every case.
    virtual int AddDepend(IMVDBObjectInfo* other, int32_t level) = 0;
    // The level of "this depends on other"; 100 when there is none or other is excluded.
    virtual int GetDepend(IMVDBObjectInfo* other, int32_t* level) = 0;
    // Unlinks this object from everything it depends on.
    virtual int ClearDepends() = 0;
    virtual int AddChildObject(int32_t id) = 0;
    virtual MVDBChildObjectList* get_ChildObjects() = 0;

protected:
    ~IMVDBObjectInfo() = default;
};

class IMVDBDataTypeInfo : public IMVDBObjectInfo
{
public:
    static const char* GetIDI() { return "IDIMVDBDataTypeInfo"; }

    virtual int get_TypeName(char* buffer, unsigned size, unsigned* length) = 0;
    // Internal type id (-1 while unresolved); -4 for a null out pointer.
    virtual int get_DataType(int32_t* type) = 0;
    virtual int get_TypeText(char* buffer, unsigned size, unsigned* length) = 0;
    // Numeric getters: 300 when the value does not apply (checked first), -4 for a null out.
    virtual int get_Length(int32_t* value) = 0;
    virtual int get_Precision(int32_t* value) = 0;
    virtual int get_MinScale(int32_t* value) = 0;
    virtual int get_MaxScale(int32_t* value) = 0;
    virtual int get_FixedPrecScale(bool* value) = 0;
    virtual int get_CreateParams(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int get_Unsigned(bool* value) = 0;
    virtual int get_IntervalPrecision(int32_t* value) = 0;
    // Two further integers that the column readers fill, answered as the result.
    virtual int get_FurtherValue1() = 0;
    virtual int get_FurtherValue2() = 0;

protected:
    ~IMVDBDataTypeInfo() = default;
};

class IMVDBColumnInfo : public IMVDBObjectInfo
{
public:
    static const char* GetIDI() { return "IDIMVDBColumnInfo"; }

    // The column name, or the option "ColumnName" when that is empty.
    virtual int get_ColumnName(char* buffer, unsigned size, unsigned* length) = 0;
    // The data-type info, created empty on first request; -4 for a null out pointer.
    virtual int get_DataTypeInfo(IMVDBDataTypeInfo** info) = 0;
    virtual int get_DefaultValue(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int get_IdentityGenerated(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int get_IdentityCycle(char* buffer, unsigned size, unsigned* length) = 0;
    // The held data-type info; -1 when the column holds none.
    virtual int get_ExistingDataTypeInfo(IMVDBDataTypeInfo** info) = 0;
    // Takes the object's data-type interface (null object: nothing changes).
    virtual int set_DataTypeInfo(IMVDBUnknown* object) = 0;

protected:
    ~IMVDBColumnInfo() = default;
};

// One result row of a metadata query (keys, indexes, constraints, comments, bindings).
class IMVDBExecuteDatabaseInfo : public IMVDBObjectInfo
{
public:
    static const char* GetIDI() { return "IDIMVDBExecuteDatabaseInfo"; }

    virtual int get_Values(MVDBRowValues* values) = 0;
    virtual int get_ColumnNames(MVDBColumnNames* names) = 0;
    // The row as one well-formed "<Row .../>" element.
    virtual int get_RowXml(std::string& xml) = 0;
    virtual int get_DataTypeInfo(IMVDBDataTypeInfo** info) = 0;
    virtual int get_ExistingDataTypeInfo(IMVDBDataTypeInfo** info) = 0;
    virtual int set_DataTypeInfo(IMVDBUnknown* object) = 0;

    // Project operations.
    // Adds the row under parent as the element a parser reads from get_RowXml's text: 0, or -3
    // when the row cannot (get_RowXml serves then), -1 on a failure.
    virtual int AddRowElement(_xmlNode* parent)
    {
        (void)parent;
        return -3;
    }

protected:
    ~IMVDBExecuteDatabaseInfo() = default;
};

class IMVDBTableInfo : public IMVDBObjectInfo
{
public:
    static const char* GetIDI() { return "IDIMVDBTableInfo"; }

    // The table's child objects of a kind as read before (no database access).
    virtual int get_ObjectsFromCash(int32_t kind, IMVDBListT<IMVDBUnknown>** list) = 0;
    // The table's child objects of a kind, read on first request.
    virtual int get_Objects(int32_t kind, IMVDBListT<IMVDBUnknown>** list) = 0;
    // Builds child objects of a kind from row elements of an XML text.
    virtual int CreateObjects(int32_t kind, const char* xmlText) = 0;
    // Takes child objects of a kind from a list.
    virtual int CreateObjects(int32_t kind, IMVDBListT<IMVDBUnknown>* list) = 0;

    // Project-only: forgets the child objects of a kind read for this table, so that the next
    // get_Objects reads them from the database again. 0, 100 when none were kept, -1 unsupported.
    virtual int DropCachedObjects(int32_t kind)
    {
        (void)kind;
        return -1;
    }

protected:
    ~IMVDBTableInfo() = default;
};

class IMVDBViewInfo : public IMVDBObjectInfo
{
public:
    static const char* GetIDI() { return "IDIMVDBViewInfo"; }
    virtual int get_ViewDependencies(IMVDBListT<IMVDBObjectInfo>** list) = 0;

protected:
    ~IMVDBViewInfo() = default;
};

class IMVDBStoredProcedureInfo : public IMVDBObjectInfo
{
public:
    static const char* GetIDI() { return "IDIMVDBStoredProcedureInfo"; }
    virtual int get_StoredProcedureDependencies(IMVDBListT<IMVDBObjectInfo>** list) = 0;

protected:
    ~IMVDBStoredProcedureInfo() = default;
};

class IMVDBFunctionInfo : public IMVDBObjectInfo
{
public:
    static const char* GetIDI() { return "IDIMVDBFunctionInfo"; }
    virtual int get_FunctionDependencies(IMVDBListT<IMVDBObjectInfo>** list) = 0;

protected:
    ~IMVDBFunctionInfo() = default;
};

// Kinds that add no operations of their own.
#define MVDB_PLAIN_OBJECT_INTERFACE(Name)                                                                    \
    class Name : public IMVDBObjectInfo                                                                      \
    {                                                                                                        \
    public:                                                                                                  \
        static const char* GetIDI() { return "ID" #Name; }                                                   \
                                                                                                             \
    protected:                                                                                               \
        ~Name() = default;                                                                                   \
    };

MVDB_PLAIN_OBJECT_INTERFACE(IMVDBSynonymInfo)
MVDB_PLAIN_OBJECT_INTERFACE(IMVDBUserAccountInfo)
MVDB_PLAIN_OBJECT_INTERFACE(IMVDBSequenceInfo)
MVDB_PLAIN_OBJECT_INTERFACE(IMVDBTriggerInfo)
MVDB_PLAIN_OBJECT_INTERFACE(IMVDBPackageInfo)
MVDB_PLAIN_OBJECT_INTERFACE(IMVDBUserDefinedTypeInfo)
MVDB_PLAIN_OBJECT_INTERFACE(IMVDBMacroInfo)
MVDB_PLAIN_OBJECT_INTERFACE(IMVDBExceptionInfo)
MVDB_PLAIN_OBJECT_INTERFACE(IMVDBEventInfo)

#undef MVDB_PLAIN_OBJECT_INTERFACE

// Column items: values of one query row; numbers answer 100 when the database returned NULL.
class IMVDBColumnDefaultValueInfo : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBColumnDefaultValueInfo"; }
    virtual int get_ColumnName(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int get_DefaultValue(char* buffer, unsigned size, unsigned* length) = 0;

    // Project operations.
    // The column's complete type as the catalog writes it ("enum('a','b')"); 300 when the row
    // holds none.
    virtual int get_ColumnType(std::string& text)
    {
        text.clear();
        return 300;
    }

protected:
    ~IMVDBColumnDefaultValueInfo() = default;
};

class IMVDBColumnIdentityInfo : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBColumnIdentityInfo"; }
    virtual int get_ColumnName(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int get_Start(int64_t* value) = 0;
    virtual int get_Increment(int64_t* value) = 0;
    virtual int get_Generated(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int get_MinValue(double* value) = 0;
    virtual int get_MaxValue(double* value) = 0;
    virtual int get_Cycle(char* buffer, unsigned size, unsigned* length) = 0;

protected:
    ~IMVDBColumnIdentityInfo() = default;
};

class IMVDBColumnIdentityMaxInfo : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBColumnIdentityMaxInfo"; }
    virtual int get_MaxValue(int64_t* value) = 0;

protected:
    ~IMVDBColumnIdentityMaxInfo() = default;
};

template <> struct MVDBListId<IMVDBObjectInfo>
{
    static const char* Get() { return "IDIMVDBObjectList"; }
};
template <> struct MVDBListId<IMVDBColumnInfo>
{
    static const char* Get() { return "IDIMVDBColumnList"; }
};
template <> struct MVDBListId<IMVDBColumnDefaultValueInfo>
{
    static const char* Get() { return "IDIMVDBColumnDefaultValueList"; }
};
template <> struct MVDBListId<IMVDBColumnIdentityInfo>
{
    static const char* Get() { return "IDIMVDBColumnIdentityList"; }
};
template <> struct MVDBListId<IMVDBColumnIdentityMaxInfo>
{
    static const char* Get() { return "IDIMVDBColumnIdentityMaxList"; }
};
template <> struct MVDBListId<IMVDBDataTypeInfo>
{
    static const char* Get() { return "IDIMVDBDataTypeInfoList"; }
};
template <> struct MVDBListId<IMVDBExecuteDatabaseInfo>
{
    static const char* Get() { return "IDIMVDBExecuteDatabaseList"; }
};

// Id texts of interfaces whose classes live in other parts of the system.
namespace MVDBInterfaceIds
{
constexpr const char* ManagerId = "IDIMVDBManager";
constexpr const char* Manager2Id = "IDIMVDBManager2";
constexpr const char* DatabaseSessionId = "IDIMVDBDatabaseSession";
constexpr const char* ViewColumnInfoId = "IDIMVDBViewColumnInfo";
constexpr const char* StoredProcedureParamInfoId = "IDIMVDBStoredProcedureParamInfo";
constexpr const char* TriggerParamInfoId = "IDIMVDBTriggerParamInfo";
constexpr const char* SQLDaoLibraryId = "IDIMVDBSQLDaoLibrary";
constexpr const char* SQLParserId = "IDIMVDBSQLParser";
} // namespace MVDBInterfaceIds
