/*
 * Serializes a QTextDocument as RTF in two steps. The body is built first, block by block and
 * fragment by fragment, while the fonts and colours in use are collected; then the header with the
 * font and colour tables is put in front of it. Each fragment becomes its own group that sets all
 * of its attributes, so nothing carries over from one fragment to the next.
 */
#include "base/rtf_writer.h"

#include <QColor>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace tivra {

namespace {

// Text as RTF: the three special characters escaped, anything past ASCII as a Unicode escape
// with "?" for readers that do not know it.
QByteArray escaped(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

const char *alignment(Qt::Alignment a)
{
    // Centre is tested first, so a value that also has another flag set is written as \qc.
    if (a & Qt::AlignHCenter)
        return "\\qc";
    if (a & Qt::AlignRight)
        return "\\qr";
    if (a & Qt::AlignJustify)
        return "\\qj";
    return "\\ql";
}

} // namespace

QByteArray writeRtf(const QTextDocument &document)
{
    QStringList fonts;
    QList<QColor> colours;
    QByteArray body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        body += "\\pard";
        body += alignment(block.blockFormat().alignment());
        body += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            if (f.isImageFormat())
                continue;
            // A fragment with no family uses the document's default font. Fonts are numbered in
            // order of first use.
            const QString family = f.fontFamilies().toStringList().value(0, document.defaultFont().family());
            if (!fonts.contains(family))
                fonts << family;
            // A fragment with no foreground brush is written as black.
            const QColor colour = f.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : f.foreground().color();
            if (!colours.contains(colour))
                colours << colour;
            // Example: 10.5 points give \fs21.
            const qreal points = f.fontPointSize() > 0 ? f.fontPointSize() : document.defaultFont().pointSizeF();
            body += "{\\f" + QByteArray::number(fonts.indexOf(family)) + "\\fs" + QByteArray::number(qRound(points * 2))
                    + "\\cf" + QByteArray::number(colours.indexOf(colour) + 1);
            if (f.fontWeight() >= QFont::Bold)
                body += "\\b";
            if (f.fontItalic())
                body += "\\i";
            if (f.fontUnderline())
                body += "\\ul";
            if (f.fontStrikeOut())
                body += "\\strike";
            body += ' ' + escaped(fragment.text()) + '}';
        }
        // Every block ends with \par, the last one included; readRtf removes the empty block this
        // leaves at the end.
        body += "\\par\n";
    }
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + "\\fnil " + escaped(fonts.at(i)) + ";}";
    // The ';' right after \colortbl is the empty entry 0 that the +1 above relies on.
    out += "}{\\colortbl;";
    for (const QColor &c : std::as_const(colours))
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
               + QByteArray::number(c.blue()) + ';';
    out += "}\n" + body + '}';
    return out;
}

} // namespace tivra
