// Any bytes as a MySQL script of marked statements through the scan that finds its routines and
// the wrapping of those between DELIMITER lines. The scan answers the same behind added blanks
// and comments and in any letter case; the wrapping only adds its DELIMITER lines and drops a
// wrapped statement's mark and trailing blanks and semicolons: every other byte stays. A dump's
// versioned comments opened never make it longer, and a client's commands kept as comments give the
// script back without their marks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ObjectConversionText.h"

namespace
{

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "\nroutine_statements: check failed: %s\n", what);
    std::abort();
}

bool IsBlankOrSemicolon(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ';';
}

std::array<long, 256> Counts(const std::string& text)
{
    std::array<long, 256> counts{};
    for (const char c : text)
        ++counts[static_cast<unsigned char>(c)];
    return counts;
}

std::string SwapCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool creates = CreatesRoutine(text);
    if (CreatesRoutine(" \r\n\t" + text) != creates || CreatesRoutine("-- c\n" + text) != creates ||
        CreatesRoutine("# c\n" + text) != creates || CreatesRoutine("/* c; */" + text) != creates)
        Fail("blanks or a comment in front change the answer");
    if (CreatesRoutine(SwapCase(text)) != creates)
        Fail("the letter case changes the answer");

    const std::string out = WithMySqlDelimiters(text);
    // Per wrapped statement: the added lines in, its mark out.
    const std::string added = "DELIMITER //\n\n//\nDELIMITER ;\n", mark = "--MigravaSD";
    const std::array<long, 256> before = Counts(text), after = Counts(out), plus = Counts(added),
                                minus = Counts(mark);
    const long slashes = after['/'] - before['/'];
    if (slashes < 0 || slashes % 4 != 0)
        Fail("slashes lost or added");
    const long wrapped = slashes / 4;
    long marks = 0;
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + mark.size()))
        ++marks;
    if (wrapped > marks)
        Fail("more statements wrapped than the script holds");
    for (int c = 0; c < 256; ++c)
        if (!IsBlankOrSemicolon(static_cast<unsigned char>(c)) &&
            after[c] - before[c] != wrapped * (plus[c] - minus[c]))
            Fail("a byte of the script lost or added");
    if (marks == 0 && out != text)
        Fail("a script without marks changed");

    const std::string opened = WithVersionedCommentsOpened(text);
    if (opened.size() > text.size())
        Fail("opening versioned comments made the script longer");
    if (text.find("/*!") == std::string::npos && text.find("/*M!") == std::string::npos && opened != text)
        Fail("a script without versioned comments changed");
    const std::string prefix = "-- Migrava: not converted (client command): ";
    if (text.find(prefix) == std::string::npos)
    {
        std::string back = WithoutClientCommands(text);
        for (size_t at = back.find(prefix); at != std::string::npos; at = back.find(prefix, at))
            back.erase(at, prefix.size());
        if (back != text)
            Fail("a client command's mark took or added other bytes");
    }
    return 0;
}
