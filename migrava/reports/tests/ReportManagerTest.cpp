// The run report collector: size texts, totals and summary lines, the failed objects in HTML and
// in the error file list, and the export summary XML read by xmllint.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "DiffObj.h"
#include "ProgramRunner.h"
#include "ReportManager.h"
#include "ObjectTexts.h"
#include "ReportTestObjects.h"

using MvReportTest::CTestObject;
using MvReportTest::CTestTable;
using MvReportTest::SetOpt;

namespace
{

// Builds a table with the options the collector reads. Status 0 counts as Ok and any other value
// used here as Failed. The time is in milliseconds, so 1999 is later printed as 1 second.
IMVDBPtr<CTestTable> Table(const std::string& name, int64_t rows, int status, int64_t size, int time = 0)
{
    IMVDBPtr<CTestTable> table(new CTestTable("public", name));
    SetOpt<std::string>(table.Get(), "TableName", name);
    SetOpt<int>(table.Get(), "RowsCount", static_cast<int>(rows));
    SetOpt<int>(table.Get(), "ConvertStatus", status);
    SetOpt<long>(table.Get(), "TableDataSize", size);
    SetOpt<int>(table.Get(), "ConvertTime", time);
    return table;
}

// Builds a non-table object in schema "dbo". Its line count goes into "RowsCount", the same option
// that holds a table's rows; the summaries print it as "line(s)" for these kinds.
IMVDBPtr<CTestObject> Object(const std::string& kind, const std::string& name, int status, int lines)
{
    IMVDBPtr<CTestObject> object(new CTestObject(kind, "dbo", name));
    SetOpt<int>(object.Get(), "ConvertStatus", status);
    SetOpt<int>(object.Get(), "RowsCount", lines);
    return object;
}

// The text starts out filled, so a test that expects "" proves that GetSummaryReport clears the
// caller's string for an empty kind instead of leaving it alone.
std::string Summary(ReportManager& manager, int kind, bool group = false)
{
    std::string text = "<untouched>";
    manager.GetSummaryReport(text, false, kind, group);
    return text;
}

TEST(ReportManagerTest, SizeTextRoundsToTheLargestUnitAbove)
{
    // A unit is taken only when the size is strictly above it, and the division drops the
    // remainder: 1024 stays "1024 b" while 1025 becomes "1 Kb". Gb is the largest unit, so 5 *
    // 2^40 prints as "5120 Gb", and a negative size stays in bytes.
    const struct
    {
        int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 b"},
        {-5, "-5 b"},
        {1024, "1024 b"},
        {1025, "1 Kb"},
        {1048576, "1024 Kb"},
        {1048577, "1 Mb"},
        {INT64_C(1) << 30, "1024 Mb"},
        {(INT64_C(1) << 30) + 1, "1 Gb"},
        {(INT64_C(1) << 32) + 5, "4 Gb"},
        {INT64_C(5) << 40, "5120 Gb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, ReportManager::GetFileSizeText(c.bytes)) << c.bytes;
}

TEST(ReportManagerTest, TableSummariesAddTheirRowsToTheTotals)
{
    ReportManager manager(nullptr);
    // The two times add up to 4999 ms and print as "4 sec", so the part second is dropped, not
    // rounded up. The sizes add up to 1050625 bytes, just over one megabyte, which gives "1 Mb".
    auto first = Table("a", 10, 0, 2048, 1999);
    auto second = Table("b", 5, 1, 1048577, 3000);
    // Tables for the export and objects for the summaries are registered separately; other tests
    // here fill one list without the other.
    for (auto* table : {first.Get(), second.Get()})
    {
        manager.AddTable(table);
        manager.AddObject(table);
    }
    // This call must come before GetTotalsText, because building a kind's summary is what adds its
    // counts to the totals.
    EXPECT_EQ("Total: 2 table(s), 1 Ok, 1 Failed, 15 row(s), 4 sec, 1 Mb", Summary(manager, 0));
    // Table rows go to the row count only, so the lines of code stay at 0 although 15 rows were
    // counted.
    EXPECT_EQ("Total number of objects: 2 object(s)\nTotal lines of code for objects: 0 line(s)\n"
              "Total row counts: 15 row(s)",
              manager.GetTotalsText(false));
    // The run's HTML report lists the failed table, not the one that moved.
    const std::string html = manager.GetReportHTML();
    EXPECT_NE(std::string::npos, html.find(">public.b (")) << html;
    EXPECT_EQ(std::string::npos, html.find("public.a")) << html;

    // A table made from a view is reported as a view; its rows still count as rows.
    SetOpt<bool>(first.Get(), "TableConvertedFromView", true);
    // The first summary has already added its 15 rows to the totals. Without clearing them, the
    // second summary would add the same rows again and the check below would not find 15.
    manager.ClearTotals();
    // With the flag set on the first table, the line for the whole kind speaks of views: the rows
    // are worded as "line(s)" and the size is left out.
    EXPECT_EQ("Total: 2 view(s), 1 Ok, 1 Failed, 15 line(s), 4 sec", Summary(manager, 0));
    EXPECT_NE(std::string::npos, manager.GetTotalsText(false).find("Total row counts: 15 row(s)"));
}

TEST(ReportManagerTest, WhatTheConverterLeftNotConvertedIsNamedAndAWhollyUnconvertedObjectIsNotOk)
{
    ReportManager manager(nullptr);
    // All three objects have status 0, so only their "TargetScript" tells them apart. This one
    // holds nothing but the "not converted" mark, which makes it Failed in spite of its status.
    auto whole = Object("Trigger", "t_note", 0, 1);
    auto part = Object("Trigger", "t_mix", 0, 3);
    auto clean = Object("Trigger", "t_ok", 0, 2);
    SetOpt<std::string>(whole.Get(), "TargetScript",
                        "/* Migrava: not converted (trigger order): CREATE TRIGGER t_note ... */;\n");
    // Real statements surround the two marks, so the object still counts as Ok but is named "in
    // part", with the reasons from both pairs of parentheses in the order of the script.
    SetOpt<std::string>(
        part.Get(), "TargetScript",
        "CREATE TRIGGER t_mix BEFORE UPDATE ON t FOR EACH ROW BEGIN\n/* Migrava: not converted "
        "(statement-level trigger): x */;\n/* Migrava: not converted (cursor): y */ END;");
    SetOpt<std::string>(clean.Get(), "TargetScript", "CREATE TRIGGER t_ok BEFORE UPDATE ON t SET x = 1;");
    for (auto* object : {whole.Get(), part.Get(), clean.Get()})
        manager.AddObject(object);
    // The lines are 1 + 3 + 2 = 6, so the failed object's line is counted too. The object without
    // a mark is not named after "Not converted:".
    EXPECT_EQ("Total: 3 trigger(s), 2 Ok, 1 Failed, 6 line(s), 0 sec\nNot converted: t_note (trigger order), "
              "t_mix in part (statement-level trigger, cursor)",
              Summary(manager, 8));
}

TEST(ReportManagerTest, TheReportListsWhatWasNotConvertedAndWhatNoReaderGave)
{
    ReportManager manager(nullptr);
    auto whole = Object("Function", "f<1>", 0, 1);
    auto clean = Object("Function", "f_ok", 0, 2);
    SetOpt<std::string>(whole.Get(), "TargetScript",
                        "/* Migrava: not converted (function in internal): x */\n");
    SetOpt<std::string>(clean.Get(), "TargetScript", "CREATE FUNCTION f_ok() RETURNS int RETURN 1;");
    manager.AddObject(whole.Get());
    manager.AddObject(clean.Get());
    EXPECT_EQ("", manager.GetNotReadSummary());
    // Each line is a kind, a name and an optional reason, split by tabs. Kind numbers become words
    // (7 is a function, 6 a stored procedure), a word such as "collation" is kept, and a missing
    // reason becomes "body is not available". The line without a tab and the two-field line of
    // kind "x" leave no entry.
    manager.AddSkippedObjects(
        "7\tdb.hidden\n6\tdb.p\tno rights\nnot a line\nx\ty\ncollation\ts.nocase\tnone\n");
    EXPECT_EQ("Not read: function db.hidden (body is not available), stored procedure db.p (no rights), "
              "collation s.nocase (none)",
              manager.GetNotReadSummary());
    // The HTML report joins both sources: marks found in the target scripts as "Not converted" and
    // skipped lines as "Not read". Names are escaped, so "f<1>" must show up as "f&lt;1&gt;".
    const std::string html = manager.GetReportHTML();
    EXPECT_NE(std::string::npos, html.find("<strong>Objects Not Converted</strong>")) << html;
    EXPECT_NE(std::string::npos,
              html.find("f&lt;1&gt; (function)</td><td width=\"*\">Not converted: function in "
                        "internal</td>"))
        << html;
    EXPECT_NE(std::string::npos, html.find("db.hidden (function)</td><td width=\"*\">Not read: body is not "
                                           "available</td>"))
        << html;
    EXPECT_EQ(std::string::npos, html.find("f_ok")) << html;
    // A collector without lost objects gives no text at all, not a heading over an empty table.
    EXPECT_EQ("", ReportManager(nullptr).GetLostObjectsHTML());
}

TEST(ReportManagerTest, KindsWithoutCountedObjectsGiveNoTextAndLeaveTheTotals)
{
    ReportManager manager(nullptr);
    auto view = Object("View", "v1", 0, 40);
    auto excluded = Object("StoredProcedure", "p1", 0, 7);
    auto translated = Object("StoredProcedure", "p2", 1, 9);
    // An object leaves the summaries in two ways: by "Exclude", or by
    // "TargetObjectCreatedInTranslator". The second one also has status 1, which the HTML check at
    // the end depends on.
    SetOpt<bool>(excluded.Get(), "Exclude", true);
    SetOpt<bool>(translated.Get(), "TargetObjectCreatedInTranslator", true);
    for (auto* object : {view.Get(), excluded.Get(), translated.Get()})
        manager.AddObject(object);

    manager.ClearTotals();
    // Kind 6 holds only the two uncounted procedures and kind 0 has no tables. Both must give an
    // empty text and add nothing to the totals, which is why the next check sees zeros.
    EXPECT_EQ("", Summary(manager, 6));
    EXPECT_EQ("", Summary(manager, 0));
    EXPECT_EQ("Total number of objects: 0 object(s)\nTotal lines of code for objects: 0 line(s)",
              manager.GetTotalsText(false));
    EXPECT_EQ("Total: 1 view(s), 1 Ok, 0 Failed, 40 line(s), 0 sec", Summary(manager, 2));
    // The totals now hold the one view with its 40 lines. The line "Total row counts" is missing
    // because no table rows were added.
    EXPECT_EQ("Total number of objects: 1 object(s)\nTotal lines of code for objects: 40 line(s)",
              manager.GetTotalsText(false));
    // The run's HTML report still lists the failed object the summaries do not count, and only it.
    const std::string html = manager.GetReportHTML();
    // The name follows directly after a ">" and the cell closes after the kind: an object without
    // a "DDLFile" is shown as plain text, not as a link.
    EXPECT_NE(std::string::npos, html.find(">dbo.p2 (StoredProcedure)</td>")) << html;
    EXPECT_EQ(std::string::npos, html.find("v1")) << html;
    EXPECT_EQ(std::string::npos, html.find("p1")) << html;
}

TEST(ReportManagerTest, ScriptsAreGroupedByTheEndOfTheirTargetName)
{
    ReportManager manager(nullptr);
    auto a = Object("Script", "a.srf", 0, 10);
    auto b = Object("Script", "b.srx", 1, 20);
    auto c = Object("Script", "c.SRF", 0, 5);
    auto d = Object("Script", "d.sql", 0, 1);
    // This object's own name ends in ".SRF", but it is grouped by its target name "c_out.srf". It
    // therefore joins "a.srf" and makes 10 + 5 = 15 lines for that group.
    SetOpt<std::string>(c.Get(), "TargetObjectName", "c_out.srf");
    for (auto* object : {a.Get(), b.Get(), c.Get(), d.Get()})
        manager.AddObject(object);
    // The ".sql" script has no group line of its own but is part of the closing total: 15 + 20 + 1
    // = 36 lines. A blank line separates the groups from that total.
    EXPECT_EQ("Total: 2 .srf file(s), 2 Ok, 0 Failed, 15 line(s), 0 sec\n"
              "Total: 1 .srx file(s), 0 Ok, 1 Failed, 20 line(s), 0 sec\n\n"
              "Total: 4 script(s), 3 Ok, 1 Failed, 36 line(s), 0 sec",
              Summary(manager, 13, true));
    EXPECT_EQ("Total: 4 script(s), 3 Ok, 1 Failed, 36 line(s), 0 sec", Summary(manager, 13, false));

    ReportManager single(nullptr);
    single.AddObject(a.Get());
    single.AddObject(d.Get());
    // With only one group present its line is left out, as it would add little to the total. The
    // line break that separates groups from the total stays, hence the leading newline.
    EXPECT_EQ("\nTotal: 2 script(s), 2 Ok, 0 Failed, 11 line(s), 0 sec", Summary(single, 13, true));
}

// An object of which nothing could be read or converted is an error; one converted in part is
// not, nor one the target has no form for.
TEST(ReportManagerTest, AnObjectOfWhichNothingWasConvertedIsAnError)
{
    ReportManager manager(nullptr);
    auto whole = Object("Function", "f_unread", 0, 1);
    auto part = Object("Function", "f_part", 0, 3);
    auto excluded = Object("Function", "f_excluded", 0, 1);
    SetOpt<std::string>(whole.Get(), "TargetScript",
                        "/* Migrava: not converted (text the parser could not read): CREATE FUNCTION ((( */");
    SetOpt<std::string>(part.Get(), "TargetScript",
                        "CREATE FUNCTION f_part() BEGIN\n/* Migrava: not converted (cursor): x */\nEND;");
    // Its mark and the source commented out create nothing: not converted, though by design.
    auto rows = Object("Function", "f_rows", 0, 4);
    // What is left besides the mark is "DELIMITER" lines, "//" and "--" comments, some of them
    // indented. None of it creates anything, so the object must not pass as converted in part.
    SetOpt<std::string>(rows.Get(), "TargetScript",
                        "DELIMITER //\n/* Migrava: not converted (set-returning function): */\n-- CREATE "
                        "FUNCTION f_rows() RETURNS SETOF t\n  --   AS $$ SELECT 1 $$\n//\nDELIMITER ;\n");
    SetOpt<std::string>(excluded.Get(), "TargetScript", "/* Migrava: not converted (event): x */");
    // Exclusion wins over the mark: this object is in neither the errors nor the function count,
    // so the total below is three functions with 1 + 3 + 4 = 8 lines.
    SetOpt<bool>(excluded.Get(), "Exclude", true);
    // What the target has no form for is marked by design, not failed.
    auto sequence = Object("Sequence", "s_ids", 0, 1);
    SetOpt<std::string>(sequence.Get(), "TargetScript", "/* Migrava: not converted (sequence): x */");
    for (auto* object : {whole.Get(), part.Get(), rows.Get(), excluded.Get(), sequence.Get()})
        manager.AddObject(object);
    ReportObjectSet errors;
    // The error set is narrower than the Failed count. The set-returning function is Failed in the
    // summary but is no error, since its reason is a form the target lacks; only the unreadable
    // text makes an error.
    manager.IsErrors(errors);
    EXPECT_EQ(1u, errors.size());
    // The set finds its entry through a newly made pointer, so objects are matched by the object
    // pointed to and not by the pointer instance that was stored.
    EXPECT_EQ(1u, errors.count(IMVDBPtr<IMVDBObjectInfo>(whole.Get())));
    EXPECT_EQ("Total: 3 function(s), 1 Ok, 2 Failed, 8 line(s), 0 sec\nNot converted: f_unread (text the "
              "parser could not read), f_part in part (cursor), f_rows (set-returning function)",
              Summary(manager, 7));
}

TEST(ReportManagerTest, FailedAndUnfinishedObjectsAreListedOnceAsErrors)
{
    ReportManager manager(nullptr);
    auto ok = Object("View", "fine", 0, 1);
    auto failed = Object("View", "broken", 3, 1);
    // No "ConvertStatus" is set on this object at all. A conversion that never reported its result
    // must count as an error, not as the status 0 of a finished one.
    IMVDBPtr<CTestObject> unfinished(new CTestObject("Table", "dbo", "half"));
    SetOpt<std::string>(failed.Get(), "DDLFile", "/out/broken.sql");
    SetOpt<std::string>(failed.Get(), "ErrorDescription", "syntax");
    SetOpt<std::string>(unfinished.Get(), "DDLFile", "/out/half.sql");
    // The failed object is added twice on purpose; the error set, the file list and the HTML must
    // treat it as one.
    for (auto* object : {ok.Get(), failed.Get(), unfinished.Get(), failed.Get()})
        manager.AddObject(object);

    ReportObjectSet errors;
    manager.IsErrors(errors);
    EXPECT_EQ(2u, errors.size());
    EXPECT_EQ(0u, errors.count(IMVDBPtr<IMVDBObjectInfo>(ok.Get())));
    const std::string list = manager.GetErrorFileList();
    // Every listed file ends with a newline, so two newlines mean exactly two entries, without a
    // repeat of the object added twice.
    EXPECT_EQ(2, std::count(list.begin(), list.end(), '\n')) << list;
    EXPECT_NE(std::string::npos, list.find("/out/broken.sql\n"));
    EXPECT_NE(std::string::npos, list.find("/out/half.sql\n"));
    const std::string html = manager.GetReportHTML();
    EXPECT_EQ(0u, html.find("<br/><br/><center><strong>Errors Summary</strong></center>"));
    // Each name links to its file and shows its kind; an object without a description says "Failed".
    EXPECT_NE(std::string::npos,
              html.find("<td width=\"25%\"><a href=\"file:///out/broken.sql\">dbo.broken</a> "
                        "(View)</td><td width=\"*\">syntax</td>"))
        << html;
    EXPECT_NE(std::string::npos, html.find("<td width=\"25%\"><a href=\"file:///out/half.sql\">dbo.half</a> "
                                           "(Table)</td><td width=\"*\">Failed</td>"))
        << html;
    EXPECT_EQ(std::string::npos, html.find("fine"));

    // Without errors both texts must be empty, so a caller can append them without printing a
    // heading over nothing.
    ReportManager clean(nullptr);
    clean.AddObject(ok.Get());
    EXPECT_EQ("", clean.GetErrorObjects());
    EXPECT_EQ("", clean.GetErrorFileList());
}

TEST(ReportManagerTest, ExportSummaryKeepsWholeSecondsAndTheFullSize)
{
    ReportManager manager(nullptr);
    EXPECT_EQ(0, manager.GetExportTablesCount());
    EXPECT_EQ("<Migrava><Data></Data></Migrava>", manager.GetExportDataXml());
    // The size is 2^32 + 5 = 4294967301, which a 32-bit value would cut down to 5. The time of
    // 1999 ms must come out as 1 whole second.
    auto table = Table("big", 7, 0, (INT64_C(1) << 32) + 5, 1999);
    manager.AddTable(table.Get());
    // Adding the same table again must not give a second "Table" element or raise the count.
    manager.AddTable(table.Get());
    EXPECT_EQ(1, manager.GetExportTablesCount());
    EXPECT_EQ(
        "<Migrava><Data><Table name=\"big\" rows=\"7\" time=\"1\" datasize=\"4294967301\" status=\"Ok\" />"
        "</Data></Migrava>",
        manager.GetExportDataXml());
}

TEST(ReportManagerTest, TablesAndErrorsAreListedInTheOrderTheRunMetThem)
{
    ReportManager manager(nullptr);
    std::vector<IMVDBPtr<CTestTable>> tables;
    std::vector<IMVDBPtr<CTestObject>> failed;
    for (const char* name : {"t1", "t2", "t3", "t4", "t5"})
    {
        tables.push_back(Table(name, 1, 0, 1));
        failed.push_back(Object("View", name, 1, 1));
    }
    // Registered in an order other than the one they were made in; adding again changes nothing.
    for (int pass = 0; pass < 2; ++pass)
        for (const size_t at : {4, 0, 3, 1, 2})
        {
            manager.AddTable(tables[at].Get());
            manager.AddObject(failed[at].Get());
        }
    std::string order;
    for (const auto& object : manager.GetObjects())
        order += GetObjectNameText(object.Get()) + " ";
    EXPECT_EQ("t5 t1 t4 t2 t3 ", order);
    const std::string xml = manager.GetExportDataXml();
    // Starting from 0 works for the first name too: the document opens with the "Migrava" element,
    // so no name attribute can stand at position 0.
    size_t last = 0;
    for (const char* name : {"t5", "t1", "t4", "t2", "t3"})
    {
        const size_t at = xml.find(std::string("name=\"") + name + "\"");
        ASSERT_NE(std::string::npos, at) << xml;
        EXPECT_LT(last, at) << xml;
        last = at;
    }
    const std::string list = manager.GetReportHTML();
    EXPECT_LT(list.find("dbo.t5"), list.find("dbo.t1")) << list;
    EXPECT_LT(list.find("dbo.t2"), list.find("dbo.t3")) << list;
}

TEST(ReportManagerTest, NamesWithMarkupCharactersStayLiteralInXmlAndHtml)
{
    // The process id in the folder name keeps test programs that run at the same time out of each
    // other's files.
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("mv_report_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    // The name holds a blank, both kinds of quotes, "<" and "&", so it would break an attribute or
    // a table cell if it were written without escaping.
    const std::string odd = "a<b & \"c\" 'd'";
    ReportManager manager(nullptr);
    auto table = Table(odd, 1, 2, 10);
    IMVDBPtr<CTestObject> object(new CTestObject("View", "s&<", odd));
    SetOpt<int>(object.Get(), "ConvertStatus", 1);
    SetOpt<std::string>(object.Get(), "ErrorDescription", "near '<' & \"x\"");
    manager.AddTable(table.Get());
    manager.AddObject(object.Get());

    std::ofstream(folder + "/export.xml") << manager.GetExportDataXml();
    std::ofstream(folder + "/errors.html") << ReportManager::GetCommonHTMLReportHeader(" ")
                                           << manager.GetErrorObjects() << ReportManager::ReportFooter();
    // Reading the name back with a real parser checks well-formedness and escaping in one step:
    // the result must equal the original name, plus the newline xmllint prints.
    const auto lint = MvMigravaTest::RunProgram(
        "/usr/bin/xmllint", folder, {"--noout", "--xpath", "string(//Table/@name)", "export.xml"});
    EXPECT_EQ(0, lint.exitCode);
    EXPECT_EQ(odd + "\n", lint.output);
    // The object stands in the second table row. The two cells are joined with "|" so that one
    // comparison covers the name, the kind and the description after the HTML parser has undone
    // the escaping.
    const auto html = MvMigravaTest::RunProgram(
        "/usr/bin/xmllint", folder,
        {"--html", "--xpath", "concat(//tr[2]/td[1], '|', //tr[2]/td[2])", "errors.html"});
    EXPECT_EQ(0, html.exitCode);
    EXPECT_EQ("s&<." + odd + " (View)|near '<' & \"x\"\n", html.output);
    // The checks above are all EXPECT checks, which do not leave the test, so the folder is
    // removed after a failed one as well.
    std::filesystem::remove_all(folder);
}

} // namespace

namespace
{

TEST(DatabaseDiffReportTest, CountsPairsAndShowsThemSideBySide)
{
    ReportManager manager(nullptr);
    std::vector<DiffObj> none;
    const std::string same =
        manager.GetDatabaseDiffReport("db1", "PostgreSQL", "db2", "PostgreSQL", none, {});
    EXPECT_NE(std::string::npos, same.find("</strong>db2 PostgreSQL<br/>No differences</BODY></HTML>"))
        << same;

    auto object = [](const char* kind, const char* schema, const char* name, const char* script)
    {
        IMVDBPtr<CTestObject> made(new CTestObject(kind, schema, name));
        SetOpt<std::string>(made.Get(), "SourceScript", script);
        return made;
    };
    auto table = [](const char* schema, const std::vector<const char*>& columns, const char* script)
    {
        // Both tables are called "emp" and differ in schema and columns. The columns are set
        // besides the script because the report shows both a text comparison and an ALTER TABLE
        // statement.
        IMVDBPtr<CTestTable> made(new CTestTable(schema, "emp"));
        for (const char* column : columns)
            made->AddColumn(column, "INT");
        SetOpt<std::string>(made.Get(), "SourceScript", script);
        return made;
    };
    auto t1 = table("s1", {"ID", "QTY"}, "CREATE TABLE s1.emp (\n  ID INT,\n  QTY INT\n);\n");
    auto t2 = table("s2", {"ID"}, "CREATE TABLE s2.emp (\n  ID INT\n);\n");
    auto lone = object("Table", "s1", "only_first", "CREATE TABLE s1.only_first (x INT);\n");
    auto v1 = object("View", "s1", "v", "CREATE VIEW v AS SELECT 1;\n");
    auto v2 = object("View", "s2", "v", "CREATE VIEW v AS SELECT 2;\n");
    auto extra = object("View", "s2", "x<y", "CREATE VIEW \"x<y\" AS SELECT 3;\n");
    auto empty = object("View", "s2", "blank", "");
    // The first pointer is the object of the first database and the second its partner in the
    // other; a null means that it exists on one side only. Views and tables are mixed here so that
    // the order of the sections can be checked.
    std::vector<DiffObj> differences = {
        DiffObj(nullptr, extra.Get(), nullptr), DiffObj(v1.Get(), v2.Get(), nullptr),
        DiffObj(t1.Get(), t2.Get(), nullptr), DiffObj(lone.Get(), nullptr, nullptr),
        DiffObj(nullptr, empty.Get(), nullptr)};
    // Index 1 is the pair of "v" views. A diff program that does not exist makes their comparison
    // fail, and it has to be set before FindDiff runs.
    differences[1].SetDiffProgram("/nonexistent/diff");
    // The loop takes references because FindDiff keeps its result in the entry, which the report
    // reads later; copies would lose it.
    for (DiffObj& entry : differences)
        entry.FindDiff();
    // The last argument gives the number of equal objects by kind: 2 tables (kind 0) and 1 view
    // (kind 2). They appear only as counts, since the list holds differences alone.
    const std::string html = manager.GetDatabaseDiffReport("db&1", "PostgreSQL <15>", "db2", "PostgreSQL",
                                                           differences, {{0, 2}, {2, 1}});

    EXPECT_NE(std::string::npos, html.find("</strong>db&amp;1 PostgreSQL &lt;15&gt;<br/>"));
    // The numbers are the equal, the differing, those only in the second database and those only
    // in the first. For tables that is 2 given as equal, the "emp" pair, none, and "only_first".
    EXPECT_NE(std::string::npos,
              html.find("<tr><td>Tables</td><td>2</td><td>1</td><td>0</td><td>1</td></tr>"))
        << html;
    EXPECT_NE(std::string::npos,
              html.find("<tr><td>Views</td><td>1</td><td>1</td><td>1</td><td>0</td></tr>"));
    // Tables come first whatever the list's order; the view diff could not compare is not equal.
    EXPECT_LT(html.find("<h4><center>Tables</center></h4>"), html.find("<h4><center>Views</center></h4>"));
    EXPECT_NE(std::string::npos, html.find("<strong>not compared</strong>"));
    EXPECT_NE(std::string::npos, html.find("<strong>--&gt;</strong>"));
    // The link target is the kind "View", the name "s2.x<y" and a closing "2". The name has to be
    // escaped in the attribute as well as in the visible text.
    EXPECT_NE(std::string::npos, html.find("<A href=\"#Views2.x&lt;y2\">s2.x&lt;y<br/></A>"));
    EXPECT_NE(std::string::npos, html.find("<I><font color=\"red\">  QTY INT</font></I>")) << html;
    // The statement changes the second database's table to match the first: "QTY" exists only in
    // s1.emp, so it is added to s2.emp.
    EXPECT_NE(std::string::npos,
              html.find("ALTER TABLE &quot;s2&quot;.&quot;emp&quot; ADD &quot;QTY&quot; INT;<br/><br/>"));
    // An object with an empty script on its only side has nothing to show. It is left out of the
    // page and of the counts, which is why the views have one object only in the second database,
    // not two.
    EXPECT_EQ(std::string::npos, html.find("blank")) << html;
}

} // namespace
