// The host's main window: a tab workspace of documents, the active client's menu and tool-bar groups
// merged in while it is active, files opened through the perspective, and save-as for unnamed clients.
#pragma once

#include "qmdiClient.h"
#include "qmdiPerspective.h"

#include <QFileDialog>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QToolBar>

namespace mvhost
{

// The documents as tabs; indexChanged names the new active document's widget (null when none is left).
class qmdiWorkspace : public QTabWidget
{
    Q_OBJECT
public:
    explicit qmdiWorkspace(QWidget* parent = nullptr);

signals:
    void indexChanged(QWidget* widget);
};

class qmdiMainWindow : public QMainWindow, public qmdiServer
{
    Q_OBJECT
public:
    explicit qmdiMainWindow(QWidget* parent = nullptr);
    ~qmdiMainWindow() override;

    qmdiWorkspace* workspace() const { return tabs; }
    // The active document's widget, or null.
    QWidget* activeWindow() const;
    qmdiClient* activeClient() const;

    // The perspective whose groups stay merged and which opens the files.
    void setPerspective(qmdiPerspective* perspective);
    qmdiPerspective* perspective() const { return persp; }
    // Opens a file through the perspective; false when there is none or it refuses.
    bool openFile(const QString& file);
    // Adds a client (a widget) as a new tab and makes it active.
    void addClient(qmdiClient* client);
    void closeClient(QWidget* widget);

    bool saveClientAs(qmdiClient* client) override;
    // The dialog saveClientAs shows, while it shows.
    QFileDialog* saveDialog() const { return dialog; }

    // The menus and tool bars of a group name now in the window (for tests and screenshots).
    QMenu* menuNamed(const QString& name) const;
    QToolBar* toolBarNamed(const QString& name) const;

public slots:
    void openDialog();
    void saveActive();
    void saveActiveAs();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Merged
    {
        QList<QPointer<QMenu>> menus;
        QList<QPointer<QToolBar>> bars;
        QList<QPair<QPointer<QMenu>, QList<QAction*>>> intoHostMenus;
    };
    void activate(QWidget* widget);
    void merge(qmdiClient* client, Merged& into);
    void unmerge(Merged& merged);

    qmdiWorkspace* tabs;
    QPointer<qmdiPerspective> persp;
    QPointer<QWidget> active;
    Merged clientMerge;
    Merged perspectiveMerge;
    QList<QMenu*> hostMenus;
    QPointer<QFileDialog> dialog;
};

} // namespace mvhost
