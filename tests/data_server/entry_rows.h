#pragma once
#include "requests/request_writer.h"

namespace tivra::test {

// A request entry's rows, one product each, for store 000101 of agenda 1.
inline QList<EntryRow> entryRows(int n)
{
    QList<EntryRow> rows;
    for (int i = 1; i <= n; ++i) {
        EntryRow r;
        r.agenda = QStringLiteral("0000000001");
        r.item = QString::number(i).rightJustified(10, u'0');
        r.product = QString::number(i).rightJustified(7, u'0');
        r.unit = QStringLiteral("001");
        r.price = 1.25;
        r.quantities.insert(QStringLiteral("000101"), 1);
        rows << r;
    }
    return rows;
}

} // namespace tivra::test
