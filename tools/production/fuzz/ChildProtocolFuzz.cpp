// The child protocol's outside input: argument vectors of the parser and translator programs
// (words separated by NUL bytes; a first byte chooses the program) and the error records the
// library reads from a child's standard error, with the reports that follow them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "CMVDBSQLParser.h"
#include "ChildProgram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::multimap<int32_t, std::string> records;
    ParseErrorRecords(text, records);
    if (UnescapeAt(EscapeAt(text)) != text)
        __builtin_trap();
    // The reports after the records come back as they were written.
    std::string recordText;
    std::vector<ChildReport> reports;
    bool recovered = false;
    SplitChildErrors(text, recordText, reports, recovered);
    const std::vector<ChildReport> written = {{true, text}, {false, recordText}};
    SplitChildErrors("@<1@<x" + SerializeChildReports(written, true), recordText, reports, recovered);
    if (recordText != "@<1@<x" || reports.size() != 2 || reports[0].text != text || !recovered)
        __builtin_trap();

    if (size == 0)
        return 0;
    std::vector<std::string> words{"MVParser"};
    std::string word;
    for (size_t i = 1; i < size; ++i)
    {
        if (data[i] == 0)
        {
            words.push_back(word);
            word.clear();
        }
        else
            word += static_cast<char>(data[i]);
    }
    words.push_back(word);
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(&w[0]);
    namespace po = boost::program_options;
    const po::options_description options =
        data[0] & 1 ? MVChild::TranslatorOptions() : MVChild::ParserOptions();
    po::variables_map vm;
    // The configuration file option is left out: the harness reads no files.
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    MVChild::ParseArguments(static_cast<int>(argv.size()), argv.data(), options, vm, "");
    return 0;
}
