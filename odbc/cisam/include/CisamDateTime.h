// Informix DATETIME and INTERVAL columns: the qualifier their column length encodes, their storage
// form (a DECIMAL whose digits are the fields, the point after the seconds, or after the months for
// a year-month interval) and their text.
#pragma once

#include "CisamDataFile.h"

#include <string>

// A qualifier: column length = total digits * 256 + first unit * 16 + last unit, units 0 year,
// 2 month, 4 day, 6 hour, 8 minute, 10 second, 11 to 15 a fraction of 1 to 5 digits (12 as first).
struct CisamQualifier
{
    int digits = 0;
    int first = 0;
    int last = 0;
    bool interval = false;
};

// Reads and checks a column length; false with the reason for one no column can have.
bool DecodeCisamQualifier(int length, bool interval, CisamQualifier& qualifier, std::string* reason);
// Bytes the value takes in a record.
int CisamQualifierStorageSize(const CisamQualifier& qualifier);
// The type name with its qualifier: "DATETIME YEAR TO FRACTION(3)", "INTERVAL DAY(3) TO SECOND".
std::string CisamQualifierTypeName(const CisamQualifier& qualifier);
// The number of characters of the value's text (the column size).
int CisamQualifierTextLength(const CisamQualifier& qualifier);
// The text of a non-null value: "2024-03-15 10:20:30.123", "-5 10:20:30", "2-03"; false with the
// reason when its digits do not fit the qualifier.
bool CisamDateTimeToText(const CisamDecimal& value, const CisamQualifier& qualifier, std::string& text,
                         std::string* reason);
