#pragma once
#include "comm/central/brands.h"
#include "comm/central/notice_file.h"

namespace tivra::central {

// 039: the agenda, a file reply imported in one transaction (its header, items, the stores'
// pre-defined quantities, suppliers' conditions, quotation classes); then the brands (043) and
// the agenda's notice (065). The session's codigoLista is the agenda imported.
class Agenda : public FileCommand
{
public:
    using FileCommand::FileCommand;
    const Outcome &run(const QStringList &stores);

    bool announcesFile(const QString &line) const override;

    // The stores whose pre-defined quantities are kept.
    QStringList lojas;
    bool lRecebeuArq = false;
    Brands brands{session_};
    NoticeFile notice{session_};

private:
    bool import();
};

} // namespace tivra::central
