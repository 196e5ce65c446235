// grammarc: compiles a grammar description into the Lexer and Parser table folders that the
// grammar keeper reads (tables, defines and actions files).
#include "Grammarc.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace
{

using namespace grammarc;
using Functions = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Accepts an optional leading minus followed by at least one ASCII digit: "12" and "-3" pass,
// while "", "-", "+3" and "1x" fail. ParserAction runs this test before std::stoi, which throws on
// text that does not start with a number.
bool IsNumber(const std::string& s)
{
    if (s.empty())
        return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size())
        return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// Checks the arguments of action functions against the names the grammar declares. Findings go to
// the shared Diagnostics, which main consults before it writes a table. Both members are
// references, so the grammar and the diagnostics must outlive the checker; the const methods still
// report through diag.
struct Checker
{
    const Grammar& g;
    Diagnostics& diag;

    bool IsState(const std::string& name) const
    {
        for (const auto& s : g.startStates)
            if (s == name)
                return true;
        return false;
    }

    // Reports a name that a rule cannot use as a token. "$end" and "error" are refused even when
    // the terminal table holds them, so an action cannot name them as its token.
    void Token(const std::string& where, const std::string& name) const
    {
        const auto it = g.terminalByName.find(name);
        if (it == g.terminalByName.end() || name == "$end" || name == "error")
            diag.Error(where, "token " + name + " is not declared with %token");
    }

    // With allowNumber set, a plain number or the exact text m_Extension.m_nStartState passes as
    // well as a declared state. BEGIN in a lexer action uses that; the other callers demand a
    // declared name.
    void State(const std::string& where, const std::string& name, bool allowNumber) const
    {
        if (IsState(name) || (allowNumber && (IsNumber(name) || name == "m_Extension.m_nStartState")))
            return;
        diag.Error(where, "unknown start state " + name);
    }

    // Picks, per function, the argument positions that hold a token or a start state and checks
    // just those. The positions are indexed without looking at the argument count, so call this
    // for a line that CheckActionLine has accepted, as main does.
    void LexerFunctions(const std::string& where, const Functions& fs) const
    {
        for (const auto& f : fs)
        {
            const auto& a = f.second;
            const std::string& n = f.first;
            if (n == "TOKEN_ACTION" || n == "TOKEN_ACTIONE")
                Token(where, a[0]);
            else if (n == "CPY_TOKEN_ACTION")
                Token(where, a[1]);
            else if (n == "CODE_ACTION")
            {
                // The second argument must be a token in either form. The third is checked as a
                // token unless the first is the literal "0".
                Token(where, a[1]);
                if (a[0] != "0")
                    Token(where, a[2]);
            }
            else if (n == "SelecTokenByAPISourceDBVal")
            {
                Token(where, a[1]);
                Token(where, a[2]);
            }
            else if (n == "IFSTRCMP_ACTION")
                Token(where, a[2]);
            else if (n == "BEGIN")
                State(where, a[0], true);
            else if (n == "GET_FIRST_IF_CPP_DIRECTIVE_PARSE_ON" || n == "PATTERNS_ACTION" ||
                     n == "PATTERN_ACTION")
            {
                // Both arguments are start states here and must be declared names; a number is not
                // accepted as it is for BEGIN.
                State(where, a[0], false);
                State(where, a[1], false);
            }
            else if (n == "CREATE_NODE" || n == "CREATE_NODE_WITH_ERROR" || n == "EMPTY" ||
                     n == "yylexerptr->yybegin")
                diag.Warning(where, "function " + n + " has no effect in a lexer action");
        }
    }

    // Checks a production's action; answers the text to write.
    std::string ParserAction(size_t index) const
    {
        const Production& p = g.productions[index];
        const std::string where = p.file + ":" + std::to_string(p.line);
        const std::string lhs = g.nonterminals[static_cast<size_t>(p.lhs)];
        const int len = static_cast<int>(p.rhs.size());
        // Positions count from 0. If the error token occurs more than once, errorAt ends up as the
        // last position and the rule is reported below, but the checks carry on with that
        // position.
        int errorAt = -1, errors = 0;
        for (int i = 0; i < len; ++i)
            if (p.rhs[static_cast<size_t>(i)] == 1) // the error token's id
            {
                errorAt = i;
                ++errors;
            }
        if (errors > 1)
            diag.Error(where, "a rule may hold the error token once");
        std::string action = p.action;
        // An action that is present but blank is treated like a missing one. The default then
        // builds a node from the whole rule: "o : ;" gives "EMPTY o", "o : o A ;" gives
        // "CREATE_NODE o 2", and "s : A error ;" gives "CREATE_NODE_WITH_ERROR s 2 1". Defaults
        // pass through the same checks as written actions.
        if (!p.hasAction || action.empty())
        {
            if (len == 0)
                action = "EMPTY " + lhs;
            else if (errorAt >= 0)
                action = "CREATE_NODE_WITH_ERROR " + lhs + " " + std::to_string(len) + " " +
                         std::to_string(errorAt);
            else
                action = "CREATE_NODE " + lhs + " " + std::to_string(len);
        }
        // A lone "-" means that no node is built. The returned text is empty, yet main still
        // stores it under the production's number, so the actions file keeps a line for the rule.
        // It needs exactly one symbol, because there must be one value to hand on.
        if (action == "-")
        {
            if (len != 1 || errorAt >= 0)
                diag.Error(where,
                           "a pass-through action needs a rule of one symbol that is not the error token");
            return std::string();
        }
        Functions fs;
        if (!CheckActionLine(where, action, false, diag, fs))
            return action;
        bool builds = false;
        for (const auto& f : fs)
        {
            const auto& a = f.second;
            if (f.first == "CREATE_NODE" || f.first == "CREATE_NODE_WITH_ERROR")
            {
                builds = true;
                // The order of the tests matters: IsNumber runs first so that std::stoi never sees
                // a word. A count may be smaller than the rule's length but not larger, and the
                // continue keeps a bad count out of the arithmetic below.
                if (!IsNumber(a[1]) || std::stoi(a[1]) < 0 || std::stoi(a[1]) > len)
                {
                    diag.Error(where,
                               f.first + " takes at most the rule's " + std::to_string(len) + " values");
                    continue;
                }
                // Values are taken from the end of the rule. With three symbols and a count of 2,
                // the first symbol is left out and value 0 is the rule's symbol 1, so len - count
                // turns a value index into a symbol position.
                const int count = std::stoi(a[1]);
                if (count < len)
                    diag.Warning(where, f.first + " leaves out the first " + std::to_string(len - count) +
                                            " value(s) of the rule");
                if (f.first == "CREATE_NODE_WITH_ERROR")
                {
                    // The error index counts among the values taken, not among the rule's symbols.
                    // For a rule of three symbols whose error token is at position 2 and a count
                    // of 2, the index must be 1, since 3 - 2 + 1 = 2.
                    if (!IsNumber(a[2]) || std::stoi(a[2]) < 0 || std::stoi(a[2]) >= count)
                        diag.Error(where,
                                   "CREATE_NODE_WITH_ERROR: the error index must lie among the values");
                    else if (errorAt >= 0 && len - count + std::stoi(a[2]) != errorAt)
                        diag.Error(where,
                                   "CREATE_NODE_WITH_ERROR: the error index must name the error token");
                }
                else if (errorAt >= 0 && len - count <= errorAt)
                    diag.Error(where,
                               "a rule with the error token must leave it out with CREATE_NODE_WITH_ERROR");
            }
            else if (f.first == "EMPTY")
                builds = true;
            else if (f.first == "yylexerptr->yybegin")
                State(where, a[0], false);
        }
        // A rule with no symbols has no value to hand on, so it must build a node itself. Either
        // CREATE_NODE form or EMPTY satisfies this.
        if (!builds && len == 0)
            diag.Error(where, "an empty rule needs an action that builds a node (EMPTY)");
        if (!builds && errorAt >= 0)
            diag.Error(where, "a rule with the error token must build its node with CREATE_NODE_WITH_ERROR");
        return action;
    }
};

std::string Quote(int32_t v)
{
    return "\"" + std::to_string(v) + "\"";
}

// Replaces the file's content, in binary mode so that line ends stay "\n". A failed open needs no
// test of its own, because it leaves the stream in a failed state that the check after the close
// sees.
bool WriteText(const std::filesystem::path& path, const std::string& text, Diagnostics& diag)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing first flushes the buffer, so an error that shows up at that point, such as a full
    // disk, is caught by the test below.
    out.close();
    if (!out)
    {
        diag.Error(path.string(), "cannot write the file");
        return false;
    }
    return true;
}

// One "NAME number" line per entry. The map iterates by key, so the lines come out sorted by name
// and not by number.
std::string Defines(const std::map<std::string, int32_t>& defines)
{
    std::string text;
    for (const auto& d : defines)
        text += d.first + " " + std::to_string(d.second) + "\n";
    return text;
}

// Lines come out in rising rule number. An empty action still yields its number and a space.
std::string Actions(const std::map<int, std::string>& actions)
{
    std::string text;
    for (const auto& a : actions)
        text += std::to_string(a.first) + " " + a.second + "\n";
    return text;
}

// One line per row, with its K numbers quoted and parted by single spaces: the row {3, -1} becomes
// "3" "-1" with the quotes kept.
template <size_t K> std::string Rows(const std::vector<std::array<int32_t, K>>& rows)
{
    std::string text;
    for (const auto& r : rows)
    {
        for (size_t i = 0; i < K; ++i)
            text += (i ? " " : "") + Quote(r[i]);
        text += "\n";
    }
    return text;
}

int Usage()
{
    std::cerr << "usage: grammarc [-v] [--werror] GRAMMAR.mvg OUTPUT_FOLDER\n"
                 "  writes OUTPUT_FOLDER/Lexer/*.dat and OUTPUT_FOLDER/Parser/*.dat\n";
    return 2;
}

} // namespace

// Exits with 2 for a bad command line, 1 when the grammar or the output fails and 0 on success.
// Once the grammar has been read, the later stages collect their findings in one Diagnostics
// instead of stopping at the first, so a single run can report several problems.
int main(int argc, char** argv)
{
    bool verbose = false, werror = false;
    std::vector<std::string> args;
    // Options may stand before, between or after the two paths. Any other word that starts with
    // "-" ends in the usage text, so a path cannot begin with a dash.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "-v") == 0)
            verbose = true;
        else if (std::strcmp(argv[i], "--werror") == 0)
            werror = true;
        else if (argv[i][0] == '-')
            return Usage();
        else
            args.push_back(argv[i]);
    }
    if (args.size() != 2)
        return Usage();

    Diagnostics diag;
    Grammar g;
    if (!ReadGrammar(args[0], g, diag))
        return 1;
    Checker check{g, diag};

    LexerTables lexer;
    BuildLexer(g, lexer, diag);
    for (size_t r = 0; r < g.lexerRules.size(); ++r)
    {
        const LexerRule& rule = g.lexerRules[r];
        const std::string where = rule.file + ":" + std::to_string(rule.line);
        Functions fs;
        // Argument checks run just for lines whose functions were recognised, because
        // LexerFunctions indexes into their argument lists.
        if (CheckActionLine(where, rule.action, true, diag, fs))
            check.LexerFunctions(where, fs);
    }
    ParserTables parser;
    BuildParser(g, parser, diag, verbose);
    // Production 0 is skipped and gets no action, so the numbers in the actions file start at 1
    // with the grammar's first rule.
    for (size_t p = 1; p < g.productions.size(); ++p)
        parser.actions[static_cast<int>(p)] = check.ParserAction(p);
    for (const auto& term : g.terminals)
        if (!term.name.empty() && term.number != 0 && term.number != 256 && !term.used)
        {
            bool used = false;
            // Compares token numbers instead of terminal ids, so a token counts as used when
            // another terminal with the same number appears in a rule. IsTerminal comes first
            // because the symbol is then used as an index into terminals.
            for (const auto& p : g.productions)
                for (int s : p.rhs)
                    used |= g.IsTerminal(s) && g.terminals[static_cast<size_t>(s)].number == term.number;
            if (!used)
                diag.Warning(args[0], "token " + term.name + " is not used by any rule");
        }

    // This gate stands before the folders are created, so a rejected grammar leaves the output
    // folder untouched. Warnings stop the run just when --werror is given.
    if (diag.errors || (werror && diag.warnings))
    {
        std::cerr << "grammarc: " << diag.errors << " error(s), " << diag.warnings
                  << " warning(s); nothing written\n";
        return 1;
    }

    namespace fs = std::filesystem;
    const fs::path out(args[1]);
    std::error_code ec;
    fs::create_directories(out / "Lexer", ec);
    fs::create_directories(out / "Parser", ec);
    if (ec)
    {
        std::cerr << "grammarc: cannot create " << out.string() << ": " << ec.message() << "\n";
        return 1;
    }

    std::string match, transition, backup;
    for (int32_t v : lexer.match)
        match += Quote(v) + "\n";
    for (const auto& tr : lexer.transition)
        transition += Quote(tr.first) + " " + Quote(tr.second) + "\n";
    for (uint8_t v : lexer.backup)
        backup += Quote(v) + "\n";
    // The && chain stops at the first file that cannot be written. Files written before that stay
    // on disk, so a failing exit status means the folder may hold an incomplete set.
    bool ok = WriteText(out / "Lexer" / "actions.dat", Actions(lexer.actions), diag) &&
              WriteText(out / "Lexer" / "defines.dat", Defines(lexer.defines), diag) &&
              WriteText(out / "Lexer" / "match.dat", match, diag) &&
              WriteText(out / "Lexer" / "transition.dat", transition, diag) &&
              WriteText(out / "Lexer" / "state.dat", Rows(lexer.state), diag) &&
              WriteText(out / "Lexer" / "backup.dat", backup, diag) &&
              WriteText(out / "Parser" / "actions.dat", Actions(parser.actions), diag) &&
              WriteText(out / "Parser" / "defines.dat", Defines(parser.defines), diag) &&
              WriteText(out / "Parser" / "reduction.dat", Rows(parser.reduction), diag) &&
              WriteText(out / "Parser" / "tokenaction.dat", Rows(parser.tokenaction), diag) &&
              WriteText(out / "Parser" / "stateaction.dat", Rows(parser.stateaction), diag) &&
              WriteText(out / "Parser" / "nontermgoto.dat", Rows(parser.nontermgoto), diag) &&
              WriteText(out / "Parser" / "stategoto.dat", Rows(parser.stategoto), diag);
    if (verbose)
        std::cerr << "lexer: " << lexer.state.size() << " states, " << lexer.transition.size()
                  << " transitions, " << g.lexerRules.size() << " rules\n";
    return ok ? 0 : 1;
}
