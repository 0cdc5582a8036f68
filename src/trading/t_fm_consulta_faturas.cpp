/*
 * Shows the due dates of one product and unit in a read-only, one-column list. The dates are
 * fetched once, in the constructor, through the stock connection the caller passes. Each date is
 * shown as dd/MM/yyyy, and the OK button accepts the dialog.
 */
#include "trading/t_fm_consulta_faturas.h"

#include "comm/stock/stock_due_dates.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tivra {

TfmConsultaFaturas::TfmConsultaFaturas(stock::StockConnection &connection, const QString &ccdprod,
                                       const QString &codunid, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfmConsultaFaturas"));
    setWindowTitle(QStringLiteral("Vencimentos do Produto"));
    // The grid is sized from this list, so it has one row per date; an empty list leaves a grid
    // with only its header.
    const QList<QDate> dates = stock::fetchDueDates(connection, ccdprod, codunid);
    auto *grid = new QTableWidget(int(dates.size()), 1, this);
    grid->setObjectName(QStringLiteral("Grade"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Vencimento")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < dates.size(); ++r)
        grid->setItem(r, 0, new QTableWidgetItem(dates.at(r).toString(QStringLiteral("dd/MM/yyyy"))));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

} // namespace tivra
