// Stylesheet resources with inlined imports and includes, and the XML text and file helpers.
#include "MVXsltResources.h"

#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <utf8.h>
#include <vector>

#include "MVGrammarKeeper.h"
#include "MVPackedContainer.h"
#include "MVParserTrace.h"
#include "MVResources.h"

namespace MVXslt
{
namespace
{

// Ties a resource to the id its root element carries, which is what import and include hrefs are
// matched against.
struct StylesheetEntry
{
    int resourceId;
    const char* resourceName;
    std::string stylesheetId;
};

std::vector<StylesheetEntry>& StylesheetIdTable()
{
    static std::vector<StylesheetEntry> table;
    return table;
}

void FillStylesheetIdTable()
{
    // The table is filled once per process. A stylesheet whose id cannot be read stays out of it,
    // and a reference to that id then fails to inline.
    static std::once_flag filled;
    std::call_once(filled,
                   []
                   {
                       std::string id;
                       if (GetXsltStylesheetId(id, kCommonMatchId) == 0)
                           StylesheetIdTable().push_back({kCommonMatchId, "IDR_XSLT_COMMON_MATCH", id});
                   });
}

void EraseAll(std::string& text, const std::string& what)
{
    // The search resumes where the text was removed, so a match that forms across the gap from an
    // earlier character stays: erasing "ab" from "aabb" leaves "ab".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // Resumes after the inserted text, so a replacement that contains the searched text, such as
    // "&amp;" for "&", is not replaced again.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Inlining depth guard: stylesheets that include one another would recurse without end.
int g_depth = 0;

} // namespace

// Returns 0 with the stylesheet text, or -1 with a trace line and out left unchanged.
int LoadXsltResource(std::string& out, int resourceId)
{
    const MVResourceEntry* entry = MVFindResource("XSLT", resourceId);
    if (!entry)
    {
        MVParserTrace::Trace("\nERROR: FindResource returns NULL(ID = %d)", resourceId);
        return -1;
    }
    if (entry->Size == 0)
    {
        MVParserTrace::Trace("\nERROR: SizeofResource returns 0");
        return -1;
    }
    const std::string bytes(reinterpret_cast<const char*>(entry->Data), entry->Size);
    // A leading '<' marks plain XML. A packed container cannot start that way, since its header
    // begins with whitespace or a digit.
    if (bytes[0] == '<')
    {
        out = bytes;
        return 0;
    }
    std::string content, error;
    if (MVPacked::UnpackResource(bytes, content, &error) < 0)
    {
        MVParserTrace::Trace("\nERROR: packed resource %d is damaged: %s", resourceId, error.c_str());
        return -1;
    }
    out.swap(content);
    return 0;
}

int GetXsltStylesheetId(std::string& out, int resourceId)
{
    std::string text;
    const int rc = LoadXsltResource(text, resourceId);
    if (rc != 0)
        return rc;
    const std::string marker = "<xslt:stylesheet id=\"";
    const size_t start = text.find(marker);
    if (start == std::string::npos)
        return -1;
    const size_t from = start + marker.size();
    const size_t end = text.find('"', from);
    // Ids of up to 63 characters are accepted; a longer one counts as not found.
    if (end == std::string::npos || end - from >= 64)
        return -1;
    out = text.substr(from, end - from);
    return 0;
}

// Reports no error code: a resource that does not load gives an empty string, and a failed
// inlining pass leaves its references in the text.
std::string LoadXslt(int resourceId)
{
    FillStylesheetIdTable();
    std::string out;
    LoadXsltResource(out, resourceId);
    InlineXsltImports(out);
    return out;
}

int InlineXsltImports(std::string& text)
{
    // Imports go first, and a failure there leaves the includes untouched. Inlined text has
    // already been through both passes, so the second one only meets this text's own includes.
    const int rc = InlineXsltReference(text, "<xslt:import href=");
    if (rc < 0)
        return rc;
    return InlineXsltReference(text, "<xslt:include href=");
}

// The result is gathered in output and swapped in only at the end, so a failure leaves text as it
// was. The id table must be filled beforehand, as LoadXslt does; with an empty table the first
// reference fails.
int InlineXsltReference(std::string& text, const char* elementStart)
{
    const std::string start = std::string(elementStart) + "\"";
    std::string output;
    // Everything before this index is already in output or has been replaced.
    size_t copy = 0;
    for (;;)
    {
        const size_t at = text.find(start, copy);
        if (at == std::string::npos)
        {
            output.append(text, copy, std::string::npos);
            text.swap(output);
            return 0;
        }
        output.append(text, copy, at - copy);
        const size_t hrefStart = at + start.size();
        const size_t hrefEnd = text.find('"', hrefStart);
        if (hrefEnd == std::string::npos)
            return -1;
        const std::string href = text.substr(hrefStart, hrefEnd - hrefStart);
        const StylesheetEntry* match = nullptr;
        // Hrefs are compared with stylesheet ids, not with file names, and letter case is ignored.
        for (const StylesheetEntry& e : StylesheetIdTable())
            if (strcasecmp(e.stylesheetId.c_str(), href.c_str()) == 0)
            {
                match = &e;
                break;
            }
        if (!match || g_depth >= 16)
            return -1;
        std::string included;
        const int rc = LoadXsltResource(included, match->resourceId);
        if (rc < 0)
            return rc;
        // An XML declaration is legal only at the very start of a document, so it must not land in
        // the middle of the including one.
        EraseAll(included, "<?xml version=\"1.0\"?>");
        const size_t root = included.find("<xslt:stylesheet");
        const size_t rootEnd = root == std::string::npos ? root : included.find('>', root);
        if (rootEnd != std::string::npos)
        {
            // Turns the root start tag into a comment, as in "<!--<xslt:stylesheet id="a">-->".
            // The later position is filled first, because inserting at root would shift rootEnd.
            included.insert(rootEnd + 1, "-->");
            included.insert(root, "<!--");
        }
        // The included content now lives inside the including stylesheet's root, so its own end
        // tag has to go as well.
        EraseAll(included, "</xslt:stylesheet>");
        ++g_depth;
        const int inner = InlineXsltImports(included);
        // Lowered before the result is checked, so a failed load does not leave the depth raised
        // for later ones.
        --g_depth;
        if (inner < 0)
            return inner;
        output += included;
        // Drops the rest of the reference element up to its '>', including further attributes.
        const size_t close = text.find('>', hrefEnd + 1);
        if (close == std::string::npos)
            return -1;
        copy = close + 1;
    }
}

void* GetModuleFromAddress(const void* address)
{
    Dl_info info;
    if (dladdr(address, &info) == 0)
        return nullptr;
    // The base address at which the object holding the address is loaded; null comes back when no
    // loaded object contains it.
    return info.dli_fbase;
}

std::string EscapeXmlText(const std::string& text)
{
    std::string out = text;
    // The ampersand must go first; otherwise the "&" of a fresh "&lt;" would be escaped again into
    // "&amp;lt;".
    ReplaceAll(out, "&", "&amp;");
    ReplaceAll(out, "<", "&lt;");
    ReplaceAll(out, ">", "&gt;");
    ReplaceAll(out, "'", "&apos;");
    ReplaceAll(out, "\"", "&quot;");
    // XML 1.0 allows neither form feed nor 0x10: the first is dropped, the second is kept as a
    // marker that UnescapeTreeBytes turns back.
    EraseAll(out, std::string(1, '\f'));
    ReplaceAll(out, std::string(1, '\x10'), "MIGRAVA_DATA_LINK_ESCAPE_REPLACER");
    return out;
}

namespace
{

const char kDleMarker[] = "MIGRAVA_DATA_LINK_ESCAPE_REPLACER";
const char kBytePrefix[] = "MIGRAVA_BYTE_";
const char kByteSuffix[] = "_REPLACER";
const char kHex[] = "0123456789ABCDEF";

bool StartsMarker(const std::string& text, size_t i)
{
    return text[i] == 'M' && (text.compare(i, sizeof kBytePrefix - 1, kBytePrefix) == 0 ||
                              text.compare(i, sizeof kDleMarker - 1, kDleMarker) == 0);
}

} // namespace

// Returns the length of the multi-byte UTF-8 character at i, or 0 when the bytes are not one that
// XML accepts. ASCII also gives 0, so callers handle it themselves. E2 82 AC decodes to 0x20AC and
// gives 3.
size_t XmlSequenceAt(const std::string& text, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t code = 0;
    // Lead bytes C0, C1 and those above F4 cannot start a valid character, and neither can a
    // continuation byte.
    if (c >= 0xC2 && c <= 0xDF)
        length = 2, code = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        length = 3, code = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        length = 4, code = c & 0x07;
    else
        return 0;
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k)
    {
        const unsigned char d = static_cast<unsigned char>(text[i + k]);
        if ((d & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (d & 0x3F);
    }
    // Refuses overlong forms: E0 80 80 decodes to 0, which needs no three bytes.
    const bool shortest = (length == 2 && code >= 0x80) || (length == 3 && code >= 0x800) ||
                          (length == 4 && code >= 0x10000 && code <= 0x10FFFF);
    // Surrogates, 0xFFFE and 0xFFFF are well-formed numbers but not XML characters.
    const bool allowed = (code < 0xD800 || code > 0xDFFF) && code != 0xFFFE && code != 0xFFFF;
    return shortest && allowed ? length : 0;
}

// Writes any byte string as valid XML text without losing a byte. Once an XML parser has resolved
// the entities, UnescapeTreeBytes restores the original.
std::string EscapeTreeText(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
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
        case '\'':
            out += "&apos;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            // A parser turns a bare carriage return into a line feed, while a character reference
            // survives.
            out += "&#13;";
            break;
        case 0x10:
            out += kDleMarker;
            break;
        default:
            // A text that reads as a marker has its first byte written as one, so no input
            // imitates a byte it does not hold.
            if (c == '\t' || c == '\n' || (c >= 0x20 && c < 0x80 && !StartsMarker(text, i)))
            {
                out += static_cast<char>(c);
                break;
            }
            if (c >= 0x80)
            {
                const size_t length = XmlSequenceAt(text, i);
                if (length != 0)
                {
                    out.append(text, i, length);
                    i += length;
                    // Skips the increment below, as i already stands after the whole sequence.
                    continue;
                }
            }
            // Writes one byte as two hex digits: 0x01 becomes "MIGRAVA_BYTE_01_REPLACER", and the
            // 'M' of text that looks like a marker becomes 4D, which breaks up the look-alike.
            out += kBytePrefix;
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
            out += kByteSuffix;
            break;
        }
        ++i;
    }
    return out;
}

// Works in one forward pass and does not search decoded bytes again, so an 'M' restored from 4D
// cannot form a new marker with the text after it.
std::string UnescapeTreeBytes(const std::string& text)
{
    const size_t dleLength = sizeof kDleMarker - 1;
    const size_t prefixLength = sizeof kBytePrefix - 1;
    const size_t suffixLength = sizeof kByteSuffix - 1;
    auto hexValue = [](char h) -> int
    {
        const char* at = std::strchr(kHex, h);
        // strchr also finds the terminating zero, so a zero byte is ruled out separately.
        // Lower-case digits are refused because the writer uses upper case.
        return h != '\0' && at != nullptr ? static_cast<int>(at - kHex) : -1;
    };
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const size_t at = text.find("MIGRAVA_", i);
        if (at == std::string::npos)
            break;
        out.append(text, i, at - i);
        if (text.compare(at, dleLength, kDleMarker) == 0)
        {
            out += '\x10';
            i = at + dleLength;
            continue;
        }
        // The length is tested before the suffix is compared, since compare throws when its start
        // lies past the end of the text.
        if (text.compare(at, prefixLength, kBytePrefix) == 0 &&
            at + prefixLength + 2 + suffixLength <= text.size() &&
            text.compare(at + prefixLength + 2, suffixLength, kByteSuffix) == 0)
        {
            const int high = hexValue(text[at + prefixLength]);
            const int low = hexValue(text[at + prefixLength + 1]);
            if (high >= 0 && low >= 0)
            {
                out += static_cast<char>(high * 16 + low);
                i = at + prefixLength + 2 + suffixLength;
                continue;
            }
        }
        // Not a complete marker: only the 'M' is passed on and the search moves one byte, so the
        // text stays as it was.
        out += 'M';
        i = at + 1;
    }
    out.append(text, i, std::string::npos);
    return out;
}

bool IsValidUtf8(const std::string& text)
{
    // Checks the encoding only, so control characters that XML forbids still pass.
    return utf8::find_invalid(text.begin(), text.end()) == text.end();
}

std::string GetExecutableDir()
{
    return MVGrammarKeeper::GetExecutableDir();
}

std::string GetProgramFolder()
{
    return MVGrammarKeeper::GetExecutableDir();
}

bool FileExists(const std::string& path)
{
    struct stat st;
    // Anything that exists and is not a folder counts, devices included. Links are followed, so a
    // dangling one counts as missing.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace MVXslt
