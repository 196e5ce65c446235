// Project files, object list files and the script project of the input files.
#include "ProjectFile.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "MVECodePage.h"
#include "MVEFile.h"

namespace
{

// Prepares the text a run works on from a project file's bytes, an object list and a list of input
// files. BuildScriptProject searches folders, groups what it finds by folder and base name, and
// gives a file either a Script element or a copy list entry. MergeProjectText puts that generated
// text into a loaded project and relies on it holding exactly this header, which it cuts off
// again. The functions pass plain strings, keep no state between calls and handle XML by searching
// for fixed tags, not by building a tree.
const char kScriptHeader[] = "<?xml version=\"1.0\" ?><DatabaseInfo><SelectedObjects>";

bool IsWild(const std::string& text)
{
    return text.find_first_of("*?") != std::string::npos;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

size_t LastSeparator(const std::string& text)
{
    return text.find_last_of("/\\");
}

std::string ReplaceChars(std::string text, const char* what, char by)
{
    for (char& c : text)
        if (std::strchr(what, c) != nullptr)
            c = by;
    return text;
}

struct FoundFile
{
    std::string extension;
    std::string itemFolder;
};

// Case is ignored, so GIF counts as gif. A name without a dot has an empty extension, matches none
// of these and becomes a Script element.
bool IsCopiedExtension(const std::string& extension)
{
    for (const char* e : {"gif", "jpg", "jpeg", "js", "css"})
        if (strcasecmp(extension.c_str(), e) == 0)
            return true;
    return false;
}

} // namespace

// Works in one pass over the source text, so the ampersand of an entity just written is not
// escaped again: a&<b gives a&amp;&lt;b.
std::string XmlAttributeValue(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string ProjectTextFromBytes(const std::string& bytes)
{
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    {
        const std::string utf8 = bytes.substr(3);
        const std::string page = GetAnsiCodePage();
        // Either spelling means the text is already in the target encoding, so the conversion is
        // skipped.
        if (strcasecmp(page.c_str(), "UTF-8") == 0 || strcasecmp(page.c_str(), "UTF8") == 0)
            return utf8;
        std::string ansi;
        Utf8ToAnsi(utf8.c_str(), ansi);
        return ansi;
    }
    return bytes;
}

std::string ParseObjectListText(const std::string& text)
{
    std::string list;
    size_t start = 0;
    // The bound includes text.size() so that a last line without a line feed is read too; start
    // then becomes size + 1 and the loop ends. Empty text takes one pass and adds nothing.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string entry = text.substr(start, end - start);
        const char* strip = " \t\r,\"";
        const size_t first = entry.find_first_not_of(strip);
        // The npos case has to be split off because substr throws when its start lies past the
        // end, which a line of blanks alone would cause.
        entry = first == std::string::npos ? std::string()
                                           : entry.substr(first, entry.find_last_not_of(strip) - first + 1);
        if (!entry.empty())
            list += (list.empty() ? "" : "|") + entry;
        start = end + 1;
    }
    return list;
}

// Works in two passes: the first collects the found files by key, the second writes them out.
// Entries therefore follow the sorted keys, not the order of the list. The project text is
// overwritten, while the copy list is added to.
void BuildScriptProject(const std::string& scriptList, std::string& project, CopyList& copyList)
{
    project = std::string(kScriptHeader) + "<Scripts>";
    std::set<std::string> keys;
    std::multimap<std::string, FoundFile> files;
    std::string list = scriptList;
    while (!list.empty())
    {
        const size_t bar = list.rfind('|');
        std::string item = bar == std::string::npos ? list : list.substr(bar + 1);
        // Items are taken from the end of the list. The last one left has no bar, so the whole
        // list is erased and the loop ends.
        list.erase(bar == std::string::npos ? 0 : bar);
        item.erase(0, item.find_first_not_of(' '));
        const size_t separator = LastSeparator(item);
        if (separator == std::string::npos)
            continue;
        std::string folder = item.substr(0, separator + 1);
        const std::string mask = item.substr(separator + 1);
        if (!IsSeparator(folder[0]))
        {
            // Repeated leading "./" parts go before the current folder is put in front: "././sub/"
            // is joined as "sub/", so keys and paths hold no such part.
            while (folder.size() >= 2 && folder[0] == '.' && IsSeparator(folder[1]))
                folder.erase(0, 2);
            folder = IncludePathSeparator(GetCurrentDir(), true) + folder;
        }
        const bool wild = IsWild(mask);
        std::deque<std::string> folders;
        if (IsWild(folder))
        {
            const std::string trimmed = folder.substr(0, folder.size() - 1);
            const size_t at = LastSeparator(trimmed);
            const std::string parent = at == std::string::npos ? std::string() : trimmed.substr(0, at + 1);
            CFileFinder finder;
            finder.SetFolder(parent);
            finder.SetMask(trimmed.substr(at == std::string::npos ? 0 : at + 1));
            for (const FindData& found : finder.Find())
                if (found.isFolder)
                    folders.push_back(parent + found.name + "/");
        }
        else
            folders.push_back(folder);
        // The deque is a work queue: with a wildcard file mask a visited folder appends its
        // subfolders, so the loop reaches the whole tree. It runs by index because push_back
        // invalidates deque iterators.
        for (size_t i = 0; i < folders.size(); ++i)
        {
            const std::string current = folders[i];
            if (wild)
            {
                CFileFinder finder;
                finder.SetFolder(current);
                finder.SetMask("*");
                for (const FindData& found : finder.Find())
                    if (found.isFolder)
                        folders.push_back(current + found.name + "/");
            }
            CFileFinder finder;
            finder.SetFolder(current);
            finder.SetMask(mask);
            for (const FindData& found : finder.Find())
            {
                if (found.isFolder)
                    continue;
                const size_t dot = found.name.rfind('.');
                const std::string base = dot == std::string::npos ? found.name : found.name.substr(0, dot);
                const std::string extension =
                    dot == std::string::npos ? std::string() : found.name.substr(dot + 1);
                // The extension stays out of the key, so a.sql and a.txt in one folder meet under
                // the same key and the second pass can see the clash.
                const std::string key = current + "|" + base;
                keys.insert(key);
                files.emplace(key, FoundFile{extension, folder});
            }
        }
    }
    for (const std::string& key : keys)
    {
        const auto range = files.equal_range(key);
        const bool duplicate = std::distance(range.first, range.second) > 1;
        const size_t bar = key.rfind('|');
        const std::string folder = key.substr(0, bar);
        const std::string base = key.substr(bar + 1);
        for (auto it = range.first; it != range.second; ++it)
        {
            const FoundFile& found = it->second;
            const std::string fileName = found.extension.empty() ? base : base + "." + found.extension;
            const std::string path = folder + fileName;
            // The output folder part: the file's folder below the folder the item named.
            std::string prefix = found.itemFolder;
            if (IsWild(prefix))
            {
                const std::string trimmed = prefix.substr(0, prefix.size() - 1);
                const size_t at = LastSeparator(trimmed);
                prefix = at == std::string::npos ? std::string() : trimmed.substr(0, at + 1);
            }
            std::string outputFolder;
            // A file directly in the prefix folder fails the size test and keeps an empty output
            // folder.
            if (folder.size() > prefix.size() && folder.compare(0, prefix.size(), prefix) == 0)
                outputFolder = ReplaceChars(folder.substr(prefix.size()), "\\", '/');
            // "/in/a b.sql" becomes "_in_a_b_sql"; a colon is removed afterwards instead of being
            // replaced.
            std::string scriptName = ReplaceChars(path, ".\\/ &", '_');
            scriptName.erase(std::remove(scriptName.begin(), scriptName.end(), ':'), scriptName.end());
            // Files sharing a key would get the same output name, so the extension is added: a.sql
            // and a.txt become a_sql and a_txt, while a lone a.sql becomes a.
            const std::string outputBase = duplicate ? base + "_" + found.extension : base;
            if (IsCopiedExtension(found.extension))
                copyList[path] = outputFolder + outputBase;
            else
                project += "<Script name=\"" + XmlAttributeValue(scriptName) + "\" file=\"" +
                           XmlAttributeValue(path) + "\" DDLFile=\"" +
                           XmlAttributeValue(outputFolder + outputBase) + "\" />";
        }
    }
    project += "</Scripts></SelectedObjects></DatabaseInfo>";
}

std::string MergeProjectText(const std::string& project, const std::string& scripts)
{
    if (project.empty())
        return scripts;
    if (scripts.empty())
        return project;
    // Without this closing tag, as in a project whose element is written <SelectedObjects/>, there
    // is no place to insert and the generated text replaces the project.
    const size_t close = project.find("</SelectedObjects>");
    if (close == std::string::npos)
        return scripts;
    std::string merged = project.substr(0, close);
    // This also matches "<Scripts>", so an earlier script list is cut away before the generated
    // one takes its place.
    const size_t script = merged.find("<Script");
    if (script != std::string::npos)
        merged.erase(script);
    std::string generated = scripts;
    // Without its header the generated text starts at <Scripts> and ends with the two closing
    // tags, which close the elements the cut project text left open.
    for (size_t at = generated.find(kScriptHeader); at != std::string::npos;
         at = generated.find(kScriptHeader, at))
        generated.erase(at, std::strlen(kScriptHeader));
    return merged + generated;
}

std::string RemoveSelectedObjects(const std::string& project)
{
    // Also across lines: a project written with line breaks keeps no selected object.
    const std::string open = "<SelectedObjects>", close = "</SelectedObjects>";
    // The cut runs from the first opening tag to the last closing tag, taking along what lies
    // between several selections. The opening tag must match exactly; one with attributes leaves
    // the project unchanged.
    const size_t at = project.find(open);
    const size_t end = project.rfind(close);
    if (at == std::string::npos || end == std::string::npos || end < at + open.size())
        return project;
    return project.substr(0, at) + project.substr(end + close.size());
}

namespace
{

// The position after a document type declaration starting at `at` ("<!"): quoted texts, the
// internal subset and its comments and processing instructions may hold ">" and "]".
size_t AfterDocumentType(const std::string& text, size_t at)
{
    char quote = 0;
    int depth = 0;
    for (size_t i = at + 2; i < text.size(); ++i)
    {
        const char c = text[i];
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
            continue;
        }
        // Comments and processing instructions are skipped whole because an apostrophe in one, as
        // in "don't", would otherwise open a quoted text.
        if (depth > 0 && (text.compare(i, 4, "<!--") == 0 || text.compare(i, 2, "<?") == 0))
        {
            const bool comment = text[i + 1] == '!';
            const size_t end = text.find(comment ? "-->" : "?>", i + (comment ? 4 : 2));
            if (end == std::string::npos)
                return end;
            // Stops on the last character of the end mark; the loop's own increment then steps
            // past it.
            i = end + (comment ? 2 : 1);
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[')
            ++depth;
        else if (c == ']' && depth > 0)
            --depth;
        else if (c == '>' && depth == 0)
            return i + 1;
    }
    return std::string::npos;
}

} // namespace

std::string ProjectRootText(const std::string& project)
{
    size_t at = project.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (;;)
    {
        // A round drops one part of the prolog, so the parts may come in any order and number. A
        // part without its end leaves npos, and the result is empty.
        at = project.find_first_not_of(" \t\r\n", at);
        if (at == std::string::npos)
            return std::string();
        // Comments are tested before "<!", which would match them too and treat them as a document
        // type.
        if (project.compare(at, 4, "<!--") == 0)
        {
            const size_t end = project.find("-->", at + 4);
            at = end == std::string::npos ? end : end + 3;
        }
        else if (project.compare(at, 2, "<?") == 0)
        {
            const size_t end = project.find("?>", at + 2);
            at = end == std::string::npos ? end : end + 2;
        }
        else if (project.compare(at, 2, "<!") == 0)
            at = AfterDocumentType(project, at);
        else
            return project.substr(at);
        if (at == std::string::npos)
            return std::string();
    }
}
