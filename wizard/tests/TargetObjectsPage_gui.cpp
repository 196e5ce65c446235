// The target objects page on a real PostgreSQL load: the tree of the chosen objects, the tab
// control and tabs of each node, a table expanded from the source keeping its saved column
// settings, and the viewers of a view and a function.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QTextEdit>
#include <QHeaderView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <regex>

#include "ClientScript.h"
#include "ConvertedCodeDatabase.h"
#include "DataBaseObjectsTree.h"
#include "DatabaseInfo.h"
#include "DataExchangeManager.h"
#include "MVDBResources.h"
#include "OptionValues.h"
#include "OptionListDialog.h"
#include "OwnName.h"
#include "OptionsTabBase.h"
#include "PreviewConverter.h"
#include "PreviewConverterHook.h"
#include "SqlViewers.h"
#include "TargetObjectsPage.h"
#include "TestConnection.h"
#include "WholeTexts.h"
#include "WizardRun.h"
#include "WzdOptionStore.h"
#include "WzdPages.h"

namespace
{

// The tree as lines "depth:text".
std::vector<std::string> Lines(QTreeWidget* tree)
{
    // The walk is depth first, a node before its children, so the lines come in the order of a
    // fully expanded tree, collapsed nodes included. Top-level items have depth 0.
    std::vector<std::string> lines;
    // The type is spelled out as std::function because the lambda calls itself by name, which an
    // auto variable could not do in its own initialiser.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth)
    {
        lines.push_back(std::to_string(depth) + ":" + item->text(0).toStdString());
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return lines;
}

// Finds the first item at any depth whose text begins with the given text, or nullptr when there
// is none. Matching by prefix lets "Tables" find a caption that goes on with a count of selected
// items. Without the case-sensitive flag Qt ignores case here, so a name that begins like an
// earlier node's caption would find that node instead.
QTreeWidgetItem* Node(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// The captions of a tab control, a drop-down tab as "caption[inner,inner]".
std::string Tabs(const COptionsTabBase* tab)
{
    // A null tab control gives the empty string, since the loop condition tests the pointer before
    // it asks for the count.
    std::string text;
    for (int i = 0; tab != nullptr && i < tab->count(); ++i)
    {
        text += (i > 0 ? "|" : "") + tab->tabText(i).toStdString();
        // A drop-down tab is recognised by its panel's type. One captioned "DDL Options" with two
        // choices gives "DDL Options[SQL Scripts,Object Names]"; any other panel adds its caption
        // alone.
        if (auto* combo = qobject_cast<CTabWithComboT*>(tab->Panel(i)))
        {
            text += "[";
            for (int j = 0; j < combo->List()->count(); ++j)
                text += (j > 0 ? "," : "") + combo->List()->itemText(j).toStdString();
            text += "]";
        }
    }
    return text;
}

// Every object of the load marked selected.
std::string SelectAll(const std::string& xml)
{
    // The blank after the name keeps the pattern off longer names such as "<Tables>" and
    // "<TableData ". The attribute goes in as the first one of the tag, so the loaded text must
    // not already carry a selected attribute there: XML allows each attribute once.
    static const std::regex object("<(Table|View|Function|Sequence) ");
    return std::regex_replace(xml, object, "<$1 selected=\"true\" ");
}

// Gives the ODBC manager made by the library in the binary folder. The result of the creating call
// is not looked at here, so the caller has to test the pointer, as SetUp does.
IMVDBPtr<IMVDBManager> LoadManager()
{
    IMVDBPtr<IMVDBManager> manager;
    CreateLibraryInstance(MV_BIN_DIR "/mvdbodbc.dll", IMVDBManager::GetIDI(), manager.GetVoidAddressOf(),
                          nullptr);
    return manager;
}

// The element of the project whose start tag holds the text, start tag to end tag.
std::string Element(const std::string& xml, const std::string& startTag, const std::string& name)
{
    // The result begins at the found text itself, not at the "<" of its tag. Searching for
    // name="t_serial" therefore loses the attributes written before the name, and a check on the
    // result sees only those that follow it.
    const size_t at = xml.find(startTag);
    if (at == std::string::npos)
        return std::string();
    // The first end tag after the start text closes the result, so this suits elements that do not
    // hold another of the same name.
    const size_t end = xml.find("</" + name + ">", at);
    // The 3 counts "</" and ">": for "Table" the end tag takes 5 + 3 = 8 characters. Without an
    // end tag the rest of the project is returned.
    return xml.substr(at, end == std::string::npos ? std::string::npos : end + name.size() + 3 - at);
}

// Gives each test a PostgreSQL database of its own, loaded through the ODBC manager, with the
// whole project marked selected and stored in option 507, where the page finds it. Tests set the
// target in option 140 and then call Page(). The options, their handlers and the preview converter
// hook belong to the process, so SetUp and TearDown both put them back.
class TargetObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        // The store and the handler table are process-wide, so values left by an earlier test
        // would otherwise reach the page.
        CWzdOptionStore::Instance().Reset();
        CDataExchangeManager::Instance().ClearOptionHandlers();
        ASSERT_EQ(m_own.Create(), "");
        // The order counts: the view is made after the table it reads. The last three objects lie
        // in the public schema; customers_v, add_one and f_twice are the ones the viewers test
        // converts.
        std::vector<std::string> extra = {
            "CREATE FUNCTION mv_src_b.f_twice(x integer) RETURNS integer LANGUAGE sql AS 'SELECT x * 2';",
            "CREATE SEQUENCE mv_src_b.s_orders START 10;",
            "CREATE TABLE public.customers (id int, name varchar(40), active boolean);",
            "CREATE VIEW public.customers_v AS SELECT id, name FROM public.customers WHERE active;",
            "CREATE FUNCTION public.add_one(n integer) RETURNS integer AS $$ BEGIN RETURN n + 1; END; $$ "
            "LANGUAGE plpgsql;",
        };
        for (const std::string& statement : extra)
            ASSERT_EQ(Psql(statement), 0) << statement;
        m_manager = LoadManager();
        ASSERT_TRUE(m_manager);
        // The loader needs its manager before Load, which connects through it.
        m_loader.SetManager(m_manager.Get());
        std::string error;
        // Load answers false with the reason in error; the project text is filled in for the steps
        // below.
        ASSERT_TRUE(m_loader.Load(m_own.Dsn, MvTest::EnvText("MV_TEST_USER"),
                                  MvTest::EnvText("MV_TEST_PASSWORD"), 0x1ffff, m_project, error))
            << error;
        // The selection has to be written before the project goes into option 507, because the
        // tree shows the chosen objects only.
        m_project = SelectAll(m_project);
        SetOption(507, m_project);
    }
    // GoogleTest runs this even when SetUp was skipped or stopped at a failed ASSERT, so each call
    // here must also work on a loader that never loaded.
    void TearDown() override
    {
        // The viewers test hooks in a session that lives on its own stack and is gone by now, so
        // the pointer is dropped before anything else can use it.
        SetPreviewConverter(nullptr);
        m_loader.Disconnect();
        CDataExchangeManager::Instance().ClearOptionHandlers();
        CWzdOptionStore::Instance().Reset();
    }
    // Runs one statement in this test's database with the psql client and returns the exit status,
    // 0 for success. The last argument names the environment variable psql takes its password
    // from.
    int Psql(const std::string& statement)
    {
        return MvTest::RunClientScript(MvTest::PsqlCommand(m_own.Database) + " -At", statement, "PGPASSWORD");
    }
    // Builds a page outside the wizard, so the activation a wizard would cause is called by hand.
    // The builder is set first because activation may already expand a table. It is borrowed from
    // m_loader, so the page must be destroyed before the fixture, which a local in the test body
    // is.
    std::unique_ptr<CTargetObjectsPage> Page()
    {
        auto page = std::make_unique<CTargetObjectsPage>("Migrava Wizard");
        page->SetBuilder(&m_loader.GetBuilder());
        page->resize(900, 600);
        page->show();
        page->OnSetActive();
        return page;
    }

    // Members are destroyed in reverse order: the loader goes before the manager it uses, and both
    // go before the database.
    OwnPgDatabase m_own{MvTest::OwnName("mv_wzd_tobj"), MvTest::OwnName("mv_pg_tobj")};
    IMVDBPtr<IMVDBManager> m_manager;
    CDatabaseInfo m_loader;
    std::string m_project;
};

// Checks the tree, then for a MySQL target the tab control of each kind of node, and last how the
// page stores panels and enables Next. The steps share one page, so each starts from the node the
// step before left selected.
TEST_F(TargetObjects, TheTreeAndTheTabsOfEachNode)
{
    SetOption(140, 13); // MySQL
    std::unique_ptr<CTargetObjectsPage> page = Page();
    const std::vector<std::string> lines = Lines(page->Tree());
    // Activating the page a second time must not add nodes or change the captions, as happens when
    // the user goes back and forward.
    page->OnSetActive();
    EXPECT_EQ(Lines(page->Tree()), lines);
    const auto has = [&lines](const std::string& line)
    { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    // An ASSERT, since the next line indexes the first entry.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("0:Database (", 0), 0u) << lines[0];
    // Schema nodes stand at depth 2, below the database and the kind of object. Their captions go
    // on with a count, so the lines are compared by prefix, while objects at depth 3 are compared
    // whole.
    for (const char* line : {"2:mv_src_a (", "2:mv_src_b ("})
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [line](const std::string& l) { return l.rfind(line, 0) == 0; }),
                  lines.end())
            << line;
    EXPECT_TRUE(has("3:t_types")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("3:v_types"));
    EXPECT_TRUE(has("3:f_twice"));
    EXPECT_TRUE(has("3:s_orders"));

    // One node to select, with the tab captions in the form Tabs() writes and the object name of
    // the tab control that must be shown.
    struct Case
    {
        const char* Node;
        const char* Tabs;
        const char* Control;
    };
    // Each kind comes as a pair, the group node and then one object of it, because the two levels
    // have different tab controls: 1197 for "Tables" and 1198 for t_types.
    const Case cases[] = {
        {"Database", "DDL Options[SQL Scripts,Object Names]", "1206"},
        {"Tables",
         "DDL Options[Global Data Type Mapping,SQL Scripts,Tables]|Data "
         "Options[General,Formats,Files]|Object Names",
         "1197"},
        {"t_types", "Table|DDL Options[Data Type Mapping,Column Name Mapping]", "1198"},
        {"Views", "Object Names", "1199"},
        {"v_types", "View|Source|Target", "1201"},
        {"Functions", "Object Names|Function Options", "1341"},
        {"f_twice", "Function|Source|Target", "1342"},
        {"Sequences", "Object Names|Sequences Options", "1442"},
        {"s_orders", "Sequence|Source|Target", "1444"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Node);
        QTreeWidgetItem* item = Node(page->Tree(), c.Node);
        ASSERT_NE(item, nullptr);
        // Making the item current is what switches the tab control, so ShownTab() is asked only
        // afterwards.
        page->Tree()->setCurrentItem(item);
        COptionsTabBase* shown = page->ShownTab();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->objectName().toStdString(), c.Control);
        EXPECT_EQ(Tabs(shown), c.Tabs);
    }
    // The schema node of a sequence: its tab control is named after the schema.
    QTreeWidgetItem* sequence = Node(page->Tree(), "s_orders");
    // An object's parent item is its schema node, reached this way because the same schema name
    // stands under several kinds.
    page->Tree()->setCurrentItem(sequence->parent());
    EXPECT_EQ(page->ShownTab()->objectName(), "1443");
    EXPECT_EQ(page->ShownTab()->GetName(), "mv_src_b");
    EXPECT_TRUE(page->ShownTab()->IsSameSchema("mv_src_b.s_orders"));
    // Levels count from one here: the node has depth 2 in Lines() and level 3 on the page.
    EXPECT_EQ(page->SelectedLevel(), 3);
    EXPECT_TRUE(page->WithSchemas());
    // A schema node lists only its schema's objects.
    page->Tree()->setCurrentItem(Node(page->Tree(), "t_other")->parent());
    // The first panel of a schema's tab control is the list of object names, its rows written as
    // "schema.object".
    auto* schemaNames = qobject_cast<COptionListDialog*>(page->ShownTab()->Panel(0));
    ASSERT_NE(schemaNames, nullptr);
    std::vector<std::string> rows;
    for (int i = 0; i < schemaNames->List()->topLevelItemCount(); ++i)
        rows.push_back(schemaNames->List()->topLevelItem(i)->text(0).toStdString());
    // Looks for one known row first, since the loop below would also pass on an empty list.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "mv_src_b.t_other"), rows.end())
        << ::testing::PrintToString(rows);
    for (const std::string& row : rows)
        EXPECT_EQ(row.rfind("mv_src_b.", 0), 0u) << row;

    // Sequences for MySQL: identity maps, the object's target its identity map.
    EXPECT_NE(qobject_cast<CViewSource*>(page->TabOf("Sequence")->Panel(1)), nullptr);
    EXPECT_EQ(qobject_cast<CPreviewConverted*>(page->TabOf("Sequence")->Panel(2)), nullptr);

    // Leaving a node stores its panels first: a check box of the root's panel reaches its option.
    page->Tree()->setCurrentItem(Node(page->Tree(), "Database"));
    // The box is searched for from the tab control's parent widget by its object name, which is
    // its control id as text.
    auto* drop = page->ShownTab()->parentWidget()->findChild<QCheckBox*>("1066");
    ASSERT_NE(drop, nullptr);
    // The opposite of the present state is wanted, so the check holds whatever the default is and
    // cannot pass on an unchanged option.
    const bool wanted = !drop->isChecked();
    drop->setChecked(wanted);
    // No explicit store is called: the change of node alone has to carry box 1066 into option 110.
    page->Tree()->setCurrentItem(Node(page->Tree(), "Views"));
    EXPECT_EQ(GetOption(110), wanted ? "1" : "0");

    // Next needs DDL scripts or data export.
    SetOption(464, 0);
    SetOption(462, 0);
    EXPECT_FALSE(page->IsNextBtnEnable());
    SetOption(462, 1);
    EXPECT_TRUE(page->IsNextBtnEnable());
}

// The counterpart of the MySQL case: for target 1 the third panel of a sequence is a converted
// preview, where target 13 has another kind of panel.
TEST_F(TargetObjects, OracleSequencesAreConvertedAndTheQueryModeHasOneKind)
{
    SetOption(140, 1); // Oracle
    std::unique_ptr<CTargetObjectsPage> page = Page();
    EXPECT_EQ(Tabs(page->TabOf("Sequences")), "Object Names|Sequences Options");
    EXPECT_NE(qobject_cast<CPreviewConverted*>(page->TabOf("Sequence")->Panel(2)), nullptr);

    // The option is set before a second page is made, as the first has already built its tree.
    // Option 507 still holds selected tables and views, yet the query tree has two nodes and
    // counts none of them.
    SetOption(491, 1);
    std::unique_ptr<CTargetObjectsPage> query = Page();
    EXPECT_EQ(Lines(query->Tree()),
              (std::vector<std::string>{"0:Database (0 items selected)", "1:Query (0 items selected)"}));
    query->Tree()->setCurrentItem(Node(query->Tree(), "Query"));
    EXPECT_EQ(Tabs(query->ShownTab()), "Data Options[Data,Row,Text]");
    EXPECT_EQ(query->ShownTab()->objectName(), "1337");
}

// Selecting a table reads its columns from the source and writes them into option 507. The test
// edits the saved project and alters the source in between, then selects the table again to see
// which side wins for each column.
TEST_F(TargetObjects, ATableIsExpandedFromTheSourceKeepingItsSavedColumns)
{
    SetOption(140, 13);
    std::unique_ptr<CTargetObjectsPage> page = Page();
    page->Tree()->setCurrentItem(Node(page->Tree(), "t_serial"));
    std::string project = GetOption(507);
    std::string table = Element(project, "name=\"t_serial\"", "Table");
    // Element() starts at the name attribute, so this also relies on the active mark standing
    // after the name.
    ASSERT_NE(table.find("active=\"true\""), std::string::npos) << table;
    ASSERT_NE(table.find("<Column "), std::string::npos) << table;

    // A saved target, a column left out, and a saved column the source does not have.
    project = std::regex_replace(project, std::regex("(<Column [^>]*name=\"name\")"),
                                 "$1 target=\"full_name\" export=\"No\"");
    project =
        std::regex_replace(project, std::regex("(name=\"t_serial\"[^>]*>(<TableData[^>]*/>)?<Columns>)"),
                           "$1<Column name=\"gone\" target=\"kept_nowhere\"/>");
    // A replacement that matches nothing returns the text unchanged, which would let the later
    // checks on "gone" pass without testing anything.
    ASSERT_NE(project.find("name=\"gone\""), std::string::npos);
    SetOption(507, project);
    // A column added after the load, with a default the column reads with it.
    ASSERT_EQ(Psql("ALTER TABLE mv_src_a.t_serial ADD COLUMN added_later integer DEFAULT 42;"), 0);
    // Selecting the current item again would signal no change, so the test goes to another node
    // and back to make the page expand the table anew.
    page->Tree()->setCurrentItem(Node(page->Tree(), "Tables"));
    page->Tree()->setCurrentItem(Node(page->Tree(), "t_serial"));
    project = GetOption(507);
    table = Element(project, "name=\"t_serial\"", "Table");
    EXPECT_EQ(table.find("gone"), std::string::npos) << table;
    // The saved target and export values are expected side by side on the column that was read
    // again.
    EXPECT_TRUE(std::regex_search(
        table, std::regex("<Column [^>]*name=\"name\"[^>]*target=\"full_name\" export=\"No\"")))
        << table;
    EXPECT_TRUE(std::regex_search(table, std::regex("<Column [^>]*name=\"added_later\"[^>]*default=\"42\"")))
        << table;
    // Three columns: "name", "added_later" and one more from the source; a surviving "gone" would
    // make four. The blank in the searched text keeps "<Columns>" out of the count.
    EXPECT_EQ(Occurrences(table, "<Column "), 3u) << table;
    // Only the selected node's element is active.
    EXPECT_EQ(Occurrences(project, "active=\"true\""), 1u);
}

// Compares source and target viewers for a view and two functions, then runs the converted texts
// on a MySQL server. The session is declared before the page, so it outlives the page that reaches
// it through the hook.
TEST_F(TargetObjects, TheViewersShowTheSelectedBodyAndItsConversion)
{
    SetOption(140, 13); // MySQL
    CPreviewConverterSession session;
    session.SetLibraryFolder(MV_BIN_DIR);
    // A callback, so the loader is asked for its session at the moment the converter wants it, not
    // when the test is set up.
    session.SetSourceInfo([this] { return static_cast<IMVDBDatabaseInfo2*>(m_loader.GetSession()); });
    SetPreviewConverter(&session);
    std::unique_ptr<CTargetObjectsPage> page = Page();
    MvTest::ConvertedCodeDatabase mysql;
    // A missing server is only noted here. The viewers need no server, so their checks run first
    // and the test is skipped after them.
    const std::string error = mysql.Create("mv_wzd_objects_");
    std::map<std::string, std::string> converted;
    for (const char* name : {"customers_v", "add_one", "f_twice"})
    {
        SCOPED_TRACE(name);
        page->Tree()->setCurrentItem(Node(page->Tree(), name));
        auto* source = qobject_cast<CViewSource*>(page->ShownTab()->Panel(1));
        auto* target = qobject_cast<CPreviewConverted*>(page->ShownTab()->Panel(2));
        ASSERT_NE(source, nullptr);
        ASSERT_NE(target, nullptr);
        EXPECT_NE(source->ShownText().indexOf(name), -1) << source->ShownText().toStdString();
        // Carriage returns must be gone from the shown text.
        EXPECT_EQ(source->ShownText().indexOf("\r"), -1);
        converted[name] = target->ShownText().toStdString();
        EXPECT_NE(converted[name].find(name), std::string::npos) << converted[name];
        // DELIMITER is a command of the mysql client, not SQL, so it has no place in the text of
        // the object.
        EXPECT_EQ(converted[name].find("DELIMITER"), std::string::npos) << converted[name];
    }
    if (!error.empty())
        MV_SKIP_MISSING("the MySQL test server: " + error);
    // Each text is one statement ended by the converter's statement mark; it goes into MariaDB with
    // the client's delimiter set around it.
    std::string output;
    for (const char* name : {"customers_v", "add_one", "f_twice"})
    {
        std::string statement = converted[name];
        const size_t mark = statement.find("--MigravaSD");
        ASSERT_NE(mark, std::string::npos) << statement;
        // The mark "--MigravaSD" is 11 characters long; after it nothing but blanks and line ends
        // may follow, which shows there is just one statement.
        EXPECT_EQ(statement.find_first_not_of(" \t\r\n", mark + 11), std::string::npos) << statement;
        statement.erase(mark);
        // With "//" as delimiter the semicolons inside a function body do not end the statement
        // early. The mark was cut off above, so the client sees the plain statement.
        EXPECT_EQ(mysql.Run("DELIMITER //\n" + statement + "\n//\n", output), 0) << output << statement;
    }
    EXPECT_EQ(mysql.Answers(), "42\nAnn\n");
}

// The viewers' load stylesheet on small projects: the active object's body, or the notices.
TEST(TargetObjectViewers, EncryptedAndEmptyBodiesShowTheirNotices)
{
    // This test has no fixture, so it resets the shared store itself, here and at its end. It
    // needs no database: the project text is written by hand.
    CWzdOptionStore::Instance().Reset();
    CDataExchangeManager::Instance().ClearOptionHandlers();
    SetOption(140, 13);
    CViewSource source(nullptr, false);
    CPreviewConverted target(nullptr);
    // A null Target means the converted text is not checked for that row.
    struct Case
    {
        const char* Body;
        const char* Source;
        const char* Target;
    };
    // In the last row a carriage return with line feed and a lone carriage return both have to
    // come out as a single "\n".
    const Case cases[] = {
        {"<Body encrypted=\"Yes\">x</Body>", "Function body is not available (encrypted).",
         "Converting failed."},
        {"<Body></Body>", "Object body is not available.", "Converting failed."},
        {"<Body>SELECT 1;\r\nSELECT 2;\rSELECT 3;</Body>", "SELECT 1;\nSELECT 2;\nSELECT 3;", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Body);
        // The function "other" is selected too and stands first, but only "f" is active, so
        // showing "not this" would mean the viewer chose by selection or by position.
        SetOption(507, std::string("<DatabaseInfo><Functions><Function schema=\"s\" name=\"other\" "
                                   "selected=\"true\"><Body>not this</Body></Function><Function schema=\"s\" "
                                   "name=\"f\" selected=\"true\" active=\"true\">") +
                           c.Body + "</Function></Functions></DatabaseInfo>");
        // False is the direction from the options to the control; each row has to load the viewer
        // again because the project has just been replaced.
        source.UpdateData(false);
        EXPECT_EQ(source.ShownText().toStdString(), c.Source);
        if (c.Target != nullptr)
        {
            target.UpdateData(false);
            EXPECT_EQ(target.ShownText().toStdString(), c.Target);
        }
    }
    CWzdOptionStore::Instance().Reset();
}

// At the page's natural size every node shows its whole name, the long ones and those that begin
// alike; the tree scrolls sideways instead.
TEST(TargetObjectTree, EveryNameShowsWholeAtTheNaturalSize)
{
    CWzdOptionStore::Instance().Reset();
    CDataExchangeManager::Instance().ClearOptionHandlers();
    SetOption(140, 13);
    // Query mode off, so that the tree lists tables.
    SetOption(491, 0);
    std::string tables;
    for (const char* name : {"invoice", "invoice_line", "album", "album_track_listing_by_release_date"})
        tables +=
            std::string("<Table schema=\"sales_and_marketing\" name=\"") + name + "\" selected=\"true\"/>";
    SetOption(507, "<DatabaseInfo DbmsType=\"7\"><Tables>" + tables + "</Tables></DatabaseInfo>");
    CTargetObjectsPage page("Migrava Wizard");
    page.resize(page.sizeHint());
    page.show();
    page.OnSetActive();
    QTreeWidget* tree = page.Tree();
    tree->expandAll();
    // The page is sized again after the tree is expanded and the events are run, so that layout
    // and scroll bars are settled before anything is measured.
    page.resize(page.sizeHint());
    QApplication::processEvents();
    int items = 0;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it, ++items)
    {
        const QString text = (*it)->text(0);
        // Icon and text together are the least width the caption needs; margins are not counted,
        // so the check does not depend on the style's spacing.
        const int needed = tree->iconSize().width() + tree->fontMetrics().horizontalAdvance(text);
        // The rectangle is in viewport coordinates, so its left edge already contains the
        // indentation of the node's depth.
        const QRect shown = tree->visualItemRect(*it);
        EXPECT_GE(shown.width(), needed) << text.toStdString();
        // Whole in the view, without scrolling.
        EXPECT_LE(shown.left() + needed, tree->viewport()->width()) << text.toStdString();
    }
    // Seven: the database, "Tables", the one schema and its four tables. The count also shows that
    // the loop really visited them.
    EXPECT_EQ(items, 7);
    CWzdOptionStore::Instance().Reset();
}

// In the wizard at its natural size, every option panel of every node shows its labels and boxes
// whole: each tab, each choice of a drop-down tab. The function's target tab shows its conversion by
// the converter beside the wizard's programs, wherever the running program lies.
class TargetObjectsInSheet : public WizardTest
{
};

TEST_F(TargetObjectsInSheet, EveryPanelShowsItsWholeTexts)
{
    // Cut texts are gathered while the wizard runs and reported after Run() has returned, so one
    // cut label does not end the tour.
    std::vector<std::string> cut;
    std::string converted;
    int panels = 0;
    Run(
        [&](CMigravaWzdDlg& sheet, CMigravaWzdApp&)
        {
            SetOption(140, 13);
            SetOption(491, 0);
            // A hand-written project with one object of each kind stands in option 507, so the
            // page can be reached and filled without a source connection.
            SetOption(507, "<DatabaseInfo DbmsType=\"7\"><Tables><Table schema=\"hr\" name=\"emp\" "
                           "selected=\"true\"><Columns><Column name=\"id\"><DataType name=\"int4\"/>"
                           "</Column></Columns></Table></Tables><Views><View schema=\"hr\" name=\"v_emp\" "
                           "selected=\"true\"/></Views><Functions><Function schema=\"hr\" name=\"f_twice\" "
                           "selected=\"true\"><Body>CREATE FUNCTION hr.f_twice(x integer) RETURNS integer "
                           "AS 'SELECT x * 2' LANGUAGE "
                           "sql;</Body></Function></Functions><Sequences><Sequence schema=\"sales\" "
                           "name=\"s_orders\" selected=\"true\"/></Sequences></DatabaseInfo>");
            // nextId() is -1 where the wizard has no further page; the type of the current page is
            // then tested below.
            while (sheet.currentId() != IDD_TARGET_OBJECTS && sheet.nextId() != -1)
                sheet.next();
            auto* page = qobject_cast<CTargetObjectsPage*>(sheet.currentPage());
            if (page == nullptr)
            {
                ADD_FAILURE() << "not on the target objects page: " << sheet.currentId();
                // Even on failure the wizard has to be closed, since Run() waits for it to end.
                return Exit(sheet, "1408");
            }
            QApplication::processEvents();
            // Records one look at the whole sheet. Events are run first, because a panel just
            // switched in gets its final geometry only then.
            const auto look = [&](const std::string& where)
            {
                QApplication::processEvents();
                ++panels;
                for (const std::string& text : CutTexts(&sheet))
                    cut.push_back(where + ": " + text);
            };
            // Node() matches by prefix, so "emp" does not stop at "v_emp".
            for (const char* node : {"Database", "Tables", "emp", "Views", "v_emp", "Functions", "f_twice",
                                     "Sequences", "s_orders"})
            {
                QTreeWidgetItem* item = Node(page->Tree(), node);
                if (item == nullptr)
                {
                    ADD_FAILURE() << node;
                    continue;
                }
                page->Tree()->setCurrentItem(item);
                COptionsTabBase* tabs = page->ShownTab();
                for (int tab = 0; tabs != nullptr && tab < tabs->count(); ++tab)
                {
                    // A real click at the tab's centre takes the way a user takes, including
                    // whatever the page does on a tab change.
                    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
                    const std::string where = std::string(node) + "/" + tabs->tabText(tab).toStdString();
                    auto* combo = qobject_cast<CTabWithComboT*>(tabs->Panel(tab));
                    for (int choice = 0; combo != nullptr && choice < combo->List()->count(); ++choice)
                    {
                        // Setting the index in code does not emit activated(), which Qt keeps for
                        // the user's own choice, so the signal is sent by hand.
                        combo->List()->setCurrentIndex(choice);
                        emit combo->List()->activated(choice);
                        look(where + "/" + combo->List()->itemText(choice).toStdString());
                    }
                    if (combo == nullptr)
                        look(where);
                    // The text is taken while the tab is open. If the panel were not a
                    // CViewSource, the string would stay empty and the check after the run would
                    // fail.
                    if (std::string(node) == "f_twice" && tabs->tabText(tab) == "Target")
                        if (auto* viewer = dynamic_cast<CViewSource*>(tabs->Panel(tab)))
                            converted = viewer->Viewer()->toPlainText().toStdString();
                }
            }
            Exit(sheet, "1408");
        });
    // The source text says "hr.f_twice"; the name without its schema shows that this is the
    // converted text and not a copy of the source.
    EXPECT_NE(converted.find("CREATE FUNCTION f_twice"), std::string::npos) << converted;
    // A lower bound against a tour that saw little. With the captions of the MySQL case above, the
    // nine nodes give 2 + 7 + 3 + 1 + 3 + 2 + 3 + 2 + 3 = 26 looks.
    EXPECT_GE(panels, 20);
    for (const std::string& text : cut)
        ADD_FAILURE() << text;
}

// Option 131 as some owner answers it.
class CProcedureOption : public IOptionExchange
{
public:
    explicit CProcedureOption(bool valid) : m_valid(valid) {}
    // Accepts a value and drops it, so nothing the page writes can change the later answers.
    bool SetOptionValue(int, disp::Variant*) override { return true; }
    bool GetOptionValue(int, disp::Variant* value) override
    {
        *value = disp::Variant::FromInt32(0);
        return true;
    }
    bool IsOptionVisible(int) override { return true; }
    bool IsOptionEnabled(int) override { return true; }
    // The one answer that differs between the two runs; visible and enabled are true in both, so
    // the tabs can follow validity alone.
    bool IsOptionValid(int) override { return m_valid; }

private:
    bool m_valid;
};

TEST(TargetObjectTabs, ProcedureOptionsFollowOption131AsThePageIsInitialised)
{
    CWzdOptionStore::Instance().Reset();
    SetOption(140, 13);
    for (const bool valid : {true, false})
    {
        SCOPED_TRACE(valid);
        CProcedureOption option(valid);
        // The manager is given a pointer to a local, so it has to be taken out again before this
        // pass of the loop ends.
        CDataExchangeManager::Instance().SetOptionHandler(131, &option);
        CTargetObjectsPage page("Migrava Wizard");
        // The page asks for option 131 here, while the handler is still in place.
        page.OnInitDialog();
        CDataExchangeManager::Instance().SetOptionHandler(131, nullptr);
        page.OnSetActive(); // later answers change nothing
        // The extra tab is expected on the group and schema levels; a single procedure has the
        // same three tabs either way.
        const std::string sp = valid ? "|SP Options" : "";
        EXPECT_EQ(Tabs(page.TabOf("StoredProcedures")), "Object Names" + sp);
        EXPECT_EQ(Tabs(page.TabOf("SchemaStoredProcedure")), "Object Names" + sp);
        EXPECT_EQ(Tabs(page.TabOf("StoredProcedure")), "Procedure|Source|Target");
    }
    CDataExchangeManager::Instance().ClearOptionHandlers();
    CWzdOptionStore::Instance().Reset();
}

} // namespace
