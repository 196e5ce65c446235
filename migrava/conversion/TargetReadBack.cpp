// Reading a converted object back with the target's own grammar.
#include "TargetReadBack.h"

#include "IMVDBDatabaseInfo.h"
#include "IMVDBSQLParser.h"
#include "MVDBModule.h"
#include "ParserLoader.h"

namespace
{

// The text of the element starting at "<" at, its tags and markup dropped and the five entities
// of the tree read back; at most limit characters.
std::string ElementText(const std::string& tree, size_t at, size_t limit)
{
    // The tag name ends at a blank, ">" or "/", so the closing tag can be built for an element
    // with attributes too.
    const size_t nameEnd = tree.find_first_of(" >/", at + 1);
    if (nameEnd == std::string::npos)
        return std::string();
    const std::string close = "</" + tree.substr(at + 1, nameEnd - at - 1) + ">";
    const size_t end = tree.find(close, nameEnd);
    std::string text;
    bool inTag = false;
    // The limit counts leading blanks, which are dropped only afterwards, so the result can be
    // shorter. Without a closing tag the text is read to the end of the tree.
    for (size_t i = at; i < (end == std::string::npos ? tree.size() : end) && text.size() < limit; ++i)
    {
        const char c = tree[i];
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
        {
            if (c == '&')
            {
                // Each entity is read back once: &amp;lt; gives &lt; and not "<". An ampersand
                // that starts none of the five is kept as it is.
                static const std::pair<const char*, char> entities[] = {
                    {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
                bool matched = false;
                for (const auto& [name, value] : entities)
                    if (tree.compare(i, std::char_traits<char>::length(name), name) == 0)
                    {
                        text += value;
                        // One less than the entity's length, because the loop's own step passes
                        // its last character.
                        i += std::char_traits<char>::length(name) - 1;
                        matched = true;
                        break;
                    }
                if (matched)
                    continue;
            }
            text += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
        }
    }
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

} // namespace

std::string UnreadPartOfTree(const std::string& tree)
{
    const std::string broken = "<unterminated_error";
    const std::string statement = "<delimited_global_sql_statement";
    // A broken last statement is looked for first and hides any skipped statement before it.
    size_t at = tree.find(broken);
    if (at != std::string::npos)
        return ElementText(tree, at, 60);
    // A statement the grammar read holds its sql_statement first; one the parser skipped does not.
    for (at = tree.find(statement); at != std::string::npos; at = tree.find(statement, at + 1))
    {
        const size_t tagEnd = tree.find('>', at);
        if (tagEnd == std::string::npos)
            break;
        // An element closed in its own tag has no content and counts as read.
        if (tree[tagEnd - 1] == '/')
            continue;
        if (tree.compare(tagEnd + 1, 14, "<sql_statement") != 0)
        {
            // The parser keeps the tokens it skipped as the space before the delimiter.
            const size_t space = tree.rfind("<T__SPACE", at);
            const std::string skipped =
                space == std::string::npos ? std::string() : ElementText(tree, space, 60);
            // Falls back to the statement's own text when no space element comes before it or that
            // element holds only blanks.
            return skipped.empty() ? ElementText(tree, at, 60) : skipped;
        }
    }
    return std::string();
}

struct TargetReadBack::Parser
{
    IMVDBPtr<IMVDBDatabaseInfo> info;
    std::string folder;
    IMVDBPtr<IMVDBSQLParser> parser;
    // Set before the parser is loaded, so a failed load is not tried again on every Check.
    bool tried = false;
};

TargetReadBack::TargetReadBack(IMVDBDatabaseInfo* target, std::string folder) : m_parser(new Parser)
{
    m_parser->info = target;
    m_parser->folder = std::move(folder);
}

// Defined here, where Parser is complete; the header only declares it, and unique_ptr needs the
// whole type to delete it.
TargetReadBack::~TargetReadBack() = default;

std::string TargetReadBack::Check(const std::string& text)
{
    Parser& p = *m_parser;
    if (!p.tried)
    {
        p.tried = true;
        // Stays a raw pointer until the call has succeeded; an object handed out by a failed call
        // is released below instead of being kept.
        IMVDBSQLParser* created = nullptr;
        if (p.info && CreateParser(p.info.Get(), &created, p.folder) >= 0 && created != nullptr)
            p.parser.Attach(created);
        else if (created != nullptr)
            created->Release();
    }
    if (!p.parser)
        return std::string();
    std::string tree;
    std::string message;
    // The call takes the address of a pointer, so it gets this local one and p.parser keeps its
    // own.
    IMVDBSQLParser* parser = p.parser.Get();
    if (RawParseQuery(text.c_str(), &parser, &tree, &message) < 0)
        return message.substr(0, 120);
    const std::string unread = UnreadPartOfTree(tree);
    // A tree whose unread part is SELEC x gives the reason from "SELEC x".
    return unread.empty() ? std::string() : "from \"" + unread + "\"";
}
