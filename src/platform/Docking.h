#pragma once
// The docking frame: dockable tool windows, dock sites (tab controls that host docked windows as
// tabs), drag panels (edge panels the user resizes) and the manager that docks by program and by
// the user's drag.
#include "platform/DockForm.h"
#include "platform/DockManager.h"
#include "platform/DockSite.h"
#include "platform/DragPanel.h"
