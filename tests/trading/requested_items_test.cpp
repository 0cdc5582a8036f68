/*
 * Checks the requested-items listing at three levels: reading one 044 record into a RequestedItem,
 * picking proposals from rows by status, delivery and quotation type, and the
 * TFmListaItensSolicitados window driven by the keyboard against the simulated proposal server.
 * The Listing helper opens the window and types a last-month period. Each window test then picks
 * combo entries, presses "Continua >>", and checks the scripted dialogs, the 044 command sent and
 * the proposals listed. The printout tests check that the report template is written out byte for
 * byte and that the PDF text holds the expected values, even when every field is at its widest.
 */
#include "proposal_road.h"

#include "base/main_form_functions.h"
#include "base/pastas.h"
#include "data/mem_data_set.h"
#include "reports/t_bqs_fast_report.h"
#include "dialog_script.h"
#include "print_to_pdf.h"
#include "trading/requested_items.h"
#include "trading/t_fm_lista_itens_solicitados.h"
#include "ui/controls/t_db_date_edit.h"

#include <QComboBox>
#include <QDir>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace tivra::test {
namespace {

// A 044 record: type 1 and fields 2 to 21, and the deadline hour when given.
QStringList record(const QString &quantity, const QString &origin, const QString &note, qint64 proposal,
                   const QString &status, const QString &delivery, const QString &type,
                   const std::optional<QString> &hour)
{
    // Positions that the test reads back: 1 quantity, 2 date (5 March 2026), 3 origin, 4 note, 5
    // price, 11 quotation type, 15 proposal status, 19 proposal id and 20 delivery type. The other
    // positions hold the same values in every case.
    QStringList r{QStringLiteral("1"), quantity, QStringLiteral("05/03/2026"), origin, note, QStringLiteral("12.50"),
                  QStringLiteral("28"), QString(), QStringLiteral("01/03/2026"), QStringLiteral("20/03/2026"),
                  QStringLiteral("OBS"), type, QStringLiteral("CIF"), QString(), QString(), status,
                  QStringLiteral("FORNECEDOR ") + QString::number(proposal), QStringLiteral("ARROZ"),
                  QStringLiteral("0007"), QString::number(proposal), delivery};
    // The hour goes in only when one is given, so a nullopt builds a 21-field record. An empty
    // QString still makes 22 fields, with an empty last one.
    if (hour)
        r << *hour;
    return r;
}

// Holds only the values that differ between cases; the fields shared by every record are checked
// as constants in the test body.
struct RecordCase
{
    const char *name;
    QStringList record;
    qint64 quantity;
    int origin;
    QString note, hour;
};

class RequestedItemRecord : public ::testing::TestWithParam<RecordCase>
{
};

// Besides the case's own values, every record must give the same constants. The second case pads
// the quotation type as " 000002 ", so codigoCotacao must come back trimmed.
TEST_P(RequestedItemRecord, ReadsEachField)
{
    const RecordCase &c = GetParam();
    const RequestedItem r = requestedItemFromRecord(c.record);
    EXPECT_EQ(r.qtdePedida, c.quantity);
    EXPECT_EQ(r.origem, c.origin);
    EXPECT_EQ(r.solObs, c.note);
    EXPECT_EQ(r.pedirAteHoras, c.hour);
    EXPECT_EQ(r.data, QDate(2026, 3, 5));
    EXPECT_DOUBLE_EQ(r.preco, 12.5);
    EXPECT_EQ(r.idProposta, 7);
    EXPECT_EQ(r.tipoEnt, 2);
    EXPECT_EQ(r.statusProposta, 3);
    EXPECT_EQ(r.codigoCotacao, QStringLiteral("000002"));
    EXPECT_FALSE(r.dataConclusao.isValid());
}

// The third case shows that an empty origin reads as 0 and that a tab inside the note comes back
// as CR LF.
INSTANTIATE_TEST_SUITE_P(
    Records, RequestedItemRecord,
    ::testing::Values(
        RecordCase{"WithTheDeadlineHour",
                   record(QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("NOTA"), 7, QStringLiteral("3"),
                          QStringLiteral("2"), QStringLiteral("000002"), QStringLiteral("1800")),
                   4, 1, QStringLiteral("NOTA"), QStringLiteral("1800")},
        RecordCase{"WithoutTheDeadlineHour",
                   record(QStringLiteral("4"), QStringLiteral("1"), QString(), 7, QStringLiteral("3"), QStringLiteral("2"),
                          QStringLiteral(" 000002 "), std::nullopt),
                   4, 1, QString(), QString()},
        RecordCase{"AnEmptyOriginAndANoteOfTwoLines",
                   record(QStringLiteral("0"), QString(), QStringLiteral("CONFERIR\tVALIDADE"), 7, QStringLiteral("3"),
                          QStringLiteral("2"), QStringLiteral("000002"), QString()),
                   0, 0, QStringLiteral("CONFERIR\r\nVALIDADE"), QString()}),
    [](const auto &info) { return std::string(info.param.name); });

// The filter's fields go in order status, delivery, quotation type. A 0 or an empty type puts no
// limit on that field, as the "Any" case lists all three proposals.
struct FilterCase
{
    const char *name;
    ListingFilter filter;
    QList<qint64> expected;
};

class ListingFilters : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(ListingFilters, GiveEachProposalOnceInReplyOrder)
{
    // Proposal 9 (open, the network, type 1), 4 (cancelled, the store, type 2), 9 again, then 3
    // (closed, the network, type 2) and 4 again.
    QList<RequestedItem> rows;
    // Each tuple is id, status, delivery, quotation type. Proposals 9 and 4 appear twice, so the
    // test checks that a proposal is listed once, at the place where it first appears.
    for (const auto &[id, status, delivery, type] :
         {std::tuple{9, 1, 1, "000001"}, std::tuple{4, 3, 2, "000002"}, std::tuple{9, 1, 1, "000001"},
          std::tuple{3, 2, 1, "000002"}, std::tuple{4, 3, 2, "000002"}}) {
        RequestedItem r;
        r.idProposta = id;
        r.statusProposta = status;
        r.tipoEnt = delivery;
        r.codigoCotacao = QString::fromLatin1(type);
        rows << r;
    }
    QList<qint64> ids;
    // Only the ids are compared, so the test checks which proposals pass and in what order, not
    // their other columns.
    for (const ListedProposal &p : proposalsPassing(rows, GetParam().filter))
        ids << p.id;
    EXPECT_EQ(ids, GetParam().expected);
}

// Traces: "TheNetwork" (delivery 1) keeps 9 and then 3, in first-seen order. "Together" asks for
// cancelled and network and gets nothing, because cancelled 4 is delivered to the store; so the
// filters combine with AND.
INSTANTIATE_TEST_SUITE_P(
    Filters, ListingFilters,
    ::testing::Values(FilterCase{"Any", {}, {9, 4, 3}}, FilterCase{"Open", {1, 0, {}}, {9}},
                      FilterCase{"Closed", {2, 0, {}}, {3}}, FilterCase{"Cancelled", {3, 0, {}}, {4}},
                      FilterCase{"TheNetwork", {0, 1, {}}, {9, 3}}, FilterCase{"TheStore", {0, 2, {}}, {4}},
                      FilterCase{"AType", {0, 0, QStringLiteral("000002")}, {4, 3}},
                      FilterCase{"Together", {3, 1, QStringLiteral("000002")}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Finds the date edit by object name, focuses it and selects all, so typed digits replace the
// whole date. An empty string presses Delete instead, leaving the field blank. Digits are typed
// without separators, as ddMMyyyy.
void typeDate(QWidget &w, const char *name, const QString &digits)
{
    auto *edit = w.findChild<TDBDateEdit *>(QString::fromLatin1(name));
    edit->setFocus();
    edit->selectAll();
    if (digits.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, digits);
}

// The listing opened as the menu opens it (its own session), over the first store's last month.
struct Listing
{
    // When the fixture isn't ready, window stays null; every test asserts p.ready before touching
    // it. Faults are set before the window is built, so they apply to its very first command.
    explicit Listing(const QStringList &faults = {})
    {
        if (!p.ready)
            return;
        p.road.peer.setFaults(faults);
        window = std::make_unique<TFmListaItensSolicitados>(p.road.main, p.road.main.ds.connection());
        window->show();
        const QDate today = QDate::currentDate();
        typeDate(*window, "DataInicial", today.addDays(-30).toString(QStringLiteral("ddMMyyyy")));
        typeDate(*window, "DataFinal", today.toString(QStringLiteral("ddMMyyyy")));
    }
    // Home first, then Down index times, so index counts entries from the top of the combo
    // whatever was chosen before.
    void choose(const char *combo, int index)
    {
        auto *box = window->findChild<QComboBox *>(QString::fromLatin1(combo));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int k = 0; k < index; ++k)
            QTest::keyClick(box, Qt::Key_Down);
    }
    void goOn() { QTest::keyClick(button(*window, QStringLiteral("Continua >>")), Qt::Key_Space); }
    QList<qint64> listed() const
    {
        QList<qint64> ids;
        for (const ListedProposal &l : window->listed())
            ids << l.id;
        return ids;
    }

    // p is declared before window, so window is destroyed first, while the road it was built on
    // still exists.
    ProposalRoad p;
    std::unique_ptr<TFmListaItensSolicitados> window;
};

// status, delivery and type are entry positions in the Status, Entrega and Tipo combos. message is
// the alert expected when nothing is listed.
struct WindowCase
{
    const char *name;
    int status, delivery, type;
    QList<qint64> expected;
    QString message; // when nothing is listed
};

class ListingWindow : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(ListingWindow, ListsTheProposalsThatPassTheFilters)
{
    const WindowCase &c = GetParam();
    Listing l;
    ASSERT_TRUE(l.p.ready);
    // "Todos" and the central's two quotation types.
    ASSERT_EQ(l.window->findChild<QComboBox *>(QStringLiteral("Tipo"))->count(), 3);
    l.choose("Status", c.status);
    l.choose("Entrega", c.delivery);
    l.choose("Tipo", c.type);
    // An alert is expected only for cases that list nothing. pending() == 0 then shows that every
    // expected dialog appeared.
    DialogScript dialogs;
    if (!c.message.isEmpty())
        dialogs.expect(DialogKind::Alert, c.message);
    l.goOn();
    EXPECT_EQ(dialogs.pending(), 0);
    const QString from = QDate::currentDate().addDays(-30).toString(QStringLiteral("dd/MM/yyyy"));
    const QString to = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The 044 payload is the store code 000101, a NUL, the start date, a NUL and the end date,
    // both as dd/MM/yyyy.
    EXPECT_TRUE(l.p.road.commands().contains(
        qMakePair(QStringLiteral("044"), QString(QStringLiteral("000101") + kNul + from + kNul + to))));
    EXPECT_EQ(l.listed(), c.expected);
    // With nothing listed the window stays on the filter page. Otherwise it moves to the proposals
    // page with every listed row selected, as the next check requires.
    EXPECT_EQ(l.window->page(), c.expected.isEmpty() ? TFmListaItensSolicitados::PageFilter
                                                     : TFmListaItensSolicitados::PageProposals);
    if (!c.expected.isEmpty()) {
        EXPECT_EQ(l.window->findChild<QTableWidget *>(QStringLiteral("Propostas"))->selectionModel()->selectedRows().size(),
                  c.expected.size());
    }
}

// The server's last month holds proposals 3 and 4. Status position 2 keeps closed 3, position 3
// keeps cancelled 4, and Entrega position 2 keeps store-delivered 4. Open ones and the second
// quotation type match nothing and raise the alert.
INSTANTIATE_TEST_SUITE_P(
    Filters, ListingWindow,
    ::testing::Values(WindowCase{"Everything", 0, 0, 0, {3, 4}, {}},
                      WindowCase{"Closed", 2, 0, 0, {3}, {}},
                      WindowCase{"Cancelled", 3, 0, 0, {4}, {}},
                      WindowCase{"TheStore", 0, 2, 0, {4}, {}},
                      WindowCase{"OpenOnes", 1, 0, 0, {}, QStringLiteral("Nenhuma proposta atende o filtro especificado.")},
                      WindowCase{"TheSecondType", 0, 0, 2, {}, QStringLiteral("Nenhuma proposta atende o filtro especificado.")}),
    [](const auto &info) { return std::string(info.param.name); });

// from and to are typed as digits; an empty one clears that date field.
struct DateCase
{
    const char *name;
    const char *from, *to;
    QString message;
};

class ListingDates : public ::testing::TestWithParam<DateCase>
{
};

// A rejected period must raise its alert without any 044 reaching the server.
TEST_P(ListingDates, AreCheckedBeforeAnythingIsSent)
{
    Listing l;
    ASSERT_TRUE(l.p.ready);
    typeDate(*l.window, "DataInicial", QString::fromLatin1(GetParam().from));
    typeDate(*l.window, "DataFinal", QString::fromLatin1(GetParam().to));
    DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, GetParam().message);
    l.goOn();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(l.p.road.codes().contains(QStringLiteral("044")));
}

// "EndBeforeStart" uses 2 January to 1 January. The expected texts must match the window's
// messages exactly as written.
INSTANTIATE_TEST_SUITE_P(
    Dates, ListingDates,
    ::testing::Values(DateCase{"NoStart", "", "01012026", QStringLiteral("Data Inicial deve ser informada")},
                      DateCase{"NoEnd", "01012026", "", QStringLiteral("Data Final deve ser informada")},
                      DateCase{"EndBeforeStart", "02012026", "01012026",
                               QStringLiteral("Data Final de ser maior que a inicial")}),
    [](const auto &info) { return std::string(info.param.name); });

// January 2020 lies outside the server's requests, so a complete but empty reply must give the
// empty-period message.
TEST(ListingWindowPeriod, APeriodWithoutRequestsSaysSo)
{
    Listing l;
    ASSERT_TRUE(l.p.ready);
    typeDate(*l.window, "DataInicial", QStringLiteral("01012020"));
    typeDate(*l.window, "DataFinal", QStringLiteral("31012020"));
    DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("Nenhum item foi solicitado no período especificado."));
    l.goOn();
    EXPECT_EQ(dialogs.pending(), 0);
}

// The server drops the connection partway through the 044 reply. A partial list must neither be
// shown nor read as an empty period.
TEST(ListingWindowPeriod, AReplyCutMidSendListsNothing)
{
    Listing l({QStringLiteral("close-mid-reply:044")});
    ASSERT_TRUE(l.p.ready);
    // The user is told that the list did not come, never that the period was empty.
    DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("não chegou inteira do servidor de propostas"));
    l.goOn();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(l.window->rows().isEmpty());
    EXPECT_EQ(l.window->page(), TFmListaItensSolicitados::PageFilter);
}

TEST(ListingWindowPeriod, ASilentServerIsToldOnceAsATimeOut)
{
    Listing l({QStringLiteral("silence:044")});
    ASSERT_TRUE(l.p.ready);
    // The ten minutes' wait for the withheld reply pass in a second once the server has the command.
    FastClockOnce fast(600, [&] { return l.p.road.codes().contains(QStringLiteral("044")); });
    DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("tempo limite de espera"));
    // As with a cut reply, the timeout leaves no rows and keeps the filter page.
    l.goOn();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(l.window->rows().isEmpty());
    EXPECT_EQ(l.window->page(), TFmListaItensSolicitados::PageFilter);
}

TEST(ListingPrintout, TheChosenProposalsPrintFromTheShippedTemplate)
{
    Listing l;
    ASSERT_TRUE(l.p.ready);
    l.goOn();
    // The other checks depend on this order: proposal 3 in row 0 and cancelled proposal 4 in row
    // 1.
    ASSERT_EQ(l.listed(), (QList<qint64>{3, 4}));
    auto *grid = l.window->findChild<QTableWidget *>(QStringLiteral("Propostas"));
    PrintToPdf printer;
    {
        // None chosen.
        grid->clearSelection();
        DialogScript dialogs;
        // Pressing Imprime with no selected row must stop with this alert before any report runs.
        dialogs.expect(DialogKind::Alert, QStringLiteral("Você deve selecionar pelo menos 1 registro."));
        QTest::keyClick(button(*l.window, QStringLiteral("Imprime")), Qt::Key_Space);
        EXPECT_EQ(dialogs.pending(), 0);
    }
    // The cancelled proposal alone, chosen with the keyboard.
    grid->setFocus();
    // NoUpdate moves the current cell without selecting it, so the selection comes from the Space
    // key alone.
    grid->setCurrentCell(1, 0, QItemSelectionModel::NoUpdate);
    QTest::keyClick(grid, Qt::Key_Space);
    ASSERT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    DialogScript dialogs;
    // No dialog is expected, so any alert or question during printing leaves the script
    // unbalanced.
    QTest::keyClick(button(*l.window, QStringLiteral("Imprime")), Qt::Key_Space);
    EXPECT_EQ(dialogs.pending(), 0);
    // Printing writes the template into the report folder, and its bytes must equal the shipped
    // copy.
    QFile written(QDir(PATHFAST()).filePath(QStringLiteral("ListaSolProposta.fr3")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), shipped(QStringLiteral("ListaSolProposta.fr3")));
    const QString text = printer.squeezed();
    QString cancelledItem;
    // The product description of proposal 4 is taken from the window's rows, so the check doesn't
    // depend on the server's data.
    for (const RequestedItem &r : l.window->rows())
        if (r.idProposta == 4)
            cancelledItem = r.descricaoProduto;
    // Parts: title, store name, status, delivery, the status filter in use and the item count of
    // the one chosen proposal.
    for (const QString &part : {QStringLiteral("Itens Solicitados em Propostas"), QStringLiteral("LATICÍNIOS DO SUL LTDA"),
                                QStringLiteral("Cancelada"), QStringLiteral("Entrega: Loja"), QStringLiteral("Todos os Status"),
                                QStringLiteral("Itens: 1"), cancelledItem})
        EXPECT_TRUE(text.contains(squeeze(part))) << part.toStdString() << "\n" << text.toStdString();
    // This name must not appear when only proposal 4 is printed.
    EXPECT_FALSE(text.contains(squeeze(QStringLiteral("ATACADO PAÇOQUITA"))));
}

TEST(ListingPrintout, TheLongestValuesStayWhole)
{
    // Runs the report straight from a filled data set, with no window and no server reply.
    RoadInstall road;
    ASSERT_TRUE(road.ready());
    RequestedItem longest;
    // Each value is at the widest the report must show: a ten-digit quantity and id, a five-digit
    // origin and long texts that end in "FIM".
    longest.qtdePedida = 9999999999LL;
    longest.preco = 1;
    longest.origem = 99999;
    longest.data = longest.dataCadastro = longest.pedirAte = QDate(2099, 12, 31);
    longest.fornecedor = QStringLiteral("FORNECEDOR ") + QString(85, u'F') + QStringLiteral(" FIM");
    longest.descricaoProduto = QStringLiteral("PRODUTO ") + QString(88, u'P') + QStringLiteral(" FIM");
    longest.propostaObs = QStringLiteral("NOTA ") + QString(150, u'N') + QStringLiteral(" FIM");
    longest.frete = QStringLiteral("FRET");
    longest.ccdmarca = QStringLiteral("9999");
    longest.codigoCotacao = QStringLiteral("000002");
    longest.idProposta = 9999999999LL;
    longest.statusProposta = 3;
    longest.tipoEnt = 2;
    // A second row copies the first but sets quantity 1 and the largest price, so both the widest
    // quantity and the widest price get printed.
    RequestedItem dearest = longest;
    dearest.qtdePedida = 1;
    dearest.preco = 9999999999999.99;
    TMemDataSet dados;
    ASSERT_TRUE(fillRequestedTable(dados, {longest, dearest}));
    PrintToPdf printer;
    DialogScript dialogs;
    TBqsFastReport report;
    report.cFileName = QStringLiteral("ListaSolProposta.fr3");
    report.ArquivoSaida = printer.file;
    // Each quotation type is given as code, description and number. The 60-character description
    // of 000002 tests how wide the type column can be.
    addRequestedCalcFields(*report.AddQuery(QStringLiteral("Dados"), &dados),
                           {{QStringLiteral("000001"), QStringLiteral("NORMAL"), 1},
                            {QStringLiteral("000002"), QStringLiteral("TIPO ") + QString(60, u'T'), 2}});
    const QString loja = QStringLiteral("999999 -  ") + QString(60, u'L') + QStringLiteral("  (99.999.999/9999-99)");
    report.AddPublic(QStringLiteral("Geral"), QStringLiteral("DataInicial"), Value(QDate(2099, 1, 1)));
    report.AddPublic(QStringLiteral("Geral"), QStringLiteral("DataFinal"), Value(QDate(2099, 12, 31)));
    report.AddPublic(QStringLiteral("Geral"), QStringLiteral("Loja"), Value(loja));
    report.AddPublic(QStringLiteral("Geral"), QStringLiteral("Status"), Value(QStringLiteral("Concluída  (  Fechada  )")));
    report.AddPublic(QStringLiteral("Geral"), QStringLiteral("Entrega"), Value(QStringLiteral("Ambos")));
    report.AddPublic(QStringLiteral("Geral"), QStringLiteral("cotacao"), Value(QString(60, u'C')));
    ASSERT_TRUE(report.Run());
    const QString text = printer.squeezed();
    // Long texts are split at spaces and each word is looked for on its own, so the report may
    // wrap a field between words.
    QStringList parts = longest.fornecedor.split(u' ') + longest.descricaoProduto.split(u' ') + longest.propostaObs.split(u' ');
    parts << loja << QString(60, u'T') << QString(60, u'C') << QStringLiteral("01/01/2099") << QStringLiteral("31/12/2099")
          << QStringLiteral("9.999.999.999") << QStringLiteral("9.999.999.999.999,99") << QStringLiteral("99999")
          << QStringLiteral("FRET") << QStringLiteral("9999") << QStringLiteral("Cancelada") << QStringLiteral("Itens: 2");
    for (const QString &part : parts)
        EXPECT_TRUE(text.contains(squeeze(part))) << part.toStdString() << "\n" << text.toStdString();
    // No value overflowed its picture.
    EXPECT_FALSE(text.contains(u'*')) << text.toStdString();
}

} // namespace
} // namespace tivra::test
