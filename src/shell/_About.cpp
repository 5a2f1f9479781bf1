/*
 * Builds a fixed-size dialog that shows one picture, and publishes it through a global pointer set
 * by the constructor.
 */
#include "shell/_About.h"

#include "shell/_Loading.h"

#include <QLabel>
#include <QVBoxLayout>

TAbout *About = nullptr;

TAbout::TAbout() : QDialog(nullptr, Qt::Tool | Qt::WindowCloseButtonHint)
{
    About = this;
    setObjectName("About");
    setWindowTitle("About - This is an Alpha Version");
    auto *lay = new QVBoxLayout(this);
    // Without margins the picture can reach the window's edges.
    lay->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(TolmPicture());
    lay->addWidget(Image1);
    setFixedSize(500, 375);
}
