// Tables made from queries: each statement of a query text becomes a table object whose data query
// is the statement, named after the table it reads; views become such tables too.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DbmsDescriptor.h"
#include "IMVDBList.h"
#include "MVDBMain.h"
#include "MVXslt.h"

class IMVDBObjectInfo;

// The statement with the source's terminator: SQL Server and Sybase ASE texts stay as they are;
// products without a terminator lose a final ";" (and what follows it, white space only); the
// others get ";" appended when the text does not end with one.
std::string UpdateSelect(const std::string& text, const DB_VERSION_INFO& source);

// "unknown" for an empty name; an unqualified name gets the default schema when there is one.
std::string UpdateQueryTableName(const std::string& qualified, const DB_VERSION_INFO& source,
                                 const std::string& defaultSchema);

// Names given to query tables in this process: a name already given gets "2", "3", ... appended
// (the schema is not looked at, case counts).
class CUsedSourceNames
{
public:
    static CUsedSourceNames& Instance();
    std::pair<std::string, std::string> MakeUnique(const std::string& schema, const std::string& name);
    void Clear() { m_names.clear(); }

private:
    std::set<std::string> m_names;
};

// The texts of the statements of a parse tree ("delimited_global_sql_statement" elements, in
// document order). Throws the text "Unable to parse query: " + query when the tree does not load.
std::vector<std::string> GetQueryStatements(const std::string& treeXml, const std::string& query);

// What making query tables needs from the driver.
struct QueryTableHooks
{
    // The parse tree of a text (the converter's source query XML).
    std::function<std::string(const std::string& text)> parse;
    // The qualified table a statement reads (the selectonlytable rule), empty when not one.
    std::function<std::string(const std::string& statement)> tableOf;
    // The session's default schema.
    std::function<std::string()> defaultSchema;
    // A name part as the source stores it (case rules, quotes removed).
    std::function<std::string(const std::string& part)> storedCase;
    // The source's own description of a table by its SQL name, when constraints are exported.
    std::function<IMVDBPtr<IMVDBObjectInfo>(const std::string& schema, const std::string& name)>
        readSourceTable;
    // A new table object of the session.
    std::function<IMVDBPtr<IMVDBObjectInfo>()> newTable;
    // Reads the structure of the list's tables.
    std::function<void(IMVDBListT<IMVDBUnknown>*)> readStructure;
};

// The table a statement's parse tree selects from by the selectonlytable rule: the text inside
// OUT, trimmed; empty when the rule names none or does not run.
std::string SelectOnlyTable(xml::XMLTransformer& transformer, const std::string& treeXml,
                            const std::vector<xml::XsltExtensionObject>& extensions);

// The (schema, name) a statement reads, made unique in the process.
std::pair<std::string, std::string>
SetInTableName(const std::string& statement, const DB_VERSION_INFO& source, const QueryTableHooks& hooks);

// One query table per statement of the query; exportConstraints takes the real table's object.
IMVDBPtr<IMVDBListT<IMVDBUnknown>> CreateTableListFromSelects(const std::string& query,
                                                              const DB_VERSION_INFO& source,
                                                              bool exportConstraints,
                                                              const QueryTableHooks& hooks);

// Every view of the list becomes a query table ("SELECT * FROM" its name as the source writes it)
// named after the view and marked "TableConvertedFromView" with the view's "SourceScript"; the
// tables are appended to slot (a new list when it is empty). sqlName gives a view's SQL name.
// A view list that answers a negative code throws it.
void ConvertViewsToTables(IMVDBListT<IMVDBUnknown>* views, IMVDBPtr<IMVDBListT<IMVDBUnknown>>& slot,
                          const std::function<std::string(IMVDBObjectInfo*)>& sqlName,
                          const QueryTableHooks& hooks);
