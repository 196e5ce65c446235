// The tree builder of the grammar parser: links the XML fragments of children into their node,
// fills the text between children into space elements, writes the parse-tree XML when the root
// is built, and reports the syntax errors of the parse to the log and the trace.
#include "GrammarNodeValue.h"

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

#include "MVDBModule.h"
#include "MVECodePage.h"
#include "MVXsltResources.h"

namespace
{

const char* const kSpaceOpen = "<T__SPACE type=\"TOKEN\">";
const char* const kSpaceClose = "</T__SPACE>";

std::string Printf(const char* format, int a)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a);
    return buffer;
}

} // namespace

// Keeps only a pointer to the input, so the caller's string must outlive the parse. m_nextSerial
// is not set back: a value left from an earlier parse has a serial that m_live no longer holds,
// and CreateNode takes it as empty instead of following its pointers into the cleared arena.
void CParseTreeBuilder::Reset(const std::string* input)
{
    m_input = input;
    m_lineStarts.clear();
    m_arena.clear();
    m_texts.clear();
    m_textAt = nullptr;
    m_textLeft = 0;
    // The tags are views into m_texts and have to go together with it.
    m_tags.clear();
    m_live.clear();
    m_lastEnd = 0;
    m_errorOffset = -1;
    m_reportPrinted = false;
    output.clear();
}

// Swaps with empty containers because clear() may keep the capacity. Node values still held
// outside lose their fragments here; with m_live empty, CreateNode takes them as empty.
void CParseTreeBuilder::ReleaseFragments()
{
    const bool large = m_texts.size() >= 8;
    std::deque<GrammarFragment>().swap(m_arena);
    std::vector<std::unique_ptr<char[]>>().swap(m_texts);
    m_textAt = nullptr;
    m_textLeft = 0;
    std::unordered_map<std::string, std::pair<std::string_view, std::string_view>>().swap(m_tags);
    std::unordered_set<uint64_t>().swap(m_live);
    std::vector<size_t>().swap(m_lineStarts);
    // After a large parse the many small blocks go back to the system before the serial text
    // takes its room.
    if (large)
        malloc_trim(0);
}

// A deque keeps its elements in place when it grows at the end, so the pointers linked into lists
// stay valid. The text is not copied: it has to come from Keep or Tag.
GrammarFragment* CParseTreeBuilder::NewFragment(std::string_view text)
{
    m_arena.push_back(GrammarFragment{text, nullptr});
    return &m_arena.back();
}

std::string_view CParseTreeBuilder::Keep(std::string_view text)
{
    // Texts go into blocks of 1 MiB; a longer one gets a block of its own.
    constexpr size_t kBlock = 1 << 20;
    // The rest of the old block is given up: with 10 bytes left, a text of 30 starts a new 1 MiB
    // block. A text of 3 MiB fills its own block, which leaves m_textLeft at 0.
    if (text.size() > m_textLeft)
    {
        const size_t size = std::max(kBlock, text.size());
        m_texts.emplace_back(new char[size]);
        m_textAt = m_texts.back().get();
        m_textLeft = size;
    }
    char* at = m_textAt;
    std::copy(text.begin(), text.end(), at);
    m_textAt += text.size();
    m_textLeft -= text.size();
    return std::string_view(at, text.size());
}

// Stores both tags of a name at first use, so nodes of the same name share two texts. The views
// point into m_texts, not into the map, and survive a rehash.
std::string_view CParseTreeBuilder::Tag(const std::string& name, bool end)
{
    auto found = m_tags.find(name);
    if (found == m_tags.end())
        found = m_tags.emplace(name, std::make_pair(Keep("<" + name + ">"), Keep("</" + name + ">"))).first;
    return end ? found->second.second : found->second.first;
}

std::string CParseTreeBuilder::Input(size_t from, size_t count) const
{
    if (m_input == nullptr || from >= m_input->size())
        return std::string();
    return m_input->substr(from, count);
}

// start and length describe the source text, not elementText, which also holds the tags. Entering
// the serial in m_live lets one later CreateNode link the fragment.
GrammarNodeValue CParseTreeBuilder::MakeToken(const std::string& elementText, int32_t start, int32_t length,
                                              int32_t line)
{
    GrammarNodeValue value = GrammarNodeValue::Empty();
    value.start = start;
    value.length = length;
    value.line = line;
    value.serial = m_nextSerial++;
    value.head = value.tail = NewFragment(Keep(elementText));
    m_live.insert(value.serial);
    return value;
}

// Links in constant time; h and t must be the two ends of one list. A list may be appended only
// once, since linking it again could close a ring that FinishRoot would walk without end.
void CParseTreeBuilder::AppendList(GrammarFragment*& head, GrammarFragment*& tail, GrammarFragment* h,
                                   GrammarFragment* t)
{
    if (h == nullptr)
        return;
    if (head == nullptr)
        head = h;
    else
        tail->next = h;
    tail = t;
}

// Links the opening tag, the children with the text between them, and the closing tag. Children
// are complete before their parent is built, so m_lastEnd can be one shared field that starts anew
// for each node. errorIndex is the index of the error child, or -1.
GrammarNodeValue CParseTreeBuilder::CreateNode(const std::string& name, GrammarNodeValue* children, int count,
                                               int errorIndex)
{
    GrammarNodeValue node = GrammarNodeValue::Empty();
    node.serial = m_nextSerial++;
    node.head = node.tail = NewFragment(Tag(name, false));
    m_lastEnd = -1;
    for (int i = 0; i < count; ++i)
    {
        // The erase below both tests and claims: of several copies of a value, the first one used
        // owns the list.
        GrammarNodeValue child = children[i];
        // Lists already linked elsewhere (or released) are not this value's any more.
        if (child.serial != 0 && m_live.erase(child.serial) == 0)
            child = GrammarNodeValue::Empty();
        if (i == errorIndex)
        {
            // The error child is left out and its place remembered. With a child ending at 5, then
            // the error, then a child at 12, the offset is 5, and AppendChild reports the text
            // from 5 to 12 and keeps it as a gap.
            m_errorOffset = m_lastEnd != -1 ? m_lastEnd : child.start;
            continue;
        }
        AppendChild(node, child);
    }
    if (errorIndex != -1)
        m_errorOffset = -1;
    else
    {
        AppendList(node.head, node.tail, node.pendingHead, node.pendingTail);
        node.pendingHead = node.pendingTail = nullptr;
    }
    GrammarFragment* close = NewFragment(Tag(name, true));
    AppendList(node.head, node.tail, close, close);
    m_live.insert(node.serial);
    if (errorIndex == -1 && name == "SQL")
    {
        FinishRoot(node);
        // The root's fragments went into the output: the value keeps no pointer to them.
        m_live.erase(node.serial);
        node.head = node.tail = node.pendingHead = node.pendingTail = nullptr;
    }
    return node;
}

void CParseTreeBuilder::AppendChild(GrammarNodeValue& node, GrammarNodeValue child)
{
    if (node.start == -1)
        node.start = child.start;
    if (node.line == -1)
        node.line = child.line;
    if (m_lastEnd != -1 && child.start != -1)
    {
        // A count below zero must not reach Input: cast to size_t, it would take in the whole rest
        // of the text.
        const long from = m_lastEnd;
        const long count = static_cast<long>(child.start) - from;
        const std::string gap = count > 0 && from >= 0
                                    ? Input(static_cast<size_t>(from), static_cast<size_t>(count))
                                    : std::string();
        // Gaps count in the length, so start + length is the end of the last child: children at 0
        // to 6 and 7 to 8 give 6 + 1 + 1 = 8.
        node.length += child.start - m_lastEnd;
        if (!gap.empty())
        {
            if (m_errorOffset != -1 && child.start >= m_errorOffset)
                ReportGap(gap, child);
            GrammarFragment* space =
                NewFragment(Keep(kSpaceOpen + MVXslt::EscapeTreeText(gap) + kSpaceClose));
            AppendList(node.head, node.tail, space, space);
        }
    }
    // Children without text wait until the next one with text. For A, an empty E and B, the space
    // before B is linked first, then E, then B.
    if (child.length != 0)
    {
        node.length += child.length;
        AppendList(node.head, node.tail, node.pendingHead, node.pendingTail);
        node.pendingHead = node.pendingTail = nullptr;
        AppendList(node.head, node.tail, child.head, child.tail);
        m_lastEnd = child.start + child.length;
    }
    else
        AppendList(node.pendingHead, node.pendingTail, child.head, child.tail);
}

std::string CParseTreeBuilder::CodeExcerpt(int line) const
{
    if (m_input == nullptr)
        return std::string();
    const std::string& text = *m_input;
    if (m_lineStarts.empty())
    {
        // Built at the first excerpt and kept until Reset or ReleaseFragments, so a parse without
        // errors does not pay for the scan.
        m_lineStarts.push_back(0);
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
            m_lineStarts.push_back(at + 1);
    }
    // Offset of the start of a 1-based line (the text's end when it has fewer lines).
    auto lineStart = [&](int k)
    {
        const size_t index = k < 1 ? 0 : static_cast<size_t>(k - 1);
        return index < m_lineStarts.size() ? m_lineStarts[index] : text.size();
    };
    const size_t from = line <= 2 ? 0 : lineStart(line - 1);
    const size_t endLineStart = lineStart(line + 1);
    const size_t nl = text.find('\n', endLineStart);
    const size_t to = nl == std::string::npos ? text.size() : nl;
    return to > from ? text.substr(from, to - from) : std::string();
}

std::string CParseTreeBuilder::ToAnsiIfNeeded(const std::string& text) const
{
    if (!IsAnsiCodePage932())
        return text;
    std::string out;
    return Utf8ToAnsi(text.c_str(), out);
}

void CParseTreeBuilder::ToLog(const std::string& text) const
{
    // A sink replaces log and trace, with true for the log. Without one, the "%s" is needed
    // because code excerpts can hold percent signs.
    if (reportSink)
        reportSink(true, text);
    else
        LogPrintF("%s", text.c_str());
}

void CParseTreeBuilder::ToTrace(const std::string& text) const
{
    if (reportSink)
        reportSink(false, text);
    else
        LogTraceF("%s", text.c_str());
}

void CParseTreeBuilder::ReportGap(const std::string& gap, const GrammarNodeValue& child)
{
    try
    {
        const int l2 = child.line;
        const int l1 = l2 - static_cast<int>(std::count(gap.begin(), gap.end(), '\n'));
        std::string header = "\n/*PARSER ERROR: " + grammarName + " (" + std::to_string(l1) + "," +
                             std::to_string(l2) + ") :\n";
        std::string others;
        int first = -1;
        if (unexpected != nullptr)
            for (auto it = unexpected->lower_bound(l1); it != unexpected->end() && it->first <= l2; ++it)
            {
                const auto& token = *it;
                const std::string line =
                    "    line " + std::to_string(token.first) + " - unexpected token " + token.second + "\n";
                if (first == -1)
                {
                    first = token.first;
                    header += line;
                }
                else
                    others += line;
            }
        // m_reportPrinted is left alone here, so FinishRoot can still list the tokens.
        if (first == -1)
            return;
        const std::string block = "    Code lines:\n<<<<\n" + CodeExcerpt(first) + "\n>>>>\n";
        ToLog(ToAnsiIfNeeded(header) + ToAnsiIfNeeded(block));
        if (!others.empty())
            ToTrace(ToAnsiIfNeeded(others));
        ToLog("*/\n");
        m_reportPrinted = true;
    }
    catch (const std::exception&)
    {
        ToTrace("Protection error processing failed\n");
    }
}

// Puts the text around the root into two space elements. With a root at 2 of length 9, the leading
// text is 0 to 2 and the trailing text starts at 11. A start of -1 means no child had a position,
// and the whole input becomes trailing text.
void CParseTreeBuilder::FinishRoot(GrammarNodeValue& root)
{
    const size_t size = m_input != nullptr ? m_input->size() : 0;
    const std::string leading = root.start > 0 ? Input(0, static_cast<size_t>(root.start)) : std::string();
    const std::string trailing =
        root.start == -1 ? Input(0, size)
                         : Input(static_cast<size_t>(root.start) + static_cast<size_t>(root.length), size);
    const std::string lead = kSpaceOpen + MVXslt::EscapeTreeText(leading) + kSpaceClose;
    const std::string trail = kSpaceOpen + MVXslt::EscapeTreeText(trailing) + kSpaceClose;
    // 5 and 6 are the lengths of the outer tags. The root's own list already has an SQL pair from
    // CreateNode, so the output nests one SQL element in another.
    size_t total = 5 + lead.size() + trail.size() + 6;
    for (const GrammarFragment* f = root.head; f != nullptr; f = f->next)
        total += f->text.size();
    std::string out;
    out.reserve(total); // the tree is the largest text of a parse: written once, without growing
    out += "<SQL>";
    out += lead;
    for (const GrammarFragment* f = root.head; f != nullptr; f = f->next)
        out.append(f->text);
    out += trail;
    out += "</SQL>";
    output.swap(out);

    if (unexpected != nullptr && !unexpected->empty())
    {
        try
        {
            if (!m_reportPrinted)
            {
                bool first = true;
                for (const auto& token : *unexpected)
                {
                    const std::string block = ToAnsiIfNeeded(
                        "\n/*PARSER ERROR: " + grammarName + " ()\n    line " + std::to_string(token.first) +
                        " - unexpected token " + token.second + "\n    Code lines:\n<<<<\n" +
                        CodeExcerpt(token.first) + "\n>>>>\n\n*/\n");
                    if (first && showErrors)
                        ToLog(block);
                    else
                        ToTrace(block);
                    first = false;
                }
            }
            const std::string warning =
                Printf("\n\nWARNING: %d unexpected token(s) found\n", static_cast<int>(unexpected->size()));
            std::string rest;
            if (showErrors)
                ToLog(warning);
            else
                rest = warning;
            // With a limit of 1000, an input of 1500 bytes gives 1000 bytes and a note of 500
            // more.
            std::string dump = Input(0, traceDumpLimit);
            if (size > traceDumpLimit)
                dump += "\n... (" + std::to_string(size - traceDumpLimit) + " more bytes)\n";
            rest += "<<<<\n" + dump + ">>>>\n";
            ToTrace(rest);
        }
        catch (const std::exception&)
        {
            ToTrace("\nMVParser: Protection error processing failed\n");
        }
    }
    m_reportPrinted = false;
}
