// Lexer tables: patterns to an NFA, subset construction per start state (plain and at line
// start), match lists with trailing-context marks, and comb packing with default states.
#include "Grammarc.h"

#include <algorithm>
#include <map>
#include <set>

namespace grammarc
{
namespace
{

// Turns the lexer rules into the scanner's packed tables. BuildLexer lays the pattern of each rule
// that is not an end-of-input rule into one shared NFA, then derives DFA states as sorted sets of
// NFA nodes, numbering them in the order they are found. From those sets come the match lists, and
// from the 256-entry rows the comb-packed transitions. One number ties the stages together: rule
// index plus one is the action, stored in accept nodes, negated in marks, and used as index into
// the backup and action tables. Action 0 therefore means none, and an earlier rule wins by having
// the lower number.
struct NfaNode
{
    std::vector<int> eps;
    CharSet chars;
    // -1 means no byte edge, and chars is then ignored. A node has room for a single byte edge, so
    // branching on different bytes goes through eps to several nodes.
    int next = -1;
    int accept = 0; // action number accepted here
    int mark = 0;   // action whose head ends here (trailing context)
};

// All patterns share this one node array. Nodes refer to each other by index because Add may
// reallocate the vector, which would leave a pointer or reference dangling.
struct Nfa
{
    std::vector<NfaNode> nodes;
    int Add()
    {
        nodes.emplace_back();
        return static_cast<int>(nodes.size()) - 1;
    }

    // Builds a fragment; answers (start, end).
    std::pair<int, int> Build(const Regex& r)
    {
        // Fragments are joined by adding eps edges to an end node, so a caller may extend the
        // returned end freely. Subtrees are built recursively, and building the same subtree again
        // yields fresh nodes.
        switch (r.kind)
        {
        case Regex::Empty:
        {
            // Start and end are the same node, so whatever is attached to it is reached without
            // consuming a byte.
            const int s = Add();
            return {s, s};
        }
        case Regex::Chars:
        {
            const int s = Add(), e = Add();
            nodes[s].chars = r.chars;
            nodes[s].next = e;
            return {s, e};
        }
        case Regex::Concat:
        {
            // Needs at least one item; the loop then hooks the start of each later item to the end
            // reached so far.
            auto first = Build(*r.items[0]);
            int end = first.second;
            for (size_t i = 1; i < r.items.size(); ++i)
            {
                auto f = Build(*r.items[i]);
                nodes[end].eps.push_back(f.first);
                end = f.second;
            }
            return {first.first, end};
        }
        case Regex::Alt:
        {
            // Takes exactly two branches: a choice of three must arrive as nested Alt nodes.
            const int s = Add();
            auto a = Build(*r.items[0]);
            auto b = Build(*r.items[1]);
            const int e = Add();
            nodes[s].eps = {a.first, b.first};
            nodes[a.second].eps.push_back(e);
            nodes[b.second].eps.push_back(e);
            return {s, e};
        }
        case Regex::Star:
        case Regex::Plus:
        case Regex::Opt:
        {
            // One shape serves three operators. The edge from s to e skips the body and is left
            // out for Plus; the edge from the body's end back to its start repeats it and is left
            // out for Opt.
            const int s = Add();
            auto a = Build(*r.items[0]);
            const int e = Add();
            nodes[s].eps.push_back(a.first);
            if (r.kind != Regex::Plus)
                nodes[s].eps.push_back(e);
            nodes[a.second].eps.push_back(e);
            if (r.kind != Regex::Opt)
                nodes[a.second].eps.push_back(a.first);
            return {s, e};
        }
        case Regex::Until:
            return BuildUntil(r.text);
        case Regex::Repeat:
        {
            // Copies of the body are laid in a row, since an NFA cannot count. For min 2 and max 4
            // there are two mandatory copies, then two optional ones, with an exit to e before
            // each optional copy and after the last.
            const int s = Add();
            int end = s;
            for (int i = 0; i < r.min; ++i)
            {
                auto f = Build(*r.items[0]);
                nodes[end].eps.push_back(f.first);
                end = f.second;
            }
            if (r.max < 0)
            {
                Regex star;
                star.kind = Regex::Star;
                // No upper bound: the mandatory copies are followed by a starred one, so min 2
                // gives two copies and then any number more.
                auto f = BuildStarOf(*r.items[0]);
                nodes[end].eps.push_back(f.first);
                end = f.second;
            }
            else
            {
                const int e = Add();
                for (int i = r.min; i < r.max; ++i)
                {
                    // Leaving before this copy is what makes it optional. With max equal to min
                    // the loop does not run and only the final edge to e remains.
                    nodes[end].eps.push_back(e);
                    auto f = Build(*r.items[0]);
                    nodes[end].eps.push_back(f.first);
                    end = f.second;
                }
                nodes[end].eps.push_back(e);
                end = e;
            }
            return {s, end};
        }
        }
        // Reached only for a kind outside the enum. The two nodes are not connected, so such a
        // fragment matches nothing.
        return {Add(), Add()};
    }

    // The matching automaton of a text (as Knuth-Morris-Pratt's): state q has read the text's
    // first q bytes as the longest suffix of the input; the last state ends the fragment.
    std::pair<int, int> BuildUntil(const std::string& text)
    {
        const size_t m = text.size();
        // fail[n] is the length of the longest proper prefix of the text that also ends its first
        // n bytes. For "aab" it is 0, 0, 1, 0: after "aa" one "a" can still begin a new
        // occurrence.
        std::vector<size_t> fail(m + 1, 0);
        for (size_t i = 1, k = 0; i < m; ++i)
        {
            while (k > 0 && text[i] != text[k])
                k = fail[k];
            if (text[i] == text[k])
                ++k;
            fail[i + 1] = k;
        }
        std::vector<int> state(m + 1);
        for (size_t q = 0; q <= m; ++q)
            state[q] = Add();
        // The last state gets no outgoing edges, so the fragment stops at the first occurrence
        // instead of running on to a later one.
        for (size_t q = 0; q < m; ++q)
        {
            // Bytes leading to the same state share one edge node, so state q adds at most q + 2
            // nodes instead of 256.
            std::map<size_t, CharSet> byTarget;
            for (int c = 0; c < 256; ++c)
            {
                size_t k = q;
                // The cast matters where char is signed: bytes from 128 up would be negative and
                // never equal c.
                while (k > 0 && static_cast<unsigned char>(text[k]) != c)
                    k = fail[k];
                if (static_cast<unsigned char>(text[k]) == c)
                    ++k;
                byTarget[k].set(static_cast<size_t>(c));
            }
            for (const auto& kv : byTarget)
            {
                const int edge = Add();
                nodes[static_cast<size_t>(edge)].chars = kv.second;
                nodes[static_cast<size_t>(edge)].next = state[kv.first];
                nodes[static_cast<size_t>(state[q])].eps.push_back(edge);
            }
        }
        return {state[0], state[m]};
    }

    // Same wiring as the Star case, but working on a borrowed subtree: Regex owns its items
    // through unique_ptr, so the body cannot simply be copied into a new Star node.
    std::pair<int, int> BuildStarOf(const Regex& inner)
    {
        const int s = Add();
        auto a = Build(inner);
        const int e = Add();
        nodes[s].eps = {a.first, e};
        nodes[a.second].eps.push_back(e);
        nodes[a.second].eps.push_back(a.first);
        return {s, e};
    }

    // Collects the nodes reachable over eps edges, the given ones included. Nodes are flagged when
    // pushed, so eps cycles from repeated bodies end and no node appears twice. The result is
    // sorted because BuildLexer uses it as a map key, where equal sets must compare equal.
    std::vector<int> Closure(std::vector<int> set) const
    {
        std::vector<char> in(nodes.size(), 0);
        std::vector<int> stack;
        for (int n : set)
            if (!in[static_cast<size_t>(n)])
            {
                in[static_cast<size_t>(n)] = 1;
                stack.push_back(n);
            }
        std::vector<int> result;
        while (!stack.empty())
        {
            const int n = stack.back();
            stack.pop_back();
            result.push_back(n);
            for (int m : nodes[static_cast<size_t>(n)].eps)
                if (!in[static_cast<size_t>(m)])
                {
                    in[static_cast<size_t>(m)] = 1;
                    stack.push_back(m);
                }
        }
        std::sort(result.begin(), result.end());
        return result;
    }
};

// Decides from the tree alone whether a pattern can match without consuming a byte. A Repeat with
// a positive min still can if its body can: three copies of an optional item may all be absent.
bool MatchesEmpty(const Regex& r)
{
    switch (r.kind)
    {
    case Regex::Empty:
    case Regex::Star:
    case Regex::Opt:
        return true;
    case Regex::Chars:
    case Regex::Until:
        return false;
    case Regex::Plus:
        return MatchesEmpty(*r.items[0]);
    case Regex::Repeat:
        return r.min == 0 || MatchesEmpty(*r.items[0]);
    case Regex::Concat:
        for (const auto& i : r.items)
            if (!MatchesEmpty(*i))
                return false;
        return true;
    case Regex::Alt:
        return MatchesEmpty(*r.items[0]) || MatchesEmpty(*r.items[1]);
    }
    return false;
}

// Comb packer shared by the transition rows.
struct Comb
{
    // The entry of a state for byte c lies at slot base + c, and check names the owning state.
    // Rows may interleave, because a slot with another owner does not count for this state.
    std::vector<std::pair<int32_t, int32_t>> slots; // next, check (-1 free)
    size_t firstFree = 0;

    // Finds the lowest base, from firstFree on, at which all entries land in free slots, and
    // claims them. Entries must be sorted by byte, as the first is taken for the lowest. The
    // search ends at the latest when the row lies beyond the used slots.
    int32_t Place(const std::vector<std::pair<int, int>>& entries, int owner, bool avoidZeroBase)
    {
        if (entries.empty())
            return 0;
        const int lo = entries.front().first;
        // Slots below firstFree are all taken, so the lowest entry cannot go there. With firstFree
        // 10 and entries for bytes 97 and 99, base starts at -87 and tries slots 10 and 12; a
        // negative base is normal.
        long base = static_cast<long>(firstFree) - lo;
        if (base < -lo)
            base = -lo;
        for (;; ++base)
        {
            // Default 0 together with base 0 marks a state without transitions, so a row packed
            // without a default must not get base 0.
            if (avoidZeroBase && base == 0)
                continue;
            bool fits = true;
            for (const auto& e : entries)
            {
                const size_t i = static_cast<size_t>(e.first + base);
                if (i < slots.size() && slots[i].second != -1)
                {
                    fits = false;
                    break;
                }
            }
            if (fits)
                break;
        }
        for (const auto& e : entries)
        {
            const size_t i = static_cast<size_t>(e.first + base);
            if (i >= slots.size())
                slots.resize(i + 1, {0, -1});
            slots[i] = {e.second, owner};
        }
        while (firstFree < slots.size() && slots[firstFree].second != -1)
            ++firstFree;
        return static_cast<int32_t>(base);
    }
};

} // namespace

// Fills the tables and answers whether diag holds no errors. The count is that of the whole diag,
// so an error recorded before the call also gives false. Rules that are not end-of-input rules
// must have a head, which is dereferenced unchecked.
bool BuildLexer(const Grammar& g, LexerTables& t, Diagnostics& diag)
{
    const size_t stateCount = g.startStates.size();
    Nfa nfa;
    std::vector<int> ruleStart(g.lexerRules.size(), -1);
    std::map<int, int> eofAction; // start-state index -> action
    for (size_t r = 0; r < g.lexerRules.size(); ++r)
    {
        const LexerRule& rule = g.lexerRules[r];
        const int action = static_cast<int>(r) + 1;
        const std::string where = rule.file + ":" + std::to_string(rule.line);
        if (rule.eof)
        {
            // End-of-input rules build no nodes; their ruleStart stays -1 and they are left out of
            // the start sets below.
            for (int s : rule.states)
            {
                if (eofAction.count(s))
                    diag.Warning(where, "end-of-input action for " + g.startStates[static_cast<size_t>(s)] +
                                            " never runs: an earlier one wins");
                else
                    eofAction[s] = action;
            }
            continue;
        }
        // Building goes on after the error, so problems in later rules are reported in the same
        // run.
        if (rule.trail && MatchesEmpty(*rule.head))
            diag.Error(where, "the text before the trailing context can be empty; such a token would "
                              "consume nothing");
        else if (MatchesEmpty(*rule.head) && (!rule.trail || MatchesEmpty(*rule.trail)))
            diag.Warning(where, "pattern matches the empty text; the empty match never runs");
        auto head = nfa.Build(*rule.head);
        int end = head.second;
        if (rule.trail)
        {
            // The mark sits between head and trail, so a DFA state containing it tells that the
            // head of this rule may end at that point.
            const int mark = nfa.Add();
            nfa.nodes[static_cast<size_t>(end)].eps.push_back(mark);
            nfa.nodes[static_cast<size_t>(mark)].mark = action;
            auto trail = nfa.Build(*rule.trail);
            nfa.nodes[static_cast<size_t>(mark)].eps.push_back(trail.first);
            end = trail.second;
        }
        const int acc = nfa.Add();
        nfa.nodes[static_cast<size_t>(end)].eps.push_back(acc);
        nfa.nodes[static_cast<size_t>(acc)].accept = action;
        ruleStart[r] = head.first;
    }

    // DFA: state 0 dead, then two start states per start condition, then the rest.
    std::vector<std::vector<int>> sets(1);
    for (size_t s = 0; s < stateCount; ++s)
        for (int bol = 0; bol < 2; ++bol)
        {
            std::vector<int> starts;
            for (size_t r = 0; r < g.lexerRules.size(); ++r)
            {
                const LexerRule& rule = g.lexerRules[r];
                // A rule anchored at the line start joins only the second set of each pair; the
                // other rules join both.
                if (rule.eof || (rule.bol && !bol))
                    continue;
                if (std::find(rule.states.begin(), rule.states.end(), static_cast<int>(s)) !=
                    rule.states.end())
                    starts.push_back(ruleStart[r]);
            }
            // Start condition s gets DFA states 1 + 2s and, at line start, 2 + 2s. Two conditions
            // occupy states 1 to 4, and the rest begin at 5.
            sets.push_back(nfa.Closure(starts));
        }
    // The start sets are not entered here. If input leads back to an equal set, it becomes a new
    // state with its own match, while the start states keep their match for end-of-input actions.
    std::map<std::vector<int>, int> index;
    std::vector<std::vector<int32_t>> rows;
    // The body appends newly found sets, so the loop runs until no new one turns up. rows grows in
    // step: rows[d] belongs to sets[d].
    for (size_t d = 0; d < sets.size(); ++d)
    {
        std::vector<int32_t> row(256, 0);
        if (d != 0)
        {
            std::vector<std::vector<int>> targets(256);
            for (int n : sets[d])
            {
                const NfaNode& node = nfa.nodes[static_cast<size_t>(n)];
                if (node.next < 0)
                    continue;
                for (int c = 0; c < 256; ++c)
                    if (node.chars.test(static_cast<size_t>(c)))
                        targets[static_cast<size_t>(c)].push_back(node.next);
            }
            // Saves closures within one state: bytes with the same raw target list, such as all
            // letters of an identifier, need one Closure call. The index above compares closures
            // across states instead.
            std::map<std::vector<int>, int> cache;
            for (int c = 0; c < 256; ++c)
            {
                auto& tg = targets[static_cast<size_t>(c)];
                if (tg.empty())
                    continue;
                // Targets arrive in the order of their source nodes, possibly repeated; sorting
                // and removing duplicates makes equal lists equal keys.
                std::sort(tg.begin(), tg.end());
                tg.erase(std::unique(tg.begin(), tg.end()), tg.end());
                auto cached = cache.find(tg);
                if (cached != cache.end())
                {
                    row[static_cast<size_t>(c)] = cached->second;
                    continue;
                }
                std::vector<int> closure = nfa.Closure(tg);
                auto it = index.find(closure);
                int target;
                if (it != index.end())
                    target = it->second;
                else
                {
                    target = static_cast<int>(sets.size());
                    index.emplace(closure, target);
                    sets.push_back(std::move(closure));
                }
                cache.emplace(tg, target);
                row[static_cast<size_t>(c)] = target;
            }
        }
        rows.push_back(std::move(row));
    }
    // Nothing has been written to the tables at this point, so this return leaves them as they
    // were passed in.
    if (sets.size() > 200000)
    {
        diag.Error("lexer", "the DFA has too many states");
        return false;
    }

    // Match lists.
    t.match = {0};
    std::map<std::vector<int32_t>, int32_t> lists;
    std::vector<int32_t> matchOf(sets.size(), 0);
    std::vector<char> runs(g.lexerRules.size() + 1, 0);
    // The dead state and start states are skipped: an empty match would consume nothing, so an
    // accept node in a start set is not recorded.
    for (size_t d = 1 + 2 * stateCount; d < sets.size(); ++d)
    {
        std::vector<int32_t> accepts, marks;
        for (int n : sets[d])
        {
            const NfaNode& node = nfa.nodes[static_cast<size_t>(n)];
            if (node.accept)
                accepts.push_back(node.accept);
            if (node.mark)
                marks.push_back(-node.mark);
        }
        std::sort(accepts.begin(), accepts.end());
        // Marks are negative, so descending order puts the lowest action first, as with the
        // accepts.
        std::sort(marks.begin(), marks.end(), std::greater<int32_t>());
        // Only the first accept counts as running, because the earliest rule wins; a rule that is
        // never first in any state gets the warning below.
        if (!accepts.empty())
            runs[static_cast<size_t>(accepts[0])] = 1;
        if (accepts.size() == 1 && marks.empty())
        {
            matchOf[d] = accepts[0];
            continue;
        }
        if (accepts.empty() && marks.empty())
            continue;
        // Accepts come first, then marks, then a closing 0. Accepts 3 and 5 with a mark of rule 2
        // give 3, 5, -2, 0; as the first list it starts at offset 1 and matchOf becomes -1. Equal
        // lists are stored once.
        std::vector<int32_t> list = accepts;
        list.insert(list.end(), marks.begin(), marks.end());
        auto it = lists.find(list);
        if (it == lists.end())
        {
            const int32_t at = static_cast<int32_t>(t.match.size());
            t.match.insert(t.match.end(), list.begin(), list.end());
            t.match.push_back(0);
            it = lists.emplace(list, at).first;
        }
        matchOf[d] = -it->second;
    }
    for (const auto& e : eofAction)
    {
        // Both start states of the condition take the action, so it applies at line start and
        // elsewhere alike.
        matchOf[static_cast<size_t>(1 + 2 * e.first)] = e.second;
        matchOf[static_cast<size_t>(2 + 2 * e.first)] = e.second;
    }
    for (size_t r = 0; r < g.lexerRules.size(); ++r)
    {
        const LexerRule& rule = g.lexerRules[r];
        // End-of-input rules have their own warning above, and the catch-all rule may well be
        // covered entirely by the grammar's rules.
        if (!rule.eof && !rule.implicit && !runs[r + 1])
            diag.Warning(rule.file + ":" + std::to_string(rule.line),
                         "this rule can never be matched: earlier rules match all of its texts");
    }

    // Packing: each row explicitly, against a negative default (one common target) or against
    // an earlier state whose row is similar, whichever needs the fewest entries.
    Comb comb;
    t.state.assign(sets.size(), {0, 0, 0});
    std::map<int, std::vector<int>> byCommon; // most common target -> packed states
    for (size_t d = 0; d < sets.size(); ++d)
    {
        const std::vector<int32_t>& row = rows[d];
        // Set before the early exit below, so a state without transitions still keeps its match.
        t.state[d][2] = matchOf[d];
        std::map<int, int> counts;
        int nonzero = 0;
        for (int c = 0; c < 256; ++c)
            if (row[static_cast<size_t>(c)] != 0)
            {
                ++counts[row[static_cast<size_t>(c)]];
                ++nonzero;
            }
        if (nonzero == 0)
            continue; // def 0, base 0: the scanner stops here
        // Dead bytes were not counted, so common is at least 1 and its negation cannot be confused
        // with default 0. On a tie the lowest state number wins.
        int common = 0, commonCount = 0;
        for (const auto& kv : counts)
            if (kv.second > commonCount)
            {
                common = kv.first;
                commonCount = kv.second;
            }
        int bestDef = 0;
        int bestCost = nonzero;
        // With a default target, all other bytes need entries, dead ones included. If 254 bytes go
        // to state 7 and two elsewhere, explicit packing costs 256 entries and default -7 costs 2.
        if (256 - commonCount < bestCost)
        {
            bestDef = -common;
            bestCost = 256 - commonCount;
        }
        auto& bucket = byCommon[common];
        // Compares with at most the 48 latest states sharing the common target, which bounds the
        // work per state on large automata.
        const size_t from = bucket.size() > 48 ? bucket.size() - 48 : 0;
        for (size_t k = from; k < bucket.size(); ++k)
        {
            const std::vector<int32_t>& other = rows[static_cast<size_t>(bucket[k])];
            int cost = 0;
            // Counts differing bytes and gives up once the best cost is reached, since only a
            // strictly cheaper row replaces the choice.
            for (int c = 0; c < 256 && cost < bestCost; ++c)
                cost += row[static_cast<size_t>(c)] != other[static_cast<size_t>(c)];
            if (cost < bestCost)
            {
                bestCost = cost;
                bestDef = bucket[k];
            }
        }
        std::vector<std::pair<int, int>> entries;
        for (int c = 0; c < 256; ++c)
        {
            const int target = row[static_cast<size_t>(c)];
            int fallback = 0;
            if (bestDef < 0)
                fallback = -bestDef;
            else if (bestDef > 0)
                fallback = rows[static_cast<size_t>(bestDef)][static_cast<size_t>(c)];
            // A dead byte gets an explicit entry with target 0 where the fallback is not 0;
            // otherwise the default would let the scan continue. A row equal to its fallback has
            // no entries and takes base 0, which is fine beside a nonzero default.
            if (target != fallback)
                entries.emplace_back(c, target);
        }
        t.state[d][0] = bestDef;
        t.state[d][1] = comb.Place(entries, static_cast<int>(d), bestDef == 0);
        if (t.state[d][0] == 0 && t.state[d][1] == 0)
            t.state[d][1] = 1; // a state with transitions must not look final
        // Only packed states that are not start states serve as defaults. A positive default
        // therefore names a lower state, and chains of defaults come to an end.
        if (d > 2 * stateCount)
            bucket.push_back(static_cast<int>(d));
    }
    t.transition = comb.slots;
    // Keeps one free slot in the table when no state has a transition.
    if (t.transition.empty())
        t.transition.push_back({0, -1});

    t.backup.assign(g.lexerRules.size() + 1, 0);
    for (size_t r = 0; r < g.lexerRules.size(); ++r)
    {
        // Flags actions whose rule has a trailing context, the same ones that appear as marks in
        // the match lists.
        if (g.lexerRules[r].trail)
            t.backup[r + 1] = 1;
        t.actions[static_cast<int>(r) + 1] = g.lexerRules[r].action;
    }
    // The value is twice the condition's index; adding 1 gives its DFA start state, adding 2 the
    // one at line start. The second condition gets 2, hence states 3 and 4.
    for (size_t s = 0; s < stateCount; ++s)
        t.defines[g.startStates[s]] = static_cast<int32_t>(2 * s);
    return diag.errors == 0;
}

} // namespace grammarc
