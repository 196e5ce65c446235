// A script's parse tree in parts: each part a document of the script's frame holding some of its
// statements, so that a stage's rules walk one statement (or the few that belong together) and not
// the whole script. The parts' results joined give the text the whole tree gives.
#pragma once

#include <libxml/tree.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ScriptParts
{

using Document = std::shared_ptr<xmlDoc>;

// The parts of a script tree ("SQL" root: spaces, one "statements" element, an optional last
// statement without its delimiter, spaces), in script order. Each statement is a part of its
// own but a setval, which stays with the statement before it (its rules read that one); a
// trigger's routine comes from RoutineTexts. Empty when the tree is no such script, holds fewer than two
// parts, or holds a materialized view and an index (the index's rules ask the whole script).
// With consume the statements move into the parts (no copies): the tree is left a frame without
// them and is of no use after; an empty result leaves it whole.
std::vector<Document> Split(const Document& tree, bool consume = false);

// The text of each routine a script tree creates (from its CREATE), by the last part of its name
// as the rules compare names (blanks trimmed, ASCII lower case, quotes kept); a later routine of a
// name replaces an earlier one. Triggers are none.
std::map<std::string, std::string> RoutineTexts(const xmlDoc* tree);
// A name as those rules compare it: blanks trimmed, runs of them made one, ASCII lower case.
std::string RuleName(const std::string& text);

// True when the documents hold the same nodes: kinds, names, texts and attributes, in order, and
// neither has namespaces or a document type. A stage that gave a part back unchanged gives such a
// result; the part stays, with the result's document fields (version, encoding, URL).
bool SameTree(const xmlDoc* one, const xmlDoc* other);
void TakeDocumentFields(xmlDoc* to, const xmlDoc* from);

// A new document of the parts' results in order (the only part itself when there is one): the
// first part's frame around every part's statements. Its text is the parts' texts joined.
Document Join(const std::vector<Document>& parts);
// Join that frees each part once its nodes are copied; parts is empty after it.
Document JoinAndFree(std::vector<Document>& parts);

} // namespace ScriptParts
