#pragma once
#include <QDate>
#include <QString>

// The bank bill an account belongs to, as the account windows show it.
namespace tivra {
namespace db {
class Connection;
}

struct BillLink
{
    enum class State { None, Missing, Found };
    State state = State::None;
    QString code;   // agrupnos CODIGO
    QString number; // CNOSSO as stored
    QDate due;
    double amount = 0;
    // "EMITIDO", "EMITIDO (NÃO ENCONTRADO)" or "NÃO EMITIDO".
    QString title() const;
};

BillLink billOfAccount(db::Connection &c, const QString &account);

} // namespace tivra
