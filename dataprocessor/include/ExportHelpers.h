// Byte, text and file-position helpers shared by the writers of the data exporter: hexadecimal
// binary values, doubled quote characters, "/" in file references and 64-bit file positions.
#pragma once

#include <cstddef>
#include <cstdint>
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
// The current position of the file descriptor.
bool MVGetFileSizeEx(int file, int64_t* value);
// Moves the file position (MVOutput::kFileBegin/Current/End) by a 64-bit distance.
bool MVSetFilePointerEx(int file, int64_t distance, int64_t* newPosition, int moveMethod);
