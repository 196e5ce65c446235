// The viewers' RTF and its colouring: written text reads back whole, and colours land on the
// characters the parser's spans name, with escapes, tabs, line ends and non-ASCII letters around.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>

#include "CMVDBDatabaseInfo.h"
#include "DbmsCatalog.h"
#include "RtfText.h"
#include "SqlColoring.h"

namespace
{

std::string Joined(const RtfDocument& document)
{
    std::string text;
    for (const RtfRun& run : document.Runs)
        text += run.Text;
    return text;
}

// The colour of every character of the text as the RTF shows it.
std::vector<int> ShownColours(const std::string& rtf)
{
    std::vector<int> colours;
    for (const RtfRun& run : ReadRtf(rtf).Runs)
        colours.insert(colours.end(), run.Text.size(), run.Colour);
    return colours;
}

// The colour of every character as the spans (in text offsets) give it.
std::vector<int> SpanColours(const std::string& text, const std::vector<ColourSpan>& spans)
{
    std::vector<int> colours(text.size(), 0);
    for (const ColourSpan& span : spans)
        if (span.Start >= 0 && span.End >= span.Start && span.End < static_cast<int>(text.size()))
            for (int i = span.Start; i <= span.End; ++i)
                colours[static_cast<size_t>(i)] = span.Colour;
    // Line ends and tabs carry no colour of their own in RTF: they take the run's.
    return colours;
}

const char* const kBody = "CREATE VIEW v AS\n\tSELECT '{x}' AS a, '\\' AS b,\t'caf\xc3\xa9' AS c,\n"
                          "  '\xc4\x80' AS d FROM t; -- }{\\ end";

TEST(RtfText, WrittenTextReadsBackWhole)
{
    const std::string text = std::string(kBody) + "\r\n\n";
    const RtfDocument document = ReadRtf(PlainTextToRtf(text));
    EXPECT_EQ(Joined(document), std::string(kBody) + "\n\n");
    EXPECT_NE(PlainTextToRtf("a\xc3\xa9{\tb").find(" a\\'c3\\'a9\\{\\tab b"), std::string::npos);
}

TEST(SqlColoring, SpansLandOnTheirCharacters)
{
    const std::string text = kBody;
    // Spans on plain words, on "{x}" and the backslash, on the non-ASCII letters, and one that ends
    // on an escaped character; a span beyond the text and a reversed one are dropped.
    auto at = [&](const std::string& what) { return static_cast<int>(text.find(what)); };
    std::vector<ColourSpan> spans = {
        {4, at("CREATE"), at("CREATE") + 5},
        {4, at("\tSELECT"), at("\tSELECT") + 6}, // starting on the tab
        {1, at("AS\n"), at("AS\n") + 1},
        {2, at("'{x}'"), at("'{x}'") + 4},
        {2, at("'\\'"), at("'\\'") + 2},
        {1, at("caf"), at("caf") + 4},
        {2, at("'\xc4\x80'"), at("'\xc4\x80'") + 3},
        {4, at("FROM"), at("FROM") + 3},
        {1, at("}{\\"), at("}{\\") + 2},
        {4, 900, 905},
        {4, 10, 5},
    };
    const std::vector<ColourSpan> moved = ToRtfOffsets(text, spans);
    EXPECT_EQ(moved.size(), spans.size() - 2);
    std::string once;
    ASSERT_EQ(0, ColourRtf(PlainTextToRtf(text), moved, once));
    EXPECT_NE(once.find(kSqlColourTable), std::string::npos);

    // Compare on the shown characters: tabs and line ends are one character each in both.
    std::vector<int> expected = SpanColours(text, spans);
    const std::vector<int> shown = ShownColours(once);
    ASSERT_EQ(shown.size(), expected.size()) << once;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\n' || text[i] == '\t')
            continue;
        EXPECT_EQ(shown[i], expected[i]) << "at " << i << " '" << text[i] << "'\n" << once;
    }
    EXPECT_EQ(Joined(ReadRtf(once)), text);

    // A second colouring replaces the first: no "\cf" piles up.
    std::string twice;
    ASSERT_EQ(0, ColourRtf(once, moved, twice));
    EXPECT_EQ(twice, once);
}

TEST(SqlColoring, EdgesOfTheInput)
{
    // A last line without its line end is not a span.
    const std::vector<ColourSpan> spans = ReadColourSpans("4 0 5\nbad line\n2 7 9");
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].Colour, 4);
    EXPECT_EQ(spans[0].End, 5);
    // An empty span on a line end or a tab is skipped.
    EXPECT_TRUE(ToRtfOffsets("a\n\tb", {{4, 1, 1}, {4, 2, 2}}).empty());
    // RTF with neither a colour table nor "\deflang" stays uncoloured, earlier colours removed.
    std::string out;
    EXPECT_EQ(-1, ColourRtf("{\\rtf1{\\fonttbl;}\\f0 \\cf4 SELECT\\cf0  x}", {{4, 0, 5}}, out));
    EXPECT_EQ(out, "{\\rtf1{\\fonttbl;}\\f0 SELECT x}");
    // Text that looks like a colour command is text.
    EXPECT_EQ(RemoveColouring("\\f0 a\\\\cf1 b\\cf2 c"), "\\f0 a\\\\cf1 bc");
}

TEST(SqlColoring, TheRealParserColoursTheKeywords)
{
    CSqlColoring coloring;
    coloring.SetParserFolder(MV_BIN_DIR "/");
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(FindDbmsByName("PostgreSQL").version));
    ASSERT_EQ(0, coloring.CreateParser(info.Get())) << coloring.ErrorText();
    EXPECT_EQ(coloring.ErrorText(), "OK!");
    const std::string body = "SELECT '{x}', '\\', 'caf\xc3\xa9'\r\n\tFROM t WHERE a = 1";
    ASSERT_GE(coloring.SetText(body), 0);
    EXPECT_EQ(coloring.Text().find('\r'), std::string::npos);
    coloring.Parse();
    std::string rtf;
    ASSERT_EQ(0, coloring.Color(PlainTextToRtf(coloring.Text()), rtf));
    std::string keywords;
    for (const RtfRun& run : ReadRtf(rtf).Runs)
        if (run.Colour != 0)
            keywords += "[" + run.Text + "]";
    for (const char* word : {"[SELECT]", "[FROM]", "[WHERE]"})
        EXPECT_NE(keywords.find(word), std::string::npos) << word << " in " << keywords << "\n" << rtf;
    EXPECT_EQ(Joined(ReadRtf(rtf)), coloring.Text());

    // Another reader of RTF sees the colours on the same words, with braces, backslashes, tabs and
    // letters above 127 (one of them a 0x80 byte) before and between them.
    const std::string awkward = "SELECT '{x}', '\\', '\tcaf\xc3\xa9 \xc4\x80' FROM t\tWHERE a = 1";
    ASSERT_GE(coloring.SetText(awkward), 0);
    coloring.Parse();
    ASSERT_EQ(0, coloring.Color(PlainTextToRtf(coloring.Text()), rtf));
    const std::string file = ::testing::TempDir() + "coloured_" + std::to_string(getpid()) + ".rtf";
    std::ofstream(file, std::ios::binary) << rtf;
    std::string html;
    if (FILE* pipe = popen(("unrtf --html '" + file + "' 2>/dev/null").c_str(), "r"))
    {
        char block[4096];
        for (size_t got; (got = fread(block, 1, sizeof block, pipe)) > 0;)
            html.append(block, got);
        EXPECT_EQ(0, pclose(pipe)) << "unrtf failed";
    }
    std::remove(file.c_str());
    std::string coloured;
    static const std::regex span("<font color=\"#([0-9a-f]{6})\">([^<]*)</font>");
    for (std::sregex_iterator it(html.begin(), html.end(), span), end; it != end; ++it)
        if ((*it)[1] != "000000")
            coloured += "[" + (*it)[2].str() + "]";
    for (const char* word : {"[SELECT]", "[FROM]", "[WHERE]"})
        EXPECT_NE(coloured.find(word), std::string::npos) << word << " in " << coloured << "\n" << html;
    EXPECT_EQ(Joined(ReadRtf(rtf)), coloring.Text());

    CSqlColoring none;
    none.SetParserFolder("/nonexistent/");
    EXPECT_NE(0, none.CreateParser(info.Get()));
    EXPECT_EQ(none.ErrorText(), "Coloring: can't create a parser");
    EXPECT_EQ(-1, none.SetText("SELECT 1"));
}

} // namespace
