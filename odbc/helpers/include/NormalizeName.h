// The identifier normaliser: decides how a name read from a database is written for that
// database's product (delimiters removed, product fixes, delimited when it must be), and turns
// the names of a migration's source into names its target accepts, unique and reported.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "DbmsDescriptor.h"
#include "NameRepository.h"

class IMVDBIdentifierInfo;
class IMVDBUnknown;

// Flags of CNormalizeName::PrepareSingleObjectName.
enum : int
{
    NORMALIZE_CHECK_CASE = 1,   // delimit names whose letter case the product would fold
    NORMALIZE_ALWAYS_QUOTE = 2, // delimit every name
    NORMALIZE_SKIP_SCAN = 4,    // skip the character scan
    NORMALIZE_DATA_TYPE = 8     // data-type name mode
};

// Why a converted name differs from its source (OR-ed).
enum NormalizeReason : int
{
    NORMALIZE_REASON_EMPTY_SCHEMA = 0x1,
    NORMALIZE_REASON_FIRST_CHAR = 0x2,
    NORMALIZE_REASON_NOT_ALLOWED = 0x4,
    NORMALIZE_REASON_TOO_LONG = 0x8,
    NORMALIZE_REASON_UNIQUE = 0x10,
    NORMALIZE_REASON_USER = 0x20,
    NORMALIZE_REASON_OMIT_SCHEMA = 0x40,
    NORMALIZE_REASON_TEMPORARY = 0x80,
    NORMALIZE_REASON_QUOTED = 0x100
};

// Stands for a schema to be omitted while name parts travel between the conversion steps.
extern const char* const kEmptySchemaMarker;

// A target whose objects have no schema (MySQL, Access): the objects of every source schema share
// its namespaces.
bool TargetHasNoSchemas(int targetDbms);

class CNormalizeName
{
public:
    // owner: the database info that holds this normaliser; it is referred to without a count.
    explicit CNormalizeName(IMVDBIdentifierInfo* owner = nullptr);
    CNormalizeName(const CNormalizeName&) = delete;
    CNormalizeName& operator=(const CNormalizeName&) = delete;
    virtual ~CNormalizeName();

    // The name written for info's product (a null info is the undefined product).
    std::string PrepareSingleObjectName(const std::string& name, int kind, IMVDBIdentifierInfo* info,
                                        int flags);
    // PrepareSingleObjectName with the flags a source product needs.
    std::string PrepareSingleObjectNameSource(const std::string& name, int kind, IMVDBIdentifierInfo* info);
    // True when name is a reserved word of the product; may rewrite an Oracle ROWID.
    bool IsReservedWord(std::string& name, const DB_VERSION_INFO& version);
    // Refreshes the locale from a session's DATABASE_LOCALE parameter.
    void ReadDatabaseLocale(IMVDBIdentifierInfo* info);

    const std::string& GetLocale() const { return DatabaseLocale; }

    // Set-up.
    void SetSource(IMVDBIdentifierInfo* info);
    void SetTarget(IMVDBIdentifierInfo* info);
    void SetTranslateRules(bool removeNotAllowedChars, const char* notAllowedCharReplacement, bool,
                           const char* firstCharReplacement, bool truncateLongNames,
                           bool removeNonAlnumWhenLong, const char* schemaReplacement, bool,
                           const char* sourceSchema, const char* reservedWordTemplate, int sourceQuotedCase,
                           int targetQuotedCase, int columnNameCase, const char* variablePrefix);
    void SetAdditionalTranslateRules(bool removeVowels, bool keepRight, bool stopNonAlnumWhenFits,
                                     bool stopVowelsWhenFits);
    void RemoveIdentifiers(int kind);

    // Conversion of one name part.
    std::string ConvertIdentifier(int, int kind, std::string name, int& flags, const std::string& qualifier);
    bool IsEmptySchema(const std::string& schema);
    std::string TrimVariablePrefix(const std::string& name);
    static std::vector<std::string> SplitIdentifier(const std::string& text, const DB_VERSION_INFO& version);
    // Throws int -1 for a part count it cannot type.
    void SplitIdentifier(int kind, const std::string& text, IMVDBIdentifierInfo* info,
                         std::vector<std::string>& parts, std::vector<int>& kinds);

    // Qualified names.
    int NormalizeQualifiedIdentifier(int kind, std::string& database, std::string& schema, std::string& name,
                                     std::string& member, const std::string& nameText,
                                     const std::string& memberText, const std::string& qualifier, bool record,
                                     double evaluation, bool keepDatabase, bool keepSchema,
                                     const std::string& givenDatabase, const std::string& givenSchema,
                                     const std::string& givenName, const std::string& givenMember);
    int NormalizeQualifiedIdentifierByValue(int kind, std::string& database, std::string& schema,
                                            std::string& name, std::string& member, std::string nameText,
                                            std::string memberText, std::string qualifier, bool record,
                                            double evaluation);
    NormalizedNameEntry NormalizeObject(int objectKind, std::vector<int> kinds,
                                        std::vector<std::string> parts, const std::string& userText,
                                        const std::string& qualifier);
    void QuoteSapHanaIdentifiers(std::string& schema, std::string& name, std::string& member);
    std::vector<int> AdjustClassKinds(std::vector<int> kinds);

    // Characters the target does not allow.
    std::string RemoveNotAllowedChar(const std::string& name, int kind);
    std::string RemoveNotAllowedCharFPos(const std::string& name, int kind);

    // Per-kind hooks with an effect; the rest of the kinds have none.
    int NormalizeTableBefore(std::string& schema, std::string& name, const std::string& qualifier,
                             std::string& key);
    int NormalizeColumnBefore(std::string& schema, std::string& name, std::string& member,
                              const std::string& qualifier, std::string& key);
    int NormalizeIndexBefore(std::string& schema, std::string& name, std::string& member,
                             const std::string& qualifier, std::string& key);
    int NormalizePrimaryKeyBefore(std::string& schema, std::string& name, std::string& member,
                                  const std::string& qualifier, std::string& key);
    int NormalizeReferenceConstraintBefore(std::string& schema, std::string& name, std::string& member,
                                           const std::string& qualifier, std::string& key);
    int NormalizeFunctAfter(std::string& schema, std::string& name, const std::string& qualifier,
                            std::string& key);
    int NormalizeIndexAfter(std::string& schema, std::string& name, std::string& member,
                            const std::string& qualifier, std::string& key);
    int NormalizePrimaryKeyAfter(std::string& schema, std::string& name, std::string& member,
                                 const std::string& qualifier, std::string& key);
    int NormalizeReferenceConstraintAfter(std::string& schema, std::string& name, std::string& member,
                                          const std::string& qualifier, std::string& key);
    int NormalizeVariableAfter(std::string& schema, std::string& name, std::string& member,
                               const std::string& qualifier, std::string& key);

    // Unique names and the registry.
    // A name already given to the source object in "sourceParts" (under another spelling of its
    // container) is its own, not a clash.
    NormalizedNameEntry MakeUniqueName(std::vector<int> kinds, const std::string& name,
                                       const std::vector<std::string>& sourceParts = {});
    static std::string GetIdentidierName(std::vector<std::string> parts);
    static std::string BuildBindIdentifierKey(const std::vector<std::string>& parts);
    std::vector<std::string> GetIdentifiers(const std::vector<std::string>& parts);
    std::string EvaluateIdentifier(const std::string& identifier);
    std::string GetSourceSchema();
    // SetSource, SetTarget, then the source's DATABASE_LOCALE. 0.
    int SetSourceAndTarget(IMVDBIdentifierInfo* source, IMVDBIdentifierInfo* target);
    std::string AppendReservedVariableSuffix(int kind, const std::string& name);

    // The report of the names normalised so far in this library.
    std::string GetNormalizeNameReport();
    // Parse-tree XML of identifiers, handed to the translator for translated names. These three
    // share the library's XML escaping and are built with the metadata lists (MVDBLists).
    // The name of an object kind in identifier XML ("UserAcount" for 4); empty when it has none.
    static std::string TypeToString(int kind);
    // One "sql_identifier" element; a column (kind 17) carries its table's name undelimited.
    // Empty for an empty identifier.
    static std::string BuildXMLIdentifier(std::string identifier, int kind, std::string table);
    // A "qualified_sql_identifier" of the non-empty parts joined by dot tokens; empty when all
    // three parts are empty.
    static std::string BuildXMLQualifiedIdentifier(std::string part1, int kind1, std::string part2, int kind2,
                                                   std::string part3, int kind3);

    // Each dot-separated part of name through PrepareSingleObjectName, joined again with dots;
    // empty for an empty name.
    std::string PrepareObjectName(const std::string& name, int kind, IMVDBIdentifierInfo* info, int flags);

    // Project-only: the set-up from any database info that hands out "IDIMVDBIdentifierInfo".
    int SetSourceAndTarget(IMVDBUnknown* source, IMVDBUnknown* target);
    // Project-only: binds name parts to replacement parts (GetIdentifiers answers them).
    void BindIdentifiers(const std::vector<std::string>& parts, const std::vector<std::string>& replacement);
    // Project-only: read access for callers and tests.
    const Repositary2& GetSourceRepository() const { return SourceRepository; }
    const Repositary2& GetTargetRepository() const { return TargetRepository; }
    int GetSourceIdentifierCase() const { return SourceIdentifierCase; }
    int GetSourceQuotedIdentifierCase() const { return SourceQuotedIdentifierCase; }
    int GetTargetIdentifierCase() const { return TargetIdentifierCase; }
    int GetTargetQuotedIdentifierCase() const { return TargetQuotedIdentifierCase; }
    bool GetRemoveNonAlnumWhenLong() const { return RemoveNonAlnumWhenLong; }
    bool GetRemoveVowelsWhenLong() const { return RemoveVowelsWhenLong; }
    const std::string& GetVariablePrefixSetting() const { return VariablePrefix; }
    int GetColumnNameCase() const { return ColumnNameCase; }
    // Project-only: forgets the library's recorded names.
    static void ClearNormalizedNames();
    // Project-only: the recorded entry of a source name; false when none is recorded.
    static bool FindNormalizedName(const std::string& source, int kind, const std::string& qualifier,
                                   NormalizedNameEntry& entry);
    // Project-only: records a produced name for the report (replaces an entry of the same key).
    static void RecordNormalizedName(const std::string& source, int kind, const std::string& qualifier,
                                     const NormalizedNameEntry& entry);

private:
    void Hold(IMVDBIdentifierInfo*& slot, IMVDBIdentifierInfo* info);
    int RunBeforeHook(int kind, std::string& schema, std::string& name, std::string& member,
                      const std::string& qualifier, std::string& key);
    int RunAfterHook(int kind, std::string& schema, std::string& name, std::string& member,
                     const std::string& qualifier, std::string& key);
    DB_VERSION_INFO SourceVersion() const;
    DB_VERSION_INFO TargetVersion() const;
    int IntParam(const char* name) const;
    std::string TextParam(const char* name) const;

    std::string DatabaseLocale;
    bool RemoveNotAllowedChars = false;
    std::string NotAllowedCharReplacement;
    std::string FirstCharReplacement;
    bool TruncateLongNames = true;
    bool RemoveNonAlnumWhenLong = false;
    bool RemoveVowelsWhenLong = false;
    bool TruncateKeepsRight = false;
    bool StopNonAlnumRemovalWhenFits = false;
    bool StopVowelRemovalWhenFits = false;
    std::string SchemaReplacement;
    std::string SourceSchema;
    std::string ReservedWordTemplate;
    int SourceQuotedIdentifierCase = 3;
    int TargetQuotedIdentifierCase = 3;
    int SourceIdentifierCase = 1;
    int TargetIdentifierCase = 1;
    // Counted unless it is the owner (which holds this normaliser).
    IMVDBIdentifierInfo* SourceDatabaseInfo = nullptr;
    IMVDBIdentifierInfo* TargetDatabaseInfo = nullptr;
    std::string VariablePrefix = "v_";
    bool SkipIdentifierEvaluation = false;
    int ColumnNameCase = 0;
    Repositary2 SourceRepository;
    Repositary2 TargetRepository;
    std::map<std::string, std::vector<std::string>> BoundIdentifiers;
    // The last name MakeUniqueName's search found taken, by what the search started from: a search
    // from the same start goes on from there while the names it passed are still held by others
    // than the object searching (the owners of those names are kept, as relation levels).
    struct UniqueNameEnd
    {
        uint64_t generation = 0;
        int n = 1;
        std::string base;
        std::string candidate;
        std::set<std::vector<std::string>> owners;
        bool ownerWithoutSchema = false;
    };
    std::map<std::string, UniqueNameEnd> UniqueNameEnds;

    IMVDBIdentifierInfo* m_owner;
};

// Small rules the conversion shares.
std::string UnescapeSourceQuotes(const DB_VERSION_INFO& source, const std::string& name);
std::string GetVariablePrefix(int dbmsId);
bool IsNotDefaultUser(const DB_VERSION_INFO& version, const std::string& user);
bool HasLowerCaseChar(const std::string& text);
// The kind names of the normalised-name report.
std::string NormalizeKindToString(int kind);
