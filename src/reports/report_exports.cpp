/*
 * Exports a PageDocument to a file in the format named by a filter string. exportFilterFor maps a
 * file's extension to such a filter. exportDocument writes page pictures for JPEG and BMP. For
 * CSV, HTML, RTF, XML and spreadsheet XML it flattens each page's text through textRows into rows
 * of cells. Any other filter goes to PDF. Text formats are written through QSaveFile, so a failed
 * write leaves an existing file as it was, and failures report through the optional error pointer.
 */
#include "reports/report_exports.h"

#include "pages/page_painter.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>

namespace tivra {

// E.g. "a.csv" gives "CSVExport", no extension or "PDF…" gives "PDFExport". An unknown extension
// gives "PDF", which exportDocument does not match, so it too ends in a PDF.
QString exportFilterFor(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    if (ext.isEmpty() || ext.startsWith(QStringLiteral("PDF")))
        return QStringLiteral("PDFExport");
    if (ext == u"JPEG" || ext == u"JPG")
        return QStringLiteral("JPEGExport");
    for (const char *name : {"HTML", "BMP", "RTF", "CSV", "XML", "XLS"})
        if (ext == QLatin1String(name))
            return ext + QStringLiteral("Export");
    return QStringLiteral("PDF");
}

QList<QStringList> textRows(const Page &page)
{
    QList<const PageItem *> texts;
    for (const PageItem &item : page.items())
        if (item.kind == PageItem::Kind::Text && !item.text.isEmpty())
            texts << &item;
    // Items whose tops differ by at most 5 units order left to right; the stable sort keeps their
    // original order otherwise.
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem *a, const PageItem *b) {
        if (std::abs(a->box.top() - b->box.top()) > 5)
            return a->box.top() < b->box.top();
        return a->box.left() < b->box.left();
    });
    QList<QStringList> rows;
    double top = -1e9;
    for (const PageItem *item : texts) {
        // A row is measured from its first item's top. E.g. tops 100, 103, 108: 103 joins the row,
        // and 108 is 8 away, so it starts a new row.
        if (rows.isEmpty() || std::abs(item->box.top() - top) > 5) {
            rows.append(QStringList());
            top = item->box.top();
        }
        rows.last() << item->text;
    }
    return rows;
}

namespace {

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

bool writeText(const QString &fileName, const QByteArray &bytes, QString *error)
{
    QSaveFile file(fileName);
    // A short write fails too; commit replaces the target only after every byte was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, QStringLiteral("Não foi possível gravar ") + fileName + QStringLiteral(": ") +
                               file.errorString());
    return true;
}

QString csvCell(QString text)
{
    // Cells are separated by semicolons; a cell holding one, a quote or a newline is quoted with
    // inner quotes doubled, e.g. a"b becomes "a""b".
    if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n'))
        return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return text;
}

QString rtfText(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\' + QString(c);
        else if (c.unicode() > 127)
            out += QStringLiteral("\\u%1?").arg(int(c.unicode()) > 32767 ? int(c.unicode()) - 65536 : int(c.unicode()));
        else
            out += c;
    }
    return out;
}

bool pictures(const PageDocument &doc, const QString &fileName, const char *format, QString *error)
{
    const QFileInfo info(fileName);
    for (int i = 0; i < doc.pageCount(); ++i) {
        // Later pages get a numbered name beside the first, e.g. report.jpg, report_2.jpg,
        // report_3.jpg.
        const QString name = i == 0 ? fileName
                                    : info.path() + u'/' + info.completeBaseName() + u'_' + QString::number(i + 1) +
                                          u'.' + info.suffix();
        if (!pageImage(doc, i, 150).save(name, format))
            return fail(error, QStringLiteral("Não foi possível gravar ") + name);
    }
    return true;
}

} // namespace

bool exportDocument(const PageDocument &doc, const QString &filter, const QString &fileName, QString *error)
{
    if (filter == u"JPEGExport")
        return pictures(doc, fileName, "JPEG", error);
    if (filter == u"BMPExport")
        return pictures(doc, fileName, "BMP", error);
    if (filter == u"CSVExport") {
        QString out;
        for (const Page &page : doc.pages())
            for (const QStringList &row : textRows(page)) {
                QStringList cells;
                for (const QString &cell : row)
                    cells << csvCell(cell);
                // Rows end with CR LF.
                out += cells.join(u';') + QStringLiteral("\r\n");
            }
        return writeText(fileName, out.toUtf8(), error);
    }
    if (filter == u"HTMLExport") {
        // One table per page, pages separated by a horizontal rule.
        QString out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
                      doc.title().toHtmlEscaped() + QStringLiteral("</title></head><body>\n");
        for (const Page &page : doc.pages()) {
            out += QStringLiteral("<table>\n");
            for (const QStringList &row : textRows(page)) {
                out += QStringLiteral("<tr>");
                for (const QString &cell : row)
                    out += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
                out += QStringLiteral("</tr>\n");
            }
            out += QStringLiteral("</table>\n<hr>\n");
        }
        out += QStringLiteral("</body></html>\n");
        return writeText(fileName, out.toUtf8(), error);
    }
    if (filter == u"RTFExport") {
        QString out = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\n");
        for (int i = 0; i < doc.pageCount(); ++i) {
            if (i > 0)
                out += QStringLiteral("\\page\n");
            for (const QStringList &row : textRows(doc.page(i))) {
                QStringList cells;
                for (const QString &cell : row)
                    cells << rtfText(cell);
                out += cells.join(QStringLiteral("\\tab ")) + QStringLiteral("\\par\n");
            }
        }
        out += u'}';
        // Latin-1 is enough because rtfText turns every non-ASCII character into an escape.
        return writeText(fileName, out.toLatin1(), error);
    }
    if (filter == u"XMLExport" || filter == u"XLSExport") {
        QByteArray bytes;
        QXmlStreamWriter xml(&bytes);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        // Structure: relatorio, then one pagina per page, one linha per row, one texto per cell.
        if (filter == u"XMLExport") {
            xml.writeStartElement(QStringLiteral("relatorio"));
            xml.writeAttribute(QStringLiteral("titulo"), doc.title());
            for (int i = 0; i < doc.pageCount(); ++i) {
                xml.writeStartElement(QStringLiteral("pagina"));
                xml.writeAttribute(QStringLiteral("numero"), QString::number(i + 1));
                for (const QStringList &row : textRows(doc.page(i))) {
                    xml.writeStartElement(QStringLiteral("linha"));
                    for (const QString &cell : row)
                        xml.writeTextElement(QStringLiteral("texto"), cell);
                    xml.writeEndElement();
                }
                xml.writeEndElement();
            }
        } else {
            // Spreadsheet XML, which spreadsheet programs open as a workbook: one sheet per page.
            xml.writeProcessingInstruction(QStringLiteral("mso-application"), QStringLiteral("progid=\"Excel.Sheet\""));
            xml.writeStartElement(QStringLiteral("Workbook"));
            // The same namespace is also bound to the ss prefix, because attributes do not take
            // the default namespace and the spreadsheet expects ss:Name and ss:Type.
            xml.writeDefaultNamespace(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"));
            xml.writeNamespace(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"), QStringLiteral("ss"));
            for (int i = 0; i < doc.pageCount(); ++i) {
                xml.writeStartElement(QStringLiteral("Worksheet"));
                xml.writeAttribute(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"), QStringLiteral("Name"),
                                   QStringLiteral("Página %1").arg(i + 1));
                xml.writeStartElement(QStringLiteral("Table"));
                for (const QStringList &row : textRows(doc.page(i))) {
                    xml.writeStartElement(QStringLiteral("Row"));
                    for (const QString &cell : row) {
                        xml.writeStartElement(QStringLiteral("Cell"));
                        xml.writeStartElement(QStringLiteral("Data"));
                        xml.writeAttribute(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"),
                                           QStringLiteral("Type"), QStringLiteral("String"));
                        xml.writeCharacters(cell);
                        xml.writeEndElement();
                        xml.writeEndElement();
                    }
                    xml.writeEndElement();
                }
                xml.writeEndElement();
                xml.writeEndElement();
            }
        }
        xml.writeEndElement();
        xml.writeEndDocument();
        return writeText(fileName, bytes, error);
    }
    // Any other filter, PDFExport and the bare PDF fallback included, ends here.
    return writePdf(doc, fileName, error);
}

} // namespace tivra
