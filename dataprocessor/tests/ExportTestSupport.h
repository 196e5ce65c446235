// Shared pieces of the exporter's tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CODBCManager.h"

namespace ExportTest
{

// What a shell command writes to its standard output; its wait status in *status.
inline std::string RunText(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int rc = pclose(pipe);
    if (status != nullptr)
        *status = rc;
    return out;
}

// Bytes as lower-case hexadecimal.
inline std::string Hex(const void* data, size_t length)
{
    static const char* digits = "0123456789abcdef";
    const unsigned char* p = static_cast<const unsigned char*>(data);
    std::string out;
    for (size_t i = 0; i < length; ++i)
    {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

// A result column with the reader's text of one value (null pointer for NULL).
struct Column
{
    explicit Column(uint32_t size = 0, int16_t scale = 0, bool nullable = false) : desc(1)
    {
        desc.ColumnSize = size;
        desc.DecimalDigits = scale;
        desc.Nullable = nullable ? 1 : 0;
    }

    void Set(const char* text) { Set(text, text != nullptr ? std::strlen(text) : 0); }

    void Set(const char* text, size_t length)
    {
        std::free(desc.Buffer);
        desc.Buffer = nullptr;
        desc.BufferSize = 0;
        desc.RowDone = false;
        desc.Indicator = SQL_NULL_DATA;
        if (text == nullptr)
            return;
        desc.Buffer = static_cast<unsigned char*>(std::malloc(length + 1));
        std::memcpy(desc.Buffer, text, length);
        desc.Buffer[length] = 0;
        desc.BufferSize = length + 1;
        desc.Indicator = static_cast<SQLLEN>(length);
    }

    RSColumnDesc desc;
};

} // namespace ExportTest
