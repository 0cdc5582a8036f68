/*
 * Adds, edits, removes and saves the rows of the request in progress. IncluiItem is the entry
 * point for both grids. It builds a row from the selected agenda item, or takes the selected
 * request row, and checks through canWork that the agenda is open and the item belongs to it. It
 * then edits the row one way for a single store and another way for several. GravaSolicitacaoClick
 * checks the agenda's dates, and Grava then validates the rows, plans one request per store,
 * writes the plan behind a progress window and sends the saved requests. Each change goes through
 * work_ and is followed by AtualizaTotal.
 */
#include "dialogs/run_modal.h"
#include "data/catalogue/key_match.h"
#include "requests/t_solicitacao.h"

#include "base/clock.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "data/data_source.h"
#include "exchange/send_window.h"
#include "requests/request_checks.h"
#include "requests/request_sql.h"
#include "requests/save_plan.h"
#include "requests/save_windows.h"
#include "requests/t_edit_qtde_multi.h"
#include "requests/t_edita_qtde_simples.h"

#include "ui/grid/t_db_browse.h"

namespace tivra {

namespace {
using namespace requests_sql;
const QString kBqs = QStringLiteral("BQS");
} // namespace

bool TSolicitacao::canWork(const QString &itemAgenda)
{
    const QDateTime now = clock::now();
    // The checks run in order: not yet started, expired, then another agenda. The first failure
    // shows its message and refuses.
    if (agenda_.notStartedAt(now)) {
        MsgAlert(agendaNotStartedText(agenda_), QStringLiteral("TIVRA"));
        return false;
    }
    if (agenda_.expiredOn(now.date())) {
        MsgAlert(agendaExpiredEntryText(agenda_), QStringLiteral("TIVRA"));
        return false;
    }
    if (itemAgenda != agenda_.code) {
        MsgAlert(QStringLiteral("Atenção: O item não pertence à pauta selecionada.\r\nAconselhamos reiniciar o sistema, "
                                "se o problema persistir consulte o suporte técnico."),
                 kBqs);
        return false;
    }
    return true;
}

EntryRow TSolicitacao::newRow(const QVariantList &item) const
{
    // Copies the agenda item's fields into a new row with no quantities. Text fields are trimmed,
    // and a term that is not a number parses to 0.
    EntryRow row;
    row.agenda = item.at(IcAgenda).toString().trimmed();
    row.item = item.at(IcCodigo).toString().trimmed();
    row.product = item.at(IcProduct).toString().trimmed();
    row.unit = item.at(IcUnit).toString().trimmed();
    row.coduc = item.at(IcCoduc).toString().trimmed();
    row.description = item.at(IcDescri).toString().trimmed();
    row.brand = item.at(IcMarca).toString().trimmed();
    row.termDays = item.at(IcNumDias).toString().trimmed().toInt();
    row.price = item.at(IcPreco).toDouble();
    row.retailPrice = item.at(IcPrecoVar).toDouble();
    row.weight = item.at(IcPeso).toDouble();
    return row;
}

void TSolicitacao::IncluiItem(int mode)
{
    EntryRow row;
    bool isNew = false;
    if (mode == 1) {
        const QVariantList item = selectedItem();
        if (item.isEmpty() || !canWork(item.at(IcAgenda).toString().trimmed()))
            return;
        const QString code = item.at(IcCodigo).toString().trimmed();
        // aItems, rows_ and the request grid share one order, so this index is also the request
        // row to select.
        const int at = int(aItems().indexOf(code));
        isNew = at < 0;
        // An item that is already in the request is edited in place, never added a second time.
        row = isNew ? newRow(item) : rows_.at(at);
        if (!isNew)
            setRequestRow(at);
    } else {
        const int at = requestRow();
        if (at < 0 || at >= rows_.size() || !canWork(rows_.at(at).agenda))
            return;
        row = rows_.at(at);
    }

    // With one store, a quantity dialog opens for the new or existing row, and cancelling keeps
    // nothing. With several stores, a new row is saved empty and the next add of the same item
    // opens the per-store dialog.
    if (stores_.size() == 1) {
        if (!editSingle(row, isNew))
            return;
    } else if (isNew) {
        work_.save(row); // several stores: the row comes in empty, the quantities next time
    } else {
        EditaMulti(row);
    }
    AtualizaTotal();
    if (isNew) // the new row, wherever the grid's order puts it
        setRequestRow(int(aItems().indexOf(row.item)));
    clearSearch();
}

bool TSolicitacao::editSingle(EntryRow &row, bool isNew)
{
    const QString store = stores_.first().code;
    // The sum covers this store's saved requests in the same agenda. Any earlier quantity above 0
    // asks for confirmation, and answering No leaves the row unchanged.
    const int asked = value(ds_.connection(),
                            QStringLiteral("SELECT SUM(i.qtdeped) FROM itemsol i JOIN solicit s ON (s.codigo = i.ccdsol) WHERE ")
                                + keyMatch(ds_.connection(), "itemsol", {"ccdprod", "codunid"}, {"?3", "?4"}, "i")
                                + QStringLiteral("s.ccdfic = ?1 AND s.ccdlis = ?2 AND i.ccdprod = ?3 AND i.codunid = ?4"),
                            {store, agenda_.code, row.product, row.unit})
                          .toInt();
    if (asked > 0
        && !MsgNoYes(QStringLiteral("A T E N Ç Ã O\r\n\r\n Você já pediu este produto nesta mesma pauta\r\nTem certeza "
                                    "que deseja pedir novamente?")))
        return false;
    // The dialog starts from the store's pre-approved quantity. For an existing row it also gets
    // the row's current total, note and priority.
    TEditaQtdeSimples dialog(cID, preApprovedQuantity(ds_.connection(), row.item, store), this);
    if (!isNew)
        dialog.setRow(row.totalQuantity(), row.note, row.priority);
    if (runModal(dialog) != 1)
        return false;
    // The quantities are rebuilt. A zero entry leaves the row with no quantity for the store, and
    // the request grid then shows that row's 0 in red.
    row.quantities.clear();
    if (dialog.nQtde() != 0)
        row.quantities.insert(store, dialog.nQtde());
    row.note = dialog.note();
    row.priority = dialog.priority();
    // A false result makes IncluiItem skip the redisplay and the reselection.
    return work_.save(row);
}

void TSolicitacao::EditaMulti(EntryRow &row)
{
    QList<int> preApproved;
    for (const StoreSlot &s : stores_)
        preApproved << preApprovedQuantity(ds_.connection(), row.item, s.code);
    // The product's qtde turns the row price into a per-unit price. For example, price 120 with
    // qtde 12 gives 10, and a missing product or a qtde of 0 passes 0.
    const double packs = value(ds_.connection(),
                               QStringLiteral("SELECT qtde FROM produto WHERE PADR(ccdprod, 7) || PADR(codunid, 3) = PADR(?1, 7) || PADR(?2, 3) "
                                              "AND ccdprod = ?1 AND codunid = ?2"),
                               {row.product, row.unit})
                             .toDouble();
    TEditQtdeMulti dialog(cID, row, stores_, preApproved, packs > 0 ? row.price / packs : 0, this);
    if (runModal(dialog) != 1)
        return;
    row = dialog.row();
    work_.save(row);
    // After the save, the selection moves to the next request row, so repeated Enters edit the
    // rows one after another. On the last row the selection stays put.
    const int at = requestRow();
    AtualizaTotal();
    if (at + 1 < rows_.size())
        setRequestRow(at + 1);
    requestGrid_->setFocus();
}

void TSolicitacao::RemoveItem()
{
    const int at = requestRow();
    if (at < 0 || at >= rows_.size())
        return;
    if (!MsgNoYes(QStringLiteral("Deseja remover o produto abaixo selecionado?"), kBqs))
        return;
    // The row is removed by its recno, and the totals call then redisplays the shorter list.
    work_.remove(rows_.at(at).recno);
    AtualizaTotal();
    requestGrid_->setFocus();
}

void TSolicitacao::GravaSolicitacaoClick()
{
    // Saving is refused outside the agenda's period. Rows belonging to another agenda are left to
    // ValidaItems.
    const QDateTime now = clock::now();
    if (agenda_.expiredOn(now.date())) {
        MsgAlert(QStringLiteral("A Data final da PAUTA já expirou"));
        return;
    }
    if (agenda_.notStartedAt(now)) {
        MsgAlert(agendaNotStartedText(agenda_));
        return;
    }
    Grava();
}

bool TSolicitacao::ValidaItems()
{
    // Each row of another agenda is announced on its own and dropped from the request in progress.
    for (const EntryRow &row : work_.rows()) {
        if (row.agenda == agenda_.code)
            continue;
        MsgAlert(QStringLiteral("O item ") + row.description + QStringLiteral(" não pertence a pauta atual"));
        work_.remove(row.recno);
    }
    AtualizaTotal();
    const QStringList stores = aLojas();
    const QStringList blocking = blockingItems(rows_, stores, preApprovedLookup(ds_.connection()));
    // Any blocking item shows the list of blockers and stops the save without asking anything
    // further.
    if (!blocking.isEmpty()) {
        TMostraItemsErros window(blocking, this);
        runModal(window);
        return false;
    }
    // Each store with pre-approval lines shows its preview. Declining at any store stops the save.
    for (const StoreSlot &store : stores_) {
        const PreApprovedPreview preview = preApprovedPreview(ds_.connection(), agenda_.code, store.code, rows_);
        if (preview.lines.isEmpty())
            continue;
        TMostraErrosPreDef window(preview, store.name, this);
        if (runModal(window) != 1)
            return false;
    }
    return true;
}

void TSolicitacao::Grava()
{
    // An empty request or a failed validation saves nothing, and nothing more is shown here.
    if (work_.count() == 0 || !ValidaItems())
        return;
    const QList<EntryRow> rows = work_.rows(); // entry order, whatever order the grid shows
    // An empty plan means no store has a quantity. Every row and note is then kept, and nothing is
    // written.
    const QList<PlannedRequest> plan = planSave(rows, aLojas(), preApprovedLookup(ds_.connection()));
    if (plan.isEmpty()) {
        // Nothing would be written: say so and keep every row and note for later.
        MsgAlert(QStringLiteral("Nenhum associado tem quantidade informada: nada foi gravado.\r\n"
                                "A solicitação continua em aberto."),
                 kBqs);
        return;
    }
    // planFault names stores through storeName, so its message shows store names wherever they are
    // known.
    if (const QString fault = planFault(plan, [this](const QString &code) { return storeName(code); });
        !fault.isEmpty()) {
        MsgAlert(fault + QStringLiteral("\r\nA solicitação continua em aberto."), kBqs);
        return;
    }
    TGravaSol progress(this);
    // writeRequests runs inside the progress window, gets its progress callback, and uses the
    // window's random generator.
    const WriteOutcome outcome = progress.run(
        [&](const WriteProgress &p) {
            return writeRequests(ds_.connection(), rows, plan, agenda_.code, clock::now(), random, p);
        },
        [this](const QString &code) { return storeName(code); });
    // On failure the rows stay in the request, so saving can simply be tried again.
    if (!outcome.lGravou) {
        MsgAlert(QStringLiteral("Não foi possível gravar a solicitação")
                     + (outcome.error.isEmpty() ? QString() : QStringLiteral("\r\n") + outcome.error)
                     + QStringLiteral("\r\nA solicitação continua em aberto: tente gravar novamente."),
                 kBqs);
        return;
    }
    AtualizaTotal(); // the save took the rows out of the request in progress
    FiltraItems();
    sendRequests(mainForm(), this); // a failed send tells why itself, once; the requests stay saved
}

} // namespace tivra
