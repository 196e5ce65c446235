// Rows and values as the text writer writes them for targets that cannot run here: a golden table
// of target, format, type and value to bytes, and the text forms of the loaders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

#include "CODBCDatabaseSession.h"
#include "ExportData.h"
#include "MVDataExporter.h"
#include "MVDBOptionAccess.h"
#include "MigravaTestSupport.h"
#include "ScriptedCatalogApi.h"

namespace
{

// Runs the callback against an in-memory sink and returns the bytes it got. The callback's own
// result goes to *result when asked for, so a test can check both; the string is made before the
// sink is destroyed.
std::string Memory(const std::function<int(DataOutputer*)>& write, int* result = nullptr)
{
    std::unique_ptr<DataOutputer> sink(DataOutputer::Factory(DataOutputer::TypeMemory));
    sink->CreateOutputer("", MVOutput::kGenericWrite, 0, nullptr, MVOutput::kCreateAlways, 0, nullptr);
    const int r = write(sink.get());
    if (result)
        *result = r;
    return sink->get_data();
}

TEST(LoaderTextForms, EscapeTheBytesEachLoaderReadsSpecially)
{
    struct Case
    {
        const char* name;
        std::function<int(DataOutputer*, const char*, SQLLEN)> writer;
        std::string in;
        // A NULL is passed as length -1 with a valid pointer, so the writers must go by the
        // length: here an empty string and a NULL differ only in that.
        bool isNull;
        std::string out;
    };
    using E = CExportData;
    // The two lambdas fix the last argument, which doubles the backslash, so that the function
    // fits the three-argument writer type.
    auto oct = [](DataOutputer* o, const char* d, SQLLEN n)
    { return E::WritePostgreByteaOctFormat(o, d, n, false); };
    auto oct2 = [](DataOutputer* o, const char* d, SQLLEN n)
    { return E::WritePostgreByteaOctFormat(o, d, n, true); };
    // In the text form a comma becomes \054 and a backslash is doubled. In the bytea form 0xC8 is
    // 200, octal 310, written after two backslashes, and a single backslash becomes four. Values
    // holding a zero byte are built with an explicit length, since construction from a plain
    // literal would stop at that byte.
    const Case cases[] = {
        {"pg text", E::WritePostgreTextFormat, "a,\\", false, "a\\054\\\\"},
        {"pg text controls", E::WritePostgreTextFormat, std::string("\b\t\n\v\f\r\0x", 8), false,
         "\\b\\t\\n\\v\\f\\r\\\\000x"},
        {"pg text null", E::WritePostgreTextFormat, "", true, "\\N"},
        {"pg bytea", E::WritePostgreTextForByteaFormat, "\xc8 a|,\\\n", false,
         "\\\\310 a\\|\\,\\\\\\\\\\\\012"},
        {"pg bytea null", E::WritePostgreTextForByteaFormat, "", true, "\\N"},
        // The edges of the bytes that stand as they are, and bytes with escapes of their own.
        {"pg bytea edges", E::WritePostgreTextForByteaFormat, std::string("\x1f ~\x7f\x80\xff\0\b\v\f\r", 11),
         false, "\\\\037 ~\\\\177\\\\200\\\\377\\\\000\\\\010\\\\013\\\\014\\\\015"},
        {"pg text high bytes", E::WritePostgreTextFormat, "\x7f\x80\xff\"", false, "\x7f\x80\xff\""},
        {"pg octal", oct, "A\xff", false, "\\101\\377"},
        {"pg octal doubled", oct2, "A", false, "\\\\101"},
        {"sybase asa", E::WriteSybaseASATextFormat, "a\nb\r\tc", false, "\"a\\X0Ab\\X0D\\X09c\""},
        {"sybase asa null", E::WriteSybaseASATextFormat, "", true, "\\N"},
        {"sybase iq", E::WriteSybaseIQTextFormat, "a,\"b", false, "a,\"b"},
        {"access", E::WriteAccessTextFormat, "it's", false, "'it''s'"},
        {"access null", E::WriteAccessTextFormat, "", true, "NULL"},
    };
    for (const Case& c : cases)
    {
        // Starts at -1 so that a result which was not passed on would fail the check. A NULL in
        // these forms also returns 0, unlike the Sybase IQ one below.
        int r = -1;
        const std::string out =
            Memory([&](DataOutputer* o)
                   { return c.writer(o, c.in.data(), c.isNull ? -1 : static_cast<SQLLEN>(c.in.size())); },
                   &r);
        EXPECT_EQ(0, r) << c.name;
        EXPECT_EQ(c.out, out) << c.name;
    }
    // A Sybase IQ NULL writes nothing and tells the caller.
    EXPECT_EQ(1, E::WriteSybaseIQTextFormat(nullptr, nullptr, -1));
}

// Long values are scanned sixteen bytes at a time: every byte value, at the edges of those blocks
// and in dense runs, gets the escape a byte-by-byte reading gives it.
TEST(LoaderTextForms, EveryByteKeepsItsEscapeAnywhereInALongValue)
{
    // Spells out the expected escape of one byte separately from the exporter, so the block-wise
    // code is compared with a plain reading. Bytes from 0x7F up stand as they are in this form.
    auto textEscape = [](unsigned char b) -> std::string
    {
        switch (b)
        {
        case 0:
            return "\\\\000";
        case '\b':
            return "\\b";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\v':
            return "\\v";
        case '\f':
            return "\\f";
        case '\r':
            return "\\r";
        case ',':
            return "\\054";
        case '\\':
            return "\\\\";
        default:
            return std::string(1, static_cast<char>(b));
        }
    };
    // The octal form is prepared for every byte but used only in the default branch: 0x1F gives
    // two backslashes and 037, while the remaining bytes from blank to ~ stand as they are. Two
    // backslashes, three digits and the terminator need six of the eight bytes.
    auto byteaEscape = [](unsigned char b) -> std::string
    {
        char octal[8];
        std::snprintf(octal, sizeof octal, "\\\\%03o", b);
        switch (b)
        {
        case ',':
            return "\\,";
        case '\\':
            return "\\\\\\\\";
        case '|':
            return "\\|";
        default:
            return b < ' ' || b >= 0x7f ? octal : std::string(1, static_cast<char>(b));
        }
    };
    using Append = void (*)(std::string&, const char*, size_t);
    const struct
    {
        const char* name;
        Append append;
        std::function<std::string(unsigned char)> escape;
    } forms[] = {{"text", CExportData::AppendPostgreText, textEscape},
                 {"bytea", CExportData::AppendPostgreBytea, byteaEscape}};
    for (const auto& form : forms)
    {
        // Three rounds of all 256 values make 768 bytes, or forty-eight blocks, in which escapes
        // of different lengths follow closely. The text "kept" already in the output shows that
        // the functions append and do not overwrite.
        std::string dense;
        std::string denseWanted;
        for (int round = 0; round < 3; ++round)
            for (int b = 0; b < 256; ++b)
            {
                dense += static_cast<char>(b);
                denseWanted += form.escape(static_cast<unsigned char>(b));
            }
        std::string out = "kept";
        form.append(out, dense.data(), dense.size());
        EXPECT_EQ("kept" + denseWanted, out) << form.name;
        // A value of 48 bytes is three blocks. The positions cover the first and last byte of each
        // block, 0, 15, 16, 31, 32 and 47, along with some neighbours and one inside. With a
        // single special byte among letters, any lost, doubled or shifted byte shows at once.
        for (int b = 0; b < 256; ++b)
            for (size_t at : {0, 1, 14, 15, 16, 17, 31, 32, 40, 47})
            {
                std::string value(48, 'a');
                value[at] = static_cast<char>(b);
                const std::string wanted = std::string(at, 'a') + form.escape(static_cast<unsigned char>(b)) +
                                           std::string(47 - at, 'a');
                out.clear();
                form.append(out, value.data(), value.size());
                ASSERT_EQ(wanted, out) << form.name << " byte " << b << " at " << at;
            }
    }
}

TEST(LoaderTextForms, AnAccessPictureLosesItsOleHeader)
{
    // The header is 10 bytes, the 12 of the marker and 32 more, so the data pointer must move on
    // by 54 of the 60 bytes and leave the 6 of "BMrest".
    std::string value = std::string(10, 'x') + "aint.Picture" + std::string(32, 'p') + "BMrest";
    const char* data = value.data();
    SQLLEN length = static_cast<SQLLEN>(value.size());
    bool picture = false;
    CExportData::SkipOlePictureHeader(data, length, picture);
    EXPECT_TRUE(picture);
    EXPECT_EQ("BMrest", std::string(data, static_cast<size_t>(length)));
    std::string plain = "no picture here";
    data = plain.data();
    length = static_cast<SQLLEN>(plain.size());
    // The flag is still true from the first call, so the function has to set it to false itself,
    // and it must leave the data pointer where it was.
    CExportData::SkipOlePictureHeader(data, length, picture);
    EXPECT_FALSE(picture);
    EXPECT_EQ(plain.data(), data);
}

TEST(ConvertRows, ConflictFileNamePutsDelBeforeTheExtension)
{
    // Only a dot in the last part of the path begins an extension: the one in "/x.d/" is passed
    // over and the suffix goes to the end.
    EXPECT_EQ("/x/ORDERS_del.txt", CConvertRows::ConflictFileName("/x/ORDERS.txt"));
    EXPECT_EQ("/x.d/ORDERS_del", CConvertRows::ConflictFileName("/x.d/ORDERS"));
    EXPECT_EQ("t_del", CConvertRows::ConflictFileName("t"));
    EXPECT_FALSE(CConvertRows::UnknownIssueP("[x] Invalid datetime format: 7"));
    EXPECT_TRUE(CConvertRows::UnknownIssueP("division by zero"));
}

// One value of a row as the writer writes it for a target.
class RowTextTest : public MvMigravaTest::DriverTest
{
public:
    // One source value together with the description of its column. The defaults let a case give
    // just the members it needs.
    struct Value
    {
        int sqlType;
        // An empty optional is SQL NULL, while an empty string is a value of length 0; MySQL, for
        // one, gets the two written differently.
        std::optional<std::string> text;
        int bufferLength = 40;
        std::vector<RSTargetTrait> traits = {};
        uint32_t columnSize = 0;
        std::string sourceType = {};
        // The column object's "DataCorelation" rows (none when empty).
        std::string correlation = {};
        // SpatialRow sets 5 on the first descriptor of a spatial value; the skipped descriptors
        // after it then supply the parts that are written in its place.
        int sourceKind = 0;
        bool skipped = false;
        std::string name = {};
    };

protected:
    // The row's bytes; the source product is given by its DBMS id (36 none).
    std::string Row(const std::vector<std::string>& args, const std::vector<Value>& values, int format,
                    int sourceDbms = 36, int* overflow = nullptr)
    {
        return Rows(args, {values}, format, sourceDbms, overflow);
    }

    // The bytes of several rows of the same columns (types and traits from the first row); with
    // failed, the result of the first row that fails ends the conversion.
    std::string Rows(const std::vector<std::string>& args, const std::vector<std::vector<Value>>& rows,
                     int format, int sourceDbms = 36, int* overflow = nullptr, int* failed = nullptr)
    {
        // The data file goes to the test's own folder: tests running side by side would otherwise
        // share (and lock) one file in the working directory.
        std::vector<std::string> withDir = args;
        withDir.push_back("/DIR=" + m_folder.string());
        EXPECT_EQ(0, Read(withDir));
        IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
        DB_VERSION_INFO source;
        source.primary.DbmsType = sourceDbms;
        // The session is connected only where a test supplied a scripted back-end; other rows are
        // converted from their buffers alone. The version is set after Connect, so the test's
        // source id is the one in force when the manager is made.
        if (m_api)
        {
            auto api = m_api;
            session->SetApiFactoryForTests([api](const std::string&) { return api; });
            session->SetDataSourceName("scripted");
            EXPECT_EQ(0, session->Connect());
        }
        session->set_DbmsVersion(&source);
        CODBCManager manager(session.Get(), Driver().get_TargetDbms(), SQL_C_CHAR, false);
        // These vectors own the memory the descriptors point to. Growing the outer vector moves
        // the inner ones but keeps their storage, so pointers already handed out stay good.
        std::vector<std::vector<unsigned char>> buffers;
        int n = 1;
        for (const Value& v : rows.front())
        {
            manager.Columns.emplace_back(n);
            RSColumnDesc& c = manager.Columns.back();
            std::snprintf(c.Name, sizeof c.Name, "%s",
                          v.name.empty() ? ("c" + std::to_string(n)).c_str() : v.name.c_str());
            // Room for the column's longest value in any row.
            size_t room = 256;
            // The same buffer serves the column in every row, so it takes the longest value plus
            // one byte and is never under 256. Rows with fewer values than the first are passed
            // over.
            for (const std::vector<Value>& row : rows)
                if (static_cast<size_t>(n - 1) < row.size() && row[n - 1].text)
                    room = std::max(room, row[n - 1].text->size() + 1);
            ++n;
            buffers.emplace_back(room, 0);
            c.Buffer = buffers.back().data();
            c.BufferSize = buffers.back().size();
            c.SqlType = static_cast<int16_t>(v.sqlType);
            c.BufferLength = v.bufferLength;
            c.ColumnSize = v.columnSize;
            c.SourceKind = v.sourceKind;
            c.Skipped = v.skipped;
            std::snprintf(c.SourceTypeText, sizeof c.SourceTypeText, "%s", v.sourceType.c_str());
            std::memset(c.TargetTraits, 0, sizeof c.TargetTraits);
            for (RSTargetTrait t : v.traits)
                c.SetTrait(t, true);
            if (!v.correlation.empty())
            {
                // Two references exist after QueryInterface: this pointer drops its own at the end
                // of the block, and the other goes to the descriptor.
                IMVDBPtr<IMVDBObjectInfo> object;
                EXPECT_EQ(0, session->create_new_object(object.GetAddressOf(), 17));
                IMVDBColumnInfo* column = nullptr;
                EXPECT_EQ(
                    0, object->QueryInterface(IMVDBColumnInfo::GetIDI(), reinterpret_cast<void**>(&column)));
                ::SetOption<std::string>(column, "DataCorelation", &v.correlation);
                c.ColumnInfo = column; // the descriptor releases it
            }
        }
        MVDataExporter* exporter = new MVDataExporter();
        exporter->AddRef();
        exporter->set_ODBCManager(&manager);
        exporter->set_Migrava(&Driver());
        if (m_geometryType >= 0)
            exporter->set_GeometryType(m_geometryType);
        std::string out;
        {
            // The inner block ends the writer before the exporter it uses is released. The
            // target's delimiters are applied before InitExport and before ConvertRow, which is
            // handed the driver's delimiters for every row.
            CConvertRows writer(&Driver(), exporter);
            writer.ApplyTargetDelimiters();
            EXPECT_EQ(0, writer.InitExport());
            // Collected after the last column was added, so the pointers cannot be left behind by
            // growth of the column list.
            std::vector<RSColumnDesc*> list;
            for (RSColumnDesc& c : manager.Columns)
                list.push_back(&c);
            out = Memory(
                [&](DataOutputer* o)
                {
                    for (const std::vector<Value>& row : rows)
                    {
                        for (size_t k = 0; k < row.size() && k < manager.Columns.size(); ++k)
                        {
                            RSColumnDesc& c = manager.Columns[k];
                            // The descriptors are used again for each row, so the done flag and
                            // the indicator must be set anew. For a NULL the buffer keeps the
                            // bytes of the row before, and only the indicator tells the writer to
                            // ignore them.
                            c.RowDone = false;
                            c.Indicator =
                                row[k].text ? static_cast<SQLLEN>(row[k].text->size()) : SQL_NULL_DATA;
                            if (row[k].text)
                                std::memcpy(c.Buffer, row[k].text->data(), row[k].text->size());
                        }
                        const int r = writer.ConvertRow(list, format, Driver().get_ExportDelimiters(), o);
                        // A failing row leaves before FlushBuffer, so whatever the writer still
                        // holds is not flushed here and the returned bytes may lack earlier rows.
                        if (r != 0)
                        {
                            if (failed)
                                *failed = r;
                            return r;
                        }
                    }
                    // The writer gathers output in a buffer of its own; without this call the end
                    // of the rows could be missing from the sink.
                    return writer.FlushBuffer(o);
                });
            if (overflow)
                *overflow = writer.RowsExported();
            if (m_after)
                m_after(writer, list);
        }
        exporter->Release();
        // The buffers belong to the local vectors, which are destroyed before the manager, so the
        // descriptors must not keep pointers to them.
        for (RSColumnDesc& c : manager.Columns)
            c.Buffer = nullptr;
        return out;
    }

    // A scripted back-end for the statements the writer runs itself (the spatial streams).
    std::shared_ptr<ReaderTest::CScriptedCatalogApi> m_api;
    // The geometry type the spatial check found (-1: left as the exporter has it).
    int m_geometryType = -1;
    // Runs on the writer after the rows (none when empty).
    std::function<void(CConvertRows&, std::vector<RSColumnDesc*>&)> m_after;
};

// The correlated "b" becomes "x,y" and is enclosed because the new value holds the delimiter; "c"
// has no matching row and stays. The integer 42 is padded with zeros into a uniqueidentifier,
// while forty digits, too many for one, pass unchanged. The expected bit bytes include a zero, so
// that string is built with its length of 4.
TEST_F(RowTextTest, GoldenValuesPerTarget)
{
    using V = Value;
    const auto ts = MVTrait::kTargetTimestamp;
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        // 0 is the delimited form, 1 fixed width, 4 INSERT values and 5 XML; the loop below
        // derives the /OF option from it.
        int format;
        std::vector<Value> values;
        // INSERT rows begin with the values and end with the closing bracket; the opening of the
        // statement is not part of a row.
        std::string out;
        int source = 36;
    };
    // Some results depend on sizes. The DB2 timestamp is padded to its width of 26: 10 for the
    // date, 1, 8 for the time, 1 and six zeros. Two binary bytes need four digits, which are
    // written for column size 5 but not for 4, where the bytes stay raw. An interval of 36:00
    // hours is 1.5 days, while a year-to-month one is left alone. For MySQL a bare NULL means
    // null, so the text null is enclosed in any letter case, but nullx is not.
    const std::vector<Case> cases = {
        {"oracle leading blank and quote",
         {"/TARGET=Oracle"},
         0,
         {V{SQL_VARCHAR, std::string(" a\"b")}, V{SQL_VARCHAR, std::nullopt},
          V{SQL_INTEGER, std::string("7")}},
         "\" a\"\"b\",,7\n"},
        {"oracle value starting with a line feed",
         {"/TARGET=Oracle"},
         0,
         {V{SQL_VARCHAR, std::string("\nx")}},
         "\"<<MIGRAVA_ESC_LDEL>>\nx\"\n"},
        {"sql server empty varchar and char",
         {"/TARGET=MSSQL"},
         0,
         {V{SQL_VARCHAR, std::string("")}, V{SQL_CHAR, std::string("   ")}},
         " , \n"},
        {"mysql null, null text and empty",
         {"/TARGET=MySQL"},
         0,
         {V{SQL_VARCHAR, std::nullopt}, V{SQL_VARCHAR, std::string("null")}, V{SQL_VARCHAR, std::string("")},
          V{SQL_VARCHAR, std::string("a\"b")}, V{SQL_VARCHAR, std::string("NuLL")},
          V{SQL_VARCHAR, std::string("nullx")}, V{SQL_VARCHAR, std::string("nul")}},
         "NULL,\"null\",\"\",\"a\"\"b\",\"NuLL\",nullx,nul\n"},
        {"mysql bit bytes from a mysql source",
         {"/TARGET=MySQL"},
         0,
         {V{SQL_BIT, std::string("1"), 2, {MVTrait::kTargetBit}},
          V{SQL_BIT, std::string("0"), 2, {MVTrait::kTargetBit}}},
         std::string("\x01,\x00\n", 4),
         4},
        {"postgresql zero dates",
         {"/TARGET=PostgreSQL"},
         0,
         {V{91, std::string("0000-00-00")},
          V{93, std::string("0000-00-00 00:00:00"), 40, {RS_TRAIT_WANT_FRACTION}}},
         "0001-01-01,\"0001-01-01 00:00:00\"\n"},
        {"db2 timestamp padded",
         {"/TARGET=DB2"},
         0,
         {V{93, std::string("2011-03-04 15:07:08"), 26, {RS_TRAIT_WANT_FRACTION}}},
         "\"2011-03-04-15.07.08.000000\"\n"},
        {"db2 zero date parts", {"/TARGET=DB2"}, 0, {V{91, std::string("0000-00-00")}}, "0001-01-01\n"},
        {"timestamp cut to seconds",
         {"/TARGET=PostgreSQL"},
         0,
         {V{93, std::string("2011-03-04 15:07:08.125")}},
         "\"2011-03-04 15:07:08\"\n"},
        {"hp nonstop dates",
         {"/TARGET=HPNonStop"},
         0,
         {V{93, std::string("2011-03-04 15:07:08"), 40, {ts}}},
         "'04/03/11 15:07:08'\n"},
        {"sybase asa char controls",
         {"/TARGET=Sybase", "/TPROD=SybaseASA"},
         0,
         {V{SQL_CHAR, std::string("a\tb")}},
         "\"a\\X09b\"\n"},
        {"oracle 24:00", {"/TARGET=Oracle"}, 0, {V{92, std::string("24:00:00")}}, "00:00:00\n"},
        {"fix pads to the width",
         {"/TARGET=Oracle"},
         1,
         {V{SQL_VARCHAR, std::string("ab"), 4}, V{SQL_INTEGER, std::nullopt, 3}},
         "ab     \n"},
        {"xml names and escapes, a NULL's element left out, a carriage return as a reference",
         {"/TARGET=PostgreSQL"},
         5,
         {V{SQL_VARCHAR, std::string("x & <y>")}, V{SQL_VARCHAR, std::nullopt},
          V{SQL_VARCHAR, std::string("")}, V{SQL_VARCHAR, std::string("a\r\nb")}},
         "<?xml version=\"1.0\"?>\r\n<rowset>\r\n  <row num=\"1\">\r\n    <c1>x &amp; &lt;y&gt;</c1>\r\n"
         "    <c3></c3>\r\n    <c4>a&#13;\nb</c4>\r\n  </row>\r\n\n"},
        {"firebird integer to a sql server uniqueidentifier",
         {"/TARGET=MSSQL"},
         0,
         {V{SQL_INTEGER, std::string("42"), 40, {RS_TRAIT_GUID_TEXT}},
          V{SQL_INTEGER, std::string(40, '9'), 40, {RS_TRAIT_GUID_TEXT}}},
         "00000000-0000-0000-0000-000000000042," + std::string(40, '9') + "\n",
         29},
        {"sql server uuid as raw bytes for mysql, never enclosed",
         {"/TARGET=MySQL"},
         0,
         {V{SQL_GUID, std::string("41424344-4546-4748-2C4A-4B4C4D4E4F50"), 40, {RS_TRAIT_KEEP_CTYPE}}},
         "\"ABCDEFGH,JKLMNOP\"\n",
         2},
        {"binary bound as hexadecimal digits where they fit",
         {"/TARGET=PostgreSQL"},
         0,
         {V{SQL_BINARY, std::string("\x01\xab", 2), 40, {RS_TRAIT_BIND_BINARY}, 5},
          V{SQL_BINARY, std::string("AB", 2), 40, {RS_TRAIT_BIND_BINARY}, 4}},
         "01AB,AB\n"},
        {"informix intervals in days for oracle",
         {"/TARGET=Oracle"},
         0,
         {V{110, std::string("1 12:00:00"), 40, {}, 0, "interval day(2) to second"},
          V{110, std::string("36:00"), 40, {}, 0, "INTERVAL HOUR(3) TO MINUTE"},
          V{110, std::string("7"), 40, {}, 0, "INTERVAL YEAR(2) TO MONTH"}},
         "1.5000000000,1.5000000000,7\n",
         6},
        {"values standing for their parent's take the parent's values",
         {"/TARGET=PostgreSQL"},
         0,
         {V{SQL_VARCHAR,
            std::string("b"),
            40,
            {},
            0,
            "",
            "<Row cur=\"a\" ref=\"1\"/><Row cur=\"b\" ref=\"x,y\"/>"},
          V{SQL_VARCHAR, std::string("c"), 40, {}, 0, "", "<Row cur=\"a\" ref=\"1\"/>"},
          V{SQL_VARCHAR, std::string("a")}},
         "\"x,y\",c,a\n"},
        {"access insert: a NULL varbinary(max) is NULL once",
         {"/TARGET=Access"},
         4,
         {V{SQL_VARBINARY, std::nullopt, 40, {MVTrait::kTargetVarbinaryMax}},
          V{SQL_INTEGER, std::string("1")}},
         "NULL,1);\n"},
        {"oracle insert dates through TO_DATE",
         {"/TARGET=Oracle"},
         4,
         {V{SQL_TYPE_DATE, std::string("2011-03-04")},
          V{SQL_TYPE_TIMESTAMP, std::string("2011-03-04 15:07:08")}, V{SQL_VARCHAR, std::string("x")}},
         "TO_DATE('2011-03-04','YYYY-MM-DD'),TO_DATE('2011-03-04 15:07:08','YYYY-MM-DD HH24:MI:SS'),'x');\n"},
        {"insert quotes and NULL",
         {"/TARGET=PostgreSQL"},
         4,
         {V{SQL_VARCHAR, std::string("it's")}, V{SQL_INTEGER, std::nullopt}},
         "'it''s',NULL);\n"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> args = {"/D=x", "/OF=" + std::string(c.format == 1   ? "FIX"
                                                                      : c.format == 5 ? "XML"
                                                                      : c.format == 4 ? "INS"
                                                                                      : "CSV")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The source id goes to two places, the driver's version info here and the session's
        // through Row, so that both name the same product.
        if (c.source != 36)
            Read(args), Driver().get_SourceDBVersionInfo()->primary.DbmsType = c.source;
        std::string out = Row(args, c.values, c.format, c.source);
        EXPECT_EQ(c.out, out) << c.name;
    }
}

// A row moved to the PostgreSQL side file, in the COPY text form: NULL, trailing blanks, zero dates
// and cut timestamps as the data file would have them, every value escaped, and a value whose text
// form is longer than the row buffer whole.
TEST_F(RowTextTest, SideFileRowsTakeThePostgreSqlTextForm)
{
    using V = Value;
    // Two characters that grow when escaped stand in the middle of 400002 bytes. The comma takes
    // four bytes and the backslash two, so 400006 have to come out with nothing cut.
    const std::string big = std::string(200000, 'x') + ",\\" + std::string(200000, 'y');
    const std::string bigOut = std::string(200000, 'x') + "\\054\\\\" + std::string(200000, 'y');
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        std::vector<Value> values;
        std::string out;
        int source = 36;
        std::string ini = {};
    };
    // Trailing blanks depend on type, format and source. A char of blanks becomes empty in CSV but
    // keeps one blank in TAB. A varchar is cut when no source product is given and kept for
    // sources 7 and 2; for 2 the ini can ask for the cut, which spares a value beginning with a
    // blank. Timestamps are not enclosed here, unlike in the data file.
    const std::vector<Case> cases = {
        {"escapes, NULL and empty",
         {"/OF=CSV"},
         {V{SQL_VARCHAR, std::string("a,b\\c\td\r\ne")}, V{SQL_INTEGER, std::nullopt},
          V{SQL_VARCHAR, std::string("")}, V{SQL_INTEGER, std::string("42")}},
         "a\\054b\\\\c\\td\\r\\ne,\\N,,42\n"},
        {"trailing blanks of char and varchar, zero dates, a timestamp cut to seconds",
         {"/OF=CSV"},
         {V{SQL_CHAR, std::string("ab  ")}, V{SQL_CHAR, std::string("   ")},
          V{SQL_VARCHAR, std::string(" x  ")}, V{91, std::string("0000-00-00")},
          V{93, std::string("0000-00-00 00:00:00")}, V{93, std::string("2011-03-04 15:07:08.125")},
          V{93, std::string("2011-03-04 15:07:08.125"), 40, {RS_TRAIT_WANT_FRACTION}}},
         "ab,, x,0001-01-01,0001-01-01 00:00:00,2011-03-04 15:07:08,2011-03-04 15:07:08.125\n"},
        {"tab keeps one blank of a char",
         {"/OF=TAB"},
         {V{SQL_CHAR, std::string("   ")}, V{SQL_CHAR, std::string("a ")}},
         " \ta\n"},
        {"sql server varchar cut where asked, unless it begins with a blank",
         {"/OF=CSV"},
         {V{SQL_VARCHAR, std::string(" x  ")}, V{SQL_VARCHAR, std::string("y  ")}},
         " x  ,y\n",
         2,
         "[data]\nremove_trail_spaces_varchar=Yes\n"},
        {"sql server varchar keeps trailing blanks by default",
         {"/OF=CSV"},
         {V{SQL_VARCHAR, std::string("y  ")}},
         "y  \n",
         2},
        {"postgresql varchar keeps trailing blanks",
         {"/OF=CSV"},
         {V{SQL_VARCHAR, std::string("y  ")}},
         "y  \n",
         7},
        {"a value longer than the row buffer",
         {"/OF=CSV"},
         {V{SQL_VARCHAR, big}, V{SQL_INTEGER, std::string("1")}},
         bigOut + ",1\n"},
        {"a binary column bound as digits",
         {"/OF=CSV"},
         {V{SQL_BINARY, std::string("\x01\xab", 2), 40, {RS_TRAIT_BIND_BINARY}, 5},
          V{SQL_VARCHAR, std::string("a,b")}},
         "01AB,a\\054b\n"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> args = {"/D=x", "/TARGET=PostgreSQL"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Written for every case, even with empty text, so that a setting from an earlier case
        // does not carry over into the next Read.
        WriteIni(c.ini);
        if (c.source != 36)
            Read(args), Driver().get_SourceDBVersionInfo()->primary.DbmsType = c.source;
        EXPECT_EQ(c.out, Row(args, c.values, MVFormat::kConflictRow, c.source)) << c.name;
    }
}

TEST_F(RowTextTest, NonStopTargetsGetTheImportFormatFileOfTheirColumns)
{
    std::string path;
    // Rows calls this while the writer is still alive. The path is captured by reference and read
    // after Rows returns.
    m_after = [&](CConvertRows& writer, std::vector<RSColumnDesc*>& columns)
    {
        EXPECT_EQ(0, writer.WriteImportFormatFile(columns));
        path = (m_folder / (Driver().GetOutputFileBaseName() + ".for")).string();
    };
    // This column takes the second place, so it has to be absent from both the row and the COL
    // lines, which go from c1 to c3.
    Value skipped{SQL_VARCHAR, std::string("s")};
    skipped.skipped = true;
    // The row has to fit the format file: day, month and two-digit year match DMY and
    // FourDigitYear=N, the bar is the field delimiter, and the quote inside the value is doubled
    // because it is the qualifier.
    EXPECT_EQ(
        "'07/05/24 10:11:12'|'a''b'\n",
        Rows({"/D=x", "/OF=CSV", "/TARGET=HPNonStop"},
             {{Value{SQL_TYPE_TIMESTAMP, std::string("2024-05-07 10:11:12"), 40, {MVTrait::kTargetTimestamp}},
               skipped, Value{SQL_VARCHAR, std::string("a'b")}}},
             0));
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("[DATE FORMAT]\r\nDateOrder=DMY\r\nDateDelimiter=/\r\nTimeDelimiter=:\r\nFourDigitYear=N\r\n"
              "DecimalSymbol=.\r\nNormalizeDate=Y\r\n\r\n[COLUMN FORMAT]\r\nCOL=c1\r\nCOL=c3\r\n\r\n"
              "[DELIMITED FORMAT]\r\nFieldDelimiter=|\r\nRowDelimiter=\\n\r\nQualifier='\r\n",
              text)
        << path;
}

TEST_F(RowTextTest, FixWithoutRoomForTheSignCutsAndCountsTheNumber)
{
    // Without room for the sign the field of 6 shrinks to 5, so "-12345" is cut to "-1234" and the
    // rows after it are still written.
    WriteIni("[data]\nfix_space_for_sign=NO\n");
    // A NULL gets the same narrower field, so the next column stays in place.
    EXPECT_EQ("-1234x\n     y\n",
              Rows({"/D=x", "/OF=FIX", "/TARGET=Oracle"},
                   {{Value{SQL_SMALLINT, std::string("-12345"), 6}, Value{SQL_VARCHAR, std::string("x"), 1}},
                    {Value{SQL_SMALLINT, std::nullopt, 6}, Value{SQL_VARCHAR, std::string("y"), 1}}},
                   1));
}

// Oracle timestamps going to a MySQL BIGINT count milliseconds since 1970 in UTC.
TEST_F(RowTextTest, TimestampToBigintIsTheSameInEveryTimeZone)
{
    const char* old = std::getenv("TZ");
    // Copied at once, because setenv may invalidate the pointer getenv gave; afterwards the
    // pointer only tells whether the variable was set.
    const std::string saved = old ? old : "";
    std::vector<std::string> outs;
    // Tokyo is nine hours ahead of UTC, so a conversion through local time would make the second
    // output differ by 32400000 milliseconds.
    for (const char* zone : {"UTC", "Asia/Tokyo"})
    {
        setenv("TZ", zone, 1);
        tzset();
        outs.push_back(
            Row({"/D=x", "/OF=CSV", "/TARGET=MySQL"},
                {Value{93, std::string("1970-01-02 00:00:01.5"), 40, {MVTrait::kTimestampToBigint}}}, 0, 1));
    }
    // A variable that was not set is removed rather than set to an empty string, so later tests in
    // the process find the zone as it was.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ("\"86401005\"\n", outs[0]);
    EXPECT_EQ(outs[0], outs[1]);
}

// An Oracle spatial value: its first descriptor and six skipped parts (type, SRID, X, Y, Z, the
// element and ordinate counts) between an integer and a text column.
std::vector<RowTextTest::Value> SpatialRow(const char* id, std::vector<std::optional<std::string>> parts,
                                           const char* name)
{
    std::vector<RowTextTest::Value> row = {{SQL_INTEGER, std::string(id)}};
    for (size_t k = 0; k < parts.size(); ++k)
    {
        // Only the first descriptor counts as a column of its own; the parts after it are skipped
        // and written through it. The name G also turns up in the statements of the streams, as
        // c."G".
        RowTextTest::Value v{SQL_VARCHAR, parts[k]};
        v.sourceKind = k == 0 ? 5 : 0;
        v.skipped = k > 0;
        v.name = k == 0 ? "G" : "G.P" + std::to_string(k);
        row.push_back(v);
    }
    row.push_back({SQL_VARCHAR, std::string(name)});
    return row;
}

TEST_F(RowTextTest, SpatialValuesBecomeScalarsAndTheElementAndOrdinateArrays)
{
    const auto none = std::nullopt;
    using S = std::string;
    struct Case
    {
        const char* name;
        const char* target;
        int geometryType;
        std::vector<std::vector<Value>> rows;
        std::string out;
        size_t statements;
    };
    // In the first case row 7 uses up both streams, and row 8, with counts of 0, takes nothing and
    // leaves two bare slashes. Two statements for two rows show that each stream is opened once
    // and not per row.
    const std::vector<Case> cases = {
        // Mixed types: five scalars, then the streams, read on from row to row, each ending in "/".
        {"oracle, mixed",
         "/TARGET=Oracle",
         0,
         {SpatialRow("7", {S("2002"), S("8307"), none, none, none, S("3"), S("4")}, "a"),
          SpatialRow("8", {S("2001"), S("8307"), S("1.5"), S("2.5"), none, S("0"), S("0")}, "b")},
         "7,2002,8307,,,,1,2,1/10,20,30.5,40/a\n8,2001,8307,1.5,2.5,,//b\n",
         2},
        // Lines only: type and SRID; other targets separate the parts with "|".
        {"mysql, lines",
         "/TARGET=MySQL",
         2,
         {SpatialRow("7", {S("2002"), none, none, none, none, S("3"), S("4")}, "a")},
         "7,2002||1|2|1/10|20|30.5|40/a\n",
         2},
        // Points: the five scalars and the column delimiter; no stream is opened.
        {"mysql, points",
         "/TARGET=MySQL",
         1,
         {SpatialRow("7", {S("2001"), S("8307"), S("1.5"), S("2.5"), none, S("0"), S("0")}, "a")},
         "7,2001|8307|1.5|2.5|,a\n",
         0},
    };
    for (const Case& c : cases)
    {
        m_api = std::make_shared<ReaderTest::CScriptedCatalogApi>();
        // The script holds two results in the order the statements are run: three element numbers,
        // then four ordinates. The counts in the row, 3 and 4, say how many to take from each.
        m_api->script = {{{"1"}, {"2"}, {"1"}}, {{"10"}, {"20"}, {"30.5"}, {"40"}}};
        m_geometryType = c.geometryType;
        // Rows writes this only on failure, so 0 afterwards means that each row succeeded.
        int failed = 0;
        EXPECT_EQ(c.out, Rows({"/D=x", "/OF=CSV", c.target}, c.rows, 0, 1, nullptr, &failed)) << c.name;
        EXPECT_EQ(0, failed) << c.name;
        // Stops the test here on a mismatch, as the checks below index the list.
        ASSERT_EQ(c.statements, m_api->executed.size()) << c.name;
        if (c.statements == 2)
        {
            EXPECT_NE(std::string::npos, m_api->executed[0].find("TABLE(c.\"G\".sdo_elem_info)")) << c.name;
            EXPECT_NE(std::string::npos, m_api->executed[1].find("TABLE(c.\"G\".sdo_ordinates)")) << c.name;
        }
    }
}

TEST_F(RowTextTest, ASpatialStreamShorterThanItsCountFailsTheRow)
{
    const auto none = std::nullopt;
    using S = std::string;
    m_geometryType = 0;
    // The first set asks for 5 ordinates where the script has 4, and the second has a NULL count.
    // Both must end the row with -1, so that no incomplete array passes as a finished value.
    for (const auto& parts : std::vector<std::vector<std::optional<std::string>>>{
             {S("2002"), S("8307"), none, none, none, S("3"), S("5")}, // one ordinate short
             {S("2002"), S("8307"), none, none, none, S("3"), none}})  // no ordinate count
    {
        m_api = std::make_shared<ReaderTest::CScriptedCatalogApi>();
        m_api->script = {{{"1"}, {"2"}, {"1"}}, {{"10"}, {"20"}, {"30.5"}, {"40"}}};
        int failed = 0;
        Rows({"/D=x", "/OF=CSV", "/TARGET=Oracle"}, {SpatialRow("7", parts, "a")}, 0, 1, nullptr, &failed);
        EXPECT_EQ(-1, failed);
    }
}

} // namespace
