/*
 * Shows one document to collect: its number, date, total and weight above a read-only grid of its
 * items. Each item row gives quantity, price, line value (price times quantity), allowance,
 * recoveries and final unit cost, which is price minus allowance plus recoveries. For example,
 * price 10, allowance 1.5 and recoveries 0.25 give a final cost of 8.75, and with quantity 4 a
 * line value of 40. All six numbers use one picture. The dialog only displays what the caller
 * passes.
 */
#include "trading/t_fm_estoque_consulta_minhas_reservas_itens.h"

#include "base/picture.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tivra {

TFmEstoqueConsultaMinhasReservasItens::TFmEstoqueConsultaMinhasReservasItens(const Document &document,
                                                                             const QList<Item> &items, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFmEstoqueConsultaMinhasReservasItens"));
    setWindowTitle(QStringLiteral("Consulta - Nota Fiscal a retirar"));
    auto *heading = new QFormLayout;
    heading->addRow(QStringLiteral("Documento"), new QLabel(document.documento, this));
    heading->addRow(QStringLiteral("Data"), new QLabel(document.data.toString(QStringLiteral("dd/MM/yyyy")), this));
    heading->addRow(QStringLiteral("R$ Total"), new QLabel(transform(document.vlrTotal, QStringLiteral("@E 999,999,999.99")), this));
    heading->addRow(QStringLiteral("Peso"), new QLabel(transform(document.peso, QStringLiteral("@E 999,999,999.9999")), this));
    auto *grid = new QTableWidget(int(items.size()), 7, this);
    grid->setObjectName(QStringLiteral("Grade"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Produto"), QStringLiteral("Qtde"), QStringLiteral("Preço"), QStringLiteral("R$"),
                                     QStringLiteral("Verba"), QStringLiteral("Recuperações"), QStringLiteral("Custo Final")});
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QString picture = QStringLiteral("@EZ 9,999,999.9999");
    for (int r = 0; r < items.size(); ++r) {
        const Item &i = items.at(r);
        // The order of these values matches header columns 1 to 6, which the loop below relies on
        // by writing value c to column c + 1.
        const QList<double> values = {i.qtde, i.preco, i.preco * i.qtde, i.verba, i.recuperacoes,
                                      i.preco - i.verba + i.recuperacoes};
        grid->setItem(r, 0, new QTableWidgetItem(i.produto));
        for (int c = 0; c < values.size(); ++c)
            grid->setItem(r, c + 1, new QTableWidgetItem(transform(values.at(c), picture)));
    }
    auto *back = new QPushButton(QStringLiteral("&Retorna"), this);
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(grid, 1);
    layout->addWidget(back, 0, Qt::AlignRight);
    resize(820, 420);
}

} // namespace tivra
