// Source text the parser skipped: a parse that recovered from an error keeps the text it could not
// read as white space of the tree, which the rules would copy unconverted.
#pragma once

#include <libxml/tree.h>

#include <string>

// The first white-space node of the tree holding more than blanks and comments ("--", "#" and
// "/*...*/" comments), trimmed; empty when the parser read every token.
std::string FirstUnreadSourceText(xmlDoc* tree);
