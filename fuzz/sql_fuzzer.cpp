// SQL text through the parser component with one grammar (the standard one unless the build names
// another, as the product harnesses do): the parse tree must be a
// well-formed document whose character data is the input, byte for byte (for inputs that XML
// can carry as text at all), a refused text must name an unexpected token, and no input may
// crash or hang the parser. A text that gives a tree also takes the component's full path
// (preparation, parse, tree-to-serial).
#include "CMVDBDatabaseInfo.h"
#include "CMVDBSQLParser.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

#ifndef MV_SQL_GRAMMAR
#define MV_SQL_GRAMMAR "Ansi"
#define MV_SQL_PRODUCT 11
#endif

namespace
{

// True when text is valid UTF-8 made only of characters XML 1.0 allows in character data.
bool IsXmlText(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t cp = 0;
        size_t n = 0;
        if (c < 0x80)
            cp = c, n = 1;
        else if ((c & 0xE0) == 0xC0)
            cp = c & 0x1F, n = 2;
        else if ((c & 0xF0) == 0xE0)
            cp = c & 0x0F, n = 3;
        else if ((c & 0xF8) == 0xF0)
            cp = c & 0x07, n = 4;
        else
            return false;
        if (i + n > text.size())
            return false;
        for (size_t k = 1; k < n; ++k)
        {
            const unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        const bool allowed =
            cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xFFFD) || cp >= 0x10000;
        if (!allowed)
            return false;
        i += n;
    }
    return true;
}

CMVDBSQLParser& Parser()
{
    // The grammar folders lie beside the harness (bin/Grammar); the source is of the grammar's product.
    static IMVDBPtr<CMVDBSQLParser> parser = []
    {
        IMVDBPtr<CMVDBSQLParser> created(new CMVDBSQLParser(MV_SQL_GRAMMAR));
        DB_VERSION_INFO version;
        version.primary.DbmsType = MV_SQL_PRODUCT;
        IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(version));
        created->set_DatabaseInfo(info.Get());
        created->set_Mode("");
        return created;
    }();
    return *parser;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The component takes a C string: the text ends at the first NUL.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    const bool xmlText = IsXmlText(text);

    CMVDBSQLParser& parser = Parser();
    parser.set_Query(text.c_str());
    // ParseToString keeps the unexpected tokens of earlier parses (Parse clears them).
    parser.GrammarParser().m_Extension.unexpected.clear();
    const std::string tree = parser.ParseToString();
    // A text the grammar cannot recover from gives no tree, only its unexpected tokens.
    if (tree.empty() && parser.GrammarParser().m_Extension.unexpected.empty())
        fuzz::Fail(MV_SQL_GRAMMAR " sql_fuzzer", "no tree and no unexpected token");
    // What a parse keeps lives until the next one: an empty parse frees it now, so that the
    // fuzzer's leak check (run whenever an input leaves more blocks than it found) stays quiet.
    parser.set_Query("");
    (void)parser.ParseToString();
    parser.GrammarParser().m_Extension.unexpected.clear();
    if (tree.empty())
        return 0;

    std::string content;
    if (!fuzz::ParseXml(tree, &content))
        fuzz::Fail(MV_SQL_GRAMMAR " sql_fuzzer", "the parse tree is not well-formed XML:\n" + tree);
    if (xmlText && content != text)
        fuzz::Fail(MV_SQL_GRAMMAR " sql_fuzzer",
                   "the parse tree does not keep the input text; tree text:\n" + content);

    // The component's own path: preparation, parse and tree-to-serial.
    parser.set_Query(text.c_str());
    (void)parser.Parse(false);
    std::string serial;
    parser.get_SerialText(serial);
    parser.set_Query("");
    return 0;
}
