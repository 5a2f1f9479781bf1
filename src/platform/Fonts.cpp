/*
 * Picks the family once, on the first call, which needs an existing QGuiApplication for the font
 * database, and builds each font from it: 16 pixels become 12 points.
 */
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

QString CourierFamily()
{
    static const QString family = QFontDatabase::families().contains("Courier New")
                                      ? QStringLiteral("Courier New")
                                      : QStringLiteral("Liberation Mono");
    return family;
}

QFont CourierFont(int pixelHeight, bool bold, bool italic)
{
    QFont f(CourierFamily());
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(pixelHeight * 72.0 / 96.0);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}
