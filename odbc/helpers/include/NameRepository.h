// The names a normaliser has produced on one side of a migration, keyed by their container chain,
// and the naming model of that side's product: which kinds contain which, which share a namespace.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DbmsDescriptor.h"

// A produced name and the OR-ed reasons it differs from its source.
struct NormalizedNameEntry
{
    NormalizedNameEntry() = default;
    NormalizedNameEntry(std::string name, int flags) : name(std::move(name)), flags(flags) {}

    std::string name;
    int flags = 0;
    // In the target's registry: the source object the name was given to (its kinds and parts),
    // empty when not known.
    std::vector<std::string> owner;
};

// Which kinds a kind can be qualified by.
class CDatabaseStructure
{
public:
    void AddRelation(int container, int contained);
    std::set<int> FindRelations(int kind) const;
    // Every container chain of a kind, outermost first.
    std::vector<std::vector<int>> FindPaths(int kind) const;
    void Reset();

protected:
    std::map<int, std::set<int>> relations;

private:
    // FindPaths' answers, until the relations change.
    mutable std::map<int, std::vector<std::vector<int>>> paths;
};

class Repositary2 : public CDatabaseStructure
{
public:
    // Rebuilds the naming model of the product, as the run's source or target, and forgets every
    // registered name.
    void Init(const DB_VERSION_INFO& version, int quotedCase, bool asTarget);
    // The first naming group holding the kind; empty when none does.
    std::set<int> GetGroup(int kind) const;
    std::vector<int> FindBestPath(std::vector<int> kinds) const;
    bool GetValidKey(std::vector<int> kinds, std::vector<std::string> parts, std::string& key) const;
    bool SetObject(std::vector<int> kinds, std::vector<std::string> parts, const NormalizedNameEntry& entry);
    bool GetObject(std::vector<int> kinds, std::vector<std::string> parts, NormalizedNameEntry& entry) const;
    // Erases every key holding the marker of the kind.
    void RemoveKindIdentifiers(int kind);
    // The kind a name of the same group was found under; -1 none, 0 for unequal or empty lists.
    int GetObjectType(std::vector<int> kinds, std::vector<std::string> parts,
                      NormalizedNameEntry& entry) const;

    // Project-only: GetObject that also meets a name of the group registered as one of the name's
    // own containers (an index named like a table where both share a namespace).
    bool FindClash(std::vector<int> kinds, std::vector<std::string> parts, NormalizedNameEntry& entry) const;
    // Project-only: the keys FindClash looks the name up under, in its order.
    std::vector<std::string> ClashKeys(std::vector<int> kinds, const std::vector<std::string>& parts) const;

    void SetIdentifierCase(int identifierCase)
    {
        this->identifierCase = identifierCase;
        ++generation;
    }
    int GetIdentifierCase() const { return identifierCase; }
    int GetQuotedIdentifierCase() const { return quotedIdentifierCase; }
    const std::map<std::string, NormalizedNameEntry>& GetObjects() const { return objects; }
    // Changes whenever a registered name may have been dropped or handed to another owner (or the
    // keys are made anew); only new names leave it as it is.
    uint64_t GetGeneration() const { return generation; }

private:
    // The kind of the group and the key a name is looked up under, for each kind of its group.
    std::vector<std::pair<int, std::string>>
    LookupKeys(std::vector<int> kinds, const std::vector<std::string>& parts, bool acrossContainers) const;
    int Find(std::vector<int> kinds, const std::vector<std::string>& parts, NormalizedNameEntry& entry,
             bool acrossContainers) const;

    std::vector<std::set<int>> groups;
    std::map<std::string, NormalizedNameEntry> objects;
    int quotedIdentifierCase = 3;
    int identifierCase = 3;
    uint64_t generation = 0;
};
