// The main window's commands that belong to the class tree.
#include "classtree/_Hierarchy.h"
#include "platform/UserMessages.h"
#include "shell/_Main.h"

void TMain::RebuildClassTree1Click()
{
    guarded([] {
        if (Hierarchy)
            Hierarchy->RebuildHierarchy();
    });
}
