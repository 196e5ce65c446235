// Byte-level tests behind the guess of a text file's encoding: low control bytes by position
// parity (a sign of UTF-16 or UTF-32) and a loose UTF-8 check over a sample.
#pragma once

#include <cstddef>

// Counts the bytes below 9 (0 to 8) at even and at odd offsets.
void countControlBytes(const unsigned char* bytes, size_t length, size_t& even, size_t& odd);
// True when the sample reads as UTF-8 holding at least one multi-byte character: every run of
// continuation bytes follows a lead byte of its length; a run cut at the end is tolerated. Empty
// content is true, pure ASCII false.
bool isValidUtf8(const unsigned char* bytes, size_t length);
