// Every shared library the build puts beside the programs exports its factory and nothing else
// (the converter adds its Java bridge's entry points, the IDE plug-in has its own entry instead).
#include <dirent.h>

#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace
{

// The dynamic symbols a library defines, as nm lists them.
std::set<std::string> DefinedSymbols(const std::string& path, int& status)
{
    std::set<std::string> symbols;
    const std::string command = "nm -D --defined-only '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        status = -1;
        return symbols;
    }
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr)
    {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        const size_t space = text.rfind(' ');
        symbols.insert(space == std::string::npos ? text : text.substr(space + 1));
    }
    status = pclose(pipe);
    return symbols;
}

bool IsBridgeEntry(const std::string& symbol)
{
    return symbol.rfind("Java_com_migrava_bridge_", 0) == 0;
}

} // namespace

TEST(LibraryExports, EachLibraryExportsOnlyItsFactory)
{
    std::set<std::string> libraries;
    DIR* folder = opendir(MV_BIN_DIR);
    ASSERT_NE(nullptr, folder) << MV_BIN_DIR;
    while (const dirent* entry = readdir(folder))
    {
        const std::string name = entry->d_name;
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0)
            libraries.insert(name);
    }
    closedir(folder);
    const std::set<std::string> deliverables = {
        "MVDBOdbc.so",           "MVParser.so",           "MVDBSQLTranslator.so",   "MVDataProcessor.so",
        "MVDBSQLConverter.so",   "MVDBSQLDaoLibrary.so",  "MVDBParserSybaseAPI.so", "MVDBParserOracleOCI.so",
        "MVDBParserCommonAPI.so", "MVDBParserMySQLAPI.so", "migrava.so"};
    for (const std::string& deliverable : deliverables)
        EXPECT_EQ(1u, libraries.count(deliverable)) << deliverable << " is not built";

    // The libraries the tests build beside them (a library without a factory among them) are not shipped.
    for (const std::string& name : deliverables)
    {
        if (libraries.count(name) == 0)
            continue;
        SCOPED_TRACE(name);
        int status = 0;
        std::set<std::string> symbols = DefinedSymbols(std::string(MV_BIN_DIR) + "/" + name, status);
        ASSERT_EQ(0, status) << "nm failed";
        if (name == "migrava.so")
        {
            EXPECT_EQ(std::set<std::string>{"q_plugin_instance"}, symbols);
            continue;
        }
        size_t bridge = 0;
        for (auto it = symbols.begin(); it != symbols.end();)
        {
            if (name == "MVDBSQLConverter.so" && IsBridgeEntry(*it))
            {
                ++bridge;
                it = symbols.erase(it);
            }
            else
                ++it;
        }
        EXPECT_EQ(std::set<std::string>{"MVDBLIBCreateInstance"}, symbols);
        if (name == "MVDBSQLConverter.so")
        {
            EXPECT_EQ(12u, bridge);
        }
    }
}
