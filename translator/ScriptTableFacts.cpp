// A script's table facts from its parse tree: the statements' tokens read as CREATE TABLE,
// ALTER TABLE, CREATE INDEX, ALTER SEQUENCE ... OWNED BY and COMMENT ON, written as the
// DatabaseInfo XML of the tables.
#include "ScriptTableFacts.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "CRowInfoT.h"
#include "DbmsCatalog.h"
#include "TypeMapping.h"

namespace
{

// One leaf of the parse tree. Keywords are compared through upper, while names and literals are
// taken from text, so the script's own spelling survives into the XML.
struct Token
{
    std::string text;
    std::string upper; // a word's text upper-cased
    // Set when space or a comment stood before the token. Text() needs it to tell "numeric(10, 2)"
    // from "numeric (10,2)" when it joins tokens again.
    bool spaceBefore = false;
};

using Tokens = std::vector<Token>;

// The cast to unsigned char matters: toupper on a negative char, such as a byte of a UTF-8 name,
// is undefined behaviour.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Lower-cased text serves as the form in which names are compared without regard to case and as
// the key of the reader's maps.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// compare() clamps the count to the text's length, so a lone "-" or "/" is not equal to the
// two-character mark and stays a token.
bool IsComment(const std::string& text)
{
    return text.compare(0, 2, "--") == 0 || text.compare(0, 2, "/*") == 0 || text.compare(0, 1, "#") == 0;
}

// Walks depth first, so tokens come out in script order. Elements whose name starts with T__ are
// taken as tokens and others are descended into. The space flag is shared through the recursion: a
// blank that ends one rule still marks the first token of the next.
void CollectTokens(const xmlNode* node, Tokens& out, bool& space)
{
    for (const xmlNode* child = node->children; child != nullptr; child = child->next)
    {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const char* name = reinterpret_cast<const char*>(child->name);
        if (std::strncmp(name, "T__", 3) != 0)
        {
            CollectTokens(child, out, space);
            continue;
        }
        // xmlNodeGetContent returns a buffer that the caller owns, so it is copied into a string
        // before xmlFree releases it.
        xmlChar* content = xmlNodeGetContent(child);
        std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
        xmlFree(content);
        if (std::strcmp(name, "T__SPACE") == 0 || text.empty() || IsComment(text) ||
            std::isspace(static_cast<unsigned char>(text[0])))
        {
            space = true;
            continue;
        }
        Token token;
        // Upper-casing has to come before the move, which gives the text away.
        token.upper = Upper(text);
        token.text = std::move(text);
        token.spaceBefore = space;
        space = false;
        out.push_back(std::move(token));
    }
}

// The statements of the tree that no other statement holds, each as its tokens.
void CollectStatements(const xmlNode* node, std::vector<Tokens>& out)
{
    for (const xmlNode* child = node->children; child != nullptr; child = child->next)
    {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        // The walk does not go below a statement element, except to collect its tokens. A
        // statement nested in another therefore adds its tokens to the outer one and makes no
        // entry of its own.
        if (std::strcmp(reinterpret_cast<const char*>(child->name), "sql_statement") == 0)
        {
            Tokens tokens;
            bool space = false;
            CollectTokens(child, tokens, space);
            if (!tokens.empty())
                out.push_back(std::move(tokens));
        }
        else
            CollectStatements(child, out);
    }
}

// A name token without its delimiters.
std::string Unquote(const std::string& text)
{
    // The size test keeps a lone quote character from counting as both its own opening and closing
    // delimiter.
    if (text.size() >= 2 && (text[0] == '"' || text[0] == '`') && text.back() == text[0])
    {
        std::string inner;
        for (size_t i = 1; i + 1 < text.size(); ++i)
        {
            // A doubled delimiter yields one: "a""b" gives a"b. The bound i + 2 < size keeps the
            // closing delimiter from being taken for the second half of a pair.
            inner += text[i];
            if (text[i] == text[0] && i + 2 < text.size() && text[i + 1] == text[0])
                ++i;
        }
        return inner;
    }
    return text;
}

// A string literal's value ('it''s' is it's); the text itself when it is none.
std::string Literal(const std::string& text)
{
    // Steps over the prefix of E'...' and N'...'. A plain word such as name also starts with n,
    // but the quote test below then fails and the word comes back whole. Backslash escapes stay as
    // they are written.
    size_t start = 0;
    if (!text.empty() && (text[0] == 'E' || text[0] == 'e' || text[0] == 'N' || text[0] == 'n'))
        start = 1;
    if (text.size() < start + 2 || text[start] != '\'' || text.back() != '\'')
        return text;
    std::string value;
    for (size_t i = start + 1; i + 1 < text.size(); ++i)
    {
        value += text[i];
        if (text[i] == '\'' && text[i + 1] == '\'')
            ++i;
    }
    return value;
}

// Starts with a blank, so calls can be chained right after an element's name. The value is escaped
// here and callers pass it raw; the attribute name is written as given.
std::string Attr(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + EscapeXmlText(value) + "\"";
}

// The text of tokens [from, to) with a blank where the script had space.
std::string Text(const Tokens& t, size_t from, size_t to)
{
    // Space before the first token is left out, and any run of blanks and comments becomes one
    // blank. A range that reaches past the last token is cut off there.
    std::string text;
    for (size_t i = from; i < to && i < t.size(); ++i)
    {
        if (i > from && t[i].spaceBefore)
            text += ' ';
        text += t[i].text;
    }
    return text;
}

// The position after the bracket that closes the one at `open`; t.size() when it never closes.
size_t Closing(const Tokens& t, size_t open)
{
    // The token at open must be the bracket itself, which takes the depth to 1. For ( a ( b ) )
    // starting at 0, the inner bracket at 4 brings the depth back to 1 and the one at 5 to 0, so
    // the result is 6.
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i)
    {
        if (t[i].text == "(")
            ++depth;
        else if (t[i].text == ")" && --depth == 0)
            return i + 1;
    }
    return t.size();
}

// The items of a bracketed list at `open`, split at its own commas: [from, to) each.
std::vector<std::pair<size_t, size_t>> Items(const Tokens& t, size_t open)
{
    // For ( a , b ( 10 ) ) at 0 the closing position is 8. The comma at 2 ends the first item,
    // giving [1, 2) and [3, 7). The bracket around 10 raises the depth, so a comma inside it would
    // not split.
    std::vector<std::pair<size_t, size_t>> items;
    const size_t end = Closing(t, open);
    int depth = 0;
    size_t from = open + 1;
    for (size_t i = open + 1; i + 1 < end; ++i)
    {
        if (t[i].text == "(")
            ++depth;
        else if (t[i].text == ")")
            --depth;
        else if (t[i].text == "," && depth == 0)
        {
            items.emplace_back(from, i);
            from = i + 1;
        }
    }
    // An empty list "()" has end 2 and from 1, fails this test and yields no item. Otherwise the
    // last item ends before the closing bracket.
    if (end > from + 1)
        items.emplace_back(from, end - 1);
    return items;
}

// Checks the bound itself, so callers may look ahead past the end of a statement without a test of
// their own. The word must be given in upper case. A quoted name keeps its delimiters in upper and
// so matches no keyword.
bool Is(const Tokens& t, size_t i, const char* word)
{
    return i < t.size() && t[i].upper == word;
}

// A dotted name at i: its parts unquoted; i moves past it.
std::vector<std::string> Name(const Tokens& t, size_t& i)
{
    // For public.orders at i this gives {"public", "orders"} and moves i by three. The first token
    // is taken whatever it is, so the result is empty only when i is already at the end; callers
    // use that as their test for a cut-off statement.
    std::vector<std::string> parts;
    while (i < t.size())
    {
        parts.push_back(Unquote(t[i].text));
        ++i;
        // A dot is followed only when another token comes after it, so a trailing dot ends the
        // name.
        if (i + 1 < t.size() && t[i].text == ".")
            ++i;
        else
            break;
    }
    return parts;
}

// The column names of a bracketed list at i (a key's); i moves past it. An item that is no plain
// name (an expression, a prefix length) clears *plain.
std::vector<std::string> Columns(const Tokens& t, size_t& i, bool* plain = nullptr,
                                 std::vector<std::string>* orders = nullptr)
{
    // Without a bracket at i the result is empty and i stays, which lets References() use this for
    // its optional column list. With one, names and orders grow together, one entry for each item.
    std::vector<std::string> names;
    if (i >= t.size() || t[i].text != "(")
        return names;
    for (const auto& item : Items(t, i))
    {
        const size_t n = item.second - item.first;
        // The first token stands for the item even when more follow: for name(10) the name is
        // still "name", and *plain is cleared because the item has four tokens. The caller decides
        // whether such a key is kept.
        names.push_back(Unquote(t[item.first].text));
        std::string order = "ASC";
        if (n >= 2 && (Is(t, item.first + 1, "DESC") || Is(t, item.first + 1, "ASC")))
            order = t[item.first + 1].upper;
        if (orders != nullptr)
            orders->push_back(order);
        const bool simple =
            n == 1 || (n == 2 && (Is(t, item.first + 1, "DESC") || Is(t, item.first + 1, "ASC")));
        if (!simple && plain != nullptr)
            *plain = false;
    }
    i = Closing(t, i);
    return names;
}

// What a table's element says about one column. Most values stay as the script's text and are
// turned into type facts in DataType(), after all statements are read.
struct Column
{
    std::string name, typeText, defaultValue, values;
    bool notNull = false, identity = false;
    // The start and step are text and default to 1, for a counter whose options are not written.
    // identityGenerated holds SERIAL, ALWAYS or BY DEFAULT once identity is set.
    std::string identityStart = "1", identityInc = "1", identityGenerated;
    std::string comment;
    // Tells an empty comment, which is still written out, from none at all.
    bool hasComment = false;
    std::string extra;                 // the MySQL catalog's EXTRA
    std::string generated;             // a generated column's expression
    bool refersToWideIdentity = false; // a foreign key's column naming a BIGINT UNSIGNED identity
};

// One key, check or index. The kind doubles as the XML element's name in Facts(), so it must keep
// these spellings. Which other fields count depends on it: refTable and the rules for a foreign
// key, clause for a check, method and unique for an index.
struct Key
{
    std::string kind; // PrimaryKey, UniqueConstraint, ForeignKey, CheckConstraint, Index
    std::string name;
    // columns and refColumns pair by position. refColumns is empty when REFERENCES names a table
    // alone, and orders may be shorter than columns, so readers check the index first.
    std::vector<std::string> columns, refColumns, orders;
    std::string refSchema, refTable, onDelete = "NO ACTION", onUpdate = "NO ACTION", clause, method;
    // inlineKey is true for a key written inside CREATE TABLE and false for one added by ALTER
    // TABLE or CREATE INDEX. It becomes script_inline in the XML and decides which keys are listed
    // under ScriptLater.
    bool unique = false, inlineKey = false;
};

// One CREATE TABLE, completed by the later statements that name it. order is its place among the
// tables created, so a lower number means that the table stands earlier in the script.
struct Table
{
    std::string schema, name;
    int order = 0;
    std::vector<Column> columns;
    std::vector<Key> keys;
    std::string comment;
    bool hasComment = false;
    // The AUTO_INCREMENT table option as text. When it is set, it takes the place of the identity
    // column's start value in the MySQL facts.
    std::string autoIncrement;
    std::string partitioning; // method and key, when the table is partitioned
    std::string inherits;     // the parents of PostgreSQL's INHERITS, "schema.name, ..."
    // Counts the partitions listed in a MySQL statement or attached by ALTER TABLE ... ATTACH
    // PARTITION.
    int partitions = 0;

    // An exact match is sought through all columns before case is ignored, so a table with both
    // "Id" and "id" gives the one that was asked for. The pointer goes into the vector and lasts
    // until columns are added or replaced.
    Column* Find(const std::string& column)
    {
        for (Column& c : columns)
            if (c.name == column)
                return &c;
        for (Column& c : columns)
            if (Lower(c.name) == Lower(column))
                return &c;
        return nullptr;
    }
};

// The type text of a column definition: its tokens up to the first word of a constraint.
bool EndsType(const Tokens& t, size_t i)
{
    static const char* const stops[] = {"NOT",        "NULL",      "DEFAULT",    "PRIMARY",        "UNIQUE",
                                        "REFERENCES", "CHECK",     "CONSTRAINT", "AUTO_INCREMENT", "COMMENT",
                                        "COLLATE",    "GENERATED", "ON",         "CHARSET",        "KEY",
                                        "AS",         "INVISIBLE", "VIRTUAL",    "PERSISTENT",     "STORED"};
    // The end of the statement ends a type as well, which lets callers loop on this test alone.
    if (i >= t.size())
        return true;
    // CHARACTER by itself starts a type, as in character varying(20), and ends one only when SET
    // follows: varchar(20) CHARACTER SET utf8.
    if (t[i].upper == "CHARACTER" && Is(t, i + 1, "SET"))
        return true;
    for (const char* stop : stops)
        if (t[i].upper == stop)
            return true;
    return false;
}

// Gathers statements into tables and writes them out at the end. Statement() is called once for
// each statement: types and sequences go into maps by name, tables into m_tables, and later
// statements look up their table there, so a table must be read before what alters, indexes or
// comments on it. Write() comes last because it renames keys and marks columns in the stored
// tables before it turns them into XML.
class Reader
{
public:
    Reader(const DB_VERSION_INFO& source) : m_source(source)
    {
        // One flag chooses between the PostgreSQL and the MySQL reading throughout: key names,
        // serial types, the words that may start an index and the form of the catalog rows.
        m_pg = IsPostgresFamilyDbms(source.primary.DbmsType);
    }

    // Picks the handler by the leading keywords; a statement of another kind leaves no trace. The
    // positions handed on differ: CreateIndex() gets the place of UNIQUE or INDEX, since it reads
    // that word itself, while the other handlers start right after their keywords.
    void Statement(const Tokens& t)
    {
        if (t.size() < 3)
            return;
        size_t i = 0;
        if (Is(t, 0, "CREATE"))
        {
            i = 1;
            // Skips the modifiers in whatever order they stand, so CREATE OR REPLACE TEMPORARY
            // TABLE arrives at TABLE like a plain CREATE TABLE.
            while (Is(t, i, "GLOBAL") || Is(t, i, "LOCAL") || Is(t, i, "TEMPORARY") || Is(t, i, "TEMP") ||
                   Is(t, i, "UNLOGGED") || Is(t, i, "OR") || Is(t, i, "REPLACE"))
                ++i;
            if (Is(t, i, "TABLE"))
                CreateTable(t, i + 1);
            else if (Is(t, i, "TYPE"))
                CreateType(t, i + 1);
            else if (Is(t, i, "INDEX") || (Is(t, i + 1, "INDEX") && Is(t, i, "UNIQUE")))
                CreateIndex(t, i);
            else if (Is(t, i, "SEQUENCE"))
                CreateSequence(t, i + 1);
        }
        else if (Is(t, 0, "ALTER") && Is(t, 1, "TABLE"))
            AlterTable(t, 2);
        else if (Is(t, 0, "ALTER") && Is(t, 1, "SEQUENCE"))
            AlterSequence(t, 2);
        else if (Is(t, 0, "COMMENT") && Is(t, 1, "ON"))
            Comment(t);
    }

    // The steps build on one another across tables. Facts() of one table also reads the keys of
    // the others, so renaming must be complete for all tables before the first one is written. Two
    // tables with the same schema and name share a map entry, and the later one stays.
    void Write(std::map<std::pair<std::string, std::string>, std::string>& out)
    {
        // MySQL names an index within its table, PostgreSQL within the schema: a name two tables
        // use takes its table's name in front.
        if (!m_pg)
        {
            // Counting is finished before any name changes, since a rename during the count would
            // hide the second use. If tables a and b both have an index idx, the count is 2 and
            // they become a_idx and b_idx; a name used once is left alone.
            std::map<std::string, int> uses;
            for (const Table& table : m_tables)
                for (const Key& key : table.keys)
                    if (key.kind == "Index" || key.kind == "UniqueConstraint")
                        ++uses[Lower(key.name)];
            for (Table& table : m_tables)
                for (Key& key : table.keys)
                    if ((key.kind == "Index" || key.kind == "UniqueConstraint") && uses[Lower(key.name)] > 1)
                        key.name = table.name + "_" + key.name;
        }
        // MySQL's catalog tells a column whose key refers to a BIGINT UNSIGNED identity.
        for (Table& table : m_tables)
            for (const Key& key : table.keys)
            {
                if (key.kind != "ForeignKey")
                    continue;
                // A reference may give a schema that the script's CREATE TABLE left out, so a
                // failed search by both parts is repeated with the table name alone.
                Table* referred = FindTable({key.refSchema, key.refTable});
                if (referred == nullptr)
                    referred = FindTable({key.refTable});
                // Columns are paired up to the shorter list. A reference without a column list has
                // no pairs and marks nothing.
                for (size_t c = 0; referred != nullptr && c < key.columns.size() && c < key.refColumns.size();
                     ++c)
                {
                    const Column* to = referred->Find(key.refColumns[c]);
                    Column* from = table.Find(key.columns[c]);
                    // The type is still the script's text here, so the test looks for the words:
                    // "bigint(20) unsigned" on an identity column matches, "bigint" alone does
                    // not.
                    const std::string type = Lower(to != nullptr ? to->typeText : std::string());
                    if (from != nullptr && to != nullptr && to->identity &&
                        type.find("bigint") != std::string::npos &&
                        type.find("unsigned") != std::string::npos)
                        from->refersToWideIdentity = true;
                }
            }
        for (Table& table : m_tables)
        {
            // Must come before Facts(), which writes the identity attributes that are settled
            // here.
            ResolveSerials(table);
            out[{table.schema, table.name}] = Facts(table);
        }
    }

private:
    // Looks at the last two parts of the name, so a database in front of the schema is ignored.
    // The first pass wants exact spelling and the same schema, where an empty schema matches just
    // a table created without one. The second ignores case and lets a missing schema match any
    // table of that name, the first in script order. The pointer is good until the next table is
    // added.
    Table* FindTable(const std::vector<std::string>& name)
    {
        if (name.empty())
            return nullptr;
        const std::string schema = name.size() > 1 ? name[name.size() - 2] : std::string();
        for (Table& table : m_tables)
            if (table.name == name.back() && table.schema == schema)
                return &table;
        for (Table& table : m_tables)
            if (Lower(table.name) == Lower(name.back()) &&
                (schema.empty() || Lower(table.schema) == Lower(schema)))
                return &table;
        return nullptr;
    }

    // Keeps enum types and passes over other types. For CREATE TYPE mood AS ENUM ('sad', 'ok',
    // 'happy') it stores the values 'sad','ok','happy' with their quotes and the length 5, taken
    // from the unquoted happy.
    void CreateType(const Tokens& t, size_t i)
    {
        const std::vector<std::string> name = Name(t, i);
        // This also covers a statement that ends before the name: i is then at the end, the test
        // for AS fails, and name.back() is not reached.
        if (!Is(t, i, "AS") || !Is(t, i + 1, "ENUM") || i + 2 >= t.size() || t[i + 2].text != "(")
            return;
        std::string values;
        size_t longest = 0;
        for (const auto& item : Items(t, i + 2))
        {
            values += (values.empty() ? "" : ",") + t[item.first].text;
            longest = std::max(longest, Literal(t[item.first].text).size());
        }
        // Stored under the last part of the name in lower case, without schema or quotes.
        // DataType() reduces a column's type in the same way before it looks here.
        m_enums[Lower(name.back())] = {values, std::to_string(longest)};
    }

    void CreateSequence(const Tokens& t, size_t i)
    {
        // Steps over IF NOT EXISTS.
        if (Is(t, i, "IF"))
            i += 3;
        const std::vector<std::string> name = Name(t, i);
        if (name.empty())
            return;
        std::string start = "1", inc = "1";
        for (size_t k = i; k + 1 < t.size(); ++k)
        {
            // WITH and BY are optional words, so the number stands one or two tokens on: both
            // START WITH 100 and START 100 give 100. A sequence that names neither option keeps 1
            // and 1.
            const size_t first = k + (Is(t, k + 1, "WITH") ? 2 : 1), step = k + (Is(t, k + 1, "BY") ? 2 : 1);
            if (Is(t, k, "START") && first < t.size())
                start = t[first].text;
            else if (Is(t, k, "INCREMENT") && step < t.size())
                inc = t[step].text;
        }
        m_sequences[Lower(name.back())] = {start, inc};
    }

    void AlterSequence(const Tokens& t, size_t i)
    {
        // Steps over IF EXISTS, which is one word shorter than the form in CREATE SEQUENCE.
        if (Is(t, i, "IF"))
            i += 2;
        const std::vector<std::string> name = Name(t, i);
        if (name.empty() || !Is(t, i, "OWNED") || !Is(t, i + 1, "BY"))
            return;
        i += 2;
        const std::vector<std::string> column = Name(t, i);
        // ResolveSerials() reads the last part as the column and the one before it as the table,
        // so at least two are needed. OWNED BY public.orders.id is kept; OWNED BY NONE has one
        // part and is not.
        if (column.size() >= 2)
            m_owned[Lower(name.back())] = column;
    }

    // Reads the bracketed list first, then the options after it, then INHERITS, which may reorder
    // the columns. The table joins m_tables at the very end, so while it is being built a lookup
    // by name does not find it.
    void CreateTable(const Tokens& t, size_t i)
    {
        if (Is(t, i, "IF") && Is(t, i + 1, "NOT") && Is(t, i + 2, "EXISTS"))
            i += 3;
        const std::vector<std::string> name = Name(t, i);
        // Forms with no list right after the name, such as CREATE TABLE t AS SELECT or PARTITION
        // OF, make no table here.
        if (name.empty() || i >= t.size() || t[i].text != "(")
            return;
        Table table;
        table.name = name.back();
        table.schema = name.size() > 1 ? name[name.size() - 2] : std::string();
        // The size before the table is added is the index it will have in m_tables.
        table.order = static_cast<int>(m_tables.size());
        const size_t close = Closing(t, i);
        for (const auto& item : Items(t, i))
            Element(t, item.first, item.second, table);
        // Table options: a MySQL comment and the counter's next value.
        for (size_t k = close; k + 1 < t.size(); ++k)
        {
            // The equals sign is optional in MySQL's options: for both AUTO_INCREMENT=100 and
            // AUTO_INCREMENT 100 this is the position of 100.
            const size_t value = k + (t[k + 1].text == "=" ? 2 : 1);
            if (Is(t, k, "COMMENT") && value < t.size())
            {
                table.comment = Literal(t[value].text);
                table.hasComment = true;
            }
            else if (Is(t, k, "AUTO_INCREMENT") && value < t.size())
                table.autoIncrement = t[value].text;
            else if (Is(t, k, "PARTITION") && Is(t, k + 1, "BY") && k + 2 < t.size())
            {
                // Its method and key: PostgreSQL's partitions attach later, MySQL's are listed here.
                size_t end = k + 3;
                // For PARTITION BY HASH (id) the range runs from HASH to the closing bracket, so
                // the stored text is "HASH (id)".
                if (end < t.size() && t[end].text == "(")
                    end = Closing(t, end);
                table.partitioning = Text(t, k + 2, end);
                // Each later PARTITION word that BY does not follow starts one definition:
                // PARTITION p0 ..., PARTITION p1 ... counts 2.
                for (size_t p = end; p + 1 < t.size(); ++p)
                    if (Is(t, p, "PARTITION") && !Is(t, p + 1, "BY"))
                        ++table.partitions;
                // Ends the reading of options. Going on would take a COMMENT that belongs to a
                // partition for the table's own.
                break;
            }
        }
        // PostgreSQL's INHERITS: the parents' columns come first, a column of the same name once.
        for (size_t k = close; k + 1 < t.size(); ++k)
        {
            if (!Is(t, k, "INHERITS") || t[k + 1].text != "(")
                continue;
            // The merged list is built apart from the table's own columns and replaces them at the
            // end. With a parent (id, name) and a child (name, qty) the result is id, name, qty,
            // where name has the child's definition in the parent's position.
            std::vector<Column> inherited;
            for (const auto& item : Items(t, k + 1))
            {
                size_t at = item.first;
                const std::vector<std::string> parentName = Name(t, at);
                if (parentName.empty())
                    continue;
                // Finds parents that were created earlier in the script, with the columns known at
                // this point.
                const Table* parent = FindTable(
                    parentName.size() > 1 ? parentName[parentName.size() - 2] : "", parentName.back());
                const std::string schema = parent != nullptr       ? parent->schema
                                           : parentName.size() > 1 ? parentName[parentName.size() - 2]
                                                                   : std::string();
                // A parent is listed even when the script does not create it, with the schema the
                // clause gives, if any. Just its columns cannot be added then.
                table.inherits += (table.inherits.empty() ? "" : ", ") +
                                  (schema.empty() ? std::string() : schema + ".") + parentName.back();
                if (parent == nullptr)
                    continue;
                for (const Column& column : parent->columns)
                {
                    bool have = false;
                    // When two parents share a column name, the column of the parent listed first
                    // is kept.
                    for (const Column& other : inherited)
                        have = have || Lower(other.name) == Lower(column.name);
                    if (!have)
                        inherited.push_back(column);
                }
            }
            for (Column& own : table.columns)
            {
                bool merged = false;
                for (Column& column : inherited)
                    if (Lower(column.name) == Lower(own.name))
                    {
                        column = own;
                        merged = true;
                    }
                if (!merged)
                    inherited.push_back(own);
            }
            table.columns = std::move(inherited);
            break;
        }
        // Adding a table may move the whole vector, so no pointer from FindTable() may be held
        // across this call.
        m_tables.push_back(std::move(table));
    }

    // Ignores case from the start and takes the first match, unlike the lookup by name parts,
    // which tries the exact spelling first.
    const Table* FindTable(const std::string& schema, const std::string& name) const
    {
        for (const Table& table : m_tables)
            if (Lower(table.name) == Lower(name) && (schema.empty() || Lower(table.schema) == Lower(schema)))
                return &table;
        return nullptr;
    }

    // One element of a table's list: a table constraint, a MySQL index, or a column.
    void Element(const Tokens& t, size_t from, size_t to, Table& table)
    {
        std::string name;
        size_t i = from;
        if (Is(t, i, "CONSTRAINT"))
        {
            // MySQL allows CONSTRAINT without a name before the constraint itself. If a constraint
            // word follows directly, it is kept as the start of the constraint and not read as a
            // name.
            if (i + 1 < to && !Is(t, i + 1, "PRIMARY") && !Is(t, i + 1, "UNIQUE") &&
                !Is(t, i + 1, "FOREIGN") && !Is(t, i + 1, "CHECK"))
            {
                name = Unquote(t[i + 1].text);
                i += 2;
            }
            else
                ++i;
        }
        // MySQL's KEY and INDEX start an index there; in PostgreSQL they may name a column.
        if (Is(t, i, "PRIMARY") || Is(t, i, "UNIQUE") || Is(t, i, "FOREIGN") || Is(t, i, "CHECK") ||
            (!m_pg && (Is(t, i, "KEY") || Is(t, i, "INDEX") || Is(t, i, "FULLTEXT") || Is(t, i, "SPATIAL"))))
        {
            Constraint(t, i, to, table, name, true);
            return;
        }
        // Neither adds a column or a key of its own, so the element is passed over; otherwise its
        // first word would become a column's name.
        if (Is(t, i, "LIKE") || Is(t, i, "EXCLUDE"))
            return;
        Column column;
        column.name = Unquote(t[i].text);
        ++i;
        const size_t typeFrom = i;
        int depth = 0;
        // Stop words count outside brackets only, so the type takes in numeric(10, 2) or an enum's
        // whole value list and ends at the first constraint word after it, or at the element's
        // end.
        while (i < to && (depth > 0 || !EndsType(t, i)))
        {
            if (t[i].text == "(")
                ++depth;
            else if (t[i].text == ")")
                --depth;
            ++i;
        }
        column.typeText = Text(t, typeFrom, i);
        // PostgreSQL's serial types: an integer column counting by itself.
        if (m_pg)
        {
            // The whole type text must match, so a column of another type whose name merely
            // contains "serial" is not touched.
            const std::string type = Upper(column.typeText);
            const char* integer = type == "SERIAL" || type == "SERIAL4"        ? "integer"
                                  : type == "BIGSERIAL" || type == "SERIAL8"   ? "bigint"
                                  : type == "SMALLSERIAL" || type == "SERIAL2" ? "smallint"
                                                                               : nullptr;
            if (integer != nullptr)
            {
                // The type is replaced by the integer beneath it, and NOT NULL is set because
                // PostgreSQL's serial types imply it. SERIAL in identityGenerated keeps the
                // distinction from a GENERATED ... AS IDENTITY column.
                column.typeText = integer;
                column.identity = true;
                column.identityGenerated = "SERIAL";
                column.notNull = true;
            }
        }
        // The constraints may stand in any order. Each branch has to move i forward, or the loop
        // would not end; words that no branch knows are passed one at a time.
        while (i < to)
        {
            if (Is(t, i, "NOT") && Is(t, i + 1, "NULL"))
            {
                column.notNull = true;
                i += 2;
            }
            else if (Is(t, i, "NULL"))
                ++i;
            else if (Is(t, i, "DEFAULT"))
            {
                // The first token after DEFAULT is taken even if it is a stop word, which is what
                // makes DEFAULT NULL work. After that, tokens inside brackets are taken freely,
                // and outside them a constraint word ends the value: DEFAULT 5 NOT NULL gives "5".
                const size_t start = ++i;
                depth = 0;
                while (i < to &&
                       (depth > 0 || i == start || !EndsType(t, i) || Is(t, i, "AS") || Is(t, i, "NULL")))
                {
                    if (t[i].text == "(")
                        ++depth;
                    else if (t[i].text == ")")
                        --depth;
                    else if (depth == 0 && i > start && (Is(t, i, "NOT") || Is(t, i, "ON")))
                        break;
                    ++i;
                }
                column.defaultValue = Text(t, start, i);
            }
            else if (Is(t, i, "AUTO_INCREMENT") || Is(t, i, "SERIAL"))
            {
                // The counter is marked as SERIAL as in PostgreSQL, and extra gets the word that
                // the MySQL catalog row carries for it.
                column.identity = true;
                column.identityGenerated = "SERIAL";
                column.extra = "auto_increment";
                ++i;
            }
            else if (Is(t, i, "GENERATED") && (Is(t, i + 1, "ALWAYS") || Is(t, i + 1, "BY")))
            {
                const bool always = Is(t, i + 1, "ALWAYS");
                // GENERATED ALWAYS is two words and GENERATED BY DEFAULT three. What follows
                // decides between an identity column and a computed one.
                i += always ? 2 : 3;
                if (Is(t, i, "AS") && Is(t, i + 1, "IDENTITY"))
                {
                    column.identity = true;
                    column.identityGenerated = always ? "ALWAYS" : "BY DEFAULT";
                    i += 2;
                    if (i < to && t[i].text == "(")
                    {
                        // The options in brackets are handed over with their end, and i then jumps
                        // past them, so START or INCREMENT is not met again by this loop.
                        const size_t end = Closing(t, i);
                        Identity(t, i, end, column);
                        i = end;
                    }
                }
                else
                    i = Generated(t, i, to, column);
            }
            else if (!m_pg && Is(t, i, "AS") && i + 1 < to && t[i + 1].text == "(")
                i = Generated(t, i, to, column);
            else if (Is(t, i, "COMMENT") && i + 1 < to)
            {
                column.comment = Literal(t[i + 1].text);
                column.hasComment = true;
                i += 2;
            }
            else if (Is(t, i, "ON") && Is(t, i + 1, "UPDATE"))
            {
                const size_t start = i;
                // Steps over ON, UPDATE and the function's name, then over its brackets if it has
                // them. ON UPDATE CURRENT_TIMESTAMP(6) adds "on update current_timestamp(6)" to
                // extra, after a blank if something is there already.
                i += 3;
                if (i < to && t[i].text == "(")
                    i = Closing(t, i);
                column.extra += (column.extra.empty() ? "" : " ") + Lower(Text(t, start, i));
            }
            else if (Is(t, i, "CONSTRAINT") || Is(t, i, "PRIMARY") || Is(t, i, "UNIQUE") ||
                     Is(t, i, "REFERENCES") || Is(t, i, "CHECK") || Is(t, i, "KEY"))
            {
                std::string keyName;
                // The name is read here because ColumnConstraint() expects i at the word that
                // tells the kind of constraint.
                if (Is(t, i, "CONSTRAINT") && i + 1 < to)
                {
                    keyName = Unquote(t[i + 1].text);
                    i += 2;
                }
                i = ColumnConstraint(t, i, to, table, column.name, keyName);
            }
            else if (i < to && t[i].text == "(")
                i = Closing(t, i);
            else
                ++i;
        }
        table.columns.push_back(std::move(column));
    }

    // A generated column's AS (expression) and its kind at `i`: the expression as the catalog gives
    // it, MySQL's kind in the catalog's EXTRA. The position after them.
    size_t Generated(const Tokens& t, size_t i, size_t to, Column& column)
    {
        if (!Is(t, i, "AS") || i + 1 >= to || t[i + 1].text != "(")
            return i;
        // Held within the element, so an expression whose bracket does not close cannot reach
        // beyond the column.
        const size_t close = std::min(Closing(t, i + 1), to);
        // The range leaves out the outer brackets: AS (a + b) STORED gives "a + b".
        column.generated = Text(t, i + 2, close - 1);
        i = close;
        // Without a word for the kind, a MySQL column is virtual. Just MySQL writes the kind to
        // extra, so for PostgreSQL the value has no further use.
        bool stored = m_pg;
        if (Is(t, i, "STORED") || Is(t, i, "PERSISTENT"))
        {
            stored = true;
            ++i;
        }
        else if (Is(t, i, "VIRTUAL"))
            ++i;
        if (!m_pg)
            column.extra += std::string(column.extra.empty() ? "" : " ") +
                            (stored ? "STORED GENERATED" : "VIRTUAL GENERATED");
        return i;
    }

    // Reads the options between the brackets, where WITH and BY may be missing: (START WITH 10
    // INCREMENT BY 5) gives 10 and 5. An option that is not there leaves the column's default of
    // 1.
    void Identity(const Tokens& t, size_t from, size_t to, Column& column)
    {
        for (size_t k = from; k + 1 < to; ++k)
        {
            const size_t start = k + (Is(t, k + 1, "WITH") ? 2 : 1), inc = k + (Is(t, k + 1, "BY") ? 2 : 1);
            if (Is(t, k, "START") && start < to)
                column.identityStart = t[start].text;
            else if (Is(t, k, "INCREMENT") && inc < to)
                column.identityInc = t[inc].text;
        }
    }

    // A constraint written with its column; the position after it.
    size_t ColumnConstraint(const Tokens& t, size_t i, size_t to, Table& table, const std::string& column,
                            const std::string& name)
    {
        // The key starts out with the column it is written on. It is added to the table only if a
        // known kind is recognised; otherwise it is dropped and the caller goes on one token
        // further.
        Key key;
        key.name = name;
        key.inlineKey = true;
        key.columns.push_back(column);
        if (Is(t, i, "PRIMARY"))
        {
            key.kind = "PrimaryKey";
            i += Is(t, i + 1, "KEY") ? 2 : 1;
            // Without a given name, the key gets the one the database would choose: users_pkey in
            // PostgreSQL, PRIMARY in MySQL.
            if (key.name.empty())
                key.name = m_pg ? table.name + "_pkey" : "PRIMARY";
        }
        else if (Is(t, i, "UNIQUE") || Is(t, i, "KEY"))
        {
            key.kind = "UniqueConstraint";
            i += Is(t, i + 1, "KEY") ? 2 : 1;
            // Gives users_email_key for PostgreSQL and the bare column name email for MySQL.
            if (key.name.empty())
                key.name = m_pg ? table.name + "_" + column + "_key" : column;
        }
        else if (Is(t, i, "REFERENCES"))
        {
            key.kind = "ForeignKey";
            ++i;
            // Fills in the referred table, columns and rules, and returns the position after them,
            // so constraints that follow on the same column are still read.
            i = References(t, i, to, key);
            if (key.name.empty())
                key.name = table.name + "_" + column + "_fkey";
        }
        else if (Is(t, i, "CHECK") && i + 1 < to && t[i + 1].text == "(")
        {
            key.kind = "CheckConstraint";
            const size_t end = Closing(t, i + 1);
            key.clause = Text(t, i + 2, end - 1);
            // A check has its clause and no column list, so the column that was put in at the
            // start is taken out again.
            key.columns.clear();
            if (key.name.empty())
                key.name = table.name + "_" + column + "_check";
            i = end;
        }
        else
            return i + 1;
        table.keys.push_back(std::move(key));
        return i;
    }

    // Starts after the word REFERENCES and returns the first position it does not understand,
    // which belongs to the caller, as NOT NULL does in REFERENCES t (id) NOT NULL.
    size_t References(const Tokens& t, size_t i, size_t to, Key& key)
    {
        const std::vector<std::string> referred = Name(t, i);
        if (referred.empty())
            return i;
        key.refTable = referred.back();
        key.refSchema = referred.size() > 1 ? referred[referred.size() - 2] : std::string();
        // Stays empty when the clause names just the table; Facts() then falls back to the key's
        // own column names.
        key.refColumns = Columns(t, i);
        // ON DELETE, ON UPDATE and MATCH may come in any order. A rule that is not written keeps
        // NO ACTION.
        while (i < to)
        {
            if (Is(t, i, "ON") && (Is(t, i + 1, "DELETE") || Is(t, i + 1, "UPDATE")))
            {
                std::string& rule = Is(t, i + 1, "DELETE") ? key.onDelete : key.onUpdate;
                i += 2;
                // SET NULL, SET DEFAULT and NO ACTION are two words and are joined by a blank;
                // CASCADE and RESTRICT are one.
                if (Is(t, i, "SET") || Is(t, i, "NO"))
                {
                    rule = t[i].upper + " " + (i + 1 < t.size() ? t[i + 1].upper : std::string());
                    i += 2;
                }
                else if (i < to)
                    rule = t[i++].upper;
            }
            else if (Is(t, i, "MATCH"))
                i += 2;
            else
                break;
        }
        return i;
    }

    // A table constraint or a MySQL index at i (its name, when CONSTRAINT gave one, in name).
    void Constraint(const Tokens& t, size_t i, size_t to, Table& table, std::string name, bool inlineKey)
    {
        // Built up locally and added only when the end is reached. Each early return below, such
        // as the one for a list with an expression, therefore leaves the table as it was.
        Key key;
        key.inlineKey = inlineKey;
        if (Is(t, i, "PRIMARY"))
        {
            key.kind = "PrimaryKey";
            i += 2;
            if (name.empty())
                name = m_pg ? table.name + "_pkey" : "PRIMARY";
        }
        else if (Is(t, i, "FOREIGN"))
        {
            key.kind = "ForeignKey";
            i += 2;
            // MySQL allows an index name between FOREIGN KEY and the list. It serves as the key's
            // name only if CONSTRAINT gave none, but it is stepped over in both cases.
            if (i < to && t[i].text != "(")
            {
                if (name.empty())
                    name = Unquote(t[i].text);
                ++i;
            }
        }
        else if (Is(t, i, "CHECK") && i + 1 < to && t[i + 1].text == "(")
        {
            key.kind = "CheckConstraint";
            // A check is finished here, because its brackets hold an expression and not the column
            // list that the code below reads.
            const size_t end = Closing(t, i + 1);
            key.clause = Text(t, i + 2, end - 1);
            key.name = name.empty() ? table.name + "_check" : name;
            table.keys.push_back(std::move(key));
            return;
        }
        else
        {
            // UNIQUE [KEY|INDEX] [name] (...), KEY name (...), FULLTEXT KEY name (...)
            const bool unique = Is(t, i, "UNIQUE");
            const bool special = Is(t, i, "FULLTEXT") || Is(t, i, "SPATIAL");
            key.kind = unique ? "UniqueConstraint" : "Index";
            ++i;
            if (Is(t, i, "KEY") || Is(t, i, "INDEX"))
                ++i;
            // Whatever stands before the list and is not USING is the index's name. A name from
            // CONSTRAINT takes precedence over it.
            if (i < to && t[i].text != "(" && !Is(t, i, "USING"))
            {
                if (name.empty())
                    name = Unquote(t[i].text);
                ++i;
            }
            if (Is(t, i, "USING") && i + 1 < to)
            {
                key.method = Lower(t[i + 1].text);
                i += 2;
            }
            // Full-text and spatial indexes are recognised so that they are not read as columns,
            // but they add no key.
            if (special)
                return;
            if (!unique)
                key.unique = false;
        }
        if (i >= to || t[i].text != "(")
            return;
        bool plain = true;
        // Moves i past the list, which is where a foreign key's REFERENCES is expected.
        key.columns = Columns(t, i, &plain, &key.orders);
        // A key of no column names nothing the table rules could write.
        if (!plain || key.columns.empty())
            return;
        if (key.kind == "ForeignKey" && Is(t, i, "REFERENCES"))
        {
            i = References(t, i + 1, to, key);
            // The first column stands for all of them: a key over (a, b) on orders becomes
            // orders_a_fkey.
            if (name.empty())
                name = table.name + "_" + key.columns.front() + "_fkey";
        }
        // For UNIQUE (email) on users this gives users_email_key in PostgreSQL and email in MySQL.
        if (name.empty())
            name = m_pg ? table.name + "_" + key.columns.front() + "_key" : key.columns.front();
        key.name = name;
        table.keys.push_back(std::move(key));
    }

    // Changes a table that the script has already created; a statement on any other table is
    // ignored. One statement may hold several actions, so it is split first and each part is then
    // read by itself within its own bounds.
    void AlterTable(const Tokens& t, size_t i)
    {
        if (Is(t, i, "IF") && Is(t, i + 1, "EXISTS"))
            i += 2;
        if (Is(t, i, "ONLY"))
            ++i;
        Table* table = nullptr;
        {
            const std::vector<std::string> name = Name(t, i);
            table = FindTable(name);
        }
        if (table == nullptr)
            return;
        // Actions split at the statement's own commas.
        std::vector<std::pair<size_t, size_t>> actions;
        int depth = 0;
        size_t from = i;
        // A comma in brackets belongs to a column list: ADD UNIQUE (a, b), ADD CHECK (c > 0) makes
        // two actions and not three. A semicolon ends an action too, so that it does not run into
        // a default's text.
        for (size_t k = i; k < t.size(); ++k)
        {
            if (t[k].text == "(")
                ++depth;
            else if (t[k].text == ")")
                --depth;
            else if ((t[k].text == "," || t[k].text == ";") && depth == 0)
            {
                actions.emplace_back(from, k);
                from = k + 1;
            }
        }
        // After a closing semicolon this last range is empty and starts at the end of the tokens,
        // where Is() matches nothing.
        actions.emplace_back(from, t.size());
        for (const auto& action : actions)
        {
            size_t a = action.first;
            const size_t to = action.second;
            if (Is(t, a, "ATTACH") && Is(t, a + 1, "PARTITION"))
                ++table->partitions;
            else if (Is(t, a, "ADD"))
            {
                ++a;
                std::string name;
                if (Is(t, a, "CONSTRAINT") && a + 1 < to)
                {
                    name = Unquote(t[a + 1].text);
                    a += 2;
                }
                // Passes false for inlineKey, since the key is added after the table was made.
                if (Is(t, a, "PRIMARY") || Is(t, a, "UNIQUE") || Is(t, a, "FOREIGN") || Is(t, a, "CHECK") ||
                    Is(t, a, "KEY") || Is(t, a, "INDEX"))
                    Constraint(t, a, to, *table, name, false);
            }
            else if (Is(t, a, "ALTER"))
            {
                ++a;
                if (Is(t, a, "COLUMN"))
                    ++a;
                if (a >= to)
                    continue;
                Column* column = table->Find(Unquote(t[a].text));
                // A column that the table does not have skips this action alone; the others are
                // still read.
                if (column == nullptr)
                    continue;
                ++a;
                // The value runs to the end of the action and replaces an earlier default. A
                // serial column's nextval('...') may arrive this way and is then resolved in
                // Write().
                if (Is(t, a, "SET") && Is(t, a + 1, "DEFAULT"))
                    column->defaultValue = Text(t, a + 2, to);
                else if (Is(t, a, "SET") && Is(t, a + 1, "NOT") && Is(t, a + 2, "NULL"))
                    column->notNull = true;
                else if (Is(t, a, "ADD") && Is(t, a + 1, "GENERATED"))
                {
                    column->identity = true;
                    column->identityGenerated = Is(t, a + 2, "ALWAYS") ? "ALWAYS" : "BY DEFAULT";
                    // The options stand in the first bracket of the action, after AS IDENTITY.
                    // Without one, the start and step stay as they are.
                    for (size_t k = a; k < to; ++k)
                        if (t[k].text == "(")
                        {
                            Identity(t, k, Closing(t, k), *column);
                            break;
                        }
                }
            }
        }
    }

    // Called with i at UNIQUE or INDEX. The index is added only if the table is known and the list
    // consists of plain columns; each return before that drops it.
    void CreateIndex(const Tokens& t, size_t i)
    {
        Key key;
        key.kind = "Index";
        if (Is(t, i, "UNIQUE"))
        {
            // A unique index stays of kind Index with this flag and does not become a
            // UniqueConstraint, so the two remain distinct in the XML.
            key.unique = true;
            ++i;
        }
        ++i; // INDEX
        if (Is(t, i, "CONCURRENTLY"))
            ++i;
        if (Is(t, i, "IF") && Is(t, i + 1, "NOT"))
            i += 3;
        // PostgreSQL allows an index without a name, so ON directly after INDEX leaves the name
        // empty.
        if (i < t.size() && !Is(t, i, "ON"))
            key.name = Unquote(t[i++].text);
        if (!Is(t, i, "ON"))
            return;
        ++i;
        if (Is(t, i, "ONLY"))
            ++i;
        const std::vector<std::string> name = Name(t, i);
        Table* table = FindTable(name);
        if (table == nullptr)
            return;
        if (Is(t, i, "USING") && i + 1 < t.size())
        {
            key.method = Lower(t[i + 1].text);
            i += 2;
        }
        // Columns() clears this for an item that is not a plain name and moves i past the list.
        // Tokens left after that, such as a WHERE clause, are how a partial index is recognised.
        bool plain = true;
        key.columns = Columns(t, i, &plain, &key.orders);
        // An expression or partial index has no facts: its statement is marked.
        if (!plain || key.columns.empty() || i < t.size())
            return;
        table->keys.push_back(std::move(key));
    }

    // Handles comments on tables and columns. Those on other objects, and IS NULL, leave the
    // tables unchanged.
    void Comment(const Tokens& t)
    {
        const bool column = Is(t, 2, "COLUMN");
        if (!column && !Is(t, 2, "TABLE"))
            return;
        size_t i = 3;
        std::vector<std::string> name = Name(t, i);
        if (!Is(t, i, "IS") || i + 1 >= t.size() || name.empty())
            return;
        const bool isNull = Is(t, i + 1, "NULL");
        const std::string text = Literal(t[i + 1].text);
        std::string columnName;
        if (column)
        {
            // For public.orders.id the last part is the column, and the rest, public.orders, is
            // looked up as the table. A name of one part leaves nothing to look up, and no table
            // is found.
            columnName = name.back();
            name.pop_back();
        }
        Table* table = FindTable(name);
        if (table == nullptr || isNull)
            return;
        if (!column)
        {
            table->comment = text;
            table->hasComment = true;
        }
        else if (Column* c = table->Find(columnName))
        {
            c->comment = text;
            c->hasComment = true;
        }
    }

    // A column whose default takes the next value of a sequence the column owns is an identity.
    void ResolveSerials(Table& table)
    {
        // Needs both halves from elsewhere in the script: the default that calls nextval and the
        // OWNED BY that ties the sequence to this very column. A sequence that several tables
        // merely share therefore makes no identity.
        for (Column& column : table.columns)
        {
            const std::string value = Lower(column.defaultValue);
            if (column.identity || value.compare(0, 9, "nextval('") != 0)
                continue;
            // The text nextval(' has 9 characters, so the name runs from there to the next quote.
            // nextval('public.orders_id_seq'::regclass) gives public.orders_id_seq, and without
            // its schema orders_id_seq, the form used as key in both maps.
            std::string sequence = value.substr(9, value.find('\'', 9) - 9);
            const size_t dot = sequence.rfind('.');
            if (dot != std::string::npos)
                sequence.erase(0, dot + 1);
            sequence = Unquote(sequence);
            const auto owner = m_owned.find(sequence);
            // The last part of the owner must be this column and the part before it this table. At
            // least two parts are there, as AlterSequence() stores no shorter name.
            if (owner == m_owned.end() || Lower(owner->second.back()) != Lower(column.name) ||
                Lower(owner->second[owner->second.size() - 2]) != Lower(table.name))
                continue;
            column.identity = true;
            column.identityGenerated = "SERIAL";
            const auto found = m_sequences.find(sequence);
            // If the script does not create the sequence, the column keeps 1 and 1.
            if (found != m_sequences.end())
            {
                column.identityStart = found->second.first;
                column.identityInc = found->second.second;
            }
        }
    }

    // The type facts of a column as a source database's catalog gives them.
    std::string DataType(const Column& column, std::string& catalogRow)
    {
        // Returns the DataType element and fills catalogRow with the second form of the same
        // facts. The type text is first reduced to several keys, then looked up from the most
        // exact key to the least, and the result decides which size attributes are written.
        std::string params;
        std::string key = ExtractTypeParams(column.typeText, params);
        // "varchar(20)" -> key VARCHAR(), params "20;"; MySQL's UNSIGNED and ZEROFILL stand after.
        const bool isUnsigned = key.find(" UNSIGNED") != std::string::npos;
        // A time without its zone is the plain one.
        for (size_t at = key.find(" WITHOUT TIME ZONE"); at != std::string::npos;
             at = key.find(" WITHOUT TIME ZONE"))
            key.erase(at, 18);
        for (size_t at = key.find(" ZEROFILL"); at != std::string::npos; at = key.find(" ZEROFILL"))
            key.erase(at, 9);
        // The catalog names an unsigned integer with its word ("SMALLINT UNSIGNED").
        std::string signedKey = key;
        for (size_t at = signedKey.find("()"); at != std::string::npos; at = signedKey.find("()"))
            signedKey.erase(at, 2);
        for (size_t at = signedKey.find("  "); at != std::string::npos; at = signedKey.find("  "))
            signedKey.erase(at, 1);
        for (const char* word : {" UNSIGNED", " SIGNED"})
            for (size_t at = key.find(word); at != std::string::npos; at = key.find(word))
                key.erase(at, std::strlen(word));
        // A length of -1 means that none was written, which later decides whether a default size
        // is put in.
        int32_t length = -1, scale = 0;
        std::vector<std::string> numbers;
        std::string number;
        // A number is stored when its separator is met, so the ";" after the last one is needed:
        // "10;2;" gives 10 and 2, that is length 10 and scale 2.
        for (const char c : params)
        {
            if (c == ';' || c == ',')
            {
                numbers.push_back(number);
                number.clear();
            }
            else if (c != ' ')
                number += c;
        }
        // Lets a parameter count as a size only if it starts with a digit, so a quoted enum value
        // or a word is not turned into a length.
        auto numeric = [](const std::string& text)
        { return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0])); };
        if (!numbers.empty() && numeric(numbers[0]))
            length = std::atoi(numbers[0].c_str());
        if (numbers.size() > 1 && numeric(numbers[1]))
            scale = std::atoi(numbers[1].c_str());
        std::string base = key;
        for (size_t at = base.find("()"); at != std::string::npos; at = base.find("()"))
            base.erase(at, 2);
        for (size_t at = base.find("  "); at != std::string::npos; at = base.find("  "))
            base.erase(at, 1);
        while (!base.empty() && base.back() == ' ')
            base.pop_back();
        // The schema part of a type (public.mood) names no other type.
        std::string bare = base;
        const size_t dot = bare.rfind('.');
        if (dot != std::string::npos)
            bare.erase(0, dot + 1);
        // Lower case and unquoted, to match the keys of m_enums: public."Mood" is found as mood.
        bare = Unquote(Lower(bare));

        // A negative id is taken as "not found". An unsigned type is tried with its word first,
        // then the key with its brackets, then the plain name; the last try is skipped when it
        // would repeat the one before.
        int32_t id = isUnsigned ? SourceDataType(m_source, signedKey, length < 0 ? 0 : length, 0, scale) : -1;
        if (id < 0)
            id = SourceDataType(m_source, key, length < 0 ? 0 : length, 0, scale);
        if (id < 0 && key != base)
            id = SourceDataType(m_source, base, length < 0 ? 0 : length, 0, scale);
        const std::string internal = GetInternalTypeName(id);
        const int32_t sizeKind = GetInternalTypeSizeKind(id);
        std::string name = Upper(bare);
        if (name == "CHARACTER VARYING")
            name = "VARCHAR";
        else if (name == "CHARACTER")
            name = "CHAR";
        std::string out = "<DataType" + Attr("name", name) + Attr("type", internal);
        const bool decimal = internal == "DECIMAL" || internal == "NUMERIC";
        const bool temporal = internal == "TIME" || internal == "TIMESTAMP";
        // numeric(10, 2) gives precision 10 and both scales 2. A decimal without a precision gets
        // none of these attributes, unless a later branch applies.
        if (decimal && length > 0)
            out += Attr("precision", std::to_string(length)) + Attr("minScale", std::to_string(scale)) +
                   Attr("maxScale", std::to_string(scale)) + Attr("fixedPrecScale", "No");
        else if (temporal)
        {
            // For a time type the number in brackets is the count of fractional digits, so it goes
            // to maxScale and not to length. PostgreSQL keeps six digits when none are given.
            if (length > 0)
                out += Attr("maxScale", std::to_string(length));
            else if (m_pg)
                out += Attr("maxScale", "6");
        }
        else if (length > 0 && sizeKind != 1)
            out += Attr("length", std::to_string(length));
        else if (length < 0 && m_pg && internal == "VARCHAR")
            out += Attr("length", "4000");
        // PostgreSQL's own name of the type, as its catalog spells it (pg_type's typname).
        std::string own = name;
        if (m_pg)
        {
            // Maps the SQL spelling to PostgreSQL's internal one; a type that is not listed, such
            // as TEXT, keeps its name. The keys are upper case because they are compared with
            // name.
            static const std::map<std::string, std::string> typnames = {
                {"INTEGER", "INT4"},
                {"INT", "INT4"},
                {"SMALLINT", "INT2"},
                {"BIGINT", "INT8"},
                {"REAL", "FLOAT4"},
                {"DOUBLE PRECISION", "FLOAT8"},
                {"BOOLEAN", "BOOL"},
                {"CHAR", "BPCHAR"},
                {"TIMESTAMP WITH TIME ZONE", "TIMESTAMPTZ"},
                {"TIMESTAMP WITHOUT TIME ZONE", "TIMESTAMP"},
                {"TIME WITH TIME ZONE", "TIMETZ"},
                {"TIME WITHOUT TIME ZONE", "TIME"},
                {"BIT VARYING", "VARBIT"}};
            const auto found = typnames.find(name);
            if (found != typnames.end())
                own = found->second;
            // The catalog's name of every interval, as the driver reports it.
            if (own == "INTERVAL")
                own = "INTERVAL()";
        }
        out += Attr("createParams", own);
        if (!m_pg)
            out += Attr("unsigned", isUnsigned ? "Yes" : "No");
        out += Attr("completeName", Upper(column.typeText)) + " UserType=\"0\"/>";

        // The catalog row the rules read from a source database.
        if (m_pg)
        {
            // The PostgreSQL row has the column and its type text as written. An enum type from
            // this script adds its value list and the length of its longest value, as stored by
            // CreateType().
            catalogRow = "<Row" + Attr("c", column.name) + Attr("t", column.typeText);
            const auto found = m_enums.find(bare);
            if (found != m_enums.end())
                catalogRow +=
                    Attr("k", "e") + Attr("ev", found->second.first) + Attr("l", found->second.second);
            if (!column.generated.empty())
                catalogRow += Attr("g", column.generated);
            catalogRow += "/>";
        }
        else
        {
            const std::string type = Lower(column.typeText);
            std::string dataType = Lower(bare);
            // The MySQL row takes the first word of the type alone: double precision becomes
            // double.
            const size_t blank = dataType.find(' ');
            if (blank != std::string::npos)
                dataType.erase(blank);
            // Nullability is turned round here: a NOT NULL column is written as NO, as in MySQL's
            // information_schema.
            catalogRow = "<Row" + Attr("c", column.name) + Attr("t", type) + Attr("d", dataType) +
                         Attr("n", column.notNull ? "NO" : "YES") + Attr("e", column.extra);
            if (temporal)
                catalogRow += Attr("p", length > 0 ? std::to_string(length) : std::string("0"));
            if ((dataType == "char" || dataType == "varchar") && length > 0)
                catalogRow += Attr("l", std::to_string(length));
            // Set in Write() from the foreign keys, which is why that pass has to be over before a
            // row is built.
            if (column.refersToWideIdentity)
                catalogRow += Attr("fi", "1");
            if (!column.generated.empty())
                catalogRow += Attr("g", column.generated);
            catalogRow += "/>";
        }
        (void)sizeKind;
        return out;
    }

    // Builds a table's whole element from strings gathered side by side: the columns, their
    // catalog rows, and the keys with the comments. It changes nothing, but it reads m_tables as
    // well, for the keys in other tables that point here.
    std::string Facts(const Table& table)
    {
        std::string columns, rows;
        for (const Column& column : table.columns)
        {
            std::string row;
            const std::string type = DataType(column, row);
            rows += row;
            columns += "<Column" + Attr("name", column.name) + Attr("nullable", column.notNull ? "0" : "1");
            // A MySQL identity column has no default of its own to write. In PostgreSQL the
            // nextval default stays beside the identity attributes.
            if (!column.defaultValue.empty() && !(column.identity && !m_pg))
                columns += Attr("default", column.defaultValue);
            if (column.identity)
            {
                // With AUTO_INCREMENT=1000 among the table options the start is 1000; otherwise it
                // is the column's own value. PostgreSQL uses the column's value in both cases.
                const std::string start =
                    !m_pg && !table.autoIncrement.empty() ? table.autoIncrement : column.identityStart;
                columns += Attr("identity_start", start) + Attr("identity_inc", column.identityInc) +
                           Attr("identity_min_value", "") + Attr("identity_max_value", "") +
                           Attr("identity_max", "0") + Attr("identity_generated", column.identityGenerated);
            }
            if (!m_pg)
            {
                std::string params;
                // The key serves just to recognise ENUM and SET. The values are cut from the
                // script's text between the first and the last bracket, so their case is kept:
                // enum('a','B') gives 'a','B'.
                const std::string key = ExtractTypeParams(column.typeText, params);
                if (key.compare(0, 5, "ENUM(") == 0 || key.compare(0, 4, "SET(") == 0)
                {
                    const size_t open = column.typeText.find('(');
                    const size_t close = column.typeText.rfind(')');
                    if (open != std::string::npos && close != std::string::npos && close > open)
                        columns += Attr("values", column.typeText.substr(open + 1, close - open - 1));
                }
            }
            columns += ">" + type + "</Column>";
        }
        std::string keys;
        for (const Key& key : table.keys)
        {
            if (key.kind == "PrimaryKey" || key.kind == "UniqueConstraint")
            {
                // The element's name is the kind itself, so both kinds of key share this code.
                keys += "<" + key.kind + Attr("name", key.name) + Attr("object", table.name) +
                        Attr("schema", table.schema) + (key.inlineKey ? " script_inline=\"1\"" : "") + ">";
                for (const std::string& c : key.columns)
                    keys += "<REFERENCE" + Attr("column", c) + "></REFERENCE>";
                keys += "</" + key.kind + ">";
            }
            else if (key.kind == "ForeignKey")
            {
                // A reference without a schema is taken to mean the schema of the table that holds
                // the key.
                keys += "<ForeignKey" + Attr("delete", key.onDelete) + Attr("update", key.onUpdate) +
                        Attr("fk_name", key.name) + Attr("fk_schema", table.schema) +
                        Attr("fk_table", table.name) + Attr("object", table.name) +
                        Attr("ref_schema", key.refSchema.empty() ? table.schema : key.refSchema) +
                        Attr("ref_table", key.refTable) + Attr("schema", table.schema) +
                        (key.inlineKey ? " script_inline=\"1\"" : "") + ">";
                // Writes one pair for each column of the key. Where REFERENCES gave no column at
                // that position, the key's own column name stands in.
                for (size_t c = 0; c < key.columns.size(); ++c)
                    keys +=
                        "<REFERENCE" + Attr("column", key.columns[c]) +
                        Attr("ref_column", c < key.refColumns.size() ? key.refColumns[c] : key.columns[c]) +
                        "></REFERENCE>";
                keys += "</ForeignKey>";
            }
            else if (key.kind == "CheckConstraint")
                keys += "<CheckConstraint" + Attr("clause", key.clause) + Attr("column_name", "") +
                        Attr("name", key.name) + Attr("object", table.name) + Attr("schema", table.schema) +
                        (key.inlineKey ? " script_inline=\"1\"" : "") + "></CheckConstraint>";
            else if (key.kind == "Index")
            {
                // An index that names no method is written as btree, the default in both databases
                // for ordinary indexes.
                keys += "<Index" + Attr("clustered", "NONCLUSTERED") + Attr("index_type", "") +
                        Attr("method", key.method.empty() ? std::string("btree") : key.method) +
                        Attr("name", key.name) + Attr("object", table.name) + Attr("schema", table.schema) +
                        Attr("unique", key.unique ? "yes" : "no") +
                        (key.inlineKey ? " script_inline=\"1\"" : "") + ">";
                for (size_t c = 0; c < key.columns.size(); ++c)
                    keys += "<ON" + Attr("name", key.columns[c]) +
                            Attr("order", c < key.orders.size() ? key.orders[c] : std::string("ASC")) +
                            "></ON>";
                keys += "</Index>";
            }
        }
        if (table.hasComment)
            keys += "<Comment" + Attr("clause", table.comment) + Attr("column", "") +
                    Attr("object", table.name) + Attr("schema", table.schema) + "></Comment>";
        for (const Column& column : table.columns)
            if (column.hasComment)
                keys += "<Comment" + Attr("clause", column.comment) + Attr("column", column.name) +
                        Attr("object", table.name) + Attr("schema", table.schema) + "></Comment>";
        // The keys of tables made before this one that refer to it: written once it stands.
        std::string later;
        // If orders (order 0) has an inline key to customers (order 1), the key cannot be made
        // with orders, so the facts of customers list it here. A table that refers to itself is
        // not listed, because its order is not lower than its own. The schema is not compared,
        // just the name without case.
        for (const Table& other : m_tables)
            for (const Key& key : other.keys)
                if (key.kind == "ForeignKey" && key.inlineKey && other.order < table.order &&
                    Lower(key.refTable) == Lower(table.name))
                    later += "<ScriptForeignKey" + Attr("schema", other.schema) + Attr("table", other.name) +
                             Attr("fk_name", key.name) + "/>";
        // The empty ForeignKeys, Indexes and similar elements are written for every table; the
        // keys themselves go under SqlScripts.
        return "<Table script=\"1\"" + Attr("script_order", std::to_string(table.order)) +
               Attr("schema", table.schema) + Attr("name", table.name) + "><Columns>" + columns +
               "</Columns><ForeignKeys></ForeignKeys><Indexes></Indexes><PrimaryKeys></PrimaryKeys>"
               "<UniqueConstraints></UniqueConstraints><CheckConstraints></CheckConstraints><Comments></"
               "Comments>"
               "<SqlScripts>" +
               keys + "</SqlScripts><ScriptCatalogRows>" + rows + "</ScriptCatalogRows><ScriptLater>" +
               later + "</ScriptLater><ScriptPartitioning>" +
               (table.partitioning.empty() ? std::string()
                                           : "<Row" + Attr("k", table.partitioning) +
                                                 Attr("n", std::to_string(table.partitions)) + "/>") +
               "</ScriptPartitioning><ScriptInheritance>" +
               (table.inherits.empty() ? std::string() : "<Row" + Attr("k", table.inherits) + "/>") +
               "</ScriptInheritance></Table>";
    }

    DB_VERSION_INFO m_source;
    bool m_pg = false;
    // In the order of creation, so a table's index equals its order. Nothing is removed from it,
    // which keeps that true.
    std::vector<Table> m_tables;
    // This map and the two below are keyed by the last part of the name in lower case, so two
    // objects that differ only in schema share an entry and the later one stays.
    std::map<std::string, std::pair<std::string, std::string>> m_enums;     // values, longest
    std::map<std::string, std::pair<std::string, std::string>> m_sequences; // start, increment
    std::map<std::string, std::vector<std::string>> m_owned;                // sequence -> column name
};

} // namespace

// Replaces the facts of an earlier call. They are cleared before the tree is looked at, so a null
// or empty tree leaves no tables behind instead of the old ones.
void ScriptTableFacts::Build(const xmlDoc* tree, const DB_VERSION_INFO& source)
{
    m_tables.clear();
    const xmlNode* root = tree != nullptr ? xmlDocGetRootElement(const_cast<xmlDoc*>(tree)) : nullptr;
    if (root == nullptr)
        return;
    std::vector<Tokens> statements;
    CollectStatements(root, statements);
    Reader reader(source);
    // Types and sequences first: a table may name them before they stand in the script.
    const auto early = [](const Tokens& t)
    {
        // The test looks at the second word directly, so it holds for CREATE TYPE, CREATE SEQUENCE
        // and ALTER SEQUENCE as they are normally written. OWNED BY may be read before its table
        // exists, since it is stored by name alone.
        return (Is(t, 0, "CREATE") && (Is(t, 1, "TYPE") || Is(t, 1, "SEQUENCE"))) ||
               (Is(t, 0, "ALTER") && Is(t, 1, "SEQUENCE"));
    };
    for (const Tokens& statement : statements)
        if (early(statement))
            reader.Statement(statement);
    // The rest runs in script order, which matters because ALTER TABLE, CREATE INDEX and COMMENT
    // ON look for a table that has already been read.
    for (const Tokens& statement : statements)
        if (!early(statement))
            reader.Statement(statement);
    reader.Write(m_tables);
}

// Returns the table's XML, or an empty string if there is no match or no clear one. The exact key
// is tried first; after that names are compared without case.
std::string ScriptTableFacts::Find(const std::string& schema, const std::string& table) const
{
    const auto exact = m_tables.find({schema, table});
    if (exact != m_tables.end())
        return exact->second;
    const std::string* only = nullptr;
    int count = 0;
    for (const auto& entry : m_tables)
    {
        if (Lower(entry.first.second) != Lower(table))
            continue;
        // A schema that matches apart from its case settles the search at once, ahead of any table
        // without a schema.
        if (!schema.empty() && Lower(entry.first.first) == Lower(schema))
            return entry.second;
        // The weaker match, where the request or the table has no schema. It is counted and not
        // returned, since more than one may fit: asked for t alone with public.t and app.t
        // present, the count is 2 and the result is empty.
        if (schema.empty() || entry.first.first.empty())
        {
            only = &entry.second;
            ++count;
        }
    }
    return count == 1 ? *only : std::string();
}
