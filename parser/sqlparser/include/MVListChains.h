// Folding of deep same-name list chains in a parse tree before it is serialised.
#pragma once

#include <string>

// Writes the tree text to folded with its deep lists of same-name elements folded into shallow
// balanced ones, so that the tree-to-serial stylesheet gives the same output without recursing once
// per list item. False (folded untouched) when the tree is shallow or cannot be read.
bool FoldListChains(const std::string& tree, std::string& folded);
