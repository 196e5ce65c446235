// Named groups of actions and widgets that a client hands to the main window's menus and tool bars.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace mvhost
{

class qmdiActionGroup
{
public:
    explicit qmdiActionGroup(const QString& name) : groupName(name) {}
    ~qmdiActionGroup();
    qmdiActionGroup(const qmdiActionGroup&) = delete;
    qmdiActionGroup& operator=(const qmdiActionGroup&) = delete;

    QString name() const { return groupName; }
    void addAction(QAction* action);
    // The group owns the widget until it goes.
    void addWidget(QWidget* widget);
    void addSeparator();
    QList<QAction*> actions() const;

    // Adds the entries to a menu or a tool bar.
    void mergeInto(QMenu* menu);
    void mergeInto(QToolBar* bar);

private:
    struct Entry
    {
        QPointer<QAction> action; // null for a separator or a widget
        QPointer<QWidget> widget;
    };
    QString groupName;
    QList<Entry> entries;
};

// Groups by name; asking for a new name creates its group.
class qmdiActionGroupList
{
public:
    qmdiActionGroupList() = default;
    ~qmdiActionGroupList();
    qmdiActionGroupList(const qmdiActionGroupList&) = delete;
    qmdiActionGroupList& operator=(const qmdiActionGroupList&) = delete;

    qmdiActionGroup* operator[](const QString& name);
    qmdiActionGroup* group(const QString& name) const;
    QList<qmdiActionGroup*> groups() const { return list; }

private:
    QList<qmdiActionGroup*> list;
};

} // namespace mvhost
