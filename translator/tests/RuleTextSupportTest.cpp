// Text services of the rules: unescaping, last name parts, regular-expression matches as XML
// (checked against pcre2grep) and identifier-safe characters.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "RuleFiles.h"
#include "ParserLoader.h"
#include "RuleParsing.h"
#include "RuleTextSupport.h"

namespace
{

// Checks the rules' text helpers against fixed results, and regular-expression matching also
// against an outside tool. For that comparison one helper writes the subject to a temporary file
// and runs pcre2grep over it, while another reduces the match XML to the same one-match-a-line
// form. The last test turns to grammar library names and colouring; it sets the rule host folder
// for its parser calls and empties it again, as that setting is shared state.
DB_VERSION_INFO Dbms(int type)
{
    return DB_VERSION_INFO(type, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1);
}

std::string LastPart(const std::string& name, int dbms)
{
    // The start value shows that the call overwrites its output, even for an empty name.
    std::string out = "stale";
    LastQualifiedNamePart(name, out, Dbms(dbms));
    return out;
}

// The lines pcre2grep -o prints for the pattern over the subject ("" when it cannot run).
std::string Pcre2grep(const std::string& subject, const std::string& pattern)
{
    // mkstemp writes the final name over the X characters, so this must be a writable array.
    char path[] = "/tmp/mv_regex_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return "";
    close(fd);
    std::ofstream(path) << subject;
    std::string out;
    // The pattern stands between single quotes for the shell, so it must not contain one itself.
    const std::string command = "pcre2grep -o -u '" + pattern + "' " + path;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 256> buffer;
        size_t n = 0;
        // The buffer is not null-terminated; only the n bytes read count.
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            out.append(buffer.data(), n);
        pclose(pipe);
    }
    std::remove(path);
    return out;
}

// The res0 values of a RegexMatchesToXml result, one a line.
std::string WholeMatches(const std::string& xml)
{
    std::string lines;
    for (size_t at = xml.find("res0='"); at != std::string::npos; at = xml.find("res0='", at + 1))
    {
        // Skips the six characters of res0=' to reach the value. The next apostrophe ends it,
        // because apostrophes inside a value are written as &apos;.
        const size_t begin = at + 6;
        lines += xml.substr(begin, xml.find('\'', begin) - begin) + "\n";
    }
    return lines;
}

} // namespace

TEST(RuleTextSupport, UnescapeResolvesTheAmpersandLast)
{
    // Resolving the ampersand first would turn &amp;lt; into &lt; and then into a bare <.
    EXPECT_EQ("&lt;", UnescapeXmlText("&amp;lt;"));
    // The long word stands for character 0x10, which XML 1.0 text cannot hold.
    EXPECT_EQ("<a b=\"'c'\"> & \x10", UnescapeXmlText("&lt;a b=&quot;&apos;c&apos;&quot;&gt; &amp; "
                                                      "MIGRAVA_DATA_LINK_ESCAPE_REPLACER"));
}

TEST(RuleTextSupport, LastQualifiedNamePart)
{
    EXPECT_EQ("c", LastPart("a.b.c", 7));
    EXPECT_EQ("plain", LastPart("plain", 7));
    EXPECT_EQ("\"x.y\"", LastPart("s.\"x.y\"", 7));
    EXPECT_EQ("[x.y]", LastPart("db.s.[x.y]", 2));
    EXPECT_EQ("", LastPart("", 7));
}

TEST(RuleTextSupport, RegexMatchesEqualPcre2grep)
{
    // x@y lacks the dot and ending, so it must not match; the two-byte letter before @ makes both
    // sides agree on what \w covers.
    const std::string subject = "Mail ann@example.com and BOB@Example.org\nthen c.d@example.com; x@y\n"
                                "caf\xC3\xA9@example.com end\n";
    const std::string pattern = "[\\w.]+@\\w+\\.(com|org)";
    const std::string xml = RegexMatchesToXml(subject, pattern, "");
    const std::string expected = Pcre2grep(subject, pattern);
    // Stops here, so that a tool that did not run is not taken for a wrong match result.
    ASSERT_FALSE(expected.empty()) << "pcre2grep (pcre2-utils) did not run";
    EXPECT_EQ(expected, WholeMatches(xml));
    EXPECT_NE(std::string::npos, xml.find("<Item res0='ann@example.com' res1='com' ></Item>")) << xml;

    EXPECT_EQ("<Items><Item res0='Ab' ></Item><Item res0='aB' ></Item></Items>",
              RegexMatchesToXml("Ab aB", "ab", "i"));
    EXPECT_EQ("<Items></Items>", RegexMatchesToXml("Ab aB", "ab", ""));
    EXPECT_EQ("<Items><Item res0='a&amp;b&apos;' ></Item></Items>", RegexMatchesToXml("a&b'", ".+", ""));
    EXPECT_EQ("<Items><Item res0='a\nb' ></Item></Items>", RegexMatchesToXml("a\nb", "a.b", "s"));
    // Without flags, ^ and $ already match at line breaks, so x and y are separate matches.
    EXPECT_EQ("<Items><Item res0='x' ></Item><Item res0='y' ></Item></Items>",
              RegexMatchesToXml("x\ny", "^.$", ""));
}

TEST(RuleTextSupport, RegexMatchesMoveOnAfterEmptyMatches)
{
    // In axxb the matches are empty at 0, xx at 1, empty at 3 and empty at the end, 4. The search
    // must step on after an empty match or it would stay in place.
    EXPECT_EQ("<Items><Item res0='' ></Item><Item res0='xx' ></Item><Item res0='' ></Item><Item res0='' "
              "></Item></Items>",
              RegexMatchesToXml("axxb", "x*", ""));
    // A last group ending at the match start, and an empty match inside a two-byte character.
    EXPECT_EQ("<Items><Item res0='ab' res1='' ></Item><Item res0='b' res1='' ></Item></Items>",
              RegexMatchesToXml("ab", "()[ab]+", ""));
    // One empty match before the character and one after it; stepping by bytes would add a third.
    EXPECT_EQ("<Items><Item res0='' ></Item><Item res0='' ></Item></Items>",
              RegexMatchesToXml("\xC3\xA9", "", ""));
    // A pattern that does not compile gives an empty list.
    EXPECT_EQ("<Items></Items>", RegexMatchesToXml("abc", "(unclosed", ""));
}

TEST(RuleTextSupport, ReplaceSpecialCharsKeepsHyphenAndBlank)
{
    // Characters are replaced one for one, so a run of them keeps its length.
    EXPECT_EQ("a-b c___________________d_", ReplaceSpecialChars("a-b c!#$%&'()+,.;=@[]^`{d~"));
    EXPECT_EQ("a_b_c", ReplaceSpecialChars("a}b{c"));
}

TEST(RuleParsing, ColouringWithTheCommonGrammar)
{
    EXPECT_EQ("MVParserCommon.dll", GetParserLibraryName(Dbms(36)));
    EXPECT_EQ("MVParserSybaseASE.dll",
              GetParserLibraryName(DB_VERSION_INFO(3, 1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1)));
    EXPECT_EQ("MVParserPostgreSQL.dll", GetParserLibraryName(Dbms(7)));
    EXPECT_EQ("MVParserCommon.dll", GetParserLibraryName(Dbms(-5)));

    SetRuleHostFolder(MV_BIN_DIR);
    std::string coloured = "stale";
    EXPECT_EQ(0, ParseForColoring("SELECT a FROM t;", "Common", "-cl", coloured));
    std::string serial;
    EXPECT_EQ(0, ParseForColoring("SELECT a FROM t;", "Common", "", serial));
    // Without the host folder the last call finds no parser; it still returns 0 and clears its
    // output.
    SetRuleHostFolder("");
    EXPECT_FALSE(coloured.empty());
    EXPECT_NE(serial, coloured) << "colouring mode gives the colouring text";
    EXPECT_NE(std::string::npos, serial.find("<SQL>")) << serial;
    std::string none = "stale";
    EXPECT_EQ(0, ParseForColoring("SELECT a FROM t;", "Common", "-cl", none));
    EXPECT_EQ("", none) << "no parser beside the program";
}
