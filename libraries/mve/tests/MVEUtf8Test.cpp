// The UTF-8 decoder: every well-formed form and each kind of ill-formed one, with the bytes it
// takes; python3's strict decoder as the independent check of the rules; the XML stand-ins.
#include "MVEUtf8.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Checks DecodeUtf8Char and IsWellFormedUtf8 first against a hand-written table and then against
// python3 for all 65536 pairs of first and second byte. The last test sends control characters
// through libxml2 by way of AppendXmlStandIn and expects RestoreXmlStandIns to give the original
// back. Its loops walk a text with DecodeUtf8Char and move on by the length it reports.
struct Case
{
    const char* name;
    std::string bytes;
    bool ok;
    char32_t code; // the code point, or the lead byte of an ill-formed sequence
    // For an ill-formed sequence this is the number of bytes to step over. It is 1 when the second
    // byte cannot follow the lead, and otherwise the part that was right so far: E2 82 at the end
    // of the text gives 2, F0 9F 98 before an A gives 3.
    size_t length;
};

TEST(Utf8Decoder, WellAndIllFormedSequences)
{
    // The NUL case builds its string by count because a literal would end at the zero. The last
    // literal is split because an A straight after \x98 would be read as part of the hex escape.
    const Case cases[] = {
        {"ASCII", "A", true, U'A', 1},
        {"NUL", std::string(1, '\0'), true, 0, 1},
        {"two bytes", "\xC3\xA9", true, 0xE9, 2},
        {"three bytes", "\xE2\x82\xAC", true, 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x98\x80", true, 0x1F600, 4},
        {"last code point", "\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
        {"only the first character", "\xC3\xA9\x80", true, 0xE9, 2},
        {"overlong two bytes", "\xC0\x80", false, 0xC0, 1},
        {"overlong three bytes", "\xE0\x80\x80", false, 0xE0, 1},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", false, 0xF0, 1},
        {"surrogate", "\xED\xA0\x80", false, 0xED, 1},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, 0xF4, 1},
        {"lead byte F5", "\xF5\x80\x80\x80", false, 0xF5, 1},
        {"stray continuation byte", "\x80", false, 0x80, 1},
        {"cut at the end", "\xE2\x82", false, 0xE2, 2},
        {"cut by an ASCII byte",
         "\xF0\x9F\x98"
         "A",
         false, 0xF0, 3},
    };
    for (const Case& c : cases)
    {
        char32_t code = 0;
        size_t length = 0;
        EXPECT_EQ(c.ok, DecodeUtf8Char(c.bytes, 0, code, length)) << c.name;
        EXPECT_EQ(c.code, code) << c.name;
        EXPECT_EQ(c.length, length) << c.name;
        // The whole text is well formed only if the one decoded character uses it up: C3 A9 80
        // decodes two of its three bytes, so it is not.
        EXPECT_EQ(c.ok && c.length == c.bytes.size(), IsWellFormedUtf8(c.bytes)) << c.name;
    }
}

TEST(Utf8Decoder, AgreesWithPythonsStrictDecoderOnEveryLeadAndSecondByte)
{
    // Every pair of a first and a second byte, completed with continuation bytes to the length its
    // lead byte asks for; python3 decodes each line strictly.
    std::string lines;
    // Kept in step with the lines sent to python3, so that text i and verdict i belong together.
    std::vector<std::string> texts;
    for (int lead = 0; lead < 256; ++lead)
        for (int next = 0; next < 256; ++next)
        {
            std::string text{static_cast<char>(lead), static_cast<char>(next)};
            // Leads below C0 also get two bytes, so 41 42 is tested as two ASCII characters. A
            // lead of E2 with 82 is filled up to E2 82 80.
            const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            while (text.size() < need)
                text += '\x80';
            texts.push_back(text);
            char hex[3];
            for (const char c : text)
            {
                // Without the cast a byte such as 80 would be sign-extended and print as ffffff80,
                // cut to "ff" by the small buffer.
                std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
                lines += hex;
            }
            lines += '\n';
        }
    char path[] = "/tmp/mv_utf8XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(lines.size()), write(fd, lines.data(), lines.size()));
    close(fd);
    // The script prints 1 or 0 for a line, and the path reaches it as its first argument.
    const std::string command = std::string("python3 -c 'import sys\nfor l in open(sys.argv[1]):\n"
                                            " try: bytes.fromhex(l.strip()).decode(\"utf-8\"); print(1)\n"
                                            " except UnicodeDecodeError: print(0)' ") +
                                path;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    std::string verdicts;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        verdicts.append(buffer, n);
    // Waits for python3 to end, so the input file is removed only after it has been read.
    pclose(pipe);
    std::remove(path);
    // A verdict is a digit and a line feed, two characters. If python3 did not run, the test stops
    // here and never indexes an empty string.
    ASSERT_EQ(texts.size() * 2, verdicts.size());
    // The index in hex spells the failing pair: c3a9 is lead C3 with second byte A9.
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(verdicts[2 * i] == '1', IsWellFormedUtf8(texts[i])) << std::hex << i;
}

} // namespace

TEST(XmlStandIns, CarryEveryControlCharacterThroughAnXmlTextAndBack)
{
    // Each control character XML refuses; a text carried twice comes back the same.
    std::string original;
    // Starts at 1, so NUL is left out; tab, line feed and carriage return are in.
    for (char c = 1; c < 0x20; ++c)
        original += std::string("n") + c;
    original += " \x7f\xC3\xA9 \xF4\x8F\xBC\x80";
    std::string carried;
    for (size_t i = 0; i < original.size();)
    {
        char32_t code = 0;
        size_t length = 0;
        ASSERT_TRUE(DecodeUtf8Char(original, i, code, length));
        if (code == '\r')
            carried += "&#13;"; // XML reads a bare carriage return as a line feed
        else if (!AppendXmlStandIn(carried, code))
            carried.append(original, i, length);
        // Moves on by the decoded length, since a step of one byte would land inside a multi-byte
        // character.
        i += length;
    }
    EXPECT_TRUE(IsWellFormedUtf8(carried));
    for (const char c : carried)
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r');
    // The 7 is the length of the tags, 3 for the opening and 4 for the closing one. The temporary
    // string lives until the call returns, which is as long as the parser needs it.
    xmlDoc* doc = xmlReadMemory(("<x>" + carried + "</x>").data(), static_cast<int>(carried.size() + 7),
                                nullptr, nullptr, XML_PARSE_NONET);
    ASSERT_NE(nullptr, doc);
    xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(doc));
    const std::string read = reinterpret_cast<const char*>(content);
    xmlFree(content);
    xmlFreeDoc(doc);
    EXPECT_EQ(original, RestoreXmlStandIns(read));
    // A second layer leaves the stand-ins as they are.
    std::string again;
    // The text read back holds a real carriage return, so equality also requires that
    // AppendXmlStandIn leaves this character alone.
    for (size_t i = 0; i < read.size();)
    {
        char32_t code = 0;
        size_t length = 0;
        ASSERT_TRUE(DecodeUtf8Char(read, i, code, length));
        if (!AppendXmlStandIn(again, code))
            again.append(read, i, length);
        i += length;
    }
    EXPECT_EQ(read, again);
    EXPECT_EQ("plain text", RestoreXmlStandIns("plain text"));
}
