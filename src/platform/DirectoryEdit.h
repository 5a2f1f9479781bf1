#pragma once
// A single-line edit for a folder name with a browse button that opens a folder chooser,
// starting in the folder typed so far.
#include "platform/BrowseEdit.h"

class TDirectoryEdit : public TBrowseEdit {
    Q_OBJECT
public:
    explicit TDirectoryEdit(QWidget *parent = nullptr);

    void browse() override;
};
