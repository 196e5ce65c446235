// Any bytes as an object's text through the scans over it: the line ends of its file, a script's
// first sp_addtype call and a header's first class. The line ends change only line-end bytes, once
// (a second pass changes nothing), as before where the text quotes no name, and a quoted name keeps
// its bytes. A found type or class is spelt in the text as the scan reads it, and text added
// behind a text changes no answer found in it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ObjectTextScans.h"

namespace
{

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "\nobject_text: check failed: %s\n", what);
    std::abort();
}

std::string WithoutLineEnds(const std::string& text)
{
    std::string out;
    for (const char c : text)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

// The line ends made "\n" with no regard to quotes.
std::string LineFeeds(std::string text)
{
    for (const char* from : {"\r\n", "\n\r", "\r"})
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, std::char_traits<char>::length(from), "\n");
    return text;
}

bool IsWord(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

void CheckLineEnds(const std::string& text)
{
    const std::string out = ValidateOutput(text);
    if (WithoutLineEnds(out) != WithoutLineEnds(text))
        Fail("a byte other than a line end changed");
    if (ValidateOutput(out) != out)
        Fail("a second pass changed the text");
    if (text.find_first_of("\"`") == std::string::npos && out != LineFeeds(text))
        Fail("a text that quotes no name lost a line end other than before");
    std::string name;
    for (const char c : text)
        if (c != '"' && name.size() < kLongestQuotedName)
            name += c;
    if (ValidateOutput("x \"" + name + "\"") != "x \"" + name + "\"")
        Fail("a quoted name lost a byte");
}

void CheckAddType(const std::string& text)
{
    std::string name, type;
    const bool found = FindAddType(text, name, type);
    if (found)
    {
        if (!IsWord(name) || type.find_first_of("\r\n") != std::string::npos)
            Fail("sp_addtype: the name is no word or the type runs over a line end");
        const std::string call = "execute sp_addtype " + name + ", \"" + type + "\"";
        const size_t at = text.find(call);
        if (at == std::string::npos)
            Fail("sp_addtype: the call is not in the text");
    }
    std::string laterName, laterType;
    if (!FindAddType(text + "\nexecute sp_addtype zq, \"int\"\n", laterName, laterType))
        Fail("sp_addtype: an added call is not found");
    if (found ? (laterName != name || laterType != type) : (laterName != "zq" || laterType != "int"))
        Fail("sp_addtype: an added call changed the answer");
}

void CheckClassName(const std::string& text)
{
    const std::string name = FindClassName(text, "-");
    if (name != "-")
    {
        if (!IsWord(name) || text.find(name) == std::string::npos)
            Fail("class: the name is no word of the text");
    }
    const std::string later = FindClassName(text + " class Zq {", "-");
    if (later != (name == "-" ? "Zq" : name))
        Fail("class: an added class changed the answer");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckLineEnds(text);
    CheckAddType(text);
    CheckClassName(text);
    return 0;
}
