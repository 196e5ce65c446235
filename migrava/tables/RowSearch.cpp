// Row search across foreign keys.
#include "RowSearch.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "IMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "ObjectNames.h"

namespace
{

// Narrows an export to the rows tied to a search condition, by giving each table it reaches over
// foreign keys a select of its own. ProcessRowSearch starts at a table with a condition, and Walk
// extends a path from there, up to referenced tables and down to dependent ones.
// CreateSelectBySearch adds the path to the reached table's list and rebuilds its select from all
// of them. Table options hold the state: during the run RowsSearchUsing means that a select was
// made, and 16 in RowsSearchDirection that the table is on the current path.
constexpr int kOnPath = 16;
const char* const kOperatorChars = "=<>! ";

std::string XmlNameOf(IMVDBObjectInfo* object)
{
    std::string name;
    ::GetParam<IMVDBObjectInfo, std::string>(object, "XMLName", &name);
    return name;
}

bool IsTable(IMVDBObjectInfo* object)
{
    return object != nullptr && XmlNameOf(object) == "Table";
}

int32_t IdOf(IMVDBObjectInfo* object)
{
    int32_t id = 0;
    ::GetParam<IMVDBObjectInfo, int32_t>(object, "ObjectID", &id);
    return id;
}

bool SearchUsing(IMVDBObjectInfo* table)
{
    bool value = false;
    ::GetOption<bool>(table, "RowsSearchUsing", &value);
    return value;
}

void SetSearchUsing(IMVDBObjectInfo* table, bool value)
{
    ::SetOption<bool>(table, "RowsSearchUsing", &value);
}

int Direction(IMVDBObjectInfo* table)
{
    int value = 0;
    ::GetOption<int>(table, "RowsSearchDirection", &value);
    return value;
}

void SetDirection(IMVDBObjectInfo* table, int value)
{
    ::SetOption<int>(table, "RowsSearchDirection", &value);
}

// A dependency set in the order the objects were created, so that texts do not follow addresses.
std::vector<IMVDBObjectInfo*> Ordered(const MVDBObjectInfoSet* set)
{
    std::vector<IMVDBObjectInfo*> objects(set->begin(), set->end());
    std::stable_sort(objects.begin(), objects.end(),
                     [](IMVDBObjectInfo* a, IMVDBObjectInfo* b) { return IdOf(a) < IdOf(b); });
    return objects;
}

// The foreign-key objects among an object's descendants (a table's keys hang below a scripts child).
void CollectForeignKeys(IMVDBObjectInfo* object, std::vector<IMVDBPtr<IMVDBObjectInfo>>& keys, int depth)
{
    IMVDBDatabaseInfo2* database = object->get_DatabaseInfo();
    // The root is depth 0, so keys up to nine levels below it are found and deeper ones are not
    // followed.
    if (database == nullptr || depth > 8)
        return;
    for (const int32_t id : *object->get_ChildObjects())
    {
        IMVDBObjectInfo* raw = nullptr;
        if (database->get_ObjectId(id, &raw) != 0 || raw == nullptr)
            continue;
        IMVDBPtr<IMVDBObjectInfo> child;
        child.Attach(raw);
        const std::string name = XmlNameOf(child.Get());
        if (name == "ForeignKey")
            keys.push_back(child);
        else if (name != "Table")
            CollectForeignKeys(child.Get(), keys, depth + 1);
    }
}

std::string Alias(size_t i)
{
    return "t" + std::to_string(i);
}

// "a.x=b.y and " for each pair of element i, aliased by alias(i) and alias(i - 1).
std::string PathJoins(const RowSearchPath& path, const std::function<std::string(size_t)>& alias)
{
    std::string text;
    // For three elements i takes the values 2 and 1. Element 0 is left out because its pair holds
    // the search column and condition. Each join ends in " and ", so the caller must append a
    // further condition.
    for (size_t i = path.size(); i-- > 1;)
        for (const auto& pair : path[i].pairs)
            text += alias(i) + "." + pair.first + "=" + alias(i - 1) + "." + pair.second + " and ";
    return text;
}

bool Downward(const RowSearchPath& path)
{
    for (size_t i = 1; i < path.size(); ++i)
        if (!path[i].down)
            return false;
    return true;
}

} // namespace

// A plain join serves a single path that only goes down, since each dependent row there has one
// parent and comes out once. Going up, several dependents can share a parent and a join would
// repeat it, so exists is used; it also lets several paths be combined with or.
std::string BuildRowSearchSelect(const std::vector<RowSearchPath>& paths)
{
    if (paths.empty() || paths[0].empty() || paths[0][0].pairs.empty())
        return std::string();
    const RowSearchPath& first = paths[0];
    if (paths.size() == 1 && Downward(first))
    {
        // Customer with ID and =5, then orders with the pair CUST_ID, ID, gives: select t1.* from
        // customer t0, orders t1 where t1.CUST_ID=t0.ID and t0.ID=5.
        std::string text = "select " + Alias(first.size() - 1) + ".* from ";
        for (size_t i = 0; i < first.size(); ++i)
            text += (i == 0 ? "" : ", ") + first[i].name + " " + Alias(i);
        text += " where " + PathJoins(first, Alias);
        text += "t0." + first[0].pairs[0].first + first[0].pairs[0].second;
        return text;
    }
    const std::string& table = first.back().name;
    std::string text = "select x.* from " + table + " x where ";
    for (size_t p = 0; p < paths.size(); ++p)
    {
        const RowSearchPath& path = paths[p];
        if (path.empty() || path[0].pairs.empty())
            continue;
        if (p != 0)
            text += " or ";
        const size_t last = path.size() - 1;
        const auto& search = path[0].pairs[0];
        if (last == 0)
        {
            text += "(x." + search.first + search.second + ")";
            continue;
        }
        // The last table is the outer x, which ties the subquery to the row being tested. From
        // orders with ID=7 up to customer: exists (select 1 from orders t0 where x.ID=t0.CUST_ID
        // and (t0.ID=7)).
        auto alias = [last](size_t i) { return i == last ? std::string("x") : Alias(i); };
        text += "exists (select 1 from ";
        for (size_t i = 0; i < last; ++i)
            text += (i == 0 ? "" : ", ") + path[i].name + " " + Alias(i);
        text += " where " + PathJoins(path, alias) + "(t0." + search.first + search.second + "))";
    }
    return text;
}

// ForeignKeyMap keys its entries by sqlName and Walk looks them up by tableName, so both must
// spell the same table alike, or the tie gives no join.
CRowSearch::CRowSearch(std::function<std::string(IMVDBObjectInfo*)> tableName,
                       std::function<std::string(const std::string&, const std::string&)> sqlName,
                       std::function<std::string(const std::string&)> columnName)
    : m_tableName(std::move(tableName)), m_sqlName(std::move(sqlName)), m_columnName(std::move(columnName))
{
}

std::map<std::string, RowSearchPathElement> CRowSearch::ForeignKeyMap(IMVDBObjectInfo* table)
{
    std::map<std::string, RowSearchPathElement> map;
    std::vector<IMVDBPtr<IMVDBObjectInfo>> keys;
    CollectForeignKeys(table, keys, 0);
    for (const auto& key : keys)
    {
        RowSearchPathElement element;
        element.name =
            m_sqlName(GetXMLAttribute(key.Get(), "ref_schema"), GetXMLAttribute(key.Get(), "ref_table"));
        // The key's columns: its REFERENCE children in order, else its own attributes.
        std::vector<IMVDBPtr<IMVDBObjectInfo>> references;
        if (IMVDBDatabaseInfo2* database = key->get_DatabaseInfo())
            for (const int32_t id : *key->get_ChildObjects())
            {
                IMVDBObjectInfo* raw = nullptr;
                if (database->get_ObjectId(id, &raw) == 0 && raw != nullptr)
                {
                    IMVDBPtr<IMVDBObjectInfo> child;
                    child.Attach(raw);
                    references.push_back(child);
                }
            }
        if (references.empty())
            references.push_back(key);
        // Pairs are stored as referenced column, own column, which is the order for a step up;
        // Walk swaps them for a step down. A reference lacking either name adds no pair.
        for (const auto& reference : references)
        {
            const std::string column = GetXMLAttribute(reference.Get(), "column");
            const std::string refColumn = GetXMLAttribute(reference.Get(), "ref_column");
            if (!column.empty() && !refColumn.empty())
                element.pairs.emplace_back(m_columnName(refColumn), m_columnName(column));
        }
        // A second key to the same table keeps the first: one path element per table.
        if (!element.pairs.empty())
            map.emplace(element.name, element);
    }
    return map;
}

void CRowSearch::CreateSelectBySearch(IMVDBObjectInfo* table, const RowSearchPath& path)
{
    MV_PROFILE_SCOPE("Migrava::CreateSelectBySearch");
    std::vector<RowSearchPath>& paths = m_paths[IdOf(table)];
    // On the table's first select of a run, paths left from an earlier run are dropped. Later
    // calls add to the list, and a path already there is not repeated.
    if (!SearchUsing(table))
        paths.clear();
    if (std::find(paths.begin(), paths.end(), path) == paths.end())
        paths.push_back(path);
    const std::string select = BuildRowSearchSelect(paths);
    ::SetOption<std::string>(table, "SelectClause", &select);
    SetSearchUsing(table, true);
}

void CRowSearch::Walk(IMVDBObjectInfo* table, IMVDBObjectInfo* from, RowSearchPath& path,
                      bool reachedFromReferenced, int direction)
{
    const std::map<std::string, RowSearchPathElement> keys = ForeignKeyMap(table);
    const std::string name = m_tableName(table);
    if (reachedFromReferenced)
    {
        // A table already on the path is not entered again, which ends cycles and self-references.
        // This return and the next come before the push, so they need no pop.
        if (Direction(table) == kOnPath)
            return;
        const auto found = keys.find(m_tableName(from));
        // A tie without a foreign key gives no join: the table gets nothing from this path.
        if (found == keys.end())
            return;
        RowSearchPathElement element = found->second;
        element.name = name;
        element.down = true;
        for (auto& pair : element.pairs)
            std::swap(pair.first, pair.second);
        path.push_back(element);
        CreateSelectBySearch(table, path);
        SetDirection(table, kOnPath);
    }
    // Direction 1 shuts off the way up for the whole walk, as the value is passed on unchanged;
    // the way down stays open.
    if (direction != 1)
    {
        for (IMVDBObjectInfo* referenced : Ordered(table->get_Depends()))
        {
            if (referenced == from || !IsTable(referenced) || Direction(referenced) == kOnPath)
                continue;
            const auto found = keys.find(m_tableName(referenced));
            if (found == keys.end())
                continue;
            path.push_back(found->second);
            path.back().down = false;
            CreateSelectBySearch(referenced, path);
            // The mark must stand before the recursion, so that the walk cannot come back here,
            // and go after it, so that other paths can still reach this table.
            SetDirection(referenced, kOnPath);
            Walk(referenced, table, path, false, direction);
            SetDirection(referenced, 0);
            path.pop_back();
        }
    }
    for (IMVDBObjectInfo* dependent : Ordered(table->get_DependentObjects()))
    {
        if (dependent == from || !IsTable(dependent))
            continue;
        // Walk marks the dependent but leaves unmarking to this caller. A mark that was there
        // before belongs to an outer level and must stay.
        const bool onPath = Direction(dependent) == kOnPath;
        Walk(dependent, table, path, true, direction);
        if (!onPath)
            SetDirection(dependent, 0);
    }
    if (reachedFromReferenced)
        path.pop_back();
}

int CRowSearch::ProcessRowSearch(const MVDBObjectInfoList& tables)
{
    MV_PROFILE_SCOPE("Migrava::ProcessRowSearch");
    std::vector<IMVDBObjectInfo*> searched;
    for (const auto& object : tables)
        if (IsTable(object.Get()) && SearchUsing(object.Get()))
        {
            searched.push_back(object.Get());
            // The requests are collected and cleared for all tables first, because from here on
            // the flag means that a select was made.
            SetSearchUsing(object.Get(), false);
        }
    for (IMVDBObjectInfo* table : searched)
    {
        // An earlier search already reached this table and gave it a select, so its own condition
        // is not used.
        if (SearchUsing(table))
            continue;
        std::string search;
        if (!::GetOption<std::string>(table, "RowsSearch", &search))
            return -1;
        // The text is split before the first operator character: "ID>=10" gives ID and >=10. Text
        // without one ends the run with -1, and selects made before that stay set.
        const size_t at = search.find_first_of(kOperatorChars);
        if (at == std::string::npos)
            return -1;
        RowSearchPath path(1);
        path[0].name = m_tableName(table);
        path[0].pairs.emplace_back(search.substr(0, at), search.substr(at));
        CreateSelectBySearch(table, path);
        const int stored = Direction(table);
        // A stored value of 2 or more, such as a leftover 16, counts as 0, and the value used is
        // put back after the walk.
        const int direction = stored < 2 ? stored : 0;
        SetDirection(table, kOnPath);
        Walk(table, nullptr, path, false, direction);
        SetDirection(table, direction);
    }
    return 0;
}
