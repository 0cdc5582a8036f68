#include "base/class_registry.h"
#include "base/main_form.h"
#include "base/pastas.h"
#include "dialogs/run_modal.h"
#include "base/services.h"
#include "base/wait_until.h"
#include "comm/ftp_exchange.h"
#include "comm/statement_download.h"
#include "comm/statement_import.h"
#include "dialog_script.h"
#include "exchange/download_window.h"
#include "exchange/notices.h"
#include "exchange/send_window.h"
#include "requests/request_windows.h"
#include "requests/t_edit_qtde_multi.h"
#include "requests/t_solicitacao.h"
#include "road_fixture.h"
#include "road_steps.h"
#include "typed_keys.h"
#include "ui/grid/t_db_browse.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::RoadInstall;
using test::typeText;


// A quantity per store, typed into the several-stores dialog in its grid's order; then a note
// and a priority for the buyer, and "&Gravar".
auto typeQuantities(QList<int> quantities, QString note = {}, int priority = 0)
{
    return [=](QDialog &d) {
        auto &dialog = static_cast<TEditQtdeMulti &>(d);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        TDBBrowse *grid = dialog.Browse();
        EXPECT_EQ(QApplication::focusWidget(), grid);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        for (const int quantity : quantities) {
            // Each key goes where the focus is: the first one opens the cell's editor.
            for (const QChar digit : QString::number(quantity))
                QTest::keyClick(QApplication::focusWidget(), char(digit.unicode()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            for (int i = 0; i < 3; ++i) // the editor closes, then the grid moves on, each posted
                QCoreApplication::processEvents();
        }
        if (!note.isEmpty()) {
            auto *memo = dialog.findChild<QPlainTextEdit *>(QStringLiteral("oMemo1"));
            memo->setFocus();
            const QStringList lines = note.split(QStringLiteral("\r\n"));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(memo, Qt::Key_Return);
                typeText(memo, lines.at(i));
            }
        }
        if (priority > 0)
            QTest::mouseClick(dialog.findChild<QRadioButton *>(QStringLiteral("Prioridade%1").arg(priority)), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnGravar")), Qt::LeftButton);
        return dialog.result();
    };
}

// Runs a download window opened modally until it has closed itself, as a user waiting for it.
int waitForDownloadWindow(QDialog &dialog)
{
    dialog.show();
    WaitUntil(60000).run([&] { return !dialog.isVisible(); });
    return dialog.result();
}

struct TypedRow
{
    QString description; // typed into the "Descrição" search box
    QMap<QString, int> quantities; // by store
    QString note;
    int priority = 0;
};

TEST(Road, ARequestTypedForTwoStoresIsSentAnsweredAndFollowedUp)
{
    RoadInstall road({}, {}, false);
    ASSERT_TRUE(road.ready());
    ASSERT_FALSE(road.main.lPautaOnline); // a central that takes its orders over FTP
    test::DialogScript dialogs;

    // A new installation takes the product list and the agenda.
    ASSERT_TRUE(test::takeProductList(road));

    // Three items of the agenda, each found by its description as the clerk types it.
    QList<TypedRow> typed;
    for (const QVariantList &r : road.rows(QStringLiteral("SELECT trim(b.DESCR) FROM ItemLST a JOIN produto b ON "
                                                          "(b.CCDPROD = a.CCDPROD AND b.CODUNID = a.CODUNID) WHERE "
                                                          "a.CCDLIS = '0000000002' GROUP BY trim(b.DESCR) "
                                                          "HAVING count(*) = 1 ORDER BY min(a.CODIGO) LIMIT 3")))
        typed.append({r.at(0).toString(), {}, {}, 0});
    ASSERT_EQ(typed.size(), 3);
    const QString first = QStringLiteral("000101"), second = QStringLiteral("000102");
    typed[0].quantities = {{first, 10}, {second, 3}};
    typed[0].note = QStringLiteral("Entregar cedo\r\nSó caixa fechada\r\nObrigado");
    typed[0].priority = 2;
    typed[1].quantities = {{first, 4}};
    typed[2].quantities = {{second, 6}};

    // The entry as the main window opens it: "Gravar e Enviar" sends by the central's route.
    road.app->oMainForm = &road.main;
    services().mainDataSource = &road.main.ds;
    registerRequestWindows();
    dialogs.expectWindow(QStringLiteral("TSolicitacao"), [&](QDialog &dialog) {
        auto &entry = static_cast<TSolicitacao &>(dialog);
        entry.show();
        QApplication::setActiveWindow(&entry);
        const QStringList stores = entry.aLojas(); // the dialog's rows, in this order
        EXPECT_EQ(QSet<QString>(stores.cbegin(), stores.cend()), (QSet<QString>{first, second}));
        auto *search = entry.findChild<QLineEdit *>(QStringLiteral("edDescricao"));
        auto *items = entry.findChild<TDBBrowse *>(QStringLiteral("oBrwItems"));
        for (const TypedRow &row : typed) {
            search->setFocus();
            typeText(search, row.description);
            EXPECT_EQ(items->model()->rowCount(), 1) << row.description.toStdString();
            // Several stores: the item comes in empty, its quantities are asked for next. The
            // buttons are clicked: Enter in the search box is the keyboard's own matter.
            QTest::mouseClick(entry.findChild<QPushButton *>(QStringLiteral("btnIncluir")), Qt::LeftButton);
            QList<int> quantities;
            for (const QString &store : stores)
                quantities << row.quantities.value(store);
            dialogs.expectWindow(QStringLiteral("TEditQtdeMulti"), typeQuantities(quantities, row.note, row.priority));
            QTest::mouseClick(entry.findChild<QPushButton *>(QStringLiteral("btnAltera")), Qt::LeftButton);
        }
        EXPECT_EQ(entry.findChild<QLabel *>(QStringLiteral("lbQtdeItems"))->text().toStdString(), "3");
        EXPECT_EQ(entry.findChild<QLabel *>(QStringLiteral("lbQtdeCaixas"))->text().toStdString(), "23");
        dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
        QTest::mouseClick(entry.findChild<QPushButton *>(QStringLiteral("btnGravar")), Qt::LeftButton);
        QTest::mouseClick(entry.findChild<QPushButton *>(QStringLiteral("btnSair")), Qt::LeftButton);
        return entry.result();
    });
    {
        QWidget *created = ClassRegistry::instance().createWindow(QStringLiteral("TSolicitacao"), nullptr);
        auto *entry = qobject_cast<QDialog *>(created);
        ASSERT_NE(entry, nullptr);
        runModal(*entry);
        delete entry;
    }
    services().mainDataSource = nullptr;

    // One request per store, sent: its file left the export folder for the central.
    const QList<QVariantList> requests =
        road.rows(QStringLiteral("SELECT CODIGO, CCDFIC, STATUS, NITEMS FROM solicit ORDER BY CCDFIC"));
    ASSERT_EQ(requests.size(), 2);
    QStringList savedCodes;
    for (const QVariantList &r : requests) {
        savedCodes << r.at(0).toString();
        EXPECT_EQ(r.at(2).toInt(), 1) << r.at(1).toString().toStdString();
        EXPECT_EQ(r.at(3).toInt(), 2) << r.at(1).toString().toStdString();
    }
    EXPECT_EQ(road.value(QStringLiteral("SELECT group_concat(CCDFIC || ':' || QTDEPED, ' ') FROM (SELECT s.CCDFIC, i.QTDEPED "
                                        "FROM itemsol i JOIN solicit s ON s.CODIGO = i.CCDSOL ORDER BY s.CCDFIC, i.ITEMSEQ)"))
                  .toString()
                  .toStdString(),
              "000101:10 000101:4 000102:3 000102:6");
    EXPECT_EQ(road.value(QStringLiteral("SELECT PRIORIDADE || ':' || replace(OBSER, char(13), '') FROM itemsol "
                                        "WHERE QTDEPED = 10")).toString().toStdString(),
              "2:Entregar cedo\nSó caixa fechada\nObrigado");
    EXPECT_TRUE(QDir(PATHEXPORT()).entryList(QDir::Files).isEmpty());

    const QJsonObject answers = road.answers();
    EXPECT_TRUE(answers.value(QStringLiteral("rejected")).toArray().isEmpty());
    const QJsonArray orders = answers.value(QStringLiteral("orders")).toArray();
    ASSERT_EQ(orders.size(), 2);
    QMap<QString, QString> centralCodes;
    for (const QJsonValue &order : orders)
        for (const QJsonValue &request : order.toObject().value(QStringLiteral("requests")).toArray())
            centralCodes.insert(request[QStringLiteral("code")].toString(), request[QStringLiteral("ccdtiv")].toString());
    savedCodes.sort();
    ASSERT_EQ(centralCodes.keys(), savedCodes);

    // Back from the central: its statements downloaded and imported by the download window.
    dialogs.expectWindow(QStringLiteral("TComunicacao"), waitForDownloadWindow);
    EXPECT_TRUE(runDownloadWindow(road.main, 3));
    road.app->oMainForm = nullptr;
    EXPECT_TRUE(QDir(PASTAIMPORTACAO()).entryList(QDir::Files).isEmpty());

    // Each request now carries the central's code and is imported; items are invoiced (8), except
    // the last of a request of several, which the central cancelled (5).
    for (auto it = centralCodes.cbegin(); it != centralCodes.cend(); ++it) {
        EXPECT_EQ(road.value(QStringLiteral("SELECT STATUS || '/' || CCDTIV FROM solicit WHERE CODIGO = ?1"), {it.key()}).toString(),
                  QStringLiteral("2/") + it.value());
    }
    for (const QString &code : std::as_const(savedCodes)) {
        const QString central = centralCodes.value(code);
        EXPECT_EQ(road.value(QStringLiteral("SELECT group_concat(STATUS || ':' || CCDTIV, ' ') FROM "
                                            "(SELECT * FROM itemsol WHERE CCDSOL = ?1 ORDER BY ITEMSEQ)"), {code}).toString(),
                  QStringLiteral("8:%1 5:%1").arg(central)) << code.toStdString();
        EXPECT_EQ(road.value(QStringLiteral("SELECT group_concat(trim(TIPO_REG), ',') FROM (SELECT * FROM itemana "
                                            "WHERE CCDSOL = ?1 ORDER BY CCDISOL, TIPO_REG)"), {central}).toString(),
                  QStringLiteral("AV,VE,AV,CV")) << code.toStdString();
    }

    // The invoices of the answers, with their items, and a bill for each receivable.
    QMap<QString, int> seen;
    for (const QJsonValue &order : orders) {
        const QString store = order[QStringLiteral("store")].toString();
        for (const QJsonValue &record : order[QStringLiteral("records")].toArray()) {
            const QString type = record[QStringLiteral("type")].toString();
            const auto count = [&](const char *query, const QVariantList &values) {
                ++seen[type];
                return road.value(QString::fromUtf8(query), values).toInt();
            };
            if (type == u"06") {
                EXPECT_EQ(count("SELECT count(*) FROM nfsaida WHERE CODIGO = ?1 AND CCDFIC = ?2",
                                {record[QStringLiteral("CODIGO")].toString(), store}), 1);
            } else if (type == u"04") {
                EXPECT_EQ(count("SELECT count(*) FROM itemnfs WHERE CCDNF = ?1 AND ITEMSEQ = ?2",
                                {record[QStringLiteral("CCDNF")].toString(), record[QStringLiteral("ITEMSEQ")].toString()}), 1);
            } else if (type == u"10") {
                EXPECT_EQ(count("SELECT count(*) FROM finarec f JOIN tbnosso t ON t.CCDAREC = f.CCODIG "
                                "JOIN agrupnos a ON a.CODIGO = t.CCDAGRUP WHERE f.CCODIG = ?1 AND a.CCDFIC = ?2",
                                {record[QStringLiteral("CCODIG")].toString(), store}), 1);
            }
        }
    }
    EXPECT_EQ(seen.value(QStringLiteral("06")), 2);
    EXPECT_EQ(seen.value(QStringLiteral("04")), 2); // the cancelled item is not invoiced
    EXPECT_EQ(seen.value(QStringLiteral("10")), 2);
    EXPECT_EQ(road.value(QStringLiteral("SELECT count(*) FROM lojas WHERE EXDATA IS NOT NULL AND EXHORA <> ''")).toInt(), 2);
}


// Every row of every table a statement writes, record numbers included, one line per row.
QStringList statementTables(RoadInstall &road)
{
    QStringList out;
    for (const char *table : {"solicit", "itemsol", "itemana", "nfsaida", "itemnfs", "finarec", "agrupnos", "tbnosso",
                              "bolsa", "produto", "lojas"}) {
        for (const QVariantList &row : road.rows(QStringLiteral("SELECT * FROM %1 ORDER BY sr_recno").arg(QString::fromLatin1(table)))) {
            QStringList cells;
            for (const QVariant &cell : row)
                cells << (cell.isNull() ? QStringLiteral("<null>") : cell.toString());
            out << QString::fromLatin1(table) + u':' + cells.join(u'|');
        }
    }
    return out;
}

// Each statement the central serves (its history, and its answers at every stage) imported a
// second time, as Ctrl or an old file date make it, leaves the database as the first import did.
TEST(Road, EveryStatementOfTheCentralImportedTwiceLeavesTheDatabaseAsOnce)
{
    for (const char *stage : {"imported", "analysed", "invoiced"}) {
        RoadInstall road({QStringLiteral("--answer"), QString::fromLatin1(stage), QStringLiteral("--statement-records"),
                          QStringLiteral("40")});
        ASSERT_TRUE(road.ready());
        const QList<test::AgendaItem> items = road.agendaItems();
        ASSERT_GE(items.size(), 3);
        road.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 2}, {items.at(1), 5}});
        road.saveRequest(QStringLiteral("000102"), QStringLiteral("abcd000002"), {{items.at(2), 4}});
        {
            test::DialogScript dialogs;
            dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
            ASSERT_TRUE(sendUnsentRequests(road.main));
        }
        const QList<FtpEntry> statements = road.downloadStatements();
        ASSERT_EQ(statements.size(), 4) << stage;

        TStatementImport import(road.main.ds.connection(), PASTAIMPORTACAO());
        import.notice = showNotice;
        import.developmentMode = [] { return true; }; // keeps the files for the second import
        ASSERT_TRUE(import.IniciaImportacaoExtratos(statements)) << import.error.toStdString();
        const QStringList once = statementTables(road);
        ASSERT_TRUE(import.IniciaImportacaoExtratos(statements)) << import.error.toStdString();
        EXPECT_EQ(statementTables(road), once) << stage;
        // The answers reached the requests: both linked to the central's code.
        EXPECT_EQ(road.value(QStringLiteral("SELECT count(*) FROM solicit WHERE CODIGO LIKE 'abcd%' AND CCDTIV <> ''")).toInt(), 2)
            << stage;
    }
}

} // namespace
} // namespace tivra
