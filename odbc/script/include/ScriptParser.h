// The interpreter of the cached-script language: Prepare scans and parses a script over the
// cached system tables into an element tree, Execute runs it into a result table of texts.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CachedSystemTable.h"
#include "MVEParser.h"

class CScriptParser
{
public:
    struct SCElement
    {
        virtual ~SCElement() = default;
    };
    typedef std::shared_ptr<SCElement> ElementPtr;

    struct SCContainer
    {
        ElementPtr element;
        int type = 0;
    };
    struct SCString : SCElement
    {
        std::string text;
    };
    struct SCNumber : SCElement
    {
        int32_t value = 0;
    };
    struct SCIdentifier : SCElement
    {
        std::string alias;
        int column = 0;
        int32_t mask = 0;
    };
    // Type 0 null, 1 text, 2 integer.
    struct SCConstant : SCContainer, SCElement
    {
    };
    // Type 0 column, 1 masked column, 2 constant, 3 function or arithmetic, 4 sub-query.
    struct SCValue : SCContainer, SCElement
    {
    };
    // Ids: 0 trim, 1 len, 2 substr, 4 "+", 5 "-", 6 hex, 7 mod, 8 round.
    struct SCFunction : SCElement
    {
        int id = 0;
        std::vector<SCValue> arguments;
    };
    struct SCSet : SCElement
    {
        std::vector<SCConstant> items;
    };
    // Type 0 value, 1 operator, 2 set, 3 exists test, 4 pattern.
    struct SCConditionElem : SCContainer, SCElement
    {
    };
    // Postfix order.
    struct SCConditions : SCElement
    {
        std::deque<SCConditionElem> queue;
    };
    // Kind 0 foreach, 1 case, 2 output, 4 return.
    struct SCStatement
    {
        ElementPtr element;
        int kind = 0;
    };
    struct SCExists : SCElement
    {
        SCStatement statement;
    };
    struct SCForeach : SCElement
    {
        std::string alias;
        SCConditions where;
        std::vector<SCStatement> body;
    };
    struct SCOutput : SCElement
    {
        SCValue value;
        std::string name;
    };
    // Kind 0: a constant of a case with operand; kind 1: conditions.
    struct SCWhen
    {
        ElementPtr element;
        int kind = 0;
        std::vector<SCStatement> body;
    };
    struct SCCase : SCElement
    {
        SCValue operand;
        std::vector<SCWhen> branches;
        std::vector<SCStatement> elseBody;
    };
    struct SCKey
    {
        std::string column;
        SCValue value;
    };

    // Parse and run steps stop at this depth of nesting.
    static const int MaxNesting = 200;

    CScriptParser();
    ~CScriptParser();
    CScriptParser(const CScriptParser&) = delete;
    CScriptParser& operator=(const CScriptParser&) = delete;

    // Scans and parses; false (the reason in the log) when the script is not accepted.
    bool Prepare(const std::string& script, CachedSystemTables* cache);
    // Runs the script into the result; false (logged) when the run failed.
    bool Execute(CachedSystemTable* result);
    void Clear();

    const std::vector<std::string>& GetOutputNames() const { return m_outputNames; }
    const std::vector<std::string>& GetOrderNames() const { return m_orderNames; }
    const std::string& GetReturnValue() const { return m_returnValue; }

    static int32_t TextToInt(const std::string& text);
    static std::string IntToText(int64_t value);
    static bool IsInteger(const std::string& text);
    static std::string TrimText(const std::string& text);
    static std::string HexText(const std::string& text);
    static std::string RoundText(const std::string& text);
    // Throws when the divisor is 0 or the quotient does not fit.
    static std::string ModText(const std::string& a, const std::string& b);

private:
    typedef size_t Cursor;

    // Parsing.
    void GetForeachStatement(Cursor& pos, SCStatement& statement, bool withBody);
    void GetForeach(Cursor& pos, SCForeach& loop, bool withBody);
    void GetConditionQueue(Cursor& pos, SCForeach& loop);
    void GetKey(Cursor& pos);
    void GetConditions(Cursor& pos, SCConditions& conditions);
    void GetCondition(Cursor& pos, SCConditions& conditions);
    void GetExists(Cursor& pos, SCConditions& conditions);
    void GetSet(Cursor& pos, SCSet& set);
    void GetRegex(Cursor& pos, SCString& pattern);
    void GetBody(Cursor& pos, std::vector<SCStatement>& body);
    void GetOperation(Cursor& pos, SCStatement& statement);
    void GetCase(Cursor& pos, SCStatement& statement);
    void GetWhen(Cursor& pos, SCCase& caseElement, bool withOperand);
    void GetElse(Cursor& pos, SCCase& caseElement);
    void GetOutput(Cursor& pos, SCStatement& statement);
    void GetStringIdentifier(Cursor& pos, std::string& name);
    void GetReturn(Cursor& pos, SCStatement& statement);
    void GetOrder(Cursor& pos);
    void GetValue(Cursor& pos, SCValue& value);
    void GetValue(Cursor& pos, ElementPtr& value);
    void GetArithmetic(Cursor& pos, SCValue& value);
    void GetFunction(Cursor& pos, SCValue& value);
    void GetIdentifier(Cursor& pos, SCValue& value);
    void GetIdentifier(Cursor& pos, ElementPtr& value);
    void GetConstant(Cursor& pos, SCConstant& constant);
    void GetConstant(Cursor& pos, ElementPtr& constant);

    const MVEToken& Peek(Cursor pos) const;
    bool IsKeyword(Cursor pos, const char* word) const;
    bool IsOperator(Cursor pos, const char* op) const;
    void Expect(Cursor& pos, int kind, const char* text, const char* expected);
    [[noreturn]] void Unexpected(Cursor pos, const char* expected) const;
    int ResolveColumn(const std::string& alias, const std::string& column) const;

    // Running.
    bool Foreach(const SCForeach& loop, bool runBodies);
    void Body(const std::vector<SCStatement>& statements);
    void Case(const SCCase& caseElement);
    void Output(const SCOutput& output);
    void Return(const SCValue& value);
    bool CheckConditions(const SCConditions& conditions);
    bool Compare(const SCValue& left, const SCValue& right, const std::string& op);
    bool Compare(const SCConstant& left, const SCConstant& right, const std::string& op);
    bool Compare(const SCConstant& left, const std::string& right, const std::string& op);
    bool Compare(const std::string& left, const std::string& right, const std::string& op);
    bool Compare(const std::string& left, const SCConstant& right, const std::string& op);
    bool InSet(const SCValue& value, const SCSet& set);
    bool Exists(const SCExists& exists);
    bool Like(const SCValue& value, const SCString& pattern);
    std::string Value(const SCValue& value);
    std::string Constant(const SCConstant& constant);
    std::string CallFunction(const SCFunction& function);
    std::string Add(const SCValue& left, const SCValue& right);
    std::string Subtract(const SCValue& left, const SCValue& right);
    void CloseOutputRow();
    void OrderRows();

    // Counts one level of nesting for the lifetime of a parse or run step.
    struct Depth
    {
        explicit Depth(int& depth);
        ~Depth() { --m_depth; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
        int& m_depth;
    };

    std::vector<MVEToken> m_tokens;
    MVEParser m_scanner;
    CachedSystemTables* m_cache = nullptr;
    CachedSystemTable* m_result = nullptr;
    std::vector<std::string> m_outputRow;
    // Which cells of the current output row were set (kept apart from their texts).
    std::vector<bool> m_outputSet;
    std::map<std::string, std::string> m_aliases;
    std::map<std::string, const CachedSystemTable::Row*> m_currentRows;
    std::map<std::string, SCKey> m_keys;
    std::vector<SCStatement> m_script;
    std::vector<std::string> m_comparisons;
    std::vector<std::string> m_orderNames;
    std::vector<std::string> m_outputNames;
    std::string m_query;
    std::string m_returnValue;
    int m_depth = 0;
};
