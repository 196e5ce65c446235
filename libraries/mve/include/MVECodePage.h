// Code-page conversions at the edges: text is UTF-8 in memory, the "ANSI" code page is a setting
// (UTF-8 by default, any iconv encoding name such as "CP932" or "CP1251" otherwise).
#pragma once

#include <string>

// Sets the process's ANSI code page (an iconv encoding name); an empty name restores "UTF-8".
void SetAnsiCodePage(const std::string& name);
// The current ANSI code page name.
std::string GetAnsiCodePage();
// True when the ANSI code page is Japanese code page 932 under any of its names.
bool IsAnsiCodePage932();
// True when the ANSI code page is UTF-8.
bool IsAnsiCodePageUtf8();
// The ANSI code page an `ansi_codepage` setting names: empty, "UTF-8", "UTF8" (any case) or 65001
// give "UTF-8", a code-page number N gives "CPN". False for any other text or a page iconv lacks.
bool AnsiCodePageFromSetting(const std::string& setting, std::string& page);
// Text from outside (a script, a query): when it is not well-formed UTF-8 and the ANSI code page is
// not UTF-8, decodes it from the page in place (a sequence the page lacks becomes U+FFFD). True when
// it decoded.
bool DecodeAnsiText(std::string& text);

// The first place of a UTF-8 text that cannot be carried: a byte that is no part of a well-formed
// sequence, or (when the ANSI code page is not UTF-8) a character the page lacks. False when every
// character is carried; else its line and column (from 1, the column in characters) and what it is.
bool FindUncarriedCharacter(const std::string& utf8, size_t& line, size_t& column, std::string& what);

// ANSI text to wide characters; empty on a conversion failure.
std::wstring AnsiToWide(const std::string& text);
// Wide characters to ANSI; characters the code page lacks become '?'.
std::string WideToAnsi(const std::wstring& text);
// True when the text is longer than 2 bytes and starts with EF BB BF.
bool HasUtf8Bom(const char* text);
// UTF-8 to ANSI in a new zero-terminated block (malloc, the caller frees it); null for a null text.
char* Utf8ToAnsiAlloc(const char* utf8);
// UTF-8 to the ANSI code page: each invalid or cut UTF-8 sequence (a lead byte with the continuation
// bytes that fit it, or a stray byte) and each character the page lacks becomes '?', the rest is
// kept. The empty text for a null text or an unknown page.
const std::string& Utf8ToAnsi(const char* utf8, std::string& out);
// ANSI code page to UTF-8: each invalid or cut sequence of the page becomes U+FFFD (one per byte in
// a non-UTF-8 page), the rest is kept. The empty text for an unknown page.
const std::string& AnsiToUtf8(const std::string& ansi, std::string& out);
// Converts between two iconv encodings; false (and `out` empty) when the text is not valid in `from`.
// With `substitute`, characters that `to` lacks become '?' instead of failing.
bool ConvertCodePage(const std::string& text, const char* from, const char* to, std::string& out,
                     bool substitute = false);
