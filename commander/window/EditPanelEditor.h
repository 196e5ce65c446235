// The panel's viewer and editor: the editor command `Edit` behind the panel's editor calls.
#pragma once

#include "PanelHooks.h"

// Makes F3 and F4 of the panels open their file in `Edit`.
void registerEditPanelEditor();
