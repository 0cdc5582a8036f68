/*
 * Looks up pre-approved quantities and unit prices for request entry, offers two of them as named
 * functions, and prepares what a save checks before writing. Each lookup is a bound query whose
 * WHERE clause begins with the key-match prefix. blockingItems uses a prepared lookup to find the
 * empty rows that no store has pre-approved. preApprovedPreview lists the pre-approved items a
 * store's first request of the agenda would take, skips those already in the request, and adds
 * line subtotals and a total rounded to two decimals.
 */
#include "requests/request_checks.h"

#include "data/catalogue/key_match.h"
#include "base/decimal_round.h"
#include "base/function_registry.h"
#include "base/picture.h"
#include "data/data_source.h"
#include "data/sql_helpers.h"
#include "domain/agenda_codes.h"
#include "requests/request_sql.h"

#include "data/db/database.h"

#include <QSet>

#include <memory>

namespace tivra {

using requests_sql::rows;
using requests_sql::value;

int preApprovedQuantity(db::Connection &c, const QString &item, const QString &store)
{
    // When several rows exist, the first in record order wins. A missing row gives an invalid
    // value, which toInt() turns into 0.
    return value(c, QStringLiteral("SELECT qtde FROM defcnd WHERE ") + keyMatch(c, "defcnd", {"codlprom", "ccdfic"}, {"?1", "?2"})
                        + QStringLiteral("codlprom = ?1 AND ccdfic = ?2 ORDER BY sr_recno LIMIT 1"),
                 {item, store})
        .toInt();
}

QString PREAPROVADA(db::Connection &c, const QString &store, const QString &item)
{
    const QVariant quantity =
        value(c, QStringLiteral("SELECT qtde FROM defcnd WHERE ") + keyMatch(c, "defcnd", {"codlprom", "ccdfic"}, {"?1", "?2"})
                     + QStringLiteral("codlprom = ?1 AND ccdfic = ?2 ORDER BY sr_recno LIMIT 1"),
              {item, store});
    // Only a missing row gives the six blanks. Any quantity that is found is formatted with the
    // picture.
    return quantity.isValid() ? transform(quantity.toDouble(), QStringLiteral("@E 9999999")) : QString(6, u' ');
}

double PRECOUNITARIO(db::Connection &c, const QString &item)
{
    const auto found = rows(c, QStringLiteral("SELECT preco, ccdprod, codunid FROM itemlst WHERE ")
                                   + keyMatch(c, "itemlst", {"codigo"}, {"?1"}) + QStringLiteral("codigo = ?1 LIMIT 1"),
                            {item});
    // A missing agenda item gives 0 without looking up the product.
    if (found.isEmpty())
        return 0;
    const QVariant pack =
        value(c, QStringLiteral("SELECT qtde FROM produto WHERE ") + keyMatch(c, "produto", {"ccdprod", "codunid"}, {"?1", "?2"})
                     + QStringLiteral("ccdprod = ?1 AND codunid = ?2 LIMIT 1"),
              {found.first().value(1), found.first().value(2)});
    // unitPrice combines the item's price with the product's pack quantity. A missing product
    // gives 0.
    return pack.isValid() ? unitPrice(found.first().value(0).toDouble(), pack.toDouble()) : 0;
}

void registerRequestCheckFunctions(FunctionRegistry &registry)
{
    registry.add(QStringLiteral("PREAPROVADA"), [](const Args &a) {
        // Without a main data source the functions still return their empty forms: six blanks, or
        // 0.0.
        TBQSADSDataSource *ds = MDATASOURCE();
        return Value(ds ? PREAPROVADA(ds->connection(), argText(a, 0), argText(a, 1)) : QString(6, u' '));
    });
    registry.add(QStringLiteral("PRECOUNITARIO"), [](const Args &a) {
        TBQSADSDataSource *ds = MDATASOURCE();
        return Value(ds ? PRECOUNITARIO(ds->connection(), argText(a, 0)) : 0.0);
    });
}

PreApproved preApprovedLookup(db::Connection &c)
{
    // Asked for every item and store of a grid: one statement, prepared once.
    auto st = std::make_shared<db::Statement>(c, QStringLiteral("SELECT 1 FROM defcnd WHERE ")
                                                      + keyMatch(c, "defcnd", {"codlprom", "ccdfic"}, {"?1", "?2"})
                                                      + QStringLiteral("codlprom = ?1 AND ccdfic = ?2"));
    return [st](const QString &item, const QString &store) {
        // Resetting before and after each call starts every call from a fresh step and keeps no
        // read open between calls.
        st->reset();
        // A failure to prepare, bind or step counts as not pre-approved.
        const bool found = st->ok() && st->bind(1, item) && st->bind(2, store) && st->step() == db::Statement::Step::Row;
        st->reset();
        return found;
    };
}

QStringList blockingItems(const QList<EntryRow> &rows, const QStringList &stores, const PreApproved &preApproved)
{
    QStringList blocking;
    for (const EntryRow &row : rows) {
        // A row with a quantity or a note never blocks, whatever has been pre-approved.
        if (row.totalQuantity() != 0 || row.hasNote())
            continue;
        // One store with a pre-approval for the item is enough. With an empty store list, every
        // row that has no quantity and no note blocks.
        const bool approved = std::any_of(stores.cbegin(), stores.cend(),
                                          [&](const QString &store) { return preApproved(row.item, store); });
        if (!approved)
            blocking << row.description;
    }
    return blocking;
}

PreApprovedPreview preApprovedPreview(db::Connection &c, const QString &agenda, const QString &store,
                                      const QList<EntryRow> &rows)
{
    PreApprovedPreview preview;
    preview.store = store;
    // Any existing request of the store for the agenda, whatever its status, returns the preview
    // with only the store filled in.
    if (value(c, QStringLiteral("SELECT 1 FROM solicit WHERE ") + keyMatch(c, "solicit", {"ccdlis", "ccdfic"}, {"?1", "?2"})
                     + QStringLiteral("ccdlis = ?1 AND ccdfic = ?2"),
              {agenda, store})
            .isValid())
        return preview;
    QSet<QString> inRequest;
    for (const EntryRow &row : rows)
        inRequest.insert(row.item);
    const auto found = requests_sql::rows(
        c, QStringLiteral("SELECT d.codlprom, d.qtde, d.partic, a.coduc, b.descr, a.preco FROM defcnd d "
                          "JOIN itemlst a ON (a.codigo = d.codlprom) "
                          "LEFT JOIN produto b ON (PADR(b.ccdprod, 7) || PADR(b.codunid, 3) = PADR(a.ccdprod, 7) || PADR(a.codunid, 3) AND b.ccdprod = a.ccdprod AND b.codunid = a.codunid) "
                          "WHERE ")
            + keyMatch(c, "defcnd", {"ccdlis", "ccdfic"}, {"?1", "?2"}, "d")
            + QStringLiteral("d.ccdlis = ?1 AND d.ccdfic = ?2 AND d.status = 0 ORDER BY d.sr_recno"),
        {agenda, store});
    DecimalSum total;
    for (const QVariantList &r : found) {
        // Items already in the request in progress are skipped, compared by trimmed item code.
        if (inRequest.contains(r.at(0).toString().trimmed()))
            continue;
        // Fields follow the struct order: shown code, description, quantity, price, the subtotal
        // filled in below, and participation.
        PreviewLine line{itemCodeShown(r.at(3).toString()), r.at(4).toString().trimmed(), r.at(1).toInt(),
                         r.at(5).toDouble(), 0, r.at(2).toDouble()};
        // Each line's subtotal comes from a sum of its own, rounded to 2 places. The total gathers
        // the same price and quantity pairs and is rounded once, at the end.
        DecimalSum subtotal;
        subtotal.add(line.price, line.quantity);
        line.subtotal = subtotal.value(2);
        total.add(line.price, line.quantity);
        preview.lines << line;
    }
    preview.total = total.value(2);
    return preview;
}

} // namespace tivra
