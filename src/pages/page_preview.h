#pragma once
#include "pages/page.h"

#include <QDialog>
#include <QPointF>


class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

// The print preview of every printout: the pages of a document in a modal, maximised window with
// "Imprimir", "PDF" and "Fechar" (object names "imprimir", "pdf", "fechar"; the pages are in
// "paginas"). Pages print from the printer's printable corner, as drawn: printouts that follow the
// installation's printer margins drew their pages already moved by them. "PDF" shows when
// Services::reports.pdfExport is on; the user's answers come from Services::reports (pdfFile,
// printDialog) when set.
namespace tivra {

class TPagePreview : public QDialog
{
    Q_OBJECT
public:
    explicit TPagePreview(const PageDocument &document, QWidget *parent = nullptr);
    ~TPagePreview() override;

    const PageDocument &document() const { return document_; }
    bool printPages();
    bool savePdf();

private:
    PageDocument document_;
    QPrintPreviewWidget *pages_ = nullptr;
    std::unique_ptr<QPrinter> previewPrinter_;
};

// Shows the document in the preview (modal, maximised) until the user closes it; an empty
// document shows nothing.
void showPreview(const PageDocument &document, QWidget *parent = nullptr);

} // namespace tivra
