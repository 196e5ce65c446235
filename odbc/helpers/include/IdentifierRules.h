// How each product writes identifiers: delimiters, longest names, characters that force
// delimiting, reserved words, the case a product stores a name in, and qualified-name splitting.
#pragma once

#include <cstdint>
#include <string>

#include "MVECodePage.h"
#include "DbmsDescriptor.h"

class IMVDBIdentifierInfo;

// Opening identifier delimiter of the product; empty for products without one.
std::string GetIdentifierOpenQuote(int32_t dbmsType, int32_t subType, int32_t majorVersion,
                                   int32_t minorVersion);
std::string GetIdentifierOpenQuote(const DB_VERSION_INFO& key);
// Closing identifier delimiter of the product.
std::string GetIdentifierCloseQuote(int32_t dbmsType, int32_t subType, int32_t majorVersion,
                                    int32_t minorVersion);
std::string GetIdentifierCloseQuote(const DB_VERSION_INFO& key);
// Longest name of an object kind; 0 for kinds that take no name.
int GetMaxIdentifierLength(int kind, int32_t dbmsType, int32_t subType, int32_t majorVersion,
                           int32_t minorVersion);
// The name with the characters the product drops removed (MySQL/Ingres tables, SQL Server columns).
std::string AdjustIdentifierCharacters(const std::string& name, int kind, int32_t dbmsType);
// The name with double quotes doubled for Sybase editions other than SubType 1.
std::string DoubleIdentifierQuotes(const DB_VERSION_INFO& key, const std::string& name);

// True when the character (a byte or a UTF-16 unit) needs delimiting inside a name.
bool IsSpecialChar(const DB_VERSION_INFO& key, int kind, int ch, const std::string& locale);
// True when the character needs delimiting as the first character of a name.
bool IsSpecialFirstChar(const DB_VERSION_INFO& key, int kind, int ch, const std::string& locale);
// IsSpecialChar for a code point of a UTF-8 name.
bool IsSpecialCharUtf8(const DB_VERSION_INFO& key, int kind, char32_t ch, const std::string& locale);
// IsSpecialFirstChar for a code point of a UTF-8 name.
bool IsSpecialFirstCharUtf8(const DB_VERSION_INFO& key, int kind, char32_t ch, const std::string& locale);

// True when the whole text is valid UTF-8.
bool IsValidUtf8(const std::string& text);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);
// True when prefix is not empty and text starts with it.
bool StartsWith(const std::string& text, const std::string& prefix);
// True when word is (without regard to case) in the product's reserved-word list.
bool IsReservedWordOf(int32_t dbmsType, int32_t subType, const std::string& word);

// The name as the session's product stores it (delimiters removed, case folded); unchanged
// without a session or when the session cannot tell.
std::string NormalizeIdentifierCase(const std::string& name, IMVDBIdentifierInfo* session,
                                    IMVDBIdentifierInfo* target);
// Upper-cases a UTF-8 text in place (code points above U+FFFF stay).
void UpperCaseUtf8(std::string& text);
// Lower-cases a UTF-8 text in place.
void LowerCaseUtf8(std::string& text);
// Upper-/lower-cases a text: UTF-8 when it is valid UTF-8, else in the ANSI code page.
std::string UpperCaseText(const std::string& text);
std::string LowerCaseText(const std::string& text);

// Splits at the first dot outside delimiters; delimiters stay part of the outputs.
void SplitQualifiedName(const std::string& qualified, std::string& schema, std::string& name,
                        const DB_VERSION_INFO& key);
// The name without its outer delimiters ("[..]", "\"..\"", "`..`", "\"[..]\""), doubled
// closing delimiters inside turned back into one.
std::string UnquoteIdentifier(const std::string& name);
// open + name + close, every close inside the name doubled so the name cannot end early.
std::string DelimitIdentifier(const std::string& name, const std::string& open, const std::string& close);
