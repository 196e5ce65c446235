// Identifier rules per product: delimiters, name lengths, special characters, reserved words,
// stored case and qualified names.
#include "IdentifierRules.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <map>
#include <mutex>
#include <strings.h>
#include <wctype.h>

#include "IMVDBIdentifierInfo.h"
#include "MVECodePage.h"
#include "MVEUtf8.h"
#include "ObjectKinds.h"
#include "ReservedWordLists.h"

namespace
{

// Answers, from a product number and its version, how a name may be written there, and converts
// names between their written forms. The closing delimiter is derived from the opening one, and
// SplitQualifiedName scans with both. The character tests come in two sets: one for single bytes
// with an optional locale, one for code points in a fixed UTF-8 locale. NormalizeIdentifierCase
// joins several of these parts: it asks the session for its settings, strips delimiters and
// applies the case mappings. The only state kept between calls is the cache of locales.
const char kDoubleQuote[] = "\"";

// Versions are compared as unsigned numbers, so -1 counts as the highest version.
uint32_t U(int32_t v)
{
    return static_cast<uint32_t>(v);
}

bool IsOneOf(int32_t value, std::initializer_list<int32_t> set)
{
    for (const int32_t v : set)
        if (v == value)
            return true;
    return false;
}

// A C-library locale for the classification of wide characters; unknown names fall back to the
// UTF-8 C locale. Locales are made once per name and kept for the process.
locale_t ClassificationLocale(const std::string& name)
{
    // The cache owns the handles and frees them in its destructor. Callers only borrow them and
    // must not pass them to freelocale.
    struct Cache
    {
        std::mutex mutex;
        std::map<std::string, locale_t> locales;
        ~Cache()
        {
            for (auto& entry : locales)
                if (entry.second != nullptr)
                    freelocale(entry.second);
        }
    };
    static Cache cache;
    // The lock covers lookup, creation and insertion, so two threads asking for the same new name
    // cannot both create its locale.
    const std::lock_guard<std::mutex> lock(cache.mutex);
    const auto found = cache.locales.find(name);
    if (found != cache.locales.end())
        return found->second;
    locale_t loc = nullptr;
    if (name == "japanese")
        loc = newlocale(LC_CTYPE_MASK, "ja_JP.UTF-8", nullptr);
    else if (!name.empty())
        loc = newlocale(LC_CTYPE_MASK, name.c_str(), nullptr);
    if (loc == nullptr)
        loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (loc == nullptr)
        loc = newlocale(LC_CTYPE_MASK, "C", nullptr);
    // A fallback is stored under the requested name too, so the failed attempts for an unknown
    // name are made only once.
    cache.locales[name] = loc;
    return loc;
}

locale_t Utf8Locale()
{
    // The static keeps the handle, so testing or mapping a long text does not take the cache's
    // lock and search its map for each character.
    static const locale_t loc = ClassificationLocale("C.UTF-8");
    return loc;
}

// A byte read as a signed char is taken back to its unsigned value for the wide classifiers.
wint_t WideCode(int ch)
{
    // For example, -28 becomes 228, while values from 0 up pass unchanged.
    return static_cast<wint_t>(ch < 0 ? ch + 256 : ch);
}

bool IsAsciiAlnum(int ch)
{
    // The range test must come first: std::isalnum is undefined for negative values other than
    // EOF.
    return ch >= 0 && ch < 128 && std::isalnum(ch) != 0;
}

const char kExcelSpecials[] = "~@#$%^&*_-+=\\}{\"';:?/><,.![]|";

// Characters besides letters and digits that a product allows inside names.
bool IsExtraNameChar(int32_t dbmsType, int kind, int ch)
{
    // The underscore is accepted before the product is looked at; a product in none of the lists
    // below gets nothing else.
    if (ch == '_')
        return true;
    if (IsOneOf(dbmsType, {2, 3, 28, 29}))
        return ch == '@' || ch == '$' || ch == '#';
    if (dbmsType == 1)
        return ch == '$' || ch == '#';
    if (IsOneOf(dbmsType, {4, 6, 7, 8, 9, 13, 14, 32, 35, 45}))
        return ch == '$';
    if (dbmsType == 27)
        return ch == ':' && kind == 39;
    return false;
}

// Under ANSI code page 932 the caller's locale is replaced, even an empty one, so the tests that
// follow classify wide characters instead of taking the ASCII route.
std::string EffectiveLocale(const std::string& locale)
{
    return IsAnsiCodePage932() ? std::string("japanese") : locale;
}

// Letter test of the first character: with a locale a wide letter, without one an ASCII letter
// or digit.
bool PassesLetterTest(int ch, const std::string& locale)
{
    if (!locale.empty())
        return iswalpha_l(WideCode(ch), ClassificationLocale(locale)) != 0;
    return IsAsciiAlnum(ch);
}

// Decodes one code point at pos and moves past it; false for an invalid sequence.
bool DecodeUtf8(const std::string& text, size_t& pos, char32_t& cp)
{
    size_t length = 0;
    // On failure pos is left where it was, at the start of the invalid sequence.
    if (!DecodeUtf8Char(text, pos, cp, length))
        return false;
    pos += length;
    return true;
}

// Maps every code point of a valid UTF-8 text; code points above U+FFFF stay as they are.
template <class F> void MapUtf8(std::string& text, F map)
{
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size())
    {
        char32_t cp = 0;
        // The caller's text has not been touched yet, so an invalid sequence anywhere leaves it
        // wholly unchanged rather than half mapped.
        if (!DecodeUtf8(text, pos, cp))
            return;
        if (cp <= 0xFFFF)
        {
            const wint_t mapped = map(static_cast<wint_t>(cp));
            // A mapping that lands above U+FFFF or among the surrogates is ignored and the
            // character kept, because AppendUtf8 encodes whatever it is given.
            if (mapped <= 0xFFFF && !(mapped >= 0xD800 && mapped <= 0xDFFF))
                cp = static_cast<char32_t>(mapped);
        }
        AppendUtf8(out, cp);
    }
    text.swap(out);
}

// Case mapping in the ANSI code page, through wide characters.
template <class F> std::string MapAnsi(const std::string& text, F map)
{
    std::wstring wide = AnsiToWide(text);
    // When the conversion yields nothing, the text is handed back as it came instead of being
    // lost.
    if (wide.empty())
        return text;
    for (wchar_t& c : wide)
        c = static_cast<wchar_t>(map(static_cast<wint_t>(c)));
    return WideToAnsi(wide);
}

// Cuts n bytes from both ends by length alone, without looking at them. A name too short for two
// delimiters, such as a lone quote with n = 1, gives an empty string.
std::string CutEnds(const std::string& name, size_t n)
{
    if (name.size() < 2 * n)
        return std::string();
    return name.substr(n, name.size() - 2 * n);
}

// Turns each doubled closing delimiter into a single one. The search resumes after the delimiter
// that was kept, so four quotes in a row become two; resuming on it would pair it with the next
// and collapse them to one.
std::string Undouble(std::string text, const std::string& close)
{
    if (close.empty())
        return text;
    std::string doubled = close + close;
    size_t pos = 0;
    while ((pos = text.find(doubled, pos)) != std::string::npos)
    {
        text.erase(pos, close.size());
        pos += close.size();
    }
    return text;
}

} // namespace

// Appends one code point in one to four bytes, by its size. U+00E9 takes the second branch: 0xC0 |
// 3 and 0x80 | 0x29 give C3 A9. Surrogates and values above U+10FFFF are not rejected, so the
// caller has to pass a valid code point.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string GetIdentifierOpenQuote(int32_t dbmsType, int32_t subType, int32_t majorVersion,
                                   int32_t minorVersion)
{
    if (dbmsType == 2)
        return (U(majorVersion) <= 6 && U(minorVersion) <= 50) ? kDoubleQuote : "[";
    if (dbmsType == 3)
    {
        // With subType 1, major 11 and everything above 12 use brackets, while 12 does so only
        // from minor 50: 12.0 keeps the double quote.
        if (subType == 1 &&
            (majorVersion == 11 || U(majorVersion) > 12 || (majorVersion == 12 && U(minorVersion) >= 50)))
            return "[";
        return kDoubleQuote;
    }
    // Access names are bracketed: the MDB Tools driver's SQL knows no backquotes.
    if (dbmsType == 12)
        return "[";
    if (IsOneOf(dbmsType, {4, 35}))
        return "`";
    // These products get no delimiter at all, so callers must be ready for an empty string;
    // comparing against an empty delimiter would match at every position.
    if (IsOneOf(dbmsType, {17, 43, 45, 79, 80, 82, 83}))
        return std::string();
    return kDoubleQuote;
}

std::string GetIdentifierOpenQuote(const DB_VERSION_INFO& key)
{
    const DbmsDescriptor& d = key.primary;
    return GetIdentifierOpenQuote(d.DbmsType, d.SubType, d.MajorVersion, d.MinorVersion);
}

// Derived from the opening delimiter, so the two cannot disagree: only the bracket has a different
// partner, and an empty opening gives an empty closing.
std::string GetIdentifierCloseQuote(int32_t dbmsType, int32_t subType, int32_t majorVersion,
                                    int32_t minorVersion)
{
    const std::string open = GetIdentifierOpenQuote(dbmsType, subType, majorVersion, minorVersion);
    return open == "[" ? std::string("]") : open;
}

std::string GetIdentifierCloseQuote(const DB_VERSION_INFO& key)
{
    const DbmsDescriptor& d = key.primary;
    return GetIdentifierCloseQuote(d.DbmsType, d.SubType, d.MajorVersion, d.MinorVersion);
}

// The first matching branch decides, so narrower conditions stand before wider ones. Versions go
// through U(), so product 0 with subType 1 and major -1 is treated as the newest and gets 128 for
// kinds other than 17 and 36. Products not listed get 255.
int GetMaxIdentifierLength(int kind, int32_t dbmsType, int32_t subType, int32_t majorVersion,
                           int32_t minorVersion)
{
    if (IsOneOf(dbmsType, {0, 10, 30}))
    {
        if (subType == 1 && U(majorVersion) < 9)
            return IsOneOf(kind, {8, 22, 23}) ? 8 : 18;
        if (subType == 1)
            return IsOneOf(kind, {17, 36}) ? 30 : 128;
        if (subType == 2 || subType == 3)
        {
            if (IsOneOf(kind, {12, 36}))
                return 18;
            return IsOneOf(kind, {17, 37}) ? 30 : 128;
        }
        if (U(majorVersion) < 9 || U(minorVersion) < 5)
        {
            if (IsOneOf(kind, {7, 8, 12, 21, 22, 23, 24, 25, 32, 36}))
                return 18;
            if (IsOneOf(kind, {17, 33, 37}))
                return 30;
            return kind == 35 ? 0 : 128;
        }
        return kind == 35 ? 0 : 128;
    }
    // Product 3 with subType 1 has to be caught here: the next test takes any product 3 and would
    // give it 128 instead of 30.
    if (IsOneOf(dbmsType, {1, 28, 29}) || (dbmsType == 3 && subType == 1))
        return kind == 35 ? 0 : 30;
    if (dbmsType == 2 || dbmsType == 3)
        return kind == 35 ? 0 : 128;
    if (dbmsType == 4 || dbmsType == 35)
        return kind == 36 ? 18 : 64;
    if (dbmsType == 5)
        return IsOneOf(kind, {0, 2, 17, 21, 22, 23, 24, 32}) ? 20 : 30;
    if (dbmsType == 6 || dbmsType == 45)
        return (U(majorVersion) >= 9 && U(minorVersion) >= 4) ? 128 : 18;
    if (IsOneOf(dbmsType, {7, 8, 9, 32, 13, 14}))
        return 63;
    if (dbmsType == 27)
        return 30;
    return 255;
}

// Removes what the product does not take in a name of this kind; nothing is replaced or shortened.
// The result can be empty, for instance when a name consists only of removed characters, so the
// caller must cope with that.
std::string AdjustIdentifierCharacters(const std::string& name, int kind, int32_t dbmsType)
{
    std::string result = name;
    if (dbmsType == 2 && kind == 17)
    {
        const size_t end = result.find_last_not_of(' ');
        result.erase(end == std::string::npos ? 0 : end + 1);
    }
    else if ((dbmsType == 4 || dbmsType == 35) && kind == 0)
    {
        static const char removed[] = ".\\/:*?\"<>|[]'`;";
        std::string kept;
        // std::strchr also finds the terminating zero of the list, so zero bytes inside the name
        // are dropped along with the listed characters.
        for (const char c : result)
            if (std::strchr(removed, c) == nullptr)
                kept += c;
        result.swap(kept);
    }
    // MySQL refuses a name that ends in a blank (errors 1103, 1166).
    if (dbmsType == 4)
    {
        // This runs after the removal above because that can expose a blank: for kind 0, "abc *"
        // first becomes "abc " and then "abc". A name of blanks alone becomes empty.
        const size_t end = result.find_last_not_of(' ');
        result.erase(end == std::string::npos ? 0 : end + 1);
    }
    return result;
}

// Doubles double quotes for product 3 unless its subType is 1; other names come back unchanged.
// The call is not repeatable: a"b becomes a""b, and a second call would make that four quotes.
std::string DoubleIdentifierQuotes(const DB_VERSION_INFO& key, const std::string& name)
{
    if (key.primary.DbmsType != 3 || key.primary.SubType == 1)
        return name;
    std::string result;
    for (const char c : name)
    {
        result += c;
        if (c == '"')
            result += c;
    }
    return result;
}

// A character is special when it is neither a letter or digit nor one of the product's extra
// characters: for product 1, '$' is not special but '@' is. Product 38 works the other way round,
// from a list of forbidden characters, so a blank is not special there.
bool IsSpecialChar(const DB_VERSION_INFO& key, int kind, int ch, const std::string& locale)
{
    const std::string loc = EffectiveLocale(locale);
    const int32_t dbmsType = key.primary.DbmsType;
    if (dbmsType == 38)
    {
        if (loc.empty() && (ch < 0 || ch >= 128))
            return true;
        // The test for ch > 0 is needed because std::strchr would find a zero character at the end
        // of the list.
        return ch > 0 && ch < 128 && std::strchr(kExcelSpecials, ch) != nullptr;
    }
    const bool alnum =
        loc.empty() ? IsAsciiAlnum(ch) : iswalnum_l(WideCode(ch), ClassificationLocale(loc)) != 0;
    return !(alnum || IsExtraNameChar(dbmsType, kind, ch));
}

// Letters pass for any product before the product is looked at. What happens to digits depends on
// the locale: without one, '7' passes the letter test, with one it does not and is special except
// for product 27.
bool IsSpecialFirstChar(const DB_VERSION_INFO& key, int kind, int ch, const std::string& locale)
{
    const std::string loc = EffectiveLocale(locale);
    const int32_t dbmsType = key.primary.DbmsType;
    if (PassesLetterTest(ch, loc))
        return false;
    if (IsOneOf(dbmsType, {43, 79, 80}))
        return ch != '_';
    if (dbmsType == 27)
    {
        const bool digit = ch >= '0' && ch <= '9';
        return !(digit || ch == '_' || (ch == ':' && kind == 39));
    }
    return true;
}

// Works on whole code points and ignores the locale argument, classifying in the UTF-8 locale
// instead. For product 38 only listed ASCII characters and the range tested first are special.
bool IsSpecialCharUtf8(const DB_VERSION_INFO& key, int kind, char32_t ch, const std::string& locale)
{
    (void)locale;
    // This range is special whatever the product, so it must be tested before iswalnum_l, which
    // would accept letters such as U+00E9.
    if (ch >= 128 && ch <= 256)
        return true;
    const int32_t dbmsType = key.primary.DbmsType;
    if (dbmsType == 38)
        return ch > 0 && ch < 128 && std::strchr(kExcelSpecials, static_cast<int>(ch)) != nullptr;
    if (iswalnum_l(static_cast<wint_t>(ch), Utf8Locale()) != 0)
        return false;
    return !(ch < 128 && IsExtraNameChar(dbmsType, kind, static_cast<int>(ch)));
}

// Stricter than IsSpecialCharUtf8, since fewer characters may start a name than continue it: for
// product 2, '$' is fine inside a name but special at its start, and '@' may start only kind 39.
// ASCII digits are special except for product 27.
bool IsSpecialFirstCharUtf8(const DB_VERSION_INFO& key, int kind, char32_t ch, const std::string& locale)
{
    (void)locale;
    if (ch >= 128 && ch <= 256)
        return true;
    if (iswalpha_l(static_cast<wint_t>(ch), Utf8Locale()) != 0)
        return false;
    const int32_t dbmsType = key.primary.DbmsType;
    if (dbmsType == 2 || dbmsType == 3)
        return !(ch == '_' || ch == '#' || (ch == '@' && kind == 39));
    if (IsOneOf(dbmsType, {1, 28, 29}))
        return !(ch == ':' && kind == 39);
    if (dbmsType == 5 || dbmsType == 30)
        return ch != ':';
    if (dbmsType == 4 || dbmsType == 35)
        return !(ch == '_' || ch == '$');
    if (IsOneOf(dbmsType, {6, 7, 8, 9, 13, 14, 17, 32, 43, 45, 79, 80, 82, 83}))
        return ch != '_';
    if (dbmsType == 27)
        return !((ch >= '0' && ch <= '9') || ch == '_' || (ch == ':' && kind == 39));
    return true;
}

bool IsValidUtf8(const std::string& text)
{
    return IsWellFormedUtf8(text);
}

// An empty prefix matches nothing. NormalizeIdentifierCase relies on this: a session that reports
// an empty quote text must not make every name look delimited.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

bool IsReservedWordOf(int32_t dbmsType, int32_t subType, const std::string& word)
{
    if (dbmsType == 3 && subType == 1)
        return false;
    for (int i = 0; i < g_ReservedWordListCount; ++i)
    {
        const ReservedWordList& list = g_ReservedWordLists[i];
        if (list.DbmsType != dbmsType)
            continue;
        for (int w = 0; w < list.Count; ++w)
            if (strcasecmp(list.Words[w], word.c_str()) == 0)
                return true;
        // The first list for a product settles the answer; a second list with the same DbmsType
        // would not be read.
        return false;
    }
    return false;
}

// Changes the text in place, one code point to one code point, though the byte length may change.
// Invalid UTF-8 is left as it is.
void UpperCaseUtf8(std::string& text)
{
    MapUtf8(text, [](wint_t c) { return towupper_l(c, Utf8Locale()); });
}

void LowerCaseUtf8(std::string& text)
{
    MapUtf8(text, [](wint_t c) { return towlower_l(c, Utf8Locale()); });
}

std::string UpperCaseText(const std::string& text)
{
    // Plain ASCII (most names and cache keys) maps letter by letter, as C.UTF-8 maps it.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    {
        std::string result = text;
        for (char& c : result)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return result;
    }
    // Bytes that are not valid UTF-8 are taken to be in the ANSI code page. Valid UTF-8 wins when
    // a text could be read both ways.
    if (!IsValidUtf8(text))
        return MapAnsi(text, [](wint_t c) { return towupper_l(c, Utf8Locale()); });
    std::string result = text;
    UpperCaseUtf8(result);
    return result;
}

std::string LowerCaseText(const std::string& text)
{
    if (!IsValidUtf8(text))
        return MapAnsi(text, [](wint_t c) { return towlower_l(c, Utf8Locale()); });
    std::string result = text;
    LowerCaseUtf8(result);
    return result;
}

// Returns the name in the case in which the session's product stores it, without delimiters if it
// had any. From the session's getters, -3 means that the product's default applies, while any
// other negative result gives the name back untouched, delimiters included.
std::string NormalizeIdentifierCase(const std::string& name, IMVDBIdentifierInfo* session,
                                    IMVDBIdentifierInfo* target)
{
    if (session == nullptr)
        return name;
    DB_VERSION_INFO version;
    if (session->get_DbmsVersion(&version) < 0)
        return name;
    DB_VERSION_INFO targetVersion;
    // A target whose version cannot be read is treated like no target, so a partly filled
    // structure has no influence.
    if (target != nullptr && target->get_DbmsVersion(&targetVersion) < 0)
        targetVersion = DB_VERSION_INFO();
    const DbmsDescriptor& d = version.primary;

    int identifierCase = 0;
    int result = session->get_IdentifierCase(&identifierCase);
    if (result == -3)
        identifierCase = GetDefaultIdentifierCase(d.DbmsType, d.SubType, d.MajorVersion, d.MinorVersion);
    else if (result < 0)
        return name;

    std::string quote;
    result = session->get_IdentifierQuoteText(quote);
    if (result == -3)
        quote = (d.DbmsType == 4 || d.DbmsType == 35) ? "`" : kDoubleQuote;
    else if (result < 0)
        return name;

    int quotedCase = 0;
    result = session->get_QuotedIdentifierCase(&quotedCase);
    if (result == -3)
        quotedCase = GetDefaultQuotedIdentifierCase(d.DbmsType, d.SubType, d.MajorVersion, d.MinorVersion);
    else if (result < 0)
        return name;

    std::string open;
    std::string close;
    // The session's own quote text is tried first, then the other delimiters the product takes,
    // then the double quote for any product. Only the start of the name is tested.
    if (StartsWith(name, quote))
        open = quote;
    else if ((d.DbmsType == 2 || d.DbmsType == 3 || d.DbmsType == 12) && StartsWith(name, "["))
        open = "[";
    else if (IsOneOf(d.DbmsType, {4, 35, 12}) && StartsWith(name, "`"))
        open = "`";
    else if (StartsWith(name, kDoubleQuote))
        open = kDoubleQuote;
    if (!open.empty())
    {
        close = open == "[" ? std::string("]") : open;
        std::string inner = Undouble(CutEnds(name, open.size()), close);
        // A delimited name follows quotedCase alone: 1 gives upper case, 2 lower case, and any
        // other value keeps the spelling.
        if (quotedCase == 1)
            return UpperCaseText(inner);
        if (quotedCase == 2)
            return LowerCaseText(inner);
        return inner;
    }

    if (targetVersion.primary.DbmsType == 10)
        return name;
    if (IsOneOf(d.DbmsType, {2, 3, 4, 12, 35}))
        return name;
    // Products 0, 1 and 30 get upper case whatever the session reported, so for product 1 an
    // undelimited abc becomes ABC.
    if (IsOneOf(d.DbmsType, {0, 1, 30}) || identifierCase == 1)
        return UpperCaseText(name);
    if (identifierCase == 2)
        return LowerCaseText(name);
    return name;
}

// Splits at the first dot outside delimiters and leaves the delimiters on both parts. Without such
// a dot, schema is empty and name holds the whole text. For example, "a.b".c gives the schema
// "a.b" with its quotes and the name c.
void SplitQualifiedName(const std::string& qualified, std::string& schema, std::string& name,
                        const DB_VERSION_INFO& key)
{
    schema.clear();
    name.clear();
    const std::string open = GetIdentifierOpenQuote(key);
    const std::string close = GetIdentifierCloseQuote(key);
    bool inside = false;
    std::string part;
    for (size_t i = 0; i < qualified.size(); ++i)
    {
        const char c = qualified[i];
        // The flag, not the character, tells opening from closing, since both are the same for
        // quotes and backquotes.
        if (!inside && !open.empty() && qualified.compare(i, open.size(), open) == 0)
        {
            inside = true;
            part += open;
            i += open.size() - 1;
            continue;
        }
        if (inside && !close.empty() && qualified.compare(i, close.size(), close) == 0)
        {
            const size_t after = i + close.size();
            // A doubled closing delimiter is part of the name.
            if (qualified.compare(after, close.size(), close) == 0)
            {
                part += close + close;
                i = after + close.size() - 1;
                continue;
            }
            // A closing delimiter ends the part only before a dot or the end of the text.
            // Elsewhere it counts as an ordinary character, so [a]b].c still splits into [a]b] and
            // c.
            if (after == qualified.size() || qualified[after] == '.')
                inside = false;
            part += close;
            i = after - 1;
            continue;
        }
        // Once schema is filled, further dots belong to the name: a.b.c gives a and b.c.
        if (c == '.' && !inside && schema.empty())
        {
            schema = part;
            part.clear();
            continue;
        }
        part += c;
    }
    name = part;
}

// Judges by the first and last characters alone, with no regard to the product. The form "[name]"
// must be tested first, or the outer quotes would be taken off and the brackets left. Doubled
// closing delimiters become single, so [a]]b] gives a]b; a name without a matching pair comes back
// unchanged.
std::string UnquoteIdentifier(const std::string& name)
{
    const size_t n = name.size();
    if (n >= 4 && name.compare(0, 2, "\"[") == 0 && name.compare(n - 2, 2, "]\"") == 0)
        return Undouble(name.substr(2, n - 4), "]");
    if (n < 2)
        return name;
    const char first = name[0];
    const char last = name[n - 1];
    if (first == '[' && last == ']')
        return Undouble(name.substr(1, n - 2), "]");
    if ((first == '"' && last == '"') || (first == '`' && last == '`'))
        return Undouble(name.substr(1, n - 2), std::string(1, first));
    return name;
}

// Expects a name without delimiters, since closing delimiters inside it are doubled: a]b] in
// brackets becomes [a]]b]]]. UnquoteIdentifier reverses this.
std::string DelimitIdentifier(const std::string& name, const std::string& open, const std::string& close)
{
    // Any other closing text, the empty one included, is only added at the end. An empty one must
    // not reach the loop below: find would match at pos each time and the loop would never
    // advance.
    if (close != "\"" && close != "]" && close != "`")
        return open + name + close;
    std::string result = open;
    size_t pos = 0;
    size_t hit;
    while ((hit = name.find(close, pos)) != std::string::npos)
    {
        result.append(name, pos, hit - pos).append(close).append(close);
        pos = hit + close.size();
    }
    result.append(name, pos, std::string::npos).append(close);
    return result;
}
