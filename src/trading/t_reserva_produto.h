#pragma once
#include <QDialog>

#include <functional>

class QSpinBox;

namespace tivra {

// "Reservar Produto do Estoque": the quantity of the current stock row to reserve. Confirming
// checks the quantity before anything is sent, asks, then hands the quantity to `reserve`,
// which runs the purchase-limit check and the reservation; the dialog closes when it succeeds.
class TReservaProduto : public QDialog
{
    Q_OBJECT
public:
    TReservaProduto(const QString &product, qint64 available, std::function<bool(qint64 quantity)> reserve,
                    QWidget *parent = nullptr);

private:
    void confirm();

    qint64 available_;
    std::function<bool(qint64)> reserve_;
    QSpinBox *quantity_;
};

} // namespace tivra
