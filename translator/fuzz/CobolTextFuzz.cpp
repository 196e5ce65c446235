// Fuzz target: any text through the COBOL layouts, host-variable and placeholder renaming and the
// quote state. Nothing may crash or loop; the layouts keep every non-blank character.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "RuleTextOperations.h"

namespace
{

size_t Visible(const std::string& text)
{
    size_t n = 0;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r' && c != '\v' && c != '\f')
            ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string laidOut = FormatCobolSql(text, static_cast<double>(size % 40), true);
    // Only white space may go.
    if (Visible(laidOut) < Visible(text))
        abort();
    FormatCobolSql(text, 11, false);
    CobolAnsiToFree(text);
    CorrectCobolName(text, ".", 2);
    ParameterRegistry forward;
    ParameterRegistry reverse;
    std::string params;
    ReplaceCobolParameterText(text, "f", size % 2 == 0, size % 3 == 0, forward, params);
    params.clear();
    const std::string numbered = ReplaceXmlParameterText(text, "1", "f", forward, reverse, params);
    params.clear();
    ReplaceXmlParameterText(numbered, "0", "f", forward, reverse, params);
    QuoteStateAt(text, size / 2, size % 2 == 0);
    return 0;
}
