#pragma once
#include <QHash>
#include <QString>

// One row of the request in progress: an agenda item with a quantity per store. Quantities are
// keyed by store code, so a change in the store list never moves them to another store.
namespace tivra {

struct EntryRow
{
    qint64 recno = 0;   // record number in the work table; 0 for a row not stored yet
    QString agenda;     // CCDLIS
    QString item;       // CODIGO, the agenda item
    QString product;    // CCDPROD
    QString unit;       // CODUNID
    QString coduc;      // CODUC, the display code
    QString description;
    QString brand;      // brand name (MARCA)
    int termDays = 0;   // PRAZO
    double price = 0;   // PRECO per pack
    double retailPrice = 0; // PRECOVAR
    double weight = 0;  // PESO
    QString note;       // OBSER
    int priority = 0;   // PRIORIDADE, 0 when none was chosen
    QHash<QString, int> quantities; // store code -> quantity

    int quantity(const QString &store) const { return quantities.value(store, 0); }
    int totalQuantity() const;
    double subtotal() const; // price x quantity, exact to the cent
    bool hasNote() const { return !note.trimmed().isEmpty(); }
};

// The largest quantity the order file carries (five digits).
constexpr int kLargestQuantity = 99999;

} // namespace tivra
