#pragma once
#include "comm/central/command.h"

#include <QList>
#include <QPair>

namespace tivra::central {

// 046: the products of the keys (code, unit) asked, stored in one transaction. Done when
// stored.
class Products : public Command
{
public:
    using Command::Command;
    const Outcome &run(const QList<QPair<QString, QString>> &keys);

    bool longTransfer() const override { return true; }

    bool lRecebeuProdutosCadastro = false;

private:
    bool import(const QString &payload);
};

} // namespace tivra::central
