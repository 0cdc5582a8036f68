#pragma once
#include "pages/page.h"

#include <QString>
#include <QStringList>

// Exports of laid-out pages by the filter names the report component uses: "PDFExport",
// "JPEGExport", "BMPExport" (one picture per page: the first under the name, the others with
// "_2", "_3", ... before the extension), "HTMLExport", "CSVExport", "XMLExport", "RTFExport" and
// "XLSExport" (a spreadsheet in XML). The text formats hold the texts of each page, one row per
// line of text, cells left to right. Any other name exports PDF.
namespace tivra {

// The filter for a file by its extension: "PDF..." or none -> PDFExport, JPEG/JPG, HTML, BMP,
// RTF, CSV, XML, XLS -> their filter; anything else "PDF".
QString exportFilterFor(const QString &fileName);

bool exportDocument(const PageDocument &document, const QString &filter, const QString &fileName,
                    QString *error = nullptr);

// The texts of a page as rows (same top within half a millimetre), each row's cells by x.
QList<QStringList> textRows(const Page &page);

} // namespace tivra
