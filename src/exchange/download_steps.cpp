// The download steps of the download window: which files the exchange area offers, which of
// them to fetch, and fetching them into the import and notice folders.
#include "comm/download_choice.h"
#include "comm/ftp_exchange.h"
#include "exchange/download_window.h"

#include "base/dialogs.h"
#include "base/main_form.h"
#include "base/pastas.h"

#include <QFile>
#include <QFileInfo>

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("TIVRA");

} // namespace

bool TComunicacao::download(const QString &remote, const QString &local, qint64 size)
{
    ensureFolder(QFileInfo(local).absolutePath());
    return ftp_->FTPGetFile(remote, local, size);
}

bool TComunicacao::BuscaParcial()
{
    const QList<FtpEntry> newer = newerPartialLists(ftp_->FTPLIST(QStringLiteral("PRODUTOS/A*.ZIP")), Main->uProduto);
    if (newer.isEmpty())
        return false;
    // Every newer partial list is fetched, oldest first, so that none is skipped.
    for (const FtpEntry &entry : newer) {
        const QString local = PASTAIMPORTACAO() + entry.name;
        if (!download(QStringLiteral("PRODUTOS/") + entry.name, local, entry.size)) {
            Erro = true;
            return false;
        }
        FProduto << local;
    }
    return true;
}

bool TComunicacao::BuscaCompleta()
{
    const auto newest = newestFullList(ftp_->FTPLIST(QStringLiteral("PRODUTOS/L*.ZIP")));
    if (!newest) {
        MsgAlert(QStringLiteral("Não foi encontrado nenhum registro de produto\r\nPode ser que sua conexão de "
                                "internet esteja oscilando\r\nTente novamente mais tarde"),
                 kTitle);
        Erro = true;
        return false;
    }
    Status(QStringLiteral("Baixando Lista Completa de Produtos"));
    const QString local = PASTAIMPORTACAO() + newest->name;
    if (!download(QStringLiteral("PRODUTOS/") + newest->name, local, newest->size)) {
        Erro = true;
        return false;
    }
    Status(QStringLiteral("Baixando Lista Completa de Produtos     <Concluído>"), false);
    // The full list replaces any partial list of this run.
    for (const QString &replaced : std::as_const(FProduto))
        if (replaced != local)
            QFile::remove(replaced);
    FProduto = QStringList{local};
    return true;
}

bool TComunicacao::BuscaPauta()
{
    Status(QStringLiteral("Listando pautas disponibilizadas..."));
    const AgendaChoice choice = newestAgenda(ftp_->FTPLIST(QStringLiteral("PAUTAS/C*.ZIP")), Main->uPauta);
    if (!choice.entry) {
        MsgAlert(QStringLiteral("Nenhuma Pauta foi encontrada\r\nÉ possível que o servidor esteja oscilando."), kTitle);
        Erro = true;
        return false;
    }
    Status(QStringLiteral("Verificando se há uma pauta mais nova"));
    if (choice.newer) {
        Status(QStringLiteral("Pauta mais recente encontrada. Baixando."));
    } else if (MsgNoYes(QStringLiteral("A Pauta no sistema parece ser a mais recente disponibilizada pela "
                                       "Associação.\r\nVocê quer forçar o programa a baixá-la novamente?"),
                        kTitle)) {
        Status(QStringLiteral("Baixando Pauta atual novamente"));
    } else {
        PautaRecente = true;
        Status(QStringLiteral("A pauta atual é a mais recente."));
        return false;
    }
    const QString local = PASTAIMPORTACAO() + choice.entry->name;
    if (!download(QStringLiteral("PAUTAS/") + choice.entry->name, local, choice.entry->size)) {
        Status(QStringLiteral("Pauta mais recente encontrada. <Erro ao baixar>"));
        Erro = true;
        return false;
    }
    Status(QStringLiteral("Pauta mais recente encontrada. <Concluído>."));
    FPauta = local;
    BuscaEdital();
    // A new agenda always comes with the full product list it was made from.
    return BuscaCompleta();
}

bool TComunicacao::BuscaEdital()
{
    Status(QStringLiteral("Acessando registro de EDITAL"));
    Status(QStringLiteral("Listando EDITAL"));
    const auto newest = newestNotice(ftp_->FTPLIST(QStringLiteral("EDITAL/E*.RTF")));
    if (!newest) {
        Status(QStringLiteral("Nenhum EDITAL mais recente para baixar"));
        return true;
    }
    const QString local = PATHRTF() + newest->name;
    if (!noticeIsStale(*newest, local)) {
        Status(QStringLiteral("O Edital já está atualizado"));
        return true;
    }
    Status(QStringLiteral("Atualizando EDITAL "));
    if (download(QStringLiteral("EDITAL/") + newest->name, local, newest->size)) {
        Status(QStringLiteral("Atualização do Edital  <Concluído>"));
    } else {
        Erro = true;
        Status(QStringLiteral("Atualização do Edital  <ERRO>"));
    }
    return true;
}

} // namespace tivra
