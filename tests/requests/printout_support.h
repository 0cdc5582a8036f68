#pragma once
#include "reports/recording_printer.h"

#include <QList>
#include <QString>

namespace tivra::test {

// A text the recording printer was given: place, text and the page it fell on (from 1).
struct RecordedText
{
    double x = 0, y = 0;
    QString text;
    int page = 0;
    QString font;
    double points = 0;
    int style = 1;
};

// The recording printer, keeping what a shown document recorded and shown without a window.
class KeepingPrinter : public XFRTPrinter
{
public:
    KeepingPrinter()
    {
        presenter = [this](const PageDocument &doc) { shownPages = doc.pageCount(); };
    }
    void Preview() override
    {
        kept = aReport;
        previewed = true;
        XFRTPrinter::Preview();
    }
    QList<RecordedCommand> kept;
    bool previewed = false;
    int shownPages = 0;
};

inline QList<RecordedText> recordedTexts(const QList<RecordedCommand> &commands)
{
    QList<RecordedText> out;
    int page = 0;
    QString font;
    double points = 0;
    int style = 1;
    for (const RecordedCommand &c : commands) {
        if (c.code == RecordedCommand::StartPage)
            ++page;
        else if (c.code == RecordedCommand::Font) {
            font = c.args.value(0).toString();
            points = c.args.value(1).toDouble();
            style = c.args.value(2).toInt();
        } else if (c.code == RecordedCommand::Text) {
            const QVariantList a = c.args.value(0).toList();
            out << RecordedText{a.value(0).toDouble(), a.value(1).toDouble(), a.value(2).toString(), page, font, points, style};
        }
    }
    return out;
}

inline int recordedPages(const QList<RecordedCommand> &commands)
{
    int pages = 0;
    for (const RecordedCommand &c : commands)
        pages += c.code == RecordedCommand::StartPage;
    return pages;
}

// Where a text of a page ends on the right, in the page's tenths of a millimetre.
inline double textRight(const PageItem &item)
{
    return item.box.width() > 0 ? item.box.right() : item.box.x() + item.font.textWidth(item.text);
}

// Words numbered from 1 ("NOTA01 NOTA02 …") making a text of `length` characters.
inline QString numberedWords(const QString &word, int length)
{
    QString out;
    for (int i = 1; out.size() < length; ++i)
        out += (out.isEmpty() ? QString() : QStringLiteral(" ")) + word + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return out.left(length);
}

// The first recorded text that starts with `start`; a default one (empty text) when none.
inline RecordedText findText(const QList<RecordedText> &texts, const QString &start)
{
    for (const RecordedText &t : texts)
        if (t.text.startsWith(start))
            return t;
    return {};
}

} // namespace tivra::test
