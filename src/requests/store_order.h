#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The order in which request entry lists the member stores: by their sequence number, stores
// without one after them (keys 1000, 1001, ... in reading order).
namespace tivra {

namespace db {
class Connection;
}

struct StoreSlot
{
    QString code;
    QString key;  // the sequence as six digits
    QString name; // trade name; the code when it has none
};

// From rows of (store code, sequence, trade name) in reading order; each store once.
QList<StoreSlot> orderStores(const QList<std::tuple<QString, int, QString>> &stores);
QList<StoreSlot> storeOrder(db::Connection &c);
QStringList storeCodes(const QList<StoreSlot> &slots);

} // namespace tivra
