// The tree-to-serial step without a stylesheet processor: reads a parse tree and writes, byte for
// byte, what the tree-to-serial stylesheet writes for it (nested same-name lists flattened, PL/SQL
// statements in uniform wrappers, macro tokens replaced), walking the tree without recursion.
#pragma once

#include <string>

// Writes the serial text of the tree document to serial. False when the text holds something this
// reader does not take (a declaration, a processing instruction, a CDATA section, namespaces, bytes
// that are no UTF-8, malformed markup): the stylesheet then decides what such a text gives.
bool SerialiseTreeNatively(const std::string& tree, std::string& serial);
