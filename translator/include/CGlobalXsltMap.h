// The rule registry: the stages of the rule map, their stylesheet and database rule entries, and
// the conditions on the source and target DBMS that decide which entries apply.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CDBVersionValue.h"
#include "DbmsDescriptor.h"

class IMVDBDatabaseInfo;

enum ExpKind
{
    ExpNever = 0,
    ExpVersions = 1,
    ExpNot = 2,
    ExpAnd = 3,
    ExpOr = 4,
    ExpAlways = 5,
};

// A node of a condition tree. Nodes are immutable once built, so copies share their operands.
struct Exp
{
    int kind = ExpAlways;
    std::shared_ptr<const Ver> source;
    std::shared_ptr<const Ver> target;
    std::shared_ptr<const Exp> left;
    std::shared_ptr<const Exp> right;
    int flag = 0;

    // The condition for a source and a target descriptor (id, subtype, major, minor).
    bool IsTrue(const DbmsDescriptor& source, const DbmsDescriptor& target, int developMode) const;
};

// Parses a condition text. A text the tokenizer rejects gives Never (traced); a token that
// cannot follow a complete operand ends the expression.
Exp LoadCondition(const std::string& text);

// DBMS id of a symbolic name (MVDB_DB_ORA ...), exact and case-sensitive; 36 for any other text.
int DbmsIdFromName(const std::string& name);
// 1 for MVDB_SYBASE_ADAPTIVE_SERVER_ENTERPRISE, else -2 (any subtype).
int DbmsSubtypeFromName(const std::string& name);

// One registry entry (XSLT or DATABASE_XSLT element).
struct MVDB_XSLT_MAP_INFO
{
    int id = 0;
    std::string type;
    std::string name;
    std::string path;
    Exp condition;
    int reserved = -1;
    std::string direction;
    bool isDatabaseRule = false;
};

struct XsltStage
{
    std::string name;
    std::string condition;
    std::vector<MVDB_XSLT_MAP_INFO> entries;
};

class CGlobalXsltMap
{
public:
    // Reads the rule map (".dat/rules.dat", or "crs.dat" in packed mode) beside the library.
    CGlobalXsltMap();
    // Loads a rule map text (the registry of a caller that read it itself).
    explicit CGlobalXsltMap(const std::string& text);

    // 0, or -1 when the rule map is missing or not well-formed (GetMapFile names it).
    int GetStatus() const { return m_status; }
    const std::string& GetMapFile() const { return m_mapFile; }
    const std::vector<XsltStage>& GetStages() const { return m_stages; }
    const std::string& GetMapPath() const { return m_mapPath; }

    // Appends to the last stage; in packed mode a stylesheet entry whose file is missing or
    // whose container flag is set is dropped (-1). Answers the new number of entries.
    int Add(const MVDB_XSLT_MAP_INFO& entry);

private:
    int LoadRuleMap(const std::string& text);

    std::vector<XsltStage> m_stages;
    std::string m_mapPath;
    std::string m_mapFile;
    int m_status = 0;
    bool m_packed = false;
};

// The condition on two database infos (null: the unknown DBMS).
bool EvaluateRuleCondition(const Exp& condition, IMVDBDatabaseInfo* source, IMVDBDatabaseInfo* target,
                           int developMode);
// A database rule entry made concrete for one DBMS catalogue code.
MVDB_XSLT_MAP_INFO MakeDatabaseRuleEntry(const MVDB_XSLT_MAP_INFO& entry, int code, bool packed);
