// The library's stylesheet table, the XML and XSLT resource loaders and the inliner that
// replaces "xslt:import"/"xslt:include" elements by the bodies of the stylesheets they name.
#include "MVDBResources.h"

#include <cstring>
#include <mutex>
#include <strings.h>

#include "MVPackedContainer.h"
#include "MVResources.h"

// Turns a stylesheet resource into one self-contained text. GetXsltText loads the resource,
// unpacking it if needed, then each import and include is replaced by the body of the stylesheet
// whose id it names, and those bodies go through the same replacement first. Ids are matched
// through a process-wide table that is filled once, on the first inlining call, by reading the id
// out of each listed stylesheet. Callers with their own id lookup pass a function instead and
// never touch the table. Failures come back as negative codes.
XsltResourceEntry XsltResourceTable[XSLT_RESOURCE_TABLE_SIZE];

namespace
{

// The opening quote belongs to the token, so the referenced name starts right after a match.
constexpr const char* kImportToken = "<xslt:import href=\"";
constexpr const char* kIncludeToken = "<xslt:include href=\"";

void FillXsltResourceTable()
{
    static const struct
    {
        int32_t Id;
        const char* Name;
    } entries[] = {
        {108, "IDR_XSLT_GENERATE_COMMON"},     {128, "IDR_XSLT_GENERATE_TABLE"},
        {129, "IDR_XSLT_GENERATE_FOREIGNKEY"}, {130, "IDR_XSLT_GENERATE_UNIQUECONSTRAINT"},
        {131, "IDR_XSLT_GENERATE_COMMENT"},    {132, "IDR_XSLT_GENERATE_CHECKCONSTRAINT"},
        {133, "IDR_XSLT_GENERATE_INDEX"},      {134, "IDR_XSLT_GENERATE_PRIMARYKEY"},
        {135, "IDR_XSLT_GENERATE_SQLSCRIPT"},  {1399, "IDR_XSLT_MAKEDEPEND_TEMPLATES"},
    };
    size_t i = 0;
    for (const auto& entry : entries)
    {
        XsltResourceEntry& row = XsltResourceTable[i++];
        row.ResourceId = entry.Id;
        row.ResourceName = entry.Name;
        // GetXsltStylesheetId leaves the buffer alone when it fails, so the id is blanked first;
        // LibraryStylesheet skips blank ids.
        row.StylesheetId[0] = '\0';
        GetXsltStylesheetId(row.StylesheetId, entry.Id);
    }
}

// The search resumes at the cut, so a match formed by joining the text on both sides of it can
// stay: removing "ab" from "aabb" leaves "ab". An empty search text would loop forever.
void RemoveAll(std::string& text, const std::string& what)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

// The body of an included stylesheet: no XML declaration, the root start tag as a comment, no end tag.
void StripStylesheetFrame(std::string& text)
{
    RemoveAll(text, "<?xml version=\"1.0\"?>");
    const size_t start = text.find("<xslt:stylesheet");
    if (start != std::string::npos)
    {
        const size_t end = text.find('>', start);
        if (end != std::string::npos)
        {
            // The later position is inserted first, because inserting at the start would shift the
            // end. The tag <xslt:stylesheet id="a"> becomes <!--<xslt:stylesheet id="a">-->.
            text.insert(end + 1, "-->");
            text.insert(start, "<!--");
        }
    }
    RemoveAll(text, "</xslt:stylesheet>");
}

// The resource id of a stylesheet of the library's table (0: none).
int32_t LibraryStylesheet(const std::string& name)
{
    for (const XsltResourceEntry& entry : XsltResourceTable)
    {
        if (entry.ResourceId == 0)
            break;
        if (entry.StylesheetId[0] != '\0' && strcasecmp(entry.StylesheetId, name.c_str()) == 0)
            return entry.ResourceId;
    }
    return 0;
}

} // namespace

void InitXsltResourceTable()
{
    static std::once_flag once;
    // Concurrent callers wait here until the table is complete. The fill must therefore never
    // reach this function again, or it would wait for itself; it only loads texts and does no
    // inlining.
    std::call_once(once, FillXsltResourceTable);
}

int LoadXmlResource(std::string& text, int32_t id)
{
    std::string bytes;
    if (!MVLoadResource("XML", id, bytes) || bytes.empty())
        return -1;
    text = std::move(bytes);
    return 0;
}

int LoadXsltResource(std::string& text, int32_t id)
{
    const MVResourceEntry* entry = MVFindResource("XSLT", id);
    if (entry == nullptr)
    {
        LogTraceF("\nERROR: FindResource returns NULL(ID = %d)", id);
        return -1;
    }
    if (entry->Size == 0)
    {
        LogTrace("\nERROR: SizeofResource returns 0");
        return -1;
    }
    const std::string bytes(reinterpret_cast<const char*>(entry->Data), entry->Size);
    // A first byte of "<" marks plain stylesheet text.
    if (bytes[0] == '<')
    {
        text = bytes;
        return 0;
    }
    // Any other resource is a packed container.
    std::string content;
    std::string error;
    if (MVPacked::UnpackResource(bytes, content, &error) < 0)
    {
        LogTraceF("\nERROR: packed XSLT resource %d cannot be read: %s", id, error.c_str());
        return -1;
    }
    text = std::move(content);
    return 0;
}

int GetXsltStylesheetId(std::string& stylesheetId, int32_t id)
{
    std::string text;
    if (LoadXsltResource(text, id) != 0)
        return -1;
    const std::string marker = "<xslt:stylesheet id=\"";
    const size_t at = text.find(marker);
    if (at == std::string::npos)
        return -1;
    const size_t begin = at + marker.size();
    const size_t end = text.find('"', begin);
    // Ids of up to 63 characters pass, which with the terminator makes 64 bytes, the room the
    // buffer overload needs from its caller.
    if (end == std::string::npos || end - begin >= 64)
        return -1;
    stylesheetId = text.substr(begin, end - begin);
    return 0;
}

int GetXsltStylesheetId(char* buffer, int32_t id)
{
    std::string stylesheetId;
    if (buffer == nullptr || GetXsltStylesheetId(stylesheetId, id) != 0)
        return -1;
    std::memcpy(buffer, stylesheetId.c_str(), stylesheetId.size() + 1);
    return 0;
}

int InlineXsltReferences(std::string& text, const char* token,
                         const std::function<int32_t(const std::string&)>& resourceOf, int depth)
{
    if (token == nullptr || *token == '\0')
        return 0;
    // Stylesheets that import each other in a circle end here instead of recursing without limit.
    if (depth > 16)
    {
        LogTrace("\nERROR: stylesheet imports nest deeper than 16 levels");
        return -1;
    }
    const std::string tokenText = token;
    std::string result;
    size_t offset = 0;
    for (;;)
    {
        const size_t at = text.find(tokenText, offset);
        if (at == std::string::npos)
            break;
        result.append(text, offset, at - offset);
        const size_t nameBegin = at + tokenText.size();
        const size_t nameEnd = text.find('"', nameBegin);
        // A missing quote carries over into close, so one test catches both an unclosed name and
        // an unclosed tag.
        const size_t close = nameEnd == std::string::npos ? nameEnd : text.find('>', nameEnd);
        if (close == std::string::npos)
            return -1;
        const std::string name = text.substr(nameBegin, nameEnd - nameBegin);
        const int32_t resourceId = resourceOf(name);
        if (resourceId == 0)
        {
            LogTraceF("\nERROR: no stylesheet resource has the id \"%s\"", name.c_str());
            return -1;
        }
        std::string body;
        if (LoadXsltResource(body, resourceId) != 0)
            return -1;
        StripStylesheetFrame(body);
        // The loop doesn't rescan inserted text, so the body's own imports and includes must be
        // resolved before it is appended, whichever token is being replaced here.
        if (InlineXsltImports(body, resourceOf, depth + 1) != 0)
            return -1;
        result += body;
        // In A<xslt:import href="b"/>C the match is at 1, the name at 20 and ">" at 23, so copying
        // resumes at 24 with C.
        offset = close + 1;
    }
    result.append(text, offset, std::string::npos);
    // The caller's text changes only once every reference of this token is resolved.
    text = std::move(result);
    return 0;
}

int InlineXsltImports(std::string& text, const std::function<int32_t(const std::string&)>& resourceOf,
                      int depth)
{
    // If the include pass fails after this one succeeded, the text keeps its inlined imports.
    if (InlineXsltReferences(text, kImportToken, resourceOf, depth) != 0)
        return -1;
    return InlineXsltReferences(text, kIncludeToken, resourceOf, depth);
}

int InlineXsltReference(std::string& text, const char* token)
{
    InitXsltResourceTable();
    return InlineXsltReferences(text, token, LibraryStylesheet);
}

int InlineXsltImports(std::string& text)
{
    InitXsltResourceTable();
    return InlineXsltImports(text, LibraryStylesheet);
}

int GetXsltText(std::string& text, int32_t id)
{
    text.clear();
    const int r = LoadXsltResource(text, id);
    if (r < 0)
        return r;
    return InlineXsltImports(text);
}
