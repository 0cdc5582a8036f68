#include "pages/page_preview.h"

#include "base/dialogs.h"
#include "base/services.h"
#include "dialogs/desktop.h"
#include "dialogs/run_modal.h"
#include "pages/page_painter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace tivra {

namespace {

// The sheets of the preview's scene, top to bottom.
QList<QGraphicsItem *> sheets(const QGraphicsView &view)
{
    QList<QGraphicsItem *> pages;
    if (!view.scene())
        return pages;
    const QList<QGraphicsItem *> items = view.scene()->items();
    for (QGraphicsItem *item : items) {
        if (!item->parentItem())
            pages << item;
    }
    std::sort(pages.begin(), pages.end(),
              [](const QGraphicsItem *a, const QGraphicsItem *b) { return a->pos().y() < b->pos().y(); });
    return pages;
}

// A report written to a file says where it went.
void tellWritten(const QString &file)
{
    MsgInfo(QStringLiteral("O relatório foi gravado no arquivo ") + QDir::toNativeSeparators(file));
}

} // namespace

TPagePreview::TPagePreview(const PageDocument &document, QWidget *parent)
    : QDialog(parent), document_(document), previewPrinter_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("TPagePreview"));
    setWindowTitle(document_.title().isEmpty() ? QStringLiteral("Visualização da impressão") : document_.title());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setModal(true);

    // The preview paints on the whole sheet, like the PDF, so both show the same page.
    previewPrinter_->setFullPage(true);
    previewPrinter_->setPageSize(document_.pageSize());
    previewPrinter_->setPageOrientation(document_.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    pages_ = new QPrintPreviewWidget(previewPrinter_.get(), this);
    pages_->setObjectName(QStringLiteral("paginas"));
    connect(pages_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        QPainter painter(printer);
        for (int i = 0; i < document_.pageCount(); ++i) {
            if (i > 0)
                printer->newPage();
            paintPage(painter, document_.page(i), document_.origin());
        }
    });

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *print = button("imprimir", QStringLiteral("&Imprimir"));
    QPushButton *pdf = button("pdf", QStringLiteral("&PDF"));
    pdf->setVisible(services().reports.pdfExport);
    QPushButton *close = button("fechar", QStringLiteral("&Fechar"));
    connect(print, &QPushButton::clicked, this, [this] { printPages(); });
    connect(pdf, &QPushButton::clicked, this, [this] { savePdf(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *bar = new QHBoxLayout;
    bar->addWidget(print);
    bar->addWidget(pdf);
    bar->addStretch(1);
    bar->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(pages_, 1);
    pages_->fitToWidth();

    // The pages are drawn by a view inside the preview widget; paging goes through it.
    view_ = pages_->findChild<QGraphicsView *>();
    if (view_) {
        view_->installEventFilter(this);
        view_->viewport()->installEventFilter(this);
        view_->setFocusPolicy(Qt::StrongFocus);
        // The user's own scrolling (arrows, the bar) decides the page the keys start from; the
        // view's scrolling while it lays the pages out does not.
        connect(view_->verticalScrollBar(), &QScrollBar::actionTriggered, this,
                [this] { shownPage_ = 0; }, Qt::QueuedConnection);
    }
    const auto key = [this](QKeyCombination keys, auto page) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        connect(shortcut, &QShortcut::activated, this, [this, page] { showPage(page(currentPage())); });
    };
    const auto first = [](int) { return 1; };
    const auto last = [this](int) { return pages_->pageCount(); };
    key(Qt::Key_PageDown, [](int page) { return page + 1; });
    key(Qt::Key_PageUp, [](int page) { return page - 1; });
    key(Qt::Key_Home, first);
    key(Qt::CTRL | Qt::Key_Home, first);
    key(Qt::Key_End, last);
    key(Qt::CTRL | Qt::Key_End, last);
    setWindowState(windowState() | Qt::WindowMaximized);
}

int TPagePreview::currentPage() const { return shownPage_ > 0 ? shownPage_ : pages_->currentPage(); }

void TPagePreview::showPage(int page)
{
    if (!view_)
        return;
    const QList<QGraphicsItem *> items = sheets(*view_);
    if (items.isEmpty())
        return;
    page = qBound(1, page, int(items.size()));
    shownPage_ = page;
    pages_->setCurrentPage(page);
    // The sheet's top edge a little below the view's top, its left edge in sight.
    const QPointF corner = view_->transform().map(items.at(page - 1)->pos());
    view_->verticalScrollBar()->setValue(int(corner.y()) - 10);
    view_->horizontalScrollBar()->setValue(int(corner.x()) - 10);
}

bool TPagePreview::eventFilter(QObject *watched, QEvent *event)
{
    if (view_ && watched == view_->viewport() && event->type() == QEvent::Wheel) {
        const int turn = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (turn != 0)
            showPage(currentPage() + (turn < 0 ? 1 : -1));
        return true;
    }
    // The view fits the pages to its width again after each resize, which leaves the scroll
    // where it fell: back to the top of the page being read once it is done.
    if (view_ && watched == view_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        const QPointer<TPagePreview> self(this);
        QMetaObject::invokeMethod(
            this, [self] {
                if (self)
                    self->showPage(self->currentPage());
            },
            Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

TPagePreview::~TPagePreview() = default;

bool TPagePreview::printPages()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document_.title());
    const auto &printDialog = services().reports.printDialog;
    // Without a printer the system's dialog would only write a file somewhere: say so instead.
    if (!printDialog && QPrinterInfo::availablePrinters().isEmpty()) {
        MsgAlert(QStringLiteral("Nenhuma impressora está instalada neste computador.\r\n"
                                "Use o botão \"PDF\" para gravar o relatório em um arquivo."));
        return false;
    }
    const bool chosen = printDialog ? printDialog(this, printer) : [&] {
        QPrintDialog dialog(&printer, this);
        return runModal(dialog) == QDialog::Accepted;
    }();
    if (!chosen)
        return false;
    QString error;
    if (!printDocument(document_, printer, QPointF(), &error)) {
        MsgStop(error);
        return false;
    }
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        tellWritten(printer.outputFileName());
    return true;
}

bool TPagePreview::savePdf()
{
    if (!services().reports.pdfExport)
        return false;
    QString suggested = document_.title().trimmed();
    suggested.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    // On the desktop, where a user looks for a file just made.
    suggested = QDir(desktopFolder()).filePath((suggested.isEmpty() ? QStringLiteral("relatorio") : suggested)
                                               + QStringLiteral(".pdf"));
    const auto &pdfFile = services().reports.pdfFile;
    QString file = pdfFile
                             ? pdfFile(this, suggested)
                             : QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como PDF"), suggested,
                                                            QStringLiteral("Arquivos PDF (*.pdf)"));
    if (file.isEmpty())
        return false;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    QString error;
    if (!writePdf(document_, file, &error)) {
        MsgStop(error);
        return false;
    }
    tellWritten(file);
    return true;
}

void showPreview(const PageDocument &document, QWidget *parent)
{
    if (document.isEmpty())
        return;
    if (!parent)
        parent = QApplication::activeWindow();
    TPagePreview preview(document, parent);
    runModal(preview);
}

} // namespace tivra
