// The yl parser runtime: yyparser holds the state and value stacks and the overridable value
// services; yyfparser adds the LALR(1) automaton over packed action and goto tables with
// error-token recovery.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "yltables.h"

namespace yl
{

class yylexer;

class yyparser
{
public:
    yyparser();
    virtual ~yyparser();
    yyparser(const yyparser&) = delete;
    yyparser& operator=(const yyparser&) = delete;

    virtual void yyrunaction(int action) = 0;
    virtual void yystacktovalue(int index);
    virtual void yyvaluetostack(int index);
    virtual void yytokentovalue();
    virtual void yyvaluetotoken();
    virtual void yytokentostack(int index);
    // Values of yyattribute_size bytes each (zeroed); nullptr when they cannot be allocated.
    virtual void* yynewvalues(int count);
    virtual void yydeletevalues(void* values);
    virtual void yycopyvalues(void* destination, const void* source, int count);
    virtual int yywork() = 0;
    virtual void yydiscardwithdestructor();
    virtual int yynexttoken();
    virtual void yydiscard(int token);
    virtual void yysyntaxerror();
    virtual void yyonstackoverflow();
    virtual void yymessage(const char* text);

    // Binds the lexer and allocates the stacks; false when an allocation fails.
    bool yycreate(yylexer* lexer);
    // Frees the stacks and values.
    void yydestroy();
    // 0 when the input was accepted, 1 on failure.
    int yyparse();
    // Frees grown stacks, restores the initial ones and empties the stack.
    void yycleanup();

    // Address of value stack level index.
    void* yyvalueat(int index) const;

    std::vector<int32_t> yystackbuf;
    void* yyattributestack = nullptr;
    int yystack_size = 0;
    int yystack_initial = 0;
    int yystack_max = 0;
    int yytop = -1;
    int yyattribute_size = 0;
    void* yyvalptr = nullptr;  // reduction value
    void* yylvalptr = nullptr; // token value
    bool yylookahead = false;
    int yychar = -1;
    bool yycleanuponexit = true;
    bool yypopflg = false;
    int yyskip = 0; // recovery count
    bool yyexitflg = false;
    bool yyretireflg = false;
    bool yyerrorflg = false;
    int yyexitcode = 0;
    int yyretirecode = 0;
    int yyerrorpop = 0; // error skip count
    yylexer* yylexerptr = nullptr;
    bool yystackgrow = true;
    std::ostream* yyerr;
    int yyerrorcount = 0;
    // Stack levels allowed per token read (plus a base of kStackBase): a parse whose stack grows
    // faster than its input is read is ended as a stack overflow. 0: no such bound.
    int yystack_per_token = 0;
    // Tokens consumed (shifted or discarded) in this parse.
    int yyconsumed = 0;
    static constexpr int kStackBase = 256;

protected:
    // Pushes a state (growing the stacks); false and yyonstackoverflow when it cannot.
    bool yypush(int state);
    void yypop(int count) { yytop -= count; }
    bool yysetstacksize(int size);
    std::vector<int32_t> yyinitialstack;
};

class yyfparser : public yyparser
{
public:
    int yywork() override;

    const yyreduction* yyreductiontab = nullptr;
    const yystateaction* yystateactiontab = nullptr;
    const yytokenaction* yytokenactiontab = nullptr;
    int yytokenaction_size = 0;
    const yystategoto* yystategototab = nullptr;
    const yynontermgoto* yynontermgototab = nullptr;
    int yynontermgoto_size = 0;
    int yystate_count = 0; // states of the tables (bounds the searches)

protected:
    // Action of a state for a token; reads the lookahead when the state needs one and `read` is set.
    void yyfindaction(int state, bool read, int token, uint8_t& type, int32_t& action);
    // Goto target of a non-terminal, -1 when the tables hold none.
    int yyfindgoto(int state, int nonterm) const;
};

} // namespace yl
