// The normaliser's set-up, the conversion of one name part, the characters a target does not
// allow, and unique names against the names produced so far.
#include <cctype>
#include <cstring>
#include <strings.h>
#include <wctype.h>

#include "IMVDBIdentifierInfo.h"
#include "IdentifierRules.h"
#include "MVDBMain.h"
#include "MVECodePage.h"
#include "MVEUtf8.h"
#include "NormalizeName.h"
#include "ObjectKinds.h"

// Renames identifiers so that a target database accepts them and no two source objects end up
// under one name. SetSource and then SetTarget load the case rules and prepare one name registry
// each; the two rule setters fill in the options and override some of what was loaded, so they
// belong after those calls. ConvertIdentifier then takes one name part through schema mapping,
// unescaping, first-character, character, length and reserved-word steps, while MakeUniqueName
// checks a whole name against the target registry, numbers it while it clashes and records the
// result. A dropped schema travels as the marker below instead of an empty string, which keeps the
// levels of a name in step with their kinds.
const char* const kEmptySchemaMarker = "migravaempty";

// Where this is true, MakeUniqueName swaps the schema level of its look-up key for the
// empty-schema marker, so objects from different schemas compete for one set of names.
bool TargetHasNoSchemas(int targetDbms)
{
    return targetDbms == 4 || targetDbms == 12;
}

namespace
{

bool EqualsNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

bool IsContinuationByte(char c)
{
    // Continuation bytes have the form 10xxxxxx: 0xA9 masked with 0xC0 gives 0x80, while the
    // letter A (0x41) gives 0x40.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first max bytes of text, moved back to a character start when text is UTF-8.
std::string CutLeft(const std::string& text, size_t max)
{
    if (text.size() <= max)
        return text;
    // The text is longer than max here, so text[cut] is in range. "abé" takes four bytes; a cut at
    // 3 lands on the second byte of é and moves back to 2, which leaves "ab" instead of half a
    // character.
    size_t cut = max;
    if (IsValidUtf8(text))
        while (cut > 0 && IsContinuationByte(text[cut]))
            --cut;
    return text.substr(0, cut);
}

// The last max bytes of text, moved forward to a character start when text is UTF-8.
std::string CutRight(const std::string& text, size_t max)
{
    if (text.size() <= max)
        return text;
    // The mirror case: "éab" with max 3 starts at byte 1, the second byte of é, and moves on to 2,
    // so the result "ab" is shorter than max.
    size_t start = text.size() - max;
    if (IsValidUtf8(text))
        while (start < text.size() && IsContinuationByte(text[start]))
            ++start;
    return text.substr(start);
}

// The text has to be valid UTF-8, which the caller checks first: the loop advances by the length
// each decoded character reports.
std::u32string DecodeUtf8(const std::string& w)
{
    std::u32string points;
    char32_t cp = 0;
    size_t len = 0;
    for (size_t pos = 0; pos < w.size(); pos += len)
    {
        DecodeUtf8Char(w, pos, cp, len);
        points += cp;
    }
    return points;
}

// Bytes of the character at pos: a whole UTF-8 character of a valid text, else one byte.
size_t CharLength(const std::string& s, size_t pos, bool utf8)
{
    char32_t cp = 0;
    size_t len = 1;
    if (utf8)
        DecodeUtf8Char(s, pos, cp, len);
    return len;
}

bool IsOneOf(int value, std::initializer_list<int> values)
{
    for (const int v : values)
        if (v == value)
            return true;
    return false;
}

bool KeepsHyphen(int target, int source, bool utf8)
{
    if (target != 1)
        return false;
    // Source 64 keeps its hyphens only in names that are valid UTF-8; the other four sources keep
    // them in either encoding.
    return utf8 ? IsOneOf(source, {63, 84, 64, 66, 67}) : IsOneOf(source, {63, 84, 66, 67});
}

// Removes the characters at or after from that match; whole UTF-8 characters of a valid name
// move together. Stops once the text fits when stopWhenFits is set.
template <class Match>
void RemoveWhileLong(std::string& s, size_t from, size_t max, bool stopWhenFits, int& flags, Match match)
{
    // With max 6 and the vowel test, "customer" loses u and o and stops at "cstmer" when
    // stopWhenFits is set; without it the e goes too and "cstmr" remains. Starting at from keeps a
    // variable prefix out of reach.
    const bool utf8 = IsValidUtf8(s);
    size_t pos = from;
    while (pos < s.size())
    {
        const size_t len = CharLength(s, pos, utf8);
        // Only single-byte characters are offered to match, so a multi-byte character is stepped
        // over whole and cannot lose one of its bytes.
        if (len == 1 && match(static_cast<unsigned char>(s[pos])))
        {
            s.erase(pos, 1);
            flags |= NORMALIZE_REASON_TOO_LONG;
            if (stopWhenFits && s.size() <= max)
                return;
            // The position stays, because the erase has moved the next character into it.
            continue;
        }
        pos += len;
    }
}

} // namespace

std::string UnescapeSourceQuotes(const DB_VERSION_INFO& source, const std::string& name)
{
    // Only source type 3 with a subtype other than 1 delivers doubled quotes that need folding;
    // names from other sources pass through untouched.
    if (source.primary.DbmsType != 3 || source.primary.SubType == 1)
        return name;
    std::string out;
    for (size_t i = 0; i < name.size(); ++i)
    {
        out += name[i];
        // Skipping the second quote of a pair makes a""b into a"b, and four quotes in a row become
        // two, not one.
        if (name[i] == '"' && i + 1 < name.size() && name[i + 1] == '"')
            ++i;
    }
    return out;
}

// An empty result means that the DBMS has no prefix for variables, and ConvertIdentifier and
// TrimVariablePrefix both test for that.
std::string GetVariablePrefix(int dbmsId)
{
    if (dbmsId == 2 || dbmsId == 3 || dbmsId == 40)
        return "@";
    if (dbmsId == 5)
        return ":";
    return std::string();
}

// False marks a built-in user name, which IsEmptySchema treats as no schema at all. Source type 3
// counts here only with subtype 1.
bool IsNotDefaultUser(const DB_VERSION_INFO& version, const std::string& user)
{
    const int id = version.primary.DbmsType;
    if ((id == 2 || (id == 3 && version.primary.SubType == 1)) && EqualsNoCase(user, "guest"))
        return false;
    if (IsOneOf(id, {7, 8, 9, 32}) && EqualsNoCase(user, "public"))
        return false;
    return true;
}

bool HasLowerCaseChar(const std::string& text)
{
    // The cast matters: islower is undefined for the negative values that bytes above 0x7F have
    // where char is signed.
    for (const char c : text)
        if (std::islower(static_cast<unsigned char>(c)) != 0)
            return true;
    return false;
}

DB_VERSION_INFO CNormalizeName::SourceVersion() const
{
    return GetDatabaseDbmsVersion(SourceDatabaseInfo);
}

DB_VERSION_INFO CNormalizeName::TargetVersion() const
{
    return GetDatabaseDbmsVersion(TargetDatabaseInfo);
}

// Options are read from the source's info even when SetTarget asks for them. Without a source, or
// when the read fails, the value is 0, so a missing option counts as switched off.
int CNormalizeName::IntParam(const char* name) const
{
    int value = 0;
    if (SourceDatabaseInfo != nullptr && !GetParam(SourceDatabaseInfo, name, &value))
        value = 0;
    return value;
}

// Text counterpart of IntParam: no source or a failed read gives an empty string, and anything a
// failed read left in the value is dropped.
std::string CNormalizeName::TextParam(const char* name) const
{
    std::string value;
    if (SourceDatabaseInfo != nullptr && !GetParam(SourceDatabaseInfo, name, &value))
        value.clear();
    return value;
}

void CNormalizeName::SetSource(IMVDBIdentifierInfo* info)
{
    MV_PROFILE_SCOPE("CNormalizeName::SetSource");
    // The remembered end points of earlier unique-name searches were found under the previous
    // settings, so every setter that changes those settings clears them.
    UniqueNameEnds.clear();
    Hold(SourceDatabaseInfo, info);
    // With a null info the case values from before stay in force.
    if (info != nullptr)
    {
        info->get_IdentifierCase(&SourceIdentifierCase);
        info->get_QuotedIdentifierCase(&SourceQuotedIdentifierCase);
    }
    // The order of the two overrides counts: the collation sets both values to 3 first, and
    // QUOTE_IDENTIFIERS then makes unquoted names follow whatever the quoted case is by then.
    if (IntParam("CASE_SENSITIVE_COLLATION") != 0)
        SourceIdentifierCase = SourceQuotedIdentifierCase = 3;
    if (IntParam("QUOTE_IDENTIFIERS") != 0)
        SourceIdentifierCase = SourceQuotedIdentifierCase;
    // The registry starts with the quoted case, and the unquoted case is handed over separately
    // because the two can differ.
    SourceRepository.Init(SourceVersion(), SourceQuotedIdentifierCase, false);
    SourceRepository.SetIdentifierCase(SourceIdentifierCase);
}

// SetSource has to run first, since IntParam below takes CASE_SENSITIVE_COLLATION from the
// source's info.
void CNormalizeName::SetTarget(IMVDBIdentifierInfo* info)
{
    MV_PROFILE_SCOPE("CNormalizeName::SetTarget");
    UniqueNameEnds.clear();
    Hold(TargetDatabaseInfo, info);
    if (info != nullptr)
    {
        info->get_IdentifierCase(&TargetIdentifierCase);
        info->get_QuotedIdentifierCase(&TargetQuotedIdentifierCase);
    }
    if (IntParam("CASE_SENSITIVE_COLLATION") != 0)
        TargetIdentifierCase = TargetQuotedIdentifierCase = 3;
    TargetRepository.Init(TargetVersion(), TargetQuotedIdentifierCase, true);
    // Unlike SetSource, this passes the unquoted case on only when it is 4; for other values the
    // registry keeps what Init set up.
    if (TargetIdentifierCase == 4)
        TargetRepository.SetIdentifierCase(4);
}

// The two unnamed flags are accepted and ignored. Call this after SetSource and SetTarget, which
// would otherwise overwrite the quoted cases given here whenever they get an info.
void CNormalizeName::SetTranslateRules(bool removeNotAllowedChars, const char* notAllowedCharReplacement,
                                       bool, const char* firstCharReplacement, bool truncateLongNames,
                                       bool removeNonAlnumWhenLong, const char* schemaReplacement, bool,
                                       const char* sourceSchema, const char* reservedWordTemplate,
                                       int sourceQuotedCase, int targetQuotedCase, int columnNameCase,
                                       const char* variablePrefix)
{
    MV_PROFILE_SCOPE("CNormalizeName::SetTranslateRules");
    UniqueNameEnds.clear();
    // Building a std::string from a null pointer is undefined, so null texts are turned into empty
    // ones, which the conversion steps read as not set.
    const auto text = [](const char* t) { return std::string(t != nullptr ? t : ""); };
    RemoveNotAllowedChars = removeNotAllowedChars;
    NotAllowedCharReplacement = text(notAllowedCharReplacement);
    FirstCharReplacement = text(firstCharReplacement);
    TruncateLongNames = truncateLongNames;
    RemoveNonAlnumWhenLong = removeNonAlnumWhenLong;
    SchemaReplacement = text(schemaReplacement);
    SourceSchema = text(sourceSchema);
    ReservedWordTemplate = text(reservedWordTemplate);
    SourceQuotedIdentifierCase = sourceQuotedCase;
    // Anything outside 1 to 4, such as 0, means that the caller has no preference, and the default
    // for the target's type and version is used.
    if (targetQuotedCase >= 1 && targetQuotedCase <= 4)
        TargetQuotedIdentifierCase = targetQuotedCase;
    else
    {
        // Binding a reference to a member of the returned temporary keeps the whole temporary
        // alive until the end of this block.
        const DbmsDescriptor& d = TargetVersion().primary;
        TargetQuotedIdentifierCase =
            GetDefaultQuotedIdentifierCase(d.DbmsType, d.SubType, d.MajorVersion, d.MinorVersion);
    }
    ColumnNameCase = columnNameCase;
    VariablePrefix = text(variablePrefix);
    // Both removals exist to make long names fit, so they go off together with truncation.
    // SetAdditionalTranslateRules sets vowel removal without this check, so the later of the two
    // calls decides it.
    if (!truncateLongNames)
        RemoveNonAlnumWhenLong = RemoveVowelsWhenLong = false;
}

void CNormalizeName::SetAdditionalTranslateRules(bool removeVowels, bool keepRight, bool stopNonAlnumWhenFits,
                                                 bool stopVowelsWhenFits)
{
    MV_PROFILE_SCOPE("CNormalizeName::SetAdditionalTranslateRules");
    UniqueNameEnds.clear();
    RemoveVowelsWhenLong = removeVowels;
    TruncateKeepsRight = keepRight;
    StopNonAlnumRemovalWhenFits = stopNonAlnumWhenFits;
    StopVowelRemovalWhenFits = stopVowelsWhenFits;
}

// The remembered search points are not cleared here; MakeUniqueName uses one only while its
// generation equals that of the target registry.
void CNormalizeName::RemoveIdentifiers(int kind)
{
    MV_PROFILE_SCOPE("CNormalizeName::RemoveIdentifiers");
    SourceRepository.RemoveKindIdentifiers(kind);
    TargetRepository.RemoveKindIdentifiers(kind);
}

int CNormalizeName::SetSourceAndTarget(IMVDBIdentifierInfo* source, IMVDBIdentifierInfo* target)
{
    MV_PROFILE_SCOPE("CNormalizeName::SetSourceAndTarget");
    // The source comes first because SetTarget reads its options through the source.
    SetSource(source);
    SetTarget(target);
    ReadDatabaseLocale(SourceDatabaseInfo);
    return 0;
}

int CNormalizeName::SetSourceAndTarget(IMVDBUnknown* source, IMVDBUnknown* target)
{
    // An object that is null or does not offer the interface is passed on as null instead of being
    // reported, and the result is still 0.
    const auto identifierInfo = [](IMVDBUnknown* info, IMVDBPtr<IMVDBIdentifierInfo>& found)
    {
        if (info != nullptr &&
            info->QueryInterface(IMVDBIdentifierInfo::GetIDI(), found.GetVoidAddressOf()) != 0)
            found = nullptr;
    };
    IMVDBPtr<IMVDBIdentifierInfo> s;
    IMVDBPtr<IMVDBIdentifierInfo> t;
    identifierInfo(source, s);
    identifierInfo(target, t);
    return SetSourceAndTarget(s.Get(), t.Get());
}

bool CNormalizeName::IsEmptySchema(const std::string& schema)
{
    MV_PROFILE_SCOPE("CNormalizeName::IsEmptySchema");
    // A configured replacement is judged in place of the schema itself, because that is the name
    // that would reach the target.
    const std::string& looked = SchemaReplacement.empty() ? schema : SchemaReplacement;
    const DB_VERSION_INFO source = SourceVersion();
    if (!IsNotDefaultUser(source, looked))
        return true;
    const int emptySchema = IntParam("EMPTY_SCHEMA");
    // With a replacement set, only a built-in user name counts as empty, and EMPTY_SCHEMA has no
    // further say.
    if (!SchemaReplacement.empty())
        return false;
    if (emptySchema == 1)
        return true;
    // A value of 1 drops every schema, 2 lets the pair of databases decide, and the rest keep it.
    // Under 2, targets 5, 4 and 35 drop any schema, as does target 2 when the source is 4 or 35;
    // targets 2 and 3 with subtype 1 otherwise keep it, and the remaining targets drop only dbo.
    if (emptySchema != 2)
        return false;
    const DbmsDescriptor& t = TargetVersion().primary;
    if (IsOneOf(t.DbmsType, {5, 4, 35}))
        return true;
    if (IsOneOf(source.primary.DbmsType, {4, 35}) && t.DbmsType == 2)
        return true;
    if (t.DbmsType == 2 || (t.DbmsType == 3 && t.SubType == 1))
        return false;
    return EqualsNoCase(schema, "dbo");
}

std::string CNormalizeName::TrimVariablePrefix(const std::string& name)
{
    MV_PROFILE_SCOPE("CNormalizeName::TrimVariablePrefix");
    const std::string prefix = GetVariablePrefix(SourceVersion().primary.DbmsType);
    // One prefix is taken off, not a run of them: from source type 2, "@@x" becomes "@x".
    if (!prefix.empty() && name.compare(0, prefix.size(), prefix) == 0)
        return name.substr(prefix.size());
    return name;
}

std::vector<std::string> CNormalizeName::SplitIdentifier(const std::string& text,
                                                         const DB_VERSION_INFO& version)
{
    MV_PROFILE_SCOPE("CNormalizeName::SplitIdentifier");
    std::vector<std::string> parts;
    std::string rest = text;
    while (!rest.empty())
    {
        std::string first;
        std::string after;
        SplitQualifiedName(rest, first, after, version);
        // When no leading part can be split off, the remaining text becomes the last part as it
        // stands, which also keeps the loop from running forever. An empty text gives no parts.
        if (first.empty())
            break;
        parts.push_back(first);
        rest = after;
    }
    if (!rest.empty())
        parts.push_back(rest);
    return parts;
}

void CNormalizeName::SplitIdentifier(int kind, const std::string& text, IMVDBIdentifierInfo* info,
                                     std::vector<std::string>& parts, std::vector<int>& kinds)
{
    parts = SplitIdentifier(text, GetDatabaseDbmsVersion(info));
    // As an unsigned number a negative kind is large and fails the range tests. Two parts with
    // kind 0 give kinds {33, 0}, three with kind 17 give {33, 0, 17} and three with kind 39 give
    // {33, 6, 39}. Other combinations throw the int -1, by which time parts has already been
    // overwritten.
    const unsigned k = static_cast<unsigned>(kind);
    if (parts.size() == 1)
        kinds = {kind};
    else if (parts.size() == 2 && k <= 16)
        kinds = {33, kind};
    else if (parts.size() == 3 && k >= 17 && k <= 32)
        kinds = {33, 0, kind};
    else if (parts.size() == 3 && (k <= 16 || (k >= 33 && k <= 39)))
        kinds = {33, 6, kind};
    else
        throw -1;
}

// The first parameter is ignored. Reasons are only added to flags, so one variable can collect
// them over several calls, and the steps below depend on their order.
std::string CNormalizeName::ConvertIdentifier(int, int kind, std::string name, int& flags,
                                              const std::string& qualifier)
{
    MV_PROFILE_SCOPE("CNormalizeName::ConvertIdentifier");
    const DB_VERSION_INFO sourceVersion = SourceVersion();
    const DB_VERSION_INFO targetVersion = TargetVersion();
    const int source = sourceVersion.primary.DbmsType;
    const int sourceSub = sourceVersion.primary.SubType;
    const int target = targetVersion.primary.DbmsType;
    const bool temporary = kind == 0 && qualifier == "temp";

    // The first six characters are cut off; a name no longer than that becomes empty and gets one
    // of the fallback names further down.
    if (temporary)
        name = name.size() > 6 ? name.substr(6) : std::string();
    if (kind == 33)
    {
        if (IsEmptySchema(name))
        {
            flags |= NORMALIZE_REASON_EMPTY_SCHEMA;
            return kEmptySchemaMarker;
        }
        // The replacement stands in for every schema except two cases that go on to the normal
        // conversion: a schema other than dbo from source 2 under CONVERT_DBO_SCHEMA_ONLY, and the
        // temp qualifier from source 6 to target 2.
        if (!SchemaReplacement.empty())
        {
            bool goOn = false;
            bool dboOnly = false;
            GetParam(SourceDatabaseInfo, "CONVERT_DBO_SCHEMA_ONLY", &dboOnly);
            if (dboOnly && source == 2 && !EqualsNoCase(name, "dbo") && name != kEmptySchemaMarker)
                goOn = true;
            if (source == 6 && target == 2 && qualifier == "temp")
                goOn = true;
            if (!goOn)
                return SchemaReplacement;
        }
    }
    // The marker has to arrive unchanged, because later steps compare it as a whole; character
    // removal or shortening would break that.
    if (name == kEmptySchemaMarker)
        return name;
    name = UnescapeSourceQuotes(sourceVersion, name);
    // Owner names that are standard on the source map to dbo or to no schema on the target. This
    // is reached only if no replacement was returned above.
    if (kind == 33)
    {
        const bool sybaseOther = source == 3 && IsOneOf(sourceSub, {0, 2, 3});
        if (sybaseOther && target == 2 && EqualsNoCase(name, "dba"))
            return "dbo";
        if (source == 6 && target == 2 && EqualsNoCase(name, "informix"))
            return "dbo";
        if (source == 6 && target == 1 && EqualsNoCase(name, "informix"))
            return kEmptySchemaMarker;
        if ((source == 2 || (source == 3 && sourceSub == 1)) && IsOneOf(target, {4, 35}) &&
            EqualsNoCase(name, "dbo"))
            return kEmptySchemaMarker;
    }
    const DbmsDescriptor& t = targetVersion.primary;
    const uint16_t maxLength = static_cast<uint16_t>(
        GetMaxIdentifierLength(kind, t.DbmsType, t.SubType, t.MajorVersion, t.MinorVersion));
    // The case change is made on name itself, so the comparison with name below does not mistake
    // it for a first-character fix.
    if (kind == 17 && ColumnNameCase == 2)
        name = LowerCaseText(name);
    else if (kind == 17 && ColumnNameCase == 1)
        name = UpperCaseText(name);

    std::string s = name;
    std::string prefix;
    const std::string sp = GetVariablePrefix(source);
    const std::string tp = GetVariablePrefix(target);
    if (kind == 39)
    {
        // When the source marks variables and the target does not, the configured prefix takes
        // over, except for the targets listed. With VariablePrefix "v_", "@id" from source 2
        // becomes "v_id" for target 1, while target 5 has its own prefix and gives ":id".
        if (tp.empty() && !sp.empty() && s.compare(0, sp.size(), sp) == 0 &&
            !IsOneOf(target, {42, 81, 71, 43, 79, 80}))
            prefix = VariablePrefix;
        else
            prefix = tp;
        s = prefix + TrimVariablePrefix(UnquoteIdentifier(s));
    }
    // An all-digit name skips the first-character step. For a target that forbids a leading digit,
    // that step without a replacement would eat "2020" completely.
    bool digits = true;
    for (const char c : s)
        digits = digits && c >= '0' && c <= '9';
    const std::string a = (s.empty() || digits) ? s : RemoveNotAllowedCharFPos(s, kind);
    // The comparison is with name, not s, so an exchanged variable prefix raises this flag as
    // well.
    if (a != name)
        flags |= NORMALIZE_REASON_FIRST_CHAR;
    const std::string b = RemoveNotAllowedChar(a, kind);
    if (b != a)
        flags |= NORMALIZE_REASON_NOT_ALLOWED;
    // RemoveNotAllowedChar has its own fallback for an empty name, so this one applies when that
    // method returned early with its argument unchanged.
    s = b.empty() ? std::string("empty") : b;

    // size() counts bytes, so an é in UTF-8 uses up two. The gentler steps come first: characters
    // that are neither letters nor digits, then vowels if the name is still too long, and the
    // plain cut last. Both removals leave the variable prefix alone.
    if (s.size() > maxLength)
    {
        if (RemoveNonAlnumWhenLong)
            RemoveWhileLong(s, prefix.size(), maxLength, StopNonAlnumRemovalWhenFits, flags,
                            [](unsigned char c) { return c < 0x80 && std::isalnum(c) == 0; });
        if (s.size() > maxLength && RemoveVowelsWhenLong)
            RemoveWhileLong(s, prefix.size(), maxLength, StopVowelRemovalWhenFits, flags,
                            [](unsigned char c)
                            { return c < 0x80 && std::strchr("aAeEiIoOuUyY", c) != nullptr; });
    }
    if (TruncateLongNames && s.size() > maxLength)
    {
        flags |= NORMALIZE_REASON_TOO_LONG;
        s = TruncateKeepsRight ? CutRight(s, maxLength) : CutLeft(s, maxLength);
    }
    // Target 17 gets reserved words out of the way with a prefix, so a reserved "select" would
    // become "rwselect".
    if (target == 17 && source != 17)
    {
        std::string probe = s;
        if (IsReservedWord(probe, targetVersion))
            s = "rw" + s;
    }
    if ((kind == 17 || kind == 39 || (kind == 37 && qualifier == "view")) && !SkipIdentifierEvaluation)
    {
        s = EvaluateIdentifier(s);
        // Only a final space triggers the trim, but it then takes tabs and line ends before it
        // too. A name of nothing but white space becomes empty, since npos + 1 wraps to 0.
        if (IsOneOf(target, {4, 35}) && !s.empty() && s.back() == ' ')
            s.erase(s.find_last_not_of(" \t\r\n") + 1);
    }
    s = AppendReservedVariableSuffix(kind, s);
    // The # is added after all other steps, so they can neither strip nor replace it. Source 3
    // with subtype 0 or 2 may still carry its own # for target 2, and it is not doubled.
    if (temporary)
    {
        flags |= NORMALIZE_REASON_TEMPORARY;
        if (!s.empty() && s[0] == '#' && source == 3 && (sourceSub == 0 || sourceSub == 2) && target == 2)
            return s;
        return "#" + s;
    }
    return s;
}

std::string CNormalizeName::RemoveNotAllowedChar(const std::string& name, int kind)
{
    MV_PROFILE_SCOPE("CNormalizeName::RemoveNotAllowedChar");
    // Kinds 39, 36 and 34 are cleaned whatever the options say, and their bad characters are
    // deleted. For other kinds a non-empty replacement is enough to switch the step on.
    const bool ownRule = kind == 39 || kind == 36 || kind == 34;
    const std::string r = ownRule ? std::string() : NotAllowedCharReplacement;
    if (!ownRule && !RemoveNotAllowedChars && r.empty())
        return name;
    const DB_VERSION_INFO target = TargetVersion();
    const int source = SourceVersion().primary.DbmsType;
    std::string result;
    if (IsValidUtf8(name))
    {
        const std::u32string points = DecodeUtf8(name);
        const bool hyphen = KeepsHyphen(target.primary.DbmsType, source, true);
        for (size_t i = 0; i < points.size(); ++i)
        {
            // The character at position 0 is copied unchecked here and in the two branches below,
            // because RemoveNotAllowedCharFPos has its own rule for it.
            if (i > 0 && !(hyphen && points[i] == U'-') &&
                IsSpecialCharUtf8(target, kind, points[i], DatabaseLocale))
                result += r;
            else
                AppendUtf8(result, points[i]);
        }
    }
    else
    {
        const bool hyphen = KeepsHyphen(target.primary.DbmsType, source, false);
        // In code page 932 the second byte of a character can equal an ASCII character such as the
        // backslash, so a bytewise test would damage it. The text is checked as wide characters
        // instead.
        if (IsAnsiCodePage932())
        {
            std::wstring wide = AnsiToWide(name);
            const std::wstring wr = AnsiToWide(r);
            for (size_t i = 1; i < wide.size();)
            {
                if (!(hyphen && wide[i] == L'-') &&
                    IsSpecialChar(target, kind, static_cast<int>(wide[i]), DatabaseLocale))
                {
                    wide.replace(i, 1, wr);
                    // Stepping over the replacement keeps it from being tested itself. With an
                    // empty one the position stays, and the character that moved up is checked
                    // next.
                    i += wr.size();
                }
                else
                    ++i;
            }
            result = WideToAnsi(wide);
        }
        else
        {
            result = name;
            for (size_t i = 1; i < result.size();)
            {
                // Bytes above 0x7F reach IsSpecialChar as negative numbers, 0xE9 as -23 for
                // example, whereas the wide branch above passes character codes.
                if (!(hyphen && result[i] == '-') &&
                    IsSpecialChar(target, kind, static_cast<signed char>(result[i]), DatabaseLocale))
                {
                    result.replace(i, 1, r);
                    i += r.size();
                }
                else
                    ++i;
            }
        }
    }
    return result.empty() ? std::string("MGI") : result;
}

std::string CNormalizeName::RemoveNotAllowedCharFPos(const std::string& name, int kind)
{
    MV_PROFILE_SCOPE("CNormalizeName::RemoveNotAllowedCharFPos");
    const bool ownRule = kind == 39 || kind == 36 || kind == 34;
    // The kinds with their own rule put the variable prefix in place of the bad character, and
    // without a prefix they keep the name as it is.
    const std::string r = ownRule ? VariablePrefix : FirstCharReplacement;
    if (ownRule && r.empty())
        return name;
    if (!ownRule && !RemoveNotAllowedChars && r.empty())
        return name;
    const DB_VERSION_INFO target = TargetVersion();
    std::string s = name;
    while (!s.empty())
    {
        size_t len = 1;
        bool special = false;
        if (IsValidUtf8(s))
        {
            char32_t first = 0;
            DecodeUtf8Char(s, 0, first, len);
            special = IsSpecialFirstCharUtf8(target, kind, first, DatabaseLocale);
        }
        else
            special = IsSpecialFirstChar(target, kind, static_cast<signed char>(s[0]), DatabaseLocale);
        if (!special)
            break;
        // Without a replacement the loop strips until a permitted first character appears; with
        // one it swaps a single character and stops without testing the result. If digits may not
        // lead, "12ab" becomes "ab", or "n2ab" with the replacement "n".
        s.erase(0, len);
        if (!r.empty())
        {
            s = r + s;
            break;
        }
    }
    return s.empty() ? std::string("MGI") : s;
}

std::string CNormalizeName::EvaluateIdentifier(const std::string& identifier)
{
    MV_PROFILE_SCOPE("CNormalizeName::EvaluateIdentifier");
    return identifier;
}

std::string CNormalizeName::GetSourceSchema()
{
    MV_PROFILE_SCOPE("CNormalizeName::GetSourceSchema");
    return SourceSchema;
}

std::string CNormalizeName::AppendReservedVariableSuffix(int kind, const std::string& name)
{
    const DB_VERSION_INFO target = TargetVersion();
    // Between databases of the same type, a variable name that was legal in the source stays as it
    // is. Otherwise a reserved name gets a 2 at the end.
    if (kind != 39 || SourceVersion().primary.DbmsType == target.primary.DbmsType)
        return name;
    std::string probe = name;
    return IsReservedWord(probe, target) ? name + "2" : name;
}

std::string CNormalizeName::GetIdentidierName(std::vector<std::string> parts)
{
    MV_PROFILE_SCOPE("CNormalizeName::GetIdentidierName");
    std::string text;
    for (const std::string& part : parts)
        if (!part.empty())
            text += "." + part;
    // Each part was added with a dot in front, so the text starts with one. Dots at both ends are
    // removed, and {"", "s", "t"} gives "s.t"; with nothing but dots the result is empty.
    const size_t end = text.find_last_not_of('.');
    if (end == std::string::npos)
        return std::string();
    text.erase(end + 1);
    return text.substr(text.find_first_not_of('.'));
}

std::string CNormalizeName::BuildBindIdentifierKey(const std::vector<std::string>& parts)
{
    MV_PROFILE_SCOPE("CNormalizeName::BuildBindIdentifierKey");
    std::string key;
    for (const std::string& part : parts)
        key += "__MIGRAVA_IDENTIFIER_DELIM__" + part;
    return key;
}

std::vector<std::string> CNormalizeName::GetIdentifiers(const std::vector<std::string>& parts)
{
    MV_PROFILE_SCOPE("CNormalizeName::GetIdentifiers");
    if (parts.empty())
        return {};
    const auto found = BoundIdentifiers.find(BuildBindIdentifierKey(parts));
    if (found != BoundIdentifiers.end())
        return found->second;
    // The longest bound leading run is replaced and the rest is appended as the recursion returns.
    // With {s, t} bound to {x, y}, {s, t, c} becomes {x, y, c}; if nothing is bound, the parts
    // come back unchanged.
    std::vector<std::string> result =
        GetIdentifiers(std::vector<std::string>(parts.begin(), parts.end() - 1));
    result.push_back(parts.back());
    return result;
}

void CNormalizeName::BindIdentifiers(const std::vector<std::string>& parts,
                                     const std::vector<std::string>& replacement)
{
    // A second binding for the same parts replaces the first.
    BoundIdentifiers[BuildBindIdentifierKey(parts)] = replacement;
}

namespace
{

// The source object as the target's registry records it: "kind:part" per level.
std::vector<std::string> OwnerOf(const std::vector<int>& kinds, const std::vector<std::string>& parts)
{
    std::vector<std::string> owner;
    // Parts that do not match the kinds give an empty owner, which SameOwner matches with nothing,
    // so the object is treated as a stranger to every entry. Matching input such as {33, 0} with
    // {"s", "t"} gives {"33:s", "0:t"}.
    if (parts.empty() || kinds.size() != parts.size())
        return owner;
    for (size_t i = 0; i < kinds.size(); ++i)
        owner.push_back(std::to_string(kinds[i]) + ":" + parts[i]);
    return owner;
}

// A table and a view share one name space: code naming a view as a table names that view.
std::string AsRelation(const std::string& level)
{
    // The search at position 0 is a starts-with test: "2:v" becomes "0:v", but "12:x" is left
    // alone.
    return level.rfind("2:", 0) == 0 ? "0:" + level.substr(2) : level;
}

// One source object named twice: with its schema and without one (the run's schema).
bool SameOwner(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    if (a.empty() || a.size() != b.size())
        return false;
    const std::string noSchema = std::string("33:") + kEmptySchemaMarker;
    // Only the first level may differ, and only if both sides are schemas and one is the marker.
    // So {"33:migravaempty", "0:t"} and {"33:s1", "2:t"} are one object, while s1 and s2 stay
    // apart.
    for (size_t i = 0; i < a.size(); ++i)
        if (AsRelation(a[i]) != AsRelation(b[i]) && !(i == 0 && (a[i] == noSchema || b[i] == noSchema) &&
                                                      a[i].rfind("33:", 0) == 0 && b[i].rfind("33:", 0) == 0))
            return false;
    return true;
}

bool WithoutSchema(const std::vector<std::string>& owner)
{
    return !owner.empty() && owner.front() == std::string("33:") + kEmptySchemaMarker;
}

// An owner as SameOwner compares it: each level as a relation.
std::vector<std::string> RelationLevels(const std::vector<std::string>& owner)
{
    std::vector<std::string> levels;
    levels.reserve(owner.size());
    for (const std::string& level : owner)
        levels.push_back(AsRelation(level));
    return levels;
}

// Whether the owner is one of the owners kept (as relation levels): an owner without its schema
// meets any schema, so then every kept owner is compared.
bool AmongOwners(const std::set<std::vector<std::string>>& owners, bool anyWithoutSchema,
                 const std::vector<std::string>& owner)
{
    if (owner.empty())
        return false;
    if (!anyWithoutSchema && !WithoutSchema(owner))
        return owners.count(RelationLevels(owner)) != 0;
    for (const std::vector<std::string>& held : owners)
        if (SameOwner(held, owner))
            return true;
    return false;
}

} // namespace

// Looks the name up in the target registry and tries name2, name3 and so on until it is free or
// already belongs to the same source object, then records it. A name whose parts cannot be matched
// to the kinds is returned as given and not recorded.
NormalizedNameEntry CNormalizeName::MakeUniqueName(std::vector<int> kinds, const std::string& name,
                                                   const std::vector<std::string>& sourceParts)
{
    MV_PROFILE_SCOPE("CNormalizeName::MakeUniqueName");
    const DB_VERSION_INFO targetVersion = TargetVersion();
    const DB_VERSION_INFO sourceVersion = SourceVersion();
    const DbmsDescriptor& t = targetVersion.primary;
    if (kinds.empty())
        return {name, 0};
    const uint16_t max = static_cast<uint16_t>(
        GetMaxIdentifierLength(kinds.back(), t.DbmsType, t.SubType, t.MajorVersion, t.MinorVersion));
    std::vector<std::string> parts = SplitIdentifier(name, targetVersion);
    if (kinds.size() > parts.size())
    {
        // A name that lacks just its schema gets the marker as first part, and the marker is still
        // there in the name returned.
        if (kinds.front() == 33 && kinds.size() == parts.size() + 1)
            parts.insert(parts.begin(), kEmptySchemaMarker);
        else
            return {name, 0};
    }
    else if (kinds.size() < parts.size())
        return {name, 0};

    NormalizedNameEntry p;
    int n = 1;
    std::string base = parts.back();
    const std::vector<std::string> owner = OwnerOf(kinds, sourceParts);
    bool own = false;
    const auto normalise = [&]()
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < parts.size(); ++i)
            out.push_back(
                NormalizeIdentifierCase(PrepareSingleObjectName(parts[i], kinds[i], TargetDatabaseInfo, 0),
                                        TargetDatabaseInfo, TargetDatabaseInfo));
        return out;
    };
    std::vector<std::string> normalised = normalise();
    const int quote = IntParam("QUOTE_IDENTIFIERS");
    // With QUOTE_IDENTIFIERS at 1, names are compared exactly as written, without case
    // normalisation.
    if (quote == 1)
        normalised = parts;
    // s1.t and s2.t meet where the target has no schemas.
    const bool oneNamespace = TargetHasNoSchemas(t.DbmsType) && kinds.size() > 1 && kinds.front() == 33;
    // The key is a copy, so normalised keeps its real schema for the look-up in the source
    // registry below.
    const auto inTargetOf = [&](std::vector<std::string> key)
    {
        if (oneNamespace)
            key.front() = kEmptySchemaMarker;
        return key;
    };
    const auto inTarget = [&]() { return inTargetOf(normalised); };
    // How a candidate after the first is compared.
    const auto candidateForm = [&]()
    {
        return SourceIdentifierCase == 4 && (TargetIdentifierCase == 1 || TargetIdentifierCase == 2)
                   ? normalise()
                   : parts;
    };
    // For these targets kinds 32 and 21 stand in for each other: if nothing is held under the kind
    // given, the search and the final entry both use the other one.
    if ((t.DbmsType == 4 || t.DbmsType == 35) && !TargetRepository.GetObject(kinds, inTarget(), p))
    {
        if (kinds.back() == 32)
            kinds.back() = 21;
        else if (kinds.back() == 21)
            kinds.back() = 32;
    }
    // The special stops below look at the names passed, so only the plain search is remembered.
    const bool remembered =
        kinds.back() != 33 && !(sourceVersion.primary.DbmsType == 7 && t.DbmsType == 1 && kinds.back() == 8);
    std::string endKey;
    if (remembered)
    {
        // The key holds whatever can change the outcome of a search: length limit, options, kinds,
        // case rules and the starting name. The separator keeps neighbouring numbers from running
        // together.
        endKey = std::to_string(max) + (TruncateLongNames ? "t" : "f") + std::to_string(quote) +
                 (oneNamespace ? "o" : "s");
        for (const int kind : kinds)
            endKey += "\x1f" + std::to_string(kind);
        endKey += "\x1f" + std::to_string(SourceIdentifierCase) + "\x1f" +
                  std::to_string(TargetIdentifierCase) + "\x1f" + base;
        // Searches meet where the registry looks their names up under the same keys (an index's
        // table is not part of them where indexes share the schema's namespace).
        for (const std::vector<std::string>& form : {normalised, candidateForm()})
            for (const std::string& key : TargetRepository.ClashKeys(kinds, inTargetOf(form)))
                endKey += "\x1f" + key;
    }
    // The names passed before are still held (none was dropped or handed on), and by others than
    // this object: the search goes on from the last of them.
    auto end = remembered ? UniqueNameEnds.find(endKey) : UniqueNameEnds.end();
    const bool fresh =
        end != UniqueNameEnds.end() && end->second.generation == TargetRepository.GetGeneration();
    // If this object owns one of the names passed earlier, the search must start at the beginning
    // to find that name again; going on from the end would give it a second one.
    const bool usable = fresh && !AmongOwners(end->second.owners, end->second.ownerWithoutSchema, owner);
    // The point kept is the last candidate that clashed. If t and t2 were taken and t3 was given
    // out, the next search for t starts at t2 and goes on to t4.
    if (usable && end->second.n > 1)
    {
        n = end->second.n;
        base = end->second.base;
        parts.back() = end->second.candidate;
        normalised = candidateForm();
    }
    UniqueNameEnd passed;
    bool clashed = false;
    for (;;)
    {
        const bool found = TargetRepository.FindClash(kinds, inTarget(), p);
        own = found && SameOwner(p.owner, owner);
        // An entry of the same source object is no clash, which gives repeated calls the same
        // name. Neither are kinds without a group in the source registry, nor schemas under a
        // replacement, since many source schemas may share that one.
        const bool clash = found && !own && !SourceRepository.GetGroup(kinds.back()).empty() &&
                           !(!SchemaReplacement.empty() && kinds.back() == 33);
        if (!clash)
            break;
        // The owners passed are collected so that a later call can tell whether its own object
        // lies on the way.
        if (remembered && !p.owner.empty())
        {
            passed.owners.insert(RelationLevels(p.owner));
            passed.ownerWithoutSchema = passed.ownerWithoutSchema || WithoutSchema(p.owner);
        }
        passed.n = n;
        passed.base = base;
        passed.candidate = parts.back();
        clashed = true;
        // The number has to follow the bare name, not a closing quote.
        base = UnquoteIdentifier(base);
        if (sourceVersion.primary.DbmsType == 7 && t.DbmsType == 1 && kinds.back() == 8 &&
            TargetRepository.GetObjectType(kinds, inTarget(), p) == 7)
            break;
        const bool sybaseOther =
            sourceVersion.primary.DbmsType == 3 && IsOneOf(sourceVersion.primary.SubType, {0, 2, 3});
        NormalizedNameEntry known;
        const bool inSource = SourceRepository.GetObject(kinds, normalised, known);
        if (inSource)
            p = known;
        // For target 2 a schema is numbered only if the source registry knows it and the source is
        // not type 3 with subtype 0, 2 or 3. Otherwise the name is shared as it stands.
        if (!(inSource && !sybaseOther) && t.DbmsType == 2 && kinds.back() == 33)
            break;
        // Numbering starts at 2 and always extends base, not the previous candidate. With a limit
        // of 9, "customers" gives "customer2" and later "custome10". Without truncation the result
        // may exceed the limit.
        const std::string suffix = std::to_string(n + 1);
        std::string candidate = base;
        if (base.size() + suffix.size() > max && TruncateLongNames)
            candidate = max > suffix.size() ? CutLeft(base, max - suffix.size()) : std::string();
        candidate += suffix;
        p.flags |= NORMALIZE_REASON_UNIQUE;
        parts.back() = candidate;
        ++n;
        normalised = candidateForm();
    }
    // A name given first to the object named without its schema belongs to its schema now.
    if (!own || (!owner.empty() && owner.front() != std::string("33:") + kEmptySchemaMarker))
        p.owner = owner;
    TargetRepository.SetObject(kinds, inTarget(), p);
    // A search that started over because its own name lay on the way leaves the point kept.
    if (remembered && clashed && (usable || !fresh))
    {
        // Read after SetObject, so that any change the new entry makes to the generation is
        // already included and the point stays usable.
        passed.generation = TargetRepository.GetGeneration();
        // A continued search met only the owners from the kept point onwards, so the earlier ones
        // are merged in; without them their objects would no longer be recognised.
        if (usable)
        {
            std::set<std::vector<std::string>> owners = std::move(end->second.owners);
            owners.merge(passed.owners);
            passed.owners = std::move(owners);
            passed.ownerWithoutSchema = passed.ownerWithoutSchema || end->second.ownerWithoutSchema;
        }
        UniqueNameEnds[endKey] = std::move(passed);
    }
    // Only the last part is prepared for output; the levels before it are joined as they were
    // split.
    parts.back() =
        PrepareSingleObjectName(parts.back(), kinds.back(), TargetDatabaseInfo, quote == 1 ? 2 : 0);
    return {GetIdentidierName(parts), p.flags};
}
