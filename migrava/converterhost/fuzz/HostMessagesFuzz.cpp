// Fuzz target: any bytes as a message of the converter host. The first byte picks a callback code,
// the rest is its payload, answered over a handle table that holds a database info and an object;
// the same bytes are then read field by field as every request layout the host reads.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CMVDBDatabaseInfo.h"
#include "ConverterHostProtocol.h"
#include "SQLConverterWrapper.h"

namespace
{

void ReadAll(const std::vector<unsigned char>& bytes)
{
    HostProtocol::Reader reader(bytes.data(), bytes.size());
    uint8_t b = 0;
    int16_t s = 0;
    int32_t i = 0;
    double d = 0;
    std::string text;
    DB_VERSION_INFO version;
    HostProtocol::DetailMap map;
    // Every field kind once, then strings until the reader fails.
    reader.Int32(i) && reader.Byte(b) && reader.Int16(s) && reader.Double(d) && reader.Version(version) &&
        reader.Map(map);
    while (reader.String(text))
        if (text.size() > bytes.size())
            std::abort();
    if (reader.Left() > bytes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(7, 0, 15, 0));
    HostHandleTable handles;
    handles.Register(info.Get());
    const int32_t code = 76 + data[0] % 80;
    const std::vector<unsigned char> payload(data + 1, data + size);
    AnswerHostCallback(code, payload, handles);
    ReadAll(payload);
    handles.Clear();
    return 0;
}
