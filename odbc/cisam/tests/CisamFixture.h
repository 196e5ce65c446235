// Writes a folder of C-ISAM files from table descriptions: systables.dat and syscolumns.dat that
// describe every table, a .dat per user table, and an unreadable .idx beside each .dat.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace CisamFixture
{

using Bytes = std::vector<uint8_t>;

// Informix type codes.
enum Code : int
{
    CHARACTER = 0,
    SMALLINT = 1,
    INTEGER = 2,
    FLOAT = 3,
    SMALLFLOAT = 4,
    DECIMAL = 5,
    SERIAL = 6,
    DATE = 7,
    MONEY = 8,
    DATETIME = 10,
    BYTE = 11,
    TEXT = 12,
    VARCHAR = 13,
    INTERVAL = 14,
    NCHAR = 15,
    NVARCHAR = 16,
    INT8 = 17,
};

inline Bytes BigEndian(uint64_t value, size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[size - 1 - i] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
}

inline Bytes Char(const std::string& text, size_t size)
{
    Bytes bytes(size, ' ');
    memcpy(bytes.data(), text.data(), std::min(size, text.size()));
    return bytes;
}
inline Bytes Int2(int16_t value)
{
    return BigEndian(static_cast<uint16_t>(value), 2);
}
inline Bytes Int4(int32_t value)
{
    return BigEndian(static_cast<uint32_t>(value), 4);
}
inline Bytes Int8(int64_t value)
{
    return BigEndian(static_cast<uint64_t>(value), 8);
}
// A VARCHAR of at most max bytes: its length byte, then the characters.
inline Bytes Varchar(const std::string& text, size_t max)
{
    Bytes bytes(max + 1, 0);
    bytes[0] = static_cast<uint8_t>(text.size());
    memcpy(bytes.data() + 1, text.data(), std::min(max, text.size()));
    return bytes;
}
inline Bytes NullVarchar(size_t max)
{
    Bytes bytes(max + 1, 0);
    bytes[0] = 1;
    return bytes;
}
inline Bytes Date(int32_t days)
{
    return Int4(days);
}
inline Bytes Double(double value)
{
    uint64_t bits = 0;
    memcpy(&bits, &value, sizeof bits);
    return BigEndian(bits, 8);
}
inline Bytes Float(float value)
{
    uint32_t bits = 0;
    memcpy(&bits, &value, sizeof bits);
    return BigEndian(bits, 4);
}
// A DECIMAL storage form padded with zero bytes to size.
inline Bytes Decimal(Bytes bytes, size_t size)
{
    bytes.resize(size, 0);
    return bytes;
}
// The DECIMAL storage form of a decimal text ("-12.5"), padded with zero bytes to size: base-100
// digits aligned on the point, the exponent counting digit pairs before it; a negative value holds
// the complement of its digits. Written from the storage rules, not from the reader.
inline Bytes DecimalText(std::string text, size_t size)
{
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    const size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.size() % 2 == 1)
        whole.insert(whole.begin(), '0');
    if (fraction.size() % 2 == 1)
        fraction += '0';
    std::vector<int> pairs;
    for (size_t i = 0; i < whole.size(); i += 2)
        pairs.push_back((whole[i] - '0') * 10 + (whole[i + 1] - '0'));
    int exponent = static_cast<int>(pairs.size());
    for (size_t i = 0; i < fraction.size(); i += 2)
        pairs.push_back((fraction[i] - '0') * 10 + (fraction[i + 1] - '0'));
    while (!pairs.empty() && pairs.front() == 0)
    {
        pairs.erase(pairs.begin());
        --exponent;
    }
    while (!pairs.empty() && pairs.back() == 0)
        pairs.pop_back();
    if (pairs.empty())
        exponent = 0;
    Bytes bytes = {static_cast<uint8_t>(0xC0 + exponent)};
    if (negative && !pairs.empty())
    {
        bytes[0] = static_cast<uint8_t>(~bytes[0] & 0x7F);
        for (size_t i = 0; i + 1 < pairs.size(); ++i)
            pairs[i] = 99 - pairs[i];
        pairs.back() = 100 - pairs.back();
    }
    for (const int p : pairs)
        bytes.push_back(static_cast<uint8_t>(p));
    bytes.resize(size, 0);
    return bytes;
}

inline Bytes Null2()
{
    return Int2(INT16_MIN);
}
inline Bytes Null4()
{
    return Int4(INT32_MIN);
}
inline Bytes NullFloat(size_t size)
{
    return Bytes(size, 0xFF);
}

// A BYTE or TEXT descriptor: the value's offset and size in the table's blob file ("<dirpath>.blb").
inline Bytes Blob(uint32_t offset, uint32_t size)
{
    Bytes bytes = BigEndian(offset, 4);
    const Bytes length = BigEndian(size, 4);
    bytes.insert(bytes.end(), length.begin(), length.end());
    bytes.resize(56, 0);
    return bytes;
}
inline Bytes NullBlob()
{
    return Blob(0, 0xFFFFFFFF);
}

struct Column
{
    std::string name;
    int coltype;
    // CHAR: bytes; DECIMAL/MONEY: precision * 256 + scale; VARCHAR: minimum * 256 + maximum;
    // DATETIME/INTERVAL: digits * 256 + first unit * 16 + last unit; others: their size
    int collength;
};

// One record: its fields in column order and its terminator (0x0A live, 0x00 deleted).
struct Record
{
    std::vector<Bytes> fields;
    uint8_t terminator = 0x0A;
};

struct Table
{
    std::string owner;
    std::string name;
    std::string dirpath; // base name of the .dat file
    std::vector<Column> columns;
    std::vector<Record> records;
};

inline Bytes Join(const std::vector<Bytes>& fields)
{
    Bytes record;
    for (const Bytes& f : fields)
        record.insert(record.end(), f.begin(), f.end());
    return record;
}

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes Records(const std::vector<Record>& records)
{
    Bytes bytes;
    for (const Record& r : records)
    {
        const Bytes record = Join(r.fields);
        bytes.insert(bytes.end(), record.begin(), record.end());
        bytes.push_back(r.terminator);
    }
    return bytes;
}

// An index file: bytes that would break any reader that took it for data, readable by nobody.
inline void WriteIndex(const std::string& path)
{
    WriteFile(path, Bytes(64, 0x5A));
    chmod(path.c_str(), 0);
}

// Writes the system tables (which list themselves as tabid 1 and 2) and every table's files.
inline void Write(const std::string& folder, const std::vector<Table>& tables)
{
    std::vector<Record> systables;
    std::vector<Record> syscolumns;
    const auto describe = [&](const std::string& owner, const std::string& name, const std::string& dirpath,
                              int tabid, const std::vector<Column>& columns, int rows)
    {
        systables.push_back({{Char(name, 18), Char(owner, 8), Char(dirpath, 64), Int4(tabid), Int2(0),
                              Int2(static_cast<int16_t>(columns.size())), Int2(0), Int4(rows), Date(45000),
                              Int4(1), Char("T", 1), Char("", 64)}});
        int colno = 0;
        for (const Column& c : columns)
            syscolumns.push_back(
                {{Char(c.name, 18), Int4(tabid), Int2(static_cast<int16_t>(++colno)),
                  Int2(static_cast<int16_t>(c.coltype)), Int2(static_cast<int16_t>(c.collength))}});
    };
    describe("informix", "systables", "systables", 1,
             {{"tabname", NCHAR, 18},
              {"owner", NCHAR, 8},
              {"dirpath", NCHAR, 64},
              {"tabid", SERIAL, 4},
              {"rowsize", SMALLINT, 2},
              {"ncols", SMALLINT, 2},
              {"nindexes", SMALLINT, 2},
              {"nrows", INTEGER, 4},
              {"created", DATE, 4},
              {"version", INTEGER, 4},
              {"tabtype", NCHAR, 1},
              {"audpath", NCHAR, 64}},
             0);
    describe("informix", "syscolumns", "syscolumns", 2,
             {{"colname", NCHAR, 18},
              {"tabid", INTEGER, 4},
              {"colno", SMALLINT, 2},
              {"coltype", SMALLINT, 2},
              {"collength", SMALLINT, 2}},
             0);
    int tabid = 100;
    for (const Table& t : tables)
    {
        describe(t.owner, t.name, t.dirpath, tabid++, t.columns, static_cast<int>(t.records.size()));
        WriteFile(folder + "/" + t.dirpath + ".dat", Records(t.records));
        WriteIndex(folder + "/" + t.dirpath + ".idx");
    }
    WriteFile(folder + "/systables.dat", Records(systables));
    WriteFile(folder + "/syscolumns.dat", Records(syscolumns));
    WriteIndex(folder + "/systables.idx");
    WriteIndex(folder + "/syscolumns.idx");
}

} // namespace CisamFixture
