/*
 * Asks for a quantity of one product to reserve from stock, checks it against the stock balance
 * given by the caller, asks for confirmation, and then passes it to the caller's reserve function.
 * The dialog is accepted only when that function returns true. Every other outcome leaves the
 * dialog open with the typed quantity kept.
 */
#include "trading/t_reserva_produto.h"

#include "base/dialogs.h"
#include "comm/stock/stock_reserve.h"
#include "ui/controls/quantity_edit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

// The caller's reserve function does the actual reservation; its result decides whether the dialog
// closes as accepted.
TReservaProduto::TReservaProduto(const QString &product, qint64 available, std::function<bool(qint64)> reserve,
                                 QWidget *parent)
    : QDialog(parent), available_(available), reserve_(std::move(reserve))
{
    setObjectName(QStringLiteral("TReservaProduto"));
    setWindowTitle(QStringLiteral("Reservar Produto do Estoque"));
    quantity_ = new QuantityEdit(this);
    quantity_->setObjectName(QStringLiteral("Quantidade"));
    // Zero can be typed here, so such a value reaches stock::reserveRefusal.
    quantity_->setRange(0, 999999999);
    quantity_->setValue(0);
    auto *confirmButton = new QPushButton(QStringLiteral("&Confirmar \nReserva"), this);
    confirmButton->setObjectName(QStringLiteral("Confirmar"));
    auto *cancel = new QPushButton(QStringLiteral("Cancela"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(product, this));
    layout->addWidget(new QLabel(QStringLiteral("Saldo em Estoque: ") + QString::number(available), this));
    layout->addWidget(new QLabel(QStringLiteral("Informe a quantidade a reservar"), this));
    layout->addWidget(quantity_);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(confirmButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(confirmButton, &QPushButton::clicked, this, &TReservaProduto::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    quantity_->setFocus();
}

void TReservaProduto::confirm()
{
    quantity_->interpretText();
    const qint64 quantity = quantity_->value();
    // A non-empty refusal text from stock::reserveRefusal blocks the reservation; the user sees it
    // and can correct the quantity.
    if (const QString why = stock::reserveRefusal(quantity, available_); !why.isEmpty()) {
        MsgAlert(why);
        return;
    }
    // The quantity the answer reserves, as it was typed.
    if (!MsgYesNo(QStringLiteral("Tem certeza que deseja reservar este produto?\r\nQuantidade a reservar: ")
                  + QString::number(quantity)))
        return;
    // If the reserve function returns false, the dialog stays open so the user can retry or
    // cancel.
    if (reserve_(quantity))
        accept();
}

} // namespace tivra
