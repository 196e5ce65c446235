// A script's parse tree in parts: each part a document of the script's frame holding some of its
// statements, so that a stage's rules walk one statement (or the few that belong together) and not
// the whole script. The parts' results joined give the text the whole tree gives.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <vector>

namespace ScriptParts
{

using Document = std::shared_ptr<xmlDoc>;

// The parts of a script tree ("SQL" root: spaces, one "statements" element, an optional last
// statement without its delimiter, spaces), in script order. A statement stays with the ones its
// rules read beside it: a trigger with the routine it executes, a setval with the statement
// before it. Empty when the tree is no such script, holds fewer than two parts, or holds a
// materialized view and an index (the index's rules ask the whole script).
std::vector<Document> Split(const Document& tree);

// A new document of the parts' results in order (the only part itself when there is one): the
// first part's frame around every part's statements. Its text is the parts' texts joined.
Document Join(const std::vector<Document>& parts);
// Join that frees each part once its nodes are copied; parts is empty after it.
Document JoinAndFree(std::vector<Document>& parts);

} // namespace ScriptParts
