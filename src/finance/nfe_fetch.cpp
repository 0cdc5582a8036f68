#include "finance/nfe_fetch.h"

#include "base/cp1252.h"
#include "base/dialogs.h"
#include "base/documents.h"
#include "base/main_form.h"
#include "comm/central/invoice_xml.h"
#include "comm/socket_proposta.h"
#include "dialogs/desktop.h"
#include "dialogs/message_run.h"
#include "exchange/notices.h"
#include "finance/danfe_print.h"
#include "finance/finance_windows.h"
#include "finance/nfe_key_format.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace tivra {

namespace {

// The reply's bytes as they crossed the line: the session read them through the code page,
// which maps every byte to one character and back.
bool writeRaw(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

void fetchInvoiceXml(QWidget *parent, const QString &invoice, const QString &key)
{
    MainForm *main = mainForm();
    if (!main)
        return;
    // Statements carry no key: an invoice that came that way has none until the central's server
    // sends it.
    if (key.trimmed().isEmpty()) {
        MsgAlert(QStringLiteral("Esta nota ainda não tem a chave da NF-e: as notas que chegam pelo extrato vêm sem a "
                                "chave.\r\n\r\n")
                     + (main->lConsultaOnLine
                            ? QStringLiteral("Feche esta consulta e abra de novo Movimentos, \"Notas Fiscais\": as notas "
                                             "são atualizadas pelo servidor da central e a chave vem com elas. Se a chave "
                                             "continuar em branco, peça o XML desta nota à Central de Compras.")
                            : QStringLiteral("Peça o XML desta nota à Central de Compras.")),
                 CNOMEUSU());
        return;
    }
    // The stored key becomes a file name: only a well-formed key does.
    if (!isNfeKey(key)) {
        MsgAlert(QStringLiteral("A chave da NF-e desta nota não é válida; não é possível buscar o XML."), CNOMEUSU());
        return;
    }
    const QString target = QDir(desktopFolder()).filePath(key + QStringLiteral("-TIVRA.xml"));
    QByteArray xml;
    bool written = false;
    bool received = false;
    MSGRUN(
        QStringLiteral("Buscando XML da NF-e"), QStringLiteral("Aguarde"),
        [&](QDialog &window, QLabel &, QLabel &) {
            auto s = AbreConexao(*main, showNotice);
            central::InvoiceXml fetch(*s);
            if (s->lConectado && !s->lClose && !QCoreApplication::closingDown() && s->ValidaUsuario()
                && fetch.run(invoice).ok() && !fetch.cPDF.isEmpty()) {
                received = true;
                xml = cp1252::fromUnicode(fetch.cPDF);
                written = writeRaw(target, xml);
            }
            s->End();
            window.done(QDialog::Accepted);
        },
        0, QString(), Qt::red, parent);
    if (!received)
        return;
    if (!written || !QFileInfo::exists(target)) {
        MsgAlert(QStringLiteral("NÃO FOI POSSÍVEL Gravar arquivo PDF em ") + target, CNOMEUSU());
        return;
    }
    OPENFILE(target);
    // Where the file went is said with the question, in one box.
    if (MsgNoYes(QStringLiteral("O XML da NF-e foi gravado no arquivo ") + QDir::toNativeSeparators(target)
                     + QStringLiteral("\r\n\r\nImprimir o DANFE?"),
                 CNOMEUSU()))
        IMPRIMEESPELHONOTA(parent, xml, QStringLiteral("55"));
}

} // namespace tivra
