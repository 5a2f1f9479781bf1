#pragma once
// The program's fixed-pitch font: "Courier New" where it is installed, else "Liberation Mono",
// which has the same metrics.
#include <QFont>
#include <QString>

QString CourierFamily();
// pixelHeight pixels high on a 96 dpi screen, given in points: the text component sizes its
// fonts in points and takes a pixel-sized font for a tiny one.
QFont CourierFont(int pixelHeight, bool bold = false, bool italic = false);
