/*
 * Breaks text into lines by taking what the font fits of the rest and, when that cut ends inside a
 * word, backing up to the word's start.
 */
#include "pages/text_lines.h"

namespace tivra {

QStringList wrappedLines(const PageFont &font, const QString &text, double width)
{
    QStringList lines;
    QString rest = text.trimmed();
    while (!rest.isEmpty()) {
        QString line = font.fitted(rest, width);
        if (line.size() < rest.size() && rest.at(line.size()) != u' ') {
            const qsizetype blank = line.lastIndexOf(u' ');
            // No blank past the start means the word is wider than a line, so it is cut where the
            // font stopped.
            if (blank > 0)
                line.truncate(blank);
        }
        if (line.isEmpty())
            line = rest.left(1); // narrower than one character: one a line, rather than none
        rest = rest.mid(line.size()).trimmed();
        lines.append(line.trimmed());
    }
    return lines;
}

} // namespace tivra
