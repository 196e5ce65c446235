// Fuzz target: any bytes as the options XML whose passwords the trace hides. The scan must give what
// the two regular expressions it replaced give (compared on texts short enough for them).
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "MaskPasswords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string masked = MaskPasswords(text);
    // The regular expressions recurse per character: keep them to short texts.
    if (size > 2048)
        return 0;
    static const std::regex element("(<(PWD2?)(\\s[^>]*)?>)[^<]*(</PWD2?>)", std::regex::icase);
    static const std::regex attribute("(\\b(PWD2?)\\s*=\\s*)(\"[^\"]*\"|'[^']*')", std::regex::icase);
    const std::string expected =
        std::regex_replace(std::regex_replace(text, element, "$1*****$4"), attribute, "$1\"*****\"");
    if (masked != expected)
        abort();
    return 0;
}
