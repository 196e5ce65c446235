// A parse tree is "<SQL>" + lead space + "<SQL>" + the statement chain + "</SQL>" + trail space +
// "</SQL>", where the chain nests one "statements" element per statement. The stylesheet flattens
// the chain into one "statements" element, so each batch of statements is serialised in the
// frame "<SQL>…<SQL><statements>" … "</statements></SQL>…</SQL>" and the parts between the frame's
// "<statements>" and "</statements>" are joined. A last statement without its delimiter stands
// after the chain; it is serialised with the last batch. The trees are our own text: "<" and ">" occur
// only in tags, so the tags are found without reading the tree as XML.
#include "MVStatementSerial.h"

#include <utility>
#include <vector>

#include "MVListChains.h"
#include "MVTreeSerial.h"

namespace
{

const std::string kSpaceOpen = "<T__SPACE type=\"TOKEN\">";
const std::string kSpaceClose = "</T__SPACE>";
const std::string kChainOpen = "<statements>";
const std::string kChainClose = "</statements>";

// The offset just past the element that starts at `at`, or npos.
size_t ElementEnd(const std::string& tree, size_t at, size_t limit)
{
    int depth = 0;
    while (at < limit)
    {
        const size_t open = tree.find('<', at);
        if (open == std::string::npos || open >= limit)
            return std::string::npos;
        const size_t close = tree.find('>', open);
        if (close == std::string::npos || close >= limit)
            return std::string::npos;
        if (tree[open + 1] == '/')
            --depth;
        else if (tree[close - 1] != '/')
            ++depth;
        at = close + 1;
        if (depth <= 0)
            return depth == 0 ? at : std::string::npos;
    }
    return std::string::npos;
}

struct Frame
{
    std::string lead, trail;                      // the escaped space texts around the root
    std::string after;                            // what follows the chain inside the root
    std::vector<std::pair<size_t, size_t>> items; // the chain's elements: offset, length
};

bool ReadFrame(const std::string& tree, Frame& frame)
{
    const std::string head = "<SQL>" + kSpaceOpen;
    const std::string tail = kSpaceClose + "</SQL>";
    if (tree.compare(0, head.size(), head) != 0 || tree.size() < head.size() + tail.size() ||
        tree.compare(tree.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const size_t leadEnd = tree.find(kSpaceClose, head.size());
    if (leadEnd == std::string::npos || tree.compare(leadEnd + kSpaceClose.size(), 5, "<SQL>") != 0)
        return false;
    const size_t bodyStart = leadEnd + kSpaceClose.size() + 5;
    const size_t trailOpen = tree.rfind(kSpaceOpen);
    if (trailOpen == std::string::npos || trailOpen < bodyStart + 6 ||
        tree.compare(trailOpen - 6, 6, "</SQL>") != 0)
        return false;
    const size_t bodyEnd = trailOpen - 6;
    frame.lead = tree.substr(head.size(), leadEnd - head.size());
    frame.trail =
        tree.substr(trailOpen + kSpaceOpen.size(), tree.size() - tail.size() - trailOpen - kSpaceOpen.size());
    if (tree.compare(bodyStart, kChainOpen.size(), kChainOpen) != 0)
        return false;
    int depth = 0;
    for (size_t at = bodyStart; at < bodyEnd;)
    {
        if (tree.compare(at, kChainOpen.size(), kChainOpen) == 0)
            at += kChainOpen.size(), ++depth;
        else if (tree.compare(at, kChainClose.size(), kChainClose) == 0)
        {
            at += kChainClose.size();
            // A last statement without its delimiter follows the chain.
            if (--depth == 0)
            {
                frame.after = tree.substr(at, bodyEnd - at);
                break;
            }
        }
        else if (tree[at] == '<')
        {
            const size_t end = ElementEnd(tree, at, bodyEnd);
            if (end == std::string::npos)
                return false;
            frame.items.emplace_back(at, end - at);
            at = end;
        }
        else
            return false;
    }
    return !frame.items.empty();
}

} // namespace

TreeTransform NativeOrStylesheet(TreeTransform stylesheet)
{
    return [stylesheet](const std::string& tree, std::string& serial)
    {
        if (SerialiseTreeNatively(tree, serial))
            return true;
        std::string folded;
        const bool isFolded = FoldListChains(tree, folded);
        return stylesheet(isFolded ? folded : tree, serial);
    };
}

bool SerialiseByStatements(const std::string& tree, const TreeTransform& transform, std::string& serial,
                           size_t batchBytes)
{
    serial.clear();
    // The serial text is about the tree's size: grown once, with room for a declaration.
    serial.reserve(tree.size() + 64);
    Frame frame;
    if (!ReadFrame(tree, frame))
        return transform(tree, serial);
    std::string batch, out;
    for (size_t first = 0; first < frame.items.size();)
    {
        size_t last = first;
        size_t bytes = 0;
        while (last < frame.items.size() && (last == first || bytes + frame.items[last].second <= batchBytes))
            bytes += frame.items[last++].second;
        const bool opening = first == 0;
        const bool closing = last == frame.items.size();
        batch.assign("<SQL>" + kSpaceOpen);
        if (opening)
            batch += frame.lead;
        batch += kSpaceClose + "<SQL>" + kChainOpen;
        for (size_t i = first; i < last; ++i)
            batch.append(tree, frame.items[i].first, frame.items[i].second);
        batch += kChainClose;
        if (closing)
            batch += frame.after;
        batch += "</SQL>" + kSpaceOpen;
        if (closing)
            batch += frame.trail;
        batch += kSpaceClose + "</SQL>";
        if (!transform(batch, out))
            return false;
        const size_t chainOpen = out.find(kChainOpen);
        const size_t chainClose = out.rfind(kChainClose);
        if (chainOpen == std::string::npos || chainClose == std::string::npos || chainClose < chainOpen)
            return false;
        const size_t from = opening ? 0 : chainOpen + kChainOpen.size();
        const size_t to = closing ? out.size() : chainClose;
        serial.append(out, from, to - from);
        first = last;
    }
    return true;
}
