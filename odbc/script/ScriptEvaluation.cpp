// Running a prepared script over the cached system tables into the result table.
#include "ScriptParser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "CRegex.h"
#include "MVDBModule.h"
#include "MVEException.h"

namespace
{
const char* const kSource = "MVDBScriptParser";
// Null travels through the evaluation as this text, so a cell that holds exactly these letters is
// treated as null by literal comparisons and by sorting.
const std::string kNull = "NULL";

int32_t Saturate(int64_t value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Accepts form feed and vertical tab as well, which TrimText does not strip.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// "<" and ">" swap, "<=" and ">=" swap; "=" and "<>" stay.
std::string Mirror(const std::string& op)
{
    if (op == "<")
        return ">";
    if (op == ">")
        return "<";
    if (op == "<=")
        return ">=";
    if (op == ">=")
        return "<=";
    return op;
}

// The operator applied to a three-way comparison result.
bool Holds(int order, const std::string& op)
{
    if (op == "=")
        return order == 0;
    if (op == "<>")
        return order != 0;
    if (op == "<")
        return order < 0;
    if (op == "<=")
        return order <= 0;
    if (op == ">")
        return order > 0;
    if (op == ">=")
        return order >= 0;
    return false;
}

int ByteOrder(const std::string& a, const std::string& b)
{
    const int order = a.compare(b); // char_traits<char>::compare orders as unsigned bytes
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int NumberOrder(int64_t a, int64_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Sort rank of a cell: "NULL" first, then integer texts, then other texts.
int Rank(const std::string& cell)
{
    if (cell == kNull)
        return 0;
    return CScriptParser::IsInteger(cell) ? 1 : 2;
}
} // namespace

// Reads an integer from the start of the text: leading blanks, one optional sign, then digits up
// to the first other character. It does not fail: "12ab" gives 12, while "NULL" and an empty text
// give 0.
int32_t CScriptParser::TextToInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Holding the value at 2147483648 keeps a long run of digits from overflowing. That is one
        // more than INT32_MAX, so "-2147483648" still comes out exact, while the positive case is
        // cut by Saturate.
        if (value > static_cast<int64_t>(INT32_MAX) + 1)
            value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    return Saturate(negative ? -value : value);
}

// Takes 64 bits so that sums and differences of two 32-bit numbers print without wrapping.
std::string CScriptParser::IntToText(int64_t value)
{
    return std::to_string(value);
}

// The whole text must be an integer, with blanks allowed in front but not behind: " -7" passes, "7
// " and "-" do not. The size of the number is not checked.
bool CScriptParser::IsInteger(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    return i > digits && i == text.size();
}

std::string CScriptParser::TrimText(const std::string& text)
{
    const char* const blanks = " \n\r\t";
    const size_t first = text.find_first_not_of(blanks);
    // A text of blanks has no first character to keep, and substr would throw if given npos as its
    // start.
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string CScriptParser::HexText(const std::string& text)
{
    std::string hex;
    char digits[16];
    for (char c : text)
    {
        // The sign extension shows in the result: byte E9 becomes "FFFFFFE9", while a newline
        // becomes "A" without a leading zero. Eight digits and the terminator fit the buffer.
        const int32_t widened = static_cast<signed char>(c);
        std::snprintf(digits, sizeof(digits), "%X", static_cast<unsigned>(widened));
        hex += digits;
    }
    return hex;
}

std::string CScriptParser::RoundText(const std::string& text)
{
    // A text that does not start with a number gives 0. NaN needs its own test because it fails
    // both range checks below.
    const double value = std::strtod(text.c_str(), nullptr);
    if (std::isnan(value))
        return "0";
    if (value >= 2147483647.0)
        return IntToText(INT32_MAX);
    if (value <= -2147483648.0)
        return IntToText(INT32_MIN);
    // The cast drops the fraction, so "2.9" gives "2" and "-2.9" gives "-2". The range checks come
    // first because casting a double that does not fit is undefined.
    return IntToText(static_cast<int32_t>(value));
}

std::string CScriptParser::ModText(const std::string& a, const std::string& b)
{
    const int32_t dividend = TextToInt(a);
    const int32_t divisor = TextToInt(b);
    // Both refused cases are undefined for the % operator in C++: a zero divisor, and INT32_MIN
    // with -1, whose quotient does not fit. Otherwise the remainder takes the sign of the
    // dividend, so mod(-7, 3) is -1.
    if (divisor == 0)
        Mve::ThrowMVException(-993, kSource, __LINE__, "mod(%d, 0): division by zero", dividend);
    if (divisor == -1 && dividend == INT32_MIN)
        Mve::ThrowMVException(-993, kSource, __LINE__, "mod(%d, -1): quotient out of range", dividend);
    return IntToText(dividend % divisor);
}

// Runs the top-level loops in script order, appends their rows to the result, closes the last row
// and sorts. The parsed script is cleared on success and on failure alike, so each run needs its
// own Prepare. After a failure the result may hold the rows finished so far.
bool CScriptParser::Execute(CachedSystemTable* result)
{
    MV_PROFILE_SCOPE("CScriptParser::Execute");
    m_result = result;
    if (m_result == nullptr)
    {
        Clear();
        return false;
    }
    bool ok = true;
    try
    {
        m_depth = 0;
        // The cast relies on Prepare, which puts nothing but foreach statements at the top level.
        for (const SCStatement& statement : m_script)
            Foreach(static_cast<const SCForeach&>(*statement.element), true);
        // An empty row means that no output statement ran, so the result gets its column names and
        // no rows. Otherwise the last row is still open, because Output closes a row only when a
        // column comes round again.
        if (m_outputRow.empty())
            m_result->columnNames = m_outputNames;
        else
            CloseOutputRow();
        OrderRows();
    }
    catch (Mve::MVException* raw)
    {
        const Mve::MVExceptionPtr error(raw);
        LogPrintF("\n\nCScriptParser::Execute failed for query: '%s'\n\n", m_query.c_str());
        ok = false;
    }
    catch (...)
    {
        LogPrintF("\n\nCScriptParser::Execute failed for query: '%s'\n\n", m_query.c_str());
        ok = false;
    }
    Clear();
    return ok;
}

void CScriptParser::Clear()
{
    MV_PROFILE_SCOPE("CScriptParser::Clear");
    m_aliases.clear();
    // These are pointers into the rows of the cached tables, so they must not be used once the
    // tables change.
    m_currentRows.clear();
    m_keys.clear();
    m_outputRow.clear();
    m_outputSet.clear();
    m_script.clear();
    m_orderNames.clear();
    m_outputNames.clear();
}

// Works in two modes. With runBodies it runs the body for each matching row and returns true.
// Without it, it answers an "exists" test: true at the first matching row, false when there is
// none.
bool CScriptParser::Foreach(const SCForeach& loop, bool runBodies)
{
    MV_PROFILE_SCOPE("CScriptParser::Foreach");
    Depth depth(m_depth);
    const CachedSystemTable* table = nullptr;
    const auto alias = m_aliases.find(loop.alias);
    if (alias != m_aliases.end() && m_cache != nullptr)
    {
        const auto found = m_cache->find(alias->second);
        if (found != m_cache->end())
            table = &found->second;
    }
    // A table that is not in the cache counts as empty: no body runs, and "exists" is false.
    if (table == nullptr)
        return runBodies;
    // The candidates are fixed on entry: a keyed loop takes its key value once.
    std::vector<size_t> candidates;
    const auto key = m_keys.find(loop.alias);
    if (key != m_keys.end())
    {
        // The key value is evaluated before this loop moves to a row, so it can refer to the
        // current row of an outer loop.
        const std::string wanted = Value(key->second.value);
        // The index matches the exact text, so key value "7" does not find "07". Without an index
        // on the column the loop visits no rows, so key columns must be among those passed to
        // BuildIndexes.
        const auto index = table->indexes.find(key->second.column);
        if (index != table->indexes.end())
        {
            const auto range = index->second.equal_range(wanted);
            for (auto it = range.first; it != range.second; ++it)
                candidates.push_back(it->second);
        }
    }
    else
    {
        candidates.resize(table->rows.size());
        for (size_t i = 0; i < candidates.size(); ++i)
            candidates[i] = i;
    }
    for (size_t row : candidates)
    {
        // The current row must be set before the conditions are checked, since they read their
        // cells through it. It stays set to the last row visited after the loop ends.
        m_currentRows[loop.alias] = &table->rows[row];
        if (!CheckConditions(loop.where))
            continue;
        if (!runBodies)
            return true;
        Body(loop.body);
    }
    return runBodies;
}

// The kind numbers are those the parser stores in GetForeachStatement, GetCase, GetOutput and
// GetReturn, and each decides which type the element is cast to. The two sides must be changed
// together.
void CScriptParser::Body(const std::vector<SCStatement>& statements)
{
    MV_PROFILE_SCOPE("CScriptParser::Body");
    for (const SCStatement& statement : statements)
    {
        switch (statement.kind)
        {
        case 0:
            Foreach(static_cast<const SCForeach&>(*statement.element), true);
            break;
        case 1:
            Case(static_cast<const SCCase&>(*statement.element));
            break;
        case 2:
            Output(static_cast<const SCOutput&>(*statement.element));
            break;
        case 4:
            Return(static_cast<const SCValue&>(*statement.element));
            break;
        default:
            break;
        }
    }
}

// Runs the body of the first branch that applies, or the else body, which may be empty. The
// operand is evaluated once, before the branches are tried.
void CScriptParser::Case(const SCCase& caseElement)
{
    MV_PROFILE_SCOPE("CScriptParser::Case");
    Depth depth(m_depth);
    const bool withOperand = caseElement.operand.element != nullptr;
    const std::string operand = withOperand ? Value(caseElement.operand) : std::string();
    for (const SCWhen& branch : caseElement.branches)
    {
        // With an operand the match is plain text equality: literal 7 matches "7" but not "07",
        // and literal null matches a null cell.
        const bool taken = branch.kind == 0
                               ? Constant(static_cast<const SCConstant&>(*branch.element)) == operand
                               : CheckConditions(static_cast<const SCConditions&>(*branch.element));
        if (taken)
        {
            Body(branch.body);
            return;
        }
    }
    Body(caseElement.elseBody);
}

// Builds result rows column by column. Writing a column that is already set ends the row and
// starts the next: with columns A and B, the outputs A=1, B=2, A=3 give the rows (1, 2) and (3,
// NULL).
void CScriptParser::Output(const SCOutput& output)
{
    MV_PROFILE_SCOPE("CScriptParser::Output");
    // Evaluated before the row is touched, because a subquery used as the value may contain output
    // statements of its own.
    std::string value = Value(output.value);
    if (m_outputRow.empty())
    {
        m_outputRow.assign(m_outputNames.size(), std::string());
        m_outputSet.assign(m_outputNames.size(), false);
        m_result->columnNames = m_outputNames;
    }
    const size_t i = static_cast<size_t>(std::find(m_outputNames.begin(), m_outputNames.end(), output.name) -
                                         m_outputNames.begin());
    if (i >= m_outputRow.size())
        return;
    if (m_outputSet[i])
    {
        CloseOutputRow();
        m_outputRow.assign(m_outputNames.size(), std::string());
        m_outputSet.assign(m_outputNames.size(), false);
    }
    m_outputRow[i] = std::move(value);
    m_outputSet[i] = true;
}

// Unset cells become "NULL" and the row joins the result.
void CScriptParser::CloseOutputRow()
{
    // Works on a copy, so the members keep their contents and the caller has to reset them before
    // starting another row.
    CachedSystemTable::Row row = m_outputRow;
    for (size_t i = 0; i < row.size(); ++i)
        if (!m_outputSet[i])
            row[i] = kNull;
    m_result->rows.push_back(std::move(row));
}

// Stores the value without ending the surrounding loops or bodies, so a later return in the same
// subquery replaces it.
void CScriptParser::Return(const SCValue& value)
{
    m_returnValue = Value(value);
}

// Evaluates the queue in postfix order with a stack of results. "a = 1 and b = 2" is queued as a,
// 1, =, b, 2, =, and: each comparison pushes one result, and "and" replaces two by one. An empty
// queue is true.
bool CScriptParser::CheckConditions(const SCConditions& conditions)
{
    MV_PROFILE_SCOPE("CScriptParser::CheckConditions");
    std::vector<bool> stack;
    const auto& queue = conditions.queue;
    for (size_t i = 0; i < queue.size(); ++i)
    {
        const SCConditionElem& entry = queue[i];
        if (entry.type == 3)
            stack.push_back(Exists(static_cast<const SCExists&>(*entry.element)));
        else if (entry.type == 1)
        {
            if (stack.size() < 2)
                Mve::ThrowMVException(-993, kSource, __LINE__, "Malformed condition");
            // Both results are already on the stack, so there is no short cut: a function that
            // fails on the right throws even when the left side decides the outcome.
            const bool right = stack.back();
            stack.pop_back();
            const bool left = stack.back();
            stack.pop_back();
            const std::string& op = static_cast<const SCString&>(*entry.element).text;
            stack.push_back(op == "and" ? (left && right) : (left || right));
        }
        else if (entry.type == 0 && i + 2 < queue.size())
        {
            const SCValue& left = static_cast<const SCValue&>(*entry.element);
            const SCConditionElem& right = queue[i + 1];
            const std::string& op = static_cast<const SCString&>(*queue[i + 2].element).text;
            // Steps over the right side and the operator. The operator entry has type 1 like "and"
            // and "or", so it would be taken for a connective if the loop met it.
            i += 2;
            if (right.type == 2)
            {
                const bool in = InSet(left, static_cast<const SCSet&>(*right.element));
                // The operator text is either "in" or "not in", as GetCondition builds it.
                stack.push_back(op == "in" ? in : !in);
            }
            else if (right.type == 4)
            {
                const bool like = Like(left, static_cast<const SCString&>(*right.element));
                stack.push_back(op == "like" ? like : !like);
            }
            else
                stack.push_back(Compare(left, static_cast<const SCValue&>(*right.element), op));
        }
        else
            Mve::ThrowMVException(-993, kSource, __LINE__, "Malformed condition");
    }
    return stack.empty() ? true : static_cast<bool>(stack.back());
}

// Literals are passed on with their type, so that integers and nulls can be compared as such.
// Other values are evaluated to text first.
bool CScriptParser::Compare(const SCValue& left, const SCValue& right, const std::string& op)
{
    MV_PROFILE_SCOPE("CScriptParser::Compare");
    const bool leftLiteral = left.type == 2;
    const bool rightLiteral = right.type == 2;
    if (leftLiteral && rightLiteral)
        return Compare(static_cast<const SCConstant&>(*left.element),
                       static_cast<const SCConstant&>(*right.element), op);
    if (leftLiteral)
        return Compare(static_cast<const SCConstant&>(*left.element), Value(right), op);
    if (rightLiteral)
        return Compare(Value(left), static_cast<const SCConstant&>(*right.element), op);
    // Two computed values compare as texts, even when both look like numbers: "10" is less than
    // "9".
    return Compare(Value(left), Value(right), op);
}

// Two literals: null is the least value; a text and an integer compare as texts.
bool CScriptParser::Compare(const SCConstant& left, const SCConstant& right, const std::string& op)
{
    MV_PROFILE_SCOPE("CScriptParser::Compare");
    if (left.type == 0 || right.type == 0)
    {
        // A null on the left is below everything, itself included, for "<".
        if (left.type == 0 && op == "<")
            return true;
        // For null and 5 the order is -1, for 5 and null it is 1, and for two nulls it is 0, so
        // "=" and "<=" hold between nulls.
        const int order = left.type == right.type ? 0 : (left.type == 0 ? -1 : 1);
        return Holds(order, op);
    }
    if (left.type == 2 && right.type == 2)
        return Holds(NumberOrder(static_cast<const SCNumber&>(*left.element).value,
                                 static_cast<const SCNumber&>(*right.element).value),
                     op);
    return Holds(ByteOrder(Constant(left), Constant(right)), op);
}

// A literal on the left of a computed text.
bool CScriptParser::Compare(const SCConstant& left, const std::string& right, const std::string& op)
{
    MV_PROFILE_SCOPE("CScriptParser::Compare");
    if (left.type == 0)
        return op == "<" || Holds(right == kNull ? 0 : -1, op);
    // A literal that is not null ranks above a null cell, so ">" and "<>" hold while "=" does not.
    if (right == kNull)
        return Holds(1, op);
    // An integer literal turns the cell into a number. Thus 7 equals "07" and "7ab", and 0 equals
    // a text that does not start with a number.
    if (left.type == 2)
        return Holds(NumberOrder(static_cast<const SCNumber&>(*left.element).value, TextToInt(right)), op);
    return Holds(ByteOrder(static_cast<const SCString&>(*left.element).text, right), op);
}

bool CScriptParser::Compare(const std::string& left, const std::string& right, const std::string& op)
{
    MV_PROFILE_SCOPE("CScriptParser::Compare");
    return Holds(ByteOrder(left, right), op);
}

bool CScriptParser::Compare(const std::string& left, const SCConstant& right, const std::string& op)
{
    MV_PROFILE_SCOPE("CScriptParser::Compare");
    // The operands change places, so the operator must be mirrored: cell <= 5 becomes 5 >= cell.
    return Compare(right, left, Mirror(op));
}

// A literal is compared with the items by type, while a computed value is evaluated once and then
// compared as text or number, depending on the item. An empty set contains nothing.
bool CScriptParser::InSet(const SCValue& value, const SCSet& set)
{
    MV_PROFILE_SCOPE("CScriptParser::InSet");
    if (value.type == 2)
    {
        const auto& constant = static_cast<const SCConstant&>(*value.element);
        for (const SCConstant& item : set.items)
            if (Compare(constant, item, "="))
                return true;
        return false;
    }
    const std::string text = Value(value);
    for (const SCConstant& item : set.items)
        if (Compare(item, text, "="))
            return true;
    return false;
}

// Runs the loop without bodies, so the search stops at the first matching row.
bool CScriptParser::Exists(const SCExists& exists)
{
    MV_PROFILE_SCOPE("CScriptParser::Exists");
    return Foreach(static_cast<const SCForeach&>(*exists.statement.element), false);
}

// The pattern is a regular expression searched for anywhere in the text; an invalid one matches nothing.
bool CScriptParser::Like(const SCValue& value, const SCString& pattern)
{
    // A null value is searched as the text "NULL".
    const std::string text = Value(value);
    CRegex regex(pattern.text);
    return regex.Match(text);
}

// Turns a value of each kind into text: 0 is a column, 1 a column with a mask, 2 a literal, 3 a
// function and 4 a subquery. Nested values come back here, and the depth guard bounds that
// recursion.
std::string CScriptParser::Value(const SCValue& value)
{
    MV_PROFILE_SCOPE("CScriptParser::Value");
    Depth depth(m_depth);
    switch (value.type)
    {
    case 0:
    case 1:
    {
        const auto& identifier = static_cast<const SCIdentifier&>(*value.element);
        const auto current = m_currentRows.find(identifier.alias);
        // An alias whose loop has visited no row has no cell yet.
        if (current == m_currentRows.end() ||
            static_cast<size_t>(identifier.column) >= current->second->size())
            return value.type == 0 ? kNull : IntToText(TextToInt(kNull) & identifier.mask);
        const std::string& cell = (*current->second)[static_cast<size_t>(identifier.column)];
        // With a mask the cell is read as an integer first: "6" with mask 0x2 gives "2", and a
        // cell without a number gives "0".
        return value.type == 0 ? cell : IntToText(TextToInt(cell) & identifier.mask);
    }
    case 2:
        return Constant(static_cast<const SCConstant&>(*value.element));
    case 3:
        return CallFunction(static_cast<const SCFunction&>(*value.element));
    case 4:
        Foreach(static_cast<const SCForeach&>(*value.element), true);
        return m_returnValue;
    default:
        return kNull;
    }
}

std::string CScriptParser::Constant(const SCConstant& constant)
{
    MV_PROFILE_SCOPE("CScriptParser::Constant");
    switch (constant.type)
    {
    case 1:
        return static_cast<const SCString&>(*constant.element).text;
    case 2:
        return IntToText(static_cast<const SCNumber&>(*constant.element).value);
    default:
        return kNull;
    }
}

// The ids are positions in the parser's kFunctions table, plus 4 and 5, which GetArithmetic
// assigns to "+" and "-". The parser has already fixed the number of arguments for each id.
std::string CScriptParser::CallFunction(const SCFunction& function)
{
    const auto& args = function.arguments;
    switch (function.id)
    {
    case 0:
        return TrimText(Value(args.at(0)));
    case 1:
        // The length counts bytes, not characters.
        return IntToText(static_cast<int64_t>(Value(args.at(0)).size()));
    case 2:
    {
        const std::string text = Value(args.at(0));
        const int64_t start = TextToInt(Value(args.at(1)));
        const int64_t count = TextToInt(Value(args.at(2)));
        // Positions start at 1, and one past the end is allowed and gives an empty text: for "abc"
        // the start may be 1 to 4.
        if (start < 1 || start > static_cast<int64_t>(text.size()) + 1)
            Mve::ThrowMVException(-993, kSource, __LINE__, "substr start %lld outside the text",
                                  static_cast<long long>(start));
        // A negative count takes the rest of the text, and substr cuts a count that is too large.
        return count < 0 ? text.substr(static_cast<size_t>(start - 1))
                         : text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
    }
    case 4:
        return Add(args.at(0), args.at(1));
    case 5:
        return Subtract(args.at(0), args.at(1));
    case 6:
        return HexText(Value(args.at(0)));
    case 7:
        return ModText(Value(args.at(0)), Value(args.at(1)));
    case 8:
        return RoundText(Value(args.at(0)));
    default:
        Mve::ThrowMVException(-993, kSource, __LINE__, "Unknown function %d", function.id);
    }
}

// A text literal or a computed value on the left concatenates; an integer or null literal adds.
std::string CScriptParser::Add(const SCValue& left, const SCValue& right)
{
    // So 1 + 2 gives "3" and null + 2 gives "2", but a cell holding "1" plus 2 gives "12".
    const bool numeric = left.type == 2 && static_cast<const SCConstant&>(*left.element).type != 1;
    const std::string a = Value(left);
    const std::string b = Value(right);
    if (!numeric)
        return a + b;
    return IntToText(static_cast<int64_t>(TextToInt(a)) + TextToInt(b));
}

std::string CScriptParser::Subtract(const SCValue& left, const SCValue& right)
{
    // Both sides are read as integers whatever their kind, and the 64-bit difference cannot
    // overflow.
    return IntToText(static_cast<int64_t>(TextToInt(Value(left))) - TextToInt(Value(right)));
}

// Sorts in ascending order by the named columns, the first name counting most. Rows that tie on
// all of them keep the order in which they were output.
void CScriptParser::OrderRows()
{
    if (m_orderNames.empty() || m_result->rows.empty())
        return;
    std::vector<size_t> positions;
    for (const std::string& name : m_orderNames)
    {
        const auto found = std::find(m_result->columnNames.begin(), m_result->columnNames.end(), name);
        // The name must match an output name exactly, including its case. If no name is left, the
        // comparison finds no differences and the rows stay as they are.
        if (found == m_result->columnNames.end())
        {
            LogTraceF("\nCScriptParser: order column '%s' is not an output column; ignored.", name.c_str());
            continue;
        }
        positions.push_back(static_cast<size_t>(found - m_result->columnNames.begin()));
    }
    // Rows shorter than the position read as null. Both choices are lasting strings, so returning
    // a reference is valid.
    auto cell = [](const CachedSystemTable::Row& row, size_t i) -> const std::string&
    { return i < row.size() ? row[i] : kNull; };
    std::stable_sort(m_result->rows.begin(), m_result->rows.end(),
                     [&](const CachedSystemTable::Row& a, const CachedSystemTable::Row& b)
                     {
                         for (size_t position : positions)
                         {
                             const std::string& x = cell(a, position);
                             const std::string& y = cell(b, position);
                             if (x == y)
                                 continue;
                             const int rankX = Rank(x);
                             const int rankY = Rank(y);
                             // Ranking first keeps the order consistent for mixed columns: "10",
                             // "abc", "NULL", "9" sort as "NULL", "9", "10", "abc".
                             if (rankX != rankY)
                                 return rankX < rankY;
                             if (rankX == 1)
                             {
                                 // Numbers that are equal but written differently, such as "7" and
                                 // "07", fall through to the byte order.
                                 const int order = NumberOrder(TextToInt(x), TextToInt(y));
                                 if (order != 0)
                                     return order < 0;
                             }
                             return ByteOrder(x, y) < 0;
                         }
                         return false;
                     });
}
