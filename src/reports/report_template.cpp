/*
 * Reads report templates from XML into a ReportTemplate. A file that is too large, not a plain
 * file, of another version, badly formed or holding unknown elements or values is refused with a
 * TemplateError whose Portuguese message names the file and usually the line. load reads the bytes
 * with readFile, and parse checks their size again before handing them to a Reader used for one
 * run. run walks the root's bands; data recurses into nested data bands; band collects objects,
 * and object reads one element each, splitting text content into literal and bracketed expression
 * parts. Overflow variable names are gathered across the whole file, and picture files are
 * resolved against the report folders in order.
 */
#include "reports/report_template.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace tivra {

namespace {

// Checked by run and written by emptyXml.
const QString kRoot = QStringLiteral("tivra-report");

class Reader
{
public:
    Reader(const QByteArray &xml, const QString &fileName, const QStringList &folders)
        : xml_(xml), fileName_(fileName), folders_(folders)
    {
    }

    // Reads xml_ to its end, so each Reader serves a single run.
    ReportTemplate run()
    {
        ReportTemplate t;
        t.fileName = fileName_;
        // The first start element must be the root; an empty document also fails here.
        if (!xml_.readNextStartElement() || xml_.name() != kRoot)
            fail(QStringLiteral("não é um modelo de relatório deste programa. Crie-o de novo a partir do "
                                "modelo base ou restaure a cópia instalada"));
        const QString version = attr(QStringLiteral("version"));
        // Compared as text, so a missing attribute (empty) fails, and so does "1.0" against "1".
        if (version != QString::number(ReportTemplate::kVersion))
            fail(QStringLiteral("é de uma versão de modelo que este programa não lê (") + version +
                 QStringLiteral("). Atualize o programa ou restaure a cópia instalada"));
        // Any value other than exactly "landscape", including none, gives portrait.
        t.landscape = attr(QStringLiteral("orientation")) == u"landscape";
        while (xml_.readNextStartElement()) {
            const auto n = xml_.name();
            // A second title replaces the first; page headers, page footers, summaries and data
            // bands accumulate.
            if (n == u"title")
                t.title = band();
            else if (n == u"page-header")
                t.pageHeaders << band();
            else if (n == u"page-footer")
                t.pageFooters << band();
            else if (n == u"summary")
                t.summaries << band();
            else if (n == u"data")
                t.data << data();
            else
                unexpected();
        }
        // Anything after the root element is a fault of the file too.
        while (!xml_.atEnd())
            xml_.readNext();
        // Also catches an error that made readNextStartElement stop early, which would otherwise
        // look like a normal end of the band list.
        failOnXmlError();
        t.overflows = overflows_;
        return t;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        // Only the file's base name is shown, not its folder.
        throw TemplateError(QStringLiteral("O modelo ") + QFileInfo(fileName_).fileName() + u' ' + what + u'.');
    }
    // Qt's own wording of an XML fault is English and technical: the place is what helps.
    void failOnXmlError() const
    {
        if (xml_.hasError())
            fail(QStringLiteral("não é um XML bem formado (linha ") + QString::number(xml_.lineNumber()) +
                 QStringLiteral(", coluna ") + QString::number(xml_.columnNumber()) + u')');
    }
    [[noreturn]] void unexpected() const
    {
        fail(QStringLiteral("tem o elemento desconhecido <") + xml_.name().toString() +
             QStringLiteral("> na linha ") + QString::number(xml_.lineNumber()));
    }

    QString attr(const QString &name) const { return xml_.attributes().value(name).toString(); }
    double number(const QString &name, double fallback = 0, double low = -ReportTemplate::kMaxCoordinate,
                  double high = ReportTemplate::kMaxCoordinate) const
    {
        const QString s = attr(name);
        // A missing or empty attribute gives the fallback, which is not range-checked.
        if (s.isEmpty())
            return fallback;
        bool ok = false;
        const double v = s.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("tem o valor \"") + s + QStringLiteral("\" em ") + name +
                 QStringLiteral(" na linha ") + QString::number(xml_.lineNumber()));
        // Written in negated form so that a NaN value also fails, since every comparison with NaN
        // is false.
        if (!(v >= low && v <= high))
            fail(QStringLiteral("tem o valor \"") + s + QStringLiteral("\" em ") + name +
                 QStringLiteral(" na linha ") + QString::number(xml_.lineNumber()) +
                 QStringLiteral(", fora do limite de ") + QString::number(low) + QStringLiteral(" a ") +
                 QString::number(high));
        return v;
    }
    double fontSize(double fallback) const { return number(QStringLiteral("size"), fallback, 1, ReportTemplate::kMaxFontSize); }
    bool flag(const QString &name) const
    {
        const QString s = attr(name);
        // Only "true" or "1" turn a flag on; "TRUE", "yes" or a missing attribute give false.
        return s == u"true" || s == u"1";
    }
    QColor colour(const QString &name, const QColor &fallback) const
    {
        const QString s = attr(name);
        // A colour name Qt cannot read gives an invalid QColor, not the fallback.
        return s.isEmpty() ? fallback : QColor(s);
    }

    std::shared_ptr<TemplateData> data(int depth = 1)
    {
        // Top-level data bands start at depth 1 and each nested one passes depth + 1, so
        // kMaxDataDepth levels are accepted.
        if (depth > ReportTemplate::kMaxDataDepth)
            fail(QStringLiteral("tem bandas de dados aninhadas em mais de ") +
                 QString::number(ReportTemplate::kMaxDataDepth) + QStringLiteral(" níveis na linha ") +
                 QString::number(xml_.lineNumber()));
        auto d = std::make_shared<TemplateData>();
        d->dataset = attr(QStringLiteral("dataset"));
        if (d->dataset.isEmpty())
            fail(QStringLiteral("tem uma banda de dados sem dataset na linha ") + QString::number(xml_.lineNumber()));
        d->filter = attr(QStringLiteral("filter"));
        // The data element's own height, stretch and columns serve as defaults for an inner
        // <band>.
        d->band.height = number(QStringLiteral("height"));
        d->band.stretch = flag(QStringLiteral("stretch"));
        columns(d->band);
        d->band.present = true;
        while (xml_.readNextStartElement()) {
            const auto n = xml_.name();
            if (n == u"band") {
                // The inner band's height falls back to the outer one, and stretch is on if either
                // element sets it.
                const double h = number(QStringLiteral("height"), d->band.height);
                const bool stretch = flag(QStringLiteral("stretch")) || d->band.stretch;
                const TemplateBand outer = d->band;
                // band() reads the inner element's own attributes and objects; height and stretch
                // are then overwritten with the merged values worked out above.
                d->band = band();
                d->band.height = h;
                d->band.stretch = stretch;
                // A column count of 1 on the inner band is treated as unset, and the outer count
                // and width are kept.
                if (d->band.columns == 1) {
                    d->band.columns = outer.columns;
                    d->band.columnWidth = outer.columnWidth;
                }
            } else if (n == u"group-header") {
                d->groupHeaders << band();
                if (d->groupHeaders.last().expression.isEmpty())
                    fail(QStringLiteral("tem um cabeçalho de grupo sem expressão"));
            } else if (n == u"group-footer") {
                d->groupFooters << band();
            } else if (n == u"footer") {
                d->footer = band();
            } else if (n == u"sum") {
                // The sum name is upper-cased, and any scope other than "group", none included,
                // gives false.
                d->sums << TemplateSum{attr(QStringLiteral("name")).toUpper(), attr(QStringLiteral("expression")),
                                       attr(QStringLiteral("scope")) == u"group"};
                // Moves past the sum's end tag, so the loop continues at the next sibling.
                xml_.skipCurrentElement();
            } else if (n == u"data") {
                d->details << data(depth + 1);
            } else {
                unexpected();
            }
        }
        return d;
    }

    TemplateBand band()
    {
        TemplateBand b;
        b.present = true;
        b.height = number(QStringLiteral("height"));
        b.stretch = flag(QStringLiteral("stretch"));
        b.expression = attr(QStringLiteral("expression"));
        b.visible = attr(QStringLiteral("visible"));
        b.newPage = flag(QStringLiteral("new-page"));
        columns(b);
        // Every child element of a band is read as an object; an unknown name fails in object().
        while (xml_.readNextStartElement())
            b.objects << object();
        return b;
    }

    void columns(TemplateBand &b) const
    {
        // A value outside 1 to kMaxColumns fails rather than being clamped. The fallback is the
        // current count, and int() drops any fraction, so "2.7" gives 2.
        b.columns = int(number(QStringLiteral("columns"), b.columns, 1, ReportTemplate::kMaxColumns));
        b.columnWidth = number(QStringLiteral("column-width"), b.columnWidth, 0);
    }

    TemplateObject object()
    {
        TemplateObject o;
        const auto n = xml_.name();
        o.shift = flag(QStringLiteral("shift"));
        // Read for every kind, so on a line x, y, width and height are still range-checked even
        // though they go unused.
        const QRectF box(number(QStringLiteral("x")), number(QStringLiteral("y")), number(QStringLiteral("width")),
                         number(QStringLiteral("height")));
        if (n == u"text") {
            o.kind = TemplateObject::Kind::Text;
            o.box = box;
            o.font.name = attr(QStringLiteral("font")).isEmpty() ? QStringLiteral("Arial") : attr(QStringLiteral("font"));
            o.font.points = fontSize(10);
            o.font.bold = flag(QStringLiteral("bold"));
            o.font.italic = flag(QStringLiteral("italic"));
            o.font.underline = flag(QStringLiteral("underline"));
            o.colour = colour(QStringLiteral("color"), Qt::black);
            const QString align = attr(QStringLiteral("align"));
            // Only "right" and "center" change the horizontal alignment; text always aligns to the
            // top.
            o.align = (align == u"right" ? Qt::AlignRight : align == u"center" ? Qt::AlignHCenter : Qt::AlignLeft) |
                      Qt::AlignTop;
            o.wrap = flag(QStringLiteral("wrap"));
            o.fit = flag(QStringLiteral("fit"));
            o.frame = flag(QStringLiteral("frame"));
            o.lines = flag(QStringLiteral("lines"));
            // Trimmed and upper-cased before validation, so " total " is accepted as "TOTAL".
            o.overflow = attr(QStringLiteral("overflow")).trimmed().toUpper();
            if (!o.overflow.isEmpty()) {
                static const QRegularExpression name(QStringLiteral("^[A-Z_][A-Z0-9_]*$"));
                if (!name.match(o.overflow).hasMatch())
                    fail(QStringLiteral("tem o nome de variável \"") + o.overflow +
                         QStringLiteral("\" em overflow na linha ") + QString::number(xml_.lineNumber()));
                // Each name is recorded once, in the order first seen.
                if (!overflows_.contains(o.overflow))
                    overflows_ << o.overflow;
            }
            o.picture = attr(QStringLiteral("picture"));
            // The line is taken before readElementText moves the reader to the end tag.
            const int line = int(xml_.lineNumber());
            const QString text = xml_.readElementText();
            // readElementText reports a child element as UnexpectedElementError, which gets its
            // own message before the general XML check.
            if (xml_.error() == QXmlStreamReader::UnexpectedElementError)
                fail(QStringLiteral("tem um texto com elementos dentro na linha ") + QString::number(line));
            failOnXmlError();
            o.parts = split(text, line);
            // Returns without skipCurrentElement, because readElementText has already consumed the
            // end tag.
            return o;
        }
        if (n == u"line") {
            o.kind = TemplateObject::Kind::Line;
            o.line = QLineF(number(QStringLiteral("x1")), number(QStringLiteral("y1")), number(QStringLiteral("x2")),
                            number(QStringLiteral("y2")));
            o.pen.width = number(QStringLiteral("width"), 1);
            o.pen.colour = colour(QStringLiteral("color"), Qt::black);
        } else if (n == u"rect") {
            o.kind = TemplateObject::Kind::Rect;
            o.box = box;
            o.pen.width = number(QStringLiteral("pen"), 1);
            o.fill = colour(QStringLiteral("fill"), QColor());
        } else if (n == u"picture") {
            o.kind = TemplateObject::Kind::Picture;
            o.box = box;
            o.file = resolve(attr(QStringLiteral("file")));
        } else if (n == u"barcode") {
            o.kind = TemplateObject::Kind::Barcode;
            o.box = box;
            const QString kind = attr(QStringLiteral("kind"));
            // Only "2of5" and "code128" are known, and an empty kind means code128.
            if (kind == u"2of5")
                o.barcode = BarcodeKind::Interleaved2of5;
            else if (kind.isEmpty() || kind == u"code128")
                o.barcode = BarcodeKind::Code128;
            else
                fail(QStringLiteral("tem o código de barras de tipo desconhecido \"") + kind + u'"');
            o.expression = attr(QStringLiteral("expression"));
        } else if (n == u"fields") {
            o.kind = TemplateObject::Kind::Fields;
            o.box = box;
            o.dataset = attr(QStringLiteral("dataset"));
            o.names = flag(QStringLiteral("names"));
            o.font.name = attr(QStringLiteral("font")).isEmpty() ? QStringLiteral("Arial") : attr(QStringLiteral("font"));
            o.font.points = fontSize(8);
            o.font.bold = flag(QStringLiteral("bold"));
        } else {
            unexpected();
        }
        // Skips the element's content, child elements included, for every kind except text.
        xml_.skipCurrentElement();
        return o;
    }

    // "Total: [expr] un." -> {"Total: ", "expr", " un."}
    QStringList split(const QString &text, int line) const
    {
        QStringList parts;
        QString literal;
        qsizetype i = 0;
        while (i < text.size()) {
            if (text.at(i) != u'[') {
                literal += text.at(i++);
                continue;
            }
            // The expression ends at the bracket that closes it, passing over quoted texts.
            int depth = 0;
            QChar quote;
            qsizetype j = i;
            for (; j < text.size(); ++j) {
                const QChar c = text.at(j);
                if (!quote.isNull()) {
                    if (c == quote)
                        quote = QChar();
                } else if (c == u'\'' || c == u'"') {
                    quote = c;
                } else if (c == u'[') {
                    ++depth;
                } else if (c == u']' && --depth == 0) {
                    break;
                }
            }
            // An unclosed expression fails with the line of the text element.
            if (j >= text.size())
                fail(QStringLiteral("tem uma expressão sem ] na linha ") + QString::number(line));
            // The literal is added even when empty, so literals sit at even indices and
            // expressions at odd ones: "[X]" gives {"", "X", ""}.
            parts << literal << text.mid(i + 1, j - i - 1);
            literal.clear();
            i = j + 1;
        }
        parts << literal;
        return parts;
    }

    // A picture file: a name relative to a report folder, never outside them.
    QString resolve(const QString &name) const
    {
        // Backslashes become slashes before cleaning, so Windows-style names are handled and ".."
        // in them is seen: "a\..\..\x.png" cleans to "../x.png" and is refused.
        const QString clean = QDir::cleanPath(QString(name).replace(u'\\', u'/'));
        // The colon test refuses drive forms such as "C:x". The ".." test refuses any cleaned name
        // that begins with two dots.
        if (clean.isEmpty() || QDir::isAbsolutePath(clean) || clean.startsWith(QStringLiteral("..")) ||
            clean.contains(u':'))
            fail(QStringLiteral("usa a imagem \"") + name +
                 QStringLiteral("\" fora das pastas de relatórios. Copie a imagem para a pasta do modelo"));
        // The first folder that holds the file wins.
        for (const QString &folder : folders_) {
            const QString path = QDir(folder).filePath(clean);
            if (QFileInfo::exists(path))
                return path;
        }
        // When no folder holds the file, the path points into the first folder.
        return QDir(folders_.value(0)).filePath(clean);
    }

    QXmlStreamReader xml_;
    QString fileName_;
    QStringList folders_;
    // Collected from every text object in the file and copied into the template at the end of run.
    QStringList overflows_;
};

} // namespace

ReportTemplate ReportTemplate::load(const QString &fileName, const QStringList &folders)
{
    // Errors from either step are thrown as TemplateError.
    return parse(readFile(fileName), fileName, folders);
}

QByteArray ReportTemplate::readFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString shown = QStringLiteral("O modelo ") + info.fileName();
    // Links are refused before the file is opened.
    if (info.isSymLink())
        throw TemplateError(shown + QStringLiteral(" é um atalho; use o arquivo do modelo."));
    // An existing directory or other non-file is refused here; a missing file fails at open, and
    // that message shows the full path.
    if (info.exists() && !info.isFile())
        throw TemplateError(shown + QStringLiteral(" não é um arquivo comum."));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TemplateError(QStringLiteral("Não foi possível abrir o modelo ") + fileName + QStringLiteral(": ") +
                            file.errorString());
    // The size is checked after opening. Reading at most kMaxBytes + 1 bytes means a file that
    // grows after the check still trips parse's own size check.
    if (file.size() > kMaxBytes)
        throw TemplateError(shown + QStringLiteral(" tem ") + QString::number(file.size()) +
                            QStringLiteral(" bytes; um modelo tem no máximo ") + QString::number(kMaxBytes) + u'.');
    return file.read(kMaxBytes + 1);
}

ReportTemplate ReportTemplate::parse(const QByteArray &xml, const QString &fileName, const QStringList &folders)
{
    // Bytes handed in directly, not through readFile, are limited here too.
    if (xml.size() > kMaxBytes)
        throw TemplateError(QStringLiteral("O modelo ") + QFileInfo(fileName).fileName() + QStringLiteral(" tem ") +
                            QString::number(xml.size()) + QStringLiteral(" bytes; um modelo tem no máximo ") +
                            QString::number(kMaxBytes) + u'.');
    return Reader(xml, fileName, folders).run();
}

QByteArray ReportTemplate::emptyXml()
{
    // A minimal template at version 1: one page header with a single bold text holding the
    // expression TITULO.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<tivra-report version=\"1\">\n"
                             "  <page-header height=\"80\">\n"
                             "    <text x=\"0\" y=\"0\" width=\"2000\" size=\"12\" bold=\"true\">[TITULO]</text>\n"
                             "  </page-header>\n"
                             "</tivra-report>\n");
}

} // namespace tivra
