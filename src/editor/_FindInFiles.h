#pragma once
#include <QDialog>

class TFindInFiles : public QDialog {
    Q_OBJECT
public:
    TFindInFiles();
};

extern TFindInFiles *FindInFiles;
