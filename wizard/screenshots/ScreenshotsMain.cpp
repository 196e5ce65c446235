// MigravaWzdScreenshots <folder>: one PNG per wizard page (named by its template id) and per
// question dialog, for a reviewer.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLayout>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "DataExchangeManager.h"
#include "ExitConfirm.h"
#include "ExportObjectsList.h"
#include "ExportObjectsPage.h"
#include "ExportObjectsTree.h"
#include "ObjectFilters.h"
#include "MigravaWzdApp.h"
#include "MigrationPage.h"
#include "MigravaWzdDlg.h"
#include "AdvancedDialog.h"
#include "NewDataSourceDialog.h"
#include "ObjectOptionPanels.h"
#include "ObjectsNameConvertion.h"
#include "OptionListDialog.h"
#include "TabCtrlEx.h"
#include "OptionsTabBase.h"
#include "TargetDatabasePage.h"
#include "TargetObjectsPage.h"
#include "WzdPage.h"
#include "WzdPages.h"

namespace
{

// Drives the whole wizard without a user and writes a PNG of each state it reaches. main runs the
// application with a sheet hook; the hook queues one callback that walks the pages by Next, then
// pictures the pages off that path, the product layouts, the dialogs, the option panels and the
// target objects page. Pictures go through Save, whose result is gathered in one flag that becomes
// the exit code. The order matters: the steps share the same sheet and the same option exchange,
// so a later step starts from what an earlier one left there.
bool Save(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    // Lets the pending show, layout and paint events run first, so that the grab has the widget in
    // its settled state. show() does not block as exec() would, which is why dialogs can pass
    // through here too.
    QApplication::processEvents();
    const QString path = folder + "/" + name + ".png";
    if (!widget.grab().save(path))
    {
        std::fprintf(stderr, "cannot write %s\n", path.toUtf8().constData());
        return false;
    }
    return true;
}

// The sheet back on the page of that id as a user reaches it: from the first page, Next after Next.
bool ShowPage(CMigravaWzdDlg& sheet, int id)
{
    // Going back to the start makes the result independent of the page an earlier step ended on.
    // The walk stops at the wanted page or where no next page exists, and the return value tells
    // the two apart.
    sheet.restart();
    while (sheet.currentId() != id && sheet.nextId() != -1)
        sheet.next();
    QApplication::processEvents();
    return sheet.currentId() == id;
}

// A page that Next never leads to, laid out in the shown sheet's page area in place of the current one.
bool SavePageInSheet(CMigravaWzdDlg& sheet, QWidget& page, const QString& folder, const QString& name)
{
    // The borrowed page takes the current page's rectangle, so the sheet's title area and buttons
    // stay around it. The picture is of the sheet, not of the page alone, and the sheet never
    // learns of the swap: its current page is still the hidden one, which has to be shown again
    // afterwards.
    QWidget* current = sheet.currentPage();
    page.setGeometry(current->geometry());
    current->hide();
    page.show();
    const bool saved = Save(sheet, folder, name);
    page.hide();
    current->show();
    QApplication::processEvents();
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    // The wizard's files (log, settings) go to a home of its own, never the user's.
    QTemporaryDir home;
    // Both variables have to be set before the application objects exist, because paths worked out
    // from them later would otherwise point to the real home. The temporary folder is deleted when
    // main returns.
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit().constData(), 1);
    QApplication application(argc, argv);
    // Checked after QApplication is built, because its constructor takes the options Qt knows out
    // of argc and argv. A call with "-platform offscreen out" thus still arrives here with argc 2.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: MigravaWzdScreenshots <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Saving a pixmap does not create missing folders, so the whole output path is made first; an
    // existing folder is no error.
    QDir().mkpath(folder);
    // Stays true until one picture fails. Save stands to the left of && wherever this is updated,
    // so a failure does not keep the later pictures from being taken.
    bool ok = true;
    CMigravaWzdApp app({argv[0]}, MV_BIN_DIR);
    app.SetSheetHook(
        [&](CMigravaWzdDlg& sheet)
        {
            // A zero timer puts the work off until the event loop runs, when the hook has
            // returned. With the sheet as its context object, the callback is dropped if the sheet
            // is destroyed first. The captured locals of main are still alive then, since
            // InitInstance has not returned.
            QTimer::singleShot(
                0, &sheet,
                [&]
                {
                    // The window at its natural size, as a user first sees it.
                    // No export-data question on the way.
                    disp::Variant never = disp::Variant::FromInt32(1);
                    GetOptionExchange()->SetOptionValue(463, &never);
                    QList<int> shown;
                    for (;;)
                    {
                        // The migration page gets two pictures: this one before its events are
                        // worked off, and the ordinary one below under the page id. The wait
                        // between them pumps events in slices of up to 50 ms, so the run can go
                        // on, and gives up after 60 seconds, when the second picture shows
                        // whatever state was reached.
                        if (auto* run = dynamic_cast<CMigrationPage*>(sheet.currentPage()))
                        {
                            // The run as it starts, then once it has ended.
                            ok = Save(sheet, folder, "512_running") && ok;
                            QElapsedTimer clock;
                            clock.start();
                            while (run->State() != Idle && run->State() != RunCompleted &&
                                   clock.elapsed() < 60000)
                                QApplication::processEvents(QEventLoop::AllEvents, 50);
                        }
                        ok = Save(sheet, folder, QString::number(sheet.currentId())) && ok;
                        // Remembers the ids met on the forward path, so that the loop after this
                        // one pictures just the remaining pages.
                        shown.append(sheet.currentId());
                        // Tested after the save, so the last page is pictured before the walk
                        // ends.
                        if (sheet.nextId() == -1)
                            break;
                        sheet.next();
                    }
                    // The pages off the forward path, each in the sheet's page area.
                    for (CWzdPage* page : sheet.Pages())
                        if (!shown.contains(page->TemplateId()))
                            ok = SavePageInSheet(sheet, *page, folder, QString::number(page->TemplateId())) &&
                                 ok;
                    // Kept for the target objects page further down, which is shown outside the
                    // sheet and would otherwise have no size to match.
                    const QSize area = sheet.size();
                    // The target page in each product's layout, chosen in its list as a user does.
                    if (auto* target = qobject_cast<CTargetDatabasePage*>(sheet.Page(IDD_TARGET_DATABASE));
                        target != nullptr && ShowPage(sheet, IDD_TARGET_DATABASE))
                    {
                        QComboBox* list = target->TargetList();
                        for (int value = 0; value < list->count(); ++value)
                        {
                            // Setting the index from code does not emit activated, which Qt keeps
                            // for a user's choice, so the signal is emitted by hand. The number in
                            // the file name is padded to two digits: entry 3 gives 520_03, which
                            // sorts before 520_10.
                            list->setCurrentIndex(value);
                            emit list->activated(value);
                            ok = Save(sheet, folder, QString("520_%1").arg(value, 2, 10, QChar('0'))) && ok;
                        }
                        // Puts the first product back, so the following steps do not inherit the
                        // last one in the list.
                        list->setCurrentIndex(0);
                        emit list->activated(0);
                    }
                    // One set of values serves all the dialogs. They are shown and destroyed in
                    // turn, without being accepted.
                    CAdvancedValues advanced;
                    for (const AdvDialogSpec& spec : AdvancedDialogs())
                    {
                        CAdvancedDialog dialog(spec, advanced, &sheet);
                        ok = Save(dialog, folder, QString::number(spec.TemplateId)) && ok;
                    }
                    // The objects page over a small project: both trees with a filter set, then the
                    // query tab, and the filter dialogs.
                    if (auto* objects =
                            qobject_cast<CDatabaseExportObjectsPage*>(sheet.Page(IDD_EXPORT_OBJECTS));
                        objects != nullptr && ShowPage(sheet, IDD_EXPORT_OBJECTS))
                    {
                        // Two schemas, with only "orders" selected, give both the source and the
                        // destination tree something to show.
                        disp::Variant project = disp::Variant::FromText(
                            "<DatabaseInfo><Tables><Table schema=\"public\" name=\"orders\" "
                            "selected=\"true\"/>"
                            "<Table schema=\"public\" name=\"audit\"/><Table schema=\"hr\" "
                            "name=\"emp_history\"/>"
                            "<Table schema=\"hr\" name=\"employees\"/></Tables><Views><View "
                            "schema=\"public\" "
                            "name=\"open_orders\"/></Views></DatabaseInfo>");
                        GetOptionExchange()->SetOptionValue(507, &project);
                        disp::Variant objectsTab = disp::Variant::FromInt32(0);
                        GetOptionExchange()->SetOptionValue(491, &objectsTab);
                        // The sheet is already on this page when the project is stored, so no page
                        // change follows; the activation is repeated by hand to bring the new
                        // project in.
                        objects->OnSetActive();
                        objects->ObjectsList()->SetFilters({{"Tables", "EMP*"}});
                        objects->ObjectsList()->UpdateData(false);
                        // expandAll reaches only the items that exist at that moment, so it comes
                        // after the filters are set and the list updated.
                        for (CExportObjectsTree* tree : {objects->ObjectsList()->SourceTree(),
                                                         objects->ObjectsList()->DestinationTree()})
                            tree->expandAll();
                        ok = Save(sheet, folder, "514_filtered") && ok;
                        // The handler is called directly after the index is set, the same two
                        // steps as for the other combo boxes here.
                        objects->Combo()->setCurrentIndex(1);
                        objects->OnSelChangeCombo();
                        ok = Save(sheet, folder, "1319") && ok;
                        CSelectFilters filters(objects->ObjectsList()->Filters(),
                                               objects->ObjectsList()->KnownPatterns(),
                                               objects->ObjectsList()->FilterTypes(), &sheet);
                        ok = Save(filters, folder, "133") && ok;
                        CEditFilter edit(objects->ObjectsList()->FilterTypes(), "Tables", "EMP*", &sheet);
                        ok = Save(edit, folder, "138") && ok;
                    }
                    // The object option panels, each in a tab of its own, and a list panel.
                    {
                        QWidget host;
                        host.resize(640, 560);
                        auto* tabs = new CTabCtrlEx(&host);
                        tabs->setGeometry(0, 0, 640, 24);
                        // The order of this array is also the order of the tabs: they are added to
                        // an empty control one after another, so tab i holds panels[i]. The
                        // picture names below rely on that.
                        CWzdOptDialog* panels[] = {
                            new CDataExportTablesDataOptions,
                            new CDataExportTablesRowsOptions,
                            new CDataExportTablesTextOptions,
                            new CDDLObjectsOptions,
                            new CDDLOptionsCommonPage,
                            new CDDLScriptsOptions,
                            new CObjectsNameConvertion,
                            new CProceduresOptions,
                            new CSequencesOptions,
                        };
                        for (CWzdOptDialog* panel : panels)
                            tabs->AddTab(QString::number(panel->TemplateId()), panel);
                        for (int i = 0; i < tabs->count(); ++i)
                        {
                            tabs->SelectTab(i);
                            ok =
                                Save(host, folder, "panel_" + QString::number(panels[i]->TemplateId())) && ok;
                        }
                        COptionListDialog list(1207, nullptr, 0x2);
                        list.resize(400, 200);
                        list.InsertColumns({"Source name", "Target name"});
                        for (int row = 1; row <= 3; ++row)
                        {
                            // InsertItem counts rows from 1, while the calls on List() count from
                            // 0, hence row - 1. The check state is row % 2, so table_1 and table_3
                            // are checked and table_2 is clear.
                            list.InsertItem(QString("table_%1").arg(row), row, 0);
                            list.List()->SetItemText(row - 1, 1, QString("TABLE_%1").arg(row));
                            list.List()->SetCheckState(row - 1, 1, row % 2);
                        }
                        list.List()->SetLocked(0, 1, 1);
                        ok = Save(list, folder, "panel_1207") && ok;
                    }
                    // The target objects page on a small project: one picture per node kind, the
                    // function's source and target tabs.
                    {
                        // The names here are the ones looked up in the tree below, so a renamed
                        // object must be renamed there as well. This project replaces the one
                        // stored for the objects page.
                        disp::Variant project = disp::Variant::FromText(
                            "<DatabaseInfo DbmsType=\"7\" MajorDbmsVersion=\"15\"><Tables><Table "
                            "schema=\"hr\" "
                            "name=\"emp\" selected=\"true\">"
                            "<Columns><Column name=\"id\"><DataType "
                            "name=\"int4\" precision=\"10\"/></Column></Columns></Table>"
                            "</Tables><Views><View schema=\"hr\" name=\"v_emp\" selected=\"true\"><Body>"
                            "CREATE VIEW hr.v_emp AS SELECT id FROM hr.emp;</Body></View></Views><Functions>"
                            "<Function schema=\"hr\" name=\"f_twice\" selected=\"true\"><Body>CREATE "
                            "FUNCTION "
                            "hr.f_twice(x integer) RETURNS integer AS 'SELECT x * 2' LANGUAGE sql;</Body>"
                            "</Function></Functions><Sequences><Sequence schema=\"sales\" name=\"s_orders\" "
                            "selected=\"true\"/></Sequences></DatabaseInfo>");
                        GetOptionExchange()->SetOptionValue(507, &project);
                        disp::Variant objects = disp::Variant::FromInt32(0); // not the query
                        GetOptionExchange()->SetOptionValue(491, &objects);
                        // A PostgreSQL project for MySQL: the types and bodies a user sees converted.
                        disp::Variant mysql = disp::Variant::FromInt32(13);
                        GetOptionExchange()->SetOptionValue(140, &mysql);
                        // Built after the project, the tab and the target are stored, so the page
                        // finds all three from the start.
                        CTargetObjectsPage page("Migrava Wizard");
                        page.resize(area.expandedTo(page.sizeHint()));
                        page.show();
                        page.OnSetActive();
                        // Sized again because filling the page can change its size hint.
                        // expandedTo takes the larger value of each dimension: an area of 800 x
                        // 600 and a hint of 700 x 650 give 800 x 650.
                        page.resize(area.expandedTo(page.sizeHint()));
                        for (const char* node : {"Database", "Tables", "hr", "emp", "Views", "v_emp",
                                                 "Functions", "f_twice", "Sequences", "s_orders"})
                        {
                            // The search goes through all levels and accepts labels that merely
                            // begin with the text. A name such as "hr" can match under several
                            // branches; the first match is the one pictured.
                            const QList<QTreeWidgetItem*> found =
                                page.Tree()->findItems(node, Qt::MatchStartsWith | Qt::MatchRecursive);
                            if (found.isEmpty())
                                continue;
                            page.Tree()->setCurrentItem(found.front());
                            ok = Save(page, folder, QString("537_") + node) && ok;
                            // The mapping lists: every tab of these nodes, every choice of a combo tab.
                            if (QString(node) != "Tables" && QString(node) != "emp" &&
                                QString(node) != "Sequences")
                                continue;
                            // Fetched after the node is made current, since the tab control shown
                            // depends on the selected node.
                            COptionsTabBase* tabs = page.ShownTab();
                            for (int tab = 0; tab < tabs->count(); ++tab)
                            {
                                tabs->SelectTab(tab);
                                const QString name = QString("537_%1_%2").arg(node, tabs->tabText(tab));
                                // There can be more tabs than panels, so the index is checked
                                // before the lookup. A tab with no panel, or with a panel that has
                                // no combo, yields null and gets a single picture.
                                auto* combo = tab < static_cast<int>(tabs->Panels().size())
                                                  ? dynamic_cast<CTabWithComboT*>(tabs->Panels()[tab])
                                                  : nullptr;
                                if (combo == nullptr)
                                {
                                    ok = Save(page, folder, name) && ok;
                                    continue;
                                }
                                for (int choice = 0; choice < combo->List()->count(); ++choice)
                                {
                                    // Each choice adds its own text to the file name, after the
                                    // node and the tab, so no picture overwrites another.
                                    combo->List()->setCurrentIndex(choice);
                                    combo->OnSelChange();
                                    ok = Save(page, folder, name + "_" + combo->List()->itemText(choice)) &&
                                         ok;
                                }
                            }
                        }
                        // The loop above ended on the sequence, so the function is selected again
                        // before its tabs are shown.
                        page.Tree()->setCurrentItem(
                            page.Tree()->findItems("f_twice", Qt::MatchExactly | Qt::MatchRecursive).front());
                        for (int tab : {1, 2})
                        {
                            page.ShownTab()->SelectTab(tab);
                            ok = Save(page, folder,
                                      QString("537_f_twice_%1").arg(page.ShownTab()->tabText(tab))) &&
                                 ok;
                        }
                    }
                    CNewDataSourceDialog newDataSource(&sheet);
                    ok = Save(newDataSource, folder, "NewDataSource") && ok;
                    CExitConfirm confirm(&sheet);
                    ok = Save(confirm, folder, "1411") && ok;
                    CExportDataDialog question(&sheet);
                    ok = Save(question, folder, "132") && ok;
                    // QWizard makes done protected, while it is public in QDialog, so the call
                    // goes through the base class. It is virtual and still reaches the sheet's own
                    // version, which closes the sheet and lets InitInstance return.
                    static_cast<QDialog&>(sheet).done(0);
                });
        });
    app.InitInstance();
    // Read only after the sheet has closed, when the callback has finished updating it.
    return ok ? 0 : 1;
}
