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

namespace
{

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

struct RegistryKeyHash
{
    size_t operator()(const RegistryKey& k) const
    {
        return std::hash<std::string>()(k.name) ^ (std::hash<std::string>()(k.qualifier) * 31u) ^
               static_cast<size_t>(k.kind);
    }
};

struct RegistryValue
{
    std::string delimited;
    int flag;
};

std::mutex g_registryMutex;
std::unordered_map<RegistryKey, RegistryValue, RegistryKeyHash>& Registry()
{
    static std::unordered_map<RegistryKey, RegistryValue, RegistryKeyHash> registry;
    return registry;
}

std::string TrimRightOf(const std::string& text, const char* set)
{
    const size_t end = text.find_last_not_of(set);
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

bool IsOracleTypeWord(const std::string& name)
{
    std::string t = TrimRightOf(name, ") ");
    t = TrimRightOf(t, "0123456789,- ");
    t = TrimRightOf(t, "(");
    DB_VERSION_INFO oracle(1, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1);
    CNormalizeName probe;
    if (probe.IsReservedWord(t, oracle))
        return true;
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
    if (IsValidUtf8(w))
    {
        std::u32string points;
        for (size_t pos = 0; pos < w.size();)
        {
            // Valid UTF-8: decode by lead byte.
            const unsigned char b = static_cast<unsigned char>(w[pos]);
            const int len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
            char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
            for (int i = 1; i < len; ++i)
                cp = (cp << 6) | (static_cast<unsigned char>(w[pos + i]) & 0x3F);
            points += cp;
            pos += len;
        }
        for (size_t i = 0; i < points.size(); ++i)
        {
            if (i == 0)
            {
                if (IsSpecialFirstCharUtf8(version, kind, points[0], locale))
                    special = true;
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
        const auto isHiragana = [](wchar_t c) { return c >= 0x3041 && c <= 0x309C; };
        if (!wide.empty() && (IsSpecialFirstChar(version, kind, wide[0], locale) || isHiragana(wide[0])))
            special = true;
        for (const wchar_t c : wide)
            if (IsSpecialChar(version, kind, c, locale) || isHiragana(c))
                return true;
        return special;
    }
    if (IsSpecialFirstChar(version, kind, static_cast<signed char>(w[0]), locale))
        special = true;
    for (const char c : w)
        if (IsSpecialChar(version, kind, static_cast<signed char>(c), locale))
            return true;
    return special;
}

} // namespace

DB_VERSION_INFO GetDatabaseDbmsVersion(IMVDBIdentifierInfo* info)
{
    DB_VERSION_INFO version;
    if (info == nullptr || info->get_DbmsVersion(&version) < 0)
        return DB_VERSION_INFO();
    return version;
}

void CNormalizeName::ReadDatabaseLocale(IMVDBIdentifierInfo* info)
{
    if (info == nullptr)
        return;
    IMVDBPtr<IMVDBUnknown> session;
    if (info->QueryInterface("IDIMVDBDatabaseSession", session.GetVoidAddressOf()) != 0)
        return;
    std::string locale;
    GetParam(info, "DATABASE_LOCALE", &locale);
    m_locale = locale;
}

bool CNormalizeName::IsReservedWord(std::string& name, const DB_VERSION_INFO& version)
{
    MV_PROFILE_SCOPE("CNormalizeName::IsReservedWord");
    if (version.primary.DbmsType == 1 && strcasecmp(name.c_str(), "ROWID") == 0)
    {
        if (GetDatabaseDbmsVersion(m_sourceInfo).primary.DbmsType == 6 && m_sourceInfo != nullptr)
        {
            name = "ROWID";
            return false;
        }
        name = "Rowid";
        return true;
    }
    return IsReservedWordOf(version.primary.DbmsType, version.primary.SubType, name);
}

std::string CNormalizeName::PrepareSingleObjectName(const std::string& name, int kind,
                                                    IMVDBIdentifierInfo* info, int flags)
{
    MV_PROFILE_SCOPE("CNormalizeName::PrepareSingleObjectName");
    if (name.empty())
        return name;
    ReadDatabaseLocale(info);
    const DB_VERSION_INFO version = GetDatabaseDbmsVersion(info);
    const int32_t dbmsType = version.primary.DbmsType;
    std::string open = GetIdentifierOpenQuote(version);
    std::string close = GetIdentifierCloseQuote(version);

    std::string w = UnquoteIdentifier(name);
    // Sybase editions other than SubType 1 delimit with double quotes: doubled here already.
    const bool quotesDoubled = dbmsType == 3 && version.primary.SubType != 1;
    if (quotesDoubled)
        w = DoubleIdentifierQuotes(version, w);
    w = AdjustIdentifierCharacters(w, kind, dbmsType);

    bool plain = true;
    if ((flags & NORMALIZE_SKIP_SCAN) == 0 && !w.empty() &&
        NeedsDelimitingByCharacters(w, version, kind, m_locale))
        plain = false;

    if ((flags & NORMALIZE_CHECK_CASE) != 0)
    {
        const std::string upper = UpperCaseText(w);
        const std::string lower = LowerCaseText(w);
        if ((dbmsType == 1 || dbmsType == 0 || dbmsType == 30 || dbmsType == 10) && w != upper && w != lower)
            plain = false;
        int identifierCase = 0;
        if (info != nullptr && info->get_IdentifierCase(&identifierCase) >= 0)
        {
            if (identifierCase == 1 && w != upper)
                plain = false;
            if (identifierCase == 2 && w != lower)
                plain = false;
        }
    }
    const bool plainAfterFlags = plain && (flags & NORMALIZE_ALWAYS_QUOTE) == 0;

    const bool typeWord = dbmsType == 1 && IsOracleTypeWord(w);

    bool reserved = false;
    const DB_VERSION_INFO sourceVersion = GetDatabaseDbmsVersion(m_sourceInfo);
    const DB_VERSION_INFO targetVersion = GetDatabaseDbmsVersion(m_targetInfo);
    if ((m_sourceInfo == nullptr && m_targetInfo == nullptr) ||
        sourceVersion.primary.DbmsType != targetVersion.primary.DbmsType)
        reserved = IsReservedWord(w, DB_VERSION_INFO(dbmsType, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1));

    if ((flags & NORMALIZE_DATA_TYPE) != 0 && w == "Rowid")
        w = "ROWID";

    const std::string marker = "%RWORD%";
    const size_t at = m_reservedWordTemplate.find(marker);
    if (reserved && m_targetInfo != nullptr && dbmsType == targetVersion.primary.DbmsType &&
        at != std::string::npos && m_reservedWordTemplate != marker)
    {
        open = m_reservedWordTemplate.substr(0, at);
        close = m_reservedWordTemplate.substr(at + marker.size());
    }

    if (plainAfterFlags && !reserved)
        return w;
    if (typeWord && (flags & NORMALIZE_DATA_TYPE) != 0)
        return w;
    // A closing delimiter inside the name is doubled so that the name cannot end early.
    const std::string result =
        (quotesDoubled && close == "\"") ? open + w + close : DelimitIdentifier(w, open, close);
    if (open == "\"" && kind == 17)
    {
        const std::lock_guard<std::mutex> lock(g_registryMutex);
        Registry()[RegistryKey{w, 17, ""}] = RegistryValue{result, 256};
    }
    return result;
}

std::string CNormalizeName::PrepareSingleObjectNameSource(const std::string& name, int kind,
                                                          IMVDBIdentifierInfo* info)
{
    MV_PROFILE_SCOPE("CNormalizeName::PrepareSingleObjectNameSource");
    const int32_t dbmsType = GetDatabaseDbmsVersion(info).primary.DbmsType;
    if (kind == 31)
        return dbmsType == 1 ? PrepareSingleObjectName(name, 31, info, NORMALIZE_DATA_TYPE) : name;
    const bool alwaysQuote = dbmsType == 0 || dbmsType == 3 || dbmsType == 4 || dbmsType == 10 ||
                             dbmsType == 12 || dbmsType == 30 || dbmsType == 35 || dbmsType > 35;
    return PrepareSingleObjectName(
        name, kind, info, alwaysQuote ? NORMALIZE_CHECK_CASE | NORMALIZE_ALWAYS_QUOTE : NORMALIZE_CHECK_CASE);
}

int CNormalizeName::SetSourceAndTarget(IMVDBIdentifierInfo* source, IMVDBIdentifierInfo* target)
{
    m_sourceInfo = source;
    m_targetInfo = target;
    return 0;
}

std::string CNormalizeName::GetNormalizeNameReport()
{
    return std::string();
}
