// Every saved import script and load file passes its tool's structural checks: shell scripts parse
// (sh, dash, shellcheck), command files end lines with CR LF and jump only to their labels, every
// step's exit code is checked, passwords come only from the heading's variable, BTEQ files end their
// session and bcp format files describe each field once, in order.
#include "BatchFileCheck.h"
#include "ImportScripts.h"
#include "ProgramRunner.h"
#include "ScriptSteps.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

struct Section
{
    std::string name; // the file the generator wrote
    std::string text;
};

// A saved file holds one generated file or several, each after a "==== name" line. The unit tests
// join them with "\n==== name\n"; the run tests ("run_*.txt") write "==== name\n" right after each
// file's last byte, and the first file has a header too.
std::vector<Section> Sections(const fs::path& golden, const std::string& text)
{
    const bool run = golden.filename().string().compare(0, 4, "run_") == 0;
    static const std::regex joined("\n==== ([^\n]+)\n");
    static const std::regex written("==== ([^\n]+)\n");
    std::vector<Section> sections;
    std::string name = golden.filename().string();
    size_t from = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), run ? written : joined), end; it != end; ++it)
    {
        const size_t at = static_cast<size_t>(it->position(0));
        if (!run || at != 0)
            sections.push_back({name, text.substr(from, at - from)});
        name = (*it)[1];
        from = at + static_cast<size_t>(it->length(0));
    }
    sections.push_back({name, text.substr(from)});
    return sections;
}

std::string ShellFaults(const fs::path& folder, const std::string& text)
{
    const fs::path file = folder / "script.sh";
    std::ofstream(file, std::ios::binary) << text;
    std::string faults;
    for (const char* check : {"sh -n ", "dash -n ", "shellcheck -S error -s sh "})
    {
        std::string output;
        if (MvMigravaTest::RunShell(check + ShellQuote(file.string()) + " 2>&1", &output) != 0)
            faults += std::string(check) + output + "\n";
    }
    if (text.find('\r') != std::string::npos)
        faults += "holds a CR\n";
    return faults;
}

// A BTEQ file is run with the logon piped in before it: it holds none and ends with ".logoff;".
std::string BteqFaults(const std::string& text)
{
    std::string faults;
    if (text.find(".logon") != std::string::npos)
        faults += "holds a .logon\n";
    const size_t logoff = text.rfind(".logoff;");
    if (logoff == std::string::npos || text.find_first_not_of("\r\n", logoff + 8) != std::string::npos)
        faults += "does not end with .logoff;\n";
    return faults;
}

// A non-XML bcp format file: the version, the field count, then one line a field numbered from 1:
// number, host type, prefix length, data length, quoted terminator, column number, column name and,
// from version 8.0 on, a collation.
std::string FormatFileFaults(const std::string& text)
{
    std::istringstream in(text);
    std::string version;
    std::string count;
    std::getline(in, version);
    std::getline(in, count);
    for (std::string* line : {&version, &count})
        if (!line->empty() && line->back() == '\r')
            line->pop_back();
    if (!std::regex_match(version, std::regex("[0-9]+\\.0")) ||
        !std::regex_match(count, std::regex("[1-9][0-9]*")))
        return "no version and field count: " + version + " / " + count + "\n";
    const size_t columns = std::stod(version) >= 8.0 ? 8 : 7;
    static const std::regex field(
        "([0-9]+) +(SQL[A-Z]+) +[0-9]+ +[0-9]+ +(\"[^\"]*\") +([0-9]+) +([^ ]+)( +[^ ]+)?");
    std::string faults;
    size_t fields = 0;
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::smatch match;
        ++fields;
        if (!std::regex_match(line, match, field))
            faults += "not a field line: " + line + "\n";
        else if (std::stoul(match[1]) != fields)
            faults += "field " + match[1].str() + " where " + std::to_string(fields) + " belongs\n";
        else if ((match[6].matched ? 8u : 7u) != columns)
            faults += "field " + match[1].str() + " has the wrong column count for version " + version + "\n";
    }
    if (std::to_string(fields) != count)
        faults += count + " fields announced, " + std::to_string(fields) + " written\n";
    return faults;
}

TEST(ImportGoldens, EverySavedScriptPassesItsToolsStructuralChecks)
{
    const fs::path root = fs::path(MV_TEST_DIR) / "tests/fixtures/import";
    MvTest::CTempFolder folder("mvgolden.");
    ASSERT_FALSE(folder.Path().empty());
    std::map<std::string, size_t> checked;
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        if (!entry.is_regular_file())
            continue;
        for (const Section& section : Sections(entry.path(), MvMigravaTest::ReadWhole(entry.path())))
        {
            const std::string extension = fs::path(section.name).extension().string();
            std::string faults;
            if (extension == ".sh")
                faults = ShellFaults(folder, section.text);
            else if (extension == ".bat")
                faults = batchcheck::Check(section.text);
            else if (extension == ".bteq")
                faults = BteqFaults(section.text);
            else if (extension == ".fmt")
                faults = FormatFileFaults(section.text);
            else
                continue;
            if (extension == ".sh" || extension == ".bat")
                faults +=
                    scriptsteps::UncheckedSteps(section.text) + scriptsteps::LiteralPasswords(section.text);
            ++checked[extension];
            EXPECT_EQ(faults, "") << fs::relative(entry.path(), root).string() << ": " << section.name;
        }
    }
    for (const char* extension : {".sh", ".bat", ".bteq", ".fmt"})
        EXPECT_GT(checked[extension], 0u) << extension;
}

// The step and password checks find the faults they are for.
TEST(ImportGoldens, StepAndPasswordChecksFindTheirFaults)
{
    const std::string heading = "# The target password is read from MIGRAVA_X_PWD\n";
    struct Case
    {
        std::string text;
        bool unchecked;
        bool literal;
    };
    const Case cases[] = {
        {heading + "bcp t in f -P \"$MIGRAVA_X_PWD\" >> f.log 2>&1\nmv_check $? f f.log\n", false, false},
        {heading + "bcp t in f -P \"${MIGRAVA_X_PWD}\" >> f.log 2>&1\n\nmv_check $? f f.log\n", true, false},
        {heading + "db2 connect to d user u using \"secret\" >> c.log 2>&1\nmv_check $? c c.log\n", false,
         true},
        {"isql.exe -P \"%MIGRAVA_X_PWD%\" >> o.log 2>&1\r\nif errorlevel 1 (exit /b 1)\r\n", false, false},
        {"isql.exe -P \"%MIGRAVA_X_PWD%\" -i a\r\nbcp.exe -P \"%MIGRAVA_Y_PWD%\" -i b\r\n", false, true},
        {heading + "isql -P \"$MIGRAVA_Y_PWD\" -i a\n", false, true},
        {"set \"MIGRAVA_PASSWORD=%MIGRAVA_X_PWD%\" & batch.exe /SF=a.sql\r\n", false, false},
        {"dbisql.exe -c \"uid=sa;pwd=%MIGRAVA_X_PWD%;dbn=d;\" a.sql\r\n", false, false},
        {"dbisql.exe -c \"uid=sa;pwd=tiger;dbn=d;\" a.sql\r\n", false, true},
        {"rem a line of text >> o.log 2>&1\r\nREM using \"the\" tools\r\n", false, false},
        // A logon line takes the delayed form: "%NAME%" is parsed with the line.
        {"cmd /d /v:on /c \"echo(.logon h/u,!MIGRAVA_X_PWD!;& type a.bteq\" | bteq.exe\r\n", false, false},
        {"(echo .logon h/u,%MIGRAVA_X_PWD%;& type a.bteq) | bteq.exe\r\n", false, true},
        {"cmd /d /v:on /c \"echo(.logon h/u,tiger;& type a.bteq\" | bteq.exe\r\n", false, true},
        {heading + "# Importing data using \"the\" tool\npsql -p 5432 -f a.sql >> a.log 2>&1\nmv_check $? a "
                   "a.log\n",
         false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(!scriptsteps::UncheckedSteps(c.text).empty(), c.unchecked) << c.text;
        EXPECT_EQ(!scriptsteps::LiteralPasswords(c.text).empty(), c.literal) << c.text;
    }
    EXPECT_EQ(
        FormatFileFaults("6.0\r\n2\r\n1 SQLCHAR 0 10 \",\" 1 ID\r\n2 SQLCHAR 0 5 \"\\r\\n\" 2 NOTE\r\n"), "");
    EXPECT_NE(FormatFileFaults("6.0\n2\n1 SQLCHAR 0 10 \",\" 1 ID\n"), "");
    EXPECT_NE(FormatFileFaults("6.0\n2\n2 SQLCHAR 0 10 \",\" 1 ID\n1 SQLCHAR 0 5 \"\\n\" 2 NOTE\n"), "");
    EXPECT_NE(FormatFileFaults("10.0\n1\n1 SQLCHAR 0 10 \"\\n\" 1 ID\n"), "");
    EXPECT_NE(BteqFaults(".logon h/u,p;\r\n.run FILE=a.sql;\r\n.logoff;\r\n"), "");
    EXPECT_NE(BteqFaults(".run FILE=a.sql;\r\n.logoff;\r\n.run FILE=b.sql;\r\n"), "");
}

} // namespace
