/*
 * Requests a bank bill with command 054 and keeps the reply text, turning each run of characters
 * 18, 15 and NUL into CRLF.
 */
#include "comm/central/bill.h"

namespace tivra::central {

const Outcome &Bill::run(const QString &store, const QString &bill)
{
    cPDF.clear();
    if (!send(QStringLiteral("054"), store + NUL + bill, 20))
        return finish(false);
    cPDF = reply_;
    cPDF.replace(QString(QChar(18)) + QChar(15) + NUL, QStringLiteral("\r\n"));
    return finish(!cPDF.isEmpty());
}

} // namespace tivra::central
