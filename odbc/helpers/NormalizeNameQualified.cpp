// Qualified names: whole-name rules of product pairs, the per-kind hooks, one conversion per part
// remembered in the source repository, and the record for the report.
#include <cctype>
#include <strings.h>

#include "IMVDBIdentifierInfo.h"
#include "IdentifierRules.h"
#include "MVDBMain.h"
#include "NormalizeName.h"

namespace
{

// Takes the literal comparisons: a string literal converts to const char* without building a
// std::string, so the compiler prefers this overload. strcasecmp needs a non-null b and compares
// only up to the first NUL byte.
bool EqualsNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// Serves two runtime names, such as an index against its table. Both sides go through
// UpperCaseText, so Orders and ORDERS compare equal.
bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return UpperCaseText(a) == UpperCaseText(b);
}

bool IsOneOf(int value, std::initializer_list<int> values)
{
    for (const int v : values)
        if (v == value)
            return true;
    return false;
}

// True for an empty text as well, because no character fails the test. Callers that treat empty
// differently must check for it themselves.
bool AllDigits(const std::string& text)
{
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

void TrimBlanks(std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    // A text of blanks only has no first character to keep. Passing npos on to substr would throw
    // std::out_of_range, so the text is emptied here.
    if (first == std::string::npos)
    {
        text.clear();
        return;
    }
    // The length counts both ends: for "  ab " the first kept index is 2 and the last is 3, so 3 -
    // 2 + 1 = 2 characters remain.
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

// Runs before conversion, so the changed name is also the one looked up and remembered. The suffix
// keeps the letter case: CON becomes CON_. The key is rebuilt so that the report names the table
// as changed; the result 0 adds no reason flag.
int CNormalizeName::NormalizeTableBefore(std::string& schema, std::string& name, const std::string&,
                                         std::string& key)
{
    MV_PROFILE_SCOPE("CNormalizeName::NormalizeTableBefore");
    if (IsOneOf(TargetVersion().primary.DbmsType, {4, 35}) && EqualsNoCase(name, "con"))
    {
        name += "_";
        key = GetIdentidierName({schema, name});
    }
    return 0;
}

int CNormalizeName::NormalizeColumnBefore(std::string& schema, std::string& name, std::string& member,
                                          const std::string&, std::string& key)
{
    MV_PROFILE_SCOPE("CNormalizeName::NormalizeColumnBefore");
    const int target = TargetVersion().primary.DbmsType;
    // Repeats the table rename of NormalizeTableBefore. The column's container is looked up by
    // schema and table name, so without the same suffix here it would miss the entry remembered
    // for the table. Change both together.
    if (IsOneOf(target, {4, 35}) && EqualsNoCase(name, "con"))
    {
        name += "_";
        key = GetIdentidierName({schema, name, member});
    }
    // CTID is a system column in PostgreSQL, and a user column cannot take that name. The key is
    // rebuilt from all three parts, so it also carries a table rename made just above.
    if (IsOneOf(target, {7, 32, 9, 8}) && EqualsNoCase(member, "CTID"))
    {
        member += "1";
        key = GetIdentidierName({schema, name, member});
    }
    return 0;
}

int CNormalizeName::NormalizeIndexBefore(std::string& schema, std::string& name, std::string& member,
                                         const std::string&, std::string& key)
{
    MV_PROFILE_SCOPE("CNormalizeName::NormalizeIndexBefore");
    const int target = TargetVersion().primary.DbmsType;
    const int source = SourceVersion().primary.DbmsType;
    // An index with its table's name, in whatever letter case, gets a suffix: ORDERS on table
    // orders becomes ORDERS_idx. This precedes the key, which therefore shows the suffix.
    if (IsOneOf(target, {7, 32, 9, 8}) && EqualsNoCase(member, name))
        member += "_idx";
    // Index names may repeat across tables: each index is reported under its own table.
    if (!IsOneOf(target, {2, 3, 4, 35}))
        key = GetIdentidierName({schema, name, member});
    else if (IsOneOf(source, {2, 3, 4, 35}))
        key = GetIdentidierName({"", name, member});
    return 0;
}

// For target 2 a constraint may not keep its table's name: orders on table Orders becomes
// orders_cns. The comparison ignores letter case, and the key follows the rename.
int CNormalizeName::NormalizePrimaryKeyBefore(std::string& schema, std::string& name, std::string& member,
                                              const std::string&, std::string& key)
{
    MV_PROFILE_SCOPE("CNormalizeName::NormalizePrimaryKeyBefore");
    if (TargetVersion().primary.DbmsType == 2 && EqualsNoCase(member, name))
    {
        member += "_cns";
        key = GetIdentidierName({schema, name, member});
    }
    return 0;
}

// Foreign keys share the primary key's rename rule, so a change there applies to both. Their after
// hooks differ.
int CNormalizeName::NormalizeReferenceConstraintBefore(std::string& schema, std::string& name,
                                                       std::string& member, const std::string& qualifier,
                                                       std::string& key)
{
    MV_PROFILE_SCOPE("CNormalizeName::NormalizeReferenceConstraintBefore");
    return NormalizePrimaryKeyBefore(schema, name, member, qualifier, key);
}

// Supplies dbo to a function that ended without a schema, when the caller passed a qualifier. The
// database was already settled by this point, so adding the schema here does not bring it back.
int CNormalizeName::NormalizeFunctAfter(std::string& schema, std::string&, const std::string& qualifier,
                                        std::string&)
{
    MV_PROFILE_SCOPE("CNormalizeName::NormalizeFunctAfter");
    if (TargetVersion().primary.DbmsType == 2 && IsEmptySchema(schema) && !qualifier.empty())
        schema = "dbo";
    return 0;
}

// Decides which parts an index keeps in the statement. For s.t.ix with target 2, "drop" leaves all
// three parts and an empty qualifier leaves ix. With target 7, "drop" gives s.ix and an empty
// qualifier ix. With target 1, the schema stays and the table goes in both cases.
int CNormalizeName::NormalizeIndexAfter(std::string& schema, std::string& name, std::string&,
                                        const std::string& qualifier, std::string&)
{
    MV_PROFILE_SCOPE("CNormalizeName::NormalizeIndexAfter");
    const int target = TargetVersion().primary.DbmsType;
    if (IsOneOf(target, {2, 3, 4, 35, 7, 32, 9, 8}) && !EqualsNoCase(qualifier, "drop"))
        schema.clear();
    if (target == 2 || target == 3)
    {
        if (qualifier != "drop")
            name.clear();
    }
    else
        name.clear();
    return 0;
}

// The listed targets keep the schema of a primary key only for a drop; other targets keep it as it
// is. The table name is left alone, unlike in NormalizeIndexAfter.
int CNormalizeName::NormalizePrimaryKeyAfter(std::string& schema, std::string&, std::string&,
                                             const std::string& qualifier, std::string&)
{
    MV_PROFILE_SCOPE("CNormalizeName::NormalizePrimaryKeyAfter");
    if (IsOneOf(TargetVersion().primary.DbmsType, {2, 3, 4, 35, 7, 32, 9, 8}) &&
        !EqualsNoCase(qualifier, "drop"))
        schema.clear();
    return 0;
}

// Clears the schema for all targets and qualifiers, a drop included, where the primary key hook
// makes an exception.
int CNormalizeName::NormalizeReferenceConstraintAfter(std::string& schema, std::string&, std::string&,
                                                      const std::string&, std::string&)
{
    MV_PROFILE_SCOPE("CNormalizeName::NormalizeReferenceConstraintAfter");
    schema.clear();
    return 0;
}

// Variables and parameters stand alone in the target code, so the schema and owner that were
// needed for the lookup are removed. The member also loses its quotes, except from source 7 to
// target 1.
int CNormalizeName::NormalizeVariableAfter(std::string& schema, std::string& name, std::string& member,
                                           const std::string&, std::string&)
{
    MV_PROFILE_SCOPE("CNormalizeName::NormalizeVariableAfter");
    schema.clear();
    name.clear();
    if (!(SourceVersion().primary.DbmsType == 7 && TargetVersion().primary.DbmsType == 1))
        member = UnquoteIdentifier(member);
    return 0;
}

// Edits the source parts in place before NormalizeQualifiedIdentifier builds its lookup parts from
// them, so changes made here reach the repository. The result is combined into the reason flags;
// kinds without a case pass unchanged.
int CNormalizeName::RunBeforeHook(int kind, std::string& schema, std::string& name, std::string& member,
                                  const std::string& qualifier, std::string& key)
{
    switch (kind)
    {
    case 0:
        return NormalizeTableBefore(schema, name, qualifier, key);
    case 17:
        return NormalizeColumnBefore(schema, name, member, qualifier, key);
    case 21:
        return NormalizePrimaryKeyBefore(schema, name, member, qualifier, key);
    case 23:
        return NormalizeReferenceConstraintBefore(schema, name, member, qualifier, key);
    case 32:
        return NormalizeIndexBefore(schema, name, member, qualifier, key);
    case 36:
        // The search resumes two characters on, just past the inserted v_. Thus @@x becomes v_@x
        // and then v_v_x. The key is not rebuilt, so the report still shows the name with its @.
        for (size_t at = member.find('@'); at != std::string::npos; at = member.find('@', at + 2))
            member.replace(at, 1, "v_");
        return 0;
    default:
        return 0;
    }
}

// Works on the target parts after the entry has been remembered. Changes made here reach the
// caller and the report but not the repository, so they must be repeated on each call, including
// one answered from memory.
int CNormalizeName::RunAfterHook(int kind, std::string& schema, std::string& name, std::string& member,
                                 const std::string& qualifier, std::string& key)
{
    switch (kind)
    {
    case 7:
        return NormalizeFunctAfter(schema, name, qualifier, key);
    case 21:
        return NormalizePrimaryKeyAfter(schema, name, member, qualifier, key);
    case 23:
        return NormalizeReferenceConstraintAfter(schema, name, member, qualifier, key);
    case 32:
        return NormalizeIndexAfter(schema, name, member, qualifier, key);
    case 36:
    case 39:
        return NormalizeVariableAfter(schema, name, member, qualifier, key);
    case 38:
        if (IsOneOf(TargetVersion().primary.DbmsType, {42, 81, 71, 19, 24, 25}))
            name = LowerCaseText(name);
        return 0;
    default:
        return 0;
    }
}

// For sources 45 and 47, kind 38 is looked up as kind 7, so the two share one entry. The vector is
// taken by value: the caller's kinds stay as they were for the conversion itself.
std::vector<int> CNormalizeName::AdjustClassKinds(std::vector<int> kinds)
{
    MV_PROFILE_SCOPE("CNormalizeName::AdjustClassKinds");
    if (IsOneOf(SourceVersion().primary.DbmsType, {45, 47}))
        for (int& kind : kinds)
            if (kind == 38)
                kind = 7;
    return kinds;
}

// SAP HANA folds unquoted names to upper case, so a part with lower-case letters needs quotes to
// keep them: Orders becomes "Orders", while ORDERS stays bare. It does nothing unless the option
// is 1 and the target is 30.
void CNormalizeName::QuoteSapHanaIdentifiers(std::string& schema, std::string& name, std::string& member)
{
    MV_PROFILE_SCOPE("CNormalizeName::QuoteSapHanaIdentifiers");
    if (IntParam("SAPHANA_QUOTED_IDENTIFIERS") != 1 || TargetVersion().primary.DbmsType != 30)
        return;
    for (std::string* part : {&schema, &name, &member})
        if (HasLowerCaseChar(*part))
            *part = "\"" + *part + "\"";
}

// Resolves a path of parts to one dotted target name. The order is: a remembered entry, then the
// user's text, then conversion. Conversion handles the last part and recurses for the rest, so {s,
// t, c} resolves {s, t}, which resolves {s}. Kinds and parts must be non-empty and of equal
// length, since kinds.back() describes parts.back().
NormalizedNameEntry CNormalizeName::NormalizeObject(int objectKind, std::vector<int> kinds,
                                                    std::vector<std::string> parts,
                                                    const std::string& userText, const std::string& qualifier)
{
    MV_PROFILE_SCOPE("CNormalizeName::NormalizeObject");
    const int source = SourceVersion().primary.DbmsType;
    const int sourceSub = SourceVersion().primary.SubType;
    const int target = TargetVersion().primary.DbmsType;
    // Trimming precedes the lookup, so "t" and "t " from this source share one entry.
    if (source == 2)
        for (std::string& part : parts)
            TrimBlanks(part);
    NormalizedNameEntry entry;
    // A name once chosen is given back as it was. Without this, every mention of an object would
    // go through the uniqueness step again.
    if (SourceRepository.GetObject(AdjustClassKinds(kinds), parts, entry))
        return entry;
    // The user's text bypasses the conversion rules and the container, but not the uniqueness
    // step. It may hold several parts; the caller splits the result.
    if (!userText.empty())
    {
        const NormalizedNameEntry unique = MakeUniqueName(kinds, userText, parts);
        entry = {unique.name, unique.flags | NORMALIZE_REASON_USER};
        SourceRepository.SetObject(kinds, parts, entry);
        return entry;
    }
    int flags = 0;
    std::string n = ConvertIdentifier(objectKind, kinds.back(), parts.back(), flags, qualifier);
    // Characters the target's names cannot hold are dropped when the name is written: reported.
    if (source != target && AdjustIdentifierCharacters(n, kinds.back(), target) != n)
        flags |= NORMALIZE_REASON_NOT_ALLOWED;
    if (parts.size() > 1)
    {
        // The user's text belongs to the whole object, so the container is resolved with an empty
        // one. The recursion may also remember the container, and later objects in it then get the
        // same prefix. objectKind stays that of the innermost object.
        const NormalizedNameEntry container = NormalizeObject(
            objectKind, std::vector<int>(kinds.begin(), kinds.end() - 1),
            std::vector<std::string>(parts.begin(), parts.end() - 1), std::string(), qualifier);
        // For these pairs the caller tests NORMALIZE_REASON_EMPTY_SCHEMA on the full object's
        // result, so the container's flags have to travel up with the name.
        if ((source == 2 || (source == 3 && sourceSub == 1)) && IsOneOf(target, {4, 35}))
            flags |= container.flags;
        // The marker holds the place of an empty container, so that the later split still finds
        // the object in its usual position. The caller blanks it afterwards.
        n = (container.name.empty() ? std::string(kEmptySchemaMarker) : container.name) + "." +
            PrepareSingleObjectName(n, kinds.back(), TargetDatabaseInfo, 0);
    }
    // With no target names of this kind there is nothing to be unique against. The name is
    // returned without being remembered and is converted again next time.
    if (TargetRepository.GetGroup(kinds.back()).empty())
        return {n, flags};
    // The lone marker stands for having no schema and is shared by many objects. Making it unique
    // would alter it, and the comparison that blanks it would fail.
    if (!(parts.size() == 1 && n == kEmptySchemaMarker))
    {
        const NormalizedNameEntry unique = MakeUniqueName(kinds, n, parts);
        n = unique.name;
        // Flags from the uniqueness step replace those gathered so far; they are not added to
        // them.
        if (unique.flags != 0)
            flags = unique.flags;
    }
    entry = {n, flags};
    SourceRepository.SetObject(AdjustClassKinds(kinds), parts, entry);
    return entry;
}

// Copies the given parts before the call, because the references are overwritten during it. The
// keep flags record whether the caller supplied a database and a schema; the long form uses them
// to decide whether those may appear in the result.
int CNormalizeName::NormalizeQualifiedIdentifierByValue(int kind, std::string& database, std::string& schema,
                                                        std::string& name, std::string& member,
                                                        std::string nameText, std::string memberText,
                                                        std::string qualifier, bool record, double evaluation)
{
    const std::string givenDatabase = database;
    const std::string givenSchema = schema;
    const std::string givenName = name;
    const std::string givenMember = member;
    return NormalizeQualifiedIdentifier(kind, database, schema, name, member, nameText, memberText, qualifier,
                                        record, evaluation, !database.empty(), !schema.empty(), givenDatabase,
                                        givenSchema, givenName, givenMember);
}

// Turns source parts into target parts in place: whole-name exceptions, binding, kinds, before
// hook, NormalizeObject, split, schema and database placement, after hook, quoting, report. The
// order matters, since each step reads what the previous one left. Returns 0, or -1 when a table
// is required but absent; the references may already have changed by then, and nothing is
// recorded.
int CNormalizeName::NormalizeQualifiedIdentifier(int kind, std::string& database, std::string& schema,
                                                 std::string& name, std::string& member,
                                                 const std::string& nameText, const std::string& memberText,
                                                 const std::string& qualifier, bool record, double evaluation,
                                                 bool keepDatabase, bool keepSchema, const std::string&,
                                                 const std::string& givenSchema, const std::string&,
                                                 const std::string&)
{
    MV_PROFILE_SCOPE("CNormalizeName::NormalizeQualifiedIdentifier");
    const DB_VERSION_INFO sourceVersion = SourceVersion();
    const DB_VERSION_INFO targetVersion = TargetVersion();
    const int source = sourceVersion.primary.DbmsType;
    const int sourceSub = sourceVersion.primary.SubType;
    const int target = targetVersion.primary.DbmsType;
    const int targetSub = targetVersion.primary.SubType;

    // From source 1 the name is left exactly as written; from other sources the qualifiers go and
    // the name becomes lower case. Either way it is neither remembered nor reported.
    if (target == 1 && EqualsNoCase(name, "dual"))
    {
        if (source == 1)
            return 0;
        database.clear();
        schema.clear();
        member.clear();
        name = "dual";
        return 0;
    }
    if (IsOneOf(target, {0, 30, 10}))
    {
        // SYSIBM is DB2's catalog schema. It is quoted in the letter case given and returned at
        // once, so its tables are never renamed or made unique.
        if (EqualsNoCase(schema, "SYSIBM"))
        {
            database.clear();
            schema = "\"" + schema + "\"";
            return 0;
        }
        if (EqualsNoCase(schema, "SESSION"))
        {
            database.clear();
            return 0;
        }
    }
    if (source == 6 && target == 2 && qualifier == "1" && schema.empty())
        schema = "dbo";
    bool databaseToSchema = false;
    GetParam(SourceDatabaseInfo, "CONVERT_DATABASE_TO_SCHEMA", &databaseToSchema);
    const std::string schemaSuffix = TextParam("SCHEMA_SUFFIX");
    if (source == 4 || source == 35)
        schema.clear();
    // A dotted name moves to the schema place inside the target's quotes, so its dot does not act
    // as a separator. The member is tested second and wins if both have dots.
    if (kind == 37)
    {
        const std::string open = GetIdentifierOpenQuote(targetVersion);
        const std::string close = GetIdentifierCloseQuote(targetVersion);
        if (name.find('.') != std::string::npos)
            schema = open + name + close;
        if (member.find('.') != std::string::npos)
            schema = open + member + close;
    }
    {
        // The result may have fewer than three parts, so each index is checked and a missing part
        // becomes empty.
        const std::vector<std::string> bound = GetIdentifiers({schema, name, member});
        schema = bound.size() > 0 ? bound[0] : std::string();
        name = bound.size() > 1 ? bound[1] : std::string();
        member = bound.size() > 2 ? bound[2] : std::string();
    }
    // The report's source name is fixed here, before the hooks; a hook that renames a part has to
    // rebuild it.
    std::string key = GetIdentidierName({schema, name, member});
    SkipIdentifierEvaluation = evaluation != 0.0;

    int kind1 = -1;
    int kind2 = -1;
    int kind3 = -1;
    if (kind == -1 && !name.empty() && member.empty())
        kind = 0;
    // As unsigned, a kind of -1 becomes a very large number, so the single test k <= 16 accepts
    // exactly 0 to 16.
    const unsigned k = static_cast<unsigned>(kind);
    if (target == 17 && kind == 38 && !schema.empty() && name.empty())
        kind1 = 38;
    else if (target == 17 && kind == 7 && !schema.empty() && !name.empty())
    {
        kind1 = 38;
        kind2 = 7;
    }
    else if (kind == 37)
    {
        if (!name.empty())
        {
            kind1 = 38;
            kind2 = 37;
        }
        else if (schema.empty() || AllDigits(schema))
            schema.clear();
        else
            kind1 = 33;
    }
    else if (kind == 39 || kind == 36)
    {
        kind1 = 33;
        kind2 = 6;
        kind3 = kind;
    }
    else if (k <= 16)
    {
        // The kind itself is the middle level and a member below it is kind 17: s.t.c with kind 0
        // uses 33, 0, 17.
        kind1 = 33;
        kind2 = kind;
        kind3 = 17;
    }
    else
    {
        // Here the kind describes the member, and its owner is kind 0, or 12 for a UdtAttribute.
        // An index, kind 32, uses 33, 0, 32.
        kind1 = 33;
        kind2 = qualifier == "UdtAttribute" ? 12 : 0;
        kind3 = kind;
    }
    // A member whose owner is kind 0 cannot be resolved without the owner's name. The three
    // exceptions let particular product pairs continue with an empty name.
    if (kind2 == 0 && name.empty() && !(databaseToSchema && source == 2 && IsOneOf(target, {0, 30, 10})) &&
        !(source == 3 && sourceSub == 1) && !(source == 19 && target == 27))
        return -1;

    int flags = RunBeforeHook(kind, schema, name, member, qualifier, key);
    std::vector<int> kinds = {kind1};
    // An empty schema still takes the first place, so parts[0] is the schema level and parts[1],
    // if present, is the named object.
    std::vector<std::string> parts = {schema.empty() ? std::string(kEmptySchemaMarker) : schema};
    std::string userText;
    if (!name.empty())
    {
        kinds.push_back(kind2);
        parts.push_back(name);
        userText = nameText;
    }
    if (!member.empty())
    {
        kinds.push_back(kind3);
        parts.push_back(member);
        userText = userText.empty() ? memberText : userText + "." + memberText;
    }
    // The prefix gives a temporary table its own entry, apart from a permanent table of the same
    // name. The size check is needed because the name can be empty here. The key was built earlier
    // and keeps the plain name.
    if (kind2 == 0 && qualifier == "temp" && parts.size() > 1)
        parts[1] = "tmptbl" + parts[1];

    const NormalizedNameEntry result = NormalizeObject(kinds.back(), kinds, parts, userText, qualifier);
    const std::vector<std::string> split = SplitIdentifier(result.name, targetVersion);
    // A target text without parts keeps the parts the name had.
    if (split.size() == 3)
    {
        schema = split[0];
        name = split[1];
        member = split[2];
    }
    else if (split.size() == 2)
    {
        schema = split[0];
        name = split[1];
        member.clear();
    }
    else if (split.size() == 1)
    {
        schema.clear();
        name = split[0];
        member.clear();
    }
    else if (split.size() > 3)
    {
        // With more than three parts only the last is kept, in the member place.
        schema.clear();
        name.clear();
        member = split.back();
    }
    for (std::string* part : {&schema, &name, &member})
        if (*part == kEmptySchemaMarker)
            part->clear();

    // A schema that IsEmptySchema accepts is dropped only if the caller gave none; one written
    // explicitly stays.
    if ((!keepSchema && !databaseToSchema && IsEmptySchema(schema)) || (source == 6 && databaseToSchema) ||
        kind == 37)
        schema.clear();
    if (source == 1 && target == 24 && !member.empty() && IntParam("EMPTY_SCHEMA") != 0)
    {
        schema.clear();
        name.clear();
    }
    bool schemaToName = false;
    GetParam(SourceDatabaseInfo, "SCHEMA_TO_OBJ_NAME", &schemaToName);
    if (kind == 37)
        database.clear();
    else
    {
        bool folded = false;
        if (schemaToName && !IsEmptySchema(schema))
        {
            if ((source == 2 || (source == 3 && sourceSub == 1)) && IsOneOf(target, {4, 35}) &&
                (result.flags & NORMALIZE_REASON_EMPTY_SCHEMA) != 0)
                schema = givenSchema;
            if (!schema.empty())
            {
                // The outer quotes go before the prefix is added, or they would end up inside the
                // name. The size check matters because a single quote character is both front and
                // back.
                if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                    name = name.substr(1, name.size() - 2);
                name = schema + "_" + name;
                schema.clear();
                // The schema is now empty although the object had one; this flag lets the database
                // still move into its place below.
                folded = true;
            }
        }
        // The database takes the schema's place. With both options on, crm, sales, orders gives
        // crm.sales_orders, and a suffix _x makes it crm_x.sales_orders. An empty database gets no
        // suffix.
        if (databaseToSchema && (!IsEmptySchema(schema) || folded))
        {
            schema = database;
            database.clear();
            if (!schema.empty() && !schemaSuffix.empty())
                schema += schemaSuffix;
        }
        // A database is valid only in front of a schema. It survives for three target types, and
        // there only when the caller gave one.
        if (IsEmptySchema(schema))
            database.clear();
        else if (target == 2 || (target == 3 && targetSub == 1) || (target == 0 && targetSub == 1))
        {
            if (!keepDatabase)
                database.clear();
        }
        else
            database.clear();
    }
    if (kind != 37)
        flags |= RunAfterHook(kind, schema, name, member, qualifier, key);
    // An unquoted hyphen would read as a minus sign, so cust-id becomes "cust-id". A member that
    // already contains a quote is left alone.
    if (target == 1 && IsOneOf(source, {63, 84, 64, 66, 67}) && member.find('-') != std::string::npos &&
        member.find('"') == std::string::npos)
        member = "\"" + member + "\"";
    if (!(kind >= 33 && kind <= 39))
        QuoteSapHanaIdentifiers(schema, name, member);
    flags |= result.flags;
    // The report names the target object as the target has it: without a schema where it has none.
    const bool noSchema = TargetHasNoSchemas(target) && kinds.size() > 1;
    // Built after the after hook and the quoting, so the report shows the final parts. A lone
    // schema keeps its name even where the target has no schemas, because it is the object itself.
    const std::string targetKey = GetIdentidierName({noSchema ? std::string() : schema, name, member});
    // Without record only the report line is skipped; the name has still been remembered.
    if (record)
        RecordNormalizedName(key, kind, qualifier, NormalizedNameEntry{targetKey, flags});
    return 0;
}
