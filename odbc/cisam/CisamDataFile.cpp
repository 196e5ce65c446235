// The C-ISAM data-file reader: fixed-length records with a one-byte terminator, big-endian fields,
// one prepared insert inside one transaction that is rolled back on any failure.
#include "CisamDataFile.h"

#include "CisamDateTime.h"

#include "MVDBModule.h"
#include "MVProfile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <strings.h>
#include <sys/stat.h>

namespace
{

// Bounds the record length as well as both ends of a column range, which keeps the sums of offset
// and size far from overflow.
constexpr long kMaxRecordLength = 32767;
// RoundDigits never produces more digits than this before a carry, however many places its caller
// asks for.
constexpr int kMaxDigits = 150;

// The order is shared with kFieldSizes and CisamFieldTypeNames: the position of a type's name is
// its number and the index of its size. A new type must go into all three at the same alphabetical
// place, and the check in LoadCisamRecords relies on kVarchar being last.
enum FieldType
{
    kByte,
    kChar,
    kDate,
    kDatetime,
    kDecimal,
    kDouble,
    kFloat,
    kInt1,
    kInt2,
    kInt4,
    kInt8,
    kInterval,
    kText,
    kUint1,
    kUint2,
    kUint4,
    kUint8,
    kVarchar,
};

// Fixed sizes by type; 0: the size comes from the range.
constexpr size_t kFieldSizes[] = {56, 0, 4, 0, 0, 8, 4, 1, 2, 4, 8, 0, 56, 1, 2, 4, 8, 0};

// The first byte is the most significant, so 01 02 gives 258. The result is a number in host
// order; size must not exceed 8, or the leading bytes are shifted out.
uint64_t BigEndian(const uint8_t* bytes, size_t size)
{
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

bool AllBytes(const uint8_t* bytes, size_t size, uint8_t value)
{
    return std::all_of(bytes, bytes + size, [value](uint8_t b) { return b == value; });
}

// The value is 0.text times ten to the power of point: "12345" with point 3 is 123.45, and "5"
// with point -2 is 0.005.
struct DigitString
{
    std::string text;
    int point = 0; // decimal digits before the point
};

// The magnitude's decimal digits without leading zeros, and the point position.
void ExpandDigits(const CisamDecimal& value, std::vector<uint8_t>& digits, int& point)
{
    // The exponent counts base-100 digits, hence the factor 2. Digits {1, 23} with exponent 1
    // become 0,1,2,3 with point 2; dropping the leading zero gives 1,2,3 with point 1, which is
    // 1.23.
    point = 2 * value.exponent;
    for (int i = 0; i < value.digitCount; ++i)
    {
        digits.push_back(value.digits[i] / 10);
        digits.push_back(value.digits[i] % 10);
    }
    const auto first = std::find_if(digits.begin(), digits.end(), [](uint8_t d) { return d != 0; });
    if (first == digits.end())
    {
        // Zero has no digits, and its point is set to 0 so that its exponent cannot influence the
        // layout of the text.
        digits.clear();
        point = 0;
        return;
    }
    point -= static_cast<int>(first - digits.begin());
    digits.erase(digits.begin(), first);
}

// The first keep digits, rounded half away from zero at the last kept one.
DigitString RoundDigits(const std::vector<uint8_t>& digits, int point, int keep)
{
    DigitString result;
    result.point = point;
    keep = std::min(keep, kMaxDigits);
    // The last wanted place lies more than one position before the first digit, so nothing can
    // round up into it and the text stays empty.
    if (keep < 0)
        return result;
    // Filling with zeros first pads the result when more digits are wanted than the value has.
    result.text.assign(static_cast<size_t>(keep), '0');
    for (size_t i = 0; i < result.text.size() && i < digits.size(); ++i)
        result.text[i] = static_cast<char>('0' + digits[i]);
    // Only the first dropped digit decides, as the magnitude carries no sign here. With keep 0,
    // 0.6 becomes "1" with point 1, that is 1.
    if (static_cast<size_t>(keep) < digits.size() && digits[static_cast<size_t>(keep)] >= 5)
    {
        // The carry runs left through nines. For 9,9,6 with keep 2, "99" turns into "00" and then
        // "100", and the point moves up by one; the text is then one digit longer than keep.
        int i = keep - 1;
        while (i >= 0 && result.text[static_cast<size_t>(i)] == '9')
            result.text[static_cast<size_t>(i--)] = '0';
        if (i >= 0)
            ++result.text[static_cast<size_t>(i)];
        else
        {
            result.text.insert(result.text.begin(), '1');
            ++result.point;
        }
    }
    return result;
}

// k significant digits.
DigitString Significant(const std::vector<uint8_t>& digits, int point, int k)
{
    DigitString result = RoundDigits(digits, point, k);
    // A carry through all digits has added one; the last digit is a zero then, so cutting it off
    // changes no value: "100" becomes "10" under the same point.
    if (k >= 1 && result.text.size() > static_cast<size_t>(k))
        result.text.resize(static_cast<size_t>(k));
    return result;
}

// The digits up to k places after the point.
DigitString Fixed(const std::vector<uint8_t>& digits, int point, int k)
{
    // The added digit of a carry is kept here, since the integer part has grown: 9.99 with k = 1
    // keeps two digits and becomes "100" with point 2, that is 10.0.
    return RoundDigits(digits, point, k + point);
}

std::string WriteFixed(const DigitString& d, bool negative, int width)
{
    std::string out;
    if (negative)
        out += '-';
    if (d.point <= 0)
        out += '0';
    const size_t integer = std::min(static_cast<size_t>(std::max(d.point, 0)), d.text.size());
    out.append(d.text, 0, integer);
    // Integer places for which the text has no digit are written as zeros, or the value would
    // shrink: "12" with point 4 is 1200.
    if (static_cast<size_t>(std::max(d.point, 0)) > integer)
        out.append(static_cast<size_t>(d.point) - integer, '0');
    // The point is written even when no digit follows it; WithoutTrailingZeros takes it away
    // afterwards.
    out += '.';
    // Zeros between the point and the first digit: "5" with point -2 needs two of them to read
    // 0.005.
    if (d.point < 0)
        out.append(static_cast<size_t>(-d.point), '0');
    out.append(d.text, integer, std::string::npos);
    // This last cut drops characters without rounding.
    if (out.size() > static_cast<size_t>(width))
        out.resize(static_cast<size_t>(width));
    return out;
}

// Width, exponent and rounding depend on each other, so p is a guess that is corrected until it
// matches. With width 6 and p 11, the digits 9996 leave room for two, round up to "10" and move
// the point to 12; the second pass writes "1e11". If four passes do not settle it, the field is
// filled with stars.
std::string WriteExponent(const CisamDecimal& value, const std::vector<uint8_t>& digits, int point, int p,
                          bool negative, int width)
{
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const int x = p - 1;
        const std::string tail = std::string("e") + (x < 0 ? "-" : "") + std::to_string(std::abs(x));
        const int room = width - static_cast<int>(tail.size());
        // Not even one digit fits beside the exponent: a very small value becomes "0", and another
        // is shown as stars rather than as a wrong number.
        if (room < 1 + (negative ? 1 : 0))
            return value.exponent < -1 ? "0" : std::string(static_cast<size_t>(width), '*');
        // The room left by the exponent also has to hold the point and the sign. Width 10 with
        // "e20" leaves 7 characters, so a positive value gets 6 digits.
        const int m = std::max(room - 1 - (negative ? 1 : 0), 1);
        const DigitString s = Significant(digits, point, m);
        if (s.point != p)
        {
            p = s.point;
            continue;
        }
        std::string mantissa = negative ? "-" : "";
        mantissa += s.text.substr(0, 1);
        mantissa += '.';
        mantissa += s.text.substr(1);
        // The point ends this loop, so "1.000" shrinks to "1." and then to "1", never to nothing.
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == '.')
            mantissa.pop_back();
        return mantissa + tail;
    }
    return std::string(static_cast<size_t>(width), '*');
}

// The fixed form's padding zeros after the point carry nothing; without them a value's text
// stays within its precision plus sign and point.
std::string WithoutTrailingZeros(std::string text)
{
    // Without a point the zeros are part of the integer, as in "100", and with an exponent they
    // may belong to it, as in "1.5e10". An empty text leaves here too, so back() below has a
    // character to look at.
    if (text.find('.') == std::string::npos || text.find('e') != std::string::npos)
        return text;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// The blob file of a table, opened at its first value; a value must lie wholly inside it.
class BlobFile
{
public:
    // Only the path is kept. A table whose BYTE and TEXT values are all null never calls Read and
    // so needs no blob file.
    explicit BlobFile(const std::string& path) : m_path(path) {}
    ~BlobFile()
    {
        if (m_file != nullptr)
            fclose(m_file);
    }
    // The destructor closes the file, so a copy would close the same FILE twice.
    BlobFile(const BlobFile&) = delete;
    BlobFile& operator=(const BlobFile&) = delete;

    bool Read(uint64_t offset, uint64_t size, std::vector<uint8_t>& value, std::string& reason)
    {
        if (m_file == nullptr && !Open(reason))
            return false;
        // The first test keeps the subtraction from wrapping, and subtracting instead of adding
        // avoids an overflow of offset + size. In a file of 100 bytes, offset 90 with size 20
        // fails because 20 is above 10.
        if (offset > m_size || size > m_size - offset)
        {
            reason = std::to_string(size) + " bytes at offset " + std::to_string(offset) +
                     " reach past the end of " + m_path + " (" + std::to_string(m_size) + " bytes)";
            return false;
        }
        value.resize(static_cast<size_t>(size));
        if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0 ||
            fread(value.data(), 1, value.size(), m_file) != value.size())
        {
            reason = m_path + ": read failed";
            return false;
        }
        return true;
    }

private:
    bool Open(std::string& reason)
    {
        if (m_path.empty())
        {
            reason = "no blob file for a BYTE or TEXT value";
            return false;
        }
        m_file = fopen(m_path.c_str(), "rb");
        struct stat info;
        if (m_file == nullptr || fstat(fileno(m_file), &info) != 0)
        {
            reason = m_path + ": cannot open: " + strerror(errno);
            return false;
        }
        // The size is taken once, at opening; bytes appended to the file during the load are out
        // of reach for Read.
        m_size = static_cast<uint64_t>(info.st_size);
        return true;
    }

    std::string m_path;
    FILE* m_file = nullptr;
    uint64_t m_size = 0;
};

struct StatementCloser
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

} // namespace

// The top bit of the first byte is the sign, its other seven bits the exponent plus 64, and each
// further byte a base-100 digit. Two leading zero bytes mean null, returned as sign -1 with result
// true; false is only for a byte that is no digit.
bool DecodeCisamDecimal(const uint8_t* bytes, size_t size, CisamDecimal& value, std::string* reason)
{
    value = CisamDecimal();
    if (size == 0 || (bytes[0] == 0 && (size < 2 || bytes[1] == 0)))
    {
        value.sign = -1;
        return true;
    }
    const bool positive = (bytes[0] & 0x80) != 0;
    value.sign = positive ? 1 : 0;
    // A negative value is stored complemented, so its first byte is inverted before the exponent
    // is taken: 0xC1 and 0x3E both give 65 - 64 = 1.
    value.exponent = static_cast<int16_t>(((positive ? bytes[0] : ~bytes[0]) & 0x7F) - 64);
    const size_t count = std::min<size_t>(size - 1, 16);
    for (size_t i = 0; i < count; ++i)
    {
        if (bytes[1 + i] > 99)
        {
            if (reason != nullptr)
                *reason = "DECIMAL digit byte " + std::to_string(bytes[1 + i]) + " above 99";
            return false;
        }
        value.digits[i] = bytes[1 + i];
    }
    // Trailing zeros must go before the complement is undone, because the last nonzero byte is the
    // one taken from 100; a zero there would become 100, which is no digit.
    size_t used = count;
    while (used > 0 && value.digits[used - 1] == 0)
        --used;
    if (!positive && used > 0)
    {
        // The last digit is taken from 100 and those before it from 99. For -1.5 the stored bytes
        // 98, 50 become 99 - 98 = 1 and 100 - 50 = 50.
        value.digits[used - 1] = static_cast<uint8_t>(100 - value.digits[used - 1]);
        for (size_t i = 0; i + 1 < used; ++i)
            value.digits[i] = static_cast<uint8_t>(99 - value.digits[i]);
    }
    value.digitCount = static_cast<int16_t>(used);
    return true;
}

// Writes the fixed form as long as it fits into width and changes to the exponent form otherwise.
// Null yields an empty string, so a caller that must tell null apart has to look at the sign
// first, as LoadCisamRecords does.
std::string CisamDecimalToText(const CisamDecimal& value, int width)
{
    if (value.sign < 0 || width < 2)
        return std::string();
    // A zero without digits gets no minus sign, even if its sign field says negative.
    const bool negative = value.sign == 0 && value.digitCount > 0;
    const int sign = negative ? 1 : 0;
    std::vector<uint8_t> digits;
    int point = 0;
    ExpandDigits(value, digits, point);

    // Counts the significant decimal digits: two for each base-100 digit, less a leading and a
    // trailing zero. {1, 50} gives 4 - 1 - 1 = 2, the digits of 1.5.
    int n = 2 * value.digitCount;
    if (value.digitCount > 0 && value.digits[0] < 10)
        --n;
    if (value.digitCount > 0 && value.digits[value.digitCount - 1] % 10 == 0)
        --n;
    n = std::min(std::max(n, 1), width - 1 - sign);

    // The point is taken after rounding to n digits, as a carry can move it.
    const int p = Significant(digits, point, n).point;
    std::string text;
    // For a value below 0.1, zeros after the point take up width; if they leave too little for the
    // n digits, the exponent form is used.
    if (p < 0 && sign + n - p + 1 >= width)
        text = WriteExponent(value, digits, point, p, negative, width);
    else
    {
        // The leading zeros need places of their own. For 0.005, n is 1 and p is -2, so three
        // places are asked for and the 5 is kept.
        if (p < 0)
            n -= p;
        DigitString fixed = Fixed(digits, point, n);
        const int length = static_cast<int>(fixed.text.size()) +
                           (fixed.point != static_cast<int>(fixed.text.size()) ? 1 : 0) + sign;
        // Rounds again from the full digits with fewer places instead of cutting the text, so the
        // last digit shown is a rounded one. The places cannot become negative.
        if (length > width && length - width <= n)
            fixed = Fixed(digits, point, n - (length - width));
        // The integer part alone is wider than the room, and dropping its digits would change the
        // magnitude.
        if (fixed.point > width - sign)
            text = WriteExponent(value, digits, point, fixed.point, negative, width);
        else
            text = WriteFixed(fixed, negative, width);
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Day 0 is 1899-12-31 and day 1 is 1900-01-01. The count is turned into a Julian day number,
// 2415020 for day 0, and from there into a date with the Gregorian leap rule applied to every
// century.
std::string CisamDayCountToText(int32_t days)
{
    const double z = std::trunc(static_cast<double>(days) + 2415019.5 + 0.5);
    const double alpha = std::trunc((z - 1867216.25) / 36524.25);
    const double b = z + alpha - std::trunc(alpha / 4) + 1525;
    const double c = std::trunc((b - 122.1) / 365.25);
    const double d = std::trunc(365.25 * c);
    // Months are counted in years that begin in March, so a leap day falls at the end. Values 14
    // and 15 are January and February of the following year, which is why month and year are
    // corrected below.
    const double e = std::trunc((b - d) / 30.6001);
    const int day = static_cast<int>(b - d - std::trunc(30.6001 * e));
    const int month = static_cast<int>(e < 14 ? e - 1 : e - 13);
    const int year = static_cast<int>(month > 2 ? c - 4716 : c - 4715);
    char text[64];
    // The fields are padded with blanks and the blanks then turned into zeros: "1900- 1- 1"
    // becomes "1900-01-01".
    snprintf(text, sizeof text, "%4d-%2d-%2d", year, month, day);
    std::string result = text;
    std::replace(result.begin(), result.end(), ' ', '0');
    return result;
}

// The list must stay sorted, as ParseCisamColumnLayout searches it by halves, and its order must
// match FieldType because the position found becomes the type.
const std::vector<std::string>& CisamFieldTypeNames()
{
    static const std::vector<std::string> names = {
        "byte", "char", "date",     "datetime", "decimal", "double", "float", "int1",  "int2",
        "int4", "int8", "interval", "text",     "uint1",   "uint2",  "uint4", "uint8", "varchar"};
    return names;
}

// Reads a type name, an optional "=", a byte range and, for datetime and interval, a qualifier
// number. The column is filled step by step, so after a false result its content must not be used.
bool ParseCisamColumnLayout(const std::string& fieldText, CisamColumn& column, std::string* reason)
{
    size_t at = 0;
    const auto skipBlanks = [&]()
    {
        while (at < fieldText.size() && isspace(static_cast<unsigned char>(fieldText[at])))
            ++at;
    };
    skipBlanks();
    const size_t nameStart = at;
    while (at < fieldText.size() &&
           (isalnum(static_cast<unsigned char>(fieldText[at])) || fieldText[at] == '_'))
        ++at;
    const std::string name = fieldText.substr(nameStart, at - nameStart);
    const auto& names = CisamFieldTypeNames();
    const auto found = std::lower_bound(names.begin(), names.end(), name);
    // lower_bound gives the first name not below the one sought, so equality still has to be
    // tested. Names are compared with their case: "INT4" is unknown.
    if (found == names.end() || *found != name)
    {
        if (reason != nullptr)
            *reason = "unknown column type \"" + name + "\"";
        return false;
    }
    column.type = static_cast<int>(found - names.begin());
    skipBlanks();
    if (at < fieldText.size() && fieldText[at] == '=')
    {
        ++at;
        skipBlanks();
    }
    // The range: "a-b", "a", "a,anything", "-b" or nothing.
    long first = 0;
    long last = 0;
    const char* text = fieldText.c_str() + at;
    char* end = nullptr;
    const long a = strtol(text, &end, 10);
    if (end != text)
    {
        // strtol takes the dash of "-19" as a sign, so the range starts at 0 and ends at 19.
        if (a < 0)
            last = -a;
        else
        {
            first = a;
            last = a;
            // In "4-9" the first number stops at the dash and the second begins after it. With
            // nothing readable behind the dash, the range stays the single byte 4.
            if (*end == '-')
            {
                const char* second = end + 1;
                char* secondEnd = nullptr;
                const long b = strtol(second, &secondEnd, 10);
                if (secondEnd != second)
                    last = b;
            }
        }
    }
    // A negative end can come from "4--9". A number too large for long arrives as LONG_MAX and is
    // caught here as well.
    if (first > kMaxRecordLength || last > kMaxRecordLength || last < 0)
    {
        if (reason != nullptr)
            *reason = "column range out of bounds in \"" + fieldText + "\"";
        return false;
    }
    column.first = static_cast<size_t>(first);
    if (column.type == kDatetime || column.type == kInterval)
    {
        // The qualifier follows the range after white space.
        while (at < fieldText.size() && !isspace(static_cast<unsigned char>(fieldText[at])))
            ++at;
        const char* qualifierText = fieldText.c_str() + at;
        char* qualifierEnd = nullptr;
        const long qualifier = strtol(qualifierText, &qualifierEnd, 10);
        CisamQualifier parsed;
        if (qualifierEnd == qualifierText || qualifier < 0 || qualifier > 0xFFFF)
        {
            if (reason != nullptr)
                *reason = "no qualifier in \"" + fieldText + "\"";
            return false;
        }
        // The qualifier is decoded here only to refuse a bad one early; the column stores the
        // plain number and LoadCisamRecords decodes it again.
        if (!DecodeCisamQualifier(static_cast<int>(qualifier), column.type == kInterval, parsed, reason))
            return false;
        column.qualifier = static_cast<int>(qualifier);
    }
    // A type with a fixed size takes only its start from the range: "int4=8-9" still covers 4
    // bytes from offset 8.
    const size_t fixed = kFieldSizes[column.type];
    if (fixed != 0)
        column.size = fixed;
    else if (last >= first)
        column.size = static_cast<size_t>(last - first + 1);
    else
    {
        if (reason != nullptr)
            *reason = "column range ends before it starts in \"" + fieldText + "\"";
        return false;
    }
    return true;
}

// Reads from the file's current position and leaves closing to the caller. The connection must not
// be inside a transaction, since SQLite refuses a nested "begin". The insert names no columns, so
// the layout must list as many as the table has, in the table's order.
int LoadCisamRecords(FILE* file, const std::string& path, const CisamLayout& layout, sqlite3* db,
                     const char* table)
{
    MV_PROFILE_SCOPE("LoadCisamRecords");
    const long length = layout.recordLength;
    if (file == nullptr || db == nullptr || table == nullptr || length < 0 || length > kMaxRecordLength)
        return -1;
    // The columns are checked once, before the first record; the field reads in the loop rely on
    // it and test no bounds of their own.
    for (const CisamColumn& c : layout.columns)
    {
        CisamQualifier qualifier;
        const bool timed = c.type == kDatetime || c.type == kInterval;
        // A VARCHAR needs its length byte and at least one character. Decoding the qualifiers here
        // is what allows the loop to ignore that result later.
        if (c.type < 0 || c.type > kVarchar || (c.type == kVarchar && c.size < 2) ||
            (timed && !DecodeCisamQualifier(c.qualifier, c.type == kInterval, qualifier, nullptr)) ||
            c.first + c.size > static_cast<size_t>(length))
        {
            LogPrintF("%s: column at %zu of %zu bytes does not fit a record of %ld bytes\n", path.c_str(),
                      c.first, c.size, length);
            return -1;
        }
    }
    if (sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        LogPrintF("%s: begin failed: %s\n", path.c_str(), sqlite3_errmsg(db));
        return -1;
    }
    // Counts the skipped records too, so the number in a message is the position in the file and
    // not the row in the table.
    long record = 0;
    // Every failure after "begin" ends here: nothing of the file stays in the table.
    const auto fail = [&](const std::string& reason, Statement* statement)
    {
        // Callers build the reason, with SQLite's message in it, before this runs; the rollback
        // would replace that message.
        LogPrintF("%s: record %ld: %s\n", path.c_str(), record, reason.c_str());
        // The insert is finalized first, so that it is no longer open on the connection when the
        // rollback runs.
        if (statement != nullptr)
            statement->reset();
        if (sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr) != SQLITE_OK)
            LogPrintF("%s: rollback failed: %s\n", path.c_str(), sqlite3_errmsg(db));
        return -1;
    };

    std::string sql = std::string("insert into ") + table + " values (";
    // Two columns give "?,?". A layout without columns gives "values ()", which SQLite does not
    // accept, so the load ends at the prepare.
    for (size_t i = 0; i < layout.columns.size(); ++i)
        sql += i == 0 ? "?" : ",?";
    sql += ");";
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize(raw);
        return fail(std::string("prepare failed: ") + sqlite3_errmsg(db), nullptr);
    }
    Statement statement(raw);

    // One byte more than the record, because the terminator is read together with it.
    std::vector<uint8_t> buffer(static_cast<size_t>(length) + 1);
    BlobFile blobs(layout.blobPath);
    std::vector<uint8_t> blob;
    for (;;)
    {
        // With an element size of 1 the result is a byte count, which tells a full record, a
        // regular end and a cut record apart.
        const size_t got = fread(buffer.data(), 1, buffer.size(), file);
        if (got < buffer.size())
        {
            if (ferror(file))
                return fail("read failed", &statement);
            if (got == 0)
                break;
            // A file cut inside a record has lost data: it is refused, not read up to the cut.
            ++record;
            return fail("cut short: " + std::to_string(got) + " of " + std::to_string(buffer.size()) +
                            " bytes of the record",
                        &statement);
        }
        ++record;
        const uint8_t terminator = buffer[static_cast<size_t>(length)];
        // This record holds no row: it is passed over, and the load goes on with the next one.
        if (terminator == 0x00)
            continue;
        // Any other byte means that the records do not lie where the layout puts them, for
        // instance because of a wrong record length. The columns are logged to help find the
        // mismatch.
        if (terminator != 0x0A)
        {
            LogPrintF("%s: corrupt data file (invalid record terminator)\n", path.c_str());
            for (const CisamColumn& c : layout.columns)
                LogPrintF("Column: start %zu, size %zu\n", c.first, c.size);
            LogPrintF("record %ld, reclen: %ld\n", record, length);
            return fail("invalid record terminator, no row loaded", &statement);
        }
        // A statement that has been stepped must be reset before it takes new values. Old bindings
        // survive a reset, but each placeholder is bound again for every record.
        if (sqlite3_reset(statement.get()) != SQLITE_OK)
            return fail(std::string("reset failed: ") + sqlite3_errmsg(db), &statement);
        int placeholder = 0;
        for (const CisamColumn& c : layout.columns)
        {
            // SQLite numbers its placeholders from 1, so this is raised before its first use.
            ++placeholder;
            const uint8_t* field = buffer.data() + c.first;
            int rc = SQLITE_OK;
            switch (c.type)
            {
            case kChar:
            {
                // The text ends at a zero byte or at the field's end, and trailing blanks are
                // dropped. A field of blanks becomes an empty text, not null.
                size_t size = strnlen(reinterpret_cast<const char*>(field), c.size);
                while (size > 0 && field[size - 1] == ' ')
                    --size;
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the buffer
                // is overwritten by the next record; elsewhere the text is a temporary that is
                // gone after the call.
                rc = sqlite3_bind_text(statement.get(), placeholder, reinterpret_cast<const char*>(field),
                                       static_cast<int>(size), SQLITE_TRANSIENT);
                break;
            }
            case kDate:
            {
                const auto days = static_cast<int32_t>(static_cast<uint32_t>(BigEndian(field, 4)));
                // The smallest value of the type stands for null, here as in the int2, int4 and
                // int8 fields.
                if (days == INT32_MIN)
                    rc = sqlite3_bind_null(statement.get(), placeholder);
                else
                    rc = sqlite3_bind_text(statement.get(), placeholder, CisamDayCountToText(days).c_str(),
                                           -1, SQLITE_TRANSIENT);
                break;
            }
            case kDecimal:
            {
                CisamDecimal value;
                std::string reason;
                if (!DecodeCisamDecimal(field, c.size, value, &reason))
                    return fail("column " + std::to_string(placeholder) + ": " + reason, &statement);
                if (value.sign < 0)
                    rc = sqlite3_bind_null(statement.get(), placeholder);
                else
                    rc = sqlite3_bind_text(statement.get(), placeholder,
                                           WithoutTrailingZeros(CisamDecimalToText(value)).c_str(), -1,
                                           SQLITE_TRANSIENT);
                break;
            }
            case kDatetime:
            case kInterval:
            {
                CisamDecimal value;
                CisamQualifier qualifier;
                std::string reason;
                std::string text;
                DecodeCisamQualifier(c.qualifier, c.type == kInterval, qualifier, nullptr);
                // Decoding has to come first, as it sets the sign that decides whether there is a
                // value to turn into text.
                if (!DecodeCisamDecimal(field, c.size, value, &reason) ||
                    (value.sign >= 0 && !CisamDateTimeToText(value, qualifier, text, &reason)))
                    return fail("column " + std::to_string(placeholder) + ": " + reason, &statement);
                rc = value.sign < 0 ? sqlite3_bind_null(statement.get(), placeholder)
                                    : sqlite3_bind_text(statement.get(), placeholder, text.c_str(), -1,
                                                        SQLITE_TRANSIENT);
                break;
            }
            case kVarchar:
            {
                // A length byte, then the characters; a single zero byte is the null value.
                const size_t size = field[0];
                // The length byte is not part of the characters: a column of 21 bytes holds at
                // most 20. Without this test a wrong length would take in bytes of the following
                // columns.
                if (size > c.size - 1)
                    return fail("column " + std::to_string(placeholder) + ": VARCHAR length " +
                                    std::to_string(size) + " above its " + std::to_string(c.size - 1) +
                                    " bytes",
                                &statement);
                rc = size == 1 && field[1] == 0 ? sqlite3_bind_null(statement.get(), placeholder)
                                                : sqlite3_bind_text(statement.get(), placeholder,
                                                                    reinterpret_cast<const char*>(field + 1),
                                                                    static_cast<int>(size), SQLITE_TRANSIENT);
                break;
            }
            case kByte:
            case kText:
            {
                // The field begins with the offset in the blob file, followed by the length, four
                // bytes each.
                const uint64_t size = BigEndian(field + 4, 4);
                std::string reason;
                // The null mark must be tested first, because as a length it would be refused as
                // too large.
                if (size == 0xFFFFFFFF)
                    rc = sqlite3_bind_null(statement.get(), placeholder);
                else if (size > INT32_MAX)
                    return fail("column " + std::to_string(placeholder) + ": value of " +
                                    std::to_string(size) + " bytes too large",
                                &statement);
                else if (!blobs.Read(BigEndian(field, 4), size, blob, reason))
                    return fail("column " + std::to_string(placeholder) + ": " + reason, &statement);
                else if (size == 0)
                    // An empty value is not null: SQLite binds a null pointer as null.
                    rc = c.type == kText
                             ? sqlite3_bind_text(statement.get(), placeholder, "", 0, SQLITE_STATIC)
                             : sqlite3_bind_zeroblob(statement.get(), placeholder, 0);
                else if (c.type == kText)
                    rc = sqlite3_bind_text(statement.get(), placeholder,
                                           reinterpret_cast<const char*>(blob.data()), static_cast<int>(size),
                                           SQLITE_TRANSIENT);
                else
                    rc = sqlite3_bind_blob(statement.get(), placeholder, blob.data(), static_cast<int>(size),
                                           SQLITE_TRANSIENT);
                break;
            }
            case kDouble:
            {
                const uint64_t bits = BigEndian(field, 8);
                double value = 0;
                // Copies the bit pattern into the double; a cast would convert the integer's
                // numeric value instead.
                memcpy(&value, &bits, sizeof value);
                rc = AllBytes(field, 8, 0xFF) ? sqlite3_bind_null(statement.get(), placeholder)
                                              : sqlite3_bind_double(statement.get(), placeholder, value);
                break;
            }
            case kFloat:
            {
                const auto bits = static_cast<uint32_t>(BigEndian(field, 4));
                float value = 0;
                memcpy(&value, &bits, sizeof value);
                // Widening to double is exact, so the rounding of the float becomes visible: 0.1
                // arrives as about 0.100000001.
                rc = AllBytes(field, 4, 0xFF) ? sqlite3_bind_null(statement.get(), placeholder)
                                              : sqlite3_bind_double(statement.get(), placeholder, value);
                break;
            }
            case kInt1:
                // The byte is taken as signed, so 0xFF is -1. Unlike the wider signed types, this
                // one has no null value, and -128 is loaded as a number.
                rc = sqlite3_bind_int(statement.get(), placeholder, static_cast<int8_t>(field[0]));
                break;
            case kInt2:
            {
                // The sign comes from narrowing to 16 bits: 0xFFFE becomes -2, and 0x8000 is the
                // null mark.
                const auto value = static_cast<int16_t>(static_cast<uint16_t>(BigEndian(field, 2)));
                rc = value == INT16_MIN ? sqlite3_bind_null(statement.get(), placeholder)
                                        : sqlite3_bind_int(statement.get(), placeholder, value);
                break;
            }
            case kInt4:
            {
                const auto value = static_cast<int32_t>(static_cast<uint32_t>(BigEndian(field, 4)));
                rc = value == INT32_MIN ? sqlite3_bind_null(statement.get(), placeholder)
                                        : sqlite3_bind_int(statement.get(), placeholder, value);
                break;
            }
            case kInt8:
            {
                const auto value = static_cast<int64_t>(BigEndian(field, 8));
                rc = value == INT64_MIN ? sqlite3_bind_null(statement.get(), placeholder)
                                        : sqlite3_bind_int64(statement.get(), placeholder, value);
                break;
            }
            case kUint1:
                rc = sqlite3_bind_int(statement.get(), placeholder, field[0]);
                break;
            case kUint2:
                rc = sqlite3_bind_int(statement.get(), placeholder, static_cast<int>(BigEndian(field, 2)));
                break;
            case kUint4:
                rc = sqlite3_bind_int(statement.get(), placeholder,
                                      static_cast<int32_t>(static_cast<uint32_t>(BigEndian(field, 4))));
                break;
            case kUint8:
            default:
                rc = sqlite3_bind_int64(statement.get(), placeholder,
                                        static_cast<int64_t>(BigEndian(field, 8)));
                break;
            }
            // One test serves every bind above, so a new case has to leave its result in rc.
            if (rc != SQLITE_OK)
                return fail("column " + std::to_string(placeholder) + ": bind failed: " + sqlite3_errmsg(db),
                            &statement);
        }
        // An insert returns no rows, so anything but SQLITE_DONE is an error, such as a violated
        // constraint, and ends the whole load.
        if (sqlite3_step(statement.get()) != SQLITE_DONE)
            return fail(std::string("insert failed: ") + sqlite3_errmsg(db), &statement);
    }
    statement.reset();
    // A commit can fail and leave the transaction open, for example when the database is busy, so
    // this path has to roll back too. The statement is already finalized, hence the null pointer.
    if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(std::string("commit failed: ") + sqlite3_errmsg(db), nullptr);
    return 0;
}

// Takes pairs of option and value, with the option's case ignored and argv[0] skipped. Each "-t"
// adds one column, and their order is the order of the values in the insert.
int LoadDatFile(int argc, const char* const* argv, sqlite3* db, const char* table)
{
    MV_PROFILE_SCOPE("LoadDatFile");
    std::string path;
    CisamLayout layout;
    // The bound guarantees a value behind each option; an option that comes last without one is
    // ignored.
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (argv[i] == nullptr || argv[i + 1] == nullptr)
            continue;
        const std::string value = argv[i + 1];
        if (strcasecmp(argv[i], "-i") == 0)
            path = value;
        else if (strcasecmp(argv[i], "-b") == 0)
            layout.blobPath = value;
        else if (strcasecmp(argv[i], "-l") == 0)
        {
            const long long length = strtoll(value.c_str(), nullptr, 10);
            // A length that does not fit into long becomes -1, so that the range check after the
            // loop refuses it instead of seeing a truncated number.
            layout.recordLength = length < 0 || length > LONG_MAX ? -1 : static_cast<long>(length);
        }
        else if (strcasecmp(argv[i], "-t") == 0)
        {
            CisamColumn column;
            std::string reason;
            if (!ParseCisamColumnLayout(value, column, &reason))
            {
                // The path is known here only if "-i" came before this "-t"; otherwise the message
                // starts with an empty name.
                LogPrintF("%s: %s\n", path.c_str(), reason.c_str());
                return -1;
            }
            layout.columns.push_back(column);
        }
        else
            continue;
        // Steps over the value so that it is not read as an option itself. An unknown word skips
        // this and moves on by one place only.
        ++i;
    }
    if (layout.recordLength < 0 || layout.recordLength > kMaxRecordLength)
    {
        LogPrintF("%s: record length %ld out of range\n", path.c_str(), layout.recordLength);
        return -1;
    }
    // Without "-i" the path is empty and the open fails, so a missing input file needs no test of
    // its own.
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        LogPrintF("%s: cannot open: %s\n", path.c_str(), strerror(errno));
        return -1;
    }
    const int result = LoadCisamRecords(file, path, layout, db, table);
    // Closed here after success and failure alike, as LoadCisamRecords leaves the file open.
    fclose(file);
    return result;
}
