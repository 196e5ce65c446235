// The C-ISAM data-file reader: cuts the fixed-length records of an Informix SE ".dat" file into
// fields, converts each field from its big-endian storage form and inserts the live records into
// a table of an open SQLite database, all in one transaction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct sqlite3;

// An Informix DECIMAL in memory: value 0.d1 d2 ... (base 100) times 100 to the power exponent.
struct CisamDecimal
{
    int16_t exponent = 0;
    int16_t sign = 1; // 1 positive, 0 negative, -1 null
    int16_t digitCount = 0;
    uint8_t digits[16] = {0}; // base-100 digits, most significant first, no trailing zeros
};

// Reads a DECIMAL storage form of size bytes; false (with the reason) when a digit byte is above 99.
bool DecodeCisamDecimal(const uint8_t* bytes, size_t size, CisamDecimal& value, std::string* reason);
// The decimal text of a non-null value in a field of width characters, trailing blanks removed.
std::string CisamDecimalToText(const CisamDecimal& value, int width = 89);
// The text "yyyy-mm-dd" of a count of days after 31 December 1899.
std::string CisamDayCountToText(int32_t days);

// One field of a record: its offset, its size and its converter.
struct CisamColumn
{
    int type = -1; // index in the type table
    size_t first = 0;
    size_t size = 0;
    int qualifier = 0; // DATETIME and INTERVAL: the column length that holds their qualifier
};

// The layout of a data file: record length and fields in insert order. BYTE and TEXT fields are
// 56-byte descriptors: bytes 0-3 the value's offset in the blob file, bytes 4-7 its size
// (0xFFFFFFFF: null), both big-endian; the other bytes are not read.
struct CisamLayout
{
    long recordLength = 0;
    std::vector<CisamColumn> columns;
    std::string blobPath; // the table's ".blb" file; read only for a BYTE or TEXT value
};

// The field types the reader knows, sorted by name.
const std::vector<std::string>& CisamFieldTypeNames();
// Parses a column layout ("decimal=10-14"; "datetime=10-17 3594": DATETIME and INTERVAL give their
// column length after the range); false with the reason for an unknown type.
bool ParseCisamColumnLayout(const std::string& fieldText, CisamColumn& column, std::string* reason);

// Reads the records of file into table (its name is used unchanged in the insert statement); path
// only names the file in log lines. 0 when every live record was inserted and committed; -1 after a
// failure, with the transaction rolled back and the file, record and reason in the log.
int LoadCisamRecords(FILE* file, const std::string& path, const CisamLayout& layout, sqlite3* db,
                     const char* table);

// Options "-i path", "-l record length", "-t column layout", "-b blob file" (any order, any case); runs
// LoadCisamRecords over the file. A layout that does not fit its record, an unknown type or a
// file that cannot be opened refuses the run before reading: -1.
int LoadDatFile(int argc, const char* const* argv, sqlite3* db, const char* table);
