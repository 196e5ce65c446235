// Identifier normalisation and the stored case of names, per product.
#include <gtest/gtest.h>

#include "IdentifierRules.h"
#include "MVDBMain.h"
#include "MVECodePage.h"
#include "NormalizeName.h"
#include "TestIdentifierInfo.h"

// Checks how CNormalizeName and NormalizeIdentifierCase spell database names for several products.
// The tests build stack-held identifier infos with fixed answers, hand them to the normaliser and
// compare the text that comes back: delimited, bare, folded or stripped. Most of them walk a table
// of cases, where a fresh normaliser per case keeps earlier names out of the result.
// SetSourceAndTarget must come before the calls whose result depends on the direction of the
// migration.
TEST(NormalizeName, TableOfNamesPerProduct)
{
    // After the product come the case rule for bare names, the case rule for quoted names and the
    // quote text. The case numbers are those of ODBC: 1 upper, 2 lower, 3 sensitive, 4 mixed.
    CTestIdentifierInfo oracle(Product(1), 1, 3, "\"");
    CTestIdentifierInfo pg(Product(7, -1, 15, 0), 2, 3, "\"");
    CTestIdentifierInfo mysql(Product(4, -1, 10, 11), 4, 4, "`");
    CTestIdentifierInfo mssql(Product(2, -1, 16, 0), 4, 4, "\"");
    CTestIdentifierInfo sybase(Product(3, 3, 16, 0), 4, 4, "\"");
    CTestIdentifierInfo db2upper(Product(0, -1, 11, 5), 1, 3, "\"");
    // The same DB2 product as the line above but folding to lower case, so the answer must follow
    // the reported case and not the product: "lower" is delimited for db2upper and stays bare for
    // db2lower.
    CTestIdentifierInfo db2lower(Product(0, -1, 11, 5), 2, 3, "\"");
    struct Case
    {
        const char* name;
        int kind;
        IMVDBIdentifierInfo* info;
        // Bits that combine. For PostgreSQL, "ident_Mixed" is bare with 0 and delimited with 1,
        // "anyname" is delimited with 2 though it needs no quotes, and 5 (1 + 4) leaves "ident a"
        // bare where 1 delimits it. For kind 31, 8 keeps a type text bare, and 10 (8 + 2) shows
        // that it wins over 2.
        int flags;
        // The exact output, delimiters included. A delimiter inside the name is doubled, so a]b
        // becomes [a]]b] for SQL Server, while a name that arrives already delimited is not
        // wrapped again.
        const char* expected;
    } cases[] = {
        {"", 0, &pg, 3, ""},
        {"rowid", 0, &oracle, 0, "\"Rowid\""},
        {"rowid", 31, &oracle, 8, "ROWID"},
        {"TIMESTAMP(6) WITH TIME ZONE", 31, &oracle, 8, "TIMESTAMP(6) WITH TIME ZONE"},
        {"TIMESTAMP(6) WITH TIME ZONE", 31, &oracle, 10, "TIMESTAMP(6) WITH TIME ZONE"},
        {"NUMBER(10,2)", 31, &oracle, 0, "\"NUMBER(10,2)\""},
        {"a.b", 0, &mysql, 0, "`a.b`"},
        {"a.b", 17, &mysql, 0, "`a.b`"},
        {"a`b", 17, &mysql, 0, "`a``b`"},
        {"col  ", 17, &mssql, 0, "col"},
        {"a]b", 0, &mssql, 0, "[a]]b]"},
        {"a\"b", 0, &sybase, 0, "\"a\"\"b\""},
        {"MixedName", 0, &db2upper, 1, "\"MixedName\""},
        {"lower", 0, &db2upper, 1, "\"lower\""},
        {"lower", 0, &db2lower, 1, "lower"},
        {"anyname", 0, &pg, 2, "\"anyname\""},
        {"ident_plain", 0, &pg, 1, "ident_plain"},
        {"ident_Mixed", 0, &pg, 1, "\"ident_Mixed\""},
        {"ident_Mixed", 0, &pg, 0, "ident_Mixed"},
        {"select", 0, &pg, 1, "\"select\""},
        {"1ident", 0, &pg, 1, "\"1ident\""},
        {"_ident", 0, &pg, 1, "_ident"},
        {"ident a", 0, &pg, 1, "\"ident a\""},
        {"ident\"q", 0, &pg, 1, "\"ident\"\"q\""},
        {"\"ident\"\"q\"", 0, &pg, 1, "\"ident\"\"q\""},
        {"ident_\xc3\xa9", 0, &pg, 1, "\"ident_\xc3\xa9\""},
        {"ident_\xd0\xb6", 0, &pg, 1, "ident_\xd0\xb6"},
        {"ident_\xd0\xb6", 0, &pg, 5, "ident_\xd0\xb6"},
        {"ident a", 0, &pg, 5, "ident a"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << " kind " << c.kind << " flags " << c.flags);
        CNormalizeName normalizer;
        EXPECT_EQ(c.expected, normalizer.PrepareSingleObjectName(c.name, c.kind, c.info, c.flags));
    }
}

// An existing table's name is written exactly as its own database spells it, whichever way the
// migration goes; only a name made for a MySQL target drops what MySQL once refused in file names.
TEST(NormalizeName, ASourceTableNameKeepsEveryCharacterInBothDirections)
{
    CTestIdentifierInfo pg(Product(7, -1, 15, 0), 2, 3, "\"");
    CTestIdentifierInfo mysql(Product(4, -1, 10, 11), 4, 4, "`");
    const struct
    {
        const char* name;
        // Expected when MySQL is the source. Its info reports mixed case, so MixedCase can stay
        // bare.
        const char* fromMySql;
        // Expected when PostgreSQL is the source. Bare names fold to lower case there, so
        // MixedCase needs quotes, and inner double quotes are doubled.
        const char* fromPg;
    } cases[] = {
        {"fx O'Brien \"W\xc3\xa9ird\"", "`fx O'Brien \"W\xc3\xa9ird\"`",
         "\"fx O'Brien \"\"W\xc3\xa9ird\"\"\""},
        {"with blank", "`with blank`", "\"with blank\""},
        {"caf\xc3\xa9", "`caf\xc3\xa9`", "\"caf\xc3\xa9\""},
        {"order", "`order`", "\"order\""},
        {"MixedCase", "MixedCase", "\"MixedCase\""},
        {"a.b;c", "`a.b;c`", "\"a.b;c\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CNormalizeName toPg;
        toPg.SetSourceAndTarget(&mysql, &pg);
        // The info passed is that of the source, which makes this a name that already exists and
        // must keep its spelling.
        EXPECT_EQ(c.fromMySql, toPg.PrepareSingleObjectName(c.name, 0, &mysql, NORMALIZE_CHECK_CASE));
        CNormalizeName toMySql;
        toMySql.SetSourceAndTarget(&pg, &mysql);
        EXPECT_EQ(c.fromPg, toMySql.PrepareSingleObjectName(c.name, 0, &pg, NORMALIZE_CHECK_CASE));
    }
    CNormalizeName toMySql;
    toMySql.SetSourceAndTarget(&pg, &mysql);
    // Here the info is that of the MySQL target, so the dot and the semicolon are dropped and
    // a.b;c becomes abc. In the first test, where no source and target are set, MySQL keeps the
    // dot of a.b.
    EXPECT_EQ("abc", toMySql.PrepareSingleObjectName("a.b;c", 0, &mysql, 0));
}

// Without an info the normaliser still works: it falls back to double quotes, and uses them just
// where the name needs them.
TEST(NormalizeName, NullInfoIsTheUndefinedProduct)
{
    CNormalizeName normalizer;
    EXPECT_EQ("\"a b\"", normalizer.PrepareSingleObjectName("a b", 0, nullptr, 0));
    EXPECT_EQ("abc", normalizer.PrepareSingleObjectName("abc", 0, nullptr, 0));
}

// The caller passes no flags here, so the product decides. DB2 gets quotes even around EMP, which
// is already in its stored case, while PostgreSQL leaves emp bare and quotes Emp. Kind 31 holds
// type names, which stay bare even with a blank inside.
TEST(NormalizeName, SourceFlagsByProduct)
{
    CTestIdentifierInfo db2(Product(0, -1, 11, 5), 1, 3, "\"");
    CTestIdentifierInfo pg(Product(7), 2, 3, "\"");
    CTestIdentifierInfo oracle(Product(1), 1, 3, "\"");
    CNormalizeName normalizer;
    EXPECT_EQ("\"EMP\"", normalizer.PrepareSingleObjectNameSource("EMP", 0, &db2));
    EXPECT_EQ("emp", normalizer.PrepareSingleObjectNameSource("emp", 0, &pg));
    EXPECT_EQ("\"Emp\"", normalizer.PrepareSingleObjectNameSource("Emp", 0, &pg));
    EXPECT_EQ("Emp Type", normalizer.PrepareSingleObjectNameSource("Emp Type", 31, &pg));
    EXPECT_EQ("ROWID", normalizer.PrepareSingleObjectNameSource("rowid", 31, &oracle));
}

TEST(NormalizeName, LocaleComesFromSessionsOnly)
{
    CTestIdentifierInfo pg(Product(7), 2, 3, "\"");
    const std::string locale = "C.UTF-8";
    ASSERT_EQ(0, SetParam(&pg, "DATABASE_LOCALE", &locale));
    CNormalizeName normalizer;
    normalizer.ReadDatabaseLocale(&pg);
    EXPECT_EQ("C.UTF-8", normalizer.GetLocale());
    CTestIdentifierInfo other(Product(7), 2, 3, "\"");
    // The info now stops answering as a session, so the locale read from the first one has to
    // survive this second read.
    other.m_session = false;
    normalizer.ReadDatabaseLocale(&other);
    EXPECT_EQ("C.UTF-8", normalizer.GetLocale());
}

TEST(NormalizeName, ShiftJisNameStartingWithHiraganaIsDelimited)
{
    SetAnsiCodePage("CP932");
    std::string sjis;
    ASSERT_TRUE(ConvertCodePage("\xe3\x81\x82name", "UTF-8", "CP932", sjis)); // hiragana A
    // Guards the premise of the test. Hiragana A is the bytes 82 A0 in CP932, and 82 cannot start
    // a UTF-8 character, so the name must be handled by the code page set above.
    ASSERT_FALSE(IsValidUtf8(sjis));
    CTestIdentifierInfo pg(Product(7), 2, 3, "\"");
    CNormalizeName normalizer;
    EXPECT_EQ("\"" + sjis + "\"", normalizer.PrepareSingleObjectName(sjis, 0, &pg, 0));
    // The code page is set by a free function, outside the objects of this test, so CP932 would
    // otherwise still hold for tests that run later in the process.
    SetAnsiCodePage("");
}

TEST(NormalizeIdentifierCase, StoredCasePerProduct)
{
    // With -3 for both cases and for the quote, the info tells nothing, and the folding has to
    // come from the product alone: emp still becomes EMP.
    CTestIdentifierInfo oracle(Product(1), -3, -3, "", -3);
    CTestIdentifierInfo pg(Product(7), 2, 3, "\"");
    CTestIdentifierInfo pgUnknown(Product(7), -3, -3, "", -3);
    CTestIdentifierInfo mysql(Product(4), 4, 4, "`");
    CTestIdentifierInfo mssql(Product(2), 4, 4, "\"");
    CTestIdentifierInfo upperQuoted(Product(11), 1, 1, "\"");
    CTestIdentifierInfo hirdb(Product(10), 1, 3, "\"");
    // Any other failure is treated differently from -3: with -7 the name comes back as it was, so
    // Emp is not folded.
    CTestIdentifierInfo failing(Product(7), -7, 3, "\"");
    struct Case
    {
        // Delimiters are taken off and doubled ones halved, so "a""b" gives a"b. The last name is
        // split into two literals because a hex escape would otherwise take the following e as one
        // more digit.
        const char* name;
        IMVDBIdentifierInfo* session;
        // May be null. With a HiRDB target the PostgreSQL name Emp keeps its case, where without a
        // target it folds to emp.
        IMVDBIdentifierInfo* target;
        const char* expected;
    } cases[] = {
        {"emp", &oracle, nullptr, "EMP"},
        {"\"emp\"", &oracle, nullptr, "emp"},
        {"Emp", &pg, nullptr, "emp"},
        {"\"Emp\"", &pg, nullptr, "Emp"},
        {"\"a\"\"b\"", &pg, nullptr, "a\"b"},
        {"Emp", &pgUnknown, nullptr, "emp"},
        {"Emp", &mysql, nullptr, "Emp"},
        {"`a``b`", &mysql, nullptr, "a`b"},
        {"[Emp]", &mssql, nullptr, "Emp"},
        {"\"Emp\"", &upperQuoted, nullptr, "EMP"},
        {"Emp", &pg, &hirdb, "Emp"},
        {"Emp", &failing, nullptr, "Emp"},
        {"Emp", nullptr, nullptr, "Emp"},
        {"stra\xc3\x9f"
         "e",
         &oracle, nullptr,
         "STRA\xc3\x9f"
         "E"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, NormalizeIdentifierCase(c.name, c.session, c.target)) << c.name;
}

TEST(NormalizeName, ObjectNamePreparesEachDottedPart)
{
    CTestIdentifierInfo pg(Product(7, -1, 15, 0), 2, 3, "\"");
    CTestIdentifierInfo mysql(Product(4, -1, 10, 11), 4, 4, "`");
    struct Case
    {
        const char* name;
        IMVDBIdentifierInfo* info;
        const char* expected;
    } cases[] = {
        {"", &pg, ""},
        {"plain", &pg, "plain"},
        {"Sales.Orders", &pg, "\"Sales\".\"Orders\""},
        {"db.Sales.orders", &pg, "db.\"Sales\".orders"},
        {"a b.c", &mysql, "`a b`.c"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CNormalizeName normalizer;
        // The name is split at its dots and each part judged alone: in db.Sales.orders just the
        // middle part gets quotes.
        EXPECT_EQ(c.expected, normalizer.PrepareObjectName(c.name, 0, c.info, NORMALIZE_CHECK_CASE));
        // The same as preparing the part alone when there is no dot.
        if (std::string(c.name).find('.') == std::string::npos)
        {
            EXPECT_EQ(normalizer.PrepareSingleObjectName(c.name, 0, c.info, NORMALIZE_CHECK_CASE),
                      normalizer.PrepareObjectName(c.name, 0, c.info, NORMALIZE_CHECK_CASE));
        }
    }
}

// MySQL may name a check like the column it tests. For a target that holds columns and checks in
// one group, neither takes a new name in either order: the check's text still names the column.
TEST(NormalizeName, MySqlCheckNamedLikeItsColumnKeepsBothNames)
{
    CTestIdentifierInfo mysql(Product(4, -1, 10, 11), 2, 3, "`");
    CTestIdentifierInfo oracle(Product(1), 1, 3, "\"");
    // The kinds run parallel to the parts below: 33 for shop, 0 for the table fx_parent and 17 for
    // the column price. The check differs in its last kind, 25.
    const std::vector<int> column = {33, 0, 17};
    const std::vector<int> check = {33, 0, 25};
    const std::vector<std::string> parts = {"shop", "fx_parent", "price"};
    for (const bool checkFirst : {false, true})
    {
        SCOPED_TRACE(checkFirst ? "check first" : "column first");
        CNormalizeName normalizer;
        normalizer.SetSourceAndTarget(&mysql, &oracle);
        const auto first = normalizer.NormalizeObject(checkFirst ? 25 : 17, checkFirst ? check : column,
                                                      parts, std::string(), std::string());
        // Asked of the same normaliser as the first call, since a clash can arise just between
        // names that it has already given out.
        const auto second = normalizer.NormalizeObject(checkFirst ? 17 : 25, checkFirst ? column : check,
                                                       parts, std::string(), std::string());
        EXPECT_EQ(first.name, second.name);
        // Equal names alone would also pass if both had been renamed, so the numbered form is
        // ruled out as well.
        EXPECT_EQ(std::string::npos, second.name.find("PRICE2")) << second.name;
    }
}
