// Small services shared by the driver, the log and the script writers: operating-system error
// texts, CSV value decoding, text edits on character buffers and the export delimiter settings.
#pragma once

#include <string>

#include "DbmsDescriptor.h"

// Text of an operating-system error.
class CSystemError
{
public:
    virtual ~CSystemError() = default;
    // "<context>\nOS Error: <code> - <system text>"; the text stays valid until the next call.
    const char* GetErrorMessage(const char* context, int code);

private:
    std::string m_message;
};

// Decoder of one CSV-quoted value.
class CCSVString
{
public:
    virtual ~CCSVString() = default;
    // The unquoted value, or the text itself when it holds no quoted value; valid until the next call.
    const char* ConvertFromCSV(const char* text);

private:
    std::string m_buffer;
};

// 0x.. gives that byte, any other text its first character, null gives 0.
char ParseCharValue(const char* text);
// The value of a hexadecimal digit, or -1.
int HexDigitValue(char c);
// Resolves \\ \r \n \t and 0xHH into `destination` (room for the source's length + 1); returns it.
char* UnescapeControlChars(const char* source, char* destination);
std::string UnescapeControlChars(const std::string& source);
// True when the first occurrence of the word (case-insensitive) is a whole item of the blank/comma list.
bool IsWordInList(const char* list, const char* word);
// The text with every `c` doubled; `length` receives the result's length.
std::string DoubleCharInText(const char* text, char c, int* length = nullptr);
// Replaces every occurrence of the pattern, continuing after each replacement; returns `text`.
std::string& ReplaceAllInPlace(std::string& text, const std::string& pattern, const std::string& replacement);
// Replaces every `from` by `to` in place; null gives null.
char* ReplaceChar(char* text, char from, char to);
std::string& ReplaceChar(std::string& text, char from, char to);

// Delimiter settings of the data export; the migration driver overwrites them from its options.
class CExportDelimiters
{
public:
    explicit CExportDelimiters(DB_VERSION_INFO target);
    virtual ~CExportDelimiters() = default;

    std::string columnDelimiter = " ";
    std::string columnDelimiterText = " ";
    int columnDelimiterLength = 1;
    std::string lineDelimiter = "\r\n";
    std::string lineDelimiterText = "\\r\\n";
    std::string shortLineDelimiter = "\r\n"; // at most 3 characters
    int lineDelimiterLength = 2;
    bool lineDelimiterIsDefault = true;
    char quoteChar = '"';
    const char* columnPlaceholder = "__MIGRAVA_CDEL__";
    const char* linePlaceholder = "__MIGRAVA_LDEL__";
};
