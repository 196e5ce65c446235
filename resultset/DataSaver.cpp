// The keeper of one long value: the first piece in memory, a longer value in an unnamed
// temporary file (made private with mkstemp and unlinked at once, so it never outlives the
// keeper, whatever way the row ends).
#include "CODBCManager.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace
{

// Writes the piece length to the log, then throws the int -1. Being noreturn, it ends AddData on
// the spot, so the code after a call can rely on the step having worked.
[[noreturn]] void Fail(int length)
{
    if (ILog* log = GetGlobalLog())
    {
        log->WriteLog("DataSaver exeption\n");
        log->WriteLog(("len = " + std::to_string(length) + "\n").c_str());
    }
    throw -1;
}

FILE* OpenTemporaryFile()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        return nullptr;
    std::string name = (folder / "ds_XXXXXX").string();
    const int fd = ::mkstemp(&name[0]);
    if (fd < 0)
        return nullptr;
    ::unlink(name.c_str());
    // On success the stream owns fd, and fclose in the destructor closes it; fd is closed by hand
    // just when fdopen fails.
    FILE* file = ::fdopen(fd, "w+b");
    if (file == nullptr)
        ::close(fd);
    return file;
}

} // namespace

DataSaver::DataSaver(unsigned char* source) : Source(source) {}

DataSaver::~DataSaver()
{
    if (File != nullptr)
        std::fclose(File);
    std::free(Memory);
}

int DataSaver::AddData(int length)
{
    if (length < 0)
    {
        IsNull = true;
        return 0;
    }
    HasData = true;
    if (length == 0)
        return 0;
    if (Memory == nullptr && length < kLobPieceSize)
    {
        Memory = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length)));
        if (Memory == nullptr)
            Fail(length);
        std::memcpy(Memory, Source, static_cast<size_t>(length));
        Length = length;
        return length;
    }
    if (File == nullptr)
    {
        File = OpenTemporaryFile();
        if (File == nullptr)
        {
            if (ILog* log = GetGlobalLog())
                log->WriteLog("Unable to create temp file\n");
            Fail(length);
        }
        // Bytes kept in memory go to the file first, so that it holds the value in order: 100
        // bytes in memory and then 50 more give a 150-byte file and Length 150.
        if (Memory != nullptr && Length > 0 &&
            std::fwrite(Memory, 1, static_cast<size_t>(Length), File) != static_cast<size_t>(Length))
            Fail(length);
    }
    const size_t written = std::fwrite(Source, 1, static_cast<size_t>(length), File);
    if (written != static_cast<size_t>(length))
        Fail(length);
    Length += length;
    return static_cast<int>(written);
}

// Hands the value out through Source piece by piece while counting Length down: 1 means more
// follows, 0 that this was the last piece or a null, 255 that there is nothing to give, with
// outLength untouched. From a file, kLobPieceSize + 10 bytes come as a full piece with 1, then 10
// bytes with 0.
int DataSaver::GetData(SQLLEN& outLength)
{
    if (IsNull)
    {
        outLength = SQL_NULL_DATA;
        return 0;
    }
    if (!HaveDataP())
        return 255;
    std::memset(Source, 0, static_cast<size_t>(std::min<int32_t>(Length, kLobPieceSize)));
    if (Length == 0)
    {
        outLength = SQL_NULL_DATA;
        return 0;
    }
    if (File == nullptr)
    {
        std::memcpy(Source, Memory, static_cast<size_t>(Length));
        outLength = Length;
        Length = 0;
        return 0;
    }
    const size_t wanted = static_cast<size_t>(std::min<int32_t>(Length, kLobPieceSize));
    const size_t read = std::fread(Source, 1, wanted, File);
    // A short read ends the value, so the caller is not told to come back for bytes the file
    // cannot give.
    Length = read == wanted ? Length - static_cast<int32_t>(wanted) : 0;
    outLength = read > 0 ? static_cast<SQLLEN>(read) : SQL_NULL_DATA;
    return Length > 0 ? 1 : 0;
}

// A stream must be repositioned between writing and reading, so this comes after the last AddData
// and before the first GetData.
int DataSaver::Reset()
{
    return File != nullptr ? std::fseek(File, 0, SEEK_SET) : 0;
}
