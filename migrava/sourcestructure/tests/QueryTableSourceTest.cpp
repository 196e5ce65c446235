// The table a query reads, found by the selectonlytable stylesheet over the trees the real
// PostgreSQL, MySQL and Common grammars give, and query tables made from those trees.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "CMVDBDatabaseInfo.h"
#include "IMVDBSQLParser.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"
#include "MigravaTestSupport.h"
#include "MigravaTransforms.h"
#include "ObjectTexts.h"
#include "QueryTables.h"

using MvMigravaTest::DriverTest;

namespace
{

// Only the product id is set; the other version fields keep their defaults.
DB_VERSION_INFO Product(int id)
{
    DB_VERSION_INFO version;
    version.primary.DbmsType = id;
    return version;
}

// The static handle loads the library once and keeps it loaded while the tests run. The result is
// null when the library or its entry point is not found, which the caller must check.
MVDBLIBCreateInstanceFn ParserFactory()
{
    static void* handle = dlopen((std::string(MV_BIN_DIR) + "/MVParser.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle != nullptr
               ? reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(handle, "MVDBLIBCreateInstance"))
               : nullptr;
}

// The serial tree of a text, as the converter hands it on.
std::string SerialTree(const std::string& grammar, int product, const std::string& text)
{
    MVDBLIBCreateInstanceFn factory = ParserFactory();
    // Failures come back as text because ASSERT macros work only in functions that return void.
    if (factory == nullptr)
        return "no parser library";
    IMVDBPtr<IMVDBSQLParser> parser;
    // For MySQL the request reads "IDIMVDBSQLParserMVParserMySQL.dll"; the grammar name has to
    // match this pattern exactly.
    const std::string request = "IDIMVDBSQLParserMVParser" + grammar + ".dll";
    EXPECT_EQ(0, factory(request.c_str(), parser.GetVoidAddressOf(), nullptr)) << grammar;
    if (!parser)
        return "no parser";
    // The parser is given the product's database information, mode and query before Parse, and the
    // tree is fetched only afterwards.
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(Product(product)));
    EXPECT_EQ(0, parser->set_DatabaseInfo(info.Get())) << grammar;
    parser->set_Mode("");
    parser->set_Query(text.c_str());
    EXPECT_EQ(0, parser->Parse(true)) << grammar << ": " << text;
    std::string xml;
    EXPECT_EQ(0, parser->get_ParseResult(xml));
    return xml;
}

// Pairs the grammar's name in the parser request with the product id that the parser is told.
struct Grammar
{
    const char* name;
    int product;
};
// The order matters: tests pick entries by index, with 0 for PostgreSQL, 1 for MySQL and 2 for
// Common.
const Grammar kGrammars[] = {{"PostgreSQL", 7}, {"MySQL", 4}, {"Common", 11}};

// Prepares the stylesheet once for each test and offers TableOf, which parses a statement with a
// chosen grammar and runs the stylesheet over the resulting tree.
class QueryTableSourceTest : public DriverTest
{
protected:
    void SetUp() override
    {
        // The base set-up must come first, then the options are read and the helpers created,
        // before one can be fetched. A fatal failure in any step keeps the test body from running.
        DriverTest::SetUp();
        ASSERT_EQ(0, Read({"/D=x"}));
        ASSERT_EQ(0, Driver().InitTransformHelpers());
        m_sheet = Driver().GetTransformHelper(123);
        // TableOf dereferences the pointer without a check of its own.
        ASSERT_TRUE(m_sheet);
    }
    std::string TableOf(const Grammar& grammar, const std::string& statement)
    {
        return SelectOnlyTable(*m_sheet, SerialTree(grammar.name, grammar.product, statement),
                               MigravaXslt::SessionExtensions(nullptr));
    }
    std::shared_ptr<xml::XMLTransformer> m_sheet;
};

TEST_F(QueryTableSourceTest, OneTableOrTheTableOfTheOnlyStarItem)
{
    // One table in the from clause is the answer whatever is selected. With two, the select list
    // must be a single qualified star, whose qualifier picks the table: B.* finds alias b and
    // gives t2. Everything else gives an empty name, including a third table or a qualifier that
    // matches nothing.
    const struct
    {
        const char* sql;
        const char* table;
    } cases[] = {
        {"SELECT * FROM t1", "t1"},
        {"SELECT a, b FROM s.t1 x", "s.t1"},
        {"SELECT a.* FROM t1 a, t2 b", "t1"},
        {"SELECT B.* FROM t1 a JOIN t2 b ON a.id = b.id", "t2"},
        {"SELECT t2.* FROM t1, t2", "t2"},
        // A correlation name hides the table's own name.
        {"SELECT t1.* FROM t2 t1, t1 x", "t2"},
        {"SELECT * FROM t1 a, t2 b", ""},
        {"SELECT a.*, b.c FROM t1 a, t2 b", ""},
        {"SELECT c.* FROM t1 a, t2 b", ""},
        {"SELECT * FROM (SELECT * FROM t1) x", ""},
        {"SELECT a.* FROM t1 a, t2 b, t3 c", ""},
        // Tables of a where clause do not count.
        {"SELECT * FROM t1 WHERE id IN (SELECT id FROM t2 WHERE t2.x > 0)", "t1"},
        {"SELECT a.* FROM t1 a, t2 b WHERE EXISTS (SELECT 1 FROM t3)", "t1"},
    };
    // Every statement runs through every grammar, 13 times 3 checks, so the trees of all three
    // must suit the same stylesheet.
    for (const Grammar& grammar : kGrammars)
        for (const auto& c : cases)
            EXPECT_EQ(c.table, TableOf(grammar, c.sql)) << grammar.name << ": " << c.sql;
}

TEST_F(QueryTableSourceTest, QuotedNamesCompareAsStored)
{
    // MySQL is left out here because these statements quote with double quotes; its backquotes are
    // checked separately below.
    for (const Grammar& grammar : {kGrammars[0], kGrammars[2]})
    {
        EXPECT_EQ("\"T1\"", TableOf(grammar, "SELECT \"A\".* FROM \"T1\" \"A\", t2 b")) << grammar.name;
        // A table without an alias is matched by its own name even when it has a schema, and the
        // result keeps both the schema and the quotes.
        EXPECT_EQ("s.\"T 2\"", TableOf(grammar, "SELECT \"T 2\".* FROM t1 a, s.\"T 2\"")) << grammar.name;
    }
    EXPECT_EQ("t1", TableOf(kGrammars[1], "SELECT `a`.* FROM t1 `a`, t2 b"));
}

TEST_F(QueryTableSourceTest, EveryStatementOfARealTreeBecomesANamedQueryTable)
{
    IMVDBPtr<CMVDBDatabaseInfo> database(new CMVDBDatabaseInfo());
    // The used names are shared by the whole process. Names left by another test would change the
    // numbers appended here, so they are cleared before and after.
    CUsedSourceNames::Instance().Clear();
    QueryTableHooks hooks;
    hooks.parse = [](const std::string& text) { return SerialTree("PostgreSQL", 7, text); };
    hooks.tableOf = [this](const std::string& statement) { return TableOf(kGrammars[0], statement); };
    hooks.defaultSchema = []() { return std::string("public"); };
    hooks.newTable = [&]()
    {
        IMVDBPtr<IMVDBObjectInfo> table;
        database->create_new_object(table.GetAddressOf(), 0);
        return table;
    };
    // Does nothing, as the test checks only names and clauses.
    hooks.readStructure = [](IMVDBListT<IMVDBUnknown>*) {};
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list = CreateTableListFromSelects(
        "SELECT * FROM t1;\nSELECT a.* FROM t1 a, t2 b WHERE a.id = b.id;\nSELECT * FROM t1, t2", Product(7),
        false, hooks);
    std::vector<std::string> names, clauses;
    IMVDBPtr<IMVDBUnknown> item;
    while (list->get_Next(item.GetAddressOf()) == 0 && item)
    {
        IMVDBPtr<IMVDBObjectInfo> table;
        ASSERT_EQ(item->QueryInterface(IMVDBObjectInfo::GetIDI(), table.GetVoidAddressOf()), 0);
        names.push_back(GetObjectSchemaText(table.Get()) + "." + GetObjectNameText(table.Get()));
        std::string clause;
        ::GetOption<std::string>(table.Get(), "SelectClause", &clause);
        clauses.push_back(clause);
    }
    // The second query also reads t1, and since that name is taken it becomes t12. The third has
    // no single table, so it is named unknown and gets no schema, while the other two receive the
    // default one.
    EXPECT_EQ(names, (std::vector<std::string>{"public.t1", "public.t12", ".unknown"}));
    EXPECT_EQ(clauses,
              (std::vector<std::string>{"SELECT * FROM t1;", "SELECT a.* FROM t1 a, t2 b WHERE a.id = b.id;",
                                        "SELECT * FROM t1, t2;"}));
    CUsedSourceNames::Instance().Clear();
}

} // namespace
