// XML escaping, the on-demand body XML of infos and the per-kind info factory.
#include "CODBCObjectInfos.h"
#include "CODBCTableInfo.h"

#include "IMVDBDatabaseInfo.h"
#include "MVDBMain.h"
#include "MVEUtf8.h"

#include <cstdio>

namespace
{

// U+FFFD in UTF-8, which EscapeBodyXmlText writes for a byte that starts no sequence XML may
// carry.
const char* const kReplacement = "\xEF\xBF\xBD";

// Length of a valid UTF-8 sequence at text[i] that XML 1.0 may carry; 0 when there is none.
size_t ValidXmlSequence(const unsigned char* s, size_t i, size_t n)
{
    // XML 1.0 allows tab, line feed and carriage return below 0x20 and no other control character
    // there.
    const unsigned char c = s[i];
    if (c < 0x80)
        return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') ? 1 : 0;
    size_t length = 0;
    uint32_t cp = 0;
    // The high bits of the first byte give the length, and the rest are the first bits of the
    // character. A continuation byte in this place and values from 0xF8 up fit no pattern and give
    // 0.
    if ((c & 0xE0) == 0xC0)
    {
        length = 2;
        cp = c & 0x1F;
    }
    else if ((c & 0xF0) == 0xE0)
    {
        length = 3;
        cp = c & 0x0F;
    }
    else if ((c & 0xF8) == 0xF0)
    {
        length = 4;
        cp = c & 0x07;
    }
    else
        return 0;
    // A sequence cut off by the end of the text is refused before its missing bytes are touched.
    if (i + length > n)
        return 0;
    for (size_t k = 1; k < length; ++k)
    {
        if ((s[i + k] & 0xC0) != 0x80)
            return 0;
        // Each further byte adds six bits. E2 82 AC starts with 2, becomes 0x82 and ends as
        // 0x20AC, the euro sign.
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Indexed by the length, this is the lowest character that needs so many bytes. C0 AF would
    // decode to 0x2F, below 0x80, and is refused as overlong. Surrogates, 0xFFFE, 0xFFFF and
    // values above 0x10FFFF are refused as well.
    static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE ||
        cp == 0xFFFF)
        return 0;
    return length;
}

} // namespace

// Goes through the text once and writes each byte or sequence escaped, replaced, dropped or
// unchanged. Null gives an empty text, and the length ends at the first zero byte.
std::string EscapeBodyXmlText(const char* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    const size_t n = std::char_traits<char>::length(text);
    out.reserve(n + n / 8);
    for (size_t i = 0; i < n;)
    {
        const unsigned char c = s[i];
        switch (c)
        {
        case '&':
            out += "&amp;";
            ++i;
            continue;
        case '<':
            out += "&lt;";
            ++i;
            continue;
        case '>':
            out += "&gt;";
            ++i;
            continue;
        case '\'':
            out += "&apos;";
            ++i;
            continue;
        case '"':
            out += "&quot;";
            ++i;
            continue;
        // A form feed is dropped without a trace, since XML 1.0 cannot carry it.
        case 0x0C:
            ++i;
            continue;
        // This control character is written as a word, so that its place in the body can still be
        // found, unlike that of the form feed.
        case 0x10:
            out += "MIGRAVA_DATA_LINK_ESCAPE_REPLACER";
            ++i;
            continue;
        default:
            break;
        }
        char32_t code = 0;
        size_t codeLength = 0;
        // AppendXmlStandIn is asked first. Only a character that it does not take reaches the
        // check of the plain sequence below.
        if (DecodeUtf8Char(text + i, n - i, code, codeLength) && AppendXmlStandIn(out, code))
        {
            i += codeLength;
            continue;
        }
        const size_t length = ValidXmlSequence(s, i, n);
        // One byte is skipped, not the length the first byte promised, so what follows is kept. C3
        // 28 gives the replacement character and then "(".
        if (length == 0)
        {
            out += kReplacement;
            ++i;
            continue;
        }
        out.append(text + i, length);
        i += length;
    }
    return out;
}

// Works byte by byte, so a two-byte character becomes two underscores. A name may not start with a
// digit, "-" or ".": "1 a" first becomes "1_a" and then "_1_a". An empty name gives "_".
std::string MakeXmlName(const std::string& name)
{
    std::string out;
    for (const char ch : name)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool ok = std::isalnum(c) || c == '_' || c == '-' || c == '.';
        // The test against 0x80 is needed because isalnum may accept higher bytes in some locales.
        out += ok && c < 0x80 ? ch : '_';
    }
    if (out.empty() || !(std::isalpha(static_cast<unsigned char>(out[0])) || out[0] == '_'))
        out.insert(out.begin(), '_');
    return out;
}

// Returns the body XML that info already holds, or else asks the session for this one object,
// copies its body to text and stores it in info. Results are 0 for success, 300 passed on from the
// query, another nonzero value from get_Next when no object came, and -1 for failures.
int FetchObjectBodyXml(IMVDBObjectInfo* info, int kind, const std::string& scopeName, std::string& text)
{
    text.clear();
    try
    {
        if (IsParamValid(info, "BodyXML"))
            ::GetOption<std::string>(info, "BodyXML", &text);
        bool createdInTranslator = false;
        ::GetParam(info, "TargetObjectCreatedInTranslator", &createdInTranslator);
        // Objects made in the translator are not looked up in the source, so their text is
        // returned as it is, even when empty.
        if (createdInTranslator || text.find("<Body") != std::string::npos)
            return 0;
        IMVDBDatabaseInfo2* session = info->get_DatabaseInfo();
        if (session == nullptr)
            return -1;
        char schema[1024] = {0};
        char name[1024] = {0};
        unsigned length = 0;
        info->get_Schema(schema, sizeof(schema), &length);
        info->get_Name(name, sizeof(name), &length);
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
        const int loaded =
            session->get_Objects(kind, "", schema, name, list.GetAddressOf(),
                                 MVDB_OBJECTS_WITH_BODY | MVDB_OBJECTS_NO_CACHE | MVDB_OBJECTS_EXACT_NAME);
        if (loaded < 0)
        {
            const std::string line = "\nFAILED " + scopeName + "(get_Objects) " + GetProfilerCallStack(10);
            LogTrace(line.c_str());
            return -1;
        }
        if (loaded == 300)
            return 300;
        IMVDBPtr<IMVDBObjectInfo> first;
        for (;;)
        {
            // A result of 0 without an object lets the loop go on. Any other result, the end of
            // the list included, leaves with text still empty.
            const int next = list->get_Next(first.GetAddressOf());
            if (next != 0)
                return next;
            if (first)
                break;
        }
        std::string body;
        // The list may give back the very object that was passed in. Its body is then taken from
        // its own option and not asked for through get_BodyXML_Option.
        if (first.Get() != info)
            first->get_BodyXML_Option(body);
        else
            ::GetOption<std::string>(info, "BodyXML", &body);
        // The body is kept in info too, so a later call that finds "<Body" in it returns without a
        // query.
        text = body;
        ::SetParam(info, "BodyXML", &body);
        return 0;
    }
    catch (...)
    {
        const std::string line = "\nFAILED " + scopeName + " " + GetProfilerCallStack(10);
        LogTrace(line.c_str());
        return -1;
    }
}

// Creates the info class that belongs to the kind number. A null object pointer gives -4 and an
// unknown kind gives 1. In the second case the caller's pointer is set to null.
int CreateODBCObjectInfo(IMVDBDatabaseInfo2* session, int kind, IMVDBObjectInfo** object)
{
    if (object == nullptr)
        return -4;
    *object = nullptr;
    IMVDBObjectInfo* created = nullptr;
    switch (kind)
    {
    case 0:
        created = new CODBCTableInfo(session);
        break;
    case 2:
        created = new CODBCViewInfo(session);
        break;
    case 3:
        created = new CODBCSynonymInfo(session);
        break;
    case 4:
        created = new CODBCUserAccountInfo(session);
        break;
    case 5:
        created = new CODBCSequenceInfo(session);
        break;
    case 6:
        created = new CODBCStoredProcedureInfo(session);
        break;
    case 7:
        created = new CODBCFunctionInfo(session);
        break;
    case 8:
        created = new CODBCTriggerInfo(session);
        break;
    case 9:
        created = new CODBCPackageInfo(session);
        break;
    case 12:
        created = new CODBCUserDefinedTypeInfo(session);
        break;
    case 14:
        created = new CODBCMacroInfo(session);
        break;
    case 15:
        created = new CODBCExceptionInfo(session);
        break;
    case 16:
        created = new CODBCEventInfo(session);
        break;
    default:
        return 1;
    }
    int32_t id = 0;
    ::GetParam(created, "ObjectID", &id);
    // Registering hands the caller one further reference besides the registry's own.
    if (session == nullptr || session->set_ObjectId(id, created) != 0)
        created->AddRef();
    *object = created;
    return 0;
}
