/*
 * Fetches statements into the import folder, then imports them, with download called before
 * import. The list download fills is what import uses, and import clears it once used.
 */
#include "exchange/statement_steps.h"

#include "base/diagnostics.h"
#include "base/pastas.h"
#include "comm/statement_download.h"
#include "comm/statement_import.h"
#include "exchange/notices.h"

namespace tivra {

StatementSteps::StatementSteps(MainForm &main, db::Connection &database) : main_(main), database_(database) {}

bool StatementSteps::download(TFtpExchange *exchange)
{
    // It is cleared first, so a failed download leaves nothing for import.
    fetched_.clear();
    if (!exchange || !ensureFolder(PASTAIMPORTACAO()))
        return false;
    TStatementDownload step(main_, *exchange, database_, PASTAIMPORTACAO());
    step.ctrlHeld = [] { return VKCONTROL(); };
    const bool ok = showOutcome(step.BuscaExtrato());
    fetched_ = step.aExtratos;
    return ok;
}

bool StatementSteps::import()
{
    TStatementImport step(database_, PASTAIMPORTACAO());
    step.pageTitle = pageTitle;
    step.fileProgress = fileProgress;
    step.lineProgress = lineProgress;
    step.keepGoing = keepGoing;
    step.notice = showNotice;
    const bool ok = step.IniciaImportacaoExtratos(fetched_);
    // The list is consumed here: a second import without a new download gets an empty list.
    fetched_.clear();
    return ok;
}

} // namespace tivra
