#pragma once
#include "base/value.h"
#include "pages/page.h"

#include <QString>
#include <QStringList>

// IMPARRAY: a list of rows printed as a Courier New table with preview: the title centred, the
// headings, one line per row with each column as wide as its widest value, and the page number
// centred at the foot of every page.
namespace tivra {

class PrinterBase;

// The pages of the listing (rows, or single values as one column).
PageDocument arrayListing(const Value &data, const QStringList &headers, const QString &title);
// Prints them through the preview of the printer (the program's unless given).
void IMPARRAY(const Value &data, const QStringList &headers, const QString &title, const QString &prompt = QString(),
              PrinterBase *printer = nullptr);

} // namespace tivra
