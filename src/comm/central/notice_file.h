#pragma once
#include "comm/central/command.h"

namespace tivra::central {

// 048: the proposals' notice, written to EditaProposta.rtf in the program folder when the
// central has a newer one; 065: the agenda's notice, written to RTF\E<agenda>.RTF. Done when the
// reply came: the main window then loads the notice again (lRecebeuEdital).
class NoticeFile : public Command
{
public:
    using Command::Command;
    const Outcome &run();       // 048
    const Outcome &runAgenda(); // 065, for the session's agenda (codigoLista)

    bool lRecebeuEdital = false;
    bool NovoEdital = false;

private:
    bool write(const QString &path);
};

} // namespace tivra::central
