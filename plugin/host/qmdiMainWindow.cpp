// The main window: tabs, group merging, open and save.
#include "qmdiMainWindow.h"

#include "qmdiPerspective.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>

namespace mvhost
{

// Holds the documents as tabs and keeps menus and tool bars in step with the current one. A tab
// change runs from currentChanged through indexChanged to activate, which takes out the old
// client's groups and merges the new one's. The perspective's groups have a record of their own,
// so they stay through tab changes. What merge adds goes into such a record, and unmerge works
// from it. Saving an unnamed client comes back here as its server, which asks for a name and calls
// save again.
qmdiWorkspace::qmdiWorkspace(QWidget* parent) : QTabWidget(parent)
{
    setDocumentMode(true);
    setTabsClosable(true);
    // With no tab left the index is -1, for which widget() gives null.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) { emit indexChanged(widget(index)); });
}

qmdiMainWindow::qmdiMainWindow(QWidget* parent) : QMainWindow(parent), tabs(new qmdiWorkspace(this))
{
    setCentralWidget(tabs);
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Open..."), this, &qmdiMainWindow::openDialog, QKeySequence::Open);
    file->addAction(tr("&Save"), this, &qmdiMainWindow::saveActive, QKeySequence::Save);
    file->addAction(tr("Save &as..."), this, &qmdiMainWindow::saveActiveAs, QKeySequence::SaveAs);
    file->addSeparator();
    file->addAction(tr("&Quit"), this, &QWidget::close, QKeySequence::Quit);
    // Menus in this list take in client groups of the same title; for other names merge creates a
    // menu.
    hostMenus.append(file);
    connect(tabs, &qmdiWorkspace::indexChanged, this, &qmdiMainWindow::activate);
    connect(tabs, &QTabWidget::tabCloseRequested, this,
            [this](int index) { closeClient(tabs->widget(index)); });
}

qmdiMainWindow::~qmdiMainWindow()
{
    // The base destructor deletes the bars later, and widgets still lent to them would go too.
    // Unmerging first hands those back.
    unmerge(clientMerge);
    unmerge(perspectiveMerge);
}

QWidget* qmdiMainWindow::activeWindow() const
{
    return tabs->currentWidget();
}

qmdiClient* qmdiMainWindow::activeClient() const
{
    // The cast goes sideways from QWidget to an unrelated base, so it needs the run-time type. It
    // gives null for an empty workspace or a tab that is no client.
    return dynamic_cast<qmdiClient*>(tabs->currentWidget());
}

void qmdiMainWindow::setPerspective(qmdiPerspective* perspective)
{
    if (persp)
        persp->hideEvent();
    unmerge(perspectiveMerge);
    persp = perspective;
    if (!persp)
        return;
    // Window and server are set before showEvent, so that an override can already reach the window
    // through mainWindow().
    persp->setMainWindow(this);
    persp->setServer(this);
    merge(persp, perspectiveMerge);
    persp->showEvent();
}

bool qmdiMainWindow::openFile(const QString& file)
{
    if (!persp)
        return false;
    qmdiClient* client = persp->open(file);
    if (!client)
        return false;
    // A name the perspective has set itself is kept.
    if (client->fileName().isEmpty())
        client->setFileName(file);
    addClient(client);
    return true;
}

void qmdiMainWindow::addClient(qmdiClient* client)
{
    auto* widget = dynamic_cast<QWidget*>(client);
    if (!widget)
        return;
    // Set before the tab goes in, because adding it can emit indexChanged, and slots of that
    // signal should find the client complete.
    client->setServer(this);
    if (!client->perspective())
        client->setPerspective(persp);
    const QString title = client->name().isEmpty() ? tr("untitled") : client->name();
    tabs->setCurrentIndex(tabs->addTab(widget, title));
}

void qmdiMainWindow::closeClient(QWidget* widget)
{
    const int index = tabs->indexOf(widget);
    if (index < 0)
        return;
    // Done before removeTab, which makes a neighbour current and so calls activate. When the last
    // tab goes, activate gets null, equal to the cleared active, and stops.
    if (widget == active)
    {
        unmerge(clientMerge);
        active = nullptr;
    }
    tabs->removeTab(index);
    // removeTab does not delete the page. The deletion waits for the event loop, so that a signal
    // that led here can finish first.
    widget->deleteLater();
}

void qmdiMainWindow::activate(QWidget* widget)
{
    if (widget == active)
        return;
    unmerge(clientMerge);
    active = widget;
    if (qmdiClient* client = dynamic_cast<qmdiClient*>(widget))
        merge(client, clientMerge);
}

void qmdiMainWindow::merge(qmdiClient* client, Merged& into)
{
    for (qmdiActionGroup* group : client->menus.groups())
    {
        QMenu* host = nullptr;
        // Titles are compared with their ampersand: "&File" joins the host's menu, "File" would
        // get a menu of its own.
        for (QMenu* m : hostMenus)
            if (m->title() == group->name())
                host = m;
        if (host)
        {
            host->addSeparator();
            // actions() leaves out widgets and separators. The recorded list tells unmerge which
            // actions to remove from a menu that itself stays.
            into.intoHostMenus.append({host, group->actions()});
            host->addActions(group->actions());
            continue;
        }
        QMenu* menu = menuBar()->addMenu(group->name());
        group->mergeInto(menu);
        into.menus.append(menu);
    }
    for (qmdiActionGroup* group : client->toolbars.groups())
    {
        QToolBar* bar = addToolBar(group->name());
        bar->setObjectName(group->name());
        group->mergeInto(bar);
        into.bars.append(bar);
        // A document's bars start a row below the perspective's: side by side they did not fit the
        // window and hid their actions behind the extension button.
        if (&into == &clientMerge && into.bars.size() == 1 && !perspectiveMerge.bars.isEmpty())
            insertToolBarBreak(bar);
    }
}

void qmdiMainWindow::unmerge(Merged& merged)
{
    for (const auto& host : merged.intoHostMenus)
        if (host.first)
            for (QAction* action : host.second)
                host.first->removeAction(action);
    for (const QPointer<QMenu>& menu : merged.menus)
        delete menu.data();
    for (const QPointer<QToolBar>& bar : merged.bars)
    {
        if (!bar)
            continue;
        // Removing the actions first gives the groups' widgets back before the bar goes.
        for (QAction* action : bar->actions())
            bar->removeAction(action);
        removeToolBarBreak(bar);
        delete bar.data();
    }
    // The empty record makes a second call harmless, as when closeEvent and then the destructor
    // unmerge the client.
    merged = Merged();
}

bool qmdiMainWindow::saveClientAs(qmdiClient* client)
{
    QFileDialog ask(this, tr("Save as"));
    ask.setAcceptMode(QFileDialog::AcceptSave);
    ask.setOption(QFileDialog::DontUseNativeDialog);
    // exec blocks in an event loop of its own; the pointer lets code running inside that loop
    // reach the dialog.
    dialog = &ask;
    const bool chosen = ask.exec() == QDialog::Accepted && !ask.selectedFiles().isEmpty();
    dialog = nullptr;
    if (!chosen)
        return false;
    // The name must be set before save is called below: with an empty name save would come
    // straight back here and ask again.
    client->setFileName(ask.selectedFiles().first());
    const int index = tabs->indexOf(dynamic_cast<QWidget*>(client));
    if (index >= 0)
        tabs->setTabText(index, client->name());
    return client->save();
}

void qmdiMainWindow::openDialog()
{
    const QStringList filters = persp ? persp->filters() : QStringList();
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Open"), QString(), filters.join(QStringLiteral(";;")));
    // An empty name means the user cancelled, which needs no message.
    if (!file.isEmpty() && !openFile(file))
        QMessageBox::warning(this, windowTitle(), tr("Cannot open %1").arg(file));
}

void qmdiMainWindow::saveActive()
{
    if (qmdiClient* client = activeClient())
        client->save();
}

void qmdiMainWindow::saveActiveAs()
{
    if (qmdiClient* client = activeClient())
        saveClientAs(client);
}

QMenu* qmdiMainWindow::menuNamed(const QString& name) const
{
    for (QAction* action : menuBar()->actions())
        if (action->menu() && action->menu()->title() == name)
            return action->menu();
    return nullptr;
}

QToolBar* qmdiMainWindow::toolBarNamed(const QString& name) const
{
    for (QToolBar* bar : findChildren<QToolBar*>())
        if (bar->windowTitle() == name)
            return bar;
    return nullptr;
}

void qmdiMainWindow::closeEvent(QCloseEvent* event)
{
    unmerge(clientMerge);
    // Cleared together with the record, so that a later signal for the same document merges its
    // groups again instead of stopping at activate's equality test.
    active = nullptr;
    QMainWindow::closeEvent(event);
}

} // namespace mvhost
