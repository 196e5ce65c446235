// Text services of the conversion rules: XML entities back to characters, the last part of a
// qualified name, regular-expression matches as XML and identifier-safe characters.
#pragma once

#include <string>

#include "DbmsDescriptor.h"

// Undoes EscapeXmlText: entities and the data-link placeholder back to characters, "&amp;" last.
std::string UnescapeXmlText(const std::string& text);
// out = the last part of a qualified name; dots inside identifier quotes do not split.
void LastQualifiedNamePart(const std::string& name, std::string& out, const DB_VERSION_INFO& version);
// "<Items>" with one "<Item res0='..' res1='..' ></Item>" per match of pattern in subject, "</Items>".
// Options: "i" caseless, "s" dot matches newline; lines are always multi-line anchors.
std::string RegexMatchesToXml(const std::string& subject, const std::string& pattern,
                              const std::string& options);
// Every character of ! # $ % & ' ( ) + , . ; = @ [ ] ^ ` { } ~ replaced by "_".
std::string ReplaceSpecialChars(const std::string& text);
