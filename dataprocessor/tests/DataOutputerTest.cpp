// The file and memory sinks: one contract, the file sink's Linux forms and its failures.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "DataOutputer.h"
#include "MVEUtils.h"

namespace
{
using namespace MVOutput;

// Each test makes its own directory and the destructor removes it with everything in it. The tests
// declare it before their sinks, so the sinks are destroyed and their files closed before the
// directory goes.
class TempDir
{
public:
    TempDir()
    {
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/mv_sinkXXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    std::string File(const char* name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Binary mode keeps the CR LF pairs as they were written. A file that cannot be opened reads as an
// empty string, the same as an empty file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Asks the file system and not the sink, so bytes still waiting in a sink's buffer are not
// counted; -1 means that stat failed.
int64_t FileSize(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool Open(DataOutputer& sink, const std::string& path, unsigned long disposition = kCreateAlways,
          unsigned long share = kShareNone)
{
    return sink.CreateOutputer(path.c_str(), kGenericWrite, share, nullptr, disposition, 0, nullptr);
}

// Success needs both the sink's true result and a full count, so a short write reported as success
// still fails the caller.
bool Put(DataOutputer& sink, const std::string& text)
{
    uint32_t written = 0;
    const bool ok = sink.Write(text.data(), static_cast<uint32_t>(text.size()), &written, nullptr);
    return ok && written == text.size();
}
} // namespace

TEST(DataOutputer, FactoryMakesFileAndMemorySinksAndRefusesOtherTypes)
{
    std::unique_ptr<DataOutputer> file(DataOutputer::Factory(0));
    std::unique_ptr<DataOutputer> memory(DataOutputer::Factory(1));
    EXPECT_NE(nullptr, dynamic_cast<DataOutputerFile*>(file.get()));
    EXPECT_NE(nullptr, dynamic_cast<DataOutputerMemory*>(memory.get()));
    for (int type : {2, -1})
    {
        try
        {
            // The factory is expected to throw a string literal here; should it return a sink
            // instead, the delete frees it and the next line records the failure.
            delete DataOutputer::Factory(type);
            ADD_FAILURE() << type;
        }
        catch (const char* text)
        {
            EXPECT_STREQ("Unknown data outputer type", text);
        }
    }
}

// Both sinks keep one contract: sizes, the last row moved out, and writing on after the cut.
TEST(DataOutputer, BothSinksMoveTheLastRowOutAndWriteOnAtTheCut)
{
    TempDir dir;
    const std::string path = dir.File("t.txt");
    for (int type : {0, 1})
    {
        SCOPED_TRACE(type);
        std::unique_ptr<DataOutputer> sink(DataOutputer::Factory(type));
        ASSERT_TRUE(Open(*sink, path));
        ASSERT_TRUE(sink->OutputerValidP());
        // The rows take 5 and 8 bytes, 13 in all, so the second row starts at offset 5, the
        // position passed to GetLastRow below.
        ASSERT_TRUE(Put(*sink, "1,a\r\n22,\"b\"\r\n"));
        int64_t size = -1;
        ASSERT_TRUE(sink->MVGetFileSizeEx(&size));
        ASSERT_EQ(13, size);

        int64_t length = -1;
        // A row that starts exactly at the end is an empty row: a non-null array, length 0 and
        // nothing cut. Null is kept for a start beyond the end, as checked further down.
        std::unique_ptr<char[]> same(sink->GetLastRow(size, size, &length));
        ASSERT_NE(nullptr, same);
        EXPECT_EQ(0, length);
        ASSERT_TRUE(sink->MVGetFileSizeEx(&size));
        EXPECT_EQ(13, size);

        // Hands over the 8 bytes from offset 5 and shortens the sink to 5. The caller owns the
        // returned array, and it has to be read by its length.
        std::unique_ptr<char[]> row(sink->GetLastRow(size, 5, &length));
        ASSERT_NE(nullptr, row);
        EXPECT_EQ("22,\"b\"\r\n", std::string(row.get(), length));
        ASSERT_TRUE(sink->MVGetFileSizeEx(&size));
        EXPECT_EQ(5, size);
        EXPECT_EQ(nullptr, sink->GetLastRow(5, 6, &length)) << "row start beyond the end";
        EXPECT_EQ(0, length);
        // Goes in at the cut, with no seek by the caller: 5 remaining bytes plus 5 new ones give
        // the size of 10.
        ASSERT_TRUE(Put(*sink, "3,c\r\n"));
        const std::string expected = "1,a\r\n3,c\r\n";
        ASSERT_TRUE(sink->MVGetFileSizeEx(&size));
        EXPECT_EQ(10, size);
        EXPECT_EQ(type == 0 ? "" : expected, sink->get_data());
        // The file sink buffers its output, so the file is compared only after Destroy has written
        // the rest out.
        EXPECT_TRUE(sink->Destroy());
        if (type == 0)
        {
            EXPECT_EQ(expected, ReadFile(path));
        }
    }
}

TEST(DataOutputer, ClosedSinksRefuseWork)
{
    // A sink that was never opened reports false from Destroy, however often it is called, and a
    // write to it leaves EBADF as its error code.
    DataOutputerFile file;
    EXPECT_FALSE(file.Destroy());
    EXPECT_FALSE(file.Destroy());
    EXPECT_FALSE(file.OutputerValidP());
    EXPECT_FALSE(Put(file, "x"));
    EXPECT_EQ(EBADF, file.GetLastErrorCode());
    EXPECT_FALSE(file.SetEndOfFile(0, kFileBegin));

    DataOutputerMemory memory;
    // Starts at 7 so that the 0 checked below must have been stored by the refused write.
    uint32_t written = 7;
    EXPECT_FALSE(memory.Write("x", 1, &written, nullptr));
    EXPECT_EQ(0u, written);
    // The memory sink needs no path, access or disposition, but it does need this call before it
    // accepts a write. After Destroy it refuses writes again and still returns the text it
    // collected.
    ASSERT_TRUE(memory.CreateOutputer(nullptr, 0, 0, nullptr, 0, 0, nullptr));
    ASSERT_TRUE(Put(memory, "kept"));
    EXPECT_TRUE(memory.Destroy());
    EXPECT_FALSE(memory.OutputerValidP());
    EXPECT_FALSE(memory.Write("x", 1, &written, nullptr));
    EXPECT_EQ("kept", memory.get_data());
}

// Creation dispositions and the "no sharing" lock.
TEST(DataOutputer, FileSinkCreatesTruncatesAndLocks)
{
    TempDir dir;
    const std::string path = dir.File("d.txt");
    {
        // The block ends this sink's life before the path is opened again; it holds the no-sharing
        // lock, which would otherwise make the later exclusive open fail.
        DataOutputerFile sink;
        EXPECT_FALSE(Open(sink, path, kOpenExisting));
        EXPECT_EQ(ENOENT, sink.GetLastErrorCode());
        ASSERT_TRUE(Open(sink, path, kCreateNew));
        ASSERT_TRUE(Put(sink, "old contents"));
    }
    DataOutputerFile second;
    EXPECT_FALSE(Open(second, path, kCreateNew));
    EXPECT_EQ(EEXIST, second.GetLastErrorCode());

    DataOutputerFile first;
    ASSERT_TRUE(Open(first, path, kCreateAlways));
    EXPECT_EQ(0, FileSize(path));
    // The lock works between two sinks of one process too. The refused open leaves the second sink
    // closed but usable, as the shared open that follows on the same object shows.
    EXPECT_FALSE(Open(second, path, kOpenExisting, kShareNone));
    EXPECT_EQ(EWOULDBLOCK, second.GetLastErrorCode());
    EXPECT_FALSE(second.OutputerValidP());
    EXPECT_TRUE(Open(second, path, kOpenExisting, kShareRead)) << "a shared open takes no lock";
    EXPECT_TRUE(second.Destroy());
    EXPECT_TRUE(first.Destroy());
    EXPECT_TRUE(Open(second, path, kOpenExisting, kShareNone));
}

TEST(DataOutputer, FileSinkCutsAtAnyMoveMethodAndUses64BitPositions)
{
    TempDir dir;
    const std::string path = dir.File("big.txt");
    DataOutputerFile sink;
    ASSERT_TRUE(Open(sink, path));
    ASSERT_TRUE(Put(sink, "0123456789"));
    ASSERT_TRUE(sink.SetEndOfFile(-2, kFileEnd));
    EXPECT_EQ(8, FileSize(path));
    ASSERT_TRUE(sink.SetEndOfFile(3, kFileBegin));
    EXPECT_EQ(3, FileSize(path));
    // Counts from the position the previous cut left, which is 3, so the end moves to 4: a cut can
    // lengthen the file as well as shorten it.
    ASSERT_TRUE(sink.SetEndOfFile(1, kFileCurrent));
    EXPECT_EQ(4, FileSize(path));
    EXPECT_FALSE(sink.SetEndOfFile(0, 7));
    EXPECT_EQ(EINVAL, sink.GetLastErrorCode());

    // A sparse file past 4 GiB: positions and the moved-out row keep their high bits.
    const int64_t far = (int64_t{5} << 30) + 3;
    // Sets the end at 5368709123 without writing the bytes before it, and the next row lands
    // there. A position reduced to 32 bits would be 1073741827, and the size check would show it.
    ASSERT_TRUE(sink.SetEndOfFile(far, kFileBegin));
    ASSERT_TRUE(Put(sink, "row\n"));
    int64_t size = 0;
    ASSERT_TRUE(sink.MVGetFileSizeEx(&size));
    EXPECT_EQ(far + 4, size);
    int64_t length = 0;
    std::unique_ptr<char[]> row(sink.GetLastRow(size, far, &length));
    ASSERT_NE(nullptr, row);
    EXPECT_EQ("row\n", std::string(row.get(), length));
    EXPECT_EQ(far, FileSize(path));
}

// A full device: the write fails with the OS text the writers report.
TEST(DataOutputer, FileSinkReportsAFullDevice)
{
    DataOutputerFile sink;
    ASSERT_TRUE(Open(sink, "/dev/full", kOpenExisting, kShareRead));
    // Larger than the sink's block, so the data goes to the device within Write and the error
    // appears there. A short row would only fail at the close, as the last test shows.
    const std::string block(100000, 'x');
    uint32_t written = 1;
    EXPECT_FALSE(sink.Write(block.data(), static_cast<uint32_t>(block.size()), &written, nullptr));
    EXPECT_EQ(0u, written);
    ASSERT_EQ(ENOSPC, sink.GetLastErrorCode());
    CSystemError error;
    EXPECT_STREQ("Writing to the text file\nOS Error: 28 - No space left on device",
                 error.GetErrorMessage("Writing to the text file", sink.GetLastErrorCode()));
}

// The file sink writes in blocks: rows of every size, rows moved out of the buffer, out of the
// file and across the two, and a cut, leave the same bytes as the memory sink, which holds
// everything it was given.
TEST(DataOutputer, FileSinkInBlocksWritesWhatTheMemorySinkHolds)
{
    TempDir dir;
    const std::string path = dir.File("blocks.txt");
    DataOutputerFile file;
    DataOutputerMemory memory;
    ASSERT_TRUE(Open(file, path));
    ASSERT_TRUE(Open(memory, path));
    // The file sink is written first and a failure there skips the memory sink; the tests stop at
    // that point, so the two are not compared after diverging.
    auto both = [&](const std::string& text) { return Put(file, text) && Put(memory, text); };
    // Moves the last `tail` bytes out of both sinks and checks they match.
    auto moveOut = [&](int64_t tail)
    {
        int64_t fileSize = 0;
        int64_t memorySize = 0;
        ASSERT_TRUE(file.MVGetFileSizeEx(&fileSize));
        ASSERT_TRUE(memory.MVGetFileSizeEx(&memorySize));
        ASSERT_EQ(memorySize, fileSize);
        int64_t fileLength = 0;
        int64_t memoryLength = 0;
        // Both calls also shorten their sink by the tail, so the two stay in step for the next
        // row. The tail must not exceed the current size, or the start would be negative.
        std::unique_ptr<char[]> a(file.GetLastRow(fileSize, fileSize - tail, &fileLength));
        std::unique_ptr<char[]> b(memory.GetLastRow(memorySize, memorySize - tail, &memoryLength));
        ASSERT_NE(nullptr, a);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(std::string(b.get(), memoryLength), std::string(a.get(), fileLength));
    };
    std::string row;
    for (int i = 0; i < 3000; ++i)
    {
        row = std::to_string(i) + ",\"" + std::string(static_cast<size_t>(i % 97), 'a' + i % 26) + "\"\r\n";
        ASSERT_TRUE(both(row));
        // At i = 0 the row of 6 bytes is all there is, so this empties both sinks. Otherwise it
        // removes the short row just written.
        if (i % 250 == 0)
            moveOut(static_cast<int64_t>(row.size())); // in the buffer
        if (i % 700 == 0)
        {
            ASSERT_TRUE(both(std::string(70000, 'L'))); // larger than a block
        }
    }
    // The five long texts alone come to 350000 bytes, so a tail of this length always starts
    // inside the data.
    moveOut(200000); // most of it already in the file, the rest in the buffer
    ASSERT_TRUE(both("last\r\n"));
    int64_t size = 0;
    ASSERT_TRUE(file.MVGetFileSizeEx(&size));
    EXPECT_EQ(static_cast<int64_t>(memory.get_data().size()), size);
    EXPECT_TRUE(file.Destroy());
    EXPECT_EQ(memory.get_data(), ReadFile(path));

    // A cut writes the buffer out first.
    ASSERT_TRUE(Open(file, path));
    ASSERT_TRUE(Put(file, "0123456789"));
    // The end is counted with the buffered bytes included: 10 - 3 leaves 7 bytes, and the x
    // follows as the eighth.
    ASSERT_TRUE(file.SetEndOfFile(-3, kFileEnd));
    ASSERT_TRUE(Put(file, "x"));
    EXPECT_TRUE(file.Destroy());
    EXPECT_EQ("0123456x", ReadFile(path));
}

// A full device found when the buffer goes out: the close fails with the device's error.
TEST(DataOutputer, FileSinkReportsAFullDeviceAtTheClose)
{
    DataOutputerFile sink;
    ASSERT_TRUE(Open(sink, "/dev/full", kOpenExisting, kShareRead));
    // Succeeds because the 8 bytes only reach the buffer. Callers therefore have to check Destroy
    // as well as Write, and the error code can still be read after the close.
    ASSERT_TRUE(Put(sink, "one row\n"));
    EXPECT_FALSE(sink.Destroy());
    EXPECT_EQ(ENOSPC, sink.GetLastErrorCode());
}
