/*
 * Lists the logged-in store's open reservations of one product, fetched once in the constructor
 * through the caller's stock connection. The selected reservation can be cancelled when its origem
 * is 3, after a confirmation. A successful cancellation is reported through onCancelled, and then
 * the row is dropped and the grid rebuilt from rows_. loaded_ records whether that single fetch
 * left the connection without an error.
 */
#include "trading/t_fm_estoque_consulta_minhas_reservas.h"

#include "base/dialogs.h"
#include "base/picture.h"
#include "ui/fit_content.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kReservationsTitle = QStringLiteral("Estoque");

} // namespace

TFmEstoqueConsultaMinhasReservas::TFmEstoqueConsultaMinhasReservas(stock::StockConnection &connection,
                                                                   const QString &ccdprod, const QString &codunid,
                                                                   QWidget *parent)
    : QDialog(parent), connection_(connection)
{
    setObjectName(QStringLiteral("TFmEstoqueConsultaMinhasReservas"));
    setWindowTitle(QStringLiteral("Minhas Reservas - em aberto"));
    grid_ = new QTableWidget(0, 5, this);
    grid_->setObjectName(QStringLiteral("Grade"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Produto"), QStringLiteral("Qtde"), QStringLiteral("R$"),
                                      QStringLiteral("Data"), QStringLiteral("Origem")});
    // The description takes the room the numbers leave; they are as wide as their values.
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid_->verticalHeader()->hide();
    grid_->setWordWrap(false);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *back = new QPushButton(QStringLiteral("Retorna"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar Reserva"), this);
    cancel->setObjectName(QStringLiteral("CancelarReserva"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(back);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &TFmEstoqueConsultaMinhasReservas::cancelCurrent);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    rows_ = stock::fetchOwnReservations(connection_, ccdprod, codunid);
    QApplication::restoreOverrideCursor();
    // This reads the connection's error flag right after the fetch, so it reflects this fetch
    // alone.
    loaded_ = !connection_.lError;
    fill();
    resize(560, 300);
    // This notice comes from the constructor, before the dialog is shown.
    if (rows_.isEmpty())
        MsgInfo(QStringLiteral("Nenhum item disponível."), kReservationsTitle);
}

void TFmEstoqueConsultaMinhasReservas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Wide enough for the descriptions and every column beside them, within the screen.
    if (!fitted_)
        fitToContent(*this);
    fitted_ = true;
}

void TFmEstoqueConsultaMinhasReservas::fill()
{
    // Rebuilds every row from rows_. After a removal, the shorter count drops the last grid row
    // and the rest are rewritten, and the selection returns to the first row.
    grid_->setRowCount(int(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        const stock::OwnReservation &o = rows_.at(r);
        grid_->setItem(r, 0, new QTableWidgetItem(o.descri.trimmed()));
        grid_->setItem(r, 1, new QTableWidgetItem(QString::number(o.qtde)));
        grid_->setItem(r, 2, new QTableWidgetItem(transform(o.preco, QStringLiteral("@E 999,999.99"))));
        grid_->setItem(r, 3, new QTableWidgetItem(o.data.toString(QStringLiteral("dd/MM/yyyy"))));
        grid_->setItem(r, 4, new QTableWidgetItem(QString::number(o.origem)));
    }
    if (!rows_.isEmpty())
        grid_->setCurrentCell(0, 0);
}

void TFmEstoqueConsultaMinhasReservas::cancelCurrent()
{
    const int row = grid_->currentRow();
    // Returns when nothing is selected (-1) or the row is out of range.
    if (row < 0 || row >= rows_.size())
        return;
    // This is a copy, not a reference: removeAt below would invalidate a reference, and the copy
    // is what onCancelled receives.
    const stock::OwnReservation reservation = rows_.at(row);
    if (reservation.origem != 3) {
        MsgAlert(QStringLiteral("Cancelar somente reservas realizadas através do TIVRA.Reserva lançada na rede só pode "
                                "ser cancelada lá."),
                 kReservationsTitle);
        return;
    }
    if (!MsgNoYes(QStringLiteral("Você tem certeza que irá cancelar a reserva selecionada?"), kReservationsTitle))
        return;
    const Outcome cancelled = stock::cancelReservation(connection_, reservation.codigo);
    if (!cancelled.ok()) {
        // A failure without a notice passes silently; either way the row stays listed.
        if (cancelled.tells())
            MsgAlert(cancelled.notice.text, kReservationsTitle);
        return;
    }
    // The callback runs before the row is removed, so it sees the reservation while the list still
    // holds it.
    if (onCancelled)
        onCancelled(reservation);
    rows_.removeAt(row);
    fill();
}

} // namespace tivra
