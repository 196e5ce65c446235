// Naming models per product and the registry of produced names.
#include "NameRepository.h"

#include <cstdio>

#include "IdentifierRules.h"
#include "MVDBModule.h"

namespace
{

// Keeps a registry of names under text keys that spell out each object's containers, and finds
// names that share a namespace. Init must run first: it picks a NamingModel for the product, turns
// its lists into container relations and keeps its groups. SetObject then builds a key from the
// chain of containers that FindPaths derives and FindBestPath selects. The lookups build the same
// kind of key once for each kind in the group of the wanted kind, so a name is also found under
// another kind. The generation counter marks changes that can make earlier answers stale.
struct NamingModel
{
    // Kinds that get 33 as a container. The order within this list and the next has no effect,
    // because the relations are kept in sets.
    std::vector<int> inSchema;
    std::vector<int> inTable;
    // When true, kind 17 has 12 as a second container besides 0, which gives it two possible
    // chains.
    bool udtHoldsColumns;
    // Sets of kinds whose names must differ from each other. The order matters where a kind is in
    // several sets, as GetGroup takes the first.
    std::vector<std::set<int>> groups;
};

const std::vector<int> kTableMembers = {32, 17, 18, 19, 20, 22, 21, 23, 24, 25};
const std::set<int> kMemberGroup = {17, 18, 19, 20, 21, 22, 23, 24, 25, 36, 39};

// Chooses by the primary product number. The subtype matters only for 3, and asTarget only for 4.
NamingModel ModelOf(const DB_VERSION_INFO& version, bool asTarget)
{
    const int id = version.primary.DbmsType;
    const int sub = version.primary.SubType;
    switch (id)
    {
    case 0:
    case 10:
    case 30:
        return {{3, 0, 1, 2, 6, 8, 7, 9, 4, 5, 32, 12},
                {17, 18, 19, 20, 22, 21, 23, 24, 25},
                true,
                {{37}, {0, 1, 2, 3, 4, 5, 6, 7, 9, 33}, {12}, {8}, {32}, kMemberGroup, {34}}};
    case 1:
        return {{0, 1, 2, 6, 8, 7, 9, 4, 5, 32, 21, 3, 15, 16, 12},
                {17, 18, 19, 20, 22, 24, 25},
                true,
                {{33},
                 {21, 23, 32},
                 {37},
                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12},
                 {17, 18, 19, 20, 22, 24, 25, 36, 39},
                 {34}}};
    case 2:
        return {{0, 1, 2, 6, 8, 7, 9, 4, 5, 10, 11, 22, 3, 12, 21},
                {17, 18, 19, 20, 24, 25, 32, 23},
                false,
                {{37},
                 {33},
                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 21, 22, 23},
                 {32},
                 {17, 18, 19, 20, 24, 25, 36, 39},
                 {34}}};
    case 3:
        if (sub == 2 || sub == 3)
            return {{0, 1, 2, 6, 8, 7, 9, 4, 5, 10},
                    kTableMembers,
                    false,
                    {{33},
                     {0, 2},
                     {37},
                     {1, 4, 5, 6, 7, 8, 9, 10},
                     {32},
                     {22, 23},
                     {17, 18, 19, 20, 21, 24, 25, 36, 39},
                     {34}}};
        // Other subtypes of 3 leave the switch here and get the default model at the end.
        break;
    case 4:
        // Tables and views share a namespace; procedures, functions and triggers each have one.
        // A name made for MySQL keeps a table's keys, indexes and checks apart from its columns (an
        // index "city" on the column city). Read from MySQL, a check or key named like a column
        // stays in the columns' group, so that it takes the column's target name instead of
        // pushing the column aside where the target holds both in one group.
        {
            NamingModel mysql{{0, 1, 2, 6, 8, 7, 9, 4, 5, 10, 22, 23},
                              {32, 17, 18, 19, 20, 21, 24, 25},
                              false,
                              {{33}, {37}, {6}, {7}, {8}, {0, 1, 2, 4, 5, 9, 10}, {32}, {22, 23}}};
            if (asTarget)
            {
                mysql.groups.push_back({17, 18, 19, 20, 36, 39});
                mysql.groups.push_back({21, 24, 25});
            }
            else
                mysql.groups.push_back({17, 18, 19, 20, 21, 24, 25, 36, 39});
            mysql.groups.push_back({34});
            return mysql;
        }
    case 35:
        return {{0, 1, 2, 6, 8, 7, 9, 4, 5, 10, 22, 23},
                {32, 17, 18, 19, 20, 21, 24, 25},
                false,
                {{33},
                 {37},
                 {0, 1, 2, 4, 5, 6, 7, 8, 9, 10},
                 {32},
                 {22, 23},
                 {17, 18, 19, 20, 21, 24, 25, 36, 39},
                 {34}}};
    case 5:
        // With no kinds under 33, the key of a kind 0 object holds only its own marker and name; a
        // schema passed by the caller is dropped.
        return {{},
                kTableMembers,
                false,
                {{33},
                 {37},
                 {0, 1, 2, 4, 5, 6, 7, 8, 9},
                 {17, 18, 19, 20, 21, 22, 23, 24, 25, 32, 36, 39},
                 {34}}};
    case 6:
        return {{0, 1, 2, 6, 8, 7, 9, 4, 5, 10, 3},
                kTableMembers,
                false,
                {{33}, {0, 2, 3}, {6, 7}, {8}, {37}, {1, 4, 5, 9, 10}, {32}, kMemberGroup, {34}}};
    case 7:
    case 8:
    case 9:
    case 32:
        // A primary key or unique constraint is an index, named among the schema's relations as
        // the indexes are: two tables brought into one schema keep theirs apart.
        return {{0, 1, 2, 6, 9, 7, 4, 5, 32, 12, 21, 24},
                {17, 18, 19, 20, 22, 23, 25},
                true,
                {{33},
                 {8},
                 {7},
                 {37},
                 {6, 7},
                 {0, 1, 2, 4, 5, 8, 9, 12, 32, 21, 24},
                 {17, 18, 19, 20, 22, 23, 25, 36, 39},
                 {34}}};
    case 17:
        return {{0, 1, 2, 6, 8, 7, 9, 4, 5},
                kTableMembers,
                false,
                {{37}, {33}, {0, 1, 2, 4, 5, 6, 7, 8, 9}, {32}, kMemberGroup, {34}, {38}}};
    case 24:
        return {{0, 1, 2, 6, 8, 7, 9, 4, 5, 10},
                kTableMembers,
                false,
                {{37}, {33}, {9}, {0, 1, 2, 4, 5, 6, 7, 8, 10}, {32}, kMemberGroup, {34}}};
    case 28:
    case 29:
        return {{0, 1, 2, 6, 8, 7, 9, 4, 5, 10, 15, 16},
                kTableMembers,
                false,
                {{33}, {37}, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 15, 16}, {32}, kMemberGroup, {34}}};
    default:
        break;
    }
    return {{0, 1, 2, 6, 8, 7, 9, 4, 5, 10},
            kTableMembers,
            false,
            {{37}, {33}, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10}, {32}, kMemberGroup, {34}}};
}

// The separators on both sides keep numbers apart: the marker of 3 does not occur inside that of
// 33. It holds no letters, so upper-casing a key leaves the markers searchable.
std::string KindMarker(int kind)
{
    char text[32];
    std::snprintf(text, sizeof text, "_/%d/_", kind);
    return text;
}

} // namespace

void CDatabaseStructure::AddRelation(int container, int contained)
{
    MV_PROFILE_SCOPE("CDatabaseStructure::AddRelation");
    relations[contained].insert(container);
    // A new relation can lengthen or add chains of any kind below it, so all cached chains are
    // dropped.
    paths.clear();
}

std::set<int> CDatabaseStructure::FindRelations(int kind) const
{
    MV_PROFILE_SCOPE("CDatabaseStructure::FindRelations");
    const auto found = relations.find(kind);
    return found == relations.end() ? std::set<int>() : found->second;
}

// Lists each chain of containers above a kind, outermost first and without the kind itself. With
// 17 under 0 and 12, and both under 33, the result is {33, 0} and {33, 12}. The relations must not
// form a cycle, or the recursion would not end. Results are cached, so even this const method
// changes state.
std::vector<std::vector<int>> CDatabaseStructure::FindPaths(int kind) const
{
    MV_PROFILE_SCOPE("CDatabaseStructure::FindPaths");
    const auto known = paths.find(kind);
    if (known != paths.end())
        return known->second;
    std::vector<std::vector<int>> chains;
    for (const int container : FindRelations(kind))
    {
        std::vector<std::vector<int>> above = FindPaths(container);
        // A container with nothing above it is the top and starts a chain of its own.
        if (above.empty())
        {
            chains.push_back({container});
            continue;
        }
        for (std::vector<int>& chain : above)
        {
            chain.push_back(container);
            chains.push_back(std::move(chain));
        }
    }
    paths[kind] = chains;
    return chains;
}

void CDatabaseStructure::Reset()
{
    MV_PROFILE_SCOPE("CDatabaseStructure::Reset");
    relations.clear();
    paths.clear();
}

// Sets the registry up for one product and discards the names held so far. The old relations have
// to go first, or containers of the previous product would remain beside the new ones.
void Repositary2::Init(const DB_VERSION_INFO& version, int quotedCase, bool asTarget)
{
    MV_PROFILE_SCOPE("Repositary2::Init");
    Reset();
    groups.clear();
    objects.clear();
    // Raised, not reset, so that a value remembered from before this call no longer matches.
    ++generation;
    quotedIdentifierCase = quotedCase;
    // With 3 here, only a quotedCase of 4 makes GetValidKey ignore case, until identifierCase
    // itself is set to 4.
    identifierCase = 3;
    AddRelation(38, 37);
    for (const int owner : {6, 8, 7, 9, 4, 5})
    {
        AddRelation(owner, 39);
        AddRelation(owner, 36);
    }
    AddRelation(6, 34);
    const NamingModel model = ModelOf(version, asTarget);
    for (const int kind : model.inSchema)
        AddRelation(33, kind);
    for (const int kind : model.inTable)
        AddRelation(0, kind);
    if (model.udtHoldsColumns)
        AddRelation(12, 17);
    groups = model.groups;
}

// The first set holding the kind decides. For product 7, kind 7 gets {7}, while 6 gets {6, 7}. A
// kind in no set gives an empty group, and lookups for it then find nothing.
std::set<int> Repositary2::GetGroup(int kind) const
{
    MV_PROFILE_SCOPE("Repositary2::GetGroup");
    for (const std::set<int>& group : groups)
        if (group.count(kind) != 0)
            return group;
    return {};
}

// Picks the chain that agrees with the given kinds at the most positions. For {33, 12, 17}, the
// chain {33, 0} scores 1 and {33, 12} scores 2, so the second wins. The kinds must come outermost
// first and without gaps, or the positions do not line up.
std::vector<int> Repositary2::FindBestPath(std::vector<int> kinds) const
{
    if (kinds.empty())
        return {};
    const std::vector<std::vector<int>> chains = FindPaths(kinds.back());
    if (chains.empty())
        return {};
    size_t best = 0;
    size_t bestCount = 0;
    for (size_t c = 0; c < chains.size(); ++c)
    {
        size_t count = 0;
        for (size_t p = 0; p < chains[c].size() && p < kinds.size(); ++p)
            if (kinds[p] == chains[c][p])
                ++count;
        // Only a higher count replaces the choice, so a tie, or no agreement at all, leaves the
        // first chain.
        if (count > bestCount)
        {
            best = c;
            bestCount = count;
        }
    }
    return chains[best];
}

// Writes a marker for each link of the chain and then for the kind itself, each followed by its
// name. A container the caller left out keeps its marker with no name: {0, 17} with T and C gives
// _/33/__/0/_T_/17/_C. Given kinds outside the chain are dropped. Storing and looking up both come
// through here, so their keys agree.
bool Repositary2::GetValidKey(std::vector<int> kinds, std::vector<std::string> parts, std::string& key) const
{
    MV_PROFILE_SCOPE("Repositary2::GetValidKey");
    key.clear();
    std::vector<int> chain = FindBestPath(kinds);
    if (!kinds.empty())
        chain.push_back(kinds.back());
    for (const int kind : chain)
    {
        key += KindMarker(kind);
        for (size_t i = 0; i < kinds.size() && i < parts.size(); ++i)
            if (kinds[i] == kind)
            {
                key += parts[i];
                break;
            }
    }
    // Folding the whole key makes names that differ only in case meet in one entry.
    if (quotedIdentifierCase == 4 || identifierCase == 4)
        key = UpperCaseText(key);
    return true;
}

// Adds an entry or replaces the one with the same key. Only lists of different length are refused.
bool Repositary2::SetObject(std::vector<int> kinds, std::vector<std::string> parts,
                            const NormalizedNameEntry& entry)
{
    MV_PROFILE_SCOPE("Repositary2::SetObject");
    if (kinds.size() != parts.size())
        return false;
    std::string key;
    GetValidKey(std::move(kinds), std::move(parts), key);
    const auto [at, added] = objects.try_emplace(key, entry);
    if (!added)
    {
        // A new owner means that an earlier answer for this name no longer holds. Adding a key, or
        // renewing an entry for the same owner, leaves the counter alone.
        if (at->second.owner != entry.owner)
            ++generation;
        at->second = entry;
    }
    return true;
}

// Builds one key for each kind in the group of the last kind, in ascending order of kind. Lists
// that are empty or differ in length, and kinds without a group, give no keys.
std::vector<std::pair<int, std::string>> Repositary2::LookupKeys(std::vector<int> kinds,
                                                                 const std::vector<std::string>& parts,
                                                                 bool acrossContainers) const
{
    std::vector<std::pair<int, std::string>> keys;
    if (kinds.empty() || kinds.size() != parts.size())
        return keys;
    const std::set<int> group = GetGroup(kinds.back());
    // Saved because the loop overwrites kinds.back().
    const int own = kinds.back();
    for (const int g : group)
    {
        size_t container = kinds.size();
        for (size_t i = 0; i + 1 < kinds.size(); ++i)
            if (kinds[i] == g)
                container = i;
        std::string key;
        if (container < kinds.size())
        {
            // A kind that also qualifies the name (an index under its table, where indexes and
            // tables share a namespace): the name is looked up as that kind in the container's
            // place. Schemas keep to their own.
            if (!acrossContainers || g == 33 || own == 33)
                continue;
            std::vector<int> asContainer(kinds.begin(), kinds.begin() + container);
            std::vector<std::string> partsAsContainer(parts.begin(), parts.begin() + container);
            asContainer.push_back(g);
            partsAsContainer.push_back(parts.back());
            GetValidKey(asContainer, partsAsContainer, key);
        }
        else
        {
            kinds.back() = g;
            GetValidKey(kinds, parts, key);
        }
        keys.emplace_back(g, std::move(key));
    }
    return keys;
}

// Gives the keys that FindClash tries, in the same order, without looking at the stored names.
std::vector<std::string> Repositary2::ClashKeys(std::vector<int> kinds,
                                                const std::vector<std::string>& parts) const
{
    std::vector<std::string> keys;
    for (auto& [kind, key] : LookupKeys(std::move(kinds), parts, true))
        keys.push_back(std::move(key));
    return keys;
}

// Returns the kind under which the name is stored, the lowest one if several match, or -1 if none
// does. entry is written only on a match.
int Repositary2::Find(std::vector<int> kinds, const std::vector<std::string>& parts,
                      NormalizedNameEntry& entry, bool acrossContainers) const
{
    if (kinds.empty() || kinds.size() != parts.size())
        return 0;
    for (const auto& [kind, key] : LookupKeys(std::move(kinds), parts, acrossContainers))
    {
        const auto found = objects.find(key);
        if (found != objects.end())
        {
            entry = found->second;
            return kind;
        }
    }
    return -1;
}

bool Repositary2::GetObject(std::vector<int> kinds, std::vector<std::string> parts,
                            NormalizedNameEntry& entry) const
{
    MV_PROFILE_SCOPE("Repositary2::GetObject");
    // The check cannot be left to Find, which answers 0 for such input; the test for >= 0 below
    // would take that as a match.
    if (kinds.empty() || kinds.size() != parts.size())
        return false;
    return Find(std::move(kinds), parts, entry, false) >= 0;
}

bool Repositary2::FindClash(std::vector<int> kinds, std::vector<std::string> parts,
                            NormalizedNameEntry& entry) const
{
    MV_PROFILE_SCOPE("Repositary2::FindClash");
    if (kinds.empty() || kinds.size() != parts.size())
        return false;
    return Find(std::move(kinds), parts, entry, true) >= 0;
}

// Pass lists of equal, nonzero length: for others the result is 0, which is also the number of a
// kind.
int Repositary2::GetObjectType(std::vector<int> kinds, std::vector<std::string> parts,
                               NormalizedNameEntry& entry) const
{
    MV_PROFILE_SCOPE("Repositary2::GetObjectType");
    return Find(std::move(kinds), parts, entry, false);
}

// Removes the objects of this kind and also everything stored beneath them, because their keys
// carry the marker of the container. For kind 0, the entry _/33/_S_/0/_T_/17/_C goes as well. The
// counter rises even if nothing matched.
void Repositary2::RemoveKindIdentifiers(int kind)
{
    const std::string marker = KindMarker(kind);
    ++generation;
    // erase returns the next valid position, so the iterator is advanced here only when the entry
    // stays.
    for (auto it = objects.begin(); it != objects.end();)
        it = it->first.find(marker) != std::string::npos ? objects.erase(it) : std::next(it);
}
