/*
 * Runs the statement download and the statement import as two steps of a download-window run,
 * handing the fetched file list from the first to the second through a function-local static list.
 * downloadStatements() fills that list, and importStatements() consumes and clears it while
 * reporting page titles and file and line progress to the window.
 */
#include "exchange/statement_steps.h"

#include "base/main_form.h"
#include "base/pastas.h"
#include "exchange/download_window.h"
#include "comm/statement_download.h"
#include "comm/statement_import.h"
#include "data/data_source.h"

#include <QGuiApplication>
#include <QProgressBar>

namespace tivra {

namespace {

// The files the download step fetched, for the import step of the same run.
QList<FtpEntry> &fetched()
{
    static QList<FtpEntry> files;
    return files;
}

db::Connection &database(TComunicacao &window)
{
    // Uses the window's own connection when it has one, otherwise the main form's.
    return window.Database ? *window.Database : window.Main->ADS()->connection();
}

} // namespace

void downloadStatements(TComunicacao &window)
{
    fetched().clear();
    // With no exchange session or no import folder, the run is marked failed and the list stays
    // empty.
    if (!window.exchange() || !ensureFolder(PASTAIMPORTACAO())) {
        window.Erro = true;
        return;
    }
    TStatementDownload step(*window.Main, *window.exchange(), database(window), PASTAIMPORTACAO());
    step.ctrlHeld = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); };
    if (!step.BuscaExtrato())
        window.Erro = true;
    // Copied whether or not the download succeeded.
    fetched() = step.aExtratos;
}

void importStatements(TComunicacao &window)
{
    TStatementImport step(database(window), PASTAIMPORTACAO());
    step.pageTitle = [&window](const QString &title) { window.statementImportTitle(title); };
    step.fileProgress = [&window](int done, int total) {
        window.statementProgress()->setMaximum(total);
        window.statementProgress()->setValue(done);
    };
    step.lineProgress = [&window](int done, int total) {
        for (QProgressBar *bar : {window.importProgress(), window.Main->Progresso()}) {
            if (bar) {
                bar->setMaximum(total);
                bar->setValue(done);
            }
        }
    };
    step.keepGoing = [&window] { return window.statementImportGoesOn(); };
    window.statementImportStarted();
    if (!step.IniciaImportacaoExtratos(fetched()))
        window.Erro = true;
    window.statementImportEnded();
    // Emptied so that a later run starts without these files.
    fetched().clear();
}

} // namespace tivra
