// Test-side checks of an import script's steps: every tool run into a log is followed by a check of
// its exit code, and every password a tool is handed comes from the environment variable the
// script's heading names. Each answers its faults one a line, or an empty text.
#pragma once

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace scriptsteps
{

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        lines.push_back(start == std::string::npos ? std::string() : line.substr(start));
    }
    return lines;
}

inline bool Comment(const std::string& line)
{
    return line.compare(0, 1, "#") == 0 || line.compare(0, 2, "::") == 0 || line.compare(0, 4, "rem ") == 0 ||
           line.compare(0, 4, "REM ") == 0;
}

// A step sends a tool's output to a log; the line after it checks the exit code ("mv_check" in a shell
// script, "if errorlevel N" in a command file, or keeps it in mv_rc that a line after reads)
// unless the step itself ends with "|| exit".
inline std::string UncheckedSteps(const std::string& text)
{
    static const std::regex step(">> ?[^ ]+ 2>&1$");
    std::string faults;
    const std::vector<std::string> lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (Comment(lines[i]) || !std::regex_search(lines[i], step))
            continue;
        const std::string next = i + 1 < lines.size() ? lines[i + 1] : std::string();
        const std::string after = i + 3 < lines.size() ? lines[i + 3] : std::string();
        const bool kept = next == "mv_rc=$?" && after.find("\"$mv_rc\"") != std::string::npos;
        if (next.compare(0, 9, "mv_check ") != 0 && next.compare(0, 13, "if errorlevel") != 0 && !kept)
            faults += "line " + std::to_string(i + 1) + " is not checked: " + lines[i] + "\n";
    }
    return faults;
}

// The variable of "The target password is read from NAME"; empty when the script names none.
inline std::string PasswordVariable(const std::string& text)
{
    static const std::regex heading("password is read from ([A-Za-z_][A-Za-z_0-9]*)");
    std::smatch match;
    return std::regex_search(text, match, heading) ? match[1].str() : std::string();
}

// Values of the password options (-P, -p, using, --password=, ...PASSWORD=, quoted), of the
// connection strings' pwd= and of the echoed BTEQ logon lines that are not a reference to one
// MIGRAVA_..._PWD variable, the one the heading names where it names one. A logon line takes the
// delayed form (!NAME!), which a password holding command characters cannot break.
inline std::string LiteralPasswords(const std::string& text)
{
    static const std::regex reference(
        "\\$(MIGRAVA_[A-Z0-9_]*PWD)|\\$\\{(MIGRAVA_[A-Z0-9_]*PWD)\\}|%(MIGRAVA_[A-Z0-9_]*PWD)%");
    static const std::regex delayed("!(MIGRAVA_[A-Z0-9_]*PWD)!");
    struct Form
    {
        std::regex pattern;
        size_t option;
        size_t value;
        const std::regex& reference;
    };
    static const Form forms[] = {
        {std::regex("(^|[ \t])(-P|-p|using|--password=|PASSWORD=) ?\"([^\"]*)\""), 2, 3, reference},
        {std::regex("(pwd=|PASSWORD=)([^;\" \t]+)"), 1, 2, reference},
        {std::regex("echo[ (](\\.logon) [^,]*,([^;]*);"), 1, 2, delayed},
    };
    std::string variable = PasswordVariable(text);
    std::string faults;
    const std::vector<std::string> lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (Comment(lines[i]))
            continue;
        for (const Form& form : forms)
        {
            for (std::sregex_iterator it(lines[i].begin(), lines[i].end(), form.pattern), end; it != end;
                 ++it)
            {
                const std::string value = (*it)[form.value];
                std::smatch match;
                std::string name;
                if (std::regex_match(value, match, form.reference))
                    for (size_t group = 1; group < match.size() && name.empty(); ++group)
                        name = match[group].str();
                if (variable.empty())
                    variable = name;
                if (name.empty() || name != variable)
                    faults += "line " + std::to_string(i + 1) + " hands " + (*it)[form.option].str() + " \"" +
                              value + "\" (the script's variable is \"" + variable + "\")\n";
            }
        }
    }
    return faults;
}

} // namespace scriptsteps
