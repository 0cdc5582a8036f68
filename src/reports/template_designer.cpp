/*
 * A dialog for editing a template's text, with a preview of its laid-out pages beside it. The
 * constructor builds a splitter holding the code editor and a scroll area of page images, loads
 * the file and lays it out once. save writes the editor's text through QSaveFile and then lays it
 * out again. refresh runs the LayOut callback on the current text and replaces the preview's page
 * labels only when a document comes back. done catches each way of closing so that unsaved typing
 * can be saved first.
 */
#include "reports/template_designer.h"

#include "base/dialogs.h"
#include "pages/page_painter.h"
#include "reports/t_bqs_fast_report.h"
#include "ui/controls/t_scintilla.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace tivra {

// The callback captures the report by reference, so the report has to outlive the dialog.
TTemplateDesigner::TTemplateDesigner(TBqsFastReport &report, const QString &file, QWidget *parent)
    : TTemplateDesigner([&report](const QByteArray &xml, QString *error) { return report.layOut(xml, error); }, file,
                        parent)
{
}

TTemplateDesigner::TTemplateDesigner(LayOut layOut, const QString &file, QWidget *parent)
    : QDialog(parent), layOut_(std::move(layOut)), file_(file)
{
    setObjectName(QStringLiteral("TTemplateDesigner"));
    setWindowTitle(QStringLiteral("Modelo ") + QFileInfo(file).fileName());
    setWindowState(Qt::WindowMaximized);

    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(this);
    editor_ = new TScintilla(splitter);
    editor_->setObjectName(QStringLiteral("fonte"));
    editor_->lShowMessages = true;
    scroll_ = new QScrollArea(splitter);
    scroll_->setObjectName(QStringLiteral("previa"));
    scroll_->setWidgetResizable(true);
    // previewBox_ holds one label per page. Because the scroll area is resizable, the box follows
    // its width.
    previewBox_ = new QWidget(scroll_);
    previewLayout_ = new QVBoxLayout(previewBox_);
    scroll_->setWidget(previewBox_);
    splitter->addWidget(editor_);
    splitter->addWidget(scroll_);
    // Source and preview share the width; the editor's size hint would leave the preview a strip.
    splitter->setSizes({1, 1});
    layout->addWidget(splitter, 1);

    auto *bottom = new QHBoxLayout;
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    auto *saveButton = new QPushButton(QStringLiteral("&Gravar"), this);
    saveButton->setObjectName(QStringLiteral("gravar"));
    auto *closeButton = new QPushButton(QStringLiteral("&Fechar"), this);
    closeButton->setObjectName(QStringLiteral("fechar"));
    bottom->addWidget(status_, 1);
    bottom->addWidget(saveButton);
    bottom->addWidget(closeButton);
    layout->addLayout(bottom);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    // The file is loaded before the first refresh, so the first preview shows the template as
    // stored.
    editor_->OpenFile(file_);
    refresh();
}

void TTemplateDesigner::done(int result)
{
    // Returning without calling QDialog::done keeps the dialog open. This happens on Cancel and on
    // a failed save.
    if (editor_->isModified()) {
        switch (MsgYesNoCancel(QStringLiteral("O modelo ") + QFileInfo(file_).fileName() +
                               QStringLiteral(" foi alterado e não foi gravado.\r\nGravar as alterações antes de fechar?"))) {
        case Answer::Yes:
            if (!save())
                return; // the status line says why; the typing stays
            break;
        case Answer::No:
            break;
        case Answer::Cancel:
            return;
        }
    }
    QDialog::done(result);
}

QString TTemplateDesigner::status() const
{
    return status_->text();
}

bool TTemplateDesigner::save()
{
    // QSaveFile writes to a temporary file and replaces the template only on commit, so a failed
    // or short write leaves the old file whole.
    QSaveFile out(file_);
    const QByteArray bytes = editor_->text().toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        status_->setText(QStringLiteral("Não foi possível gravar ") + file_ + QStringLiteral(": ") + out.errorString());
        return false;
    }
    // The modified flag is cleared only after the commit succeeds, so a later close does not ask
    // again.
    editor_->setModified(false);
    refresh();
    return true;
}

void TTemplateDesigner::refresh()
{
    QString error;
    // What is laid out is the editor's current text, saved or not.
    const auto doc = layOut_(editor_->text().toUtf8(), &error);
    if (!doc) {
        // An empty error together with no document is reported as a cancelled run.
        status_->setText(error.isEmpty() ? QStringLiteral("Impressão cancelada.") : error);
        return;
    }
    // The old pages go only now, after a successful layout, so a faulty template keeps the last
    // good preview. The stretch item added by the previous refresh has no widget, and deleting its
    // null widget does nothing.
    while (QLayoutItem *item = previewLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < doc->pageCount(); ++i) {
        auto *page = new QLabel(previewBox_);
        page->setObjectName(QStringLiteral("pagina%1").arg(i + 1));
        // Each page is drawn at kDrawDpi (288) and scaled by 72/288. For example, an image 1000 px
        // wide becomes 250 px, with smooth filtering.
        const QImage fine = pageImage(*doc, i, kDrawDpi);
        page->setPixmap(QPixmap::fromImage(fine.scaled(fine.size() * kPreviewDpi / kDrawDpi, Qt::IgnoreAspectRatio,
                                                       Qt::SmoothTransformation)));
        page->setFrameShape(QFrame::Box);
        previewLayout_->addWidget(page);
    }
    // The trailing stretch keeps the pages packed at the top when they are shorter than the view.
    previewLayout_->addStretch();
    pages_ = doc->pageCount();
    // pages_ and the page count in the status line change only here, on success.
    status_->setText(QString::number(pages_) + (pages_ == 1 ? QStringLiteral(" página") : QStringLiteral(" páginas")));
}

} // namespace tivra
