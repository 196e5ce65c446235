// The run report collector: every object the run converted and every table it exported is
// registered here, and the report writers, the run summary and the database comparison read
// totals, summary lines, the failed objects and the export summary from the objects' options.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "IMVDBObjectInfo.h"
#include "MVDBMain.h"

class DiffObj;
class Migrava;

// Counted pointers kept once per object, in the order they were first added, so reports list
// objects and tables as the run met them.
template <class T> class RegistrationSet
{
public:
    typedef typename std::vector<IMVDBPtr<T>>::const_iterator const_iterator;

    void insert(const IMVDBPtr<T>& entry)
    {
        if (m_seen.insert(entry.Get()).second)
            m_entries.push_back(entry);
    }
    size_t count(const IMVDBPtr<T>& entry) const { return m_seen.count(entry.Get()); }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    std::vector<IMVDBPtr<T>> m_entries;
    std::unordered_set<const T*> m_seen;
};

// The registered objects and tables, each entry holding one reference.
typedef RegistrationSet<IMVDBObjectInfo> ReportObjectSet;
typedef RegistrationSet<IMVDBTableInfo> ReportTableSet;

class ReportManager
{
public:
    // The process's report manager, created on the first call with that owner.
    static ReportManager* Factory(Migrava* owner);

    // Registers an object or an exported table; null is ignored, a second registration kept once.
    void AddObject(IMVDBObjectInfo* object);
    void AddTable(IMVDBTableInfo* table);
    // Sets the objects, lines and rows totals to 0.
    void ClearTotals();
    int GetExportTablesCount() const;
    // "Ok" for 0, "Failed" otherwise.
    static std::string ParseConvertStatus(int status);
    // Fills errors with every registered object whose ConvertStatus is not 0 (or not set).
    void IsErrors(ReportObjectSet& errors);
    // Fills missing with the objects the summary counts Failed that IsErrors leaves out: read and
    // converted, yet nothing of them reaches the target (a form the target lacks).
    void IsNotConverted(ReportObjectSet& missing);
    // "1 Mb", "1024 Kb", "12 b": a byte count rounded to its largest fitting unit.
    static std::string GetFileSizeText(int64_t bytes);
    // The opening of an HTML page; title goes between "Migrava" and "Report" as it stands.
    static std::string GetCommonHTMLReportHeader(const std::string& title);
    static std::string ReportFooter();
    // The "Errors Summary" HTML table of the failed objects; empty when none failed.
    std::string GetErrorObjects();
    // The page fragment of this report: the Errors Summary.
    virtual std::string GetReportHTML();
    // The DDLFile path of every failed object, one a line.
    std::string GetErrorFileList();
    // "<Migrava><Data><Table .../>...</Data></Migrava>", one element per exported table.
    std::string GetExportDataXml();
    // The run totals block (plain text); html asks for a form that does not exist.
    std::string GetTotalsText(bool html);
    // The summary of one object kind (plain text); empty when no counted object has that kind.
    // Adds the kind's count and lines or rows to the totals.
    void GetSummaryReport(std::string& text, bool html, int kind, bool groupScriptsByExtension);
    // One summary line: "Total: 3 view(s), 2 Ok, 1 Failed, 40 line(s), 1 sec" and for tables
    // "..., 10 row(s), 1 sec, 12 Kb".
    static std::string GetSummaryReportPlainText(int kind, int count, int64_t linesOrRows, int seconds,
                                                 int okCount, int64_t sizeBytes,
                                                 const std::string& kindWords);

    // The HTML page of a database comparison: both databases, the counts per kind and the
    // objects side by side with their differing lines and patches. Sorts differences by kind.
    std::string GetDatabaseDiffReport(const std::string& firstDsn, const std::string& firstDescription,
                                      const std::string& secondDsn, const std::string& secondDescription,
                                      std::vector<DiffObj>& differences,
                                      const std::map<int, int>& equalCounts);

    // A manager of its own (the process's one comes from Factory).
    explicit ReportManager(Migrava* owner);
    virtual ~ReportManager() = default;
    ReportManager(const ReportManager&) = delete;
    ReportManager& operator=(const ReportManager&) = delete;

    const ReportObjectSet& GetObjects() const { return m_objects; }
    const ReportTableSet& GetTables() const { return m_tables; }
    Migrava* GetOwner() const { return m_owner; }

    // Objects a reader left out, one a line: "kind number<TAB>name<TAB>reason" (a missing reason
    // reads "body is not available").
    void AddSkippedObjects(const std::string& lines);
    // "Not read: function s.f (body is not available), ..."; empty when every object was read.
    std::string GetNotReadSummary() const;
    // The "Objects Not Converted" HTML table: the objects the converter left out wholly or in part
    // and those not read, with the reasons; empty when there are none.
    std::string GetLostObjectsHTML();

private:
    std::string GetSummaryReportHTML();

    Migrava* m_owner = nullptr;
    int64_t m_totalObjects = 0;
    int64_t m_totalLines = 0;
    int64_t m_totalRows = 0;
    ReportObjectSet m_objects;
    ReportTableSet m_tables;
    struct SkippedObject
    {
        std::string kind, name, reason;
    };
    std::vector<SkippedObject> m_skipped;
};
