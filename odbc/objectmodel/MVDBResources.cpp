// The library's stylesheet table, the XML and XSLT resource loaders and the inliner that
// replaces "xslt:import"/"xslt:include" elements by the bodies of the stylesheets they name.
#include "MVDBResources.h"

#include <cstring>
#include <mutex>
#include <strings.h>

#include "MVPackedContainer.h"
#include "MVResources.h"

XsltResourceEntry XsltResourceTable[XSLT_RESOURCE_TABLE_SIZE];

namespace
{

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
        row.StylesheetId[0] = '\0';
        GetXsltStylesheetId(row.StylesheetId, entry.Id);
    }
}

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
            text.insert(end + 1, "-->");
            text.insert(start, "<!--");
        }
    }
    RemoveAll(text, "</xslt:stylesheet>");
}

const XsltResourceEntry* FindStylesheet(const std::string& name)
{
    for (const XsltResourceEntry& entry : XsltResourceTable)
    {
        if (entry.ResourceId == 0)
            break;
        if (entry.StylesheetId[0] != '\0' && strcasecmp(entry.StylesheetId, name.c_str()) == 0)
            return &entry;
    }
    return nullptr;
}

} // namespace

void InitXsltResourceTable()
{
    static std::once_flag once;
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

int GetXsltStylesheetId(char* buffer, int32_t id)
{
    std::string text;
    if (buffer == nullptr || LoadXsltResource(text, id) != 0)
        return -1;
    const std::string marker = "<xslt:stylesheet id=\"";
    const size_t at = text.find(marker);
    if (at == std::string::npos)
        return -1;
    const size_t begin = at + marker.size();
    const size_t end = text.find('"', begin);
    if (end == std::string::npos || end - begin >= 64)
        return -1;
    std::memcpy(buffer, text.data() + begin, end - begin);
    buffer[end - begin] = '\0';
    return 0;
}

int InlineXsltReference(std::string& text, const char* token)
{
    InitXsltResourceTable();
    if (token == nullptr || *token == '\0')
        return 0;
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
        if (nameEnd == std::string::npos)
            return -1;
        const XsltResourceEntry* entry = FindStylesheet(text.substr(nameBegin, nameEnd - nameBegin));
        if (entry == nullptr)
            return -1;
        std::string body;
        int r = LoadXsltResource(body, entry->ResourceId);
        if (r < 0)
            return r;
        StripStylesheetFrame(body);
        r = InlineXsltImports(body);
        if (r < 0)
            return r;
        result += body;
        const size_t close = text.find('>', nameEnd);
        if (close == std::string::npos)
            return -1;
        offset = close + 1;
    }
    result.append(text, offset, std::string::npos);
    text = std::move(result);
    return 0;
}

int InlineXsltImports(std::string& text)
{
    const int r = InlineXsltReference(text, kImportToken);
    if (r < 0)
        return r;
    return InlineXsltReference(text, kIncludeToken);
}

int GetXsltText(std::string& text, int32_t id)
{
    text.clear();
    const int r = LoadXsltResource(text, id);
    if (r < 0)
        return r;
    return InlineXsltImports(text);
}
