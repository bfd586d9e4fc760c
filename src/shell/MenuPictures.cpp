/*
 * Draws the menu pictures as vector art on a 64 by 64 design grid: DrawMenuPicture moves and
 * scales the painter so that grid fills the target rectangle, and every helper draws in grid
 * units. Most pictures are a coloured tile with one white figure on it and sometimes a small round
 * badge at the bottom right; the decoration kinds are outlines with no tile, and the logo is a
 * round green tile with a plant. MenuPicturePixmap renders one picture into a transparent pixmap
 * for a given device pixel ratio, and MenuPictureIcon wraps that pixmap in an icon.
 */
#include "shell/MenuPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// One colour per part of the program.
const QColor kSystem(0x4f, 0x6d, 0x9a);
// The tile colours: each part of the menu has one, and its badges and details are drawn in darker
// shades of it.
const QColor kPartner(0x2a, 0x9d, 0x8f);
const QColor kProduct(0xe0, 0x96, 0x2e);
const QColor kEmployee(0x4a, 0x7f, 0xd6);
const QColor kNote(0xe0, 0x68, 0x4b);
const QColor kCheck(0x8e, 0x6b, 0xbf);
const QColor kStatistic(0x3c, 0x9d, 0x5d);
// Outline and fill of the untiled decoration pictures.
const QColor kDecoLine(0x8f, 0xa6, 0xc0);
const QColor kDecoFill(0xee, 0xf3, 0xf9);

const QColor kWhite(Qt::white);

enum class Badge { None, Plus, List, Check, Chart };

void tile(QPainter &p, const QColor &colour)
{
    // The gradient runs over the tile's own height, 2 to 62, lighter at the top and darker at the
    // bottom.
    QLinearGradient g(0, 2, 0, 62);
    g.setColorAt(0, colour.lighter(118));
    g.setColorAt(1, colour.darker(108));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // A 60 by 60 tile with a 2-unit margin on each side, so anything drawn outside 2 to 62 falls
    // off the tile.
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 13, 13);
}

QPainterPath personPath(qreal cx, qreal top, qreal scale)
{
    QPainterPath head;
    // The head is a circle of radius 7 times scale centred 8 times scale below top; at scale 1 it
    // spans top+1 to top+15.
    head.addEllipse(QPointF(cx, top + 8 * scale), 7 * scale, 7 * scale);
    QPainterPath body;
    body.addEllipse(QRectF(cx - 13 * scale, top + 17 * scale, 26 * scale, 28 * scale));
    QPainterPath cut;
    // The cut keeps only the upper 15 of the body's 28 units, giving rounded shoulders with a flat
    // bottom; at scale 1 the figure ends at top+32.
    cut.addRect(QRectF(cx - 14 * scale, top + 17 * scale, 28 * scale, 15 * scale));
    return head.united(body.intersected(cut));
}

void person(QPainter &p, qreal cx, qreal top, qreal scale, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(personPath(cx, top, scale));
}

QPainterPath documentPath(const QRectF &r)
{
    // The folded corner is cut at 30% of the width on both the top and the right edges, so the
    // fold is a 45-degree diagonal.
    const qreal fold = r.width() * 0.3;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    return path;
}

void document(QPainter &p, const QRectF &r, const QColor &paper, const QColor &ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(paper);
    p.drawPath(documentPath(r));
    // Text lines go at 34%, 49%, 64% and 79% of the height, 5 units in from each side; for a
    // height of 38 that is 12.92, 18.62, 24.32 and 30.02 below the top. The fourth line stops at
    // 55% of the width, like the end of a paragraph.
    p.setPen(QPen(ink, 2.4, Qt::SolidLine, Qt::RoundCap));
    const qreal left = r.left() + 5, right = r.right() - 5;
    for (int i = 0; i < 4; ++i) {
        const qreal y = r.top() + r.height() * 0.34 + i * r.height() * 0.15;
        p.drawLine(QPointF(left, y), QPointF(i == 3 ? left + (right - left) * 0.55 : right, y));
    }
}

void building(QPainter &p, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    // A low wing at the left and a tall block at the right, both standing on y=52.
    p.drawRect(QRectF(14, 26, 12, 26));
    p.drawRect(QRectF(24, 12, 24, 40));
    p.setBrush(colour);
    // Windows in four rows at y 17, 25, 33 and 41 and two columns at x 29 and 38 in the tall
    // block.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col)
            p.drawRect(QRectF(29 + col * 9, 17 + row * 8, 5, 4.5));
    p.drawRect(QRectF(17, 31, 6, 4));
    p.drawRect(QRectF(17, 39, 6, 4));
    // The door, 7 units high, reaches the base at y=52.
    p.drawRect(QRectF(33, 45, 6, 7));
}

void box(QPainter &p, const QColor &colour)
{
    // An isometric cube: top, left and right faces meet at middle (32, 32).
    const QPointF top(32, 12), left(13, 22), right(51, 22), middle(32, 32), bottomLeft(13, 44), bottom(32, 54),
        bottomRight(51, 44);
    p.setPen(QPen(colour.darker(115), 1.2));
    // The three faces get different alpha (235, opaque, 200) so the tile colour showing through
    // shades them apart.
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPolygon(QPolygonF({top, right, middle, left}));
    p.setBrush(kWhite);
    p.drawPolygon(QPolygonF({left, middle, bottom, bottomLeft}));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawPolygon(QPolygonF({middle, right, bottomRight, bottom}));
    // The tape across the lid.
    p.setPen(QPen(colour, 3.2, Qt::SolidLine, Qt::FlatCap));
    // Runs from the middle of the lid's upper-left edge to the middle of its lower-right edge.
    p.drawLine(QPointF(22.5, 17), QPointF(41.5, 27));
}

void gear(QPainter &p)
{
    QPainterPath body;
    body.addEllipse(QPointF(32, 32), 15, 15);
    // Eight teeth, one every 45 degrees; each runs from 10 to 22 units above the centre before its
    // turn, so it overlaps the radius-15 body and reaches 7 units beyond it.
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-4.5, -22, 9, 12), 2, 2);
        QTransform t;
        t.translate(32, 32);
        t.rotate(i * 45.0);
        // Each tooth is moved to the centre and rotated about it before being merged into the
        // body.
        body = body.united(t.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(32, 32), 6.5, 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    // The hole is cut out of the path, so the tile shows through it instead of being painted over.
    p.drawPath(body.subtracted(hole));
}

void numberTag(QPainter &p, const QColor &colour)
{
    QPainterPath tag;
    // A luggage tag pointing left, its point at x=10 and its body from x=20 to 54.
    tag.moveTo(10, 32);
    tag.lineTo(20, 18);
    tag.lineTo(54, 18);
    tag.lineTo(54, 46);
    tag.lineTo(20, 46);
    tag.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(19, 32), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    // The hole is subtracted, so the tile colour shows through it.
    p.drawPath(tag.subtracted(hole));
    QFont f;
    f.setFamily(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    // The text box starts right of the hole, at x=22, so "No." is centred on the tag's flat part.
    p.drawText(QRectF(22, 18, 32, 28), Qt::AlignCenter, QStringLiteral("No."));
}

void calendar(QPainter &p, const QColor &colour, const QString &character)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawRoundedRect(QRectF(12, 15, 40, 37), 4, 4);
    p.setBrush(colour.darker(125));
    // The header band is drawn as a rounded rectangle and then squared off at its bottom by a
    // plain rectangle from y=21 to 25, so only its top corners are round.
    p.drawRoundedRect(QRectF(12, 15, 40, 10), 4, 4);
    p.drawRect(QRectF(12, 21, 40, 4));
    p.setBrush(kWhite);
    // Two binder rings standing above the header, at x 20 and 40.
    p.drawRoundedRect(QRectF(20, 10, 4, 10), 2, 2);
    p.drawRoundedRect(QRectF(40, 10, 4, 10), 2, 2);
    QFont f;
    f.setPixelSize(19);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour.darker(110));
    // The character fills the area below the header, y 25 to 52.
    p.drawText(QRectF(12, 25, 40, 27), Qt::AlignCenter, character);
}

void table(QPainter &p, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawRoundedRect(QRectF(11, 13, 42, 36), 3, 3);
    p.setBrush(colour.darker(120));
    // An 8-unit header in a darker shade.
    p.drawRect(QRectF(11, 13, 42, 8));
    p.setPen(QPen(colour, 1.6));
    // Row lines at y 28, 35 and 42; the two column lines at x 25 and 39 split the 42-unit width
    // into three columns of about 14.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(11, 21 + i * 7), QPointF(53, 21 + i * 7));
    p.drawLine(QPointF(25, 21), QPointF(25, 49));
    p.drawLine(QPointF(39, 21), QPointF(39, 49));
}

void badge(QPainter &p, Badge kind, const QColor &colour)
{
    // Badge::None draws nothing, not even the circle.
    if (kind == Badge::None)
        return;
    // The badge circle has radius 11 around (48, 48), overlapping the tile's bottom-right corner.
    const QPointF c(48, 48);
    p.setPen(QPen(colour.darker(110), 2));
    p.setBrush(kWhite);
    p.drawEllipse(c, 11, 11);
    p.setPen(QPen(colour.darker(110), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Badge::Plus:
        p.drawLine(QPointF(c.x() - 5.5, c.y()), QPointF(c.x() + 5.5, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - 5.5), QPointF(c.x(), c.y() + 5.5));
        break;
    case Badge::List:
        p.setPen(QPen(colour.darker(110), 2.2, Qt::SolidLine, Qt::RoundCap));
        for (int i = -1; i <= 1; ++i)
            p.drawLine(QPointF(c.x() - 5.5, c.y() + i * 4.5), QPointF(c.x() + 5.5, c.y() + i * 4.5));
        break;
    case Badge::Check:
        // The tick's short stroke falls to the right and its long stroke rises to the upper right.
        p.drawPolyline(QPolygonF({QPointF(c.x() - 5.5, c.y()), QPointF(c.x() - 1.5, c.y() + 4.5),
                                  QPointF(c.x() + 6, c.y() - 4.5)}));
        break;
    case Badge::Chart:
        p.setPen(Qt::NoPen);
        p.setBrush(colour.darker(110));
        // Three bars of height 5, 9 and 12.5 whose tops are raised by the same amounts, so all
        // three stand on y=54.
        p.drawRect(QRectF(c.x() - 6.5, c.y() + 1, 3.5, 5));
        p.drawRect(QRectF(c.x() - 1.75, c.y() - 3, 3.5, 9));
        p.drawRect(QRectF(c.x() + 3, c.y() - 6.5, 3.5, 12.5));
        break;
    case Badge::None:
        break;
    }
}

// The master-data figures on their tiles.
void partner(QPainter &p, Badge b)
{
    tile(p, kPartner);
    building(p, kPartner);
    badge(p, b, kPartner);
}

void product(QPainter &p, Badge b)
{
    tile(p, kProduct);
    box(p, kProduct);
    badge(p, b, kProduct);
}

void employee(QPainter &p, Badge b, const QColor &colour = kEmployee)
{
    tile(p, colour);
    person(p, 30, 12, 1.15, kWhite);
    badge(p, b, colour);
}

void notes(QPainter &p, Badge b, bool stack)
{
    tile(p, kNote);
    if (stack)
        document(p, QRectF(22, 8, 28, 38), QColor(255, 255, 255, 150), QColor(255, 255, 255, 0));
    // A single note is slightly larger and more central than the front sheet of a stack.
    document(p, stack ? QRectF(15, 14, 28, 38) : QRectF(17, 11, 30, 42), kWhite, kNote);
    badge(p, b, kNote);
}

void decoration(QPainter &p, TMenuPicture kind)
{
    // Every decoration shares this outline pen and fill; none of them draws a tile.
    p.setPen(QPen(kDecoLine, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kDecoFill);
    switch (kind) {
    case TMenuPicture::DecoNotes:
        p.drawPath(documentPath(QRectF(24, 6, 28, 38)));
        p.drawPath(documentPath(QRectF(14, 16, 30, 42)));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(19, 30 + i * 6), QPointF(i == 3 ? 30 : 38, 30 + i * 6));
        break;
    case TMenuPicture::DecoCalendar:
        p.drawRoundedRect(QRectF(8, 12, 48, 44), 5, 5);
        p.drawLine(QPointF(8, 24), QPointF(56, 24));
        p.drawLine(QPointF(20, 7), QPointF(20, 16));
        p.drawLine(QPointF(44, 7), QPointF(44, 16));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.drawRect(QRectF(13.5 + col * 10.5, 29 + row * 8.5, 5, 4));
        break;
    case TMenuPicture::DecoPeople:
        // The back figure is smaller and higher, and is drawn first so the front one covers it.
        p.drawPath(personPath(41, 10, 1.0));
        p.drawPath(personPath(24, 16, 1.2));
        break;
    case TMenuPicture::DecoMasterData: {
        // A stack of discs: the records everything else is built on.
        for (int i = 2; i >= 0; --i) {
            const qreal top = 14 + i * 12;
            QPainterPath layer;
            layer.moveTo(12, top + 6);
            layer.lineTo(12, top + 16);
            // Each layer is a side wall from top+6 to top+16 closed below by the lower half of an
            // ellipse, then its top ellipse is drawn over it.
            layer.arcTo(QRectF(12, top + 10, 40, 12), 180, 180);
            layer.lineTo(52, top + 6);
            layer.closeSubpath();
            p.drawPath(layer);
            p.drawEllipse(QRectF(12, top, 40, 12));
        }
        break;
    }
    // Tiled kinds draw nothing here; DrawMenuPicture only sends the decoration kinds.
    default:
        break;
    }
}

void logo(QPainter &p)
{
    QLinearGradient g(0, 2, 0, 62);
    g.setColorAt(0, kStatistic.lighter(120));
    g.setColorAt(1, kStatistic.darker(115));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // A round tile instead of the rounded square, with the statistics green.
    p.drawEllipse(QRectF(2, 2, 60, 60));
    // A young grain plant: a stem, two leaves and the ear bending over.
    p.setPen(QPen(kWhite, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath stem;
    stem.moveTo(32, 52);
    // The stem curves up from the bottom and leans right at its tip, where the ear hangs.
    stem.cubicTo(32, 40, 31, 28, 36, 18);
    p.drawPath(stem);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    auto leaf = [&p](qreal x, qreal y, qreal angle) {
        // A leaf 20 units long along its own x axis, pointed at both ends, then rotated about its
        // base.
        QPainterPath path;
        path.moveTo(0, 0);
        path.cubicTo(6, -6, 16, -6, 20, 0);
        path.cubicTo(16, 4, 6, 4, 0, 0);
        QTransform t;
        t.translate(x, y);
        t.rotate(angle);
        p.drawPath(t.map(path));
    };
    // At -150 degrees the lower leaf points up and to the left; at -30 degrees the upper leaf
    // points up and to the right.
    leaf(32, 42, -150);
    leaf(32, 36, -30);
    QPainterPath ear;
    ear.addEllipse(QRectF(-4, -9, 8, 18));
    QTransform t;
    // The ear, an 8 by 18 ellipse, is centred at (40, 15) and tilted 35 degrees.
    t.translate(40, 15);
    t.rotate(35);
    p.drawPath(t.map(ear));
}

} // namespace

void DrawMenuPicture(QPainter &p, const QRectF &rect, TMenuPicture kind)
{
    // The painter state is saved and restored around the drawing, so the caller's transform, pen,
    // brush and hints are unchanged afterwards.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(rect.topLeft());
    // The scale is per axis, so a rectangle that is not square stretches the picture; a 32 by 32
    // rectangle draws it at half size.
    p.scale(rect.width() / 64.0, rect.height() / 64.0);
    switch (kind) {
    case TMenuPicture::Settings:
        tile(p, kSystem);
        gear(p);
        break;
    case TMenuPicture::Operators:
        tile(p, kSystem);
        person(p, 40, 10, 0.95, QColor(255, 255, 255, 160));
        person(p, 26, 16, 1.1, kWhite);
        break;
    case TMenuPicture::Numbering:
        tile(p, kSystem);
        numberTag(p, kSystem);
        break;
    case TMenuPicture::NewPartner:
        partner(p, Badge::Plus);
        break;
    case TMenuPicture::NewProduct:
        product(p, Badge::Plus);
        break;
    case TMenuPicture::NewEmployee:
        employee(p, Badge::Plus);
        break;
    case TMenuPicture::NewNote:
        notes(p, Badge::Plus, false);
        break;
    case TMenuPicture::PartnerList:
        partner(p, Badge::List);
        break;
    case TMenuPicture::ProductList:
        product(p, Badge::List);
        break;
    case TMenuPicture::EmployeeList:
        employee(p, Badge::List);
        break;
    case TMenuPicture::NoteList:
        notes(p, Badge::List, true);
        break;
    case TMenuPicture::LineCheck:
        tile(p, kCheck);
        table(p, kCheck);
        badge(p, Badge::Check, kCheck);
        break;
    case TMenuPicture::NoteCheck:
        tile(p, kCheck);
        document(p, QRectF(22, 8, 28, 38), QColor(255, 255, 255, 150), QColor(255, 255, 255, 0));
        document(p, QRectF(15, 14, 28, 38), kWhite, kCheck);
        badge(p, Badge::Check, kCheck);
        break;
    case TMenuPicture::ByDay:
    case TMenuPicture::ByMonth:
    case TMenuPicture::ByYear: {
        tile(p, kStatistic);
        // The three calendar kinds share one picture and differ only in the character on it.
        const QString ch = kind == TMenuPicture::ByDay ? QStringLiteral("日")
                           : kind == TMenuPicture::ByMonth ? QStringLiteral("月")
                                                      : QStringLiteral("年");
        calendar(p, kStatistic, ch);
        break;
    }
    case TMenuPicture::ByCustomer:
        tile(p, kStatistic);
        building(p, kStatistic);
        badge(p, Badge::Chart, kStatistic);
        break;
    case TMenuPicture::ByHandler:
        employee(p, Badge::Chart, kStatistic);
        break;
    case TMenuPicture::ByProduct:
        tile(p, kStatistic);
        box(p, kStatistic);
        badge(p, Badge::Chart, kStatistic);
        break;
    case TMenuPicture::DecoNotes:
    case TMenuPicture::DecoCalendar:
    case TMenuPicture::DecoPeople:
    case TMenuPicture::DecoMasterData:
        decoration(p, kind);
        break;
    case TMenuPicture::Logo:
        logo(p);
        break;
    }
    p.restore();
}

QPixmap MenuPicturePixmap(TMenuPicture kind, int size, qreal devicePixelRatio)
{
    // The pixmap has size times the ratio physical pixels, rounded; size 32 at ratio 1.5 gives 48
    // by 48. With that ratio set on it, it still measures size logical units.
    QPixmap pm(qRound(size * devicePixelRatio), qRound(size * devicePixelRatio));
    pm.setDevicePixelRatio(devicePixelRatio);
    // Filled transparent so the space outside a rounded or round tile stays clear.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Drawn in logical units; the pixmap's ratio maps them onto the physical pixels.
    DrawMenuPicture(p, QRectF(0, 0, size, size), kind);
    return pm;
}

QIcon MenuPictureIcon(TMenuPicture kind, int size)
{
    // Uses MenuPicturePixmap's default device pixel ratio.
    return QIcon(MenuPicturePixmap(kind, size));
}
