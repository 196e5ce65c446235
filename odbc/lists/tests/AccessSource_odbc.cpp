// An Access file through the MDB Tools driver (data source mv_access): its tables, its stored
// queries as views and procedures with their texts from the data-access library, and the kinds
// the driver cannot read.
#include "ObjectTestSupport.h"

#include "AccessTestFile.h"
#include "CODBCAccessQueryText.h"
#include "CODBCStoredProcedureList.h"
#include "CODBCViewList.h"
#include "CODBCTableInfo.h"
#include "TestConnection.h"
#include "SkipWhenMissing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{

// The buffer starts zeroed, so a call that writes nothing gives an empty name; the result code is
// not looked at.
std::string NameOf(IMVDBObjectInfo* info)
{
    char name[512] = {0};
    unsigned length = 0;
    info->get_Name(name, sizeof(name), &length);
    return name;
}

// Cuts the text between the end of the opening Body tag and the last closing one out of the
// "BodyXML" parameter and turns its entities back into characters, so tests can compare plain SQL.
// For example, a body holding "a &lt; b" comes back as "a < b". An object without a complete Body
// element gives an empty string.
std::string BodyOf(IMVDBObjectInfo* info)
{
    std::string xml;
    ::GetParam(info, "BodyXML", &xml);
    // The search leaves out the ">" because the tag may carry attributes; the next find then skips
    // to where the tag closes.
    const size_t open = xml.find("<Body");
    const size_t start = open == std::string::npos ? open : xml.find('>', open);
    const size_t end = xml.rfind("</Body>");
    if (start == std::string::npos || end == std::string::npos || end < start)
        return std::string();
    std::string text = xml.substr(start + 1, end - start - 1);
    // "&amp;" has to stay last. "&amp;lt;" stands for the literal text "&lt;"; decoding the
    // ampersand first would let a later entry turn it into "<".
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"},   {"&gt;", ">"},   {"&apos;", "'"}, {"&quot;", "\""},
        {"&#13;", "\r"}, {"&#xD;", "\r"}, {"&amp;", "&"}};
    // Every replacement is one character long, so going on at "at + 1" starts right behind it and
    // a freshly written "&" is not decoded a second time.
    for (const auto& e : entities)
        for (size_t at = text.find(e.first); at != std::string::npos; at = text.find(e.first, at + 1))
            text.replace(at, std::strlen(e.first), e.second);
    return text;
}

// The stored query names of the sample, from the data-access library's golden texts.
std::vector<std::string> GoldenQueryNames()
{
    // A line such as "=== Invoices" gives the name "Invoices"; other lines are passed over. A file
    // that cannot be opened gives an empty vector, so callers should check the count.
    std::ifstream in(std::string(MV_SOURCE_DIR) + "/daolibrary/tests/nwind_queries.txt");
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 4, "=== ") == 0)
            names.push_back(line.substr(4));
    return names;
}

// Gives each test a connected session on mv_access, a memory log and the built data-access
// library, with helpers that flatten a listing into (name, body) pairs.
class AccessSourceOdbcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        if (MvTest::AccessTestFile().empty())
            MV_SKIP_MISSING("the Access sample file nwind.mdb is not there");
        log = new CMemoryLog();
        SetGlobalLog(log.Get());
        // The library path lives outside the session, and some tests replace it, so it is set
        // again for each test and emptied in TearDown.
        SetDaoLibraryFile(std::string(MV_BIN_DIR) + "/MVDBSQLDaoLibrary.so");
        session = new CODBCDatabaseSession();
        session->SetDataSourceName("mv_access");
        ASSERT_EQ(session->Connect(), 0) << ErrorText();
    }
    void TearDown() override
    {
        // This also runs after a skip or a failed connect. The session goes first, and the global
        // log is detached while the fixture's own pointer still holds it.
        session.Clear();
        SetDaoLibraryFile(std::string());
        SetGlobalLog(nullptr);
    }

    // The description of the error the session currently holds, or an empty string without one;
    // used both as a failure message and as the value under test.
    std::string ErrorText()
    {
        IMVDBPtr<IMVDBErrorInfo> error;
        session->get_ErrorInfo(error.GetAddressOf());
        if (!error)
            return std::string();
        char buffer[1024] = {0};
        unsigned length = 0;
        error->get_Description(buffer, sizeof(buffer), &length);
        return buffer;
    }

    // (name, body) of every object the list hands out; the last get_Next result in last.
    std::vector<std::pair<std::string, std::string>> Read(int kind, const char* pattern, bool bodies,
                                                          int expectedLoad = 0, int* last = nullptr,
                                                          CODBCDatabaseSession* from = nullptr)
    {
        std::vector<std::pair<std::string, std::string>> objects;
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
        EXPECT_EQ((from != nullptr ? from : session.Get())
                      ->get_Objects(kind, "", "", pattern, list.GetAddressOf(), bodies ? 1 : 0),
                  expectedLoad)
            << kind << " " << pattern << ": " << ErrorText();
        // 100 is the end-of-rows result, so it is also what "last" reports when no list was handed
        // out and the loop never runs.
        int next = 100;
        IMVDBPtr<IMVDBObjectInfo> info;
        while (list && (next = list->get_Next(info.GetAddressOf())) == 0)
            if (info)
                objects.emplace_back(NameOf(info.Get()), BodyOf(info.Get()));
        if (last != nullptr)
            *last = next;
        return objects;
    }

    // Sorted by bytes, so comparisons do not depend on the driver's order. Capitals come before
    // small letters: "Sales Totals by Amount" precedes "Sales by Category".
    static std::vector<std::string> Names(const std::vector<std::pair<std::string, std::string>>& objects)
    {
        std::vector<std::string> names;
        for (const auto& o : objects)
            names.push_back(o.first);
        std::sort(names.begin(), names.end());
        return names;
    }

    IMVDBPtr<CMemoryLog> log;
    IMVDBPtr<CODBCDatabaseSession> session;
};

} // namespace

TEST_F(AccessSourceOdbcTest, TheDriverIsIdentifiedAsAccessAndListsOnlyTheUserTables)
{
    EXPECT_EQ(session->GetDbmsVersion().primary.DbmsType, MVDB_DB_ACCESS);
    const std::vector<std::string> expected = {"Categories",    "Customers", "Employees",
                                               "Order Details", "Orders",    "Products",
                                               "Shippers",      "Suppliers", "Umsätze"};
    EXPECT_EQ(Names(Read(0, "%", false)), expected);
}

TEST_F(AccessSourceOdbcTest, SavedQueriesAreViewsAndNoneIsAnActionQuery)
{
    std::vector<std::string> golden = GoldenQueryNames();
    std::sort(golden.begin(), golden.end());
    // Pins the count first, so that a missing golden file cannot pass as an empty list equal to an
    // empty listing.
    ASSERT_EQ(golden.size(), 22u);
    EXPECT_EQ(Names(Read(2, "%", false)), golden);
    EXPECT_EQ(Names(Read(2, "Sales%", false)),
              (std::vector<std::string>{"Sales Totals by Amount", "Sales by Category", "Sales by Year"}));
    // Without bodies, kind 6 finds nothing, even by name. A named read with the body can still
    // give a procedure, as the next test shows.
    EXPECT_TRUE(Read(6, "%", false).empty());
    EXPECT_TRUE(Read(6, "Invoices", false).empty());
}

TEST_F(AccessSourceOdbcTest, ANamedQueryReadWithItsBodyGivesItsCreateText)
{
    const auto view = Read(2, "Ten Most Expensive Products", true);
    ASSERT_EQ(view.size(), 1u) << ErrorText();
    EXPECT_EQ(view[0].first, "Ten Most Expensive Products");
    EXPECT_EQ(view[0].second,
              "CREATE VIEW [Ten Most Expensive Products]  (TenMostExpensiveProducts, UnitPrice)  AS SELECT "
              "DISTINCTROW TOP 10 Products.ProductName AS TenMostExpensiveProducts, Products.UnitPrice\r\n"
              "FROM Products\r\nORDER BY Products.UnitPrice DESC;\r\n");

    // The query's parameters become the procedure's parameter list. The doubled spaces and the
    // "\r\n" breaks belong to the expected text.
    const auto procedure = Read(6, "Employee Sales by Country", true);
    ASSERT_EQ(procedure.size(), 1u) << ErrorText();
    EXPECT_EQ(
        procedure[0].second,
        "CREATE PROCEDURE [Employee Sales by Country]  ( [Beginning Date] DateTime, [Ending Date] "
        "DateTime)  AS \r\nSELECT DISTINCTROW Employees.Country, Employees.LastName, "
        "Employees.FirstName, Orders.ShippedDate, Orders.OrderID, [Order Subtotals].Subtotal AS "
        "SaleAmount\r\nFROM Employees INNER JOIN (Orders INNER JOIN [Order Subtotals] ON Orders.OrderID = "
        "[Order Subtotals].OrderID) ON Employees.EmployeeID = Orders.EmployeeID\r\nWHERE "
        "(((Orders.ShippedDate) Between [Beginning Date] And [Ending Date]));\r\n");
}

TEST_F(AccessSourceOdbcTest, EveryViewOfAListingWithBodiesHasItsText)
{
    const auto views = Read(2, "%", true);
    EXPECT_EQ(views.size(), 22u);
    for (const auto& view : views)
        EXPECT_EQ(view.second.compare(0, 12, "CREATE VIEW "), 0) << view.first << ": " << view.second;
}

TEST_F(AccessSourceOdbcTest, EachListedViewIsReadWithItsTextWhileTheListingIsOpen)
{
    // The outer list stays open while each pass runs a second, full read on the same session, so
    // the inner reads must not disturb the outer cursor.
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
    ASSERT_EQ(session->get_Objects(2, "", "", "%", list.GetAddressOf(), 0), 0);
    IMVDBPtr<IMVDBObjectInfo> info;
    int count = 0;
    while (list->get_Next(info.GetAddressOf()) == 0 && info)
    {
        const auto view = Read(2, NameOf(info.Get()).c_str(), true);
        ASSERT_EQ(view.size(), 1u) << NameOf(info.Get()) << ": " << ErrorText();
        EXPECT_EQ(view[0].second.compare(0, 12, "CREATE VIEW "), 0) << view[0].second;
        ++count;
    }
    // The loop ends on any result other than 0, a failure included; only the count shows that the
    // listing ran to its end.
    EXPECT_EQ(count, 22);
}

TEST_F(AccessSourceOdbcTest, AQueryThatCannotBeReadFailsTheReadWithTheReason)
{
    // The names cover a quote and a backslash, which must come back unchanged in the message, a
    // plain missing query, and a name of 128 bytes, one over the limit of 127.
    const struct
    {
        int kind;
        std::string name;
        const char* reason;
    } cases[] = {
        {2, "No ' Such \\ Query", "Can't open the stored query 'No ' Such \\ Query'."},
        {6, "Missing", "Can't open the stored query 'Missing'."},
        {2, std::string(128, 'q'), "is longer than 127 bytes"},
    };
    for (const auto& c : cases)
    {
        // get_Objects itself still answers 0 here; the failure arrives as -1 from get_Next, with
        // the reason in the session's error info.
        int last = 0;
        EXPECT_TRUE(Read(c.kind, c.name.c_str(), true, 0, &last).empty());
        EXPECT_EQ(last, -1);
        EXPECT_NE(ErrorText().find(c.reason), std::string::npos) << ErrorText();
    }
}

TEST_F(AccessSourceOdbcTest, WithoutTheLibraryFileTheReadFailsWithTheLoadersMessage)
{
    // Changing the path after connecting is enough, because each list loads the library for itself
    // when it needs a text.
    SetDaoLibraryFile("/nonexistent/MVDBSQLDaoLibrary.so");
    int last = 0;
    EXPECT_TRUE(Read(2, "Invoices", true, 0, &last).empty());
    EXPECT_EQ(last, -1);
    EXPECT_NE(ErrorText().find("Can't load library"), std::string::npos) << ErrorText();
}

TEST_F(AccessSourceOdbcTest, ColumnsAreReadKeysAndIndexesAnswer300AndProceduresAreListedFromTheFile)
{
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> tables;
    ASSERT_EQ(session->get_Objects(0, "", "", "Order Details", tables.GetAddressOf(), 0), 0);
    IMVDBPtr<IMVDBObjectInfo> item;
    ASSERT_EQ(tables->get_Next(item.GetAddressOf()), 0);
    // The part lists are requested from the table object itself, so the concrete class is needed;
    // a failed cast gives null and stops at the assertion below.
    IMVDBPtr<CODBCTableInfo> table(dynamic_cast<CODBCTableInfo*>(item.Get()));
    ASSERT_TRUE(table);

    IMVDBPtr<IMVDBListT<IMVDBUnknown>> columns;
    ASSERT_EQ(table->get_Objects(17, columns.GetAddressOf()), 0) << ErrorText();
    int count = 0;
    IMVDBPtr<IMVDBUnknown> column;
    while (columns->get_Next(column.GetAddressOf()) == 0 && column)
        ++count;
    EXPECT_EQ(count, 5);

    // Primary keys, foreign keys and indexes. 300 means that the product has no query for the
    // kind, and the error text must name the driver as the reason.
    for (int kind : {21, 22, 32})
    {
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> parts;
        EXPECT_EQ(table->get_Objects(kind, parts.GetAddressOf()), 300) << kind;
        EXPECT_NE(ErrorText().find("MDB Tools driver"), std::string::npos) << kind << ": " << ErrorText();
    }
    // Procedures with their bodies are listed by the query set: the file has no action queries.
    EXPECT_TRUE(Read(6, "%", true).empty()) << ErrorText();
}

TEST_F(AccessSourceOdbcTest, ARecordedReadReplaysWithoutTheFileOrTheLibrary)
{
    ObjectTest::CSectionFile record;
    session->SetOutputStream(&record);
    const auto names = Read(2, "%", false);
    const auto view = Read(2, "Quarterly Orders by Product", true);
    const auto procedure = Read(6, "Employee Sales by Country", true);
    // The record is a local object while the session belongs to the fixture, so it is detached
    // before it goes out of scope.
    session->SetOutputStream(nullptr);
    // Without these counts, three empty reads would replay as three empty reads and the
    // comparisons below would prove nothing.
    ASSERT_EQ(names.size(), 22u);
    ASSERT_EQ(view.size(), 1u);
    ASSERT_EQ(procedure.size(), 1u);

    DB_VERSION_INFO version;
    ASSERT_EQ(session->get_DbmsVersion(&version), 0);
    // The offline session takes over the source's version, since the lists choose their queries by
    // product and the statement text is part of a section's key.
    IMVDBPtr<CODBCDatabaseSession> offline = ObjectTest::Offline(version);
    // With a path that cannot be loaded, the bodies can only come from the record.
    SetDaoLibraryFile("/nonexistent/MVDBSQLDaoLibrary.so");
    const std::string path = ::testing::TempDir() + "/mv_access_read.rec";
    // The record goes through a file on disk and back, so the saved form is tested too, and the
    // file is deleted before the first replayed read.
    ASSERT_TRUE(record.Save(path));
    ObjectTest::CSectionFile replay;
    ASSERT_TRUE(replay.Load(path));
    std::remove(path.c_str());
    offline->SetInputStream(&replay);
    // The requests repeat the recorded kinds, patterns and body flags, because a section is found
    // by a key made from the request.
    EXPECT_EQ(Read(2, "%", false, 0, nullptr, offline.Get()), names);
    EXPECT_EQ(Read(2, "Quarterly Orders by Product", true, 0, nullptr, offline.Get()), view);
    EXPECT_EQ(Read(6, "Employee Sales by Country", true, 0, nullptr, offline.Get()), procedure);
    // Declared after the offline session, the replay is destroyed before it, so the session must
    // let go of it here.
    offline->SetInputStream(nullptr);
}
