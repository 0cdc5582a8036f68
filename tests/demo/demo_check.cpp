// The demo installation driven as a user would, for `tools/run --check`: the program's own
// start-up in its program folder (this executable is installed there as `tivra`, the name that
// names the settings file), then the agenda taken from the central, one item typed in the
// request entry for each store, "Gravar e Enviar", the central's statements taken back, and the
// finance windows read against what the statements brought; for a central with proposals, a
// quantity saved in the proposal window of the start-up, and with the online stock, one unit
// reserved.
// The windows are the program's; only the dialogs are answered here. Ends with 0 when the send
// was confirmed; `tools/run` then checks that the central holds the order.
#include "base/dialogs.h"
#include "dialogs/error_catching_application.h"
#include "base/main_form.h"
#include "base/main_form_functions.h"
#include "base/picture.h"
#include "data/data_source.h"
#include "data/db/database.h"
#include "domain/payment_status.h"
#include "finance/finance_reports.h"
#include "finance/payables_window.h"
#include "finance/t_consulta_nf_saida.h"
#include "data/sql_helpers.h"
#include "exchange/download_window.h"
#include "program_driver.h"
#include "reports/printer.h"
#include "requests/t_edit_qtde_multi.h"
#include "requests/t_solicitacao.h"
#include "settle.h"
#include "shell/menu_principal.h"
#include "shell/program.h"
#include "trading/t_fm_mostra_edital.h"
#include "trading/t_fm_seleciona_proposta.h"
#include "typed_keys.h"
#include "ui/grid/t_db_browse.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace tivra {
namespace {
using test::settle;
using test::typeText;

// Each line goes to stderr with the "demo-check:" prefix. Any CR LF inside a dialog's text becomes
// " / ", so one message stays on one line of the run's log.
void say(const QString &text)
{
    std::fprintf(stderr, "demo-check: %s\n", qPrintable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" / "))));
}

// Finds a child of the given type by object name. When none is found it logs the window's name and
// the missing name, then returns null, so the log shows which control a window lacked.
template <typename T>
T *child(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        say(QStringLiteral("%1 has no %2").arg(window.objectName(), QLatin1String(name)));
    return found;
}

// Answers every window the program opens by looking up its object name in windows_, and every
// dialog by its kind. It drives the menu steps in work(), and collects failures and flags that
// result() turns into the exit code.
class DemoDriver : public test::ProgramDriver
{
public:
    // A window that waits for an answer nobody gives ends the run.
    DemoDriver() : ProgramDriver(40000)
    {
        // The start-up's table check runs and closes by itself.
        windows_.insert(QStringLiteral("TSlashTVS"), [](QDialog &w) { return w.exec(); });
        // The download, entry, quantities, proposals and stock handlers are members, so they can
        // add to failures_ and set the flags result() reads.
        windows_.insert(QStringLiteral("TComunicacao"), [this](QDialog &w) { return download(w); });
        // The online refresh of a central with the online agenda runs and closes by itself.
        windows_.insert(QStringLiteral("TConsultaDadosOnLine"), [](QDialog &w) { return w.exec(); });
        // The store's pre-approved items, shown before the save: the user goes on.
        windows_.insert(QStringLiteral("TMostraErrosPreDef"), [](QDialog &w) {
            // The window is shown, not exec'd, so the value returned is whatever result the click
            // on btnContinua left on it.
            w.show();
            QTest::mouseClick(child<QPushButton>(w, "btnContinua"), Qt::LeftButton);
            return w.result();
        });
        windows_.insert(QStringLiteral("TSolicitacao"), [this](QDialog &w) { return entry(w); });
        windows_.insert(QStringLiteral("TEditQtdeMulti"), [this](QDialog &w) { return quantities(w); });
        // Centrals with proposals open them at start-up; those with the online stock reserve.
        windows_.insert(QStringLiteral("TFmSelecionaProposta"), [this](QDialog &w) { return proposals(w); });
        // The proposals' notice the central sent is shown before them; read, it is closed.
        windows_.insert(QStringLiteral("TFmMostraEdital"), [this](QDialog &w) {
            w.show();
            settle();
            // The cast holds because only a window whose object name is TFmMostraEdital reaches
            // this handler.
            const QString text = static_cast<TFmMostraEdital &>(w).text();
            say(QStringLiteral("proposals notice: ") + text.simplified().left(60));
            // The notice counts as shown only if its text has the heading; up to 200 characters of
            // what it did show are kept in the failure.
            if (!text.contains(QStringLiteral("PROPOSTAS DA REDE")))
                failures_ << QStringLiteral("the proposals notice did not show: ") + text.left(200);
            QTest::keyClick(&w, Qt::Key_Escape);
            return w.result();
        });
        windows_.insert(QStringLiteral("TEstoque"), [this](QDialog &w) { return stock(w); });
        windows_.insert(QStringLiteral("TSenhaConsulta"), [](QDialog &w) {
            // Logs in with the store user and password the demo installation uses; the window's
            // result after "Entrar" is returned as the answer.
            typeText(child<QLineEdit>(w, "Usuario"), QStringLiteral("101"));
            typeText(child<QLineEdit>(w, "Senha"), QStringLiteral("estoque"));
            child<QPushButton>(w, "Entrar")->click();
            return w.result();
        });
        windows_.insert(QStringLiteral("TReservaProduto"), [](QDialog &w) {
            auto *quantity = child<QSpinBox>(w, "Quantidade");
            // Ctrl+A selects the spin box's current value, so the typed "1" replaces it instead of
            // being added to it.
            QTest::keyClick(quantity, Qt::Key_A, Qt::ControlModifier);
            typeText(quantity, QStringLiteral("1"));
            child<QPushButton>(w, "Confirmar")->click();
            return w.result();
        });
    }

    // Logs every failure, then passes only if the success notice was seen, no failure was recorded
    // and the program exited with 0. Each optional feature the central uses must also have done
    // its part. For example, a central without proposals leaves usesProposals_ false, so
    // proposalSaved_ is not needed.
    int result(int programExit) const
    {
        for (const QString &failure : failures_)
            say(QStringLiteral("FAILED: ") + failure);
        if (programExit != 0)
            say(QStringLiteral("FAILED: the program ended with %1").arg(programExit));
        if (usesProposals_ && !proposalSaved_)
            say(QStringLiteral("FAILED: no proposal quantity was saved"));
        if (usesStock_ && !reserved_)
            say(QStringLiteral("FAILED: no stock item was reserved"));
        const bool ok = sent_ && failures_.isEmpty() && programExit == 0 && (!usesProposals_ || proposalSaved_)
                         && (!usesStock_ || reserved_);
        say(ok ? QStringLiteral("the order was sent") : QStringLiteral("the order was not sent"));
        return ok ? 0 : 1;
    }

    // Windows go to the handler registered under their object name. All other dialogs are logged
    // with their kind, title and text, then answered by kind.
    DialogReply show(const DialogRequest &request) override
    {
        if (request.kind == DialogKind::Window) {
            const QString name = request.window->objectName();
            say(QStringLiteral("window ") + name);
            const auto drive = windows_.constFind(name);
            if (drive == windows_.cend()) {
                failures_ << QStringLiteral("a window the demo does not expect: ") + name;
                // An unexpected window is answered with 0 without being driven, and the run is
                // marked failed.
                return {0, {}};
            }
            return {(*drive)(*request.window), {}};
        }
        say(dialogKindName(request.kind) + QStringLiteral(" | ") + request.title + QStringLiteral(" | ") + request.text);
        switch (request.kind) {
        // A stop dialog's text is kept as a failure, but it is still answered with 1 so the
        // program can go on to its end.
        case DialogKind::Stop:
            failures_ << request.text;
            return {1, {}};
        case DialogKind::Alert:
        case DialogKind::Info:
        case DialogKind::Notice:
            // sent_ is set only by this exact success text; result() needs it for exit code 0.
            if (request.text.contains(QStringLiteral("Solicitação enviada com êxito!")))
                sent_ = true;
            return {1, {}};
        case DialogKind::YesNo:
            // The reservation the demo makes is confirmed.
            if (request.text.contains(QStringLiteral("reservar este produto")))
                return {1, {}};
            return {0, {}};
        default:
            // Questions are declined (no e-mail instead of the FTP route, no leaving with rows).
            return {0, {}};
        }
    }

private:
    // Logs step_, so the log shows which stage was under way when no end came.
    void stalled() override { say(QStringLiteral("no end in sight at: ") + step_); }

    // Triggers the agenda, request and statement menu entries in that order; a missing entry is a
    // failure and stops the loop. Then it checks the central's answers and the finance windows,
    // reserves stock when the button is shown, and closes the main window.
    void work(TMenuPrincipal &main) override
    {
        for (const char *member : {"uPauta", "mSolicitacoes", "uExtrato"}) {
            step_ = QString::fromLatin1(member);
            QAction *entry = main.menuEntry(step_);
            if (!entry) {
                failures_ << QStringLiteral("no menu entry ") + step_;
                break;
            }
            say(QStringLiteral("menu ") + entry->text());
            entry->trigger();
        }
        // The central's answers came back: every request sent is known there.
        const QString answered = requestStatuses();
        say(QStringLiteral("requests here: ") + answered);
        // Each entry reads "code:status/central's code". An empty list fails, and so does any
        // status starting with 0 or 1.
        if (answered.isEmpty() || answered.contains(QStringLiteral(":0")) || answered.contains(QStringLiteral(":1")))
            failures_ << QStringLiteral("the statements did not bring the central's answers: ") + answered;
        step_ = QStringLiteral("finance");
        checkFinance();
        // The flag is read only here; the proposals window ran at start-up, so this only tells
        // result() whether proposalSaved_ is required.
        usesProposals_ = USAPROPOSTA();
        // A missing or hidden stock button leaves usesStock_ false, so result() does not ask for a
        // reservation.
        if (QToolButton *stockButton = main.button(QStringLiteral("btnConsultaOnline")); stockButton && !stockButton->isHidden()) {
            usesStock_ = true;
            step_ = QStringLiteral("stock");
            stockButton->click();
        }
        step_ = QStringLiteral("closing");
        main.ForcaClose = true;
        main.close();
    }

    // The proposals of the start-up: the first one, its first item, 3 for the first own store,
    // saved with Esc.
    int proposals(QDialog &dialog)
    {
        // The cast holds because only TFmSelecionaProposta reaches here. The window is shown and
        // made active so the key clicks below reach its grids.
        auto &window = static_cast<TFmSelecionaProposta &>(dialog);
        window.show();
        QApplication::setActiveWindow(&window);
        settle();
        // Return on the proposals grid opens the current proposal. If the items page did not come,
        // or has no rows, it is a failure and the window is rejected.
        QTest::keyClick(child<QTableWidget>(window, "GradePropostas"), Qt::Key_Return);
        settle();
        auto *items = child<QTableWidget>(window, "GradeItens");
        if (window.page() != TFmSelecionaProposta::PageItems || !items || items->rowCount() == 0) {
            failures_ << QStringLiteral("the proposal's items did not come");
            window.reject();
            return window.result();
        }
        // Return on the first item opens its orders page. In cell (0,1), the first own store's
        // quantity, the key '3' starts an editor, Return in the focused editor commits it, and
        // Escape saves and goes back.
        items->setCurrentCell(0, 0);
        QTest::keyClick(items, Qt::Key_Return);
        settle();
        auto *orders = child<QTableWidget>(window, "GradeFicha");
        if (window.page() == TFmSelecionaProposta::PageOrders && orders) {
            orders->setCurrentCell(0, 1);
            QTest::keyClick(orders, '3');
            if (QWidget *editor = QApplication::focusWidget())
                QTest::keyClick(editor, Qt::Key_Return);
            settle();
            QTest::keyClick(&window, Qt::Key_Escape);
            settle();
        }
        // The item's id is kept in the first column's UserRole. The save counts only if the window
        // is back on the items page and that item's ordered quantity is at least 3.
        const int item = items->item(items->currentRow(), 0)->data(Qt::UserRole).toInt();
        proposalSaved_ = window.page() == TFmSelecionaProposta::PageItems && window.items().value(item).qtdePedida >= 3;
        say(QStringLiteral("proposal item ordered: %1").arg(window.items().value(item).qtdePedida));
        // The proposal's total follows what was saved.
        if (proposalSaved_) {
            // Adds valorPedido over every item of the same proposal. The sum, formatted with the
            // "@E 999,999,999.99" picture and trimmed, must match the visible TotalProposta label.
            // When several labels share that name, the last visible one is compared.
            double total = 0;
            for (const ProposalItem &i : window.items())
                if (i.idProposta == window.items().value(item).idProposta)
                    total += i.valorPedido();
            QString shown;
            for (QLabel *value : window.findChildren<QLabel *>(QStringLiteral("TotalProposta")))
                if (value->isVisible())
                    shown = value->text();
            say(QStringLiteral("proposal total: ") + shown);
            if (shown != transform(total, QStringLiteral("@E 999,999,999.99")).trimmed())
                failures_ << QStringLiteral("the proposal's total does not follow the saved quantity: ") + shown;
        }
        window.reject();
        return window.result();
    }

    // The online stock: logged in as the first store, one unit of the first row reserved.
    int stock(QDialog &dialog)
    {
        // Blocks on the event loop until the grid gets rows or the dialog is hidden; no rows after
        // that is a failure.
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        settle();
        auto *grid = child<QTableWidget>(dialog, "Grade");
        while (grid && grid->rowCount() == 0 && dialog.isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!grid || grid->rowCount() == 0) {
            failures_ << QStringLiteral("the stock list did not come");
            return dialog.result();
        }
        grid->setCurrentCell(0, 0);
        // The quantity in column 2 is kept for the log. A reserved row is recognised by its first
        // cell turning green (0x008000) after "Reservar" and the confirmation dialog.
        const QString before = grid->item(0, 2)->text().trimmed();
        child<QPushButton>(dialog, "Reservar")->click();
        settle();
        const int row = grid->currentRow();
        reserved_ = row >= 0 && grid->item(row, 0)->foreground().color() == QColor(0x00, 0x80, 0x00);
        say(QStringLiteral("stock: reserved one of %1, now %2").arg(before, row >= 0 ? grid->item(row, 2)->text().trimmed() : QString()));
        dialog.reject();
        return dialog.result();
    }

    // The download window runs by itself; its end page leads on to the request entry.
    int download(QDialog &dialog)
    {
        // Waits until PodeFechar is set or the window is hidden. On page 3, the error text is
        // recorded as a failure and btnAvanca is clicked. Otherwise, if the window is still open,
        // btnSolicitacao leads on.
        auto &window = static_cast<TComunicacao &>(dialog);
        window.show();
        while (!window.PodeFechar && window.isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        say(QStringLiteral("download: ") + window.statusLines().join(QStringLiteral(" / ")));
        if (window.page() == 3) {
            failures_ << QStringLiteral("download: ") + window.errorText();
            QTest::mouseClick(child<QPushButton>(window, "btnAvanca"), Qt::LeftButton);
        } else if (window.isVisible()) {
            QTest::mouseClick(child<QPushButton>(window, "btnSolicitacao"), Qt::LeftButton);
        }
        return window.result();
    }

    // One item of the agenda, found by its description, for every store; then "Gravar e Enviar".
    int entry(QDialog &dialog)
    {
        auto &entry = static_cast<TSolicitacao &>(dialog);
        entry.show();
        QApplication::setActiveWindow(&entry);
        settle();
        // A description only one item of the newest agenda has, so typing it in the search narrows
        // the browse to that item before btnIncluir.
        const QString description = uniqueDescription();
        if (description.isEmpty()) {
            failures_ << QStringLiteral("the agenda has no item to ask for");
            entry.close();
            return entry.result();
        }
        // The number of stores decides whether the added item still needs its quantities.
        stores_ = int(entry.aLojas().size());
        auto *search = child<QLineEdit>(entry, "edDescricao");
        search->setFocus();
        typeText(search, description);
        say(QStringLiteral("typed \"%1\": %2 item(s)").arg(description).arg(child<TDBBrowse>(entry, "oBrwItems")->model()->rowCount()));
        QTest::mouseClick(child<QPushButton>(entry, "btnIncluir"), Qt::LeftButton);
        // With one store the item comes in with its quantity. With more, btnAltera is clicked so
        // the quantities can be typed in before the save.
        if (stores_ > 1) // several stores: the item came in empty, its quantities next
            QTest::mouseClick(child<QPushButton>(entry, "btnAltera"), Qt::LeftButton);
        // step_ is named before the save, so a stall during the save and send is logged under
        // "Gravar e Enviar".
        step_ = QStringLiteral("Gravar e Enviar");
        QTest::mouseClick(child<QPushButton>(entry, "btnGravar"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(entry, "btnSair"), Qt::LeftButton);
        return entry.result();
    }

    // Two boxes for each store, typed cell after cell, then "&Gravar".
    int quantities(QDialog &dialog)
    {
        // Types "2" and Return once for each row of the browse, starting at the first cell. Each
        // key goes to whichever widget has focus, so this relies on Return moving on to the next
        // cell. With three rows, "2" is typed three times, then btnGravar is clicked.
        auto &window = static_cast<TEditQtdeMulti &>(dialog);
        window.show();
        QApplication::setActiveWindow(&window);
        TDBBrowse *grid = window.Browse();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        for (int store = 0; store < grid->model()->rowCount(); ++store) {
            QTest::keyClick(QApplication::focusWidget(), '2');
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            settle();
        }
        QTest::mouseClick(child<QPushButton>(window, "btnGravar"), Qt::LeftButton);
        return window.result();
    }

    // Reads the first column of the first row as a number. It gives -1 when no row comes, so a
    // failed query is never taken for 0.
    qint64 count(const QString &sql) const
    {
        db::Statement st(MDATASOURCE()->connection(), sql);
        return st.step() == db::Statement::Step::Row ? st.value(0).toLongLong() : -1;
    }

    // Gives -1 when the window has no browse with that name, so a missing grid never matches an
    // expected count.
    static int gridRows(QWidget &window, const char *grid)
    {
        auto *browse = window.findChild<TDBBrowse *>(QString::fromLatin1(grid));
        return browse ? browse->model()->rowCount() : -1;
    }

    // The account lists and the invoices' bills agree with the accounts the statements brought.
    void checkFinance()
    {
        // Without a data source nothing is checked and nothing is recorded as a failure.
        TBQSADSDataSource *ds = MDATASOURCE();
        if (!ds)
            return;
        const qint64 owed = count(QStringLiteral("SELECT count(*) FROM finarec WHERE ") + notPaidSql());
        const qint64 paid = count(QStringLiteral("SELECT count(*) FROM finarec WHERE ") + paidSql());
        say(QStringLiteral("accounts: %1 owed, %2 paid").arg(owed).arg(paid));
        if (owed <= 0)
            failures_ << QStringLiteral("the statements brought no account to pay");
        TContasPagar open(*ds);
        open.show();
        settle();
        // Only emptiness is compared: 5 owed with 3 rows shown passes, while 5 owed with no rows
        // (or a missing grid, -1) fails.
        if ((gridRows(open, "oBrw") > 0) != (owed > 0))
            failures_ << QStringLiteral("\"Contas a Pagar\" shows %1 accounts where %2 are owed").arg(gridRows(open, "oBrw")).arg(owed);
        TContaspagas settled(*ds);
        settled.show();
        settle();
        if ((gridRows(settled, "oBrw") > 0) != (paid > 0))
            failures_ << QStringLiteral("\"Contas Pagas\" shows %1 accounts where %2 are paid").arg(gridRows(settled, "oBrw")).arg(paid);

        checkPaidReport(*ds);

        // A bill reads as paid only when the accounts it groups are.
        const qint64 contradicting = count(QStringLiteral(
            "SELECT count(*) FROM agrupnos a WHERE TRIM(IFNULL(a.csitpg, '')) = '*' AND EXISTS (SELECT 1 FROM tbnosso t "
            "JOIN finarec f ON f.ccodig = t.ccdarec WHERE t.ccdagrup = a.codigo AND ") + notPaidSql(QStringLiteral("f"))
                                               + QStringLiteral(")"));
        const qint64 bills = count(QStringLiteral("SELECT count(*) FROM agrupnos"));
        say(QStringLiteral("bills: %1, paid while their accounts are owed: %2").arg(bills).arg(contradicting));
        if (contradicting != 0)
            failures_ << QStringLiteral("%1 bills read as paid while their accounts are owed").arg(contradicting);

        // Every invoice with accounts lists them in its "Faturas" panel.
        TConsultaNFSaida invoices(*ds);
        invoices.show();
        settle();
        auto *list = invoices.findChild<TDBBrowse *>(QStringLiteral("oBrwNotas"));
        int withAccounts = 0;
        // Each invoice row is selected and the events settled, so the "Faturas" panel shows that
        // invoice before it is counted.
        for (int row = 0; list && row < list->model()->rowCount(); ++row) {
            list->setCurrentIndex(list->model()->index(row, 0));
            settle();
            const QString code = invoices.currentInvoice();
            // Quotes are removed from the code before it goes into the SQL literal. For invoice
            // 000123 the accounts looked for have codmov 'X000123'.
            const qint64 expected = count(QStringLiteral("SELECT count(*) FROM finarec WHERE codmov = 'X' || '%1'")
                                              .arg(QString(code).remove(u'\'')));
            const int shown = gridRows(invoices, "oBrwFaturas");
            if (shown != expected)
                failures_ << QStringLiteral("invoice %1 lists %2 bills where the statement brought %3").arg(code).arg(shown).arg(expected);
            if (expected > 0)
                ++withAccounts;
        }
        say(QStringLiteral("invoices with their accounts: %1").arg(withAccounts));
        if (withAccounts == 0)
            failures_ << QStringLiteral("no invoice lists its accounts");
    }

    // The payments "Contas Pagas" lists by payment date are the ones its report prints: each row's
    // amounts are found among the report's.
    void checkPaidReport(TBQSADSDataSource &ds)
    {
        // Opens "Contas Pagas" by payment date; with no rows, or no movement span in bolsa,
        // nothing is compared.
        TContasPagas1 payments(ds);
        payments.show();
        settle();
        auto *grid = payments.findChild<TDBBrowse *>(QStringLiteral("oBrw"));
        const int listed = grid ? grid->model()->rowCount() : 0;
        db::Statement span(ds.connection(), QStringLiteral("SELECT min(ddtmov), max(ddtmov) FROM bolsa"));
        if (listed == 0 || span.step() != db::Statement::Step::Row) {
            say(QStringLiteral("paid accounts: none listed"));
            return;
        }
        // Only the first ten characters are parsed, the YYYY-MM-DD part, so a time after the date
        // does not stop the parse.
        const QDate from = QDate::fromString(span.value(0).toString().left(10), Qt::ISODate);
        const QDate to = QDate::fromString(span.value(1).toString().left(10), Qt::ISODate);
        TPrinter printer;
        // An empty presenter lets printPaid build the pages without showing them; the report is
        // read back as the trimmed texts of every page.
        printer.presenter = [](const PageDocument &) {};
        printPaid(printer, ds.connection(), {from, to, QString(), QString(), true});
        QStringList report;
        for (int i = 0; i < printer.document().pageCount(); ++i)
            for (const QString &text : printer.document().page(i).texts())
                report << text.trimmed();
        // Matches amounts such as "1.234,50". "0,00" is left out, since a zero amount in the
        // report would match any row.
        static const QRegularExpression money(QStringLiteral("^[0-9.]+,[0-9]{2}$"));
        int printed = 0;
        for (int row = 0; row < listed; ++row) {
            bool found = false;
            for (int col = 0; col < grid->model()->columnCount() && !found; ++col) {
                const QString cell = grid->model()->index(row, col).data().toString().trimmed();
                // A row counts as printed when any of its non-zero money cells appears as a whole
                // text in the report; every listed row must count.
                found = money.match(cell).hasMatch() && cell != QLatin1String("0,00") && report.contains(cell);
            }
            printed += found ? 1 : 0;
        }
        say(QStringLiteral("paid accounts: %1 listed, %2 of them in the report").arg(listed).arg(printed));
        if (printed != listed)
            failures_ << QStringLiteral("\"Contas Pagas\" lists %1 payments, its report prints %2 of them").arg(listed).arg(printed);
    }

    // "code:status/central's code" of every request.
    QString requestStatuses() const
    {
        TBQSADSDataSource *ds = MDATASOURCE();
        if (!ds)
            return {};
        // group_concat joins the entries with spaces; CCDTIV is trimmed and read as empty when
        // null.
        db::Statement st(ds->connection(), QStringLiteral("SELECT group_concat(CODIGO || ':' || STATUS || '/' || "
                                                          "trim(ifnull(CCDTIV, '')), ' ') FROM solicit"));
        return st.step() == db::Statement::Step::Row ? st.value(0).toString() : QString();
    }

    // A description of the newest agenda that only one of its items has.
    QString uniqueDescription() const
    {
        TBQSADSDataSource *ds = MDATASOURCE();
        if (!ds)
            return {};
        // Takes the items of the list with the latest DATAFIM, groups them by trimmed description,
        // keeps descriptions that occur once and picks the one with the smallest item code. It
        // gives an empty string when there is no list or every description repeats.
        db::Statement st(ds->connection(),
                         QStringLiteral("SELECT trim(b.DESCR) FROM ItemLST a JOIN produto b ON (b.CCDPROD = a.CCDPROD "
                                        "AND b.CODUNID = a.CODUNID) WHERE a.CCDLIS = (SELECT CODIGO FROM lista ORDER BY "
                                        "DATAFIM DESC LIMIT 1) GROUP BY trim(b.DESCR) HAVING count(*) = 1 "
                                        "ORDER BY min(a.CODIGO) LIMIT 1"));
        return st.step() == db::Statement::Step::Row ? st.value(0).toString() : QString();
    }

    // Keyed by the object name show() reads from each window.
    QHash<QString, std::function<int(QDialog &)>> windows_;
    // Named for the stage under way, so stalled() can tell where the run stopped.
    QString step_ = QStringLiteral("start-up");
    QStringList failures_;
    bool sent_ = false;
    int stores_ = 0;
    // usesProposals_ and usesStock_ say what the central offers; proposalSaved_ and reserved_ say
    // whether the demo did it. result() needs the second of each pair only when the first is true.
    bool usesProposals_ = false, proposalSaved_ = false, usesStock_ = false, reserved_ = false;
};

} // namespace
} // namespace tivra

int main(int argc, char **argv)
{
    tivra::ErrorCatchingApplication app(argc, argv);
    // The driver is made before MAIN starts the program. MAIN's exit code goes through result(),
    // whose answer is the process's exit code.
    tivra::DemoDriver driver;
    const int code = tivra::MAIN(app);
    return driver.result(code);
}
