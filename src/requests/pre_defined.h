#pragma once
#include <QList>
#include <QString>

// The pre-approved rows of one store in one agenda, as the pre-defined request listing shows
// them, with their count and total.
namespace tivra {

namespace db {
class Connection;
}
class PrinterBase;
class ReportWindow;

struct PreDefinedRow
{
    QString description;
    double quantity = 0;
    double price = 0;
    double total = 0;     // price × quantity, to the cent
    double unitPrice = 0; // price per unit of the pack; 0 when the pack quantity is 0
    double share = 0;     // PARTIC
    int status = 0;
};

struct PreDefined
{
    QList<PreDefinedRow> rows;
    int count = 0;
    double total = 0;
};

PreDefined preDefinedRows(db::Connection &c, const QString &agenda, const QString &store);

// The banded listing of the rows: no period, no page numbering.
void printPreDefined(const PreDefined &data, const QString &title, ReportWindow *window = nullptr,
                     PrinterBase *printer = nullptr);

} // namespace tivra
