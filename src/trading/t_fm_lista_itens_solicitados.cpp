/*
 * A two-page dialog that lists what one store requested over a period and prints it. The filter
 * page takes a period, a store, a status, a delivery place and a negotiation type. Continua asks
 * the proposals server for that store's requested items, keeps them in rows_, narrows them to
 * proposals with proposalsPassing and fills the grid on the second page. Imprime gathers the lines
 * of the selected proposals, in the grid's order, into an in-memory table and runs the report with
 * the filter choices as public values. OnStarting must run first: it borrows the given session, or
 * opens one held in own_ that the destructor ends, and loads the negotiation types.
 */
#include "trading/t_fm_lista_itens_solicitados.h"

#include "base/clock.h"
#include "base/dialogs.h"
#include "base/notice.h"
#include "base/picture.h"
#include "comm/central/request_list.h"
#include "comm/socket_proposta.h"
#include "data/db/database.h"
#include "data/mem_data_set.h"
#include "reports/t_bqs_fast_report.h"
#include "ui/controls/t_db_date_edit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <QSet>

#include <algorithm>
#include <iterator>

namespace tivra {

namespace {

// Text of the status column: 2 shows "Fechada", 3 shows "Cancelada", and any other value gives an
// empty cell.
QString statusText(int status)
{
    return status == 2 ? QStringLiteral("Fechada") : status == 3 ? QStringLiteral("Cancelada") : QString();
}

} // namespace

TFmListaItensSolicitados::TFmListaItensSolicitados(MainForm &main, db::Connection &connection, QWidget *parent,
                                                   TSocketProposta *session)
    : TForm(QStringLiteral("TFmListaItensSolicitados"), parent), main_(main), session_(session)
{
    setWindowTitle(QStringLiteral("Listar solicitações do período"));
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));

    // Page "FILTRO".
    auto *filter = new QWidget(pages_);
    auto *form = new QFormLayout;
    from_ = new TDBDateEdit(filter);
    from_->setObjectName(QStringLiteral("DataInicial"));
    to_ = new TDBDateEdit(filter);
    to_->setObjectName(QStringLiteral("DataFinal"));
    // Both dates start on today's date, so pressing Continua at once covers a single day.
    const QDate today = clock::now().date();
    from_->setDate(today);
    to_->setDate(today);
    auto *period = new QHBoxLayout;
    period->addWidget(from_);
    period->addWidget(new QLabel(QStringLiteral("a"), filter));
    period->addWidget(to_);
    form->addRow(QStringLiteral("Período"), period);
    store_ = new QComboBox(filter);
    store_->setObjectName(QStringLiteral("Loja"));
    {
        // The inner scope ends the statement before the rest of the window is built.
        db::Statement st(connection,
                         QStringLiteral("SELECT CODIGO, RAZAO, FANTASIA, CNPJ FROM lojas ORDER BY sr_recno"));
        // If the statement fails, the combo stays empty, and Continua then returns without asking
        // the server.
        while (st.ok() && st.step() == db::Statement::Step::Row) {
            const QString code = st.value(0).toString().trimmed();
            QString name = st.value(1).toString().trimmed();
            // Falls back to the FANTASIA column when RAZAO is blank.
            if (name.isEmpty())
                name = st.value(2).toString().trimmed();
            QString shown = code;
            // Only the shown code loses its leading zeros: "007" shows as "7", while the item data
            // keeps "007" for the server request.
            while (shown.startsWith(u'0'))
                shown.remove(0, 1);
            // Each entry reads shown code, name and the CNPJ formatted by the picture mask. The
            // raw code is stored as the item data that Continua sends.
            store_->addItem(shown + QStringLiteral(" -  ") + name + QStringLiteral("  (")
                                + transform(st.value(3).toString(), QStringLiteral("@R 99.999.999/9999-99")) + u')',
                            code);
        }
    }
    form->addRow(QStringLiteral("Loja"), store_);
    status_ = new QComboBox(filter);
    status_->setObjectName(QStringLiteral("Status"));
    // The status combo's index goes to proposalsPassing as it stands, so the order of these four
    // entries matters to that filter.
    status_->addItems({QStringLiteral("Todos os Status"), QStringLiteral("Pendente - Aberta"),
                       QStringLiteral("Concluída  (  Fechada  )"), QStringLiteral("Canceladas")});
    form->addRow(QStringLiteral("Status da Proposta"), status_);
    delivery_ = new QComboBox(filter);
    delivery_->setObjectName(QStringLiteral("Entrega"));
    // The delivery index (0, 1 or 2) is likewise passed to the filter as it stands.
    delivery_->addItems({QStringLiteral("Ambos"), QStringLiteral("Rede"), QStringLiteral("Loja")});
    form->addRow(QStringLiteral("Local de Entrega"), delivery_);
    type_ = new QComboBox(filter);
    type_->setObjectName(QStringLiteral("Tipo"));
    // An empty code means no type filter. The server's types added later carry their codigo as
    // data.
    type_->addItem(QStringLiteral("Todos"), QString());
    form->addRow(QStringLiteral("Tipo de Negociação"), type_);
    auto *goOn = new QPushButton(QStringLiteral("Continua >>"), filter);
    goOn->setObjectName(QStringLiteral("Continua"));
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), filter);
    cancel->setObjectName(QStringLiteral("Cancelar"));
    auto *filterButtons = new QHBoxLayout;
    filterButtons->addStretch();
    filterButtons->addWidget(goOn);
    filterButtons->addWidget(cancel);
    auto *filterLayout = new QVBoxLayout(filter);
    filterLayout->addWidget(new QLabel(QStringLiteral("FILTRO"), filter));
    filterLayout->addLayout(form);
    filterLayout->addStretch();
    filterLayout->addLayout(filterButtons);
    pages_->addWidget(filter);

    // Page "Selecione a Proposta".
    auto *choose = new QWidget(pages_);
    // Three read-only columns. Rows match listed_ by index, and Imprime relies on this when it
    // maps selected rows back to proposal ids.
    grid_ = new QTableWidget(0, 3, choose);
    grid_->setObjectName(QStringLiteral("Propostas"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Fornecedor"), QStringLiteral("Data"), QStringLiteral("Status")});
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // MultiSelection makes a click toggle a row without clearing the others, so any set of
    // proposals can be chosen for printing.
    grid_->setSelectionMode(QAbstractItemView::MultiSelection);
    auto *print = new QPushButton(QStringLiteral("Imprime"), choose);
    print->setObjectName(QStringLiteral("Imprime"));
    auto *back = new QPushButton(QStringLiteral("<<"), choose);
    back->setObjectName(QStringLiteral("Voltar"));
    auto *chooseButtons = new QHBoxLayout;
    chooseButtons->addStretch();
    chooseButtons->addWidget(print);
    chooseButtons->addWidget(back);
    auto *chooseLayout = new QVBoxLayout(choose);
    chooseLayout->addWidget(new QLabel(QStringLiteral("Selecione a Proposta"), choose));
    chooseLayout->addWidget(grid_, 1);
    chooseLayout->addLayout(chooseButtons);
    pages_->addWidget(choose);

    (new QVBoxLayout(this))->addWidget(pages_);
    // No button becomes the dialog's default, so Enter in an editor does not press one by itself.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    connect(goOn, &QPushButton::clicked, this, &TFmListaItensSolicitados::Continua);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(print, &QPushButton::clicked, this, &TFmListaItensSolicitados::Imprime);
    // Going back keeps rows_ and listed_; the next Continua replaces them.
    connect(back, &QPushButton::clicked, this, [this] {
        pages_->setCurrentIndex(PageFilter);
        from_->setFocus();
    });
    resize(640, 420);
}

// Ends only a session this window opened itself; a borrowed session stays with its caller.
TFmListaItensSolicitados::~TFmListaItensSolicitados()
{
    if (own_)
        own_->End();
}

void TFmListaItensSolicitados::OnStarting()
{
    // With no session given, the window opens its own. On failure it ends that session, alerts,
    // and rejects through a queued call so the rejection lands after start-up has returned.
    if (!session_) {
        own_ = AbreConexao(main_, showNotice);
        if (!own_->lConectado || !own_->ValidaUsuario()) {
            own_->End();
            MsgAlert(QStringLiteral("Não foi possível conectar ao servidor de propostas"));
            QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
            return;
        }
        // session_ then points into own_, which stays alive until the window is destroyed.
        session_ = own_.get();
    }
    central::Proposals types(*session_);
    if (types.run(QStringLiteral("133")).ok())
        types_ = types.aTipoCotacao;
    for (const auto &t : std::as_const(types_))
        type_->addItem(t.nome, t.codigo);
    from_->setFocus();
}

int TFmListaItensSolicitados::page() const { return pages_->currentIndex(); }

void TFmListaItensSolicitados::Continua()
{
    // The checks run in order: start date, end date, then their order. Each failure alerts and
    // leaves the filter page unchanged.
    const QDate from = from_->date(), to = to_->date();
    if (!from.isValid() || from_->hasUnreadableDate()) {
        MsgAlert(QStringLiteral("Data Inicial deve ser informada"));
        return;
    }
    if (!to.isValid() || to_->hasUnreadableDate()) {
        MsgAlert(QStringLiteral("Data Final deve ser informada"));
        return;
    }
    if (to < from) {
        MsgAlert(QStringLiteral("Data Final de ser maior que a inicial"));
        return;
    }
    // With no session or no store there is nothing to ask for, and this returns without a message.
    if (!session_ || store_->count() == 0)
        return;
    central::RequestList list(*session_);
    // The flag is cleared before the run so that, afterwards, it tells only about this request.
    session_->lTempoExcedido = false;
    // A reply that did not come whole lists nothing. The session told of a time-out; a connection
    // the server closed midway is told here.
    if (!list.run(store_->currentData().toString(), from, to).ok()) {
        if (!session_->lTempoExcedido)
            MsgAlert(QStringLiteral("A lista de itens solicitados da loja ") + store_->currentData().toString()
                     + QStringLiteral(" não chegou inteira do servidor de propostas: a conexão foi encerrada. Tente "
                                      "de novo."));
        return;
    }
    // rows_ is replaced only after a complete reply; after a failed request the earlier rows
    // remain.
    rows_.clear();
    for (const QStringList &record : list.records)
        rows_.append(requestedItemFromRecord(record));
    if (rows_.isEmpty()) {
        MsgAlert(QStringLiteral("Nenhum item foi solicitado no período especificado."));
        return;
    }
    // The filter receives the two combo indexes and the type code exactly as selected.
    listed_ = proposalsPassing(rows_, {status_->currentIndex(), delivery_->currentIndex(),
                                       type_->currentData().toString()});
    if (listed_.isEmpty()) {
        MsgAlert(QStringLiteral("Nenhuma proposta atende o filtro especificado."));
        return;
    }
    // The old selection is dropped so that only this listing's rows end up selected below.
    grid_->clearSelection();
    grid_->setRowCount(int(listed_.size()));
    for (int r = 0; r < listed_.size(); ++r) {
        const ListedProposal &p = listed_.at(r);
        grid_->setItem(r, 0, new QTableWidgetItem(p.fornecedor));
        grid_->setItem(r, 1, new QTableWidgetItem(p.dataCadastro.toString(QStringLiteral("dd/MM/yyyy"))));
        grid_->setItem(r, 2, new QTableWidgetItem(statusText(p.status)));
    }
    // Every listed proposal starts selected, so Imprime prints all of them unless the user
    // deselects some. NoUpdate moves the current cell without touching that selection.
    grid_->selectAll();
    grid_->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
    pages_->setCurrentIndex(PageProposals);
    grid_->setFocus();
}

bool TFmListaItensSolicitados::Imprime()
{
    // Selected rows map to listed_ by row index, and the bound check skips any row past its end.
    // The set drops duplicates.
    QSet<qint64> chosen;
    for (const QModelIndex &index : grid_->selectionModel()->selectedRows())
        if (index.row() < listed_.size())
            chosen.insert(listed_.at(index.row()).id);
    if (chosen.isEmpty()) {
        MsgAlert(QStringLiteral("Você deve selecionar pelo menos 1 registro."));
        return false;
    }
    // Each proposal's lines together, the proposals in the list's order.
    QList<RequestedItem> printed;
    // Walking listed_, rather than the selection, keeps the list's order whatever order the rows
    // were clicked in. copy_if keeps each proposal's lines in rows_ order. Example: with A, B, C
    // listed and C then A selected, A's lines print before C's.
    for (const ListedProposal &p : std::as_const(listed_))
        if (chosen.contains(p.id))
            std::copy_if(rows_.cbegin(), rows_.cend(), std::back_inserter(printed),
                         [&](const RequestedItem &r) { return r.idProposta == p.id; });
    TMemDataSet dados;
    // If the table cannot be filled, no report is made and false is returned.
    if (!fillRequestedTable(dados, printed))
        return false;
    // Without a report object nothing is printed and false is returned.
    TBqsFastReport *report = FastReport();
    if (!report)
        return false;
    report->cFileName = QStringLiteral("ListaSolProposta.fr3");
    // dados lives in this frame and Run finishes before the return, so the query's pointer to it
    // stays valid for the whole run.
    addRequestedCalcFields(*report->AddQuery(QStringLiteral("Dados"), &dados), types_);
    // The filter choices reach the report under "Geral" as the texts shown in the combos, not as
    // their indexes.
    const QString geral = QStringLiteral("Geral");
    report->AddPublic(geral, QStringLiteral("DataInicial"), Value(from_->date()));
    report->AddPublic(geral, QStringLiteral("DataFinal"), Value(to_->date()));
    report->AddPublic(geral, QStringLiteral("Loja"), Value(store_->currentText()));
    report->AddPublic(geral, QStringLiteral("Status"), Value(status_->currentText()));
    report->AddPublic(geral, QStringLiteral("Entrega"), Value(delivery_->currentText()));
    report->AddPublic(geral, QStringLiteral("cotacao"), Value(type_->currentText()));
    return report->Run();
}

} // namespace tivra
