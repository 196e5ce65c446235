// Row search across foreign keys: a condition on one table selects the related rows of every table
// its foreign keys reach, as a data query ("SelectClause") on each of those tables.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DependencySort.h"

// One table on a join path: its SQL name and its column pairs. For an element after the first each
// pair (first, second) says that column first of this table equals column second of the element
// before it; the first element's one pair is (searched column, condition text). down is true when
// this table references the element before it (each of its rows meets at most one row there).
struct RowSearchPathElement
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> pairs;
    bool down = false;

    bool operator==(const RowSearchPathElement& other) const
    {
        return name == other.name && pairs == other.pairs && down == other.down;
    }
};
typedef std::vector<RowSearchPathElement> RowSearchPath;

// The select of the last table of the paths (all end at one table). One path that only walks from
// referenced tables to the tables that reference them is a plain join ("select t1.* from ORDERS t0,
// ITEMS t1 where t1.ORDER_ID=t0.ID and t0.ID=5"), which cannot repeat a row; any other set is a
// semi-join, one "exists" per path joined by " or ", so that every row comes once.
std::string BuildRowSearchSelect(const std::vector<RowSearchPath>& paths);

class CRowSearch
{
public:
    // tableName: a table's source SQL name with its schema; sqlName: the same for a schema and a
    // name as a foreign key gives them; columnName: a column name as the source's SQL writes it.
    CRowSearch(std::function<std::string(IMVDBObjectInfo*)> tableName,
               std::function<std::string(const std::string&, const std::string&)> sqlName,
               std::function<std::string(const std::string&)> columnName);

    // Applies the row searches ("RowsSearchUsing" with "RowsSearch") of the list's tables: 0, or -1
    // when a search has no operator, which ends the search there.
    int ProcessRowSearch(const MVDBObjectInfoList& tables);

    // The table's foreign keys keyed by the referenced table's SQL name: element named so, pairs
    // (referenced column, column). std::invalid_argument for an attribute that cannot be read.
    std::map<std::string, RowSearchPathElement> ForeignKeyMap(IMVDBObjectInfo* table);

private:
    void Walk(IMVDBObjectInfo* table, IMVDBObjectInfo* from, RowSearchPath& path, bool reachedFromReferenced,
              int direction);
    void CreateSelectBySearch(IMVDBObjectInfo* table, const RowSearchPath& path);

    std::function<std::string(IMVDBObjectInfo*)> m_tableName;
    std::function<std::string(const std::string&, const std::string&)> m_sqlName;
    std::function<std::string(const std::string&)> m_columnName;
    // The paths behind each table's select in this run, by ObjectID.
    std::map<int32_t, std::vector<RowSearchPath>> m_paths;
};
