// A request sent from here and viewed again through the central's server (057): whatever form
// the central gives its items' references, the request keeps its items and each is linked to the
// central's item number.
#include "server_fixture.h"

#include "base/dialogs.h"
#include "comm/central/request_items.h"
#include "dialog_script.h"
#include "exchange/send_window.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::DialogScript;
using test::ServerInstall;

TEST(OwnRequestView, ViewingASentRequestLinksItsItemsInEveryReferenceForm)
{
    ServerInstall server;
    ASSERT_TRUE(server.ready());
    const QList<test::AgendaItem> agenda = server.agendaItems();
    ASSERT_GE(agenda.size(), 3);
    const QString code = QStringLiteral("abcd000001");
    server.saveRequest(QStringLiteral("000101"), code, {{agenda.at(0), 2}, {agenda.at(1), 5}, {agenda.at(2), 1}});
    {
        DialogScript dialogs;
        dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
        ASSERT_TRUE(sendUnsentRequests(server.main));
    }
    const QString central = server.value(QStringLiteral("SELECT CCDTIV FROM solicit WHERE CODIGO = ?"), {code}).toString();
    ASSERT_FALSE(central.isEmpty());

    // The central's item numbers of the request and the products it holds under them.
    QMap<QString, QString> products; // CCDITIV -> product key
    for (const QJsonValue &order : server.answers().value(QStringLiteral("orders")).toArray())
        for (const QJsonValue &r : order.toObject().value(QStringLiteral("records")).toArray())
            if (r[QStringLiteral("type")].toString() == QLatin1String("02") && r[QStringLiteral("CCDTIV")].toString() == central)
            {
                const QStringList key = r[QStringLiteral("PRODUTO")].toString().split(u'-');
                products.insert(r[QStringLiteral("CCDITIV")].toString(),
                                key.value(0).rightJustified(7, u'0') + u'-' + key.value(1).rightJustified(3, u'0'));
            }
    ASSERT_EQ(products.size(), 3);

    // The answer's statement is not read here: the items stay as typed, unlinked, until viewed.
    ASSERT_EQ(server.value(QStringLiteral("SELECT count(*) FROM itemsol WHERE CCDTIV <> ''")).toInt(), 0);
    auto session = server.session();
    ASSERT_TRUE(session);
    struct Form
    {
        const char *fault; // the form the central gives field 15, or each in turn
        const char *why;
    };
    const Form forms[] = {
        {"reference-order", "the order file's 7-digit sequence, \"0000001\""},
        {"reference-central", "sequence then the central's item number, \"0010001\""},
        {"reference-short", "the sequence then blanks, \"002    \""},
        {"", "each form in turn"},
    };
    for (const Form &form : forms) {
        SCOPED_TRACE(form.why);
        server.peer.setFaults(*form.fault ? QStringList{QString::fromLatin1(form.fault)} : QStringList());
        server.sql(QStringLiteral("UPDATE itemsol SET CCDTIV = '', CCDITIV = ''"));
        for (int view = 0; view < 2; ++view) { // viewed twice, the same items
            ASSERT_TRUE(central::RequestItems(*session).run(central).ok());
            const QList<QVariantList> items = server.rows(
                QStringLiteral("SELECT ITEMSEQ, CCDTIV, CCDITIV, CCDPROD, CODUNID FROM itemsol ORDER BY ITEMSEQ"));
            ASSERT_EQ(items.size(), 3);
            for (int i = 0; i < items.size(); ++i) {
                const QVariantList &item = items.at(i);
                const QString sequence = QString::number(i + 1).rightJustified(3, u'0');
                EXPECT_EQ(item.at(0).toString(), sequence);
                EXPECT_EQ(item.at(1).toString(), central) << sequence.toStdString();
                const QString number = item.at(2).toString();
                ASSERT_TRUE(products.contains(number)) << sequence.toStdString() << " " << number.toStdString();
                EXPECT_EQ(products.value(number), agenda.at(i).product + u'-' + agenda.at(i).unit)
                    << sequence.toStdString();
            }
        }
    }
}

} // namespace
} // namespace tivra
