// Reading one kind of table structure for a list of tables: status lines, counts, unsupported
// kinds and failed reads.
#include "TableStructure.h"

#include <gtest/gtest.h>

#include <regex>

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
    // The kind serves as the object's name too, since the tests only count the objects.
    void AddObject(const std::string& kind)
    {
        m_objects->Add(static_cast<IMVDBObjectInfo*>(new CTestObject(kind, "s", kind)));
    }
    // The caller gets a reference of its own, hence the AddRef; without it the caller's release
    // would use up the one m_objects holds. Other kinds are left to the base class.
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

// Runs one read with a context in which only the set of unsupported kinds is filled in, and none
// by default. The status text is returned and the numeric result goes to the parameter, so tests
// check it in a statement after the call.
std::string Read(IMVDBListT<IMVDBUnknown>* list, int kind, int& result, std::set<int>* notSupported = nullptr)
{
    TableStructureContext context;
    context.notSupported = notSupported;
    std::string status;
    result = ReadTableObjectStructure(context, list, false, kind, &status);
    return status;
}

} // namespace

TEST(TableStructure, ColumnsAreCountedOverEveryTable)
{
    IMVDBPtr<CMVDBUnknownList> tables(new CMVDBUnknownList());
    int result = 0;
    // An empty list is a success with a count of 0, unlike the null list below, which gives an
    // empty status and the result 0. The time varies, so the pattern takes any digits there.
    EXPECT_TRUE(
        std::regex_match(Read(tables.Get(), 17, result), std::regex(R"(OK \(0 columns, \d+ msec \))")));
    EXPECT_EQ(result, 100);

    IMVDBPtr<CTestTable> a(new CTestTable("s", "a"));
    a->AddColumn("x", "int");
    a->AddColumn("y", "text");
    IMVDBPtr<CTestTable> b(new CTestTable("s", "b"));
    b->AddColumn("z", "int");
    tables->Add(static_cast<IMVDBTableInfo*>(a.Get()));
    tables->Add(static_cast<IMVDBTableInfo*>(b.Get()));
    // Two columns of a and one of b: the count is a sum over the tables.
    EXPECT_TRUE(
        std::regex_match(Read(tables.Get(), 17, result), std::regex(R"(OK \(3 columns, \d+ msec \))")));
    EXPECT_EQ(result, 100);
    EXPECT_EQ(Read(nullptr, 17, result), "");
    EXPECT_EQ(result, 0);
}

TEST(TableStructure, TableObjectsCountOnlyTheirOwnKind)
{
    IMVDBPtr<CObjectsTable> table(new CObjectsTable("s", "t"));
    // Two primary keys, three foreign keys and one index share a single list, so each read below
    // gets its number right only if it filters by kind: 21 finds 2, 22 finds 3 and 32 finds 1.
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

TEST(TableStructure, UnsupportedKindIsRememberedAndAFailedReadEndsWithoutErrorInfo)
{
    IMVDBPtr<CTestTable> table(new CTestTable("s", "t"));
    IMVDBPtr<CMVDBUnknownList> tables(new CMVDBUnknownList());
    tables->Add(static_cast<IMVDBTableInfo*>(table.Get()));
    std::set<int> notSupported;
    int result = 0;
    // The plain test table does not support kind 19. The read reports that with 300, not as a
    // failure, and adds the kind to the caller's set.
    EXPECT_EQ(Read(tables.Get(), 19, result, &notSupported), "Not supported");
    EXPECT_EQ(result, 300);
    EXPECT_EQ(notSupported, (std::set<int>{19}));

    // An object that is not a table: "Failed", and without a session's error information -1.
    IMVDBPtr<CTestObject> view(new CTestObject("View", "s", "v"));
    IMVDBPtr<CMVDBUnknownList> mixed(new CMVDBUnknownList());
    mixed->Add(static_cast<IMVDBObjectInfo*>(view.Get()));
    EXPECT_EQ(Read(mixed.Get(), 17, result), "Failed");
    EXPECT_EQ(result, -1);
}

TEST(TableStructure, KindWordsAndTableObjectKinds)
{
    EXPECT_EQ(TableObjectKindWord(20), "indexes");
    // Kinds with no word of their own, such as 5 below, fall back to "objects".
    EXPECT_EQ(TableObjectKindWord(30), "default bindings");
    EXPECT_EQ(TableObjectKindWord(5), "objects");
    // Runs past the kinds in use at both ends, so a kind wrongly taken for a table object shows up
    // as well as a missing one. Kind 20 has the word "indexes" but must answer false; 32 is the
    // index kind that answers true.
    for (int kind = 0; kind <= 40; ++kind)
        EXPECT_EQ(RealTableObject(kind),
                  kind == 21 || kind == 22 || kind == 24 || kind == 25 || kind == 26 || kind == 32)
            << kind;
}
