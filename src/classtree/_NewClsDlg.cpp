#include "classtree/_NewClsDlg.h"

TNewClsDlg *NewClsDlg = nullptr;

TNewClsDlg::TNewClsDlg()
{
    NewClsDlg = this;
    setWindowTitle("New Sub-Class...");
}
