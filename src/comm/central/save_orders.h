#pragma once
#include "comm/central/command.h"

namespace tivra::central {

// 036: the own stores' orders of one proposal item, every own store's row (quantity 0
// included); the reply is the item's new ordered quantity.
class SaveOrders : public Command
{
public:
    using Command::Command;

    struct Row
    {
        QString store;
        qint64 quantity = 0;
        QString note;
        qint64 lineId = 0;
    };
    // One record per row, each followed by RS; a line break in a note goes as a Tab.
    static QString payload(qint64 itemId, const QList<Row> &rows);

    const Outcome &run(qint64 itemId, const QList<Row> &rows);

    qint64 ordered = 0; // the reply's quantity
};

} // namespace tivra::central
