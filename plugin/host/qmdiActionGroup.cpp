// Action groups and their merge into menus and tool bars.
#include "qmdiActionGroup.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QWidget>
#include <QWidgetAction>

namespace mvhost
{

namespace
{

// Lends a group's widget to a tool bar and takes it back, unharmed, when the bar lets it go.
class LentWidgetAction : public QWidgetAction
{
public:
    // Keeps actions, widgets and separators as one ordered list of entries and replays it into a
    // menu or a tool bar. A tool bar borrows a widget through a QWidgetAction, which gives it back
    // without a parent so that the next merge can show it again. Groups are found by name in a
    // list that owns them.
    LentWidgetAction(QWidget* lent, QObject* parent) : QWidgetAction(parent), widget(lent) {}

protected:
    QWidget* createWidget(QWidget* parent) override
    {
        if (!widget)
            return nullptr;
        widget->setParent(parent);
        widget->show();
        return widget;
    }
    void deleteWidget(QWidget* shown) override
    {
        // The base class would dispose of the widget here. Clearing its parent also keeps the bar
        // from deleting it as a child.
        shown->hide();
        shown->setParent(nullptr);
    }

private:
    QPointer<QWidget> widget;
};

} // namespace

qmdiActionGroup::~qmdiActionGroup()
{
    // The group owns its widgets but not its actions; an entry without a widget deletes null,
    // which does nothing.
    for (const Entry& e : entries)
        delete e.widget.data();
}

void qmdiActionGroup::addAction(QAction* action)
{
    entries.append({action, nullptr});
}

void qmdiActionGroup::addWidget(QWidget* widget)
{
    entries.append({nullptr, widget});
}

void qmdiActionGroup::addSeparator()
{
    // An entry with neither action nor widget stands for a separator in both merges.
    entries.append({nullptr, nullptr});
}

QList<QAction*> qmdiActionGroup::actions() const
{
    QList<QAction*> list;
    for (const Entry& e : entries)
        if (e.action)
            list.append(e.action);
    return list;
}

void qmdiActionGroup::mergeInto(QMenu* menu)
{
    for (const Entry& e : entries)
    {
        // A menu skips widget entries; they appear in tool bars only.
        if (e.action)
            menu->addAction(e.action);
        else if (!e.widget)
            menu->addSeparator();
    }
}

void qmdiActionGroup::mergeInto(QToolBar* bar)
{
    for (const Entry& e : entries)
    {
        if (e.action)
            bar->addAction(e.action);
        else if (e.widget)
            bar->addAction(new LentWidgetAction(e.widget, bar));
        else
            bar->addSeparator();
    }
}

qmdiActionGroupList::~qmdiActionGroupList()
{
    qDeleteAll(list);
}

qmdiActionGroup* qmdiActionGroupList::operator[](const QString& name)
{
    // Asking twice for one name gives the same group, so callers can fill it step by step.
    if (qmdiActionGroup* found = group(name))
        return found;
    list.append(new qmdiActionGroup(name));
    return list.last();
}

qmdiActionGroup* qmdiActionGroupList::group(const QString& name) const
{
    for (qmdiActionGroup* g : list)
        if (g->name() == name)
            return g;
    return nullptr;
}

} // namespace mvhost
