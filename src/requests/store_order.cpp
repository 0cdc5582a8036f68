/*
 * Orders the stores for entry and saving. storeOrder reads each store with its sequence, if it has
 * one. orderStores drops repeated codes, gives each store a six-digit sort key and sorts by that
 * key, and storeCodes keeps just the codes in that order.
 */
#include "requests/store_order.h"

#include "requests/request_sql.h"

#include <QSet>

#include <algorithm>

namespace tivra {

QList<StoreSlot> orderStores(const QList<std::tuple<QString, int, QString>> &stores)
{
    QList<StoreSlot> slots;
    QSet<QString> seen;
    // Stores without a sequence get 1000, 1001 and so on in input order, so they sort after those
    // numbered below 1000.
    int next = 1000;
    for (const auto &[code, sequence, name] : stores) {
        // The first row for a code wins; a store joined to several lojseq rows keeps only the
        // first one seen.
        if (seen.contains(code))
            continue;
        seen.insert(code);
        const int key = sequence != 0 ? sequence : next++;
        // Padding to six digits makes the string comparison follow the numbers. A with sequence 5
        // and B and C with none get "000005", "001000" and "001001". An empty name is replaced by
        // the code.
        slots.append({code, QStringLiteral("%1").arg(key, 6, 10, QLatin1Char('0')), name.isEmpty() ? code : name});
    }
    // The sort is stable, so equal keys keep input order.
    std::stable_sort(slots.begin(), slots.end(), [](const StoreSlot &a, const StoreSlot &b) { return a.key < b.key; });
    return slots;
}

QList<StoreSlot> storeOrder(db::Connection &c)
{
    QList<std::tuple<QString, int, QString>> stores;
    // A store with no lojseq row gets a null sequence, which is read as 0, so the store counts as
    // unsequenced.
    const auto found = requests_sql::rows(
        c, QStringLiteral("SELECT a.codigo, b.sequen, a.fantasia FROM lojas a "
                          "LEFT JOIN lojseq b ON (b.codigo = a.codigo) ORDER BY a.sr_recno"));
    for (const QVariantList &r : found)
        stores.append({r.at(0).toString().trimmed(), r.at(1).toInt(), r.at(2).toString().trimmed()});
    return orderStores(stores);
}

QStringList storeCodes(const QList<StoreSlot> &slots)
{
    QStringList codes;
    for (const StoreSlot &s : slots)
        codes << s.code;
    return codes;
}

} // namespace tivra
