// The export objects page on its own: the two trees filled from a project, moves by buttons and
// by drops, filters and their dialogs, the query tab with the Next rule, and the task rules.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "DataExchangeManager.h"
#include "OptionValues.h"
#include "ExportObjectsList.h"
#include "ExportObjectsPage.h"
#include "ExportObjectsTree.h"
#include "ExportQueryPage.h"
#include "ExportTasksPage.h"
#include "NamePattern.h"
#include "ObjectFilters.h"
#include "WizardGuiSupport.h"
#include "WzdOptionStore.h"

namespace
{

// Drives the objects page, its filter dialogs and the tasks page without a wizard around them. A
// test stores a project in option 507 and UpdateData(false) fills both trees from it; each move
// then writes back the marks in the project, the name list of the kind (477 for tables, 479 for
// views) and its count (492 and 494). The store and the handler table are shared by all tests, so
// the fixture clears both. This project has two objects selected from the start, and its DataTypes
// must not turn up in the trees.
const char* const kProject = R"(<DatabaseInfo DbmsType="7">
  <Tables>
    <Table schema="public" name="orders" selected="true"/>
    <Table schema="public" name="audit"/>
    <Table schema="hr" name="emp_history"/>
    <Table schema="hr" name="Employees"/>
  </Tables>
  <Views>
    <View schema="public" name="open_orders" selected="true"/>
  </Views>
  <DataTypes>
    <DataType name="int4"/>
  </DataTypes>
</DatabaseInfo>)";

// The tree as lines "depth:text", greyed leaves marked "~".
std::vector<std::string> Lines(QTreeWidget* tree)
{
    std::vector<std::string> lines;
    // A std::function and not a plain lambda variable, because the walk calls itself.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth)
    {
        // A negative number under the role marks a leaf as greyed. An item without a number reads
        // as 0 and so counts as not greyed.
        const bool greyed = item->data(0, CDataBaseObjectsTree::kObjectRole).toInt() < 0;
        lines.push_back(std::to_string(depth) + ":" + (greyed ? "~" : "") + item->text(0).toStdString());
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return lines;
}

// Searches all levels and returns the first match, or null. A folder is found by its whole label
// with the counts, such as "hr (2 of 2 items)", so the text to look for changes as filters change
// the counts.
QTreeWidgetItem* Leaf(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

class ExportObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWzdOptionStore::Instance().Reset();
        // Handlers left behind by an earlier test could point to a page that no longer exists.
        CDataExchangeManager::Instance().ClearOptionHandlers();
    }
    void TearDown() override
    {
        // The pages of the test are already destroyed by now, so the handlers pointing to them are
        // removed before anything else happens.
        CDataExchangeManager::Instance().ClearOptionHandlers();
        CWzdOptionStore::Instance().Reset();
    }
};

TEST_F(ExportObjects, TheProjectFillsBothTreesAndTheKindOptions)
{
    SetOption(507, std::string(kProject));
    CDatabaseExportObjectsList list;
    list.UpdateData(false);
    list.UpdateData(false); // a second load adds no kind
    // Selected objects stay in the left tree as greyed leaves and go on counting, hence "4 of 4"
    // for the tables. Schemas appear in project order, public before hr.
    EXPECT_EQ(Lines(list.SourceTree()),
              (std::vector<std::string>{
                  "0:Database (5 of 5 items)", "1:Tables (4 of 4 items)", "2:public (2 of 2 items)",
                  "3:~orders", "3:audit", "2:hr (2 of 2 items)", "3:emp_history", "3:Employees",
                  "1:Views (1 of 1 items)", "2:public (1 of 1 items)", "3:~open_orders"}));
    EXPECT_EQ(
        Lines(list.DestinationTree()),
        (std::vector<std::string>{"0:Database (2 items selected)", "1:Tables (1 items selected)",
                                  "2:public (1 items selected)", "3:orders", "1:Views (1 items selected)",
                                  "2:public (1 items selected)", "3:open_orders"}));
    // A partial selection names its objects, a whole kind with schemas is "*.*".
    EXPECT_EQ(GetOption(477), "public.orders");
    EXPECT_EQ(GetOption(492), "1");
    // The only view is selected, so the kind is whole and gets "*.*" even with a count of 1.
    EXPECT_EQ(GetOption(479), "*.*");
    EXPECT_EQ(GetOption(494), "1");
    QTreeWidgetItem* greyed = Leaf(list.SourceTree(), "orders");
    // rgb() includes the alpha byte, which the mask removes before the comparison.
    EXPECT_EQ(greyed->foreground(0).color().rgb() & 0xFFFFFF, 0xC8C8C8u);
    EXPECT_FALSE(greyed->flags() & Qt::ItemIsSelectable);

    list.OnAddAll();
    EXPECT_EQ(GetOption(477), "*.*");
    EXPECT_EQ(GetOption(492), "4");
    // Four tables and one view; the data type gets no mark, since it isn't in the trees.
    EXPECT_EQ(Occurrences(GetOption(507), "selected=\"true\""), 5u);
    // The left label counts what is shown, not what is left to choose, so moving everything
    // doesn't lower it.
    EXPECT_EQ(list.SourceTree()->topLevelItem(0)->text(0), "Database (5 of 5 items)");

    list.OnRemoveAll();
    // Searches for the bare word, so the attribute itself has to go; a mark set to "false" would
    // fail here.
    EXPECT_EQ(Occurrences(GetOption(507), "selected"), 0u) << GetOption(507);
    EXPECT_EQ(GetOption(477), "");
    EXPECT_EQ(GetOption(492), "0");
    // The folders of the kinds remain with a count of 0, while the schema nodes below them
    // disappear with their last object.
    EXPECT_EQ(Lines(list.DestinationTree()),
              (std::vector<std::string>{"0:Database (0 items selected)", "1:Tables (0 items selected)",
                                        "1:Views (0 items selected)"}));
}

TEST_F(ExportObjects, RemovingTheLastObjectOfASchemaRemovesItsNode)
{
    SetOption(507, std::string(kProject));
    CDatabaseExportObjectsList list;
    list.UpdateData(false);
    // Without schemas the names stand alone.
    list.DestinationTree()->setCurrentItem(Leaf(list.DestinationTree(), "orders"));
    list.OnRemoveSelected();
    // Schema nodes belong to their kind: public goes away under Tables but stays under Views,
    // where it still has an object.
    EXPECT_EQ(Lines(list.DestinationTree()),
              (std::vector<std::string>{"0:Database (1 items selected)", "1:Tables (0 items selected)",
                                        "1:Views (1 items selected)", "2:public (1 items selected)",
                                        "3:open_orders"}));
    EXPECT_EQ(GetOption(477), "");
    EXPECT_EQ(GetOption(492), "0");
    // Back to a positive number, so the leaf is no longer greyed and can be chosen again.
    EXPECT_EQ(Leaf(list.SourceTree(), "orders")->data(0, CDataBaseObjectsTree::kObjectRole).toInt(), 1);
    EXPECT_EQ(Occurrences(GetOption(507), "selected=\"true\""), 1u);

    // A schema moved whole, then one of its objects back.
    list.SourceTree()->setCurrentItem(Leaf(list.SourceTree(), "hr (2 of 2 items)"));
    list.OnAddSelected();
    // Both tables of hr are listed by name, because the tables of public are still unselected and
    // the kind is not whole.
    EXPECT_EQ(GetOption(477), "hr.emp_history,hr.Employees");
    EXPECT_EQ(GetOption(492), "2");
    list.DestinationTree()->setCurrentItem(Leaf(list.DestinationTree(), "Employees"));
    list.OnRemoveSelected();
    EXPECT_EQ(GetOption(477), "hr.emp_history");
}

TEST_F(ExportObjects, ObjectsWithoutSchemasAreListedByName)
{
    SetOption(
        507,
        std::string("<DatabaseInfo><Tables><Table schema=\"\" name=\"t1\"/><Table schema=\"\" name=\"t2\"/>"
                    "</Tables></DatabaseInfo>"));
    CDatabaseExportObjectsList list;
    list.UpdateData(false);
    list.OnAddAll();
    // The kind is whole, but without schemas the names are written out instead of "*.*".
    EXPECT_EQ(GetOption(477), "t1,t2");
    EXPECT_EQ(GetOption(492), "2");
    // Without a schema the leaves hang directly under their kind, at depth 2 instead of 3.
    EXPECT_EQ(Lines(list.DestinationTree()),
              (std::vector<std::string>{"0:Database (2 items selected)", "1:Tables (2 items selected)",
                                        "2:t1", "2:t2"}));
    list.DestinationTree()->setCurrentItem(Leaf(list.DestinationTree(), "t1"));
    list.OnRemoveSelected();
    EXPECT_EQ(GetOption(477), "t2");
    EXPECT_EQ(Leaf(list.DestinationTree(), "t1"), nullptr);
}

TEST(ObjectsListNames, DotNamesJoinThePreparedParts)
{
    EXPECT_EQ(CWzdOptDialog::DotName("", "t"), "t");
    EXPECT_EQ(CWzdOptDialog::DotName("s", "t"), "s.t");
    // Each part is quoted on its own, so the dot inside "a.b" can't be taken for the one that
    // joins schema and name.
    EXPECT_EQ(CWzdOptDialog::DotName("my schema", "a.b"), "\"my schema\".\"a.b\"");
}

TEST(NamePattern, WildcardsAnchorWithoutCaseAndPlainTextMatchesInside)
{
    struct Case
    {
        const char* Pattern;
        const char* Text;
        bool Match;
    };
    // With a wildcard the match begins at the start of the name, so "EMP*" refuses "my_emp",
    // whereas plain "emp" is found inside "MY_EMPLOYEES". A question mark needs one character, so
    // "o?ders" refuses "oders". The dot and the round bracket stand for themselves, but square
    // brackets form a set: "[ab]*" takes "audit". An empty pattern matches any name.
    const Case cases[] = {
        {"EMP*", "emp_history", true}, {"EMP*", "Employees", true}, {"EMP*", "my_emp", false},
        {"emp", "MY_EMPLOYEES", true}, {"emp", "orders", false},    {"", "anything", true},
        {"o?ders", "ORDERS", true},    {"o?ders", "oders", false},  {"[ab]*", "audit", true},
        {"[ab]*", "orders", false},    {"a.b*", "axb", false},      {"a.b*", "a.bc", true},
        {"[*", "whatever", true}, // does not compile: matches all
        {"(x*", "(xy", true},          {"(x*", "x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchNamePattern(c.Pattern, c.Text), c.Match) << c.Pattern << " ~ " << c.Text;
}

TEST_F(ExportObjects, FiltersNarrowTheSourceAndKeepFilteredOutSelections)
{
    SetOption(507, std::string(kProject));
    CDatabaseExportObjectsList list;
    list.UpdateData(false);
    // Setting the filters is followed by a new load, which applies them to the trees.
    list.SetFilters({{"Tables", "EMP*"}});
    list.UpdateData(false);
    // The labels give the objects that pass the filter out of all there are: two of five in total.
    // Views has no pattern in this set, and that hides its objects instead of showing them all.
    EXPECT_EQ(Lines(list.SourceTree()),
              (std::vector<std::string>{"0:Database (2 of 5 items)", "1:Tables (2 of 4 items)",
                                        "2:hr (2 of 2 items)", "3:emp_history", "3:Employees",
                                        "1:Views (0 of 1 items)"}));
    // orders and open_orders are filtered out but selected: only on the right, and kept so.
    EXPECT_NE(Leaf(list.DestinationTree(), "orders"), nullptr);
    EXPECT_NE(Leaf(list.DestinationTree(), "open_orders"), nullptr);
    // Writes the trees back into the options. Selected objects hidden by the filter must keep
    // their marks, or saving under a filter would silently drop them from the export.
    list.UpdateData(true);
    EXPECT_EQ(Occurrences(GetOption(507), "selected=\"true\""), 2u);
    EXPECT_EQ(GetOption(477), "public.orders");
    // The filter set stays for the same connection; "All" patterns serve every kind.
    list.SetFilters({{"All", "hr.*"}});
    list.UpdateData(false);
    // "hr.*" finds the two tables of schema hr, so a pattern is tried on the name with its schema
    // too, while "EMP*" above matched the bare name.
    EXPECT_EQ(list.SourceTree()->topLevelItem(0)->child(0)->text(0), "Tables (2 of 4 items)");
    // Lists the kinds the trees show, followed by "All"; DataTypes is missing here as well.
    EXPECT_EQ(list.FilterTypes(), (QStringList{"Tables", "Views", "All"}));
}

TEST_F(ExportObjects, ADropFromTheOtherTreeMovesAndForeignDataDoesNothing)
{
    SetOption(507, std::string(kProject));
    CDatabaseExportObjectsList list;
    list.resize(600, 400);
    list.show();
    list.UpdateData(false);
    // Sends the enter event and then the drop, even when the first was refused, so a refused
    // payload must do no harm on arrival either. The returned value is the answer to the enter
    // event alone.
    const auto drop = [](QTreeWidget* onto, const QByteArray& payload, const char* format)
    {
        QMimeData data;
        data.setData(format, payload);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                              Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(onto->viewport(), &enter);
        // Copy, move and link are all offered; the tree has to settle on move for the drag to
        // count as accepted.
        const bool accepted = enter.isAccepted() && enter.dropAction() == Qt::MoveAction;
        QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(onto->viewport(), &event);
        return accepted;
    };
    // A drag carries this number and not a pointer, so an item that has gone in the meantime is
    // simply not found.
    const unsigned audit = list.Handle(Leaf(list.SourceTree(), "audit"));
    // Not ours, a truncated payload, our own tree, an item no longer there: nothing moves.
    EXPECT_FALSE(drop(list.DestinationTree(), CExportObjectsTree::DragData(0, audit), "text/plain"));
    EXPECT_FALSE(drop(list.DestinationTree(), CExportObjectsTree::DragData(0, audit).left(2),
                      CExportObjectsTree::kMimeType));
    // The first argument names the tree the drag started from, 0 for the left one. Dropped on the
    // left tree again, it is refused.
    EXPECT_FALSE(
        drop(list.SourceTree(), CExportObjectsTree::DragData(0, audit), CExportObjectsTree::kMimeType));
    // The enter event is accepted although the number belongs to no item; the lookup on dropping
    // finds nothing and leaves the selection alone.
    EXPECT_TRUE(
        drop(list.DestinationTree(), CExportObjectsTree::DragData(0, 999999), CExportObjectsTree::kMimeType));
    EXPECT_EQ(GetOption(477), "public.orders");

    EXPECT_TRUE(
        drop(list.DestinationTree(), CExportObjectsTree::DragData(0, audit), CExportObjectsTree::kMimeType));
    // Listed in project order, with orders before audit.
    EXPECT_EQ(GetOption(477), "public.orders,public.audit");
    // The leaf in the right tree has to be asked for its own number, and the drag back gives 1 as
    // its origin.
    const unsigned back = list.Handle(Leaf(list.DestinationTree(), "audit"));
    EXPECT_TRUE(
        drop(list.SourceTree(), CExportObjectsTree::DragData(1, back), CExportObjectsTree::kMimeType));
    EXPECT_EQ(GetOption(477), "public.orders");
    EXPECT_EQ(Leaf(list.DestinationTree(), "audit"), nullptr);
    // The number of a removed item gives null and not a pointer to a deleted one.
    EXPECT_EQ(list.Item(back), nullptr);
}

TEST_F(ExportObjects, TheFilterDialogsKeepTheSetInStep)
{
    // The map may hold several entries for one type, here the schemas hr and public for Tables.
    // The dialog turns them into the suggestions "hr.*" and "public.*", and an empty entry into
    // "*".
    const FilterMap known = {{"Tables", "hr"}, {"Tables", "public"}, {"Table", ""}, {"All", ""}};
    CSelectFilters dialog({}, known, {"Tables", "Table", "All"});
    auto* types = dialog.findChild<QComboBox*>("1382");
    auto* filters = dialog.findChild<QComboBox*>("1332");
    auto* list = dialog.findChild<QTreeWidget*>("1381");
    // Setting the index is not a user's choice for Qt, so the dialog's handler is called directly
    // afterwards.
    const auto choose = [&](const QString& type)
    {
        types->setCurrentIndex(types->findText(type));
        dialog.OnSelChangeObjectsCombo();
    };
    const auto items = [](QComboBox* combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    choose("All");
    EXPECT_EQ(items(filters), QStringList{"*"});
    dialog.OnAdd();
    // Adding the same pair a second time is ignored, so the list still has one row.
    dialog.OnAdd();
    EXPECT_EQ(list->topLevelItemCount(), 1);
    choose("Tables");
    EXPECT_EQ(items(filters), (QStringList{"hr.*", "public.*"}));
    filters->setEditText("x");
    dialog.OnAdd();
    // The same pattern for a type whose name begins another's is no duplicate.
    choose("Table");
    filters->setEditText("x");
    dialog.OnAdd();
    EXPECT_EQ(dialog.Selected(), (FilterMap{{"All", "*"}, {"Table", "x"}, {"Tables", "x"}}));
    // The list keeps the order of adding, so Tables is in row 1, while the map compared above
    // sorts Table before it.
    EXPECT_EQ(list->topLevelItem(1)->text(0), "   Tables");

    list->setCurrentItem(list->topLevelItem(1));
    // OnEdit waits until its modal dialog is closed, so the steps to take inside it have to be
    // arranged before the call.
    OnModal("CEditFilter",
            [](QWidget* edit)
            {
                auto* text = edit->findChild<QLineEdit*>("1647");
                text->clear();
                // Typed key by key, because the length limit then cuts the 45 characters down to
                // kMaxFilterLength.
                QTest::keyClicks(text, "a_pattern_longer_than_twenty_eight_characters");
                EXPECT_EQ(text->text().size(), CEditFilter::kMaxFilterLength);
                text->setText("y*");
                Click(edit, "1648");
            });
    dialog.OnEdit();
    // Only the chosen row changes; Table keeps its "x" although both patterns were the same.
    EXPECT_EQ(dialog.Selected(), (FilterMap{{"All", "*"}, {"Table", "x"}, {"Tables", "y*"}}));
    EXPECT_EQ(list->topLevelItem(1)->text(1), "y*");

    list->setCurrentItem(list->topLevelItem(0));
    dialog.OnRemove();
    EXPECT_EQ(dialog.Selected(), (FilterMap{{"Table", "x"}, {"Tables", "y*"}}));
    EXPECT_EQ(list->topLevelItemCount(), 2);
}

TEST_F(ExportObjects, TheQueryTabDecidesNextWhenAQueryIsUsed)
{
    CExportTasksPage tasks("t");
    // The tasks page answers for 491, the switch that the combo box of the objects page sets
    // below. It is declared first and so outlives that page.
    CDataExchangeManager::Instance().SetOptionHandler(491, &tasks);
    CDatabaseExportObjectsPage page("t");
    page.OnSetActive();
    EXPECT_FALSE(page.IsNextBtnEnable());
    page.Combo()->setCurrentIndex(1);
    // The signal is sent by hand, since changing the index in code doesn't raise it.
    emit page.Combo()->activated(1);
    EXPECT_EQ(GetOption(491), "1");
    EXPECT_EQ(page.Tabs()->currentIndex(), 1);
    // The page is never shown, so asking for visibility would give false for both tabs. isHidden
    // tells whether a tab was hidden on purpose.
    EXPECT_FALSE(page.QueryTab()->isHidden());
    EXPECT_TRUE(page.ObjectsList()->isHidden());
    SetOption(477, std::string("public.orders")); // objects count no longer
    auto* text = page.QueryTab()->findChild<QPlainTextEdit*>("1007");
    // The field starts with an unfinished query for the user to complete.
    EXPECT_EQ(text->toPlainText(), "SELECT * FROM ");
    text->clear();
    EXPECT_FALSE(page.IsNextBtnEnable());
    text->setPlainText("select 1");
    // Typing reaches option 509 at once, and Next follows it without leaving the page.
    EXPECT_EQ(GetOption(509), "select 1");
    EXPECT_TRUE(page.IsNextBtnEnable());
    page.QueryTab()->findChild<QRadioButton*>("1028")->click();
    EXPECT_EQ(GetOption(508), "1");
    EXPECT_FALSE(text->isEnabled());
    EXPECT_FALSE(page.IsNextBtnEnable()); // a file chosen, no name yet

    std::vector<QString> offered;
    // Takes the place of the file dialog. An empty return means that the user cancelled, which
    // must leave 510 and the Next button as they were.
    page.QueryTab()->ChooseFile = [&offered](const QString& current)
    {
        offered.push_back(current);
        return QString();
    };
    page.QueryTab()->OnBrowseQueryFile();
    EXPECT_EQ(GetOption(510), "");
    EXPECT_FALSE(page.IsNextBtnEnable());
    page.QueryTab()->ChooseFile = [](const QString&) { return QString("/tmp/query.sql"); };
    page.QueryTab()->OnBrowseQueryFile();
    EXPECT_EQ(GetOption(510), "/tmp/query.sql");
    EXPECT_EQ(page.QueryTab()->findChild<QLineEdit*>("1009")->text(), "/tmp/query.sql");
    EXPECT_TRUE(page.IsNextBtnEnable());

    page.Combo()->setCurrentIndex(0);
    emit page.Combo()->activated(0);
    // Going back to the objects makes 477 decide again; it still holds the table stored while the
    // query tab was open.
    EXPECT_EQ(page.Tabs()->currentIndex(), 0);
    EXPECT_TRUE(page.IsNextBtnEnable()); // 477 again
    SetOption(477, std::string());
    EXPECT_FALSE(page.IsNextBtnEnable());
}

TEST_F(ExportObjects, TaskRulesFollowTheTargetAndTheSwitches)
{
    CExportTasksPage page("t");
    // With the page registered as handler, setting and reading these options goes through its
    // rules instead of straight to the store.
    for (const int id : page.OptionIds())
        CDataExchangeManager::Instance().SetOptionHandler(id, &page);
    CDataExchangeManager::Instance().SetOptionHandler(491, &page);
    SetOption(140, 8); // HiRDB
    SetOption(462, 1);
    // 1 was set, but "0" is read back while the target is 8.
    EXPECT_EQ(GetOption(462), "0");
    EXPECT_FALSE(GetOptionExchange()->IsOptionEnabled(462));
    SetOption(140, 13);
    EXPECT_EQ(GetOption(462), "0"); // stored false while HiRDB was the target
    SetOption(462, 1);
    EXPECT_EQ(GetOption(462), "1");
    EXPECT_TRUE(GetOptionExchange()->IsOptionEnabled(462));
    // This time 1 was stored under target 13, and it still reads as "0" as soon as the target is 8
    // again.
    SetOption(140, 8);
    EXPECT_EQ(GetOption(462), "0"); // whatever is stored

    SetOption(140, 13);
    // With both 462 and 464 off, the options that depend on them are disabled, the query switch
    // 491 among them.
    SetOption(462, 0);
    SetOption(464, 0);
    for (const int id : {165, 466, 467, 491})
        EXPECT_FALSE(page.IsOptionEnabled(id)) << id;
    SetOption(464, 1);
    EXPECT_TRUE(page.IsOptionEnabled(491));
    EXPECT_FALSE(page.IsOptionEnabled(470));
    // 466 and 491 exclude each other: here 466 disables 491, and further down 491 disables 466.
    // The lists 467 to 476 need 466 to be on.
    SetOption(466, 1);
    EXPECT_FALSE(page.IsOptionEnabled(491));
    for (int id = 467; id <= 476; ++id)
    {
        EXPECT_TRUE(page.IsOptionEnabled(id)) << id;
        // Nothing was stored for these lists in this test, so "*.*" is what they give by default.
        EXPECT_EQ(GetOption(id), "*.*") << id;
    }
    SetOption(466, 0);
    SetOption(491, 1);
    EXPECT_FALSE(page.IsOptionEnabled(466));
    // Carries the rules over to the controls before they are looked at.
    page.UpdateCtrlsState();
    EXPECT_FALSE(page.findChild<QWidget*>("1056")->isEnabled());
    EXPECT_TRUE(page.findChild<QWidget*>("1055")->isEnabled());
}

} // namespace
