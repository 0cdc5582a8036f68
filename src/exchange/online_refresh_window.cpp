/*
 * Runs one refresh option inside a modal waiting window that the user cannot close until the work
 * ends. Executa queues run() on the event loop and then hands control to runModal. run opens the
 * session, logs in and reads the store codes. It then dispatches by Opcao to the invoice, payables
 * or agenda refresh, or to the request-list callbacks the caller set. The session's messages and
 * progress reach the label and bar through callbacks set in run, and Msg pumps non-input events so
 * both repaint while the work blocks. run ends the session, sets Concluiu and closes the window
 * with the option's result.
 */
#include "exchange/online_refresh_window.h"

#include "data/catalogue/key_match.h"
#include "base/clock.h"
#include "base/diagnostics_log.h"
#include "base/dialogs.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "comm/central/agenda.h"
#include "comm/central/invoices.h"
#include "comm/central/payables.h"
#include "comm/central/products.h"
#include "comm/import_table.h"
#include "comm/socket_proposta.h"
#include "data/data_source.h"
#include "data/db/bound_sql.h"
#include "dialogs/run_modal.h"
#include "exchange/notices.h"
#include "data/db/database.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tivra {

namespace {

// Date format of the per-store last-query stamps in the ini file, used both to read and to write
// them.
const QString kDate = QStringLiteral("dd/MM/yyyy");

// Turns query rows into (code, unit) pairs from their first two columns; a missing column gives an
// empty string.
QList<QPair<QString, QString>> keys(const QList<QVariantList> &found)
{
    QList<QPair<QString, QString>> out;
    for (const QVariantList &r : found)
        out.append({r.value(0).toString(), r.value(1).toString()});
    return out;
}

} // namespace

// Builds the message label and a progress bar that stays hidden until a step reports progress.
TConsultaDadosOnLine::TConsultaDadosOnLine(MainForm &main, QWidget *parent) : QDialog(parent), main_(main)
{
    setObjectName(QStringLiteral("TConsultaDadosOnLine"));
    setWindowTitle(QStringLiteral("Aguarde"));
    auto *layout = new QVBoxLayout(this);
    msg_ = new QLabel(this);
    msg_->setObjectName(QStringLiteral("msg"));
    msg_->setMinimumWidth(420);
    layout->addWidget(msg_);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("Barra"));
    bar_->hide();
    layout->addWidget(bar_);
}

TConsultaDadosOnLine::~TConsultaDadosOnLine() = default;

void TConsultaDadosOnLine::Msg(const QString &text)
{
    msg_->setText(text);
    // Excluding user input lets the label repaint without letting clicks or keys act while the
    // work is still running.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TConsultaDadosOnLine::Executa()
{
    // With a zero delay, run() starts only after this call has handed control to runModal, so the
    // window is already up when the work begins, and run's done() ends that modal run.
    QTimer::singleShot(0, this, [this] { run(); });
    return runModal(*this);
}

void TConsultaDadosOnLine::closeEvent(QCloseEvent *event)
{
    // Closing by the title bar is ignored until run has finished.
    if (!Concluiu)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TConsultaDadosOnLine::reject()
{
    // Escape and other rejections are swallowed for the same reason while the work runs.
    if (Concluiu)
        QDialog::reject();
}

bool TConsultaDadosOnLine::BuscaItems(const QList<QPair<QString, QString>> &keys)
{
    // False when no session has been opened yet, or when the products request failed.
    return sock_ && central::Products(*sock_).run(keys).ok();
}

void TConsultaDadosOnLine::run()
{
    Concluiu = false;
    // result stays 0 for every option except the agenda, so Executa answers 1 only after a
    // successful agenda refresh.
    int result = 0;
    Msg(QStringLiteral("Aguarde conectando..."));
    sock_ = AbreConexao(main_, showNotice);
    sock_->onMessage = [this](const QString &text) { Msg(text); };
    sock_->onProgress = [this](int done, int total) {
        // A negative total is the session's way of saying there is no progress to show, so the bar
        // is hidden.
        if (total < 0) {
            bar_->hide();
            return;
        }
        // qMax keeps the range non-empty: a total of 0 would give the range 0..0, which
        // QProgressBar draws as a busy indicator instead of a level.
        bar_->setRange(0, qMax(total, 1));
        bar_->setValue(done);
        bar_->show();
    };
    // Nothing runs without a connection, a validated user and an open database; in every case the
    // session is ended below.
    if (sock_->lConectado && sock_->ValidaUsuario() && main_.ADS()) {
        QStringList stores;
        // Store codes are read in insertion order and trimmed; each refresh loops over them in
        // that order.
        for (const QVariantList &r : bound_sql::rows(main_.ADS()->connection(), QStringLiteral("SELECT CODIGO FROM lojas ORDER BY sr_recno")))
            stores << r.value(0).toString().trimmed();
        // With no store only the warning is given; an Opcao that is not listed here falls through,
        // and the window closes with 0.
        if (stores.isEmpty()) {
            MsgAlert(QStringLiteral("Você não cadastrou nenhuma loja no sistema ainda"));
        } else if (Opcao == QLatin1String("NFSAIDA")) {
            invoices(stores);
        } else if (Opcao == QLatin1String("CONTAAPAGAR")) {
            payables(stores);
        } else if (Opcao == QLatin1String("ATUALIZAPAUTA")) {
            result = agenda(stores);
        } else if (Opcao == QLatin1String("CONSULTASOLICITACOES")) {
            // The two request-list options run whatever callback the caller set; when it is unset
            // they do nothing.
            if (BuscaSolicitacoes)
                BuscaSolicitacoes(*this);
        } else if (Opcao == QLatin1String("CARREGAITEMSOL")) {
            if (CarregaItemSol)
                CarregaItemSol(*this);
        }
    }
    sock_->End();
    // From here the user may also close the window; done() ends it with the option's result.
    Concluiu = true;
    done(result);
}

// Asks the central, store by store, for the invoices after the last one held locally. It then
// fetches the products that invoice items name but the product table lacks.
void TConsultaDadosOnLine::invoices(const QStringList &stores)
{
    db::Connection &c = main_.ADS()->connection();
    IniFile &ini = main_.oIni();
    Msg(QStringLiteral("Carregando dados..."));
    central::Invoices fetch(*sock_);
    for (const QString &store : stores) {
        // A closed session ends the whole refresh, and the missing-product step is skipped as
        // well.
        if (sock_->lClose)
            return;
        QDate since = QDate::fromString(ini.value(store, QStringLiteral("DataUltimaConsulta"), QString()).trimmed(), kDate);
        // The last successful query date is moved back ten days so invoices near it are asked for
        // again: a stamp of day D asks from day D minus 10. An absent or unreadable stamp stays
        // invalid.
        if (since.isValid())
            since = since.addDays(-10);
        // Without a local invoice the store asks for everything.
        if (!bound_sql::value(c, QStringLiteral("SELECT 1 FROM NFSaida WHERE CCDFIC = ? LIMIT 1"), {store}).isValid())
            since = QDate();
        // The store's highest local invoice code is sent along with the date; it is empty when the
        // store has none.
        const QList<QVariantList> last = bound_sql::rows(c, QStringLiteral("SELECT CODIGO FROM NFSaida WHERE CCDFIC = ? ORDER BY CODIGO DESC LIMIT 1"), {store});
        Msg(QStringLiteral("Solicitando documentos mais recentes..."));
        // The stamp advances to today only when the request succeeded and its import reported
        // success. A store that failed is asked from its old date next time.
        if (fetch.run(store, last.isEmpty() ? QString() : last.first().value(0).toString().trimmed(), since).ok()
            && fetch.importOk) {
            ini.setValue(store, QStringLiteral("DataUltimaConsulta"), clock::today().toString(kDate));
            ini.save();
        }
    }
    // Invoice items whose product and unit pair has no product row, grouped so that each pair
    // appears once.
    const auto missing = keys(bound_sql::rows(c, QStringLiteral("SELECT a.ccdprod, a.codunid FROM itemNfs a LEFT JOIN produto b ON "
                                                     "(PADR(b.ccdprod, 7) || PADR(b.codunid, 3) = PADR(a.ccdprod, 7) || PADR(a.codunid, 3) AND b.ccdprod = a.ccdprod AND b.codunid = a.codunid) WHERE b.ccdprod IS NULL "
                                                     "GROUP BY a.ccdprod, a.codunid"),
                                   {}));
    // Skipped when the session has closed, since the request could not be made.
    if (!missing.isEmpty() && !sock_->lClose)
        central::Products(*sock_).run(missing);
}

// Follows the invoice scheme for the receivables table, with a one-day overlap and no last code.
// The stamp advances only after a successful request.
void TConsultaDadosOnLine::payables(const QStringList &stores)
{
    db::Connection &c = main_.ADS()->connection();
    IniFile &ini = main_.oIni();
    Msg(QStringLiteral("Solicitando dados financeiros..."));
    for (const QString &store : stores) {
        if (sock_->lClose)
            return;
        QDate since = QDate::fromString(ini.value(store, QStringLiteral("ContaDataUltimaConsulta"), QString()).trimmed(), kDate);
        if (since.isValid())
            since = since.addDays(-1);
        // A store with no local receivable rows is asked from the start, whatever its stamp says.
        if (!bound_sql::value(c, QStringLiteral("SELECT 1 FROM finARec WHERE CCDFIC = ? LIMIT 1"), {store}).isValid())
            since = QDate();
        if (central::Payables(*sock_).run(store, since).ok()) {
            ini.setValue(store, QStringLiteral("ContaDataUltimaConsulta"), clock::today().toString(kDate));
            ini.save();
        }
    }
}

// Fetches the agenda for all stores in one request and completes its items from products fetched
// for those it lacks. It then stores any brands that came with it. It returns 1 on success, 2 when
// the server answered with an error, and 0 when the fetch failed otherwise.
int TConsultaDadosOnLine::agenda(const QStringList &stores)
{
    db::Connection &c = main_.ADS()->connection();
    central::Agenda fetch(*sock_);
    const bool fetched = fetch.run(stores).ok();
    // A notice that came with the agenda is shown by the main window.
    if (fetch.notice.lRecebeuEdital)
        main_.LoadEdital();
    if (!fetched) {
        if (sock_->lError)
            return 2;
        debugLog(QStringLiteral("Não foi possível buscar pauta no servidor da rede"));
        return 0;
    }
    // Items of the received list (sock_->codigoLista) whose product row is missing; the third
    // column, the item code, drives the update below.
    const QList<QVariantList> missing =
        bound_sql::rows(c, QStringLiteral("SELECT a.ccdprod, a.codunid, a.codigo FROM itemlst a LEFT JOIN produto b ON "
                               "(PADR(b.ccdprod, 7) || PADR(b.codunid, 3) = PADR(a.ccdprod, 7) || PADR(a.codunid, 3) AND b.ccdprod = a.ccdprod AND b.codunid = a.codunid) WHERE ")
                            + keyMatch(c, "itemlst", {"ccdlis"}, {"?1"}, "a") + QStringLiteral("a.ccdlis = ?1 AND b.ccdprod IS NULL"),
             {sock_->codigoLista});
    if (!missing.isEmpty()) {
        Msg(QStringLiteral("Atualizando o cadastro de produtos"));
        // Several items can share a product, so pairs are deduplicated before the request: three
        // items with the same code and unit ask for one product.
        QList<QPair<QString, QString>> wanted;
        for (const QVariantList &r : missing)
            if (!wanted.contains(qMakePair(r.value(0).toString(), r.value(1).toString())))
                wanted.append({r.value(0).toString(), r.value(1).toString()});
        central::Products(*sock_).run(wanted);
        Msg(QStringLiteral("Atualizando o items na pauta"));
        // One immediate transaction covers all updates; the EXISTS condition leaves untouched any
        // item whose product still did not arrive.
        db::Transaction tx(c, db::TxMode::Immediate);
        db::Statement update(c, QStringLiteral("UPDATE itemlst SET DESCRI = (SELECT SUBSTR(DESCR, 1, 80) FROM produto p "
                                               "WHERE PADR(p.ccdprod, 7) || PADR(p.codunid, 3) = PADR(itemlst.ccdprod, 7) || PADR(itemlst.codunid, 3) AND p.ccdprod = itemlst.ccdprod AND p.codunid = itemlst.codunid LIMIT 1), "
                                               "CCDMARCA = (SELECT CCDMARCA FROM produto p WHERE PADR(p.ccdprod, 7) || PADR(p.codunid, 3) = PADR(itemlst.ccdprod, 7) || PADR(itemlst.codunid, 3) AND p.ccdprod = itemlst.ccdprod "
                                               "AND p.codunid = itemlst.codunid LIMIT 1) WHERE ccdlis = ? AND codigo = ? "
                                               "AND EXISTS (SELECT 1 FROM produto p WHERE PADR(p.ccdprod, 7) || PADR(p.codunid, 3) = PADR(itemlst.ccdprod, 7) || PADR(itemlst.codunid, 3) AND p.ccdprod = itemlst.ccdprod AND "
                                               "p.codunid = itemlst.codunid)"));
        // The bar counts items, not products, and advances once per missing row.
        int n = 0;
        bar_->setRange(0, int(missing.size()));
        bar_->show();
        for (const QVariantList &r : missing) {
            update.reset();
            update.bind(1, sock_->codigoLista);
            update.bind(2, r.value(2));
            update.step();
            bar_->setValue(++n);
        }
        // Resetting the statement before the commit leaves no step of it pending.
        update.reset();
        if (!tx.commit())
            MsgAlert(QStringLiteral("Não foi possível completar os itens da pauta: ") + c.lastError().message);
        bar_->hide();
    }
    // Brands are written even when the item completion above failed, since each has its own
    // transaction.
    if (fetch.brands.lRecebeuMarcas) {
        Msg(QStringLiteral("Atualizando marcas"));
        db::Transaction tx(c, db::TxMode::Immediate);
        ImportTable brands(c, QStringLiteral("Marcas"), QStringLiteral("001"), {QStringLiteral("CODIGO")}, {},
                           {QStringLiteral("DESCRI")});
        // ok starts false when the transaction or the table writer failed to open. Through
        // short-circuiting, writing stops at the first row that fails.
        bool ok = tx.ok() && brands.ok();
        for (const auto &b : fetch.brands.aMarcas)
            ok = ok && brands.put({b.first}, {b.second});
        // The error text comes from the table writer when it failed to open, otherwise from the
        // connection.
        if (!ok || !tx.commit())
            MsgAlert(QStringLiteral("Não foi possível gravar as marcas recebidas: ")
                     + (brands.ok() ? c.lastError().message : brands.error()));
    }
    // Item or brand failures are only reported; the refresh still counts as successful.
    return 1;
}

bool AtualizaDadosOnLine(MainForm &main, const QString &topic)
{
    // The window is local, so the session it opened is destroyed when this returns.
    TConsultaDadosOnLine window(main, main.window());
    window.Opcao = topic;
    return window.Executa() == 1;
}

} // namespace tivra
