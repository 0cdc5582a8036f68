#pragma once
#include "comm/central/command.h"

#include <QList>

namespace tivra::central {

// 033 proposals and their quotation types, 133 the quotation types alone, 034 and 035 lists:
// the records of type 1 in `records`, the quotation types in aTipoCotacao.
class Proposals : public Command
{
public:
    using Command::Command;
    const Outcome &run(const QString &code, const QString &payload = QString(), int timeoutSeconds = 0);

    struct TipoCotacao
    {
        QString codigo, nome;
        double numero = 0;
    };
    QList<TipoCotacao> aTipoCotacao;
    QList<ReplyRecord> records;
    bool lRecebeuPropostas = false;

    bool take(const QString &code, const QString &payload) override;
};

} // namespace tivra::central
