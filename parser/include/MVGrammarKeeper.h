// Grammar keeper: finds a grammar's table files (plain or packed "_" twins), reads them into
// the lexer and parser tables, the defines map and the actions map, and checks that the tables
// are consistent before the runtime indexes them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "yltables.h"

namespace MVGrammarKeeper
{

// Raised when a grammar file is missing, unreadable or damaged; the text is the message.
class CGrammarError : public std::runtime_error
{
public:
    explicit CGrammarError(const std::string& text) : std::runtime_error(text) {}
};

using DefinesMap = std::map<std::string, int32_t>;
// One action: "NAME#k" (or "NULL_ACTION") -> arguments, walked in key order.
using ActionFunctions = std::map<std::string, std::vector<std::string>>;
using ActionsMap = std::map<int32_t, ActionFunctions>;

// Lexer tables of a grammar folder.
struct LexerGrammar
{
    std::string name;
    bool patternTool = false;
    std::string folder;
    ActionsMap actions;
    DefinesMap defines;
    std::shared_ptr<int32_t[]> match;
    int32_t matchCount = 0;
    std::shared_ptr<yl::yytransition[]> transition;
    int32_t transitionCount = 0;
    std::shared_ptr<yl::yystate[]> state;
    int32_t stateCount = 0;
    std::shared_ptr<uint8_t[]> backup;
    int32_t backupCount = 0;
};

// Parser tables of a grammar folder.
struct ParserGrammar
{
    std::string name;
    bool patternTool = false;
    std::string folder;
    ActionsMap actions;
    DefinesMap defines;
    std::shared_ptr<yl::yyreduction[]> reduction;
    int32_t reductionCount = 0;
    std::shared_ptr<yl::yytokenaction[]> tokenaction;
    int32_t tokenactionCount = 0;
    std::shared_ptr<yl::yystateaction[]> stateaction;
    int32_t stateactionCount = 0;
    std::shared_ptr<yl::yynontermgoto[]> nontermgoto;
    int32_t nontermgotoCount = 0;
    std::shared_ptr<yl::yystategoto[]> stategoto;
    int32_t stategotoCount = 0;
};

// Folder of the running program's executable (no trailing separator).
std::string GetExecutableDir();
// "<base>/Grammar[.CR]/<name>/<part>" with part "Lexer" or "Parser".
std::string GetGrammarFolder(const std::string& baseFolder, const std::string& grammarName, bool patternTool,
                             const char* part);

// Whole-file I/O without conversion: 0 on success, -1 when the file does not open or fails.
int ReadWholeFile(const std::string& path, std::string& text);
int WriteWholeFile(const std::string& text, const std::string& path);

// The plain file, else its packed "_" twin; throws CGrammarError ("\nMVParser ERROR: File not
// found: <last path tried>", or a damaged-file text for a packed file that does not unpack).
std::string ReadGrammarFile(const std::string& folder, const std::string& fileName);

// Number of LF characters: the entry count of a table file.
int32_t CountLines(const std::string& text);
// Field count of a table kind, 0 for an unknown name.
int GetTableFieldCount(const std::string& tableName);

// Table reader, one instantiation per entry type (int32_t, uint8_t and the yl entry types);
// count receives the entry count. A failed conversion traces and answers an empty pointer.
template <class T>
std::shared_ptr<T[]> GetTableFromFile(const std::string& tableName, const std::string& text, int32_t& count);

// Defines: "NAME value" lines; a later line with the same name wins.
void CreateDefinesMap(const std::string& text, DefinesMap& defines);
// Looks a name up; a missing name answers 0 and is added with that value.
int32_t LookupDefine(DefinesMap& defines, const std::string& name);

// Actions: "N FUNC args FUNC args" lines. An unknown function traces "\nUnknown function: %s"
// and stops reading (the action on its line is not stored).
void CreateActionsMap(const std::string& text, ActionsMap& actions);
// Argument count of an action function, 8 for "strtmp.Format", -1 for an unknown name.
int GetActionArgumentCount(const std::string& functionName);

// DBMS id served by a grammar name (36 with a trace for an unknown name).
int GetGrammarDbmsId(const std::string& grammarName);

// Loads the Lexer or Parser folder of a grammar below baseFolder (the program folder when empty)
// and checks its tables; throws CGrammarError on a missing or damaged file.
void LoadLexerGrammar(const std::string& baseFolder, const std::string& grammarName, bool patternTool,
                      LexerGrammar& grammar);
void LoadParserGrammar(const std::string& baseFolder, const std::string& grammarName, bool patternTool,
                       ParserGrammar& grammar);

// Starts loading a grammar's lexer and then its parser tables on a worker thread, for the next
// TakeLexerGrammar and TakeParserGrammar with the same base folder, name and flag. One grammar is
// held at a time: a new preload drops the one before. Nothing is traced from the worker.
void PreloadGrammar(const std::string& baseFolder, const std::string& grammarName, bool patternTool);
// The preloaded tables when the key matches, waiting for the worker: the load's trace lines are
// written now, and its error is thrown now, as a direct load would. False (nothing taken) when no
// preload matches; the caller then loads the grammar itself.
bool TakeLexerGrammar(const std::string& baseFolder, const std::string& grammarName, bool patternTool,
                      LexerGrammar& grammar);
bool TakeParserGrammar(const std::string& baseFolder, const std::string& grammarName, bool patternTool,
                       ParserGrammar& grammar);
// Waits for a preload that was not taken and frees it.
void DropPreloadedGrammar();

// Consistency checks of loaded tables (with the texts of the defines and actions files, which
// place a problem on its line): an empty text when sound, else "<file> line <n>: <what>".
std::string CheckLexerTables(const LexerGrammar& grammar, const std::string& definesText = std::string(),
                             const std::string& actionsText = std::string());
std::string CheckParserTables(const ParserGrammar& grammar, const std::string& actionsText = std::string());
// The start states the parser's actions give the lexer must be start states of the lexer's
// tables; throws CGrammarError naming the parser's actions file and line.
void CheckGrammarPair(const LexerGrammar& lexer, const ParserGrammar& parser);

} // namespace MVGrammarKeeper
