// Tests of the byte buffer's growth rule, the buffered streams, formatting and the exception object.
#include "MVEBuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

using Mve::MVBuffer;
using Mve::MVException;

// Exercises the byte buffer, the input and output streams laid over it, text formatting and the
// exception that reports failures. A buffer keeps its size apart from its capacity: resizing
// always sets the size, but the capacity grows only when the request exceeds it, to the larger of
// the request and twice the old capacity. From 10, a request for 11 gives 20, while 50 gives 50
// because doubling 20 is not enough. The streams work on the buffer they are given, so a size
// changed through one is seen by the others.
TEST(MVBuffer, GrowsToLargerOfRequestAndTwiceCapacityAndNeverShrinks)
{
    struct Step
    {
        unsigned int resize;
        int capacity;
        int size;
    };
    const std::vector<std::vector<Step>> sequences = {
        {{10, 10, 10}, {11, 20, 11}, {5, 20, 5}, {50, 50, 50}},
        {{10, 10, 10}, {15, 20, 15}, {50, 50, 50}, {5, 50, 5}},
        {{10, 10, 10}, {12, 20, 12}, {5, 20, 5}},
    };
    for (const auto& steps : sequences)
    {
        MVBuffer buffer;
        EXPECT_EQ(buffer.data, nullptr);
        for (const Step& s : steps)
        {
            buffer.Resize(s.resize);
            EXPECT_EQ(buffer.capacity, s.capacity) << "resize " << s.resize;
            EXPECT_EQ(buffer.size, s.size) << "resize " << s.resize;
            EXPECT_NE(buffer.data, nullptr);
        }
    }
}

TEST(MVBuffer, ReallocateKeepsContentsAndFreeKeepsSize)
{
    MVBuffer buffer(4);
    std::memcpy(buffer.data, "abcd", 4);
    buffer.Resize(100);
    EXPECT_EQ(std::memcmp(buffer.data, "abcd", 4), 0);

    // Free drops the block but leaves the size at 100, so the size alone does not prove that there
    // is data. The next Resize starts from capacity 0 and allocates exactly 100.
    buffer.Free();
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.capacity, 0);
    EXPECT_EQ(buffer.size, 100);
    buffer.Resize(100);
    EXPECT_NE(buffer.data, nullptr);
    EXPECT_EQ(buffer.capacity, 100);

    buffer.Allocate(0);
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.capacity, 0);
}

TEST(MVBuffer, ImpossibleSizeThrowsOutOfMemoryAndKeepsBlock)
{
    MVBuffer buffer(8);
    unsigned char* before = buffer.data;
    try
    {
        // The sum is done in unsigned arithmetic, where it is 2147483657; as int it would
        // overflow.
        buffer.Resize(static_cast<unsigned int>(INT_MAX) + 10u);
        FAIL() << "no exception";
    }
    catch (MVException* raw)
    {
        // The exception is thrown as a pointer, so a handler for a reference would not catch it.
        // It goes straight into the MVExceptionPtr before anything else is done with it.
        Mve::MVExceptionPtr e(raw);
        EXPECT_EQ(e->GetCode(), -993);
        EXPECT_EQ(std::string(e->GetMessage()), "Not enough memory, try to alloc: 2147483657");
        EXPECT_STREQ(e->GetFile(), "MVEBuffer");
    }
    // A failed resize must leave the old block and its capacity in place, so the caller can go on
    // using the buffer.
    EXPECT_EQ(buffer.data, before);
    EXPECT_EQ(buffer.capacity, 8);
}

TEST(MVBufferedInput, ReadsAreCutShortAndSeeksClamped)
{
    MVBuffer buffer(95);
    for (int i = 0; i < 95; ++i)
        buffer.data[i] = static_cast<unsigned char>(i);
    Mve::MVBufferedInput in(&buffer);
    ASSERT_TRUE(in.Seek(90));
    unsigned char out[100] = {};
    // Only bytes 90 to 94 are left, so a request for 100 returns 5 and the position stops at the
    // end.
    EXPECT_EQ(in.Read(out, 100), 5u);
    EXPECT_EQ(out[0], 90);
    EXPECT_EQ(in.GetPosition(), 95u);
    EXPECT_TRUE(in.IsEnd());
    EXPECT_EQ(in.Read(out, 1), 0u);

    in.Seek(1000);
    EXPECT_EQ(in.GetPosition(), 95u);
    in.Rewind();
    in.Skip(10);
    EXPECT_EQ(in.GetPosition(), 10u);
    // Added plainly to position 10, this distance would wrap round to 9; the position must stop at
    // the end instead.
    in.Skip(UINT64_MAX);
    EXPECT_EQ(in.GetPosition(), 95u);
}

// The size still says 10 after Free, but there is no block behind it. Reads and seeks have to
// treat the buffer as empty or they would follow a null pointer.
TEST(MVBufferedInput, FreedBufferReadsNothing)
{
    MVBuffer buffer(10);
    buffer.Free();
    ASSERT_EQ(buffer.size, 10);
    Mve::MVBufferedInput in(&buffer);
    unsigned char out[5] = {};
    EXPECT_EQ(in.Read(out, 5), 0u);
    EXPECT_TRUE(in.IsEnd());
    in.Seek(3);
    EXPECT_EQ(in.GetPosition(), 0u);
}

TEST(MVBufferedOutput, SeekCutsAndResetReplacesContent)
{
    MVBuffer buffer;
    Mve::MVBufferedOutput out(&buffer);
    out.Write("hello", 5);
    EXPECT_EQ(buffer.size, 5);
    // Seeking back in an output also cuts the buffer: the size drops from 5 to 3 and the last two
    // bytes no longer count as content.
    out.Seek(3);
    EXPECT_EQ(buffer.size, 3);
    EXPECT_EQ(out.GetPosition(), 3u);

    // The buffer is enlarged behind the stream's back. Reset has to bring the size down again, or
    // the four bytes written next would be followed by 96 stale ones.
    buffer.Resize(100);
    out.Reset();
    out.Write("abcd", 4);
    EXPECT_EQ(buffer.size, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data), 4), "abcd");
    out.SeekToEnd();
    EXPECT_EQ(out.GetPosition(), 4u);

    // An input over the same buffer keeps its own position.
    Mve::MVBufferedInput in(&buffer);
    char two[2];
    EXPECT_EQ(in.Read(two, 2), 2u);
    EXPECT_EQ(out.GetPosition(), 4u);
}

TEST(FormatString, FormatsTextsOfAnyLength)
{
    std::string out = "old";
    Mve::FormatString(out, "%s", "");
    EXPECT_EQ(out, "");
    // 300 characters check that the result is not cut to a short fixed length, and the shorter
    // text after it that nothing of the long one remains.
    const std::string longText(300, 'x');
    Mve::FormatString(out, "%s", longText.c_str());
    EXPECT_EQ(out, longText);
    Mve::FormatString(out, "%s", "hello world");
    EXPECT_EQ(out, "hello world");
    Mve::FormatString(out, "%d-%s", 42, "a");
    EXPECT_EQ(out, "42-a");
}

TEST(MVException, CarriesCodeMessageFileAndLine)
{
    try
    {
        Mve::ThrowMVException(-994, "MVEProcess", 12, "resource unavailable: %s", "pipe");
    }
    catch (MVException* raw)
    {
        Mve::MVExceptionPtr e(raw);
        EXPECT_EQ(e->GetCode(), -994);
        EXPECT_STREQ(e->GetMessage(), "resource unavailable: pipe");
        EXPECT_STREQ(e->GetMessageText(), "resource unavailable: pipe");
        EXPECT_STREQ(e->GetText(), "resource unavailable: pipe");
        EXPECT_STREQ(e->GetFile(), "MVEProcess");
        EXPECT_EQ(e->GetLine(), 12);
        // what() gives only the base class's general text, so a handler that logs it loses the
        // message; GetMessage carries it.
        EXPECT_STREQ(e->what(), std::exception().what());
    }
}
