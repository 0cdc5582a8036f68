/*
 * Dialog exporting one store's requests created within a date range to an XML file. The store
 * combo is filled from the lojas table and hidden when only one store exists, and the range starts
 * as the first and last day of the current month. Gerar() checks both dates and asks for the
 * target file, through chooseTarget when it is set or through a save dialog otherwise. It builds
 * the XML with requestXml while showing progress per request and per item, writes it with
 * saveWhole, then opens the file and closes with 1. Any failure shows a message and leaves the
 * dialog open; "&Cancelar" closes with 0.
 */
#include "requests/t_fm_geral_xml.h"

#include "base/clock.h"
#include "base/dialogs.h"
#include "dialogs/desktop.h"
#include "requests/request_sql.h"
#include "requests/request_xml.h"
#include "ui/controls/t_db_date_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace tivra {

namespace {

// The title of every message box this dialog shows.
const QString kTitle = QStringLiteral("BQS");

TDBDateEdit *dateField(const QString &name, const QDate &date, QWidget *parent)
{
    auto *edit = new TDBDateEdit(parent);
    edit->setObjectName(name);
    edit->setDate(date);
    return edit;
}

QString desktopSaveDialog(const FileChoice &c)
{
    // QFileDialog expects the filters as one string separated by ";;"; the dialog sits over the
    // active window.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), c.title, c.folder, c.filters.join(QStringLiteral(";;")));
}

} // namespace

TFmGeralXML::TFmGeralXML(db::Connection &c, QWidget *parent)
    : TForm(QStringLiteral("TFmGeralXML"), parent), c_(c)
{
    setWindowTitle(QStringLiteral("Integração Retaguarda via XML"));
    auto *layout = new QVBoxLayout(this);
    auto *storeLabel = new QLabel(QStringLiteral("Associado"), this);
    storeLabel->setObjectName(QStringLiteral("lbLojas"));
    cmbLoja_ = new QComboBox(this);
    cmbLoja_->setObjectName(QStringLiteral("cmbLoja"));
    naofiltra = true;
    // The stores come in sr_recno order. Each entry shows the trimmed FANTASIA and carries the
    // trimmed CODIGO as its data, which Gerar() passes to requestXml.
    for (const QVariantList &s : requests_sql::rows(c_, QStringLiteral("SELECT CODIGO, FANTASIA FROM lojas ORDER BY sr_recno")))
        cmbLoja_->addItem(s.at(1).toString().trimmed(), s.at(0).toString().trimmed());
    naofiltra = false;
    const bool single = cmbLoja_->count() == 1;
    storeLabel->setVisible(!single);
    cmbLoja_->setVisible(!single);
    layout->addWidget(storeLabel);
    layout->addWidget(cmbLoja_);

    const QDate today = clock::today();
    const QDate first(today.year(), today.month(), 1);
    dataInicial_ = dateField(QStringLiteral("DataInicial"), first, this);
    // The first day plus one month is the first day of the next month, and one day less is this
    // month's last day, e.g. day 30 in a 30-day month.
    dataFinal_ = dateField(QStringLiteral("DataFinal"), first.addMonths(1).addDays(-1), this);
    auto *range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("Gerar XML com as solicitações criadas em"), this));
    range->addWidget(dataInicial_);
    range->addWidget(new QLabel(QStringLiteral("a"), this));
    range->addWidget(dataFinal_);
    range->addStretch();
    layout->addLayout(range);

    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("lbProgresso"));
    layout->addWidget(progress_);

    auto *generate = new QPushButton(QStringLiteral("&Gerar"), this);
    generate->setObjectName(QStringLiteral("btnGerar"));
    // With auto-default off, neither button becomes the default, so Enter in a date field presses
    // neither.
    generate->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel->setObjectName(QStringLiteral("btnCancelar"));
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(generate);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(generate, &QPushButton::clicked, this, [this] { Gerar(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
}

void TFmGeralXML::Gerar()
{
    // The export lets window events through to show its progress; a "Gerar" typed or clicked
    // meanwhile would start a second export into the same file.
    if (running_)
        return;
    running_ = true;
    // The guard clears running_ on every return below, including the early ones.
    const auto finished = qScopeGuard([this] { running_ = false; });
    // Digits that make no date would select nothing, and an empty file would be reported written.
    for (TDBDateEdit *field : {dataInicial_, dataFinal_}) {
        if (field->hasUnreadableDate()) {
            MsgAlert(QStringLiteral("Data inválida"), kTitle);
            field->setFocus();
            return;
        }
    }
    FileChoice choice;
    choice.title = QStringLiteral("Informe o destino do arquivo");
    // The dialog starts where the user keeps files (the desktop, else the documents folder),
    // with a file name to keep or change.
    choice.folder = QDir(desktopFolder()).filePath(QStringLiteral("solicitacoes.xml"));
    choice.filters = {QStringLiteral("Arquivos XML (*.xml)"), QStringLiteral("Todos os arquivos (*)")};
    // An empty name means the choice was cancelled, and nothing is written.
    QString file = chooseTarget ? chooseTarget(choice) : desktopSaveDialog(choice);
    if (file.isEmpty())
        return;
    // Only a name with no suffix at all gains ".xml", e.g. "pedidos" becomes "pedidos.xml".
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".xml"); // a name typed without its extension
    bool ok = false;
    const QByteArray bytes = requestXml(
        c_, cmbLoja_->currentData().toString(), dataInicial_->date(), dataFinal_->date(),
        [this](int request, int requests, int item, int items) {
            progress_->setText(QStringLiteral("Solicitação: %1 de %2 -  Item: %3 de %4").arg(request).arg(requests).arg(item).arg(items));
            // Lets the label repaint during the export, which is why running_ guards against a
            // second start.
            QCoreApplication::processEvents();
        },
        &ok);
    QString error;
    // When the read fails, no file is written at all.
    if (!ok) {
        MsgStop(QStringLiteral("Não foi possível ler as solicitações do banco de dados. O arquivo não foi gerado; "
                               "tente novamente."),
                kTitle);
        return;
    }
    // saveWhole's own error text goes into the message, and the dialog stays open for another try.
    if (!saveWhole(file, bytes, &error)) {
        MsgStop(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(file) + QStringLiteral(": ")
                    + error + QStringLiteral(". Escolha outra pasta e tente novamente."),
                kTitle);
        return;
    }
    MsgInfo(QStringLiteral("Arquivo gerado com êxito. ") + QDir::toNativeSeparators(file), kTitle);
    // The written file is opened in its default program before the dialog closes with 1.
    OPENFILE(file);
    done(1);
}

} // namespace tivra
