#pragma once
#include "comm/central/proposals.h"
#include "trading/proposal_data.h"
#include "ui/form.h"

#include <QHash>
#include <QList>

class QComboBox;
class QRadioButton;

namespace tivra {

class TSocketProposta;
namespace db {
class Connection;
}

// "Impressão de Propostas": the current proposal of the proposal window ("propostaIndividual.fr3")
// or every proposal open when the session began ("propostasGeral.fr3"), each with its items as
// the chosen store sees them, fetched (034) on the window's session as the report reaches it.
class TFmImprimeProposta : public TForm
{
    Q_OBJECT
public:
    TFmImprimeProposta(db::Connection &connection, TSocketProposta &session, QList<Proposal> listed, qint64 current,
                       QList<Proposal> open, QList<central::Proposals::TipoCotacao> types, QWidget *parent = nullptr);

    // "Imprimir": runs the chosen template; true when it ran.
    bool Imprimir();

private:
    TSocketProposta &session_;
    QList<Proposal> listed_, open_;
    qint64 current_;
    QList<central::Proposals::TipoCotacao> types_;
    QRadioButton *only_, *all_;
    QComboBox *store_;
};

} // namespace tivra
