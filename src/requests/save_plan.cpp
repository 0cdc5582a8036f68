/*
 * Turns the entry rows into one planned request per ordering store and checks that the plan fits
 * the item limit. planSave walks the stores in the given order and, for each store, the rows in
 * entry order. It numbers the kept items from 001 and sums price by quantity. planFault then looks
 * for a request over kMaxRequestItems before anything is written.
 */
#include "requests/save_plan.h"

#include "base/decimal_round.h"

namespace tivra {

QList<PlannedRequest> planSave(const QList<EntryRow> &rows, const QStringList &stores,
                               const PreApproved &preApproved)
{
    QList<PlannedRequest> plan;
    for (const QString &store : stores) {
        // A row orders for a store when it has a positive quantity, or when preApproved is given
        // and says its item is pre-approved for that store.
        const auto ordersForStore = [&](const EntryRow &row) {
            return row.quantity(store) > 0 || (preApproved && preApproved(row.item, store));
        };
        // A store whose rows carry only notes gets no request.
        if (std::none_of(rows.cbegin(), rows.cend(), ordersForStore))
            continue;
        PlannedRequest request;
        request.store = store;
        DecimalSum total;
        for (int i = 0; i < rows.size(); ++i) {
            const EntryRow &row = rows.at(i);
            if (!ordersForStore(row) && !row.hasNote())
                continue;
            const int quantity = row.quantity(store);
            // Sequences count the items kept for this store, not row indexes: the third kept row
            // gets "003" even when it is row 10. A thousandth item would get "1000", which
            // planFault reports.
            request.items.append({i, quantity,
                                  QStringLiteral("%1").arg(request.items.size() + 1, 3, 10, QLatin1Char('0'))});
            total.add(row.price, quantity);
        }
        request.total = total.value(2);
        plan.append(request);
    }
    return plan;
}

QString planFault(const QList<PlannedRequest> &plan, const std::function<QString(const QString &store)> &storeName)
{
    for (const PlannedRequest &request : plan) {
        // Only the first oversized request in plan order is reported; an empty plan, or one within
        // the limit, yields an empty string.
        if (request.items.size() <= kMaxRequestItems)
            continue;
        const QString name = storeName ? storeName(request.store) : QString();
        // Store "12" named "Centro" shows as "12 (Centro)"; with no name, or no storeName
        // function, it shows as just "12".
        return QStringLiteral("A solicitação da loja %1 teria %2 itens e uma solicitação comporta no máximo %3 itens: "
                              "nada foi gravado. Retire itens ou grave-os em outra solicitação.")
            .arg(name.isEmpty() ? request.store : request.store + QStringLiteral(" (") + name + u')')
            .arg(request.items.size())
            .arg(kMaxRequestItems);
    }
    return {};
}

} // namespace tivra
