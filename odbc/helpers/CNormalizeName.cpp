// Identifier normalisation: unquote, product fixes, character scan, case check, reserved words
// and delimiting of one name.
#include "NormalizeName.h"

#include <mutex>
#include <strings.h>
#include <tuple>
#include <unordered_map>

#include "IMVDBIdentifierInfo.h"
#include "IdentifierRules.h"
#include "MVDBMain.h"
#include "MVECodePage.h"
#include "MVEUtf8.h"
#include "ObjectKinds.h"

namespace
{

// Identifies one recorded name. The same text under another kind or qualifier is a separate entry.
struct RegistryKey
{
    std::string name;
    int kind;
    std::string qualifier;
    bool operator==(const RegistryKey& o) const
    {
        return kind == o.kind && name == o.name && qualifier == o.qualifier;
    }
};

// Hashes the same three fields that equality compares, so equal keys get equal hashes. The factor
// 31 keeps an equal name and qualifier from cancelling each other out in the exclusive or.
struct RegistryKeyHash
{
    size_t operator()(const RegistryKey& k) const
    {
        return std::hash<std::string>()(k.name) ^ (std::hash<std::string>()(k.qualifier) * 31u) ^
               static_cast<size_t>(k.kind);
    }
};

// The library's produced names in first-recorded order; every access holds the lock.
struct NormalizedNameStore
{
    std::mutex mutex;
    std::vector<std::pair<RegistryKey, NormalizedNameEntry>> entries;
    // Maps a key to its position in entries. Positions stay valid because entries are appended or
    // replaced in place, and are removed only all together.
    std::unordered_map<RegistryKey, size_t, RegistryKeyHash> index;
};

// Ampersand, less-than, greater-than, apostrophe and double quote as entities; a carriage return,
// line feed and tab as references (a reader makes them blanks in an attribute's value).
std::string EscapeXmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // A single pass over the input, so the ampersand of an entity just written is not escaped
    // again.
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
        case '\'':
            out += "&apos;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\t':
            out += "&#9;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// One store for the whole process, built on the first call; every CNormalizeName object records
// into it and reads from it.
NormalizedNameStore& NormalizedNames()
{
    static NormalizedNameStore store;
    return store;
}

// The second argument is a set of characters, not a suffix: trimming stops at the last character
// outside it, and text made only of such characters becomes empty.
std::string TrimRightOf(const std::string& text, const char* set)
{
    const size_t end = text.find_last_not_of(set);
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Strips a length or precision from the right before the lookup: "NUMBER(10,2)" becomes
// "NUMBER(10,2", then "NUMBER(", then "NUMBER".
bool IsOracleTypeWord(const std::string& name)
{
    std::string t = TrimRightOf(name, ") ");
    t = TrimRightOf(t, "0123456789,- ");
    t = TrimRightOf(t, "(");
    DB_VERSION_INFO oracle(1, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1);
    CNormalizeName probe;
    // IsReservedWord may rewrite its argument, so it gets the local t and the caller's name stays
    // as it was.
    if (probe.IsReservedWord(t, oracle))
        return true;
    // These words match anywhere in the text and in upper case only, so "TIMESTAMP(6) WITH TIME
    // ZONE" counts although its end could not be trimmed.
    for (const char* word : {"INTERVAL", "NVARCHAR2", "NCHAR", "TIMESTAMP"})
        if (t.find(word) != std::string::npos)
            return true;
    return false;
}

// True when some character of w needs delimiting.
bool NeedsDelimitingByCharacters(const std::string& w, const DB_VERSION_INFO& version, int kind,
                                 const std::string& locale)
{
    bool special = false;
    // Valid UTF-8 is judged by whole code points. Other text is judged as wide characters under
    // code page 932, or else byte by byte.
    if (IsValidUtf8(w))
    {
        std::u32string points;
        char32_t cp = 0;
        size_t len = 0;
        for (size_t pos = 0; pos < w.size(); pos += len)
        {
            DecodeUtf8Char(w, pos, cp, len);
            points += cp;
        }
        for (size_t i = 0; i < points.size(); ++i)
        {
            if (i == 0)
            {
                if (IsSpecialFirstCharUtf8(version, kind, points[0], locale))
                    special = true;
                // On this path the first character answers only to the first-character rule; the
                // two paths below put it through the general rule as well.
                continue;
            }
            if (IsSpecialCharUtf8(version, kind, points[i], locale))
                return true;
        }
        return special;
    }
    if (IsAnsiCodePage932())
    {
        const std::wstring wide = AnsiToWide(w);
        // Characters from 0x3041 to 0x309C force delimiting on this path, whatever the rule
        // functions answer.
        const auto isHiragana = [](wchar_t c) { return c >= 0x3041 && c <= 0x309C; };
        if (!wide.empty() && (IsSpecialFirstChar(version, kind, wide[0], locale) || isHiragana(wide[0])))
            special = true;
        for (const wchar_t c : wide)
            if (IsSpecialChar(version, kind, c, locale) || isHiragana(c))
                return true;
        return special;
    }
    // The cast gives a byte the same value whether plain char is signed or not: 0xE9 is passed as
    // -23. The caller has already ruled out an empty name.
    if (IsSpecialFirstChar(version, kind, static_cast<signed char>(w[0]), locale))
        special = true;
    for (const char c : w)
        if (IsSpecialChar(version, kind, static_cast<signed char>(c), locale))
            return true;
    return special;
}

} // namespace

// A null info or a failed query yields a default-constructed version, so callers may pass a
// database pointer that is not set.
DB_VERSION_INFO GetDatabaseDbmsVersion(IMVDBIdentifierInfo* info)
{
    DB_VERSION_INFO version;
    if (info == nullptr || info->get_DbmsVersion(&version) < 0)
        return DB_VERSION_INFO();
    return version;
}

// Keeps the current DatabaseLocale when info is null or does not offer the session interface.
void CNormalizeName::ReadDatabaseLocale(IMVDBIdentifierInfo* info)
{
    if (info == nullptr)
        return;
    IMVDBPtr<IMVDBUnknown> session;
    if (info->QueryInterface("IDIMVDBDatabaseSession", session.GetVoidAddressOf()) != 0)
        return;
    // Starts empty and is assigned in any case, so a locale kept from an earlier database does not
    // survive if GetParam stores nothing.
    std::string locale;
    GetParam(info, "DATABASE_LOCALE", &locale);
    DatabaseLocale = locale;
}

// Besides answering, this can rewrite name. For DbmsType 1, any spelling of ROWID becomes "ROWID"
// and is not reserved when the source is DbmsType 6; otherwise it becomes "Rowid" and is reserved.
// Callers must go on with the changed text.
bool CNormalizeName::IsReservedWord(std::string& name, const DB_VERSION_INFO& version)
{
    MV_PROFILE_SCOPE("CNormalizeName::IsReservedWord");
    if (version.primary.DbmsType == 1 && strcasecmp(name.c_str(), "ROWID") == 0)
    {
        // The version query accepts null; the pointer test makes sure that a default version is
        // not mistaken for a real source.
        if (GetDatabaseDbmsVersion(SourceDatabaseInfo).primary.DbmsType == 6 && SourceDatabaseInfo != nullptr)
        {
            name = "ROWID";
            return false;
        }
        name = "Rowid";
        return true;
    }
    return IsReservedWordOf(version.primary.DbmsType, version.primary.SubType, name);
}

// Works on the unquoted text and collects separate verdicts on characters, letter case and
// reserved words. The bare name is returned when none of them, nor the always-quote flag, asks for
// delimiters. Also updates DatabaseLocale from info, which the character scan then uses.
std::string CNormalizeName::PrepareSingleObjectName(const std::string& name, int kind,
                                                    IMVDBIdentifierInfo* info, int flags)
{
    MV_PROFILE_SCOPE("CNormalizeName::PrepareSingleObjectName");
    // An empty name stays empty instead of turning into a pair of delimiters.
    if (name.empty())
        return name;
    ReadDatabaseLocale(info);
    const DB_VERSION_INFO version = GetDatabaseDbmsVersion(info);
    const int32_t dbmsType = version.primary.DbmsType;
    std::string open = GetIdentifierOpenQuote(version);
    std::string close = GetIdentifierCloseQuote(version);

    // Existing delimiters come off first, so a name that arrives quoted is not quoted twice.
    std::string w = UnquoteIdentifier(name);
    // Sybase editions other than SubType 1 delimit with double quotes: doubled here already.
    const bool quotesDoubled = dbmsType == 3 && version.primary.SubType != 1;
    if (quotesDoubled)
        w = DoubleIdentifierQuotes(version, w);
    // The characters MySQL and Ingres once refused in a table name are dropped from names made for
    // the target only: an existing table's name is written exactly, or it names no table. A name
    // read from the same product is one it already holds: code copied unchanged names it so.
    const bool dropsCharacters = dbmsType == 4 || (dbmsType == 35 && kind == 0);
    const bool fromSameProduct = SourceDatabaseInfo != nullptr &&
                                 GetDatabaseDbmsVersion(SourceDatabaseInfo).primary.DbmsType == dbmsType;
    // For the products in dropsCharacters the adjustment runs only when info is the target itself
    // and the source is not the same product; for the rest it always runs.
    if (!dropsCharacters || (info != nullptr && info == TargetDatabaseInfo && !fromSameProduct))
        w = AdjustIdentifierCharacters(w, kind, dbmsType);

    // From here on the checks can only clear this. NORMALIZE_SKIP_SCAN leaves out the character
    // scan alone; the case and reserved word checks still count.
    bool plain = true;
    if ((flags & NORMALIZE_SKIP_SCAN) == 0 && !w.empty() &&
        NeedsDelimitingByCharacters(w, version, kind, DatabaseLocale))
        plain = false;

    if ((flags & NORMALIZE_CHECK_CASE) != 0)
    {
        const std::string upper = UpperCaseText(w);
        const std::string lower = LowerCaseText(w);
        // For these products a mixed-case name such as "MyTable" needs delimiters, while "orders"
        // and "ORDERS" pass.
        if ((dbmsType == 1 || dbmsType == 0 || dbmsType == 30 || dbmsType == 10) && w != upper && w != lower)
            plain = false;
        int identifierCase = 0;
        // The database's own case setting can be stricter: with value 1, "orders" passes the test
        // above but fails here because it is not all upper case. If the call fails, the verdict so
        // far stands.
        if (info != nullptr && info->get_IdentifierCase(&identifierCase) >= 0)
        {
            if (identifierCase == 1 && w != upper)
                plain = false;
            if (identifierCase == 2 && w != lower)
                plain = false;
        }
    }
    const bool plainAfterFlags = plain && (flags & NORMALIZE_ALWAYS_QUOTE) == 0;

    // Must be worked out before IsReservedWord below, which may change w.
    const bool typeWord = dbmsType == 1 && IsOracleTypeWord(w);

    bool reserved = false;
    const DB_VERSION_INFO sourceVersion = GetDatabaseDbmsVersion(SourceDatabaseInfo);
    const DB_VERSION_INFO targetVersion = GetDatabaseDbmsVersion(TargetDatabaseInfo);
    // Reserved words are looked up when neither database is set or when the two product types
    // differ. Between databases of the same type, the lookup is skipped.
    if ((SourceDatabaseInfo == nullptr && TargetDatabaseInfo == nullptr) ||
        sourceVersion.primary.DbmsType != targetVersion.primary.DbmsType)
        reserved = IsReservedWord(w, DB_VERSION_INFO(dbmsType, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1));

    // Undoes the "Rowid" spelling that IsReservedWord gives, since here the word stands for the
    // data type and not for a name.
    if ((flags & NORMALIZE_DATA_TYPE) != 0 && w == "Rowid")
        w = "ROWID";

    const std::string marker = "%RWORD%";
    const size_t at = ReservedWordTemplate.find(marker);
    // The text on either side of the marker becomes the delimiters: "[%RWORD%]" gives "[" and "]".
    // A template that is only the marker would give empty ones, so the product's own are kept.
    if (reserved && TargetDatabaseInfo != nullptr && dbmsType == targetVersion.primary.DbmsType &&
        at != std::string::npos && ReservedWordTemplate != marker)
    {
        open = ReservedWordTemplate.substr(0, at);
        close = ReservedWordTemplate.substr(at + marker.size());
    }

    if (plainAfterFlags && !reserved)
        return w;
    // A type such as NUMBER(10,2) would be read as an identifier if it were delimited, so it goes
    // out bare even when reserved.
    if (typeWord && (flags & NORMALIZE_DATA_TYPE) != 0)
        return w;
    // A closing delimiter inside the name is doubled so that the name cannot end early.
    const std::string result =
        (quotesDoubled && close == "\"") ? open + w + close : DelimitIdentifier(w, open, close);
    // Only column names that reach this point with a double quote as opening delimiter are
    // recorded, under their undelimited text and without a qualifier; names returned bare above
    // leave no entry.
    if (open == "\"" && kind == 17)
    {
        RecordNormalizedName(w, 17, "", NormalizedNameEntry{result, NORMALIZE_REASON_QUOTED});
    }
    return result;
}

std::string CNormalizeName::PrepareSingleObjectNameSource(const std::string& name, int kind,
                                                          IMVDBIdentifierInfo* info)
{
    MV_PROFILE_SCOPE("CNormalizeName::PrepareSingleObjectNameSource");
    const int32_t dbmsType = GetDatabaseDbmsVersion(info).primary.DbmsType;
    // Kind 31 is a data type: it is processed for DbmsType 1 only and otherwise returned
    // untouched.
    if (kind == 31)
        return dbmsType == 1 ? PrepareSingleObjectName(name, 31, info, NORMALIZE_DATA_TYPE) : name;
    // For these products a source name is quoted even when nothing in it requires that; for the
    // others the checks decide, including the one on letter case.
    const bool alwaysQuote = dbmsType == 0 || dbmsType == 3 || dbmsType == 4 || dbmsType == 10 ||
                             dbmsType == 12 || dbmsType == 30 || dbmsType == 35 || dbmsType > 35;
    return PrepareSingleObjectName(
        name, kind, info, alwaysQuote ? NORMALIZE_CHECK_CASE | NORMALIZE_ALWAYS_QUOTE : NORMALIZE_CHECK_CASE);
}

void CNormalizeName::RecordNormalizedName(const std::string& source, int kind, const std::string& qualifier,
                                          const NormalizedNameEntry& entry)
{
    NormalizedNameStore& store = NormalizedNames();
    const std::lock_guard<std::mutex> lock(store.mutex);
    RegistryKey key{source, kind, qualifier};
    const auto found = store.index.find(key);
    // Recording a key again replaces its entry but keeps its place, so the order remains that of
    // first recording.
    if (found != store.index.end())
    {
        store.entries[found->second].second = entry;
        return;
    }
    // The size before the append is the position the new entry will get. The index must copy the
    // key first, because the next line moves it away.
    store.index.emplace(key, store.entries.size());
    store.entries.emplace_back(std::move(key), entry);
}

// On a miss, entry is left as the caller passed it.
bool CNormalizeName::FindNormalizedName(const std::string& source, int kind, const std::string& qualifier,
                                        NormalizedNameEntry& entry)
{
    NormalizedNameStore& store = NormalizedNames();
    const std::lock_guard<std::mutex> lock(store.mutex);
    const auto found = store.index.find(RegistryKey{source, kind, qualifier});
    if (found == store.index.end())
        return false;
    entry = store.entries[found->second].second;
    return true;
}

// Both containers are emptied under one lock, so that no other thread finds an index position
// whose entry is gone.
void CNormalizeName::ClearNormalizedNames()
{
    NormalizedNameStore& store = NormalizedNames();
    const std::lock_guard<std::mutex> lock(store.mutex);
    store.entries.clear();
    store.index.clear();
}

std::string NormalizeKindToString(int kind)
{
    switch (kind)
    {
    case -1:
        return std::string();
    case 4:
        return "UserAcount";
    case 33:
        return "schema";
    default:
        return MVDBIdentifierTypeToString(kind);
    }
}

// Walks the recorded names in order and writes an element for those that really changed; the tests
// in the loop drop the rest.
std::string CNormalizeName::GetNormalizeNameReport()
{
    MV_PROFILE_SCOPE("CNormalizeName::GetNormalizeNameReport");
    // The position in this array is the bit number in entry.flags, so the order must follow the
    // bits. The texts are joined directly, hence the trailing spaces: bits 2 and 4 give "Not
    // allowed characters Made unique ".
    static const char* const reasons[] = {"Omit schema option ",
                                          "Not allowed character at the first position ",
                                          "Not allowed characters ",
                                          "Identifier too long ",
                                          "Made unique ",
                                          "Changed by User ",
                                          "Omit schema option ",
                                          "Temporary table ",
                                          "Quoted by Migrava"};
    // A copy: the comparisons below record quoted names themselves.
    std::vector<std::pair<RegistryKey, NormalizedNameEntry>> entries;
    {
        // The lock must be released before the loop: PrepareSingleObjectName may record a name,
        // which locks this same non-recursive mutex.
        NormalizedNameStore& store = NormalizedNames();
        const std::lock_guard<std::mutex> lock(store.mutex);
        entries = store.entries;
    }
    std::string report = "<IdentifierNames>";
    for (const auto& [key, entry] : entries)
    {
        std::string reasonText;
        for (int bit = 0; bit < 9; ++bit)
            if ((entry.flags & (1 << bit)) != 0)
                reasonText += reasons[bit];
        std::string source = key.name;
        std::string target = entry.name;
        std::string tableAttr;
        // A column's, an index's or a trigger's entry names the table it belongs to.
        if (key.kind == 17 || key.kind == 32 || key.kind == 8)
        {
            // Splits at the last dot: "sales.orders.id" reports table "sales.orders" and source
            // "id". The target likewise keeps only its last part.
            const size_t dot = source.rfind('.');
            if (dot != std::string::npos)
            {
                tableAttr = " table=\"" + EscapeXmlText(source.substr(0, dot)) + "\"";
                source = source.substr(dot + 1);
            }
            const size_t targetDot = target.rfind('.');
            if (targetDot != std::string::npos)
                target = target.substr(targetDot + 1);
        }
        // Compared after the table part is removed, so a column whose table alone was renamed is
        // not listed.
        if (source == target)
            continue;
        // A name whose characters were dropped differs, though the target's rules drop them anyway.
        if (entry.flags != NORMALIZE_REASON_QUOTED && (entry.flags & NORMALIZE_REASON_NOT_ALLOWED) == 0 &&
            PrepareSingleObjectName(target, key.kind, TargetDatabaseInfo, 0) ==
                PrepareSingleObjectName(source, key.kind, TargetDatabaseInfo, 0))
            continue;
        // A difference without a recorded reason is not reported.
        if (entry.flags == 0)
            continue;
        // Flags beyond the nine known bits produce no text, and the attribute is then left out.
        const std::string reasonAttr =
            reasonText.empty() ? "" : " reason=\"" + EscapeXmlText(reasonText) + "\"";
        report += "<Identifier type=\"" + EscapeXmlText(NormalizeKindToString(key.kind)) + "\" source=\"" +
                  EscapeXmlText(source) + "\" target=\"" + EscapeXmlText(target) + "\" " + reasonAttr +
                  tableAttr + "/>";
    }
    report += "</IdentifierNames>";
    return report;
}

// Each part between dots is normalised on its own with the same kind and flags, then joined again.
// Empty parts survive, so "a..b" keeps both dots.
std::string CNormalizeName::PrepareObjectName(const std::string& name, int kind, IMVDBIdentifierInfo* info,
                                              int flags)
{
    if (name.empty())
        return std::string();
    std::string result;
    std::string::size_type start = 0;
    for (;;)
    {
        const std::string::size_type dot = name.find('.', start);
        const std::string part =
            name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        result += PrepareSingleObjectName(part, kind, info, flags);
        // The last part has no dot after it, so the result ends without one.
        if (dot == std::string::npos)
            return result;
        result += '.';
        start = dot + 1;
    }
}
