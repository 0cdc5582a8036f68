// The central's files in every legal form they may take (line ends, product keys, lines without
// their optional tail, own item references) are read as their tidy form is: the road from the
// product list and agenda to the answered statement stores the same rows.
#include "base/pastas.h"
#include "comm/statement_import.h"
#include "dialog_script.h"
#include "exchange/download_window.h"
#include "exchange/notices.h"
#include "exchange/online_refresh_window.h"
#include "exchange/send_window.h"
#include "requests/item_query.h"
#include "road_fixture.h"
#include "road_steps.h"
#include "server_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tivra {
namespace {

using test::RoadInstall;

QStringList rowsText(RoadInstall &road, const QString &query)
{
    QStringList out;
    for (const QVariantList &row : road.rows(query)) {
        QStringList cells;
        for (const QVariant &cell : row)
            cells << (cell.isNull() ? QStringLiteral("<null>") : cell.toString());
        out << cells.join(u'|');
    }
    return out;
}

struct Road
{
    QStringList products, agendaItems, agendas, conditions, tails, requests, items;
};

// The product list and agenda downloaded, a request of three items sent, the statements
// answering it imported twice: what the tables hold.
Road travel(const QStringList &forms)
{
    Road out;
    QStringList arguments;
    for (const QString &form : forms)
        arguments << QStringLiteral("--form") << form;
    RoadInstall road(arguments, {}, false);
    EXPECT_TRUE(road.ready());
    if (!road.ready())
        return out;
    test::DialogScript dialogs;
    EXPECT_TRUE(test::takeProductList(road));
    out.products = rowsText(road, QStringLiteral("SELECT CCDPROD, CODUNID, DESCR, CCDMARCA, QTDE FROM produto ORDER BY CCDPROD, CODUNID"));
    out.agendaItems = rowsText(road, QStringLiteral("SELECT CCDLIS, CODIGO, CCDPROD, CODUNID, DESCRI, PRECO, CCDPRA FROM itemlst "
                                                    "ORDER BY CCDLIS, CODIGO"));
    out.agendas = rowsText(road, QStringLiteral("SELECT CODIGO, DATACR, DATAFIM, DESCRI FROM lista ORDER BY CODIGO"));
    out.conditions = rowsText(road, QStringLiteral("SELECT CODIGO, CODFORN, PRAZO, OBSER, VALIDA, LOTE FROM bcndfor ORDER BY CODIGO"));
    out.tails = rowsText(road, QStringLiteral("SELECT 'lista', CODIGO, HORAFIM FROM lista UNION ALL "
                                              "SELECT 'bcndfor', CODIGO, ENTREGA FROM bcndfor ORDER BY 1, 2"));

    const QList<test::AgendaItem> items = road.agendaItems();
    EXPECT_GE(items.size(), 3);
    if (items.size() < 3)
        return out;
    road.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"),
                     {{items.at(0), 2}, {items.at(1), 5}, {items.at(2), 1}});
    dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
    EXPECT_TRUE(sendUnsentRequests(road.main));
    const QList<FtpEntry> statements = road.downloadStatements();
    TStatementImport import(road.main.ds.connection(), PASTAIMPORTACAO());
    import.notice = showNotice;
    import.developmentMode = [] { return true; }; // keeps the files for the second import
    EXPECT_TRUE(import.IniciaImportacaoExtratos(statements)) << import.error.toStdString();
    EXPECT_TRUE(import.IniciaImportacaoExtratos(statements)) << import.error.toStdString();
    out.requests = rowsText(road, QStringLiteral("SELECT CODIGO, CCDFIC, STATUS, CCDTIV, NITEMS, TOTAL FROM solicit "
                                                 "ORDER BY CCDTIV, CODIGO"));
    out.items = rowsText(road, QStringLiteral("SELECT i.CCDSOL, i.CCDTIV, i.CCDITIV, i.CCDPROD, i.CODUNID, i.QTDEPED, i.ITEMSEQ, "
                                              "i.STATUS FROM itemsol i ORDER BY i.CCDTIV, i.CCDITIV, i.CCDSOL, i.ITEMSEQ"));
    return out;
}

// The rows read as the tidy form's; the first rows that differ are shown.
void expectSame(const QStringList &got, const QStringList &tidy, const char *what)
{
    EXPECT_FALSE(tidy.isEmpty()) << what;
    if (got == tidy)
        return;
    QStringList shown;
    for (qsizetype i = 0; i < std::max(got.size(), tidy.size()) && shown.size() < 8; ++i)
        if (got.value(i) != tidy.value(i))
            shown << QStringLiteral("read:  ") + got.value(i) << QStringLiteral("tidy:  ") + tidy.value(i);
    ADD_FAILURE() << what << ": " << got.size() << " rows, tidy " << tidy.size() << "\n"
                  << shown.join(u'\n').toStdString();
}

// One road per form, each beside its own tidy road, so that the roads run side by side.
class EveryLegalForm : public ::testing::TestWithParam<const char *>
{
};

TEST_P(EveryLegalForm, IsReadAsTheTidyOne)
{
    const Road tidy = travel({});
    ASSERT_FALSE(HasFailure());
    // The typed request came back linked, its three items once.
    EXPECT_EQ(tidy.items.filter(QStringLiteral("abcd000001|")).size(), 3);
    const QByteArray form = GetParam();
    const Road road = travel({QString::fromLatin1(form)});
    expectSame(road.products, tidy.products, "products");
    expectSame(road.agendaItems, tidy.agendaItems, "agenda items");
    expectSame(road.agendas, tidy.agendas, "agendas");
    expectSame(road.conditions, tidy.conditions, "conditions");
    expectSame(road.requests, tidy.requests, "requests");
    expectSame(road.items, tidy.items, "request items");
    if (form != "short-tails" && form != "mixed") {
        expectSame(road.tails, tidy.tails, "optional tails");
        return;
    }
    // A line without its tail leaves that field empty, and nothing else moves.
    ASSERT_EQ(road.tails.size(), tidy.tails.size());
    int empty = 0;
    for (qsizetype i = 0; i < tidy.tails.size(); ++i) {
        if (road.tails.at(i) == tidy.tails.at(i))
            continue;
        ++empty;
        const QString bare = tidy.tails.at(i).section(u'|', 0, 1) + u'|';
        EXPECT_TRUE(road.tails.at(i) == bare || road.tails.at(i) == bare + QStringLiteral("<null>"))
            << road.tails.at(i).toStdString();
    }
    EXPECT_GT(empty, 0);
}

INSTANTIATE_TEST_SUITE_P(CentralForms, EveryLegalForm,
                         ::testing::Values("lf", "no-last-eol", "key-right", "key-zero", "short-tails", "mixed"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return QString::fromLatin1(info.param).replace(u'-', u'_').toStdString();
                         });

// An own item's reference given as three digits of the item's sequence, then the central's item
// number ("0010001"), finds the typed item as the order's seven-digit sequence does.
TEST(CentralForms, OwnItemReferencesInTheCentralsFormFindTheTypedItems)
{
    const Road tidy = travel({});
    ASSERT_FALSE(HasFailure());
    const Road road = travel({QStringLiteral("ref-central")});
    expectSame(road.requests, tidy.requests, "requests");
    expectSame(road.items, tidy.items, "request items");
}

// Descriptions the central's server gives longer than the product's field (046 fields are
// separated, not sized): each product is stored with the field's first characters, and the
// request entry lists every agenda item.
TEST(CentralForms, ProductDescriptionsLongerThanTheFieldAreCutToIt)
{
    test::ServerInstall server({QStringLiteral("--form"), QStringLiteral("long-text")}, false);
    ASSERT_TRUE(server.ready());
    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), [](QDialog &window) { return window.exec(); });
    EXPECT_TRUE(AtualizaDadosOnLine(server.main, QStringLiteral("ATUALIZAPAUTA")));
    const int items = server.value(QStringLiteral("SELECT count(*) FROM itemlst WHERE CCDLIS = '0000000002'")).toInt();
    ASSERT_GT(items, 0);
    // The field's 100 characters, less a blank the cut may leave last.
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM produto WHERE length(DESCR) >= 99")).toInt(),
              server.value(QStringLiteral("SELECT count(*) FROM produto")).toInt());
    ItemFilter filter;
    filter.agenda = QStringLiteral("0000000002");
    const ItemQuery query = buildItemQuery(filter);
    EXPECT_EQ(server.rows(query.sql, query.params).size(), items);
}

} // namespace
} // namespace tivra
