// Parser tables: LR(0) states, LALR(1) look-aheads by propagation, conflict resolution with
// precedence, default reductions and comb-packed action and goto tables.
#include "Grammarc.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

namespace grammarc
{
namespace
{

// Terminal sets as bit vectors; bit T (terminal count) stands for the propagation marker.
struct TermSet
{
    std::vector<uint64_t> bits;
    // The word count (n + 64) / 64 always leaves room for bit n itself. With n = 63 one word holds
    // bits 0 to 63, and with n = 64 two words are allocated so that bit 64 exists.
    explicit TermSet(size_t n = 0) : bits((n + 64) / 64, 0) {}
    bool Test(size_t i) const { return (bits[i / 64] >> (i % 64)) & 1u; }
    void Set(size_t i) { bits[i / 64] |= uint64_t(1) << (i % 64); }
    void Reset(size_t i) { bits[i / 64] &= ~(uint64_t(1) << (i % 64)); }
    // ORs o into this set and reports whether a bit was new; the fixed-point loops and the
    // Closure1 worklist stop on that result. Both sets must be built for the same n, because o is
    // indexed by this set's word count.
    bool Merge(const TermSet& o)
    {
        bool changed = false;
        for (size_t k = 0; k < bits.size(); ++k)
        {
            const uint64_t v = bits[k] | o.bits[k];
            changed |= v != bits[k];
            bits[k] = v;
        }
        return changed;
    }
};

// A production index with a dot position, where dot = rhs.size() means the whole right side has
// been seen. The order by production and then dot is what kernels are sorted by, and KernelIndex
// searches on it.
struct Item
{
    int prod;
    int dot;
    bool operator<(const Item& o) const { return prod != o.prod ? prod < o.prod : dot < o.dot; }
    bool operator==(const Item& o) const { return prod == o.prod && dot == o.dot; }
};

// One automaton state. The kernel stays sorted and free of duplicates, since it serves as the
// lookup key in BuildLr0, and la[k] belongs to kernel[k].
struct State
{
    std::vector<Item> kernel;
    std::map<int, int> go;   // symbol id -> state
    std::vector<TermSet> la; // per kernel item
};

// Computes the automaton in steps that must run in order: ComputeFirst fills nullable and first,
// BuildLr0 creates the states and their transitions, and BuildLookaheads needs both. It keeps
// references to the grammar and diagnostics, so these must outlive it.
class Builder
{
public:
    Builder(const Grammar& g, Diagnostics& diag) : g(g), diag(diag)
    {
        T = g.terminals.size();
        N = g.nonterminals.size();
        byLhs.resize(N);
        // A production's lhs is already a non-terminal index from 0 to N - 1, unlike the entries
        // of rhs, which are symbol ids and need Nt() first.
        for (size_t p = 0; p < g.productions.size(); ++p)
            byLhs[static_cast<size_t>(g.productions[p].lhs)].push_back(static_cast<int>(p));
    }

    const Grammar& g;
    Diagnostics& diag;
    size_t T = 0, N = 0;
    std::vector<std::vector<int>> byLhs;
    std::vector<bool> nullable;
    std::vector<TermSet> first;
    std::vector<State> states;

    bool IsNt(int id) const { return !g.IsTerminal(id); }
    // Symbol ids put the T terminals first, so with T = 10 the id 12 is non-terminal index 2.
    // Valid only for ids that pass IsNt.
    size_t Nt(int id) const { return static_cast<size_t>(id) - T; }

    // Repeats over all productions until neither a FIRST set nor a nullable flag changes. Sets
    // only grow and flags only turn on, so the loop ends.
    void ComputeFirst()
    {
        nullable.assign(N, false);
        first.assign(N, TermSet(T));
        for (bool changed = true; changed;)
        {
            changed = false;
            for (const Production& p : g.productions)
            {
                const size_t A = static_cast<size_t>(p.lhs);
                bool allNullable = true;
                for (int s : p.rhs)
                {
                    if (!IsNt(s))
                    {
                        if (!first[A].Test(static_cast<size_t>(s)))
                        {
                            first[A].Set(static_cast<size_t>(s));
                            changed = true;
                        }
                        // A terminal ends the scan, because nothing behind it can begin the text
                        // of this rule. For A : B 'x' C with B nullable, FIRST(A) takes FIRST(B)
                        // and 'x' but nothing from C.
                        allNullable = false;
                        break;
                    }
                    changed |= first[A].Merge(first[Nt(s)]);
                    if (!nullable[Nt(s)])
                    {
                        allNullable = false;
                        break;
                    }
                }
                // Reached with allNullable still true only if every symbol was nullable, which
                // includes an empty right side. The extra pass this triggers lets rules that use A
                // look past it.
                if (allNullable && !nullable[A])
                {
                    nullable[A] = true;
                    changed = true;
                }
            }
        }
    }

    // FIRST of rhs[from..] plus `tail` when that suffix is nullable.
    TermSet FirstOf(const Production& p, size_t from, const TermSet& tail) const
    {
        TermSet r(T);
        for (size_t i = from; i < p.rhs.size(); ++i)
        {
            const int s = p.rhs[i];
            if (!IsNt(s))
            {
                r.Set(static_cast<size_t>(s));
                return r;
            }
            r.Merge(first[Nt(s)]);
            if (!nullable[Nt(s)])
                return r;
        }
        // Only a suffix that can vanish gets here, including an empty one when from equals
        // rhs.size(). The tail may carry bit T, which is how the propagation marker passes through
        // nullable suffixes.
        r.Merge(tail);
        return r;
    }

    // Expands a kernel without look-aheads. The vector doubles as its own work queue, so it is
    // walked by index while push_back extends it, and added makes each non-terminal expand once,
    // which ends the loop even for recursive rules.
    std::vector<Item> Closure0(const std::vector<Item>& kernel) const
    {
        std::vector<Item> items = kernel;
        std::vector<bool> added(N, false);
        for (size_t i = 0; i < items.size(); ++i)
        {
            const Production& p = g.productions[static_cast<size_t>(items[i].prod)];
            if (items[i].dot >= static_cast<int>(p.rhs.size()))
                continue;
            const int s = p.rhs[static_cast<size_t>(items[i].dot)];
            if (!IsNt(s) || added[Nt(s)])
                continue;
            added[Nt(s)] = true;
            for (int q : byLhs[Nt(s)])
                items.push_back({q, 0});
        }
        return items;
    }

    // LR(1) closure with look-ahead sets.
    std::map<Item, TermSet> Closure1(const std::vector<std::pair<Item, TermSet>>& kernel) const
    {
        std::map<Item, TermSet> items;
        std::vector<Item> work;
        for (const auto& k : kernel)
        {
            auto it = items.find(k.first);
            if (it == items.end())
                items.emplace(k.first, k.second);
            else
                it->second.Merge(k.second);
            work.push_back(k.first);
        }
        while (!work.empty())
        {
            const Item item = work.back();
            work.pop_back();
            const Production& p = g.productions[static_cast<size_t>(item.prod)];
            if (item.dot >= static_cast<int>(p.rhs.size()))
                continue;
            const int s = p.rhs[static_cast<size_t>(item.dot)];
            if (!IsNt(s))
                continue;
            // For an item A : x . B y with look-ahead L, the rules of B get FIRST(y), plus L when
            // y is nullable. FirstOf returns a fresh set, so merging it into items cannot alter
            // the set being read.
            const TermSet la = FirstOf(p, static_cast<size_t>(item.dot) + 1, items.at(item));
            for (int q : byLhs[Nt(s)])
            {
                const Item ni{q, 0};
                auto it = items.find(ni);
                if (it == items.end())
                {
                    items.emplace(ni, la);
                    work.push_back(ni);
                }
                else if (it->second.Merge(la))
                    work.push_back(ni);
            }
        }
        return items;
    }

    // Starts from production 0 with the dot at the front and discovers states breadth first; the
    // loop ends when no transition yields a new kernel. The states get their number from their
    // position in the vector, so they must not be reordered later.
    void BuildLr0()
    {
        std::map<std::vector<Item>, int> index;
        states.push_back(State{{{0, 0}}, {}, {}});
        index[states[0].kernel] = 0;
        for (size_t s = 0; s < states.size(); ++s)
        {
            // The closure is held in a local and states[s] is indexed afresh further down, because
            // push_back on states may reallocate and would invalidate a reference kept across it.
            const std::vector<Item> items = Closure0(states[s].kernel);
            std::map<int, std::vector<Item>> next;
            for (const Item& it : items)
            {
                const Production& p = g.productions[static_cast<size_t>(it.prod)];
                if (it.dot < static_cast<int>(p.rhs.size()))
                    next[p.rhs[static_cast<size_t>(it.dot)]].push_back({it.prod, it.dot + 1});
            }
            for (auto& kv : next)
            {
                // Equal kernels must compare equal as vectors, or the index would miss them and
                // create duplicate states. Duplicates can arise because Closure0 adds rules
                // without checking whether the kernel already holds the same item.
                std::sort(kv.second.begin(), kv.second.end());
                kv.second.erase(std::unique(kv.second.begin(), kv.second.end()), kv.second.end());
                auto found = index.find(kv.second);
                int target;
                if (found == index.end())
                {
                    target = static_cast<int>(states.size());
                    index.emplace(kv.second, target);
                    states.push_back(State{kv.second, {}, {}});
                }
                else
                    target = found->second;
                states[s].go[kv.first] = target;
            }
        }
    }

    // Binary search that relies on the sorting done in BuildLr0. Returns -1 if the item is not in
    // the kernel.
    int KernelIndex(const State& st, const Item& item) const
    {
        const auto it = std::lower_bound(st.kernel.begin(), st.kernel.end(), item);
        return it != st.kernel.end() && *it == item ? static_cast<int>(it - st.kernel.begin()) : -1;
    }

    // Each kernel item is closed once with just the marker as look-ahead. Terminals that then show
    // up on a closure item arise from the grammar itself and are stored at once in the target
    // state; where the marker shows up, the target inherits whatever the source item has, so a
    // link is recorded. The links are then followed until nothing changes.
    void BuildLookaheads()
    {
        for (State& st : states)
            st.la.assign(st.kernel.size(), TermSet(T));
        states[0].la[0].Set(0); // $end after the start symbol
        struct Link
        {
            int toState, toItem;
        };
        std::vector<std::vector<std::vector<Link>>> links(states.size());
        for (size_t s = 0; s < states.size(); ++s)
        {
            State& st = states[s];
            links[s].resize(st.kernel.size());
            for (size_t k = 0; k < st.kernel.size(); ++k)
            {
                TermSet marker(T);
                marker.Set(T);
                const auto closure = Closure1({{st.kernel[k], marker}});
                for (const auto& kv : closure)
                {
                    const Production& p = g.productions[static_cast<size_t>(kv.first.prod)];
                    if (kv.first.dot >= static_cast<int>(p.rhs.size()))
                        continue;
                    const int target = st.go.at(p.rhs[static_cast<size_t>(kv.first.dot)]);
                    // The target kernel was built in BuildLr0 from the same closure step, so the
                    // advanced item is found there and the index is not -1.
                    const int ti =
                        KernelIndex(states[static_cast<size_t>(target)], {kv.first.prod, kv.first.dot + 1});
                    TermSet spont = kv.second;
                    const bool propagates = spont.Test(T);
                    // The marker only tells that a link is needed; clearing it keeps the stored
                    // look-ahead sets down to real terminals.
                    spont.Reset(T);
                    states[static_cast<size_t>(target)].la[static_cast<size_t>(ti)].Merge(spont);
                    if (propagates)
                        links[s][k].push_back({target, ti});
                }
            }
        }
        // Pushes look-aheads along the links. A chain of links may need several passes when a
        // target state has a lower number than its source, and cycles end because Merge reports no
        // change once the sets are equal.
        for (bool changed = true; changed;)
        {
            changed = false;
            for (size_t s = 0; s < states.size(); ++s)
                for (size_t k = 0; k < states[s].kernel.size(); ++k)
                    for (const Link& l : links[s][k])
                        changed |=
                            states[static_cast<size_t>(l.toState)].la[static_cast<size_t>(l.toItem)].Merge(
                                states[s].la[k]);
        }
    }

    // Returns a terminal id, not a level: the explicit one of the rule if set, else the rightmost
    // terminal of the right side that has a precedence level. Terminals without a level are
    // skipped, and -1 means the rule has no precedence.
    int RulePrec(const Production& p) const
    {
        if (p.prec >= 0)
            return p.prec;
        for (auto it = p.rhs.rbegin(); it != p.rhs.rend(); ++it)
            if (!IsNt(*it) && g.terminals[static_cast<size_t>(*it)].precLevel > 0)
                return *it;
        return -1;
    }

    // Writes the rule with a dot at the item's position. The loop runs one step past the last
    // symbol so that a dot at the end is printed too, and a dot of -1 matches no position, which
    // gives the plain rule.
    std::string ItemText(const Item& it) const
    {
        const Production& p = g.productions[static_cast<size_t>(it.prod)];
        std::string s = g.nonterminals[static_cast<size_t>(p.lhs)] + " :";
        for (size_t i = 0; i <= p.rhs.size(); ++i)
        {
            if (static_cast<int>(i) == it.dot)
                s += " .";
            if (i < p.rhs.size())
                s += " " + g.SymbolName(p.rhs[i]);
        }
        return s;
    }

    std::string Where(int prod) const
    {
        const Production& p = g.productions[static_cast<size_t>(prod)];
        return p.file + ":" + std::to_string(p.line);
    }
};

struct Action
{
    // 0 shifts to state value, 1 reduces by production value, 2 is an explicit error and 3
    // accepts.
    int type = -1; // -1 none
    int value = 0;
};

// Comb packer for (key, payload) rows with a check field.
template <class Entry> struct RowComb
{
    std::vector<Entry> slots;
    std::vector<bool> used;
    // Slots below this index are all taken, so no search needs to start earlier.
    size_t firstFree = 0;

    // Finds the first offset at which the whole row falls on free slots and returns it, so a key
    // is later found at key + base. Keys must be distinct and ascending, since the first one is
    // taken as the lowest. Example: keys 3 and 5 in an empty comb get base -3 and fill slots 0 and
    // 2; keys 3 and 4 then try base -2 and -1, hit slot 2 both times, and settle at base 0 in
    // slots 3 and 4.
    int32_t Place(const std::vector<std::pair<int, Entry>>& entries)
    {
        if (entries.empty())
            return 0;
        const int lo = entries.front().first;
        long base = static_cast<long>(firstFree) - lo;
        if (base < -lo)
            base = -lo;
        for (;; ++base)
        {
            bool fits = true;
            for (const auto& e : entries)
            {
                const size_t i = static_cast<size_t>(e.first + base);
                // Slots past the end count as free, so the search ends at the latest when the row
                // lies wholly behind the used area.
                if (i < used.size() && used[i])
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
            if (i >= used.size())
            {
                used.resize(i + 1, false);
                slots.resize(i + 1);
            }
            used[i] = true;
            slots[i] = e.second;
        }
        while (firstFree < used.size() && used[firstFree])
            ++firstFree;
        return static_cast<int32_t>(base);
    }
};

} // namespace

// Checks the grammar first and gives up before building the automaton if diag holds any error.
// Then it settles one action per state and terminal, packs the rows, and judges the conflict
// counts. The counters in t are only incremented and the packed tables only appended to, so t has
// to come in fresh.
bool BuildParser(const Grammar& g, ParserTables& t, Diagnostics& diag, bool verbose)
{
    Builder b(g, diag);
    const size_t T = b.T;
    const size_t N = b.N;

    // Every non-terminal needs rules, must derive some token text and should be reachable.
    std::vector<bool> hasRules(N, false);
    for (const Production& p : g.productions)
        hasRules[static_cast<size_t>(p.lhs)] = true;
    // Starts at 1 because non-terminal 0 is the root that production 0 expands.
    for (size_t n = 1; n < N; ++n)
        if (!hasRules[n])
            diag.Error("grammar", "non-terminal " + g.nonterminals[n] + " has no rules");
    std::vector<bool> productive(N, false);
    // A non-terminal is productive once some rule of it has only terminals and productive
    // non-terminals, so an empty rule qualifies at once. A : 'x' A as the only rule of A never
    // qualifies, since it waits for itself.
    for (bool changed = true; changed;)
    {
        changed = false;
        for (const Production& p : g.productions)
        {
            if (productive[static_cast<size_t>(p.lhs)])
                continue;
            bool ok = true;
            for (int s : p.rhs)
                ok &= !b.IsNt(s) || productive[b.Nt(s)];
            if (ok)
                changed = productive[static_cast<size_t>(p.lhs)] = true;
        }
    }
    // Non-terminals without rules were reported above, and the hasRules test avoids a second error
    // for them.
    for (size_t n = 0; n < N; ++n)
        if (hasRules[n] && !productive[n])
            diag.Error("grammar", "non-terminal " + g.nonterminals[n] + " derives no finite text");
    std::vector<bool> reachable(N, false);
    reachable[0] = true;
    for (bool changed = true; changed;)
    {
        changed = false;
        for (const Production& p : g.productions)
            if (reachable[static_cast<size_t>(p.lhs)])
                for (int s : p.rhs)
                    if (b.IsNt(s) && !reachable[b.Nt(s)])
                        changed = reachable[b.Nt(s)] = true;
    }
    for (size_t n = 1; n < N; ++n)
        if (!reachable[n])
            diag.Warning(g.nonterminals[n],
                         "non-terminal " + g.nonterminals[n] + " is unreachable from " + g.startSymbol);
    if (diag.errors)
        return false;

    b.ComputeFirst();
    b.BuildLr0();
    b.BuildLookaheads();

    // Actions per state and terminal.
    const size_t S = b.states.size();
    std::vector<std::vector<Action>> actions(S, std::vector<Action>(T));
    std::vector<bool> reduced(g.productions.size(), false);
    std::ostringstream report;
    for (size_t s = 0; s < S; ++s)
    {
        const State& st = b.states[s];
        // Shifts go in first, so every shift/reduce clash below is met from the side of the
        // reduction.
        for (const auto& kv : st.go)
            if (!b.IsNt(kv.first))
                actions[s][static_cast<size_t>(kv.first)] = {0, kv.second};
        std::vector<std::pair<Item, TermSet>> kernel;
        for (size_t k = 0; k < st.kernel.size(); ++k)
            kernel.emplace_back(st.kernel[k], st.la[k]);
        // The closure is needed again here because empty rules are complete at dot 0 and appear
        // only in the closure, not in the kernel.
        const auto closure = b.Closure1(kernel);
        for (const auto& kv : closure)
        {
            const Production& p = g.productions[static_cast<size_t>(kv.first.prod)];
            if (kv.first.dot != static_cast<int>(p.rhs.size()))
                continue;
            for (size_t term = 0; term < T; ++term)
            {
                if (!kv.second.Test(term))
                    continue;
                Action& a = actions[s][term];
                // Completing production 0 means the whole input has been recognised, hence accept
                // instead of a reduction.
                const Action mine = kv.first.prod == 0 ? Action{3, 0} : Action{1, kv.first.prod};
                if (a.type == -1)
                {
                    a = mine;
                    continue;
                }
                if (a.type == 0)
                {
                    const int rp = b.RulePrec(p);
                    const Grammar::Terminal& tok = g.terminals[term];
                    // Precedence decides only if both rule and token have a level; such cases are
                    // not counted as conflicts. With '+' at level 1 and '*' at level 2, both left
                    // associative, E '*' E before '+' reduces (2 > 1), E '+' E before '*' keeps
                    // the shift, and E '+' E before '+' reduces because the levels tie.
                    if (rp >= 0 && tok.precLevel > 0)
                    {
                        const int rl = g.terminals[static_cast<size_t>(rp)].precLevel;
                        if (rl > tok.precLevel || (rl == tok.precLevel && tok.assoc == Assoc::Left))
                            a = mine;
                        else if (rl == tok.precLevel && tok.assoc == Assoc::NonAssoc)
                            a = {2, 0};
                        continue;
                    }
                    ++t.shiftReduceConflicts;
                    report << "state " << s << ": shift/reduce conflict on "
                           << g.SymbolName(static_cast<int>(term)) << " between shifting and reducing "
                           << b.ItemText(kv.first) << " (" << b.Where(kv.first.prod) << ")\n";
                    continue;
                }
                if (a.type == 1 || a.type == 3)
                {
                    // Counted per extra reduction in a cell: rules 4, 7 and 9 all competing for
                    // one terminal give two conflicts, and rule 4 stays.
                    ++t.reduceReduceConflicts;
                    const int keep = std::min(a.value, mine.value);
                    report << "state " << s << ": reduce/reduce conflict on "
                           << g.SymbolName(static_cast<int>(term)) << " between rules at " << b.Where(a.value)
                           << " and " << b.Where(mine.value) << "; the first wins\n";
                    a = {1, keep};
                }
            }
        }
    }

    // Defaults: the most frequent reduction of a state that does not shift (or error), taken
    // without a token when the state does nothing else.
    t.reduction.clear();
    // The position in this table equals the production number. Each entry holds the left side, the
    // number of symbols to pop and the production number again, with -1 in that last field for
    // production 0.
    t.reduction.push_back({0, static_cast<int32_t>(g.productions[0].rhs.size()), -1});
    for (size_t p = 1; p < g.productions.size(); ++p)
        t.reduction.push_back({g.productions[p].lhs, static_cast<int32_t>(g.productions[p].rhs.size()),
                               static_cast<int32_t>(p)});

    RowComb<std::array<int32_t, 3>> tokenComb;
    // The fields are the comb base, whether the comb must be consulted, and the type and value of
    // the default action. The initial value means no lookup and an error.
    t.stateaction.assign(S, {0, 0, 2, 0});
    for (size_t s = 0; s < S; ++s)
    {
        std::map<int, int> reduceCounts;
        bool other = false;
        for (size_t term = 0; term < T; ++term)
        {
            const Action& a = actions[s][term];
            if (a.type == 1)
                ++reduceCounts[a.value];
            else if (a.type != -1)
                other = true;
            // Taken from the settled actions, so a rule that lost each of its conflicts stays
            // unmarked and gets the warning near the end.
            if (a.type == 1)
                reduced[static_cast<size_t>(a.value)] = true;
        }
        // States that shift keep their reductions explicit: a default reduction there would
        // reduce (even to the start symbol) before an error is seen, losing recovery context.
        bool shifts = false;
        for (size_t term = 0; term < T; ++term)
            shifts |= actions[s][term].type == 0;
        int defaultRule = -1, best = 0;
        // The strict comparison keeps the lower rule number on a tie. If rule 4 reduces on three
        // terminals and rule 9 on five, 9 becomes the default and only the three entries of rule 4
        // remain explicit.
        for (const auto& kv : shifts ? std::map<int, int>() : reduceCounts)
            if (kv.second > best)
            {
                best = kv.second;
                defaultRule = kv.first;
            }
        // With one rule and no shift, accept or explicit error, the state needs no comb row at
        // all.
        if (defaultRule >= 0 && !other && reduceCounts.size() == 1)
        {
            t.stateaction[s] = {0, 0, 1, defaultRule};
            continue;
        }
        std::vector<std::pair<int, std::array<int32_t, 3>>> entries;
        for (size_t term = 0; term < T; ++term)
        {
            const Action& a = actions[s][term];
            // Empty cells fall back to the default, which may be a reduction. Explicit errors are
            // kept as entries, since otherwise a default reduction would override the
            // non-associative case.
            if (a.type == -1 || (a.type == 1 && a.value == defaultRule))
                continue;
            // The key is the token number used at parse time, not the terminal index, so the row
            // has to be sorted before Place. The state number in the first field tells a lookup
            // whether the slot belongs to its own row or to another one sharing the comb.
            entries.push_back({g.terminals[term].number, {static_cast<int32_t>(s), a.type, a.value}});
        }
        std::sort(entries.begin(), entries.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        const int32_t base = tokenComb.Place(entries);
        if (defaultRule >= 0)
            t.stateaction[s] = {base, 1, 1, defaultRule};
        else
            t.stateaction[s] = {base, 1, 2, 0};
    }
    // Gaps get -1 as their owner, which equals no state number, so a lookup landing there falls
    // back to the default.
    for (size_t i = 0; i < tokenComb.slots.size(); ++i)
        t.tokenaction.push_back(tokenComb.used[i] ? tokenComb.slots[i] : std::array<int32_t, 3>{-1, 2, 0});
    if (t.tokenaction.empty())
        t.tokenaction.push_back({-1, 2, 0});

    RowComb<std::array<int32_t, 2>> gotoComb;
    t.stategoto.assign(S, {0, -1});
    for (size_t s = 0; s < S; ++s)
    {
        std::vector<std::pair<int, std::array<int32_t, 2>>> entries;
        // The map is ordered by symbol id and Nt() keeps that order, so these rows are already
        // ascending and need no sort.
        for (const auto& kv : b.states[s].go)
            if (b.IsNt(kv.first))
                entries.push_back({static_cast<int>(b.Nt(kv.first)), {static_cast<int32_t>(s), kv.second}});
        t.stategoto[s][0] = gotoComb.Place(entries);
    }
    for (size_t i = 0; i < gotoComb.slots.size(); ++i)
        t.nontermgoto.push_back(gotoComb.used[i] ? gotoComb.slots[i] : std::array<int32_t, 2>{-1, 0});
    if (t.nontermgoto.empty())
        t.nontermgoto.push_back({-1, 0});

    const std::string conflicts = report.str();
    // A negative expectation means none was declared. If 2 are declared and 3 found, the report, a
    // warning and an error appear; if 0 are found, only the error does, so a declared count must
    // match exactly.
    const bool srExpected = g.expectConflicts >= 0 && t.shiftReduceConflicts == g.expectConflicts;
    const bool rrExpected =
        g.expectReduceConflicts >= 0 && t.reduceReduceConflicts == g.expectReduceConflicts;
    const bool expected =
        (t.shiftReduceConflicts == 0 || srExpected) && (t.reduceReduceConflicts == 0 || rrExpected);
    if (!conflicts.empty() && (!expected || verbose))
        std::cerr << conflicts;
    if (t.shiftReduceConflicts && !srExpected)
        diag.Warning("grammar", std::to_string(t.shiftReduceConflicts) +
                                    " shift/reduce conflict(s), resolved by shifting");
    if (t.reduceReduceConflicts && !rrExpected)
        diag.Warning("grammar", std::to_string(t.reduceReduceConflicts) +
                                    " reduce/reduce conflict(s), resolved for the earlier rule");
    if (g.expectConflicts >= 0 && t.shiftReduceConflicts != g.expectConflicts)
        diag.Error("grammar", "expected " + std::to_string(g.expectConflicts) +
                                  " shift/reduce conflict(s), found " +
                                  std::to_string(t.shiftReduceConflicts));
    if (g.expectReduceConflicts >= 0 && t.reduceReduceConflicts != g.expectReduceConflicts)
        diag.Error("grammar", "expected " + std::to_string(g.expectReduceConflicts) +
                                  " reduce/reduce conflict(s), found " +
                                  std::to_string(t.reduceReduceConflicts));
    // Rules of unreachable non-terminals are left out because the non-terminal itself has already
    // been warned about. Production 0 is skipped because it ends in accept and is not marked as
    // reduced.
    for (size_t p = 1; p < g.productions.size(); ++p)
        if (!reduced[p] && reachable[static_cast<size_t>(g.productions[p].lhs)])
            diag.Warning(b.Where(static_cast<int>(p)),
                         "rule " + b.ItemText({static_cast<int>(p), -1}) + " is never reduced");
    if (verbose)
        std::cerr << "parser: " << S << " states, " << g.productions.size() << " rules, " << T << " tokens\n";

    // Defines: every named token as "T" + name, and the lexer's start states for the parser actions.
    for (const auto& term : g.terminals)
        if (!term.name.empty() && term.name != "$end" && term.name != "error")
            t.defines["T" + term.name] = term.number;
    // Start states are numbered in steps of two: 0, 2, 4 and so on in declaration order.
    for (size_t s = 0; s < g.startStates.size(); ++s)
        t.defines[g.startStates[s]] = static_cast<int32_t>(2 * s);
    (void)N;
    // A wrong expected conflict count also makes this false, although the tables have been filled
    // by then.
    return diag.errors == 0;
}

} // namespace grammarc
