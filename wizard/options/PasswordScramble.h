// The reversible scramble of passwords kept in the wizard's INI file: obfuscation with a configured
// key, not encryption.
#pragma once

#include <string>

// One pass per key character in key order: every byte XOR that character, as two lowercase hex
// digits. False for an empty key.
bool ScramblePassword(std::string& out, const std::string& password, const std::string& key);
// The passes in reverse key order. False (out empty) for an odd length, a non-hex digit or a
// resulting control character.
bool UnscramblePassword(std::string& out, const std::string& stored, const std::string& key);
