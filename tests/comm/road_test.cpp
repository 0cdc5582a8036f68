#include "base/pastas.h"
#include "comm/ftp_exchange.h"
#include "comm/send_window.h"
#include "comm/statement_download.h"
#include "comm/statement_import.h"
#include "dialog_script.h"
#include "road_fixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::RoadInstall;

TEST(Road, ARequestTypedForTwoStoresIsSentAnsweredAndFollowedUp)
{
    RoadInstall road;
    ASSERT_TRUE(road.ready());
    const QList<test::AgendaItem> items = road.agendaItems();
    ASSERT_GE(items.size(), 3);
    road.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 10}, {items.at(1), 4}},
                     QStringLiteral("Entregar cedo\r\nSó caixa fechada\r\nObrigado"));
    road.saveRequest(QStringLiteral("000102"), QStringLiteral("abcd000002"), {{items.at(2), 6}});

    {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("Solicitação enviada com êxito!"));
        EXPECT_TRUE(sendUnsentRequests(road.main));
    }
    EXPECT_EQ(road.value(QStringLiteral("SELECT group_concat(STATUS) FROM solicit ORDER BY CODIGO")).toString(),
              QStringLiteral("1,1"));
    EXPECT_TRUE(QDir(PATHEXPORT()).entryList(QDir::Files).isEmpty()); // sent files leave the export folder

    const QJsonObject answers = road.answers();
    EXPECT_TRUE(answers.value(QStringLiteral("rejected")).toArray().isEmpty());
    const QJsonArray orders = answers.value(QStringLiteral("orders")).toArray();
    ASSERT_EQ(orders.size(), 2);
    QMap<QString, QString> centralCodes;
    for (const QJsonValue &order : orders)
        for (const QJsonValue &request : order.toObject().value(QStringLiteral("requests")).toArray())
            centralCodes.insert(request[QStringLiteral("code")].toString(), request[QStringLiteral("ccdtiv")].toString());
    ASSERT_EQ(centralCodes.keys(), (QStringList{QStringLiteral("abcd000001"), QStringLiteral("abcd000002")}));

    const QList<FtpEntry> statements = road.downloadStatements();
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
    const QString first = centralCodes.value(QStringLiteral("abcd000001")), second = centralCodes.value(QStringLiteral("abcd000002"));
    EXPECT_EQ(road.value(QStringLiteral("SELECT group_concat(STATUS || ':' || CCDTIV, ' ') FROM "
                                        "(SELECT * FROM itemsol WHERE CCDSOL = 'abcd000001' ORDER BY ITEMSEQ)")).toString(),
              QStringLiteral("8:%1 5:%1").arg(first));
    EXPECT_EQ(road.value(QStringLiteral("SELECT group_concat(STATUS) FROM itemsol WHERE CCDSOL = 'abcd000002'")).toString(),
              QStringLiteral("8"));
    EXPECT_EQ(road.value(QStringLiteral("SELECT group_concat(trim(TIPO_REG), ',') FROM (SELECT * FROM itemana WHERE CCDSOL = ?1 "
                                        "ORDER BY CCDISOL, TIPO_REG)"), {first}).toString(),
              QStringLiteral("AV,VE,AV,CV"));
    EXPECT_EQ(road.value(QStringLiteral("SELECT group_concat(trim(TIPO_REG), ',') FROM (SELECT * FROM itemana WHERE CCDSOL = ?1 "
                                        "ORDER BY TIPO_REG)"), {second}).toString(),
              QStringLiteral("AV,VE"));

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

} // namespace
} // namespace tivra
