// Fuzz target of the column text forms (clang with libFuzzer): the first byte picks the form, the
// rest is a date/time mask, a UTF-16 value in pieces, an EBCDIC value or a value with delimiters.
#include <cstdint>
#include <cstring>
#include <string>

#include "CODBCManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t form = data[0] % 4;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (form)
    {
    case 0:
    {
        if (rest.size() > 256 || rest.find('\0') != std::string::npos)
            return 0;
        SQL_TIMESTAMP_STRUCT value{};
        value.year = 32767;
        value.month = 13;
        value.fraction = 4294967295u;
        std::string out(rest.size() * 5 + 16, '\0');
        SQLLEN length = 0;
        CODBCManager::FormatDateTime(&out[0], rest.c_str(), value, &length);
        break;
    }
    case 1:
    {
        // Two pieces at a cut the input chooses, the first not the last.
        RSColumnDesc column(1);
        column.BufferSize = rest.size() * 3 + 8;
        column.Buffer = static_cast<unsigned char*>(calloc(column.BufferSize, 1));
        const size_t cut = rest.empty() ? 0 : static_cast<uint8_t>(rest[0]) % rest.size();
        std::memcpy(column.Buffer, rest.data(), cut);
        column.Indicator = static_cast<SQLLEN>(cut);
        column.UpdateDataUTF16toUTF8(false);
        std::memcpy(column.Buffer, rest.data() + cut, rest.size() - cut);
        column.Indicator = static_cast<SQLLEN>(rest.size() - cut);
        column.UpdateDataUTF16toUTF8(true);
        if (column.Indicator + 4 <= static_cast<SQLLEN>(column.BufferSize))
            column.InsertUtf8Header();
        break;
    }
    case 2:
    {
        RSColumnDesc column(1);
        column.BufferSize = rest.size() + 1;
        column.Buffer = static_cast<unsigned char*>(calloc(column.BufferSize, 1));
        std::memcpy(column.Buffer, rest.data(), rest.size());
        column.Indicator = static_cast<SQLLEN>(rest.size());
        column.ConvertE2A();
        column.UpdateDataUTF16LEtoUTF16BE();
        break;
    }
    default:
    {
        const size_t split = rest.find('\0');
        if (split == std::string::npos)
            return 0;
        std::string out;
        const std::string delimiter = rest.substr(0, split);
        RSColumnDesc::EscapeDataBuffer(out, "\\", delimiter.c_str(), rest.size() - split - 1,
                                       rest.data() + split + 1);
        break;
    }
    }
    return 0;
}
