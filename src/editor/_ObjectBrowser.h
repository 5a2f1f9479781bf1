#pragma once
#include "shell/_ToolForm.h"

class TObjectBrowser : public TToolForm {
    Q_OBJECT
public:
    TObjectBrowser();
    QAction *ViewItem() const override;
};

extern TObjectBrowser *ObjectBrowser;
