// The objects page over real loads: folders counted as the server counts, ">>" leaves every
// object selected in the project and "*.*" (with schemas) or the names (without) in the options,
// and what the exit writes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "ClientScript.h"
#include "DataExchangeManager.h"
#include "FixtureScript.h"
#include "OptionValues.h"
#include "ExportObjectsList.h"
#include "ExportObjectsPage.h"
#include "ExportObjectsTree.h"
#include "SourceDatabasePage.h"
#include "SourceFixtures.h"
#include "TempFolder.h"
#include "TestConnection.h"
#include "WizardRun.h"
#include "WzdPages.h"

namespace
{

// The Tables' children of a project as the option lists name them (schema and name prepared),
// or (plain) as schema "." name.
std::vector<std::string> ProjectTables(const std::string& project, bool plain = false)
{
    // Stays empty when the project can't be parsed, which is why callers assert that they got
    // names before comparing them.
    std::vector<std::string> names;
    xmlDocPtr doc =
        xmlReadMemory(project.data(), static_cast<int>(project.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (doc == nullptr)
        return names;
    const auto attribute = [](xmlNodePtr node, const char* name)
    {
        // xmlGetProp returns a copy that the caller must free, or null for a missing attribute,
        // which is read here as an empty text.
        xmlChar* value = xmlGetProp(node, BAD_CAST name);
        std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
        xmlFree(value);
        return text;
    };
    xmlNodePtr top = xmlDocGetRootElement(doc);
    // A saved project keeps its kinds one level deeper, under SelectedObjects, while option 507
    // has them right under the root. Stepping down when that element exists lets both forms be
    // read.
    for (xmlNodePtr child = top->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST "SelectedObjects") == 0)
            top = child;
    // The element checks skip the whitespace text nodes that an indented document has between its
    // elements.
    for (xmlNodePtr kind = top->children; kind != nullptr; kind = kind->next)
        if (kind->type == XML_ELEMENT_NODE && xmlStrcmp(kind->name, BAD_CAST "Tables") == 0)
            for (xmlNodePtr table = kind->children; table != nullptr; table = table->next)
                if (table->type == XML_ELEMENT_NODE)
                    names.push_back(
                        plain ? attribute(table, "schema") + "." + attribute(table, "name")
                              : CWzdOptDialog::DotName(attribute(table, "schema"), attribute(table, "name")));
    xmlFreeDoc(doc);
    return names;
}

class ObjectsPage : public WizardTest
{
protected:
    // Connects to dsn on the source page and goes on to the objects page.
    static CDatabaseExportObjectsPage* Reach(CMigravaWzdDlg& sheet, const char* dsn)
    {
        sheet.next();
        CSourceDatabasePage& source = *sheet.SourcePage();
        // Controls carry their numeric id as object name, so they are found by it.
        QComboBox* list = source.findChild<QComboBox*>("1000");
        list->setCurrentIndex(list->findText(dsn));
        // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so the page
        // is told by hand.
        emit list->activated(list->currentIndex());
        // The SQLite source is used without a login; the others take user and password from the
        // environment.
        if (std::string(dsn) != "mv_sqlite")
        {
            source.findChild<QLineEdit*>("1002")->setText(
                QString::fromStdString(MvTest::EnvText("MV_TEST_USER")));
            source.findChild<QLineEdit*>("1004")->setText(
                QString::fromStdString(MvTest::EnvText("MV_TEST_PASSWORD")));
        }
        // Two steps lead from the source page to the objects page. If one of them is refused, the
        // sheet stands elsewhere and the caller gets null, which it must check.
        sheet.next();
        sheet.next();
        if (sheet.currentId() != IDD_EXPORT_OBJECTS)
            return nullptr;
        return qobject_cast<CDatabaseExportObjectsPage*>(sheet.Page(IDD_EXPORT_OBJECTS));
    }
};

TEST_F(ObjectsPage, AllObjectsOfARealPostgreSqlLoadAreSelectedAsAWhole)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    // The list is compared with the server's own count later, so it needs a database that nothing
    // else changes in between.
    OwnPgDatabase own("mv_wzd_objects", "mv_pg_objects");
    ASSERT_EQ(own.Create(), "");
    std::string label;
    std::string labelAfter;
    std::vector<std::string> tables;
    std::string project;
    std::string tablesOption;
    std::string tablesCount;
    std::string partial;
    std::string partialCount;
    int kinds = -1;
    int kindsAgain = -1;
    // Both flags, like the counters at -1, start with a value the checks reject or can't mistake
    // for a result, so a run that ended early doesn't look like a good one.
    bool nextBefore = true;
    bool nextAfter = false;
    Run(
        [&](CMigravaWzdDlg& sheet, CMigravaWzdApp&)
        {
            CDatabaseExportObjectsPage* page = Reach(sheet, own.Dsn.c_str());
            if (page == nullptr)
            {
                ADD_FAILURE() << "not on the objects page: " << sheet.currentId();
                // The wizard has to be closed on this way out as well, before the lambda returns
                // to Run.
                Exit(sheet, "1408");
                return;
            }
            CDatabaseExportObjectsList* list = page->ObjectsList();
            QTreeWidgetItem* root = list->SourceTree()->topLevelItem(0);
            kinds = root->childCount();
            // Taken from the project before anything is selected; this list is the measure for the
            // later checks.
            tables = ProjectTables(GetOption(507));
            label = root->child(0)->text(0).toStdString();
            nextBefore = page->IsNextBtnEnable();
            // Back and again: the same kinds.
            sheet.back();
            sheet.next();
            kindsAgain = list->SourceTree()->topLevelItem(0)->childCount();

            list->OnAddAll();
            nextAfter = page->IsNextBtnEnable();
            labelAfter = list->DestinationTree()->topLevelItem(0)->child(0)->text(0).toStdString();
            sheet.next();
            // Read after going on, so these are the values as the page leaves them.
            project = GetOption(507);
            tablesOption = GetOption(477);
            tablesCount = GetOption(492);

            // One table back: the rest by name.
            sheet.back();
            QTreeWidgetItem* folder = list->DestinationTree()->topLevelItem(0)->child(0);
            // The path goes from the Tables folder to its first schema and on to that schema's
            // first table. OnRemoveSelected works on the current item.
            list->DestinationTree()->setCurrentItem(folder->child(0)->child(0));
            list->OnRemoveSelected();
            // Read without leaving the page, because a move updates the options at once.
            partial = GetOption(477);
            partialCount = GetOption(492);
            Exit(sheet, "1410"); // Yes: the options and migrava.xml are written
        });
    ASSERT_FALSE(tables.empty());
    std::string counted;
    // Counts ordinary and partitioned tables but not the single partitions, and leaves out the
    // system schemas. The loader's list has to agree with this rule. The -At switches make psql
    // print the bare number.
    ASSERT_EQ(MvTest::RunClientScript(
                  MvTest::PsqlCommand(own.Database) + " -At",
                  "select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                  "where c.relkind in ('r', 'p') and not c.relispartition and n.nspname not in "
                  "('pg_catalog', 'information_schema') and n.nspname not like 'pg_toast%';",
                  "PGPASSWORD", &counted),
              0);
    const std::string n = std::to_string(tables.size());
    EXPECT_EQ(counted.substr(0, counted.find('\n')), n);
    // With 12 tables this reads "Tables (12 of 12 items)" in the left tree, and "Tables (12 items
    // selected)" in the right one after the move.
    EXPECT_EQ(label, "Tables (" + n + " of " + n + " items)");
    EXPECT_EQ(kinds, kindsAgain);
    EXPECT_FALSE(nextBefore);
    EXPECT_TRUE(nextAfter);
    EXPECT_EQ(labelAfter, "Tables (" + n + " items selected)");
    EXPECT_EQ(tablesOption, "*.*");
    EXPECT_EQ(tablesCount, n);
    // The space after the name keeps "<Tables>" from being counted.
    EXPECT_EQ(Occurrences(project, "<Table "), tables.size());
    // At least as many, since selected objects of other kinds carry the same attribute.
    EXPECT_GE(Occurrences(project, "selected=\"true\""), tables.size());
    // The first table of the first schema went back: the others by their dotted names.
    std::vector<std::string> rest;
    // Splitting at commas relies on there being no comma inside a table name.
    std::stringstream names(partial);
    for (std::string name; std::getline(names, name, ',');)
        rest.push_back(name);
    EXPECT_EQ(rest.size() + 1, tables.size()) << partial;
    EXPECT_EQ(partialCount, std::to_string(tables.size() - 1));
    for (const std::string& name : rest)
        EXPECT_NE(std::find(tables.begin(), tables.end(), name), tables.end()) << name;
    // The project Migrava reads (/PRJF) holds exactly the chosen tables.
    std::ifstream file(m_working + "/migrava.xml", std::ios::binary);
    std::stringstream saved;
    saved << file.rdbuf();
    ASSERT_NE(saved.str().find("<SelectedObjects>"), std::string::npos) << saved.str().substr(0, 200);
    // These names come from below SelectedObjects, in the same prepared form as the option list,
    // so the two can be compared directly.
    std::vector<std::string> written = ProjectTables(saved.str());
    // Sorted on both sides, so that the set of names counts and not their order.
    std::sort(written.begin(), written.end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(written, rest);
    // The same tables again without the preparation of DotName, which is the form compared with
    // the trace below.
    std::vector<std::string> chosen = ProjectTables(saved.str(), true);
    std::sort(chosen.begin(), chosen.end());

    // Migrava given that project reads exactly those tables (its trace names them).
    MvTest::CTempFolder out("wzd_prjf_out");
    // The command line is printed when the run fails, so the password travels in the environment
    // instead.
    setenv("MIGRAVA_PASSWORD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    // Runs inside the temporary folder, where run.log and migrava.trc are looked for afterwards.
    // The time limit of 280 seconds turns a run that hangs into a failed status.
    const std::string command = "cd '" + out.Path().string() + "' && timeout 280 '" + MV_BIN_DIR +
                                "/Migrava' /D=" + std::string(own.Dsn) +
                                " /U=" + MvTest::EnvText("MV_TEST_USER") + " '/DIR=" + out.Path().string() +
                                "' '/PRJF=" + m_working +
                                "/migrava.xml' /TARGET=PostgreSQL /DDL /NSTOP /TRACE >run.log 2>&1";
    const int status = std::system(command.c_str());
    // Removed right after the run, so that processes started by later tests don't inherit it.
    unsetenv("MIGRAVA_PASSWORD");
    std::ifstream runLog(out.Path() / "run.log");
    std::stringstream runText;
    runText << runLog.rdbuf();
    EXPECT_EQ(status, 0) << command << "\n" << runText.str();
    std::ifstream trace(out.Path() / "migrava.trc");
    const std::string marker = "Reading tables (template ";
    std::vector<std::string> read;
    // Looks for the line with the table list. From "Reading tables (template s.a| s.b)..." it
    // takes what lies between the marker and the last ")...", splits it at the bars and strips the
    // leading spaces, which gives "s.a" and "s.b". Searching for the end from the right keeps
    // brackets inside a name intact.
    for (std::string line; std::getline(trace, line);)
    {
        const size_t at = line.find(marker);
        if (at == std::string::npos)
            continue;
        std::string list = line.substr(at + marker.size());
        list = list.substr(0, list.rfind(")..."));
        std::stringstream parts(list);
        for (std::string part; std::getline(parts, part, '|');)
            read.push_back(part.substr(part.find_first_not_of(' ')));
        // The first such line is enough; a later one would add names a second time.
        break;
    }
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, chosen);
}

TEST_F(ObjectsPage, ASqliteLoadListsTheChosenTablesByName)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    ASSERT_EQ(MvTest::EnsureSourceFixture("mv_sqlite"), "");
    std::vector<std::string> tables;
    std::string option;
    std::string count;
    Run(
        [&](CMigravaWzdDlg& sheet, CMigravaWzdApp&)
        {
            CDatabaseExportObjectsPage* page = Reach(sheet, "mv_sqlite");
            if (page == nullptr)
            {
                ADD_FAILURE() << "not on the objects page: " << sheet.currentId();
                Exit(sheet, "1408");
                return;
            }
            // Read before the move, in project order, which is also the order the option must
            // have.
            tables = ProjectTables(GetOption(507));
            page->ObjectsList()->OnAddAll();
            option = GetOption(477);
            count = GetOption(492);
            Exit(sheet, "1408");
        });
    ASSERT_FALSE(tables.empty());
    std::string joined;
    // Although the whole kind is selected, the option holds the names and not "*.*", because these
    // tables have no schema. For two tables a and b that is "a,b".
    for (const std::string& table : tables)
        joined += (joined.empty() ? "" : ",") + table;
    EXPECT_EQ(option, joined);
    EXPECT_EQ(count, std::to_string(tables.size()));
}

} // namespace
