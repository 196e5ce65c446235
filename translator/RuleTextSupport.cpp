// Text services of the conversion rules.
#include "RuleTextSupport.h"

// Must be defined before pcre2.h is included, which uses it to map the generic names to the 8-bit
// library; the offsets below therefore count bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstring>

#include "IdentifierRules.h"
#include "MVDBMain.h"
#include "MVXsltResources.h"

namespace
{

// The search goes on after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty.
void ReplaceAllOf(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string UnescapeXmlText(const std::string& text)
{
    MV_PROFILE_SCOPE("UnescapeXmlText");
    std::string out = text;
    ReplaceAllOf(out, "&lt;", "<");
    ReplaceAllOf(out, "&gt;", ">");
    ReplaceAllOf(out, "&apos;", "'");
    ReplaceAllOf(out, "&quot;", "\"");
    ReplaceAllOf(out, "MIGRAVA_DATA_LINK_ESCAPE_REPLACER", std::string(1, '\x10'));
    // Last, so that text loses one level of escaping only: "&amp;lt;" ends as "&lt;", not as "<".
    ReplaceAllOf(out, "&amp;", "&");
    return out;
}

void LastQualifiedNamePart(const std::string& name, std::string& out, const DB_VERSION_INFO& version)
{
    MV_PROFILE_SCOPE("LastQualifiedNamePart");
    std::string rest = name;
    // Each pass drops the leading part; once SplitQualifiedName returns none, what remains is the
    // result.
    for (;;)
    {
        std::string first;
        std::string after;
        SplitQualifiedName(rest, first, after, version);
        if (first.empty())
            break;
        rest = after;
    }
    out = rest;
}

std::string RegexMatchesToXml(const std::string& subject, const std::string& pattern,
                              const std::string& options)
{
    MV_PROFILE_SCOPE("RegexMatchesToXml");
    uint32_t flags = PCRE2_MULTILINE | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (options.find('i') != std::string::npos)
        flags |= PCRE2_CASELESS;
    if (options.find('s') != std::string::npos)
        flags |= PCRE2_DOTALL;
    std::string result = "<Items>";
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(), flags,
                                     &error, &errorOffset, nullptr);
    if (code == nullptr)
    {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        LogTraceF("\nTranslator> RegexMatchesToXml: pattern does not compile at %zu: %s\n",
                  static_cast<size_t>(errorOffset), reinterpret_cast<const char*>(message));
        return result + "</Items>";
    }
    const int kGroups = 10;
    pcre2_match_data* match = pcre2_match_data_create(kGroups, nullptr);
    const auto subjectText = reinterpret_cast<PCRE2_SPTR>(subject.data());
    size_t offset = 0;
    // The end itself is a valid offset: an empty pattern match can lie there, also in an empty
    // subject.
    while (offset <= subject.size())
    {
        int rc = pcre2_match(code, subjectText, subject.size(), offset, 0, match, nullptr);
        if (rc < 0)
            break;
        // Zero means a match with more groups than the ten pairs hold: res0 is the whole match,
        // res1 to res9 the first nine groups, and later ones are left out.
        if (rc == 0)
            rc = kGroups;
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(match);
        result += "<Item ";
        for (int i = 0; i < rc; ++i)
        {
            std::string group;
            if (vector[2 * i] != PCRE2_UNSET)
                group = subject.substr(vector[2 * i], vector[2 * i + 1] - vector[2 * i]);
            result += "res" + std::to_string(i) + "='" + MVXslt::EscapeXmlText(group) + "' ";
        }
        result += "></Item>";
        const size_t start = vector[0];
        // The next search starts at the end of the last reported group, not of the whole match:
        // "(a)a" on "aaa" matches at 0, goes on from 1 and matches again there, giving two items.
        size_t next = vector[2 * (rc - 1) + 1];
        if (vector[2 * (rc - 1)] == PCRE2_UNSET || next <= start)
        {
            // An empty match, or a last group ending at the match start: on by one character.
            next = start + 1;
            // Steps over UTF-8 continuation bytes, so that the next search starts on a whole
            // character: from a two-byte character at 0 it moves to 2.
            while (next < subject.size() && (static_cast<unsigned char>(subject[next]) & 0xC0) == 0x80)
                ++next;
        }
        offset = next;
    }
    pcre2_match_data_free(match);
    pcre2_code_free(code);
    return result + "</Items>";
}

std::string ReplaceSpecialChars(const std::string& text)
{
    MV_PROFILE_SCOPE("ReplaceSpecialChars");
    std::string out = text;
    // strchr also finds the terminating null of its list, so null characters are excluded first
    // and stay as they are.
    for (char& c : out)
        if (c != '\0' && std::strchr("!#$%&'()+,.;=@[]^`{}~", c) != nullptr)
            c = '_';
    return out;
}
