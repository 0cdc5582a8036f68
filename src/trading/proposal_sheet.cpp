/*
 * Gathers the marked items of a list of proposals with each own store's ordered quantity, then
 * draws them as a typing sheet straight on the printer canvas. loadProposalSheet fetches the items
 * of each proposal and the orders of each marked item, lining the quantities up with the store
 * list. printProposalSheet hands the result to Sheet, whose run writes each proposal's heading,
 * one line per item with one column per store, and the total at the end. Sheet keeps the current
 * height and page number between calls, and AvancaLinha breaks the page when the next line would
 * not fit.
 */
#include "trading/proposal_sheet.h"

#include "base/dialogs.h"
#include "base/picture.h"
#include "comm/socket_proposta.h"
#include "reports/printer.h"
#include "reports/prn_functions.h"
#include "requests/entry_sheet.h"
#include "trading/proposal_tables.h"

#include <algorithm>

namespace tivra {

namespace {

const PagePen kSheetPen{1};
const PagePen kSheetGrey{1, QColor(128, 128, 128)};
// Heights are in the canvas's units: each page's lines start at kSheetTop and must end before
// kSheetBottom.
constexpr double kSheetTop = 215;
constexpr double kSheetBottom = 2800;
constexpr double kSheetRight = 2000;
// The number of description characters on an item's first line; the rest goes on a second line.
constexpr qsizetype kSheetDescription = 48;

// Draws one ProposalSheet, with run as its one entry point; it holds references only, so the sheet
// and the printer must outlive it.
class Sheet
{
public:
    Sheet(const ProposalSheet &s, bool quantities, PrinterBase &printer) : s_(s), quantities_(quantities), p_(printer) {}

    void run()
    {
        PRNNEW(std::nullopt, kSheetPen, true, &p_, QStringLiteral("PLANILHA PARA DIGITAÇÃO"));
        // Reset before Cabecalho, which pre-increments it, so the first page is numbered 1.
        Pagina_ = 0;
        Cabecalho();
        y_ = kSheetTop;
        double total = 0;
        const int stores = int(s_.stores.size());
        for (const SheetProposal &sp : s_.proposals) {
            bool first = true;
            for (const SheetItem &si : sp.items) {
                // The heading is written only before a proposal's first item, so a proposal
                // without marked items prints nothing.
                if (first) {
                    heading(sp.proposal);
                    first = false;
                }
                const ProposalItem &item = si.item;
                PRNSAY(50, y_ - 4, item.codfat, &p_);
                const QString description = item.descricao.trimmed();
                // A 60-character description puts 48 characters on a raised first line and the
                // last 12 at y + 20, inside the same 49-unit row.
                const bool wraps = description.size() > kSheetDescription;
                PRNSAY(230, wraps ? y_ - 4 : y_ + 5, description.left(kSheetDescription), &p_);
                PRNSAY(1050, y_ + 5, transform(item.preco, QStringLiteral("@E 999,999.99")), &p_);
                POECOL(p_.canvas(), 1050, y_, 50, kSheetPen);
                for (int n = 0; n < stores; ++n) {
                    const double x = entrySheetColumn(n, stores);
                    POECOL(p_.canvas(), x, y_, 50, kSheetPen);
                    // Without the orders every column counts as 0; value(n) also gives 0 past the
                    // end of the list.
                    const qint64 q = si.ordersCame ? si.quantities.value(n) : 0;
                    // The total runs whether or not the quantities are written; sheetEnd gets the
                    // flag along with it.
                    total += double(q) * item.preco;
                    if (quantities_ && q > 0)
                        PRNSAY(x + 0.6, y_, transform(double(q), QStringLiteral("99999")), &p_);
                }
                // No grey separator is drawn on a line at the top of a page.
                if (y_ != kSheetTop)
                    POELINE(p_.canvas(), y_, 50, kSheetRight, kSheetGrey);
                if (wraps)
                    PRNSAY(230, y_ + 20, description.mid(kSheetDescription), &p_);
                AvancaLinha(49);
            }
        }
        sheetEnd(p_, y_, quantities_, total);
    }

private:
    void font(const QString &name, double size, bool bold) { PRNSETFONT(name, size, bold, false, &p_); }

    void heading(const Proposal &p)
    {
        font(QStringLiteral("Arial"), 12, true);
        PRNSAY(50, y_, p.nomeFicha.left(40), &p_);
        font(QStringLiteral("Tahoma"), 12, false);
        PRNSAY(1250, y_, QStringLiteral("Pedir até: ") + p.pedirAte.toString(QStringLiteral("dd/MM/yyyy")), &p_);
        POELINE(p_.canvas(), y_, 50, kSheetRight, kSheetPen);
        AvancaLinha(52);
        font(QStringLiteral("Courier New"), 8, false);
        QString info;
        if (const QString type = quotationTypeText(s_.types, p.codigoCotacao); !type.isEmpty())
            info += QStringLiteral("  Tipo: ") + type;
        info += p.tipoEnt == 1 ? QStringLiteral("  Entrega: REDE") : QStringLiteral(" Entrega: Loja");
        if (!p.frete.trimmed().isEmpty())
            info += QStringLiteral("  Frete: ") + p.frete;
        PRNSAY(50, y_, info, &p_);
        AvancaLinha(42);
        if (!p.observacao.trimmed().isEmpty()) {
            PRNSAY(50, y_, p.observacao, &p_);
            AvancaLinha(42);
        }
    }

    // Advances, then breaks the page if one more step of the same size plus 1 would pass the
    // bottom. From 2749, a step of 49 gives 2798, and 2798 + 49 + 1 = 2848 > 2800, so the page
    // closes with a line and a "Continua Página" note numbered for the next page; a new page then
    // starts, and y returns to the top.
    void AvancaLinha(double step)
    {
        y_ += step;
        if (y_ + step + 1 <= kSheetBottom)
            return;
        POELINE(p_.canvas(), y_, 50, kSheetRight, kSheetPen);
        PRNSAY(50, y_, QStringLiteral("Continua Página: ") + QStringLiteral("%1").arg(Pagina_ + 1, 3), &p_);
        p_.EndPage();
        p_.StartPage();
        Cabecalho();
        y_ = kSheetTop;
    }

    void Cabecalho()
    {
        QStringList keys;
        // The store codes become the column keys, in the sheet's store order.
        for (const auto &store : s_.stores)
            keys << store.first;
        sheetHeading(p_, ++Pagina_, QString(),
                     QStringLiteral("Emissão de Solicitação de Compras em Propostas (PLANILHA PARA DIGITAÇÃO)"), keys);
    }

    const ProposalSheet &s_;
    const bool quantities_;
    PrinterBase &p_;
    int Pagina_ = 0;
    double y_ = kSheetTop;
};

} // namespace

ProposalSheet loadProposalSheet(TSocketProposta &session, const QList<Proposal> &proposals, const QSet<qint64> &marks,
                                const QList<QPair<QString, QString>> &stores, const QString &storeList,
                                const QList<central::Proposals::TipoCotacao> &types)
{
    ProposalSheet sheet{stores, types, {}};
    for (const Proposal &p : proposals) {
        QList<ProposalItem> items;
        // A proposal whose items did not come is told to the user and skipped, and the others go
        // on.
        if (!loadProposalItems(session, p.id, storeList, items)) {
            MsgAlert(QStringLiteral("Não foi possível atualizar produtos da proposta de ") + p.nomeFicha.trimmed());
            continue;
        }
        SheetProposal sp{p, {}};
        for (const ProposalItem &item : std::as_const(items)) {
            if (!marks.contains(item.idItem))
                continue;
            SheetItem si{item, false, {}};
            // A fresh request per item; a failing one leaves ordersCame false and the columns
            // empty.
            central::Proposals orders(session);
            if (orders.run(QStringLiteral("035"), QString::number(item.idItem)).ok()) {
                QList<ItemOrder> rows;
                // Own stores go in first with interno true, so mergeOrders updates them in place;
                // any store it appends lies past stores.size() and is not read below.
                for (const auto &store : stores)
                    rows.append({store.first, store.second, 0, {}, 0, true, false, 0, 0});
                mergeOrders(rows, orders.records);
                for (qsizetype n = 0; n < stores.size(); ++n)
                    si.quantities.append(rows.at(n).qtde);
                si.ordersCame = true;
            }
            sp.items.append(si);
        }
        sheet.proposals.append(sp);
    }
    return sheet;
}

void printProposalSheet(const ProposalSheet &sheet, bool quantities, PrinterBase &printer)
{
    Sheet(sheet, quantities, printer).run();
}

} // namespace tivra
