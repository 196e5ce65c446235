/*
 * Runs scripts through the ODBC-style calls of CDatabaseApiOpt, with tables written straight into
 * its cache in place of a database. A test fills the cached tables, prepares and executes a
 * script, then fetches rows and reads cells either one at a time or through bound buffers. The
 * statement handle passed is nullptr throughout, so the script, result, row position and bindings
 * belong to the api object, and the order of calls matters. Calls made too early, repeated or not
 * supported are checked for their return codes as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../script/tests/ScriptTestSupport.h"
#include "DatabaseApiOpt.h"

namespace
{
// The ODBC signatures take a non-const SQLCHAR* even for input text, hence the const_cast.
// Literals passed this way must only be read. The tests also use it on their own char arrays as
// output buffers, which is fine because those are writable.
SQLCHAR* Text(const char* text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text));
}

// One row of the awkward cells, and a script that outputs them in order.
void LoadCells(CDatabaseApiOpt& api)
{
    // The cells differ in how they convert: upper-case NULL reads as a null while lower-case null
    // is ordinary text, and the 300 characters exceed the 255 bytes offered later.
    CachedSystemTable& cells = api.GetCachedTables()["cells"];
    cells.name = "cells";
    cells.columnNames = {"UPPER", "LOWER", "EMPTY", "LONG", "DIGITS", "WORD", "SHORT"};
    cells.rows = {{"NULL", "null", "", std::string(300, 'x'), "12abc", "abc", "-7.5"}};
}

// The output order sets the column numbers used below: 1 is UPPER and 7 is SHORT, so 8 lies past
// the end.
const char* const kCellsScript =
    "foreach c in cells { output c.UPPER as A output c.LOWER as B output c.EMPTY as C "
    "output c.LONG as D output c.DIGITS as E output c.WORD as F output c.SHORT as G }";
} // namespace

TEST(CachedApi, GetDataReadsCellsAsTextsNumbersAndNulls)
{
    CDatabaseApiOpt api;
    LoadCells(api);
    ASSERT_EQ(api.SQLExecDirect(nullptr, Text(kCellsScript), SQL_NTS), SQL_SUCCESS);
    // Nothing is read before the first fetch.
    char buffer[512];
    SQLLEN indicator = 0;
    EXPECT_EQ(api.SQLGetData(nullptr, 1, SQL_C_CHAR, buffer, sizeof(buffer), &indicator), SQL_ERROR);
    ASSERT_EQ(api.SQLFetch(nullptr), SQL_SUCCESS);

    // Numbers are read from the front of the text: "12abc" gives 12, "abc" gives 0 and "-7.5" as a
    // short gives -7. An empty cell is a text of length 0 but a null when read as a number. The
    // long cell puts 254 characters and a terminator into 255 bytes, and the indicator reports the
    // 254 copied, not the full 300. Column 8 reads as null and is not an error. Columns 3 and 5
    // are read twice, so reading a cell does not use it up.
    struct Case
    {
        SQLUSMALLINT column;
        SQLSMALLINT type;
        SQLLEN bufferLength;
        SQLLEN indicator;
        std::string text; // SQL_C_CHAR
        int64_t number;   // numeric types
    } cases[] = {
        {1, SQL_C_CHAR, 255, SQL_NULL_DATA, "", 0},
        {2, SQL_C_CHAR, 255, 4, "null", 0},
        {3, SQL_C_CHAR, 255, 0, "", 0},
        {3, SQL_C_SLONG, 4, SQL_NULL_DATA, "", 0},
        {4, SQL_C_CHAR, 255, 254, std::string(254, 'x'), 0},
        {5, SQL_C_SLONG, 4, 4, "", 12},
        {6, SQL_C_LONG, 4, 4, "", 0},
        {7, SQL_C_SSHORT, 2, 2, "", -7},
        {5, SQL_C_CHAR, 1, 0, "", 0},
        {8, SQL_C_CHAR, 255, SQL_NULL_DATA, "", 0},
    };
    for (const Case& c : cases)
    {
        // The filler and the odd indicator value make a missing write, or one that goes too far,
        // visible.
        std::memset(buffer, '#', sizeof(buffer));
        indicator = 12345;
        // A new capture for each case keeps the truncation message of one read from being found in
        // the next.
        CScriptLogCapture log;
        ASSERT_EQ(api.SQLGetData(nullptr, c.column, c.type, buffer, c.bufferLength, &indicator), SQL_SUCCESS)
            << c.column;
        EXPECT_EQ(indicator, c.indicator) << c.column << "/" << c.type;
        if (c.type == SQL_C_CHAR && c.indicator != SQL_NULL_DATA)
        {
            EXPECT_EQ(std::string(buffer), c.text) << c.column;
            // For a length of 255 this is buffer[255], the first byte the call may not touch; the
            // array holds 512, so the check itself stays in range.
            EXPECT_EQ(buffer[c.bufferLength], '#') << "wrote past the buffer";
        }
        if ((c.type == SQL_C_SLONG || c.type == SQL_C_LONG) && c.indicator != SQL_NULL_DATA)
        {
            int32_t value = 0;
            std::memcpy(&value, buffer, sizeof(value));
            EXPECT_EQ(value, c.number) << c.column;
        }
        if (c.type == SQL_C_SSHORT)
        {
            int16_t value = 0;
            std::memcpy(&value, buffer, sizeof(value));
            EXPECT_EQ(value, c.number);
        }
        // Checked in both directions: the message must appear for the 300-character cell and for
        // the text read into 1 byte, and must be absent otherwise. Reading "12abc" as a number
        // drops characters but does not count as truncation.
        EXPECT_EQ(log.Printed().find("Data was truncated\n") != std::string::npos,
                  c.column == 4 || (c.column == 5 && c.type == SQL_C_CHAR))
            << c.column;
    }
    // A length of 0 writes nothing at all.
    buffer[0] = '#';
    EXPECT_EQ(api.SQLGetData(nullptr, 6, SQL_C_CHAR, buffer, 0, &indicator), SQL_SUCCESS);
    EXPECT_EQ(buffer[0], '#');
    double real = 0;
    // The fraction survives as a double, and -7.5 has an exact binary form, so comparing for
    // equality is sound.
    EXPECT_EQ(api.SQLGetData(nullptr, 7, SQL_C_DOUBLE, &real, 8, &indicator), SQL_SUCCESS);
    EXPECT_EQ(real, -7.5);
    EXPECT_EQ(api.SQLGetData(nullptr, 7, SQL_C_BINARY, buffer, 8, &indicator), SQL_ERROR);
    EXPECT_EQ(api.SQLFetch(nullptr), SQL_NO_DATA);
}

TEST(CachedApi, BoundColumnsAreFilledByFetch)
{
    CDatabaseApiOpt api;
    CachedSystemTable& t = api.GetCachedTables()["t"];
    t.columnNames = {"A", "B"};
    t.rows = {{"1", "one"}, {"2", "NULL"}};
    // A binding made before the prepare is dropped by it.
    SQLINTEGER number = 0;
    SQLLEN numberIndicator = 0;
    // Had this binding survived, the first fetch would store 1 in number, which is checked to be
    // still 0 further down.
    api.SQLBindCol(nullptr, 1, SQL_C_SLONG, &number, 4, &numberIndicator);
    ASSERT_EQ(api.SQLPrepare(nullptr, Text("foreach r in t { output r.A as A output r.B as B } order by A"),
                             SQL_NTS),
              SQL_SUCCESS);
    char text[16];
    SQLLEN textIndicator = 0;
    EXPECT_EQ(api.SQLBindCol(nullptr, 2, SQL_C_CHAR, text, sizeof(text), &textIndicator), SQL_SUCCESS);
    EXPECT_EQ(api.SQLBindCol(nullptr, 0, SQL_C_CHAR, text, sizeof(text), &textIndicator), SQL_ERROR);
    ASSERT_EQ(api.SQLExecute(nullptr), SQL_SUCCESS);
    // The script is gone once run.
    EXPECT_EQ(api.SQLExecute(nullptr), SQL_ERROR);
    SQLSMALLINT count = 0;
    // The refused second execute leaves the result of the first in place, so its two columns can
    // still be counted and fetched.
    EXPECT_EQ(api.SQLNumResultCols(nullptr, &count), SQL_SUCCESS);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(api.SQLFetch(nullptr), SQL_SUCCESS);
    EXPECT_EQ(std::string(text), "one");
    EXPECT_EQ(textIndicator, 3);
    EXPECT_EQ(number, 0) << "a binding from before the prepare was used";
    ASSERT_EQ(api.SQLFetch(nullptr), SQL_SUCCESS);
    // The second row holds "NULL" in B, so the indicator carries the null and the text buffer is
    // not looked at.
    EXPECT_EQ(textIndicator, SQL_NULL_DATA);
    EXPECT_EQ(api.SQLFetch(nullptr), SQL_NO_DATA);
    // Described by the number it was bound under.
    char name[8] = "x";
    SQLSMALLINT nameLength = 9;
    EXPECT_EQ(api.SQLDescribeCol(nullptr, 2, Text(name), sizeof(name), &nameLength, nullptr, nullptr, nullptr,
                                 nullptr),
              SQL_SUCCESS);
    EXPECT_EQ(std::string(name), "");
    // Column 1 is in the result but has no binding since the prepare, so describing it fails.
    // SQLColAttribute below answers for the same column, because it does not depend on bindings.
    EXPECT_EQ(api.SQLDescribeCol(nullptr, 1, Text(name), sizeof(name), &nameLength, nullptr, nullptr, nullptr,
                                 nullptr),
              SQL_ERROR);
    // Column attributes: the result's own names, "CHAR" as the type, nothing past a short buffer.
    char attribute[8];
    SQLSMALLINT length = 0;
    EXPECT_EQ(api.SQLColAttribute(nullptr, 2, SQL_DESC_NAME, attribute, sizeof(attribute), &length, nullptr),
              SQL_SUCCESS);
    EXPECT_EQ(std::string(attribute), "B");
    // Five bytes are exactly enough for "CHAR" and its terminator, so this is a plain success; the
    // length of 4 leaves the terminator out.
    EXPECT_EQ(api.SQLColAttribute(nullptr, 1, SQL_DESC_TYPE_NAME, attribute, 5, &length, nullptr),
              SQL_SUCCESS);
    EXPECT_EQ(std::string(attribute), "CHAR");
    EXPECT_EQ(length, 4);
    std::memset(attribute, '#', sizeof(attribute));
    // One byte has room for the terminator alone, and the return code tells the caller that the
    // value was cut.
    EXPECT_EQ(api.SQLColAttribute(nullptr, 1, SQL_DESC_TYPE_NAME, attribute, 1, &length, nullptr),
              SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(attribute[0], '\0');
    EXPECT_EQ(attribute[1], '#');
    std::memset(attribute, '#', sizeof(attribute));
    api.SQLColAttribute(nullptr, 1, SQL_DESC_TYPE_NAME, attribute, 0, &length, nullptr);
    EXPECT_EQ(attribute[0], '#');
    SQLLEN display = 0;
    EXPECT_EQ(api.SQLColAttribute(nullptr, 1, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &display),
              SQL_SUCCESS);
    EXPECT_EQ(display, -1);
    EXPECT_EQ(api.SQLColAttribute(nullptr, 1, SQL_DESC_LENGTH, nullptr, 0, nullptr, &display), SQL_ERROR);
    // Free clears the result and the bindings; the cached tables stay.
    EXPECT_EQ(api.SQLFreeStmt(nullptr, SQL_CLOSE), SQL_SUCCESS);
    EXPECT_EQ(api.SQLNumResultCols(nullptr, &count), SQL_ERROR);
    EXPECT_EQ(api.GetCachedTables().count("t"), 1u);
}

TEST(CachedApi, FailingScriptsAndTheConnectionOperations)
{
    CDatabaseApiOpt api;
    EXPECT_EQ(api.GetApiType(), MVDB_API_OPT);
    CScriptLogCapture log;
    EXPECT_EQ(api.SQLExecute(nullptr), SQL_ERROR);
    EXPECT_EQ(api.SQLExecDirect(nullptr, Text("foreach a in"), SQL_NTS), SQL_ERROR);
    // What a failed prepare built is not run.
    api.GetCachedTables()["t"].columnNames = {"A"};
    // The first loop is complete and valid; the stray foreach after it makes the whole prepare
    // fail.
    EXPECT_EQ(api.SQLPrepare(nullptr, Text("foreach a in t { output a.A as A } foreach"), SQL_NTS),
              SQL_ERROR);
    EXPECT_EQ(api.SQLExecute(nullptr), SQL_ERROR);
    api.GetCachedTables()["t"].columnNames = {"A"};
    api.GetCachedTables()["t"].rows = {{"x"}};
    // The row added above is needed so that the loop body runs and evaluates mod with a zero
    // divisor, which has to end in an error return.
    EXPECT_EQ(api.SQLExecDirect(nullptr, Text("foreach a in t { output mod(1, 0) as M }"), SQL_NTS),
              SQL_ERROR);
    // Columns without rows.
    EXPECT_EQ(api.SQLExecDirect(nullptr, Text("foreach a in t where a.A = 'y' { output a.A as A }"), SQL_NTS),
              SQL_SUCCESS);
    SQLSMALLINT count = 0;
    // The column count comes from the outputs in the script, so it is 1 even though no row matches
    // 'y'.
    EXPECT_EQ(api.SQLNumResultCols(nullptr, &count), SQL_SUCCESS);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(api.SQLFetch(nullptr), SQL_NO_DATA);

    SQLHDBC dbc = nullptr;
    EXPECT_EQ(api.SQLAllocConnect(nullptr, &dbc), SQL_SUCCESS);
    // The connection handle is the fixed value 1, not the address of an object, so it must never
    // be dereferenced.
    EXPECT_EQ(dbc, reinterpret_cast<SQLHDBC>(1));
    EXPECT_EQ(api.SQLConnect(dbc, Text("cache"), SQL_NTS, nullptr, 0, nullptr, 0), SQL_SUCCESS);
    char name[32];
    SQLSMALLINT length = 0;
    EXPECT_EQ(
        api.SQLDataSources(nullptr, SQL_FETCH_FIRST, Text(name), sizeof(name), &length, nullptr, 0, nullptr),
        SQL_SUCCESS);
    EXPECT_EQ(std::string(name), "cache");
    EXPECT_EQ(
        api.SQLDataSources(nullptr, SQL_FETCH_NEXT, Text(name), sizeof(name), &length, nullptr, 0, nullptr),
        SQL_NO_DATA);
    EXPECT_EQ(api.SQLDriverConnect(dbc, nullptr, Text("DSN=x"), SQL_NTS, nullptr, 0, nullptr, 0),
              SQL_SUCCESS);
    // The same SQL_FETCH_NEXT call gave SQL_NO_DATA just before the driver connect and now
    // succeeds with an empty name, so these calls cannot be reordered freely.
    EXPECT_EQ(
        api.SQLDataSources(nullptr, SQL_FETCH_NEXT, Text(name), sizeof(name), &length, nullptr, 0, nullptr),
        SQL_SUCCESS);
    EXPECT_EQ(std::string(name), "");
    EXPECT_EQ(api.SQLDrivers(nullptr, SQL_FETCH_FIRST, nullptr, 0, nullptr, nullptr, 0, nullptr), SQL_ERROR);
    // The failure is looked for in the trace, not in the printed text; the capture made at the
    // start of the test must still be alive here.
    EXPECT_NE(log.Traced().find("CDatabaseApiOpt::SQLDrivers failed "), std::string::npos);
    EXPECT_EQ(api.SQLMoreResults(nullptr), SQL_ERROR);
    EXPECT_EQ(api.SQLGetConnectAttr(dbc, 0, nullptr, 0, nullptr), SQL_ERROR);
    EXPECT_EQ(api.SQLFreeConnect(dbc), SQL_SUCCESS);
    // Closing the connection does not empty the cache.
    EXPECT_EQ(api.GetCachedTables().count("t"), 1u);
}
