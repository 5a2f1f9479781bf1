#include "editor/_ObjectBrowser.h"

#include "shell/_Main.h"

TObjectBrowser *ObjectBrowser = nullptr;

TObjectBrowser::TObjectBrowser() : TToolForm("Class Inspector", 28, "Inspector", "ObjectBrowser", 8)
{
    ObjectBrowser = this;
    // Its layout is written by its resize handler alone.
    saveOnEndDock_ = false;
}

QAction *TObjectBrowser::ViewItem() const
{
    return Main ? Main->ClassInspector1 : nullptr;
}
