#pragma once
#include "pages/page.h"

#include <QDialog>
#include <QPointF>


class QGraphicsView;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

// The print preview of every printout: the pages of a document in a modal, maximised window with
// "Imprimir", "PDF" and "Fechar" (object names "imprimir", "pdf", "fechar"; the pages are in
// "paginas"). Pages print from the printer's printable corner, as drawn: printouts that follow the
// installation's printer margins drew their pages already moved by them. "PDF" shows when
// Services::reports.pdfExport is on; the user's answers come from Services::reports (pdfFile,
// printDialog) when set. The pages fit the width and open on the top of the first one; Page Up,
// Page Down, Home, End (also with Ctrl) and the mouse wheel move a whole page at a time.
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
    // Shows the top of the page (1 = the first); out-of-range numbers stop at the ends.
    void showPage(int page);
    int currentPage() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PageDocument document_;
    QPrintPreviewWidget *pages_ = nullptr;
    QGraphicsView *view_ = nullptr;
    int shownPage_ = 1; // the page put at the top; 0 once the user scrolled elsewhere
    std::unique_ptr<QPrinter> previewPrinter_;
};

// Shows the document in the preview (modal, maximised) until the user closes it; an empty
// document shows nothing.
void showPreview(const PageDocument &document, QWidget *parent = nullptr);

} // namespace tivra
