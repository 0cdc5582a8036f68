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
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleOptionGraphicsItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tivra {

namespace {

// The room around and between the sheets, in tenths of a millimetre.
constexpr double kGap = 60;

// One sheet of the view: white paper with a frame, its page drawn from the document whenever the
// view paints it.
class SheetItem : public QGraphicsItem
{
public:
    SheetItem(const PageDocument &document, int index, const QSizeF &paper)
        : document_(document), index_(index), paper_(paper)
    {
    }
    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), paper_); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const QRectF sheet = boundingRect();
        painter->fillRect(sheet, Qt::white);
        painter->setPen(QPen(Qt::black, 0));
        painter->drawRect(sheet);
        const QPaintDevice *device = painter->device();
        if (!device)
            return;
        // paintPage() turns tenths into the device's units; the view's own scale does the rest.
        painter->save();
        painter->setClipRect(sheet, Qt::IntersectClip);
        painter->scale(254.0 / device->logicalDpiX(), 254.0 / device->logicalDpiY());
        paintPage(*painter, document_.page(index_), document_.origin());
        painter->restore();
    }

private:
    const PageDocument &document_;
    int index_;
    QSizeF paper_;
};

// The scroll area of the sheets; keeps them fitted to its width.
class SheetView : public QGraphicsView
{
public:
    SheetView(double paperWidth, QWidget *parent) : QGraphicsView(parent), paperWidth_(paperWidth) {}

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QGraphicsView::resizeEvent(event);
        const double scale = viewport()->width() / (paperWidth_ + 2 * kGap);
        if (scale > 0)
            setTransform(QTransform::fromScale(scale, scale));
    }

private:
    double paperWidth_;
};

// A report written to a file says where it went.
void tellWritten(const QString &file)
{
    MsgInfo(QStringLiteral("O relatório foi gravado no arquivo ") + QDir::toNativeSeparators(file));
}

} // namespace

TPageView::TPageView(const PageDocument &document, QWidget *parent)
    : QWidget(parent), document_(document), count_(document.pageCount()), pitch_(document.paperSize().height() + kGap)
{
    const QSizeF paper = document.paperSize();
    auto *scene = new QGraphicsScene(this);
    scene->setBackgroundBrush(palette().dark());
    // The pages' places are known without reading them: a sheet is drawn only once in sight.
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    for (int i = 0; i < count_; ++i) {
        auto *sheet = new SheetItem(document_, i, paper);
        sheet->setPos(kGap, kGap + i * pitch_);
        scene->addItem(sheet);
    }
    scene->setSceneRect(0, 0, paper.width() + 2 * kGap, kGap + count_ * pitch_);
    view_ = new SheetView(paper.width(), this);
    view_->setScene(scene);
    view_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    view_->setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

TPageView::~TPageView() = default;

int TPageView::pageCount() const { return count_; }

int TPageView::currentPage() const
{
    const QRect shown = view_->viewport()->rect();
    int best = 1;
    int most = 0;
    const QList<QGraphicsItem *> items = view_->items(shown);
    for (const QGraphicsItem *item : items) {
        const QRect seen = view_->mapFromScene(item->sceneBoundingRect()).boundingRect() & shown;
        const int area = seen.width() * seen.height();
        const int page = 1 + int(item->pos().y() / pitch_);
        if (area > most || (area == most && page < best)) {
            most = area;
            best = page;
        }
    }
    return best;
}

void TPageView::showPage(int page)
{
    if (count_ == 0)
        return;
    page = qBound(1, page, count_);
    const QPointF corner = view_->transform().map(QPointF(kGap, kGap + (page - 1) * pitch_));
    view_->verticalScrollBar()->setValue(int(corner.y()) - 10);
    view_->horizontalScrollBar()->setValue(int(corner.x()) - 10);
}

namespace {
// View pixels kept between a page's edge and the view's edge, and of the last screen kept in
// sight when moving on by one.
constexpr int kEdge = 10;
constexpr int kOverlap = 24;
} // namespace

int TPageView::topOf(int page) const
{
    return int(view_->transform().map(QPointF(kGap, kGap + (page - 1) * pitch_)).y()) - kEdge;
}

int TPageView::bottomOf(int page) const
{
    const double bottom = kGap + (page - 1) * pitch_ + document_.paperSize().height();
    return int(view_->transform().map(QPointF(kGap, bottom)).y()) + kEdge - view_->viewport()->height();
}

int TPageView::pageAt(int position) const
{
    const double scale = view_->transform().m22();
    if (count_ == 0 || scale <= 0)
        return 1;
    // One pixel of slack for the rounding of topOf().
    const int page = 1 + int(std::floor(((position + kEdge + 1) / scale - kGap) / pitch_));
    return qBound(1, page, count_);
}

void TPageView::screenDown()
{
    if (count_ == 0)
        return;
    QScrollBar *bar = view_->verticalScrollBar();
    const int at = bar->value();
    const int page = pageAt(at);
    const int bottom = bottomOf(page);
    if (bottom > at)
        bar->setValue(qMin(at + qMax(1, view_->viewport()->height() - kOverlap), bottom));
    else if (page < count_)
        bar->setValue(topOf(page + 1));
}

void TPageView::screenUp()
{
    if (count_ == 0)
        return;
    QScrollBar *bar = view_->verticalScrollBar();
    const int at = bar->value();
    const int page = pageAt(at);
    const int top = qMax(bar->minimum(), topOf(page));
    if (at > top)
        bar->setValue(qMax(at - qMax(1, view_->viewport()->height() - kOverlap), top));
    else if (page > 1)
        bar->setValue(qMax(bottomOf(page - 1), topOf(page - 1)));
}

TPagePreview::TPagePreview(const PageDocument &document, QWidget *parent)
    : QDialog(parent), document_(document)
{
    setObjectName(QStringLiteral("TPagePreview"));
    setWindowTitle(document_.title().isEmpty() ? QStringLiteral("Visualização da impressão") : document_.title());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setModal(true);

    pages_ = new TPageView(document_, this);
    pages_->setObjectName(QStringLiteral("paginas"));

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

    // The pages are drawn by a view inside the page widget; paging goes through it.
    view_ = pages_->view();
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
    const auto screen = [this](QKeyCombination keys, void (TPageView::*move)()) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        connect(shortcut, &QShortcut::activated, this, [this, move] {
            (pages_->*move)();
            shownPage_ = 0;
        });
    };
    screen(Qt::Key_PageDown, &TPageView::screenDown);
    screen(Qt::Key_PageUp, &TPageView::screenUp);
    key(Qt::Key_Home, first);
    key(Qt::CTRL | Qt::Key_Home, first);
    key(Qt::Key_End, last);
    key(Qt::CTRL | Qt::Key_End, last);
    setWindowState(windowState() | Qt::WindowMaximized);
}

int TPagePreview::currentPage() const { return shownPage_ > 0 ? shownPage_ : pages_->currentPage(); }

void TPagePreview::showPage(int page)
{
    if (pages_->pageCount() == 0)
        return;
    shownPage_ = qBound(1, page, pages_->pageCount());
    pages_->showPage(shownPage_);
}

bool TPagePreview::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel scrolls the view as anywhere else; the page being read is where it stops.
    if (view_ && watched == view_->viewport() && event->type() == QEvent::Wheel)
        shownPage_ = 0;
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
    if (!printDocument(document_, printer, printMargins_, &error)) {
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

void showPreview(const PageDocument &document, QWidget *parent, const QPointF &printMargins)
{
    if (document.isEmpty())
        return;
    if (!parent)
        parent = QApplication::activeWindow();
    TPagePreview preview(document, parent);
    preview.setPrintMargins(printMargins);
    runModal(preview);
}

} // namespace tivra
