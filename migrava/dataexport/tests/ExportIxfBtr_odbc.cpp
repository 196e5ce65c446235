// Tables exported as PC/IXF and MicroKernel files through the exporter the driver loads: PC/IXF
// parts loaded by pgloader and compared with the source, every PC/IXF writer read back by the test
// reader, failures named by column and row, and MicroKernel load files read back by their reader.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "CODBCDatabaseSession.h"
#include "CODBCManager.h"
#include "IMVDataExporter.h"
#include "MVDBFactory.h"
#include "MVDBOptionAccess.h"
#include "MigravaTestSupport.h"
#include "ReportTestObjects.h"
#include "TestConnection.h"
#include "ExportFixture.h"
#include "ExportTestSupport.h"
#include "SkipWhenMissing.h"

namespace
{

using ExportTest::CRecordLog;
using ExportTest::RunText;

// The driver with parts named <dir>/<name>[.<part>].<ext> and column types pinned by column name,
// as a project's target attribute pins them.
class CTestDriver : public Migrava
{
public:
    using Migrava::Migrava;
    // Names the file for the part count as it stands at the call. With /OFN=t, part 0 gives
    // "t.ixf" and part 2 gives "t.2.ixf". Nothing is put between directory and name, so
    // get_ExportDir() has to end in a separator for Parts() to find the files.
    std::string GetOutputDataFileFullName(int) override
    {
        if (!fileOverride.empty())
            return fileOverride;
        const int part = *get_DataFilePartCount();
        return std::string(get_ExportDir()) + get_OutFilesName() +
               (part == 0 ? "" : "." + std::to_string(part)) + extension;
    }
    // Passes column names through and turns a null name into an empty one. Only "long_name"
    // changes: it grows to 300 bytes, past the 256-byte limit whose message the failure test
    // expects.
    int GetTranslatedName(std::string& text, const char* name, const char*, int) override
    {
        text = name ? name : "";
        if (text == "long_name")
            text = std::string(300, 'n');
        return 0;
    }
    // Looks the column up by its source name, exactly and in its own case, whatever the table. A
    // column without a pin keeps the driver's normal mapping, so a test may pin just the columns
    // it cares about.
    int GetTableColumnType(std::string& text, const char* tableName, const RSColumnDesc* column) override
    {
        const auto pinned = pins.find(column->Name);
        if (pinned == pins.end())
            return Migrava::GetTableColumnType(text, tableName, column);
        text = pinned->second;
        return 0;
    }
    // When set, every part gets this one path. Like extension, it belongs to one driver, and each
    // Wire builds a new driver, so it is set after Wire.
    std::string fileOverride;
    // The MicroKernel tests change this to ".dat" after each Wire, since a new driver starts again
    // with ".ixf".
    std::string extension = ".ixf";
    std::map<std::string, std::string> pins;
};

// SetUp opens the session, then a test calls Wire before each export whose arguments or pins
// differ. Wire replaces driver, manager and exporter but keeps the session, the log and the
// folder, so the printed text and the files of an earlier export stay until the test clears them.
class ExportIxfBtr : public ExportTest::ExporterFixture<CTestDriver, ::testing::Test>
{
protected:
    // Virtual so that a derived fixture can run the same set-up against another server.
    virtual std::string Dsn() const { return "mv_pg"; }

    void SetUp() override
    {
        // Checked before Open, so nothing is connected or created when the servers are missing.
        // TearDown runs even then and copes with a null exporter and log.
        MV_SKIP_WITHOUT_TEST_DATABASES();
        Open(Dsn(), "mv_ixfbtr_");
    }

    void Wire(std::vector<std::string> arguments, const std::string& ini = "",
              const std::map<std::string, std::string>& pins = {})
    {
        // The pins go in after the driver's parameters are set and before the exporter is created.
        // Capturing them by reference is enough, because WireExporter calls the function before it
        // returns.
        WireExporter(arguments, ini, [&pins](CTestDriver& d) { d.pins = pins; });
    }

    // The parts written for table file "t", in order.
    std::vector<std::string> Parts(const std::string& extension = ".ixf") const
    {
        std::vector<std::string> parts;
        for (int i = 0;; ++i)
        {
            // Repeats the naming of GetOutputDataFileFullName, so the two change together. The
            // search ends at the first missing number: with t.ixf and t.1.ixf present and t.2.ixf
            // absent it returns two paths, and without t.ixf it returns none.
            const auto path =
                m_folder / "out" / ("t" + (i == 0 ? std::string() : "." + std::to_string(i)) + extension);
            if (!std::filesystem::exists(path))
                return parts;
            parts.push_back(path.string());
        }
    }

    // Hands all the parts to the reader in one call and returns its text. Error output is merged
    // in, so a failed assertion that prints the text also shows why the reader stopped.
    std::string ReadIxf(const std::vector<std::string>& parts, int* status)
    {
        // The expected rows hold non-ASCII text, so the reader's output encoding is fixed and does
        // not depend on the locale of the test run.
        std::string command =
            "PYTHONIOENCODING=utf-8 python3 " MV_SOURCE_DIR "/dataprocessor/tests/tools/ixf_reader.py";
        // Large values lie in files of their own, and the reader needs their directory to print
        // the contents after "file:".
        if (driver && driver->get_LobDir() && *driver->get_LobDir())
            command += " --lob-dir '" + std::string(driver->get_LobDir()) + "'";
        for (const std::string& p : parts)
            command += " '" + p + "'";
        return RunText(command + " 2>&1", status);
    }
};

// Shared by the source table and the table loaded back, so that the text of their rows can be
// compared directly.
const char* const kDefinition =
    "(i integer NOT NULL, s smallint, b bigint, d decimal(10,0), f double precision, "
    "c char(6), v varchar(40), dt date, tm time, ts timestamp)";

// A full round trip, once per code page: export in parts, load each part with pgloader, gather the
// rows in a second table and compare that with the source.
TEST_F(ExportIxfBtr, IxfPartsLoadThroughPgloaderWithTheSourcesRows)
{
    if (std::system("command -v pgloader >/dev/null 2>&1") != 0)
        MV_SKIP_MISSING("pgloader is not installed");
    ASSERT_EQ("", connection.Execute("DROP TABLE IF EXISTS mv_ixf_e2e"));
    ASSERT_EQ("", connection.Execute(std::string("CREATE TABLE mv_ixf_e2e ") + kDefinition));
    // The rows probe the edges: the smallest and largest smallint and bigint, years 1 and 9999,
    // microseconds, quotes, commas and a line break inside text, an empty string beside NULLs.
    // Each accented letter used also exists in code page 1252, so both rounds can hold the same
    // rows.
    ASSERT_EQ("",
              connection.Execute(
                  "INSERT INTO mv_ixf_e2e VALUES "
                  "(1, 1, 1, 1, 1.5, 'a', 'plain', '2024-01-02', '03:04:05', '2024-01-02 03:04:05.123456'),"
                  "(2, -32768, -9223372036854775808, -999999999, -2.25e10, 'Zoë,', 'Ångström, \"naïve\"', "
                  "'0001-01-01', '23:59:59', '1999-12-31 23:59:59'),"
                  "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
                  "(4, 32767, 9223372036854775807, 999999999, 0, '', E'two\\nlines; '';'' ok', "
                  "'9999-12-31', '00:00:00', '2000-02-29 12:00:00.5'),"
                  "(5, 0, 0, 0, 1e-300, 'ÿ\"x', 'comma,comma', '2020-06-15', '12:30:00', "
                  "'2020-06-15 12:30:00.000001')"));
    // The connection text in the load files names a user but no password; pgloader inherits it
    // from this variable.
    setenv("PGPASSWORD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    const std::string user = MvTest::EnvText("MV_TEST_USER");
    for (int codePage : {1208, 1252})
    {
        SCOPED_TRACE(codePage);
        ::SetParam(session.Get(), "IXF_SB_CODE_PAGE", &codePage);
        // The part size is small enough to split five rows over several files, which the check on
        // parts.size() confirms.
        Wire({"/D=x", "/TARGET=DB2", "/OF=IXF"}, "[data]\ndatafile_part_size=150\n");
        // The driver may hold a session of its own, which then needs the same code page as the
        // fixture's. The pointer handed out is released here once it has been used.
        if (IMVDBDatabaseSession* own = driver->get_DatabaseSession())
        {
            ::SetParam(own, "IXF_SB_CODE_PAGE", &codePage);
            own->Release();
        }
        ASSERT_EQ(0,
                  Export("mv_ixf_e2e", "select i, s, b, d, f, c, v, dt, tm, ts from mv_ixf_e2e order by i"))
            << log->printed;
        // The text stops before the closing bracket, so whatever the exporter adds after the row
        // count is accepted.
        EXPECT_NE(std::string::npos, log->printed.find("Exporting rows... Ok (5 rows exported"))
            << log->printed;
        const std::vector<std::string> parts = Parts();
        ASSERT_GT(parts.size(), 1u) << log->printed;
        int status = 0;
        const std::string read = ReadIxf(parts, &status);
        ASSERT_EQ(0, status) << read;
        // The header holds a record count of 00012, which is the H record, the T record and ten C
        // records, then the code page in five digits (01208 or 01252) and 01200.
        EXPECT_NE(std::string::npos, read.find("000120" + std::to_string(codePage) + "01200  \n")) << read;

        ASSERT_EQ("", connection.Execute("DROP TABLE IF EXISTS mv_ixf_e2e_in"));
        ASSERT_EQ("", connection.Execute(std::string("CREATE TABLE mv_ixf_e2e_in ") + kDefinition));
        // The load files read timestamps as UTC. With this session in the same zone, a stage
        // column that carries a time zone converts back to the same clock time.
        ASSERT_EQ("", connection.Execute("SET TIME ZONE 'UTC'"));
        // Each part is loaded alone, so each has to be a complete PC/IXF file with its own header
        // and column records.
        for (const std::string& part : parts)
        {
            const std::string load = part + ".load";
            std::ofstream(load) << "LOAD IXF FROM '" << part << "'\n INTO postgresql://" << user
                                << "@127.0.0.1:" << MvTest::EnvText("MV_PG_PORT") << "/" << user
                                << "\n TARGET TABLE public.mv_ixf_e2e_stage\n WITH timezone UTC;\n";
            // The root directory keeps pgloader's working files inside the test's folder, which
            // TearDown removes. Success is judged by the output text, as no exit status is asked
            // for.
            const std::string out =
                RunText("pgloader --root-dir '" + m_folder.string() + "' '" + load + "' 2>&1");
            EXPECT_EQ(std::string::npos, out.find("ERROR")) << out;
            // Columns are matched by position, so the stage has to keep the order of the export
            // query. Were the rows of an earlier part still in the stage, they would be added
            // twice and the count below would differ.
            ASSERT_EQ("", connection.Execute("INSERT INTO mv_ixf_e2e_in SELECT * FROM mv_ixf_e2e_stage"))
                << out;
        }
        // The count comes first because it explains a lost or doubled row more plainly than a
        // hash. The hash covers the text of whole rows in order of i, where NULL and an empty
        // string look different.
        for (const char* query :
             {"SELECT count(*) FROM ", "SELECT md5(string_agg(t::text, '|' ORDER BY i)) FROM "})
        {
            std::string expected, loaded;
            ASSERT_EQ("", connection.QueryValue(query + std::string("mv_ixf_e2e t"), expected));
            ASSERT_EQ("", connection.QueryValue(query + std::string("mv_ixf_e2e_in t"), loaded));
            EXPECT_EQ(expected, loaded) << query;
        }
        // Without this the second round could pass on the first round's leftovers: Parts() would
        // pick up old files, and the search of the log would find the old success line.
        std::filesystem::remove_all(m_folder / "out");
        log->printed.clear();
    }
}

// Pins send each column to a chosen PC/IXF type whatever its PostgreSQL type is. One row of values
// and one of NULLs cover both branches of each writer.
TEST_F(ExportIxfBtr, IxfPinnedTypesReachEveryWriterAndTheReaderReadsThem)
{
    ASSERT_EQ("", connection.Execute("DROP TABLE IF EXISTS mv_ixf_every"));
    ASSERT_EQ("",
              connection.Execute("CREATE TABLE mv_ixf_every (lv text, g varchar(10), vg varchar(20), "
                                 "dec numeric(5,2), fl double precision, u uuid, cl text, bl bytea, x xml)"));
    ASSERT_EQ("",
              connection.Execute("INSERT INTO mv_ixf_every VALUES ('long text', 'äb', '中文', -12.5, 1.5, "
                                 "'0a1b2c3d-0000-1111-2222-333344445555', 'clob value', '\\x0102ff', '<a/>'),"
                                 "(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
    int codePage = 1208;
    ::SetParam(session.Get(), "IXF_SB_CODE_PAGE", &codePage);
    Wire({"/D=x", "/TARGET=DB2", "/OF=IXF"}, "",
         {{"lv", "LONG VARCHAR"},
          {"g", "GRAPHIC(10)"},
          {"vg", "VARGRAPHIC(20)"},
          {"dec", "DECIMAL(5,2)"},
          {"fl", "DOUBLE"},
          {"u", "CHAR(16) FOR BIT DATA"},
          {"cl", "CLOB(1M)"},
          {"bl", "BLOB(1M)"},
          {"x", "XML"}});
    ASSERT_EQ(0,
              Export("mv_ixf_every", "select lv, g, vg, dec, fl, u, cl, bl, x from mv_ixf_every order by lv"))
        << log->printed;
    // An unsupported type costs only its column: the export still returns 0, and nine selected
    // columns become the eight that the T record counts below.
    EXPECT_NE(std::string::npos,
              log->printed.find("\n\tXML data type is not supported by Migrava for PC/IXF."))
        << log->printed;
    int status = 0;
    const std::string read = ReadIxf(Parts(), &status);
    ASSERT_EQ(0, status) << read;
    EXPECT_NE(std::string::npos, read.find("T mv_ixf_every 00008\n")) << read;
    // The GRAPHIC(10) value is padded from two characters to ten, -12.5 gains the second decimal
    // of DECIMAL(5,2), and the uuid's 36 characters become 16 bytes. PostgreSQL sorts NULLs last,
    // so this row comes before the NULL one.
    EXPECT_NE(std::string::npos, read.find("\nR 'long text'|'äb        '|'中文'|-12.50|1.5|"
                                           "x:0a1b2c3d000011112222333344445555|file:"))
        << read;
    // These are the ten bytes of "clob value", read back from its file; the BLOB's three bytes end
    // the row.
    EXPECT_NE(std::string::npos, read.find("=636c6f622076616c7565|file:")) << read;
    EXPECT_NE(std::string::npos, read.find("=0102ff\n")) << read;
    EXPECT_NE(std::string::npos, read.find("\nR NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL\nA 1\n")) << read;
}

TEST_F(ExportIxfBtr, IxfTableOfOnlyUnsupportedColumnsHasHeaderAndTableAndALinePerColumn)
{
    Wire({"/D=x", "/TARGET=DB2", "/OF=IXF"}, "", {{"x", "XML"}, {"r", "ROWID"}});
    // The source returns three rows, yet with no column left to write the export still succeeds.
    ASSERT_EQ(0, Export("mv_unsupported", "select xml '<a/>' as x, 'r1' as r from generate_series(1, 3)"))
        << log->printed;
    for (const char* type : {"XML", "ROWID"})
        EXPECT_NE(std::string::npos, log->printed.find(std::string("\n\t") + type +
                                                       " data type is not supported by Migrava for PC/IXF."))
            << log->printed;
    int status = 0;
    const std::string read = ReadIxf(Parts(), &status);
    ASSERT_EQ(0, status) << read;
    // IXFHHCNT counts the H and T records only; the T record holds no columns and no D record follows.
    EXPECT_NE(std::string::npos, read.find("000020125201200  \nT mv_unsupported 00000\nA 1\n")) << read;
}

TEST_F(ExportIxfBtr, IxfClobFilesHoldTheirTextInTheSingleByteCodePage)
{
    int codePage = 1252;
    ::SetParam(session.Get(), "IXF_SB_CODE_PAGE", &codePage);
    Wire({"/D=x", "/TARGET=DB2", "/OF=IXF"}, "", {{"cl", "CLOB(1M)"}});
    ASSERT_EQ(0, Export("mv_clob", "select v as cl from (values ('Zo\u00eb, na\u00efve'), (NULL)) t(v)"))
        << log->printed;
    int status = 0;
    const std::string read = ReadIxf(Parts(), &status);
    ASSERT_EQ(0, status) << read;
    // The C record names code page 1252, so the file holds "ë" and "ï" as EB and EF.
    EXPECT_NE(std::string::npos, read.find("C cl 920 Y 00267 01252 ")) << read;
    // The ten characters of "Zoë, naïve" take ten bytes here; in UTF-8 they would take twelve. The
    // NULL row names no file.
    EXPECT_NE(std::string::npos, read.find("=5a6feb2c206e61ef7665\nR NULL\n")) << read;
}

// Each failure has to do two things: make the export return a non-zero result, and print a message
// that leads the user to the cause.
TEST_F(ExportIxfBtr, IxfFailuresNameTheColumnAndRowOrTheSystemsText)
{
    int codePage = 1252;
    ::SetParam(session.Get(), "IXF_SB_CODE_PAGE", &codePage);
    struct Case
    {
        const char* query;
        // A fragment of the expected log text, cut short where the rest may vary.
        const char* message;
    } cases[] = {
        {"select d from (values (date '2024-01-01'), (date '10000-01-01')) v(d)",
         // The driver hands year 10000 over as "1000-00-00"; either way the row fails.
         "Column d, row 2: the date \""},
        {"select cast(v as varchar(10)) as v from (values ('abc'), ('a\u0142')) t(v)",
         "Column v, row 2: the character \"\u0142\" (UTF-8 C582) at byte 2 is not in code page 1252"},
        {"select cast(1234.5 as numeric(5,1)) as n", "Column n, row 1:"},
        {"select repeat('x', 40000)::varchar(40000) as v",
         "Column v, row 1: the value of 40000 bytes is longer than the 32767 bytes"},
        {"select v as cl from (values ('Zo\u00eb'), ('a\u0142')) t(v)",
         "Column cl, row 2: the character \"\u0142\" (UTF-8 C582) at byte 2 is not in code page 1252"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.query);
        // One set of pins serves all cases, as only the names in the query matter. DECIMAL(4,1)
        // leaves three digits before the point, so 1234.5 does not fit. The column d has no pin
        // and takes the driver's own type.
        Wire({"/D=x", "/TARGET=DB2", "/OF=IXF"}, "",
             {{"n", "DECIMAL(4,1)"}, {"v", "VARCHAR(40000)"}, {"cl", "CLOB(1M)"}});
        log->printed.clear();
        int status = 0;
        // gtest evaluates the streamed text only when the check fails, so the reader runs only if
        // the export unexpectedly succeeds, and then shows what was written.
        EXPECT_NE(0, Export("mv_fail", c.query)) << ReadIxf(Parts(), &status);
        // In 'ał' the letter a is byte 1, so the offending character starts at byte 2; positions
        // count from one.
        EXPECT_NE(std::string::npos, log->printed.find(c.message)) << log->printed;
        EXPECT_NE(std::string::npos, log->printed.find("Exporting rows... Failed")) << log->printed;
    }
    Wire({"/D=x", "/TARGET=DB2", "/OF=IXF"}, "", {{"c", "INTEGER"}});
    // The parent folder does not exist, so creating the file fails with error 2, no such file or
    // directory. The system's wording after the number is not compared.
    driver->fileOverride = (m_folder / "no-such-folder" / "t.ixf").string();
    log->printed.clear();
    EXPECT_NE(0, Export("mv_fail", "select 1 as c"));
    EXPECT_NE(std::string::npos, log->printed.find("Creating ixf file\nOS Error: 2 - ")) << log->printed;

    // The pin is found by the source name, while the name in the message is the 300-byte one from
    // GetTranslatedName.
    Wire({"/D=x", "/TARGET=DB2", "/OF=IXF"}, "", {{"long_name", "INTEGER"}});
    log->printed.clear();
    EXPECT_NE(0, Export("mv_fail", "select 1 as long_name"));
    EXPECT_NE(std::string::npos,
              log->printed.find("The column name \"" + std::string(300, 'n') + "\" is longer than 256 bytes"))
        << log->printed;
}

TEST_F(ExportIxfBtr, IxfFetchFailureOnTheStreamingSourceFailsTheTable)
{
    // Rows come 10000 at a time: the third block fails on the server.
    session = new CODBCDatabaseSession();
    // The session is replaced before Wire because the manager and the exporter are given its raw
    // pointer there; replacing it later would leave them with the old one.
    session->SetDataSourceName("mv_pg_stream");
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(session->Connect(), 0);
    Wire({"/D=x", "/TARGET=DB2", "/OF=IXF"}, "", {{"q", "INTEGER"}});
    // The divisor is zero at g = 20001, the first row of the third block, so 20000 good rows have
    // already arrived when the fetch fails.
    EXPECT_NE(0, Export("mv_div", "select 1 / (20001 - g) as q from generate_series(1, 30000) g"));
    EXPECT_NE(std::string::npos, log->printed.find("division by zero")) << log->printed.substr(0, 2000);
    EXPECT_NE(std::string::npos, log->printed.find("Exporting rows... Failed"))
        << log->printed.substr(0, 2000);
    // Rows fetched before the error must not make the table look complete.
    EXPECT_EQ(std::string::npos, log->printed.find("Exporting rows... Ok"));
}

TEST_F(ExportIxfBtr, MicroKernelFileHoldsEachRowAndItsLongValues)
{
    ASSERT_EQ("", connection.Execute("DROP TABLE IF EXISTS mv_btr"));
    ASSERT_EQ("", connection.Execute("CREATE TABLE mv_btr (s smallint NOT NULL, n integer, t text)"));
    ASSERT_EQ("", connection.Execute("INSERT INTO mv_btr VALUES (1, 5, '0123456789'), (2, NULL, NULL)"));
    Wire({"/D=x", "/TARGET=Pervasive", "/OF=BTR"});
    // Set before the export, as the exporter asks the driver for the file name while it runs.
    driver->extension = ".dat";
    ASSERT_EQ(0, Export("mv_btr", "select s, n, t from mv_btr order by s")) << log->printed;
    EXPECT_NE(std::string::npos, log->printed.find("Exporting rows... Ok (2 rows exported)")) << log->printed;
    std::string data;
    // The path comes from the exporter itself, so the reader opens the file that was really
    // written.
    exporter->GetDataFileName(data);
    int status = 0;
    const std::string read = RunText(
        "python3 " MV_SOURCE_DIR "/dataprocessor/tests/tools/btr_reader.py '" + data + "' 2>&1", &status);
    // The first record has 2 bytes for s, 1 + 4 for n and its null flag, and 1 + 8 for t's flag,
    // length and offset: 16 in all, and 26 with the ten bytes of text. Numbers are stored low byte
    // first, so 0a000000 is length 10 and 10000000 is offset 16. A NULL sets its flag to 01 and
    // leaves zeros, and the second record stays at 16.
    ASSERT_EQ(0, status) << read << log->printed;
    // SMALLINT NOT NULL, a nullable INTEGER and a nullable long value (length, offset 16) after
    // the 16-byte record; the second row's NULLs.
    EXPECT_EQ("26 0100"
              "0005000000"
              "000a00000010000000"
              "30313233343536373839\n"
              "16 0200"
              "0100000000"
              "010000000000000000\nEND\n",
              read)
        << log->printed;
}

// Runs against MySQL for its unsigned, bit and fractional-second types. The tests of the base
// fixture are not repeated for this one.
class ExportBtrMysql : public ExportIxfBtr
{
protected:
    std::string Dsn() const override { return "mv_mysql"; }

    // Exports a table as a run does: through the session's table object and its columns.
    int ExportTable(const std::string& name)
    {
        // Finds the table through the session's catalogue, so the exporter gets real column
        // information where Export passes a bare test table. The results -100 (table not found)
        // and -101 (columns not read) are also non-zero, so a test that expects a failure has to
        // check the log's message too.
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> tables;
        EXPECT_EQ(0, session->get_Objects(0, "", "%", name.c_str(), tables.GetAddressOf(), 0));
        IMVDBPtr<IMVDBObjectInfo> info;
        if (!tables || tables->get_Next(info.GetAddressOf()) != 0 || !info)
            return -100;
        // A run reads the table's columns before its data.
        IMVDBPtr<IMVDBTableInfo> table;
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> columns;
        // The column list itself is not used afterwards; the call is made for its effect on the
        // table object, which is then exported through info.
        if (info->QueryInterface(IMVDBTableInfo::GetIDI(), table.GetVoidAddressOf()) != 0 ||
            table->get_Objects(17, columns.GetAddressOf()) != 0)
            return -101;
        // All columns in table order, so the expected records below follow the CREATE TABLE
        // statement.
        std::string query = "select * from " + name;
        try
        {
            return exporter->ExportData(info.Get(), true, &query);
        }
        catch (int code)
        {
            // The exporter can raise an int as well as return one; both reach the test as a
            // result.
            return code;
        }
    }
};

TEST_F(ExportBtrMysql, MicroKernelFieldsOfEveryFormatter)
{
    ASSERT_EQ("", connection.Execute("DROP TABLE IF EXISTS mv_btr_all"));
    ASSERT_EQ("",
              connection.Execute(
                  "CREATE TABLE mv_btr_all (ut tinyint unsigned NOT NULL, us smallint unsigned NOT NULL, "
                  "ui int unsigned NOT NULL, ub bigint unsigned NOT NULL, t tinyint NOT NULL, d decimal(5,2) "
                  "NOT NULL, "
                  "ts datetime(3) NOT NULL, ts6 datetime(6) NOT NULL, tm time(2) NOT NULL, dt date NOT NULL, "
                  "b1 bit(1) NOT NULL, b2 bit(1) NOT NULL, b3 bit(1) NOT NULL, r float NOT NULL, "
                  "f double NOT NULL, c char(5) NOT NULL, v varchar(10) NOT NULL)"));
    // The unsigned columns hold their types' maxima, out of range of the signed types.
    ASSERT_EQ("", connection.Execute("INSERT INTO mv_btr_all VALUES (255, 65535, 4294967295, "
                                     "18446744073709551615, "
                                     "-1, -12.34, '2024-03-05 06:07:08.123', '2024-03-05 06:07:08.123456', "
                                     "'13:14:15.50', '2024-02-29', 1, 0, 1, 1.5, -2.25, 'ab', 'xyz')"));
    Wire({"/D=x", "/TARGET=Pervasive", "/OF=BTR"});
    driver->extension = ".dat";
    // Every column is NOT NULL, so the record carries no null flags and the fields follow each
    // other directly.
    ASSERT_EQ(0, ExportTable("mv_btr_all")) << log->printed;
    EXPECT_NE(std::string::npos, log->printed.find("Exporting rows... Ok (1 rows exported)")) << log->printed;
    std::string data;
    exporter->GetDataFileName(data);
    int status = 0;
    // The record length of 77 is the sum of the fields: 1+2+4+8 for the unsigned integers, 1 for
    // t, 4 for d, 8+8 for the timestamps, 4+4 for time and date, 1 for the bits, 8+8 for the
    // floating-point values, 5 for c and 11 for v, whose three letters are filled up with zeros.
    const std::string read = RunText(
        "python3 " MV_SOURCE_DIR "/dataprocessor/tests/tools/btr_reader.py '" + data + "' 2>&1", &status);
    // Some fields worked out: -12.34 is packed as 0001234d with d as the minus sign; 13:14:15.50
    // is stored backwards as 32 (50 hundredths), 0f, 0e, 0d; 1d02e807 is day 29, month 2, year
    // 2024. Bits 1, 0, 1 fill the byte from the lowest, giving 1 + 4 = 5. The timestamps differ by
    // 4560 units of 100 nanoseconds, the .000456 seconds between them.
    ASSERT_EQ(0, status) << read << log->printed;
    // UTINYINT, USMALLINT, UINTEGER and UBIGINT, TINYINT, DECIMAL(5,2) as four bytes, both
    // timestamps as python3 counts them, TIME with its hundredths, DATE, three BIT columns in one
    // byte, MySQL's float as BFLOAT8 (Microsoft's binary form of 1.5), DOUBLE, CHAR and VARCHAR.
    EXPECT_EQ("77 ff"
              "ffff"
              "ffffffff"
              "ffffffffffffffff"
              "ff"
              "0001234d"
              "b092397dda3cdc08"
              "80a4397dda3cdc08"
              "320f0e0d"
              "1d02e807"
              "05"
              "0000000000004081"
              "00000000000002c0"
              "6162202020"
              "78797a0000000000000000\nEND\n",
              read)
        << log->printed;
    // A skipped column would also shorten the record; this check names the reason directly.
    EXPECT_EQ(std::string::npos, log->printed.find("not supported")) << log->printed;
}

// Three exports of one table: values that fit the default signed types, maxima that do not, and
// the same maxima with wider types pinned.
TEST_F(ExportBtrMysql, IxfUnsignedColumnsForDb2KeepTheirValuesOrFailTheTable)
{
    ASSERT_EQ("", connection.Execute("DROP TABLE IF EXISTS mv_ixf_unsigned"));
    ASSERT_EQ("", connection.Execute("CREATE TABLE mv_ixf_unsigned (ut tinyint unsigned NOT NULL, "
                                     "us smallint unsigned, ui int unsigned, ub bigint unsigned, k int)"));
    ASSERT_EQ("", connection.Execute("INSERT INTO mv_ixf_unsigned VALUES (255, 32767, 2147483647, "
                                     "9223372036854775807, 1), (0, NULL, NULL, NULL, 2)"));
    int codePage = 1208;
    ::SetParam(session.Get(), "IXF_SB_CODE_PAGE", &codePage);
    // DB2 has no unsigned types: each maps to the signed type of its width, which holds these rows.
    Wire({"/D=x", "/TARGET=DB2", "/OF=IXF"});
    ASSERT_EQ(0, ExportTable("mv_ixf_unsigned")) << log->printed;
    int status = 0;
    std::string read = ReadIxf(Parts(), &status);
    ASSERT_EQ(0, status) << read;
    // 500, 496 and 492 are DB2's type numbers for SMALLINT, INTEGER and BIGINT. DB2 has no
    // one-byte integer, so ut also becomes SMALLINT and its maximum of 255 fits. N and Y tell
    // whether the column takes NULL.
    EXPECT_NE(std::string::npos, read.find("C ut 500 N ")) << read;
    EXPECT_NE(std::string::npos, read.find("C us 500 Y ")) << read;
    EXPECT_NE(std::string::npos, read.find("C ui 496 Y ")) << read;
    EXPECT_NE(std::string::npos, read.find("C ub 492 Y ")) << read;
    EXPECT_NE(std::string::npos, read.find("\nR 255|32767|2147483647|9223372036854775807|1\n"
                                           "R 0|NULL|NULL|NULL|2\nA 1\n"))
        << read;

    // A maximum above the signed type fails the table, never wraps.
    ASSERT_EQ("", connection.Execute("UPDATE mv_ixf_unsigned SET us = 65535, ui = 4294967295, "
                                     "ub = 18446744073709551615 WHERE k = 2"));
    // The name t.ixf is used again, so the earlier file goes first and cannot be taken for this
    // export's output.
    std::filesystem::remove_all(m_folder / "out");
    Wire({"/D=x", "/TARGET=DB2", "/OF=IXF"});
    log->printed.clear();
    EXPECT_NE(0, ExportTable("mv_ixf_unsigned"));
    // All three changed values are too large, and the message names us, the first of them in
    // column order: 65535 is above SMALLINT's 32767.
    EXPECT_NE(std::string::npos,
              log->printed.find("Column us, row 2: the value 65535 is out of range for SMALLINT"))
        << log->printed;
    EXPECT_NE(std::string::npos, log->printed.find("Exporting rows... Failed")) << log->printed;

    // Wider types pinned by the project carry the maxima.
    std::filesystem::remove_all(m_folder / "out");
    // INTEGER holds 65535 and BIGINT holds 4294967295. The largest unsigned bigint has 20 digits
    // and exceeds BIGINT, hence DECIMAL(20,0).
    Wire({"/D=x", "/TARGET=DB2", "/OF=IXF"}, "",
         {{"us", "INTEGER"}, {"ui", "BIGINT"}, {"ub", "DECIMAL(20,0)"}});
    log->printed.clear();
    ASSERT_EQ(0, ExportTable("mv_ixf_unsigned")) << log->printed;
    read = ReadIxf(Parts(), &status);
    ASSERT_EQ(0, status) << read;
    // The first row reads the same as under the default types, so a wider type changes the storage
    // and not the value.
    EXPECT_NE(std::string::npos, read.find("\nR 255|32767|2147483647|9223372036854775807|1\n"
                                           "R 0|65535|4294967295|18446744073709551615|2\nA 1\n"))
        << read;
}

} // namespace
