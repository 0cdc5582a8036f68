/*
 * Shows one account receivable looked up by its code: its due date, amount, document and
 * description from finarec, the payments recorded against it in bolsa, and the bank bill that
 * billOfAccount finds for it. The constructor lays out the labels and keeps them in labels_ by
 * object name, and load later fills them by those same names. load runs once, either from the
 * constructor when a code is given or from OnStarting. It leaves billNumber_ set for VerBoleto.
 */
#include "finance/t_edita_fatura.h"

#include "base/text_cleaning.h"
#include "data/data_source.h"
#include "data/db/stored_date.h"
#include "finance/bill_link.h"
#include "finance/finance_grid.h"
#include "finance/finance_sql.h"
#include "finance/finance_windows.h"
#include "base/picture.h"
#include "ui/grid/array_data_set.h"
#include "ui/grid/t_db_browse.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

using namespace finance_ui;

namespace {

// The picture is passed both to transform for the amount labels and to the three money columns of
// the payment grid, so every amount in the window uses one format.
const QString kAmount = QStringLiteral("@E 999,999.99");

} // namespace

TEditaFatura::TEditaFatura(TBQSADSDataSource &ds, const QString &code, QWidget *parent)
    : TForm(QStringLiteral("TEditaFatura"), parent), ds_(ds)
{
    setWindowTitle(QStringLiteral("Consulta da Fatura"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral(" Fatura"), this));
    auto *g = new QGridLayout;
    // Makes a value label and registers it in labels_ under its object name. load looks each label
    // up by that same name, so a name not registered here makes labels_.value return a null
    // pointer there. Bold labels also get 12-point text.
    const auto value = [this](const char *name, bool bold = false) {
        QLabel *l = label(name, QString(), this);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            f.setPointSize(12);
            l->setFont(f);
        }
        labels_.insert(QString::fromLatin1(name), l);
        return l;
    };
    g->addWidget(new QLabel(QStringLiteral("Vencto"), this), 0, 0);
    g->addWidget(value("lbVencto"), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("R$"), this), 0, 2);
    g->addWidget(value("lbValor"), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Referente"), this), 1, 0);
    g->addWidget(value("lbDocum", true), 1, 1);
    g->addWidget(value("lbDescr", true), 1, 2, 1, 2);
    layout->addLayout(g);
    layout->addWidget(new QLabel(QStringLiteral(" Informações Referentes à Baixa deste documento"), this));
    payments_ = new ArrayDataSet(this);
    // The columns read indexes 0 to 3 of each row, which are ddtmov, nvalor, nacres and ndecre in
    // the order load selects them. Stretch factor 1 gives this grid the spare height.
    layout->addWidget(grid("oBrwBolsa", payments_,
                           {column(QStringLiteral("Pago em"), 0), column(QStringLiteral("R$"), 1, kAmount),
                            column(QStringLiteral("Acréscimo"), 2, kAmount), column(QStringLiteral("Desconto"), 3, kAmount)},
                           this),
                      1);
    auto *bill = new QGridLayout;
    bill->addWidget(value("lbComposicao"), 0, 0, 1, 3);
    bill->addWidget(new QLabel(QStringLiteral("Número"), this), 1, 0);
    bill->addWidget(new QLabel(QStringLiteral("Vencimento"), this), 1, 1);
    bill->addWidget(new QLabel(QStringLiteral("R$"), this), 1, 2);
    bill->addWidget(value("lbBolNum"), 2, 0);
    bill->addWidget(value("lbBolVencto"), 2, 1);
    bill->addWidget(value("lbBolValor"), 2, 2);
    auto *ver = button("btVerBoleto", QStringLiteral("Ver boleto"), this);
    bill->addWidget(ver, 2, 3);
    layout->addLayout(bill);
    auto *retorna = button("btRetorna", QStringLiteral("&Retorna"), this);
    layout->addWidget(retorna, 0, Qt::AlignRight);
    connect(ver, &QPushButton::clicked, this, [this] { VerBoleto(); });
    connect(retorna, &QPushButton::clicked, this, [this] { done(1); });
    // With a code the data loads now, and OnStarting later returns at once because loaded_ is set.
    if (!code.isEmpty())
        load(code);
}

void TEditaFatura::OnStarting()
{
    if (loaded_)
        return;
    QString code = property("codigo").toString();
    // The code is taken from the window's own codigo property first, then from the opener's
    // tbFinArec. If both are empty, load still runs with an empty code.
    if (code.isEmpty() && parentWidget())
        code = parentWidget()->property("tbFinArec").toString();
    load(code);
}

void TEditaFatura::load(const QString &code)
{
    // Set before any query, so OnStarting skips even when no account row is found.
    loaded_ = true;
    db::Connection &c = ds_.connection();
    // When several rows share the code, only the oldest one by sr_recno is shown.
    const QList<QVariantList> found = finance_sql::rows(
        c, QStringLiteral("SELECT ddtdoc, nvalor, cdocum, cdescr, ccdfic FROM finarec WHERE ccodig = ?1 ORDER BY sr_recno LIMIT 1"),
        {code});
    // With no account row the labels keep their empty text, but the payments and the bill are
    // still looked up.
    if (!found.isEmpty()) {
        const QDate due = storedDate(found.first().at(0));
        // A value that storedDate cannot turn into a valid QDate shows as a blank label.
        labels_.value(QStringLiteral("lbVencto"))->setText(due.isValid() ? due.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        labels_.value(QStringLiteral("lbValor"))->setText(transform(found.first().at(1).toDouble(), kAmount));
        labels_.value(QStringLiteral("lbDocum"))->setText(found.first().at(2).toString());
        labels_.value(QStringLiteral("lbDescr"))->setText(found.first().at(3).toString());
        // The account's ccdfic is kept on the window as its tbLoja property.
        setProperty("tbLoja", found.first().at(4));
    }
    QList<QVariantList> paid = finance_sql::rows(
        c, QStringLiteral("SELECT ddtmov, nvalor, nacres, ndecre FROM bolsa WHERE cdconta = ?1 ORDER BY sr_recno"), {code});
    for (QVariantList &r : paid)
        r[0] = storedDate(r.at(0));
    payments_->setRows(paid);
    // An account missing from finarec asks for the bill of an empty code instead of the given one.
    const BillLink bill = billOfAccount(c, found.isEmpty() ? QString() : code);
    QLabel *composicao = labels_.value(QStringLiteral("lbComposicao"));
    if (bill.state == BillLink::State::Found) {
        // billNumber_ changes only here. Without a found bill it keeps its earlier value, which is
        // empty on a fresh window.
        billNumber_ = bill.number;
        composicao->setText(QStringLiteral("Esta fatura compõe o boleto"));
        labels_.value(QStringLiteral("lbBolNum"))->setText(bill.number);
        labels_.value(QStringLiteral("lbBolVencto"))->setText(bill.due.toString(QStringLiteral("dd/MM/yyyy")));
        labels_.value(QStringLiteral("lbBolValor"))->setText(transform(bill.amount, kAmount));
    } else {
        composicao->setText(QStringLiteral("AINDA NÃO FOI GERADO O BOLETO COM ESTA FATURA"));
        composicao->setStyleSheet(QStringLiteral("color: red"));
    }
}

void TEditaFatura::VerBoleto()
{
    // Opens the TBoletos window with billNumber_ passed through TIRAZEROESQ.
    openFinanceWindow(QStringLiteral("TBoletos"), this, TIRAZEROESQ(billNumber_));
}

} // namespace tivra
