// The tree-to-serial rules as a walk over the tree. The rules, for an element E with parent P:
//  - E named as P (not one of the three expression lists): E's children in its place, E dropped;
//    a T__SPACE without text inside a T__SPACE gives nothing;
//  - otherwise, when E has a child named as itself: a bare E holding the elements of E with every
//    nested same-name list replaced by its elements (the text between them dropped);
//  - delimited_pl_sql_statement, labeled_pl_sql_statement, a pl_sql_statement in
//    pl_sql_statements: a full_pl_sql_statement with its label and delimiter, empty when missing;
//  - pl_sql_statements: its element children, a delimited_pl_sql_statements replaced by its nodes;
//  - E named "T__" + P's name: E with macro attributes read from the "{...}" of its text, and
//    "{MACRO}" as its text;
//  - any other element is copied with its attributes, its children processed by the same rules.
// The output is written as the stylesheet processor writes it: empty elements as "<x/>", "<", ">",
// "&" and CR escaped in text, and a line feed after the root element.
#include "MVTreeSerial.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "MVXsltResources.h"

namespace
{

constexpr uint32_t kNone = 0xFFFFFFFFu;

enum class Kind : uint8_t
{
    Element,
    Text,
    Comment
};

struct Node
{
    Kind kind = Kind::Element;
    uint32_t parent = kNone;
    uint32_t firstChild = kNone;
    uint32_t lastChild = kNone;
    uint32_t next = kNone;
    uint32_t end = 0;          // an element's: the index past its last descendant
    bool sameAsParent = false; // an element named as its parent element
    bool hasSameChild = false; // an element with a child element named as itself
    std::string_view name;
    uint32_t attrFirst = 0;
    uint32_t attrCount = 0;
    std::string_view text; // text: in the tree, or decoded in the pool; comment: in the tree
};

struct Attr
{
    std::string_view name;
    std::string_view value; // in the tree, or decoded in the pool
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool IsXmlChar(uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Reads the tree into nodes in document order; false on anything outside the trees' XML.
class Reader
{
public:
    Reader(const std::string& text, std::vector<Node>& nodes, std::vector<Attr>& attrs, std::string& pool)
        : m_text(text), m_nodes(nodes), m_attrs(attrs), m_pool(pool)
    {
    }

    bool Read()
    {
        if (m_text.empty() || m_text[0] != '<' || m_text.size() < 2 || !IsNameStart(m_text[1]))
            return false;
        uint32_t open = kNone;
        bool rootDone = false;
        while (m_at < m_text.size())
        {
            if (rootDone)
            {
                if (!IsSpace(m_text[m_at]))
                    return false;
                ++m_at;
                continue;
            }
            if (m_text[m_at] != '<')
            {
                if (!ReadText(open))
                    return false;
                continue;
            }
            const char next = m_at + 1 < m_text.size() ? m_text[m_at + 1] : '\0';
            if (next == '!' && m_text.compare(m_at, 4, "<!--") == 0)
            {
                if (!ReadComment(open))
                    return false;
            }
            else if (next == '/')
            {
                if (open == kNone || !ReadClose(m_nodes[open].name))
                    return false;
                m_nodes[open].end = static_cast<uint32_t>(m_nodes.size());
                open = m_nodes[open].parent;
                rootDone = open == kNone;
            }
            else
            {
                bool empty = false;
                const uint32_t element = ReadOpen(open, empty);
                if (element == kNone)
                    return false;
                if (empty)
                {
                    m_nodes[element].end = static_cast<uint32_t>(m_nodes.size());
                    rootDone = open == kNone;
                }
                else
                    open = element;
            }
        }
        return rootDone;
    }

private:
    uint32_t Add(Kind kind, uint32_t parent)
    {
        if (m_nodes.size() >= kNone - 1)
            return kNone;
        const auto index = static_cast<uint32_t>(m_nodes.size());
        m_nodes.emplace_back();
        Node& node = m_nodes.back();
        node.kind = kind;
        node.parent = parent;
        if (parent != kNone)
        {
            Node& p = m_nodes[parent];
            if (p.lastChild == kNone)
                p.firstChild = index;
            else
                m_nodes[p.lastChild].next = index;
            p.lastChild = index;
        }
        return index;
    }

    bool ReadName(std::string_view& name)
    {
        const size_t from = m_at;
        if (m_at >= m_text.size() || !IsNameStart(m_text[m_at]))
            return false;
        while (m_at < m_text.size() && IsNameChar(m_text[m_at]))
            ++m_at;
        name = std::string_view(m_text).substr(from, m_at - from);
        return true;
    }

    void SkipSpace()
    {
        while (m_at < m_text.size() && IsSpace(m_text[m_at]))
            ++m_at;
    }

    // A reference at `at` ("&"), decoded into the pool.
    bool ReadReference()
    {
        const size_t semicolon = m_text.find(';', m_at);
        if (semicolon == std::string::npos || semicolon - m_at > 12)
            return false;
        const std::string_view ref = std::string_view(m_text).substr(m_at + 1, semicolon - m_at - 1);
        m_at = semicolon + 1;
        static const std::pair<std::string_view, char> named[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
        for (const auto& entity : named)
            if (ref == entity.first)
            {
                m_pool += entity.second;
                return true;
            }
        if (ref.size() < 2 || ref[0] != '#')
            return false;
        const bool hex = ref[1] == 'x';
        if (hex && ref.size() < 3)
            return false;
        uint32_t c = 0;
        for (size_t i = hex ? 2 : 1; i < ref.size(); ++i)
        {
            const char d = ref[i];
            uint32_t v;
            if (d >= '0' && d <= '9')
                v = static_cast<uint32_t>(d - '0');
            else if (hex && d >= 'a' && d <= 'f')
                v = static_cast<uint32_t>(d - 'a' + 10);
            else if (hex && d >= 'A' && d <= 'F')
                v = static_cast<uint32_t>(d - 'A' + 10);
            else
                return false;
            c = c * (hex ? 16 : 10) + v;
            if (c > 0x10FFFF)
                return false;
        }
        if (!IsXmlChar(c))
            return false;
        AppendUtf8(m_pool, c);
        return true;
    }

    // Character data up to `stop` (or "<" in text): a view of the tree, or of its decoded copy in
    // the pool when it holds references. A decoded text is never longer than its source, so the
    // pool, reserved at the tree's size, never moves. Raw line breaks other than LF and raw tabs in
    // attributes would be normalised by an XML reader: such texts are left to it.
    bool ReadChars(char stop, bool attribute, std::string_view& value)
    {
        const size_t from = m_at;
        const size_t poolFrom = m_pool.size();
        bool decoded = false;
        const size_t n = m_text.size();
        while (m_at < n)
        {
            size_t run = m_at;
            while (run < n)
            {
                const auto u = static_cast<unsigned char>(m_text[run]);
                if (u == static_cast<unsigned char>(stop) || u == '<' || u == '&' || u == '>' || u >= 0x80 ||
                    u < 0x20)
                    break;
                ++run;
            }
            if (decoded)
                m_pool.append(m_text, m_at, run - m_at);
            m_at = run;
            if (m_at >= n)
                break;
            const char c = m_text[m_at];
            const auto u = static_cast<unsigned char>(c);
            if (c == stop || c == '<')
                break;
            size_t length = 1;
            if (c == '&')
            {
                if (!decoded)
                    m_pool.append(m_text, from, m_at - from);
                decoded = true;
                if (!ReadReference())
                    return false;
                continue;
            }
            if (u >= 0x80)
            {
                length = MVXslt::XmlSequenceAt(m_text, m_at);
                if (length == 0)
                    return false;
            }
            else if (c == '>')
            {
                if (m_at >= 2 && m_text.compare(m_at - 2, 3, "]]>") == 0)
                    return false;
            }
            else if (c == '\r' || (c != '\n' && c != '\t') || attribute)
                return false;
            if (decoded)
                m_pool.append(m_text, m_at, length);
            m_at += length;
        }
        value = decoded ? std::string_view(m_pool.data() + poolFrom, m_pool.size() - poolFrom)
                        : std::string_view(m_text).substr(from, m_at - from);
        return true;
    }

    bool ReadText(uint32_t parent)
    {
        if (parent == kNone)
            return false;
        std::string_view text;
        if (!ReadChars('<', false, text))
            return false;
        const uint32_t node = Add(Kind::Text, parent);
        if (node == kNone)
            return false;
        m_nodes[node].text = text;
        return true;
    }

    bool ReadComment(uint32_t parent)
    {
        const size_t from = m_at + 4;
        const size_t dashes = m_text.find("--", from);
        if (parent == kNone || dashes == std::string::npos || m_text.compare(dashes, 3, "-->") != 0)
            return false;
        for (size_t i = from; i < dashes;)
        {
            const auto u = static_cast<unsigned char>(m_text[i]);
            if (u >= 0x80)
            {
                const size_t length = MVXslt::XmlSequenceAt(m_text, i);
                if (length == 0)
                    return false;
                i += length;
            }
            else if (u == '\r' || (u < 0x20 && u != '\n' && u != '\t'))
                return false;
            else
                ++i;
        }
        const uint32_t node = Add(Kind::Comment, parent);
        if (node == kNone)
            return false;
        m_nodes[node].text = std::string_view(m_text).substr(from, dashes - from);
        m_at = dashes + 3;
        return true;
    }

    bool ReadClose(std::string_view expected)
    {
        m_at += 2;
        std::string_view name;
        if (!ReadName(name) || name != expected)
            return false;
        SkipSpace();
        if (m_at >= m_text.size() || m_text[m_at] != '>')
            return false;
        ++m_at;
        return true;
    }

    uint32_t ReadOpen(uint32_t parent, bool& empty)
    {
        ++m_at;
        std::string_view name;
        if (!ReadName(name))
            return kNone;
        const uint32_t element = Add(Kind::Element, parent);
        if (element == kNone)
            return kNone;
        m_nodes[element].name = name;
        if (parent != kNone && m_nodes[parent].name == name)
            m_nodes[element].sameAsParent = m_nodes[parent].hasSameChild = true;
        m_nodes[element].attrFirst = static_cast<uint32_t>(m_attrs.size());
        for (;;)
        {
            const size_t before = m_at;
            SkipSpace();
            if (m_at >= m_text.size())
                return kNone;
            if (m_text[m_at] == '>')
            {
                ++m_at;
                return element;
            }
            if (m_text.compare(m_at, 2, "/>") == 0)
            {
                m_at += 2;
                empty = true;
                return element;
            }
            std::string_view attrName;
            if (m_at == before || !ReadName(attrName) || attrName == "xmlns")
                return kNone;
            for (size_t i = m_nodes[element].attrFirst; i < m_attrs.size(); ++i)
                if (m_attrs[i].name == attrName)
                    return kNone;
            SkipSpace();
            if (m_at >= m_text.size() || m_text[m_at] != '=')
                return kNone;
            ++m_at;
            SkipSpace();
            if (m_at >= m_text.size() || (m_text[m_at] != '"' && m_text[m_at] != '\''))
                return kNone;
            const char quote = m_text[m_at++];
            std::string_view value;
            if (!ReadChars(quote, true, value) || m_at >= m_text.size() || m_text[m_at] != quote)
                return kNone;
            ++m_at;
            m_attrs.push_back({attrName, value});
            ++m_nodes[element].attrCount;
        }
    }

    const std::string& m_text;
    std::vector<Node>& m_nodes;
    std::vector<Attr>& m_attrs;
    std::string& m_pool;
    size_t m_at = 0;
};

// The output with the element whose start tag is still open (written "<x/>" when nothing follows).
class Writer
{
public:
    explicit Writer(std::string& out) : m_out(out) {}

    void Open(std::string_view name)
    {
        Flush();
        m_out += '<';
        m_out.append(name);
        m_pending = true;
    }
    void Attribute(std::string_view name, std::string_view value)
    {
        m_out += ' ';
        m_out.append(name);
        m_out += "=\"";
        size_t from = 0;
        for (;;)
        {
            const size_t special = value.find_first_of("<>&\"\n\r\t", from);
            m_out.append(value.substr(from, special == std::string_view::npos ? special : special - from));
            if (special == std::string_view::npos)
                break;
            static const std::pair<char, const char*> escapes[] = {
                {'<', "&lt;"},   {'>', "&gt;"},   {'&', "&amp;"}, {'"', "&quot;"},
                {'\n', "&#10;"}, {'\r', "&#13;"}, {'\t', "&#9;"}};
            for (const auto& e : escapes)
                if (value[special] == e.first)
                    m_out += e.second;
            from = special + 1;
        }
        m_out += '"';
    }
    void Text(std::string_view text)
    {
        if (text.empty())
            return;
        Flush();
        size_t from = 0;
        for (;;)
        {
            const size_t special = text.find_first_of("<>&\r", from);
            m_out.append(text.substr(from, special == std::string_view::npos ? special : special - from));
            if (special == std::string_view::npos)
                return;
            const char c = text[special];
            m_out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : "&#13;";
            from = special + 1;
        }
    }
    void Comment(std::string_view text)
    {
        Flush();
        m_out += "<!--";
        m_out.append(text);
        m_out += "-->";
    }
    void Close(std::string_view name)
    {
        if (m_pending)
        {
            m_out += "/>";
            m_pending = false;
            return;
        }
        m_out += "</";
        m_out.append(name);
        m_out += '>';
    }
    void Empty(std::string_view name)
    {
        Open(name);
        Close(name);
    }

private:
    void Flush()
    {
        if (m_pending)
            m_out += '>';
        m_pending = false;
    }

    std::string& m_out;
    bool m_pending = false;
};

constexpr std::string_view kFull = "full_pl_sql_statement";
constexpr std::string_view kLabel = "pl_sql_statement_label";
constexpr std::string_view kDelimiter = "pl_sql_statement_delimiter";
constexpr std::string_view kDelimited = "delimited_pl_sql_statement";
constexpr std::string_view kLabeled = "labeled_pl_sql_statement";
constexpr std::string_view kStatement = "pl_sql_statement";
constexpr std::string_view kStatements = "pl_sql_statements";
constexpr std::string_view kDelimitedStatements = "delimited_pl_sql_statements";

std::string_view Before(std::string_view s, char c)
{
    const size_t at = s.find(c);
    return at == std::string_view::npos ? std::string_view() : s.substr(0, at);
}

std::string_view After(std::string_view s, char c)
{
    const size_t at = s.find(c);
    return at == std::string_view::npos ? std::string_view() : s.substr(at + 1);
}

class Walker
{
public:
    Walker(const std::vector<Node>& nodes, const std::vector<Attr>& attrs, std::string& out)
        : m_nodes(nodes), m_attrs(attrs), m_writer(out)
    {
    }

    bool Walk()
    {
        Apply(0);
        while (!m_tasks.empty() && m_ok)
            Step();
        return m_ok;
    }

private:
    enum class Op : uint8_t
    {
        Children,   // the child nodes (those elements named `name` when it is given), each processed
        Inner,      // the nodes of each child element named `name`
        Flatten,    // the list's elements, nested same-name lists by their elements
        Statements, // pl_sql_statements' elements, delimited lists by their nodes
        Close,
        Empty
    };
    struct Task
    {
        Op op;
        uint32_t node;
        uint32_t cursor;
        std::string_view name;
    };

    void Push(Op op, uint32_t node, std::string_view name = std::string_view())
    {
        m_tasks.push_back({op, node, node == kNone ? kNone : m_nodes[node].firstChild, name});
    }
    void PushTag(Op op, std::string_view name) { m_tasks.push_back({op, kNone, kNone, name}); }

    // The next child of the top task that its filter takes, its cursor moved past it; or kNone.
    uint32_t NextChild(bool elementsOnly)
    {
        Task& task = m_tasks.back();
        uint32_t c = task.cursor;
        while (c != kNone && ((elementsOnly || !task.name.empty()) && m_nodes[c].kind != Kind::Element))
            c = m_nodes[c].next;
        while (c != kNone && !task.name.empty() &&
               (m_nodes[c].kind != Kind::Element || m_nodes[c].name != task.name))
            c = m_nodes[c].next;
        task.cursor = c == kNone ? kNone : m_nodes[c].next;
        return c;
    }

    void Step()
    {
        const Task task = m_tasks.back();
        switch (task.op)
        {
        case Op::Close:
        case Op::Empty:
            m_tasks.pop_back();
            if (task.op == Op::Close)
                m_writer.Close(task.name);
            else
                m_writer.Empty(task.name);
            return;
        case Op::Children:
        case Op::Inner:
        case Op::Flatten:
        case Op::Statements:
            break;
        }
        const uint32_t child = NextChild(task.op != Op::Children);
        if (child == kNone)
        {
            m_tasks.pop_back();
            return;
        }
        const Node& c = m_nodes[child];
        switch (task.op)
        {
        case Op::Children:
            Apply(child);
            break;
        case Op::Inner:
            Push(Op::Children, child);
            break;
        case Op::Flatten:
            if (c.sameAsParent)
                Push(Op::Flatten, child);
            else
                Copy(child);
            break;
        case Op::Statements:
            if (c.name == kDelimitedStatements)
                Push(Op::Children, child);
            else
                Apply(child);
            break;
        default:
            break;
        }
    }

    bool HasChildNamed(uint32_t n, std::string_view name) const
    {
        for (uint32_t c = m_nodes[n].firstChild; c != kNone; c = m_nodes[c].next)
            if (m_nodes[c].kind == Kind::Element && m_nodes[c].name == name)
                return true;
        return false;
    }

    bool HasText(uint32_t n) const
    {
        for (uint32_t c = m_nodes[n].firstChild; c != kNone; c = m_nodes[c].next)
            if (m_nodes[c].kind == Kind::Text)
                return true;
        return false;
    }

    void OpenCopy(uint32_t n)
    {
        const Node& node = m_nodes[n];
        m_writer.Open(node.name);
        for (uint32_t i = 0; i < node.attrCount; ++i)
        {
            const Attr& a = m_attrs[node.attrFirst + i];
            m_writer.Attribute(a.name, a.value);
        }
    }

    void Copy(uint32_t n)
    {
        OpenCopy(n);
        PushTag(Op::Close, m_nodes[n].name);
        Push(Op::Children, n);
    }

    void OpenFull(const char* delimited, const char* labeled)
    {
        m_writer.Open(kFull);
        m_writer.Attribute("delimited", delimited);
        m_writer.Attribute("labeled", labeled);
        PushTag(Op::Close, kFull);
    }

    void Apply(uint32_t n)
    {
        const Node& node = m_nodes[n];
        if (node.kind == Kind::Text)
            return m_writer.Text(node.text);
        if (node.kind == Kind::Comment)
            return m_writer.Comment(node.text);
        const std::string_view name = node.name;
        const std::string_view parent = node.parent == kNone ? std::string_view() : m_nodes[node.parent].name;
        const bool expressionList =
            name == "expression" || name == "CONCAT_item_list" || name == "accumulate_expression";
        if (node.sameAsParent && !expressionList)
        {
            if (name != "T__SPACE" || HasText(n))
                Push(Op::Children, n);
            return;
        }
        if (!node.sameAsParent && !expressionList && node.hasSameChild)
        {
            m_writer.Open(name);
            PushTag(Op::Close, name);
            Push(Op::Flatten, n);
        }
        else if (name == kDelimited && HasChildNamed(n, kLabeled))
        {
            OpenFull("1", "1");
            Push(Op::Children, n, kDelimiter);
            Push(Op::Inner, n, kLabeled);
        }
        else if (name == kDelimited)
        {
            OpenFull("1", "0");
            m_writer.Empty(kLabel);
            Push(Op::Children, n);
        }
        else if (name == kLabeled)
        {
            OpenFull("0", "1");
            PushTag(Op::Empty, kDelimiter);
            Push(Op::Children, n);
        }
        else if (name == kStatement && parent == kStatements)
        {
            OpenFull("0", "0");
            m_writer.Empty(kLabel);
            PushTag(Op::Empty, kDelimiter);
            Copy(n);
        }
        else if (name == kStatements)
        {
            m_writer.Open(name);
            PushTag(Op::Close, name);
            Push(Op::Statements, n);
        }
        else if (name.size() == parent.size() + 3 && name.compare(0, 3, "T__") == 0 &&
                 name.substr(3) == parent)
            Macro(n);
        else
            Copy(n);
    }

    // A macro token: "{name=xpath}", "{name#uid[match]}" or "{name#uid}" in its text.
    void Macro(uint32_t n)
    {
        const Node& node = m_nodes[n];
        for (uint32_t i = 0; i < node.attrCount; ++i)
        {
            const std::string_view a = m_attrs[node.attrFirst + i].name;
            // An attribute the rules set again: left to the stylesheet processor.
            if (a == "macro" || a == "xpath" || a == "name" || a == "match" || a == "uid")
            {
                m_ok = false;
                return;
            }
        }
        std::string text;
        for (uint32_t d = n + 1; d < node.end; ++d)
            if (m_nodes[d].kind == Kind::Text)
                text.append(m_nodes[d].text);
        const std::string_view macro = Before(After(text, '{'), '}');
        const size_t equals = macro.find('=');
        const size_t hash = macro.find('#');
        OpenCopy(n);
        m_writer.Attribute("macro", "1");
        if (equals != std::string_view::npos && !(hash != std::string_view::npos && hash < equals))
        {
            m_writer.Attribute("xpath", After(macro, '='));
            m_writer.Attribute("name", Before(macro, '='));
        }
        else if (hash != std::string_view::npos && !(equals != std::string_view::npos && equals < hash))
        {
            if (macro.find('[') != std::string_view::npos)
            {
                m_writer.Attribute("match", macro.substr(macro.find('[')));
                m_writer.Attribute("uid", Before(After(macro, '#'), '['));
            }
            else
                m_writer.Attribute("uid", After(macro, '#'));
            m_writer.Attribute("name", Before(macro, '#'));
        }
        m_writer.Text("{MACRO}");
        m_writer.Close(node.name);
    }

    const std::vector<Node>& m_nodes;
    const std::vector<Attr>& m_attrs;
    Writer m_writer;
    std::vector<Task> m_tasks;
    bool m_ok = true;
};

} // namespace

bool SerialiseTreeNatively(const std::string& tree, std::string& serial)
{
    std::vector<Node> nodes;
    std::vector<Attr> attrs;
    std::string pool;
    pool.reserve(tree.size()); // the views into it stay valid
    if (!Reader(tree, nodes, attrs, pool).Read())
        return false;
    serial.clear();
    serial.reserve(tree.size());
    if (!Walker(nodes, attrs, serial).Walk())
        return false;
    serial += '\n';
    return true;
}
