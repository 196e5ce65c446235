// The console programs' parameter parser. Input: arguments, one a line, up to the first NUL;
// the bytes after it form an options file named by "/OPT". Values read back must be those stored.
#include "FuzzSupport.h"
#include "MVECommandLine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

const char* const kNames[] = {"/D", "/U", "/P", "/F", "/A", "/B", "/DIR", "/OPT", "/TARGET", nullptr};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string argumentText = input.substr(0, nul);

    std::vector<std::string> arguments{"program"};
    size_t from = 0;
    while (from <= argumentText.size())
    {
        const size_t end = std::min(argumentText.find('\n', from), argumentText.size());
        arguments.push_back(argumentText.substr(from, end - from));
        from = end + 1;
    }
    if (nul != std::string::npos)
    {
        const std::string optionsFile = fuzz::ScratchDir() + "/options.txt";
        fuzz::WriteFile(optionsFile, input.substr(nul + 1));
        arguments.push_back("/OPT=" + optionsFile);
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());

    CMVCommandLineParser parser(static_cast<int>(argv.size()), argv.data(), "/OPT", kNames);
    const int parsed = parser.Parse();
    if (parsed != 0 && *parser.GetErrorText() == '\0')
        fuzz::Fail("cmdline_fuzzer", "a failed parse gave no message");
    for (const char* const* name = kNames; *name != nullptr; ++name)
    {
        const char* value = parser.GetValue(*name);
        const std::string kept = value != nullptr ? value : "";
        // A parameter given once cannot be given again, and one not given takes a value once.
        if (value != nullptr && parser.SetValue(*name, "x") == 0)
            fuzz::Fail("cmdline_fuzzer", std::string("a given parameter was stored again: ") + *name);
        if (value != nullptr && kept != parser.GetValue(*name))
            fuzz::Fail("cmdline_fuzzer", std::string("a refused second value replaced the first: ") + *name);
    }
    // A composed line through the same grammar.
    CMVCommandLineParser composed(0, nullptr, nullptr, kNames);
    (void)composed.ParseParametersLine(argumentText.c_str());
    return 0;
}
