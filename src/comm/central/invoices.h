#pragma once
#include "comm/central/command.h"

#include <QDate>

namespace tivra::central {

// 045: a store's invoices since the last one held, a file reply imported in one transaction
// (invoices, their items, receivables and movements; an invoice without a document or
// cancelled is deleted with its items). Done when the file came; importOk when it was stored.
class Invoices : public FileCommand
{
public:
    using FileCommand::FileCommand;
    const Outcome &run(const QString &store, const QString &lastInvoice, const QDate &since);

    bool announcesFile(const QString &line) const override;

    bool lRecebeuArq = false;
    bool importOk = false;
    // Invoices read, over every run of this object.
    int QtdeNotas = 0;

private:
    bool import();
};

} // namespace tivra::central
