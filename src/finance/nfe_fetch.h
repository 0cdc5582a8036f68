#pragma once
#include <QString>

class QWidget;

// "Buscar XML na Associação": the invoice's NF-e XML from the central, saved on the desktop as
// received, then opened, and the DANFE offered.
namespace tivra {

void fetchInvoiceXml(QWidget *parent, const QString &invoice, const QString &key);

} // namespace tivra
