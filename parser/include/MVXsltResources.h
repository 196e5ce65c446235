// The parser library's stylesheet resources (type "XSLT", plain or packed) with their imports
// and includes inlined, and the small text and file helpers the parser shares.
#pragma once

#include <string>

namespace MVXslt
{

// Resource ids of the library's stylesheets.
constexpr int kCommonMatchId = 502; // "CommonMatch.xslt"
constexpr int kTree2SerialId = 503; // "Tree2Serial.xslt"

// The resource's text, unpacked when its first byte is not "<"; 0 or -1.
int LoadXsltResource(std::string& out, int resourceId);
// The id attribute of the resource's root "xslt:stylesheet" element; 0 or -1.
int GetXsltStylesheetId(std::string& out, int resourceId);
// The resource with its imports and includes inlined (whatever was loaded on a failure).
std::string LoadXslt(int resourceId);
// Inlines the imports, then the includes; 0 or the first negative result (text unchanged then).
int InlineXsltImports(std::string& text);
// Inlines one kind of reference: elementStart is "<xslt:import href=" or "<xslt:include href=".
int InlineXsltReference(std::string& text, const char* elementStart);
// Base address of the module that holds the address, or null.
void* GetModuleFromAddress(const void* address);

// "&", "<", ">", "'" and the double quote as entities; form feeds removed; DLE replaced.
std::string EscapeXmlText(const std::string& text);
// The escaping of the parse tree's token and space texts, which must keep every byte: "&", "<",
// ">", "'" and the double quote as entities, CR as "&#13;" (an XML reader would turn CR LF into
// LF), DLE as "MIGRAVA_DATA_LINK_ESCAPE_REPLACER", and every other byte XML 1.0 cannot carry (the
// other control characters, bytes that are not valid UTF-8) as "MIGRAVA_BYTE_XX_REPLACER" with the
// byte in two upper-case hexadecimal digits; an input text that reads as one of these markers has
// its first byte written as a marker, so each marker stands for one byte of the input.
std::string EscapeTreeText(const std::string& text);
// Turns the byte markers of EscapeTreeText back into their bytes (the text of a tree read back).
std::string UnescapeTreeBytes(const std::string& text);
bool IsValidUtf8(const std::string& text);
// Length of the valid UTF-8 sequence at i that encodes a character XML 1.0 allows (at least
// U+0080), 0 when there is none.
size_t XmlSequenceAt(const std::string& text, size_t i);
// The running program's folder, without a trailing separator.
std::string GetExecutableDir();
std::string GetProgramFolder();
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

} // namespace MVXslt
