/*
 * Tests the list helpers used by the report screens. These are code-to-text lookups for origins
 * and statuses, and functions that fill combo boxes from database tables with each row's code as
 * item data. They also cover saving and loading a date period in an ini file, the company lines
 * written to an error log, and the `TColunasPRN` column printer. The database tests share
 * `Stores`, an in-memory database seeded with stores, brands and agendas; the column printer is
 * checked through the commands an `XFRTPrinter` records.
 */
#include "base/ini_file.h"
#include "data/db/database.h"
#include "reports/list_helpers.h"
#include "reports/recording_printer.h"
#include "reports/t_colunas_prn.h"
#include "local_tables.h"
#include "temp_install.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// Fixture: an in-memory database holding the local tables, `count` stores, two brands and three
// agendas. Store codes come out as "000001" for i = 1, and the trade names carry surrounding
// spaces that the combo must trim.
struct Stores
{
    Stores(int count)
    {
        EXPECT_TRUE(c.open(QStringLiteral(":memory:")));
        EXPECT_TRUE(test::createLocalTables(c));
        for (int i = 1; i <= count; ++i) {
            // A fresh statement per store, bound and executed once.
            db::Statement st(c, QStringLiteral("INSERT INTO lojas (codigo, cnpj, razao, fantasia) VALUES (?, ?, ?, ?)"));
            st.bindAll({QStringLiteral("00000%1").arg(i), QStringLiteral("1234567800019%1").arg(i),
                        QStringLiteral("Mercado %1 Ltda").arg(i), QStringLiteral("  Loja %1  ").arg(i)});
            EXPECT_TRUE(st.exec());
        }
        EXPECT_TRUE(c.execScript(QStringLiteral(
            "INSERT INTO marcas (codigo, descri) VALUES ('0002', 'CAMIL'), ('0001', 'TIO JOAO');"
            "INSERT INTO lista (codigo, descri) VALUES ('P1', 'Primeira'), ('P2', 'Segunda'), ('P3', 'Terceira');")));
    }
    db::Connection c;
};

TEST(ListHelpers, originAndStatusTexts)
{
    // Codes 0 to 3 have names; anything else, including -1, reads "ERRO".
    const QList<QPair<int, QString>> origins{{0, "Mercado"}, {1, "TIV"}, {2, "Análise"}, {3, "Pré-Aprovada"},
                                             {4, "ERRO"}, {-1, "ERRO"}};
    for (const auto &[code, text] : origins)
        EXPECT_EQ(DAORIGEM(code), text) << code;
    // `DAORIGENS` lists only the four valid origins, not the error text.
    EXPECT_EQ(DAORIGENS().size(), 4);
    EXPECT_EQ(GETSTATUSSOL(1), QStringLiteral("Pendente"));
    EXPECT_EQ(GETSTATUSSOL(3), QStringLiteral("Implantada"));
    EXPECT_EQ(GETSTATUSITEM(6), QStringLiteral("Transferido próx Pauta"));
    EXPECT_EQ(RETSTATUSITEM().size(), 10);
}

TEST(ListHelpers, listsKeepTheCodeAsItemData)
{
    Stores s(2);
    QWidget window;
    auto *stores = new QComboBox(&window);
    auto *label = new QLabel(&window);
    bool naoFiltra = false;
    bool seenFilling = false;
    // Records whether `naoFiltra` was true while the combo changed index during filling. Together
    // with the check after the call, this shows the flag is raised only for the duration of
    // `ADDLOJAS`.
    QObject::connect(stores, &QComboBox::currentIndexChanged, [&] { seenFilling = seenFilling || naoFiltra; });
    ADDLOJAS(s.c, stores, label, &naoFiltra);
    EXPECT_TRUE(seenFilling);
    EXPECT_FALSE(naoFiltra);
    ASSERT_EQ(stores->count(), 2);
    EXPECT_EQ(stores->itemText(0), QStringLiteral("Loja 1"));
    // `comboCode` returns the current item's data, the store code, not its shown text.
    EXPECT_EQ(comboCode(stores), QStringLiteral("000001"));
    // With two stores the list stays visible; compare the single-store test below.
    EXPECT_FALSE(stores->isHidden());

    auto *brands = new QComboBox(&window);
    ADICIONAMARCAS(s.c, brands);
    // Brands start with " Todas", whose code is empty, meaning no brand filter.
    EXPECT_EQ(brands->itemText(0), QStringLiteral(" Todas"));
    EXPECT_EQ(comboCode(brands), QString());
    // "0002" was inserted first, so rows follow table order, not code order.
    EXPECT_EQ(brands->itemData(1).toString(), QStringLiteral("0002")); // table order

    auto *agendas = new QComboBox(&window);
    ADDPAUTAS(s.c, agendas);
    // Agendas are listed newest first: P3, inserted last, is at the top and selected.
    EXPECT_EQ(agendas->itemText(0), QStringLiteral("Terceira")); // newest first
    EXPECT_EQ(comboCode(agendas), QStringLiteral("P3"));
}

TEST(ListHelpers, aSingleStoreHidesTheListAndItsLabel)
{
    Stores s(1);
    QWidget window;
    auto *stores = new QComboBox(&window);
    auto *label = new QLabel(&window);
    // With one store there is nothing to choose, so both list and label are hidden, yet that store
    // stays selected and its code is still returned.
    ADDLOJAS(s.c, stores, label);
    EXPECT_TRUE(stores->isHidden());
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(comboCode(stores), QStringLiteral("000001"));
}

TEST(ListHelpers, periodDefaultsToTheMonthAndSurvivesSaving)
{
    test::TempInstall install;
    const QString file = install.file(QStringLiteral("tivra.ini"));
    QDateEdit from, to;
    {
        IniFile ini(file);
        // With nothing saved, the period is the month of the given date: 14 Feb 2026 gives 1 to 28
        // Feb 2026.
        CARGAPERIODO(ini, QStringLiteral("TImprimeSol"), &from, &to, QDate(2026, 2, 14));
        EXPECT_EQ(from.date(), QDate(2026, 2, 1));
        EXPECT_EQ(to.date(), QDate(2026, 2, 28));
        // The inner scope ends this `IniFile` before the same file is opened again below.
        EXPECT_TRUE(SALVARPERIODO(ini, QStringLiteral("TImprimeSol"), QDate(2025, 7, 3), QDate(2025, 8, 9)));
    }
    IniFile again(file);
    // Dates are stored as yyyymmdd under the given section, and a later load prefers them over the
    // month default.
    EXPECT_EQ(again.value(QStringLiteral("TImprimeSol"), QStringLiteral("DataIni"), QString()), QStringLiteral("20250703"));
    CARGAPERIODO(again, QStringLiteral("TImprimeSol"), &from, &to, QDate(2026, 2, 14));
    EXPECT_EQ(from.date(), QDate(2025, 7, 3));
    EXPECT_EQ(to.date(), QDate(2025, 8, 9));
}

TEST(ListHelpers, companyLinesOfTheErrorLog)
{
    Stores s(2);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ERRORDADOSEMPRESA(s.c, out));
    // Compared as raw bytes, including one non-ASCII byte and CRLF endings, so the output encoding
    // and line ends are part of the check; there is one line per store in code order.
    EXPECT_EQ(out.data(), QByteArray(" C\xf3"
                                     "digo: 000001 CNPJ: 12345678000191 Razao: Mercado 1 Ltda\r\n"
                                     " C\xf3"
                                     "digo: 000002 CNPJ: 12345678000192 Razao: Mercado 2 Ltda\r\n"));
}

TEST(ListHelpers, columnPrinterPrintsHeadingsAndFormattedValues)
{
    XFRTPrinter printer;
    printer.StartDoc();
    double nLine = 300;
    double value = 1234.5;
    // The columns hold a pointer to `nLine`, so changing it between `PaintHeader` and `PaintDados`
    // moves the data row from y 300 to 340.
    TColunasPRN columns(&nLine, &printer);
    columns.Add(100, QStringLiteral("Produto"), [] { return QVariant(QStringLiteral("ARROZ")); });
    // With the E in the mask the separators swap and the value is padded to the mask width: 1234.5
    // becomes "  1.234,50".
    columns.Add(900, QStringLiteral("Valor"), [&] { return QVariant(value); }, QStringLiteral("@E 999,999.99"));
    columns.PaintHeader();
    nLine = 340;
    columns.PaintDados();
    QStringList seen;
    for (const RecordedCommand &c : printer.aReport)
        if (c.code == RecordedCommand::Text) {
            // Each recorded text command carries x, y and text as a list in its first argument.
            const QVariantList a = c.args.value(0).toList();
            seen << QStringLiteral("%1,%2:%3").arg(a.value(0).toDouble()).arg(a.value(1).toDouble()).arg(a.value(2).toString());
        }
    EXPECT_EQ(seen, (QStringList{"100,300:Produto", "900,300:Valor", "100,340:ARROZ", "900,340:  1.234,50"}));
}

} // namespace
} // namespace tivra
