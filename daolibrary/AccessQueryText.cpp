// Rebuilds a stored Access query from its MSysQueries rows. Attributes: 1 kind (and the target of
// a make-table or append query), 2 parameters, 3 select options, 4 remote database, 5 sources,
// 6 fields, 7 joins, 8 WHERE, 9 GROUP BY, 10 HAVING, 11 ORDER BY.
#include "AccessQueryText.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace
{

// Turns the rows of one stored query into SQL text, a parameter list and the fields it returns.
// The builder sorts the rows, picks out the kind, options, target and sources, and then composes
// the clauses in an order that depends on the kind. Field names and types come from a separate
// pass over the same rows, which asks the caller's lookup about each source. Small scanners that
// respect quotes, brackets and parentheses serve the union parts, which are stored as plain SQL
// text and not as separate rows. Lines end in a carriage return and line feed throughout.
const char* const kBreak = "\r\n";

// Bits of the flag in the attribute 3 row, which can be combined: 18 is 16 + 2, a DISTINCT query
// with TOP.
enum SelectOption
{
    SelectAll = 1,
    SelectDistinct = 2,
    SelectOwnerAccess = 4,
    SelectDistinctRow = 8,
    SelectTop = 16,
    SelectPercent = 32
};

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool SameName(const std::string& a, const std::string& b)
{
    return Upper(a) == Upper(b);
}

// Bytes from 0x80 up count as part of a name, so accented and multi-byte letters do not split one.
bool IsNameByte(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

// Words that would be read as syntax when they stand bare as a name. The comparison ignores case,
// so the list must stay in upper case.
bool IsReserved(const std::string& name)
{
    static const char* const words[] = {
        "AND",   "AS",     "BETWEEN", "BY",    "COLUMN",  "DATE",      "DAY",        "DELETE", "DISTINCT",
        "FROM",  "GROUP",  "HAVING",  "IN",    "INDEX",   "INSERT",    "INTO",       "IS",     "JOIN",
        "KEY",   "LEVEL",  "LIKE",    "MONTH", "NAME",    "NOT",       "NULL",       "ON",     "OR",
        "ORDER", "PIVOT",  "SELECT",  "SET",   "TABLE",   "TIME",      "TOP",        "UNION",  "UPDATE",
        "VALUE", "VALUES", "WHERE",   "YEAR",  "PERCENT", "TRANSFORM", "PARAMETERS", "USER",   "PASSWORD"};
    const std::string upper = Upper(name);
    for (const char* word : words)
        if (upper == word)
            return true;
    return false;
}

// Tells whether a name can stand without brackets. "2020Sales" fails on its leading digit, "Unit
// Price" on the space and "Order" as a reserved word.
bool IsPlainName(const std::string& name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!IsNameByte(static_cast<unsigned char>(c)))
            return false;
    return !IsReserved(name);
}

// "a.[b c].d" into its parts without brackets; false when text is not such a reference.
bool SplitReference(const std::string& text, std::vector<std::string>& parts)
{
    parts.clear();
    size_t i = 0;
    while (i < text.size())
    {
        std::string part;
        if (text[i] == '[')
        {
            // Everything up to the closing bracket belongs to the part, dots included, so
            // "[a.b].c" gives "a.b" and "c".
            const size_t close = text.find(']', i + 1);
            if (close == std::string::npos)
                return false;
            part = text.substr(i + 1, close - i - 1);
            i = close + 1;
        }
        else if (text[i] == '*')
        {
            part = "*";
            ++i;
        }
        else
        {
            const size_t start = i;
            while (i < text.size() && IsNameByte(static_cast<unsigned char>(text[i])))
                ++i;
            // No name byte here means an operator, quote, space or parenthesis, so the text is an
            // expression and not a reference.
            if (i == start)
                return false;
            part = text.substr(start, i - start);
        }
        parts.push_back(part);
        if (i == text.size())
            break;
        if (text[i] != '.' && text[i] != '!')
            return false;
        ++i;
        // A separator must be followed by another part, so "a." is refused.
        if (i == text.size())
            return false;
    }
    // One or two parts are accepted. "t.*" passes, while a lone "*" does not, because callers take
    // the part before the star as the table.
    return !parts.empty() && parts.size() <= 2 && (parts.size() == 2 || parts[0] != "*");
}

// The separator depends on whether text has been written yet, so empty items at the front leave no
// separator behind.
std::string Join(const std::vector<std::string>& items, const char* separator)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : separator) + item;
    return text;
}

std::string TrimRight(const std::string& text)
{
    const size_t end = text.find_last_not_of(" \t\r\n");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Testing the line feed alone covers both "\r\n" and a bare "\n".
bool EndsWithBreak(const std::string& text)
{
    return !text.empty() && text.back() == '\n';
}

// Splits at top-level commas, outside quotes, brackets and parentheses.
std::vector<std::string> SplitTopLevel(const std::string& text)
{
    std::vector<std::string> items;
    int depth = 0;
    // Holds the character that ends the current quoted stretch, which for "[" is "]". A doubled
    // quote closes and reopens at once, so "it''s" needs no special case.
    char quote = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[')
            quote = ']';
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ',' && depth == 0)
        {
            items.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last item has no comma after it. Empty text therefore gives one empty item, which the
    // caller has to skip. For "a, f(b, c), [d,e]" the result is "a", "f(b, c)" and "[d,e]".
    items.push_back(text.substr(start));
    for (std::string& item : items)
    {
        const size_t first = item.find_first_not_of(" \t\r\n");
        item = first == std::string::npos ? std::string() : TrimRight(item.substr(first));
    }
    return items;
}

// Position of a keyword at top level (a whole word), or npos.
size_t FindTopLevelWord(const std::string& text, const std::string& word, size_t from = 0)
{
    int depth = 0;
    char quote = 0;
    // Upper works byte by byte, so positions in this copy are also positions in text. The word
    // itself must be passed in upper case.
    const std::string upper = Upper(text);
    // The scan starts at 0 even when from is larger, because the quote and depth state at from
    // depends on everything before it.
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[')
            quote = ']';
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (depth == 0 && i >= from && upper.compare(i, word.size(), word) == 0 &&
                 (i == 0 || !IsNameByte(static_cast<unsigned char>(text[i - 1]))) &&
                 (i + word.size() == text.size() ||
                  !IsNameByte(static_cast<unsigned char>(text[i + word.size()]))))
            return i;
    }
    return std::string::npos;
}

// One entry of the FROM clause. Key gives the name by which the rest of the query refers to it,
// while lookups need the real name.
struct Source
{
    std::string name;  // table or query
    std::string alias; // empty when none
    std::string Key() const { return alias.empty() ? name : alias; }
};

// A piece of the FROM clause under construction: first a single source, later a whole join. The
// keys collect the names and aliases of every source merged into it, so a later join can find it
// by any of them.
struct FromItem
{
    std::string text;
    std::vector<std::string> keys;
    bool joined = false;
};

// Builds one query from its rows. It holds the lookup by reference, so it must not outlive the
// function object it was given.
class QueryBuilder
{
public:
    QueryBuilder(std::vector<AccessQueryRow> rows, const AccessFieldLookup& lookup) : m_lookup(lookup)
    {
        // Groups the rows by attribute and orders each group by its key bytes. The sort is stable,
        // so rows with equal keys stay in the order they were read.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const AccessQueryRow& a, const AccessQueryRow& b) {
                             return a.attribute < b.attribute ||
                                    (a.attribute == b.attribute && a.order < b.order);
                         });
        m_rows = std::move(rows);
        // Of the attribute 5 rows only those without an expression are sources. Those with one are
        // the parts of a union and are read by UnionText and UnionFields.
        for (const AccessQueryRow& row : m_rows)
        {
            if (row.attribute == 1)
            {
                m_kind = row.flag;
                m_target = row.name1;
            }
            else if (row.attribute == 3)
            {
                m_options = row.flag;
                m_top = row.name1;
            }
            else if (row.attribute == 5 && row.expression.empty())
                m_sources.push_back({row.name1, row.name2});
        }
    }

    // Kind 0, which remains when no attribute 1 row exists, is treated as a select. Kinds outside
    // the two tests below return no field list.
    AccessQueryDef Build()
    {
        AccessQueryDef def;
        for (const AccessQueryRow& row : Rows(2))
            def.parameters.push_back({row.name1, row.flag});
        def.sql = ParametersClause() + Body();
        if (m_kind == AccessUnion)
            def.fields = UnionFields();
        else if (m_kind == AccessSelect || m_kind == AccessMakeTable || m_kind == AccessCrosstab ||
                 m_kind == 0)
            def.fields = SelectFields();
        return def;
    }

private:
    // Returns copies in sorted order, which is the order in which the clauses list their items.
    std::vector<AccessQueryRow> Rows(int attribute) const
    {
        std::vector<AccessQueryRow> found;
        for (const AccessQueryRow& row : m_rows)
            if (row.attribute == attribute)
                found.push_back(row);
        return found;
    }

    std::vector<std::string> Expressions(int attribute) const
    {
        std::vector<std::string> items;
        for (const AccessQueryRow& row : Rows(attribute))
            items.push_back(row.expression);
        return items;
    }

    // Brackets each part of a parameter name between exclamation marks, so "Forms!Main!Id" of type
    // 4 becomes "[Forms]![Main]![Id] Long". Parts that already begin with a bracket are kept as
    // they are.
    std::string ParametersClause() const
    {
        std::vector<std::string> items;
        for (const AccessQueryRow& row : Rows(2))
        {
            std::string name;
            size_t start = 0;
            for (;;)
            {
                const size_t bang = row.name1.find('!', start);
                // With no further "!" bang is npos, the length becomes huge and substr takes the
                // rest of the name.
                const std::string part = row.name1.substr(start, bang - start);
                name += (start == 0 ? "" : "!") +
                        (part.size() > 1 && part.front() == '[' ? part : "[" + part + "]");
                if (bang == std::string::npos)
                    break;
                start = bang + 1;
            }
            items.push_back(name + " " + AccessParameterTypeWord(row.flag));
        }
        return items.empty() ? std::string() : "PARAMETERS " + Join(items, ", ") + ";" + kBreak;
    }

    // Each word brings its own trailing space, so the list can follow directly. Options 50 (2 + 16
    // + 32) with a count of 5 give "SELECT DISTINCT TOP 5 PERCENT ".
    std::string SelectHead() const
    {
        std::string head = "SELECT ";
        if (m_options & SelectDistinct)
            head += "DISTINCT ";
        if (m_options & SelectDistinctRow)
            head += "DISTINCTROW ";
        // TOP needs its number, so the bit alone without a stored count writes nothing.
        if ((m_options & SelectTop) && !m_top.empty())
            head += "TOP " + m_top + ((m_options & SelectPercent) ? " PERCENT " : " ");
        return head;
    }

    // The expression "Price*2" with name1 "Total" becomes "Price*2 AS Total". Without a name the
    // expression stands alone.
    static std::string FieldText(const AccessQueryRow& row)
    {
        return row.name1.empty() ? row.expression : row.expression + " AS " + AccessQuoteName(row.name1);
    }

    // With crosstabRows set only the row headings, flag 2, are listed. The values and the pivot
    // column have clauses of their own.
    std::string SelectList(bool crosstabRows) const
    {
        std::vector<std::string> items;
        if ((m_options & SelectAll) && m_kind != AccessUnion)
            items.push_back("*");
        for (const AccessQueryRow& row : Rows(6))
            if (!crosstabRows || row.flag == 2)
                items.push_back(FieldText(row));
        return Join(items, ", ");
    }

    // Starts with one item for each source and lets each join row fold two items into one. Sources
    // A, B and C with joins A-B and B-C end as "(A INNER JOIN B ON x) INNER JOIN C ON y". Items
    // that no join touches stay separated by commas.
    std::string FromClause() const
    {
        std::vector<FromItem> items;
        for (const Source& source : m_sources)
        {
            FromItem item;
            item.text = AccessQuoteName(source.name);
            if (!source.alias.empty())
                item.text += " AS " + AccessQuoteName(source.alias);
            item.keys = {source.name, source.alias};
            items.push_back(item);
        }
        for (const AccessQueryRow& row : Rows(7))
        {
            const int left = FindItem(items, row.name1);
            const int right = FindItem(items, row.name2);
            // A join row whose side matches no listed source adds nothing to the clause.
            if (left < 0 || right < 0)
                continue;
            // Both sides are already in one item, as when two tables are joined on two columns.
            // The extra condition is appended to the end of that item's text, where the last ON
            // clause stands.
            if (left == right)
            {
                items[left].text += " AND " + row.expression;
                continue;
            }
            const char* word = row.flag == 2   ? " LEFT JOIN "
                               : row.flag == 3 ? " RIGHT JOIN "
                                               : " INNER JOIN ";
            // Built apart from the list, because both operands are still read from it. The left
            // side of the row stays on the left in the text, which decides the meaning of LEFT and
            // RIGHT JOIN.
            FromItem merged;
            merged.text = Operand(items[left]) + word + Operand(items[right]) + " ON " + row.expression;
            merged.keys = items[left].keys;
            merged.keys.insert(merged.keys.end(), items[right].keys.begin(), items[right].keys.end());
            merged.joined = true;
            // The result takes the lower position and the higher one is erased, so the erase
            // cannot shift the item just stored.
            const int keep = std::min(left, right);
            const int drop = std::max(left, right);
            items[keep] = merged;
            items.erase(items.begin() + drop);
        }
        std::vector<std::string> texts;
        for (const FromItem& item : items)
            texts.push_back(item.text);
        std::string from = Join(texts, ", ");
        // A remote database becomes an IN clause after all the sources. Apostrophes in the path
        // are doubled, since the path stands in single quotes.
        for (const AccessQueryRow& row : Rows(4))
            if (!row.name1.empty())
            {
                std::string path;
                for (char c : row.name1)
                    path += c == '\'' ? std::string("''") : std::string(1, c);
                from += " IN '" + path + "'";
            }
        return from;
    }

    // Matches names and aliases without regard to case and returns the first hit, or -1. Empty
    // keys are skipped because a source without an alias stores an empty one.
    static int FindItem(const std::vector<FromItem>& items, const std::string& key)
    {
        for (size_t i = 0; i < items.size(); ++i)
            for (const std::string& k : items[i].keys)
                if (!k.empty() && SameName(k, key))
                    return static_cast<int>(i);
        return -1;
    }

    // Only a join needs parentheses when it becomes part of another join. A single source is used
    // bare.
    static std::string Operand(const FromItem& item)
    {
        return item.joined ? "(" + item.text + ")" : item.text;
    }

    // Adds the clauses in the order SQL requires, each with its own leading line break, so an
    // absent clause leaves no blank line.
    std::string Tail(bool crosstab) const
    {
        std::string text;
        const std::vector<std::string> where = Expressions(8);
        if (!where.empty())
            text += kBreak + std::string("WHERE ") + Join(where, " AND ");
        std::vector<std::string> groups;
        // In a crosstab the grouping row with flag 1 is left out. On field rows the same flag
        // marks the pivot expression, which goes into the PIVOT clause.
        for (const AccessQueryRow& row : Rows(9))
            if (!crosstab || row.flag != 1)
                groups.push_back(row.expression);
        if (!groups.empty())
            text += kBreak + std::string("GROUP BY ") + Join(groups, ", ");
        const std::vector<std::string> having = Expressions(10);
        if (!having.empty())
            text += kBreak + std::string("HAVING ") + Join(having, " AND ");
        text += OrderBy();
        return text;
    }

    // Gives an empty string when there are no order rows, so callers can append the result as it
    // is. Only "D", in either case, means descending.
    std::string OrderBy() const
    {
        std::vector<std::string> items;
        for (const AccessQueryRow& row : Rows(11))
            items.push_back(row.expression + (Upper(row.name1) == "D" ? " DESC" : ""));
        return items.empty() ? std::string() : kBreak + std::string("ORDER BY ") + Join(items, ", ");
    }

    // Chooses the clause order by kind. Unions, DDL and pass-through queries return from inside
    // the switch, so the shared ending below does not apply to them.
    std::string Body() const
    {
        std::string text;
        switch (m_kind)
        {
        case AccessUnion:
            return UnionText();
        case AccessDdl:
        case AccessPassThrough:
            // These kinds store their statement whole in the expression of an attribute 0 or 1
            // row. The first one that is not empty is used, and without one the text is empty.
            for (const AccessQueryRow& row : m_rows)
                if ((row.attribute == 0 || row.attribute == 1) && !row.expression.empty())
                    return TrimRight(row.expression) + ";" + kBreak;
            return std::string();
        case AccessCrosstab:
        {
            // The field flags sort the columns: 0 is a value for TRANSFORM, 1 the pivot and 2 a
            // row heading. A query can come out as TRANSFORM Sum(Qty), SELECT Region, FROM Sales,
            // GROUP BY Region, PIVOT Quarter, each on its own line.
            std::vector<std::string> values;
            std::string pivot;
            for (const AccessQueryRow& row : Rows(6))
                if (row.flag == 0)
                    values.push_back(FieldText(row));
                else if (row.flag == 1)
                    pivot = row.expression;
            text = "TRANSFORM " + Join(values, ", ") + kBreak + SelectHead() + SelectList(true) + kBreak +
                   "FROM " + FromClause() + Tail(true);
            if (!pivot.empty())
                text += kBreak + std::string("PIVOT ") + pivot;
            break;
        }
        case AccessAppend:
        {
            std::vector<std::string> columns;
            std::vector<std::string> values;
            for (const AccessQueryRow& row : Rows(6))
            {
                values.push_back(row.expression);
                if (!row.name1.empty())
                    columns.push_back(row.name1);
            }
            text = "INSERT INTO " + AccessQuoteName(m_target);
            // The column list is written only when every value has a target name. Three values
            // with two names would make a list that does not match the SELECT, so it is left out
            // entirely.
            if (columns.size() == values.size() && !columns.empty())
                text += " ( " + Join(columns, ", ") + " )";
            text +=
                kBreak + SelectHead() + Join(values, ", ") + kBreak + "FROM " + FromClause() + Tail(false);
            break;
        }
        case AccessUpdate:
        {
            // Here name1 is the column to set and the expression its new value. The source clause
            // comes straight after UPDATE, so joined tables can be updated too.
            std::vector<std::string> sets;
            for (const AccessQueryRow& row : Rows(6))
                sets.push_back(row.name1 + " = " + row.expression);
            text = "UPDATE " + FromClause() + kBreak + "SET " + Join(sets, ", ");
            const std::vector<std::string> where = Expressions(8);
            if (!where.empty())
                text += kBreak + std::string("WHERE ") + Join(where, " AND ");
            break;
        }
        case AccessDelete:
            text = "DELETE " + SelectList(false) + kBreak + "FROM " + FromClause() + Tail(false);
            break;
        default:
            // Plain selects, make-table queries and kind 0 meet here, and so does a kind with no
            // case of its own. Only a make-table query with a target gets INTO, between the field
            // list and FROM.
            text = SelectHead() + SelectList(false);
            if (m_kind == AccessMakeTable && !m_target.empty())
                text += " INTO " + AccessQuoteName(m_target);
            text += kBreak + std::string("FROM ") + FromClause() + Tail(false);
            break;
        }
        // This option has to be the last clause of the statement, so it is added after the switch
        // and before the semicolon.
        if (m_options & SelectOwnerAccess)
            text += kBreak + std::string("WITH OWNERACCESS OPTION");
        return text + ";" + kBreak;
    }

    // Joins the stored parts with UNION or UNION ALL. One option bit decides for the whole query,
    // so all parts are linked by the same word.
    std::string UnionText() const
    {
        std::string text;
        for (const AccessQueryRow& row : Rows(5))
        {
            if (row.expression.empty())
                continue;
            if (!text.empty())
            {
                // A stored part may already end with a line break, and a second one would leave a
                // blank line.
                if (!EndsWithBreak(text))
                    text += kBreak;
                text += (m_options & SelectDistinct) ? "UNION " : "UNION ALL ";
            }
            text += row.expression;
        }
        const std::string order = OrderBy();
        // The ORDER BY text starts with its own line break, so a break at the end of the last part
        // is trimmed first. Without ORDER BY the text is always trimmed, to put the semicolon
        // right behind it.
        text = order.empty() ? TrimRight(text) : (EndsWithBreak(text) ? TrimRight(text) : text) + order;
        return text + ";" + kBreak;
    }

    // ---- fields ----

    bool SourceFields(const std::string& key, std::vector<AccessField>& fields) const
    {
        // The key may be an alias or a real name, but the lookup is asked for the real name, since
        // it knows nothing of this query's aliases. False means that no lookup was given, no
        // source matched or the lookup failed.
        fields.clear();
        if (!m_lookup)
            return false;
        for (const Source& source : m_sources)
            if (SameName(source.Key(), key) || SameName(source.name, key))
                return m_lookup(source.name, fields);
        return false;
    }

    // Returns 0 when the type cannot be found. A qualified name is searched in its own source
    // only, an unqualified one in each source in turn until one has the column.
    int ColumnType(const std::vector<std::string>& parts) const
    {
        std::vector<AccessField> fields;
        // Captures fields by reference, so it searches whatever SourceFields loaded last. It
        // returns -1 for a missing column, to keep that apart from a column whose type is 0.
        auto find = [&](const std::string& column)
        {
            for (const AccessField& f : fields)
                if (SameName(f.name, column))
                    return f.type;
            return -1;
        };
        if (parts.size() == 2)
        {
            const int type = SourceFields(parts[0], fields) ? find(parts[1]) : -1;
            return type < 0 ? 0 : type;
        }
        for (const Source& source : m_sources)
            if (SourceFields(source.Key(), fields))
            {
                const int type = find(parts[0]);
                if (type >= 0)
                    return type;
            }
        return 0;
    }

    // Gathers the columns first and settles their names afterwards, because a name needs its table
    // in front only if another column shares it, and that is known only at the end.
    std::vector<AccessField> SelectFields() const
    {
        struct Candidate
        {
            AccessField field;
            std::string qualifier; // table of a plain column reference, for duplicate names
        };
        std::vector<Candidate> found;
        int expressions = 0;
        // Expands a star into the columns of one source. When the source cannot be resolved
        // nothing is added, and the other fields are still listed.
        auto addAll = [&](const std::string& key)
        {
            std::vector<AccessField> fields;
            if (SourceFields(key, fields))
                for (const AccessField& f : fields)
                    found.push_back({f, key});
        };
        if ((m_options & SelectAll) != 0)
            for (const Source& source : m_sources)
                addAll(source.Key());
        for (const AccessQueryRow& row : Rows(6))
        {
            // A crosstab reports its row headings only. The columns made by PIVOT depend on the
            // data and are not in the rows.
            if (m_kind == AccessCrosstab && row.flag != 2)
                continue;
            std::vector<std::string> parts;
            const bool reference = SplitReference(row.expression, parts);
            if (reference && parts.back() == "*")
            {
                addAll(parts[0]);
                continue;
            }
            // A stored name comes first, then the column name of a reference, then a generated
            // one. Generated names count from Expr1000 and only unnamed expressions use up a
            // number.
            Candidate c;
            c.field.type = reference ? ColumnType(parts) : 0;
            if (!row.name1.empty())
                c.field.name = row.name1;
            else if (reference)
            {
                c.field.name = parts.back();
                c.qualifier = parts.size() == 2 ? parts[0] : std::string();
            }
            else
                c.field.name = "Expr" + std::to_string(1000 + expressions++);
            found.push_back(c);
        }
        // Counted in upper case, so "ID" and "Id" are duplicates of each other.
        std::map<std::string, int> counts;
        for (const Candidate& c : found)
            ++counts[Upper(c.field.name)];
        std::vector<AccessField> fields;
        for (const Candidate& c : found)
        {
            AccessField f = c.field;
            // With A.Id and B.Id both selected the fields are named "A.Id" and "B.Id". A column
            // with a stored name has no qualifier and keeps that name even when it is repeated.
            if (counts[Upper(f.name)] > 1 && !c.qualifier.empty())
                f.name = c.qualifier + "." + f.name;
            fields.push_back(f);
        }
        return fields;
    }

    // The fields of the first part of a union: its select list.
    std::vector<AccessField> UnionFields() const
    {
        std::vector<AccessField> fields;
        for (const AccessQueryRow& row : Rows(5))
        {
            if (row.expression.empty())
                continue;
            const std::string& text = row.expression;
            // The scan ignores words inside quotes, brackets and parentheses, so a subquery in the
            // list is not mistaken for the main SELECT or FROM.
            size_t start = FindTopLevelWord(text, "SELECT");
            if (start == std::string::npos)
                return fields;
            // Steps over the six letters of SELECT, so the list starts right after the word.
            start += 6;
            const size_t from = FindTopLevelWord(text, "FROM", start);
            std::string list =
                text.substr(start, from == std::string::npos ? std::string::npos : from - start);
            for (const char* word : {"DISTINCTROW", "DISTINCT", "ALL"})
            {
                const size_t at = FindTopLevelWord(list, word);
                // The word is dropped only when it is the first thing in the list. Further on it
                // may be part of a column expression.
                if (at != std::string::npos && list.find_first_not_of(" \t\r\n") == at)
                {
                    list = list.substr(at + std::string(word).size());
                    break;
                }
            }
            std::string table;
            if (from != std::string::npos)
            {
                const std::string rest = text.substr(from + 4);
                const size_t first = rest.find_first_not_of(" \t\r\n");
                if (first != std::string::npos)
                {
                    // Finds the end of the first table name: the closing bracket, or the first
                    // byte that cannot belong to a name. If the bracket is never closed the rest
                    // is taken, SplitReference refuses it and the table stays unknown.
                    size_t end = first;
                    if (rest[first] == '[')
                        end = rest.find(']', first) == std::string::npos ? rest.size()
                                                                         : rest.find(']', first) + 1;
                    else
                        while (end < rest.size() && IsNameByte(static_cast<unsigned char>(rest[end])))
                            ++end;
                    std::vector<std::string> parts;
                    if (SplitReference(rest.substr(first, end - first), parts))
                        table = parts[0];
                }
            }
            std::vector<AccessField> tableFields;
            // Without a lookup, a table name or a successful answer the fields are still listed by
            // name, and their types are not set.
            const bool known = m_lookup && !table.empty() && m_lookup(table, tableFields);
            int expressions = 0;
            for (const std::string& item : SplitTopLevel(list))
            {
                if (item.empty())
                    continue;
                std::string expression = item;
                std::string alias;
                size_t as = std::string::npos;
                // Runs on to the last top-level AS, the one that introduces the alias. The AS in
                // "f(x AS y) AS z" inside the parentheses is passed over.
                for (size_t at = FindTopLevelWord(item, "AS"); at != std::string::npos;
                     at = FindTopLevelWord(item, "AS", at + 2))
                    as = at;
                if (as != std::string::npos)
                {
                    expression = TrimRight(item.substr(0, as));
                    alias = item.substr(as + 2);
                    const size_t first = alias.find_first_not_of(" \t\r\n");
                    alias = first == std::string::npos ? std::string() : alias.substr(first);
                    // Brackets around an alias are quoting and not part of the name, so "[Full
                    // Name]" becomes "Full Name".
                    if (alias.size() > 1 && alias.front() == '[' && alias.back() == ']')
                        alias = alias.substr(1, alias.size() - 2);
                }
                std::vector<std::string> parts;
                const bool reference = SplitReference(expression, parts) && parts.back() != "*";
                AccessField field;
                if (reference && known)
                    for (const AccessField& f : tableFields)
                        if (SameName(f.name, parts.back()))
                            field.type = f.type;
                // The alias comes first, then the column name, then a generated name that counts
                // from Expr1000 as in SelectFields.
                field.name = !alias.empty() ? alias
                             : reference    ? parts.back()
                                            : "Expr" + std::to_string(1000 + expressions++);
                fields.push_back(field);
            }
            // Returns after the first part that has text, because a union takes its column names
            // from its first SELECT.
            return fields;
        }
        return fields;
    }

    std::vector<AccessQueryRow> m_rows;
    const AccessFieldLookup& m_lookup;
    std::vector<Source> m_sources;
    // Stays 0 when the query has no attribute 1 row, which Build and Body treat as a plain select.
    int m_kind = 0;
    int m_options = 0;
    std::string m_top;
    std::string m_target;
};

} // namespace

// Brackets a name only when it could not stand bare: "Orders" stays as it is, while "Order
// Details" and "Order" become "[Order Details]" and "[Order]".
std::string AccessQuoteName(const std::string& name)
{
    return IsPlainName(name) ? name : "[" + name + "]";
}

// Turns a parameter's type number into its word for the PARAMETERS clause. A number without a case
// gives "Value", so the clause always has a type word.
std::string AccessParameterTypeWord(int type)
{
    switch (type)
    {
    case 1:
        return "Bit";
    case 2:
        return "Byte";
    case 3:
        return "Short";
    case 4:
        return "Long";
    case 5:
        return "Currency";
    case 6:
        return "IEEESingle";
    case 7:
        return "IEEEDouble";
    case 8:
        return "DateTime";
    case 9:
        return "Binary";
    case 10:
        return "Text";
    case 11:
        return "LongBinary";
    case 12:
        return "LongText";
    case 15:
        return "Guid";
    case 20:
        return "Decimal";
    default:
        return "Value";
    }
}

// Takes the rows by value because the builder sorts them. The lookup is used only during the call,
// and an empty one is allowed: the SQL is still built, but types and star columns cannot be
// resolved.
AccessQueryDef BuildAccessQuery(std::vector<AccessQueryRow> rows, const AccessFieldLookup& lookup)
{
    return QueryBuilder(std::move(rows), lookup).Build();
}
