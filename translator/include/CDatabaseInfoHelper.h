// One place for the extension functions to reach the source and target database infos: tables and
// columns by name through the source's object cache, and names as the source stores them.
#pragma once

#include <string>
#include <vector>

#include "IMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBMain.h"

class CDatabaseInfoHelper
{
public:
    CDatabaseInfoHelper() = default;
    CDatabaseInfoHelper(IMVDBDatabaseInfo2* source, IMVDBDatabaseInfo2* target);

    // 0; -1 for a null pointer (stored all the same).
    int set_SourceDatabaseInfo(IMVDBDatabaseInfo2* info);
    int set_TargetDatabaseInfo(IMVDBDatabaseInfo2* info);
    // No reference is added.
    IMVDBDatabaseInfo2* GetDbInfoSource() const { return m_source.Get(); }
    IMVDBDatabaseInfo2* GetDbInfoTarget() const { return m_target.Get(); }
    // The identifier case the source reports (4: mixed); 0 without a source.
    int GetIdentifierSearchMode() const;
    // The name as the source stores it (delimiters removed, case folded).
    std::string NormalizeIdentifier(const std::string& name) const;
    void GetNormalizeIdentifier(std::string& out, const std::string& name) const;

    // The first cached object of a kind with this catalog, schema and name (used as given).
    IMVDBPtr<IMVDBObjectInfo> GetCachedObject(int kind, const std::string& schema,
                                              const std::string& name) const;
    IMVDBPtr<IMVDBObjectInfo> GetCachedObject(int kind, const std::string& catalog, const std::string& schema,
                                              const std::string& name) const;
    // A table by schema and name: the source lists it into its cache (and, unless noRefresh,
    // once more past the cache), then the cache answers.
    IMVDBPtr<IMVDBTableInfo> GetTable(const std::string& schema, const std::string& name,
                                      bool noRefresh) const;
    // The same with a catalog; names are normalised unless alreadyNormalised.
    int GetTable(IMVDBPtr<IMVDBTableInfo>& out, const std::string& catalog, const std::string& schema,
                 const std::string& name, bool useOnlyCache, bool alreadyNormalised) const;
    // A column of a table, its name compared without regard to case (the last match wins).
    IMVDBPtr<IMVDBColumnInfo> GetColumn(IMVDBPtr<IMVDBTableInfo> table, const std::string& column) const;
    // A column by names; no column is asked for when the table is not found.
    int GetColumn(IMVDBPtr<IMVDBColumnInfo>& out, const std::string& schema, const std::string& table,
                  const std::string& column) const;
    // The columns the table holds in its cache, in list order; empty for a null table.
    static std::vector<IMVDBPtr<IMVDBColumnInfo>> GetTableCachedColumnVector(IMVDBTableInfo* table);
    // The type's name; empty when it cannot be read.
    std::string GetType(IMVDBPtr<IMVDBDataTypeInfo> type) const;
    // The column's source type as one "data_type" element (names, sizes, the internal type's
    // canonical name); empty when the table, the column or its type cannot be read.
    std::string GetTableColumnType(const std::string& schema, const std::string& table,
                                   const std::string& column) const;

private:
    // The schema a name without one stands for in the source's cache; empty where it has none.
    std::string SchemaOfUnqualifiedName() const;
    // Lists the tables into the source's cache; false when the source cannot list them.
    bool ListTables(const std::string& catalog, const std::string& schema, const std::string& name,
                    int flags) const;

    IMVDBPtr<IMVDBDatabaseInfo2> m_source;
    IMVDBPtr<IMVDBDatabaseInfo2> m_target;
};
