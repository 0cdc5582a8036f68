#pragma once
#include "ui/form.h"

#include <QDate>
#include <functional>

// "Controle local": the date the store received an invoice's goods. The caller stores the date
// when the user confirmed (lGravou); the window applies the same checks as the invoice grid.
namespace tivra {

class TDBDateEdit;

class TNotaRetirada : public TForm
{
    Q_OBJECT
public:
    explicit TNotaRetirada(const QDate &current, QWidget *parent = nullptr);

    bool lGravou = false;
    // The alert for a refused date, empty when it may be stored.
    std::function<QString(const QDate &)> check;
    QDate date() const;

private:
    void confirma();
    TDBDateEdit *edit_ = nullptr;
};

} // namespace tivra
