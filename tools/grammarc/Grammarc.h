// Grammar compiler: the grammar description (lexer rules and LALR(1) productions), the table
// builders and the diagnostics they report.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace grammarc
{

// Diagnostics gathered while compiling; errors stop the output.
struct Diagnostics
{
    int errors = 0;
    int warnings = 0;
    void Error(const std::string& where, const std::string& text);
    void Warning(const std::string& where, const std::string& text);
};

using CharSet = std::bitset<256>;

// Regular-expression tree of a lexer pattern.
struct Regex
{
    enum Kind
    {
        Chars,
        Concat,
        Alt,
        Star,
        Plus,
        Opt,
        Repeat,
        Until, // any text up to and including the first occurrence of `text`
        Empty
    } kind = Empty;
    CharSet chars;
    std::string text; // Until
    std::vector<std::unique_ptr<Regex>> items;
    int min = 0;
    int max = -1; // -1: no upper bound
};

struct LexerRule
{
    int line = 0;
    std::string file;
    std::vector<int> states;      // start-state indexes the rule is active in
    bool bol = false;             // anchored at the beginning of a line
    bool eof = false;             // <<EOF>> rule
    std::unique_ptr<Regex> head;  // the pattern (before "/")
    std::unique_ptr<Regex> trail; // trailing context, or null
    std::string action;           // action functions as written, "" for none
    bool implicit = false;        // the catch-all rule grammarc adds itself
};

// Token of a character that no rule of the grammar matches, and the rule that yields it: the last
// rule of every start state, so any rule of the grammar that matches the character wins.
constexpr const char* kUnmatchedToken = "_UNMATCHED";

struct Production
{
    int line = 0;
    std::string file;
    int lhs = 0;          // non-terminal index
    std::vector<int> rhs; // symbol ids (see Grammar)
    int prec = -1;        // precedence token id from %prec, else -1
    bool hasAction = false;
    std::string action; // action functions as written ("-" for pass-through)
};

enum class Assoc
{
    None,
    Left,
    Right,
    NonAssoc
};

// The whole description. Symbol ids: terminals 0..terminals.size()-1, then non-terminals
// (id = terminals.size() + non-terminal index).
struct Grammar
{
    std::vector<std::string> startStates{"INITIAL"};
    std::vector<bool> exclusive{false};
    std::vector<LexerRule> lexerRules;

    struct Terminal
    {
        std::string name;  // "" for a bare character literal
        int number = 0;    // token number of the runtime
        int precLevel = 0; // 0: none
        Assoc assoc = Assoc::None;
        bool used = false;
        int line = 0;
    };
    std::vector<Terminal> terminals;
    std::map<std::string, int> terminalByName;
    std::map<int, int> terminalByNumber;

    std::vector<std::string> nonterminals; // index 0 is "$accept"
    std::map<std::string, int> nonterminalByName;
    std::vector<int> nonterminalLine;
    std::vector<Production> productions; // production 0 is $accept -> start
    std::string startSymbol;
    int startLine = 0;
    int expectConflicts = -1;
    int expectReduceConflicts = -1;

    int NonterminalId(int index) const { return static_cast<int>(terminals.size()) + index; }
    bool IsTerminal(int id) const { return id < static_cast<int>(terminals.size()); }
    std::string SymbolName(int id) const;
};

// Reads a description file (and its %include files) into the grammar.
bool ReadGrammar(const std::string& path, Grammar& grammar, Diagnostics& diag);

// Lexer tables in the keeper's formats.
struct LexerTables
{
    std::vector<int32_t> match;                          // entry 0 unused
    std::vector<std::pair<int32_t, int32_t>> transition; // next, check
    std::vector<std::array<int32_t, 3>> state;           // def, base, match
    std::vector<uint8_t> backup;                         // per action, entry 0 unused
    std::map<std::string, int32_t> defines;
    std::map<int, std::string> actions; // action number -> functions
};

// Parser tables in the keeper's formats.
struct ParserTables
{
    std::vector<std::array<int32_t, 3>> reduction;   // nonterm, length, action
    std::vector<std::array<int32_t, 3>> tokenaction; // check, type, action
    std::vector<std::array<int32_t, 4>> stateaction; // base, lookahead, type, action
    std::vector<std::array<int32_t, 2>> nontermgoto; // check, next
    std::vector<std::array<int32_t, 2>> stategoto;   // base, def
    std::map<std::string, int32_t> defines;
    std::map<int, std::string> actions;
    int shiftReduceConflicts = 0;
    int reduceReduceConflicts = 0;
};

bool BuildLexer(const Grammar& grammar, LexerTables& tables, Diagnostics& diag);
bool BuildParser(const Grammar& grammar, ParserTables& tables, Diagnostics& diag, bool verbose);

// Action checks shared by both builders: unknown functions, argument shapes, key order.
// `lexer` selects which functions make sense. Answers the functions in run order.
bool CheckActionLine(const std::string& where, const std::string& action, bool lexer, Diagnostics& diag,
                     std::vector<std::pair<std::string, std::vector<std::string>>>& functions);

} // namespace grammarc
