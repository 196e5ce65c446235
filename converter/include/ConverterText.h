// Texts the converter hands out: the finishing of a converted text, and the UTF-16 forms in which
// strings cross to and from Java.
#pragma once

#include <string>

namespace ConverterText
{

// "??MG??" becomes the ideographic space (81 40 under code page 932, else E3 80 80) and
// "MIGRAVA_DATA_LINK_ESCAPE_REPLACER" the byte 0x10.
void ReplacePlaceholders(std::string& text);

// Cuts each line longer than 1,024 characters before its last delimiter (" \t,;:()") within
// reach, so that the new line starts with it. A run whose next 1,024 characters hold no delimiter
// stays whole (traced) and the lines after it are still cut; -1 then, else 0.
int SplitLongLines(std::string& text);

// UTF-8 to UTF-16; an invalid or cut sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const char16_t* text, size_t length);

} // namespace ConverterText
