#pragma once
#include "comm/line_read.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <algorithm>

// Fixed-width layouts of the statement records read by field name: analysis event "03",
// invoice "06", invoice item "04", receivable "10" with its bank bill, bank movement "15".
namespace tivra::statement {

TLineRead eventLayout();
TLineRead invoiceLayout();
TLineRead invoiceItemLayout();
TLineRead receivableLayout();
TLineRead bankBillLayout();
TLineRead movementLayout();

// A number field of a statement record: columns from 1, places written after the point.
struct NumberColumns
{
    QString name;
    int start = 0;
    int width = 0;
    int decimals = 0;
};
// The number fields of a record type ("01", ...); none for types not imported.
const QList<NumberColumns> &numberColumns(QByteArrayView type);
// The last column of a record type's key: a shorter line cannot be placed. 0 for any length.
int keyEnd(QByteArrayView type);
// The record type of a line: its first two characters, fewer on a shorter line.
inline QByteArrayView recordType(QByteArrayView line) { return line.first(std::min<qsizetype>(2, line.size())); }
// A record type of two characters as a number, to switch on; -1 for any other text.
constexpr int typeCode(QByteArrayView type)
{
    return type.size() == 2 ? int(uchar(type[0])) << 8 | int(uchar(type[1])) : -1;
}
// Empty when every number field of the line is a number its columns hold; otherwise the
// message naming the first one that is not.
QString numberFault(const QByteArray &line);

} // namespace tivra::statement
