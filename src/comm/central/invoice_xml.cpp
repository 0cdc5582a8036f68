/*
 * Sends 055 with the invoice and keeps the reply whole in cPDF; any reply counts as received.
 */
#include "comm/central/invoice_xml.h"

namespace tivra::central {

const Outcome &InvoiceXml::run(const QString &invoice)
{
    cPDF.clear();
    lRecebeuXML = false;
    if (!send(QStringLiteral("055"), invoice, 20))
        return finish(false);
    cPDF = reply_;
    lRecebeuXML = true;
    return finish(true);
}

} // namespace tivra::central
