// The list panels' framework: stylesheets fill and read a list by row number, the cells' check
// boxes and in-place editor, column widths, and the names a panel computes for the stylesheets.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <functional>

#include "DataExchangeManager.h"
#include "NormalizeName.h"
#include "OptionDataExchange.h"
#include "OptionListDialog.h"
#include "OptionValues.h"
#include "WzdOptionStore.h"

namespace
{

constexpr int kProjectFile = 507;
constexpr int kListLoad = 9102;
constexpr int kListSave = 9103;

class OptionList : public ::testing::Test
{
protected:
    void SetUp() override { CWzdOptionStore::Instance().Reset(); }
    void TearDown() override { CWzdOptionStore::Instance().Reset(); }
};

// A list whose second column shows its rows' data.
class NumberedList : public COptionListDialog
{
public:
    NumberedList() : COptionListDialog(1999, nullptr, 0x2) {}
    QString DisplayText(int row, int column) override
    {
        return QString("%1:%2").arg(List()->GetCellData(row, 0)).arg(column);
    }
};

TEST_F(OptionList, StylesheetsFillAndReadTheListByRowNumber)
{
    NumberedList panel;
    panel.resize(400, 300);
    panel.InsertColumns({"Name", "Schema"});
    panel.show();
    SetOption(kProjectFile,
              std::string("<DatabaseInfo><Tables><Table schema=\"s\" name=\"a\"/>"
                          "<Table schema=\"s\" name=\"b\"/><Table name=\"c\"/></Tables></DatabaseInfo>"));
    const xml::XsltExtensionObject functions = panel.Functions();
    CDataExchange load{&panel, false};
    DDX_OptionXml(load, functions, kProjectFile, kListLoad, 0);
    COptionListCtrl* list = panel.List();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(panel.GetItem(2, 0), "b");
    EXPECT_EQ(panel.GetItem(2, 1), "1:1"); // column 1 is the panel's own text
    EXPECT_EQ(panel.GetItem(4, 0), "");

    // The user renames b in place; the save stylesheet reads it back by its row.
    list->SetItemText(1, 0, "b2");
    CDataExchange save{&panel, true};
    DDX_OptionXml(save, functions, kProjectFile, 0, kListSave);
    const std::string project = GetOption(kProjectFile);
    EXPECT_NE(project.find("name=\"b\" newname=\"b2\""), std::string::npos) << project;
    EXPECT_EQ(Occurrences(project, "newname"), 1u) << project;

    // Loading again starts from an empty list.
    DDX_OptionXml(load, functions, kProjectFile, kListLoad, 0);
    EXPECT_EQ(list->topLevelItemCount(), 3);
}

TEST_F(OptionList, RowsKeepTheirNumberAndCells)
{
    COptionListDialog panel(1999, nullptr, 0);
    panel.InsertColumns({"A", "B", "C"});
    EXPECT_TRUE(panel.InsertItem("one", 1, 0));
    // Row 3 into a one-row list: appended, and still row 3 for GetItem.
    EXPECT_TRUE(panel.InsertItem("three", 3, 0));
    EXPECT_EQ(panel.List()->topLevelItemCount(), 2);
    EXPECT_EQ(panel.List()->ItemText(1, 0), "three");
    EXPECT_EQ(panel.GetItem(3, 0), "three");
    EXPECT_EQ(panel.GetItem(2, 0), "");
    // A column added later has no cell in the rows inserted before.
    panel.List()->setColumnCount(4);
    panel.InsertItem("four", 4, 0);
    EXPECT_EQ(panel.List()->CellCount(0), 3);
    EXPECT_EQ(panel.List()->CellCount(2), 4);
    EXPECT_EQ(panel.List()->SetCheckState(0, 3, 1), 0);
    EXPECT_EQ(panel.List()->SetLocked(0, 3, 1), -1);
    EXPECT_EQ(panel.List()->GetCheckState(0, 3), -1);
    // The row's data is the requested index; a long text's tip is cut at 256 characters.
    panel.List()->SetItemText(0, 1, QString(300, 'x'));
    EXPECT_EQ(panel.List()->topLevelItem(0)->data(1, Qt::ToolTipRole).toString().size(), 256);
    EXPECT_EQ(panel.List()->GetCellData(1, 2), 2);
}

TEST_F(OptionList, ColumnsShareTheClientWidth)
{
    for (const QStringList& captions : {QStringList{"A", "B"}, QStringList{"A", "B", "C"}})
    {
        COptionListDialog panel(1999, nullptr, 0);
        panel.resize(401, 200);
        panel.show();
        QApplication::processEvents();
        panel.InsertColumns(captions);
        const int client = panel.List()->viewport()->width();
        for (int i = 0; i < captions.size(); ++i)
            EXPECT_EQ(panel.List()->header()->sectionSize(i),
                      static_cast<int>(client * (1.0 / captions.size())))
                << captions.size() << "/" << i;
    }
}

TEST_F(OptionList, CheckBoxesAndTheInPlaceEditor)
{
    COptionListDialog panel(1999, nullptr, 0x2); // column 1 edited in place
    panel.resize(400, 200);
    panel.InsertColumns({"Source", "Target"});
    for (int i = 1; i <= 40; ++i)
    {
        panel.InsertItem(QString("t%1").arg(i), i, 0);
        panel.List()->SetItemText(i - 1, 1, QString("T%1").arg(i));
    }
    panel.show();
    QApplication::processEvents();
    COptionListCtrl* list = panel.List();
    QWidget* view = list->viewport();
    EXPECT_EQ(list->visualItemRect(list->topLevelItem(0)).height(), COptionListCtrl::kRowHeight);

    // A locked box does not change; unlocked, a click inside it toggles.
    list->SetCheckState(0, 1, 0);
    list->SetLocked(0, 1, 1);
    QTest::mouseClick(view, Qt::LeftButton, {}, list->CheckBoxRect(0, 1).center());
    EXPECT_EQ(list->GetCheckState(0, 1), 0);
    EXPECT_EQ(list->Editor(), nullptr);
    list->SetLocked(0, 1, 0);
    QTest::mouseClick(view, Qt::LeftButton, {}, list->CheckBoxRect(0, 1).center());
    EXPECT_EQ(list->GetCheckState(0, 1), 1);

    // Beside the box of an editable cell: the editor opens with the cell's text, all selected.
    const QRect cell = list->CellRect(0, 1);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(cell.right() - 5, cell.center().y()));
    ASSERT_NE(list->Editor(), nullptr);
    EXPECT_EQ(list->Editor()->text(), "T1");
    EXPECT_EQ(list->Editor()->selectedText(), "T1");
    EXPECT_EQ(list->GetCheckState(0, 1), 1);
    // Escape keeps the old text.
    list->Editor()->setFocus();
    QTest::keyClicks(list->Editor(), "changed");
    QTest::keyClick(list->Editor(), Qt::Key_Escape);
    EXPECT_EQ(list->Editor(), nullptr);
    EXPECT_EQ(list->ItemText(0, 1), "T1");
    // A column outside the mask opens nothing.
    QTest::mouseClick(view, Qt::LeftButton, {}, list->CellRect(1, 0).center());
    EXPECT_EQ(list->Editor(), nullptr);

    // Scrolling commits the text; so does Enter, without closing anything else.
    QTest::mouseClick(view, Qt::LeftButton, {}, list->CellRect(1, 1).center());
    ASSERT_NE(list->Editor(), nullptr);
    list->Editor()->setText("scrolled");
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    EXPECT_EQ(list->Editor(), nullptr);
    EXPECT_EQ(list->ItemText(1, 1), "scrolled");
    list->verticalScrollBar()->setValue(0);
    QTest::mouseClick(view, Qt::LeftButton, {}, list->CellRect(2, 1).center());
    ASSERT_NE(list->Editor(), nullptr);
    list->Editor()->setFocus();
    list->Editor()->setText(QString(1100, 'y'));
    QTest::keyClick(list->Editor(), Qt::Key_Return);
    EXPECT_EQ(list->Editor(), nullptr);
    EXPECT_EQ(list->ItemText(2, 1).size(), COptionListCtrl::kMaxEditText);
    EXPECT_TRUE(panel.isVisible());

    // Losing the focus commits too.
    QApplication::setActiveWindow(&panel);
    QTest::mouseClick(view, Qt::LeftButton, {}, list->CellRect(4, 1).center());
    ASSERT_NE(list->Editor(), nullptr);
    list->Editor()->setFocus();
    QTest::keyClicks(list->Editor(), "focus");
    list->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(list->Editor(), nullptr);
    EXPECT_EQ(list->ItemText(4, 1), "focus");

    // A press on the editor's frame commits.
    QTest::mouseClick(view, Qt::LeftButton, {}, list->CellRect(5, 1).center());
    ASSERT_NE(list->Editor(), nullptr);
    list->Editor()->setText("framed");
    QTest::mouseClick(list->Editor(), Qt::LeftButton, {}, QPoint(0, 5));
    EXPECT_EQ(list->Editor(), nullptr);
    EXPECT_EQ(list->ItemText(5, 1), "framed");

    // The combo editor: the typed text, or the chosen item's, goes into the cell.
    const struct
    {
        const char* Name;
        std::function<void(COptionComboBox*)> End;
        const char* Expected;
    } endings[] = {
        {"enter", [](COptionComboBox* c) { QTest::keyClick(c->lineEdit(), Qt::Key_Return); }, "typed"},
        {"escape", [](COptionComboBox* c) { QTest::keyClick(c->lineEdit(), Qt::Key_Escape); }, "T7"},
        {"chosen",
         [](COptionComboBox* c)
         {
             QTest::keyClick(c->lineEdit(), Qt::Key_Down);
             QTest::keyClick(c->lineEdit(), Qt::Key_Return);
         },
         "int"},
        {"focus",
         [&](COptionComboBox*)
         {
             list->setFocus();
             QApplication::processEvents();
         },
         "typed"},
        {"frame", [](COptionComboBox* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(0, 5)); },
         "typed"},
        {"scroll", [&](COptionComboBox*) { list->verticalScrollBar()->setValue(3); }, "typed"},
    };
    for (const auto& ending : endings)
    {
        list->verticalScrollBar()->setValue(0);
        list->SetItemText(6, 1, "T7");
        COptionComboBox* combo = list->OpenComboEditor(6, 1, {"int", "text"});
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->currentText(), "T7");
        combo->lineEdit()->setFocus();
        QApplication::processEvents();
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), "typed");
        ending.End(combo);
        EXPECT_EQ(list->ComboEditor(), nullptr) << ending.Name;
        EXPECT_EQ(list->ItemText(6, 1), ending.Expected) << ending.Name;
        EXPECT_TRUE(panel.isVisible()) << ending.Name;
    }
    list->verticalScrollBar()->setValue(0);

    // Grid lines under and beside every cell.
    const QImage shot = view->grab().toImage();
    const QRect plain = list->CellRect(1, 0);
    const QRgb grid = list->palette().color(QPalette::Mid).rgb();
    EXPECT_EQ(shot.pixel(plain.center().x(), plain.bottom()), grid);
    EXPECT_EQ(shot.pixel(plain.right(), plain.center().y()), grid);

    // BeginMap commits an open editor before the rows go.
    QTest::mouseClick(view, Qt::LeftButton, {}, list->CellRect(3, 1).center());
    ASSERT_NE(list->Editor(), nullptr);
    EXPECT_TRUE(panel.ClearObjects());
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(list->Editor(), nullptr);
}

// A converter that upper-cases what it is given, or fails.
class UpperConverter : public IPreviewConverter
{
public:
    bool ConvertXML(const std::string& xml, std::string& converted) override
    {
        Seen = xml;
        converted = Answer;
        return !Answer.empty();
    }
    void ObsoleteConverter() override {}
    std::string Seen;
    std::string Answer;
};

TEST_F(OptionList, NormalizedNamesAreIdentifierXmlOrTheConvertedName)
{
    SetOption(140, 14); // PostgreSQL: double quotes delimit
    COptionListDialog panel(1999, nullptr, 0);
    const struct
    {
        const char* Name;
        int Kind;
        bool IsColumn;
        std::string Expected;
    } cases[] = {
        {"t", 0, false, CNormalizeName::BuildXMLQualifiedIdentifier("t", 0, "", 0, "", 0)},
        {"s.t", 0, false, CNormalizeName::BuildXMLQualifiedIdentifier("s", 33, "t", 0, "", 0)},
        {"s.t.c", 17, true, CNormalizeName::BuildXMLQualifiedIdentifier("s", 33, "t", 0, "c", 17)},
        {"t.c", 17, true, CNormalizeName::BuildXMLQualifiedIdentifier("t", 0, "c", 17, "", 0)},
        {"\"my.s\".v", 1, false, CNormalizeName::BuildXMLQualifiedIdentifier("my.s", 33, "v", 1, "", 0)},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(panel.GetNormalizedName2(c.Name, c.Kind, c.IsColumn, false), c.Expected) << c.Name;
        EXPECT_NE(c.Expected.find("qualified_sql_identifier"), std::string::npos) << c.Expected;
    }
    EXPECT_EQ(panel.GetNormalizedName("s.t", "Table", false, false), cases[1].Expected);

    // For the target: the converted name, only its last part for a column, the input on failure.
    EXPECT_EQ(panel.GetNormalizedName2("s.t.c", 17, true, true), "s.t.c");
    UpperConverter converter;
    SetPreviewConverter(&converter);
    converter.Answer = "S.T.C";
    EXPECT_EQ(panel.GetNormalizedName("s.t.c", "Column", true, true), "C");
    EXPECT_EQ(converter.Seen, cases[2].Expected);
    EXPECT_EQ(panel.GetNormalizedName2("s.t", 0, false, true), "S.T.C");
    converter.Answer.clear();
    EXPECT_EQ(panel.GetNormalizedName2("s.t", 0, false, true), "s.t");
    SetPreviewConverter(nullptr);
    EXPECT_EQ(panel.GetDotName("", "t"), "t");
    EXPECT_EQ(panel.GetDotName("s", "t"), "s.t");
}

} // namespace
