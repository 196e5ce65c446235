// Runtime helper sources that converted C# and Java applications compile with, written from the
// program's "LUA" template resources.
#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "MVDBModule.h"
#include "MVEFile.h"
#include "MVResources.h"
#include "Migrava.h"

namespace
{

// The template text without carriage returns; empty when the resource is missing.
std::string LoadLuaResource(int id)
{
    std::string text;
    if (!MVLoadResource("LUA", id, text))
        text.clear();
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

} // namespace

// Chooses the files first, loads their texts next and writes them last. A pair of source and
// target that matches neither branch leaves the list empty, and 0 is returned with nothing
// written. The result is -1 when a file cannot be created; files written before it stay.
int Migrava::WriteHelperSources(int sourceId, int targetId, const std::string& targetDb,
                                const std::string& sourceDb)
{
    struct HelperFile
    {
        int resource;
        const char* name;
    };
    std::vector<HelperFile> files;
    // A source in this list gets no C# files. Source 45 is not in it, so it gets three files for
    // target 17, and one Java file for target 42.
    static const int noCSharpHelpers[] = {15, 42, 47, 55, 56, 57, 63, 64, 66, 71, 73, 74, 81, 84};
    if (targetId == 17 && std::find(std::begin(noCSharpHelpers), std::end(noCSharpHelpers), sourceId) ==
                              std::end(noCSharpHelpers))
    {
        const bool oracle =
            strcasecmp(targetDb.c_str(), "ORACLE") == 0 && strcasecmp(sourceDb.c_str(), "ORACLE") == 0;
        // Both sets keep the same order in their resources: 128, 129 and 130 in general, 132, 133
        // and 134 when source and target are both Oracle. The number between them, 131, is the
        // Java file.
        const int first = oracle ? 132 : 128;
        files.push_back({first, "DatabaseWrapper.cs"});
        files.push_back({first + 1, "GUI_Helpers_4gl.cs"});
        files.push_back({first + 2, "ReportHelpers.cs"});
    }
    else if (targetId == 42 && sourceId == 45)
    {
        files.push_back({131, "ReportHelpers.java"});
    }
    std::vector<std::string> texts;
    try
    {
        for (const HelperFile& file : files)
            texts.push_back(LoadLuaResource(file.resource));
    }
    catch (...)
    {
        LogTrace("\nERROR: ResourceLUA loading is completed uncorrectly");
    }
    // After an exception there are fewer texts than files. The missing ones are added as empty
    // strings, so that texts[i] exists for each file below.
    texts.resize(files.size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        const std::string path = CombinePath(m_outputFolder, files[i].name, true);
        FILE* out = std::fopen(path.c_str(), "w+");
        if (out == nullptr)
        {
            LogPrint("Creating general command file");
            return -1;
        }
        std::fputs(texts[i].c_str(), out);
        std::fclose(out);
    }
    return 0;
}
