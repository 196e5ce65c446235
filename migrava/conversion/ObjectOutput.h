// The run's written objects, their per-kind sections of the import scripts, the lists of objects
// that refer to an object, flat object lists and the open mode of object files.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "DependencySort.h"

template <class I> class IMVDBListT;

// "ObjectID" of a before that of b; a missing id counts as -1.
bool SortObjectInfoById(IMVDBObjectInfo* a, IMVDBObjectInfo* b);

// The objects the run has written, ordered by "ObjectID"; an id enters once.
class OutputObjectSet
{
public:
    // False when an object of the same id is already a member.
    bool Add(IMVDBObjectInfo* object);
    // Every member in id order.
    MVDBObjectInfoList All() const;
    // Below kind 17 the members whose "XMLName" is the kind's name exactly; else every member.
    MVDBObjectInfoList OfKind(int kind) const;
    // The members of OfKind(kind) whose "Exclude" is not true.
    unsigned CountOfKind(int kind) const;
    size_t Size() const { return m_objects.size(); }
    void Clear() { m_objects.clear(); }

private:
    std::map<int, IMVDBPtr<IMVDBObjectInfo>> m_objects;
};

// The members of the set that have to come after object in dependency order (the object itself
// never), in the set's order.
MVDBObjectInfoList GetReferringObjects(const OutputObjectSet& set, IMVDBObjectInfo* object);
// The names joined by ", "; before the 11th, 21st ... name a line break, the indent and a tab.
// Each name is first made safe for a comment line of the script type the indent marks ("#" a
// shell script, else a command file).
std::string JoinReferenceNames(const std::vector<std::string>& names, const std::string& indent);

// One quoted word of a generated script that nothing in it expands: in a shell script (marker
// "#") a double-quoted word with \ $ ` " escaped; in a command file a double-quoted word with %
// doubled and a " replaced by "_". Line breaks become "_" in both.
std::string QuoteScriptWord(const std::string& text, const std::string& marker);
// Text safe inside a comment line: line breaks become blanks; for a command file % is doubled and
// ^ & | < > are escaped with ^.
std::string SafeScriptComment(const std::string& text, const std::string& marker);

// The texts that tell the two script types apart.
struct ShellSectionStyle
{
    std::string extension; // ".sh" or ".bat"
    std::string prefix;    // "./" or the command file's call prefix
    std::string afterLine; // line after each call, may be empty
    std::string trailer;   // 39 "#" or 62 "-"
    std::string marker;    // "#" or "rem "
    // A command file's line after each object call of a code-object step, may be empty.
    std::string afterImport;
};

// Views, routines, packages, triggers and events: a step of these kinds tries every object.
bool IsCodeObjectStep(int kind);

// What the section needs to know of the run.
struct ShellSectionRun
{
    int sourceId = -1, targetId = -1, targetSubType = -1;
    // The objects of the kind the header counts (GetOutObjectCount).
    unsigned count = 0;
    // The reference list of an object for a "referenced by" line (already safe for the marker).
    std::function<std::string(IMVDBObjectInfo*)> references;
};

// The per-kind section of the import script for the objects [first, last): an echo header that
// counts the kind, one call per written object (a failed one commented out with the marker and
// "(Converter error)"), its "referenced by" line, and the trailer. Empty for an empty range or
// a zero count. A call that fails stops the script, except in a code-object step: there every
// object is tried (each prints its own "Failed:" with its file and log) and each failure is
// recorded for the run-wide script's end (shell: mv_code_failed with the step and the object;
// command file: the step in mv_failures), so that the later steps still run.
std::string BuildShellSection(int kind, MVDBObjectInfoList::const_iterator first,
                              MVDBObjectInfoList::const_iterator last, const ShellSectionStyle& style,
                              const ShellSectionRun& run);

// The list's objects in output order: each object, then its child objects, then for a table its
// table's own objects. The list is walked from its start.
MVDBObjectInfoList FlattenObjectList(IMVDBListT<IMVDBObjectInfo>* list);

// "w+b" for PostgreSQL-like targets (7, 32, 9, 8) or a UNIX import system (2), else "w+t";
// "a+" with file grouping.
std::string ObjectFileOpenMode(int targetId, int importSystem, bool grouping);
