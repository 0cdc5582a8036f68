#include "finance/nfe_fetch.h"

namespace tivra {

void fetchInvoiceXml(QWidget *parent, const QString &invoice, const QString &key)
{
    Q_UNUSED(parent);
    Q_UNUSED(invoice);
    Q_UNUSED(key);
}

} // namespace tivra
