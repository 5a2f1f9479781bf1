#pragma once
#include "shell/_ToolForm.h"

class TSearchLog : public TToolForm {
    Q_OBJECT
public:
    TSearchLog();
    QAction *ViewItem() const override;
};

extern TSearchLog *SearchLog;
