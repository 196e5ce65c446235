// Grammar table folders through the grammar keeper and a parse. An input holds the files of one
// grammar folder, each after a line "== Lexer/<file>" or "== Parser/<file>" (a name ending in
// "_" is the packed twin). Loading may refuse the grammar; nothing may crash or hang, and a
// grammar that loads must parse a few texts.
#include "CMVDBSQLParser.h"
#include "FuzzSupport.h"
#include "MVGrammarKeeper.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <set>

namespace
{

const char* const kFiles[] = {"Lexer/actions.dat",     "Lexer/backup.dat",       "Lexer/defines.dat",
                              "Lexer/match.dat",       "Lexer/state.dat",        "Lexer/transition.dat",
                              "Parser/actions.dat",    "Parser/defines.dat",     "Parser/nontermgoto.dat",
                              "Parser/reduction.dat",  "Parser/stateaction.dat", "Parser/stategoto.dat",
                              "Parser/tokenaction.dat"};

const char* const kTexts[] = {"SELECT 1", "select a, b from t where x = 'y' -- note\n;",
                              "/* c */ 1.5e3 + (2) \"q\" ; SELECT"};

const std::string& GrammarFolder()
{
    static const std::string folder = []
    {
        const std::string grammar = fuzz::ScratchDir() + "/Grammar";
        mkdir(grammar.c_str(), 0700);
        mkdir((grammar + "/Fz").c_str(), 0700);
        mkdir((grammar + "/Fz/Lexer").c_str(), 0700);
        mkdir((grammar + "/Fz/Parser").c_str(), 0700);
        return grammar + "/Fz/";
    }();
    return folder;
}

bool Known(const std::string& name)
{
    for (const char* file : kFiles)
        if (name == file || name == std::string(file) + "_")
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string& folder = GrammarFolder();
    for (const char* file : kFiles)
    {
        unlink((folder + file).c_str());
        unlink((folder + file + "_").c_str());
    }
    // Split into files: a name line "== NAME", then the content up to the next name line.
    std::set<std::string> written;
    size_t at = input.rfind("== ", 0) == 0 ? 0 : input.find("\n== ");
    if (at != std::string::npos && at != 0)
        ++at;
    while (at != std::string::npos && at < input.size())
    {
        const size_t nameEnd = input.find('\n', at);
        if (nameEnd == std::string::npos)
            break;
        const std::string name = input.substr(at + 3, nameEnd - at - 3);
        size_t next = input.find("\n== ", nameEnd);
        const size_t contentEnd = next == std::string::npos ? input.size() : next + 1;
        if (Known(name) && written.insert(name).second)
            fuzz::WriteFile(folder + name, input.substr(nameEnd + 1, contentEnd - nameEnd - 1));
        at = next == std::string::npos ? next : next + 1;
    }

    try
    {
        IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("Fz", fuzz::ScratchDir()));
        for (const char* text : kTexts)
        {
            parser->set_Query(text);
            (void)parser->ParseToString();
        }
    }
    catch (const MVGrammarKeeper::CGrammarError&)
    {
        // Refused at load: the expected answer to most damaged folders.
    }
    return 0;
}
