// The tables of a run: forming the set from the selected objects and walking it group by group,
// each table with the objects that belong to it, in dependency order.
#pragma once

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "DependencySort.h"
#include "IMVDBList.h"

class IMVDBTableInfo;

typedef std::vector<IMVDBPtr<IMVDBTableInfo>> MVDBTableInfoList;

// The elements of the list that are tables, in order.
MVDBTableInfoList GetTableLists(const MVDBObjectInfoList& objects);
// The walk order: each table's own objects, then the table, sorted by dependency, then regrouped
// by table. Raises DependError for a cycle that cannot be broken.
MVDBObjectInfoList SortTableListByDepend(const MVDBTableInfoList& tables);

// The table list file of a list-mode run ("migrava.lst" unless named).
class CTableListFile
{
public:
    struct Settings
    {
        std::string folder;         // the output folder
        std::string name;           // the file name; empty for "migrava.lst"
        std::string objectTemplate; // the first object template
        std::string generatedBy;    // the product and version line (without ";")
        bool timestamp = true;      // the generator and timestamp lines
        time_t startTime = 0;
        bool crlf = false; // line ends of the Windows command files
    };
    explicit CTableListFile(Settings settings) : m_settings(std::move(settings)) {}
    ~CTableListFile() { Close(); }
    CTableListFile(const CTableListFile&) = delete;
    CTableListFile& operator=(const CTableListFile&) = delete;

    // Appends a table's name, creating the file with its header on the first call: 0, or -1 when
    // the file cannot be created or written.
    int Write(const std::string& tableName);
    // Closes the file; nothing when it was never opened. -1 when the last writes failed.
    int Close();
    std::string Path() const;

private:
    bool Line(const std::string& text);

    Settings m_settings;
    FILE* m_file = nullptr;
};

class CTableWalk
{
public:
    typedef MVDBObjectInfoList::iterator Position;

    // What the driver does for the walk.
    struct Hooks
    {
        // Tables made from the run's query (set with the query only).
        std::function<IMVDBPtr<IMVDBListT<IMVDBUnknown>>(const std::string& query)> tablesFromSelects;
        // The dependency builder over the object lists.
        std::function<void()> makeDepend;
        // Views that become tables (appended to slot 0); run when views are converted.
        std::function<void()> viewsToTables;
        // Whether the selection holds something to convert (without a query).
        std::function<bool(IMVDBListT<IMVDBUnknown>*)> needConvert;
        // The row searches over the table list; the result is not used.
        std::function<int(const MVDBObjectInfoList&)> rowSearch;
        // The group file of the output folder is removed before the walk.
        std::function<void()> deleteGroupFile;
        // The table's conversion with the objects of its group [first, last): its status.
        std::function<int(IMVDBTableInfo*, Position first, Position last)> convert;
        // The members of a multi-membered table (AS/400 only).
        std::function<int(IMVDBTableInfo*)> convertMultiMembered;
        // A table walked again while not dirty gets its output names.
        std::function<void(IMVDBTableInfo*)> setOutPutTableInfo;
        // List mode: the current table's name into the list file; its status.
        std::function<int()> writeToListFile;
        // Resets the driver's per-table working state.
        std::function<void()> resetTableState;
        // True when the run was asked to stop: the walk ends after the table it converts.
        std::function<bool()> stopRequested;
        // Told each time the current table changes (null past the last).
        std::function<void(IMVDBTableInfo*)> currentTableChanged;
    };

    struct Settings
    {
        std::string query;          // /S or the contents of /SF
        bool convertViews = false;  // CONVERT_VIEW2TABLE
        bool nonStop = false;       // /NSTOP or [common] nonstop=YES
        bool listMode = false;      // /TABLST given
        bool multiMembered = false; // the source is DB2 for AS/400
    };

    CTableWalk() : m_slots(3) {}

    Hooks& GetHooks() { return m_hooks; }
    Settings& GetSettings() { return m_settings; }

    // Object-list slots: 0 the selected objects, 2 the views that become tables.
    IMVDBPtr<IMVDBListT<IMVDBUnknown>>& Slot(size_t index);

    // Forms the table list and makes its first table current; 0.
    int SetAllTables();
    // Forms the set and walks it once.
    void ExportTables();

    // The first position in [from, end) that is a table; end when none.
    Position GetFirstTable(Position from, Position end);
    // Makes the first table of [from, end) current (none when there is none); 0.
    int SetNextITableInfo(Position from, Position end);
    // Resets the per-table state, then SetNextITableInfo; 0.
    int SetNextTable(Position from, Position end);

    MVDBObjectInfoList& GetTableList() { return m_tableList; }
    IMVDBTableInfo* GetCurrentTable() const { return m_currentTable.Get(); }
    int GetTableCount() const { return m_tableCount; }
    int GetSuccessCount() const { return m_successCount; }

private:
    int ConvertGroup(IMVDBTableInfo* table, Position first, Position last);

    Hooks m_hooks;
    Settings m_settings;
    std::vector<IMVDBPtr<IMVDBListT<IMVDBUnknown>>> m_slots;
    MVDBObjectInfoList m_tableList;
    IMVDBPtr<IMVDBTableInfo> m_currentTable;
    int m_tableCount = 0;
    int m_successCount = 0;
};
