#pragma once
#include "comm/central/proposals.h"
#include "trading/proposal_data.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <tuple>

// The proposal printouts' tables: the proposals, their items and the quotation types as the
// templates read them, and the loading of one proposal's items for a printout.
namespace tivra {

class TMemDataSet;
class TSocketProposta;
class TBqsFrDataSet;

// Fields of an in-memory table: name, type letter, length, decimals.
using TableFields = std::initializer_list<std::tuple<const char *, const char *, int, int>>;
void addTableFields(TMemDataSet &table, TableFields fields);

// The proposal fields (IDProposta, nomeFicha, pedirAte, ...), one row per proposal.
bool fillProposalTable(TMemDataSet &table, const QList<Proposal> &proposals);
// The item fields (ccdprod, codunid, descricao, ..., VEncarte), opened empty.
bool openItemTable(TMemDataSet &table);
// Replaces the rows of an item table.
void setItemRows(TMemDataSet &table, const QList<ProposalItem> &items);
// The proposal table's calculated fields TipoDeCotacao (the quotation type's text) and
// LocalEntrega (where the goods are delivered).
void addProposalCalcFields(TBqsFrDataSet &binding, const QList<central::Proposals::TipoCotacao> &types);
// The item table's calculated fields ValorPedido and custoUnitario.
void addItemCalcFields(TBqsFrDataSet &binding);

// The items of one proposal for the given store list (quoted codes, or one bare code), sorted
// by description; false when they did not come (the session told why).
bool loadProposalItems(TSocketProposta &session, qint64 proposalId, const QString &stores,
                       QList<ProposalItem> &items);

// The text of a quotation type by its trimmed code, found after the list's first entry; empty
// for the first entry or an unknown code.
QString quotationTypeText(const QList<central::Proposals::TipoCotacao> &types, const QString &code);

} // namespace tivra
