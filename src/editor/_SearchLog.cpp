#include "editor/_SearchLog.h"

#include "shell/_Main.h"

TSearchLog *SearchLog = nullptr;

TSearchLog::TSearchLog() : TToolForm("Find Results", 52, "", "SearchLog", 6)
{
    SearchLog = this;
}

QAction *TSearchLog::ViewItem() const
{
    return Main ? Main->SearchResults1 : nullptr;
}
