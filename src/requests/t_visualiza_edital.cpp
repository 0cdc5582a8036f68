/*
 * Shows an agenda's notice, read from an RTF file into a read-only text view, and prints it
 * through a page preview. noticeFile builds the file path from the agenda code and refuses codes
 * with any other characters. The constructor builds the header labels and buttons, then loads the
 * file; it shows a fixed message instead when the name is empty, the file won't open or readRtf
 * fails. Imprimir lays a clone of the text out on page-sized images and adds each image as a page.
 */
#include "requests/t_visualiza_edital.h"

#include "base/pastas.h"
#include "base/rtf_reader.h"
#include "base/win_path.h"
#include "pages/page_preview.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tivra {

QString noticeFile(const QString &agenda)
{
    // The anchored pattern refuses an empty code and any dot, slash or blank, so a code like
    // "../x" yields an empty name.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // Surrounding blanks are dropped before the check, so " 12 " gives "E12.RTF".
    const QString code = agenda.trimmed();
    if (!safe.match(code).hasMatch())
        return {};
    return resolvePath(PATHRTF(), QStringLiteral("E") + code + QStringLiteral(".RTF"));
}

TVisualizaEdital::TVisualizaEdital(const QString &fileName, const QString &agenda, const QString &name,
                                   const QDate &end, QWidget *parent)
    : TForm(QStringLiteral("TVisualizaEdital"), parent), cFileName(fileName)
{
    setWindowTitle(QStringLiteral("Visualiza Edital"));
    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("EDITAL"), this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(14);
    title->setFont(big);
    header->addWidget(title);
    header->addSpacing(20);
    header->addWidget(new QLabel(QStringLiteral("Pauta"), this));
    auto *agendaLabel = new QLabel(agenda.trimmed() + u' ' + name.trimmed(), this);
    agendaLabel->setObjectName(QStringLiteral("lbPauta"));
    header->addWidget(agendaLabel);
    header->addSpacing(20);
    header->addWidget(new QLabel(QStringLiteral("Válida até"), this));
    auto *endLabel = new QLabel(end.toString(QStringLiteral("dd/MM/yyyy")), this);
    endLabel->setObjectName(QStringLiteral("lbValida"));
    header->addWidget(endLabel);
    header->addStretch();
    auto *print = new QPushButton(QStringLiteral("Imprimir"), this);
    print->setObjectName(QStringLiteral("btnImprimir"));
    auto *leave = new QPushButton(QStringLiteral("Sair"), this);
    leave->setObjectName(QStringLiteral("btnSair"));
    header->addWidget(print);
    header->addWidget(leave);
    layout->addLayout(header);

    text_ = new QTextEdit(this);
    text_->setObjectName(QStringLiteral("oRich"));
    text_->setReadOnly(true);
    layout->addWidget(text_, 1);

    text_->clear();
    QFile file(cFileName);
    // Short-circuits: an empty name is never opened, and readRtf runs only on an open file.
    if (cFileName.isEmpty() || !file.open(QIODevice::ReadOnly) || !readRtf(file.readAll(), text_->document()))
        text_->setPlainText(QStringLiteral("NÃO TEM NENHUM EDITAL DEFINIDO PARA ESTA PAUTA"));

    connect(print, &QPushButton::clicked, this, &TVisualizaEdital::Imprimir);
    // Closes the form with result 1.
    connect(leave, &QPushButton::clicked, this, [this] { done(1); });
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TVisualizaEdital::Imprimir()
{
    // The rich text is laid out on A4 pages inside the printable area and each page goes to
    // the preview as a picture, so it prints as it reads on screen.
    PageDocument doc(QStringLiteral("Edital"));
    // 200 × 287 mm: 200 / 25.4 × 150 = 1181.1 rounds to 1181 pixels wide, and 287 / 25.4 × 150 =
    // 1694.9 rounds to 1695 pixels high.
    const QSizeF area(2000, 2870); // tenths of a millimetre
    constexpr double dpi = 150;
    const QSize pixels(qRound(area.width() / 254.0 * dpi), qRound(area.height() / 254.0 * dpi));
    // 150 / 0.0254 = 5905.5 rounds to 5906 dots per metre, so the images carry 150 dpi.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    const auto sheet = [&] {
        QImage image(pixels, QImage::Format_RGB32);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        return image;
    };
    // A clone, so paging and the paint device change only the copy, not the document shown on
    // screen.
    std::unique_ptr<QTextDocument> copy(text_->document()->clone());
    QImage probe = sheet(); // lays the text out at the pictures' resolution
    copy->documentLayout()->setPaintDevice(&probe);
    copy->setPageSize(QSizeF(pixels));
    // At least one page, so an empty notice still prints a blank sheet.
    const int count = std::max(1, copy->pageCount());
    for (int i = 0; i < count; ++i) {
        QImage image = sheet();
        QPainter painter(&image);
        // Page i is the strip from i × 1695 to (i + 1) × 1695; shifting up by that amount draws it
        // at the image's top.
        painter.translate(0, -i * pixels.height());
        copy->drawContents(&painter, QRectF(0, i * pixels.height(), pixels.width(), pixels.height()));
        painter.end();
        // The image fills the whole printable area given in tenths of a millimetre.
        doc.addPage().picture(QRectF(QPointF(0, 0), area), image);
    }
    showPreview(doc, this);
}

} // namespace tivra
