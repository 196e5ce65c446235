// PC/IXF files as a real loader reads them: rows of a PostgreSQL table written as split PC/IXF
// files in UTF-8 and in code page 1252 are loaded by pgloader and copied into a table of the
// source's definition, then compared by count and checksum. pgloader cannot load into a table it
// did not create, so each part goes through a table of its own; it also misreads packed decimals
// of odd precision (one digit too many), so the decimal column has an even precision.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CODBCManager.h"
#include "PCIXFDataWritter.h"
#include "PCIXFFile.h"
#include "TestConnection.h"
#include "ExportTestSupport.h"
#include "SkipWhenMissing.h"
#include "TempFolder.h"

namespace
{

using ExportTest::RunText;

const char* const kDefinition =
    "(i integer NOT NULL, s smallint, b bigint, d decimal(10,0), f double precision, "
    "c char(6), v varchar(40), dt date, tm time, ts timestamp)";
const char* const kTypes[] = {"INTEGER", "SMALLINT",    "BIGINT", "DECIMAL(10,0)", "DOUBLE",
                              "CHAR(6)", "VARCHAR(40)", "DATE",   "TIME",          "TIMESTAMP"};
const char* const kNames[] = {"I", "S", "B", "D", "F", "C", "V", "DT", "TM", "TS"};
const uint32_t kSizes[] = {10, 5, 19, 10, 15, 6, 40, 10, 8, 26};

struct Export
{
    int codePage;
    int64_t partSize;
};

class PCIXFPgloader : public ::testing::TestWithParam<Export>
{
};

struct Column
{
    const char* type;
    const char* name;
    uint32_t size;
    bool nullable;
};

// The rows written as PC/IXF files of the columns into dir (split at partSize); their paths.
void WriteIxf(const std::string& dir, const std::string& table, int codePage, int64_t partSize,
              const std::vector<Column>& definition, const std::vector<MvTest::TestRow>& rows,
              std::vector<std::string>& parts)
{
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
    PCIXFContext context(codePage, 1200);
    std::vector<std::unique_ptr<RSColumnDesc>> columns;
    std::vector<std::unique_ptr<PCIXFDataWritter>> owned;
    std::vector<PCIXFDataWritter*> writers;
    for (size_t i = 0; i < definition.size(); ++i)
    {
        columns.push_back(std::make_unique<RSColumnDesc>(static_cast<int>(i + 1)));
        columns.back()->ColumnSize = definition[i].size;
        columns.back()->Nullable = definition[i].nullable ? 1 : 0;
        owned.push_back(CreatePCIXFDataWritter(context, columns.back().get(), static_cast<int>(i + 1),
                                               static_cast<int>(i), definition[i].type, definition[i].name));
        writers.push_back(owned.back().get());
    }
    PCIXFFile file(
        context,
        [&](int part)
        {
            parts.push_back(dir + "/" + table + (part == 0 ? "" : "." + std::to_string(part)) + ".ixf");
            return parts.back();
        },
        partSize);
    std::string error;
    ASSERT_TRUE(file.Start(table, std::tm{}, writers, error)) << error;
    for (const MvTest::TestRow& row : rows)
    {
        for (size_t i = 0; i < definition.size(); ++i)
        {
            RSColumnDesc& c = *columns[i];
            std::free(c.Buffer);
            c.Buffer = nullptr;
            c.RowDone = false;
            c.Indicator = SQL_NULL_DATA;
            if (!row[i])
                continue;
            c.Buffer = reinterpret_cast<unsigned char*>(strdup(row[i]->c_str()));
            c.BufferSize = row[i]->size() + 1;
            c.Indicator = static_cast<SQLLEN>(row[i]->size());
        }
        ASSERT_TRUE(file.WriteRow(error)) << error;
    }
    ASSERT_TRUE(file.Finish(error)) << error;
}

// pgloader loads one file into a table of its own making, stage (dropped first).
void Pgloader(const std::string& dir, const std::string& part, const std::string& stage)
{
    const std::string port = MvTest::EnvText("MV_PG_PORT");
    const std::string user = MvTest::EnvText("MV_TEST_USER");
    setenv("PGPASSWORD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    const std::string load = part + ".load";
    std::ofstream(load) << "LOAD IXF FROM '" << part << "'\n INTO postgresql://" << user
                        << "@127.0.0.1:" << port << "/" << user << "\n TARGET TABLE public." << stage
                        << "\n WITH timezone UTC;\n";
    const std::string log = RunText("pgloader --root-dir '" + dir + "' '" + load + "' 2>&1");
    EXPECT_EQ(std::string::npos, log.find("ERROR")) << log;
}

} // namespace

TEST_P(PCIXFPgloader, SplitFilesLoadWithTheSourceRowsAndChecksum)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    if (std::system("command -v pgloader >/dev/null 2>&1") != 0)
        MV_SKIP_MISSING("pgloader is not installed");
    const Export ex = GetParam();
    MvTest::CTestConnection db;
    ASSERT_EQ("", db.Connect("mv_pg"));
    const std::string tag = std::to_string(ex.codePage) + "_" + std::to_string(ex.partSize);
    const std::string source = "mv_ixf_src_" + tag;
    const std::string target = "mv_ixf_dst_" + tag;
    for (const std::string& t : {source, target})
    {
        ASSERT_EQ("", db.Execute("DROP TABLE IF EXISTS " + t));
        ASSERT_EQ("", db.Execute("CREATE TABLE " + t + " " + kDefinition));
    }
    ASSERT_EQ(
        "",
        db.Execute("INSERT INTO " + source +
                   " VALUES "
                   "(1, 1, 1, 1, 1.5, 'a', 'plain', '2024-01-02', '03:04:05', '2024-01-02 03:04:05.123456'),"
                   "(2, -32768, -9223372036854775808, -999999999, -2.25e10, 'Zoë,', 'Ångström, \"naïve\"', "
                   "'0001-01-01', '23:59:59', '1999-12-31 23:59:59'),"
                   "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
                   "(4, 32767, 9223372036854775807, 999999999, 0, '', E'two\\nlines; '';'' ok', "
                   "'9999-12-31', '00:00:00', '2000-02-29 12:00:00.5'),"
                   "(5, 0, 0, 0, 1e-300, 'ÿ\"x', 'comma,comma', '2020-06-15', '12:30:00', "
                   "'2020-06-15 12:30:00.000001')"));
    std::vector<MvTest::TestRow> rows;
    ASSERT_EQ("",
              db.QueryRows("SELECT i, s, b, d, f, c, v, dt, tm, ts FROM " + source + " ORDER BY i", rows));
    ASSERT_EQ(5u, rows.size());

    // A folder of this process's own: other runs on the machine write the same cases.
    const MvTest::CTempFolder folder("ixf_pgloader_" + tag + ".");
    ASSERT_FALSE(folder.Path().empty());
    const std::string dir = folder.Path().string();
    std::vector<std::string> parts;
    std::vector<Column> table;
    for (size_t i = 0; i < 10; ++i)
        table.push_back({kTypes[i], kNames[i], kSizes[i], i != 0});
    ASSERT_NO_FATAL_FAILURE(WriteIxf(dir, target, ex.codePage, ex.partSize, table, rows, parts));
    if (ex.partSize > 0)
    {
        ASSERT_GT(parts.size(), 1u);
    }

    const std::string stage = "mv_ixf_stage_" + tag;
    ASSERT_EQ("", db.Execute("SET TIME ZONE 'UTC'"));
    for (const std::string& part : parts)
    {
        ASSERT_NO_FATAL_FAILURE(Pgloader(dir, part, stage));
        ASSERT_EQ("", db.Execute("INSERT INTO " + target + " SELECT * FROM " + stage));
    }
    for (const char* query :
         {"SELECT count(*) FROM ", "SELECT md5(string_agg(t::text, '|' ORDER BY i)) FROM "})
    {
        std::string expected, loaded;
        ASSERT_EQ("", db.QueryValue(query + source + " t", expected));
        ASSERT_EQ("", db.QueryValue(query + target + " t", loaded));
        EXPECT_EQ(expected, loaded) << query;
    }
}

// pgloader 3.6.7 reads a packed decimal of odd precision with one digit too many (DECIMAL(5,0)'s 7
// as 70): the file holds the right digits, as DB2's format gives them, and the case records what
// pgloader makes of them.
TEST(PCIXFPgloaderOddPrecision, PgloaderReadsOneDigitTooMany)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    if (std::system("command -v pgloader >/dev/null 2>&1") != 0)
        MV_SKIP_MISSING("pgloader is not installed");
    MvTest::CTestConnection db;
    ASSERT_EQ("", db.Connect("mv_pg"));
    const MvTest::CTempFolder folder("ixf_pgloader_odd.");
    ASSERT_FALSE(folder.Path().empty());
    const std::string dir = folder.Path().string();
    std::vector<std::string> parts;
    const std::vector<MvTest::TestRow> rows = {{"1", "7"}, {"2", "-12345"}, {"3", std::nullopt}};
    ASSERT_NO_FATAL_FAILURE(WriteIxf(dir, "mv_ixf_odd", 1208, 0,
                                     {{"INTEGER", "I", 10, false}, {"DECIMAL(5,0)", "O", 5, true}}, rows,
                                     parts));
    ASSERT_EQ(1u, parts.size());
    // Digits 0 0 7 and the sign nibble C: three bytes for five digits.
    const std::string bytes = RunText("od -An -tx1 -v '" + parts[0] + "' | tr -d ' \n'");
    EXPECT_NE(std::string::npos, bytes.find("00007c")) << bytes;
    ASSERT_NO_FATAL_FAILURE(Pgloader(dir, parts[0], "mv_ixf_stage_odd"));
    std::string loaded;
    ASSERT_EQ("", db.QueryValue("SELECT string_agg(i || ':' || coalesce(o::text, 'NULL'), ',' ORDER BY i) "
                                "FROM mv_ixf_stage_odd",
                                loaded));
    EXPECT_EQ("1:70,2:-123450,3:NULL", loaded);
    EXPECT_EQ("", db.Execute("DROP TABLE mv_ixf_stage_odd"));
    std::system(("rm -rf '" + dir + "'").c_str());
}

INSTANTIATE_TEST_SUITE_P(CodePages, PCIXFPgloader,
                         ::testing::Values(Export{1208, 200}, Export{1252, 300}, Export{1252, 0}),
                         [](const ::testing::TestParamInfo<Export>& info) {
                             return "CodePage" + std::to_string(info.param.codePage) + "Part" +
                                    std::to_string(info.param.partSize);
                         });
