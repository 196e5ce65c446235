// Database objects as XML for the rules: the object list of a kind, one object's body, and every
// object of a name with its schema (and a routine's parameters).
#pragma once

#include <functional>
#include <memory>
#include <string>

class IMVDBDatabaseInfo2;

// What the object functions read through a database info's session: the builder's object list
// and the query set's routine-parameter query.
class IRuleObjectSource
{
public:
    virtual ~IRuleObjectSource() = default;
    // The objects of a kind matching schema and name patterns: mode 1 the list, mode 0 each object
    // with its body; 0, negative or 300 (kind not supported).
    virtual int GetObjectsXmlByKind(int kind, std::string& out, int mode, const std::string& schema,
                                    const std::string& name) = 0;
    // The parameter query of a function or procedure (query set entry 16); empty when none.
    virtual std::string GetRoutineParamsQuery(const std::string& schema, const std::string& name) = 0;
};

// Gives the object source of a database info's session; nullptr when the info has no session.
// The default reads a live session with the DatabaseInfo builder; nullptr restores it.
using RuleObjectSourceFactory = std::function<std::unique_ptr<IRuleObjectSource>(IMVDBDatabaseInfo2*)>;
void SetRuleObjectSourceFactory(RuleObjectSourceFactory factory);

std::string GetObjectXml(const std::string& kindName, const std::string& schema, const std::string& name,
                         IMVDBDatabaseInfo2* info);
std::string GetObjectBodyXml(const std::string& kindName, const std::string& schema, const std::string& name,
                             IMVDBDatabaseInfo2* info);
std::string BuildQualifiedObjectsXml(const std::string& kindName, const std::string& name,
                                     IMVDBDatabaseInfo2* info);
