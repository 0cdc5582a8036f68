#pragma once
#include "requests/agenda.h"
#include "requests/entry_row.h"
#include "requests/store_order.h"

#include <QList>
#include <QStringList>

// The entry sheet: the request in progress on paper, items grouped by brand with their price and
// one quantity column per store, drawn by hand on the printer canvas.
namespace tivra {

class PrinterBase;
namespace db {
class Connection;
}

struct EntrySheetOptions
{
    int qtde = 1;  // 1 "Sim": quantities and total; 2 "Não": empty columns
    int ordem = 1; // 1 entry order; 2 product description
};

struct EntrySheet
{
    QString central;
    Agenda agenda;
    QList<StoreSlot> stores;
    QList<EntryRow> rows; // in entry order
};

// Where the column of store n (0-based) starts, and the step between columns.
double entrySheetStep(int stores);
double entrySheetColumn(int store, int stores);

// What the hand-drawn sheets share. The heading of every page: page, date and time, the title,
// the lines at y 90 (none when empty) and 130, and the column heading with a column per store
// key (the last characters that fit); the rows start at y 215.
void sheetHeading(PrinterBase &printer, int page, const QString &line90, const QString &line130, const QStringList &keys);
// The end: a rule at y, the total when quantities print, the footer; the job ends and shows.
void sheetEnd(PrinterBase &printer, double y, bool quantities, double total);

// Draws the sheet and shows it. Rows whose product or brand is missing are reported and left out.
void printEntrySheet(db::Connection &c, const EntrySheet &sheet, const EntrySheetOptions &options, PrinterBase &printer);

} // namespace tivra
