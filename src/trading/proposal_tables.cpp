/*
 * Shapes proposals and items into in-memory tables for the printout templates, adds calculated
 * fields to their bindings, and fetches one proposal's items. Fields are declared through
 * addTableFields before the table opens, and each row's values follow the declared field order, so
 * the two lists must change together. The calculated fields read the row's own fields and reuse
 * custoUnitario and quotationTypeText, so the printouts agree with the window.
 */
#include "trading/proposal_tables.h"

#include "comm/socket_proposta.h"
#include "data/mem_data_set.h"
#include "reports/t_bqs_fr_data_set.h"

#include <algorithm>

namespace tivra {

void addTableFields(TMemDataSet &table, TableFields fields)
{
    // Each tuple gives the name, type letter, length and decimals; names and types are taken as
    // Latin-1.
    for (const auto &[name, type, length, decimals] : fields)
        table.AddField(QString::fromLatin1(name), QString::fromLatin1(type), length, decimals);
}

bool fillProposalTable(TMemDataSet &table, const QList<Proposal> &proposals)
{
    addTableFields(table, {{"IDProposta", "N", 10, 0}, {"nomeFicha", "C", 70, 0}, {"pedirAte", "D", 8, 0},
                      {"DataCadastro", "D", 8, 0}, {"HoraCadastro", "C", 8, 0}, {"tipoEnt", "N", 1, 0},
                      {"StatusProposta", "N", 1, 0}, {"frete", "C", 3, 0}, {"codigoCotacao", "C", 6, 0},
                      {"Observacao", "M", 10, 0}, {"valorParcial", "N", 15, 2}, {"pedirAteHoras", "C", 4, 0},
                      {"estagio", "N", 1, 0}});
    // A table that fails to open gets no rows, and false comes back.
    if (!table.Open())
        return false;
    QList<QVariantList> rows;
    // The values follow the field order above, so a field moved there must move here too.
    for (const Proposal &p : proposals)
        rows.append({p.id, p.nomeFicha, p.pedirAte, p.dataCadastro, p.horaCadastro, p.tipoEnt, p.status, p.frete,
                     p.codigoCotacao, p.observacao, p.valorParcial, p.pedirAteHoras, p.estagio});
    table.SetWork(rows);
    table.GoTop();
    return true;
}

bool openItemTable(TMemDataSet &table)
{
    addTableFields(table, {{"ccdprod", "C", 6, 0}, {"codunid", "C", 3, 0}, {"descricao", "C", 170, 0}, {"UC", "C", 20, 0},
                      {"codfat", "C", 20, 0}, {"QtdeMin", "N", 10, 0}, {"Prazo", "N", 3, 0}, {"ValorMin", "N", 15, 2},
                      {"QtdePedida", "N", 15, 0}, {"Preco", "N", 15, 2}, {"Observacao", "M", 10, 0},
                      {"IDItemProposta", "N", 15, 0}, {"Pediu", "L", 1, 0}, {"QtdePediu", "N", 15, 0},
                      {"IDProposta", "N", 15, 0}, {"QtdeEmb", "N", 15, 0}, {"ccdmarca", "C", 4, 0},
                      {"VEncarte", "N", 15, 2}});
    return table.Open();
}

void setItemRows(TMemDataSet &table, const QList<ProposalItem> &items)
{
    QList<QVariantList> rows;
    // Prazo comes before ValorMin here, as in the field list and unlike the struct.
    for (const ProposalItem &i : items)
        rows.append({i.ccdprod, i.codunid, i.descricao, i.uc, i.codfat, i.qtdeMin, i.prazo, i.valorMin, i.qtdePedida,
                     i.preco, i.observacao, i.idItem, i.pediu, i.qtdePediu, i.idProposta, i.qtdeEmb, i.ccdmarca,
                     i.vEncarte});
    table.SetWork(rows);
    table.GoTop();
}

void addProposalCalcFields(TBqsFrDataSet &binding, const QList<central::Proposals::TipoCotacao> &types)
{
    // The types are captured by value, so the field keeps working after the caller's list is gone.
    binding.AddCalcField(QStringLiteral("TipoDeCotacao"), [types](TBqsFrDataSet &b) {
        return Value(quotationTypeText(types, b.FieldGet(QStringLiteral("codigoCotacao")).toText()));
    });
    binding.AddCalcField(QStringLiteral("LocalEntrega"), [](TBqsFrDataSet &b) {
        const Value place = b.FieldGet(QStringLiteral("tipoEnt"));
        // Only a numeric tipoEnt of 1 gives REDE; any other value, or none, gives the store text.
        return Value(place.isNumber() && place.toNumber() == 1 ? QStringLiteral("REDE")
                                                                : QStringLiteral("No estabelecimento do Associado"));
    });
}

void addItemCalcFields(TBqsFrDataSet &binding)
{
    const auto number = [](TBqsFrDataSet &b, const char *field) {
        const Value v = b.FieldGet(QString::fromLatin1(field));
        // A missing or non-numeric field reads as 0.
        return v.isNumber() ? v.toNumber() : 0.0;
    };
    binding.AddCalcField(QStringLiteral("ValorPedido"), [number](TBqsFrDataSet &b) {
        return Value(number(b, "QtdePedida") * number(b, "Preco"));
    });
    binding.AddCalcField(QStringLiteral("custoUnitario"), [number](TBqsFrDataSet &b) {
        // Only price and package are set, which is all custoUnitario reads, so the text matches
        // the window's.
        ProposalItem item;
        item.preco = number(b, "Preco");
        item.qtdeEmb = qint64(number(b, "QtdeEmb"));
        return Value(item.custoUnitario());
    });
}

bool loadProposalItems(TSocketProposta &session, qint64 proposalId, const QString &stores, QList<ProposalItem> &items)
{
    // Cleared first, so a failed request leaves the list empty.
    items.clear();
    central::Proposals list(session);
    // The request argument is the proposal id and the store list, separated by a NUL character.
    if (!list.run(QStringLiteral("034"), QString::number(proposalId) + QChar(0) + stores).ok())
        return false;
    for (const QStringList &record : list.records)
        items.append(itemFromRecord(record));
    // The sort is stable, so items with equal descriptions keep the reply's order.
    std::stable_sort(items.begin(), items.end(),
                     [](const ProposalItem &a, const ProposalItem &b) { return a.descricao < b.descricao; });
    return true;
}

QString quotationTypeText(const QList<central::Proposals::TipoCotacao> &types, const QString &code)
{
    // The search starts at index 1, so the first entry never matches, and only the given code is
    // trimmed.
    for (qsizetype i = 1; i < types.size(); ++i)
        if (types.at(i).codigo == code.trimmed())
            return types.at(i).nome;
    return {};
}

} // namespace tivra
