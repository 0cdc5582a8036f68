/*
 * Runs the exchange end to end against a simulated central. A new installation downloads the
 * agenda, saves requests for two stores, sends them, then downloads and imports the stores'
 * statements. Each table the import writes is checked against what the central recorded in
 * answers.json. A second test imports every statement twice at three answer stages and requires
 * the second import to leave the database unchanged.
 */
#include "base/pastas.h"
#include "comm/download_window.h"
#include "comm/ftp_exchange.h"
#include "comm/send_window.h"
#include "comm/statement_download.h"
#include "comm/statement_import.h"
#include "dialog_script.h"
#include "requests/request_sender.h"
#include "requests/request_writer.h"
#include "requests/save_plan.h"
#include "road_fixture.h"

#include <QDir>
#include <QJsonArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::RoadInstall;

// The rows of the request in progress: the current agenda's items as the download imported them.
QList<EntryRow> agendaRows(RoadInstall &road)
{
    QList<EntryRow> rows;
    // Ordered by item code, so rows[0] to rows[2] are the agenda's first three items.
    for (const QVariantList &r : road.rows(QStringLiteral("SELECT CODIGO, CCDPROD, CODUNID, PRECO, DESCRI FROM ItemLST "
                                                           "WHERE CCDLIS = '0000000002' ORDER BY CODIGO"))) {
        EntryRow row;
        row.agenda = QStringLiteral("0000000002");
        row.item = r.at(0).toString();
        row.product = r.at(1).toString();
        row.unit = r.at(2).toString();
        row.price = r.at(3).toDouble();
        row.description = r.at(4).toString();
        rows.append(row);
    }
    return rows;
}

TEST(Road, ARequestTypedForTwoStoresIsSentAnsweredAndFollowedUp)
{
    // No agenda is seeded, so the download below must import it.
    RoadInstall road({}, {}, false);
    ASSERT_TRUE(road.ready());
    test::DialogScript dialogs;

    // A new installation takes the product list and the agenda.
    {
        TComunicacao window(&road.main);
        window.Opcao = 1;
        window.Database = &road.main.ds.connection();
        // The lambda holds a reference to window, so the handler is cleared before window goes out
        // of scope.
        road.main.OnStatus = [&window](const QString &text, bool newLine) { window.Status(text, newLine); };
        window.AcionaOpcao();
        road.main.OnStatus = nullptr;
        ASSERT_TRUE(window.ImportouPauta) << window.errorText().toStdString();
    }

    // Typed for two stores and saved: one request per store, status 0.
    QList<EntryRow> rows = agendaRows(road);
    ASSERT_GE(rows.size(), 3);
    // Store 000101 orders items 0 and 1, and store 000102 orders items 0 and 2, so each store's
    // request has two items. The first item carries a three-line note and a priority.
    rows[0].quantities = {{QStringLiteral("000101"), 10}, {QStringLiteral("000102"), 3}};
    rows[0].note = QStringLiteral("Entregar cedo\r\nSó caixa fechada\r\nObrigado");
    rows[0].priority = 2;
    rows[1].quantities = {{QStringLiteral("000101"), 4}};
    rows[2].quantities = {{QStringLiteral("000102"), 6}};
    // Keeps only the three rows that were typed into.
    rows = {rows.at(0), rows.at(1), rows.at(2)};
    const QStringList stores = {QStringLiteral("000101"), QStringLiteral("000102")};
    const QList<PlannedRequest> plan = planSave(rows, stores, [](const QString &, const QString &) { return false; });
    // A fixed seed makes the generated request codes the same on every run.
    QRandomGenerator random(7);
    const WriteOutcome saved = writeRequests(road.main.ds.connection(), rows, plan, QStringLiteral("0000000002"),
                                             QDateTime::currentDateTime(), random);
    ASSERT_TRUE(saved.lGravou) << saved.error.toStdString();
    ASSERT_EQ(saved.codes.size(), 2);
    EXPECT_EQ(road.value(QStringLiteral("SELECT group_concat(STATUS) FROM solicit")).toString(), QStringLiteral("0,0"));

    // The entry hands the saved requests to the sender.
    setRequestSender([&road](QWidget *parent) { return sendUnsentRequests(road.main, parent); });
    // The expected dialog is registered before the call that shows it.
    dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
    EXPECT_TRUE(sendSavedRequests(nullptr));
    setRequestSender({});
    EXPECT_EQ(road.value(QStringLiteral("SELECT group_concat(STATUS) FROM solicit")).toString(), QStringLiteral("1,1"));
    EXPECT_TRUE(QDir(PATHEXPORT()).entryList(QDir::Files).isEmpty()); // sent files leave the export folder

    const QJsonObject answers = road.answers();
    EXPECT_TRUE(answers.value(QStringLiteral("rejected")).toArray().isEmpty());
    const QJsonArray orders = answers.value(QStringLiteral("orders")).toArray();
    ASSERT_EQ(orders.size(), 2);
    // Maps each local request code to the central's code (ccdtiv), taken from the requests listed
    // in every order.
    QMap<QString, QString> centralCodes;
    for (const QJsonValue &order : orders)
        for (const QJsonValue &request : order.toObject().value(QStringLiteral("requests")).toArray())
            centralCodes.insert(request[QStringLiteral("code")].toString(), request[QStringLiteral("ccdtiv")].toString());
    QStringList savedCodes = saved.codes;
    savedCodes.sort();
    // QMap keys come back sorted, so the saved codes are sorted before the comparison.
    ASSERT_EQ(centralCodes.keys(), savedCodes);

    const QList<FtpEntry> statements = road.downloadStatements();
    // Each store has a base statement and a "_2" one, listed in this order.
    EXPECT_EQ(RoadInstall::names(statements), (QStringList{QStringLiteral("000101.ZIP"), QStringLiteral("000101_2.ZIP"),
                                  QStringLiteral("000102.ZIP"), QStringLiteral("000102_2.ZIP")}));

    TStatementImport import(road.main.ds.connection(), PASTAIMPORTACAO());
    EXPECT_TRUE(import.IniciaImportacaoExtratos(statements)) << import.error.toStdString();
    EXPECT_TRUE(QDir(PASTAIMPORTACAO()).entryList(QDir::Files).isEmpty());

    // Each request now carries the central's code and is imported; items are invoiced (8), except
    // the last of a request of several, which the central cancelled (5).
    for (auto it = centralCodes.cbegin(); it != centralCodes.cend(); ++it) {
        EXPECT_EQ(road.value(QStringLiteral("SELECT STATUS || '/' || CCDTIV FROM solicit WHERE CODIGO = ?1"), {it.key()}).toString(),
                  QStringLiteral("2/") + it.value());
    }
    for (const QString &code : saved.codes) {
        const QString central = centralCodes.value(code);
        // Items are read in ITEMSEQ order: the first is invoiced (8) and the second cancelled (5),
        // and both carry the central's code.
        EXPECT_EQ(road.value(QStringLiteral("SELECT group_concat(STATUS || ':' || CCDTIV, ' ') FROM "
                                            "(SELECT * FROM itemsol WHERE CCDSOL = ?1 ORDER BY ITEMSEQ)"), {code}).toString(),
                  QStringLiteral("8:%1 5:%1").arg(central)) << code.toStdString();
        // Analysis rows are looked up by the central's code and ordered by item, then type. The
        // first item gives AV,VE and the second gives AV,CV.
        EXPECT_EQ(road.value(QStringLiteral("SELECT group_concat(trim(TIPO_REG), ',') FROM (SELECT * FROM itemana "
                                            "WHERE CCDSOL = ?1 ORDER BY CCDISOL, TIPO_REG)"), {central}).toString(),
                  QStringLiteral("AV,VE,AV,CV")) << code.toStdString();
    }

    // The invoices of the answers, with their items, and a bill for each receivable.
    QMap<QString, int> seen;
    // Every record the central sent as an invoice (06), invoice item (04) or bill (10) must be
    // found exactly once in its table. seen counts them per type.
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
                // A bill is matched to its store through finarec, then tbnosso, then agrupnos.
                EXPECT_EQ(count("SELECT count(*) FROM finarec f JOIN tbnosso t ON t.CCDAREC = f.CCODIG "
                                "JOIN agrupnos a ON a.CODIGO = t.CCDAGRUP WHERE f.CCODIG = ?1 AND a.CCDFIC = ?2",
                                {record[QStringLiteral("CCODIG")].toString(), store}), 1);
            }
        }
    }
    EXPECT_EQ(seen.value(QStringLiteral("06")), 2);
    EXPECT_EQ(seen.value(QStringLiteral("04")), 2); // the cancelled item is not invoiced
    EXPECT_EQ(seen.value(QStringLiteral("10")), 2);
    // Both stores have their exchange date and time filled.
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
    // Each stage uses a fresh installation whose central answers at that stage and writes 40
    // records per statement.
    for (const char *stage : {"imported", "analysed", "invoiced"}) {
        RoadInstall road({QStringLiteral("--answer"), QString::fromLatin1(stage), QStringLiteral("--statement-records"),
                          QStringLiteral("40")});
        ASSERT_TRUE(road.ready());
        const QList<test::AgendaItem> items = road.agendaItems();
        ASSERT_GE(items.size(), 3);
        // Two requests: one for 000101 with two items and one for 000102 with one.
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
        import.developmentMode = [] { return true; }; // keeps the files for the second import
        ASSERT_TRUE(import.IniciaImportacaoExtratos(statements)) << import.error.toStdString();
        // This snapshot is what the second import must leave unchanged, record numbers included.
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
