// Packed containers: round trips through the packer tool and the reader, and damaged input
// reported as an error instead of zero bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "MVPackedContainer.h"

namespace
{

// Binary mode keeps zero bytes and line ends as they are. A file that cannot be opened reads as
// empty text, not as an error.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so a tool started next sees the whole
// file.
void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(PackedContainer, RoundTripsContentOfEveryShape)
{
    std::string binary;
    // 37 is odd, so the low byte takes all 256 values in each run of 256 steps; i = 7 gives 259 &
    // 0xFF = 3.
    for (int i = 0; i < 5000; ++i)
        binary += static_cast<char>((i * 37) & 0xFF);
    const std::string cases[] = {
        "", "a", "\"12\" \"-3\" \"0\"\n", std::string(3, '\0') + "x", binary, std::string(300000, 'q')};
    for (const std::string& content : cases)
    {
        const std::string packed = MVPacked::PackResource(content, '1');
        std::string out, error;
        // The result is the unpacked length, so empty content answers 0 and stays distinct from
        // the -1 of a failure.
        EXPECT_EQ(MVPacked::UnpackResource(packed, out, &error), static_cast<long>(content.size())) << error;
        EXPECT_EQ(out, content);
    }
}

TEST(PackedContainer, FlagIsIgnoredAndPayloadIsScrambled)
{
    const std::string content = "<?xml version=\"1.0\"?><a/>";
    const std::string a = MVPacked::PackResource(content, 'A');
    const std::string b = MVPacked::PackResource(content, 'Z');
    // A container is size, dot, flag, dot, payload. The nested find gives the second dot, so both
    // substrings start there and leave out the flag, the one part that may differ.
    EXPECT_EQ(a.substr(a.find('.', a.find('.') + 1)), b.substr(b.find('.', b.find('.') + 1)));
    std::string out;
    ASSERT_GT(MVPacked::UnpackResource(b, out), 0);
    EXPECT_EQ(out, content);
    // The payload is not a bare zlib stream (0x78 header).
    EXPECT_NE(static_cast<unsigned char>(a[a.find('.', a.find('.') + 1) + 1]), 0x78);
}

TEST(PackedContainer, ScrambleAndUnscrambleAreInverse)
{
    std::string bytes(1000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 13);
    std::string copy = bytes;
    MVPacked::ScramblePayload(reinterpret_cast<unsigned char*>(copy.data()), copy.size());
    // Rules out a scramble that does nothing, which would pass the inverse check below.
    EXPECT_NE(copy, bytes);
    MVPacked::UnscramblePayload(reinterpret_cast<unsigned char*>(copy.data()), copy.size());
    EXPECT_EQ(copy, bytes);
}

TEST(PackedContainer, DamagedContainersAreErrors)
{
    const std::string content(2000, 'z');
    const std::string good = MVPacked::PackResource(content);
    std::string flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
    // The intact payload goes behind forged headers, so in those cases only the header can cause
    // the error: it unpacks to 2000 bytes, which a declared 10 cannot hold.
    const std::string payload = good.substr(good.find('.', good.find('.') + 1) + 1);
    const struct
    {
        const char* what;
        std::string container;
    } cases[] = {
        {"damaged payload", flipped},
        {"no separator", "2000"},
        {"second separator missing", "2000.0"},
        {"size is no number", "x.0." + payload},
        {"declared size too small", "10.0." + payload},
        {"declared size over the limit", "99999999999.0." + payload},
        {"truncated payload", good.substr(0, good.size() - 5)},
    };
    for (const auto& c : cases)
    {
        // The old text shows that a failure clears the output and does not merely leave it alone.
        std::string out = "old", error;
        EXPECT_EQ(MVPacked::UnpackResource(c.container, out, &error), -1) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(PackedContainer, LargerDeclaredSizeGivesTheTrueLengthAndEmptyPayloadIsEmpty)
{
    const std::string good = MVPacked::PackResource("hello");
    const std::string payload = good.substr(good.find('.', good.find('.') + 1) + 1);
    std::string out;
    // The declared size is an upper bound: 50 is accepted for 5 bytes. The space before the number
    // is accepted too.
    EXPECT_EQ(MVPacked::UnpackResource(" 50.1." + payload, out), 5);
    EXPECT_EQ(out, "hello");
    EXPECT_EQ(MVPacked::UnpackResource("0.0.", out), 0);
    EXPECT_TRUE(out.empty());
}

TEST(PackedContainer, PackerToolRoundTripsFiles)
{
    const std::string dir = ::testing::TempDir();
    const std::string in = dir + "/mvpack_in.dat", packed = dir + "/mvpack_in.dat_",
                      back = dir + "/mvpack_back";
    std::string content = "\"1\" \"2\"\n\"3\" \"4\"\n";
    content += std::string(1, '\0') + "tail\xff";
    WriteAll(in, content);
    const std::string tool = std::string(MV_BIN_DIR) + "/mvpack";
    ASSERT_EQ(std::system((tool + " -f 7 " + in + " " + packed).c_str()), 0);
    const std::string container = ReadAll(packed);
    // The content is 16 bytes of text, a zero byte and 5 more, so with -f 7 the header must read
    // exactly "22.7.".
    EXPECT_EQ(container.substr(0, container.find('.', container.find('.') + 1) + 1),
              std::to_string(content.size()) + ".7.");
    std::string out;
    ASSERT_EQ(MVPacked::UnpackResource(container, out), static_cast<long>(content.size()));
    EXPECT_EQ(out, content);
    ASSERT_EQ(std::system((tool + " -d " + packed + " " + back).c_str()), 0);
    EXPECT_EQ(ReadAll(back), content);

    std::string damaged = container;
    damaged[damaged.size() - 3] = static_cast<char>(damaged[damaged.size() - 3] ^ 1);
    WriteAll(packed, damaged);
    // One flipped bit near the end must make the tool exit with a failure status; the redirection
    // hides what it writes to stderr.
    EXPECT_NE(std::system((tool + " -d " + packed + " " + back + " 2>/dev/null").c_str()), 0);
}

} // namespace
