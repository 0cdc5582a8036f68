/*
 * Builds a read-only window with a red attention heading and the proposals' notice below it. The
 * notice is read as RTF into the text editor from the file NOMEEDITALPROPOSTA names, and text()
 * returns it as plain text.
 */
#include "trading/t_fm_mostra_edital.h"

#include "base/dialogs.h"
#include "base/main_form_functions.h"
#include "base/rtf_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tivra {

TFmMostraEdital::TFmMostraEdital(QWidget *parent) : TForm(QStringLiteral("TFmMostraEdital"), parent)
{
    setWindowTitle(QStringLiteral("Edital"));
    auto *attention = new QLabel(QStringLiteral("ATENÇÃO"), this);
    QFont big = attention->font();
    big.setBold(true);
    big.setPointSize(14);
    attention->setFont(big);
    attention->setStyleSheet(QStringLiteral("color: red"));
    auto *news = new QLabel(QStringLiteral("Nova mensagem"), this);
    text_ = new QTextEdit(this);
    text_->setObjectName(QStringLiteral("oRich"));
    text_->setFrameShape(QFrame::NoFrame);
    text_->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(attention);
    layout->addWidget(news);
    layout->addWidget(text_, 1);
    resize(640, 480);

    // The notice is a regular file of reasonable size: anything else is not read.
    const QFileInfo stored(NOMEEDITALPROPOSTA());
    // With no file, the editor stays empty and no alert is shown.
    if (!stored.exists())
        return;
    // A directory, a symbolic link, or a file larger than kLargest is refused with an alert whose
    // 8 MB figure matches kLargest.
    if (!stored.isFile() || stored.isSymLink() || stored.size() > kLargest) {
        MsgAlert(QStringLiteral("O edital das propostas em ") + stored.filePath()
                 + QStringLiteral(" não é um arquivo comum de até 8 MB e não foi aberto."));
        return;
    }
    QFile file(stored.filePath());
    QString error;
    // If the file cannot be opened, the alert shows the system's error text; if it cannot be
    // parsed, it shows the error that readRtf reports.
    if (!file.open(QIODevice::ReadOnly))
        MsgAlert(QStringLiteral("Não foi possível ler o edital das propostas em ") + stored.filePath()
                 + QStringLiteral(": ") + file.errorString());
    else if (!readRtf(file.readAll(), text_->document(), &error))
        MsgAlert(QStringLiteral("O edital das propostas em ") + stored.filePath() + QStringLiteral(" não pôde ser lido: ")
                 + error);
}

QString TFmMostraEdital::text() const { return text_->toPlainText(); }

} // namespace tivra
