/*
 * Paints the program's icons in code. draw fills a 64×64 transparent pixmap with a rounded tile
 * shaded from the kind's top colour to its bottom colour, then glyph paints the kind's symbol,
 * mostly in white. The tile's bottom colour serves as ink for details such as lines, the star, the
 * lens and the bars. icon wraps that single pixmap in a QIcon.
 */
#include "shell/icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tivra::icons {

namespace {

constexpr int kSize = 64;

struct Tile
{
    QColor top, bottom;
};

// Every Kind has a case; the gray pair after the switch is returned only for a value outside the
// enum.
Tile tileFor(Kind kind)
{
    switch (kind) {
    case Kind::Program: return {QColor(0x2e, 0x7d, 0x32), QColor(0x1b, 0x5e, 0x20)};
    case Kind::Request: return {QColor(0x43, 0xa0, 0x47), QColor(0x2e, 0x7d, 0x32)};
    case Kind::Proposals: return {QColor(0xfb, 0x8c, 0x00), QColor(0xef, 0x6c, 0x00)};
    case Kind::FollowUp: return {QColor(0x1e, 0x88, 0xe5), QColor(0x15, 0x65, 0xc0)};
    case Kind::Stock: return {QColor(0x8d, 0x6e, 0x63), QColor(0x6d, 0x4c, 0x41)};
    case Kind::Invoices: return {QColor(0x39, 0x49, 0xab), QColor(0x28, 0x35, 0x93)};
    case Kind::Payables: return {QColor(0xe5, 0x39, 0x35), QColor(0xc6, 0x28, 0x28)};
    case Kind::Bills: return {QColor(0x54, 0x6e, 0x7a), QColor(0x37, 0x47, 0x4f)};
    case Kind::Paid: return {QColor(0x00, 0x89, 0x7b), QColor(0x00, 0x69, 0x5c)};
    case Kind::Available: return {QColor(0x7c, 0xb3, 0x42), QColor(0x55, 0x8b, 0x2f)};
    case Kind::Campaigns: return {QColor(0x8e, 0x24, 0xaa), QColor(0x6a, 0x1b, 0x9a)};
    case Kind::Exit: return {QColor(0x75, 0x75, 0x75), QColor(0x42, 0x42, 0x42)};
    case Kind::Print: return {QColor(0x00, 0x83, 0x8f), QColor(0x00, 0x60, 0x64)};
    }
    return {Qt::gray, Qt::darkGray};
}

// A white page whose top-right corner is cut off by an 8-pixel diagonal. It is filled with the
// brush and outlined with the current pen, which is why callers set NoPen first.
void sheet(QPainter &p, const QRectF &r)
{
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - 8, r.top());
    path.lineTo(r.right(), r.top() + 8);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(path);
}

// Draws `count` strokes 7 px apart, with each odd one 6 px shorter. For example, count 4 at y 20
// with width 18 gives lines at 20, 27, 34 and 41 with widths 18, 12, 18 and 12.
void lines(QPainter &p, qreal x, qreal y, qreal w, int count, const QColor &color)
{
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(x, y + i * 7), QPointF(x + w - (i % 2) * 6, y + i * 7));
}

void glyph(QPainter &p, Kind kind, const QColor &ink)
{
    // The default pen for the glyphs; several cases replace it with their own pen.
    const QPen white(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(white);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Kind::Program: {
        QFont f(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
        p.setFont(f);
        p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("T"));
        // Arc angles are in sixteenths of a degree: the arc starts at 30° and spans 300°, leaving
        // a 60° gap around the "T".
        p.drawArc(QRectF(12, 12, 40, 40), 30 * 16, 300 * 16);
        break;
    }
    case Kind::Request: { // shopping cart
        p.drawPolyline(QPolygonF({{12, 16}, {19, 16}, {25, 40}, {48, 40}, {53, 22}, {21, 22}}));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(27, 48), 3, 3);
        p.drawEllipse(QPointF(45, 48), 3, 3);
        break;
    }
    case Kind::Proposals: { // sheet with a star
        p.setPen(Qt::NoPen);
        sheet(p, QRectF(16, 12, 32, 40));
        p.setBrush(ink);
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten points alternate between an outer radius of 11 and an inner radius of 5, 36°
            // apart, starting straight up from the centre (32,33).
            const qreal radius = i % 2 ? 5 : 11;
            const qreal angle = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(32 + radius * std::cos(angle), 33 + radius * std::sin(angle));
        }
        p.drawPolygon(star);
        break;
    }
    case Kind::FollowUp: { // list and magnifier
        p.setPen(Qt::NoPen);
        sheet(p, QRectF(12, 10, 30, 40));
        lines(p, 17, 20, 18, 4, ink);
        p.setPen(white);
        p.setBrush(ink);
        // The lens is filled with ink and outlined in white; the handle runs diagonally from
        // (46,45) to (53,52).
        p.drawEllipse(QPointF(40, 38), 9, 9);
        p.drawLine(QPointF(46, 45), QPointF(53, 52));
        break;
    }
    case Kind::Stock: { // stacked boxes
        p.setBrush(QColor(0xff, 0xe0, 0xb2));
        p.setPen(QPen(Qt::white, 2.5));
        p.drawRect(QRectF(12, 32, 19, 18));
        p.drawRect(QRectF(33, 32, 19, 18));
        p.drawRect(QRectF(22, 13, 20, 18));
        break;
    }
    case Kind::Invoices: {
        p.setPen(Qt::NoPen);
        sheet(p, QRectF(16, 10, 32, 44));
        lines(p, 21, 22, 22, 4, ink);
        p.setPen(QPen(ink, 2));
        p.drawText(QRectF(16, 10, 32, 12), Qt::AlignCenter, QStringLiteral("NF"));
        break;
    }
    case Kind::Payables: { // coins
        p.setBrush(QColor(0xff, 0xd5, 0x4f));
        p.setPen(QPen(Qt::white, 2.5));
        // Three coins stacked 9 px apart, at tops 36, 27 and 18; the "$" is drawn inside the top
        // coin's rectangle.
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QRectF(14, 36 - i * 9, 36, 14));
        p.setPen(QPen(ink, 3));
        p.drawText(QRectF(14, 18, 36, 14), Qt::AlignCenter, QStringLiteral("$"));
        break;
    }
    case Kind::Bills: { // barcode on a slip
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(10, 18, 44, 28), 3, 3);
        p.setBrush(ink);
        // Even indexes are bars and odd indexes are gaps; each unit is 1.5 px, with 1 px after
        // every entry. The first bar is drawn at x 15, 3 px wide. x then moves to 19, the gap
        // takes it to 21.5, and the next bar is 4.5 px wide.
        const int widths[] = {2, 1, 3, 1, 2, 2, 1, 3, 1, 2, 1, 2};
        qreal x = 15;
        for (int i = 0; i < 12; ++i) {
            if (i % 2 == 0)
                p.drawRect(QRectF(x, 23, widths[i] * 1.5, 18));
            x += widths[i] * 1.5 + 1;
        }
        break;
    }
    case Kind::Paid: { // sheet with a check mark
        p.setPen(Qt::NoPen);
        sheet(p, QRectF(16, 10, 32, 44));
        p.setPen(QPen(ink, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{23, 33}, {30, 41}, {42, 24}}));
        break;
    }
    case Kind::Available: { // box with a check
        p.setBrush(QColor(0xff, 0xe0, 0xb2));
        p.setPen(QPen(Qt::white, 2.5));
        p.drawRect(QRectF(12, 22, 30, 28));
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{34, 20}, {41, 28}, {54, 12}}));
        break;
    }
    case Kind::Campaigns: { // megaphone
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({{14, 26}, {24, 26}, {46, 14}, {46, 50}, {24, 38}, {14, 38}}));
        p.drawRect(QRectF(20, 38, 6, 12));
        p.setPen(white);
        p.drawLine(QPointF(51, 26), QPointF(55, 24));
        p.drawLine(QPointF(51, 38), QPointF(55, 40));
        break;
    }
    case Kind::Exit: { // door and arrow
        p.drawRect(QRectF(14, 12, 22, 40));
        p.drawLine(QPointF(30, 32), QPointF(54, 32));
        p.drawPolyline(QPolygonF({{46, 24}, {54, 32}, {46, 40}}));
        break;
    }
    case Kind::Print: {
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(20, 10, 24, 14));
        p.drawRoundedRect(QRectF(10, 24, 44, 20), 4, 4);
        p.setBrush(ink);
        // A strip of ink above the white sheet marks the paper slot.
        p.drawRect(QRectF(20, 38, 24, 4));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(20, 42, 24, 12));
        break;
    }
    }
}

QPixmap draw(Kind kind)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const Tile tile = tileFor(kind);
    QLinearGradient gradient(0, 0, 0, kSize);
    gradient.setColorAt(0, tile.top);
    gradient.setColorAt(1, tile.bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    // The tile is inset 2 px on each side, with corners of radius 12.
    p.drawRoundedRect(QRectF(2, 2, kSize - 4, kSize - 4), 12, 12);
    glyph(p, kind, tile.bottom);
    return pixmap;
}

} // namespace

QIcon icon(Kind kind)
{
    QIcon result;
    result.addPixmap(draw(kind));
    return result;
}

} // namespace tivra::icons
