/*
 * Turns records of the 044 reply into RequestedItem values, picks from them the distinct proposals
 * that pass the listing filters, and loads the rows into a memory table for the report with a
 * calculated quotation-type field. requestedItemFromRecord feeds both proposalsPassing and
 * fillRequestedTable.
 */
#include "trading/requested_items.h"

#include "comm/reply_records.h"
#include "data/mem_data_set.h"
#include "reports/t_bqs_fr_data_set.h"
#include "trading/proposal_tables.h"

#include <algorithm>

namespace tivra {

// Reads the fields by position, from 2 to 22; field 1 is not read here.
RequestedItem requestedItemFromRecord(const QStringList &record)
{
    QString fault;
    const ReplyFields f(record, &fault);
    RequestedItem r;
    r.qtdePedida = qint64(f.number(2));
    r.data = f.date(3).toDate();
    r.origem = int(f.number(4));
    r.solObs = f.text(5);
    r.preco = f.number(6);
    r.prazo = int(f.number(7));
    r.itemObs = f.text(8);
    r.dataCadastro = f.date(9).toDate();
    r.pedirAte = f.date(10).toDate();
    r.propostaObs = f.text(11);
    r.codigoCotacao = f.key(12);
    r.frete = f.text(13);
    r.dataConclusao = f.date(14).toDate();
    r.horaConclusao = f.key(15);
    r.statusProposta = int(f.number(16));
    r.fornecedor = f.text(17);
    r.descricaoProduto = f.text(18);
    r.ccdmarca = f.key(19);
    r.idProposta = qint64(f.number(20));
    r.tipoEnt = int(f.number(21));
    // Field 22 is optional; without it the deadline hour stays empty.
    r.pedirAteHoras = f.has(22) ? f.key(22) : QString();
    return r;
}

// A row is skipped when any active filter differs. Status and delivery filter only when non-zero,
// and type only when non-empty, compared with the trimmed filter text; status 2 keeps only rows
// with statusProposta 2.
QList<ListedProposal> proposalsPassing(const QList<RequestedItem> &rows, const ListingFilter &filter)
{
    QList<ListedProposal> out;
    for (const RequestedItem &r : rows) {
        if ((filter.status != 0 && r.statusProposta != filter.status)
            || (filter.entrega != 0 && r.tipoEnt != filter.entrega)
            || (!filter.tipo.isEmpty() && r.codigoCotacao != filter.tipo.trimmed()))
            continue;
        // The linear search keeps the first passing row of each proposal id, so the supplier,
        // status and date listed come from that row.
        if (std::any_of(out.cbegin(), out.cend(), [&](const ListedProposal &p) { return p.id == r.idProposta; }))
            continue;
        out.append({r.idProposta, r.fornecedor, r.statusProposta, r.dataCadastro});
    }
    return out;
}

// Declares the fields, opens the table and loads every row at once with SetWork; each values list
// must follow the declared field order. Returns false only when Open fails.
bool fillRequestedTable(TMemDataSet &table, const QList<RequestedItem> &rows)
{
    addTableFields(table, {{"QtdePedida", "N", 10, 0}, {"Origem", "N", 5, 0}, {"Preco", "N", 15, 2}, {"Prazo", "N", 5, 0},
                           {"Data", "D", 8, 0}, {"DataConclusao", "D", 8, 0}, {"DataCadastro", "D", 8, 0},
                           {"PedirAte", "D", 8, 0}, {"HoraConclusao", "C", 10, 0}, {"DescricaoProduto", "C", 100, 0},
                           {"ccdmarca", "C", 4, 0}, {"codigocotacao", "C", 6, 0}, {"Frete", "C", 4, 0},
                           {"statusProposta", "N", 1, 0}, {"Fornecedor", "C", 100, 0}, {"solobs", "M", 10, 0},
                           {"itemobs", "M", 10, 0}, {"propostaobs", "M", 10, 0}, {"IDProposta", "N", 10, 0},
                           {"TipoEnt", "N", 2, 0}, {"PedirAteHoras", "C", 4, 0}});
    if (!table.Open())
        return false;
    QList<QVariantList> values;
    for (const RequestedItem &r : rows)
        values.append({r.qtdePedida, r.origem, r.preco, r.prazo, r.data, r.dataConclusao, r.dataCadastro, r.pedirAte,
                       r.horaConclusao, r.descricaoProduto, r.ccdmarca, r.codigoCotacao, r.frete, r.statusProposta,
                       r.fornecedor, r.solObs, r.itemObs, r.propostaObs, r.idProposta, r.tipoEnt, r.pedirAteHoras});
    table.SetWork(values);
    table.GoTop();
    return true;
}

void addRequestedCalcFields(TBqsFrDataSet &binding, const QList<central::Proposals::TipoCotacao> &types)
{
    // The type list is copied into the lambda, so it outlives the caller's list; the current
    // record's codigocotacao is looked up each time the field is evaluated.
    binding.AddCalcField(QStringLiteral("TipoCotacao"), [types](TBqsFrDataSet &b) {
        return Value(quotationTypeText(types, b.FieldGet(QStringLiteral("codigocotacao")).toText()));
    });
}

} // namespace tivra
