// The unit in which the lists bind result columns: a name, a value buffer of N bytes, the result
// column number, the driver's length indicator and a text copy of the value.
#pragma once

#include <sql.h>

#include <cstdint>
#include <cstring>
#include <string>

// The column number of a buffer that is not bound.
const uint16_t MVDB_COLUMN_UNBOUND = 0xFFFF;

template <int N> struct CODBCColumnBufferT
{
    static const int Size = N;
    // Name areas hold at least 128 bytes: a column name of up to 127 bytes and its terminator.
    static const int NameSize = 128;

    char name[NameSize];
    char value[N];
    uint16_t column = 0;
    SQLLEN indicator = SQL_NULL_DATA;
    std::string text;

    CODBCColumnBufferT() { Empty(); }

    // Name, value and text empty, indicator NULL; the column number stays.
    void Empty()
    {
        name[0] = '\0';
        EmptyValue();
    }
    // Value and text empty, indicator NULL.
    void EmptyValue()
    {
        value[0] = '\0';
        indicator = SQL_NULL_DATA;
        text.clear();
    }
    // Stores a name cut to the name area.
    void SetName(const std::string& n)
    {
        const size_t length = n.size() < NameSize - 1 ? n.size() : NameSize - 1;
        std::memcpy(name, n.data(), length);
        name[length] = '\0';
    }
    // Stores a value cut to the value area; the indicator becomes its length.
    void SetValue(const std::string& v)
    {
        const size_t length = v.size() < static_cast<size_t>(N - 1) ? v.size() : N - 1;
        std::memcpy(value, v.data(), length);
        value[length] = '\0';
        indicator = static_cast<SQLLEN>(length);
    }
    // The value up to its first zero byte.
    std::string ValueText() const { return std::string(value, strnlen(value, N)); }
};
