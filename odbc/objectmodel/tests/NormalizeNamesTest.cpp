// The identifier normaliser between two stand-alone database infos: set-up, conversion of one
// part, qualified names, unique names, the repositories and the report.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "NormalizeName.h"
#include "TestHelpers.h"

namespace
{

// Checks how names of one DBMS are turned into names valid in another, largely through tables of
// cases run by a loop. Dbms builds the product descriptors, and Pair joins a source and a target
// database info and configures the source's normaliser, which the tests then call. The
// repositories belong to that normaliser and start empty with each Pair. The record of normalised
// names is reached through static methods of CNormalizeName and outlives a Pair, so the report
// test clears it before and after its work.
DB_VERSION_INFO Dbms(int type, int sub = -1)
{
    return DB_VERSION_INFO(type, sub, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1);
}

const DB_VERSION_INFO kOracle = Dbms(1);
const DB_VERSION_INFO kMssql = Dbms(2);
const DB_VERSION_INFO kAse = Dbms(3, 1);
const DB_VERSION_INFO kMysql = Dbms(4);
const DB_VERSION_INFO kInformix = Dbms(6);
const DB_VERSION_INFO kPostgres = Dbms(7);
const DB_VERSION_INFO kDb2 = Dbms(0, 0);
const DB_VERSION_INFO kCobol = Dbms(63);
const DB_VERSION_INFO kNatural = Dbms(64);

// Rule settings a case may change; by default only truncation is on. Pair passes the last four
// fields to SetAdditionalTranslateRules and the others to SetTranslateRules.
struct Rules
{
    bool removeChars = false;
    const char* replacement = "";
    const char* firstReplacement = "";
    bool truncate = true;
    bool nonAlnum = false;
    const char* schemaReplacement = "";
    bool vowels = false;
    bool keepRight = false;
    bool stopNonAlnum = false;
    bool stopVowels = false;
};

using Options = std::vector<std::pair<std::string, std::string>>;

// A source and a target database info with the source's normaliser set up between them.
struct Pair
{
    Pair(const DB_VERSION_INFO& s, const DB_VERSION_INFO& t, const Rules& rules = Rules(),
         const Options& options = Options())
        : source(new CMVDBDatabaseInfo(s)), target(new CMVDBDatabaseInfo(t))
    {
        // Options are set before the normaliser is given its two sides, so whatever the set-up
        // reads from them is already there.
        for (const auto& [name, value] : options)
            SetParam<CMVDBDatabaseInfo, std::string>(source.Get(), name, &value);
        n = source->get_NormalizeName();
        n->SetSourceAndTarget(static_cast<IMVDBDatabaseInfo2*>(source.Get()),
                              static_cast<IMVDBDatabaseInfo2*>(target.Get()));
        // The fixed arguments matter too: "v_" is the prefix that turns "@var" into "v_var", and
        // the first 0 after the 3 leaves the target's quoted identifier case at its default.
        n->SetTranslateRules(rules.removeChars, rules.replacement, false, rules.firstReplacement,
                             rules.truncate, rules.nonAlnum, rules.schemaReplacement, false, "", "", 3, 0, 0,
                             "v_");
        n->SetAdditionalTranslateRules(rules.vowels, rules.keepRight, rules.stopNonAlnum, rules.stopVowels);
    }
    // Members are destroyed in reverse order, so this handle on the target goes before the one on
    // the source; the normaliser keeps its own reference to the target until the source is
    // released.
    IMVDBPtr<CMVDBDatabaseInfo> source;
    IMVDBPtr<CMVDBDatabaseInfo> target;
    // Borrowed from source and valid only as long as it lives; it must not be released here.
    CNormalizeName* n = nullptr;
};

// 26 letters, 10 digits and 4 capitals make 40 bytes, 10 more than the 30 the Oracle target
// allows.
const std::string k40 = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";

struct ConvertCase
{
    const char* what;
    DB_VERSION_INFO source;
    DB_VERSION_INFO target;
    Rules rules;
    int kind;
    std::string name;
    std::string qualifier;
    std::string expected;
    // Bits ConvertIdentifier must set. The report test at the end shows their wording, for example
    // 0x8 for a name that was too long and 0x4 for characters that are not allowed.
    int flags;
};

TEST(NormalizeNames, ConvertIdentifierCases)
{
    // Removes characters that are not allowed. "$$$" loses everything, and the fixed name "MGI"
    // stands in for the empty rest.
    Rules remove;
    remove.removeChars = true;
    // Replaces such characters instead, as in "first name" to "first_name". The hyphen of
    // "CUST-NO" is exempt when a COBOL or NATURAL source meets Oracle, but becomes "_" for a MSSQL
    // source.
    Rules underscore;
    underscore.replacement = "_";
    // Cuts from the left: the 40 bytes of k40 keep their last 30, which is substr(10).
    Rules keepRight;
    keepRight.keepRight = true;
    // Vowels go from left to right only until the name fits. The example has 38 characters and
    // must lose 8: three from "customer", three from "account" and the two a's of "balance". That
    // gives 30, so the "e" of "blnce" and the vowels of the later words stay.
    Rules vowels;
    vowels.vowels = true;
    vowels.stopVowels = true;
    Rules noTruncate;
    noTruncate.truncate = false;
    Rules dboOnly;
    // Replaces the whole schema name: "sales" becomes "app".
    dboOnly.schemaReplacement = "app";
    // One byte plus 20 two-byte characters make 41 bytes. A cut at 30 would keep only the first
    // half of a character, so the result is 29 bytes: the "a" and 14 whole characters.
    std::string utf8 = "a";
    for (int i = 0; i < 20; ++i)
        utf8 += "\xC3\xA9";
    const ConvertCase cases[] = {
        {"dbo of MSSQL for MySQL", kMssql, kMysql, Rules(), 33, "DBO", "", "migravaempty", 0},
        {"guest is the default user", kMssql, kOracle, Rules(), 33, "guest", "", "migravaempty", 0x1},
        {"public is the default user", kPostgres, kMysql, Rules(), 33, "PUBLIC", "", "migravaempty", 0x1},
        {"schema replacement", kMssql, kOracle, dboOnly, 33, "sales", "", "app", 0},
        {"variable prefix", kMssql, kOracle, Rules(), 39, "@var", "", "v_var", 0x2},
        {"variable kept by a target with a prefix", kMssql, kMssql, Rules(), 39, "@var", "", "@var", 0},
        {"40 bytes cut to 30", kMssql, kOracle, Rules(), 0, k40, "", k40.substr(0, 30), 0x8},
        {"cut keeps the right part", kMssql, kOracle, keepRight, 0, k40, "", k40.substr(10), 0x8},
        {"no cut when truncation is off", kMssql, kOracle, noTruncate, 0, k40, "", k40, 0},
        {"vowels removed until it fits", kMssql, kOracle, vowels, 0, "customer_account_balance_history_table",
         "", "cstmr_ccnt_blnce_history_table", 0x8},
        {"UTF-8 name cut on a character start", kMssql, kOracle, Rules(), 0, utf8, "", utf8.substr(0, 29),
         0x8},
        {"nothing left gives MGI", kMssql, kPostgres, remove, 0, "$$$", "", "MGI", 0x2},
        {"blank inside replaced", kMssql, kPostgres, underscore, 17, "first name", "", "first_name", 0x4},
        {"digits skip the first-character rule", kMssql, kPostgres, remove, 17, "123", "", "123", 0},
        {"COBOL hyphen kept for Oracle", kCobol, kOracle, underscore, 17, "CUST-NO", "", "CUST-NO", 0},
        {"NATURAL hyphen kept in UTF-8", kNatural, kOracle, underscore, 17, "CUST-NO", "", "CUST-NO", 0},
        {"hyphen replaced for other sources", kMssql, kOracle, underscore, 17, "CUST-NO", "", "CUST_NO", 0x4},
        {"temporary table", kInformix, kMssql, Rules(), 0, "tmptblwork", "temp", "#work", 0x80},
        {"empty name", kMssql, kOracle, Rules(), 0, "", "", "empty", 0},
    };
    for (const ConvertCase& c : cases)
    {
        // A new Pair for each case, so no name taken by an earlier one can force a numbered
        // variant.
        Pair pair(c.source, c.target, c.rules);
        int flags = 0;
        EXPECT_EQ(c.expected, pair.n->ConvertIdentifier(0, c.kind, c.name, flags, c.qualifier)) << c.what;
        EXPECT_EQ(c.flags, flags) << c.what;
    }
}

TEST(NormalizeNames, SetUpReadsCasesAndRules)
{
    Pair plain(kOracle, kMssql);
    EXPECT_EQ(4, plain.n->GetTargetQuotedIdentifierCase()) << "0 takes the target's default";
    Pair lower(kMssql, kPostgres);
    EXPECT_EQ(2, lower.n->GetTargetIdentifierCase());
    EXPECT_EQ(3, lower.n->GetTargetRepository().GetIdentifierCase()) << "a lower-case target keeps 3";

    // Both options are on the source, and each raises its own case code to 3: one for plain, one
    // for quoted identifiers.
    Pair both(kMysql, kOracle, Rules(), {{"CASE_SENSITIVE_COLLATION", "1"}, {"QUOTE_IDENTIFIERS", "1"}});
    EXPECT_EQ(3, both.n->GetSourceIdentifierCase());
    EXPECT_EQ(3, both.n->GetSourceQuotedIdentifierCase());

    // Removing non-alphanumeric characters from long names makes sense only with truncation, so
    // asking for it while truncation is off must leave it off.
    Rules rules;
    rules.truncate = false;
    rules.nonAlnum = true;
    Pair off(kMssql, kOracle, rules);
    EXPECT_FALSE(off.n->GetRemoveNonAlnumWhenLong());
    // Every text may be null here. The 4 stands where Pair passes 0, so it sets the target's
    // quoted identifier case directly instead of taking the default.
    off.n->SetTranslateRules(false, nullptr, false, nullptr, true, false, nullptr, false, nullptr, nullptr, 3,
                             4, 0, nullptr);
    EXPECT_EQ(4, off.n->GetTargetQuotedIdentifierCase());
}

TEST(NormalizeNames, NormaliserHoldsNoCountOnItsOwner)
{
    IMVDBPtr<CMVDBDatabaseInfo> target(new CMVDBDatabaseInfo(kOracle));
    {
        IMVDBPtr<CMVDBDatabaseInfo> source(new CMVDBDatabaseInfo(kMssql));
        // AddRef returns the new count, so subtracting 1 gives the count before the call; the
        // Release restores it.
        const int before = source->AddRef() - 1;
        source->Release();
        source->get_NormalizeName()->SetSourceAndTarget(static_cast<IMVDBDatabaseInfo2*>(source.Get()),
                                                        static_cast<IMVDBDatabaseInfo2*>(target.Get()));
        // A counted reference back to the source would form a cycle with the normaliser it owns,
        // and neither would ever be freed.
        EXPECT_EQ(before, source->AddRef() - 1);
        source->Release();
    }
    // The source is gone with its normaliser, which let the target go: only ours is left.
    EXPECT_EQ(2, target->AddRef());
    target->Release();
}

struct QualifiedCase
{
    const char* what;
    DB_VERSION_INFO source;
    DB_VERSION_INFO target;
    Options options;
    int kind;
    std::vector<std::string> in; // database, schema, name, member
    std::string qualifier;
    int result;
    // The four parts after the call, in the same order as in. A failing case must leave them as
    // they were.
    std::vector<std::string> out;
    // Expected flags of the recorded name; a negative value means the record is not looked at.
    int flags;
};

TEST(NormalizeNames, QualifiedIdentifierCases)
{
    // Each row is one rule about how parts move or change. "S" and "T" fold into "S_T" with no
    // schema left; database "db1" plus suffix "_x" displaces schema "s". An index "t" on table "t"
    // becomes "t_idx" and loses its table part, while a key "T" on "t" becomes "T_cns" and keeps
    // it, which also shows that the comparison ignores case. A table without a name fails for
    // Oracle, but for ASE the schema text moves into the name.
    const QualifiedCase cases[] = {
        {"dual for Oracle", kMssql, kOracle, {}, 0, {"d", "s", "DUAL", ""}, "", 0, {"", "", "dual", ""}, -1},
        {"SYSIBM quoted",
         kOracle,
         kDb2,
         {},
         0,
         {"d", "sysibm", "t", ""},
         "",
         0,
         {"", "\"sysibm\"", "t", ""},
         -1},
        {"temporary table",
         kInformix,
         kMssql,
         {},
         0,
         {"", "", "work", ""},
         "temp",
         0,
         {"", "", "#work", ""},
         0x80},
        {"schema folded into the name",
         kOracle,
         kPostgres,
         {{"SCHEMA_TO_OBJ_NAME", "1"}},
         0,
         {"", "S", "T", ""},
         "",
         0,
         {"", "", "S_T", ""},
         0},
        {"database becomes the schema",
         kMssql,
         kPostgres,
         {{"CONVERT_DATABASE_TO_SCHEMA", "1"}, {"SCHEMA_SUFFIX", "_x"}},
         0,
         {"db1", "s", "t", ""},
         "",
         0,
         {"", "db1_x", "t", ""},
         0},
        {"table without a name", kOracle, kPostgres, {}, 0, {"", "S", "", ""}, "", -1, {"", "S", "", ""}, -1},
        {"ASE accepts a table without a name",
         kAse,
         kMssql,
         {},
         0,
         {"", "S", "", ""},
         "",
         0,
         {"", "", "S", ""},
         -1},
        {"con for MySQL",
         kPostgres,
         kMysql,
         {},
         0,
         {"", "public", "Con", ""},
         "",
         0,
         {"", "", "Con_", ""},
         -1},
        {"CTID for PostgreSQL",
         kMysql,
         kPostgres,
         {},
         17,
         {"", "", "t", "ctid"},
         "",
         0,
         {"", "", "t", "ctid1"},
         -1},
        {"index named like its table",
         kMysql,
         kPostgres,
         {},
         32,
         {"", "", "t", "t"},
         "",
         0,
         {"", "", "", "t_idx"},
         -1},
        {"key named like its table",
         kPostgres,
         kMssql,
         {},
         21,
         {"", "s", "t", "T"},
         "",
         0,
         {"", "", "t", "T_cns"},
         -1},
        {"variable loses its procedure",
         kMssql,
         kOracle,
         {},
         39,
         {"", "dbo", "p", "@v"},
         "",
         0,
         {"", "", "", "v_v"},
         0x2},
    };
    for (const QualifiedCase& c : cases)
    {
        Pair pair(c.source, c.target, Rules(), c.options);
        // Copies, because the call rewrites the four parts in place while c.in must keep the
        // source names for the lookup below.
        std::string database = c.in[0], schema = c.in[1], name = c.in[2], member = c.in[3];
        EXPECT_EQ(c.result, pair.n->NormalizeQualifiedIdentifier(c.kind, database, schema, name, member, "",
                                                                 "", c.qualifier, true, 0, false, false, "",
                                                                 c.in[1], "", ""))
            << c.what;
        EXPECT_EQ(c.out, (std::vector<std::string>{database, schema, name, member})) << c.what;
        if (c.flags < 0)
            continue;
        NormalizedNameEntry entry;
        // The record is keyed by the source names, without the database, together with kind and
        // qualifier; the converted names would not find it.
        const std::string key = CNormalizeName::GetIdentidierName({c.in[1], c.in[2], c.in[3]});
        ASSERT_TRUE(CNormalizeName::FindNormalizedName(key, c.kind, c.qualifier, entry)) << c.what;
        EXPECT_EQ(c.flags, entry.flags) << c.what;
    }
}

TEST(NormalizeNames, UniqueNamesCountOnFromTwo)
{
    Pair pair(kMssql, kOracle);
    EXPECT_EQ("S.T", pair.n->MakeUniqueName({33, 2}, "S.T").name);
    // Kind 0 meets the name taken by kind 2, so the two share a namespace. Counting begins at 2,
    // and 0x10 marks a name that was made unique.
    const NormalizedNameEntry second = pair.n->MakeUniqueName({33, 0}, "S.T");
    EXPECT_EQ("S.T2", second.name);
    EXPECT_EQ(0x10, second.flags);
    EXPECT_EQ("S.T3", pair.n->MakeUniqueName({33, 0}, "S.T").name);

    // The name already has the full 30 bytes, so a number replaces its end instead of being added:
    // 29 letters and one digit for 2 to 9, 28 letters and two digits for 10.
    const std::string base(30, 'a');
    EXPECT_EQ("S." + base, pair.n->MakeUniqueName({33, 0}, "S." + base).name);
    for (int i = 2; i <= 9; ++i)
        EXPECT_EQ("S." + base.substr(0, 29) + std::to_string(i),
                  pair.n->MakeUniqueName({33, 0}, "S." + base).name);
    EXPECT_EQ("S." + base.substr(0, 28) + "10", pair.n->MakeUniqueName({33, 0}, "S." + base).name);

    Pair mssql(kOracle, kMssql);
    // Brackets stay while the name is free; the numbered variant comes back without them.
    EXPECT_EQ("S.[Order]", mssql.n->MakeUniqueName({33, 0}, "S.[Order]").name);
    EXPECT_EQ("S.Order2", mssql.n->MakeUniqueName({33, 0}, "S.[Order]").name);
    EXPECT_EQ("T", mssql.n->MakeUniqueName({0, 17}, "T").name) << "more kinds than parts, no schema first";
}

TEST(NormalizeNames, AUniqueNameSearchStartsOverOnceANameIsDropped)
{
    Pair pair(kMssql, kOracle);
    for (const char* expected : {"S.T", "S.T2", "S.T3", "S.T4"})
        EXPECT_EQ(expected, pair.n->MakeUniqueName({33, 0}, "S.T").name);
    // Drops the names of kind 0. A search that remembered its last number would go on with S.T5;
    // it has to find S.T free again, then count up through the rest.
    pair.n->RemoveIdentifiers(0);
    for (const char* expected : {"S.T", "S.T2", "S.T3", "S.T4", "S.T5"})
        EXPECT_EQ(expected, pair.n->MakeUniqueName({33, 0}, "S.T").name)
            << "after the tables' names are dropped";
    EXPECT_EQ("S.U", pair.n->MakeUniqueName({33, 0}, "S.U").name);
    EXPECT_EQ("X.T", pair.n->MakeUniqueName({33, 0}, "X.T").name) << "another schema has its own names";
}

TEST(NormalizeNames, AUniqueNameSearchStopsAtTheNameItsObjectHolds)
{
    Pair pair(kMssql, kOracle);
    // Source objects meeting in one target name: asked again (last first), each gets the name it
    // holds, not the next free one; a new object gets the next free one.
    const std::vector<std::pair<std::vector<std::string>, std::string>> objects{
        {{"s", "a"}, "S.T"}, {{"s", "b"}, "S.T2"}, {{"s", "c"}, "S.T3"}};
    // The third argument identifies the source object. Without it, as in the tests above, every
    // call counts as a new object and gets a new name.
    for (const auto& [source, name] : objects)
        EXPECT_EQ(name, pair.n->MakeUniqueName({33, 0}, "S.T", source).name);
    // Asking in reverse order rules out a plain counter that merely restarts and hands out the
    // names in sequence.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        EXPECT_EQ(it->second, pair.n->MakeUniqueName({33, 0}, "S.T", it->first).name) << "asked again";
    EXPECT_EQ("S.T4", pair.n->MakeUniqueName({33, 0}, "S.T", {"s", "d"}).name);
}

TEST(NormalizeNames, IndexNamesOfManyTablesShareTheSchemasNamespace)
{
    Pair pair(kMysql, kPostgres);
    // Each table's index "ref": PostgreSQL names indexes per schema, so each is made unique once;
    // asked again, a table keeps its own.
    const std::vector<std::string> tables{"a", "b", "c", "d"};
    const std::vector<std::string> names{"s.a.ref", "s.b.ref2", "s.c.ref3", "s.d.ref4"};
    for (size_t i = 0; i < tables.size(); ++i)
        EXPECT_EQ(
            names[i],
            pair.n->MakeUniqueName({33, 0, 32}, "s." + tables[i] + ".ref", {"s", tables[i], "ref"}).name);
    // Asks again for the first and third table only; each must get its own name back, past numbers
    // held by others.
    for (const size_t i : {size_t{0}, size_t{2}})
        EXPECT_EQ(
            names[i],
            pair.n->MakeUniqueName({33, 0, 32}, "s." + tables[i] + ".ref", {"s", tables[i], "ref"}).name)
            << "asked again";
    // Getting 5 here shows that the repeated questions used up no number.
    EXPECT_EQ("s.e.ref5", pair.n->MakeUniqueName({33, 0, 32}, "s.e.ref", {"s", "e", "ref"}).name);
}

TEST(NormalizeNames, NameMetAgainGetsTheSameAnswer)
{
    // The second round has new, empty repositories, but the static record still holds the names of
    // the first. The answers must be consistent in both situations.
    for (int round = 0; round < 2; ++round)
    {
        Pair pair(kMssql, kOracle);
        std::vector<std::string> first;
        for (int i = 0; i < 2; ++i)
        {
            // Two source tables that meet in one target name: the second is made unique once.
            for (const char* table : {"Orders", "\"ORDERS\""})
            {
                // Declared anew on each turn because the call overwrites them with the target
                // names.
                std::string database, schema = "s", name = table, member;
                ASSERT_EQ(0,
                          pair.n->NormalizeQualifiedIdentifier(0, database, schema, name, member, "", "", "",
                                                               true, 1, false, false, "", "s", "", ""));
                // The first pass stores the two answers, the second compares with them; a leading
                // quote in the source name selects the second one.
                if (i == 0)
                    first.push_back(name);
                else
                    EXPECT_EQ(first[table[0] == '"' ? 1 : 0], name) << table;
            }
        }
        EXPECT_NE(first[0], first[1]);
    }
}

TEST(NormalizeNames, RepositoryKeysAndGroups)
{
    Repositary2 oracle;
    oracle.Init(kOracle, 3, true);
    std::string key;
    // A key chains each level as kind and name, the last name without a closing underscore. With
    // one kind given for a column, schema and table are filled in as empty names.
    oracle.GetValidKey({33, 6, 34}, {"S", "P", "L"}, key);
    EXPECT_EQ("_/33/_S_/6/_P_/34/_L", key);
    oracle.GetValidKey({17}, {"C"}, key);
    EXPECT_EQ("_/33/__/0/__/17/_C", key) << "a column alone takes the first chain";

    NormalizedNameEntry entry;
    oracle.SetObject({33, 21}, {"S", "K"}, {"S.K", 0});
    EXPECT_TRUE(oracle.GetObject({33, 32}, {"S", "K"}, entry)) << "Oracle keys and indexes share a namespace";
    // Stored as kind 5, found as kind 0, since both share a namespace here. A longer path that
    // passes through it is not a match.
    oracle.SetObject({33, 5}, {"S", "Q"}, {"S.Q", 0});
    EXPECT_TRUE(oracle.GetObject({33, 0}, {"S", "Q"}, entry));
    EXPECT_FALSE(oracle.GetObject({33, 0, 17}, {"S", "Q", "c"}, entry));
    // Asked through kind 2, the answer is the kind the object was stored under, 5. With fewer
    // kinds than names the answer is 0.
    EXPECT_EQ(5, oracle.GetObjectType({33, 2}, {"S", "Q"}, entry));
    EXPECT_EQ(0, oracle.GetObjectType({33}, {"S", "Q"}, entry));

    Repositary2 mssql;
    mssql.Init(kMssql, 3, true);
    // The grouping depends on the product: for MSSQL a key does not meet an index of its name, but
    // it does meet a table.
    mssql.SetObject({33, 21}, {"S", "K"}, {"S.K", 0});
    EXPECT_FALSE(mssql.GetObject({33, 32}, {"S", "K"}, entry));
    EXPECT_TRUE(mssql.GetObject({33, 0}, {"S", "K"}, entry));

    Repositary2 postgres;
    postgres.Init(kPostgres, 3, true);
    postgres.SetObject({33, 7}, {"S", "F"}, {"S.F", 0});
    EXPECT_FALSE(postgres.GetObject({33, 8}, {"S", "F"}, entry)) << "a trigger does not meet a function";
    postgres.SetObject({33, 0}, {"S", "T"}, {"S.T", 0});
    // GetObject looks for the index under its own path and finds nothing; FindClash also compares
    // it with objects one level up, where table "T" of the same schema has its name.
    EXPECT_FALSE(postgres.GetObject({33, 0, 32}, {"S", "X", "T"}, entry));
    EXPECT_TRUE(postgres.FindClash({33, 0, 32}, {"S", "X", "T"}, entry))
        << "an index meets a table of its name";

    Repositary2 mixed;
    mixed.Init(kMssql, 4, true);
    // The schema differs in case outside ASCII, so folding single bytes would not make the two
    // keys equal.
    mixed.SetObject({33, 0}, {"s\xC3\xA9", "t"}, {"x", 0});
    EXPECT_TRUE(mixed.GetObject({33, 0}, {"S\xC3\x89", "T"}, entry))
        << "case code 4 folds keys per code point";
    EXPECT_FALSE(oracle.GetObject({33, 32}, {"s", "k"}, entry));

    oracle.Init(kOracle, 3, true);
    EXPECT_TRUE(oracle.GetObjects().empty()) << "Init forgets";
}

TEST(NormalizeNames, RemoveIdentifiersTakesTheKindMarkerOnBothSides)
{
    Pair pair(kMssql, kOracle);
    std::string db, schema = "s", name = "t", member;
    pair.n->NormalizeQualifiedIdentifier(0, db, schema, name, member, "", "", "", false, 0, false, false, "",
                                         "s", "", "");
    // The previous call rewrote the strings, so all four are set again before each new object: a
    // column of the same table here, then a view.
    db.clear(), schema = "s", name = "t", member = "c";
    pair.n->NormalizeQualifiedIdentifier(17, db, schema, name, member, "", "", "", false, 0, false, false, "",
                                         "s", "", "");
    db.clear(), schema = "s", name = "v", member.clear();
    pair.n->NormalizeQualifiedIdentifier(2, db, schema, name, member, "", "", "", false, 0, false, false, "",
                                         "s", "", "");
    // Keys contain the kinds of their parents, so the column's key passes through its table's kind
    // 0 and must go as well; only the view's own path is free of it.
    pair.n->RemoveIdentifiers(0);
    for (const Repositary2* repository : {&pair.n->GetSourceRepository(), &pair.n->GetTargetRepository()})
    {
        // Without this check the loop below would also pass on an empty repository.
        ASSERT_FALSE(repository->GetObjects().empty());
        for (const auto& [key, entry] : repository->GetObjects())
            EXPECT_EQ(std::string::npos, key.find("_/0/_")) << key;
        bool view = false;
        for (const auto& [key, entry] : repository->GetObjects())
            view = view || key.find("_/2/_") != std::string::npos;
        EXPECT_TRUE(view);
    }
}

// Writes the text to a temporary file and takes exit code 0 of xmllint as well-formed. The answer
// is also false when the file cannot be created or xmllint is not installed.
bool XmllintAccepts(const std::string& text)
{
    // A writable array, because mkstemp replaces the six X characters in place.
    char path[] = "/tmp/mv_names_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    close(fd);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before xmllint reads it.
    std::ofstream(path) << text;
    const int rc = std::system(("xmllint --noout " + std::string(path) + " 2>/dev/null").c_str());
    std::remove(path);
    return rc == 0;
}

TEST(NormalizeNames, ReportOfAScriptedSequence)
{
    // The record is shared by the whole process, so names left by earlier tests would otherwise
    // appear in the report.
    CNormalizeName::ClearNormalizedNames();
    Pair pair(kMssql, kOracle);
    EXPECT_EQ("<IdentifierNames></IdentifierNames>", pair.n->GetNormalizeNameReport());
    // Of the nine entries three must not be reported: "same", whose name did not change,
    // "[bracketed]", which differs only by its brackets, and "noflags", which has no reason to
    // give. The others appear in the order they were recorded.
    CNormalizeName::RecordNormalizedName("same", 0, "", {"same", 0x8});
    CNormalizeName::RecordNormalizedName("[bracketed]", 0, "", {"bracketed", 0x2});
    CNormalizeName::RecordNormalizedName("made", 0, "", {"made2", 0x10});
    // Several bits give several reasons in one text: 0x5 is 0x1 and 0x4, reported as "Omit schema
    // option Not allowed characters ". The source name must be escaped for XML.
    CNormalizeName::RecordNormalizedName("a&b<c", 0, "", {"a_b_c", 0x5});
    // For a column the part before the dot moves into the table attribute, and source and target
    // show the last part only.
    CNormalizeName::RecordNormalizedName("T.C\"x'", 17, "", {"T.D", 0x4});
    CNormalizeName::RecordNormalizedName("name", 17, "", {"\"name\"", 0x100});
    CNormalizeName::RecordNormalizedName("noflags", 0, "", {"other", 0});
    CNormalizeName::RecordNormalizedName("tmp", 0, "temp", {"#tmp", 0x80});
    // The reasons follow the report's own order, not the order written here: the text for 0x8
    // comes before the one for 0x20.
    CNormalizeName::RecordNormalizedName("user", 4, "", {"usr", 0x20 | 0x8});
    const std::string expected =
        "<IdentifierNames>"
        "<Identifier type=\"Table\" source=\"made\" target=\"made2\"  reason=\"Made unique \"/>"
        "<Identifier type=\"Table\" source=\"a&amp;b&lt;c\" target=\"a_b_c\"  reason=\"Omit schema option "
        "Not "
        "allowed characters \"/>"
        "<Identifier type=\"Column\" source=\"C&quot;x&apos;\" target=\"D\"  reason=\"Not allowed characters "
        "\" "
        "table=\"T\"/>"
        "<Identifier type=\"Column\" source=\"name\" target=\"&quot;name&quot;\"  reason=\"Quoted by "
        "Migrava\"/>"
        "<Identifier type=\"Table\" source=\"tmp\" target=\"#tmp\"  reason=\"Temporary table \"/>"
        "<Identifier type=\"UserAcount\" source=\"user\" target=\"usr\"  reason=\"Identifier too long "
        "Changed by "
        "User \"/>"
        "</IdentifierNames>";
    const std::string report = pair.n->GetNormalizeNameReport();
    EXPECT_EQ(expected, report);
    EXPECT_TRUE(XmllintAccepts(report));

    // A name that was only made unique is reported, identifier evaluation skipped or not.
    std::string db, schema = "s", name = "x", member;
    pair.n->NormalizeQualifiedIdentifier(0, db, schema, name, member, "", "", "", false, 1, false, false, "",
                                         "s", "", "");
    EXPECT_NE(std::string::npos, pair.n->GetNormalizeNameReport().find("source=\"made\" target=\"made2\"  "
                                                                       "reason=\"Made unique \""));
    // Leaves the shared record empty for whatever test runs next in this process.
    CNormalizeName::ClearNormalizedNames();
}

} // namespace
