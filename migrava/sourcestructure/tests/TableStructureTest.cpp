// Reading one kind of table structure for a list of tables: status lines, counts, unsupported
// kinds and failed reads.
#include "TableStructure.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "CRowInfoT.h"
#include "ReportTestObjects.h"

using MvReportTest::CTestObject;
using MvReportTest::CTestTable;

namespace
{

// A table that also answers its list of all objects (kind 28).
class CObjectsTable : public CTestTable
{
public:
    using CTestTable::CTestTable;
    // The kind word is passed as the object's name too, as the tests look only at the counts.
    void AddObject(const std::string& kind)
    {
        m_objects->Add(static_cast<IMVDBObjectInfo*>(new CTestObject(kind, "s", kind)));
    }
    // Kinds other than 28 are left to CTestTable. The caller gets a reference of its own to the
    // list, hence the AddRef.
    int get_Objects(int32_t kind, IMVDBListT<IMVDBUnknown>** list) override
    {
        if (kind != 28)
            return CTestTable::get_Objects(kind, list);
        *list = m_objects.Get();
        (*list)->AddRef();
        return 0;
    }

private:
    IMVDBPtr<CMVDBUnknownList> m_objects{new CMVDBUnknownList()};
};

// One metadata row of a table-object kind.
class CTestRow : public CExecuteDatabaseInfoT<28, CMVDBUnknownList, CDataTypeInfo>
{
public:
    CTestRow(const std::string& kind, const MVDBColumnNames& names, const MVDBRowValues& values)
    {
        // The object passes itself to SetOption while it is still being built. A reference taken
        // and given back there could bring the count to zero and delete the object, so it is
        // raised by hand for the call. It is lowered directly and not through Release, which could
        // delete the object as well.
        ++m_refCount;
        ::SetOption<std::string>(this, "XMLName", &kind);
        --m_refCount;
        set_ColumnNames(names);
        set_Values(values);
    }
};

// A table whose table objects are still rows of their own kind (its kind 28 list is empty), as
// the ODBC driver's tables answer before the structure build.
class CRowsTable : public CTestTable
{
public:
    using CTestTable::CTestTable;
    void AddRow(int kind, const std::string& element, const std::string& nameColumn, const std::string& name)
    {
        // This is a reference into the map, so a list made for the first row of a kind is there
        // for the next rows.
        IMVDBPtr<CMVDBUnknownList>& rows = m_rows[kind];
        if (!rows)
            rows = new CMVDBUnknownList();
        // Only the second column's name depends on the kind, such as pk_name or index_name; table
        // and column are the same in each row.
        rows->Add(static_cast<IMVDBExecuteDatabaseInfo*>(
            new CTestRow(element, {"table_name", nameColumn, "column_name"}, {"t", name, "c"})));
    }
    int get_Objects(int32_t kind, IMVDBListT<IMVDBUnknown>** list) override
    {
        // Each kind asked for is noted, also those the base class answers, so a test can tell
        // which lists were read.
        asked.insert(kind);
        const auto found = m_rows.find(kind);
        if (kind != 28 && found == m_rows.end())
            return CTestTable::get_Objects(kind, list);
        // The local pointer gives up its reference on return; the AddRef below keeps the list
        // alive for the caller, also the new empty one made for kind 28.
        IMVDBPtr<CMVDBUnknownList> answer =
            kind == 28 ? IMVDBPtr<CMVDBUnknownList>(new CMVDBUnknownList()) : found->second;
        *list = answer.Get();
        (*list)->AddRef();
        return 0;
    }
    std::set<int> asked;

private:
    std::map<int, IMVDBPtr<CMVDBUnknownList>> m_rows;
};

// Runs one read with a context in which only the set of unsupported kinds is filled in. The status
// text is returned, the code goes to result.
std::string Read(IMVDBListT<IMVDBUnknown>* list, int kind, int& result, std::set<int>* notSupported = nullptr,
                 bool unknownList = false)
{
    TableStructureContext context;
    context.notSupported = notSupported;
    std::string status;
    result = ReadTableObjectStructure(context, list, unknownList, kind, &status);
    return status;
}

} // namespace

TEST(TableStructure, ColumnsAreCountedOverEveryTable)
{
    IMVDBPtr<CMVDBUnknownList> tables(new CMVDBUnknownList());
    int result = 0;
    EXPECT_TRUE(
        std::regex_match(Read(tables.Get(), 17, result), std::regex(R"(OK \(0 columns, \d+ msec \))")));
    // 100 is the code of a finished read, also when the list is empty. A null list gives 0 and an
    // empty status instead, as the end of this test shows.
    EXPECT_EQ(result, 100);

    IMVDBPtr<CTestTable> a(new CTestTable("s", "a"));
    a->AddColumn("x", "int");
    a->AddColumn("y", "text");
    IMVDBPtr<CTestTable> b(new CTestTable("s", "b"));
    b->AddColumn("z", "int");
    // Table a has two columns and b one, so the status must give their sum, 3, and not the count
    // of the last table.
    tables->Add(static_cast<IMVDBTableInfo*>(a.Get()));
    tables->Add(static_cast<IMVDBTableInfo*>(b.Get()));
    EXPECT_TRUE(
        std::regex_match(Read(tables.Get(), 17, result), std::regex(R"(OK \(3 columns, \d+ msec \))")));
    EXPECT_EQ(result, 100);
    EXPECT_EQ(Read(nullptr, 17, result), "");
    EXPECT_EQ(result, 0);
}

TEST(TableStructure, TableObjectsCountOnlyTheirOwnKind)
{
    IMVDBPtr<CObjectsTable> table(new CObjectsTable("s", "t"));
    // All kinds stand in one list, two primary keys, three foreign keys and one index, so each
    // read has to pick out its own. The word stays plural for a count of one: "1 indexes".
    for (const char* kind : {"PrimaryKey", "PrimaryKey", "ForeignKey", "ForeignKey", "ForeignKey", "Index"})
        table->AddObject(kind);
    IMVDBPtr<CMVDBUnknownList> tables(new CMVDBUnknownList());
    tables->Add(static_cast<IMVDBTableInfo*>(table.Get()));
    int result = 0;
    EXPECT_TRUE(std::regex_match(Read(tables.Get(), 21, result), std::regex(R"(OK \(2 keys, \d+ msec \))")));
    EXPECT_TRUE(std::regex_match(Read(tables.Get(), 22, result), std::regex(R"(OK \(3 keys, \d+ msec \))")));
    EXPECT_TRUE(
        std::regex_match(Read(tables.Get(), 32, result), std::regex(R"(OK \(1 indexes, \d+ msec \))")));
}

TEST(TableStructure, TableObjectsStillInRowsCountOncePerObject)
{
    IMVDBPtr<CRowsTable> table(new CRowsTable("s", "t"));
    // A primary key over two columns, two foreign keys (one over two columns), two indexes beside
    // the statistics row without a name, two check constraints and two comment rows.
    table->AddRow(21, "PrimaryKey", "pk_name", "t_pk");
    table->AddRow(21, "PrimaryKey", "pk_name", "t_pk");
    for (const char* name : {"fk_a", "fk_b", "fk_b"})
        table->AddRow(22, "ForeignKey", "fk_name", name);
    for (const char* name : {"", "ix_a", "ix_b", "ix_b"})
        table->AddRow(32, "Index", "index_name", name);
    for (const char* name : {"ck_a", "ck_b"})
        table->AddRow(25, "CheckConstraint", "constraint_name", name);
    for (const char* text : {"on t", "on c"})
        table->AddRow(26, "Comment", "comments", text);
    // A row of another kind in the list is not counted.
    table->AddRow(21, "Index", "pk_name", "other");
    IMVDBPtr<CMVDBUnknownList> tables(new CMVDBUnknownList());
    tables->Add(static_cast<IMVDBTableInfo*>(table.Get()));
    // Rows of one name count once and a row without a name does not count: kind 22 has three rows
    // but 2 keys, kind 32 four rows but 2 indexes. Kind 24 has no rows and reads as 0 constraints,
    // not as an error.
    const std::pair<int, const char*> cases[] = {{21, "1 keys"},        {22, "2 keys"},
                                                 {32, "2 indexes"},     {25, "2 constraints"},
                                                 {24, "0 constraints"}, {26, "2 comments"}};
    for (const auto& c : cases)
    {
        int result = 0;
        const std::string status = Read(tables.Get(), c.first, result);
        EXPECT_TRUE(
            std::regex_match(status, std::regex(std::string(R"(OK \()") + c.second + R"(, \d+ msec \))")))
            << c.first << ": " << status;
        EXPECT_EQ(result, 100);
    }
    // Tables of queries whose constraints are not exported read no table objects.
    table->asked.clear();
    int result = 0;
    // With unknownList set, only the list of kind 28 is asked for. It is empty here, so the same
    // table that gave "1 keys" above now gives "0 keys".
    EXPECT_TRUE(std::regex_match(Read(tables.Get(), 21, result, nullptr, true),
                                 std::regex(R"(OK \(0 keys, \d+ msec \))")));
    EXPECT_EQ(table->asked, (std::set<int>{28}));
}

TEST(TableStructure, UnsupportedKindIsRememberedAndAFailedReadEndsWithoutErrorInfo)
{
    IMVDBPtr<CTestTable> table(new CTestTable("s", "t"));
    IMVDBPtr<CMVDBUnknownList> tables(new CMVDBUnknownList());
    tables->Add(static_cast<IMVDBTableInfo*>(table.Get()));
    std::set<int> notSupported;
    int result = 0;
    // The test table cannot answer kind 19. The code is then 300 and the kind goes into the
    // caller's set.
    EXPECT_EQ(Read(tables.Get(), 19, result, &notSupported), "Not supported");
    EXPECT_EQ(result, 300);
    EXPECT_EQ(notSupported, (std::set<int>{19}));

    // An object that is not a table: "Failed", and without a session's error information -1.
    IMVDBPtr<CTestObject> view(new CTestObject("View", "s", "v"));
    IMVDBPtr<CMVDBUnknownList> mixed(new CMVDBUnknownList());
    mixed->Add(static_cast<IMVDBObjectInfo*>(view.Get()));
    // No set of unsupported kinds is passed here, so the read must also work without one.
    EXPECT_EQ(Read(mixed.Get(), 17, result), "Failed");
    EXPECT_EQ(result, -1);
}

TEST(TableStructure, KindWordsAndTableObjectKinds)
{
    EXPECT_EQ(TableObjectKindWord(20), "indexes");
    EXPECT_EQ(TableObjectKindWord(30), "default bindings");
    EXPECT_EQ(TableObjectKindWord(5), "objects");
    // Going through the whole range also catches a kind accepted by mistake. Kind 20 has the word
    // "indexes" just as 32 does, but only 32 is a table object.
    for (int kind = 0; kind <= 40; ++kind)
        EXPECT_EQ(RealTableObject(kind),
                  kind == 21 || kind == 22 || kind == 24 || kind == 25 || kind == 26 || kind == 32)
            << kind;
}
