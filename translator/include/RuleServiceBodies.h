// Shared pieces of the rule-function bodies that live in files of their own: the per-object state
// and the unique-label step other functions reuse.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <libxml/tree.h>

#include "IMVDBSQLParser.h"
#include "MVDBMain.h"
#include "MVDispatch.h"

class CMigravaDatabaseInfo;
class IMVDBDatabaseInfo2;

using RuleBodyMap = std::map<std::string, std::function<int(std::vector<disp::Variant>&, disp::Variant&)>>;

// Bodies that answer what call gives as a text, a number or an integer.
RuleBodyMap::mapped_type TextBody(std::function<std::string(std::vector<disp::Variant>&)> call);
RuleBodyMap::mapped_type NumberBody(std::function<double(std::vector<disp::Variant>&)> call);
RuleBodyMap::mapped_type IntegerBody(std::function<int(std::vector<disp::Variant>&)> call);

// Per-object state of these functions.
struct RuleServiceState
{
    std::unordered_map<std::string, IMVDBPtr<IMVDBSQLParser>> parsers;
    std::unordered_map<std::string, std::shared_ptr<xmlDoc>> parses; // parser name + query
    // The last long queries parsed (parser name, query, tree), newest last: a rule that parses a
    // routine's text at each call of it, or twice in one template, parses it once.
    std::deque<std::tuple<std::string, std::string, std::shared_ptr<xmlDoc>>> recentParses;
    std::string fileTag; // makes this object's file names its own
    std::shared_ptr<xmlDoc> emptyQueryReply;
    std::shared_ptr<xmlDoc> cannotCreateParserReply;
    std::shared_ptr<xmlDoc> cannotParseReply;
    std::shared_ptr<xmlDoc> unknownDatabaseReply;
    std::map<std::string, std::string> globalTypeNames; // type text -> chosen name
    std::set<std::string> usedGlobalTypeNames;
    bool patternTracking = true; // GraphBuilder_PatternIsNotCalled records first entries
    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> profilerStack;
    bool odbcInfoLoaded = false;
    std::vector<std::string> odbcInfo; // read as pairs
};

// The label made unique in its scope by the source normaliser, its last part ("schema.routine"
// or "routine" scopes; HiRDB targets quote dotted parts).
std::string MakeUniqueLabelIn(IMVDBDatabaseInfo2* source, IMVDBDatabaseInfo2* target, std::string label,
                              std::string scope);

// The table, column, object and database parameter functions.
void AddObjectParameterBodies(CMigravaDatabaseInfo& info, RuleServiceState& state, RuleBodyMap& bodies);
// Nested conversion, connection, colouring maps, descriptors, ODBC information, catalog columns.
void AddNestedConversionBodies(CMigravaDatabaseInfo& info, RuleServiceState& state, RuleBodyMap& bodies);
// Trimming, generated-SQL white space, character codes, hexadecimal literals, GUIDs, matches.
void AddStringUtilityBodies(CMigravaDatabaseInfo& info, RuleBodyMap& bodies);
// The converted file's names, source files, growing output files, form-file values, path pieces.
void AddFileFunctionBodies(CMigravaDatabaseInfo& info, RuleBodyMap& bodies);
// Profiler sections of rules, exclusive timings, the call-graph text, first pattern entries, Save_Node.
void AddProfilingBodies(CMigravaDatabaseInfo& info, RuleServiceState& state, RuleBodyMap& bodies);
// Text, date, number-base, parameter-renaming, script-text and COBOL layout functions.
void AddTextOperationBodies(CMigravaDatabaseInfo& info, RuleBodyMap& bodies);
// Object ids by name and back, the identifier registry, cached objects, table and column options.
void AddObjectIdentityBodies(CMigravaDatabaseInfo& info, RuleBodyMap& bodies);
// Query texts converted by a child Migrava run, in batches or one at once.
void AddQueryConversionBodies(CMigravaDatabaseInfo& info, RuleBodyMap& bodies);
