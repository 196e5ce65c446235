// One code editor with its panels: the editor is a child of the given parent, the panels sit in its
// margins and below its text.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
#include "QEditor.h"
class QPanel;
class QWidget;

class QCodeEdit : public QObject
{
    Q_OBJECT
public:
    enum Position
    {
        West = 0,
        North = 1,
        South = 2,
        East = 3
    };

    explicit QCodeEdit(QWidget* parent = nullptr);
    ~QCodeEdit() override;

    QEditor* editor() const { return edit; }
    // Adds a panel at a position; with an action, returns the checkable action that shows or hides it.
    QAction* addPanel(QPanel* panel, int position, bool withAction = false);
    QList<QPanel*> panels() const;
    // The first panel of a class, or null.
    template <class T> T* panel() const
    {
        for (QPanel* p : panels())
            if (auto* found = qobject_cast<T*>(p))
                return found;
        return nullptr;
    }

private:
    QPointer<QEditor> edit;
    QList<QPointer<QPanel>> added;
};
