// The byte statistics of the encoding guess.
#include "ByteStatistics.h"

namespace
{

// Continuation bytes have the bit form 10xxxxxx, 80 to BF.
bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The lead byte that starts a character of `continuations` continuation bytes.
bool LeadFits(unsigned char lead, size_t continuations)
{
    switch (continuations)
    {
    case 1:
        return (lead & 0xE0) == 0xC0;
    case 2:
        return (lead & 0xF0) == 0xE0;
    case 3:
        return (lead & 0xF8) == 0xF0;
    default:
        return false;
    }
}

} // namespace

// Counts the bytes 0 to 8 by the parity of their offset. Latin text in little-endian UTF-16 has
// its zero bytes at odd offsets: 41 00 42 00 gives even 0 and odd 2.
void countControlBytes(const unsigned char* bytes, size_t length, size_t& even, size_t& odd)
{
    even = 0;
    odd = 0;
    for (size_t i = 0; i < length; ++i)
    {
        if (bytes[i] < 9)
            ++((i % 2 == 0) ? even : odd);
    }
}

// Empty input passes, but pure ASCII answers false, because at least one multi-byte sequence must
// be seen.
bool isValidUtf8(const unsigned char* bytes, size_t length)
{
    if (length == 0)
        return true;
    if (length == 1 || IsContinuation(bytes[0]))
        return false;
    bool multiByteSeen = false;
    size_t i = 1;
    while (i < length)
    {
        if (!IsContinuation(bytes[i]))
        {
            ++i;
            continue;
        }
        const unsigned char lead = bytes[i - 1];
        size_t end = i;
        while (end < length && IsContinuation(bytes[end]))
            ++end;
        const size_t run = end - i;
        if (run >= 4)
            return false;
        // A run that touches the end of the buffer passes with any lead, so a character cut off
        // there, such as E2 82 without its third byte, does not reject the text.
        if (!LeadFits(lead, run) && end != length)
            return false;
        multiByteSeen = true;
        i = end;
    }
    return multiByteSeen;
}
