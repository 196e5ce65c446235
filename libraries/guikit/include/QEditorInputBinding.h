// Hooks an owner installs on an editor: a key hook that returns true consumes the key.
#pragma once

#include <QString>

// Declares the hooks an editor offers for key, input method, mouse and context menu events. A bool
// hook answers whether the event was consumed, and the defaults return false, so an implementation
// overrides just what it needs.
class QContextMenuEvent;
class QEditor;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;

class QEditorInputBindingInterface
{
public:
    // Virtual, so that an implementation can be deleted through a pointer to the interface.
    virtual ~QEditorInputBindingInterface() = default;
    virtual QString id() const = 0;
    virtual QString name() const = 0;
    virtual bool isExclusive() const = 0;
    // Pure, unlike the other event hooks: an implementation must decide about keys itself.
    virtual bool keyPressEvent(QKeyEvent* event, QEditor* editor) = 0;
    virtual void postKeyPressEvent(QKeyEvent*, QEditor*) {}
    virtual bool inputMethodEvent(QInputMethodEvent*, QEditor*) { return false; }
    virtual void postInputMethodEvent(QInputMethodEvent*, QEditor*) {}
    virtual bool mouseMoveEvent(QMouseEvent*, QEditor*) { return false; }
    virtual void postMouseMoveEvent(QMouseEvent*, QEditor*) {}
    virtual bool mousePressEvent(QMouseEvent*, QEditor*) { return false; }
    virtual void postMousePressEvent(QMouseEvent*, QEditor*) {}
    virtual bool mouseReleaseEvent(QMouseEvent*, QEditor*) { return false; }
    virtual void postMouseReleaseEvent(QMouseEvent*, QEditor*) {}
    virtual bool mouseDoubleClickEvent(QMouseEvent*, QEditor*) { return false; }
    virtual void postMouseDoubleClickEvent(QMouseEvent*, QEditor*) {}
    // Has no post hook, unlike the events above.
    virtual bool contextMenuEvent(QContextMenuEvent*, QEditor*) { return false; }
};
