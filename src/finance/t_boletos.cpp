/*
 * Runs the bank-bill window: a grid of bills with a filter page and a summary, the accounts the
 * current bill groups, and those accounts' payments. findRows loads the bills for the store and
 * the filter. billMoved reloads the related accounts and then calls accountMoved, which reloads
 * the payments, so a change of selection flows down all three grids. Zoom, VisualizaNota and
 * BuscaBoleto act on the current rows. TFmMostraCancelados lists the status 2 bills whose revisar
 * flag is still set and clears that flag for one bill or for all of them.
 */
#include "finance/t_boletos.h"

#include "base/clock.h"
#include "base/dialogs.h"
#include "base/text_cleaning.h"
#include "data/data_source.h"
#include "data/db/stored_date.h"
#include "finance/bill_fetch.h"
#include "finance/finance_grid.h"
#include "finance/finance_sql.h"
#include "finance/finance_windows.h"
#include "finance/list_frame.h"
#include "base/picture.h"
#include "ui/grid/array_data_set.h"
#include "ui/grid/t_db_browse.h"
#include "domain/payment_status.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tivra {

using namespace finance_ui;

namespace {

// Picture for every money column in these windows: bills, related accounts, payments and the
// cancelled list.
const QString kAmount = QStringLiteral("@E 999,999,999.99");

// Positions in each bills_ row, in the order findRows builds it. bCodigo and bStatusNumber have no
// grid column: the first feeds currentBill, and the second keeps the raw status for the red rows
// and the cancelled checks.
enum BillField { bCodigo, bVencto, bNosso, bValor, bImpresso, bSituacao, bStatus, bBanco, bStatusNumber };

} // namespace

TBoletos::TBoletos(TBQSADSDataSource &ds, QWidget *parent) : ListWindow(QStringLiteral("TBoletos"), ds, parent)
{
    setWindowTitle(QStringLiteral("Consulta"));
    buildControls();
    start();
}

// Built on the first call and shared by every window; the returned reference stays valid because
// the static lives until the program ends.
const QList<SummaryLine> &TBoletos::summaryLines()
{
    static const QList<SummaryLine> lines{{"Vencidos", "Vencidos"}, {"Hoje", "Hoje"}, {"Futuras", "Futuras"},
                                          {"Total", "Total"}};
    return lines;
}

void TBoletos::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Boletos Bancários"), this));
    addBar(layout);
    bar_.visualiza->setToolTip(QStringLiteral("Visualiza a conta relacionada"));
    bar_.filtrar->setToolTip(QStringLiteral("Filtra"));
    bar_.store->setToolTip(QStringLiteral("Filtrar Associado"));
    QWidget *listPage = buildListPage();
    FilterPage *filterPage = buildFilterPage();
    // "Limpa o Filltro" empties the number; the invoice text stays.
    addPages(layout, listPage, filterPage, texto);

    // summary_ must exist before setList below, which hands it to the filter page together with
    // bar_.filtrar.
    summary_ = summaryBox(QStringLiteral("Resumo (Boletos)"), summaryLines(), labels_, this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(summary_);
    addStamp(bottom);
    layout->addLayout(bottom);

    connect(bar_.visualiza, &QPushButton::clicked, this, [this] { Zoom(); });
    connect(bar_.imprimir, &QPushButton::clicked, this, [this] { popupPrint(); });
    // bills_ and accounts_ are created in buildListPage, so these connections come after it.
    // Moving in the bills reloads the accounts, and moving in the accounts reloads the payments.
    connect(bills_, &BoundDataSet::currentRowChanged, this, [this] { billMoved(); });
    connect(accounts_, &BoundDataSet::currentRowChanged, this, [this] { accountMoved(); });
    filterPage_->setList(pages_, grid_, {bar_.filtrar, summary_}, {bar_.visualiza, bar_.imprimir});
    updateFilterButtons();
}

QWidget *TBoletos::buildListPage()
{
    auto *listPage = new QWidget(pages_);
    auto *l = new QVBoxLayout(listPage);
    l->addWidget(new QLabel(QStringLiteral("Boletos"), listPage));
    bills_ = new ArrayDataSet(this);
    QList<TBrwColumn> columns{column(QStringLiteral("Vencimento"), bVencto, {}, true),
                              column(QStringLiteral("Nosso Número"), bNosso),
                              column(QStringLiteral("R$"), bValor, kAmount, true),
                              column(QStringLiteral("Impresso"), bImpresso),
                              column(QStringLiteral("Situação"), bSituacao),
                              column(QStringLiteral("Status"), bStatus),
                              column(QStringLiteral("Banco"), bBanco)};
    // Column 1 sorts on the stored a.cnosso, not on the number text that findRows passes through
    // TIRAZEROESQ.
    columns[1].cSortEval = QStringLiteral("a.cnosso");
    columns[6].alignment = Qt::AlignCenter;
    // Every column paints its cell red for a row whose status number is 2, the value printMenu and
    // BuscaBoleto treat as cancelled; other rows get an invalid QColor.
    for (TBrwColumn &c : columns)
        c.OnClrPane = [this](int row) {
            return bills_->value(row, bStatusNumber).toInt() == 2 ? QColor(Qt::red) : QColor();
        };
    grid_ = grid("oBrw", bills_, columns, listPage);
    l->addWidget(grid_, 2);
    auto *related = new QHBoxLayout;
    related->addWidget(new QLabel(QStringLiteral(" Contas Relacionadas"), listPage), 1);
    auto *btZoom = button("btZoom", QStringLiteral("Zoom"), listPage);
    auto *btNota = button("btVisualizaNota", QStringLiteral("Visualiza Nota Fiscal"), listPage);
    related->addWidget(btZoom);
    related->addWidget(btNota);
    l->addLayout(related);
    l->addLayout(buildAccounts(listPage), 1);
    connect(btZoom, &QPushButton::clicked, this, [this] { Zoom(); });
    connect(btNota, &QPushButton::clicked, this, [this] { VisualizaNota(); });
    return listPage;
}

// The accounts grid shows fields 0 to 4 of the rows billMoved loads. Fields 5 (the account code)
// and 6 (the movement code) stay hidden and are read by currentAccount and VisualizaNota.
QLayout *TBoletos::buildAccounts(QWidget *listPage)
{
    auto *below = new QHBoxLayout;
    accounts_ = new ArrayDataSet(this);
    below->addWidget(grid("oBrwContas", accounts_,
                          {column(QStringLiteral("Data Doc"), 0), column(QStringLiteral("Documento"), 1),
                           column(QStringLiteral("R$"), 2, kAmount), column(QStringLiteral("Situação"), 3),
                           column(QStringLiteral("Historico"), 4)},
                          listPage),
                     2);
    auto *paidBox = new QGroupBox(QStringLiteral("Informações  pagamento do título"), listPage);
    auto *p = new QVBoxLayout(paidBox);
    payments_ = new ArrayDataSet(this);
    auto *paidGrid = grid("oBrwBolsa", payments_,
                          {column(QStringLiteral("Pago em"), 0), column(QStringLiteral("R$"), 1, kAmount)}, paidBox);
    p->addWidget(paidGrid);
    below->addWidget(paidBox, 1);
    return below;
}

FilterPage *TBoletos::buildFilterPage()
{
    auto *page = new FilterPage(QStringLiteral("Vencimento de"),
                                {{"edNosso", QStringLiteral("Nosso Número")}, {"edNota", QStringLiteral("Nota Fiscal")}},
                                pages_);
    // Text edit 0 is the number filter that OnStarting fills; text edit 1 is the invoice filter.
    texto = page->textEdit(0);
    edNota_ = page->textEdit(1);
    return page;
}

void TBoletos::OnStarting()
{
    // Opened from an account view: that bill's number is the number filter.
    // Its bills are those of the account's own store, not of the first one in the list.
    const QString number = property("codigo").toString();
    // NaoFiltra is held while the store and the number change, so Filtra runs once with both in
    // place. If the parent has no tbLoja, or that store is not in the combo, findData gives -1 and
    // the current store stays.
    if (!number.isEmpty()) {
        const QString store = parentWidget() ? parentWidget()->property("tbLoja").toString() : QString();
        const int index = bar_.store->findData(store);
        NaoFiltra = true;
        if (index >= 0)
            bar_.store->setCurrentIndex(index);
        texto->setText(number);
        NaoFiltra = false;
        Filtra();
    }
    grid_->setFocus();
}

BillFilter TBoletos::filter() const
{
    return {filterPage_->start(), filterPage_->end(), filterPage_->minimum(), filterPage_->maximum(), texto->text(),
            edNota_->text()};
}

bool TBoletos::filterAccepted()
{
    return filterPage_->accepts(filter());
}

void TBoletos::updateFilterButtons()
{
    const BillFilter f = filter();
    // The second flag is true only for a start date, a minimum above zero or a number. An end
    // date, a maximum or an invoice text on its own leaves it false, though anySet still counts
    // them.
    filterPage_->setButtons(f.anySet(), f.start.isValid() || f.minimum > 0 || !f.number.isEmpty());
}

void TBoletos::findRows(db::Connection &c, const QString &store)
{
    const BoundCondition query = billQuery(store, filter());
    const QStringList statuses = GETASTATUSBOLETO();
    QList<QVariantList> rows;
    PayableSummary summary;
    const QDate today = clock::today();
    // Reads the nine query columns by position and rebuilds each row in BillField order. The
    // printed flag becomes a check mark, the situation comes from two columns, and the due date
    // and amount are also added to the summary against today.
    for (const QVariantList &r : finance_sql::rows(c, query.where, query.params)) {
        // A status outside GETASTATUSBOLETO's list gets an empty text, e.g. status 4 with three
        // entries; the number itself is still kept in bStatusNumber.
        const int status = r.at(7).toInt();
        const QDate due = storedDate(r.at(1));
        rows << QVariantList{r.at(0),
                             due,
                             TIRAZEROESQ(r.at(2).toString()),
                             r.at(3).toDouble(),
                             r.at(4).toInt() != 0 ? QStringLiteral("\u2713") : QString(),
                             paymentSituation(r.at(5), r.at(6)),
                             status >= 0 && status < statuses.size() ? statuses.at(status) : QString(),
                             r.at(8),
                             status};
        summary.add(due, r.at(3).toDouble(), today);
    }
    showRows(bills_, rows, summaryLines(), summary);
    billMoved();
}

QString TBoletos::currentBill() const
{
    const int row = bills_->currentRow();
    // Row -1 or a stale index gives an empty code, and billMoved turns that into an empty accounts
    // list.
    return row >= 0 && row < bills_->rowCount() ? bills_->value(row, bCodigo).toString() : QString();
}

void TBoletos::billMoved()
{
    // Loads the receivable accounts this bill groups, in tbnosso insertion order: tbnosso links
    // the bill code ccdagrup to each account ccdarec. The query runs even for an empty code, but
    // its rows are then dropped.
    QList<QVariantList> rows = finance_sql::rows(
        ds_.connection(),
        QStringLiteral("SELECT b.ddtdoc, trim(b.cdocum), b.nvalor, b.csitpg, b.cdescr, a.ccdarec, b.codmov, b.csitap "
                       "FROM tbnosso a JOIN finarec b ON b.ccodig = a.ccdarec WHERE a.ccdagrup = ?1 ORDER BY a.sr_recno"),
        {currentBill()});
    for (QVariantList &r : rows) {
        r[0] = storedDate(r.at(0));
        r[3] = paymentSituation(r.at(3), r.at(7));
    }
    accounts_->setRows(currentBill().isEmpty() ? QList<QVariantList>() : rows);
    // The first account becomes current, and accountMoved is called directly so that the payments
    // match it.
    accounts_->setCurrentRow(accounts_->rowCount() > 0 ? 0 : -1);
    accountMoved();
}

QString TBoletos::currentAccount() const
{
    const int row = accounts_->currentRow();
    return row >= 0 && row < accounts_->rowCount() ? accounts_->value(row, 5).toString() : QString();
}

void TBoletos::accountMoved()
{
    // Each payment's amount is the net of its row: nvalor plus nacres minus ndecre, e.g. 100 + 5 -
    // 2 gives 103.
    QList<QVariantList> rows = finance_sql::rows(
        ds_.connection(),
        QStringLiteral("SELECT ddtmov, nvalor + nacres - ndecre FROM bolsa WHERE cdconta = ?1 ORDER BY sr_recno"),
        {currentAccount()});
    for (QVariantList &r : rows)
        r[0] = storedDate(r.at(0));
    payments_->setRows(currentAccount().isEmpty() ? QList<QVariantList>() : rows);
}

void TBoletos::Zoom()
{
    const QString code = currentAccount();
    if (code.isEmpty())
        return;
    // An account code with no finarec row gives a message instead of opening TEditaFatura. Focus
    // returns to the bills grid either way.
    if (!finance_sql::value(ds_.connection(), QStringLiteral("SELECT 1 FROM finarec WHERE ccodig = ?1"), {code}).isValid())
        MsgInfo(QStringLiteral("Conta: ") + code + QStringLiteral(" não foi localizada"));
    else
        openFinanceWindow(QStringLiteral("TEditaFatura"), this, code);
    grid_->setFocus();
}

void TBoletos::VisualizaNota()
{
    const int row = accounts_->currentRow();
    if (row < 0 || row >= accounts_->rowCount())
        return;
    // Dropping the first character gives the invoice code, e.g. X123 gives 123, the prefix
    // TConsultaNFSaida::loadAccounts adds. An invoice code with no nfsaida row opens nothing and
    // shows no message.
    const QString movement = accounts_->value(row, 6).toString().trimmed();
    if (movement.isEmpty()) {
        MsgAlert(QStringLiteral("Nota fiscal não gerada pelo TIV"));
    } else {
        const QString invoice = movement.mid(1);
        if (finance_sql::value(ds_.connection(), QStringLiteral("SELECT 1 FROM nfsaida WHERE codigo = ?1"), {invoice}).isValid())
            openFinanceWindow(QStringLiteral("TVisualizaNFS"), this, invoice);
    }
    grid_->setFocus();
}

void TBoletos::BuscaBoleto()
{
    const int row = bills_->currentRow();
    // Nothing is fetched without a current bill or for status 2; printMenu shows that case as a
    // disabled entry.
    if (row < 0 || row >= bills_->rowCount() || bills_->value(row, bStatusNumber).toInt() == 2)
        return;
    if (fetchBillDocument(this, ds_, bar_.store->currentData().toString(), currentBill()))
        bills_->ArrayDataSet::setValue(row, bImpresso, QStringLiteral("\u2713"));
}

void TBoletos::popupPrint()
{
    QMenu *menu = printMenu();
    // exec blocks until the menu closes, so deleteLater runs only after the chosen action has
    // finished.
    menu->exec(bar_.imprimir->mapToGlobal(QPoint(0, bar_.imprimir->height())));
    menu->deleteLater();
}

QMenu *TBoletos::printMenu()
{
    auto *menu = new QMenu(this);
    const int row = bills_->currentRow();
    // The cancelled state is read when the menu is built, for the bill that is current at that
    // moment.
    const bool cancelled = row >= 0 && row < bills_->rowCount() && bills_->value(row, bStatusNumber).toInt() == 2;
    if (cancelled)
        menu->addAction(QStringLiteral("Boleto cancelado"))->setEnabled(false);
    else
        menu->addAction(QStringLiteral("Boleto"), this, [this] { BuscaBoleto(); });
    menu->addAction(QStringLiteral("Relatório"), this,
                    [this] { openFinanceWindow(QStringLiteral("TImprimeBoletos"), this, bar_.store->currentData().toString()); });
    return menu;
}


TFmMostraCancelados::TFmMostraCancelados(TBQSADSDataSource &ds, QWidget *parent)
    : TForm(QStringLiteral("TFmMostraCancelados"), parent), ds_(ds)
{
    setWindowTitle(QStringLiteral("ATENÇÃO"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Os boletos abaixo relacionados foram cancelados recentemente"), this);
    heading->setStyleSheet(QStringLiteral("font-family: Tahoma; font-size: 12pt; font-weight: bold"));
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("- Revise seus controles para evitar pagamento de boleto cancelado"), this));
    auto *buttons = new QHBoxLayout;
    auto *one = button("btRevisado", QStringLiteral("Marcar como Revisado"), this);
    auto *all = button("btTodos", QStringLiteral("Marcar todos como Revisado"), this);
    buttons->addWidget(one);
    buttons->addWidget(all);
    layout->addLayout(buttons);
    rows_ = new ArrayDataSet(this);
    grid_ = grid("oBrw", rows_,
                 {column(QStringLiteral("Nosso Número"), 0), column(QStringLiteral("Vencimento"), 1),
                  column(QStringLiteral("R$"), 2, kAmount)},
                 this);
    layout->addWidget(grid_, 1);
    connect(one, &QPushButton::clicked, this, [this] { MarcaRevisado(); });
    connect(all, &QPushButton::clicked, this, [this] { MarcaTodos(); });
    reload();
}

void TFmMostraCancelados::reload()
{
    // Only bills with status 2 whose revisar flag is still set. Field 3, sr_recno, stays hidden
    // and identifies the row MarcaRevisado updates.
    QList<QVariantList> rows = finance_sql::rows(
        ds_.connection(),
        QStringLiteral("SELECT cnosso, vencto, nvalor, sr_recno FROM agrupnos WHERE status = 2 AND revisar ORDER BY sr_recno"));
    for (QVariantList &r : rows)
        r[1] = storedDate(r.at(1));
    rows_->setRows(rows);
    rows_->setCurrentRow(rows.isEmpty() ? -1 : 0);
}

void TFmMostraCancelados::MarcaRevisado()
{
    const int row = rows_->currentRow();
    if (row < 0 || row >= rows_->rowCount())
        return;
    // The bill stays listed while the window is open.
    finance_sql::run(ds_.connection(), QStringLiteral("UPDATE agrupnos SET revisar = 0 WHERE sr_recno = ?1"),
                     {rows_->value(row, 3)});
    grid_->viewport()->update();
}

void TFmMostraCancelados::MarcaTodos()
{
    if (!MsgNoYes(QStringLiteral("Certeza que irá marcar todos como revisados?")))
        return;
    // The UPDATE has no condition, so every agrupnos row loses its flag, not only the listed ones.
    // The list is then reloaded and the window closes with result 1.
    finance_sql::run(ds_.connection(), QStringLiteral("UPDATE agrupnos SET revisar = 0"));
    reload();
    done(1);
}

} // namespace tivra
