// Scanning and parsing of the cached-script language into the element tree.
#include "ScriptParser.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "MVDBModule.h"
#include "MVEException.h"

namespace
{
const char* const kSource = "MVDBScriptParser";
// Peek returns this beyond the last token, so the parsing methods can look ahead without checking
// bounds.
const MVEToken kEndToken;

[[noreturn]] void Fail(const char* format, const std::string& first,
                       const std::string& second = std::string())
{
    Mve::ThrowMVException(-993, kSource, __LINE__, format, first.c_str(), second.c_str());
}

// The position of a name is the function id that CallFunction switches on, so entries must not be
// moved. Slots 3 to 5 have no name and an argument count of 0, and 4 and 5 are the ids of "+" and
// "-".
const char* const kFunctions[] = {"trim", "len", "substr", "", "", "", "hex", "mod", "round"};
const int kArgumentCounts[] = {1, 1, 3, 0, 0, 0, 1, 2, 1};
} // namespace

// Counts one level of nesting for the life of the object and refuses to go beyond MaxNesting.
// Parsing and evaluation both use it to keep recursion on deep scripts from exhausting the stack.
CScriptParser::Depth::Depth(int& depth) : m_depth(depth)
{
    if (++m_depth > MaxNesting)
    {
        // The count must be taken back by hand, because the destructor does not run for an object
        // whose constructor throws.
        --m_depth;
        Mve::ThrowMVException(-993, kSource, __LINE__, "Script nested too deeply");
    }
}

CScriptParser::CScriptParser()
{
    // The function names have to be listed here too, since GetValue calls GetFunction only for
    // keyword tokens.
    m_scanner.keywords = {"foreach", "in",     "where", "and",    "or",  "not",  "output", "as",
                          "exists",  "case",   "when",  "then",   "key", "else", "order",  "by",
                          "trim",    "return", "like",  "substr", "len", "hex",  "mod",    "round"};
    m_scanner.operators = {"&", "=", "<", ">", "<>", "<=", ">=", "+", "-"};
    m_scanner.SetWhitespace({' ', '\n', '\t'});
    // These are the operators that GetCondition accepts between two values. The remaining ones,
    // "&", "+" and "-", belong to the values themselves.
    m_comparisons = {"=", "<", ">", "<>", "<=", ">="};
}

CScriptParser::~CScriptParser() = default;

// Scans the text, then parses it into m_script, and returns false if either step throws. Tables
// and columns are looked up in the cache here and stored as names and positions, so the cache must
// be filled beforehand and keep its layout until Execute has finished.
bool CScriptParser::Prepare(const std::string& script, CachedSystemTables* cache)
{
    MV_PROFILE_SCOPE("CScriptParser::Prepare");
    m_cache = cache;
    m_query = script;
    try
    {
        m_tokens = m_scanner.Parse(script);
    }
    catch (Mve::MVException* raw)
    {
        const Mve::MVExceptionPtr error(raw);
        LogPrintF("\n\nCScriptParser::Prepare(scanner) failed: %s\n\n", error->GetMessage());
        return false;
    }
    catch (...)
    {
        LogPrint("\n\nCScriptParser::Prepare(scanner) failed: unknown error\n\n");
        return false;
    }
    try
    {
        m_depth = 0;
        Cursor pos = 0;
        while (pos < m_tokens.size())
        {
            // Whatever follows the last top-level foreach must be the "order by" list, which runs
            // to the end of the script.
            if (!IsKeyword(pos, "foreach"))
            {
                GetOrder(pos);
                break;
            }
            // The reference to the new statement stays valid while it is parsed, because nested
            // statements go into their own bodies and not into m_script.
            m_script.emplace_back();
            GetForeachStatement(pos, m_script.back(), true);
        }
    }
    catch (Mve::MVException* raw)
    {
        const Mve::MVExceptionPtr error(raw);
        LogPrintF("\n\nCScriptParser::Prepare(lexical analysis) failed: %s\n\n", error->GetMessage());
        return false;
    }
    catch (...)
    {
        LogPrint("\n\nCScriptParser::Prepare(lexical analysis) failed: unknown error\n\n");
        return false;
    }
    return true;
}

const MVEToken& CScriptParser::Peek(Cursor pos) const
{
    return pos < m_tokens.size() ? m_tokens[pos] : kEndToken;
}

bool CScriptParser::IsKeyword(Cursor pos, const char* word) const
{
    const MVEToken& token = Peek(pos);
    return token.kind == MVE_TOKEN_KEYWORD && token.text == word;
}

bool CScriptParser::IsOperator(Cursor pos, const char* op) const
{
    const MVEToken& token = Peek(pos);
    return token.kind == MVE_TOKEN_OPERATOR && token.text == op;
}

// Control does not return from here, since Fail throws. Callers therefore go on as if their check
// had passed.
void CScriptParser::Unexpected(Cursor pos, const char* expected) const
{
    Fail("Unexpected token: '%s', expected: %s", Peek(pos).text, expected);
}

// Consumes a token of the kind (and text, when given) or fails naming what was expected.
void CScriptParser::Expect(Cursor& pos, int kind, const char* text, const char* expected)
{
    const MVEToken& token = Peek(pos);
    if (token.kind != kind || (text != nullptr && token.text != text))
        Unexpected(pos, expected);
    ++pos;
}

void CScriptParser::GetForeachStatement(Cursor& pos, SCStatement& statement, bool withBody)
{
    auto loop = std::make_shared<SCForeach>();
    statement.element = loop;
    statement.kind = 0;
    GetForeach(pos, *loop, withBody);
}

// Parses "foreach alias in table", then an optional "where" and, unless the loop belongs to an
// "exists", a body.
void CScriptParser::GetForeach(Cursor& pos, SCForeach& loop, bool withBody)
{
    MV_PROFILE_SCOPE("CScriptParser::GetForeach");
    Depth depth(m_depth);
    Expect(pos, MVE_TOKEN_KEYWORD, "foreach", "'foreach'");
    if (Peek(pos).kind != MVE_TOKEN_IDENTIFIER)
        Unexpected(pos, "<identifier>");
    loop.alias = m_tokens[pos++].text;
    Expect(pos, MVE_TOKEN_KEYWORD, "in", "'in'");
    if (Peek(pos).kind != MVE_TOKEN_IDENTIFIER)
        Unexpected(pos, "<identifier>");
    // The alias is registered before the conditions are read, because they refer to the columns of
    // this loop through it. A later loop with the same alias replaces the entry.
    m_aliases[loop.alias] = m_tokens[pos++].text;
    if (IsKeyword(pos, "where"))
        GetConditionQueue(pos, loop);
    if (withBody)
        GetBody(pos, loop.body);
}

// A key lookup is recognised only directly after "where", and further conditions may follow it
// with "and". With a key alone the condition queue stays empty, which CheckConditions takes as
// true.
void CScriptParser::GetConditionQueue(Cursor& pos, SCForeach& loop)
{
    MV_PROFILE_SCOPE("CScriptParser::GetConditionQueue");
    ++pos; // "where"
    if (IsKeyword(pos, "key"))
    {
        GetKey(pos);
        if (!IsKeyword(pos, "and"))
            return;
        ++pos;
    }
    GetConditions(pos, loop.where);
}

// Parses "key alias.column = value" and files it under the alias, where Foreach looks for it.
void CScriptParser::GetKey(Cursor& pos)
{
    MV_PROFILE_SCOPE("CScriptParser::GetKey");
    ++pos; // "key"
    SCValue column;
    GetIdentifier(pos, column);
    if (!IsOperator(pos, "="))
        Unexpected(pos, "'='");
    ++pos;
    const auto& identifier = static_cast<const SCIdentifier&>(*column.element);
    SCKey key;
    // The name is taken from the table and not from the script, because the indexes are filed
    // under the table's spelling. GetIdentifier has already checked alias, table and column, so
    // these lookups find existing entries.
    key.column = (*m_cache)[m_aliases[identifier.alias]].columnNames[identifier.column];
    GetValue(pos, key.value);
    m_keys[identifier.alias] = key;
}

// Appends the conditions in postfix order. "and" and "or" have equal rank and group to the right:
// "a and b or c" is read as a and (b or c), and queued as a, b, c, or, and.
void CScriptParser::GetConditions(Cursor& pos, SCConditions& conditions)
{
    MV_PROFILE_SCOPE("CScriptParser::GetConditions");
    Depth depth(m_depth);
    // A parenthesis followed by "foreach" opens a subquery used as a value, not a group of
    // conditions, so it is left to GetValue.
    if (Peek(pos).kind == MVE_TOKEN_OPEN_PAREN && !IsKeyword(pos + 1, "foreach"))
    {
        ++pos;
        GetConditions(pos, conditions);
        Expect(pos, MVE_TOKEN_CLOSE_PAREN, nullptr, "')'");
        return;
    }
    GetCondition(pos, conditions);
    if (IsKeyword(pos, "and") || IsKeyword(pos, "or"))
    {
        auto op = std::make_shared<SCString>();
        op->text = m_tokens[pos++].text;
        // The right side has to be queued before the connective, since CheckConditions expects
        // both results on its stack when it meets one.
        GetConditions(pos, conditions);
        SCConditionElem entry;
        entry.element = op;
        entry.type = 1;
        conditions.queue.push_back(entry);
    }
}

// Queues either one entry for "exists" or three entries for a comparison: left value, right side,
// operator. The type of the right side tells CheckConditions how to read it: 0 is a value, 2 a set
// and 4 a pattern.
void CScriptParser::GetCondition(Cursor& pos, SCConditions& conditions)
{
    MV_PROFILE_SCOPE("CScriptParser::GetCondition");
    if (IsKeyword(pos, "exists"))
    {
        GetExists(pos, conditions);
        return;
    }
    SCConditionElem left;
    GetValue(pos, left.element);
    left.type = 0;
    const MVEToken& token = Peek(pos);
    SCConditionElem right;
    auto op = std::make_shared<SCString>();
    if (token.kind == MVE_TOKEN_KEYWORD)
    {
        std::string prefix;
        if (token.text == "not")
        {
            // The negation becomes part of the operator text, as in "not in", so it needs no entry
            // of its own.
            prefix = "not ";
            ++pos;
        }
        if (IsKeyword(pos, "in"))
        {
            ++pos;
            auto set = std::make_shared<SCSet>();
            GetSet(pos, *set);
            right.element = set;
            right.type = 2;
            op->text = prefix + "in";
        }
        else if (IsKeyword(pos, "like"))
        {
            ++pos;
            auto pattern = std::make_shared<SCString>();
            GetRegex(pos, *pattern);
            right.element = pattern;
            right.type = 4;
            op->text = prefix + "like";
        }
        else
            Unexpected(pos, "'in' or 'like'");
    }
    else if (token.kind == MVE_TOKEN_OPERATOR &&
             std::find(m_comparisons.begin(), m_comparisons.end(), token.text) != m_comparisons.end())
    {
        op->text = token.text;
        ++pos;
        GetValue(pos, right.element);
        right.type = 0;
    }
    else
        Unexpected(pos, "<logical operation>");
    SCConditionElem opEntry;
    opEntry.element = op;
    opEntry.type = 1;
    conditions.queue.push_back(left);
    conditions.queue.push_back(right);
    conditions.queue.push_back(opEntry);
}

void CScriptParser::GetExists(Cursor& pos, SCConditions& conditions)
{
    MV_PROFILE_SCOPE("CScriptParser::GetExists");
    ++pos; // "exists"
    Expect(pos, MVE_TOKEN_OPEN_PAREN, nullptr, "'('");
    auto exists = std::make_shared<SCExists>();
    // The loop is read without a body, because only the existence of a matching row matters.
    GetForeachStatement(pos, exists->statement, false);
    Expect(pos, MVE_TOKEN_CLOSE_PAREN, nullptr, "')'");
    SCConditionElem entry;
    entry.element = exists;
    entry.type = 3;
    conditions.queue.push_back(entry);
}

// Commas between the constants are optional, so (1 2) reads like (1, 2). An empty list is accepted
// and matches nothing.
void CScriptParser::GetSet(Cursor& pos, SCSet& set)
{
    MV_PROFILE_SCOPE("CScriptParser::GetSet");
    Expect(pos, MVE_TOKEN_OPEN_PAREN, nullptr, "'('");
    while (Peek(pos).kind != MVE_TOKEN_CLOSE_PAREN)
    {
        set.items.emplace_back();
        GetConstant(pos, set.items.back());
        if (Peek(pos).kind == MVE_TOKEN_COMMA)
            ++pos;
    }
    ++pos;
}

void CScriptParser::GetRegex(Cursor& pos, SCString& pattern)
{
    if (Peek(pos).kind != MVE_TOKEN_STRING)
        Unexpected(pos, "<regex>");
    pattern.text = m_tokens[pos++].text;
}

// A body is either a single operation or a list in braces, which may be empty. Each operation is
// created in the vector first and then filled in place.
void CScriptParser::GetBody(Cursor& pos, std::vector<SCStatement>& body)
{
    MV_PROFILE_SCOPE("CScriptParser::GetBody");
    Depth depth(m_depth);
    if (Peek(pos).kind != MVE_TOKEN_OPEN_BRACE)
    {
        body.emplace_back();
        GetOperation(pos, body.back());
        return;
    }
    ++pos;
    while (Peek(pos).kind != MVE_TOKEN_CLOSE_BRACE)
    {
        body.emplace_back();
        GetOperation(pos, body.back());
    }
    ++pos;
}

void CScriptParser::GetOperation(Cursor& pos, SCStatement& statement)
{
    MV_PROFILE_SCOPE("CScriptParser::GetOperation");
    if (IsKeyword(pos, "foreach"))
        GetForeachStatement(pos, statement, true);
    else if (IsKeyword(pos, "case"))
        GetCase(pos, statement);
    else if (IsKeyword(pos, "output"))
        GetOutput(pos, statement);
    else if (IsKeyword(pos, "return"))
        GetReturn(pos, statement);
    else
        Unexpected(pos, "<operation>");
}

// Reads both forms of "case". With an operand, each "when" takes a constant to compare with it;
// without one, each "when" takes conditions. The word after "case" decides which form it is.
void CScriptParser::GetCase(Cursor& pos, SCStatement& statement)
{
    MV_PROFILE_SCOPE("CScriptParser::GetCase");
    Depth depth(m_depth);
    ++pos; // "case"
    auto caseElement = std::make_shared<SCCase>();
    statement.element = caseElement;
    statement.kind = 1;
    const bool withOperand = !IsKeyword(pos, "when");
    if (withOperand)
        GetValue(pos, caseElement->operand);
    while (IsKeyword(pos, "when"))
        GetWhen(pos, *caseElement, withOperand);
    if (IsKeyword(pos, "else"))
        GetElse(pos, *caseElement);
}

void CScriptParser::GetWhen(Cursor& pos, SCCase& caseElement, bool withOperand)
{
    MV_PROFILE_SCOPE("CScriptParser::GetWhen");
    ++pos; // "when"
    SCWhen branch;
    if (withOperand)
    {
        // Kind 0 marks a constant and kind 1 conditions. CScriptParser::Case casts the element
        // according to this number.
        GetConstant(pos, branch.element);
        branch.kind = 0;
    }
    else
    {
        auto conditions = std::make_shared<SCConditions>();
        GetConditions(pos, *conditions);
        branch.element = conditions;
        branch.kind = 1;
    }
    Expect(pos, MVE_TOKEN_KEYWORD, "then", "'then'");
    GetBody(pos, branch.body);
    caseElement.branches.push_back(std::move(branch));
}

void CScriptParser::GetElse(Cursor& pos, SCCase& caseElement)
{
    MV_PROFILE_SCOPE("CScriptParser::GetElse");
    ++pos; // "else"
    GetBody(pos, caseElement.elseBody);
}

void CScriptParser::GetOutput(Cursor& pos, SCStatement& statement)
{
    MV_PROFILE_SCOPE("CScriptParser::GetOutput");
    ++pos; // "output"
    auto output = std::make_shared<SCOutput>();
    statement.element = output;
    statement.kind = 2;
    // The value comes before the name, so the outputs inside a subquery value register their
    // columns first.
    GetValue(pos, output->value);
    Expect(pos, MVE_TOKEN_KEYWORD, "as", "'as'");
    GetStringIdentifier(pos, output->name);
    // The list of names fixes the columns of the result in order of first appearance. Outputs that
    // share a name share a column: X, Y, X gives the columns X and Y.
    if (std::find(m_outputNames.begin(), m_outputNames.end(), output->name) == m_outputNames.end())
        m_outputNames.push_back(output->name);
}

void CScriptParser::GetStringIdentifier(Cursor& pos, std::string& name)
{
    MV_PROFILE_SCOPE("CScriptParser::GetStringIdentifier");
    if (Peek(pos).kind != MVE_TOKEN_IDENTIFIER)
        Unexpected(pos, "<identifier>");
    name = m_tokens[pos++].text;
}

void CScriptParser::GetReturn(Cursor& pos, SCStatement& statement)
{
    ++pos; // "return"
    auto value = std::make_shared<SCValue>();
    statement.element = value;
    statement.kind = 4;
    GetValue(pos, *value);
}

// Reads the names up to the last token. Whether they are output columns is not checked here but in
// OrderRows, which ignores unknown ones.
void CScriptParser::GetOrder(Cursor& pos)
{
    Expect(pos, MVE_TOKEN_KEYWORD, "order", "'order'");
    Expect(pos, MVE_TOKEN_KEYWORD, "by", "'by'");
    for (;;)
    {
        if (Peek(pos).kind != MVE_TOKEN_IDENTIFIER)
            Unexpected(pos, "<identifier>");
        m_orderNames.push_back(m_tokens[pos++].text);
        if (pos >= m_tokens.size())
            return;
        Expect(pos, MVE_TOKEN_COMMA, nullptr, "','");
    }
}

// Creates the value with its own type first, because the element pointer it is stored in does not
// give access to the fields being filled.
void CScriptParser::GetValue(Cursor& pos, ElementPtr& value)
{
    auto created = std::make_shared<SCValue>();
    value = created;
    GetValue(pos, *created);
}

// The first token decides the kind: a keyword starts a function, an identifier a column, a
// parenthesis a subquery, and the rest must be a constant. After each of them a "+" or "-" may
// follow.
void CScriptParser::GetValue(Cursor& pos, SCValue& value)
{
    MV_PROFILE_SCOPE("CScriptParser::GetValue");
    Depth depth(m_depth);
    const MVEToken& token = Peek(pos);
    if (token.kind == MVE_TOKEN_KEYWORD)
        GetFunction(pos, value);
    else if (token.kind == MVE_TOKEN_IDENTIFIER)
    {
        GetIdentifier(pos, value);
        if (IsOperator(pos, "&"))
        {
            ++pos;
            const MVEToken& mask = Peek(pos);
            if (mask.kind != MVE_TOKEN_HEX)
                Unexpected(pos, "<hexadecimal number>");
            // strtoull reports overflow only through errno, so it is cleared first. Numbers above
            // 32 bits are refused as well, while 0xFFFFFFFF is accepted and becomes the mask -1,
            // which keeps all bits.
            errno = 0;
            char* end = nullptr;
            const unsigned long long bits = std::strtoull(mask.text.c_str() + 2, &end, 16);
            if (mask.text.size() <= 2 || *end != '\0' || errno != 0 || bits > 0xFFFFFFFFULL)
                Fail("Hexadecimal number out of range: '%s'", mask.text);
            static_cast<SCIdentifier&>(*value.element).mask =
                static_cast<int32_t>(static_cast<uint32_t>(bits));
            value.type = 1;
            ++pos;
        }
    }
    else if (token.kind == MVE_TOKEN_OPEN_PAREN)
    {
        ++pos;
        // The statement is just a wrapper needed to call GetForeachStatement; the value keeps only
        // the loop in it.
        auto statement = std::make_shared<SCStatement>();
        GetForeachStatement(pos, *statement, true);
        value.element = statement->element;
        value.type = 4;
        Expect(pos, MVE_TOKEN_CLOSE_PAREN, nullptr, "')'");
    }
    else
    {
        auto constant = std::make_shared<SCConstant>();
        GetConstant(pos, *constant);
        value.element = constant;
        value.type = 2;
    }
    if (IsOperator(pos, "+") || IsOperator(pos, "-"))
        GetArithmetic(pos, value);
}

// value "+"|"-" value: the value read so far becomes the left operand.
void CScriptParser::GetArithmetic(Cursor& pos, SCValue& value)
{
    auto function = std::make_shared<SCFunction>();
    function->id = m_tokens[pos++].text == "+" ? 4 : 5;
    function->arguments.resize(2);
    // The left operand must be copied before value is overwritten below. The right operand is read
    // by GetValue, which also takes in further operators, so 1 + 2 + 3 is read as 1 + (2 + 3).
    function->arguments[0] = value;
    GetValue(pos, function->arguments[1]);
    value.element = function;
    value.type = 3;
}

// Looks up the name among the slots with a positive argument count, then reads exactly that many
// arguments. CallFunction relies on this number.
void CScriptParser::GetFunction(Cursor& pos, SCValue& value)
{
    const std::string& name = Peek(pos).text;
    int id = -1;
    for (int i = 0; i < static_cast<int>(sizeof(kFunctions) / sizeof(kFunctions[0])); ++i)
        if (kArgumentCounts[i] > 0 && name == kFunctions[i])
            id = i;
    if (id < 0)
        Unexpected(pos, "<function>");
    ++pos;
    Expect(pos, MVE_TOKEN_OPEN_PAREN, nullptr, "(");
    auto function = std::make_shared<SCFunction>();
    function->id = id;
    function->arguments.resize(static_cast<size_t>(kArgumentCounts[id]));
    for (size_t i = 0; i < function->arguments.size(); ++i)
    {
        GetValue(pos, function->arguments[i]);
        if (i + 1 < function->arguments.size())
            Expect(pos, MVE_TOKEN_COMMA, nullptr, ",");
    }
    Expect(pos, MVE_TOKEN_CLOSE_PAREN, nullptr, ")");
    value.element = function;
    value.type = 3;
}

void CScriptParser::GetIdentifier(Cursor& pos, ElementPtr& value)
{
    auto created = std::make_shared<SCValue>();
    value = created;
    GetIdentifier(pos, *created);
}

// Reads "alias.column" and resolves the column to its position at once, so evaluation needs no
// search by name. The alias must belong to a loop that appears earlier in the script.
void CScriptParser::GetIdentifier(Cursor& pos, SCValue& value)
{
    MV_PROFILE_SCOPE("CScriptParser::GetIdentifier");
    if (Peek(pos).kind != MVE_TOKEN_IDENTIFIER)
        Unexpected(pos, "<identifier>");
    auto identifier = std::make_shared<SCIdentifier>();
    identifier->alias = m_tokens[pos++].text;
    if (m_aliases.count(identifier->alias) == 0)
        Fail("Undeclared table alias: '%s'", identifier->alias);
    Expect(pos, MVE_TOKEN_POINT, nullptr, "'.'");
    if (Peek(pos).kind != MVE_TOKEN_IDENTIFIER)
        Unexpected(pos, "<identifier>");
    identifier->column = ResolveColumn(identifier->alias, m_tokens[pos++].text);
    value.element = identifier;
    value.type = 0;
}

int CScriptParser::ResolveColumn(const std::string& alias, const std::string& column) const
{
    // The only caller has checked the alias, so at() finds it.
    const std::string& table = m_aliases.at(alias);
    if (m_cache == nullptr || m_cache->count(table) == 0)
        Fail("System table '%s' not found", table);
    const CachedSystemTable& cached = m_cache->at(table);
    // BuildIndexes leaves upper-case names, so "name" finds "NAME". The second search, with the
    // spelling of the script, serves tables whose names were not converted.
    int position = cached.FindColumn(ScriptUpperCase(column));
    if (position < 0)
        position = cached.FindColumn(column);
    if (position < 0)
        Fail("Column '%s' of system table '%s' not found", column, table);
    return position;
}

void CScriptParser::GetConstant(Cursor& pos, ElementPtr& constant)
{
    auto created = std::make_shared<SCConstant>();
    constant = created;
    GetConstant(pos, *created);
}

void CScriptParser::GetConstant(Cursor& pos, SCConstant& constant)
{
    MV_PROFILE_SCOPE("CScriptParser::GetConstant");
    // The scanner delivers the minus sign as a separate token. It is accepted in front of a number
    // but not in front of a text or null.
    const bool negative = IsOperator(pos, "-");
    if (negative)
        ++pos;
    const MVEToken& token = Peek(pos);
    if (token.kind == MVE_TOKEN_NUMBER)
    {
        errno = 0;
        char* end = nullptr;
        const long long digits = std::strtoll(token.text.c_str(), &end, 10);
        // The sign is applied in 64 bits before the range check, so -2147483648 is accepted
        // although 2147483648 alone is refused.
        const long long value = negative ? -digits : digits;
        if (errno != 0 || *end != '\0' || value > INT32_MAX || value < INT32_MIN)
            Fail("Integer constant out of range: '%s%s'", negative ? "-" : "", token.text);
        auto number = std::make_shared<SCNumber>();
        number->value = static_cast<int32_t>(value);
        constant.element = number;
        constant.type = 2;
    }
    else if (token.kind == MVE_TOKEN_STRING && !negative)
    {
        auto text = std::make_shared<SCString>();
        text->text = token.text;
        constant.element = text;
        constant.type = 1;
    }
    else if (token.kind == MVE_TOKEN_NULL && !negative)
    {
        // A null has no element, so code that reads a constant must check the type before it
        // touches the element.
        constant.element.reset();
        constant.type = 0;
    }
    else
        Unexpected(pos, "<constant>");
    ++pos;
}
