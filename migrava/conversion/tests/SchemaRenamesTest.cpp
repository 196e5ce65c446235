// Schema parts of names in PostgreSQL texts moved to their targets, and the same letters elsewhere
// left alone.
#include <gtest/gtest.h>

#include "SchemaRenames.h"

namespace
{

// shop moves to sales, "Shop" (quoted, with a capital) to "Sales"; other schemas stay. shop.dup
// clashed with another schema's dup in sales and was made unique.
const SchemaMoves kMoves = {
    [](const std::string& schema) {
        return schema == "shop" ? "sales" : schema == "Shop" ? "\"Sales\"" : std::string();
    },
    [](const std::string& schema, const std::string& name)
    { return schema == "shop" && name == "dup" ? std::string("sales.dup2") : std::string(); }};

TEST(SchemaRenamesTest, OnlyTheSchemaPartsOfNamesMove)
{
    const std::pair<const char*, const char*> cases[] = {
        {"CREATE VIEW shop.v AS SELECT shop.f(o.id), o.\"x\" FROM shop.orders o JOIN other.t ON true",
         "CREATE VIEW sales.v AS SELECT sales.f(o.id), o.\"x\" FROM sales.orders o JOIN other.t ON true"},
        // The server folds unquoted names; a quoted one is the exact name.
        {"SELECT * FROM SHOP.a, \"shop\".b, \"Shop\".c, Shop.d",
         "SELECT * FROM sales.a, sales.b, \"Sales\".c, sales.d"},
        // Only the first part of a dotted name is a schema; a bare word and a column are none.
        {"SELECT shop, t.shop, db.shop.t, shop .t, shop.\"T\" FROM t",
         "SELECT shop, t.shop, db.shop.t, shop .t, sales.\"T\" FROM t"},
        // An object the run renamed is written by its whole target name, its columns after it.
        {"SELECT shop.dup.id, \"shop\".\"dup\".id, shop.dup2 FROM shop.dup JOIN shop.dupe ON true",
         "SELECT sales.dup2.id, sales.dup2.id, sales.dup2 FROM sales.dup2 JOIN sales.dupe ON true"},
        // Types after a cast, and a literal cast to a reg* type.
        {"SELECT x::shop.mood, nextval('shop.seq'::regclass), 'shop.seq'::text",
         "SELECT x::sales.mood, nextval('sales.seq'::regclass), 'shop.seq'::text"},
        // A sequence function's first argument names a sequence; another function's literal is data.
        {"SELECT NEXTVAL( 'shop.a'), pg_catalog.setval('shop.b', 5), currval('shop.c'), f('shop.d'), "
         "my.nextval('shop.e')",
         "SELECT NEXTVAL( 'sales.a'), pg_catalog.setval('sales.b', 5), currval('sales.c'), f('shop.d'), "
         "my.nextval('shop.e')"},
        // Literals and comments are left as written, E'' escapes included.
        {"SELECT 'shop.a', E'it\\'s shop.b', 'it''s shop.c' -- shop.d\n/* shop.e /* shop.f */ shop.g */ FROM "
         "shop.h",
         "SELECT 'shop.a', E'it\\'s shop.b', 'it''s shop.c' -- shop.d\n/* shop.e /* shop.f */ shop.g */ FROM "
         "sales.h"},
        // A routine's body in dollar quotes is code; a literal inside it stays.
        {"AS $$BEGIN INSERT INTO shop.log VALUES ('shop.x'); RETURN $1; END$$ LANGUAGE plpgsql",
         "AS $$BEGIN INSERT INTO sales.log VALUES ('shop.x'); RETURN $1; END$$ LANGUAGE plpgsql"},
        {"AS $body$ EXECUTE $q$shop.a$q$; SELECT shop.b $body$",
         "AS $body$ EXECUTE $q$shop.a$q$; SELECT sales.b $body$"},
        // Numbers and names holding dollars are no schemas.
        {"SELECT 1.5, 1e5, a$shop.x, x$.y FROM shop$.t", "SELECT 1.5, 1e5, a$shop.x, x$.y FROM shop$.t"},
        // Unclosed texts end the input as they are.
        {"SELECT 'shop.a", "SELECT 'shop.a"},
        {"AS $$ shop.a", "AS $$ sales.a"},
        {"SELECT \"shop", "SELECT \"shop"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, RenameSchemasInPgText(c.first, kMoves)) << c.first;
}

TEST(SchemaRenamesTest, WithoutTargetsTheTextStays)
{
    const std::string text = "CREATE VIEW shop.v AS SELECT 1";
    EXPECT_EQ(text, RenameSchemasInPgText(text, SchemaMoves()));
    EXPECT_EQ(text, RenameSchemasInPgText(text, {[](const std::string&) { return std::string(); }, nullptr}));
}

// The names a routine body's code writes, each with its schema and whether it is called; none from
// literals, comments, nested dollar quotes or a dotted name's later parts.
TEST(SchemaRenamesTest, ABodyTellsTheNamesItsCodeWrites)
{
    const std::pair<const char*, const char*> cases[] = {
        {"UPDATE defaults SET value = shop.next(value) WHERE k = in_key RETURNING d.v",
         "update defaults set value shop.next() value where k in_key returning d.v "},
        {"SELECT \"Odd\"(1) FROM \"S\".\"T\" -- t2\n /* t3 */ WHERE x = 'a.b' AND y = $q$ c.d $q$",
         "select Odd() from S.T where x and y "},
        {"PERFORM f  (1); SELECT 1", "perform f() select "},
    };
    for (const auto& c : cases)
    {
        std::string told;
        VisitPgCodeNames(c.first, [&](const std::string& schema, const std::string& name, bool call)
                         { told += (schema.empty() ? "" : schema + ".") + name + (call ? "() " : " "); });
        EXPECT_EQ(c.second, told) << c.first;
    }
}

} // namespace
