// Extra docks of the main window.
#include "EdyukGUI.h"

#include <QDockWidget>

namespace mvhost
{

// Wraps views in bottom docks and unwraps them again. Both operations go through dockOf, which
// searches the window's child docks, so there is no separate table to keep in step.
EdyukGUI::EdyukGUI(QWidget* parent) : qmdiMainWindow(parent)
{
    setWindowTitle(QStringLiteral("mvide"));
    resize(1000, 700);
}

void EdyukGUI::insertExtraDockWidget(QWidget* widget, bool show)
{
    // A view that already has a dock is left as it is, even if show differs.
    if (!widget || dockOf(widget))
        return;
    auto* dock = new QDockWidget(widget->windowTitle(), this);
    dock->setObjectName(widget->windowTitle());
    dock->setWidget(widget);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    dock->setVisible(show);
}

void EdyukGUI::removeExtraDockWidget(QWidget* widget)
{
    QDockWidget* dock = dockOf(widget);
    if (!dock)
        return;
    removeDockWidget(dock);
    dock->setWidget(nullptr);
    widget->hide();
    // The view must leave the dock's children first, or deleting the dock would delete it too.
    widget->setParent(nullptr);
    delete dock;
}

QDockWidget* EdyukGUI::dockOf(QWidget* widget) const
{
    for (QDockWidget* dock : findChildren<QDockWidget*>())
        if (dock->widget() == widget)
            return dock;
    return nullptr;
}

} // namespace mvhost
