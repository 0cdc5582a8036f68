#pragma once
#include "pages/page.h"

#include <QDialog>
#include <QPointF>


class QGraphicsView;
class QPrinter;
class QPushButton;

// The print preview of every printout: the pages of a document in a modal, maximised window with
// "Imprimir", "PDF" and "Fechar" (object names "imprimir", "pdf", "fechar"; the pages are in
// "paginas"). Pages print from the printer's printable corner moved by the preview's print
// margins: none for printouts that drew their pages already moved by the installation's printer
// margins, those margins for pages laid out without them (templates). "PDF" shows when
// Services::reports.pdfExport is on; the user's answers come from Services::reports (pdfFile,
// printDialog) when set. The pages fit the width and open on the top of the first one. The mouse
// wheel and the arrows scroll; Page Down moves one screen down the page being read and, once its
// bottom is in sight, to the top of the next one (Page Up likewise back to the previous page's
// bottom), so no part of a page is skipped; Home and End (also with Ctrl) go to the first and the
// last page.
namespace tivra {

// The pages of a document one under the other, fitted to the width of the view. A page is drawn
// from the document only while it is in sight, so a document of thousands of pages opens as
// quickly as one of a page and takes no more memory.
class TPageView : public QWidget
{
    Q_OBJECT
public:
    explicit TPageView(const PageDocument &document, QWidget *parent = nullptr);
    ~TPageView() override;

    int pageCount() const;
    // The page that takes most of the view (1 = the first).
    int currentPage() const;
    // Puts the top of the page (1 = the first; out-of-range numbers stop at the ends) a little
    // below the top of the view, its left edge in sight.
    void showPage(int page);
    // One screen down the page being read, or on to the top of the next page once its bottom is
    // in sight; screenUp() the same upwards, on to the bottom of the previous page.
    void screenDown();
    void screenUp();
    QGraphicsView *view() const { return view_; }

private:
    // Scroll positions (view pixels) that show the top of the page a little below the top of the
    // view, and its bottom a little above the bottom of the view.
    int topOf(int page) const;
    int bottomOf(int page) const;
    // The page being read from the scroll position: the last one whose top is at or above it.
    int pageAt(int position) const;

    PageDocument document_;
    QGraphicsView *view_ = nullptr;
    int count_ = 0;
    double pitch_ = 0; // from the top of a sheet to the top of the next, in tenths of a millimetre
};

class TPagePreview : public QDialog
{
    Q_OBJECT
public:
    explicit TPagePreview(const PageDocument &document, QWidget *parent = nullptr);
    ~TPagePreview() override;

    const PageDocument &document() const { return document_; }
    // Where "Imprimir" moves every page, in tenths of a millimetre.
    void setPrintMargins(const QPointF &margins) { printMargins_ = margins; }
    bool printPages();
    bool savePdf();
    // Shows the top of the page (1 = the first); out-of-range numbers stop at the ends.
    void showPage(int page);
    int currentPage() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PageDocument document_;
    TPageView *pages_ = nullptr;
    QGraphicsView *view_ = nullptr;
    int shownPage_ = 1; // the page put at the top; 0 once the user scrolled elsewhere
    QPointF printMargins_;
};

// Shows the document in the preview (modal, maximised) until the user closes it; an empty
// document shows nothing. `printMargins`: see TPagePreview::setPrintMargins.
void showPreview(const PageDocument &document, QWidget *parent = nullptr, const QPointF &printMargins = {});

} // namespace tivra
