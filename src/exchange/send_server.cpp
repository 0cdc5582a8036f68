#include "exchange/send_server.h"

#include "base/clock.h"
#include "base/decimal_round.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "comm/central/gate.h"
#include "comm/central/import_requests.h"
#include "comm/central/purchase_limit.h"
#include "comm/central/request_code.h"
#include "comm/central/send_request.h"
#include "exchange/notices.h"
#include "comm/order_in_flight.h"
#include "comm/received_number.h"
#include "comm/socket_proposta.h"
#include "data/data_source.h"
#include "data/db/database.h"
#include "domain/request_status.h"

#include <QFile>
#include <QLocale>

namespace tivra {

namespace {

QString text(db::Connection &c, const QString &sql, const QVariantList &values = {})
{
    db::Statement st(c, sql);
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values.at(i));
    return st.ok() && st.step() == db::Statement::Step::Row ? st.value(0).toString().trimmed() : QString();
}

// The central's code of a request that reached the central: status 2 and the import's stamp.
bool storeCentralCode(db::Connection &c, qint64 recno, const QString &code)
{
    const QDateTime now = clock::now();
    db::Statement st(c, QStringLiteral("UPDATE solicit SET CCDTIV = ?, STATUS = ?, DTIMPORT = ?, HORIMPOR = ?, "
                                       "USERIMPO = 'tivraserve' WHERE sr_recno = ?"));
    st.bind(1, code);
    st.bind(2, int(RequestImported));
    st.bind(3, now.date().toString(Qt::ISODate));
    st.bind(4, now.time().toString(QStringLiteral("hh:mm:ss")));
    st.bind(5, recno);
    return st.ok() && st.step() == db::Statement::Step::Done;
}

// Asks the central's code of each request that has none; how many have one now. `answered`
// turns false when a question got no answer (time-out, error reply): then a request without a
// code may still be held by the central. What goes wrong is told to `say`.
int askCentralCodes(TSocketProposta &s, db::Connection &c, const QList<OrderRequest> &requests, bool tellMissing,
                    const NoticeSink &say, bool *answered = nullptr)
{
    int found = 0;
    if (answered)
        *answered = true;
    for (const OrderRequest &r : requests) {
        if (!text(c, QStringLiteral("SELECT CCDTIV FROM solicit WHERE sr_recno = ?"), {r.recno}).isEmpty()) {
            ++found;
            continue;
        }
        central::CentralCode ask(s);
        if (s.lClose || !ask.run(r.code).ok()) {
            if (answered)
                *answered = false;
            return found;
        }
        if (!ask.codigoTIV.isEmpty()) {
            ++found;
            if (!storeCentralCode(c, r.recno, ask.codigoTIV))
                report(say, Notice::Kind::Stop,
                       QStringLiteral("Não foi possível gravar o código da central da solicitação ") + r.code
                           + QStringLiteral(":\r\n") + c.lastError().message);
        } else if (tellMissing) {
            report(say, Notice::Kind::Info,
                   QStringLiteral("Código da solicitação: ") + r.code + QStringLiteral(" não foi localizado"));
        }
    }
    return found;
}

} // namespace

int settleServerInFlight(MainForm &main, bool &settled, const NoticeSink &tell)
{
    const NoticeSink say = tell ? tell : NoticeSink(showNotice);
    settled = true;
    if (!main.ADS())
        return 0;
    db::Connection &c = main.ADS()->connection();
    const QStringList files = filesInFlight(c);
    if (files.isEmpty())
        return 0;
    settled = false;
    auto s = AbreConexao(main, say);
    if (!s->lConectado || !s->ValidaUsuario()) {
        s->End();
        return 0;
    }
    // Whatever the central received is imported first: then it knows the requests it holds.
    if (!central::ImportRequests(*s).run().ok()) {
        s->End();
        return 0;
    }
    int confirmed = 0;
    int resolved = 0;
    for (const QString &file : files) {
        QList<OrderRequest> requests;
        db::Statement st(c, QStringLiteral("SELECT s.sr_recno, s.CODIGO FROM pedenvio p JOIN solicit s ON "
                                           "s.CODIGO = p.ccdsol AND s.CCDFIC = p.ccdfic WHERE p.arquivo = ?"));
        st.bind(1, file);
        while (st.ok() && st.step() == db::Statement::Step::Row) {
            OrderRequest r;
            r.recno = st.value(0).toLongLong();
            r.code = st.value(1).toString().trimmed();
            requests << r;
        }
        bool answered = false;
        const int known = askCentralCodes(*s, c, requests, false, say, &answered);
        // Without every answer, no code known does not mean the central lacks the file: it
        // stays in doubt rather than being sent twice.
        if (known == 0 && !answered)
            break;
        if (known > 0 ? markInFlightSent(c, file) : clearInFlight(c, file)) {
            ++resolved;
            confirmed += known > 0 ? 1 : 0;
        }
    }
    s->End();
    settled = resolved == files.size();
    return confirmed;
}

QString limitAmount(double value)
{
    if (roundedUnits(value, 2) == 0)
        return QString();
    QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    pt.setNumberOptions(QLocale::DefaultNumberOptions);
    return pt.toString(value, 'f', 2).trimmed();
}

const QString kOrderFileNotSent = QStringLiteral("Não foi possível enviar a solicitação de Compra. ( ERRO ENV ) ");

bool EnviaPeloVIRIVAverov(MainForm &main, const QList<OrderBatchFile> &files, bool &gateClosed,
                          const NoticeSink &tell)
{
    const NoticeSink say = tell ? tell : NoticeSink(showNotice);
    gateClosed = false;
    if (!main.ADS())
        return false;
    db::Connection &c = main.ADS()->connection();
    if (main.OnStatus)
        main.OnStatus(QStringLiteral("Conectando ao servidor"), true);
    auto s = AbreConexao(main, say);
    if (!s->lConectado || !s->ValidaUsuario()) {
        s->End();
        return false;
    }
    const QString agenda = text(c, QStringLiteral("SELECT CODIGO FROM lista ORDER BY DATAFIM DESC, sr_recno DESC LIMIT 1"));
    if (!central::Gate(*s).run(agenda).ok()) {
        gateClosed = true;
        s->End();
        return false;
    }
    bool result = false;
    for (const OrderBatchFile &file : files) {
        OrderStore store;
        if (!findStore(c, file.store.code, store)) {
            report(say, Notice::Kind::Alert,
                   QStringLiteral("A Loja ") + file.store.code + QStringLiteral(" não foi encontrada..."));
            QFile::remove(file.path);
            continue;
        }
        if (main.OnStatus)
            main.OnStatus(QStringLiteral("Enviando ") + file.fileName, true);
        // Until the central's answer is seen the file's fate is unknown: recorded first, so a
        // lost answer leaves its requests out of later sends until the central is asked.
        if (!recordInFlight(c, file)) {
            report(say, Notice::Kind::Stop,
                   QStringLiteral("Não foi possível registrar o envio do pedido:\r\n") + c.lastError().message);
            result = false;
            break;
        }
        if (!central::SendRequestFile(*s).run(file.path).ok()) {
            // The server's refusal settles it. No answer, an error reply or its internal error
            // leave it in doubt: the file may have been kept, and the next send asks first.
            if (s->Processado && !s->lError)
                clearInFlight(c, file.fileName);
            result = false;
            report(say, Notice::Kind::Alert, kOrderFileNotSent);
            break;
        }
        if (!markInFlightSent(c, file.fileName))
            report(say, Notice::Kind::Stop,
                   QStringLiteral("O pedido foi enviado, mas não foi possível marcar as solicitações como enviadas:\r\n")
                       + c.lastError().message);
        result = true;
        QFile::remove(file.path);
        // The central took the file; its import (050) and the codes (051) unanswered end the
        // send as failed, before any other store's file.
        // What the central says of this file's import is told as this store's: two stores'
        // files give two reports, each with its own count.
        const NoticeSink plain = s->onNotice;
        s->onNotice = [&plain, &store](const Notice &n) {
            Notice named = n;
            named.text = QStringLiteral("Loja ") + store.code + QStringLiteral(": ") + n.text;
            if (plain)
                plain(named);
        };
        bool answered = central::ImportRequests(*s).run().ok();
        s->onNotice = plain;
        if (answered)
            askCentralCodes(*s, c, file.requests, true, say, &answered);
        if (!answered) {
            result = false;
            report(say, Notice::Kind::Alert, kOrderFileNotSent);
            break;
        }
    }
    s->End();
    return result;
}

bool consultaLimiteCompra(MainForm &main, const QString &store, double total, const NoticeSink &tell)
{
    const NoticeSink say = tell ? tell : NoticeSink(showNotice);
    if (!main.lPautaOnline)
        return true;
    auto s = AbreConexao(main, say);
    central::PurchaseLimit ask(*s);
    if (!s->lConectado || !s->ValidaUsuario() || !ask.run(store).ok()) {
        s->End();
        return false;
    }
    s->End();
    bool passes = false;
    for (const QString &record : ask.limites) {
        const QStringList f = record.split(QChar(0));
        if (f.size() < 3)
            continue;
        const double limit = receivedNumber(QStringView(f.at(0))).value_or(0);
        const double invoices = receivedNumber(QStringView(f.at(1))).value_or(0);
        const double requests = receivedNumber(QStringView(f.at(2))).value_or(0);
        const qint64 limitCents = roundedUnits(limit, 2);
        if (limitCents == -100)
            return true;
        if (limitCents == 0) {
            report(say, Notice::Kind::Alert, QStringLiteral("Atenção: Não está definido corretamente seu limite de compra na rede"));
            passes = false;
        } else if (roundedUnits(total, 2) + roundedUnits(invoices, 2) + roundedUnits(requests, 2) > limitCents) {
            report(say, Notice::Kind::Alert,
                   QStringLiteral("O Limite de Compras foi excedido.\r\nLimite R$ ") + limitAmount(limit)
                       + QStringLiteral("\r\nFATURAS EM ABERTO R$ ") + limitAmount(invoices)
                       + QStringLiteral("\r\nSOLICITAÇÕES EM ABERTO R$ ") + limitAmount(requests));
            passes = false;
        } else {
            passes = true;
        }
    }
    return passes;
}

} // namespace tivra
