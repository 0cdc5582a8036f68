/*
 * Prints the column list on one line y: either every heading, or every column's current value at
 * its x position, shown through its picture when it has one.
 */
#include "reports/t_colunas_prn.h"

#include "reports/prn_functions.h"
#include "base/picture.h"

namespace tivra {

void TColunasPRN::Add(double x, const QString &heading, std::function<QVariant()> value, const QString &picture)
{
    aColunas.append(Coluna{x, heading, std::move(value), picture});
}

void TColunasPRN::PaintHeader(double y) const
{
    for (const Coluna &c : aColunas)
        PRNSAY(c.x, y, c.heading, printer_);
}

void TColunasPRN::PaintDados(double y) const
{
    for (const Coluna &c : aColunas) {
        // A column with no value source prints a null value.
        const QVariant v = c.value ? c.value() : QVariant();
        PRNSAY(c.x, y, c.picture.isEmpty() ? v.toString() : transform(v, c.picture), printer_);
    }
}

} // namespace tivra
