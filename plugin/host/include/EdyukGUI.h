// The main window the plug-in sees: the host window with its extra docks.
#pragma once

#include "qmdiMainWindow.h"

namespace mvhost
{

class EdyukGUI : public qmdiMainWindow
{
    Q_OBJECT
public:
    explicit EdyukGUI(QWidget* parent = nullptr);

    // Docks a view at the bottom; shown when asked.
    void insertExtraDockWidget(QWidget* widget, bool show = true);
    // Takes a view's dock out of the window again; the view goes back to its owner.
    void removeExtraDockWidget(QWidget* widget);
    QDockWidget* dockOf(QWidget* widget) const;
};

} // namespace mvhost
