/*
 * Turns the central's reply records into proposals, items and per-store order rows, and holds the
 * window's rules for refused edits, totals and deadline colours. Records are read by position
 * through ReplyFields, and trailing fields only when present, so shorter replies still give values
 * with defaults. deadlinePanelText starts from deadlineColours and swaps the text colour only when
 * the contrast is too low. Only the marked item ids are stored, in the IProSel table.
 */
#include "trading/proposal_data.h"

#include "base/picture.h"
#include "comm/reply_records.h"
#include "data/db/database.h"

#include <algorithm>
#include <cmath>

namespace tivra {

namespace {

QDate dateOf(const ReplyFields &f, int n) { return f.date(n).toDate(); }

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

} // namespace

// A price or package of zero or less gives empty text, which also keeps the division away from
// zero; 12.00 over a package of 4 gives 3.00 before the money picture formats it.
QString ProposalItem::custoUnitario() const
{
    if (preco <= 0 || qtdeEmb <= 0)
        return {};
    return transform(preco / double(qtdeEmb), QStringLiteral("@E 999,999,999.99")).trimmed();
}

// Fields 2 to 12 sit at fixed positions and field 13 is skipped; a record without fields 14 and 15
// gives an empty hour and stage 0.
Proposal proposalFromRecord(const QStringList &record)
{
    QString fault;
    const ReplyFields f(record, &fault);
    Proposal p;
    p.id = qint64(f.number(2));
    p.nomeFicha = f.text(3);
    p.pedirAte = dateOf(f, 4);
    p.dataCadastro = dateOf(f, 5);
    p.horaCadastro = f.text(6);
    p.tipoEnt = int(f.number(7));
    p.status = int(f.number(8));
    p.frete = f.text(9);
    p.codigoCotacao = f.text(10);
    p.observacao = f.text(11);
    p.valorParcial = f.number(12);
    p.pedirAteHoras = f.has(14) ? f.key(14) : QString();
    p.estagio = f.has(15) ? int(f.number(15)) : 0;
    return p;
}

ProposalItem itemFromRecord(const QStringList &record)
{
    QString fault;
    const ReplyFields f(record, &fault);
    ProposalItem i;
    i.ccdprod = f.text(2);
    i.codunid = f.text(3);
    i.descricao = f.text(4);
    i.uc = f.text(5);
    i.codfat = f.text(6);
    i.qtdeMin = f.number(7);
    i.valorMin = f.number(8);
    i.prazo = int(f.number(9));
    i.qtdePedida = qint64(f.number(10));
    i.preco = f.number(11);
    i.observacao = f.text(12);
    i.idItem = qint64(f.number(13));
    i.qtdePediu = qint64(f.number(14));
    // Derived, not read: the item counts as ordered when field 14's quantity is above zero.
    i.pediu = i.qtdePediu > 0;
    i.idProposta = qint64(f.number(15));
    i.qtdeEmb = f.has(16) ? qint64(f.number(16)) : 0;
    i.ccdmarca = f.has(17) ? f.key(17) : QString();
    i.vEncarte = f.has(18) ? f.number(18) : 0;
    return i;
}

// Store code, store name and interno survive, so the same rows can take the next item's orders
// through mergeOrders.
void clearOrders(QList<ItemOrder> &orders)
{
    for (ItemOrder &o : orders) {
        o.qtde = 0;
        o.observacao.clear();
        o.idLine = 0;
        o.origem = 0;
        o.qtdeOriginal = 0;
        o.alterou = false;
    }
}

void mergeOrders(QList<ItemOrder> &orders, const QList<QStringList> &records)
{
    for (const QStringList &record : records) {
        QString fault;
        const ReplyFields f(record, &fault);
        const QString store = f.key(2);
        auto it = std::find_if(orders.begin(), orders.end(), [&](const ItemOrder &o) { return o.fichcodigo == store; });
        if (it == orders.end()) {
            // A store not in the list is appended with zero values and interno false.
            orders.append({store, f.text(3), 0, {}, 0, false, false, 0, 0});
            // Taken afresh because the append can reallocate the list and leave the old iterator
            // dangling.
            it = orders.end() - 1;
        }
        it->qtde = qint64(f.number(4));
        it->idLine = qint64(f.number(5));
        it->observacao = f.text(6);
        it->origem = f.has(7) ? int(f.number(7)) : 0;
        // Only origin 3 with a field 8 sets the original quantity, and a zero there falls back to
        // the current one: qtde 10 with field 8 at 0 gives qtdeOriginal 10. Other origins keep the
        // row's previous value, which clearOrders sets to 0.
        if (f.size() > 7 && it->origem == 3) {
            const qint64 original = qint64(f.number(8));
            it->qtdeOriginal = original != 0 ? original : it->qtde;
        }
    }
}

// Items 3 × 2.50 and 1 × 4.00 of the proposal give 11.50; items of other proposals add nothing.
double proposalTotal(const QList<ProposalItem> &items, qint64 proposalId)
{
    double total = 0;
    for (const ProposalItem &i : items)
        if (i.idProposta == proposalId)
            total += i.valorPedido();
    return total;
}

QString noteRefusal(const EditCheck &check)
{
    // A deadline of today or an invalid one does not refuse; only a view other than 1 or a
    // deadline already past does.
    if (check.view != 1 || (check.deadline.isValid() && check.deadline < check.today))
        return QStringLiteral("A proposta atual não pode ser alterada.");
    return {};
}

QString quantityRefusal(const EditCheck &check, qint64 quantity)
{
    // With qtdeOriginal 10, quantity 8 is refused and 12 falls through to the note rule; other
    // centrals only get the note rule.
    if (check.central == QLatin1String("005") && check.origem == 3 && quantity < check.qtdeOriginal)
        return QStringLiteral("ATENÇÃO: Você não pode diminuir a qtde a pedir.");
    return noteRefusal(check);
}

// The first check that holds wins: stage 1, a past date, today with a four-character hour,
// tomorrow, and otherwise black on white. Each pair is text colour, then background.
CellColours deadlineColours(const Proposal &p, const QDateTime &now)
{
    if (p.estagio == 1)
        return {QColor(0xFF, 0xC8, 0xC8), QColor(0x80, 0x80, 0x80)};
    const QDate today = now.date();
    if (p.pedirAte.isValid() && p.pedirAte < today)
        return {QColor(0xFF, 0x80, 0x00), QColor(0xFF, 0x00, 0x00)};
    const QString hour = p.pedirAteHoras.trimmed();
    // Hour "1730" gives a 17:30 limit: at 17:31 the text turns red, at 17:30 it stays black,
    // because seconds are ignored. An hour of any other length on today ends as black on white.
    if (p.pedirAte == today && hour.size() == 4) {
        const QTime limit(hour.left(2).toInt(), hour.mid(2, 2).toInt());
        const QTime at = now.time();
        const bool late = limit.hour() < at.hour() || (limit.hour() == at.hour() && limit.minute() < at.minute());
        return {late ? QColor(0xFF, 0x00, 0x00) : kBlack, kWhite};
    }
    if (p.pedirAte.isValid() && today.daysTo(p.pedirAte) == 1)
        return {QColor(0x00, 0x80, 0x00), kWhite};
    return {kBlack, kWhite};
}

namespace {

// The contrast of two colours as the desktop's accessibility guidelines measure it (1 to 21).
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter luminance over the darker, each plus 0.05: black against white gives (1 + 0.05)
    // / (0 + 0.05) = 21, and equal colours give 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

} // namespace

DeadlineText deadlinePanelText(const Proposal &proposal, const QDateTime &now)
{
    DeadlineText out;
    const QString hour = proposal.pedirAteHoras.trimmed();
    out.text = proposal.pedirAte.toString(QStringLiteral("dd/MM/yyyy"));
    if (!hour.isEmpty())
        out.text += QStringLiteral(" as ") + transform(hour, QStringLiteral("@R 99:99"));
    out.colours = deadlineColours(proposal, now);
    // Bold text on the panel reads from a contrast of 3 on.
    if (contrast(out.colours.text, out.colours.background) < 3) {
        const QColor black(Qt::black), white(Qt::white);
        // Black or white, whichever stands out more on the kept background, with black on a tie.
        out.colours.text = contrast(black, out.colours.background) >= contrast(white, out.colours.background) ? black : white;
    }
    return out;
}

QSet<qint64> loadMarks(db::Connection &connection)
{
    QSet<qint64> marks;
    db::Statement st(connection, QStringLiteral("SELECT IDITEM FROM IProSel"));
    // A failing query stops the loop, leaving only the ids read so far.
    while (st.ok() && st.step() == db::Statement::Step::Row)
        marks.insert(st.value(0).toLongLong());
    return marks;
}

bool saveMarks(db::Connection &connection, const QSet<qint64> &marks)
{
    db::Transaction tx(connection, db::TxMode::Immediate);
    db::Statement clear(connection, QStringLiteral("DELETE FROM IProSel"));
    db::Statement insert(connection, QStringLiteral("INSERT INTO IProSel (IDITEM) VALUES (?1)"));
    // The first failing step stops the work and the commit is skipped, so a false result means
    // nothing was committed.
    bool ok = tx.ok() && clear.ok() && insert.ok() && clear.exec();
    // Sorted so the ids go in in ascending order on every save, whatever the set's iteration
    // order.
    QList<qint64> sorted(marks.begin(), marks.end());
    std::sort(sorted.begin(), sorted.end());
    for (const qint64 id : sorted) {
        if (!ok)
            break;
        insert.reset();
        ok = insert.bind(1, id) && insert.exec();
    }
    return ok && tx.commit();
}

} // namespace tivra
