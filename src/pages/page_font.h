#pragma once
#include <QColor>
#include <QFont>
#include <QString>

// A font as printouts name it ("Courier New", 8 points, bold), measured and drawn with the free
// fonts of the same metrics (Liberation), so that a width measured here is the width printed on
// the preview, the printer, a PDF and an image alike.
namespace tivra {

struct PageFont
{
    QString name = QStringLiteral("Courier New");
    double points = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const PageFont &) const = default;

    // The installed family that stands in for the name ("Arial" and "MS Sans Serif" are Liberation
    // Sans, "Times New Roman" Liberation Serif, "Courier New" Liberation Mono; others as named).
    QString family() const;
    // The font for drawing on a device in points (the device's resolution turns it into pixels).
    QFont qfont() const;

    // Width of a one-line text and height of a line, in tenths of a millimetre.
    double textWidth(const QString &text) const;
    double lineHeight() const;
    double ascent() const;
    // Height of a text wrapped at word boundaries into `width` tenths of a millimetre.
    double wrappedHeight(const QString &text, double width) const;
    // The longest start of `text` (trailing blanks removed) that fits in `width`; never less than
    // nothing.
    QString fitted(const QString &text, double width) const;
};

} // namespace tivra
