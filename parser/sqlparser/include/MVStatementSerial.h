// Serialising a parse tree statement by statement: the tree-to-serial stylesheet's rules look at
// an element, its parent and its children only, so a script's top-level statements can be turned
// into serial text a batch at a time, each batch in the frame of the whole tree.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Turns one tree document into its serial text; false when it cannot.
using TreeTransform = std::function<bool(const std::string& tree, std::string& serial)>;

// Writes the serial text of the tree to serial, transforming batches of at most about batchBytes
// of its statements. A tree that is no script of statements is
// transformed whole. False when a transform fails (serial is then undefined).
bool SerialiseByStatements(const std::string& tree, const TreeTransform& transform, std::string& serial,
                           size_t batchBytes = 256 * 1024);

// The transform that walks the tree natively and hands a tree the walk does not read to the
// stylesheet's transform, deep lists folded first.
TreeTransform NativeOrStylesheet(TreeTransform stylesheet);
