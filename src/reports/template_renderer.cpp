/*
 * Lays a parsed report template out into a PageDocument, using data sources and named variables.
 * Impl acts as the expression context and compiles every band's expressions once. It then walks
 * each data section row by row. For each row it places group headers, the row's band, the nested
 * detail sections and the group footers, and it places the section's footer after the last row. A
 * new page starts when a band would reach into the room kept for the page footers. render makes
 * two passes: the first counts pages with TOTALPAGES at 0, and the second lays everything out
 * again with that count. Compile and evaluation errors surface as TemplateError, naming the
 * template file and quoting the expression.
 */
#include "reports/template_renderer.h"

#include "base/decimal_round.h"
#include "base/xbase_format.h"
#include "data/value_variant.h"
#include "base/picture.h"
#include "pages/text_lines.h"
#include "xbase/expression.h"
#include "xbase/expression_error.h"

#include <QFileInfo>
#include <cmath>
#include <QImage>
#include <QRegularExpression>

#include <cmath>

namespace tivra {

using xbase::Expression;
using xbase::ExpressionError;

// Infinite or NaN numbers throw instead of printing. A picture formats any non-nil value, while
// nil without a picture, like any other unlisted type, prints as an empty string. Numbers keep
// their own decimals, and a null date prints empty.
QString templateText(const Value &value, const QString &picture)
{
    if (value.isNumber() && !std::isfinite(value.toNumber()))
        throw TemplateError(unwritableNumber(value.toNumber()) + QStringLiteral(" no modelo."));
    if (!picture.isEmpty() && !value.isNil())
        return transform(toVariant(value), picture);
    switch (value.type()) {
    case Value::Type::Text:
        return value.toText();
    case Value::Type::Number:
        return numberToText(value.toNumber(), value.decimals());
    case Value::Type::Date:
    case Value::Type::Timestamp:
        return value.toDate().isNull() ? QString() : dateToText(value.toDate());
    case Value::Type::Logical:
        return value.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    default:
        return QString();
    }
}

// First looks for a single line: the size drops by half points from the font's size down to 4, and
// the line height of the first size that fits is returned. If no single-line size fits, the second
// loop finds the largest size whose wrapped height fits the box. If even 4 points overflows, 4
// points is used and the drawn box grows to that height. With a null page nothing is drawn and
// only the height comes back, which is how measure uses it. A font under 4 points enters neither
// loop and returns 0.
double fitText(Page *page, const QRectF &box, const QString &text, PageFont font, Qt::Alignment align,
               const QColor &colour)
{
    constexpr double kSmallestPoints = 4;
    const double points = font.points;
    for (double size = points; size >= kSmallestPoints; size -= 0.5) {
        font.points = size;
        if (font.textWidth(text) <= box.width()) {
            if (page)
                page->text(QRectF(box.left(), box.top(), box.width(), 0), text, font, colour, align | Qt::AlignTop);
            return font.lineHeight();
        }
    }
    double height = 0;
    for (double size = points; size >= kSmallestPoints; size -= 0.5) {
        font.points = size;
        height = font.wrappedHeight(text, box.width());
        if (height <= box.height())
            break;
    }
    if (page)
        page->text(QRectF(box.left(), box.top(), box.width(), std::max(box.height(), height)), text, font, colour,
                   align | Qt::AlignTop, true);
    return height;
}

namespace {

// A field slot packs the source index and the field index into one int: source 2, field 7 gives
// 2007, and field() splits it back. A source's field index must stay below 1000 for this to hold.
constexpr int kSlotsPerSource = 1000;

// An expression as a message quotes it: a long one is cut, the start is enough to find it.
QString shownExpression(const QString &text)
{
    constexpr qsizetype kShown = 80;
    return text.size() <= kShown ? text : text.left(kShown) + u'…';
}

// o.parts alternates literal text and expression text. Only the odd entries are compiled into
// parts, and text() puts the literals back around their values.
struct CompiledObject
{
    const TemplateObject *object = nullptr;
    QList<Expression> parts; // one per expression part of a text
    Expression barcode;
};

struct CompiledBand
{
    const TemplateBand *band = nullptr;
    QList<CompiledObject> objects;
    Expression expression; // group headers
    Expression visible;    // empty: always placed
};

struct CompiledSum
{
    QString name;
    Expression expression;
    bool perGroup = false;
};

// One data section of the template, compiled, with its nested detail sections as children in the
// same shape.
struct CompiledData
{
    const TemplateData *data = nullptr;
    ReportDataSource *source = nullptr;
    Expression filter;
    CompiledBand band, footer;
    QList<CompiledBand> groupHeaders, groupFooters;
    QList<CompiledSum> sums;
    QList<std::shared_ptr<CompiledData>> details;
};

} // namespace

// The implementation is its own ExpressionContext, so compiled expressions resolve fields and
// variables through it at both compile and evaluation time.
struct TemplateRenderer::Impl : xbase::ExpressionContext
{
    const ReportTemplate &report;
    QList<ReportDataSource *> sources;
    QList<QStringList> fields; // upper-case names per source
    QHash<QString, Value> variables;
    // The exact sums behind the totals' variables.
    QHash<QString, DecimalSum> sums;
    // Compiling a section pushes it to the front of scope and pops it afterwards, so a nested
    // section's fields shadow same-named fields of the sections around it.
    QList<int> scope; // sources whose fields bare names reach, innermost first

    CompiledBand title;
    QList<CompiledBand> pageHeaders, summaries, pageFooters;
    QList<std::shared_ptr<CompiledData>> data;

    PageDocument *doc = nullptr;
    double y = 0, pageHeight = 0, pageWidth = 0, pageTop = 0;
    int page = 0;
    // The page footers the open page shows, and the room they take at its bottom.
    QList<const CompiledBand *> footers;
    double footerHeight = 0;
    // A line of rows side by side: the band, the next column and the line's height so far.
    const CompiledBand *columnBand = nullptr;
    int column = 0;
    double columnLine = 0;
    bool cancel = false;
    std::function<bool()> cancelled;

    Impl(const ReportTemplate &r, QList<ReportDataSource *> s, QHash<QString, Value> v)
        : report(r), sources(std::move(s))
    {
        for (ReportDataSource *source : sources) {
            QStringList names;
            for (const QString &f : source->fieldNames())
                names << f.toUpper();
            fields << names;
        }
        // Caller variables are stored under upper-case keys.
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            variables.insert(it.key().toUpper(), it.value());
    }

    // ---- the expressions' view ----
    int sourceIndex(const QString &name) const
    {
        for (int i = 0; i < sources.size(); ++i)
            if (sources[i]->name().compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // With an alias, only that source is searched. Without one, the sections in scope are tried
    // from the innermost out. Either way, -1 means the name is not a field.
    int fieldSlot(const QString &alias, const QString &name) const override
    {
        if (!alias.isEmpty()) {
            const int s = sourceIndex(alias);
            const int f = s < 0 ? -1 : int(fields[s].indexOf(name));
            return f < 0 ? -1 : s * kSlotsPerSource + f;
        }
        for (const int s : scope) {
            const int f = int(fields[s].indexOf(name));
            if (f >= 0)
                return s * kSlotsPerSource + f;
        }
        return -1;
    }
    // Reads the value at the source's current row, so the result follows the walk's cursor.
    Value field(int slot) const override
    {
        const int s = slot / kSlotsPerSource;
        return sources[s]->value(fields[s].at(slot % kSlotsPerSource));
    }
    bool hasVariable(const QString &name) const override
    {
        // PAGE and TOTALPAGES count as known even before compileAll has inserted them.
        return variables.contains(name) || name == u"PAGE" || name == u"TOTALPAGES";
    }
    Value variable(const QString &name) const override { return variables.value(name); }
    bool templatesOnly() const override { return true; }

    // ---- compiling ----
    Expression compile(const QString &text, const QString &where)
    {
        // The message names the template file, the place and the first 80 characters of the
        // expression, plus the compiler's position.
        try {
            return Expression::compile(text, *this);
        } catch (const ExpressionError &e) {
            throw TemplateError(QStringLiteral("O modelo ") + QFileInfo(report.fileName).fileName() +
                                QStringLiteral(" tem um erro em ") + where + QStringLiteral(", na expressão \"") +
                                shownExpression(text) + QStringLiteral("\": ") + e.text() + QStringLiteral(" (posição ") +
                                QString::number(e.position()) + QStringLiteral(")."));
        }
    }

    CompiledBand compileBand(const TemplateBand &band, const QString &where)
    {
        CompiledBand out;
        out.band = &band;
        if (!band.expression.isEmpty())
            out.expression = compile(band.expression, where);
        if (!band.visible.isEmpty())
            out.visible = compile(band.visible, where);
        for (const TemplateObject &o : band.objects) {
            // A Fields object naming a dataset this run lacks fails while compiling, before any
            // page is laid out.
            if (o.kind == TemplateObject::Kind::Fields && sourceIndex(o.dataset) < 0)
                throw TemplateError(QStringLiteral("O modelo ") + QFileInfo(report.fileName).fileName() +
                                    QStringLiteral(" usa o dataset ") + o.dataset +
                                    QStringLiteral(", que este relatório não fornece."));
            CompiledObject c;
            c.object = &o;
            // For parts {"Total: ", "VALOR", " R$"}, only "VALOR" is compiled; index 0 and index 2
            // stay literal.
            for (qsizetype i = 1; i < o.parts.size(); i += 2)
                c.parts << compile(o.parts[i], where);
            if (o.kind == TemplateObject::Kind::Barcode)
                c.barcode = compile(o.expression, where);
            out.objects << c;
        }
        return out;
    }

    std::shared_ptr<CompiledData> compileData(const TemplateData &d)
    {
        auto out = std::make_shared<CompiledData>();
        out->data = &d;
        const int s = sourceIndex(d.dataset);
        if (s < 0)
            throw TemplateError(QStringLiteral("O modelo ") + QFileInfo(report.fileName).fileName() +
                                QStringLiteral(" usa o dataset ") + d.dataset +
                                QStringLiteral(", que este relatório não fornece."));
        out->source = sources[s];
        // The section's own source becomes innermost only while its expressions and its details
        // compile.
        scope.prepend(s);
        // Totals are variables of the bands that follow them.
        for (const TemplateSum &sum : d.sums)
            variables.insert(sum.name, Value(0));
        const QString where = QStringLiteral("dados ") + d.dataset;
        out->filter = compile(d.filter, where);
        for (const TemplateSum &sum : d.sums)
            out->sums << CompiledSum{sum.name, compile(sum.expression, where), sum.perGroup};
        for (const TemplateBand &g : d.groupHeaders)
            out->groupHeaders << compileBand(g, QStringLiteral("grupo de ") + d.dataset);
        for (const TemplateBand &g : d.groupFooters)
            out->groupFooters << compileBand(g, QStringLiteral("rodapé de grupo de ") + d.dataset);
        out->band = compileBand(d.band, where);
        for (const auto &detail : d.details)
            out->details << compileData(*detail);
        out->footer = compileBand(d.footer, QStringLiteral("rodapé de ") + d.dataset);
        scope.removeFirst();
        return out;
    }

    void compileAll()
    {
        // PAGE and TOTALPAGES are present for compiling; each pass then sets their real values.
        variables.insert(QStringLiteral("PAGE"), Value(1));
        variables.insert(QStringLiteral("TOTALPAGES"), Value(1));
        clearOverflows();
        title = compileBand(report.title, QStringLiteral("título"));
        for (const TemplateBand &h : report.pageHeaders)
            pageHeaders << compileBand(h, QStringLiteral("cabeçalho de página"));
        for (const auto &d : report.data)
            data << compileData(*d);
        for (const TemplateBand &b : report.summaries)
            summaries << compileBand(b, QStringLiteral("resumo"));
        for (const TemplateBand &f : report.pageFooters)
            pageFooters << compileBand(f, QStringLiteral("rodapé de página"));
    }

    // Overflow variables start empty in every pass, so no text left over from the first pass shows
    // in the second.
    void clearOverflows()
    {
        for (const QString &name : report.overflows)
            variables.insert(name, Value(QString()));
    }

    // ---- laying out ----
    Value evaluate(const Expression &e, const QString &where)
    {
        // A runtime error is reported like a compile error, with "falhou" and the expression's own
        // text.
        try {
            return e.eval(*this);
        } catch (const ExpressionError &error) {
            throw TemplateError(QStringLiteral("O modelo ") + QFileInfo(report.fileName).fileName() +
                                QStringLiteral(" falhou em ") + where + QStringLiteral(", na expressão \"") +
                                shownExpression(e.text()) + QStringLiteral("\": ") + error.text() + QStringLiteral(" (posição ") +
                                QString::number(error.position()) + QStringLiteral(")."));
        }
    }

    // Literal parts come from o.parts at even indexes, and a missing entry adds nothing. Every
    // expression is evaluated in order and formatted with the object's picture.
    QString text(const CompiledObject &c)
    {
        const TemplateObject &o = *c.object;
        QString out = o.parts.value(0);
        for (qsizetype i = 0; i < c.parts.size(); ++i) {
            const Value v = evaluate(c.parts[i], QStringLiteral("um texto"));
            // This check quotes the failing expression, which templateText's own error for the
            // same value cannot do.
            if (v.isNumber() && !std::isfinite(v.toNumber()))
                throw TemplateError(QStringLiteral("O modelo ") + QFileInfo(report.fileName).fileName() +
                                    QStringLiteral(" falhou em um texto, na expressão \"") + shownExpression(c.parts[i].text()) +
                                    QStringLiteral("\": ") + unwritableNumber(v.toNumber()) + u'.');
            out += templateText(v, o.picture) + o.parts.value(2 * i + 2);
        }
        return out;
    }

    // What measure works out for each object, so that draw prints the same texts without
    // evaluating them again.
    struct Laid
    {
        QStringList texts;
        QList<QStringList> lines; // texts printed line by line
        QList<double> shifts;     // how far each object moved down
        double height = 0;
    };

    // The text in lines of the box's width, its own line breaks kept.
    static QStringList textLines(const TemplateObject &o, const QString &text)
    {
        // Blank text gives no lines. Each paragraph wraps on its own, and trailing empty lines are
        // dropped, so "A\n\n" gives one line.
        static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
        QStringList out;
        if (text.trimmed().isEmpty())
            return out;
        for (const QString &paragraph : text.split(breaks))
            out << wrappedLines(o.font, paragraph, o.box.width());
        while (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

    // A line object's vertical extent comes from its two endpoints; other objects use their box.
    static double topOf(const TemplateObject &o)
    {
        return o.kind == TemplateObject::Kind::Line ? std::min(o.line.y1(), o.line.y2()) : o.box.top();
    }
    static double bottomOf(const TemplateObject &o)
    {
        return o.kind == TemplateObject::Kind::Line ? std::max(o.line.y1(), o.line.y2()) : o.box.bottom();
    }

    // An object marked shift moves down by the largest growth among the earlier objects lying
    // wholly above its top, within half a unit. For example, if object A (0 to 20) grows to 50,
    // its growth is 30, and an object B at top 20 moves down to 50. A shifted object's growth
    // includes its shift, so shifts carry down the band. The band's height grows only in a
    // stretching band, and only to the bottoms of objects that stretch or moved.
    Laid measure(const CompiledBand &b)
    {
        Laid out;
        out.height = b.band->height;
        QList<double> grew; // how far each object's bottom moved
        for (qsizetype i = 0; i < b.objects.size(); ++i) {
            const CompiledObject &c = b.objects[i];
            const TemplateObject &o = *c.object;
            double shift = 0;
            if (o.shift)
                for (qsizetype j = 0; j < i; ++j)
                    if (bottomOf(*b.objects[j].object) <= topOf(o) + 0.5)
                        shift = std::max(shift, grew[j]);
            out.shifts << shift;
            double height = o.kind == TemplateObject::Kind::Line ? 0 : o.box.height();
            bool stretches = false; // the text's own height counts for the band's
            QStringList lines;
            if (o.kind != TemplateObject::Kind::Text) {
                out.texts << QString();
            } else {
                const QString t = text(c);
                out.texts << t;
                if (o.lines || !o.overflow.isEmpty()) {
                    lines = textLines(o, t);
                    if (!o.overflow.isEmpty()) {
                        // The box keeps the lines its height holds; the variable gets the rest.
                        const qsizetype kept = std::max<qsizetype>(0, qsizetype(std::floor(o.box.height() / o.font.lineHeight())));
                        variables.insert(o.overflow, Value(lines.mid(kept).join(u'\n')));
                        lines = lines.mid(0, kept);
                    } else if (b.band->stretch) {
                        height = std::max(height, lines.size() * o.font.lineHeight());
                        stretches = true;
                    }
                } else if (b.band->stretch && o.fit && o.box.width() > 0) {
                    // Fit text is measured with a null page, so its height comes without drawing.
                    height = std::max(height, fitText(nullptr, o.box, t, o.font, o.align));
                    stretches = true;
                } else if (b.band->stretch && o.wrap && o.box.width() > 0) {
                    if (!t.isEmpty()) // an empty text takes no more room than its box
                        height = std::max(height, o.font.wrappedHeight(t, o.box.width()));
                    stretches = true;
                }
            }
            out.lines << lines;
            const double bottom = topOf(o) + shift + height;
            grew << std::max(0.0, bottom - bottomOf(o));
            if (b.band->stretch && (stretches || shift > 0))
                out.height = std::max(out.height, bottom);
        }
        return out;
    }

    void draw(const CompiledBand &b, const Laid &laid, double top, double left = 0)
    {
        Page &p = doc->lastPage();
        for (qsizetype i = 0; i < b.objects.size(); ++i) {
            const CompiledObject &c = b.objects[i];
            const TemplateObject &o = *c.object;
            // Each object lands at the band's top, plus its own shift, plus the column offset in
            // left.
            const QRectF box = o.box.translated(left, top + laid.shifts[i]);
            switch (o.kind) {
            case TemplateObject::Kind::Text: {
                QRectF textBox = box;
                // Wrapped text in a stretching band gets a box as tall as its wrapped lines, and
                // the frame is drawn to match.
                if (o.wrap && b.band->stretch && !laid.texts[i].isEmpty())
                    textBox.setHeight(std::max(box.height(), o.font.wrappedHeight(laid.texts[i], box.width())));
                if (o.frame)
                    p.rect(textBox, o.pen);
                if (o.lines || !o.overflow.isEmpty()) {
                    // The lines kept by measure are printed one line height apart from the box
                    // top. For overflow objects these are only the lines the box holds.
                    double line = box.top();
                    for (const QString &t : laid.lines[i]) {
                        p.text(QRectF(box.left(), line, box.width(), 0), t, o.font, o.colour, o.align);
                        line += o.font.lineHeight();
                    }
                } else if (o.fit && box.width() > 0)
                    fitText(&p, box, laid.texts[i], o.font, o.align, o.colour);
                else if (box.width() <= 0)
                    p.text(box.left(), box.top(), laid.texts[i], o.font, o.colour);
                else
                    p.text(o.wrap ? textBox : QRectF(textBox.left(), textBox.top(), textBox.width(), 0), laid.texts[i],
                           o.font, o.colour, o.align, o.wrap);
                break;
            }
            case TemplateObject::Kind::Line:
                p.line(o.line.x1() + left, o.line.y1() + top + laid.shifts[i], o.line.x2() + left,
                       o.line.y2() + top + laid.shifts[i], o.pen);
                break;
            case TemplateObject::Kind::Rect:
                p.rect(box, o.pen, o.fill);
                break;
            case TemplateObject::Kind::Picture: {
                // The picture is loaded from its file each time the band is drawn.
                const QImage image(o.file);
                if (!image.isNull()) // a missing picture leaves its place empty
                    p.picture(box, image);
                break;
            }
            case TemplateObject::Kind::Fields: {
                const int src = sourceIndex(o.dataset);
                if (src < 0 || fields[src].isEmpty())
                    break;
                const QStringList names = sources[src]->fieldNames();
                // The fields share the box equally: a box 600 wide with 4 fields gives columns of
                // 150, each text cut at 140.
                const double column = box.width() / names.size();
                for (qsizetype f = 0; f < names.size(); ++f) {
                    const QString t = o.names ? names[f] : templateText(sources[src]->value(names[f]));
                    // Cut a little before the next column, so neighbours never touch.
                    p.text(QRectF(box.left() + f * column, box.top(), std::max(0.0, column - 10), 0), t, o.font,
                           o.colour);
                }
                break;
            }
            case TemplateObject::Kind::Barcode: {
                const QString data = templateText(evaluate(c.barcode, QStringLiteral("um código de barras")));
                QString error;
                // A barcode that cannot be encoded aborts the layout with its data and the reason.
                if (!p.barcode(box, o.barcode, data, &error))
                    throw TemplateError(QStringLiteral("O código de barras \"") + data +
                                        QStringLiteral("\" não pode ser impresso: ") + error);
                break;
            }
            }
        }
    }

    // A band with a condition is placed only while it holds.
    bool shown(const CompiledBand &b)
    {
        // A condition that is not logical is a template error, not a false.
        if (b.visible.isEmpty())
            return true;
        const Value v = evaluate(b.visible, QStringLiteral("a condição de uma banda"));
        if (v.type() != Value::Type::Logical)
            throw TemplateError(QStringLiteral("O modelo ") + QFileInfo(report.fileName).fileName() +
                                QStringLiteral(" tem a condição \"") + shownExpression(b.visible.text()) +
                                QStringLiteral("\", que não dá um valor lógico."));
        return v.toBool();
    }

    // Bands must end above this line, which leaves room for the footers chosen when the page
    // opened.
    double bottom() const { return pageHeight - footerHeight; }

    void closePage()
    {
        // Before the first page there is nothing to close.
        if (page == 0)
            return;
        // Footers are stacked downward from the reserved room. They are measured again at closing,
        // so they show the closing page's PAGE.
        double top = pageHeight - footerHeight;
        for (const CompiledBand *f : footers) {
            const Laid laid = measure(*f);
            draw(*f, laid, top);
            top += laid.height;
        }
    }

    void newPage()
    {
        // The previous page gets its footers before the new page is added, and PAGE is set before
        // the headers are measured, so the headers show the new number.
        closePage();
        doc->addPage();
        ++page;
        variables.insert(QStringLiteral("PAGE"), Value(page));
        y = 0;
        column = 0;
        columnBand = nullptr;
        for (const CompiledBand &h : pageHeaders) {
            if (!h.band->present || !shown(h))
                continue;
            // Page headers stack from the top and set pageTop, above which a break never triggers.
            const Laid laid = measure(h);
            draw(h, laid, y);
            y += laid.height;
        }
        pageTop = y;
        // The footers this page shows are chosen now: its bands must stop above them.
        footers.clear();
        footerHeight = 0;
        for (const CompiledBand &f : pageFooters) {
            if (!f.band->present || !shown(f))
                continue;
            footers << &f;
            footerHeight += measure(f).height;
        }
    }

    // Rows side by side end their line before anything else is placed.
    void endColumns()
    {
        if (column == 0)
            return;
        y += columnLine;
        column = 0;
        columnBand = nullptr;
    }

    void place(const CompiledBand &b)
    {
        if (!b.band || !b.band->present || !shown(b))
            return;
        // The first row of a multi-column band is placed like any band and may break the page; it
        // opens a line at column 1. Each later row goes at column × width on the same y, with no
        // page check. Example: 3 columns on a page 600 wide give rows at x 0, 200 and 400, after
        // which y grows by the tallest of them.
        const int columns = b.band->columns;
        // Any other band first closes an open line of columns.
        if (columnBand != &b)
            endColumns();
        Laid laid = measure(b);
        if (columns > 1 && column > 0) {
            const double width = b.band->columnWidth > 0 ? b.band->columnWidth : pageWidth / columns;
            draw(b, laid, y, column * width);
            columnLine = std::max(columnLine, laid.height);
            if (++column == columns)
                endColumns();
            return;
        }
        // A break needs something already placed below the headers (y > pageTop). Otherwise a band
        // taller than the page, or one with newPage set, would start page after page.
        if ((b.band->newPage || y + laid.height > bottom()) && y > pageTop) {
            newPage();
            // Measuring again picks up the new PAGE and recomputes any overflow text.
            laid = measure(b); // PAGE changed
        }
        draw(b, laid, y);
        if (columns > 1) {
            columnBand = &b;
            column = 1;
            columnLine = laid.height;
            return;
        }
        y += laid.height;
    }

    // DecimalSum accumulates exactly, and the variable gets its value to 6 decimals. Sums are
    // keyed by name, so sections using the same name share one total.
    void addSums(const CompiledData &d)
    {
        for (const CompiledSum &s : d.sums) {
            const Value v = evaluate(s.expression, QStringLiteral("um total"));
            DecimalSum &sum = sums[s.name];
            sum.add(v.toNumber());
            variables.insert(s.name, Value(sum.value(6)));
        }
    }
    // groupOnly clears just the per-group totals; a full reset at the start of a walk clears them
    // all.
    void resetSums(const CompiledData &d, bool groupOnly)
    {
        for (const CompiledSum &s : d.sums)
            if (!groupOnly || s.perGroup) {
                variables.insert(s.name, Value(0));
                sums.remove(s.name);
            }
    }

    // On each row that passes the filter, the group keys are compared with the previous row's, and
    // changed is the first differing level. Example: from (A,1) to (A,2), changed is 1, so footer
    // 1 and header 1 are placed. From (A,2) to (B,1), changed is 0, so footers 1 and 0 are placed,
    // then headers 0 and 1. Group footers are placed before per-group sums reset, so they show the
    // closing group's totals. Sums are added before the row's band, which therefore shows the
    // running total including the row. Detail sections are walked whole for every row.
    void walk(const CompiledData &d)
    {
        resetSums(d, false);
        QList<Value> groups;
        bool any = false;
        for (d.source->first(); !d.source->eof(); d.source->next()) {
            // A cancel stops at once, with no footers, and the flag sends every enclosing walk and
            // pass back too.
            if (cancelled && cancelled()) {
                cancel = true;
                return;
            }
            if (!d.filter.isEmpty() && !d.filter.test(*this))
                continue;
            QList<Value> now;
            for (const CompiledBand &g : d.groupHeaders)
                now << evaluate(g.expression, QStringLiteral("um grupo"));
            // On the first row, changed is 0, so every group header is placed; when all keys are
            // equal, changed equals the key count, so nothing is.
            qsizetype changed = any ? now.size() : 0;
            for (qsizetype i = 0; any && i < now.size(); ++i)
                if (!(now[i] == groups[i])) {
                    changed = i;
                    break;
                }
            if (any)
                for (qsizetype i = d.groupFooters.size() - 1; i >= changed; --i)
                    if (i < d.groupHeaders.size())
                        place(d.groupFooters[i]);
            if (changed < now.size())
                resetSums(d, true);
            for (qsizetype i = changed; i < d.groupHeaders.size(); ++i)
                place(d.groupHeaders[i]);
            groups = now;
            any = true;
            addSums(d);
            place(d.band);
            for (const auto &detail : d.details) {
                walk(*detail);
                if (cancel)
                    return;
            }
        }
        // Closing group footers need at least one row, but the section footer is placed even when
        // the section is empty.
        if (any)
            for (qsizetype i = d.groupFooters.size() - 1; i >= 0; --i)
                place(d.groupFooters[i]);
        place(d.footer);
    }

    // Each pass starts with no page, the given TOTALPAGES and empty overflow variables. The first
    // page is opened before the title, so the title sits under the page headers.
    void pass(PageDocument &out, int totalPages)
    {
        doc = &out;
        page = 0;
        variables.insert(QStringLiteral("TOTALPAGES"), Value(totalPages));
        clearOverflows();
        column = 0;
        columnBand = nullptr;
        newPage();
        place(title);
        for (const auto &dd : data) {
            walk(*dd);
            if (cancel)
                return;
        }
        for (const CompiledBand &b : summaries)
            place(b);
        // An open line of columns is closed and the last page gets its footers.
        endColumns();
        closePage();
    }
};

TemplateRenderer::TemplateRenderer(const ReportTemplate &report, QList<ReportDataSource *> sources,
                                   QHash<QString, Value> variables)
    : d(std::make_unique<Impl>(report, std::move(sources), std::move(variables)))
{
}

TemplateRenderer::~TemplateRenderer() = default;

std::optional<PageDocument> TemplateRenderer::render(const QString &title)
{
    // The cancel callback is read from the public member at each render.
    d->cancelled = cancelled;
    d->cancel = false;
    // A TITULO passed in by the caller takes precedence over the title argument.
    if (!d->variables.contains(QStringLiteral("TITULO")))
        d->variables.insert(QStringLiteral("TITULO"), Value(title));
    d->compileAll();
    PageDocument first(title);
    first.setLandscape(d->report.landscape);
    // The usable page is the paper less the origin's margin on each side.
    d->pageHeight = first.paperSize().height() - 2 * first.origin().y();
    d->pageWidth = first.paperSize().width() - 2 * first.origin().x();
    // The first pass runs with TOTALPAGES 0 only to count pages. Its document is discarded, and
    // the second pass, which prints that count, is returned.
    d->pass(first, 0);
    if (d->cancel)
        return std::nullopt;
    PageDocument second(title);
    second.setLandscape(d->report.landscape);
    d->pass(second, first.pageCount());
    if (d->cancel)
        return std::nullopt;
    return second;
}

} // namespace tivra
