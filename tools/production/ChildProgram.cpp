/*
 * Gives console programs their common start and their raw input and output. A program picks one of
 * the two option sets and passes it to ParseArguments, which fills the variables map from the
 * command line and then, if asked, from a config file. That call also records the program name
 * that the banner prints, so it has to come before PrintBanner. A parse failure prints the banner
 * and the option list to standard output and the reason to standard error. The remaining functions
 * work on file descriptors with plain system calls and need no prior setup.
 */
#include "ChildProgram.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "MVVersion.h"

namespace MVChild
{

namespace
{
// Last part of argv[0]. It stays empty until ParseArguments has run.
std::string g_programName;
}

// Options with a default are present in the map after parsing; those without one, such as
// QUERYSIZE, need a count test before they are read. The two required options are enforced by
// notify, so leaving one out makes ParseArguments fail. An implicit value lets the bare word stand
// for true, while options like PARSER_PR4GL need an explicit value.
po::options_description ParserOptions()
{
    po::options_description options("Allowed options", 80, 40);
    options.add_options()                                                                                //
        ("HELP", "Produce help message.")                                                                //
        ("DBNAME", po::value<std::string>()->required(), "Database name. Argument is mandatory.")        //
        ("DBTYPE", po::value<int>()->required(), "Database type. Argument is mandatory.")                //
        ("SHOWERR", po::value<bool>()->default_value(true)->implicit_value(true), "Show errors.")        //
        ("COLORING", po::value<bool>()->default_value(true)->implicit_value(true), "Need coloring.")     //
        ("COMMENT", po::value<bool>()->default_value(true)->implicit_value(true), "Comment block find.") //
        ("PARSER_PR4GL", po::value<bool>()->default_value(true), "Parser Progress4GL.")                  //
        ("MSSQL_QID", po::value<bool>()->default_value(true), "MSSQL quoted identifier.")                //
        ("PATTERNVER", po::value<bool>()->default_value(false), "Pattern version.")                      //
        ("CHAR", po::value<int>()->default_value(0), "Char position.")                                   //
        ("SSTATE", po::value<int>()->default_value(0), "Start state.")                                   //
        ("LBRACKETS", po::value<int>()->default_value(0), "Left brackets count.")                        //
        ("CURCOLOR", po::value<int>()->default_value(0), "Current color.")                               //
        ("LLINE", po::value<int>()->default_value(0), "Last line position.")                             //
        ("PRCHAR", po::value<int>()->default_value(0), "Previous char position.")                        //
        ("DEFINES", po::value<std::string>(), "Pascal defines.")                                         //
        ("CFGNAME", po::value<std::string>()->default_value("MVParserCmd.cfg"), "Config file name.")     //
        ("CMPFNAME", po::value<std::string>(), "CMP file name.")                                         //
        ("QUERYSIZE", po::value<int>(), "Query size.")                                                   //
        ("APISOURCEDB", po::value<std::string>(), "API source DB.")                                      //
        ("MVPCMD_OPT_PARSE_DIRECTIVES", po::value<bool>(), "Parse CPP directives.")                      //
        ("DBMAJOR", po::value<int>(), "Source database major version.")                                  //
        ("DBMINOR", po::value<int>(), "Source database minor version.");
    return options;
}

// Nothing is required here. CFGNAME has no default, unlike in ParserOptions, so a config file is
// read just when one is named.
po::options_description TranslatorOptions()
{
    po::options_description options("Allowed options", 80, 40);
    options.add_options()                                          //
        ("HELP", "Produce help message.")                          //
        ("CFGNAME", po::value<std::string>(), "Config file name.") //
        ("XSLTPATH", po::value<std::string>()->default_value(".Precompiled\\tree2serial.crs"),
         "xslt path.")                                           //
        ("CMPFNAME", po::value<std::string>(), "CMP file name.") //
        ("QUERYSIZE", po::value<int>(), "Query size.")           //
        ("MGRVKRWZD", po::value<int>()->implicit_value(0), "Parent process is Migrava KRT.");
    return options;
}

// Returns false once it has reported the problem, so the caller need not print anything more. An
// empty configFileOption turns the config file step off.
bool ParseArguments(int argc, char** argv, const po::options_description& options, po::variables_map& vm,
                    const std::string& configFileOption)
{
    if (argc > 0 && argv[0] != nullptr)
    {
        const std::string path = argv[0];
        const size_t cut = path.rfind('/');
        g_programName = cut == std::string::npos ? path : path.substr(cut + 1);
    }
    std::vector<std::string> words;
    // The option library's messages substitute "%name%" placeholders with the words themselves and
    // never end when a word holds a placeholder: such input gets a plain message.
    bool percent = false;
    // Words that start with neither "/" nor "-" are dropped. A value must therefore be attached to
    // its option, as in /DBTYPE=5; in "/DBTYPE 5" the 5 would be lost.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '/' || argv[i][0] == '-')
        {
            words.emplace_back(argv[i]);
            percent = percent || words.back().find('%') != std::string::npos;
        }
    // Lets long names follow a single dash or a slash and takes values from the same word. No flag
    // for values in the next word is set, which agrees with the filter above.
    const int style = po::command_line_style::allow_short | po::command_line_style::allow_slash_for_short |
                      po::command_line_style::long_allow_adjacent |
                      po::command_line_style::short_allow_adjacent |
                      po::command_line_style::allow_long_disguise;
    try
    {
        po::store(po::command_line_parser(words).options(options).style(style).run(), vm);
        // Checks the required options before the config file is read, so they have to be on the
        // command line; having them in the config file is not enough.
        po::notify(vm);
        // A default value counts as present too, so with ParserOptions the default config name is
        // tried even when the user gave none. A file that cannot be opened is skipped silently.
        if (!configFileOption.empty() && vm.count(configFileOption))
        {
            const std::string name = vm[configFileOption].as<std::string>();
            std::ifstream file(name, std::ios::binary);
            if (file)
            {
                // Takes the whole text in first, so that it can be searched for "%" before the
                // library parses it and perhaps throws.
                std::ostringstream text;
                text << file.rdbuf();
                percent = percent || text.str().find('%') != std::string::npos;
                std::istringstream lines(text.str());
                // The first store wins: a value given on the command line stays, while one that is
                // merely a default is replaced by the config file. The false makes an unknown name
                // in the file an error.
                po::store(po::parse_config_file(lines, options, false), vm);
                po::notify(vm);
            }
        }
    }
    catch (const std::exception& e)
    {
        PrintBanner();
        PrintOptions(options);
        // The flush sends the banner and options out before the message below is written directly
        // to the descriptor.
        std::cout << std::endl;
        const std::string message =
            std::string("Command line error: ") +
            (percent ? "an option or its value is not valid (an option holds \"%\")" : e.what()) + "\n";
        WriteAll(STDERR_FILENO, message);
        return false;
    }
    return true;
}

// Appends to text and closes fd when done, so the caller must not use the descriptor again. A size
// of 0 means reading to the end of input; otherwise reading stops after size bytes or earlier if
// the input ends. A read error ends the loop just as the end of input does.
void ReadInput(int fd, std::string& text, size_t size)
{
    char chunk[65536];
    size_t total = 0;
    while (size == 0 || total < size)
    {
        // Never asks for more than is still due, so bytes after the announced size stay unread.
        // For a size of 70000, a full first read of 65536 leaves 4464 for the next request.
        const size_t want = size == 0 ? sizeof chunk : std::min(sizeof chunk, size - total);
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(chunk, static_cast<size_t>(n));
        total += static_cast<size_t>(n);
    }
    ::close(fd);
}

// write may accept just part of the data, so the loop goes on from the first unsent byte. An
// interrupted call is repeated; any other failure gives false, with part of the text possibly
// already sent. Empty text succeeds without a call. The descriptor stays open.
bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void PrintBanner()
{
    std::cout << g_programName << " " << MV_VERSION_MAJOR << "." << MV_VERSION_MINOR << " Build "
              << MV_VERSION_PATCH << "\n"
              << "Copyright (c) Migrava developers\n\n";
}

void PrintOptions(const po::options_description& options)
{
    std::cout << options;
}

void WriteTextFile(const std::string& name, const std::string& text)
{
    // Truncates an existing file. Mode 0600 makes a newly created file readable and writable by
    // its owner alone; a file that already exists keeps its mode.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        std::printf("Could not open file (error %d)\n", errno);
        return;
    }
    WriteAll(fd, text);
    ::close(fd);
}

// Finds the folder through the link that Linux keeps to the running executable, so it does not
// depend on argv[0] or the current folder. The result has no trailing slash: /opt/mv/bin/tool
// gives /opt/mv/bin. An empty string means the link could not be read.
std::string ProgramFolder()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return std::string();
    // readlink adds no terminating zero, so the string is built from the returned length.
    const std::string path(buffer, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

} // namespace MVChild
