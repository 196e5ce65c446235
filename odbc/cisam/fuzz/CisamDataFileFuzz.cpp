// Any bytes as a C-ISAM data file: the first byte gives the column count, the next two bytes per
// column a type and a size (DATETIME and INTERVAL: their qualifier); the rest is the file, loaded
// into an in-memory SQLite table. With a BYTE or TEXT column the same bytes are its blob file.
#include "CisamDataFile.h"
#include "CisamDateTime.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t count = 1 + data[0] % 8;
    if (size < 1 + 2 * count)
        return 0;
    const auto& names = CisamFieldTypeNames();
    CisamLayout layout;
    std::string columns;
    size_t offset = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const std::string& type = names[data[1 + 2 * i] % names.size()];
        size_t width = 1 + data[2 + 2 * i] % 24;
        std::string qualifier;
        if (type == "datetime" || type == "interval")
        {
            // Units from the byte, then the first digit count that makes a qualifier.
            const int b = data[2 + 2 * i];
            const int first = b % 7 == 6 ? 12 : (b % 7) * 2;
            const int last = std::min(first + ((b / 7) % 8) * 2, 15);
            for (int digits = 1 + (b >> 6); digits < 40 && qualifier.empty(); ++digits)
            {
                CisamQualifier q;
                const int length = digits * 256 + first * 16 + last;
                if (DecodeCisamQualifier(length, type == "interval", q, nullptr))
                {
                    qualifier = " " + std::to_string(length);
                    width = static_cast<size_t>(CisamQualifierStorageSize(q));
                }
            }
        }
        // The column layout text goes through the same parser as the back-end's options.
        const std::string fieldText =
            type + "=" + std::to_string(offset) + "-" + std::to_string(offset + width - 1) + qualifier;
        CisamColumn column;
        if (!ParseCisamColumnLayout(fieldText, column, nullptr))
            return 0;
        layout.columns.push_back(column);
        offset = column.first + column.size;
        columns += (i == 0 ? "c" : ", c") + std::to_string(i);
    }
    layout.recordLength = static_cast<long>(offset);
    const uint8_t* file = data + 1 + 2 * count;
    const size_t fileSize = size - 1 - 2 * count;

    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
    {
        sqlite3_close(db);
        return 0;
    }
    sqlite3_exec(db, ("create table t (" + columns + ")").c_str(), nullptr, nullptr, nullptr);
    // fmemopen refuses an empty buffer: an empty file is an empty temporary stream.
    FILE* stream = fileSize > 0 ? fmemopen(const_cast<uint8_t*>(file), fileSize, "rb") : tmpfile();
    FILE* blobs = nullptr;
    if (std::any_of(layout.columns.begin(), layout.columns.end(),
                    [&names](const CisamColumn& c) {
                        return names[static_cast<size_t>(c.type)] == "byte" ||
                               names[static_cast<size_t>(c.type)] == "text";
                    }) &&
        (blobs = tmpfile()) != nullptr)
    {
        if (fwrite(file, 1, fileSize, blobs) == fileSize && fflush(blobs) == 0)
            layout.blobPath = "/proc/self/fd/" + std::to_string(fileno(blobs));
    }
    if (stream != nullptr)
    {
        const int result = LoadCisamRecords(stream, "fuzz.dat", layout, db, "t");
        fclose(stream);
        // A failed load leaves nothing behind.
        if (result != 0)
        {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, "select count(*) from t", -1, &statement, nullptr);
            if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) != 0)
                __builtin_trap();
            sqlite3_finalize(statement);
        }
        if (sqlite3_get_autocommit(db) == 0)
            __builtin_trap();
    }
    if (blobs != nullptr)
        fclose(blobs);
    sqlite3_close(db);
    return 0;
}
