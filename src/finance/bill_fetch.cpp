/*
 * Fetches a bank bill's PDF from the central and saves it on the desktop. First it reads the
 * bill's stored number from agrupnos and checks that both the number and the store code are plain
 * codes. It then counts how the bill's linked accounts stand and lets billFetchCheck refuse, ask
 * or allow. The download runs inside a wait window. Only when the bytes start as a PDF and were
 * fully written is the bill marked as printed, the file opened and the user told where it went.
 */
#include "finance/bill_fetch.h"

#include "base/cp1252.h"
#include "base/dialogs.h"
#include "base/documents.h"
#include "base/main_form.h"
#include "comm/central/bill.h"
#include "comm/socket_proposta.h"
#include "data/data_source.h"
#include "dialogs/desktop.h"
#include "dialogs/message_run.h"
#include "exchange/notices.h"
#include "finance/bill_query.h"
#include "finance/finance_sql.h"
#include "finance/finance_windows.h"
#include "domain/payment_status.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QSaveFile>

namespace tivra {

bool fetchBillDocument(QWidget *parent, TBQSADSDataSource &ds, const QString &store, const QString &bill)
{
    MainForm *main = mainForm();
    db::Connection &c = ds.connection();
    const QList<QVariantList> found = finance_sql::rows(
        c, QStringLiteral("SELECT cnosso FROM agrupnos WHERE codigo = ?1 ORDER BY sr_recno LIMIT 1"), {bill});
    // With no main window, or no agrupnos row for the bill, the function answers false with no
    // message.
    if (!main || found.isEmpty())
        return false;
    const QString number = found.first().at(0).toString().trimmed();
    // Both parts of the file name come from the central: only plain codes make one.
    static const QRegularExpression storeCode(QStringLiteral("^[0-9A-Za-z]{1,6}$"));
    static const QRegularExpression billNumber(QStringLiteral("^[0-9]{1,15}$"));
    if (!storeCode.match(store.trimmed()).hasMatch() || !billNumber.match(number).hasMatch()) {
        MsgAlert(QStringLiteral("O número deste boleto não é válido; não é possível buscar o documento."), CNOMEUSU());
        return false;
    }
    // Each linked account counts once: paid ones in paid, and any state other than open in partly.
    // For example, three accounts with one paid and two open give 3, 1 and 0, so the user is
    // asked.
    int accounts = 0, paid = 0, partly = 0;
    for (const QVariantList &r :
         finance_sql::rows(c,
                           QStringLiteral("SELECT b.csitpg, b.csitap FROM tbnosso a JOIN finarec b ON b.ccodig = a.ccdarec "
                                          "WHERE a.ccdagrup = ?1"),
                           {bill})) {
        ++accounts;
        // An unknown mark may mean paid: the user is asked, as for a partly paid account.
        const Payment payment = paymentOf(r.at(0), r.at(1));
        if (payment == Payment::Paid)
            ++paid;
        else if (payment != Payment::Open)
            ++partly;
    }
    switch (billFetchCheck(accounts, paid, partly)) {
    case BillFetchCheck::Refuse:
        MsgAlert(QStringLiteral("O boleto já foi pago/liquidado/baixado."), CNOMEUSU());
        return false;
    case BillFetchCheck::Ask:
        if (!MsgNoYes(QStringLiteral("Aparentemente alguma das contas vinculadas ao boleto já foram pagas. Tem certeza "
                                     "que irá imprimir o boleto mesmo assim?"),
                      CNOMEUSU()))
            return false;
        break;
    case BillFetchCheck::Fetch:
        break;
    }
    // Store 0012 and number 123456 give 0012-123456.PDF. Fetching the same bill again writes to
    // the same name.
    const QString name = store.trimmed() + QLatin1Char('-') + number + QStringLiteral(".PDF");
    const QString folder = desktopFolder();
    const QString target = QDir(folder).filePath(name);
    bool received = false, isPdf = false, written = false;
    // The lambda does the whole download while the wait window is shown, and closes the window
    // itself. Its results come back through the three flags captured by reference.
    MSGRUN(
        QStringLiteral("Buscando Boleto"), QStringLiteral("Aguarde"),
        [&](QDialog &window, QLabel &text, QLabel &) {
            text.setText(QStringLiteral("Aguarde buscando o boleto 1"));
            auto s = AbreConexao(*main, showNotice);
            central::Bill fetch(*s);
            // Each condition is checked only if the previous one held: connected, not closed,
            // application not shutting down, user validated, then the fetch itself.
            if (s->lConectado && !s->lClose && !QCoreApplication::closingDown() && s->ValidaUsuario()
                && fetch.run(store, number).ok()) {
                received = true;
                // The document arrives as text. Converting it back through code page 1252 gives
                // the file's bytes, and the first five must be the PDF signature.
                const QByteArray bytes = cp1252::fromUnicode(fetch.cPDF);
                isPdf = bytes.startsWith("%PDF-");
                if (isPdf) {
                    // QSaveFile writes to a temporary file and replaces the target only on commit,
                    // so a failed write leaves any earlier file as it was.
                    QSaveFile file(target);
                    written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
                }
            }
            // The session is ended on every path through the lambda.
            s->End();
            window.done(QDialog::Accepted);
        },
        0, QString(), Qt::red, parent);
    // When nothing was received, the function returns false without an alert of its own.
    if (!received)
        return false;
    if (!isPdf) {
        MsgAlert(QStringLiteral("A associação não enviou o boleto em PDF. Tente novamente mais tarde."), CNOMEUSU());
        return false;
    }
    if (!written || !QFileInfo::exists(target)) {
        MsgAlert(QStringLiteral("NÃO FOI POSSÍVEL gravar arquivo PDF em ") + target, CNOMEUSU());
        return false;
    }
    // The bill is marked as printed only after the file is known to exist.
    finance_sql::run(c, QStringLiteral("UPDATE agrupnos SET impasso = 1 WHERE codigo = ?1"), {bill});
    OPENFILE(target);
    MsgInfo(QStringLiteral("O arquivo foi salvo ") + savedPlaceText(folder) + QStringLiteral(".  ") + name);
    return true;
}

} // namespace tivra
