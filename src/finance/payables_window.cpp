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
#include "base/picture.h"
#include "ui/controls/t_db_date_edit.h"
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

const QString kSum = QStringLiteral("@E 9,999,999.99");
const QString kAmountZ = QStringLiteral("@EZ 999,999,999.99");

QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString count(int n)
{
    return QStringLiteral("%1").arg(n, 5);
}

QString cents(qint64 c)
{
    return transform(double(c) / 100, kSum);
}

} // namespace

double typedAmount(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

PayablesWindow::PayablesWindow(const QString &className, PayableList list, TBQSADSDataSource &ds, QWidget *parent)
    : TForm(className, parent), list_(list), ds_(ds)
{
    setWindowTitle(list == PayableList::Open ? QStringLiteral("Contas a Pagar") : QStringLiteral("Contas Pagas"));
    buildControls();
    AutoSave = true;
    AddGrid(QStringLiteral("oBrw"));
    fillStores(cbLoja_, lbLoja_, ds_.connection());
    connect(cbLoja_, &QComboBox::currentIndexChanged, this, [this] { Filtra(); });
    Filtra();
}

void PayablesWindow::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    if (list_ != PayableList::Open)
        layout->addWidget(label("lbFaixa",
                                list_ == PayableList::PaidByDue ? QStringLiteral("Consulta por Data de Vencimento")
                                                                : QStringLiteral("Consulta pela data de Pagamento"),
                                this));
    auto *top = new QHBoxLayout;
    btVisualiza_ = button("btVisualiza", QStringLiteral("Visualiza"), this);
    btImprimir_ = button("btImprimir", QStringLiteral("Imprimir"), this);
    btFiltrar_ = button("btFiltrar", QStringLiteral("Filtrar"), this);
    btFiltrar_->setToolTip(QStringLiteral("Filtra "));
    cbLoja_ = new QComboBox(this);
    cbLoja_->setObjectName(QStringLiteral("cmbLoja"));
    lbLoja_ = label("lbLoja", QStringLiteral("Associado"), this);
    auto *btRetorna = button("btRetorna", QStringLiteral("&Retorna"), this);
    for (QWidget *w : {static_cast<QWidget *>(btVisualiza_), static_cast<QWidget *>(btImprimir_),
                       static_cast<QWidget *>(btFiltrar_), static_cast<QWidget *>(lbLoja_)})
        top->addWidget(w);
    top->addWidget(cbLoja_, 1);
    top->addWidget(btRetorna);
    layout->addLayout(top);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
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
    grid_->installEventFilter(this);
    listLayout->addWidget(grid_);
    pages_->addWidget(listPage);

    auto *filterPage = new QWidget(pages_);
    auto *f = new QGridLayout(filterPage);
    auto *heading = new QLabel(QStringLiteral(" Filtrar"), filterPage);
    heading->setStyleSheet(QStringLiteral("background: red; color: yellow; font-weight: bold"));
    f->addWidget(heading, 0, 0, 1, 4);
    edInicio_ = new TDBDateEdit(filterPage);
    edInicio_->setObjectName(QStringLiteral("edInicio"));
    edFim_ = new TDBDateEdit(filterPage);
    edFim_->setObjectName(QStringLiteral("edFim"));
    f->addWidget(new QLabel(list_ == PayableList::PaidByPayment ? QStringLiteral("Pagas de")
                                                                : QStringLiteral("Vencidas entre"),
                            filterPage),
                 1, 0);
    f->addWidget(edInicio_, 1, 1);
    f->addWidget(new QLabel(QStringLiteral("a"), filterPage), 1, 2);
    f->addWidget(edFim_, 1, 3);
    edMin_ = new QLineEdit(QStringLiteral("0,00"), filterPage);
    edMin_->setObjectName(QStringLiteral("edMin"));
    edMax_ = new QLineEdit(QStringLiteral("0,00"), filterPage);
    edMax_->setObjectName(QStringLiteral("edMax"));
    f->addWidget(new QLabel(QStringLiteral("Valor:"), filterPage), 2, 0);
    f->addWidget(new QLabel(QStringLiteral("Min:"), filterPage), 3, 0);
    f->addWidget(edMin_, 3, 1);
    f->addWidget(new QLabel(QStringLiteral("Máx:"), filterPage), 3, 2);
    f->addWidget(edMax_, 3, 3);
    edTexto_ = new QLineEdit(filterPage);
    edTexto_->setObjectName(QStringLiteral("edTexto"));
    if (list_ != PayableList::PaidByPayment) {
        f->addWidget(new QLabel(QStringLiteral("Contendo o texto:"), filterPage), 4, 0);
        f->addWidget(edTexto_, 4, 1, 1, 3);
    } else {
        edTexto_->hide();
    }
    btAplica_ = button("btAplica", QStringLiteral("FILTRAR"), filterPage);
    btAplica_->setToolTip(QStringLiteral("Clique aqui para ativar o filtro"));
    auto *btCancela = button("btCancela", QStringLiteral("Cancela"), filterPage);
    btLimpa_ = button("btLimpa", QStringLiteral("Limpa o Filltro"), filterPage);
    f->addWidget(btAplica_, 5, 0);
    f->addWidget(btCancela, 5, 1);
    f->addWidget(btLimpa_, 5, 2);
    pages_->addWidget(filterPage);
    layout->addWidget(pages_, 1);

    auto *bottom = new QHBoxLayout;
    details_ = new QGroupBox(list_ == PayableList::PaidByDue
                                 ? QStringLiteral(" Informações referentes à baixa do docto selecionado acima")
                             : list_ == PayableList::PaidByPayment ? QStringLiteral(" Informações referentes ao docto pago")
                                                                   : QString(),
                             this);
    auto *d = new QGridLayout(details_);
    const auto value = [this](const char *name, QWidget *parent) {
        QLabel *l = label(name, QString(), parent);
        labels_.insert(QString::fromLatin1(name), l);
        return l;
    };
    d->addWidget(new QLabel(QStringLiteral("Vencimento"), details_), 0, 0);
    d->addWidget(value("lbVencimento", details_), 0, 1);
    d->addWidget(new QLabel(QStringLiteral("R$"), details_), 0, 2);
    d->addWidget(value("lbValor", details_), 0, 3);
    d->addWidget(value("lbDocum", details_), 1, 0, 1, 2);
    d->addWidget(value("lbDescr", details_), 1, 2, 1, 2);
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
    bottom->addWidget(details_, 2);

    billBox_ = new QGroupBox(QStringLiteral("Boleto Bancário"), this);
    auto *b = new QGridLayout(billBox_);
    b->addWidget(value("lbBoleto", billBox_), 0, 0, 1, 2);
    int row = 1;
    for (const auto &[caption, name] : {std::pair{"Núm:", "lbBolNum"}, std::pair{"Vencto:", "lbBolVencto"},
                                        std::pair{"R$:", "lbBolValor"}}) {
        QLabel *c = label(QByteArray(QByteArray(name) + "Cap").constData(), QString::fromUtf8(caption), billBox_);
        labels_.insert(QString::fromLatin1(name) + QStringLiteral("Cap"), c);
        b->addWidget(c, row, 0);
        b->addWidget(value(name, billBox_), row, 1);
        ++row;
    }
    bottom->addWidget(billBox_, 1);

    summary_ = new QGroupBox(list_ == PayableList::Open ? QStringLiteral("Resumo") : QStringLiteral("Resumo (Pagas)"), this);
    auto *s = new QGridLayout(summary_);
    const bool open = list_ == PayableList::Open;
    int srow = 0;
    for (const auto &[caption, name] :
         {std::pair{open ? "Vencidas" : "Anteriores", "Vencidas"}, std::pair{"Hoje", "Hoje"},
          std::pair{open ? "A vencer" : "Futuras", "Futuras"}, std::pair{"Total", "Total"}}) {
        s->addWidget(new QLabel(QString::fromUtf8(caption), summary_), srow, 0);
        s->addWidget(value(QByteArray(QByteArray("lbQt") + name).constData(), summary_), srow, 1);
        s->addWidget(value(QByteArray(QByteArray("lbVl") + name).constData(), summary_), srow, 2);
        ++srow;
    }
    bottom->addWidget(summary_, 1);
    layout->addLayout(bottom);
    auto *stamp = new QHBoxLayout;
    stamp->addStretch();
    stamp->addWidget(new QLabel(QStringLiteral("Informações geradas em"), this));
    lbExtrato_ = label("lbExtrato", QString(), this);
    stamp->addWidget(lbExtrato_);
    layout->addLayout(stamp);

    connect(btFiltrar_, &QPushButton::clicked, this, [this] { showFilterPage(); });
    connect(btAplica_, &QPushButton::clicked, this, [this] { applyFilter(); });
    connect(btCancela, &QPushButton::clicked, this, [this] { showListPage(); });
    connect(btLimpa_, &QPushButton::clicked, this, [this] { clearFilter(); });
    connect(btVisualiza_, &QPushButton::clicked, this, [this] { openAccount(); });
    connect(btImprimir_, &QPushButton::clicked, this, [this] { print(); });
    connect(btRetorna, &QPushButton::clicked, this, [this] { done(1); });
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { openAccount(); });
    connect(rows_, &BoundDataSet::currentRowChanged, this, [this] { rowMoved(); });
    for (QLineEdit *e : {edMin_, edMax_, edTexto_})
        connect(e, &QLineEdit::textChanged, this, [this] { updateFilterButtons(); });
    for (TDBDateEdit *e : {edInicio_, edFim_})
        connect(e, &QLineEdit::textChanged, this, [this] { updateFilterButtons(); });
    updateFilterButtons();
}

void PayablesWindow::OnStarting()
{
    grid_->setFocus();
}

PayableFilter PayablesWindow::filter() const
{
    PayableFilter f;
    f.start = edInicio_->date();
    f.end = edFim_->date();
    f.minimum = typedAmount(edMin_->text());
    f.maximum = typedAmount(edMax_->text());
    f.text = list_ == PayableList::PaidByPayment ? QString() : edTexto_->text();
    return f;
}

void PayablesWindow::updateFilterButtons()
{
    const PayableFilter f = filter();
    btAplica_->setEnabled(f.anySet(list_ != PayableList::PaidByPayment));
    btLimpa_->setVisible(f.anySet(list_ != PayableList::PaidByPayment));
}

void PayablesWindow::Filtra()
{
    if (NaoFiltra)
        return;
    db::Connection &c = ds_.connection();
    const QString store = cbLoja_->currentData().toString();
    const QList<QVariantList> stamp =
        finance_sql::rows(c, QStringLiteral("SELECT exdata, exhora FROM lojas WHERE codigo = ?1"), {store});
    lbExtrato_->setText(stamp.isEmpty() ? QString()
                                        : dateText(storedDate(stamp.first().at(0))) + QLatin1Char(' ')
                                              + stamp.first().at(1).toString());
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
    if (list_ == PayableList::PaidByPayment) {
        found = finance_sql::rows(c,
                                  QStringLiteral("SELECT ddtmov, nvalor, nacres, ndecre, nvalor + nacres - ndecre, "
                                                 "cdconta FROM bolsa") + clause
                                      + QStringLiteral(" ORDER BY ddtmov DESC, sr_recno"),
                                  where.params);
        for (QVariantList &r : found) {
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
    labels_.value(QStringLiteral("lbQtVencidas"))->setText(count(summary.overdue));
    labels_.value(QStringLiteral("lbVlVencidas"))->setText(cents(summary.overdueCents));
    labels_.value(QStringLiteral("lbQtHoje"))->setText(count(summary.today));
    labels_.value(QStringLiteral("lbVlHoje"))->setText(cents(summary.todayCents));
    labels_.value(QStringLiteral("lbQtFuturas"))->setText(count(summary.future));
    labels_.value(QStringLiteral("lbVlFuturas"))->setText(cents(summary.futureCents));
    labels_.value(QStringLiteral("lbQtTotal"))->setText(count(summary.total()));
    labels_.value(QStringLiteral("lbVlTotal"))->setText(cents(summary.totalCents()));
    rows_->setRows(found);
    rows_->setCurrentRow(found.isEmpty() ? -1 : 0);
    rowMoved();
}

void PayablesWindow::rowMoved()
{
    const int row = rows_->currentRow();
    const bool valid = row >= 0 && row < rows_->rowCount();
    showAccount(!valid ? QString() : rows_->value(row, list_ == PayableList::PaidByPayment ? 5 : 4).toString());
}

void PayablesWindow::showAccount(const QString &code)
{
    account_.clear();
    db::Connection &c = ds_.connection();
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

void PayablesWindow::showFilterPage()
{
    pages_->setCurrentIndex(1);
    btFiltrar_->hide();
    details_->hide();
    summary_->hide();
    billBox_->hide();
    btVisualiza_->setEnabled(false);
    btImprimir_->setEnabled(false);
    updateFilterButtons();
    edInicio_->setFocus();
}

void PayablesWindow::showListPage()
{
    pages_->setCurrentIndex(0);
    btFiltrar_->show();
    details_->show();
    summary_->show();
    billBox_->show();
    btVisualiza_->setEnabled(true);
    btImprimir_->setEnabled(true);
    grid_->setFocus();
}

void PayablesWindow::applyFilter()
{
    if (!datesReadable({edInicio_, edFim_}))
        return;
    PayableFilter f = filter();
    const QString problem = f.complete();
    // The defaults show in the boxes, as the filter will use them.
    if (f.end.isValid())
        edFim_->setDate(f.end);
    if (f.maximum > 0)
        edMax_->setText(transform(f.maximum, QStringLiteral("@E 999999999.99")).trimmed());
    if (!problem.isEmpty()) {
        MsgAlert(problem, CNOMEUSU());
        return;
    }
    Filtra();
    showListPage();
}

void PayablesWindow::clearFilter()
{
    edInicio_->setDate(QDate());
    edFim_->setDate(QDate());
    edMin_->setText(QStringLiteral("0,00"));
    edMax_->setText(QStringLiteral("0,00"));
    edTexto_->clear();
    Filtra();
    showListPage();
}

void PayablesWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && pages_->currentIndex() == 1) {
        showListPage();
        return;
    }
    TForm::keyPressEvent(event);
}

bool PayablesWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress && list_ != PayableList::Open) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openAccount();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void PayablesWindow::openAccount()
{
    if (!account_.isEmpty())
        openFinanceWindow(QStringLiteral("TEditaFatura"), this, account_);
}

void PayablesWindow::print()
{
    openFinanceWindow(list_ == PayableList::Open ? QStringLiteral("TImprimeAPAG") : QStringLiteral("TImprimePagas"), this,
                      cbLoja_->currentData().toString());
}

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
