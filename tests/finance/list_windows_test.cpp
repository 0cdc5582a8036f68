#include "finance/payables_window.h"
#include "finance/t_boletos.h"
#include "ui/controls/t_db_date_edit.h"
#include "ui/grid/t_db_browse.h"
#include "finance_fixture.h"
#include "fixed_clock.h"
#include "settle.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tivra {
namespace {

using test::FinanceInstall;
using test::settle;

// The account lists and the bill list run their filter page and their stores alike, each on its
// own rows and boxes: what "Limpa o Filltro" empties and what it leaves are the window's.
struct ListCase
{
    const char *window;
    std::function<TForm *(TBQSADSDataSource &)> open;
    const char *cleared; // the box "Limpa o Filltro" empties, null when the window shows none
    const char *kept;    // a box it leaves as typed, null when the window has none
    const char *keptText;
    int first, second;   // rows of each store
    int filtered;        // rows of the first store from 10/12/2026 to 31/12/2026
    int afterClear;      // rows of the first store once cleared, the kept box as typed
};

class ListWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.sql({"INSERT INTO finarec (ccodig, ddtdoc, nvalor, cdocum, cdescr, ccdfic, csitpg, csitap) VALUES "
                "('0000501', '2026-12-01', 10, 'NF 1', 'ALUGUEL', '000001', '', ''), "
                "('0000502', '2026-12-20', 20, 'NF 2', 'TAXA', '000001', '', ''), "
                "('0000503', '2026-12-10', 30, 'NF 3', 'MERCADORIA', '000001', '*', ''), "
                "('0000504', '2026-12-05', 50, 'NF 5', 'FRETE', '000001', '*', ''), "
                "('0000505', '2026-12-18', 40, 'NF 4', 'MERCADORIA', '000002', '', '')",
                "INSERT INTO bolsa (ccodig, cdconta, ddtmov, nvalor, nacres, ndecre, ccdfic) VALUES "
                "('M1', '0000503', '2026-12-12', 30, 0, 0, '000001'), "
                "('M2', '0000504', '2026-12-06', 50, 0, 0, '000001')",
                "INSERT INTO agrupnos (codigo, cnosso, vencto, nvalor, ccdfic, status, revisar, csitpg) VALUES "
                "('B1', '000000000001234', '2026-12-01', 10, '000001', 0, 0, ''), "
                "('B2', '000000000005678', '2026-12-20', 20, '000001', 0, 0, ''), "
                "('B3', '000000000009999', '2026-12-18', 40, '000002', 0, 0, '')",
                "INSERT INTO tbnosso (ccdagrup, ccdarec) VALUES ('B1', '0000501'), ('B2', '0000502'), "
                "('B3', '0000505')"});
    }
    template <typename T>
    T *child(QWidget &w, const char *name)
    {
        auto *c = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    int rows(QWidget &w) { return child<TDBBrowse>(w, "oBrw")->model()->rowCount(); }
    void type(QWidget &w, const char *name, const QString &keys)
    {
        auto *e = child<QLineEdit>(w, name);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, keys);
    }
    void click(QWidget &w, const char *name)
    {
        QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
        settle();
    }
    int page(QWidget &w) { return child<QStackedWidget>(w, "pages")->currentIndex(); }

    FinanceInstall db;
    test::FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
};

TEST_F(ListWindows, FilterPageAndStoresRunAlike)
{
    const ListCase cases[] = {
        {"TContasPagar", [](TBQSADSDataSource &ds) { return new TContasPagar(ds); }, "edTexto", nullptr, nullptr,
         4, 1, 1, 4}, // the two accounts of the invoice are due in 2027
        {"TContaspagas", [](TBQSADSDataSource &ds) { return new TContaspagas(ds); }, "edTexto", nullptr, nullptr,
         2, 0, 1, 2},
        {"TContasPagas1", [](TBQSADSDataSource &ds) { return new TContasPagas1(ds); }, nullptr, nullptr, nullptr,
         2, 0, 1, 2},
        // The invoice text stays through "Limpa o Filltro", and the list keeps to it.
        {"TBoletos", [](TBQSADSDataSource &ds) { return new TBoletos(ds); }, "edNosso", "edNota", "ALUGUEL",
         2, 1, 1, 1},
    };
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<TForm> w(c.open(db.ds));
        w->show();
        QApplication::setActiveWindow(w.get());
        settle();
        EXPECT_EQ(rows(*w), c.first);
        EXPECT_EQ(child<QLabel>(*w, "lbExtrato")->text(), QStringLiteral("10/12/2026 08:15:00"));

        // Another store lists its own rows and stamp.
        auto *store = child<QComboBox>(*w, "cmbLoja");
        QTest::keyClick(store, Qt::Key_Down);
        settle();
        ASSERT_EQ(store->currentData().toString(), QStringLiteral("000002"));
        EXPECT_EQ(rows(*w), c.second);
        EXPECT_EQ(child<QLabel>(*w, "lbExtrato")->text().trimmed(), QString());
        QTest::keyClick(store, Qt::Key_Up);
        settle();
        EXPECT_EQ(rows(*w), c.first);

        // "Filtrar" shows the page; "FILTRAR" filters and goes back to the list.
        click(*w, "btFiltrar");
        EXPECT_EQ(page(*w), 1);
        EXPECT_FALSE(child<QPushButton>(*w, "btFiltrar")->isVisible());
        EXPECT_FALSE(child<QPushButton>(*w, "btVisualiza")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(*w, "btImprimir")->isEnabled());
        type(*w, "edInicio", QStringLiteral("10122026"));
        type(*w, "edFim", QStringLiteral("31122026"));
        click(*w, "btAplica");
        EXPECT_EQ(page(*w), 0);
        EXPECT_EQ(rows(*w), c.filtered);
        EXPECT_TRUE(child<QPushButton>(*w, "btFiltrar")->isVisible());
        EXPECT_TRUE(child<QPushButton>(*w, "btVisualiza")->isEnabled());

        // "Limpa o Filltro" empties the ranges and the window's own box, leaves the others,
        // lists again and goes back to the list.
        click(*w, "btFiltrar");
        if (c.cleared)
            type(*w, c.cleared, QStringLiteral("ZZZ"));
        if (c.kept)
            type(*w, c.kept, QString::fromLatin1(c.keptText));
        ASSERT_TRUE(child<QPushButton>(*w, "btLimpa")->isVisible());
        click(*w, "btLimpa");
        EXPECT_EQ(page(*w), 0);
        EXPECT_EQ(rows(*w), c.afterClear);
        EXPECT_FALSE(child<TDBDateEdit>(*w, "edInicio")->date().isValid());
        EXPECT_FALSE(child<TDBDateEdit>(*w, "edFim")->date().isValid());
        if (c.cleared) {
            EXPECT_EQ(child<QLineEdit>(*w, c.cleared)->text(), QString());
        }
        if (c.kept) {
            EXPECT_EQ(child<QLineEdit>(*w, c.kept)->text(), QString::fromLatin1(c.keptText));
        }

        if (qEnvironmentVariableIsSet("FIT_SHOTS")) {
            w->grab().save(qEnvironmentVariable("FIT_SHOTS") + u'/' + QString::fromLatin1(c.window)
                           + QStringLiteral("-list.png"));
            click(*w, "btFiltrar");
            w->grab().save(qEnvironmentVariable("FIT_SHOTS") + u'/' + QString::fromLatin1(c.window)
                           + QStringLiteral("-filter.png"));
        }
    }
}

} // namespace
} // namespace tivra
