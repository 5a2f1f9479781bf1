#pragma once
// The splash window, on screen during start-up and every class-model rebuild.
#include <QDialog>

class QLabel;
class QStatusBar;

class TLoading : public QDialog {
    Q_OBJECT
public:
    TLoading();

    QLabel *Image1 = nullptr;
    QLabel *Label2 = nullptr;
    QStatusBar *Status = nullptr;

    void SetStatus(const QString &text);
    QString StatusText() const;
    // Shows the splash centred on the main window, in front of everything.
    void ShowSplash();
    void HideSplash();
    // One paint round: pending messages, a repaint, then a pause of pauseMs.
    void PaintRound(int pauseMs = 25);
};

extern TLoading *Loading;

// The 500 x 375 picture of the splash and the About box.
QPixmap TolmPicture();
