#pragma once
#include "ui/form.h"

class QLabel;
class QPushButton;

// The quantity of one agenda item for the only store, with the note and priority for the buyer.
namespace tivra {

class QuantityEdit;
class QuoteGroup;

class TEditaQtdeSimples : public TForm
{
    Q_OBJECT
public:
    // preApproved: the store's pre-approved quantity, 0 when none.
    TEditaQtdeSimples(const QString &central, int preApproved, QWidget *parent = nullptr);

    // An existing row: its quantity, note and priority (0 shows "Normal").
    void setRow(int quantity, const QString &note, int priority);

    int nQtde() const;
    QString note() const;
    int priority() const;

private:
    bool quantityAccepted();
    void retype();
    void toggleQuote();

    QString central_;
    int QtdePre = 0;
    QuantityEdit *quantity_;
    QuoteGroup *quote_;
    QPushButton *toggle_;
};

} // namespace tivra
