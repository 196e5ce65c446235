// Text forms of values (masks, floats, intervals, UTF-16, EBCDIC, delimiter escaping), the keeper
// of long values, client-file values, and the size and binding rules over a scripted back-end for
// products that cannot run here.
#include "CODBCDatabaseSession.h"
#include "CODBCManager.h"
#include "MVDBSlotIndex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace
{

// Fields are cast to the narrow ODBC types without a range check, so tests can pass odd values
// such as month 0 or year 10000. The fraction is in billionths of a second, as ODBC defines it.
SQL_TIMESTAMP_STRUCT Stamp(int year, int month, int day, int hour, int minute, int second, unsigned fraction)
{
    SQL_TIMESTAMP_STRUCT t{};
    t.year = static_cast<SQLSMALLINT>(year);
    t.month = static_cast<SQLUSMALLINT>(month);
    t.day = static_cast<SQLUSMALLINT>(day);
    t.hour = static_cast<SQLUSMALLINT>(hour);
    t.minute = static_cast<SQLUSMALLINT>(minute);
    t.second = static_cast<SQLUSMALLINT>(second);
    t.fraction = fraction;
    return t;
}

// Both deliverables call the reader's virtual operations by slot; the destructor takes the
// ABI's two slots first.
TEST(ReaderLayout, VirtualOperationsKeepTheirSlots)
{
    typedef CODBCManager M;
    // An empty string means that every operation sits in its expected slot, counted from 2 in the
    // order listed. Adding or moving a virtual method among these shifts the later ones and breaks
    // callers built against the old order. CloseStatement is overloaded, so its signature has to
    // be spelled out to choose one.
    EXPECT_EQ("",
              MVDBSlotMismatches(2, {MVDB_SLOT(M, CreateColumnDesc), MVDB_SLOT(M, BindColumnsToChar),
                                     MVDB_SLOT(M, SQLFetch), MVDB_SLOT(M, SQLGetData),
                                     MVDB_SLOT_OF(M, CloseStatement, SQLRETURN(M::*)(SQLHSTMT)),
                                     MVDB_SLOT_OF(M, CloseStatement, SQLRETURN(M::*)()),
                                     MVDB_SLOT(M, FreeStatementResources), MVDB_SLOT(M, FreeBufferBlock)}));
}

TEST(ReaderText, DateTimeMasks)
{
    const SQL_TIMESTAMP_STRUCT t = Stamp(2011, 3, 4, 15, 7, 8, 123456789);
    struct Case
    {
        const char* mask;
        SQL_TIMESTAMP_STRUCT value;
        const char* text;
    } cases[] = {
        {"DD-MON-YYYY HH12:MI", t, "04-MAR-2011 03:07"},
        {"DD-MON-YYYY HH24:MI", t, "04-MAR-2011 15:07"},
        {"HH24:MI:SS.FFF", t, "15:07:08.123"},
        {"HH24:MI:SS.FFFFFF", t, "15:07:08.123456"},
        {"SS.FFFFFFFFFFFF|", t, "08.123456789|"},
        {"YY/MM HH", Stamp(1999, 12, 1, 0, 0, 0, 0), "99/12 12"},
        {"MON", Stamp(2011, 0, 1, 0, 0, 0, 0), "MON"},
        {"YYYY-MM-DD", Stamp(10000, 1, 2, 0, 0, 0, 0), "10000-01-02"},
        {"YYYY-MM-DD", Stamp(33, 1, 2, 0, 0, 0, 0), "0033-01-02"},
    };
    // Fractions are cut, not rounded: .123456789 under six F gives 123456, and twelve F still give
    // only nine digits. Plain HH is the 12-hour clock, so hour 0 prints as 12. Month 0 has no name
    // and leaves MON standing. Years are padded to four digits but a longer year is not cut.
    for (const Case& c : cases)
    {
        char out[64];
        SQLLEN length = 0;
        CODBCManager::FormatDateTime(out, c.mask, c.value, &length);
        EXPECT_STREQ(out, c.text) << c.mask;
        // The length handed back leaves out the terminating zero.
        EXPECT_EQ(length, static_cast<SQLLEN>(std::strlen(c.text)));
    }
}

TEST(ReaderText, PrintDoubleDropsTrailingZeros)
{
    EXPECT_EQ(PrintDouble(12.5), "12.5");
    EXPECT_EQ(PrintDouble(3.0), "3");
    EXPECT_EQ(PrintDouble(0.0), "0");
    // Only zeros after the decimal point may go; those of a whole number such as 100 must stay.
    EXPECT_EQ(PrintDouble(100), "100");
    EXPECT_EQ(PrintDouble(0.25), "0.25");
    EXPECT_EQ(PrintDouble(-1.5), "-1.5");
}

// UpdateData marks the row as done, and a further call then changes nothing. A test that puts in a
// new value must therefore clear RowDone first, just as a reader does for each fetched row.
TEST(ReaderText, IntervalsAndValueMapRunOncePerRow)
{
    RSColumnDesc column(1);
    column.Buffer = static_cast<unsigned char*>(std::calloc(64, 1));
    column.BufferSize = 64;
    // With this trait on, UpdateData builds the text from IntervalValue and writes it to Buffer,
    // whatever Buffer held before.
    column.SetTrait(RS_TRAIT_INTERVAL_BOUND, true);
    column.Indicator = 28;
    column.IntervalValue.interval_type = SQL_IS_DAY_TO_SECOND;
    // The fields are day, hour, minute, second and fraction. The leading field is printed bare and
    // the later ones with two digits, and a zero fraction is left out, giving "2 03:04:05".
    column.IntervalValue.intval.day_second = {2, 3, 4, 5, 0};
    column.UpdateData();
    EXPECT_STREQ(reinterpret_cast<char*>(column.Buffer), "2 03:04:05");
    column.RowDone = false;
    column.IntervalValue.interval_type = SQL_IS_HOUR_TO_SECOND;
    // The day is 0 and is not printed, as the type starts at the hour. The fraction 250 follows
    // the seconds as .250.
    column.IntervalValue.intval.day_second = {0, 1, 2, 3, 250};
    column.UpdateData();
    EXPECT_STREQ(reinterpret_cast<char*>(column.Buffer), "1:02:03.250");
    column.RowDone = false;
    column.IntervalValue.interval_type = SQL_IS_YEAR_TO_MONTH;
    column.IntervalValue.intval.year_month = {7, 3};
    column.UpdateData();
    EXPECT_STREQ(reinterpret_cast<char*>(column.Buffer), "7-03");

    const std::map<std::string, std::string> map = {{"7-03", "seven years"}};
    // With the trait off, Buffer itself is the value. It still holds "7-03" from the step above,
    // which is the key looked up in the map.
    column.SetTrait(RS_TRAIT_INTERVAL_BOUND, false);
    column.ValueMap = &map;
    column.RowDone = false;
    column.UpdateData();
    EXPECT_STREQ(reinterpret_cast<char*>(column.Buffer), "seven years");
    // The indicator must follow the replaced text: "seven years" has 11 bytes where "7-03" had 4.
    EXPECT_EQ(column.Indicator, 11);
    std::strcpy(reinterpret_cast<char*>(column.Buffer), "7-03");
    column.UpdateData(); // the row is done: nothing changes
    EXPECT_STREQ(reinterpret_cast<char*>(column.Buffer), "7-03");
}

// Writes the low byte of each unit first, whatever the byte order of the machine, so the input is
// always UTF-16LE.
std::string Utf16(const std::u16string& text)
{
    std::string bytes;
    for (char16_t u : text)
        bytes += static_cast<char>(u & 0xFF), bytes += static_cast<char>(u >> 8);
    return bytes;
}

// Converts one piece in place. Pieces of one value must go through the same column, because half a
// surrogate pair is carried over in it. Pass last as false while more pieces follow. The buffer
// has to hold both the input and the UTF-8 result, which can be longer.
std::string Convert(RSColumnDesc& column, const std::string& bytes, bool last)
{
    std::memcpy(column.Buffer, bytes.data(), bytes.size());
    column.Indicator = static_cast<SQLLEN>(bytes.size());
    column.UpdateDataUTF16toUTF8(last);
    return std::string(reinterpret_cast<char*>(column.Buffer), static_cast<size_t>(column.Indicator));
}

TEST(ReaderText, Utf16PiecesBecomeUtf8WithSurrogatePairsAcrossPieces)
{
    RSColumnDesc column(1);
    column.Buffer = static_cast<unsigned char*>(std::calloc(256, 1));
    column.BufferSize = 256;
    // Seven units, 14 bytes, become 11: four plain letters or spaces, two bytes each for ü and ß,
    // and three for the euro sign.
    EXPECT_EQ(Convert(column, Utf16(u"Grüße €"), true), "Grüße €");
    // U+1F600 split between two pieces arrives whole in the second.
    const std::string face = Utf16(u"a\U0001F600b");
    // The first four bytes are the letter a and the high surrogate D83D. Only the a comes out; the
    // surrogate waits for its partner DE00 at the start of the next piece.
    EXPECT_EQ(Convert(column, face.substr(0, 4), false), "a");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \x80 escape.
    EXPECT_EQ(Convert(column, face.substr(4), true), "\xF0\x9F\x98\x80"
                                                     "b");
    // A lone surrogate becomes one replacement character; the rest of the text stays.
    EXPECT_EQ(Convert(column, Utf16(u"x") + std::string("\x00\xD8", 2) + Utf16(u"yz"), true),
              "x\xEF\xBF\xBDyz");
    // An empty last piece gives empty text, so nothing of the earlier values is still waiting in
    // the column.
    EXPECT_EQ(Convert(column, std::string(), true), "");

    std::memcpy(column.Buffer, "ab", 2);
    column.Indicator = 2;
    // The text moves up three bytes to make room for the mark, so the buffer needs that much space
    // beyond the indicator.
    column.InsertUtf8Header();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(column.Buffer), 5), "\xEF\xBB\xBF"
                                                                      "ab");
    std::memcpy(column.Buffer, Utf16(u"AB").data(), 4);
    column.Indicator = 4;
    column.UpdateDataUTF16LEtoUTF16BE();
    // The expected string is given its length, as its first byte is zero and would otherwise end
    // it at once.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(column.Buffer), 4), std::string("\0A\0B", 4));
}

TEST(ReaderText, EbcdicLettersAndDigitsAgreeWithCodePage037)
{
    // Every letter and digit in code page 037, decoded independently by python3.
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Needs python3 on the path. Taking the bytes from another decoder keeps the test from merely
    // repeating the table it checks.
    FILE* pipe = popen("python3 -c \"import sys; "
                       "sys.stdout.write('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'"
                       ".encode('cp037').hex())\"",
                       "r");
    ASSERT_NE(pipe, nullptr);
    char hex[512] = {0};
    const size_t n = fread(hex, 1, sizeof(hex) - 1, pipe);
    // The exit status is known only after closing the pipe. A missing or failing python3 stops the
    // test here, before the output is used.
    ASSERT_EQ(pclose(pipe), 0);
    ASSERT_EQ(n, letters.size() * 2);
    RSColumnDesc column(1);
    column.Buffer = static_cast<unsigned char*>(std::calloc(letters.size() + 1, 1));
    column.BufferSize = letters.size() + 1;
    // Two hex digits make one byte, so letter i is read from position 2 * i: "c1" at the start
    // becomes 0xC1, the code for A.
    for (size_t i = 0; i < letters.size(); ++i)
        column.Buffer[i] = static_cast<unsigned char>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
    column.Indicator = static_cast<SQLLEN>(letters.size());
    column.ConvertE2A();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(column.Buffer), letters.size()), letters);
    // Where the table departs from 037.
    const unsigned char odd[] = {0x49, 0x5F, 0x79, 0xAD, 0xBD, 0x40};
    std::memcpy(column.Buffer, odd, sizeof(odd));
    // The indicator drops to the six new bytes, since the letters converted before still lie
    // behind them in the buffer.
    column.Indicator = sizeof(odd);
    column.ConvertE2A();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(column.Buffer), sizeof(odd)), "\xF0\x5E\x5F\x5B\x5D ");
}

TEST(ReaderText, DelimiterEscaping)
{
    std::string out;
    // Only the first 7 bytes count, "a,b,,c,", so XYZ never reaches the output. The escape text
    // goes in front of every delimiter, also between two that stand side by side.
    RSColumnDesc::EscapeDataBuffer(out, "#P#", ",", 7, "a,b,,c,XYZ");
    EXPECT_EQ(out, "a#P#,b#P#,#P#,c#P#,");
    // A delimiter of two characters is matched as a whole and gets one escape, not one per
    // character.
    RSColumnDesc::EscapeDataBuffer(out, "\\", "||", 6, "a||b||");
    EXPECT_EQ(out, "a\\||b\\||");
    // Size 0 must also clear the output, which still holds the result of the call above.
    RSColumnDesc::EscapeDataBuffer(out, "x", ",", 0, "a,b");
    EXPECT_EQ(out, "");
}

// DataSaver makes its file under TMPDIR. Each test points that at a fresh folder of its own, so a
// file can be made to fail on purpose and whatever is left goes with the folder.
class KeeperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters with the name it chose.
        char name[] = "/tmp/mv_keeper_unitXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        const char* old = std::getenv("TMPDIR");
        // Kept apart from the text, so a variable that was not set is unset again afterwards and
        // not left as an empty one.
        hadTmp = old != nullptr;
        if (hadTmp)
            savedTmp = old;
        setenv("TMPDIR", folder.c_str(), 1);
        buffer.assign(kLobBufferSize, 0);
    }
    void TearDown() override
    {
        if (hadTmp)
            setenv("TMPDIR", savedTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
        std::system(("rm -rf '" + folder + "'").c_str());
    }
    std::string folder;
    std::string savedTmp;
    bool hadTmp = false;
    std::vector<unsigned char> buffer;
};

TEST_F(KeeperTest, SmallValueStaysInMemoryNullAndEmptyReplayAsMinusOne)
{
    // The keeper works on the caller's buffer: AddData takes its bytes from there and GetData
    // writes them back to the same place. The buffer must outlive the keeper.
    DataSaver keeper(buffer.data());
    SQLLEN length = 0;
    // With nothing added yet the answer is 255, which a caller can tell from the 0 of a successful
    // replay.
    EXPECT_EQ(keeper.GetData(length), 255);
    std::memset(buffer.data(), 'q', 40000);
    EXPECT_EQ(keeper.AddData(40000), 40000);
    EXPECT_TRUE(keeper.DataInMemoryP());
    EXPECT_FALSE(keeper.DataInFile());
    // Wiped so that the q bytes found afterwards can only come from the keeper's own copy.
    std::memset(buffer.data(), 0, 40000);
    EXPECT_EQ(keeper.GetData(length), 0);
    EXPECT_EQ(length, 40000);
    EXPECT_EQ(buffer[39999], 'q');

    DataSaver null(buffer.data());
    // A length of -1 is SQL_NULL_DATA. It still counts as kept data, so the replay succeeds and
    // reports null instead of answering 255.
    EXPECT_EQ(null.AddData(-1), 0);
    EXPECT_TRUE(null.HaveDataP());
    EXPECT_EQ(null.GetData(length), 0);
    EXPECT_EQ(length, SQL_NULL_DATA);

    DataSaver empty(buffer.data());
    // An empty value replays with the same indicator as null, so the two cannot be told apart
    // after a replay.
    EXPECT_EQ(empty.AddData(0), 0);
    EXPECT_TRUE(empty.HaveDataP());
    EXPECT_EQ(empty.GetData(length), 0);
    EXPECT_EQ(length, SQL_NULL_DATA);
}

TEST_F(KeeperTest, AFileThatCannotBeMadeThrowsAndKeepsWhatWasKept)
{
    // The folder named here does not exist, so any attempt to create a file in it fails.
    setenv("TMPDIR", (folder + "/missing").c_str(), 1);
    DataSaver keeper(buffer.data());
    std::memset(buffer.data(), 'a', 100);
    EXPECT_EQ(keeper.AddData(100), 100);
    // It is the second piece, not the size, that calls for a file: 200 bytes in all is far less
    // than the 40000 kept in memory above. The exception is a plain int, so a handler for
    // std::exception would not catch it.
    EXPECT_THROW(keeper.AddData(100), int);
    EXPECT_FALSE(keeper.DataInFile());
    // The failure leaves the keeper as it was, with the first piece still in memory.
    EXPECT_TRUE(keeper.DataInMemoryP());
}

TEST(ReaderClientFile, ValueOfExactlyOnePieceEndsWithAnEmptyPieceAndTheFileGoes)
{
    char path[] = "/tmp/mv_clientlobXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string data(65500, 'z');
    ASSERT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(fd);

    // The session is never connected. Reading a client file needs no statement, only the manager's
    // own file handle.
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    CODBCManager manager(session.Get(), DB_VERSION_INFO(), SQL_C_CHAR, true);
    RSColumnDesc column(1);
    column.Buffer = static_cast<unsigned char*>(std::calloc(kLobBufferSize, 1));
    column.BufferSize = kLobBufferSize;
    column.Indicator = 0;
    // 1 is SQL_SUCCESS_WITH_INFO: the piece is full and the end of the file has not been seen, so
    // the caller must call again.
    EXPECT_EQ(manager.SQLGetData(&column, -1, path, false), 1);
    EXPECT_EQ(column.Indicator, 65500);
    EXPECT_LT(manager.SQLGetData(&column, -1, nullptr, false), 0) << "no result statement";
    // With SourceKind at 50 the same call, without a path, reads on from the open file instead of
    // asking a statement.
    column.SourceKind = 50;
    // The end shows only now, as success with an empty piece. Reaching it also deletes the file,
    // which the next check confirms.
    EXPECT_EQ(manager.SQLGetData(&column, -1, nullptr, false), 0);
    EXPECT_EQ(column.Indicator, 0);
    EXPECT_NE(access(path, F_OK), 0);

    // A file that is not there: its path and the system's text.
    EXPECT_EQ(manager.SQLGetData(&column, -1, "/nonexistent/mv_lob", false), -1);
    EXPECT_NE(manager.GetErrorMessage().find("/nonexistent/mv_lob"), std::string::npos);
    // A read that fails (a folder opens but cannot be read) drops the handle: the next value
    // reads its own file, not the rest of the failed one.
    EXPECT_EQ(manager.SQLGetData(&column, -1, "/tmp", false), -1);
    char nextPath[] = "/tmp/mv_clientlobXXXXXX";
    const int next = mkstemp(nextPath);
    ASSERT_GE(next, 0);
    ASSERT_EQ(write(next, "next", 4), 4);
    close(next);
    // Four bytes are less than a piece, so the end is known at once: the call returns 0 together
    // with the data, and the file is deleted without a further empty piece.
    EXPECT_EQ(manager.SQLGetData(&column, -1, nextPath, false), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(column.Buffer), static_cast<size_t>(column.Indicator)),
              "next");
    EXPECT_NE(access(nextPath, F_OK), 0);
}

TEST(ReaderErrors, LongTextsAreCutNotDropped)
{
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    CODBCManager manager(session.Get(), DB_VERSION_INFO(), SQL_C_CHAR, true);
    const std::string longText(20000, 'e');
    manager.SetErrorMessageF("failed: %s", longText.c_str());
    // The text would be 8 + 20000 characters long. 10239 of them are kept, counted from the front,
    // so the start of the message survives.
    EXPECT_EQ(manager.GetErrorMessage().size(), 10239u);
    EXPECT_EQ(manager.GetErrorMessage().rfind("failed: eee", 0), 0u);
    // A null text clears the message left by the call above.
    manager.SetErrorMessage(static_cast<const char*>(nullptr));
    EXPECT_EQ(manager.GetErrorMessage(), "");
}

// Answers the description of one result column from a script, and records the binding.
class CScriptedColumnApi : public CDatabaseApiFake
{
public:
    // Any handle that is not null will do, as none of the overrides here looks at it.
    SQLRETURN SQLAllocStmt(SQLHDBC, SQLHSTMT* stmt) override
    {
        *stmt = this;
        return SQL_SUCCESS;
    }
    SQLRETURN SQLNumResultCols(SQLHSTMT, SQLSMALLINT* count) override
    {
        *count = 1;
        return SQL_SUCCESS;
    }
    SQLRETURN SQLDescribeCol(SQLHSTMT, SQLUSMALLINT, SQLCHAR* name, SQLSMALLINT, SQLSMALLINT* nameLength,
                             SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                             SQLSMALLINT* nullable) override
    {
        std::strcpy(reinterpret_cast<char*>(name), "C");
        *nameLength = 1;
        *type = sqlType;
        *size = columnSize;
        *digits = decimalDigits;
        *nullable = SQL_NULLABLE;
        return SQL_SUCCESS;
    }
    SQLRETURN SQLColAttribute(SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT field, SQLPOINTER text, SQLSMALLINT,
                              SQLSMALLINT* length, SQLLEN* numeric) override
    {
        // The type name is the only text answered. The display size repeats the column size and
        // every other numeric attribute reads 0.
        if (field == SQL_DESC_TYPE_NAME)
        {
            std::strcpy(static_cast<char*>(text), typeName.c_str());
            *length = static_cast<SQLSMALLINT>(typeName.size());
        }
        else if (numeric != nullptr)
            *numeric = field == SQL_DESC_DISPLAY_SIZE ? static_cast<SQLLEN>(columnSize) : 0;
        return SQL_SUCCESS;
    }
    SQLRETURN SQLBindCol(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT type, SQLPOINTER, SQLLEN size, SQLLEN*) override
    {
        // Keeps only the last binding. A column that is never bound leaves both values at 0, which
        // is what the long cases expect.
        boundType = type;
        boundSize = size;
        return SQL_SUCCESS;
    }

    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN columnSize = 0;
    SQLSMALLINT decimalDigits = 0;
    std::string typeName;
    SQLSMALLINT boundType = 0;
    SQLLEN boundSize = 0;
};

// The same source column can be long for one target and bound for another. A 500000-byte DB2 BLOB
// is long for Oracle, but for SQL Server it is bound as text of 500001 bytes, one more for the
// terminating zero.
TEST(ReaderScripted, SizeAndLongRulesPerSourceAndTarget)
{
    struct Case
    {
        const char* what;
        // The target goes in twice: as a version to the manager's constructor and as
        // targetArgument to CreateColumnDesc.
        int source, sourceSubType, target, targetArgument;
        SQLSMALLINT sqlType;
        SQLULEN size;
        const char* typeName;
        bool isLong;
        SQLSMALLINT boundType;
        SQLLEN boundSize;
        const char* mask;
    } cases[] = {
        {"VARCHAR(MAX) to DB2", 2, -1, 0, 0, SQL_VARCHAR, 0, "varchar", true, 0, 0, nullptr},
        {"VARCHAR(MAX) to Oracle", 2, -1, 1, 1, SQL_VARCHAR, 0, "varchar", true, 0, 0, nullptr},
        {"WVARCHAR 2000 to Oracle", 2, -1, 1, 1, SQL_WVARCHAR, 2000, "nvarchar", false, SQL_C_CHAR,
         2000 * 4 + 1, nullptr},
        {"WVARCHAR 2001 to Oracle", 2, -1, 1, 1, SQL_WVARCHAR, 2001, "nvarchar", true, 0, 0, nullptr},
        {"FOR BIT DATA", 0, -1, 1, 1, SQL_CHAR, 10, "CHAR () FOR BIT DATA", false, SQL_C_BINARY, 32768,
         nullptr},
        {"DB2 BLOB to Oracle", 0, -1, 1, 1, -98, 500000, "BLOB", true, 0, 0, nullptr},
        {"DB2 BLOB to SQL Server", 0, -1, 2, 2, -98, 500000, "BLOB", false, SQL_C_CHAR, 500001, nullptr},
        {"Informix DATETIME HOUR TO SECOND", 6, 11, 2, 2, SQL_TYPE_TIME, 8, "DATETIME HOUR TO SECOND", false,
         SQL_C_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT), "HH24:MI:SS"},
        {"SQL Server datetime", 2, -1, 2, 2, SQL_TYPE_TIMESTAMP, 16, "datetime", false, SQL_C_TIMESTAMP,
         sizeof(SQL_TIMESTAMP_STRUCT), "YYYY-MM-DD HH24:MI:SS.FFF"},
    };
    // An nvarchar for Oracle is sized at four bytes a character plus one: 2000 characters are
    // bound with 8001 bytes, while 2001 make the column long. VARCHAR(MAX) reports size 0, which
    // counts as long. Times are bound as timestamps and get their text from the mask.
    for (const Case& c : cases)
    {
        // A new back-end for each case, so a binding recorded by the case before cannot pass for
        // this one.
        auto api = std::make_shared<CScriptedColumnApi>();
        api->sqlType = c.sqlType;
        api->columnSize = c.size;
        api->typeName = c.typeName;
        IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
        session->SetApiFactoryForTests([api](const std::string&) { return api; });
        const DB_VERSION_INFO source(c.source, c.sourceSubType, 9, 0, -1, -1, 36, -1, -1, -1, -1, -1);
        session->set_DbmsVersion(&source);
        session->SetDataSourceName("scripted");
        ASSERT_EQ(session->Connect(), 0);
        // Set again after Connect, so that the reader sees this case's product whatever connecting
        // left in the session.
        session->set_DbmsVersion(&source);
        const DB_VERSION_INFO target(c.target, -1, 9, 0, -1, -1, 36, -1, -1, -1, -1, -1);
        CODBCManager manager(session.Get(), target, SQL_C_CHAR, true);
        // The query text has no bearing on the result: the column's description comes from the
        // script.
        ASSERT_EQ(manager.SQLExecDirect("select C from T"), 0) << c.what;
        ASSERT_GE(manager.CreateColumnDesc(nullptr, c.targetArgument, ""), 0) << c.what;
        ASSERT_EQ(manager.Columns.size(), 1u);
        EXPECT_EQ(manager.Columns[0].IsLob, c.isLong) << c.what;
        EXPECT_EQ(manager.LobColumnCount, c.isLong ? 1 : 0) << c.what;
        ASSERT_EQ(manager.BindColumnsToChar(nullptr, true, nullptr, nullptr, nullptr), 0) << c.what;
        EXPECT_EQ(api->boundType, c.boundType) << c.what;
        EXPECT_EQ(api->boundSize, c.boundSize) << c.what;
        // EXPECT_STREQ tells null from empty, so both sides turn null into an empty string and a
        // missing mask matches either.
        EXPECT_STREQ(manager.Columns[0].DateTimeMask != nullptr ? manager.Columns[0].DateTimeMask : "",
                     c.mask != nullptr ? c.mask : "")
            << c.what;
        manager.CloseStatement();
    }
}

} // namespace
