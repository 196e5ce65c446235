// MicroKernel field formatters.
#include "BtrieveTypeFormat.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "CODBCManager.h"

namespace
{

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes above 127 become where char is signed.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Writes the lowest byte first whatever the byte order of the machine. Working on the unsigned
// counterpart keeps negative values well defined: an int16_t of -2 becomes FE FF. It takes
// integers only; floating-point values are copied with memcpy instead.
template <typename T> void PutLittleEndian(unsigned char* out, T value)
{
    using U = std::make_unsigned_t<T>;
    U bits = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// Reads exactly count digits and fails on the end of the text or any other character, so "7:" is
// no two-digit hour. After a failure value may hold the digits read so far. There is no overflow
// check; the callers ask for at most four digits.
bool Digits(const std::string& text, size_t from, size_t count, int& value)
{
    value = 0;
    for (size_t i = from; i < from + count; ++i)
    {
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Days from 1970-01-01 to a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // January and February are counted to the year before, so that a leap day falls at the very
    // end of the counted year and needs no special case.
    y -= m <= 2;
    // Splits time into eras of 400 years with 146097 days each. The adjustment for negative years
    // makes the division round down instead of towards zero, so that yoe stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March, which is day 0. For 1970-01-01 the year is 1969, era
    // 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 is 719468, and taking 719468 off
    // gives day 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The month is checked before it serves as an index into kDays. Century years are leap years only
// if 400 divides them: 2000-02-29 is accepted and 1900-02-29 is not.
bool ValidDate(int y, int m, int d)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// "YYYY-MM-DD".
bool ParseDate(const std::string& t, int& y, int& m, int& d)
{
    // Only the first ten characters are looked at; what follows is left to the caller, because a
    // timestamp continues there and a plain date must not. The size checks come before each index
    // into the text.
    return Digits(t, 0, 4, y) && t.size() > 4 && t[4] == '-' && Digits(t, 5, 2, m) && t.size() > 7 &&
           t[7] == '-' && Digits(t, 8, 2, d) && ValidDate(y, m, d);
}

// "HH:MM:SS" at `at`, then an optional "." and fraction digits that end the text.
bool ParseTime(const std::string& t, size_t at, int& h, int& mi, int& s, std::string& fraction)
{
    if (!(Digits(t, at, 2, h) && t.size() > at + 2 && t[at + 2] == ':' && Digits(t, at + 3, 2, mi) &&
          t.size() > at + 5 && t[at + 5] == ':' && Digits(t, at + 6, 2, s)))
        return false;
    // A second of 60 is refused too, so leap seconds cannot be stored.
    if (h > 23 || mi > 59 || s > 59)
        return false;
    fraction.clear();
    size_t end = at + 8;
    if (t.size() == end)
        return true;
    // The time has to end here or go on with a point and at least one digit: "12:30:05." fails,
    // and so does a time zone. The number of fraction digits is not limited here, so each caller
    // decides what to do with more than it can store.
    if (t[end] != '.')
        return false;
    fraction = t.substr(end + 1);
    if (fraction.empty())
        return false;
    for (char c : fraction)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The first `digits` fraction digits as a number, missing ones 0.
uint64_t FractionUnits(const std::string& fraction, size_t digits)
{
    // Scales the fraction to a fixed unit, cutting off what is finer and not rounding: with two
    // digits "5" gives 50 and "129" gives 12. It expects digits only, which ParseTime has checked.
    uint64_t v = 0;
    for (size_t i = 0; i < digits; ++i)
        v = v * 10 + (i < fraction.size() ? static_cast<uint64_t>(fraction[i] - '0') : 0);
    return v;
}

// Serves CHAR, VARCHAR and BINARY, which differ only in sizes and padding. VARCHAR(10) takes 11
// bytes of which text may use 10, so at least one zero byte ends it; CHAR(10) takes 10 and is
// filled with blanks.
class BTR_CHAR : public CBtrieveTypeFormat
{
public:
    // `fieldBytes` of storage; the text may use `textBytes` of them; `pad` fills the rest.
    BTR_CHAR(const std::string& name, int32_t fieldBytes, int32_t textBytes, char pad)
        : CBtrieveTypeFormat(name, fieldBytes), m_textBytes(textBytes), m_pad(pad)
    {
    }

    int Convert(RSColumnDesc* column) override
    {
        std::string text = ValueText(column);
        // In a field of three bytes "abc  " is shortened to "abc", while "abcd" fails rather than
        // losing a letter.
        if (text.size() > static_cast<size_t>(m_textBytes))
        {
            // Trailing blanks of a fixed-length text may go; anything else does not fit.
            if (text.find_first_not_of(' ', static_cast<size_t>(m_textBytes)) != std::string::npos)
                Fail("a text of " + std::to_string(text.size()) + " bytes is longer than its field of " +
                     std::to_string(m_textBytes) + " bytes");
            text.resize(static_cast<size_t>(m_textBytes));
        }
        // The copy cannot run past the end, since the text has been cut to m_textBytes and the
        // factory never makes that larger than the field. For a null value this padding is not
        // used; WriteField writes zeros.
        std::string value(static_cast<size_t>(m_length), m_pad);
        std::memcpy(&value[0], text.data(), text.size());
        return WriteField(column, reinterpret_cast<const unsigned char*>(value.data()));
    }

private:
    int32_t m_textBytes;
    char m_pad;
};

// A long value is not stored in the field itself, which holds only eight bytes that describe it:
// the length and the offset.
class BTR_LONGVARCHAR : public CBtrieveTypeFormat
{
public:
    explicit BTR_LONGVARCHAR(const std::string& name) : CBtrieveTypeFormat(name, 8) {}

    // Writes length and offset as 0; a call of SetLob with the real numbers overwrites them.
    int Convert(RSColumnDesc* column) override { return SetLob(column, 0, 0); }

    int SetLob(RSColumnDesc* column, int32_t offset, int32_t length) override
    {
        unsigned char value[8];
        // The length is stored first and the offset second, the reverse of the parameter order.
        PutLittleEndian(value, length);
        PutLittleEndian(value + 4, offset);
        return WriteField(column, value);
    }

    bool IsLong() const override { return true; }
};

// Turns decimal text into an integer of type T with a range check, so that a number too large for
// its column is reported and not cut to its low bytes. A null value is written as zeros.
template <typename T> class BTR_Integer : public CBtrieveTypeFormat
{
public:
    explicit BTR_Integer(const std::string& name) : CBtrieveTypeFormat(name, sizeof(T)) {}

    int Convert(RSColumnDesc* column) override
    {
        unsigned char value[sizeof(T)] = {};
        if (!IsNull(column))
        {
            const std::string text = ValueText(column);
            // strtoll and strtoull set errno only on overflow and never clear it, so an old ERANGE
            // would otherwise make a good value fail.
            errno = 0;
            bool inRange = true;
            T v = 0;
            if (std::is_signed<T>::value)
            {
                long long n = std::strtoll(text.c_str(), nullptr, 10);
                // The 64-bit result is compared with the limits of T: for a one-byte signed field
                // "127" passes and "200" fails. Only at 64 bits does ERANGE do the work, since
                // there the comparison cannot fail.
                inRange = errno != ERANGE && n >= static_cast<long long>(std::numeric_limits<T>::min()) &&
                          n <= static_cast<long long>(std::numeric_limits<T>::max());
                v = static_cast<T>(n);
            }
            else
            {
                // strtoull accepts a minus sign and wraps around, so "-1" would come back as the
                // largest 64-bit number. Blanks are skipped by hand to let the test below see that
                // sign as the first character.
                const char* p = text.c_str();
                while (std::isspace(static_cast<unsigned char>(*p)))
                    ++p;
                unsigned long long n = std::strtoull(p, nullptr, 10);
                inRange = *p != '-' && errno != ERANGE &&
                          n <= static_cast<unsigned long long>(std::numeric_limits<T>::max());
                v = static_cast<T>(n);
            }
            // Fail throws, so the value narrowed above is not used when it was out of range.
            if (!inRange)
                Fail("the value " + text + " is out of range for its field of " + std::to_string(sizeof(T)) +
                     " bytes");
            PutLittleEndian(value, v);
        }
        return WriteField(column, value);
    }
};

// Stores the number in the machine's own IEEE form, copied byte by byte without reordering. REAL
// is read as a double first and then narrowed to float.
template <typename T> class BTR_Float : public CBtrieveTypeFormat
{
public:
    explicit BTR_Float(const std::string& name) : CBtrieveTypeFormat(name, sizeof(T)) {}

    int Convert(RSColumnDesc* column) override
    {
        unsigned char value[sizeof(T)] = {};
        if (!IsNull(column))
        {
            T v = static_cast<T>(std::strtod(ValueText(column).c_str(), nullptr));
            std::memcpy(value, &v, sizeof v);
        }
        return WriteField(column, value);
    }
};

// Microsoft's binary floating-point form (BFLOAT4, BFLOAT8): the little-endian mantissa with the sign
// in the top bit of its last byte, then one exponent byte, the value being 0.1m times 2^(exponent - 128);
// exponent 0 is zero.
class BTR_BFLOAT : public CBtrieveTypeFormat
{
public:
    BTR_BFLOAT(const std::string& name, int32_t length) : CBtrieveTypeFormat(name, length) {}

    int Convert(RSColumnDesc* column) override
    {
        // Large enough for both forms; WriteField copies only the first Length() bytes, which are
        // those IeeeToBfloat fills.
        unsigned char value[8] = {};
        if (!IsNull(column))
        {
            const std::string text = ValueText(column);
            // A value that does not fit is reported and not replaced by zero or the largest
            // number.
            if (!IeeeToBfloat(std::strtod(text.c_str(), nullptr), Length(), value))
                Fail("\"" + text + "\" is beyond the range of " + (Length() == 4 ? "BFLOAT4" : "BFLOAT8"));
        }
        return WriteField(column, value);
    }
};

class BTR_DATE : public CBtrieveTypeFormat
{
public:
    explicit BTR_DATE(const std::string& name) : CBtrieveTypeFormat(name, 4) {}

    int Convert(RSColumnDesc* column) override
    {
        unsigned char value[4] = {};
        if (!IsNull(column))
        {
            const std::string text = ValueText(column);
            int y = 0, m = 0, d = 0;
            // ParseDate does not look past the tenth character, so the size check is what refuses
            // a time or other text after the date.
            if (!ParseDate(text, y, m, d) || text.size() != 10)
                Fail("\"" + text + "\" is not a date of the form YYYY-MM-DD");
            // Day, month and then the year in two bytes: 1995-03-01 becomes 01 03 CB 07.
            value[0] = static_cast<unsigned char>(d);
            value[1] = static_cast<unsigned char>(m);
            PutLittleEndian(value + 2, static_cast<uint16_t>(y));
        }
        return WriteField(column, value);
    }
};

class BTR_TIME : public CBtrieveTypeFormat
{
public:
    explicit BTR_TIME(const std::string& name) : CBtrieveTypeFormat(name, 4) {}

    int Convert(RSColumnDesc* column) override
    {
        unsigned char value[4] = {};
        if (!IsNull(column))
        {
            const std::string text = ValueText(column);
            int h = 0, mi = 0, s = 0;
            std::string fraction;
            if (!ParseTime(text, 0, h, mi, s, fraction))
                Fail("\"" + text + "\" is not a time of the form HH:MM:SS[.ff]");
            // Hundredths come first and hours last, so "13:45:30.5" is stored as the bytes 50, 30,
            // 45, 13. Digits beyond hundredths are dropped, not rounded, so no carry into the
            // seconds can arise.
            value[0] = static_cast<unsigned char>(FractionUnits(fraction, 2));
            value[1] = static_cast<unsigned char>(s);
            value[2] = static_cast<unsigned char>(mi);
            value[3] = static_cast<unsigned char>(h);
        }
        return WriteField(column, value);
    }
};

class BTR_TIMESTAMP : public CBtrieveTypeFormat
{
public:
    explicit BTR_TIMESTAMP(const std::string& name) : CBtrieveTypeFormat(name, 8) {}

    int Convert(RSColumnDesc* column) override
    {
        unsigned char value[8] = {};
        if (!IsNull(column))
        {
            const std::string text = ValueText(column);
            uint64_t ticks = 0;
            // Unlike a time, a timestamp with more fraction digits than the field can hold is
            // refused here.
            if (!MicroKernelTimestamp(text, ticks))
                Fail("\"" + text + "\" is not a timestamp of the form YYYY-MM-DD HH:MM:SS[.fffffff]");
            PutLittleEndian(value, ticks);
        }
        return WriteField(column, value);
    }
};

class BTR_DECIMAL : public CBtrieveTypeFormat
{
public:
    // The length has to follow the same formula as the byte count in PackMicroKernelDecimal,
    // because WriteField copies m_length bytes out of the string which that function returns.
    BTR_DECIMAL(const std::string& name, int size, int scale)
        : CBtrieveTypeFormat(name, (size + scale + 1) / 2), m_size(size), m_scale(scale)
    {
    }

    int Convert(RSColumnDesc* column) override
    {
        // A null value keeps these zero bytes, so the packing and its checks run only for real
        // values.
        std::string value(static_cast<size_t>(m_length), '\0');
        if (!IsNull(column))
        {
            try
            {
                value = PackMicroKernelDecimal(ValueText(column), m_size, m_scale);
            }
            catch (const CBtrieveFormatError& e)
            {
                // The packing function knows no column, so its error is caught and raised again
                // through Fail, which adds the column's name.
                Fail(e.what());
            }
        }
        return WriteField(column, reinterpret_cast<const unsigned char*>(value.data()));
    }

private:
    int m_size;
    int m_scale;
};

// A bit's text: a number ("1", "0"), a raw byte (some drivers hand BIT over as 01 or 00) or a
// truth word ("true", "t", "yes").
bool BitSet(const std::string& text)
{
    if (text.empty())
        return false;
    // A raw 01 byte is not a digit, and atoi would read it as 0, so it has to be handled before
    // the text is read as a number.
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) < '0')
        return text[0] != 0;
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (first == 'T' || first == 'Y')
        return true;
    // Any number other than 0 sets the bit, also "-1". Words such as "false" or "no" have no
    // digits, give 0 and leave it clear.
    return std::atoi(text.c_str()) != 0;
}

// Several bit columns can share one byte, each with its own position. For that reason Convert does
// not use WriteField, which would overwrite the whole byte and with it the bits of its neighbours.
class BTR_BIT : public CBtrieveTypeFormat
{
public:
    explicit BTR_BIT(const std::string& name) : CBtrieveTypeFormat(name, 1) {}

    void SetBitPosition(int bit) override { m_bit = bit; }
    bool IsBit() const override { return true; }

    int Convert(RSColumnDesc* column) override
    {
        if (m_destination == nullptr)
            return 0;
        const bool nullable = column->Nullable != 0;
        // For a nullable column the first byte is the null indicator and the bits are in the one
        // after it.
        unsigned char* bits = m_destination + (nullable ? 1 : 0);
        if (nullable)
            m_destination[0] = IsNull(column) ? 1 : 0;
        // Bits are only ever set here, not cleared, so the caller has to zero the byte before the
        // first column of a record writes to it. With position 3 a true value adds 0x08.
        if (!IsNull(column) && BitSet(ValueText(column)))
            *bits = static_cast<unsigned char>(*bits | (1u << m_bit));
        return 1;
    }

private:
    // The lowest bit, until SetBitPosition chooses another one; the position has to stay within 0
    // to 7 to fall into the byte.
    int m_bit = 0;
};

} // namespace

// length counts the bytes of the value alone. A nullable column takes one more byte in front of it
// for the null indicator, which the formatter adds when it writes.
CBtrieveTypeFormat::CBtrieveTypeFormat(const std::string& columnName, int32_t length)
    : m_length(length), m_columnName(columnName)
{
}

CBtrieveTypeFormat::~CBtrieveTypeFormat() = default;

// Has to be called before Convert. With a null destination the formatters write nothing and return
// 0, and the result here already tells so.
bool CBtrieveTypeFormat::SetDestination(unsigned char* destination)
{
    m_destination = destination;
    return destination != nullptr;
}

// The default writes only the null indicator and returns 0, as no value went out. The formatters
// in this file replace it.
int CBtrieveTypeFormat::Convert(RSColumnDesc* column)
{
    if (m_destination != nullptr && column->Nullable != 0)
        m_destination[0] = IsNull(column) ? 1 : 0;
    return 0;
}

// Ignored for types that are not stored as long values; IsLong tells which are.
int CBtrieveTypeFormat::SetLob(RSColumnDesc*, int32_t, int32_t)
{
    return 0;
}

// A column without a buffer counts as null too, so the code after this check can read Buffer.
bool CBtrieveTypeFormat::IsNull(const RSColumnDesc* column)
{
    return column->Indicator == SQL_NULL_DATA || column->Buffer == nullptr;
}

// Gives the column's value as text for the formatters to parse. Null gives an empty string, so a
// caller that has to tell null from empty text asks IsNull as well.
std::string CBtrieveTypeFormat::ValueText(const RSColumnDesc* column)
{
    if (IsNull(column))
        return std::string();
    const char* text = reinterpret_cast<const char*>(column->Buffer);
    // A negative indicator other than null means that no length is given, and the text then has to
    // end with a zero byte.
    size_t length = column->Indicator >= 0 ? static_cast<size_t>(column->Indicator) : std::strlen(text);
    // A driver that cut a value short can report its full length, which is more than the buffer
    // holds. Without this limit the copy would read past the end. A BufferSize of 0 means that no
    // limit is known.
    if (column->BufferSize != 0 && length > column->BufferSize)
        length = column->BufferSize;
    // Ends the text at the first zero byte within the length, so padding with zeros does not
    // become part of it.
    return std::string(text, strnlen(text, length));
}

// Puts a value at its place in the record: for a nullable column first one byte, 1 for null and 0
// otherwise, then m_length bytes. The destination needs room for both, and value has to hold at
// least m_length bytes. Returns 1 if something was written.
int CBtrieveTypeFormat::WriteField(const RSColumnDesc* column, const unsigned char* value)
{
    if (m_destination == nullptr)
        return 0;
    unsigned char* out = m_destination;
    if (column->Nullable != 0)
        *out++ = IsNull(column) ? 1 : 0;
    // A null value is written as zeros even if the column is not nullable; the record then holds
    // no sign that it was null.
    if (IsNull(column))
        std::memset(out, 0, static_cast<size_t>(m_length));
    else
        std::memcpy(out, value, static_cast<size_t>(m_length));
    return 1;
}

// Never returns, and the conversions rely on that: they go on without a check of their own. They
// call it before WriteField, so the destination is still untouched.
void CBtrieveTypeFormat::Fail(const std::string& what) const
{
    throw CBtrieveFormatError(m_columnName, what);
}

std::unique_ptr<CBtrieveTypeFormat> CreateBtrieveTypeFormat(const std::string& targetType, int size,
                                                            int scale, const std::string& columnName)
{
    // Only the name before the parenthesis counts: "DECIMAL(10,2)" gives DECIMAL and "Char (5)"
    // gives CHAR once the blank is removed. The numbers inside are not read; size and scale come
    // as arguments.
    std::string base = Upper(targetType.substr(0, targetType.find('(')));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    using F = std::unique_ptr<CBtrieveTypeFormat>;
    const std::string& n = columnName;
    // A negative size becomes 0, since it would turn into a huge number when used as a string
    // length.
    const int32_t s = size > 0 ? size : 0;
    if (base == "CHAR")
        return F(new BTR_CHAR(n, s, s, ' '));
    // The extra byte is for the terminating zero, so the text may still use the full declared
    // size.
    if (base == "VARCHAR")
        return F(new BTR_CHAR(n, s + 1, s, '\0'));
    if (base == "BINARY")
        return F(new BTR_CHAR(n, s, s, '\0'));
    if (base == "LONGVARCHAR" || base == "LONGVARBINARY")
        return F(new BTR_LONGVARCHAR(n));
    if (base == "UBIGINT")
        return F(new BTR_Integer<uint64_t>(n));
    if (base == "BIGINT")
        return F(new BTR_Integer<int64_t>(n));
    if (base == "UINTEGER")
        return F(new BTR_Integer<uint32_t>(n));
    // Identity types are stored like the signed integers of the same width.
    if (base == "INTEGER" || base == "IDENTITY")
        return F(new BTR_Integer<int32_t>(n));
    if (base == "USMALLINT")
        return F(new BTR_Integer<uint16_t>(n));
    if (base == "SMALLINT" || base == "SMALLIDENTITY")
        return F(new BTR_Integer<int16_t>(n));
    if (base == "UTINYINT")
        return F(new BTR_Integer<uint8_t>(n));
    if (base == "TINYINT")
        return F(new BTR_Integer<int8_t>(n));
    if (base == "REAL")
        return F(new BTR_Float<float>(n));
    if (base == "FLOAT" || base == "DOUBLE")
        return F(new BTR_Float<double>(n));
    if (base == "BFLOAT4" || base == "BFLOAT8")
        return F(new BTR_BFLOAT(n, base == "BFLOAT4" ? 4 : 8));
    if (base == "DATE")
        return F(new BTR_DATE(n));
    if (base == "TIME")
        return F(new BTR_TIME(n));
    if (base == "TIMESTAMP")
        return F(new BTR_TIMESTAMP(n));
    // The size is passed on as it came. One that leaves no room for digits is not refused here but
    // when the first value that is not null is packed.
    if (base == "DECIMAL" || base == "MONEY")
        return F(new BTR_DECIMAL(n, size, scale < 0 ? 0 : scale));
    if (base == "BIT")
        return F(new BTR_BIT(n));
    // An unknown type is no exception but a null pointer, which the caller has to check for.
    return nullptr;
}

// Converts by rearranging the bits of the double, so nothing is lost for length 8 and only
// mantissa bits are rounded for length 4. For example, -1.5 becomes 00 00 C0 81 in four bytes.
// Returns false for values that the form cannot hold.
bool IeeeToBfloat(double v, int32_t length, unsigned char* out)
{
    // Zeros are already the right result for 0, and also what out holds after a failure.
    std::memset(out, 0, static_cast<size_t>(length));
    if (std::isnan(v) || std::isinf(v))
        return false;
    // Catches negative zero as well, whose sign is lost.
    if (v == 0)
        return true;
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
    // The low 52 bits, without the leading 1 that both forms leave out.
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    // 1.m times 2^(e - 1023) is 0.1m times 2^(e - 1022): the exponent byte is e - 1022 + 128.
    int biased = exponent - 894;
    if (length == 4)
    {
        // 23 bits of mantissa, rounded to nearest; a carry moves to the exponent.
        mantissa = (mantissa + (uint64_t{1} << 28)) >> 29;
        if (mantissa >> 23)
        {
            mantissa = 0;
            ++biased;
        }
    }
    else
        mantissa <<= 3; // 55 bits
    // Tested after rounding, since the carry can push the exponent to 256. An exponent byte of 0
    // would be read as zero, so values too small for the form fail as well, including denormal
    // doubles.
    if (exponent == 0 || biased < 1 || biased > 255)
        return false;
    const int top = length - 2; // the byte holding the sign and the mantissa's highest bits
    // The full low bytes come first; seven bits remain for the byte that shares its top bit with
    // the sign. With length 4 that is byte 2, with length 8 byte 6.
    for (int i = 0; i < top; ++i)
        out[i] = static_cast<unsigned char>(mantissa >> (8 * i));
    out[top] = static_cast<unsigned char>(((mantissa >> (8 * top)) & 0x7f) | (negative ? 0x80 : 0));
    out[length - 1] = static_cast<unsigned char>(biased);
    return true;
}

// Counts units of 100 nanoseconds since 0001-01-01 00:00:00. "0001-01-02 00:00:01.5" is 86401
// seconds and a half, which gives 864015000000. If the text does not fit the form, ticks keeps its
// old value.
bool MicroKernelTimestamp(const std::string& text, uint64_t& ticks)
{
    int y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
    std::string fraction;
    // The size is checked before character 10 is read. A fraction of more than seven digits is
    // finer than the unit and is refused instead of cut.
    if (!ParseDate(text, y, m, d) || text.size() < 19 || (text[10] != ' ' && text[10] != 'T') ||
        !ParseTime(text, 11, h, mi, s, fraction) || fraction.size() > 7)
        return false;
    // Both dates are counted from 1970, so their difference is the number of days since year 1;
    // ValidDate admits no earlier year, so it cannot be negative.
    const int64_t days =
        DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - DaysFromCivil(1, 1, 1);
    const uint64_t seconds =
        static_cast<uint64_t>(days) * 86400 + static_cast<uint64_t>(h * 3600 + mi * 60 + s);
    ticks = seconds * 10000000 + FractionUnits(fraction, 7);
    return true;
}

// Packs two digits into each byte with the sign in the last half byte. "-12.5" with size 5 and
// scale 2 takes four bytes and has room for seven digits: 0001250 becomes 00 01 25 0D. A value
// that does not fit is refused, never rounded.
std::string PackMicroKernelDecimal(const std::string& text, int size, int scale)
{
    const int bytes = (size + scale + 1) / 2;
    // Without this check the room for integer digits could become negative and wrap around when it
    // is turned into a size_t.
    if (bytes <= 0 || scale < 0 || 2 * bytes - 1 < scale)
        throw CBtrieveFormatError("DECIMAL of size " + std::to_string(size) + " and scale " +
                                  std::to_string(scale) + " holds no digits");
    const char* p = text.c_str();
    while (*p == ' ')
        ++p;
    bool negative = false;
    // The sign is stepped over in the same expression that tests it, so a second sign stays in the
    // text and fails the digit check.
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    // Split at the first point; a second one would land in the fraction and fail there. ".5" and
    // "5." are accepted, while a lone point or an empty text is not.
    const char* point = std::strchr(p, '.');
    std::string integer(p, point != nullptr ? static_cast<size_t>(point - p) : std::strlen(p));
    std::string fraction = point != nullptr ? std::string(point + 1) : std::string();
    auto digitsOnly = [](const std::string& t)
    {
        for (char c : t)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
        return true;
    };
    if ((integer.empty() && fraction.empty()) || !digitsOnly(integer) || !digitsOnly(fraction))
        throw CBtrieveFormatError("\"" + text + "\" is not a decimal number");
    // Leading zeros must not count against the room. For "000" nothing else is found and the
    // search returns npos, which min limits to the length, so the whole text goes.
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    const size_t integerRoom = static_cast<size_t>(2 * bytes - 1 - scale);
    if (integer.size() > integerRoom)
        throw CBtrieveFormatError("the value " + text + " has more than " + std::to_string(integerRoom) +
                                  " integer digits");
    if (fraction.size() > static_cast<size_t>(scale))
    {
        // Surplus digits may go only if they are zeros: with scale 2 "1.500" becomes 1.50 and
        // "1.505" fails.
        if (fraction.find_first_not_of('0', static_cast<size_t>(scale)) != std::string::npos)
            throw CBtrieveFormatError("the value " + text + " has more than " + std::to_string(scale) +
                                      " fraction digits");
        fraction.resize(static_cast<size_t>(scale));
    }
    fraction.resize(static_cast<size_t>(scale), '0');
    // Filled up on both sides to exactly 2 * bytes - 1 digits, which puts the decimal point in the
    // same place for all values of a column.
    const std::string nibbles = std::string(integerRoom - integer.size(), '0') + integer + fraction;
    std::string packed(static_cast<size_t>(bytes), '\0');
    for (size_t i = 0; i < nibbles.size(); ++i)
    {
        const unsigned d = static_cast<unsigned>(nibbles[i] - '0');
        // Even positions go into the high half of a byte and odd ones into the low half. The
        // number of digits is odd, so the last one takes a high half and leaves the low half free
        // for the sign.
        packed[i / 2] =
            static_cast<char>(static_cast<unsigned char>(packed[i / 2]) | (i % 2 == 0 ? d << 4 : d));
    }
    packed.back() = static_cast<char>(static_cast<unsigned char>(packed.back()) | (negative ? 0x0D : 0x0F));
    return packed;
}
