// The translator's reports: pattern report elements per line kind, the conversion report log, and
// the run report with its statistics and published parameters, each checked by xmllint.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CMVDBDatabaseInfo.h"
#include "CMVDBSQLTranslator.h"
#include "CObjectInfoT.h"
#include "NormalizeName.h"
#include "ObjectKinds.h"
#include "TranslatorTestSupport.h"

namespace
{

// A table info for the reports to read parameters from. Its object-list calls answer -3, so a test
// that needs lists of columns or keys cannot use it.
class TestTable : public CObjectInfoT<0, IMVDBTableInfo>
{
public:
    int get_ObjectsFromCash(int32_t, IMVDBListT<IMVDBUnknown>**) override { return -3; }
    int get_Objects(int32_t, IMVDBListT<IMVDBUnknown>**) override { return -3; }
    int CreateObjects(int32_t, const char*) override { return -3; }
    int CreateObjects(int32_t, IMVDBListT<IMVDBUnknown>*) override { return -3; }
};

// V has to be named at the call when the literal's own type is not the one to store, as with "abc"
// and std::string. ASSERT_EQ leaves only this helper on failure: the calling test runs on with the
// parameter missing, and the name in the message tells which one it was.
template <class V> void Set(IMVDBObjectInfo* object, const char* name, V value)
{
    ASSERT_EQ(0, (SetParam<IMVDBObjectInfo, V>(object, name, &value))) << name;
}

// Builds a converted object with fixed counts, so that expected totals are multiples: two views
// give 20 lines, 8 logical lines and size 6. Status 0 appears in the reports as Ok and 1 as
// Failed. ms is in milliseconds, while the reports show whole seconds.
IMVDBPtr<IMVDBObjectInfo> Object(const char* kind, const char* schema, const char* name, unsigned long ms,
                                 int status = 0)
{
    IMVDBPtr<IMVDBObjectInfo> object(new CPlainObjectInfo);
    object->set_Schema(schema);
    object->set_Name(name);
    Set<std::string>(object.Get(), "XMLName", kind);
    Set<unsigned long>(object.Get(), "ConvertTime", ms);
    Set<int>(object.Get(), "ConvertStatus", status);
    Set<unsigned long>(object.Get(), "RowsCount", 10);
    Set<int>(object.Get(), "LogicalLines", 4);
    // The length of this text is the size a report shows for views and events, here 3. A table
    // shows its TableDBDataSize instead.
    Set<std::string>(object.Get(), "SourceScript", "abc");
    return object;
}

// Checks well-formedness alone, as no schema or DTD validation is asked for. The answer is also
// false when xmllint is not installed, because the shell then returns a nonzero status, and its
// message is thrown away with the rest of stderr.
bool XmllintAccepts(const std::string& xml)
{
    tt::RuleFolder folder;
    folder.Write("r.xml", xml);
    return std::system(("xmllint --noout " + folder.Path("r.xml") + " 2>/dev/null").c_str()) == 0;
}

// The start value is a text no report produces, so a parameter that was never published can be
// told from one published as empty. Pass present to get GetParam's own answer as well.
std::string Param(CMVDBDatabaseInfo* info, const char* name, bool* present = nullptr)
{
    std::string value = "<unset>";
    const bool found = GetParam<CMVDBDatabaseInfo, std::string>(info, name, &value);
    if (present != nullptr)
        *present = found;
    return value;
}

// Ties a translator to one source info. The reports come back as return values or output texts,
// and their parts are published as parameters on the source info, where Param reads them.
class ReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source = new CMVDBDatabaseInfo(DB_VERSION_INFO(7, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1));
        translator = new CMVDBSQLTranslator;
        // The tests read published parameters from this same info, so it must be handed over
        // before a report is asked for.
        translator->set_SourceDatabaseInfo(source.Get());
    }
    IMVDBPtr<CMVDBDatabaseInfo> source;
    IMVDBPtr<CMVDBSQLTranslator> translator;
};

// The first half sends single lines through separate translators and compares the element each one
// gives. The second half puts several lines into one translator to check order, replacement,
// object names and escaping.
TEST_F(ReportsTest, EveryLineKindGivesItsReportElement)
{
    // A line is cut at its ## markers: s##Sample##3 gives PatReportSample s and PatReportCnt 3.
    // Map takes precedence over Warning, so a##Warning##b##Map##c is split into a source and a
    // target and gets no warning attribute. In the last row the form feed vanishes and the
    // character 0x10 becomes a replacement word, since XML 1.0 can hold neither of them.
    struct Case
    {
        const char* line;
        const char* expected;
    } cases[] = {
        {"plain text", "<Report PatName=\"P\" PatReport=\"plain text\"/>"},
        {"a##Warning##b##Map##c", "<Report PatName=\"P\" PatReport=\"a##Warning##b##Map##c\" "
                                  "PatReportSrc=\"a##Warning##b\" PatReportTrg=\"c\"/>"},
        {"bad##Error##rest", "<Report PatName=\"P\" PatReport=\"bad##Error##rest\" PatReportError=\"bad\"/>"},
        {"w##Warning##x", "<Report PatName=\"P\" PatReport=\"w##Warning##x\" PatReportWarning=\"w\"/>"},
        {"s##Sample##3",
         "<Report PatName=\"P\" PatReport=\"s##Sample##3\" PatReportSample=\"s\" PatReportCnt=\"3\"/>"},
        {"A##DataFlowInfo##B##DataFlowLn##C##DataFlowCnt##D##DataFlowAllCnt##E##DataFlowString##F##"
         "DataFlowSts##G",
         "<Report PatName=\"P\" "
         "PatReport=\"A##DataFlowInfo##B##DataFlowLn##C##DataFlowCnt##D##DataFlowAllCnt##E##"
         "DataFlowString##F##DataFlowSts##G\" PatReportDFStat=\"A\" PatReportStatDFTp=\"B\" "
         "PatReportStatDFLn=\"C\" "
         "PatReportStatDFCnt=\"D\" PatReportStatDFAllCnt=\"E\" PatReportStatDFStrt=\"F\" "
         "PatReportStatDFStrSt=\"G\"/>"},
        // A missing later marker empties its field and the following ones.
        {"A##JoinStatInfo##B",
         "<Report PatName=\"P\" PatReport=\"A##JoinStatInfo##B\" PatReportJoin=\"A\" PatReportJoinCnt=\"\" "
         "PatReportJoinTCnt=\"\"/>"},
        {"A##ObjOprStatInfo##B##ObjOprN##C##ObjOprCnt##D",
         "<Report PatName=\"P\" PatReport=\"A##ObjOprStatInfo##B##ObjOprN##C##ObjOprCnt##D\" "
         "PatReportObjOpr=\"A\" "
         "PatReportObjOprN=\"C\" PatReportObjOprTp=\"B\" PatReportObjOprCnt=\"D\"/>"},
        {"S##ObjMap##T",
         "<Report ObjReportType=\"P\" PatReport=\"S##ObjMap##T\" ObjReportSrc=\"S\" ObjReportTrg=\"T\"/>"},
        {"t##DTObjSchStatInfo##s##DTObjNStatInfo##n##DTObjSchTrgStatInfo##st##DTObjNTrgStatInfo##nt##"
         "DTColNStatInfo##"
         "c##DTColNTrgStatInfo##ct##DTSrcStatInfo##sd##DTTrgStatInfo##td##Position##9##DTReason##why",
         "<Report PatName=\"P\" type=\"t\" schema=\"s\" name=\"n\" schemaTrg=\"st\" nameTrg=\"nt\" "
         "column=\"c\" "
         "columnTrg=\"ct\" sourceDt=\"sd\" targetDt=\"td\" pos=\"9\" reason=\"why\"/>"},
        {"t##DTObjSchStatInfo##s##DTObjNStatInfo##n",
         "<Report PatName=\"P\" type=\"t\" schema=\"s\" name=\"n\" schemaTrg=\"\" nameTrg=\"\" column=\"\" "
         "columnTrg=\"\" sourceDt=\"\" targetDt=\"\" pos=\"\" reason=\"\"/>"},
        {"& < \" ' \f\x10",
         "<Report PatName=\"P\" PatReport=\"&amp; &lt; &quot; &apos; MIGRAVA_DATA_LINK_ESCAPE_REPLACER\"/>"},
    };
    // Used by the second half only, because the loop makes its own translators. In the object name
    // the colon and backslash shrink to one underscore, the closing backslash adds no second one,
    // and the ampersand is escaped: C_in&amp;out.
    translator->set_InputFolder("C:\\in&out\\");
    for (const Case& c : cases)
    {
        // Object and pattern are the same in each row, so with a shared translator a later line
        // would replace the text of the one before it.
        IMVDBPtr<CMVDBSQLTranslator> fresh(new CMVDBSQLTranslator);
        fresh->set_InputFolder("/in");
        // The arguments are schema, object name, line and pattern name. Schema and name go into
        // the Object element, the pattern name into PatName or, for an ObjMap line, into
        // ObjReportType.
        fresh->GetExtensionObject().CollectUserReport("DBO", "ORDERS", c.line, "P");
        EXPECT_EQ(std::string("<PatternReport><Object name=\"in_DBO_ORDERS\" url=\"in_DBO_ORDERS.html\" >") +
                      c.expected + "</Object></PatternReport>",
                  fresh->GetPatternReport())
            << c.line;
    }

    // Objects and lines keep the order first reported; a later line of a pattern replaces its text.
    translator->set_ConvertingFilePath("/src/orders.sql");
    // Lines collected through this reference show up in the translator's own GetPatternReport.
    CMigravaDatabaseInfo& store = translator->GetExtensionObject();
    store.CollectUserReport("Z", "B", "one", "P2");
    // An empty schema leaves no gap in the object name: the result is C_in&amp;out_A_sql, where
    // sql comes from the extension of the converting file.
    store.CollectUserReport("", "A", "two", "P1");
    store.CollectUserReport("Z", "B", "three", "P0");
    // P2 of Z.B now reads four but still stands before P0, which was reported in between.
    store.CollectUserReport("Z", "B", "four", "P2");
    const std::string report = translator->GetPatternReport();
    EXPECT_EQ(
        "<PatternReport><Object name=\"C_in&amp;out_Z_B_sql\" url=\"C_in&amp;out_Z_B_sql.html\" >"
        "<Report PatName=\"P2\" PatReport=\"four\"/><Report PatName=\"P0\" PatReport=\"three\"/></Object>"
        "<Object name=\"C_in&amp;out_A_sql\" url=\"C_in&amp;out_A_sql.html\" >"
        "<Report PatName=\"P1\" PatReport=\"two\"/></Object></PatternReport>",
        report);
    EXPECT_TRUE(XmllintAccepts(report));
    // Asking for the report has a side effect: it marks the source info as having one.
    EXPECT_EQ("1", Param(source.Get(), "PATTERN_REPORT_GENERATED"));
}

// Builds the log of one package from its PkgObject lines. Functions come before procedures
// although F was reported last, and each group ends with its count and the sum of its lines.
TEST_F(ReportsTest, ConversionLogListsPackageMembers)
{
    CMigravaDatabaseInfo& store = translator->GetExtensionObject();
    // The blank before 12 is skipped when the number is read. Each member uses a pattern name of
    // its own, as a second line under the same pattern would replace the first.
    store.CollectUserReport("s", "pkg", "procedure##PkgObject##P1##ObjStatLn## 12##ObjStatTotalLn##x", "a");
    store.CollectUserReport("s", "pkg", "procedure##PkgObject##P2##ObjStatLn##1##ObjStatTotalLn##x", "b");
    store.CollectUserReport("s", "pkg", "function##PkgObject##F##ObjStatLn##0##ObjStatTotalLn##x", "c");
    // Belongs to another object, so Q must not appear in the log of pkg.
    store.CollectUserReport("s", "other", "procedure##PkgObject##Q##ObjStatLn##5", "a");
    std::string log = "before\n";
    // The name is matched without regard to case, and the third part, body, does not prevent the
    // match with s and pkg.
    EXPECT_EQ(0, translator->get_ConversionReportLog("S.PKG.body", log));
    // The log is appended to the text already there. The procedures add up to 12 + 1 = 13 lines. A
    // single member writes 0 lines, while the sum of a group writes 0 line.
    EXPECT_EQ("before\nFunction: F(0 lines)(1 Function, 0 line)\n"
              "Procedures: P1(12 lines), P2(1 line)(2 Procedures, 13 lines)\n",
              log);
}

// With nothing converted, the report still has its frame, and the parameters exist, so a reader of
// the source info finds an empty text instead of a missing entry.
TEST_F(ReportsTest, EmptyRunReportsAndPublishesEveryPart)
{
    // The normalized names are static and outlive a translator. Names left by an earlier test in
    // this process would fill the IdentifierNames element.
    CNormalizeName::ClearNormalizedNames();
    // Shows that the report replaces the given text, unlike the conversion log, which appends to
    // it.
    std::string out = "stale";
    EXPECT_EQ(0, translator->get_NormalizeNameReport(out, {}, {}, {}));
    EXPECT_EQ("<root><IdentifierNames></IdentifierNames><ConversionSummary url=\"detailed.html\" >"
              "</ConversionSummary></root>",
              out);
    EXPECT_TRUE(XmllintAccepts(out));
    std::vector<std::string> names = {"REPORT_SUMMARY", "REPORT_PATTERN", "REPORT_EXPORTED_TABLES",
                                      "REPORT_NORMALIZED_NAMES"};
    // One parameter per object kind from 0 to 15. Kinds above that range get no report of their
    // own.
    for (int kind = 0; kind <= 15; ++kind)
        names.push_back("REPORT_CONVERTED_OBJECT_" + MVDBIdentifierTypeToString(kind));
    // Pins the upper end of the range: if the kinds are renumbered, this fails before the loop
    // checks the wrong names.
    EXPECT_EQ("REPORT_CONVERTED_OBJECT_Exception", names.back());
    for (const std::string& name : names)
    {
        bool present = false;
        // The normalized names are published with their enclosing element even when there are
        // none; the other parts are empty texts.
        const char* expected = name == "REPORT_NORMALIZED_NAMES" ? "<IdentifierNames></IdentifierNames>" : "";
        EXPECT_EQ(expected, Param(source.Get(), name.c_str(), &present)) << name;
        EXPECT_TRUE(present) << name;
    }
}

// Follows seven objects and one exported table into the summary, the reports per kind and the
// export report. The expected texts fix where milliseconds are cut to seconds and which kinds are
// counted.
TEST_F(ReportsTest, SummaryCountsObjectsAndTablesWhole)
{
    // Only the file name, main.html, goes into the summary's url.
    std::string reportPath = "C:\\reports\\main.html";
    SetParam<CMVDBDatabaseInfo, std::string>(source.Get(), "REPORT_PATH", &reportPath);
    IMVDBPtr<IMVDBObjectInfo> table = Object("Table", "s", "t", 1999);
    // More than a signed 32-bit integer can hold, so a size narrowed on the way would show up as
    // another number.
    Set<unsigned long>(table.Get(), "TableDBDataSize", 3000000000ul);
    const MVDBObjectInfoRefs objects = {table,
                                        Object("View", "s", "v1", 1500),
                                        Object("View", "", ".\\v2", 1500, 1),
                                        Object("DataType", "s", "d", 1),
                                        Object("Rule", "s", "r", 1),
                                        Object("Default", "s", "df", 1),
                                        Object("Event", "s", "e", 2000)};
    IMVDBPtr<TestTable> exported(new TestTable);
    // The ampersand has to come out escaped in the name attribute, or xmllint would refuse the
    // report.
    Set<std::string>(exported.Get(), "TableName", "s.t&");
    Set<unsigned long>(exported.Get(), "RowsCount", 7);
    Set<unsigned long>(exported.Get(), "ConvertTime", 2500);
    Set<int>(exported.Get(), "ConvertStatus", 0);
    // 3 times 2 to the power of 30, again above the signed 32-bit range.
    Set<long>(exported.Get(), "TableDataSize", 3221225472l);
    const MVDBTableInfoRefs tables = {IMVDBPtr<IMVDBTableInfo>(exported.Get())};

    std::string out;
    ASSERT_EQ(0, translator->get_NormalizeNameReport(out, objects, {}, tables));
    EXPECT_TRUE(XmllintAccepts(out)) << out;
    // The summary adds milliseconds before it cuts: the views give 1500 + 1500 = 3000, so time is
    // 3. In the totals, lines and logSize leave the table out (20 + 10 = 30 and 6 + 3 = 9), and
    // the table's 10 rows are counted under rows.
    EXPECT_EQ(
        "<ObjectsSummaryInformation url=\"main.html\"><Objects>"
        "<Object type=\"Table\" number=\"1\" lines=\"10\" logLines=\"4\" parsed=\"1\" failed=\"0\" "
        "time=\"1\" "
        "size=\"3000000000\" />"
        "<Object type=\"View\" number=\"2\" lines=\"20\" logLines=\"8\" parsed=\"1\" failed=\"1\" time=\"3\" "
        "size=\"6\" />"
        "<Object type=\"Event\" number=\"1\" lines=\"10\" logLines=\"4\" parsed=\"1\" failed=\"0\" "
        "time=\"2\" "
        "size=\"3\" /></Objects>"
        "<Total objects=\"4\" lines=\"30\" logLines=\"12\" rows=\"10\" size=\"3000000000\" logSize=\"9\" "
        "ok=\"3\" failed=\"1\" time=\"6\" /></ObjectsSummaryInformation>",
        Param(source.Get(), "REPORT_SUMMARY"));
    // Here each view is cut to 1 second first and the cut values are added, so totalTime is 2
    // where the summary says 3 for the same two objects.
    EXPECT_EQ(
        "<View url=\"View.html\" ><Object name=\"s.v1\" size=\"3\" convTime=\"1\" convStatus=\"Ok\" "
        "numOfLines=\"10\" numOfLogLines=\"4\" /><Object name=\"v2\" size=\"3\" convTime=\"1\" "
        "convStatus=\"Failed\" numOfLines=\"10\" numOfLogLines=\"4\" /><Total totalSize=\"6\" count=\"2\" "
        "ok=\"1\" failed=\"1\" totalTime=\"2\" totalLines=\"20\" totalLogLines=\"8\" /></View>",
        Param(source.Get(), "REPORT_CONVERTED_OBJECT_View"));
    // A table row carries no numOfLogLines, though the total of the kind still has totalLogLines.
    EXPECT_EQ("<Table url=\"Table.html\" ><Object name=\"s.t\" size=\"3000000000\" convTime=\"1\" "
              "convStatus=\"Ok\" "
              "numOfLines=\"10\" /><Total totalSize=\"3000000000\" count=\"1\" ok=\"1\" failed=\"0\" "
              "totalTime=\"1\" "
              "totalLines=\"10\" totalLogLines=\"4\" /></Table>",
              Param(source.Get(), "REPORT_CONVERTED_OBJECT_Table"));
    EXPECT_EQ(
        "<ExportData><Table name=\"s.t&amp;\" rows=\"7\" time=\"2\" datasize=\"3221225472\" status=\"Ok\" />"
        "</ExportData>",
        Param(source.Get(), "REPORT_EXPORTED_TABLES"));
    // An object of this kind was passed in, yet its part stays empty.
    EXPECT_EQ("", Param(source.Get(), "REPORT_CONVERTED_OBJECT_DataType"));
    EXPECT_EQ(std::string::npos, out.find("<Event")); // kinds above 15: summary only

    // Collected once: a later call with other objects reuses the store.
    std::string again;
    translator->get_NormalizeNameReport(again, {Object("View", "x", "y", 1)}, {}, tables);
    EXPECT_EQ(out, again);
}

// The driver stores times and counts as int and the exporter sizes as int64_t: both are read.
TEST_F(ReportsTest, CountsStoredAsIntAreRead)
{
    // Built by hand because Object stores the time and the row count as unsigned long, and this
    // test needs them as int.
    IMVDBPtr<IMVDBObjectInfo> view(new CPlainObjectInfo);
    view->set_Schema("s");
    view->set_Name("v");
    Set<std::string>(view.Get(), "XMLName", "View");
    Set<int>(view.Get(), "ConvertStatus", 0);
    Set<int>(view.Get(), "ConvertTime", 2600);
    Set<int>(view.Get(), "RowsCount", 12);
    IMVDBPtr<TestTable> exported(new TestTable);
    Set<std::string>(exported.Get(), "TableName", "s.t");
    Set<int>(exported.Get(), "RowsCount", 5);
    Set<int>(exported.Get(), "ConvertTime", 3000);
    // Equals 4294967301. Cut to 32 bits it would read 5, so the expected datasize proves that the
    // full width is kept.
    Set<int64_t>(exported.Get(), "TableDataSize", (int64_t{1} << 32) + 5);
    std::string out;
    ASSERT_EQ(
        0, translator->get_NormalizeNameReport(out, {view}, {}, {IMVDBPtr<IMVDBTableInfo>(exported.Get())}));
    // Looks for the part that depends on the int parameters: 2600 milliseconds give convTime 2,
    // and RowsCount gives numOfLines 12.
    EXPECT_NE(std::string::npos, Param(source.Get(), "REPORT_CONVERTED_OBJECT_View")
                                     .find("convTime=\"2\" convStatus=\"Ok\" numOfLines=\"12\""))
        << Param(source.Get(), "REPORT_CONVERTED_OBJECT_View");
    EXPECT_EQ("<ExportData><Table name=\"s.t\" rows=\"5\" time=\"3\" datasize=\"4294967301\" status=\"Ok\" />"
              "</ExportData>",
              Param(source.Get(), "REPORT_EXPORTED_TABLES"));
}

} // namespace
