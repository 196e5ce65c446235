// DATETIME and INTERVAL values of C-ISAM records: qualifiers and texts.
#include "CisamDateTime.h"

#include <algorithm>

namespace
{

constexpr int kSecond = 10;

// Unit codes up to 10 are even: 0 year, 2 month, 4 day, 6 hour, 8 minute, 10 second. Codes 11 to
// 15 mean a fraction of one to five digits. An odd code below 10 would reach an empty entry of
// UnitName.
bool IsUnit(int unit)
{
    return unit <= kSecond ? unit % 2 == 0 : unit <= 15;
}

int UnitWidth(int unit)
{
    return unit == 0 ? 4 : 2;
}

const char* UnitName(int unit)
{
    static const char* const names[] = {"YEAR", "", "MONTH",  "", "DAY",   "",
                                        "HOUR", "", "MINUTE", "", "SECOND"};
    return unit <= kSecond ? names[unit] : "FRACTION";
}

// Digits after the point.
int FractionDigits(const CisamQualifier& q)
{
    return q.last > kSecond ? q.last - kSecond : 0;
}

// The last unit before the point.
int PointUnit(const CisamQualifier& q)
{
    // An interval of years and months has its point after the months; other values have it after
    // the seconds, even when the qualifier ends earlier.
    return q.interval && q.first <= 2 ? 2 : kSecond;
}

// Digits of the whole units in the qualifier, the leading one at its own precision for an interval.
int LeadingWidth(const CisamQualifier& q)
{
    if (q.first > kSecond)
        return 0;
    if (!q.interval)
        return UnitWidth(q.first);
    // INTERVAL DAY(3) TO SECOND counts 9 digits: hours, minutes and seconds take 6, so 3 are left
    // for the days.
    int others = FractionDigits(q);
    for (int unit = q.first + 2; unit <= std::min(q.last, kSecond); unit += 2)
        others += 2;
    return q.digits - others;
}

int WholeDigits(const CisamQualifier& q)
{
    if (q.first > kSecond)
        return 0;
    int digits = LeadingWidth(q);
    for (int unit = q.first + 2; unit <= std::min(q.last, kSecond); unit += 2)
        digits += 2;
    return digits;
}

char Separator(int unit)
{
    switch (unit)
    {
    case 2:
    case 4:
        return '-';
    case 6:
        return ' ';
    default:
        return ':';
    }
}

bool Refuse(std::string* reason, const std::string& text)
{
    if (reason != nullptr)
        *reason = text;
    return false;
}

} // namespace

bool DecodeCisamQualifier(int length, bool interval, CisamQualifier& q, std::string* reason)
{
    // Length 3594 is 14 * 256 + 0 * 16 + 10: 14 digits, YEAR TO SECOND. The fields are filled
    // before the checks, so q holds the rejected values after a refusal.
    q.digits = (length >> 8) & 0xFF;
    q.first = (length >> 4) & 0xF;
    q.last = length & 0xF;
    q.interval = interval;
    const std::string what =
        std::string(interval ? "INTERVAL" : "DATETIME") + " qualifier " + std::to_string(length);
    if (!IsUnit(q.first) || !IsUnit(q.last) || q.first > q.last || (q.first > kSecond && q.first != 12))
        return Refuse(reason, what + " names no units");
    // An interval counts either years and months or days to fractions.
    if (interval && q.first <= 2 && q.last > 2)
        return Refuse(reason, what + " mixes months and days");
    // DATETIME digits must match the units, 4 + 5 * 2 = 14 for YEAR TO SECOND. An interval's
    // leading unit has 1 to 9 digits; the text code relies on at least 1.
    if (interval ? LeadingWidth(q) < 1 || LeadingWidth(q) > 9
                 : q.digits != WholeDigits(q) + FractionDigits(q))
        return Refuse(reason, what + " has " + std::to_string(q.digits) + " digits");
    return true;
}

int CisamQualifierStorageSize(const CisamQualifier& q)
{
    // One byte of sign and exponent, then pairs of digits aligned on the point.
    return 1 + (WholeDigits(q) + 1) / 2 + (FractionDigits(q) + 1) / 2;
}

std::string CisamQualifierTypeName(const CisamQualifier& q)
{
    std::string name = q.interval ? "INTERVAL " : "DATETIME ";
    name += UnitName(q.first);
    if (q.interval && q.first <= kSecond)
        name += "(" + std::to_string(LeadingWidth(q)) + ")";
    name += " TO ";
    name += UnitName(q.last);
    if (q.last > kSecond)
        name += "(" + std::to_string(FractionDigits(q)) + ")";
    return name;
}

int CisamQualifierTextLength(const CisamQualifier& q)
{
    // One separator stands before each whole unit after the first: YEAR TO SECOND gives 14 + 5 =
    // 19. An interval adds one place for its minus sign.
    int units = 0;
    for (int unit = q.first + 2; unit <= std::min(q.last, kSecond); unit += 2)
        ++units;
    return WholeDigits(q) + units + (q.last > kSecond ? 1 + FractionDigits(q) : 0) + (q.interval ? 1 : 0);
}

bool CisamDateTimeToText(const CisamDecimal& value, const CisamQualifier& q, std::string& text,
                         std::string* reason)
{
    // The value's digits as one string, the point after "point" of them.
    std::string digits;
    for (int i = 0; i < value.digitCount; ++i)
    {
        digits += static_cast<char>('0' + value.digits[i] / 10);
        digits += static_cast<char>('0' + value.digits[i] % 10);
    }
    int point = 2 * value.exponent;
    // Whole digits the storage holds: the qualifier's units and the units down to the point.
    int stored = WholeDigits(q);
    // The storage also has places for units below the last one. YEAR TO DAY with digits 20240131
    // and exponent 7 has its point after 14 digits: 8 of the qualifier and 6 zeros for the time.
    for (int unit = std::max(q.last, q.first) + 2; unit <= PointUnit(q) && q.first <= kSecond; unit += 2)
        stored += 2;
    if (point > stored)
    {
        // Leading zero digits do not count against the room.
        const size_t extra = std::min(static_cast<size_t>(point - stored), digits.size());
        // Pairs of digits can put a zero before an odd leading width; it is cut here. An all-zero
        // value finds npos, which is not below extra, and passes.
        if (digits.find_first_not_of('0') < extra)
            return Refuse(reason, "value " + digits + " has more digits than " + CisamQualifierTypeName(q));
        digits.erase(0, extra);
        point = stored;
    }
    // Sign 0 marks a negative value, but a value without digits is zero and passes.
    if (!q.interval && value.sign == 0 && value.digitCount > 0)
        return Refuse(reason, "negative value of " + CisamQualifierTypeName(q));
    if (point < 0)
    {
        digits.insert(0, static_cast<size_t>(-point), '0');
        point = 0;
    }
    if (static_cast<int>(digits.size()) < point)
        digits.append(static_cast<size_t>(point) - digits.size(), '0');
    // The whole part is padded on the left to the stored width, so that each unit sits at a fixed
    // offset for the substr calls below.
    std::string whole = std::string(static_cast<size_t>(stored - point), '0') + digits.substr(0, point);
    std::string fraction = digits.substr(static_cast<size_t>(point));
    fraction.resize(static_cast<size_t>(FractionDigits(q)), '0');

    text.clear();
    if (q.interval && value.sign == 0 && value.digitCount > 0)
        text += '-';
    if (q.first <= kSecond)
    {
        const int leading = LeadingWidth(q);
        std::string first = whole.substr(0, static_cast<size_t>(leading));
        // An interval's leading unit loses its zeros but keeps its last digit: "007" gives "7" and
        // "000" gives "0".
        if (q.interval)
            first.erase(0, std::min(first.find_first_not_of('0'), first.size() - 1));
        text += first;
        size_t at = static_cast<size_t>(leading);
        for (int unit = q.first + 2; unit <= std::min(q.last, kSecond); unit += 2, at += 2)
        {
            text += Separator(unit);
            text += whole.substr(at, 2);
        }
    }
    if (q.last > kSecond)
        text += "." + fraction;
    return true;
}
