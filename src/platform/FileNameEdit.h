#pragma once
// A single-line edit for a file name with a browse button whose dialog starts in InitialDir.
#include "platform/BrowseEdit.h"

class TFileNameEdit : public TBrowseEdit {
    Q_OBJECT
public:
    using TBrowseEdit::TBrowseEdit;

    QString InitialDir;

private:
    void browse() override;
};
