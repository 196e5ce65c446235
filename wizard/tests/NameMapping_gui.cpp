// The name mapping, identity map and identifier panels: batch name conversion into the cache,
// computed and typed target names, identity maps by position and the identifier combo rules.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include <map>

#include "CMVDBDatabaseInfo.h"
#include "DbmsCatalog.h"
#include "NameMappingPanels.h"
#include "OptionValues.h"
#include "PreviewConverter.h"
#include "TypeMappingPanels.h"
#include "WzdOptionStore.h"

namespace
{

// Option 140 holds the wizard's target index. kPostgreSql is one value for it, as are the 13 and
// the 2 set in the type mapping test.
constexpr int kTarget = 140;
constexpr int kPostgreSql = 14;
constexpr int kColumnKind = 17;

// Upper-cases what it converts; counts the conversions and answers recorded pairs first.
class CountingConverter : public IPreviewConverter
{
public:
    // A pair in Known is answered without raising Calls. A miss is counted but not stored here, so
    // a later hit shows that the panel recorded the pair through SetConvertingXML. The whole XML
    // is upper-cased, tags included, and the expectations below are built the same way.
    bool ConvertXML(const std::string& xml, std::string& converted) override
    {
        const auto known = Known.find(xml);
        if (known != Known.end())
        {
            converted = known->second;
            return true;
        }
        ++Calls;
        converted = QString::fromStdString(xml).toUpper().toStdString();
        return true;
    }
    // Forgets the XML answers but leaves Texts and Calls as they are.
    void ObsoleteConverter() override { Known.clear(); }
    // Typed names arrive here under their plain source text; ConvertXML does not consult them.
    void SetConverting(const std::string& text, const std::string& converted) override
    {
        Texts[text] = converted;
    }
    void SetConvertingXML(const std::string& xml, const std::string& converted) override
    {
        Known[xml] = converted;
    }
    int Calls = 0;
    std::map<std::string, std::string> Known;
    std::map<std::string, std::string> Texts;
};

// The option store and the registered converter are shared between tests, so each test starts from
// a reset store with PostgreSQL as its target, and clears both again when it ends.
class NameMapping : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWzdOptionStore::Instance().Reset();
        SetOption(kTarget, kPostgreSql);
        SetPreviewConverter(&m_converter);
    }
    void TearDown() override
    {
        // m_converter is a member of the fixture, so its registration must end before the fixture
        // is destroyed.
        SetPreviewConverter(nullptr);
        CWzdOptionStore::Instance().Reset();
    }
    CountingConverter m_converter;
};

TEST_F(NameMapping, ABatchFillsTheCacheAndTheListShowsComputedOrTypedNames)
{
    // The commas cut this text into five pieces. Blanks around a name are trimmed and the two
    // empty pieces are dropped, which leaves three names in their order.
    EXPECT_EQ(SplitNameList(" s.a ,s.b,, s.c ,"), (std::vector<std::string>{"s.a", "s.b", "s.c"}));
    CObjectsNameMapping panel;
    panel.SetObjectType(0);
    ASSERT_TRUE(panel.SetNormalizedList("s.a, s.b,", "Table"));
    // Both names travel in one request; a request for each name would give 2 here.
    EXPECT_EQ(m_converter.Calls, 1);
    const std::string xmlA = panel.QualifiedIdentifierXml("s.a", 0, false);
    // The batch answer is recorded name by name, under the XML that a request for the single name
    // would use. A key built differently would make the list convert again.
    ASSERT_EQ(m_converter.Known.count(xmlA), 1u);
    EXPECT_EQ(m_converter.Known[xmlA], QString::fromStdString(xmlA).toUpper().toStdString());

    // Row 1 shows its computed name (from the cache), row 2 the name typed for it.
    panel.InsertItem("s.a", 1, 0);
    // Empty text in column 1 leaves the name to be computed; the S_B given to row 2 is kept as
    // typed.
    panel.InsertItem("", 1, 1);
    panel.InsertItem("s.b", 2, 0);
    panel.InsertItem("S_B", 2, 1);
    EXPECT_EQ(panel.GetItem(1, 1).toStdString(), m_converter.Known[xmlA]);
    EXPECT_EQ(panel.GetItem(2, 1), "S_B");
    // A typed name is also handed to the converter, under the source name it replaces.
    EXPECT_EQ(m_converter.Texts["s.b"], "S_B");
    EXPECT_EQ(m_converter.Calls, 1);

    // A table's columns: the full name carries the table, the column shows its last part only.
    panel.ClearObjects();
    // The parent and the kind are set before any name is built, since GetFullName puts "s.t" in
    // front of the bare column name.
    panel.SetCurrentParentName("s.t");
    panel.SetObjectType(kColumnKind);
    EXPECT_EQ(panel.GetFullName("c"), "s.t.c");
    ASSERT_TRUE(panel.SetNormalizedList("s.t.c,", "Column"));
    panel.InsertItem("c", 1, 0);
    panel.InsertItem("", 1, 1);
    // Columns pass true as the last argument where tables pass false. The key has to be built with
    // the same arguments as the recorded one.
    const std::string column = m_converter.Known[panel.QualifiedIdentifierXml("s.t.c", kColumnKind, true)];
    // The text after the last dot is what the list shows; the s.t part stays in the cached answer.
    EXPECT_EQ(panel.GetItem(1, 1).toStdString(), column.substr(column.rfind('.') + 1));
    EXPECT_EQ(m_converter.Calls, 2);
}

TEST_F(NameMapping, TheRealConverterAnswersABatchNameByName)
{
    IMVDBPtr<CMVDBDatabaseInfo> source(new CMVDBDatabaseInfo(FindDbmsByName("MySQL").version));
    CPreviewConverterSession session;
    session.SetLibraryFolder(MV_BIN_DIR);
    // The callable captures source by reference, so source is declared first and outlives the
    // session.
    session.SetSourceInfo([&] { return static_cast<IMVDBDatabaseInfo2*>(source.Get()); });
    SetPreviewConverter(&session);
    CObjectsNameMapping panel;
    ASSERT_TRUE(panel.SetNormalizedList("s.a, s.b,", "Table"));
    for (const char* name : {"s.a", "s.b"})
    {
        const std::string xml = panel.QualifiedIdentifierXml(name, 0, false);
        // This is asked before ConvertXML runs, so the entry must come from the batch and not from
        // the single request that follows.
        EXPECT_TRUE(session.IsCachedXML(xml)) << name;
        std::string converted;
        EXPECT_TRUE(session.ConvertXML(xml, converted));
        EXPECT_EQ(converted, name);
    }
}

TEST_F(NameMapping, IdentityMapsAreReadByPosition)
{
    CMapsToIdentity maps;
    // Row 5 does not exist in an empty list, so the item lands in row 1, and the calls after it
    // address it there.
    maps.InsertItem("s.seq2", 5, 0); // appended: display row 1
    maps.InsertItem("t", 1, 1);
    maps.InsertItem("", 1, 2);
    EXPECT_EQ(maps.GetItem(1, 0), "s.seq2");
    EXPECT_EQ(maps.GetItem(1, 1), "t");
    EXPECT_EQ(maps.GetItem(1, 2), "");
    // Reading a row that was not filled gives empty text.
    EXPECT_EQ(maps.GetItem(2, 0), "");
    EXPECT_EQ(maps.GetSchema(), "");

    CMapToIdentity one;
    one.InsertItem("orders", 0);
    one.InsertItem("id", 1);
    // This map has two positions, 0 and 1; a value for position 2 is dropped and reads back empty.
    one.InsertItem("ignored", 2);
    EXPECT_EQ(one.GetItem(0), "orders");
    EXPECT_EQ(one.GetItem(1), "id");
    EXPECT_EQ(one.GetItem(2), "");
}

TEST_F(NameMapping, IdentifierCombosAndTheConditionFollowTheObject)
{
    CTableNameIdentifiers panel;
    panel.show();
    panel.InsertItem("s1", 0, 0);
    panel.InsertItem("S1_TARGET", 0, 1);
    // A repeated name adds no second entry, so the count stays 2, and S1_TARGET remains current.
    panel.InsertItem("s1", 0, 1); // already there: the selection stays
    EXPECT_EQ(panel.Combo(0)->count(), 2);
    EXPECT_EQ(panel.Combo(0)->currentText(), "S1_TARGET");
    panel.InsertItem("t", 1, 0);
    EXPECT_EQ(panel.Combo(1)->count(), 1);
    // GetItem is read after this call, which takes the combo texts over into the panel.
    panel.UpdateData(true);
    EXPECT_EQ(panel.GetItem(0), "S1_TARGET");
    EXPECT_EQ(panel.GetItem(1), "t");

    // The condition: its flag, the check box and the condition list move together.
    panel.InsertItem("id > 5", 2, 0);
    panel.InsertItem("1", 3, 0);
    // Item 2 is the condition text, 3 its flag and 4 the object kind. The kind comes last here,
    // and the state must be right once all three are known.
    panel.InsertItem("Table", 4, 0);
    EXPECT_TRUE(panel.ConditionCheck()->isChecked());
    EXPECT_TRUE(panel.Combo(2)->isEnabled());
    EXPECT_EQ(panel.GetItem(3), "1");
    QTest::mouseClick(panel.ConditionCheck(), Qt::LeftButton);
    EXPECT_FALSE(panel.Combo(2)->isEnabled());
    EXPECT_EQ(panel.GetItem(3), "0");
    // Clearing the flag keeps the condition text, so it is still there if the box is checked
    // again.
    EXPECT_EQ(panel.GetItem(2), "id > 5");

    // Another kind has no condition.
    CTableNameIdentifiers view;
    // The flag is on before the kind is given, yet the kind wins and the condition controls are
    // disabled.
    view.InsertItem("1", 3, 0);
    view.InsertItem("VIEW", 4, 0);
    EXPECT_FALSE(view.ConditionCheck()->isEnabled());
    EXPECT_FALSE(view.Combo(2)->isEnabled());
    EXPECT_FALSE(view.findChild<QWidget*>("1523")->isEnabled());
}

TEST_F(NameMapping, TypeMappingsAndTheirExportBoxes)
{
    SetOption(kTarget, 13); // MySQL
    CTableTypesMapping panel;
    // A PostgreSQL TEXT without a stored target: the target's character type at its largest,
    // until the panel has saved.
    const auto target = [&]
    {
        const std::string xml =
            panel.GetDefColumnType(7, -1, 15, 0, "TEXT", "LONGVARCHAR", -1, -1, 0, 0, false, true);
        // Cuts out the text between the first '>' and the last '<'. For <a>VARCHAR(65535)</a>
        // these are at 2 and 17, so 14 characters are taken from position 3.
        return xml.substr(xml.find('>') + 1, xml.rfind('<') - xml.find('>') - 1);
    };
    EXPECT_EQ(target(), "VARCHAR(65535)");
    panel.SetLastExchangeSave(true);
    EXPECT_EQ(target(), "LONGTEXT");
    SetOption(kTarget, 2); // DB2: a UUID is 16 bytes
    // The enclosing '>' and '<' belong to the search, so a longer type that merely contains this
    // text does not pass.
    EXPECT_NE(panel.GetDefColumnType(7, -1, 15, 0, "UUID", "GUID", -1, -1, 0, 0, false, true)
                  .find(">CHAR(16) FOR BIT DATA<"),
              std::string::npos);

    // Boxes: checked unless not exported; a TIMESTAMP column's box is locked while special
    // columns are removed.
    panel.resize(400, 200);
    panel.show();
    // The list must be laid out before CheckBoxRect can give the places to click.
    QApplication::processEvents();
    COptionListCtrl* list = panel.List();
    const char* const types[] = {"INTEGER", "TIMESTAMP"};
    for (int p = 1; p <= 2; ++p)
    {
        panel.InsertItem(QString("c%1").arg(p), p, 0);
        // True marks the row as not exported, so row 1 starts checked and row 2 unchecked.
        panel.SetCheckBox(p, 0, p == 2);
        panel.InsertItem(types[p - 1], p, 1);
        panel.InsertItem("INT", p, 2);
    }
    EXPECT_FALSE(panel.IsNotExported(1));
    EXPECT_TRUE(panel.IsNotExported(2));
    SetOption(128, 1);
    // The list counts rows from 0 and the panel from 1: list row 0 is the INTEGER column c1, row 1
    // the TIMESTAMP column c2.
    for (int row : {0, 1})
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CheckBoxRect(row, 0).center());
    EXPECT_TRUE(panel.IsNotExported(1)); // toggled
    EXPECT_TRUE(panel.IsNotExported(2)); // locked
    SetOption(128, 0);
    // The same click as before now takes effect, because option 128 is off again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CheckBoxRect(1, 0).center());
    EXPECT_FALSE(panel.IsNotExported(2));
}

} // namespace
