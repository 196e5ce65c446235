// The plug-in's direction functions over the built-in lists under the plug-in's names: the runner's
// name-to-key map, the sorted names, extensions and the expected name of a converted file.
#include "PluginDirections.h"

#include "MessageCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// Each parseDirectionInfo call adds to the map it is given, so the three lists end up in one map
// and a display name found in two lists takes a single entry.
QMap<QString, QString> AllNamesToCodes()
{
    QMap<QString, QString> nameToCode;
    for (const char* file : {kPluginDBDirections, kPluginAppDirections, kPluginDatabaseAPI})
        parseDirectionInfo(file, nameToCode);
    return nameToCode;
}

TEST(PluginDirectionsTest, NamesOfBothListsSortedAndHeldOnce)
{
    const QStringList names = directionNames(1);
    // 73 is 37 + 36, the first two lists without the API list, which is why "Sybase CTLIB" is
    // absent below. The assertion stops the test before first() and last() could run on an empty
    // list.
    ASSERT_EQ(73, names.size());
    EXPECT_LT(names.indexOf("C#"), names.indexOf("C++"));
    EXPECT_EQ("ABAP4", names.first());
    EXPECT_EQ("vPostgres", names.last());
    EXPECT_FALSE(names.contains("Sybase CTLIB"));
    EXPECT_EQ(names, cachedDirectionNames());
    // Equal addresses show that both calls return a reference to one stored list, not a list built
    // for each call.
    EXPECT_EQ(&cachedDirectionNames(), &cachedDirectionNames());

    // Column 0: the keys, PascalFRM of both lists kept twice.
    const QStringList codes = directionNames(0);
    EXPECT_EQ(73, codes.size());
    EXPECT_EQ(2, codes.count("PascalFRM"));
    // The raw column keeps its trailing blank, while parseDirectionInfo trims it: the next test
    // expects this key without the blank.
    EXPECT_TRUE(codes.contains("Adaptive Server Anywhere "));

    QStringList api;
    Reader reader;
    reader.Read(kPluginDatabaseAPI);
    reader.getList(api);
    ASSERT_EQ(13, api.size());
    EXPECT_EQ("Sybase CTLIB", api.last());
}

TEST(PluginDirectionsTest, NameToCodeTrimsAndKeepsQuotes)
{
    const QMap<QString, QString> nameToCode = AllNamesToCodes();
    const struct
    {
        const char* name;
        const char* code;
    } cases[] = {{"Sybase CTLIB", "\"SYBASE CTLIB\""},
                 {"Sybase Adaptive Server Anywhere", "Adaptive Server Anywhere"},
                 {"Vertica Analytic Database", "VerticaAnalyticDatabase"},
                 {"C++", "CPP"},
                 {"Oracle Pro*C", "ProC"},
                 {"NonStop SQL/MX", "NonStopSQLMX"},
                 {"Pervasive", "Pervasive"}};
    // value() gives an empty string for a name not in the map, so a missing name fails here as
    // well as a wrong key.
    for (const auto& c : cases)
        EXPECT_EQ(QString(c.code), nameToCode.value(c.name)) << c.name;
    // Display names of all three lists; "PostgreSQL" and "SAS" of the database and API lists once.
    EXPECT_EQ(37 + 36 + 13 - 2, nameToCode.size());
}

TEST(PluginDirectionsTest, ExtensionsAndExpectedOutputNames)
{
    EXPECT_EQ("sql,*", directionExtensions("HiRDB"));
    EXPECT_EQ("cob,pco,ecb,sql,txt,*", directionExtensions("COBOL"));
    EXPECT_EQ("sql", directionExtensions("Pervasive"));
    EXPECT_EQ("", directionExtensions("Unknown"));
    EXPECT_EQ("", directionExtensions("Sybase CTLIB"));
    EXPECT_EQ("", directionExtensions(""));

    // Traced: "pkg.body.sql" keeps the part before its first dot and its last extension, giving
    // "pkg.sql". "x" has no extension, so it takes Java's "java", or "sql" for an unknown target.
    // "_wsm" is added for a file in "wsm", but not for "wsmmain" or in "WSM".
    const struct
    {
        const char* source;
        const char* target;
        const char* expected;
    } cases[] = {{"/w/a.c", "Java", "a.c"},
                 {"/w/a.sql", "Oracle", "a.sql"},
                 {"/w/x", "Unknown", "x.sql"},
                 {"/w/x", "Java", "x.java"},
                 {"/p/wsm/report.w", "Progress WSM", "report_wsm.wsm"},
                 {"/p/wsm/wsmmain.w", "Progress WSM", "wsmmain.wsm"},
                 {"/p/WSM/report.w", "Progress WSM", "report.wsm"},
                 {"/w/prog.pc", "C++", "prog.cpp,h,hpp,pc,ec,c"},
                 {"/w/x.sql", "Pervasive", "x.sql"},
                 {"/w/pkg.body.sql", "Unknown", "pkg.sql"},
                 {"/w/a.pc", "Unknown", "a.pc"}};
    for (const auto& c : cases)
        EXPECT_EQ(QString(c.expected), expectedOutputName(c.source, c.target)) << c.source << " " << c.target;
}

TEST(PluginDirectionsTest, MalformedLinesAreLoggedAndSkipped)
{
    const MvTest::CTempFolder folder("mvpdirs.");
    const QString path = QString::fromStdString((folder.Path() / "list.csv").string());
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before it is parsed.
    std::ofstream(path.toStdString(), std::ios::binary)
        << "K1,One,sql\r\nlone\r\nK2,Two\r\n K3 , Three ,c, h";

    MessageCapture capture;
    QMap<QString, QString> nameToCode;
    parseDirectionInfo(path, nameToCode);
    // Two fields are enough for this map, so "K2,Two" counts, and both key and name lose their
    // outer blanks.
    EXPECT_EQ((QMap<QString, QString>{{"One", "K1"}, {"Two", "K2"}, {"Three", "K3"}}), nameToCode);
    EXPECT_EQ(QStringList{"critical: Error parsing line lone in file " + path}, capture.messages());

    QStringList names;
    parseDirectionList(path, names, 1);
    // Here a line needs three fields, so "K2,Two" is dropped. Names keep their blanks and the
    // file's order; sorted, " Three " would come first.
    EXPECT_EQ(QStringList({"One", " Three "}), names);
    QMap<QString, QString> extensions;
    parseDirectionExt(path, extensions);
    // Fields after the second are trimmed and joined again by commas: "c, h" becomes "c,h".
    EXPECT_EQ((QMap<QString, QString>{{"One", "sql"}, {" Three ", "c,h"}}), extensions);
    const QString bad = "critical: Error parsing line %1 in file " + path;
    // The capture is never emptied, so messages add up: one from parseDirectionInfo, then two each
    // from parseDirectionList and parseDirectionExt.
    EXPECT_EQ(QStringList(
                  {bad.arg("lone"), bad.arg("lone"), bad.arg("K2,Two"), bad.arg("lone"), bad.arg("K2,Two")}),
              capture.messages());

    parseDirectionExt("/nonexistent/list.csv", extensions);
    EXPECT_EQ("critical: Can't open file /nonexistent/list.csv", capture.messages().last());
    // A file that cannot be opened leaves the map as it was, with the two entries read before.
    EXPECT_EQ(2, extensions.size());
}

} // namespace
