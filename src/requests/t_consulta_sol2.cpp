/*
 * A standalone request follow-up on a QTableWidget, with store, start date, status, origin and
 * brand filters and buttons to send, re-send, delete, view and print. OnStarting first fetches the
 * store's requests from the central through a TConsultaDadosOnLine window that calls
 * BuscaSolicitacoes. If the fetch does not succeed, the form closes; otherwise Filtra reads the
 * local requests with the follow-up's own list query and rebuilds the table. UpdateState enables
 * the buttons from the selected row, read through selecionada, and from the status choice, after
 * each selection change and refill.
 */
#include "requests/t_consulta_sol2.h"

#include "base/application.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "comm/central/purchase_requests.h"
#include "comm/socket_proposta.h"
#include "data/data_source.h"
#include "dialogs/run_modal.h"
#include "exchange/online_refresh_window.h"
#include "exchange/send_window.h"
#include "data/db/database.h"
#include "data/db/stored_date.h"
#include "data/sql_helpers.h"
#include "domain/agenda_codes.h"
#include "exchange/online_refresh_window.h"
#include "exchange/send_window.h"
#include "requests/follow_up.h"
#include "requests/request_sql.h"
#include "requests/request_actions.h"
#include "requests/t_visualiza_sol.h"
#include "requests/t_visualiza_sol2.h"
#include "base/picture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tivra {

namespace {

// Title of every question and alert shown here.
const QString kTitle = QStringLiteral("BQS");

// The grid's columns.
enum Column { Codigo, Data, Total, NItems, Analisados, Observacoes, DataImport, Hora, Usuario, Origem, Status };

// A missing or invalid stored date gives an empty cell.
QString dateText(const QVariant &stored)
{
    const QDate date = storedDate(stored);
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QPushButton *button(const QString &name, const QString &caption, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    return b;
}

} // namespace

TConsultaSol2::TConsultaSol2(MainForm &main, QWidget *parent) : TForm(QStringLiteral("TConsultaSol2"), parent), main_(main)
{
    setWindowTitle(QStringLiteral("Consulta das Solicitações de Compra"));
    setWindowState(Qt::WindowMaximized);

    loja_ = new QComboBox(this);
    loja_->setObjectName(QStringLiteral("cmbLoja"));
    auto *lojaLabel = new QLabel(QStringLiteral("Associado"), this);
    lojaLabel->setObjectName(QStringLiteral("lbLojas"));
    dataInicial_ = new QDateEdit(this);
    dataInicial_->setObjectName(QStringLiteral("DataInicial"));
    dataInicial_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dataInicial_->setCalendarPopup(true);
    const TApplication *app = currentApplication();
    // The start date is 1 Jan 2010 when IsXailerRunning is set, otherwise 360 days before today.
    dataInicial_->setDate(app && app->IsXailerRunning ? QDate(2010, 1, 1) : clock::today().addDays(-360));
    situacao_ = new QComboBox(this);
    situacao_->setObjectName(QStringLiteral("cmbStatus"));
    situacao_->addItems({QStringLiteral("Todas"), QStringLiteral("Implantadas"), QStringLiteral("Enviadas"),
                         QStringLiteral("Não enviadas")});
    origem_ = new QComboBox(this);
    origem_->setObjectName(QStringLiteral("cmbOrigem"));
    origem_->addItem(QStringLiteral("Todas"));
    for (const auto &origin : requestOriginFilter())
        origem_->addItem(origin.second);
    marca_ = new QComboBox(this);
    marca_->setObjectName(QStringLiteral("cmbMarca"));

    NaoFiltra = true;
    // Without a data source both lists stay empty.
    if (TBQSADSDataSource *ds = MDATASOURCE()) {
        for (const QVariantList &r : requests_sql::rows(ds->connection(), QStringLiteral("SELECT codigo, fantasia FROM lojas")))
            loja_->addItem(r.value(1).toString().trimmed(), r.value(0).toString().trimmed());
        marca_->addItem(QStringLiteral("Todas"), QString());
        for (const QVariantList &r :
             requests_sql::rows(ds->connection(), QStringLiteral("SELECT CODIGO, DESCRI FROM Marcas ORDER BY sr_recno")))
            marca_->addItem(r.value(1).toString().trimmed(), r.value(0).toString().trimmed());
    }
    NaoFiltra = false;
    // With a single store the choice is fixed, so its combo and label are hidden.
    const bool oneStore = loja_->count() == 1;
    loja_->setVisible(!oneStore);
    lojaLabel->setVisible(!oneStore);

    auto *filters = new QHBoxLayout;
    filters->addWidget(lojaLabel);
    filters->addWidget(loja_);
    for (const auto &[caption, control] : {std::pair<const char *, QWidget *>{"Data Inicial", dataInicial_},
                                           {"Situação", situacao_},
                                           {"Origem", origem_},
                                           {"Marca", marca_}}) {
        filters->addWidget(new QLabel(QString::fromUtf8(caption), this));
        filters->addWidget(control);
    }
    filters->addStretch();

    // Eleven columns, one for each value of Column.
    mSolicitacao_ = new QTableWidget(0, 11, this);
    mSolicitacao_->setObjectName(QStringLiteral("oBrwSolicitacao"));
    mSolicitacao_->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Data"), QStringLiteral("Total"),
                                              QStringLiteral("Núm Items"), QStringLiteral("Analisados"),
                                              QStringLiteral("Observações"), QStringLiteral("Data Import"),
                                              QStringLiteral("Hora"), QStringLiteral("Usuário"), QStringLiteral("Origem"),
                                              QStringLiteral("Status")});
    mSolicitacao_->setSelectionBehavior(QAbstractItemView::SelectRows);
    mSolicitacao_->setSelectionMode(QAbstractItemView::SingleSelection);
    mSolicitacao_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mSolicitacao_->verticalHeader()->hide();
    mSolicitacao_->setStyleSheet(QStringLiteral("QTableWidget { selection-background-color: blue; }"));
    // Lets Return and Enter on the table open the selected request.
    mSolicitacao_->installEventFilter(this);

    enviar_ = button(QStringLiteral("btnEnviar"), QStringLiteral("Enviar"),
                     QStringLiteral("Envia as solicitações de compra que ainda não foram enviadas...."), this);
    excluir_ = button(QStringLiteral("btnExcluir"), QStringLiteral("Excluir"),
                      QStringLiteral("Excluir a solicitação de compra (somente as que ainda não foram enviadas)"), this);
    visualiza_ = button(QStringLiteral("btnVisualiza"), QStringLiteral("Visualiza\nSolicitação"), QString(), this);
    imprimir_ = button(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), QString(), this);
    notaFiscal_ = button(QStringLiteral("btnNotaFiscal"), QStringLiteral("Visualiza Nota Fiscal"), QString(), this);
    notaFiscal_->setEnabled(false);
    auto *retornar = button(QStringLiteral("btnRetornar"), QStringLiteral("Retornar"),
                            QStringLiteral("Retorna ao menu principal do TIVRA"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {enviar_, excluir_, visualiza_, imprimir_, notaFiscal_})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(retornar);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(mSolicitacao_, 1);
    layout->addLayout(buttons);

    // Only these three combos refilter. The store and start date are read when BuscaSolicitacoes
    // or Filtra next runs.
    for (QComboBox *combo : {situacao_, origem_, marca_})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (!NaoFiltra)
                Filtra();
        });
    // Each selection change re-checks which buttons apply.
    connect(mSolicitacao_, &QTableWidget::itemSelectionChanged, this, [this] { UpdateState(); });
    connect(mSolicitacao_, &QTableWidget::cellDoubleClicked, this, [this] { visualiza(); });
    connect(enviar_, &QPushButton::clicked, this, &TConsultaSol2::enviar);
    connect(excluir_, &QPushButton::clicked, this, &TConsultaSol2::excluir);
    connect(visualiza_, &QPushButton::clicked, this, &TConsultaSol2::visualiza);
    connect(imprimir_, &QPushButton::clicked, this, &TConsultaSol2::imprimir);
    connect(retornar, &QPushButton::clicked, this, [this] { done(1); });
    // With the table still empty, only Retornar stays usable.
    UpdateState();
}

bool TConsultaSol2::BuscaSolicitacoes(TConsultaDadosOnLine &refresh)
{
    // No session means nothing was fetched.
    TSocketProposta *session = refresh.Sock();
    if (!session)
        return false;
    // Asks the central for the chosen store's requests from the start date through today; the
    // result's ok() is the answer.
    return central::PurchaseRequests(*session)
        .run(loja_->currentData().toString(), dataInicial_->date(), clock::today())
        .ok();
}

void TConsultaSol2::OnStarting()
{
    TConsultaDadosOnLine refresh(main_, this);
    refresh.Opcao = QStringLiteral("CONSULTASOLICITACOES");
    bool arrived = false;
    // arrived stays false unless this callback runs and the fetch succeeds.
    refresh.BuscaSolicitacoes = [this, &arrived](TConsultaDadosOnLine &window) { arrived = BuscaSolicitacoes(window); };
    refresh.Executa();
    if (!arrived) {
        // The start-up step must end before the window may close.
        QTimer::singleShot(0, this, [this] { forceClose(); });
        return;
    }
    Filtra();
}

void TConsultaSol2::Filtra()
{
    if (NaoFiltra)
        return;
    // Under "Enviadas" the send button re-sends the selected request instead.
    const bool resend = situacao_->currentIndex() == ChoiceSent;
    enviar_->setText(resend ? QStringLiteral("Re-Enviar") : QStringLiteral("Enviar"));
    enviar_->setToolTip(resend ? QStringLiteral("Enviar novamente a solicitação selecionada")
                               : QStringLiteral("Enviar a solicitação selecionada"));
    TBQSADSDataSource *ds = MDATASOURCE();
    // Without a data source the table keeps its previous rows.
    if (!ds)
        return;
    // The follow-up's own query: the same choices select the same requests.
    FollowUpFilter filter;
    // The store goes only when one is selected, and the brand only when it is not "Todas" at index
    // 0.
    if (loja_->currentIndex() >= 0)
        filter.store = loja_->currentData().toString();
    filter.statusChoice = situacao_->currentIndex();
    filter.originChoice = origem_->currentIndex();
    if (marca_->currentIndex() > 0)
        filter.brand = marca_->currentData().toString();
    const FollowUpQuery q = requestListQuery(ds->connection(), filter);
    rows_ = requests_sql::rows(ds->connection(), q.sql, q.params);

    // Every cell of each row is replaced by setItem below.
    mSolicitacao_->setRowCount(int(rows_.size()));
    QFont dateFont(QStringLiteral("MS Sans Serif"), 10);
    QFont bold = mSolicitacao_->font();
    bold.setBold(true);
    for (int row = 0; row < rows_.size(); ++row) {
        const QVariantList &r = rows_.at(row);
        const int status = r.value(RqStatus).toInt();
        const QColor text = requestStatusColour(status);
        const bool situation = r.value(RqSituacao).toInt() > 0;
        const QStringList cells = {r.value(RqCcdtiv).toString().trimmed(),
                                   dateText(r.value(RqData)),
                                   transform(r.value(RqTotal).toDouble(), QStringLiteral("@E 9,999,999.99")),
                                   QString::number(r.value(RqNitems).toInt()),
                                   QString::number(r.value(RqNitemsa).toInt()),
                                   r.value(RqObserv).toString(),
                                   dateText(r.value(RqDtimport)),
                                   r.value(RqHorimpor).toString().trimmed(),
                                   r.value(RqUserimpo).toString().trimmed(),
                                   QString::number(r.value(RqOrigem).toInt()),
                                   QString::number(status)};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            // The date column is always gray in a fixed 10-point font; the other columns take the
            // status colour, and the total is bold and right-aligned.
            item->setForeground(column == Data ? QColor(Qt::gray) : text);
            if (column == Data)
                item->setFont(dateFont);
            if (column == Total) {
                item->setFont(bold);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            // A request with a situation above 0 gets a red background on every cell.
            if (situation)
                item->setBackground(QColor(Qt::red));
            mSolicitacao_->setItem(row, column, item);
        }
    }
    // Selecting the first row fires itemSelectionChanged; the call below also covers an empty
    // list.
    if (!rows_.isEmpty())
        mSolicitacao_->selectRow(0);
    UpdateState();
}

TConsultaSol2::Selecao TConsultaSol2::selecionada() const
{
    const int row = mSolicitacao_->currentRow();
    // An out-of-range current row, or one that is current but no longer selected, gives an empty
    // Selecao with no code.
    if (row < 0 || row >= rows_.size() || mSolicitacao_->selectedItems().isEmpty())
        return {};
    const QVariantList &r = rows_.at(row);
    return {r.value(RqCodigo).toString().trimmed(), r.value(RqCcdtiv).toString().trimmed(), r.value(RqStatus).toInt()};
}

void TConsultaSol2::UpdateState()
{
    const Selecao selected = selecionada();
    const bool any = !selected.codigo.isEmpty();
    const int choice = situacao_->currentIndex();
    // Enabled for a re-send when "Enviadas" is chosen and the selected request is sent, or for a
    // send when "Não enviadas" is chosen and any request is listed.
    enviar_->setEnabled((choice == ChoiceSent && selected.status == RequestSent)
                        || (choice == ChoiceNotSent && !rows_.isEmpty()));
    // Only an unsent request can be deleted.
    excluir_->setEnabled(any && selected.status == RequestNotSent);
    visualiza_->setEnabled(any);
    imprimir_->setEnabled(any);
}

void TConsultaSol2::enviar()
{
    Selecao selected = selecionada();
    // Re-send path: confirm, mark the request unsent, then fall through to the normal send.
    if (situacao_->currentIndex() == ChoiceSent && !selected.codigo.isEmpty()) {
        if (!MsgNoYes(QStringLiteral("Deseja enviar novamente a solicitação de compra selecionada?"), kTitle))
            return;
        // Only a sent request goes back to unsent; one changed meanwhile is left as it is.
        if (!markForResend(MDATASOURCE()->connection(), selected.codigo)) {
            Filtra();
            return;
        }
        selected.status = RequestNotSent;
        // Switching to "Não enviadas" refilters through the combo's signal, so the request just
        // marked shows among the unsent ones.
        situacao_->setCurrentIndex(ChoiceNotSent);
    }
    // Under "Todas" or "Implantadas", or with a selection that is not unsent, nothing is sent.
    if (selected.status != RequestNotSent)
        return;
    sendRequests(&main_, this); // a failed send tells why itself, once
    // Refreshes the list so that sent requests leave the unsent list.
    Filtra();
}

void TConsultaSol2::excluir()
{
    const Selecao selected = selecionada();
    // Only a selected unsent request may be deleted, and only after the question below is
    // confirmed.
    if (selected.codigo.isEmpty() || selected.status != RequestNotSent)
        return;
    if (!MsgNoYes(QStringLiteral("A solicitação ainda não foi enviada, você deseja exclui-la?"), kTitle))
        return;
    // Items and request go together, only while the request is unsent and its order file is not
    // waiting for the central's answer.
    if (const QString message = deleteOutcomeMessage(deleteUnsentRequest(MDATASOURCE()->connection(), selected.codigo));
        !message.isEmpty())
        MsgAlert(message, kTitle);
    Filtra();
}

void TConsultaSol2::visualiza()
{
    const Selecao selected = selecionada();
    if (selected.codigo.isEmpty())
        return;
    // Opens the selected request's view modally, keyed by its ccdtiv and code.
    TVisualizaSOL2 view(main_, selected.ccdtiv, selected.codigo, this);
    runModal(view);
}

void TConsultaSol2::imprimir()
{
    const Selecao selected = selecionada();
    TBQSADSDataSource *ds = MDATASOURCE();
    if (selected.codigo.isEmpty() || !ds)
        return;
    // Prints the selected request's sheet by its code.
    printRequestSheet(ds->connection(), selected.codigo, this);
}

bool TConsultaSol2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mSolicitacao_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter open the view and are consumed; other keys reach the table as usual.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            visualiza();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

} // namespace tivra
