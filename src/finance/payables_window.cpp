/*
 * Windows listing payable accounts in three variants, chosen by PayableList: open accounts, paid
 * by due date, and payments by payment date. findRows queries with the filter's bound condition,
 * fills the grid and the summary, then calls rowMoved. rowMoved and showAccount load the selected
 * account's details, its payments (PaidByDue only) and its bank bill into labels looked up by name
 * in labels_. showAccount leaves the account code in account_, and openAccount opens that code.
 * Grid column indexes must match the SELECT column positions in findRows.
 */
#include "finance/payables_window.h"

#include "base/clock.h"
#include "base/dialogs.h"
#include "base/text_cleaning.h"
#include "data/data_source.h"
#include "data/db/stored_date.h"
#include "finance/bill_link.h"
#include "finance/finance_grid.h"
#include "finance/finance_sql.h"
#include "finance/finance_windows.h"
#include "finance/list_frame.h"
#include "base/picture.h"
#include "ui/grid/array_data_set.h"
#include "ui/grid/t_db_browse.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tivra {

using namespace finance_ui;

namespace {

const QString kAmountZ = QStringLiteral("@EZ 999,999,999.99");

// An invalid date shows as blank rather than as Qt's empty date text.
QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

PayablesWindow::PayablesWindow(const QString &className, PayableList list, TBQSADSDataSource &ds, QWidget *parent)
    : ListWindow(className, ds, parent), list_(list)
{
    setWindowTitle(list == PayableList::Open ? QStringLiteral("Contas a Pagar") : QStringLiteral("Contas Pagas"));
    buildControls();
    start();
}

// Only the first text of each pair changes with the list; the second stays the same for all three
// lists.
QList<SummaryLine> PayablesWindow::summaryLines() const
{
    const bool open = list_ == PayableList::Open;
    return {{open ? "Vencidas" : "Anteriores", "Vencidas"}, {"Hoje", "Hoje"},
            {open ? "A vencer" : "Futuras", "Futuras"}, {"Total", "Total"}};
}

// rows_ and grid_ are made by buildListPage, and summary_, details_ and billBox_ are made here,
// all before the connections and setList below use them.
void PayablesWindow::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    if (list_ != PayableList::Open)
        layout->addWidget(label("lbFaixa",
                                list_ == PayableList::PaidByDue ? QStringLiteral("Consulta por Data de Vencimento")
                                                                : QStringLiteral("Consulta pela data de Pagamento"),
                                this));
    addBar(layout);
    bar_.filtrar->setToolTip(QStringLiteral("Filtra "));
    QWidget *listPage = buildListPage();
    FilterPage *filterPage = buildFilterPage();
    addPages(layout, listPage, filterPage, edTexto_);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(buildDetails(), 2);
    bottom->addWidget(buildBillBox(), 1);
    summary_ = summaryBox(list_ == PayableList::Open ? QStringLiteral("Resumo") : QStringLiteral("Resumo (Pagas)"),
                          summaryLines(), labels_, this);
    bottom->addWidget(summary_, 1);
    layout->addLayout(bottom);
    auto *stamp = new QHBoxLayout;
    addStamp(stamp);
    layout->addLayout(stamp);

    connect(bar_.visualiza, &QPushButton::clicked, this, [this] { openAccount(); });
    connect(bar_.imprimir, &QPushButton::clicked, this, [this] { print(); });
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { openAccount(); });
    // Every move of the current row refreshes the detail labels, payments grid and bill box.
    connect(rows_, &BoundDataSet::currentRowChanged, this, [this] { rowMoved(); });
    filterPage_->setList(pages_, grid_, {bar_.filtrar, details_, summary_, billBox_}, {bar_.visualiza, bar_.imprimir});
    // Sets the initial state of the filter buttons from the still-empty filter.
    updateFilterButtons();
}

// The grid shows only the first columns of each row. The account code beyond them (index 5 for
// payments, 4 otherwise) stays in the row for rowMoved.
QWidget *PayablesWindow::buildListPage()
{
    auto *listPage = new QWidget(pages_);
    auto *listLayout = new QVBoxLayout(listPage);
    rows_ = new ArrayDataSet(this);
    QList<TBrwColumn> columns;
    if (list_ == PayableList::PaidByPayment) {
        listLayout->addWidget(new QLabel(QStringLiteral(" Pagamentos Efetuados"), listPage));
        columns = {column(QStringLiteral("Data do Pagto"), 0), column(QStringLiteral("R$"), 1, kAmountZ),
                   column(QStringLiteral("Acréscimo"), 2, kAmountZ), column(QStringLiteral("Desconto"), 3, kAmountZ),
                   column(QStringLiteral("Total Pago"), 4, kAmountZ)};
        columns[0].alignment = Qt::AlignCenter;
    } else {
        columns = {column(QStringLiteral("Vencto"), 0, {}, true), column(QStringLiteral("Valor"), 1,
                                                                          QStringLiteral("@E 999,999.99")),
                   column(QStringLiteral("Docto"), 2), column(QStringLiteral("Referente"), 3)};
    }
    grid_ = grid("oBrw", rows_, columns, this);
    // Lets eventFilter catch Enter on the grid.
    grid_->installEventFilter(this);
    listLayout->addWidget(grid_);
    return listPage;
}

FilterPage *PayablesWindow::buildFilterPage()
{
    const bool byPayment = list_ == PayableList::PaidByPayment;
    auto *page = new FilterPage(byPayment ? QStringLiteral("Pagas de") : QStringLiteral("Vencidas entre"),
                                 byPayment ? QList<FilterPage::TextBox>()
                                           : QList<FilterPage::TextBox>{{"edTexto", QStringLiteral("Contendo o texto:")}},
                                 pages_);
    page->heading()->setStyleSheet(QStringLiteral("background: red; color: yellow; font-weight: bold"));
    // The hidden box keeps edTexto_ non-null for addPages; filter() never reads it for payments.
    if (byPayment) {
        // Payments have no text to look for: the box stays, out of sight.
        edTexto_ = new QLineEdit(page);
        edTexto_->setObjectName(QStringLiteral("edTexto"));
        edTexto_->hide();
    } else {
        edTexto_ = page->textEdit(0);
    }
    return page;
}

QWidget *PayablesWindow::buildDetails()
{
    details_ = new QGroupBox(list_ == PayableList::PaidByDue
                                 ? QStringLiteral(" Informações referentes à baixa do docto selecionado acima")
                             : list_ == PayableList::PaidByPayment ? QStringLiteral(" Informações referentes ao docto pago")
                                                                   : QString(),
                             this);
    auto *d = new QGridLayout(details_);
    d->addWidget(new QLabel(QStringLiteral("Vencimento"), details_), 0, 0);
    d->addWidget(valueLabel("lbVencimento", details_), 0, 1);
    d->addWidget(new QLabel(QStringLiteral("R$"), details_), 0, 2);
    d->addWidget(valueLabel("lbValor", details_), 0, 3);
    d->addWidget(valueLabel("lbDocum", details_), 1, 0, 1, 2);
    d->addWidget(valueLabel("lbDescr", details_), 1, 2, 1, 2);
    // payments_ is made only here, and showAccount tests it before filling it.
    if (list_ == PayableList::PaidByDue) {
        payments_ = new ArrayDataSet(this);
        d->addWidget(grid("oBrwBolsa", payments_,
                          {column(QStringLiteral("Data Pagto"), 0),
                           column(QStringLiteral("Valor"), 1, QStringLiteral("@E 999,999,999.99")),
                           column(QStringLiteral("Multa+Juros"), 2, kAmountZ),
                           column(QStringLiteral("Desconto"), 3, kAmountZ)},
                          details_),
                     2, 0, 1, 4);
    }
    return details_;
}

QWidget *PayablesWindow::buildBillBox()
{
    billBox_ = new QGroupBox(QStringLiteral("Boleto Bancário"), this);
    auto *b = new QGridLayout(billBox_);
    b->addWidget(valueLabel("lbBoleto", billBox_), 0, 0, 1, 2);
    int row = 1;
    // Each caption label is registered under its value label's name plus "Cap", so showAccount can
    // hide a caption together with its value.
    for (const auto &[caption, name] : {std::pair{"Núm:", "lbBolNum"}, std::pair{"Vencto:", "lbBolVencto"},
                                        std::pair{"R$:", "lbBolValor"}}) {
        QLabel *c = label(QByteArray(QByteArray(name) + "Cap").constData(), QString::fromUtf8(caption), billBox_);
        labels_.insert(QString::fromLatin1(name) + QStringLiteral("Cap"), c);
        b->addWidget(c, row, 0);
        b->addWidget(valueLabel(name, billBox_), row, 1);
        ++row;
    }
    return billBox_;
}

// Registers the label under its object name; showAccount and the bill code look labels up by these
// names.
QLabel *PayablesWindow::valueLabel(const char *name, QWidget *parent)
{
    QLabel *l = label(name, QString(), parent);
    labels_.insert(QString::fromLatin1(name), l);
    return l;
}

void PayablesWindow::OnStarting()
{
    grid_->setFocus();
}

PayableFilter PayablesWindow::filter() const
{
    PayableFilter f;
    f.start = filterPage_->start();
    f.end = filterPage_->end();
    f.minimum = filterPage_->minimum();
    f.maximum = filterPage_->maximum();
    f.text = list_ == PayableList::PaidByPayment ? QString() : edTexto_->text();
    return f;
}

bool PayablesWindow::filterAccepted()
{
    return filterPage_->accepts(filter());
}

// Both buttons follow the same test, and text counts for every list except payments.
void PayablesWindow::updateFilterButtons()
{
    const bool set = filter().anySet(list_ != PayableList::PaidByPayment);
    filterPage_->setButtons(set, set);
}

void PayablesWindow::findRows(db::Connection &c, const QString &store)
{
    // An empty filter is reset, so the query returns every row for the list's status and the
    // store. complete's alert text is not read here.
    PayableFilter f = filter();
    if (!f.anySet(list_ != PayableList::PaidByPayment))
        f = PayableFilter();
    else
        f.complete();
    const BoundCondition where = payableCondition(list_, store, f);
    const QString clause = where.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.where;
    QList<QVariantList> found;
    PayableSummary summary;
    const QDate today = clock::today();
    // For payments, column 4 computes the total paid (value plus additions minus discounts). The
    // summary counts that total by payment date; the other lists count nvalor by due date.
    if (list_ == PayableList::PaidByPayment) {
        found = finance_sql::rows(c,
                                  QStringLiteral("SELECT ddtmov, nvalor, nacres, ndecre, nvalor + nacres - ndecre, "
                                                 "cdconta FROM bolsa") + clause
                                      + QStringLiteral(" ORDER BY ddtmov DESC, sr_recno"),
                                  where.params);
        for (QVariantList &r : found) {
            // Dates are converted before the summary reads them, because PayableSummary needs a
            // QDate and counts an invalid one as overdue.
            r[0] = storedDate(r.at(0));
            summary.add(r.at(0).toDate(), r.at(4).toDouble(), today);
        }
    } else {
        found = finance_sql::rows(c,
                                  QStringLiteral("SELECT ddtdoc, nvalor, cdocum, cdescr, ccodig FROM finarec") + clause
                                      + QStringLiteral(" ORDER BY ddtdoc DESC, sr_recno"),
                                  where.params);
        for (QVariantList &r : found) {
            r[0] = storedDate(r.at(0));
            summary.add(r.at(0).toDate(), r.at(1).toDouble(), today);
        }
    }
    showRows(rows_, found, summaryLines(), summary);
    // Refreshes the details for whatever row is current after the reload, or clears them when
    // there is none.
    rowMoved();
}

void PayablesWindow::rowMoved()
{
    const int row = rows_->currentRow();
    const bool valid = row >= 0 && row < rows_->rowCount();
    // For payments the code is bolsa's cdconta; otherwise it is finarec's ccodig. Either one is
    // looked up against ccodig in showAccount.
    showAccount(!valid ? QString() : rows_->value(row, list_ == PayableList::PaidByPayment ? 5 : 4).toString());
}

void PayablesWindow::showAccount(const QString &code)
{
    // Cleared first so that openAccount does nothing when the code is empty or not found in
    // finarec.
    account_.clear();
    db::Connection &c = ds_.connection();
    // Takes the lowest sr_recno when several rows share the code.
    const QList<QVariantList> found =
        code.isEmpty() ? QList<QVariantList>()
                       : finance_sql::rows(c,
                                           QStringLiteral("SELECT ddtdoc, nvalor, cdocum, cdescr, ccodig FROM finarec "
                                                          "WHERE ccodig = ?1 ORDER BY sr_recno LIMIT 1"),
                                           {code});
    const bool known = !found.isEmpty();
    if (known)
        account_ = found.first().at(4).toString();
    labels_.value(QStringLiteral("lbVencimento"))->setText(known ? dateText(storedDate(found.first().at(0))) : QString());
    labels_.value(QStringLiteral("lbValor"))
        ->setText(known ? transform(found.first().at(1).toDouble(), QStringLiteral("@E 999,999,999.99")) : QString());
    labels_.value(QStringLiteral("lbDocum"))->setText(known ? found.first().at(2).toString() : QString());
    labels_.value(QStringLiteral("lbDescr"))->setText(known ? found.first().at(3).toString() : QString());
    if (payments_) {
        QList<QVariantList> paid =
            known ? finance_sql::rows(c,
                                      QStringLiteral("SELECT ddtmov, nvalor, nacres, ndecre FROM bolsa WHERE cdconta = ?1 "
                                                     "ORDER BY sr_recno"),
                                      {account_})
                  : QList<QVariantList>();
        for (QVariantList &r : paid)
            r[0] = storedDate(r.at(0));
        payments_->setRows(paid);
    }
    // The bill title is always shown. The number, due date and amount are written in any case but
    // stay visible only when the bill state is Found.
    const BillLink bill = billOfAccount(c, account_);
    labels_.value(QStringLiteral("lbBoleto"))->setText(bill.title());
    const bool shown = bill.state == BillLink::State::Found;
    for (const char *name : {"lbBolNum", "lbBolVencto", "lbBolValor"}) {
        labels_.value(QString::fromLatin1(name))->setVisible(shown);
        labels_.value(QString::fromLatin1(name) + QStringLiteral("Cap"))->setVisible(shown);
    }
    labels_.value(QStringLiteral("lbBolNum"))->setText(TIRAZEROESQ(bill.number));
    labels_.value(QStringLiteral("lbBolVencto"))->setText(dateText(bill.due));
    labels_.value(QStringLiteral("lbBolValor"))->setText(transform(bill.amount, QStringLiteral("@E 999,999,999.99")));
}

bool PayablesWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Enter opens the account only on the two paid lists; on the open list the key goes on to
    // ListWindow.
    if (watched == grid_ && event->type() == QEvent::KeyPress && list_ != PayableList::Open) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openAccount();
            return true;
        }
    }
    return ListWindow::eventFilter(watched, event);
}

void PayablesWindow::openAccount()
{
    if (!account_.isEmpty())
        openFinanceWindow(QStringLiteral("TEditaFatura"), this, account_);
}

// Both paid lists print the same report. The store combo's current data passes as the argument.
void PayablesWindow::print()
{
    openFinanceWindow(list_ == PayableList::Open ? QStringLiteral("TImprimeAPAG") : QStringLiteral("TImprimePagas"), this,
                      bar_.store->currentData().toString());
}

// The three window classes differ only in the class name given to ListWindow and the list variant.
TContasPagar::TContasPagar(TBQSADSDataSource &ds, QWidget *parent)
    : PayablesWindow(QStringLiteral("TContasPagar"), PayableList::Open, ds, parent)
{
}

TContaspagas::TContaspagas(TBQSADSDataSource &ds, QWidget *parent)
    : PayablesWindow(QStringLiteral("TContaspagas"), PayableList::PaidByDue, ds, parent)
{
}

TContasPagas1::TContasPagas1(TBQSADSDataSource &ds, QWidget *parent)
    : PayablesWindow(QStringLiteral("TContasPagas1"), PayableList::PaidByPayment, ds, parent)
{
}

} // namespace tivra
