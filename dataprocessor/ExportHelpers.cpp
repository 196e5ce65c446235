// Byte, text and file-position helpers of the data exporter.
#include "ExportHelpers.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "MVDBModule.h"

namespace
{
// Gives the value 0 to 15 of a digit in either case. The -1 for anything else is what DecodeHex
// tests to reject a text.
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

// Any number but 0, 1 and 2 gives -1, which MVSetFilePointerEx turns into EINVAL before lseek is
// reached.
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

// The destination needs room for 2 * count characters and gets no terminator. Each byte indexes a
// table built on the first call: 0xAF is 175, so its digits stand at 350 and 351, 'A' and 'F'. A
// null pointer or a zero count writes nothing.
void EncodeHex(const unsigned char* source, char* destination, size_t count)
{
    // The two digits of every byte value, made once.
    static const struct Pairs
    {
        char text[512];
        Pairs()
        {
            static const char digits[] = "0123456789ABCDEF";
            for (int b = 0; b < 256; ++b)
            {
                text[2 * b] = digits[b >> 4];
                text[2 * b + 1] = digits[b & 0x0F];
            }
        }
    } pairs;
    if (!source || !destination || count == 0)
        return;
    for (size_t i = 0; i < count; ++i)
        std::memcpy(destination + 2 * i, pairs.text + 2 * source[i], 2);
}

// Appends to bytes and keeps what is already there. "4a" adds 4 << 4 | 10 = 74, and an empty text
// succeeds without adding anything.
bool DecodeHex(const std::string& text, std::vector<unsigned char>& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    // Every character is checked before the first byte is appended, so a false result leaves bytes
    // unchanged.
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
    // A null begin, or an end that is not after it, counts as no bytes and leaves just the two
    // quotes.
    const size_t length = begin && end > begin ? static_cast<size_t>(end - begin) : 0;
    bytes.resize(length + 2);
    bytes[0] = '"';
    for (size_t i = 0; i < length; ++i)
        bytes[i + 1] = begin[i];
    bytes[length + 1] = '"';
}

// The destination must hold up to 2 * length characters, the case where every one equals ch, and
// no terminator is added. A null source writes nothing and reports a length of 0.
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

bool HasAnyByte(const std::string& text, const char* bytes, size_t count)
{
    // The bytes sought are counted, not terminated, so a zero byte can be one of them, as
    // NeedsPgEscape requires.
    for (size_t i = 0; i < count; ++i)
        if (std::memchr(text.data(), bytes[i], text.size()) != nullptr)
            return true;
    return false;
}

// A move of zero bytes from the current position: value receives that position and the file stays
// where it is.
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
        // Sets errno as a failed lseek would, so a caller finds a reason there on either failure.
        errno = EINVAL;
        return false;
    }
    static_assert(sizeof(off_t) == 8, "file positions are 64-bit");
    const off_t position = lseek(file, static_cast<off_t>(distance), whence);
    if (position < 0)
        return false;
    // The caller may pass null when it has no use for the position; on failure the variable is
    // left untouched.
    if (newPosition)
        *newPosition = position;
    return true;
}

std::string IntegerToUuidText(const std::string& digits)
{
    if (digits.size() > 32)
        return digits;
    // Zeros on the left bring the digits to 32, so "1" becomes
    // 00000000-0000-0000-0000-000000000001.
    std::string text = std::string(32 - digits.size(), '0') + digits;
    // The positions count the hyphens already inserted, so they must stay in ascending order to
    // give groups of 8, 4, 4, 4 and 12.
    for (const size_t at : {8u, 13u, 18u, 23u})
        text.insert(at, 1, '-');
    return text;
}

// Hyphens are dropped wherever they stand, and the remaining digits must decode as hexadecimal
// pairs. On false, out keeps its old value.
bool UuidTextToQuotedBytes(const std::string& uuid, std::string& out)
{
    std::string digits;
    for (const char c : uuid)
        if (c != '-')
            digits += c;
    std::vector<unsigned char> bytes;
    if (!DecodeHex(digits, bytes))
        return false;
    out = "\"" + std::string(bytes.begin(), bytes.end()) + "\"";
    return true;
}

std::string BytesToHex(const std::string& value, bool lowerCase)
{
    // Sized in full first, because EncodeHex writes into existing characters. For an empty value
    // it returns at once on the zero count.
    std::string text(value.size() * 2, '\0');
    EncodeHex(reinterpret_cast<const unsigned char*>(value.data()), &text[0], value.size());
    if (lowerCase)
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IntervalToDays(const std::string& sourceType, const std::string& value, std::string& out)
{
    // The type without its precisions, upper case: "INTERVAL DAY(2) TO SECOND" reads as
    // "INTERVAL DAY() TO SECOND".
    std::string type;
    // Characters between brackets are skipped but the brackets themselves stay, since the forms
    // below are spelled with an empty pair.
    bool inBrackets = false;
    for (const char c : sourceType)
    {
        if (c == '(')
        {
            inBrackets = true;
            type += c;
        }
        else if (c == ')')
        {
            inBrackets = false;
            type += c;
        }
        else if (!inBrackets)
            type += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Which of days, hours, minutes and seconds each form reads, in order.
    static const struct
    {
        const char* type;
        int first; // 0 day, 1 hour, 2 minute, 3 second
        int count;
    } kForms[] = {
        {"INTERVAL DAY() TO SECOND", 0, 4},    {"INTERVAL DAY() TO MINUTE", 0, 3},
        {"INTERVAL DAY() TO HOUR", 0, 2},      {"INTERVAL HOUR() TO SECOND", 1, 3},
        {"INTERVAL HOUR() TO MINUTE", 1, 2},   {"INTERVAL HOUR() TO HOUR", 1, 1},
        {"INTERVAL MINUTE() TO SECOND", 2, 2}, {"INTERVAL MINUTE() TO MINUTE", 2, 1},
        {"INTERVAL SECOND() TO SECOND", 3, 1},
    };
    for (const auto& form : kForms)
    {
        if (type != form.type)
            continue;
        // Fields that the form lacks, or that sscanf does not reach, stay zero and add nothing to
        // the sum.
        int fields[4] = {0, 0, 0, 0};
        // Reading starts at the form's first unit. "INTERVAL HOUR() TO MINUTE" with "12:30" fills
        // fields[1] = 12 and fields[2] = 30, so days is 0.5 + 0.0208333333 and out becomes
        // "0.5208333333".
        int* f = fields + form.first;
        switch (form.count)
        {
        case 4:
            std::sscanf(value.c_str(), "%d %d:%d:%d", &f[0], &f[1], &f[2], &f[3]);
            break;
        case 3:
            std::sscanf(value.c_str(), form.first == 0 ? "%d %d:%d" : "%d:%d:%d", &f[0], &f[1], &f[2]);
            break;
        case 2:
            std::sscanf(value.c_str(), form.first == 0 ? "%d %d" : "%d:%d", &f[0], &f[1]);
            break;
        default:
            std::sscanf(value.c_str(), "%d", &f[0]);
            break;
        }
        const double days = fields[0] + fields[1] / 24.0 + fields[2] / 1440.0 + fields[3] / 86400.0;
        char text[64];
        std::snprintf(text, sizeof text, "%.10f", days);
        out = text;
        return true;
    }
    return false;
}

bool XmlForbidden(unsigned char c)
{
    // XML 1.0 allows just tab, line feed and carriage return below 0x20. Bytes from 0x80 up pass,
    // so UTF-8 sequences are not touched.
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Appends to out. On false, out already holds the text before the forbidden byte, so the caller
// must discard it.
bool XmlEscapeText(const std::string& text, std::string& out)
{
    out.reserve(out.size() + text.size());
    for (const char c : text)
    {
        if (XmlForbidden(static_cast<unsigned char>(c)))
            return false;
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '\r')
            out += "&#13;"; // a reader would turn a raw one into a line feed
        else
            out += c;
    }
    return true;
}

// Makes a quoted SQL literal with each inner quote doubled: it's becomes 'it''s'. The mysql form
// also escapes backslash, zero byte and carriage return, because a backslash starts an escape
// there.
std::string InsertLiteral(const std::string& text, bool mysql)
{
    std::string out = "'";
    out.reserve(text.size() + 2);
    for (const char c : text)
    {
        if (mysql && c == '\\')
            out += "\\\\";
        else if (mysql && c == '\0')
            out += "\\0";
        // The client drops a carriage return before a line end.
        else if (mysql && c == '\r')
            out += "\\r";
        else
        {
            out += c;
            if (c == '\'')
                out += '\'';
        }
    }
    return out + "'";
}

namespace
{
// The word must be given in upper case, as only the text is folded. It must not follow a letter,
// digit or underscore, and white space or the end must come after it, so "FROM" is not found in
// "VALID_FROM".
bool WordAt(const std::string& text, size_t at, const char* word)
{
    const size_t n = std::strlen(word);
    if (at + n > text.size() ||
        (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')))
        return false;
    for (size_t k = 0; k < n; ++k)
        if (std::toupper(static_cast<unsigned char>(text[at + k])) != word[k])
            return false;
    return at + n == text.size() || std::isspace(static_cast<unsigned char>(text[at + n]));
}

// Whether the last FROM of a query, outside quotes, reads its table with ONLY.
bool ReadsOnly(const std::string& query)
{
    bool only = false;
    for (size_t i = 0; i < query.size(); ++i)
    {
        const char c = query[i];
        if (c == '\'' || c == '"' || c == '`')
        {
            // A doubled quote inside a literal closes it and opens another at once, so the skip
            // still ends at the right place. An unclosed quote ends the scan with the answer so
            // far.
            const size_t end = query.find(c, i + 1);
            if (end == std::string::npos)
                break;
            i = end;
            continue;
        }
        if (!WordAt(query, i, "FROM"))
            continue;
        size_t k = i + 4;
        while (k < query.size() && std::isspace(static_cast<unsigned char>(query[k])))
            ++k;
        // Each FROM overwrites the answer of the one before, which is how the last one decides.
        only = WordAt(query, k, "ONLY");
        // The loop's own increment then lands on k, the first character after the white space.
        i = k - 1;
    }
    return only;
}
} // namespace

// With list "a, b", table "t", geometry set and a query reading FROM ONLY, the result is "select
// a, b from ONLY t c".
std::string CorrectedSelect(const std::string& list, const std::string& table, const std::string& query,
                            bool geometry)
{
    return "select " + list + " from " + (ReadsOnly(query) ? "ONLY " : "") + table + (geometry ? " c" : "");
}
