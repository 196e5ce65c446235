// The import-all section and the group files of two-step runs.
#include "ImportSections.h"

#include <cstdio>

#include "IMVDBObjectInfo.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "ObjectKinds.h"
#include "ObjectNames.h"

namespace
{

// The flag starts as false, so a parameter that GetParam leaves unset reads as false.
bool BoolParam(IMVDBObjectInfo* object, const char* name)
{
    bool value = false;
    ::GetParam<IMVDBObjectInfo, bool>(object, name, &value);
    return value;
}

bool AppendFile(const std::string& from, FILE* to)
{
    FILE* in = std::fopen(from.c_str(), "rb");
    // A script that can't be opened counts as success and adds nothing, so a missing file does not
    // fail its group.
    if (in == nullptr)
        return true;
    std::vector<char> block(65536);
    bool ok = true;
    size_t read = 0;
    while (ok && (read = std::fread(block.data(), 1, block.size(), in)) > 0)
        ok = std::fwrite(block.data(), 1, read, to) == read;
    std::fclose(in);
    return ok;
}

} // namespace

// The test depends on direction for the first pair: source 28 with target 1 passes, source 1 with
// target 28 does not. Ids 7, 8, 9 and 32 pair freely with one another.
bool ImportAllTakesAccounts(int sourceId, int targetId)
{
    const auto postgres = [](int id) { return id == 7 || id == 8 || id == 9 || id == 32; };
    return ((sourceId == 28 || sourceId == 29) && targetId == 1) ||
           (postgres(sourceId) && postgres(targetId)) || (sourceId == 4 && targetId == 4);
}

// Returns kinds in ascending order, which becomes the order of the sections. With source 4 and
// target 4 the result is 0 to 4, 6 to 11, 13 to 15, then 16.
std::vector<int> ImportAllKinds(const ImportAllRun& run, bool firstPass)
{
    const bool sourceAse = run.sourceId == 3 && run.sourceSubType == 1;
    const bool targetAse = run.targetId == 3 && run.targetSubType == 1;
    const bool accounts = ImportAllTakesAccounts(run.sourceId, run.targetId);
    std::vector<int> kinds;
    for (int kind = 0; kind <= 15; ++kind)
    {
        // User-defined types and sequences come before the tables.
        if (kind == 12 || kind == 5)
            continue;
        if (kind == 4 && !accounts)
            continue;
        if (kind == 11 && ((sourceAse && run.targetId == 2) || (targetAse && run.sourceId == 2)))
            continue;
        // The first pass picks the objects to sort. The second still lists kind 10, so for targets
        // 2 and 3 its section is built though none of its objects were collected.
        if (firstPass && kind == 10 && (run.targetId == 3 || run.targetId == 2))
            continue;
        kinds.push_back(kind);
    }
    // Events last, after what their bodies use; only a target of their own product takes them.
    if (run.sourceId == run.targetId)
        kinds.push_back(16);
    return kinds;
}

// Scripts enter each group file in the order of the sorted list. A failed group is logged and the
// remaining groups are still written.
bool FillScriptGroups(const std::vector<ScriptGroup>& groups, const MVDBObjectInfoList& ordered)
{
    bool ok = true;
    for (const ScriptGroup& group : groups)
    {
        FILE* file = std::fopen(group.path.c_str(), "wb");
        if (file == nullptr)
        {
            LogPrintF("\nERROR: Creating group file %s failed", group.path.c_str());
            ok = false;
            continue;
        }
        bool wrote = true;
        for (const auto& object : ordered)
        {
            std::string path;
            ::GetParam<IMVDBObjectInfo, std::string>(object.Get(), "DDLFile", &path);
            // Prefixes are matched against the bare file name: "out/tab_a.sql" is tested as
            // "tab_a.sql".
            const size_t cut = path.find_last_of("/\\");
            const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
            for (const std::string& prefix : group.prefixes)
                if (name.compare(0, prefix.size(), prefix) == 0)
                    wrote = AppendFile(path, file) && wrote;
        }
        // Closing comes first in the test so the file is closed even after a failed append;
        // buffered data may also fail to reach the disk only here.
        if (std::fclose(file) != 0 || !wrote)
        {
            LogPrintF("\nERROR: Writing group file %s failed", group.path.c_str());
            ok = false;
        }
    }
    return ok;
}

std::string BuildImportAllSection(const OutputObjectSet& outputs, const ShellSectionStyle& style,
                                  const ImportAllRun& run, bool* written)
{
    MV_PROFILE_SCOPE("Migrava::WriteObjectsShellSectionAll");
    if (written != nullptr)
        *written = true;
    MVDBObjectInfoList collected;
    for (int kind : ImportAllKinds(run, true))
        for (const auto& object : outputs.OfKind(kind))
            if (!BoolParam(object.Get(), "IsInitImportObject") && run.madeBefore.count(object.Get()) == 0)
                collected.push_back(object);
    // The sort may interleave kinds, so the loop below cuts this list into consecutive ranges
    // instead of filtering by kind.
    const MVDBObjectInfoList ordered = DependencySort::SortByDepend(collected);

    std::string text;
    auto position = ordered.cbegin();
    for (int kind : ImportAllKinds(run, false))
    {
        // Skipping leaves position unmoved, so a later kind with an object further on takes the
        // passed-over ones into its range.
        if (kind == 13 && run.targetId == 0 && run.targetSubType == 1 && run.sourceId == 2)
            continue;
        // A group failure only clears the caller's flag; the section text is still built. The
        // files are filled even when written is null.
        if (kind == 13 && run.twoSteps && !FillScriptGroups(run.groups, ordered) && written != nullptr)
            *written = false;
        const std::string name = MVDBIdentifierTypeToString(kind);
        // The backward search ends the range just past the last object of this kind that is not
        // excluded. For the order A A B A B, kind A takes the first four, including a B, and kind
        // B the last one. With no match the range is empty.
        auto end = position;
        for (auto it = ordered.cend(); it != position;)
        {
            --it;
            std::string xmlName;
            ::GetParam<IMVDBObjectInfo, std::string>(it->Get(), "XMLName", &xmlName);
            if (xmlName == name && !BoolParam(it->Get(), "Exclude"))
            {
                end = it + 1;
                break;
            }
        }
        ShellSectionRun section;
        section.sourceId = run.sourceId;
        section.targetId = run.targetId;
        section.targetSubType = run.targetSubType;
        section.count = outputs.CountOfKind(kind);
        // Objects made earlier come off the count, which never drops below zero: five of a kind
        // with two made before leaves three.
        for (IMVDBObjectInfo* made : run.madeBefore)
        {
            std::string xmlName;
            ::GetParam<IMVDBObjectInfo, std::string>(made, "XMLName", &xmlName);
            if (xmlName == name && !BoolParam(made, "Exclude") && section.count > 0)
                --section.count;
        }
        section.references = run.references;
        text += BuildShellSection(kind, position, end, style, section);
        position = end;
    }
    return text;
}
