// The UTF-8 decoder: one character at a time, for every module that reads UTF-8 text.
#pragma once

#include <cstddef>
#include <string>

// The UTF-8 character at p (left > 0 bytes). True with its code point and byte count for a
// well-formed character; false for an ill-formed one (an overlong form, a surrogate, a code point
// above U+10FFFF, a cut sequence or a byte that starts no character), length then counting the
// lead byte with the continuation bytes that fit it (the maximal subpart, at least 1) and code
// the lead byte.
bool DecodeUtf8Char(const char* p, size_t left, char32_t& code, size_t& length);
// The same at text[pos], pos < text.size().
bool DecodeUtf8Char(const std::string& text, size_t pos, char32_t& code, size_t& length);
// True when the whole text is well-formed UTF-8.
bool IsWellFormedUtf8(const std::string& text);

// Stand-ins that carry the control characters XML 1.0 cannot (U+0001-U+001F but tab, line feed and
// carriage return) through XML texts and back: each becomes the private-use character U+10FF00 +
// its code. A stand-in passes a second XML layer unchanged; restoring turns every one back, so a
// name holding such a private-use character itself would come out as the control character.
// Appends the stand-in of code and answers true when code needs one.
bool AppendXmlStandIn(std::string& out, char32_t code);
// The text with every stand-in turned back into the character it carries.
std::string RestoreXmlStandIns(const std::string& text);
