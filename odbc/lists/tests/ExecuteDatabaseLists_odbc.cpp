// Execute-database lists and additional queries on the PostgreSQL test database: every result
// column bound and named by position, whole values, NULLs, rebinding and the end of the rows.
#include "ListTestSupport.h"

#include "CODBCExecuteDatabaseListT.h"
#include "CODBCQueryRunners.h"
#include "SkipWhenMissing.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Runs two kinds of ODBC reader against a live PostgreSQL database and compares what they give
// with literal expectations. A test hands a reader its query, Load executes it, and get_Next is
// called until it answers 100; a load that fails answers 300 or -1. CTestRowList copies the
// columns of a row while its item is created, whereas the additional query is read by the test
// between two calls. The fixture opens the session that a test's readers share.
struct Cell
{
    std::string name;
    std::string text;
    // A NULL also has "" as its text, so only this flag tells it from an empty string.
    bool null;
};
typedef std::vector<Cell> Row;

// A reader with a query and column names of the test's choosing; keeps each row instead of an item.
class CTestRowList : public CODBCExecuteDatabaseListT<>
{
public:
    CTestRowList(CODBCDatabaseSession* session, std::list<std::string> names)
        : CODBCExecuteDatabaseListT<>(session, nullptr)
    {
        // Names apply by position; a result column past the end of this list falls back to the
        // driver's name.
        m_columnNames = std::move(names);
    }
    void SetQuery(const std::string& query) { m_strQuery = query; }
    // The base makes the item first, and a row is kept only when that succeeded, so rows grows by
    // one for each item delivered.
    int CreateItem(IMVDBExecuteDatabaseInfo** item) override
    {
        const int result = CODBCExecuteDatabaseListT<>::CreateItem(item);
        if (result == 0)
        {
            Row row;
            for (size_t i = 0; i < GetColumnCount(); ++i)
                row.push_back({GetColumnName(i), GetColumnText(i), IsColumnNull(i)});
            rows.push_back(row);
        }
        return result;
    }
    std::string& GetTypeName(std::string& name) override
    {
        name = "TestRowList";
        return name;
    }

    std::vector<Row> rows;

protected:
    // Being protected, it keeps instances off the stack and away from a plain delete; they are
    // held through IMVDBPtr.
    ~CTestRowList() override = default;
};

class CTestAdditionalQuery : public CODBCAdditionalDatabaseQuery
{
public:
    CTestAdditionalQuery(CODBCDatabaseSession* session, std::string query)
        : CODBCAdditionalDatabaseQuery(session), m_query(std::move(query))
    {
    }
    // Fills the caller's string and returns that same reference, so nothing points at a temporary.
    std::string& GetQuery(std::string& query) override
    {
        query = m_query;
        return query;
    }
    std::string& GetTypeName(std::string& name) override
    {
        name = "TestAdditionalQuery";
        return name;
    }

protected:
    ~CTestAdditionalQuery() override = default;

private:
    std::string m_query;
};

class ExecuteDatabaseListsOdbcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("ODBCINI") == nullptr)
            MV_SKIP_MISSING("ODBCINI is not set: no test databases");
        session = new CODBCDatabaseSession();
        session->SetDataSourceName("mv_pg");
        session->SetUserName(EnvText("MV_TEST_USER").c_str());
        session->SetPassword(EnvText("MV_TEST_PASSWORD").c_str());
        // A fatal failure in SetUp makes the framework leave out the test body, so the tests can
        // rely on a connected session.
        ASSERT_EQ(session->Connect(), 0);
    }

    // Reads to the end (at most 100 calls); the last answer.
    static int ReadAll(CTestRowList* list)
    {
        int result = 0;
        // The guard counts calls and has nothing to do with the answer 100 that marks the end. If
        // it runs out, the result is still 0, so a list that never ends fails the caller's check
        // instead of hanging. A list of exactly 100 rows would also return 0.
        for (int guard = 0; guard < 100 && result == 0; ++guard)
        {
            IMVDBPtr<IMVDBExecuteDatabaseInfo> item;
            result = list->get_Next(item.GetAddressOf());
        }
        return result;
    }

    // Gives an empty string when the session holds no error, because the buffer starts zeroed.
    std::string ErrorDescription()
    {
        IMVDBPtr<IMVDBErrorInfo> error;
        session->get_ErrorInfo(error.GetAddressOf());
        char text[256] = {0};
        unsigned length = 0;
        if (error)
            error->get_Description(text, sizeof(text), &length);
        return text;
    }

    IMVDBPtr<CODBCDatabaseSession> session;
};

TEST_F(ExecuteDatabaseListsOdbcTest, ColumnsAreNamedByPositionThenByTheDriverAndReadWhole)
{
    const std::string longValue(3000, 'z');
    // Two names for three columns: the first two replace KEY_SEQ and B, and the third column shows
    // the fallback.
    IMVDBPtr<CTestRowList> list(new CTestRowList(session.Get(), {"x", "y_name"}));
    list->SetQuery("select n as \"KEY_SEQ\", v as \"B\", repeat('z', 3000) as \"Clause\" "
                   "from (values (1, 'one'), (2, null)) t(n, v) order by n");
    ASSERT_EQ(list->Load("", "s", "t"), 0);
    EXPECT_EQ(ReadAll(list.Get()), 100);
    IMVDBPtr<IMVDBExecuteDatabaseInfo> item;
    // Asking again after the end repeats the answer and adds no row, as the size check below
    // confirms.
    EXPECT_EQ(list->get_Next(item.GetAddressOf()), 100);
    ASSERT_EQ(list->rows.size(), 2u);
    const Row& first = list->rows[0];
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].name, "x");
    EXPECT_EQ(first[1].name, "y_name");
    // The query spells it "Clause"; the driver's name is expected in lower case.
    EXPECT_EQ(first[2].name, "clause");
    EXPECT_EQ(first[0].text, "1");
    EXPECT_EQ(first[1].text, "one");
    EXPECT_TRUE(first[2].text == longValue);
    EXPECT_FALSE(first[1].null);
    EXPECT_TRUE(list->rows[1][1].null);
    EXPECT_EQ(list->rows[1][1].text, "");

    // A second load rebinds from fresh buffers and takes the names from the first again.
    list->rows.clear();
    list->SetQuery("select 'k' as \"Only\"");
    ASSERT_EQ(list->Load("s", "t"), 0);
    EXPECT_EQ(ReadAll(list.Get()), 100);
    ASSERT_EQ(list->rows.size(), 1u);
    ASSERT_EQ(list->rows[0].size(), 1u);
    EXPECT_EQ(list->rows[0][0].name, "x");
    // The result has one column, so position 5 is out of range; it reads as an empty NULL and not
    // as an error.
    EXPECT_EQ(list->GetColumnText(5), "");
    EXPECT_TRUE(list->IsColumnNull(5));
}

TEST_F(ExecuteDatabaseListsOdbcTest, ListWithoutQueryOrWithBadQueryFails)
{
    IMVDBPtr<CTestRowList> list(new CTestRowList(session.Get(), {}));
    // With no query text the load answers 300, which callers can tell from the -1 of a statement
    // the server rejects.
    EXPECT_EQ(list->Load("", "s", "t"), 300);
    EXPECT_EQ(ErrorDescription(), "Objects not supported.");
    list->SetQuery("select from where");
    EXPECT_EQ(list->Load("", "s", "t"), -1);
    EXPECT_EQ(ErrorDescription(), "Execute query failed.");
    void* other = nullptr;
    EXPECT_EQ(list->QueryInterface("IDIMVDBExecuteDatabaseList", &other), 0);
    // A successful QueryInterface hands over a reference; without this Release the list would
    // outlive its IMVDBPtr.
    static_cast<IMVDBUnknown*>(other)->Release();
    EXPECT_EQ(list->QueryInterface("IDIMVDBObjectList", &other), -1);
}

TEST_F(ExecuteDatabaseListsOdbcTest, AdditionalQueryReadsColumnsByPositionAndSkipsEmptyRows)
{
    const std::string comment(300, 'c');
    // Only a and b are selected, n just fixes the order. Row 2 holds NULL and '', so it is passed
    // over and row 3 becomes rows[1].
    IMVDBPtr<CTestAdditionalQuery> query(new CTestAdditionalQuery(
        session.Get(),
        "select a, b from (values (1, 'p1', 'int'), (2, null, ''), (3, repeat('c', 300), 'y')) "
        "v(n, a, b) order by n"));
    ASSERT_EQ(query->Load("s", "p"), 0);
    std::vector<std::vector<std::string>> rows;
    IMVDBPtr<IMVDBUnknown> item;
    int result = 0;
    // The assignment inside the condition keeps the last answer for the check after the loop. The
    // cells come from the query object, not from the item, so they must be copied before the next
    // call.
    for (int guard = 0; guard < 100 && (result = query->get_Next(item.GetAddressOf())) == 0; ++guard)
        rows.push_back({query->GetColumnText(0), query->GetColumnText(1), query->GetColumnText(2)});
    EXPECT_EQ(result, 100);
    ASSERT_EQ(rows.size(), 2u);
    // The third text is empty because position 2 lies past the two selected columns.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"p1", "int", ""}));
    EXPECT_TRUE(rows[1][0] == comment);
    EXPECT_EQ(rows[1][1], "y");

    IMVDBPtr<CTestAdditionalQuery> bad(new CTestAdditionalQuery(session.Get(), "select from where"));
    EXPECT_EQ(bad->Load("s", "p"), -1);
}

} // namespace
