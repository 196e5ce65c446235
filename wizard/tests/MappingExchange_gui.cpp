// The mapping and identifier panels against a project: each loads the active folder or object
// through its stylesheet, takes edits made with the mouse and keyboard, and saves them as the
// attributes Migrava reads. Names come from the real converter (PostgreSQL to MySQL).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "CMVDBDatabaseInfo.h"
#include "DatabaseInfo.h"
#include "DataBaseObjectsTree.h"
#include "DbmsCatalog.h"
#include "IMVDBIdentifierInfo.h"
#include "MVEProcess.h"
#include "NameMappingPanels.h"
#include "NormalizeName.h"
#include "OptionsTabBase.h"
#include "OptionValues.h"
#include "MVDBResources.h"
#include "PreviewConverter.h"
#include "SourceFixtures.h"
#include "TargetObjectsPage.h"
#include "TempFolder.h"
#include "TestConnection.h"
#include "TypeMappingPanels.h"
#include "WzdOptionStore.h"

namespace
{

// 140, 507 and 128 are keys into the option store, used with SetOption and GetOption. 13 is a
// value stored under 140, and 17 is the kind handed to SetObjectType for columns.
constexpr int kTarget = 140;
constexpr int kMySql = 13;
constexpr int kProject = 507;
constexpr int kRemoveSpecialColumns = 128;
constexpr int kColumnKind = 17;

// The real converter session; counts the identifier conversions it was not answered from cache.
class CountingSession : public IPreviewConverter
{
public:
    // The source description is looked up by product name and handed to the real session as a
    // callback that reads m_source at each call. The callback holds this, so a copied or moved
    // session would still point at the old object.
    explicit CountingSession(const char* sourceProduct)
        : m_source(new CMVDBDatabaseInfo(FindDbmsByName(sourceProduct).version))
    {
        m_real.SetLibraryFolder(MV_BIN_DIR);
        m_real.SetSourceInfo([this] { return static_cast<IMVDBDatabaseInfo2*>(m_source.Get()); });
    }
    // The cache is asked before the text is forwarded, because afterwards the same text could
    // already be answered from it. One call adds at most 1, however many names its XML carries,
    // which is how the tests tell a batch from single conversions.
    bool ConvertXML(const std::string& xml, std::string& converted) override
    {
        if (!m_real.IsCachedXML(xml))
            ++Calls;
        return m_real.ConvertXML(xml, converted);
    }
    // Drops the real session's state but leaves Calls alone, so counts taken before and after can
    // be compared.
    void ObsoleteConverter() override { m_real.ObsoleteConverter(); }
    void SetConverting(const std::string& text, const std::string& converted) override
    {
        m_real.SetConverting(text, converted);
    }
    void SetConvertingXML(const std::string& xml, const std::string& converted) override
    {
        m_real.SetConvertingXML(xml, converted);
    }
    IMVDBIdentifierInfo* SourceIdentifiers() override { return m_real.SourceIdentifiers(); }

    // Runs on for the life of the session and is not set back, so a test checks either the running
    // total or the difference from a value it noted earlier.
    int Calls = 0;

private:
    // Declared before m_real, so it is destroyed after it: the callback given to m_real reads this
    // pointer.
    IMVDBPtr<CMVDBDatabaseInfo> m_source;
    CPreviewConverterSession m_real;
};

// Reads the whole fixture into a string. A file that cannot be opened gives an empty string
// without a message; the failure then shows up in Activate or in the row counts.
std::string ReadFixture()
{
    std::ifstream file(MV_TEST_DIR "/tests/fixtures/mapping-project.xml");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The project with the element that opens with opening marked active.
std::string Activate(std::string xml, const std::string& opening)
{
    // Only the first match is marked, and the attribute goes in right behind it: "<Tables" becomes
    // <Tables active="true". The opening must therefore end after a whole element name or a whole
    // attribute. A bare "<Table" would match inside "<Tables" and break the tag.
    const size_t at = xml.find(opening);
    // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void. On a
    // miss the project goes back unchanged.
    EXPECT_NE(at, std::string::npos) << opening;
    if (at != std::string::npos)
        xml.insert(at + opening.size(), " active=\"true\"");
    return xml;
}

// The string value of an XPath expression over the document.
std::string Query(const std::string& xml, const std::string& expression)
{
    xmlDocPtr document =
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    // Text that does not parse gives a marker that no test expects as a value, so broken XML fails
    // the comparison instead of looking like an empty attribute.
    if (document == nullptr)
        return "<not XML>";
    xmlXPathContextPtr context = xmlXPathNewContext(document);
    // Wrapping in string() turns every result into text: a count becomes "4", a node set becomes
    // the value of its first node. A missing attribute and an empty one both give "", so the tests
    // use count() where an attribute must be absent.
    xmlXPathObjectPtr result = xmlXPathEvalExpression(
        reinterpret_cast<const xmlChar*>(("string(" + expression + ")").c_str()), context);
    std::string value;
    if (result != nullptr && result->stringval != nullptr)
        value = reinterpret_cast<const char*>(result->stringval);
    // The result can point at nodes of the document, so the document is freed last.
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    xmlFreeDoc(document);
    return value;
}

// Checks with the external xmllint that the text is well-formed; without a schema or DTD option it
// says nothing about the attributes. The tool must be found on the machine, or the check fails as
// if the XML were bad.
bool PassesXmllint(const std::string& xml)
{
    MvTest::CTempFolder folder("wzd_mapping");
    const std::string path = folder.Path().string() + "/project.xml";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before xmllint opens it.
    std::ofstream(path) << xml;
    Mve::MVProcessStatus status;
    Mve::RunProcessAndWait({"xmllint", "--noout", path}, std::string(), &status);
    return status.Succeeded();
}

// Types text into the list cell's in-place editor and commits it with Enter.
void TypeIntoCell(COptionListCtrl* list, int row, int column, const QString& text)
{
    // The click goes to the viewport at the centre of the cell, so the panel has to be shown and
    // laid out first; see ShowPanel.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(row, column).center());
    // A failed ASSERT leaves only this helper. The calling test is marked failed but goes on with
    // its next line.
    ASSERT_NE(list->Editor(), nullptr) << row << "," << column;
    list->Editor()->setFocus();
    // Selects the old text so that the typed text replaces it instead of being added to it.
    list->Editor()->selectAll();
    QTest::keyClicks(list->Editor(), text);
    QTest::keyClick(list->Editor(), Qt::Key_Return);
    // Enter has to close the editor; one still open would mean that the text was not committed to
    // the cell.
    ASSERT_EQ(list->Editor(), nullptr);
}

// Gives the panel a fixed size and lets Qt handle the pending show and layout events, so that the
// cell and check box rectangles used for clicks are real.
void ShowPanel(QWidget& panel)
{
    panel.resize(600, 300);
    panel.show();
    QApplication::processEvents();
}

// The option store and the current preview converter are shared by the whole process, so both are
// set before each test and cleared after it. GoogleTest builds a new fixture object per test, so
// m_session.Calls starts at 0 each time.
class MappingExchange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWzdOptionStore::Instance().Reset();
        SetOption(kTarget, kMySql);
        SetPreviewConverter(&m_session);
    }
    void TearDown() override
    {
        // Unhooks the session before the fixture, which owns it, is destroyed; otherwise the
        // global pointer would be left dangling.
        SetPreviewConverter(nullptr);
        CWzdOptionStore::Instance().Reset();
    }
    CountingSession m_session{"PostgreSQL"};
};

TEST_F(MappingExchange, ObjectNamesConvertInOneBatchOfFortyNineAndTheRestOnDisplay)
{
    // Sixty tables are more than one batch takes, so both ways of converting are seen: in bulk on
    // load and singly when a cell is read.
    std::string project = "<DatabaseInfo DbmsType=\"7\" MajorDbmsVersion=\"15\" MinorDbmsVersion=\"0\">"
                          "<Tables active=\"true\">";
    for (int i = 1; i <= 60; ++i)
        project += "<Table schema=\"s1\" name=\"t" + std::to_string(i) + "\" selected=\"true\"/>";
    project += "</Tables></DatabaseInfo>";
    SetOption(kProject, project);
    CObjectsNameMapping panel;
    panel.SetObjectType(0);
    // UpdateData(false) loads the panel from the stored project and UpdateData(true) writes it
    // back. The object type has to be set before the load.
    panel.UpdateData(false);
    ASSERT_EQ(panel.List()->topLevelItemCount(), 60);
    EXPECT_EQ(m_session.Calls, 1);
    for (int row = 0; row < 60; ++row)
        EXPECT_FALSE(panel.List()->ItemText(row, 1).isEmpty());
    // Reading every row converts the names the first batch left out, one call each: 60 - 49 = 11,
    // and 1 + 11 = 12.
    EXPECT_EQ(m_session.Calls, 12);
    ShowPanel(panel);
    panel.List()->viewport()->repaint();
    for (int row = 0; row < 60; ++row)
        panel.List()->ItemText(row, 1);
    // Painting and a second reading add nothing, because every name has been converted by now.
    EXPECT_EQ(m_session.Calls, 12);
    // Changed options drop the converter: the next name shown is converted anew.
    ObsoletePreviewConverter();
    panel.List()->ItemText(0, 1);
    EXPECT_EQ(m_session.Calls, 13);
}

TEST_F(MappingExchange, NameMappingSavesOnlyTargetsThatDifferFromTheComputedName)
{
    const std::string input = Activate(ReadFixture(), "<Tables");
    SetOption(kProject, input);
    CObjectsNameMapping panel;
    panel.SetObjectType(0);
    panel.UpdateData(false);
    ShowPanel(panel);
    COptionListCtrl* list = panel.List();
    // The selected tables only; a saved target is shown as it is.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->ItemText(0, 0), "s1.orders");
    EXPECT_EQ(list->ItemText(1, 1), "s2.goods");
    const QString computed = list->ItemText(0, 1);
    EXPECT_EQ(computed.toStdString(), panel.GetNormalizedName("s1.orders", "Table", false, true));
    // Row 1 shows its saved target, so the computed name of s2.items cannot be read from the list
    // and is asked for here, to be typed in later.
    const std::string items = panel.GetNormalizedName("s2.items", "Table", false, true);

    // Typing the computed name writes none; another name is written; the saved target typed back
    // to the computed name is dropped.
    TypeIntoCell(list, 0, 1, computed);
    panel.UpdateData(true);
    std::string saved = GetOption(kProject);
    EXPECT_EQ(Query(saved, "count(//Table[@name='orders']/@target)"), "0");
    // The row that was not edited keeps its saved target, although it differs from the computed
    // name.
    EXPECT_EQ(Query(saved, "//Table[@name='items']/@target"), "s2.goods");
    TypeIntoCell(list, 0, 1, "sales_orders");
    TypeIntoCell(list, 1, 1, QString::fromStdString(items));
    panel.UpdateData(true);
    saved = GetOption(kProject);
    EXPECT_EQ(Query(saved, "//Table[@name='orders']/@target"), "sales_orders");
    EXPECT_EQ(Query(saved, "count(//Table[@name='items']/@target)"), "0");
    // The audit table is not among the two listed rows; with two attributes still on it, the save
    // has not given it a target.
    EXPECT_EQ(Query(saved, "count(//Table[@name='audit']/@*)"), "2");
    // The save may change attributes only: the number of tables, columns and sequences has to be
    // the same as in the input.
    EXPECT_EQ(Query(saved, "count(//Table) + count(//Column) + count(//Sequence)"),
              Query(input, "count(//Table) + count(//Column) + count(//Sequence)"));
    EXPECT_TRUE(PassesXmllint(saved));

    // A table's columns: the last part of the converted name; a typed one lands on the column.
    SetOption(kProject, Activate(ReadFixture(), "<Table schema=\"s1\" name=\"orders\""));
    CObjectsNameMapping columns(nullptr, 1362);
    columns.SetObjectType(kColumnKind);
    // The session has already counted calls for the tables, so the column load is measured as a
    // difference: one call for all four columns.
    const int before = m_session.Calls;
    columns.UpdateData(false);
    EXPECT_EQ(m_session.Calls, before + 1);
    ShowPanel(columns);
    ASSERT_EQ(columns.List()->topLevelItemCount(), 4);
    EXPECT_EQ(columns.List()->ItemText(0, 1).toStdString(),
              columns.GetNormalizedName("s1.orders.id", "Column", true, true));
    EXPECT_EQ(columns.List()->ItemText(0, 1).indexOf('.'), -1);
    EXPECT_EQ(columns.List()->ItemText(1, 1), "remark");
    // Showing the panel and reading its cells needed no conversion beyond the one made by the
    // load.
    EXPECT_EQ(m_session.Calls, before + 1);
    TypeIntoCell(columns.List(), 2, 1, "changed_at");
    columns.UpdateData(true);
    saved = GetOption(kProject);
    EXPECT_EQ(Query(saved, "//Column[@name='changed']/@target"), "changed_at");
    EXPECT_EQ(Query(saved, "//Column[@name='note']/@target"), "remark");
    // The id column still shows its computed name, so nothing is written for it.
    EXPECT_EQ(Query(saved, "count(//Column[@name='id']/@target)"), "0");
    EXPECT_TRUE(PassesXmllint(saved));
}

TEST_F(MappingExchange, TypeMappingOfTheActiveTable)
{
    // Set before the panel loads, since the load decides which boxes start out checked.
    SetOption(kRemoveSpecialColumns, 1);
    SetOption(kProject, Activate(ReadFixture(), "<Table schema=\"s1\" name=\"orders\""));
    CTableTypesMapping panel;
    panel.UpdateData(false);
    ShowPanel(panel);
    COptionListCtrl* list = panel.List();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    // Name, box, source type, target type: a TEXT at the target's largest character type, a
    // saved type target as it is; the TIMESTAMP and the unexported column unchecked.
    EXPECT_EQ(list->ItemText(1, 0), "remark");
    EXPECT_EQ(list->ItemText(1, 1), "text");
    EXPECT_EQ(list->ItemText(1, 2), "VARCHAR(65535)");
    EXPECT_EQ(list->ItemText(3, 2), "CHAR(36)");
    // One entry per list row. IsNotExported counts rows from 1 and the list from 0, hence row + 1
    // below.
    const std::vector<bool> exported = {true, true, false, false};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(!panel.IsNotExported(row + 1), exported[row]) << row;

    // Clicks: the TIMESTAMP box stays locked, the others toggle; a type typed in column 2.
    for (int row : {0, 2, 3})
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CheckBoxRect(row, 0).center());
    // Row 0 was checked and is now left out, row 2 is locked and stays left out, and row 3 was
    // left out and is now exported.
    EXPECT_TRUE(panel.IsNotExported(1));
    EXPECT_TRUE(panel.IsNotExported(3));
    EXPECT_FALSE(panel.IsNotExported(4));
    // Row 0 has just been unchecked and can still be edited; its new type, its new name and its
    // export state are all saved together.
    TypeIntoCell(list, 0, 2, "BIGINT");
    TypeIntoCell(list, 0, 0, "order_id");
    panel.UpdateData(true);
    const std::string saved = GetOption(kProject);
    EXPECT_EQ(Query(saved, "//Column[@name='id']/@export"), "No");
    EXPECT_EQ(Query(saved, "//Column[@name='id']/@target"), "order_id");
    EXPECT_EQ(Query(saved, "//Column[@name='id']/DataType/@target"), "BIGINT");
    EXPECT_EQ(Query(saved, "count(//Column[@name='changed']/@export)"), "0"); // left out anyway
    EXPECT_EQ(Query(saved, "count(//Column[@name='token']/@export)"), "0");   // checked again
    EXPECT_EQ(Query(saved, "//Column[@name='note']/@target"), "remark");
    EXPECT_EQ(Query(saved, "//Column[@name='note']/DataType/@target"), "VARCHAR(65535)");
    // Still one DataType per column: the type target is set on the existing element and no second
    // one is added.
    EXPECT_EQ(Query(saved, "count(//Column/DataType)"), "4");
    EXPECT_TRUE(PassesXmllint(saved));
}

// The page's table node holds both lists of the table's columns, and both save a column's target:
// a name typed into either one stays, whichever way the list is left.
TEST_F(MappingExchange, AColumnNameTypedIntoEitherListOfTheTableNodeIsKept)
{
    SetOption(kProject, ReadFixture());
    CTargetObjectsPage page("Migrava Wizard");
    page.resize(900, 600);
    page.show();
    page.OnSetActive();
    const auto select = [&page](const QString& label)
    {
        // Matches the start of the label, so a node is found even if more text follows its name.
        // The first match in the tree is taken.
        const QList<QTreeWidgetItem*> found =
            page.Tree()->findItems(label, Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << label.toStdString();
        page.Tree()->setCurrentItem(found.front());
    };

    // The ways of leaving a list: another tree node, the other tab of the table node, the other
    // entry of the combo, or saving and activating the page again.
    enum class Leave
    {
        Node,
        OuterTab,
        Combo,
        Page
    };
    struct Case
    {
        int List; // 0 the type mapping, 1 the column name mapping
        int Row;
        const char* Column;
        const char* Name;
        Leave How;
    };
    // Each list is left in each of the four ways once. Every column is renamed first in the type
    // mapping and later in the name mapping, so the second list also has to replace a name that
    // the first one saved: id goes to order_id and then to ident.
    const Case cases[] = {
        {0, 0, "id", "order_id", Leave::Node},        {0, 1, "note", "memo", Leave::OuterTab},
        {0, 2, "changed", "changed_at", Leave::Page}, {0, 3, "token", "token_key", Leave::Combo},
        {1, 0, "id", "ident", Leave::Node},           {1, 1, "note", "remark", Leave::OuterTab},
        {1, 2, "changed", "stamp", Leave::Combo},     {1, 3, "token", "token_id", Leave::Page},
    };
    // Grows from case to case and holds the latest name of each column, so every round also checks
    // that the names typed earlier have survived.
    std::map<std::string, std::string> expected;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.Column) + " " + c.Name);
        // Only Leave::Node moves the tree away from the table. In the other cases the node is kept
        // if it is still current, so the lists are used again without a new selection.
        if (page.Tree()->currentItem() == nullptr ||
            !page.Tree()->currentItem()->text(0).startsWith("orders"))
            select("orders");
        // Fetched anew in every round, because choosing another node can change which tab is
        // shown.
        COptionsTabBase* tab = page.ShownTab();
        ASSERT_NE(tab, nullptr);
        QTest::mouseClick(tab, Qt::LeftButton, {}, tab->tabRect(1).center()); // "DDL Options"
        auto* combo = qobject_cast<CTabWithComboT*>(tab->Panel(1));
        ASSERT_NE(combo, nullptr);
        // There are only two entries, so one arrow key reaches the other one. The key is sent only
        // if the wrong list is showing.
        if (combo->List()->currentIndex() != c.List)
            QTest::keyClick(combo->List(), c.List == 1 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(combo->InnerTabs()->currentIndex(), c.List);
        auto* list = qobject_cast<COptionListDialog*>(combo->InnerTabs()->Panel(c.List));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
        // The column's name is edited in column 0 of the type mapping but in column 1 of the name
        // mapping.
        TypeIntoCell(list->List(), c.Row, c.List == 0 ? 0 : 1, c.Name);
        expected[c.Column] = c.Name;
        switch (c.How)
        {
        case Leave::Node:
            select("Tables");
            break;
        case Leave::OuterTab:
            QTest::mouseClick(tab, Qt::LeftButton, {}, tab->tabRect(0).center());
            break;
        case Leave::Combo:
            QTest::keyClick(combo->List(), c.List == 0 ? Qt::Key_Down : Qt::Key_Up);
            break;
        case Leave::Page:
            // Saves and then activates the page again, so the next case runs on a page that has
            // been reloaded from the store.
            page.SaveCtrlsState();
            page.OnSetActive();
            break;
        }
        // The test does not call UpdateData here: leaving the list must by itself have put the
        // name into the stored project.
        const std::string saved = GetOption(kProject);
        for (const auto& [column, name] : expected)
            EXPECT_EQ(Query(saved, "//Column[@name='" + column + "']/@target"), name) << column;
        EXPECT_EQ(Query(saved, "count(//Column)"), "4");
        EXPECT_TRUE(PassesXmllint(saved));
    }
}

TEST_F(MappingExchange, GlobalTypeMappingWritesOnlyChangedTargets)
{
    SetOption(kProject, ReadFixture());
    CTablesTypesMapping panel;
    panel.UpdateData(false);
    ShowPanel(panel);
    COptionListCtrl* list = panel.List();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->ItemText(0, 0), "int4");
    EXPECT_EQ(list->ItemText(1, 0), "varchar(40)");
    EXPECT_EQ(list->ItemText(2, 0), "numeric(10,2)");
    EXPECT_EQ(list->ItemText(1, 1), "VARCHAR(80)");
    EXPECT_FALSE(list->ItemText(0, 1).isEmpty());

    // Saves without an edit. The computed target shown for int4 must not be written, so only the
    // one saved target of varchar remains.
    panel.UpdateData(true);
    std::string saved = GetOption(kProject);
    EXPECT_EQ(Query(saved, "count(//ResolvedDataTypes/DataType/@target)"), "1");
    // The list shows varchar(40), but the element's name is varchar alone, so the query leaves the
    // length out.
    EXPECT_EQ(Query(saved, "//ResolvedDataTypes/DataType[@name='varchar']/@target"), "VARCHAR(80)");
    TypeIntoCell(list, 0, 1, "BIGINT");
    panel.UpdateData(true);
    saved = GetOption(kProject);
    EXPECT_EQ(Query(saved, "//ResolvedDataTypes/DataType[@name='int4']/@target"), "BIGINT");
    // The target kept for varchar plus the one typed for int4 makes 2; numeric still has none.
    EXPECT_EQ(Query(saved, "count(//ResolvedDataTypes/DataType/@target)"), "2");
    EXPECT_TRUE(PassesXmllint(saved));
}

TEST_F(MappingExchange, IdentityMapsOfAllSchemasOfOneSchemaAndOfOneSequence)
{
    SetOption(kProject, Activate(ReadFixture(), "<Sequences"));
    CMapsToIdentity all;
    all.UpdateData(false);
    ASSERT_EQ(all.List()->topLevelItemCount(), 3);
    // In the identity panels GetItem counts rows from 1 and columns from 0.
    EXPECT_EQ(all.GetItem(1, 1), "s1.orders");

    // One schema's panel lists and numbers only its sequences.
    CSchemaMapsToIdentity s2;
    // The schema has to be set before the load, which uses it to choose the rows.
    s2.SetSchema("s2");
    s2.UpdateData(false);
    ShowPanel(s2);
    ASSERT_EQ(s2.List()->topLevelItemCount(), 2);
    EXPECT_EQ(s2.GetItem(2, 0), "s2.spare_seq");
    // List row 1 is the row that GetItem calls 2, the sequence s2.spare_seq.
    TypeIntoCell(s2.List(), 1, 1, "s2.items");
    TypeIntoCell(s2.List(), 1, 2, "item_id");
    s2.UpdateData(true);
    std::string saved = GetOption(kProject);
    EXPECT_EQ(Query(saved, "//Sequence[@name='spare_seq']/@MapToIdentityTable"), "s2.items");
    EXPECT_EQ(Query(saved, "//Sequence[@name='spare_seq']/@MapToIdentityColumn"), "item_id");
    // The other sequence of s2 was left empty and gets no attribute. The one of s1, which this
    // panel does not list, keeps its mapping.
    EXPECT_EQ(Query(saved, "count(//Sequence[@name='item_seq']/@MapToIdentityTable)"), "0");
    EXPECT_EQ(Query(saved, "//Sequence[@name='order_seq']/@MapToIdentityTable"), "s1.orders");
    EXPECT_TRUE(PassesXmllint(saved));

    // The schema's object names: rows of other schemas are neither listed nor given cells.
    SetOption(kProject, Activate(ReadFixture(), "<Tables"));
    CSchemaObjectsNameMapping names;
    names.SetSchema("s2");
    names.SetObjectType(0);
    names.UpdateData(false);
    ASSERT_EQ(names.List()->topLevelItemCount(), 1);
    EXPECT_EQ(names.List()->ItemText(0, 0), "s2.items");
    EXPECT_EQ(names.List()->ItemText(0, 1), "s2.goods");
    // The listed row shows s2.goods, yet row 1 here is empty: unlike in the identity panel above,
    // GetItem's row number is not the position in the filtered list.
    EXPECT_EQ(names.GetItem(1, 1), "");

    // One sequence: its two edits.
    SetOption(kProject, Activate(ReadFixture(), "<Sequence schema=\"s2\" name=\"item_seq\""));
    CMapToIdentity one;
    one.UpdateData(false);
    ShowPanel(one);
    // The edits are found by their object names, which are numbers written as text.
    auto* table = one.findChild<QLineEdit*>("1462");
    auto* column = one.findChild<QLineEdit*>("1468");
    EXPECT_EQ(table->text(), "");
    // The keys are added to whatever the edit holds, so it has to start out empty.
    QTest::keyClicks(table, "s2.items");
    QTest::keyClicks(column, "id");
    one.UpdateData(true);
    saved = GetOption(kProject);
    EXPECT_EQ(Query(saved, "//Sequence[@name='item_seq']/@MapToIdentityTable"), "s2.items");
    EXPECT_EQ(Query(saved, "//Sequence[@name='item_seq']/@MapToIdentityColumn"), "id");
    // Only the active sequence is written. The fixture was stored again, so the spare_seq mapping
    // made above is gone as well.
    EXPECT_EQ(Query(saved, "count(//Sequence[@name='spare_seq']/@MapToIdentityTable)"), "0");
    EXPECT_TRUE(PassesXmllint(saved));
}

TEST_F(MappingExchange, IdentifierPanelOfATableAndOfAView)
{
    SetOption(kProject, Activate(ReadFixture(), "<Table schema=\"s1\" name=\"orders\""));
    CTableNameIdentifiers table;
    table.UpdateData(false);
    ShowPanel(table);
    const std::string computed = table.GetNormalizedName("s1.orders", "Table", false, true);
    // The combo shows the name without its schema. If the computed name were s1.orders, it would
    // show orders; a name without a dot is shown whole.
    const size_t dot = computed.find('.');
    EXPECT_EQ(table.Combo(1)->currentText().toStdString(),
              dot == std::string::npos ? computed : computed.substr(dot + 1));
    EXPECT_EQ(table.Combo(2)->currentText(), "id > 5");
    EXPECT_TRUE(table.ConditionCheck()->isChecked());
    EXPECT_TRUE(table.Combo(2)->isEnabled());

    // Unchanged names write no target; the condition is always written.
    const auto typeInto = [](QComboBox* combo, const char* text)
    {
        // No Enter is sent: the panel reads the combo's current text when it saves.
        combo->lineEdit()->setFocus();
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), text);
    };
    typeInto(table.Combo(2), "id > 7");
    // Clicks near the left edge, where the box is drawn; the centre of a wide widget could lie
    // outside the box and its label.
    QTest::mouseClick(table.ConditionCheck(), Qt::LeftButton, {},
                      QPoint(8, table.ConditionCheck()->height() / 2));
    EXPECT_FALSE(table.Combo(2)->isEnabled());
    table.UpdateData(true);
    std::string saved = GetOption(kProject);
    EXPECT_EQ(Query(saved, "count(//Table[@name='orders']/@target)"), "0");
    // Unchecking disables the condition but does not discard it: the text is still saved, and
    // rows_search_using records that it is off.
    EXPECT_EQ(Query(saved, "//Table[@name='orders']/@rows_search"), "id > 7");
    EXPECT_EQ(Query(saved, "//Table[@name='orders']/@rows_search_using"), "0");
    typeInto(table.Combo(1), "sales");
    table.UpdateData(true);
    saved = GetOption(kProject);
    // The typed name replaces only the part after the dot, and the schema prefix is put back:
    // s1.orders would become s1.sales.
    EXPECT_EQ(Query(saved, "//Table[@name='orders']/@target"),
              (dot == std::string::npos ? "" : computed.substr(0, dot + 1)) + "sales");
    EXPECT_TRUE(PassesXmllint(saved));

    SetOption(kProject, Activate(ReadFixture(), "<View schema=\"s1\" name=\"open_orders\""));
    CTableNameIdentifiers view;
    view.UpdateData(false);
    EXPECT_FALSE(view.ConditionCheck()->isEnabled());
    EXPECT_FALSE(view.Combo(2)->isEnabled());
    view.UpdateData(true);
    saved = GetOption(kProject);
    // An empty result would also fit a missing attribute; the "0" checked next shows that the
    // switch is written for a view too.
    EXPECT_EQ(Query(saved, "//View/@rows_search"), "");
    EXPECT_EQ(Query(saved, "//View/@rows_search_using"), "0");
    EXPECT_EQ(Query(saved, "count(//View/@target)"), "0");
}

// The columns of the fixture's type table as the source loader reads them from PostgreSQL, in a
// project where that table is the active one.
TEST_F(MappingExchange, TypeMappingOfAColumnsLoadFromPostgreSql)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    // An empty string means that the source tables are ready; otherwise the returned text appears
    // in the failure.
    ASSERT_EQ(MvTest::EnsureSourceFixture("mv_pg"), "");
    IMVDBPtr<IMVDBManager> manager;
    CreateLibraryInstance(MV_BIN_DIR "/mvdbodbc.dll", IMVDBManager::GetIDI(), manager.GetVoidAddressOf(),
                          nullptr);
    ASSERT_TRUE(manager);
    CDatabaseInfo loader;
    loader.SetManager(manager.Get());
    std::string loaded, error;
    ASSERT_TRUE(loader.Load("mv_pg", MvTest::EnvText("MV_TEST_USER"), MvTest::EnvText("MV_TEST_PASSWORD"), 1,
                            loaded, error))
        << error;
    ASSERT_EQ(loader.GetBuilder().BuildTableColumns("mv_src_a", "t_types"), 0);
    // Keeps the loaded text up to its first '>', the opening DatabaseInfo tag with its attributes,
    // and puts a single active table with the loaded columns inside. The closing tags are added by
    // hand to match.
    const std::string project = loaded.substr(0, loaded.find('>') + 1) +
                                "<Tables><Table schema=\"mv_src_a\" name=\"t_types\" selected=\"true\" "
                                "active=\"true\">" +
                                loader.GetBuilder().get_Xml() + "</Table></Tables></DatabaseInfo>";
    SetOption(kProject, project);
    SetOption(kRemoveSpecialColumns, 1);
    CTableTypesMapping panel;
    panel.UpdateData(false);
    ShowPanel(panel);
    COptionListCtrl* list = panel.List();
    const auto rowOf = [&](const char* column)
    {
        // Rows are found by column name, so the test does not depend on the order in which the
        // database returns them. A missing column gives -1.
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->ItemText(row, 0) == column)
                return row;
        return -1;
    };
    const int text = rowOf("c_text"), ts = rowOf("c_ts"), bytes = rowOf("c_bytea"), uuid = rowOf("c_uuid");
    // The smallest of the four is at least 0 only if all four columns were found.
    ASSERT_GE(std::min({text, ts, bytes, uuid}), 0);
    EXPECT_EQ(list->ItemText(text, 1), "TEXT");
    EXPECT_EQ(list->ItemText(text, 2), "VARCHAR(65535)");
    EXPECT_TRUE(panel.IsNotExported(ts + 1));
    // The timestamp box is locked and stays as it was; the bytea box toggles to left out.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CheckBoxRect(ts, 0).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CheckBoxRect(bytes, 0).center());
    EXPECT_TRUE(panel.IsNotExported(ts + 1));
    panel.UpdateData(true);
    const std::string saved = GetOption(kProject);
    EXPECT_EQ(Query(saved, "//Column[@name='c_bytea']/@export"), "No");
    EXPECT_EQ(Query(saved, "count(//Column[@name='c_ts']/@export)"), "0");
    EXPECT_EQ(Query(saved, "//Column[@name='c_text']/DataType/@target"), "VARCHAR(65535)");
    EXPECT_EQ(Query(saved, "count(//Column)"), Query(project, "count(//Column)"));
    // Every column ends up with a non-empty type target, though none was typed: the shown types
    // are what is saved.
    EXPECT_EQ(Query(saved, "count(//Column/DataType[@target != ''])"), Query(project, "count(//Column)"));
    EXPECT_TRUE(PassesXmllint(saved));

    // The same columns for DB2: a UUID is 16 bytes.
    SetOption(kTarget, 2);
    // The session has been working for the MySQL target, so its converter is dropped before names
    // are converted for the new one.
    m_session.ObsoleteConverter();
    // Puts back the project from before the save; the saved one carries the MySQL types as
    // targets, and the panel shows a saved target as it is. The columns are the same, so the row
    // numbers found above still hold.
    SetOption(kProject, project);
    panel.UpdateData(false);
    EXPECT_EQ(list->ItemText(uuid, 2), "CHAR(16) FOR BIT DATA");
}

// A PostgreSQL int4 column for a DB2 target is an INTEGER; a type the source product does not know
// (a project that names no product) keeps its name instead of becoming VARCHAR(0).
TEST_F(MappingExchange, AnInt4ColumnForDb2AndATypeOfNoKnownProduct)
{
    SetOption(kTarget, 2);
    struct Case
    {
        const char* Info;
        const char* Target;
    };
    // Info follows the element name directly, so a non-empty one starts with a space. The second
    // case has no product attributes at all.
    for (const Case& c : {Case{" DbmsType=\"7\" MajorDbmsVersion=\"15\"", "INTEGER"}, Case{"", "int4"}})
    {
        SCOPED_TRACE(c.Info);
        SetOption(kProject,
                  std::string("<DatabaseInfo") + c.Info +
                      "><Tables><Table schema=\"hr\" name=\"emp\" selected=\"true\" active=\"true\">"
                      "<Columns><Column name=\"id\"><DataType name=\"int4\"/></Column></Columns>"
                      "</Table></Tables></DatabaseInfo>");
        CTableTypesMapping panel;
        panel.UpdateData(false);
        ShowPanel(panel);
        ASSERT_EQ(panel.List()->topLevelItemCount(), 1);
        EXPECT_EQ(panel.List()->ItemText(0, 1), "int4");
        EXPECT_EQ(panel.List()->ItemText(0, 2), c.Target);
    }
}

TEST(MappingSourceNames, ColumnZeroIsPreparedForTheSourceDatabase)
{
    // Not a MappingExchange test, because the source here is MySQL, so it resets the store and
    // sets the converter itself. It uses only EXPECT, so the cleanup at the end is reached even
    // after a failed check.
    CWzdOptionStore::Instance().Reset();
    CountingSession session("MySQL");
    SetPreviewConverter(&session);
    CObjectsNameMapping panel;
    // InsertItem takes row 1 for the first row, which the list reads back as row 0.
    panel.InsertItem("my table", 1, 0);
    CNormalizeName normalize;
    const std::string mysql = normalize.PrepareObjectName("my table", 0, session.SourceIdentifiers(), 0);
    EXPECT_EQ(panel.List()->ItemText(0, 0).toStdString(), mysql);
    // Without the source's identifier rules the result is different, so the match above shows that
    // the panel really used the MySQL ones.
    EXPECT_NE(mysql, normalize.PrepareObjectName("my table", 0, nullptr, 0));
    // The session is a local variable, so the global pointer is cleared before it goes out of
    // scope.
    SetPreviewConverter(nullptr);
    CWzdOptionStore::Instance().Reset();
}

} // namespace
