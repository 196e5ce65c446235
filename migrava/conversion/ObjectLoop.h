// The object loop's helpers that need no driver.
#pragma once

#include <set>
#include <string>

#include "DependencySort.h"
#include "ProjectFile.h"

// Collects the objects whose boolean option of that name (false when absent) has the wanted value.
struct GetObjByBoolOption
{
    GetObjByBoolOption(const std::string& option, bool wanted, MVDBObjectInfoList& result)
        : m_option(option), m_wanted(wanted), m_result(result)
    {
    }
    void operator()(const IMVDBPtr<IMVDBObjectInfo>& object);

    std::string m_option;
    bool m_wanted;
    MVDBObjectInfoList& m_result;
};

// "\nParser errors (N types):\n" and one "- unexpected token '...'\n" line per entry (trimmed);
// empty for an empty set.
std::string FormatParserErrorSummary(const std::set<std::string>& errors);
// Logs FormatParserErrorSummary.
void PrintParserErrorSummary(const std::set<std::string>& errors);

// Copies each listed file to outputFolder + relative name + the source's extension. A name that
// would leave the output folder is refused; refused and failed copies are printed. The number of
// files copied.
int CopyListedFiles(const CopyList& files, const std::string& outputFolder);
