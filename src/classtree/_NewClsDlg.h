#pragma once
#include <QDialog>

class TNewClsDlg : public QDialog {
    Q_OBJECT
public:
    TNewClsDlg();
};

extern TNewClsDlg *NewClsDlg;
