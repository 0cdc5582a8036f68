#pragma once
#include "comm/central/command.h"

namespace tivra::central {

// 055: an invoice's NF-e XML in cPDF. Done when the reply came.
class InvoiceXml : public Command
{
public:
    using Command::Command;
    const Outcome &run(const QString &invoice);

    QString cPDF;
    bool lRecebeuXML = false;
};

} // namespace tivra::central
