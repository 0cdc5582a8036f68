/*
 * Asks the central server for its statistics and shows them in a read-only table with one column.
 * buscaEstatistica opens a session, sends command 999 with ESTATISTICA and splits the reply into
 * texts. The window calls it from its start-up step. When texts came back it fills the table
 * through mostra; otherwise it schedules its own closing.
 */
#include "exchange/t_fm_estatistica.h"

#include "base/diagnostics_log.h"
#include "base/dialogs.h"
#include "exchange/notices.h"
#include "comm/socket_proposta.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tivra {

EstatisticaServidor buscaEstatistica(MainForm &main)
{
    EstatisticaServidor answer;
    const std::unique_ptr<TSocketProposta> session = AbreConexao(main, showNotice);
    // When the session did not connect, or came back closed, the user is alerted and the answer
    // has conectou false and no texts.
    if (!session->lConectado || session->lClose) {
        MsgAlert(QStringLiteral("Não foi possível conectar ao VIRIVAverov "));
        return answer;
    }
    answer.conectou = true;
    // The reply is one text with NUL characters between its pieces. Two NULs in a row give an
    // empty piece, which mostra paints as a grey separator: A, NUL, NUL, B gives the texts A, an
    // empty text and B.
    if (session->Comando(QStringLiteral("999"), QStringLiteral("ESTATISTICA")))
        answer.textos = session->replyText().split(QChar(0));
    else
        debugLog(QStringLiteral("NÃO RECEBEU RESPOSTA DO SERVIDOR"));
    // The session is ended whether or not a reply came.
    session->End();
    return answer;
}

TFmEstatisticaVIRIVAverov::TFmEstatisticaVIRIVAverov(MainForm &main, QWidget *parent)
    : TForm(QStringLiteral("TFmEstatisticaVIRIVAverov"), parent), main_(main)
{
    setWindowTitle(QStringLiteral("Estatistica do TIVRA-Server"));
    lista_ = new QTableWidget(0, 1, this);
    lista_->setObjectName(QStringLiteral("oBrw"));
    lista_->setHorizontalHeaderLabels({QStringLiteral("Info")});
    lista_->setFont(QFont(QStringLiteral("Tahoma"), 10));
    lista_->horizontalHeader()->setStretchLastSection(true);
    lista_->verticalHeader()->hide();
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lista_);
    layout->addLayout(buttons);
    resize(520, 420);
    connect(ok, &QPushButton::clicked, this, [this] { done(1); });
}

void TFmEstatisticaVIRIVAverov::mostra(const QStringList &texts)
{
    // The row count is set to the number of texts before the rows are filled, so a second call
    // replaces the earlier items row by row.
    lista_->setRowCount(int(texts.size()));
    for (int row = 0; row < texts.size(); ++row) {
        auto *item = new QTableWidgetItem(texts.at(row));
        // Empty texts separate the groups of figures.
        item->setBackground(texts.at(row).isEmpty() ? QColor(128, 128, 128) : QColor(Qt::white));
        lista_->setItem(row, 0, item);
    }
}

void TFmEstatisticaVIRIVAverov::OnStarting()
{
    const EstatisticaServidor answer = buscaEstatistica(main_);
    // No texts means either no connection (already alerted) or no reply; in both cases the window
    // closes itself.
    if (answer.textos) {
        mostra(*answer.textos);
        return;
    }
    // The start-up step must end before the window may close.
    QTimer::singleShot(0, this, [this] { forceClose(); });
}

} // namespace tivra
