// The result-set reader on the test databases: every column of the type fixture as text, the
// date/time masks and the SQL Server target forms, long values in pieces equal to the server's
// bytes, their keeper's replay, and the failure texts.
#include "ConnectionText.h"
#include "DatabaseApi.h"
#include "ReaderTestSupport.h"
#include "TransferColumns.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>

namespace
{

using ReaderTest::ReaderFixture;
using ReaderTest::Value;

// Stands for SQL NULL in expected rows. It is a Value with nothing in it, so it compares unequal
// to Value(""), which is an empty string that the database did return.
const Value kNull = std::nullopt;

// Cases that ask one source's own behaviour run on that source only.
class MariaDbReader : public ReaderFixture
{
};
class PgReader : public ReaderFixture
{
};

// Gives two upper-case digits a byte, high half first, so the bytes 00 FF 10 become "00FF10". The
// loop variable is unsigned because a signed char over 7F would shift to a negative index into
// digits.
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes)
        hex += digits[c >> 4], hex += digits[c & 15];
    return hex;
}

// PostgreSQL's encode writes hexadecimal in lower case while Hex writes upper case, so the
// server's text goes through here before the two are compared. The inner cast keeps bytes over 7F
// inside the range toupper accepts.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The MD5 of bytes as md5sum gives it, in hexadecimal.
std::string Md5(const std::string& bytes)
{
    // mkstemp writes the chosen name over the X's, so the path has to be a writable array and not
    // a pointer to a literal.
    char path[] = "/tmp/mv_md5XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return "mkstemp failed";
    // A short write counts as a failure too, since the digest of part of the bytes would only look
    // like a wrong value.
    const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    // A failure comes back as text in the digest's place. It cannot equal a server's digest, so
    // the caller's comparison fails and prints the reason.
    std::string digest = written ? "" : "write failed";
    // With the file on standard input md5sum prints the 32 digits first and a dash for the name,
    // so the first 32 characters are the digest whatever the path is. If the pipe cannot be opened
    // the digest stays empty.
    if (FILE* pipe = written ? popen((std::string("md5sum < ") + path).c_str(), "r") : nullptr)
    {
        char buffer[64] = {};
        if (fgets(buffer, sizeof buffer, pipe) != nullptr)
            digest = std::string(buffer).substr(0, 32);
        pclose(pipe);
    }
    // The name is removed on every path past mkstemp, after the pipe has been closed and md5sum
    // has finished with the file.
    unlink(path);
    return digest;
}

// Runs once for each data source, whose name is the test parameter. Expected texts are shared, and
// the flags below pick another text only where a product differs.
TEST_P(ReaderFixture, EveryColumnOfTheTypeFixtureReadsAsText)
{
    const std::string dsn = GetParam();
    const bool pg = dsn == "mv_pg";
    const bool mysql = dsn == "mv_mysql";
    Reader();
    const auto rows = ReadRows("select * from mv_types where id <= 3 order by id");
    ASSERT_EQ(rows.size(), 3u);
    // The integers are limits of their sizes: the lowest 16-bit value and the highest 32-bit and
    // 64-bit ones. PostgreSQL pads the fixed-length column with blanks to five characters. The
    // binary value is built with an explicit length of 3, because its first byte is zero and a
    // plain literal would end there.
    const std::vector<Value> first = {"1",
                                      "-32768",
                                      "2147483647",
                                      "9223372036854775807",
                                      "-123456789.125",
                                      "1.5",
                                      "3.14159265358979",
                                      pg ? "ab   " : "ab",
                                      "Grüße, €; \"q\" 'a'",
                                      "line1\r\nline2\\tab\tend",
                                      "2011-03-04",
                                      "15:07:08.125",
                                      "2011-03-04 15:07:08.123456",
                                      "1",
                                      std::string("\x00\xff\x10", 3)};
    EXPECT_EQ(rows[0], first);
    // NULL stays NULL in every column, long ones included.
    EXPECT_EQ(rows[1][0], Value("2"));
    // Starts at 1 because column 0 is the id, which has a value in this row as well.
    for (size_t i = 1; i < rows[1].size(); ++i)
        EXPECT_EQ(rows[1][i], kNull) << i;
    // Zeros print as "0.0" for floats; empty strings stay empty, not NULL.
    const std::vector<Value> third = {"3",
                                      "0",
                                      "0",
                                      "0",
                                      dsn == "mv_sqlite" ? "0.0" : "0.000",
                                      "0.0",
                                      "0.0",
                                      pg ? "     " : "",
                                      "",
                                      "",
                                      mysql ? "1000-01-01" : "0001-01-01",
                                      mysql ? "00:00:00.000" : "00:00:00",
                                      mysql ? "1600-01-01 00:00:00.000000" : "1600-01-01 00:00:00",
                                      "0",
                                      ""};
    EXPECT_EQ(rows[2], third);
}

// The narrow reading is the expected value for the wide one, so the two fetch types are held
// against each other. The second half then looks at the C type that binding chose for each column.
TEST_P(ReaderFixture, AWideFetchGivesTheSameTextsAndFetchesOnlyCharacterColumnsWide)
{
    const std::string dsn = GetParam();
    const std::string query = "select * from mv_types order by id";
    Reader();
    const auto narrow = ReadRows(query);
    Reader(7, 16, SQL_C_WCHAR);
    EXPECT_EQ(ReadRows(query), narrow);

    // The query is run, described and bound a second time without a fetch, since the checks below
    // need only the column descriptions. The order matters: describing needs the result of the
    // run, and binding works on the described columns.
    ASSERT_EQ(manager->SQLExecDirect(query.c_str()), 0) << manager->GetErrorMessage();
    ASSERT_GE(manager->CreateColumnDesc(nullptr, 36, ""), 0) << manager->GetErrorMessage();
    ASSERT_EQ(manager->BindColumnsToChar(nullptr, false, nullptr, nullptr, nullptr), 0);
    // The MariaDB and PostgreSQL connections send UTF-8: their text is fetched as it comes.
    const bool utf8 = dsn == "mv_mysql" || dsn == "mv_pg";
    for (const RSColumnDesc& column : manager->Columns)
    {
        const std::string name = column.Name;
        if (column.IsLob || name == "c_bin")
            continue;
        // PostgreSQL's driver gives a boolean as varchar.
        const bool text = column.SqlType == SQL_CHAR || column.SqlType == SQL_VARCHAR ||
                          column.SqlType == SQL_WCHAR || column.SqlType == SQL_WVARCHAR;
        // Both conditions have to hold for a wide fetch: a character type and a connection that
        // does not send UTF-8. Among the three sources only SQLite's text therefore becomes
        // SQL_C_WCHAR, while numbers and dates keep another type everywhere.
        EXPECT_EQ(column.CType == SQL_C_WCHAR, text && !utf8) << name;
        // MariaDB keeps to a column's declared length: four bytes a character and the terminator.
        if (dsn == "mv_mysql" && name == "c_varchar")
        {
            // For the 40 characters of this column that makes 161 bytes.
            EXPECT_EQ(column.BufferSize, 40u * 4 + 1);
        }
    }
    manager->CloseStatement();
    manager->FreeStatementResources(false);
}

TEST_P(MariaDbReader, AMariaDbConnectionNotSendingUtf8KeepsTheWideFetch)
{
    // The long column comes last so that Columns.back() finds it below.
    const std::string query = "select c_char, c_varchar, c_text from mv_types where id = 1";
    Reader(7, 16, SQL_C_WCHAR);
    // Read while the connection still sends UTF-8. Its long value is the reference that the other
    // character sets have to reproduce.
    const auto utf8 = ReadRows(query);
    ASSERT_EQ(utf8.size(), 1u);
    EXPECT_EQ(utf8[0][1], Value("Grüße, €; \"q\" 'a'"));
    // The character set of results is a session setting, so the second pass replaces the first
    // one's. The value read has to stay the same UTF-8 text under both.
    for (const char* names : {"latin1", "binary"})
    {
        ASSERT_EQ(manager->SQLExecDirect((std::string("SET character_set_results = ") + names).c_str()), 0)
            << manager->GetErrorMessage();
        manager->CloseStatement();
        ASSERT_EQ(manager->SQLExecDirect(query.c_str()), 0) << manager->GetErrorMessage();
        ASSERT_GE(manager->CreateColumnDesc(nullptr, 36, ""), 0) << manager->GetErrorMessage();
        ASSERT_EQ(manager->BindColumnsToChar(nullptr, false, nullptr, nullptr, nullptr), 0);
        for (const RSColumnDesc& column : manager->Columns)
        {
            // Both short columns of the query are character columns, so each one must be wide. The
            // long column is judged by its value below.
            if (!column.IsLob)
            {
                EXPECT_EQ(column.CType, SQL_C_WCHAR) << names << " " << column.Name;
            }
        }
        ASSERT_EQ(manager->SQLFetch(), SQL_SUCCESS);
        RSColumnDesc& text = manager->Columns.back();
        ASSERT_TRUE(text.IsLob);
        EXPECT_EQ(ReadLong(text), utf8[0][2]) << names;
        manager->CloseStatement();
        manager->FreeStatementResources(false);
    }
}

// A PostgreSQL connection whose client encoding is not UTF-8 keeps the wide fetch.
TEST_P(PgReader, APostgreSqlConnectionNotSendingUtf8KeepsTheWideFetch)
{
    // The wide type is asked for as in the MariaDB test, and the encoding is changed on the open
    // connection before the query is bound, because binding is where the C type gets decided.
    Reader(7, 16, SQL_C_WCHAR);
    ASSERT_EQ(manager->SQLExecDirect("SET client_encoding = 'WIN1252'"), 0) << manager->GetErrorMessage();
    manager->CloseStatement();
    ASSERT_EQ(manager->SQLExecDirect("select c_varchar, c_text from mv_types where id = 1"), 0)
        << manager->GetErrorMessage();
    ASSERT_GE(manager->CreateColumnDesc(nullptr, 36, ""), 0) << manager->GetErrorMessage();
    ASSERT_EQ(manager->BindColumnsToChar(nullptr, false, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(manager->Columns[0].CType, SQL_C_WCHAR);
    // Zero means that the long column is not bound and its value is read from the driver in
    // pieces. With UTF-8 the same kind of column gets a bound type, as
    // BoundLongValuesOfEveryLengthReadWhole expects.
    EXPECT_EQ(manager->Columns[1].LobBoundCType, 0);
    manager->CloseStatement();
    manager->FreeStatementResources(false);
}

// The buffers of the other sources keep their large minimum.
TEST_P(MariaDbReader, CharacterColumnsFullOfWideCharactersReadWholeInBothFetchTypes)
{
    // This character takes four bytes in UTF-8 and two units in UTF-16. Forty of them fill
    // varchar(40) with 160 bytes or 80 units, so a buffer sized by the count of characters would
    // cut the value in either fetch type.
    const std::string emoji = "\xF0\x9F\x98\x80";
    const std::string euro = "\xE2\x82\xAC";
    std::string v, c;
    for (int i = 0; i < 40; ++i)
        v += emoji;
    for (int i = 0; i < 3; ++i)
        c += euro;
    // Clears a table left by an interrupted run. The result is not checked here, as the CREATE
    // that follows fails if the old table is still there.
    connection.Execute("DROP TABLE IF EXISTS mv_wide");
    ASSERT_EQ("",
              connection.Execute("CREATE TABLE mv_wide (v varchar(40), c char(3)) CHARACTER SET utf8mb4"));
    ASSERT_EQ("", connection.Execute("INSERT INTO mv_wide VALUES ('" + v + "', '" + c + "'), ('" + euro +
                                     "a', 'b')"));
    const std::vector<std::vector<Value>> expected = {{v, c}, {euro + "a", "b"}};
    for (const int charType : {SQL_C_CHAR, SQL_C_WCHAR})
    {
        Reader(7, 16, charType);
        // MariaDB's length counts bytes, so the full value with 160 comes before the short one
        // with 3 + 1 = 4, which is the order of the expected rows.
        EXPECT_EQ(ReadRows("select v, c from mv_wide order by length(v) desc"), expected) << charType;
    }
    connection.Execute("DROP TABLE mv_wide");
}

// The count of rows read is kept in a MariaDB session variable.
TEST_P(MariaDbReader, APreparedQueryIsDescribedBeforeItRunsAndReadsAsARunOne)
{
    CDatabaseApi* api = session->GetApi();
    // One text of the reader's own session.
    auto sessionText = [&](const char* query)
    {
        // Uses a statement of its own on the reader's connection, because session variables belong
        // to one connection. Any failing step leaves the zeroed buffer as it is, so the answer is
        // an empty text and the caller's comparison fails.
        SQLHSTMT statement = nullptr;
        char text[64] = {0};
        SQLLEN indicator = 0;
        api->SQLAllocStmt(session->GetConnectionHandle(), &statement);
        if (SQL_SUCCEEDED(api->SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(query)),
                                             SQL_NTS)) &&
            SQL_SUCCEEDED(api->SQLBindCol(statement, 1, SQL_C_CHAR, text, sizeof text, &indicator)))
            api->SQLFetch(statement);
        // SQL_DROP releases the handle with its result, also after a failed step, so the helper
        // leaves nothing open beside the reader's statement.
        api->SQLFreeStmt(statement, SQL_DROP);
        return std::string(text);
    };
    // Each row the server produces raises the variable by one. Its value therefore tells whether
    // the query has run: 0 while it is only prepared, 4 after the four rows of the table.
    const std::string query =
        "select @mv_read := @mv_read + 1 as n, c_varchar, c_text from mv_types order by id";
    Reader(7, 16, SQL_C_WCHAR);
    // An unset session variable is NULL, and NULL + 1 stays NULL, so the counter needs a start
    // value before the query.
    sessionText("select @mv_read := 0");
    const auto run = ReadRows(query);
    ASSERT_EQ(run.size(), 4u);
    EXPECT_EQ(sessionText("select @mv_read"), "4");

    // Set back to 0 so that the count left by the first run cannot be taken for one made by
    // preparing or describing.
    sessionText("select @mv_read := 0");
    ASSERT_EQ(manager->SQLPrepare(query.c_str()), 0) << manager->GetErrorMessage();
    EXPECT_TRUE(manager->IsPrepared());
    // The columns are described from the prepared statement, before any row exists. The counter
    // below is still 0 afterwards, which shows that describing did not run the query.
    ASSERT_GE(manager->CreateColumnDesc(nullptr, 36, ""), 0) << manager->GetErrorMessage();
    ASSERT_EQ(manager->Columns.size(), 3u);
    EXPECT_TRUE(manager->Columns[2].IsLob);
    EXPECT_EQ(sessionText("select @mv_read"), "0");
    // Running ends the prepared state but keeps the columns described before, so only the binding
    // is left to do. The rows then equal those of the direct run, counter column included.
    ASSERT_EQ(manager->SQLExecute(), 0) << manager->GetErrorMessage();
    EXPECT_FALSE(manager->IsPrepared());
    ASSERT_EQ(manager->BindColumnsToChar(nullptr, false, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(FetchRows(), run);

    // A statement without columns to describe runs at once.
    ASSERT_EQ(manager->SQLPrepare("set @mv_read = 7"), 0) << manager->GetErrorMessage();
    // The statement has run already, so there is no SQLExecute here, and the 7 read below proves
    // that it took effect.
    EXPECT_FALSE(manager->IsPrepared());
    manager->CloseStatement();
    EXPECT_EQ(sessionText("select @mv_read"), "7");
}

TEST_P(ReaderFixture, FloatsPrintWithTheirOwnPrecisionOrAsTheDriversText)
{
    // A single-precision 0.1 prints as 0.1 with seven digits (fifteen would show its binary
    // error); SQLite stores every REAL in double precision.
    Reader();
    auto rows = ReadRows("select c_real, c_double from mv_types where id = 4");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<Value>{"0.1", "0.1"}));
    // Without float formatting the driver's own text comes through.
    rows = ReadRows("select c_double from mv_types where id = 1", false);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(rows[0][0].has_value());
    // rfind with position 0 tests only for a match at the start, since a driver may print more
    // digits than these.
    EXPECT_EQ(rows[0][0]->rfind("3.14159265358979", 0), 0u) << *rows[0][0];
}

TEST_P(ReaderFixture, DateTimeMasksAndSqlServerTargetForms)
{
    // Row 1 has ordinary values with fractions. Row 3 has midnight and very early years, which
    // bring out the twelve-hour clock and the lower limit of the target's dates.
    const std::string query = "select c_date, c_time, c_ts from mv_types where id in (1, 3) order by id";
    const bool mysql = GetParam() == "mv_mysql";
    Reader();
    // The masks come in the order timestamp, date, time, which is not the order of the selected
    // columns. HH12 turns 15 into 03 and midnight into 12, and FFF keeps three digits, so .123456
    // becomes .123.
    auto rows = ReadRows(query, true, "DD-MON-YYYY HH12:MI:SS.FFF", "YYYYMMDD", "HH24MISS");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<Value>{"20110304", "150708", "04-MAR-2011 03:07:08.123"}));
    EXPECT_EQ(rows[1],
              (std::vector<Value>{mysql ? "10000101" : "00010101", "000000", "01-JAN-1600 12:00:00.000"}));

    // SQL Server 2005 cannot hold years before 1753; 2008 can, with six fraction digits. The
    // target forms apply to a known source product; SQLite's driver names none, so its values
    // keep the driver's text. MariaDB's driver drops a time's fraction in the structure.
    const bool known = GetParam() != "mv_sqlite";
    // The same query without masks now takes the target's own forms. Row 1 loses the last three
    // fraction digits of its timestamp, and row 3 has its dates raised to 1753-01-01 with the time
    // kept.
    Reader(2, 9);
    rows = ReadRows(query);
    ASSERT_EQ(rows.size(), 2u);
    if (!known)
    {
        EXPECT_EQ(rows[1], (std::vector<Value>{"0001-01-01", "00:00:00", "1600-01-01 00:00:00"}));
        return;
    }
    EXPECT_EQ(rows[0], (std::vector<Value>{"2011-03-04", mysql ? "15:07:08.000" : "15:07:08.125",
                                           "2011-03-04 15:07:08.123"}));
    EXPECT_EQ(rows[1], (std::vector<Value>{"1753-01-01", "00:00:00.000", "1753-01-01 00:00:00.000"}));
    // With the newer target the six fraction digits and the early years come through: the date is
    // 0001-01-01 again, or 1000-01-01 in MariaDB's fixture, and the timestamp is back in 1600.
    Reader(2, 10);
    rows = ReadRows(query);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][2], Value("2011-03-04 15:07:08.123456"));
    EXPECT_EQ(rows[1], (std::vector<Value>{mysql ? "1000-01-01" : "0001-01-01", "00:00:00.000",
                                           "1600-01-01 00:00:00.000000"}));
}

TEST_P(ReaderFixture, LongValuesArriveInPiecesEqualToTheServersBytes)
{
    const std::string dsn = GetParam();
    const std::string hexOf = dsn == "mv_pg" ? "encode(b, 'hex')" : "hex(b)";
    std::string text;
    std::string binaryHex;
    // The reference values come over the test's plain connection and not through the reader, so
    // that an error in reading pieces cannot appear on both sides of the comparison.
    ASSERT_EQ(connection.QueryValue("select t from mv_big_values where id = 1", text), "");
    ASSERT_EQ(connection.QueryValue("select " + hexOf + " from mv_big_values where id = 1", binaryHex), "");
    // Makes sure that the fixture is long enough to mean something: 5,000,000 bytes need at least
    // 77 pieces of 65499. A missing or short value would let the loops over the pieces pass with
    // little checked.
    ASSERT_GT(text.size(), 5000000u);
    // The server's own digests, where it has them (SQLite has no MD5).
    std::string textMd5;
    std::string binaryMd5;
    if (dsn != "mv_sqlite")
    {
        ASSERT_EQ(connection.QueryValue("select md5(t) from mv_big_values where id = 1", textMd5), "");
        ASSERT_EQ(connection.QueryValue("select md5(b) from mv_big_values where id = 1", binaryMd5), "");
    }

    for (const int charType : {SQL_C_CHAR, SQL_C_WCHAR})
    {
        Reader(36, -1, charType);
        ASSERT_EQ(manager->SQLExecDirect("select t, b from mv_big_values where id = 1"), 0);
        ASSERT_GE(manager->CreateColumnDesc(nullptr, 36, ""), 0);
        ASSERT_EQ(manager->BindColumnsToChar(nullptr, true, nullptr, nullptr, nullptr), 0);
        ASSERT_TRUE(manager->Columns[0].IsLob);
        ASSERT_TRUE(manager->Columns[1].IsLob);
        EXPECT_EQ(manager->Columns[1].LobKind, 2);
        ASSERT_EQ(manager->SQLFetch(), 0) << manager->GetErrorMessage();
        std::vector<SQLLEN> textPieces;
        std::vector<SQLLEN> binaryPieces;
        // The text is read to its end before the binary column, in the order of the select list,
        // because ODBC drivers may refuse SQLGetData for a column to the left of one already read.
        const Value readText = ReadLong(manager->Columns[0], &textPieces);
        EXPECT_EQ(readText, Value(text)) << charType;
        const Value binary = ReadLong(manager->Columns[1], &binaryPieces);
        ASSERT_TRUE(binary.has_value());
        EXPECT_EQ(Hex(*binary), Upper(binaryHex));
        // The digest was computed on the server from the stored value, so it also checks the bytes
        // independently of how the plain connection fetched its reference.
        if (!textMd5.empty())
        {
            EXPECT_EQ(Md5(readText.value_or("")), textMd5);
            EXPECT_EQ(Md5(*binary), binaryMd5);
        }
        ASSERT_GT(binaryPieces.size(), 70u);
        // Only the last piece may be shorter. Writing i + 1 < size instead of i < size - 1 avoids
        // an unsigned wrap to a huge bound for an empty list.
        for (size_t i = 0; i + 1 < binaryPieces.size(); ++i)
            ASSERT_EQ(binaryPieces[i], 65500) << i;
        // A text piece holds 65499 characters, one fewer than a binary piece, because the driver
        // ends SQL_C_CHAR data with a terminator. Piece sizes are checked for the narrow fetch
        // only, as conversion from wide characters changes the number of bytes.
        if (charType == SQL_C_CHAR)
        {
            for (size_t i = 0; i + 1 < textPieces.size(); ++i)
                ASSERT_EQ(textPieces[i], 65499) << i;
        }
        manager->CloseStatement();
        manager->FreeStatementResources(false);
    }
}

TEST_P(PgReader, BoundLongValuesOfEveryLengthReadWhole)
{
    // PostgreSQL's long columns are bound: values up to the piece fit it, longer ones are read
    // again from their start. Row after row, NULL and empty values included, nothing is lost.
    struct Case
    {
        Value text;
        Value bytes;
    };
    // The lengths lie around the limit of one piece. Text of 65499 and bytes of 65500 are the
    // longest that fit, while 65503 and 65501 have to be read again. NULL, empty and short rows
    // around them show a length or content left over from a neighbouring row.
    const std::vector<Case> cases = {
        {"short", std::string("\x00\x01\xff", 3)},
        {kNull, kNull},
        {"", ""},
        {std::string(65499, 'a'), std::string(65500, '\xab')},
        {std::string(65500, 'b') + "end", std::string(65501, '\xcd')},
        {"after", std::string("\x02", 1)},
    };
    std::string query = "select t, b from (values ";
    for (size_t i = 0; i < cases.size(); ++i)
    {
        // Builds an SQL expression instead of a long literal: 65499 times a becomes repeat('a',
        // 65499). That works only for a value of one repeated character, so the two branches below
        // replace it for the mixed ones.
        const auto text = [](const Value& v)
        {
            return v ? (v->empty() ? "''"
                                   : "repeat('" + v->substr(0, 1) + "', " + std::to_string(v->size()) + ")")
                     : "NULL::text";
        };
        std::string t = text(cases[i].text);
        // The value of 65503 characters ends in a different text, so a reading that stops at the
        // piece or repeats its start is noticed.
        if (cases[i].text && cases[i].text->size() > 65500)
            t = "repeat('b', 65500) || 'end'";
        else if (cases[i].text && cases[i].text->size() < 10)
            t = "'" + *cases[i].text + "'";
        const std::string b =
            cases[i].bytes ? "decode('" + Hex(*cases[i].bytes) + "', 'hex')" : "NULL::bytea";
        // The row number goes into the list as id, since a VALUES list has no order of its own and
        // the loop below compares row by row.
        query += (i ? ", (" : "(") + std::to_string(i) + ", " + t + ", " + b + ")";
    }
    query += ") v(id, t, b) order by id";

    Reader();
    ASSERT_EQ(manager->SQLExecDirect(query.c_str()), 0) << manager->GetErrorMessage();
    ASSERT_GE(manager->CreateColumnDesc(nullptr, 36, ""), 0);
    ASSERT_EQ(manager->BindColumnsToChar(nullptr, true, nullptr, nullptr, nullptr), 0);
    ASSERT_TRUE(manager->Columns[0].IsLob && manager->Columns[1].IsLob);
    // The C type of bound text depends on the connection, so it is enough that there is one. For
    // bytes it is fixed.
    EXPECT_NE(manager->Columns[0].LobBoundCType, 0);
    EXPECT_EQ(manager->Columns[1].LobBoundCType, SQL_C_BINARY);
    for (size_t i = 0; i < cases.size(); ++i)
    {
        ASSERT_EQ(manager->SQLFetch(), 0) << i << manager->GetErrorMessage();
        EXPECT_EQ(ReadLong(manager->Columns[0]), cases[i].text) << i;
        EXPECT_EQ(ReadLong(manager->Columns[1]), cases[i].bytes) << i;
        // A value read to its end stays read.
        EXPECT_EQ(manager->SQLGetData(&manager->Columns[1], -1, nullptr, false), SQL_NO_DATA) << i;
    }
    // The end has to come right after the last case, which shows that reading values again did not
    // add or repeat a row.
    EXPECT_EQ(manager->SQLFetch(), SQL_NO_DATA);
    manager->CloseStatement();
    manager->FreeStatementResources(false);
}

// MariaDB: text and blob columns whose declared size allows are bound whole and come in blocks,
// their values handed out in pieces as the driver gives them; a column declared larger is read
// from the driver. Values longer than a piece, at a column's whole size and of four-byte
// characters read whole.
TEST_P(MariaDbReader, LongColumnsBoundWholeComeInBlocksAndLargerOnesFromTheDriver)
{
    ASSERT_EQ(connection.Execute("drop table if exists mv_whole_lobs"), "");
    // A text or blob column holds at most 65535 bytes, small enough to be bound whole, while a
    // mediumtext may hold 16 MB. The declared size decides, not the length of the stored values.
    ASSERT_EQ(
        connection.Execute("create table mv_whole_lobs (id int primary key, t text, b blob, m mediumtext) "
                           "character set utf8mb4"),
        "");
    // Per row: the text's length in characters and its character, the blob's length, the
    // medium text's length; -1 for NULL.
    struct Row
    {
        int text;
        const char* character;
        int blob;
        int medium;
    };
    const std::string smile = "\xF0\x9F\x98\x80";
    // 65535 fills a text or blob column completely. 16383 characters of four bytes make 65532
    // bytes, the most that fit into a text column. 65500 and 65501 bytes lie on both sides of a
    // piece, and 70000 and 300000 make the medium text span several.
    const Row rows[] = {{0, "a", 0, 0},
                        {-1, "a", -1, -1},
                        {3, "a", 3, 3},
                        {65499, "b", 65500, 70000},
                        {65535, "c", 65535, 300000},
                        {16383, "s", 1, 65500},
                        {7, "\xC3\xA9", 65501, 1}};
    const auto text = [&](const Row& r) -> Value
    {
        if (r.text < 0)
            return kNull;
        std::string v;
        // The single letter s is a mark for the four-byte character. The other entries are
        // repeated as they are written.
        const std::string one = std::string(r.character) == "s" ? smile : r.character;
        for (int i = 0; i < r.text; ++i)
            v += one;
        return v;
    };
    const auto bytes = [](int n) -> Value
    {
        if (n < 0)
            return kNull;
        std::string v;
        // As 7 has no common factor with 256, any 256 bytes in a row contain each byte value once,
        // zero included. A piece that is shifted, lost or repeated therefore changes the value,
        // which a run of one byte could hide.
        for (int i = 0; i < n; ++i)
            v += static_cast<char>(i * 7 % 256);
        return v;
    };
    const auto medium = [](int n) -> Value
    { return n < 0 ? kNull : Value(std::string(static_cast<size_t>(n), 'm')); };
    // Enough rows for several blocks: each case at 40 ids.
    const int copies = 40;
    // The id k * 10 + i stays unique because there are fewer than ten cases, and sorting by it
    // gives the cases in order within each copy. The 7 * 40 = 280 rows make 17 blocks of 16 and a
    // half one. As 7 and 16 share no factor, each case meets each position of a block.
    for (int k = 0; k < copies; ++k)
        for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i)
        {
            const Row& r = rows[i];
            const Value t = text(r);
            const Value b = bytes(r.blob);
            const Value m = medium(r.medium);
            // Sending the values as hexadecimal keeps quotes, zero bytes and the connection's
            // character set out of the insert. The medium text is built on the server, so the
            // statement stays short.
            const std::string sql = "insert into mv_whole_lobs values (" + std::to_string(k * 10 + i) + ", " +
                                    (t ? "unhex('" + Hex(*t) + "')" : "NULL") + ", " +
                                    (b ? "unhex('" + Hex(*b) + "')" : "NULL") + ", " +
                                    (m ? "repeat('m', " + std::to_string(m->size()) + ")" : "NULL") + ")";
            ASSERT_EQ(connection.Execute(sql), "") << i;
        }

    // The first pass selects only the two columns that can be bound whole. The second adds the
    // medium text, which has to be read from the driver and so takes the whole result back to one
    // row a fetch.
    for (const bool withMedium : {false, true})
    {
        SCOPED_TRACE(withMedium);
        Reader();
        manager->SetFetchBlockRows(16);
        const std::string query =
            std::string("select t, b") + (withMedium ? ", m" : "") + " from mv_whole_lobs order by id";
        ASSERT_EQ(manager->SQLExecDirect(query.c_str()), 0) << manager->GetErrorMessage();
        ASSERT_GE(manager->CreateColumnDesc(nullptr, 36, ""), 0);
        ASSERT_EQ(manager->BindColumnsToChar(nullptr, true, nullptr, nullptr, nullptr), 0);
        // The buffer is larger than a piece, so a value such as the 65535 bytes is handed out from
        // it in two pieces without asking the driver again.
        EXPECT_GT(manager->Columns[0].LobBoundSize, kLobPieceSize);
        EXPECT_EQ(manager->Columns[1].LobBoundCType, SQL_C_BINARY);
        if (withMedium)
        {
            EXPECT_EQ(manager->Columns[2].LobBoundCType, 0);
        }
        for (int k = 0; k < copies; ++k)
            for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i)
            {
                SCOPED_TRACE(std::to_string(k) + "/" + std::to_string(i));
                ASSERT_EQ(manager->SQLFetch(), 0) << manager->GetErrorMessage();
                EXPECT_EQ(ReadLong(manager->Columns[0]), text(rows[i]));
                EXPECT_EQ(ReadLong(manager->Columns[1]), bytes(rows[i].blob));
                // A value read to its end must report no more data, also when it came from a bound
                // buffer and the driver itself was not asked for it.
                EXPECT_EQ(manager->SQLGetData(&manager->Columns[1], -1, nullptr, false), SQL_NO_DATA);
                if (withMedium)
                {
                    EXPECT_EQ(ReadLong(manager->Columns[2]), medium(rows[i].medium));
                }
            }
        EXPECT_EQ(manager->SQLFetch(), SQL_NO_DATA);
        // Blocks only where no value is read from the driver.
        EXPECT_EQ(manager->FetchBlockRows(), withMedium ? 1u : 16u);
        manager->CloseStatement();
        manager->FreeStatementResources(false);
    }
    connection.Execute("drop table if exists mv_whole_lobs");
}

TEST_P(ReaderFixture, KeptLongValueReplaysOnceWithoutLeavingAFile)
{
    // An own folder holds nothing but what the keeper makes, so counting its entries is enough to
    // find a file left behind.
    char folder[] = "/tmp/mv_keeperXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const char* oldTmp = std::getenv("TMPDIR");
    // The text is copied because the pointer from getenv may become invalid with the setenv below.
    // The pointer itself is kept only to tell an unset variable from an empty one.
    const std::string saved = oldTmp != nullptr ? oldTmp : "";
    // Has to happen before the keeper makes its file, which then lands in this folder.
    setenv("TMPDIR", folder, 1);
    auto filesIn = [&folder]()
    {
        int count = 0;
        DIR* dir = opendir(folder);
        // Names that begin with a dot are left out, which skips the entries for the folder itself
        // and its parent.
        while (dirent* entry = dir != nullptr ? readdir(dir) : nullptr)
            count += entry->d_name[0] != '.';
        if (dir != nullptr)
            closedir(dir);
        return count;
    };

    // The keeper's files still open in this process (unlinked, so only /proc shows them).
    auto openKeeperFiles = [&folder]()
    {
        int count = 0;
        DIR* dir = opendir("/proc/self/fd");
        while (dirent* entry = dir != nullptr ? readdir(dir) : nullptr)
        {
            char target[4096] = {0};
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            // For an unlinked file the link still gives the old path with a note after it, so only
            // the start is compared. readlink writes no terminator; the zeroed buffer and the byte
            // held back supply it.
            if (readlink(link.c_str(), target, sizeof(target) - 1) > 0 &&
                std::string(target).rfind(std::string(folder) + "/ds_", 0) == 0)
                ++count;
        }
        if (dir != nullptr)
            closedir(dir);
        return count;
    };

    Reader();
    ASSERT_EQ(manager->SQLExecDirect("select t from mv_big_values where id = 2"), 0);
    ASSERT_GE(manager->CreateColumnDesc(nullptr, 36, ""), 0);
    ASSERT_EQ(manager->BindColumnsToChar(nullptr, true, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(manager->SQLFetch(), 0);
    RSColumnDesc& column = manager->Columns[0];
    // The keeper must exist before the first piece is read, because each piece is saved from the
    // column's buffer before the next one overwrites it.
    column.CreateDataKeeper();
    std::vector<SQLLEN> read;
    // SQL_SUCCESS_WITH_INFO means that more of the value follows and SQL_SUCCESS that this was the
    // last piece. Starting with the former gets the loop to its first read.
    for (SQLRETURN rc = SQL_SUCCESS_WITH_INFO; rc == SQL_SUCCESS_WITH_INFO;)
    {
        rc = manager->SQLGetData(&column, -1, nullptr, false);
        ASSERT_GE(rc, 0);
        read.push_back(column.Indicator);
        column.SaveData();
    }
    // The 100000 characters come as one full text piece of 65499 and the rest, 34501.
    EXPECT_EQ(read, (std::vector<SQLLEN>{65499, 34501}));
    EXPECT_TRUE(column.DataKeeper->DataInFile());
    EXPECT_EQ(filesIn(), 0) << "the keeper's file has no name";
    ASSERT_TRUE(column.SavedDataP());
    ASSERT_EQ(column.DataKeeper->Reset(), 0);
    std::vector<SQLLEN> replayed;
    std::string value;
    // LoadData gives 1 while more pieces follow, so the last piece ends the loop after its bytes
    // have been appended.
    for (int rc = 1; rc == 1;)
    {
        rc = column.LoadData();
        replayed.push_back(column.Indicator);
        value.append(reinterpret_cast<const char*>(column.Buffer), static_cast<size_t>(column.Indicator));
    }
    // The replay cuts the value at 65500, not where the driver did, as the saved bytes need no
    // terminator. The pieces differ from those read, and only the joined value is the same.
    EXPECT_EQ(replayed, (std::vector<SQLLEN>{65500, 34500}));
    EXPECT_EQ(value, std::string(100000, 'x'));
    // Replaying consumed the value; deleting the keeper leaves nothing behind.
    EXPECT_EQ(column.LoadData(), 0);
    // After the last piece the column looks like NULL, so a caller has to take the length of each
    // piece before it asks for the next.
    EXPECT_EQ(column.Indicator, SQL_NULL_DATA);
    // The file has been read to its end but stays open until the keeper is deleted.
    EXPECT_EQ(openKeeperFiles(), 1);
    column.DeleteDataKeeper();
    EXPECT_EQ(filesIn(), 0);
    EXPECT_EQ(openKeeperFiles(), 0);
    // A row that fails before its value is replayed: the next row's keeper replaces the file.
    column.CreateDataKeeper();
    // The length is set by hand and the buffer's present content saved twice. Here only the amount
    // matters, enough to make the keeper go over to a file.
    column.Indicator = kLobPieceSize;
    column.SaveData();
    column.SaveData();
    ASSERT_TRUE(column.DataKeeper->DataInFile());
    EXPECT_EQ(openKeeperFiles(), 1);
    // Creating a keeper on a column that still has one drops the old one together with its open
    // file, and the new one starts without data.
    column.CreateDataKeeper();
    EXPECT_FALSE(column.DataKeeper->HaveDataP());
    EXPECT_EQ(openKeeperFiles(), 0);
    column.DeleteDataKeeper();
    manager->CloseStatement();
    manager->FreeStatementResources(false);
    // A variable that was unset before is removed again, not set to an empty text, so that later
    // tests find the environment as it was.
    if (oldTmp != nullptr)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    rmdir(folder);
}

// What a caller sees of one fetched row: the result, the warning, each column's view.
struct SeenRow
{
    // Two readings of the same result are equal when all four fields agree. Warnings and cut
    // lengths count as much as the values, since blocks must not move them to another row.
    SQLRETURN rc = 0;
    std::string warning;
    std::vector<Value> values;
    // For a value longer than its column's buffer this is its whole length: 40000 for the
    // PostgreSQL value of which 32767 characters arrive. It has one entry per column, in step with
    // values.
    std::vector<SQLLEN> cuts;
    bool operator==(const SeenRow& o) const
    {
        return rc == o.rc && warning == o.warning && values == o.values && cuts == o.cuts;
    }
};

// Lets a failed comparison print the rows readably: the first 20 characters of each value with its
// full length, since some values have 70000. It relies on values and cuts having the same number
// of entries.
std::ostream& operator<<(std::ostream& out, const SeenRow& row)
{
    out << "rc " << row.rc << " warning '" << row.warning << "'";
    for (size_t i = 0; i < row.values.size(); ++i)
        out << " ["
            << (row.values[i]
                    ? row.values[i]->substr(0, 20) + " (" + std::to_string(row.values[i]->size()) + ")"
                    : "NULL")
            << " cut " << row.cuts[i] << "]";
    return out;
}

TEST_P(ReaderFixture, BlocksHandOutEveryRowAsTheOneRowFetch)
{
    // Blocks of 4 rows against the driver's one-row fetch, over results of 0, 1, 4, 5 and 9 rows:
    // a cut value and NULLs in the last row of a block, long values past a block edge (read from
    // the driver at the first and at a later row of a block), floats and masked timestamps.
    const std::string dsn = GetParam();
    const bool pg = dsn == "mv_pg";
    const bool mysql = dsn == "mv_mysql";
    // The long MariaDB columns are declared as longtext and longblob, too large to be bound whole,
    // so this test covers the reading from the driver.
    const std::string types = pg      ? "v varchar, f double precision, ts timestamp, t text, b bytea"
                              : mysql ? "v varchar(20), f double, ts datetime, t longtext, b longblob"
                                      : "v varchar(10), f double, ts timestamp, t text, b blob";
    // All three forms give n + 3 characters for an even n. SQLite has no repeat function, so
    // hex(zeroblob(35000)) supplies 70000 zeros in its place.
    const auto longText = [&](int n)
    {
        return pg || mysql ? "concat(repeat('x', " + std::to_string(n) + "), 'end')"
                           : "hex(zeroblob(" + std::to_string(n / 2) + ")) || 'end'";
    };
    // Gives n + 1 bytes on PostgreSQL and MariaDB, where a 01 closes the run, but exactly n on
    // SQLite. The size check near the end allows for this with 70001 against 70000.
    const auto longBytes = [&](int n)
    {
        return pg      ? "decode(repeat('ab', " + std::to_string(n) + ") || '01', 'hex')"
               : mysql ? "unhex(concat(repeat('ab', " + std::to_string(n) + "), '01'))"
                       : "zeroblob(" + std::to_string(n) + ")";
    };
    const std::string bytes = pg ? "decode('00ff5c', 'hex')" : "x'00ff5c'";
    ASSERT_EQ(connection.Execute("DROP TABLE IF EXISTS mv_block_rows"), "");
    ASSERT_EQ(connection.Execute("CREATE TABLE mv_block_rows (id int, " + types + ")"), "");
    for (int i = 1; i <= 9; ++i)
    {
        const std::string id = std::to_string(i);
        // Row 4 ends the first block: a value longer than its column's buffer (MariaDB keeps the
        // declared length, so it has none) and NULLs.
        const std::string v = i == 4   ? (pg      ? "repeat('c', 40000)"
                                          : mysql ? "NULL"
                                                  : "'" + std::string(40, 'c') + "'")
                              : i == 8 ? "NULL"
                                       : "'v" + id + "'";
        // The zero in row 3 must print as "0.0", and the other values end in .25, which binary
        // floating point holds exactly.
        const std::string f = i == 4 ? "NULL" : i == 3 ? "0" : id + ".25";
        // The row number is the last digit of the day, so this form holds for the nine rows and no
        // further.
        const std::string ts = i == 4 ? "NULL" : "'2001-02-0" + id + " 04:05:06'";
        const std::string t = i == 4 ? "NULL" : i == 5 ? longText(70000) : "'t" + id + "'";
        // Two long binary values stand in neighbouring rows, one of them beside a long text in the
        // same row. Each has to come from its own row although the driver may have moved on by a
        // whole block.
        const std::string b = i == 8 ? "NULL" : i == 6 ? longBytes(70000) : i == 5 ? longBytes(66000) : bytes;
        ASSERT_EQ(connection.Execute("INSERT INTO mv_block_rows VALUES (" + id + ", " + v + ", " + f + ", " +
                                     ts + ", " + t + ", " + b + ")"),
                  "");
    }

    // Reads the whole result with the given block size and returns each row as a caller sees it;
    // the size really in use goes out through blockRows. The checks inside are EXPECT ones,
    // because ASSERT returns without a value and cannot stand in a lambda that returns rows.
    const auto read = [&](int rows, int block, SQLULEN* blockRows)
    {
        Reader();
        manager->SetFetchBlockRows(block);
        const std::string query =
            "select id, v, f, ts, t, b from mv_block_rows where id <= " + std::to_string(rows) +
            " order by id";
        std::vector<SeenRow> seen;
        EXPECT_EQ(manager->SQLExecDirect(query.c_str()), 0) << manager->GetErrorMessage();
        EXPECT_GE(manager->CreateColumnDesc(nullptr, 36, ""), 0) << manager->GetErrorMessage();
        EXPECT_EQ(manager->BindColumnsToChar(nullptr, true, "YYYY-MM-DD HH24:MI:SS", nullptr, nullptr), 0)
            << manager->GetErrorMessage();
        SQLRETURN rc = 0;
        // Ends at the end of the data and also on a failure, and the check after the loop tells
        // the two apart.
        while ((rc = manager->SQLFetch()) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        {
            SeenRow row;
            row.rc = rc;
            // The text is taken right after the fetch, before the long columns are read through
            // the same manager.
            if (rc == SQL_SUCCESS_WITH_INFO)
                row.warning = manager->GetErrorMessage();
            for (RSColumnDesc& column : manager->Columns)
            {
                row.cuts.push_back(column.CutLength);
                if (column.IsLob)
                    row.values.push_back(ReadLong(column));
                else if (column.Indicator == SQL_NULL_DATA)
                    row.values.push_back(std::nullopt);
                else
                    row.values.push_back(std::string(reinterpret_cast<const char*>(column.Buffer),
                                                     static_cast<size_t>(column.Indicator)));
            }
            seen.push_back(row);
        }
        EXPECT_EQ(rc, SQL_NO_DATA) << manager->GetErrorMessage();
        // The end stays the end.
        EXPECT_EQ(manager->SQLFetch(), SQL_NO_DATA);
        *blockRows = manager->FetchBlockRows();
        manager->CloseStatement();
        manager->FreeStatementResources(false);
        return seen;
    };
    for (const int rows : {0, 1, 4, 5, 9})
    {
        SQLULEN oneRow = 0;
        SQLULEN blockRows = 0;
        // The reading with one row at a time is the reference. Everything the larger blocks give
        // is compared with it, row by row.
        const std::vector<SeenRow> expected = read(rows, 1, &oneRow);
        ASSERT_EQ(expected.size(), static_cast<size_t>(rows));
        EXPECT_LE(oneRow, 1u);
        for (const SQLULEN block : {4, 2})
        {
            EXPECT_EQ(read(rows, static_cast<int>(block), &blockRows), expected) << rows << " " << block;
            // The first fetch brings one row. With long columns, MariaDB's driver cannot position
            // a row of a block and SQLite's has no SQL_GD_BLOCK: their results keep one row.
            EXPECT_EQ(blockRows, pg ? block : 1u) << rows;
        }
        // The checks below name single rows by index, and only the result of nine rows has them
        // all. Index 3 is the row with id 4.
        if (rows < 9)
            continue;
        // PostgreSQL's unlimited varchar gets a buffer for 32767 characters, so the 40000 are cut
        // and the fetch returns a warning. SQLite does not enforce the declared 10, and all 40
        // characters are read.
        EXPECT_EQ(expected[3].values[1], pg      ? Value(std::string(32767, 'c'))
                                         : mysql ? kNull
                                                 : Value(std::string(40, 'c')));
        if (pg)
        {
            EXPECT_EQ(expected[3].cuts[1], 40000);
            EXPECT_EQ(expected[3].rc, SQL_SUCCESS_WITH_INFO);
        }
        EXPECT_EQ(expected[3].values[2], kNull);
        EXPECT_EQ(expected[3].values[4], kNull);
        EXPECT_EQ(expected[2].values[2], Value("0.0"));
        EXPECT_EQ(expected[4].values[3], Value("2001-02-05 04:05:06"));
        // 70000 characters and the closing "end".
        EXPECT_EQ(expected[4].values[4]->size(), 70003u);
        EXPECT_EQ(expected[5].values[5]->size(), pg || mysql ? 70001u : 70000u);
        EXPECT_EQ(expected[7].values[5], kNull);
    }
    connection.Execute("DROP TABLE mv_block_rows");
}

TEST_P(ReaderFixture, BlocksEndWhenTheStatementIsClosedOrRunAgain)
{
    // A result left mid-block by a new query or a close starts anew; a rebinding too.
    Reader();
    manager->SetFetchBlockRows(3);
    // A failed ASSERT leaves only this lambda, not the test, and the fetches after the call then
    // report their own failures.
    const auto open = [&](const std::string& query)
    {
        ASSERT_EQ(manager->SQLExecDirect(query.c_str()), 0) << manager->GetErrorMessage();
        ASSERT_GE(manager->CreateColumnDesc(nullptr, 36, ""), 0);
        ASSERT_EQ(manager->BindColumnsToChar(nullptr, true, nullptr, nullptr, nullptr), 0);
    };
    // Reads the buffer as a terminated string, which suits a single id column without NULLs.
    const auto id = [&]() { return std::string(reinterpret_cast<const char*>(manager->Columns[0].Buffer)); };
    open("select id from mv_types order by id");
    // Four rows with blocks of three carry the reading past the edge of a block.
    for (const char* expected : {"1", "2", "3", "4"})
    {
        ASSERT_EQ(manager->SQLFetch(), 0) << manager->GetErrorMessage();
        EXPECT_EQ(id(), expected);
    }
    // Without long columns every driver here takes blocks.
    EXPECT_EQ(manager->FetchBlockRows(), 3u);
    // The new query starts while the old result is still open, and its first row must be 11, not a
    // row left over from the old block.
    open("select id + 10 from mv_types order by id");
    // Stops after two rows, so that the close below comes in the middle of a result.
    for (const char* expected : {"11", "12"})
    {
        ASSERT_EQ(manager->SQLFetch(), 0) << manager->GetErrorMessage();
        EXPECT_EQ(id(), expected);
    }
    manager->CloseStatement();
    manager->FreeStatementResources(false);
    open("select id + 20 from mv_types where id <= 2 order by id");
    ASSERT_EQ(manager->SQLFetch(), 0);
    EXPECT_EQ(id(), "21");
    // Binds the columns again between two rows. The next row has to be 22, so the first fetch may
    // not have taken further rows from the driver, as those would be lost with the old buffers.
    ASSERT_EQ(manager->BindColumnsToChar(nullptr, true, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(manager->SQLFetch(), 0);
    EXPECT_EQ(id(), "22");
    EXPECT_EQ(manager->SQLFetch(), SQL_NO_DATA);
    manager->CloseStatement();
    manager->FreeStatementResources(false);
}

TEST_P(ReaderFixture, FailuresGiveTheDriversTextAndTheColumnCountCases)
{
    Reader();
    EXPECT_LT(manager->SQLExecDirect("select * from mv_no_such_table"), 0);
    // A query that fails leaves no open statement, so there is nothing to close before the next
    // one.
    EXPECT_FALSE(manager->StatementOpen);
    const std::string message = manager->GetErrorMessage();
    EXPECT_NE(message.find("mv_no_such_table"), std::string::npos) << message;
    // The given text becomes a line in front of the stored message and stays there. Asking a
    // second time with the same text therefore shows it twice, as the next check expects.
    EXPECT_EQ(manager->GetErrorMessage("Retrieving LOB data inside"),
              "Retrieving LOB data inside\n" + message);
    EXPECT_EQ(manager->GetErrorMessage("Retrieving LOB data inside"),
              "Retrieving LOB data inside\nRetrieving LOB data inside\n" + message);

    // A statement without a result: no columns, unless the table names how many it has.
    ASSERT_EQ(manager->SQLExecDirect("update mv_types set id = id where id = 3"), 0);
    EXPECT_EQ(manager->CreateColumnDesc(nullptr, 36, ""), -1);
    EXPECT_EQ(manager->GetErrorMessage(), "There are no columns in the result set and in COLUN_COUNT option");
    IMVDBPtr<IMVDBObjectInfo> table;
    // The table object only carries the option here: with a count of 3 the reader makes three
    // columns although the statement returned none.
    ASSERT_EQ(session->create_new_object(table.GetAddressOf(), 0), 0);
    const std::string three = "3";
    ::SetOption<std::string>(table.Get(), "COLUMN_COUNT", &three);
    manager->CreateColumnDesc(table.Get(), 36, "");
    EXPECT_EQ(manager->Columns.size(), 3u);
    manager->CloseStatement();
    manager->FreeStatementResources(false);
    EXPECT_TRUE(manager->Columns.empty());

    // Names are found exactly; a closed statement is not closed twice.
    ASSERT_EQ(manager->SQLExecDirect("select id from mv_types"), 0);
    ASSERT_GE(manager->CreateColumnDesc(nullptr, 36, ""), 0);
    EXPECT_NE(manager->GetColumn("id"), nullptr);
    EXPECT_EQ(manager->GetColumn("ID"), nullptr);
    // The result has a single column, so index 5 lies outside it. The answer is an empty string
    // and not a null pointer, and a caller can use it without a check.
    EXPECT_STREQ(manager->GetColumnData(5), "");
    // Here the resources go before the statement is closed, the other way round from the tests
    // above. The close must still succeed, and a second close with the kept handle must do no
    // harm.
    manager->FreeStatementResources(false);
    EXPECT_EQ(manager->CloseStatement(), 0);
    EXPECT_NE(manager->ResultStatement, nullptr);
    EXPECT_EQ(manager->CloseStatement(manager->ResultStatement), 0);
}

// Runs each test of the suite on the three data sources, including those defined further down,
// because GoogleTest joins tests and parameters only when the program starts. The source's name
// becomes the end of the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Dsn, ReaderFixture, ::testing::Values("mv_pg", "mv_mysql", "mv_sqlite"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
// The derived fixture is a suite of its own, so its tests run for this one source and do not show
// up as skipped for the others.
INSTANTIATE_TEST_SUITE_P(Dsn, MariaDbReader, ::testing::Values("mv_mysql"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(Dsn, PgReader, ::testing::Values("mv_pg"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace

namespace
{

TEST_P(ReaderFixture, IdentityColumnGetsItsWholeCurrentMaximum)
{
    const std::string dsn = GetParam();
    // The table's name has a single quote in it, and for MariaDB a double quote as well. The query
    // for the maximum has to carry it through without ending a literal or an identifier early.
    const std::string table = dsn == "mv_mysql" ? "`mv_ident'\"q`" : "\"mv_ident'q\"";
    Reader();
    ASSERT_EQ(manager->SQLExecDirect(("select id, v from " + table).c_str()), 0)
        << manager->GetErrorMessage();
    // Passing the table's name makes the description read the identity's maximum too. With an
    // empty name it is left out, as the next test shows.
    ASSERT_GE(manager->CreateColumnDesc(nullptr, 36, table.c_str()), 0) << manager->GetErrorMessage();
    RSColumnDesc* identity = manager->GetIdentityColumn(true);
    EXPECT_EQ(manager->GetIdentityColumn(false), nullptr);
    ASSERT_NE(identity, nullptr) << manager->GetErrorMessage();
    EXPECT_STREQ(identity->Name, "id");
    long maximum = 0;
    ASSERT_TRUE(::GetOption<long>(identity->ColumnInfo, "IdentityMax", &maximum));
    // 3000000000 is above 2147483647, the highest signed 32-bit value, so a maximum that passes
    // through a 32-bit type on its way would come out wrong.
    EXPECT_EQ(maximum, 3000000000L);
    EXPECT_EQ(manager->Columns[1].ColumnInfo != nullptr, true);
    EXPECT_EQ(manager->GetIdentityColumn(true), &manager->Columns[0]);
    // Asked again directly, the answer is the same.
    maximum = 0;
    ASSERT_EQ(manager->ColumnIdentityGetCurrMax(table.c_str(), manager->Columns[0].ColumnInfo), 0)
        << manager->GetErrorMessage();
    ASSERT_TRUE(::GetOption<long>(manager->Columns[0].ColumnInfo, "IdentityMax", &maximum));
    EXPECT_EQ(maximum, 3000000000L);
    manager->CloseStatement();
    manager->FreeStatementResources(false);
}

} // namespace

namespace
{

TEST_P(ReaderFixture, IdentityDefinitionReadForTheTransferUnlessTurnedOff)
{
    const std::string dsn = GetParam();
    const std::string table = dsn == "mv_mysql" ? "`mv_ident'\"q`" : "\"mv_ident'q\"";
    // The two passes differ only in the convert flag. Without it the definition is left alone and
    // no maximum is read.
    for (const bool convert : {false, true})
    {
        SCOPED_TRACE(convert);
        Reader();
        ASSERT_EQ(manager->SQLExecDirect(("select id, v from " + table).c_str()), 0)
            << manager->GetErrorMessage();
        // Described without a table name: the identity is known, its maximum not yet.
        ASSERT_GE(manager->CreateColumnDesc(nullptr, 36, ""), 0) << manager->GetErrorMessage();
        RSColumnDesc* identity = manager->GetIdentityColumn(true);
        ASSERT_NE(identity, nullptr);
        // The start value -1 stays in place when the option is missing, so the checks below see
        // both the return value and an untouched variable.
        long maximum = -1;
        EXPECT_FALSE(::GetOption<long>(identity->ColumnInfo, "IdentityMax", &maximum));
        // These products have no identity query: 100, then the maximum of the identity column.
        EXPECT_EQ(GetColumnExtendedInfo(*manager, table, convert, false), convert ? SQL_NO_DATA : 0);
        EXPECT_EQ(::GetOption<long>(identity->ColumnInfo, "IdentityMax", &maximum), convert);
        EXPECT_EQ(maximum, convert ? 3000000000L : -1L);
        manager->CloseStatement();
        manager->FreeStatementResources(false);
    }
    // A DDL-only run reads no maximum.
    Reader();
    ASSERT_EQ(manager->SQLExecDirect(("select id, v from " + table).c_str()), 0);
    ASSERT_GE(manager->CreateColumnDesc(nullptr, 36, ""), 0);
    // The last argument marks the DDL-only run. The same call is made with the table's name, so
    // the missing maximum comes from the flag and not from a lack of information.
    SetColumnIdentity(*manager, table, true);
    long maximum = -1;
    EXPECT_FALSE(::GetOption<long>(manager->GetIdentityColumn(true)->ColumnInfo, "IdentityMax", &maximum));
    manager->CloseStatement();
    manager->FreeStatementResources(false);
}

} // namespace

namespace
{

// A driver without psqlODBC's switch of streaming on an open connection.
class CApiWithoutStreamingSwitch : public CDatabaseApiODBC
{
public:
    // Refuses just the one attribute that turns streaming on or off and passes all others on, so
    // that connecting and the rest of the session work as with the real driver.
    SQLRETURN SQLSetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value,
                                SQLINTEGER length) override
    {
        if (attribute == kDeclareFetchAttribute)
            return SQL_ERROR;
        return CDatabaseApiODBC::SQLSetConnectAttr(dbc, attribute, value, length);
    }
};

// The reader on each PostgreSQL data source: mv_pg_default leaves UseDeclareFetch unset (the
// session opens it streaming), mv_pg sets 0 and mv_pg_stream 1.
class PgStreaming : public ::testing::TestWithParam<std::string>
{
protected:
    // The session is only created here. Each test connects for itself, because the replaced driver
    // interface has to be in place before the connection is opened.
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        session = new CODBCDatabaseSession();
    }
    void Connect(bool withoutSwitch)
    {
        if (withoutSwitch)
            session->SetApiFactoryForTests([](const std::string&)
                                           { return std::make_shared<CApiWithoutStreamingSwitch>(); });
        session->SetDataSourceName(GetParam().c_str());
        session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
        session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
        ASSERT_EQ(session->Connect(), 0);
        DB_VERSION_INFO target;
        target.primary.DbmsType = 36;
        manager.reset(new CODBCManager(session.Get(), target, SQL_C_CHAR, true));
    }
    void TearDown() override
    {
        // The manager works with a plain pointer to the session, so it has to go first.
        manager.reset();
        session.Clear();
    }
    // The server cursors whose query holds the mark, asked on a statement of its own (the pattern
    // is joined on the server, so that this query never matches it).
    int Cursors(const char* mark)
    {
        // The count starts at -1, so a probe that fails cannot be taken for an answer of no
        // cursors.
        SQLHSTMT probe = SQL_NULL_HSTMT;
        EXPECT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, session->GetConnectionHandle(), &probe)));
        const std::string text = mark;
        // The mark is split after its third character, for example into 'mv_' and 'export_probe'.
        // If the driver streams this query too, its own text in pg_cursors then lacks the whole
        // mark and is not counted. A mark must have at least three characters.
        const std::string query = "select count(*) from pg_cursors where statement like '%' || '" +
                                  text.substr(0, 3) + "' || '" + text.substr(3) + "' || '%'";
        SQLINTEGER count = -1;
        SQLLEN indicator = 0;
        EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(probe, (SQLCHAR*)query.c_str(), SQL_NTS)));
        EXPECT_TRUE(SQL_SUCCEEDED(SQLFetch(probe)));
        EXPECT_TRUE(SQL_SUCCEEDED(SQLGetData(probe, 1, SQL_C_SLONG, &count, 0, &indicator)));
        SQLFreeHandle(SQL_HANDLE_STMT, probe);
        return count;
    }
    // Runs the data query with a catalog read and a plain statement beside it on the same
    // connection; reads every row (more than one fetch block of the driver).
    void ExportBesideOtherStatements(bool exportStreams, bool othersStream)
    {
        // The column's alias puts the mark into the query's text, which is how Cursors finds it
        // again.
        ASSERT_EQ(manager->SQLExecDirect("select g as mv_export_probe from generate_series(1, 25000) g"), 0)
            << manager->GetErrorMessage();
        ASSERT_GE(manager->CreateColumnDesc(nullptr, 36, ""), 0) << manager->GetErrorMessage();
        ASSERT_EQ(manager->BindColumnsToChar(nullptr, true, nullptr, nullptr, nullptr), 0);
        long rows = 0;
        long long sum = 0;
        // Reads on until the given number of rows in total, or to the end if that comes first.
        // Count and sum go on across both calls.
        const auto fetch = [&](long upTo)
        {
            while (rows < upTo && SQL_SUCCEEDED(manager->SQLFetch()))
            {
                RSColumnDesc& column = manager->Columns[0];
                column.RowDone = false;
                column.UpdateData();
                sum += std::atol(std::string(reinterpret_cast<const char*>(column.Buffer),
                                             static_cast<size_t>(column.Indicator))
                                     .c_str());
                ++rows;
            }
        };
        // Stops at 12000 of 25000 rows, so the export is still open while the other statements run
        // on the same connection.
        fetch(12000);
        std::string answer;
        EXPECT_EQ(session->ExecuteDatabaseQuery(
                      "select relname as r from pg_class where relname = 'pg_cursors'", answer),
                  0);
        EXPECT_EQ(answer, "<Result><Row r=\"pg_cursors\" /></Result>");
        // One fetched row of 50000 leaves this statement open. A streaming driver then holds a
        // server cursor for it, while one that loads whole results has none, and that is what the
        // two counts below tell apart.
        SQLHSTMT plain = session->AllocateStatement();
        EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(
            plain, (SQLCHAR*)"select g as mv_plain_probe from generate_series(1, 50000) g", SQL_NTS)));
        EXPECT_TRUE(SQL_SUCCEEDED(SQLFetch(plain)));
        EXPECT_EQ(Cursors("mv_plain_probe"), othersStream ? 1 : 0);
        EXPECT_EQ(Cursors("mv_export_probe"), exportStreams ? 1 : 0);
        session->FreeStatement(plain);
        // The limit lies far above the rows left, so this reads to the end.
        fetch(1000000);
        EXPECT_EQ(rows, 25000);
        // The numbers from 1 to 25000 add up to 312512500. Together with the count this shows a
        // row lost, repeated or changed while the other statements ran.
        EXPECT_EQ(sum, 25000LL * 25001 / 2);
        manager->CloseStatement();
        manager->FreeStatementResources(false);
        // Closing the reader's statement has to remove its cursor on the server as well.
        EXPECT_EQ(Cursors("mv_export_probe"), 0);
    }

    IMVDBPtr<CODBCDatabaseSession> session;
    std::unique_ptr<CODBCManager> manager;
};

TEST_P(PgStreaming, OnlyTheDataQueryStreamsUnlessTheDataSourceSaysOtherwise)
{
    Connect(false);
    const std::string dsn = GetParam();
    // Expected, as export and others: mv_pg_default streams the export alone, mv_pg neither of
    // them, and mv_pg_stream both. A setting written in the data source thus wins over the
    // session's own choice.
    ExportBesideOtherStatements(dsn != "mv_pg", dsn == "mv_pg_stream");
}

TEST_P(PgStreaming, ADriverWithoutTheSwitchStreamsEverythingAsTheConnectionAsked)
{
    Connect(true);
    // Asking to turn streaming off reports success although the driver refuses the attribute, so
    // such a driver does not make the session fail.
    EXPECT_EQ(session->StreamResults(false), 0);
    const std::string dsn = GetParam();
    // Only mv_pg_default differs from the test above: it was opened streaming and cannot be
    // switched back, so the statements beside the export stream too.
    ExportBesideOtherStatements(dsn != "mv_pg", dsn != "mv_pg");
}

INSTANTIATE_TEST_SUITE_P(Dsn, PgStreaming, ::testing::Values("mv_pg_default", "mv_pg", "mv_pg_stream"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
