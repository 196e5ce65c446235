// Identity columns of an Oracle target table: a sequence and a trigger per identity column.
#pragma once

#include <string>

class Migrava;

// Builds the identity script of the driver's current table from its table text and keeps it in
// the driver for the import script writers; out is left empty.
std::string& CreateOraIdentityColumn(Migrava& driver, const std::string& tableText, std::string& out);

#include <functional>
#include <vector>

// What the identity script of one table is built from.
struct OraIdentitySettings
{
    std::string tableTarget;  // the table's target name, "schema.name" or "name"
    std::string schema;       // its schema part (empty when none)
    std::string table;        // its name part without identifier quotes
    std::string columnTarget; // the identity column's target name
    std::string start = "1";  // exact decimal texts
    std::string maximum;      // the highest value the column holds; empty or "0": none
    std::string increment = "1";
    bool hasIdentityColumn = true;
    bool emptySchema = false;
    std::string outSchema;
    bool noCache = false;
    bool withoutTrigger = false;
    bool exitCommand = true;
    std::string delimiter = ";";
    bool banner = true;
    std::string versionText, timeText, targetDatabase;
    int sourceId = 2;
    bool oracleTarget = true;
    std::string existingSequence; // the source's own sequence the column draws from; empty: none
    // PostgreSQL sources: the trigger is an object of its own, not part of the script.
    bool triggerObject = false;
    // The object name for the target (kind 5 sequence, 8 trigger); unchanged when unset.
    std::function<std::string(const std::string&, int)> objectName;
};

struct OraIdentityScript
{
    std::string script;      // the "_id.sql" text, trigger included; empty: nothing to run
    std::string triggerText; // PostgreSQL sources: the trigger's own text
    std::string triggerSchema, triggerName;
};

// The sequence and trigger statements; numbers are exact (START is the maximum plus one).
OraIdentityScript BuildOraIdentityScript(const OraIdentitySettings& settings);
// The sequence name a column default "nextval('...'::regclass)" draws from, as schema and name
// without quotes; false when the default names none.
bool SequenceOfDefault(const std::string& columnDefault, std::string& schema, std::string& name);
