#pragma once
#include "pages/page.h"

#include <QImage>
#include <QPointF>
#include <QString>

#include <memory>

class QPainter;
class QPrinter;

// Readers of the page model: any QPainter device (preview, printer, PDF, image). Device units come
// from the device's resolution, fonts from their point sizes, so every device shows the same page.
namespace tivra {

// Draws a page on the painter's device, each item moved by `offset` (tenths of a millimetre; the
// origin of the printable area plus, on a printer, the printer margins).
void paintPage(QPainter &painter, const Page &page, const QPointF &offset = {});

// Every page as a PDF file; false with `error` set when the file cannot be written.
bool writePdf(const PageDocument &document, const QString &fileName, QString *error = nullptr);

// A PDF file written a page at a time, each as it is finished, so nothing but the page at hand is
// held. The paper, orientation, origin and title are those of `layout` (its pages are not read).
class PdfPageWriter
{
public:
    PdfPageWriter();
    ~PdfPageWriter();
    bool open(const QString &fileName, const PageDocument &layout, QString *error = nullptr);
    void write(const Page &page);
    // Ends the file; false with `error` set when it could not be written whole.
    bool close(QString *error = nullptr);
    int pagesWritten() const { return pages_; }

private:
    struct Open;
    std::unique_ptr<Open> open_;
    QString fileName_;
    QPointF origin_;
    int pages_ = 0;
};

// Every page on a printer, from its printable top-left moved by the margins (tenths of a mm).
bool printDocument(const PageDocument &document, QPrinter &printer, const QPointF &margins = {},
                   QString *error = nullptr);

// One page as a picture at `dpi` dots per inch, on white paper.
QImage pageImage(const PageDocument &document, int index, int dpi = 150);

// The pages as plain text for tests and logs: one line per item, coordinates rounded to whole
// tenths of a millimetre, e.g.
//   page 1
//   text 50,120 "Título" Liberation Sans 10 bold
//   line 50,210 2050,210 w1
//   rect 100,100 200x50
//   barcode code128 100,300 400x80 "123456"
QString dumpDocument(const PageDocument &document);
QString dumpPage(const Page &page);

} // namespace tivra
