#include "base/class_registry.h"
#include "base/dialogs_script.h"
#include "base/services.h"
#include "base/wait_until.h"
#include "child_test.h"
#include "exchange/online_refresh_window.h"
#include "finance/finance_reports.h"
#include "fit_faults.h"
#include "pages/page.h"
#include "printed_columns.h"
#include "reports/printer.h"
#include "requests/agenda_printout.h"
#include "server_fixture.h"
#include "settle.h"
#include "shell/program_registrations.h"

#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace tivra;

// Opens, on central 001 whose products come with descriptions of the whole 100 characters the
// product table holds and whose item codes are written with their leading zeros, the windows and
// printouts that show them: the request entry with the request in progress, the follow-up with a
// request's items, and the agenda printout, on a 1366×768 screen. Prints what does not fit and
// the windows and printouts it measured; the exit code is the number of faults.
TEST(WindowFitChild, OpensTheRequestWindowsWithTheLongestValues)
{
    TIVRA_CHILD_ONLY();
    test::FitRecord fit;
    registerProgramFunctions();
    test::ServerInstall road({QStringLiteral("--descr-length"), QStringLiteral("100"), QStringLiteral("--form"),
                              QStringLiteral("key-zero")});
    if (!road.ready()) {
        std::fprintf(stderr, "a central simulada não iniciou\n");
        std::exit(100);
    }
    road.app->oMainForm = &road.main;
    services().mainDataSource = &road.main.ds;
    ScriptedDialogs dialogs([&fit](const QString &message) { fit.faults << QStringLiteral("diálogo: ") + message; });

    // The agenda and its products, as the central's server sends them.
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), [](QDialog &w) { return w.exec(); });
    if (!AtualizaDadosOnLine(road.main, QStringLiteral("ATUALIZAPAUTA")))
        fit.faults << QStringLiteral("TSolicitacao: a pauta não veio do servidor");
    const QString agenda = road.value(QStringLiteral("SELECT codigo FROM lista ORDER BY datafim DESC LIMIT 1")).toString();
    const QList<QVariantList> items = road.rows(
        QStringLiteral("SELECT a.codigo, a.ccdprod, a.codunid, a.coduc, b.descr, a.preco, m.descri FROM itemlst a "
                       "JOIN produto b ON b.ccdprod = a.ccdprod AND b.codunid = a.codunid "
                       "LEFT JOIN marcas m ON m.codigo = a.ccdmarca WHERE a.ccdlis = ?1 ORDER BY a.sr_recno LIMIT 8"),
        {agenda});
    if (items.isEmpty() || items.first().at(4).toString().trimmed().size() < 100)
        fit.faults << QStringLiteral("a central não mandou descrições de 100 caracteres");
    // Bar codes of 13 digits, as a statement's product records bring them.
    road.sql(QStringLiteral("UPDATE produto SET sku = '789' || printf('%010d', sr_recno)"));

    // The request entry, maximised, and the request in progress it fills: each of the agenda's
    // first items brought in by "Incluir Item".
    {
        std::unique_ptr<QWidget> entry(ClassRegistry::instance().createWindow(QStringLiteral("TSolicitacao"), nullptr));
        if (!entry) {
            fit.faults << QStringLiteral("TSolicitacao: não abriu");
        } else {
            entry->show();
            WaitUntil(30000).run([&] { return test::gridRows(*entry, "oBrwItems") > 0; });
            test::settle();
            auto *agendaGrid = entry->findChild<QTableView *>(QStringLiteral("oBrwItems"));
            auto *add = entry->findChild<QPushButton *>(QStringLiteral("btnIncluir"));
            for (int row = 0; agendaGrid && add && row < qMin(5, agendaGrid->model()->rowCount()); ++row) {
                agendaGrid->setCurrentIndex(agendaGrid->model()->index(row, 2));
                add->click();
            }
            test::settle();
            if (test::gridRows(*entry, "oBrwSol") < 5)
                fit.faults << QStringLiteral("TSolicitacao: os itens não entraram na solicitação");
            fit.measure(*entry, QStringLiteral("TSolicitacao (valores longos)"));
            // Its lower grid, measured with it: the request in progress.
            fit.examined << QStringLiteral("Produtos que estou pedindo");
        }
    }

    // A request of those items, as the follow-up lists it with its items.
    {
        QList<QPair<test::AgendaItem, int>> saved;
        for (const QVariantList &i : items)
            saved.append({test::AgendaItem{i.at(0).toString(), i.at(1).toString(), i.at(2).toString(), i.at(5).toDouble()},
                          120});
        road.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), saved);
        std::unique_ptr<QWidget> followUp(ClassRegistry::instance().createWindow(QStringLiteral("TConsultaSol1"), nullptr));
        auto *itemGrid = followUp ? followUp->findChild<QTableWidget *>(QStringLiteral("oBrwItens")) : nullptr;
        if (!itemGrid) {
            fit.faults << QStringLiteral("TConsultaSol1: não abriu");
        } else {
            followUp->show();
            WaitUntil(30000).run([&] { return itemGrid->rowCount() > 0; });
            test::settle();
            if (itemGrid->rowCount() == 0)
                fit.faults << QStringLiteral("TConsultaSol1: os itens não apareceram");
            fit.measure(*followUp, QStringLiteral("TConsultaSol1 (valores longos)"));
        }
    }

    // The agenda printout of central 001: each printed text inside its column.
    {
        AgendaPrintout printout;
        printout.agenda = agenda;
        printout.agendaName = QStringLiteral("PAUTA DE REPOSIÇÃO – QUINZENA ATUAL");
        printout.end = QDate::currentDate();
        printout.central = QStringLiteral("001");
        printout.tradeName = QStringLiteral("CENTRAL DE COMPRAS");
        printout.storeCode = QStringLiteral("000101");
        printout.condition = [&road](const QString &code) { return agendaPrintCondition(road.main.ds.connection(), code); };
        TPrinter printer;
        PageDocument shown;
        printer.presenter = [&shown](const PageDocument &doc) { shown = doc; };
        printAgenda(road.main.ds.connection(), printout, printer, {});
        fit.examined << QStringLiteral("Impressão da pauta");
        if (shown.isEmpty())
            fit.faults << QStringLiteral("Impressão da pauta: nada impresso");
        for (const QString &fault : test::printedOverlaps(shown))
            fit.faults << QStringLiteral("Impressão da pauta: ") + fault;
    }

    // The invoice copy of an invoice of those products with its accounts, as wide as its values
    // run: each printed text inside its column and the right margin kept.
    {
        road.sql(QStringLiteral("INSERT INTO nfsaida (codigo, docum, dtemi, ccdfic, ccdcfop, vlrtotal, vlrprod, data) VALUES "
                                "('900001', '000123456', ?1, '000101', '5102', 999999.99, 999999.99, ?1)"),
                 {QDate::currentDate()});
        int seq = 0;
        for (const QVariantList &i : items)
            road.sql(QStringLiteral("INSERT INTO itemnfs (ccdnf, itemseq, ccdprod, codunid, qtde, preco, situa, icms, ipi) "
                                    "VALUES ('900001', ?1, ?2, ?3, 999999, 999999.99, '060', 99.99, 99.99)"),
                     {QStringLiteral("%1").arg(++seq, 3, 10, QLatin1Char('0')), i.at(1), i.at(2)});
        road.sql(QStringLiteral("INSERT INTO finarec (ccodig, ddtdoc, nvalor, cdocum, cdescr, ccdfic, csitpg, csitap, codmov) "
                                "VALUES ('0900001', ?1, 999999.99, '000123456/1', 'DUPLICATA NF 000123456 PARCELA 1 DE 1', "
                                "'000101', '', '', 'X900001')"),
                 {QDate::currentDate()});
        TPrinter printer;
        printer.presenter = [](const PageDocument &) {};
        printInvoiceCopy(printer, road.main.ds.connection(), QStringLiteral("900001"));
        const PageDocument &shown = printer.document();
        fit.examined << QStringLiteral("Espelho da Nota Fiscal");
        if (shown.isEmpty())
            fit.faults << QStringLiteral("Espelho da Nota Fiscal: nada impresso");
        for (const QString &fault : test::printedOverlaps(shown) + test::printedPastMargin(shown))
            fit.faults << QStringLiteral("Espelho da Nota Fiscal: ") + fault;
    }

    services().mainDataSource = nullptr;
    road.app->oMainForm = nullptr;
    fit.end("medidas a 1366×768 com os valores mais longos");
}

TEST(WindowFit, RequestWindowsAndPrintoutsShowTheLongestValuesWhole)
{
    const QString examined =
        test::expectFitOnOrdinaryScreen(QStringLiteral("WindowFitChild.OpensTheRequestWindowsWithTheLongestValues"));
    for (const char *window : {"TSolicitacao (valores longos)", "Produtos que estou pedindo",
                               "TConsultaSol1 (valores longos)", "Impressão da pauta", "Espelho da Nota Fiscal"})
        EXPECT_TRUE(examined.contains(QString::fromUtf8(window))) << window;
}
