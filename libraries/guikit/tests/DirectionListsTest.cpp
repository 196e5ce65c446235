// The built-in direction lists: their bytes, the readers' display names, and the table that maps
// display names to the keys the migration program takes.
#include "DirectionLists.h"
#include "MessageCapture.h"
#include "TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fstream>

namespace
{

// Checks the built-in lists as raw bytes, then through the readers, then through DirectionTable,
// which maps display names to keys. Bytes calls initDirectionResources before opening a list and
// returns an empty array when the open fails, so a caller has to check for that first. Small lists
// written to a temporary folder cover odd rows, and MessageCapture holds what is logged.
QByteArray Bytes(const char* path)
{
    initDirectionResources();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reading and handing out are two steps: read() loads the rows, lines() then fills the list.
QStringList ReadList(const QString& path)
{
    Reader reader;
    reader.read(path);
    QStringList names;
    reader.lines(names);
    return names;
}

TEST(DirectionListsTest, FilesAreCrLfRowsWithoutAFinalLineBreak)
{
    const struct
    {
        const char* file;
        int rows;
    } cases[] = {{kDBDirectionsFile, 37}, {kAppDirectionsFile, 36}, {kDatabaseAPIFile, 13}};
    for (const auto& c : cases)
    {
        const QByteArray bytes = Bytes(c.file);
        ASSERT_FALSE(bytes.isEmpty()) << c.file;
        // The last row has no line break, so 37 rows have 36 of them.
        EXPECT_EQ(c.rows - 1, bytes.count("\r\n")) << c.file;
        // Equal counts mean that no line feed stands without its carriage return.
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << c.file;
        EXPECT_FALSE(bytes.endsWith('\n')) << c.file;
    }
    EXPECT_TRUE(Bytes(kDatabaseAPIFile).endsWith("\r\n\"SYBASE CTLIB\",Sybase CTLIB"));
    const QByteArray db = Bytes(kDBDirectionsFile);
    // The blank before "sql" belongs to the data; directionExtensions is expected to return it
    // too.
    EXPECT_TRUE(db.contains("\r\nPervasive,Pervasive, sql\r\n"));
    EXPECT_TRUE(db.contains("\r\nAdaptive Server Anywhere ,Sybase Adaptive Server Anywhere,sql\r\n"));
    EXPECT_TRUE(db.contains("\r\nGreenplum,Greenplum,sql\r\nFirebird,Firebird,sql\r\nFoxPro,"));
    EXPECT_TRUE(db.contains("\r\nVerticaAnalyticDatabase,Vertica Analytic Database,sql\r\n"));
    EXPECT_TRUE(Bytes(kAppDirectionsFile).startsWith("ABAP4,ABAP4,txt\r\nADABAS,"));
}

TEST(DirectionListsTest, ReadersGiveEachListsDisplayNamesInFileOrder)
{
    QStringList db;
    DatabaseListReader().lines(db);
    ASSERT_EQ(37, db.size());
    EXPECT_EQ("Access", db.first());
    EXPECT_EQ("vPostgres", db.last());
    EXPECT_TRUE(db.contains("Vertica Analytic Database"));
    EXPECT_TRUE(db.contains("NonStop SQL/MX"));

    QStringList api;
    DatabaseAPIListReader().getList(api);
    ASSERT_EQ(13, api.size());
    EXPECT_EQ("BTEQ", api.first());
    EXPECT_EQ("Sybase CTLIB", api.last());

    const QStringList app = ReadList(kAppDirectionsFile);
    ASSERT_EQ(36, app.size());
    EXPECT_EQ("C++", app.at(7));
    EXPECT_EQ("WEB4D", app.last());
}

TEST(DirectionListsTest, ReaderKeepsARowWithoutCommaAndSkipsEmptyLines)
{
    const MvTest::CTempFolder folder("mvdirs.");
    const std::string path = (folder.Path() / "list.csv").string();
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the list is read. The row "," has an empty second field and gives an empty name, whereas the
    // empty line gives none.
    std::ofstream(path, std::ios::binary) << "a,First ,x\r\n\r\nlone\r\n,\r\nk, Second";
    EXPECT_EQ(QStringList({"First ", "lone", "", " Second"}), ReadList(QString::fromStdString(path)));
}

TEST(DirectionListsTest, AnUnreadableListIsLoggedAndLeavesTheListAsItWas)
{
    Reader reader;
    // Fills the reader with 13 names first, so that the failed read below has something it could
    // lose.
    reader.Read(kDatabaseAPIFile);
    MessageCapture capture;
    reader.read("/nonexistent/list.csv");
    QStringList names;
    reader.lines(names);
    EXPECT_EQ(13, names.size());
    EXPECT_EQ(QStringList{"critical: Can't open file /nonexistent/list.csv"}, capture.messages());

    DirectionTable table;
    table.parseDirectionInfo("/nonexistent/list.csv");
    EXPECT_TRUE(table.directionNames().isEmpty());
    EXPECT_EQ(2, capture.messages().size());
}

TEST(DirectionTableTest, NamesOfBothDirectionListsSortedCaseSensitively)
{
    DirectionTable table;
    table.loadDirections();
    const QStringList& names = table.directionNames();
    // 37 database rows and 36 application rows; a name found in both lists would count twice.
    ASSERT_EQ(73, names.size());
    EXPECT_EQ("vPostgres", names.last());
    // Sorting goes by character code: '#' (35) comes before '+' (43), and 'V' (86) before 'v'
    // (118), which puts vPostgres last.
    EXPECT_LT(names.indexOf("C#"), names.indexOf("C++"));
    EXPECT_LT(names.indexOf("Visual Basic.NET"), names.indexOf("vPostgres"));
    // API names are mapped, never offered.
    EXPECT_FALSE(names.contains("Sybase CTLIB"));
    // The quotes are part of the key as it stands in the list, not CSV quoting to be removed.
    EXPECT_EQ("\"SYBASE CTLIB\"", table.key("Sybase CTLIB"));
    EXPECT_EQ(QStringList({"sql", "java"}), table.directionExtensions("NonStop SQL/MX"));
    EXPECT_EQ(QStringList({" sql"}), table.directionExtensions("Pervasive"));
}

// "NonStop SQL/MX" is replaced by its key, while "Microsoft SQL Server" passes through as it is. A
// name with a slash that the table lacks has no key and gives an empty value.
TEST(DirectionTableTest, OptionValueIsTheKeyOnlyForNamesWithSlashOrWsm)
{
    DirectionTable table;
    table.loadDirections();
    const struct
    {
        const char* name;
        const char* value;
    } cases[] = {{"NonStop SQL/MX", "NonStopSQLMX"},
                 {"Progress WSM", "ProgressWSM"},
                 {"Oracle", "Oracle"},
                 {"Microsoft SQL Server", "Microsoft SQL Server"},
                 {"Unknown/Product", ""},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(QString(c.value), table.optionValue(c.name)) << c.name;
}

TEST(DirectionTableTest, AMalformedRowIsLoggedAndSkipped)
{
    const MvTest::CTempFolder folder("mvdirs.");
    const std::string path = (folder.Path() / "list.csv").string();
    // "broken" has no comma and is the row that gets logged. "K2,Two" has no extension field but
    // still counts as well formed.
    std::ofstream(path, std::ios::binary) << "K1,One,sql\r\nbroken\r\nK1b,One,c\r\nK2,Two";
    DirectionTable table;
    MessageCapture capture;
    table.parseDirectionInfo(QString::fromStdString(path));
    EXPECT_EQ(QStringList{QString("critical: Error parsing line broken in file %1").arg(path.c_str())},
              capture.messages());
    // A display name given twice is listed twice, and its later key wins: K1b replaces K1. "Two"
    // gets a key but is not offered as a direction, like the API names.
    EXPECT_EQ(QStringList({"One", "One"}), table.directionNames());
    EXPECT_EQ("K1b", table.key("One"));
    EXPECT_EQ("K2", table.key("Two"));
}

} // namespace
