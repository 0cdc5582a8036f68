// The imports of the download window: the product lists in order, then the agenda, each one
// transaction, each sequence remembered in the settings only once its file is in.
#include "comm/download_choice.h"
#include "comm/import_agenda.h"
#include "comm/import_product_list.h"
#include "comm/import_unpack.h"
#include "exchange/download_window.h"

#include "base/dialogs.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "base/pastas.h"
#include "data/data_source.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("TIVRA");

// Only the suffix is checked, ignoring case: "x.zip" and "x.ZIP" are both unpacked, and anything
// else is imported as it is.
bool isZip(const QString &path) { return QFileInfo(path).suffix().compare(u"ZIP", Qt::CaseInsensitive) == 0; }

// The lines an import skipped, told once the file is in.
class SkippedLines
{
public:
    ImportNote note()
    {
        // The note captures this, so the SkippedLines object must outlive the import it is passed
        // to, as the locals below do.
        return [this](const ImportError &n) { lines_ << n.text(); };
    }
    void tell()
    {
        if (lines_.isEmpty())
            return;
        // At most 20 lines are shown: with 25 skipped, the message lists 20 and then "... e mais 5
        // linhas".
        constexpr qsizetype shown = 20;
        QString text = lines_.mid(0, shown).join(QStringLiteral("\r\n"));
        if (lines_.size() > shown)
            text += QStringLiteral("\r\n... e mais %1 linhas").arg(lines_.size() - shown);
        MsgAlert(QStringLiteral("Linhas incompletas foram ignoradas na importação:\r\n") + text
                     + QStringLiteral("\r\nSe faltar algum dado, peça à central que envie o arquivo de novo."),
                 kTitle);
        // Clearing means a second call to tell on the same object does not show the same lines
        // again.
        lines_.clear();
    }

private:
    QStringList lines_;
};

} // namespace

QString TComunicacao::importPath(const QString &name) const
{
    // A relative name is taken from the import folder; an absolute one is used as given.
    return QFileInfo(name).isAbsolute() ? name : QDir(PASTAIMPORTACAO()).filePath(name);
}

void TComunicacao::importProgress(int done, int total)
{
    // The maximum is total + 3, so the bar stops short of full at the last line: with 1000 lines
    // it ends at 1000 of 1003.
    progress_->setMaximum(total + 3);
    progress_->setValue(done);
    // Repainting every line would cost more than the import itself.
    if (done % 200 == 0 || done == total)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TComunicacao::rememberSequence(const QString &key, const QString &fileName)
{
    // The sequence is taken from the file's name and is recorded only after that file imported, so
    // a failed file leaves the earlier sequence in place.
    const QString sequence = listSequence(fileName);
    (key == u"LISTA" ? Main->uProduto : Main->uPauta) = sequence;
    IniFile &ini = Main->oIni();
    ini.setValue(QStringLiteral("Atualiza"), key, sequence);
    // The ini is saved after each file, so sequences already imported are kept even if a later
    // file fails.
    ini.save();
}

void TComunicacao::IniciaImportacao()
{
    showPage(1, QStringLiteral("Importando cadastro de Produtos"));
    // This uses Database when it is set, otherwise the main window's connection; with neither, db
    // is null and the import is reported as failed with "Banco de dados não aberto".
    db::Connection *db = Database ? Database : (Main->ADS() ? &Main->ADS()->connection() : nullptr);
    for (const QString &name : std::as_const(FProduto)) {
        QString lst = importPath(name);
        if (isZip(lst)) {
            // The list is unpacked next to its archive. An empty path means the unpack failed, and
            // the whole import stops, agenda included.
            lst = unpackList(lst, QFileInfo(lst).absolutePath());
            if (lst.isEmpty()) {
                MsgAlert(QStringLiteral("Não foi possível descompactar o arquivo de Produtos\r\n") + name);
                return;
            }
        }
        ImportError error;
        SkippedLines skipped;
        const bool ok = db && importProductList(*db, lst, error, [this](int done, int total) {
                            importProgress(done, total);
                        }, skipped.note());
        // The imported list file is removed whether or not the import worked; when it came from an
        // archive, only the unpacked file is removed here.
        QFile::remove(lst);
        if (!ok) {
            MsgAlert(QStringLiteral("Aconteceu um ou mais erros ao importar\r\n")
                         + (db ? error.text() : QStringLiteral("Banco de dados não aberto")),
                     kTitle);
            Erro = true;
            // The first list that fails sets Erro and stops everything: later lists and the agenda
            // are not imported, and their sequences stay as they were.
            return;
        }
        skipped.tell();
        rememberSequence(QStringLiteral("LISTA"), lst);
    }
    // The agenda is imported only after every product list has gone in.
    if (!FPauta.isEmpty())
        ImportaPauta();
}

void TComunicacao::ImportaPauta()
{
    showPage(1, QStringLiteral("Importando a pauta mais recente"));
    QString lst = importPath(FPauta);
    if (isZip(lst)) {
        lst = unpackList(lst, QFileInfo(lst).absolutePath());
        if (lst.isEmpty()) {
            MsgAlert(QStringLiteral("Não foi possível descompactar o arquivo de Pautas...."));
            return;
        }
    }
    db::Connection *db = Database ? Database : (Main->ADS() ? &Main->ADS()->connection() : nullptr);
    AgendaImport agenda;
    agenda.progress = [this](int done, int total) { importProgress(done, total); };
    agenda.productMissing = [](const QString &product) {
        MsgAlert(QStringLiteral("Produto não encontrado: ") + product);
    };
    SkippedLines skipped;
    agenda.skipped = skipped.note();
    ImportError error;
    if (!db)
        error = {QFileInfo(lst).fileName(), 0, QStringLiteral("Banco de dados não aberto")};
    if (db && agenda.run(*db, lst, error)) {
        ImportouPauta = true;
        skipped.tell();
        rememberSequence(QStringLiteral("Pauta"), lst);
    } else {
        MsgAlert(QStringLiteral("Aconteceu um erro no módulo de importação  da Pauta\r\n") + error.message
                     + QStringLiteral("\r\nLinha ") + QString::number(error.line) + QStringLiteral("\r\n") + error.file,
                 QStringLiteral("ERRO DE EXECUÇÃO"));
        Erro = true;
    }
    // LoadEdital runs after both success and failure, so the main window reloads whatever agenda
    // the database now holds.
    Main->LoadEdital();
    QFile::remove(lst);
}

} // namespace tivra
