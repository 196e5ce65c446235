// The grammar parser: loads the Parser tables, interprets the semantic actions that build the
// parse tree, and records each token at which a syntax error is detected.
#include "CSQLGrammarParser.h"

#include <cstdlib>
#include <new>

#include "CSQLGrammarLexer.h"
#include "MVDBModule.h"

namespace
{

// A plain decimal number (what the grammar compiler writes for counts and indexes).
bool ReadCount(const std::string& text, int& value)
{
    // Nine digits at most keep the value below 1,000,000,000, so atoi cannot overflow a 32-bit
    // int. On a refused text, value is left untouched.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    value = std::atoi(text.c_str());
    return true;
}

} // namespace

// The tree gets the address of the member copy, not of the caller's string, so the text it is
// given lasts as long as this extension. The copy therefore has to be made first.
void CParserExtension::Reset(const std::string& text)
{
    lastError.clear();
    input = text;
    tree.Reset(&input);
}

CSQLGrammarParser::CSQLGrammarParser(const std::string& grammarName, bool patternTool,
                                     const std::string& baseFolder)
{
    if (!MVGrammarKeeper::TakeParserGrammar(baseFolder, grammarName, patternTool, m_grammar))
        MVGrammarKeeper::LoadParserGrammar(baseFolder, grammarName, patternTool, m_grammar);
    m_Extension.tree.grammarName = grammarName;
    m_Extension.tree.unexpected = &m_Extension.unexpected;
    // These are raw pointers into arrays that m_grammar owns, so m_grammar must stay loaded and
    // unchanged while the engine uses them.
    yyreductiontab = m_grammar.reduction.get();
    yystateactiontab = m_grammar.stateaction.get();
    yytokenactiontab = m_grammar.tokenaction.get();
    yytokenaction_size = m_grammar.tokenactionCount;
    yystategototab = m_grammar.stategoto.get();
    yynontermgototab = m_grammar.nontermgoto.get();
    yynontermgoto_size = m_grammar.nontermgotoCount;
    yystate_count = m_grammar.stateactionCount;
    // The engine handles values by size alone; this must stay the type that yynewvalues fills in.
    yyattribute_size = static_cast<int>(sizeof(GrammarNodeValue));
    yystack_size = 100;
    yystack_max = 0;
    // A stack that outgrows the input read so far comes from damaged tables, not from a text.
    yystack_per_token = 8;
    yyerr = nullptr;
}

CSQLGrammarParser::~CSQLGrammarParser()
{
    yydestroy();
}

// The first successful call creates the engine; later calls only swap its lexer pointer. A failed
// yycreate leaves m_created false, so the next call tries again.
bool CSQLGrammarParser::Bind(CSQLGrammarLexer* lexer)
{
    m_lexer = lexer;
    if (lexer != nullptr)
        lexer->BindParser(this);
    if (m_created)
    {
        yylexerptr = lexer;
        return true;
    }
    m_created = yycreate(lexer);
    return m_created;
}

// Fills fresh slots with the empty value, so that a slot holds something defined before an action
// assigns it. A failed allocation passes through as null.
void* CSQLGrammarParser::yynewvalues(int count)
{
    void* values = yl::yyparser::yynewvalues(count);
    if (values != nullptr)
        for (int i = 0; i < count; ++i)
            static_cast<GrammarNodeValue*>(values)[i] = GrammarNodeValue::Empty();
    return values;
}

// Returns the child count itself, or -1 when the text is no number or asks for more values than
// the stack holds. With yytop = 2 the slots 0 to 2 are filled, so "3" is accepted and "4" refused.
int CSQLGrammarParser::FirstChild(const std::string& countText)
{
    int count = 0;
    if (!ReadCount(countText, count) || count > yytop + 1)
        return -1;
    return count;
}

void CSQLGrammarParser::yyrunaction(int action)
{
    const auto it = m_grammar.actions.find(action);
    if (it == m_grammar.actions.end())
    {
        LogTraceF("\nMVGrammarParser: Empty action: %d", action);
        return;
    }
    for (const auto& function : it->second)
    {
        // A key is cut at '#', so "EMPTY#2" runs as EMPTY; without a '#' the whole key is the
        // name.
        const std::string name = function.first.substr(0, function.first.find('#'));
        const std::vector<std::string>& a = function.second;
        if (name == "CREATE_NODE" || name == "CREATE_NODE_WITH_ERROR" || name == "EMPTY")
        {
            int count = 0;
            int errorIndex = -1;
            if (name != "EMPTY")
            {
                // The arguments are node name, child count and, for the error variant, an error
                // index. A missing or bad one gives -1, which skips this function but not the ones
                // after it.
                count = a.size() > 1 ? FirstChild(a[1]) : -1;
                if (name == "CREATE_NODE_WITH_ERROR" && (a.size() < 3 || !ReadCount(a[2], errorIndex)))
                    count = -1;
            }
            if (a.empty() || count < 0)
            {
                LogTraceF("\nMVGrammarParser: Bad node action: %d", action);
                continue;
            }
            if (name == "CREATE_NODE_WITH_ERROR" && m_Extension.grammarFlag)
            {
                yyerrorflg = true;
                yyerrorpop = 1;
            }
            // The topmost count values are the children, left to right: with yytop = 5 and count =
            // 3 they start at slot 3.
            GrammarNodeValue* children = count > 0 ? StackValue(yytop - count + 1) : nullptr;
            ReductionValue() = m_Extension.tree.CreateNode(a[0], children, count, errorIndex);
        }
        else if (name == "yylexerptr->yybegin")
        {
            if (m_lexer != nullptr && !a.empty())
                m_lexer->yybegin(TokenNumber(a[0]));
        }
        // Every other function belongs to the lexer and does nothing here.
    }
}

void CSQLGrammarParser::yysyntaxerror()
{
    const int line = m_lexer != nullptr ? m_lexer->yylineno : 0;
    const std::string text = m_lexer != nullptr && m_lexer->yytext != nullptr ? m_lexer->yytext : "";
    m_Extension.lastError = std::to_string(line) + " " + text;
    m_Extension.unexpected.emplace(line, text);
}
