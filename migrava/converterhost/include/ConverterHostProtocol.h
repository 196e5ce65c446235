// The messages between the driver and the converter host: request and callback codes, and the
// little-endian field encodings of their payloads. Readers never trust the peer: every length is
// bounded by the bytes that are left, and a short or malformed payload marks the reader failed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DbmsDescriptor.h"

namespace HostProtocol
{

extern const char kSectionBaseName[]; // "MigravaSharedMemory"
extern const char kDriverRecord[];    // "MigravaEvent"
extern const char kHostRecord[];      // "SqlConverterEvent"
extern const char kHostProgram[];     // "MigravaHost"
constexpr unsigned kSectionSize = 104857600;

// Removes this user's sections "MigravaSharedMemory<pid>_..." whose process has ended (a killed
// run leaves its section behind: nothing drops it with its last handle); the count removed.
int RemoveDeadSections();

// Requests of the driver, served by the host.
enum Request : int32_t
{
    kStop = 0,
    kCreateConverter = 2,
    kSetLog = 5,
    kSetIniFilePath = 6,
    kSetProfiler = 7,
    kSetSourceDatabaseInfo = 8,
    kSetTargetDatabaseInfo = 9,
    kInit = 12,
    kSetSourceQueryText = 13,
    kSetSourceQueryObject = 14,
    kParse = 15,
    kConvert = 16,
    kGetSourceXMLQuery = 17,
    kGetTargetQuery = 18,
    kTranslatorAddParameter = 20,
    kGetLastError = 21,
    kGetNormalizeNameReport = 22,
    kSetConverterDevelopmentMode = 23,
    kSetConvertingObject = 26,
    kSetTranslatorStartStageNumber = 45,
    kSetTranslatorDevelopmentMode = 46,
    kSetTranslatorParseOnlyMode = 47,
    kSetQueryName = 48,
    kSetStatFlag = 50,
    kSetTraceMode = 51,
    kSetOutputFolder = 52,
    kSetInputFolder = 53,
    kSetBuildVersion = 54,
    kSetExecuteFolder = 55,
    kSetAbsoluteInputFolder = 56,
    kSetConversionStage = 57,
    kSetObjectId = 58
};

// Callbacks of the host, served by the driver.
enum Callback : int32_t
{
    kSetDbmsVersion = 76,
    kGetQuery = 82,
    kGetIdentifierCase = 94,
    kGetIdentifierQuote = 95,
    kGetQuotedIdentifierCase = 99,
    kCreateObject = 104,
    kGetObjectById = 111,
    kGetText = 120,
    kGetBool = 121,
    kGetChar = 122,
    kGetUShort = 123,
    kGetULong = 124,
    kGetLong = 125,
    kGetDouble = 126,
    kSetText = 127,
    kSetBool = 128,
    kSetChar = 129,
    kSetUShort = 130,
    kSetULong = 131,
    kSetLong = 132,
    kSetDouble = 133,
    kHasOption = 134,
    kLogPrint = 136,
    kLogConsole = 137,
    kLogTrace = 138,
    kLogWrite = 139,
    kLogEnable = 140,
    kLogNotes = 141,
    kProfilePointId = 142,
    kProfileEnter = 143,
    kProfileLeave = 144,
    kProfilerSaveSnapshot = 145,
    kProfilerReportSince = 146,
    kProfilerStartTimer = 147,
    kProfilerFormatTimer = 148,
    kProfilerGetTimerMs = 149,
    kProfilerCallStack = 150
};

using DetailMap = std::vector<std::pair<std::string, int32_t>>;

// Appends fields to a payload.
class Writer
{
public:
    void Byte(uint8_t value);
    void Int16(int16_t value);
    void Int32(int32_t value);
    void Double(double value);
    void String(const std::string& text);
    void Version(const DB_VERSION_INFO& version);
    void Map(const DetailMap& entries);
    void Raw(const void* data, size_t length);

    const std::vector<unsigned char>& Bytes() const { return m_bytes; }
    void Clear() { m_bytes.clear(); }

private:
    std::vector<unsigned char> m_bytes;
};

// Reads fields from a payload in order. A read past the end, a negative or oversized length
// leaves the value untouched (empty for texts), answers false and keeps the reader failed.
class Reader
{
public:
    Reader(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    bool Byte(uint8_t& value);
    bool Int16(int16_t& value);
    bool Int32(int32_t& value);
    bool Double(double& value);
    bool String(std::string& text);
    bool Version(DB_VERSION_INFO& version);
    bool Map(DetailMap& entries);
    bool Raw(void* data, size_t length);

    bool Ok() const { return m_ok; }
    size_t Left() const { return m_size - m_position; }

private:
    const unsigned char* m_data;
    size_t m_size;
    size_t m_position = 0;
    bool m_ok = true;
};

// The undefined descriptor pair (DBMS id 36, -1 for the other values).
DB_VERSION_INFO UndefinedVersion();

// A record text copied within its 128 bytes, always terminated.
std::string RecordText(const char (&text)[128]);

} // namespace HostProtocol

namespace Mve
{
class MVEProcessManager;
}

namespace HostProtocol
{

// Sends one message with its payload over the manager's event client and takes the reply's bytes;
// false when nothing could be sent, with the exception's text (if any) in error.
bool SendMessage(Mve::MVEProcessManager* manager, int32_t code, const char* text, const Writer& payload,
                 std::vector<unsigned char>& reply, std::string& error);

} // namespace HostProtocol
