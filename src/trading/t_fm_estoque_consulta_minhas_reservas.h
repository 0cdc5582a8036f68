#pragma once
#include "comm/stock/stock_reservations.h"

#include <QDialog>

#include <functional>

class QTableWidget;

namespace tivra {

// "Minhas Reservas - em aberto": the logged-in store's open reservations of the stock window's
// current product (026), on the stock window's connection; those made through this program
// can be cancelled (027), which gives their quantity back to the stock window's row.
class TFmEstoqueConsultaMinhasReservas : public QDialog
{
    Q_OBJECT
public:
    TFmEstoqueConsultaMinhasReservas(stock::StockConnection &connection, const QString &ccdprod, const QString &codunid,
                                     QWidget *parent = nullptr);

    // Whether the list could be shown (false: the connection failed; the window closes).
    bool loaded() const { return loaded_; }
    const QList<stock::OwnReservation> &reservations() const { return rows_; }
    // Told each cancelled reservation, so the stock window's row gets its quantity back.
    std::function<void(const stock::OwnReservation &)> onCancelled;

    void cancelCurrent();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill();

    stock::StockConnection &connection_;
    QList<stock::OwnReservation> rows_;
    QTableWidget *grid_;
    bool loaded_ = false;
    bool fitted_ = false;
};

} // namespace tivra
