// One entry of a database comparison: the same object in the first and the second database (or
// in only one of them), the lines of their scripts that differ, and for tables the statements
// that give the second table the first one's columns.
#pragma once

#include <set>
#include <string>

#include "IMVDBObjectInfo.h"
#include "MVDBMain.h"

class Migrava;

// The script normalisation used before two scripts are compared: VARCHAR2 and VARCHAR read as
// CHAR, DEFAULT ' ' as DEFAULT '', no "  ON UPDATE NO ACTION", from as to (whole identifiers
// only) and no comma before a line break.
std::string PatchDiffString(const std::string& text, const std::string& from, const std::string& to);

class DiffObj
{
public:
    DiffObj(IMVDBObjectInfo* first, IMVDBObjectInfo* second, Migrava* owner);

    // Compares the two scripts and builds the patch; nothing unless both objects are present.
    void FindDiff();
    // Runs diff over the two texts and reads the changed line numbers; false when diff is missing
    // or fails (the entry is then not compared).
    bool FindDiffInternal(const std::string& firstText, const std::string& secondText);
    // The column statements of a table pair; empty for other kinds.
    std::string CreatePatch();
    std::string CheckTable();
    // Same column name (exact bytes).
    static bool SameColumnP(IMVDBColumnInfo* a, IMVDBColumnInfo* b);

    // Reads the line numbers of diff's normal output ("3,4c5", "0a1,2", "7,9d6").
    void ParseDiffOutput(const std::string& output);
    // The program started as diff ("diff", found in PATH).
    void SetDiffProgram(const std::string& program) { m_diffProgram = program; }

    int GetKind() const { return m_kind; }
    const std::set<int>& GetFirstLines() const { return m_firstLines; }
    const std::set<int>& GetSecondLines() const { return m_secondLines; }
    const std::string& GetDiffText() const { return m_diffText; }
    const std::string& GetPatch() const { return m_patch; }
    // False when the scripts of a pair could not be compared (diff missing or failing).
    bool IsCompared() const { return m_compared; }
    IMVDBObjectInfo* GetFirst() const { return m_first.Get(); }
    IMVDBObjectInfo* GetSecond() const { return m_second.Get(); }

private:
    [[maybe_unused]] Migrava* m_owner; // the run that asked for the comparison
    std::string m_diffText;
    int m_kind = -1;
    std::set<int> m_firstLines;
    std::set<int> m_secondLines;
    IMVDBPtr<IMVDBObjectInfo> m_first;
    IMVDBPtr<IMVDBObjectInfo> m_second;
    std::string m_patch;
    bool m_compared = true;
    std::string m_diffProgram = "diff";
};
