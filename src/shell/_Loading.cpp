/*
 * Draws the program's picture in code and shows it in a splash window with a status line.
 * TMain::StartUp shows the splash, lets it paint for a few rounds and hides it at the end, while
 * TMain::LogStatus feeds the status line. The window must paint while the GUI thread is busy,
 * which is why PaintRound pumps events itself.
 */
#include "shell/_Loading.h"

#include "shell/_Main.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

TLoading *Loading = nullptr;

QPixmap TolmPicture()
{
    QPixmap pm(500, 375);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 375);
    sky.setColorAt(0, QColor(12, 16, 48));
    sky.setColorAt(0.6, QColor(52, 40, 92));
    sky.setColorAt(1, QColor(150, 90, 60));
    // A new QPixmap has undefined contents, so the sky has to cover all of it.
    p.fillRect(pm.rect(), sky);
    // A moor under a low moon.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 228, 190));
    p.drawEllipse(QPointF(380, 95), 38, 38);
    QPainterPath hills;
    hills.moveTo(0, 290);
    hills.cubicTo(120, 240, 220, 300, 330, 262);
    hills.cubicTo(410, 236, 460, 270, 500, 250);
    hills.lineTo(500, 375);
    hills.lineTo(0, 375);
    p.setBrush(QColor(24, 30, 26));
    p.drawPath(hills);
    p.setPen(QColor(255, 214, 90));
    QFont f("Liberation Serif");
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 120, 500, 80), Qt::AlignCenter, "Tolm");
    // The painter holds its own copy of the font, so changes to f count only after the next
    // setFont.
    f.setPixelSize(18);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(220, 220, 235));
    p.drawText(QRect(0, 195, 500, 30), Qt::AlignCenter, "Veltor Development Environment");
    return pm;
}

TLoading::TLoading()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    Loading = this;
    setObjectName("Loading");
    setWindowTitle("Tolm Loading...");
    // The splash never takes the keyboard: what the user types during start-up is meant for
    // the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(TolmPicture());
    Image1->setFixedSize(500, 375);
    Label2 = new QLabel("Doing really important stuff... be patient!", this);
    Label2->setObjectName("Label2");
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setAutoFillBackground(true);
    QPalette pal = Label2->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    pal.setColor(QPalette::WindowText, QColor(255, 255, 0));
    Label2->setPalette(pal);
    Label2->setMinimumHeight(20);
    Status = new QStatusBar(this);
    Status->setObjectName("Status");
    Status->setSizeGripEnabled(false);
    Status->showMessage("Loading Preferences...");
    lay->addWidget(Image1);
    lay->addWidget(Label2);
    lay->addWidget(Status);
    // Comes after the widgets are in the layout, since sizeHint is computed from them. The fixed
    // size keeps a long status text from widening the splash.
    setFixedSize(sizeHint());
}

void TLoading::SetStatus(const QString &text)
{
    Status->showMessage(text);
}

QString TLoading::StatusText() const
{
    return Status->currentMessage();
}

// Centres on the main window's outer frame: with its left edge at 100 and a width of 700 the
// centre is 449, so a splash 500 wide starts at 199.
void TLoading::ShowSplash()
{
    if (Main) {
        QRect g = Main->frameGeometry();
        move(g.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
}

void TLoading::HideSplash()
{
    hide();
}

// Handlers of other windows can run inside processEvents, so a caller must hold back input, as
// StartUp does. The pause blocks the GUI thread; 0 or less skips it.
void TLoading::PaintRound(int pauseMs)
{
    QApplication::processEvents();
    repaint();
    if (pauseMs > 0)
        QThread::msleep(ulong(pauseMs));
}
