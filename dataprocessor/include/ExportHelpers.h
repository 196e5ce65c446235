// Byte, text and file-position helpers shared by the writers of the data exporter: hexadecimal
// binary values, doubled quote characters, "/" in file references and 64-bit file positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Writes two upper-case hexadecimal characters per byte (2 x count, no terminating zero).
void EncodeHex(const unsigned char* source, char* destination, size_t count);
// Appends the bytes of a hexadecimal text (either case). An odd length or a character that is not a
// hexadecimal digit appends nothing and returns false.
bool DecodeHex(const std::string& text, std::vector<unsigned char>& bytes);
// Replaces the vector with the bytes of the range between two double quotes.
void QuoteBytes(const unsigned char* begin, const unsigned char* end, std::vector<unsigned char>& bytes);
// Copies `length` bytes writing every `ch` twice (room for 2 x length, no terminating zero);
// `outLength` receives the bytes written. A null source writes nothing and gives 0.
char* DoubleCharacter(const char* source, char* destination, char ch, size_t length, size_t* outLength);
// Replaces every backslash by "/"; returns the count.
int ReplaceBackslashes(std::string& text);
// True when the text holds any of the `count` bytes (a search per byte, each over the whole text).
bool HasAnyByte(const std::string& text, const char* bytes, size_t count);
// The current position of the file descriptor.
bool MVGetFileSizeEx(int file, int64_t* value);
// Moves the file position (MVOutput::kFileBegin/Current/End) by a 64-bit distance.
bool MVSetFilePointerEx(int file, int64_t distance, int64_t* newPosition, int moveMethod);

// An integer's decimal text as a UUID text: right-aligned in 32 zeros, then "-" after the 8th,
// 12th, 16th and 20th digit (36 characters). A text longer than 32 characters is returned as is.
std::string IntegerToUuidText(const std::string& digits);
// A UUID text's hexadecimal digits ("-" dropped) as bytes between two double quotes; false (and
// nothing changed) when the text holds anything but digit pairs and "-".
bool UuidTextToQuotedBytes(const std::string& uuid, std::string& out);
// The value's bytes as hexadecimal digits; lowerCase picks the case.
std::string BytesToHex(const std::string& value, bool lowerCase);
// An Informix interval value in days ("%.10f"), read in the form of its source type text (the
// text between brackets ignored, any case); false for a type that is no day-to-second interval.
bool IntervalToDays(const std::string& sourceType, const std::string& value, std::string& out);
// The value pairs of a column's "DataCorelation" option ("<Row cur=... ref=.../>" elements): each
// cur value maps to its ref value. False (map empty) when the text is no such list.
bool ParseValueCorrelation(const std::string& rows, std::map<std::string, std::string>& map);

// A value as XML text ("&", "<" and ">" escaped); false at a byte XML 1.0 cannot carry.
bool XmlEscapeText(const std::string& text, std::string& out);
// True for a byte XML 1.0 cannot carry in a text node.
bool XmlForbidden(unsigned char c);
// A value as a string literal of an INSERT: in single quotes, each doubled; for MySQL, whose
// literals read a backslash as an escape, backslashes doubled and a zero byte as "\0".
std::string InsertLiteral(const std::string& text, bool mysql);
// The select of a table's rows from a corrected column list: "select LIST from TABLE", with the
// "ONLY " that the table's own query reads it with (a PostgreSQL table others inherit from), and
// the alias "c" the geometry columns' items name.
std::string CorrectedSelect(const std::string& list, const std::string& table, const std::string& query,
                            bool geometry);
