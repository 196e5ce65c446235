// The tree-to-serial stylesheet as the measure of the native walk: the stylesheet's serial text of a
// tree, and a check that compares both over many trees, several megabytes of them at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "MVListChains.h"
#include "MVTreeSerial.h"
#include "MVXslt.h"
#include "MVXsltResources.h"

namespace sqlparsertest
{

// The stylesheet's serial text of the tree, deep lists folded first; "<failed>" when it fails.
inline std::string StylesheetSerial(const std::string& tree)
{
    static const std::string stylesheet = MVXslt::LoadXslt(MVXslt::kTree2SerialId);
    std::string folded;
    const bool isFolded = FoldListChains(tree, folded);
    std::shared_ptr<xml::XMLTransformer> transformer = xml::CreateXMLTransformer(0);
    if (!transformer->LoadStylesheet(stylesheet) || !transformer->LoadInput(isFolded ? folded : tree, "") ||
        !transformer->Transform())
        return "<failed>";
    return transformer->GetResult();
}

// Collects trees ("<SQL>..." documents) and compares the native walk with the stylesheet over a
// document of several of them at a time; a batch that differs is compared tree by tree to name the
// first tree that differs.
class SerialCheck
{
public:
    void Add(const std::string& tree)
    {
        if (tree.compare(0, 5, "<SQL>") != 0)
            return;
        m_trees.push_back(tree);
        m_bytes += tree.size();
        if (m_bytes >= (4u << 20))
            Flush();
    }

    void Flush()
    {
        if (m_trees.empty())
            return;
        std::string document = "<serial_check>";
        for (const std::string& tree : m_trees)
            document += tree;
        document += "</serial_check>";
        std::string native;
        const bool read = SerialiseTreeNatively(document, native);
        if (!read || native != StylesheetSerial(document))
            for (const std::string& tree : m_trees)
                Compare(tree);
        trees += m_trees.size();
        m_trees.clear();
        m_bytes = 0;
    }

    size_t trees = 0;     // trees compared
    size_t differing = 0; // trees whose serial texts differ
    size_t unread = 0;    // trees the walk leaves to the stylesheet although the stylesheet takes them
    std::string first;    // the first tree that differs or is unread

private:
    void Compare(const std::string& tree)
    {
        std::string native;
        const bool read = SerialiseTreeNatively(tree, native);
        const std::string stylesheet = StylesheetSerial(tree);
        if (read ? native == stylesheet : stylesheet == "<failed>")
            return;
        ++(read ? differing : unread);
        if (first.empty())
            first = tree;
    }

    std::vector<std::string> m_trees;
    size_t m_bytes = 0;
};

} // namespace sqlparsertest
