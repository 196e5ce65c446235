// Parse-tree values of the grammar parser and the tree builder that links their XML fragments:
// nodes wrap their children's fragments, the text between children becomes space elements, and
// the root "SQL" node joins everything into the parse-tree XML.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "MVECodePage.h"

struct GrammarFragment
{
    std::string_view text; // in the tree builder's text arena
    GrammarFragment* next = nullptr;
};

// One value of the parser's stacks. Plain data: the runtime copies it byte-wise. The fragments
// belong to the tree builder's arena; `serial` tells whether the lists are still this value's own.
struct GrammarNodeValue
{
    int32_t start;
    int32_t length;
    int32_t line;
    uint64_t serial;
    GrammarFragment* head;
    GrammarFragment* tail;
    GrammarFragment* pendingHead;
    GrammarFragment* pendingTail;

    static GrammarNodeValue Empty() { return {-1, 0, -1, 0, nullptr, nullptr, nullptr, nullptr}; }
};

using UnexpectedTokens = std::multimap<int32_t, std::string>;

// Builds the tree of one parse. The fragments live until the next Reset, so a value that a
// recovery left behind never points at freed text; a value whose lists were already linked into
// a parent (or released by the root) counts as a node without text.
class CParseTreeBuilder
{
public:
    void Reset(const std::string* input);
    // Frees the fragments of a finished parse (the output stays); values still naming them then
    // count as nodes without text.
    void ReleaseFragments();
    // The value of a token: its ready-made element text.
    GrammarNodeValue MakeToken(const std::string& elementText, int32_t start, int32_t length, int32_t line);
    // Builds the node from count children (values[0..count)); skips the child at errorIndex
    // when it is not -1. For "SQL" (without an error index) also writes the output.
    GrammarNodeValue CreateNode(const std::string& name, GrammarNodeValue* children, int count,
                                int errorIndex = -1);

    std::string grammarName;
    bool showErrors = true;
    const UnexpectedTokens* unexpected = nullptr;
    std::string output;
    // Largest part of the input that the trace dump of a failed parse shows.
    size_t traceDumpLimit = 64 * 1024;
    // Where the error reports go instead of the log (toLog true) and the trace: the parser
    // program hands them to its caller this way.
    std::function<void(bool toLog, const std::string& text)> reportSink;

private:
    GrammarFragment* NewFragment(std::string_view text);
    // A copy of the text in the text arena, and a node's start or end tag, kept once per name.
    std::string_view Keep(std::string_view text);
    std::string_view Tag(const std::string& name, bool end);
    void AppendList(GrammarFragment*& head, GrammarFragment*& tail, GrammarFragment* h, GrammarFragment* t);
    void AppendChild(GrammarNodeValue& node, GrammarNodeValue child);
    void ReportGap(const std::string& gap, const GrammarNodeValue& child);
    void FinishRoot(GrammarNodeValue& root);
    std::string CodeExcerpt(int line) const;
    std::string ToAnsiIfNeeded(const std::string& text) const;
    void ToLog(const std::string& text) const;
    void ToTrace(const std::string& text) const;
    std::string Input(size_t from, size_t count) const;

    const std::string* m_input = nullptr;
    // Offsets where the input's lines start, found once per parse when a report needs them.
    mutable std::vector<size_t> m_lineStarts;
    std::deque<GrammarFragment> m_arena;
    std::vector<std::unique_ptr<char[]>> m_texts;
    char* m_textAt = nullptr;
    size_t m_textLeft = 0;
    std::unordered_map<std::string, std::pair<std::string_view, std::string_view>> m_tags;
    std::unordered_set<uint64_t> m_live;
    uint64_t m_nextSerial = 1;
    int32_t m_lastEnd = 0;
    int32_t m_errorOffset = -1;
    bool m_reportPrinted = false;
};
