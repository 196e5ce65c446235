// SQL text through the parser component with one grammar (the standard one unless the build names
// another, as the product harnesses do): the parse tree must be a
// well-formed document whose character data, with its byte markers read back, is the input byte
// for byte, a refused text must name an unexpected token, and no input may
// crash or hang the parser. A text that gives a tree also takes the component's full path
// (preparation, parse, tree-to-serial).
#include "CMVDBDatabaseInfo.h"
#include "CMVDBSQLParser.h"
#include "FuzzSupport.h"
#include "MVXsltResources.h"

#include <cstddef>
#include <cstdint>

#ifndef MV_SQL_GRAMMAR
#define MV_SQL_GRAMMAR "Ansi"
#define MV_SQL_PRODUCT 11
#endif

namespace
{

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
    // Bytes XML cannot carry, and input that reads as a byte marker, stand as markers in the tree.
    if (MVXslt::UnescapeTreeBytes(content) != text)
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
