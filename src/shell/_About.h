#pragma once
#include <QDialog>

class QLabel;

// The About box: the program's picture and nothing else.
class TAbout : public QDialog {
    Q_OBJECT
public:
    TAbout();
    QLabel *Image1 = nullptr;
};

extern TAbout *About;
