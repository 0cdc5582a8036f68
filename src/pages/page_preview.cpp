#include "pages/page_preview.h"

#include "base/dialogs.h"
#include "base/services.h"
#include "dialogs/run_modal.h"
#include "pages/page_painter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace tivra {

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
    setWindowState(windowState() | Qt::WindowMaximized);
}

TPagePreview::~TPagePreview() = default;

bool TPagePreview::printPages()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document_.title());
    const auto &printDialog = services().reports.printDialog;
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
    return true;
}

bool TPagePreview::savePdf()
{
    if (!services().reports.pdfExport)
        return false;
    QString suggested = document_.title().trimmed();
    suggested.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    suggested = QDir::home().filePath((suggested.isEmpty() ? QStringLiteral("relatorio") : suggested)
                                      + QStringLiteral(".pdf"));
    const auto &pdfFile = services().reports.pdfFile;
    const QString file = pdfFile
                             ? pdfFile(this, suggested)
                             : QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como PDF"), suggested,
                                                            QStringLiteral("Arquivos PDF (*.pdf)"));
    if (file.isEmpty())
        return false;
    QString error;
    if (!writePdf(document_, file, &error)) {
        MsgStop(error);
        return false;
    }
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
