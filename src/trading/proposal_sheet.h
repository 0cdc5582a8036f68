#pragma once
#include "comm/central/proposals.h"
#include "trading/proposal_data.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

// The proposals' typing sheet: the marked items of the listed proposals with one quantity column
// per own store, drawn by hand on the printer canvas, for writing quantities on paper or checking
// those already ordered.
namespace tivra {

class PrinterBase;
class TSocketProposta;

struct SheetItem
{
    ProposalItem item;
    bool ordersCame = true;     // false: the store columns stay empty
    QList<qint64> quantities;   // per own store, in the sheet's store order
};

struct SheetProposal
{
    Proposal proposal;
    QList<SheetItem> items; // the marked ones, by description
};

struct ProposalSheet
{
    QList<QPair<QString, QString>> stores; // own stores: code, label
    QList<central::Proposals::TipoCotacao> types;
    QList<SheetProposal> proposals;
};

// Fetches each proposal's items for the store list (034) and each marked item's orders (035). A
// proposal whose items did not come is told and left out; an item whose orders did not come
// keeps empty columns.
ProposalSheet loadProposalSheet(TSocketProposta &session, const QList<Proposal> &proposals, const QSet<qint64> &marks,
                                const QList<QPair<QString, QString>> &stores, const QString &storeList,
                                const QList<central::Proposals::TipoCotacao> &types);

// Draws the sheet and shows it; with `quantities` false the columns and the total stay empty.
void printProposalSheet(const ProposalSheet &sheet, bool quantities, PrinterBase &printer);

} // namespace tivra
