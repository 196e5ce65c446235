// Byte, text and file-position helpers of the data exporter.
#include "ExportHelpers.h"

#include <cerrno>
#include <unistd.h>

#include "MVDBModule.h"

namespace
{
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

int Whence(int moveMethod)
{
    switch (moveMethod)
    {
    case 0:
        return SEEK_SET;
    case 1:
        return SEEK_CUR;
    case 2:
        return SEEK_END;
    default:
        return -1;
    }
}
} // namespace

void EncodeHex(const unsigned char* source, char* destination, size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    if (!source || !destination || count == 0)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        *destination++ = digits[source[i] >> 4];
        *destination++ = digits[source[i] & 0x0F];
    }
}

bool DecodeHex(const std::string& text, std::vector<unsigned char>& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    for (char c : text)
        if (HexDigit(c) < 0)
            return false;
    bytes.reserve(bytes.size() + text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(HexDigit(text[i]) << 4 | HexDigit(text[i + 1])));
    return true;
}

void QuoteBytes(const unsigned char* begin, const unsigned char* end, std::vector<unsigned char>& bytes)
{
    const size_t length = begin && end > begin ? static_cast<size_t>(end - begin) : 0;
    bytes.resize(length + 2);
    bytes[0] = '"';
    for (size_t i = 0; i < length; ++i)
        bytes[i + 1] = begin[i];
    bytes[length + 1] = '"';
}

char* DoubleCharacter(const char* source, char* destination, char ch, size_t length, size_t* outLength)
{
    size_t n = 0;
    if (source)
    {
        for (size_t i = 0; i < length; ++i)
        {
            destination[n++] = source[i];
            if (source[i] == ch)
                destination[n++] = ch;
        }
    }
    if (outLength)
        *outLength = n;
    return destination;
}

int ReplaceBackslashes(std::string& text)
{
    // A backslash byte never occurs inside a UTF-8 sequence, so every one stands at a character start.
    int count = 0;
    for (char& c : text)
    {
        if (c == '\\')
        {
            c = '/';
            ++count;
        }
    }
    return count;
}

bool MVGetFileSizeEx(int file, int64_t* value)
{
    MV_PROFILE_SCOPE("MVGetFileSizeEx");
    return MVSetFilePointerEx(file, 0, value, 1);
}

bool MVSetFilePointerEx(int file, int64_t distance, int64_t* newPosition, int moveMethod)
{
    MV_PROFILE_SCOPE("MVSetFilePointerEx");
    const int whence = Whence(moveMethod);
    if (whence < 0)
    {
        errno = EINVAL;
        return false;
    }
    static_assert(sizeof(off_t) == 8, "file positions are 64-bit");
    const off_t position = lseek(file, static_cast<off_t>(distance), whence);
    if (position < 0)
        return false;
    if (newPosition)
        *newPosition = position;
    return true;
}
