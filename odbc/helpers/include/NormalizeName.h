// The identifier normaliser: decides how a name read from a database is written for that
// database's product (delimiters removed, product fixes, delimited when it must be).
#pragma once

#include <string>

#include "DbmsDescriptor.h"

class IMVDBIdentifierInfo;

// Flags of CNormalizeName::PrepareSingleObjectName.
enum : int
{
    NORMALIZE_CHECK_CASE = 1,   // delimit names whose letter case the product would fold
    NORMALIZE_ALWAYS_QUOTE = 2, // delimit every name
    NORMALIZE_SKIP_SCAN = 4,    // skip the character scan
    NORMALIZE_DATA_TYPE = 8     // data-type name mode
};

class CNormalizeName
{
public:
    CNormalizeName() = default;
    virtual ~CNormalizeName() = default;

    // The name written for info's product (a null info is the undefined product).
    std::string PrepareSingleObjectName(const std::string& name, int kind, IMVDBIdentifierInfo* info,
                                        int flags);
    // PrepareSingleObjectName with the flags a source product needs.
    std::string PrepareSingleObjectNameSource(const std::string& name, int kind, IMVDBIdentifierInfo* info);
    // True when name is a reserved word of the product; may rewrite an Oracle ROWID.
    bool IsReservedWord(std::string& name, const DB_VERSION_INFO& version);
    // Refreshes the locale from a session's DATABASE_LOCALE parameter.
    void ReadDatabaseLocale(IMVDBIdentifierInfo* info);

    const std::string& GetLocale() const { return m_locale; }

    // The source and target whose names the translator's normalisation converts between (plain
    // pointers: the source database info owns this normaliser). 0.
    int SetSourceAndTarget(IMVDBIdentifierInfo* source, IMVDBIdentifierInfo* target);
    // The report of the names normalised so far; empty while there are none.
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

private:
    std::string m_locale;
    // Set by the translator's qualified-name normalisation; null and empty here.
    IMVDBIdentifierInfo* m_sourceInfo = nullptr;
    IMVDBIdentifierInfo* m_targetInfo = nullptr;
    std::string m_reservedWordTemplate;
};
