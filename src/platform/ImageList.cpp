#include "platform/ImageList.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kBlue(40, 90, 190);
const QColor kGreen(30, 140, 50);
const QColor kRed(200, 40, 40);
const QColor kYellow(235, 190, 50);
const QColor kBrown(170, 120, 60);
const QColor kGrey(130, 130, 130);

void pen(QPainter &p, const QColor &c, qreal w = 1.0)
{
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A sheet of paper with a folded corner inside r.
void page(QPainter &p, QRectF r, bool lines = false)
{
    QPainterPath path;
    const qreal f = 3;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - f, r.top());
    path.lineTo(r.right(), r.top() + f);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    pen(p, kInk);
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - f, r.top()), QPointF(r.right() - f, r.top() + f));
    p.drawLine(QPointF(r.right() - f, r.top() + f), QPointF(r.right(), r.top() + f));
    if (lines) {
        pen(p, kGrey);
        for (qreal y = r.top() + 4; y < r.bottom() - 1; y += 2.5)
            p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    }
}

void folder(QPainter &p)
{
    pen(p, kInk);
    p.setBrush(kYellow);
    QPainterPath path;
    path.moveTo(1.5, 3.5);
    path.lineTo(6, 3.5);
    path.lineTo(7.5, 5);
    path.lineTo(14.5, 5);
    path.lineTo(14.5, 13.5);
    path.lineTo(1.5, 13.5);
    path.closeSubpath();
    p.drawPath(path);
}

void floppy(QPainter &p, QRectF r, const QColor &c = kBlue)
{
    pen(p, kInk);
    p.setBrush(c);
    p.drawRect(r);
    p.setBrush(kPaper);
    p.drawRect(QRectF(r.left() + 2, r.top(), r.width() - 4, r.height() * 0.4));
    p.setBrush(kGrey);
    p.drawRect(QRectF(r.left() + 3, r.bottom() - r.height() * 0.35, r.width() - 6,
                      r.height() * 0.35));
}

void magnifier(QPainter &p, QPointF c, qreal rad)
{
    pen(p, kInk, 1.5);
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(c, rad, rad);
    pen(p, kInk, 2.5);
    const qreal d = rad * 0.72;
    p.drawLine(QPointF(c.x() + d, c.y() + d), QPointF(c.x() + rad * 1.9, c.y() + rad * 1.9));
}

void gear(QPainter &p, QPointF c, qreal rad, const QColor &col = kGrey)
{
    QPainterPath path;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        qreal a = i * M_PI / teeth;
        qreal r = (i % 2 == 0) ? rad : rad * 0.72;
        QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    pen(p, kInk);
    p.setBrush(col);
    p.drawPath(path);
    p.setBrush(kPaper);
    p.drawEllipse(c, rad * 0.3, rad * 0.3);
}

// A parcel: a box with a lid band.
void box(QPainter &p, QRectF r, const QColor &c = kBrown)
{
    pen(p, kInk);
    p.setBrush(c);
    p.drawRect(r);
    p.drawLine(QPointF(r.left(), r.top() + r.height() * 0.35),
               QPointF(r.right(), r.top() + r.height() * 0.35));
    p.setBrush(kYellow);
    p.drawRect(QRectF(r.center().x() - 1, r.top(), 2, r.height() * 0.35));
}

// A small window frame with a coloured caption bar.
void window(QPainter &p, QRectF r, const QColor &caption = kBlue)
{
    pen(p, kInk);
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setBrush(caption);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 3));
}

void arrow(QPainter &p, QPointF from, QPointF to, const QColor &c)
{
    pen(p, c, 2);
    p.drawLine(from, to);
    QLineF l(to, from);
    QLineF a = l;
    a.setLength(4);
    a.setAngle(l.angle() + 35);
    QLineF b = l;
    b.setLength(4);
    b.setAngle(l.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

void curvedArrow(QPainter &p, bool clockwise, const QColor &c)
{
    pen(p, c, 2);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    if (clockwise) {
        path.moveTo(3, 11);
        path.cubicTo(3, 4, 12, 3, 13, 9);
        p.drawPath(path);
        p.drawLine(QPointF(13, 9), QPointF(10, 7));
        p.drawLine(QPointF(13, 9), QPointF(14.5, 5.5));
    } else {
        path.moveTo(13, 11);
        path.cubicTo(13, 4, 4, 3, 3, 9);
        p.drawPath(path);
        p.drawLine(QPointF(3, 9), QPointF(6, 7));
        p.drawLine(QPointF(3, 9), QPointF(1.5, 5.5));
    }
}

void cross(QPainter &p, QPointF c, qreal s, const QColor &col = kRed)
{
    pen(p, col, 2);
    p.drawLine(QPointF(c.x() - s, c.y() - s), QPointF(c.x() + s, c.y() + s));
    p.drawLine(QPointF(c.x() + s, c.y() - s), QPointF(c.x() - s, c.y() + s));
}

void play(QPainter &p, QRectF r, const QColor &c = kGreen)
{
    pen(p, kInk);
    p.setBrush(c);
    QPolygonF tri;
    tri << r.topLeft() << QPointF(r.right(), r.center().y()) << r.bottomLeft();
    p.drawPolygon(tri);
}

// The class-tree glyph: a root with two children joined by lines.
void tree(QPainter &p)
{
    pen(p, kInk);
    p.drawLine(QPointF(4, 5), QPointF(4, 12.5));
    p.drawLine(QPointF(4, 8.5), QPointF(9, 8.5));
    p.drawLine(QPointF(4, 12.5), QPointF(9, 12.5));
    p.setBrush(kYellow);
    p.drawRect(QRectF(1.5, 1.5, 5, 4));
    p.setBrush(QColor(120, 180, 255));
    p.drawRect(QRectF(9, 6.5, 5.5, 4));
    p.setBrush(QColor(140, 220, 140));
    p.drawRect(QRectF(9, 10.5, 5.5, 4));
}

// The class glyph: a coloured diamond.
void classGlyph(QPainter &p, QPointF c, qreal r, const QColor &col = QColor(120, 60, 180))
{
    pen(p, kInk);
    p.setBrush(col);
    QPolygonF d;
    d << QPointF(c.x(), c.y() - r) << QPointF(c.x() + r, c.y()) << QPointF(c.x(), c.y() + r)
      << QPointF(c.x() - r, c.y());
    p.drawPolygon(d);
}

void drawGlyph(QPainter &p, int i)
{
    switch (i) {
    case TImageList::New:
        page(p, QRectF(3.5, 1.5, 9, 13));
        pen(p, kYellow, 2);
        p.drawLine(QPointF(12, 10), QPointF(15, 13));
        p.drawLine(QPointF(15, 10), QPointF(12, 13));
        break;
    case TImageList::Open:
        folder(p);
        pen(p, kInk);
        p.setBrush(QColor(250, 220, 110));
        p.drawPolygon(QPolygonF() << QPointF(3.5, 7.5) << QPointF(15.5, 7.5)
                                  << QPointF(13.5, 13.5) << QPointF(1.5, 13.5));
        break;
    case TImageList::Save:
        floppy(p, QRectF(2.5, 2.5, 11, 11));
        break;
    case TImageList::SaveAs:
        floppy(p, QRectF(1.5, 1.5, 10, 10));
        pen(p, kRed, 2);
        p.drawLine(QPointF(9, 14), QPointF(14.5, 8.5));
        break;
    case TImageList::SaveAll:
        floppy(p, QRectF(4.5, 1.5, 10, 10), QColor(90, 130, 210));
        floppy(p, QRectF(1.5, 4.5, 10, 10));
        break;
    case TImageList::Close:
        page(p, QRectF(2.5, 1.5, 9, 13));
        cross(p, QPointF(11.5, 11.5), 2.5);
        break;
    case TImageList::Revert:
        page(p, QRectF(4.5, 1.5, 9, 13), true);
        curvedArrow(p, false, kBlue);
        break;
    case TImageList::Exit:
        pen(p, kInk);
        p.setBrush(kBrown);
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        arrow(p, QPointF(7, 8), QPointF(15, 8), kGreen);
        break;
    case TImageList::Undo:
        curvedArrow(p, false, kBlue);
        break;
    case TImageList::Redo:
        curvedArrow(p, true, kBlue);
        break;
    case TImageList::Cut:
        pen(p, kInk, 1.5);
        p.drawLine(QPointF(5, 1.5), QPointF(10.5, 10));
        p.drawLine(QPointF(11, 1.5), QPointF(5.5, 10));
        p.setBrush(Qt::NoBrush);
        pen(p, kRed, 1.5);
        p.drawEllipse(QPointF(4.5, 12.5), 2.3, 2.3);
        p.drawEllipse(QPointF(11.5, 12.5), 2.3, 2.3);
        break;
    case TImageList::Copy:
        page(p, QRectF(1.5, 1.5, 8, 10), true);
        page(p, QRectF(6.5, 4.5, 8, 10), true);
        break;
    case TImageList::Paste:
        pen(p, kInk);
        p.setBrush(kBrown);
        p.drawRect(QRectF(1.5, 2.5, 10, 12));
        p.setBrush(kGrey);
        p.drawRect(QRectF(4.5, 1.5, 4, 2.5));
        page(p, QRectF(6.5, 6.5, 8, 8.5), true);
        break;
    case TImageList::SelectAll:
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        p.setBrush(QColor(200, 220, 255));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        break;
    case TImageList::Find:
        magnifier(p, QPointF(6.5, 6.5), 4.5);
        break;
    case TImageList::FindReplace:
        magnifier(p, QPointF(5.5, 5.5), 3.8);
        arrow(p, QPointF(9, 14), QPointF(15, 14), kRed);
        break;
    case TImageList::FindAgain:
        magnifier(p, QPointF(5.5, 5.5), 3.8);
        arrow(p, QPointF(10, 2), QPointF(15, 2), kGreen);
        arrow(p, QPointF(10, 6), QPointF(15, 6), kGreen);
        break;
    case TImageList::FindInFiles:
        folder(p);
        magnifier(p, QPointF(9.5, 8.5), 3.2);
        break;
    case TImageList::GotoLine:
        page(p, QRectF(5.5, 1.5, 9, 13), true);
        arrow(p, QPointF(1, 8), QPointF(8, 8), kRed);
        break;
    case TImageList::Compile:
        gear(p, QPointF(8, 8), 6.5);
        break;
    case TImageList::CompileRun:
        gear(p, QPointF(6, 6), 5);
        play(p, QRectF(8.5, 7.5, 6.5, 7.5));
        break;
    case TImageList::Run:
        play(p, QRectF(3.5, 2, 10, 12));
        break;
    case TImageList::CleanRebuild:
        gear(p, QPointF(8, 8), 4.5);
        pen(p, kGreen, 1.8);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(1, 1, 14, 14), 30 * 16, 300 * 16);
        break;
    case TImageList::ProjectSettings:
        pen(p, kInk, 1.2);
        for (int k = 0; k < 3; ++k) {
            qreal y = 3.5 + k * 4.5;
            p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
            p.setBrush(k == 1 ? kRed : kBlue);
            qreal x = (k == 0) ? 4 : (k == 1 ? 10 : 6.5);
            p.drawRect(QRectF(x - 1.5, y - 2, 3, 4));
        }
        break;
    case TImageList::Cascade:
        window(p, QRectF(1.5, 1.5, 9, 7));
        window(p, QRectF(3.5, 4.5, 9, 7));
        window(p, QRectF(5.5, 7.5, 9, 7));
        break;
    case TImageList::TileHorizontally:
        window(p, QRectF(1.5, 1.5, 13, 6));
        window(p, QRectF(1.5, 8.5, 13, 6));
        break;
    case TImageList::TileVertically:
        window(p, QRectF(1.5, 1.5, 6, 13));
        window(p, QRectF(8.5, 1.5, 6, 13));
        break;
    case TImageList::MinimizeAll:
        pen(p, kInk);
        p.setBrush(kBlue);
        p.drawRect(QRectF(1.5, 11.5, 6, 3));
        p.drawRect(QRectF(8.5, 11.5, 6, 3));
        arrow(p, QPointF(8, 1.5), QPointF(8, 9), kGreen);
        break;
    case TImageList::System:
        box(p, QRectF(1.5, 6.5, 8, 8));
        gear(p, QPointF(11.5, 5), 4, QColor(160, 160, 200));
        break;
    case TImageList::Package:
        box(p, QRectF(2.5, 3.5, 11, 10));
        break;
    case TImageList::Object:
        tree(p);
        break;
    case TImageList::ArrangeAll:
        pen(p, kInk);
        p.setBrush(kBlue);
        for (int k = 0; k < 3; ++k)
            p.drawRect(QRectF(1.5 + k * 4.7, 11.5, 3.8, 3));
        window(p, QRectF(3.5, 1.5, 9, 7));
        break;
    case TImageList::CloseAll:
        window(p, QRectF(1.5, 1.5, 9, 7));
        window(p, QRectF(3.5, 4.5, 9, 7));
        cross(p, QPointF(11.5, 11.5), 3);
        break;
    case TImageList::NewClass:
        classGlyph(p, QPointF(7, 9), 5.5);
        pen(p, kYellow, 2);
        p.drawLine(QPointF(12, 1.5), QPointF(12, 6.5));
        p.drawLine(QPointF(9.5, 4), QPointF(14.5, 4));
        break;
    case TImageList::DeleteClass:
        classGlyph(p, QPointF(7, 8), 5.5);
        cross(p, QPointF(11.5, 11.5), 3);
        break;
    case TImageList::MoveToPackage:
        box(p, QRectF(6.5, 6.5, 8, 8));
        classGlyph(p, QPointF(4, 4), 3);
        arrow(p, QPointF(4, 8), QPointF(8, 11), kGreen);
        break;
    case TImageList::DefaultProperties:
        pen(p, kInk);
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        for (int k = 0; k < 4; ++k) {
            qreal y = 4.5 + k * 3;
            pen(p, kBlue);
            p.drawLine(QPointF(3.5, y), QPointF(6.5, y));
            pen(p, kGrey);
            p.drawLine(QPointF(8.5, y), QPointF(12.5, y));
        }
        break;
    case TImageList::RebuildTree:
        tree(p);
        pen(p, kGreen, 1.8);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(8, 0.5, 7, 7), 0, 270 * 16);
        break;
    case TImageList::Preferences:
        pen(p, kInk);
        p.setBrush(kPaper);
        for (int k = 0; k < 3; ++k) {
            qreal y = 2 + k * 4.8;
            p.drawRect(QRectF(1.5, y, 3.5, 3.5));
            p.drawLine(QPointF(7, y + 1.75), QPointF(14.5, y + 1.75));
        }
        pen(p, kGreen, 1.5);
        p.drawLine(QPointF(2, 4), QPointF(3, 5));
        p.drawLine(QPointF(3, 5), QPointF(5.5, 1.5));
        break;
    case TImageList::EditorSettings:
        page(p, QRectF(1.5, 1.5, 10, 13), true);
        gear(p, QPointF(11.5, 11.5), 3.8);
        break;
    case TImageList::FloatingBrowser:
        window(p, QRectF(1.5, 1.5, 13, 13));
        pen(p, kInk);
        p.setBrush(kYellow);
        p.drawRect(QRectF(2.5, 11.5, 4, 3));
        p.setBrush(kGrey);
        p.drawRect(QRectF(6.5, 11.5, 4, 3));
        break;
    case TImageList::OutputLog:
        pen(p, kInk);
        p.setBrush(QColor(20, 20, 20));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        pen(p, QColor(120, 230, 120), 1.2);
        p.drawLine(QPointF(3.5, 5.5), QPointF(5.5, 7.5));
        p.drawLine(QPointF(5.5, 7.5), QPointF(3.5, 9.5));
        p.drawLine(QPointF(7, 10.5), QPointF(11.5, 10.5));
        break;
    case TImageList::Errors: {
        pen(p, kInk);
        p.setBrush(kYellow);
        QPolygonF tri;
        tri << QPointF(8, 1.5) << QPointF(14.8, 14) << QPointF(1.2, 14);
        p.drawPolygon(tri);
        pen(p, kRed, 2);
        p.drawLine(QPointF(8, 5.5), QPointF(8, 9.5));
        p.drawPoint(QPointF(8, 12));
        break;
    }
    case TImageList::SearchResults:
        pen(p, kInk);
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 1.5, 10, 13));
        pen(p, kGrey);
        for (qreal y = 4.5; y < 13; y += 2.5)
            p.drawLine(QPointF(3, y), QPointF(10, y));
        magnifier(p, QPointF(11, 9), 2.6);
        break;
    case TImageList::GameLog:
        page(p, QRectF(2.5, 1.5, 11, 13), true);
        play(p, QRectF(9, 9, 5, 5.5), kRed);
        break;
    case TImageList::ClassInspector:
        classGlyph(p, QPointF(4.5, 4.5), 3.5);
        pen(p, kBlue);
        p.drawLine(QPointF(4.5, 8), QPointF(4.5, 14));
        for (qreal y = 10; y <= 14; y += 4) {
            p.drawLine(QPointF(4.5, y), QPointF(7.5, y));
            p.setBrush(kGreen);
            p.drawRect(QRectF(8, y - 1.5, 6, 3));
        }
        break;
    case TImageList::LockWindows:
        pen(p, kInk, 1.5);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 6), QPointF(4.5, 7.5));
        p.drawLine(QPointF(11.5, 6), QPointF(11.5, 7.5));
        pen(p, kInk);
        p.setBrush(kYellow);
        p.drawRect(QRectF(2.5, 7.5, 11, 7));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(8, 11), 1.2, 1.2);
        break;
    case TImageList::IniFile:
        page(p, QRectF(1.5, 1.5, 10, 13), true);
        pen(p, kBlue, 1.5);
        p.drawLine(QPointF(3.5, 4), QPointF(8, 4));
        gear(p, QPointF(11.5, 11.5), 3.5, kBlue);
        break;
    case TImageList::FileTabs:
        pen(p, kInk);
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 6.5, 13, 8));
        p.setBrush(kBlue);
        p.drawRect(QRectF(1.5, 3.5, 5, 3));
        p.setBrush(kGrey);
        p.drawRect(QRectF(6.5, 3.5, 5, 3));
        break;
    case TImageList::About:
        pen(p, kInk);
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        pen(p, kPaper, 2);
        p.drawLine(QPointF(8, 7), QPointF(8, 12));
        p.drawPoint(QPointF(8, 4.5));
        break;
    case TImageList::PreBatch:
        page(p, QRectF(1.5, 1.5, 10, 13), true);
        arrow(p, QPointF(8, 12), QPointF(15, 12), kGreen);
        break;
    case TImageList::ToolWindow:
    default:
        window(p, QRectF(1.5, 2.5, 13, 11));
        pen(p, kGrey);
        p.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
        p.drawLine(QPointF(3.5, 10.5), QPointF(10.5, 10.5));
        break;
    }
}

} // namespace

TImageList::TImageList()
{
    images_.reserve(Count);
    for (int i = 0; i < Count; ++i) {
        QPixmap pm(Size, Size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        drawGlyph(p, i);
        p.end();
        images_.push_back(pm);
    }
}

QPixmap TImageList::pixmap(int index) const
{
    if (index < 0 || index >= Count)
        return QPixmap();
    return images_[static_cast<size_t>(index)];
}

QIcon TImageList::icon(int index) const
{
    if (index < 0 || index >= Count)
        return QIcon();
    return QIcon(images_[static_cast<size_t>(index)]);
}
