// The stock server as centrals run it: a login refused and then accepted, a list with an empty
// line and a line past the last column read, keys and widths kept; rows padded with blanks and
// reservation codes of every legal form, read through a server as strict as the layouts.
#include "stock_fixture.h"

#include "dialog_script.h"
#include "trading/t_estoque.h"
#include "trading/t_fm_estoque_consulta_minhas_reservas.h"
#include "typed_keys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

void loginTyped(DialogScript &dialogs, const QString &user, const QString &password)
{
    dialogs.expectWindow(QStringLiteral("TSenhaConsulta"), [user, password](QDialog &w) {
        typeText(w.findChild<QLineEdit *>(QStringLiteral("Usuario")), user);
        typeText(w.findChild<QLineEdit *>(QStringLiteral("Senha")), password);
        w.findChild<QPushButton *>(QStringLiteral("Entrar"))->click();
        return w.result();
    });
}

TEST(StockPeerForms, ALoginRefusedOnceIsAcceptedOnTheNextTryAndTheListLoadsWhole)
{
    StockInstall road;
    ASSERT_TRUE(road.ready());
    road.peer.setFaults({QStringLiteral("refuse-login-once")});
    {
        TEstoque window(road.main, road.main.ds.connection());
        DialogScript dialogs;
        loginTyped(dialogs, QStringLiteral("101"), QStringLiteral("estoque"));
        dialogs.expect(DialogKind::Alert, QStringLiteral("SENHA INVÁLIDA PARA A LOJA 000101"));
        loginTyped(dialogs, QStringLiteral("101"), QStringLiteral("estoque"));
        ASSERT_TRUE(window.start());
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(window.loggedStore(), QStringLiteral("000101"));
        // Twelve products: the empty line is no row, the long line is one with its columns.
        EXPECT_EQ(road.value(QStringLiteral("SELECT COUNT(*) FROM SaldoAss")).toInt(), 12);
        EXPECT_EQ(road.value(QStringLiteral("SELECT COUNT(*) FROM SaldoAss WHERE CCDPROD = '' OR CODUNID = ''")).toInt(), 0);
        EXPECT_EQ(road.value(QStringLiteral("SELECT COUNT(*) FROM SaldoAss WHERE QTDECXS > 1")).toInt(), 6);
    }
    road.peer.setFaults({});
    ASSERT_TRUE(road.quitArrived());
    EXPECT_EQ(road.stockCodes(), (QStringList{QStringLiteral("004"), QStringLiteral("004"), QStringLiteral("001"),
                                              QStringLiteral("QUIT")}));
}

// What the cache holds after the list, and the reservations the window lists, for a stock
// server giving its rows and reservation codes in `form`; the own reservation cancelled by its
// code as the server gave it.
struct StockSeen
{
    QStringList cache;
    QStringList reservations;
    qint64 regained = 0;
};

StockSeen useStock(const QString &form)
{
    StockSeen seen;
    StockInstall road(form.isEmpty() ? QStringList{} : QStringList{QStringLiteral("--form"), form});
    EXPECT_TRUE(road.ready());
    if (!road.ready())
        return seen;
    {
        TEstoque window(road.main, road.main.ds.connection());
        DialogScript dialogs;
        loginTyped(dialogs, QStringLiteral("101"), QStringLiteral("estoque"));
        EXPECT_TRUE(window.start());
        for (const QVariantList &r : road.rows(QStringLiteral("SELECT CCDPROD, CODUNID, QTDE, PRECO, QTDECX, DESCR, CCDMARCA, "
                                                             "UNIDADE, VALIDO, SDVALIDO, MENSAGEM, NCOMPENSA, VVERBA, "
                                                             "QTDECXS FROM SaldoAss ORDER BY CCDPROD, CODUNID"))) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << v.toString();
            seen.cache << cells.join(u'|');
        }
        auto *grid = window.findChild<QTableWidget *>(QStringLiteral("Grade"));
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 7)->text() == QStringLiteral("0000001"))
                row = r;
        EXPECT_GE(row, 0);
        if (row < 0)
            return seen;
        grid->setCurrentCell(row, 0);
        const auto available = [&] {
            return road.value(QStringLiteral("SELECT QTDE - QTDECX FROM SaldoAss WHERE CCDPROD = '0000001'")).toLongLong();
        };
        const qint64 before = available();
        dialogs.expectWindow(QStringLiteral("TFmEstoqueConsultaMinhasReservas"), [&seen](QDialog &d) {
            auto &mine = static_cast<TFmEstoqueConsultaMinhasReservas &>(d);
            auto *rows = d.findChild<QTableWidget *>(QStringLiteral("Grade"));
            for (const auto &r : mine.reservations())
                seen.reservations << QStringLiteral("%1|%2|%3").arg(r.codigo).arg(r.qtde).arg(r.origem);
            for (int r = 0; r < rows->rowCount(); ++r)
                if (mine.reservations().at(r).origem == 3)
                    rows->setCurrentCell(r, 0);
            d.findChild<QPushButton *>(QStringLiteral("CancelarReserva"))->click();
            return int(QDialog::Accepted);
        });
        dialogs.expect(DialogKind::NoYes, QStringLiteral("Você tem certeza que irá cancelar a reserva selecionada?"), 1);
        window.findChild<QPushButton *>(QStringLiteral("Reservas"))->click();
        EXPECT_EQ(dialogs.pending(), 0);
        seen.regained = available() - before;
    }
    EXPECT_TRUE(road.quitArrived());
    // The strict server refused nothing the window sent.
    const QStringList codes = road.stockCodes();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("004"), QStringLiteral("001"), QStringLiteral("026"), QStringLiteral("027"),
                                  QStringLiteral("QUIT")}));
    return seen;
}

TEST(StockPeerForms, PaddedRowsAndEveryFormOfReservationCodeAreReadAsTheTidyOnes)
{
    const StockSeen tidy = useStock({});
    ASSERT_EQ(tidy.cache.size(), 12);
    ASSERT_EQ(tidy.reservations.size(), 2);
    EXPECT_EQ(tidy.regained, 4);
    for (const char *form : {"padded-stock", "reservation-short", "reservation-zero", "mixed"}) {
        SCOPED_TRACE(form);
        const StockSeen seen = useStock(QString::fromLatin1(form));
        EXPECT_EQ(seen.cache, tidy.cache);
        ASSERT_EQ(seen.reservations.size(), 2);
        for (qsizetype i = 0; i < 2; ++i) // the same reservations, each under its own code
            EXPECT_EQ(seen.reservations.at(i).section(u'|', 1), tidy.reservations.at(i).section(u'|', 1));
        if (QByteArray(form).startsWith("reservation")) {
            EXPECT_NE(seen.reservations, tidy.reservations);
        }
        EXPECT_EQ(seen.regained, 4);
    }
}

} // namespace
} // namespace tivra::test
