// What the parser and translator programs share: option parsing in their one style, the
// standard-input reader, the banner and the debug-file writer.
#pragma once

#include <string>
#include <vector>

#include <boost/program_options.hpp>

namespace MVChild
{

namespace po = boost::program_options;

// The option tables of the parser and the translator program.
po::options_description ParserOptions();
po::options_description TranslatorOptions();

// Parses the option arguments (a "/" or "-" first; other arguments are ignored) into vm. On an
// error: banner and option list on standard output, "Command line error: ..." on standard error,
// and false. configFile, when not empty and readable, is parsed after the command line.
bool ParseArguments(int argc, char** argv, const po::options_description& options, po::variables_map& vm,
                    const std::string& configFileOption);
// Reads the descriptor until size bytes arrived (size 0: to its end) or it ends; every byte is
// kept, NUL included. The descriptor is closed.
void ReadInput(int fd, std::string& text, size_t size);
// Writes the whole text to the descriptor; false on a failed write.
bool WriteAll(int fd, const std::string& text);
void PrintBanner();
void PrintOptions(const po::options_description& options);
// Creates (replaces) the file with the text; "Could not open file (error %d)\n" when it cannot.
void WriteTextFile(const std::string& name, const std::string& text);
std::string ProgramFolder();

} // namespace MVChild
