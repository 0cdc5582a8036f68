/*
 * Shows the pre-defined purchase-request rows of one store in one agenda, with their item count
 * and total, and prints them. The constructor fills the store and agenda combos from the lojas and
 * lista tables, with each code kept as the item data. Each combo change then runs Filtra, which
 * loads data_ through preDefinedRows and turns its rows into grid cells. Imprimir prints that same
 * data_ under a title built from the current choices, to printer.
 */
#include "requests/t_consulta_pre_def.h"

#include "base/xbase_format.h"
#include "requests/request_sql.h"
#include "requests/row_grid.h"
#include "base/picture.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

TConsultaPreDef::TConsultaPreDef(db::Connection &c, QWidget *parent)
    : TForm(QStringLiteral("TConsultaPreDef"), parent), c_(c)
{
    setWindowTitle(QStringLiteral("Consulta Solicitações de Compra Pré-Definidas"));
    auto *layout = new QVBoxLayout(this);
    auto *choices = new QGridLayout;
    auto *storeLabel = new QLabel(QStringLiteral("Associados"), this);
    storeLabel->setObjectName(QStringLiteral("lbLojas"));
    cmbLoja_ = new QComboBox(this);
    cmbLoja_->setObjectName(QStringLiteral("cmbLoja"));
    cmbLista_ = new QComboBox(this);
    cmbLista_->setObjectName(QStringLiteral("cmbLista"));
    choices->addWidget(storeLabel, 0, 0);
    choices->addWidget(cmbLoja_, 1, 0);
    choices->addWidget(new QLabel(QStringLiteral("Pauta/Reunião"), this), 0, 1);
    choices->addWidget(cmbLista_, 1, 1);
    layout->addLayout(choices);

    grid_ = new RowGrid(QStringLiteral("oBrwPreDef"),
                        {QStringLiteral("Produto"), QStringLiteral("Qtde"), QStringLiteral("R$"), QStringLiteral("R$ Total"),
                         QStringLiteral("Unitário R$"), QStringLiteral("% Partic"), QStringLiteral("Status")},
                        this);
    grid_->setRightAligned({1, 2, 3, 4, 5});
    layout->addWidget(grid_, 1);

    auto *totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Qtde Items"), this));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("lbQtde"));
    totals->addWidget(count_);
    totals->addSpacing(20);
    totals->addWidget(new QLabel(QStringLiteral("Total R$"), this));
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("lbTotal"));
    totals->addWidget(total_);
    totals->addStretch();
    auto *print = new QPushButton(QStringLiteral("Imprimir"), this);
    print->setObjectName(QStringLiteral("btnImprimir"));
    print->setAutoDefault(false);
    auto *back = new QPushButton(QStringLiteral("&Retorna"), this);
    back->setObjectName(QStringLiteral("btnRetorna"));
    back->setAutoDefault(false);
    totals->addWidget(print);
    totals->addWidget(back);
    layout->addLayout(totals);

    // Filtra returns at once while the combos are being filled.
    NaoFiltra = true;
    // The trade name is shown and the store code kept as item data, in sr_recno order.
    for (const QVariantList &s : requests_sql::rows(c_, QStringLiteral("SELECT CODIGO, FANTASIA FROM lojas ORDER BY sr_recno")))
        cmbLoja_->addItem(s.at(1).toString().trimmed(), s.at(0).toString().trimmed());
    // With a single store the choice is fixed, so its combo and label are hidden; Filtra still
    // reads that one store's code.
    const bool single = cmbLoja_->count() == 1;
    storeLabel->setVisible(!single);
    cmbLoja_->setVisible(!single);
    // Newest first.
    for (const QVariantList &a : requests_sql::rows(c_, QStringLiteral("SELECT CODIGO, DESCRI FROM lista ORDER BY sr_recno DESC")))
        cmbLista_->addItem(a.at(1).toString().trimmed(), a.at(0).toString().trimmed());
    NaoFiltra = false;

    connect(cmbLoja_, &QComboBox::currentIndexChanged, this, [this] { Filtra(); });
    connect(cmbLista_, &QComboBox::currentIndexChanged, this, [this] { Filtra(); });
    connect(print, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(back, &QPushButton::clicked, this, [this] { done(1); });
    Filtra();
}

void TConsultaPreDef::Filtra()
{
    if (NaoFiltra)
        return;
    // Agenda code first, then store code, both taken from item data; an empty combo yields an
    // empty string.
    data_ = preDefinedRows(c_, cmbLista_->currentData().toString(), cmbLoja_->currentData().toString());
    QList<RowGrid::Row> rows;
    // Money columns use the "@e 9,999,999.99" picture; quantity and share are plain numbers.
    for (const PreDefinedRow &r : data_.rows)
        rows << RowGrid::Row{{r.description, numberToText(r.quantity), transform(r.price, QStringLiteral("@e 9,999,999.99")),
                              transform(r.total, QStringLiteral("@e 9,999,999.99")),
                              transform(r.unitPrice, QStringLiteral("@e 9,999,999.99")), numberToText(r.share),
                              QString::number(r.status)},
                             {},
                             {}};
    grid_->setRows(rows);
    count_->setText(QString::number(data_.count));
    // The total uses the wider "@E" picture and is trimmed before being shown.
    total_->setText(transform(data_.total, QStringLiteral("@E 999,999,999.99")).trimmed());
}

void TConsultaPreDef::Imprimir()
{
    // The current row is saved before the grid is hidden for printing, and restored on column 0
    // after it is shown again.
    const int row = grid_->current();
    grid_->hide();
    // The title joins the trimmed agenda text and the store's text.
    printPreDefined(data_,
                    QStringLiteral("PRÉ-DEFINIDAS - PAUTA: ") + cmbLista_->currentText().trimmed() + QStringLiteral(" Loja: ")
                        + cmbLoja_->currentText(),
                    this, printer);
    grid_->show();
    if (row >= 0)
        grid_->setCurrentCell(row, 0);
}

} // namespace tivra
