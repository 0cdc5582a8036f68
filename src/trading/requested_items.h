#pragma once
#include "comm/central/proposals.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The proposal items a store requested in a period (044), and the filters of their listing.
namespace tivra {

class TBqsFrDataSet;
class TMemDataSet;

// One request line of the 044 reply.
struct RequestedItem
{
    qint64 qtdePedida = 0;
    QDate data;
    int origem = 0;
    QString solObs;
    double preco = 0;
    int prazo = 0;
    QString itemObs;
    QDate dataCadastro, pedirAte;
    QString propostaObs, codigoCotacao, frete;
    QDate dataConclusao;
    QString horaConclusao;
    int statusProposta = 0;
    QString fornecedor, descricaoProduto, ccdmarca;
    qint64 idProposta = 0;
    int tipoEnt = 0;
    QString pedirAteHoras;
};

// A record of type 1, field by field; the deadline hour (field 22) may be missing.
RequestedItem requestedItemFromRecord(const QStringList &record);

// The listing's filters: status 0 any (1 open, 2 closed, 3 cancelled), delivery 0 any (1 the
// network, 2 the store), type code empty for any.
struct ListingFilter
{
    int status = 0;
    int entrega = 0;
    QString tipo;
};

struct ListedProposal
{
    qint64 id = 0;
    QString fornecedor;
    int status = 0;
    QDate dataCadastro;
};

// The proposals with a request line that passes the filters, each once, in reply order.
QList<ListedProposal> proposalsPassing(const QList<RequestedItem> &rows, const ListingFilter &filter);

// The listing's table (QtdePedida, Origem, Preco, ..., PedirAteHoras) with the given rows.
bool fillRequestedTable(TMemDataSet &table, const QList<RequestedItem> &rows);
// Its calculated field TipoCotacao: the quotation type's text.
void addRequestedCalcFields(TBqsFrDataSet &binding, const QList<central::Proposals::TipoCotacao> &types);

} // namespace tivra
