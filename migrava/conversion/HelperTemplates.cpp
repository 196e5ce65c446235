// The Java framework that converted JSF screens compile with, written from the program's "LUA"
// template resources into the package that the run's object prefix names.
#include <algorithm>
#include <cstdio>

#include "MVDBModule.h"
#include "MVEFile.h"
#include "MVResources.h"
#include "Migrava.h"

namespace
{

// Writes a fixed set of Java source files from the table below. For each entry the resource is
// loaded, its carriage returns are dropped, its package and import names are moved under
// OBJECT_PREFIX, and the text is saved at the entry's path below the package folder. A resource
// that cannot be loaded still gives a file, an empty one, while a file that cannot be created ends
// the work and leaves the earlier ones in place.
struct JsfFile
{
    int resource;
    const char* path;
};

// The resource numbers jump from 145 to 156, so they are listed one by one and cannot be worked
// out from the position.
const JsfFile kJsfFiles[] = {
    {142, "controller/Controller.java"},
    {143, "datawindow/DataWindow.java"},
    {144, "datawindow/DataWindowArgument.java"},
    {145, "datawindow/DataWindowColumn.java"},
    {156, "datawindow/DataWindowColumnOption.java"},
    {157, "datawindow/DataWindowDate.java"},
    {158, "datawindow/DataWindowDateTime.java"},
    {159, "datawindow/DataWindowDropDown.java"},
    {160, "datawindow/DataWindowField.java"},
    {161, "datawindow/DataWindowFormula.java"},
    {162, "datawindow/DataWindowGroupFormula.java"},
    {163, "main/Main.java"},
    {164, "main/Tab.java"},
    {165, "resources/ResourceLoader.java"},
    {166, "transaction/TransactionObject.java"},
    {167, "util/Utility.java"},
    {168, "menu/Menu.java"},
    {169, "menu/MenuItem.java"},
    {170, "main/Dialog.java"},
    {171, "message/MessageUtil.java"},
};

// Builds the result apart and searches on behind each match, so a replacement that contains the
// search text, as "package shop." contains "package ", is not replaced again. The search text must
// not be empty, because an empty one matches at the same place without end.
void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement)
{
    std::string out;
    size_t at = 0;
    for (size_t found = text.find(search); found != std::string::npos; found = text.find(search, at))
    {
        out.append(text, at, found - at);
        out += replacement;
        at = found + search.size();
    }
    out.append(text, at, std::string::npos);
    text.swap(out);
}

// In "  shop " the first character kept is at 2 and the last at 5, so 5 - 2 + 1 = 4 characters
// remain. Blank text has no such positions and is answered early.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

void Migrava::WriteJsfFramework()
{
    MV_PROFILE_SCOPE("Migrava::WriteJsfFramework");
    std::string prefix;
    GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "OBJECT_PREFIX", &prefix);
    prefix = Trim(prefix);
    const bool hasPrefix = !prefix.empty();
    // The prefix "shop" becomes "shop.", ready to stand before a name, and gives the folder
    // src/shop. Without a prefix just the "." remains, and the files go straight under src.
    prefix += ".";
    // The final "." names no folder of its own.
    const std::string packageFolder =
        IncludePathSeparator(m_outputFolder, true) + "src/" + prefix.substr(0, prefix.size() - 1);
    for (const JsfFile& file : kJsfFiles)
    {
        std::string text;
        try
        {
            if (!MVLoadResource("LUA", file.resource, text))
                text.clear();
        }
        catch (...)
        {
            LogTrace("\nERROR: ResourceLUA loading is completed uncorrectly");
            text.clear();
        }
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        if (hasPrefix)
        {
            // The first two calls put the prefix before library names as well: "import
            // java.util.List" becomes "import shop.java.util.List". The last two take it off names
            // that begin with org or java, so they have to come after.
            ReplaceAll(text, "package ", "package " + prefix);
            ReplaceAll(text, "import ", "import " + prefix);
            ReplaceAll(text, prefix + "org", "org");
            ReplaceAll(text, prefix + "java", "java");
        }
        const std::string path = CombinePath(packageFolder, file.path, true);
        // fopen creates no folders, so one such as src/shop/controller must exist before the file
        // is opened.
        CreateDirectoryPath(ExtractFileDir(path));
        FILE* out = std::fopen(path.c_str(), "w+");
        if (out == nullptr)
        {
            LogTrace("\nError creating JSF file");
            return;
        }
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
}
