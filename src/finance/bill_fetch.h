#pragma once
#include <QString>

class QWidget;

// The bank bill's document fetched from the central and saved on the desktop as a PDF.
namespace tivra {

class TBQSADSDataSource;

// Checks the bill's accounts first; answers whether the document was saved (impAsso is then set).
bool fetchBillDocument(QWidget *parent, TBQSADSDataSource &ds, const QString &store, const QString &bill);

} // namespace tivra
