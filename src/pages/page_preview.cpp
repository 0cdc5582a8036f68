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
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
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
        MsgInfo(QStringLiteral("O relatório foi gravado no arquivo ") + QDir::toNativeSeparators(printer.outputFileName()));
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
    MsgInfo(QStringLiteral("O relatório foi gravado no arquivo ") + QDir::toNativeSeparators(file));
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
