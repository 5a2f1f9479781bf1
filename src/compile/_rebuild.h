#pragma once
// The out-of-date preview: the packages the compile run is about to rebuild, with OK and Cancel.
#include <QDialog>

class QListWidget;
class QPushButton;

class Trebuild : public QDialog {
    Q_OBJECT
public:
    Trebuild();
    QListWidget *BuildList = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
};

extern Trebuild *rebuild;

// Centres w on the main window (each half rounded toward zero).
void CentreOnMain(QWidget *w);
