// Source preparation before parsing: fixed-format COBOL to free form (checked by GnuCOBOL), JCL
// columns, ASP code blocks, ideographic spaces and the code page 932 repair.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "CMVDBSQLParser.h"
#include "MVDBOptionAccess.h"
#include "MVECodePage.h"
#include "TestSupport.h"

using namespace sqlparsertest;
using namespace MVSourcePreparation;

namespace
{

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Pad72(const std::string& text)
{
    return text + std::string(72 - text.size(), ' ');
}

} // namespace

TEST(SourcePreparation, FixedFormatCobolBecomesFreeFormThatGnuCobolAccepts)
{
    const std::string fixed = ReadFile(std::string(MV_TEST_DIR) + "/tests/fixtures/fixed.cbl");
    const std::string free = ConvertCobolFixedFormat(fixed);
    const std::string six = "      ";
    // Columns 1-6 become blanks, column 7 stays, 73-80 go; the continuation joins its line
    // without the opening quote; the empty line is dropped and the two final line feeds stay.
    const std::string expected =
        six + Pad72("000100 IDENTIFICATION DIVISION.").substr(6) + "\n" + six +
        Pad72("000200 PROGRAM-ID. HELLO.").substr(6) + "\n" + six + Pad72("000300 DATA DIVISION.").substr(6) +
        "\n" + six + Pad72("000400 WORKING-STORAGE SECTION.").substr(6) + "\n" + six +
        Pad72("000500 01  WS-TEXT PIC X(80) VALUE \"HELLO FROM A FIXED FORMAT PRO").substr(6) +
        Pad72("000600-    \"GRAM\".").substr(12) + "\n" + six +
        Pad72("000700 PROCEDURE DIVISION.").substr(6) + "\n" + six +
        Pad72("000800     DISPLAY WS-TEXT.").substr(6) + "\n" + six +
        Pad72("000900     STOP RUN.").substr(6) + "\n\n";
    EXPECT_EQ(expected, free);

    char path[] = "/tmp/sqlparser_freeXXXXXX.cob";
    const int fd = mkstemps(path, 4);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(free.size()), write(fd, free.data(), free.size()));
    close(fd);
    EXPECT_EQ(0, std::system((std::string("cobc -free -fsyntax-only ") + path).c_str()));
    unlink(path);
}

TEST(SourcePreparation, CobolAndJclLineRules)
{
    const std::string six = "      ";
    const struct
    {
        std::string in, out;
    } cobol[] = {
        {"12345\n", six + "\n"},                           // short line: six blanks
        {"\n\n", "\n\n"},                                  // only line feeds
        {"000100AMOVE A TO B.", six + "MOVE A TO B."},     // a letter in column 7 goes
        {"-INC MEMBER\n", "-INC MEMBER\n"},                // written whole
        {"000100 X\n000200-    'Y'.", six + " X" + "Y'."}, // continuation of a literal
        {"000100 A\r\n", six + " A\r\n"},                  // the carriage return stays
    };
    for (const auto& c : cobol)
        EXPECT_EQ(c.out, ConvertCobolFixedFormat(c.in)) << c.in;

    const std::string card(80, 'J');
    EXPECT_EQ(std::string(72, 'J') + "\n//S2 EXEC PGM=X\n\n",
              TrimJclColumns(card + "\n\n\n//S2 EXEC PGM=X\n\n"));
}

TEST(SourcePreparation, AspCodeBlocksAreWrappedInMarkerLines)
{
    VbBlocks blocks;
    const std::string page =
        "<p><%@ Language=VBScript %><%= x %><% If a > b Then c %>mid<% ' note %>\nd %>end";
    const std::string out = WrapVbCodeBlocks(page, blocks);
    const std::string m0 = "'MIGRAVA_VB_CODEBLOCK_0\n";
    const std::string m1 = "'MIGRAVA_VB_CODEBLOCK_1\n";
    // A ">" inside a block does not end it; a comment runs to its line's end.
    EXPECT_EQ("<p><%@ Language=VBScript %><%= x %><%\n" + m0 + " If a > b Then c " + m0 + "%>mid<%\n" + m1 +
                  " ' note %>\nd " + m1 + "%>end",
              out);
    ASSERT_EQ(2u, blocks.codes.size());
    EXPECT_EQ(" If a > b Then c ", blocks.codes[0]);
    EXPECT_EQ(m0 + " If a > b Then c " + m0 + m1 + " ' note %>\nd " + m1, blocks.vbText);

    // Directives and expressions only: unchanged. An unterminated block stays as it is.
    VbBlocks none;
    EXPECT_EQ("<%@ x %><%= y %>", WrapVbCodeBlocks("<%@ x %><%= y %>", none));
    EXPECT_EQ("a<% never closed", WrapVbCodeBlocks("a<% never closed", none));
    EXPECT_EQ("a<%", WrapVbCodeBlocks("a<%", none));
    EXPECT_TRUE(none.codes.empty() && none.vbText.empty());
}

TEST(SourcePreparation, ParseRewritesACopyAndStoresAspOptions)
{
    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("LexActions", Base()));
    auto cobol = MakeInfo(36);
    parser->set_DatabaseInfo(cobol.Get());
    parser->set_Mode("");

    // Product 63 with COBOLANSIFORMAT "1": the same prepared text at every parse.
    auto info = MakeInfo(63);
    const std::string one = "1";
    SetParam(info.Get(), "COBOLANSIFORMAT", &one);
    parser->set_DatabaseInfo(info.Get());
    parser->set_Query("000100 AB");
    parser->Parse(false);
    EXPECT_EQ("       AB", parser->PreparedQuery());
    parser->Parse(false);
    EXPECT_EQ("       AB", parser->PreparedQuery());

    // Product 52: the blocks go to the converting object and the database info.
    auto asp = MakeInfo(52);
    const std::string yes = "Yes", file = "/pages/Index.ASP", id = "17";
    SetParam(asp.Get(), "ASP2ASPNET", &yes);
    IMVDBPtr<IMVDBObjectInfo> object;
    ASSERT_EQ(0, asp->create_new_object(object.GetAddressOf(), 0));
    SetParam(object.Get(), "FilePath", &file);
    SetParam(object.Get(), "ObjectID", &id);
    parser->set_DatabaseInfo(asp.Get());
    parser->set_ConvertingObject(object.Get());
    parser->set_Query("x<% c %>y");
    parser->Parse(false);
    std::string code, vb;
    EXPECT_TRUE(GetParam(object.Get(), "MIGRAVA_VB_CODEBLOCK_0", &code));
    EXPECT_EQ(" c ", code);
    EXPECT_TRUE(GetParam(asp.Get(), "17VBPart", &vb));
    EXPECT_EQ("'MIGRAVA_VB_CODEBLOCK_0\n c 'MIGRAVA_VB_CODEBLOCK_0\n", vb);
}

TEST(SourcePreparation, CodePage932RepairAndIdeographicSpaces)
{
    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("LexActions", Base()));
    auto info = MakeInfo(36);
    parser->set_DatabaseInfo(info.Get());
    parser->set_Mode("");
    // UTF-8 with U+3000: the marker, on any code page.
    parser->set_Query("a\xE3\x80\x80"
                      "b");
    parser->Parse(false);
    EXPECT_EQ("a??MG??b", parser->PreparedQuery());

    SetAnsiCodePage("CP932");
    // Shift-JIS: "a", the ideographic space (81 40), KATAKANA A (83 41), "b".
    parser->set_Query("a\x81\x40\x83\x41"
                      "b");
    parser->Parse(false);
    EXPECT_EQ("a??MG??\xE3\x82\xA2"
              "b",
              parser->PreparedQuery());
    // Valid UTF-8 is not converted again.
    parser->set_Query("\xE3\x82\xA2");
    parser->Parse(false);
    EXPECT_EQ("\xE3\x82\xA2", parser->PreparedQuery());
    // A character cut at the end is marked; the text before it stays.
    parser->set_Query("a\x83\x41\x83");
    parser->Parse(false);
    EXPECT_EQ("a\xE3\x82\xA2\xEF\xBF\xBD", parser->PreparedQuery());
    SetAnsiCodePage("");
}
