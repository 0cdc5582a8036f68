/*
 * Tests the entry sheet printed for typing in quantities. sheet() builds an EntrySheet with three
 * store slots and two rows. print() runs printEntrySheet through a KeepingPrinter and returns the
 * recorded texts, checking on the way that a preview was shown. The tests cover store column
 * positions, per-store quantities and the total, wrapping of long texts, page breaks, rows dropped
 * with an alert, the options dialog and its saved settings, and printing from the request entry
 * window after the options are chosen.
 */
#include "base/application.h"
#include "base/ini_file.h"
#include "data/db/database.h"
#include "pages/page_painter.h"
#include "reports/printer.h"
#include "requests/entry_sheet.h"
#include "requests/t_imp_sol_opcoes.h"
#include "requests/t_solicitacao.h"
#include "requests/work_request.h"
#include "dialog_script.h"
#include "fixed_clock.h"
#include "page_tools.h"
#include "printout_support.h"
#include "request_fixture.h"
#include "settle.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::findText;
using test::recordedTexts;

// Builds one sheet row. The unit is always "001". quantities maps a store code to its quantity,
// and a store left out gets nothing typed.
EntryRow row(const QString &product, const QString &coduc, const QString &description, double price,
             QHash<QString, int> quantities)
{
    EntryRow r;
    r.product = product;
    r.unit = QStringLiteral("001");
    r.coduc = coduc;
    r.description = description;
    r.price = price;
    r.quantities = std::move(quantities);
    return r;
}

EntrySheet sheet(const QString &central = QStringLiteral("007"))
{
    EntrySheet s;
    s.central = central;
    s.agenda.code = QStringLiteral("0000000042");
    s.agenda.name = QStringLiteral("Pauta de dezembro");
    s.agenda.end = QDate(2026, 12, 20);
    // The slots are listed 000002, 000001, 000003, not in code order. Columns and quantities
    // follow this slot order, and each header prints the slot's second code.
    s.stores = {StoreSlot{QStringLiteral("000002"), QStringLiteral("000005"), QStringLiteral("LOJA DOIS")},
                StoreSlot{QStringLiteral("000001"), QStringLiteral("000007"), QStringLiteral("LOJA UM")},
                StoreSlot{QStringLiteral("000003"), QStringLiteral("001000"), QStringLiteral("LOJA TRES")}};
    // Feijão is asked for by stores 000001 and 000002, and arroz only by 000003.
    s.rows = {row(QStringLiteral("0000002"), QStringLiteral("2-1"), QStringLiteral("FEIJAO 1KG"), 5.5,
                  {{QStringLiteral("000001"), 2}, {QStringLiteral("000002"), 4}}),
              row(QStringLiteral("0000001"), QStringLiteral("1-1"), QStringLiteral("ARROZ 5KG"), 10, {{QStringLiteral("000003"), 1}})};
    return s;
}

// pages is optional and is filled with the number of recorded pages. The preview expectation sits
// inside, so every print checks it.
QList<test::RecordedText> print(test::RequestInstall &db, const EntrySheet &s, EntrySheetOptions o, int *pages = nullptr)
{
    test::KeepingPrinter printer;
    printEntrySheet(db.c(), s, o, printer);
    EXPECT_TRUE(printer.previewed);
    if (pages)
        *pages = test::recordedPages(printer.kept);
    return recordedTexts(printer.kept);
}

TEST(EntrySheet, storeColumnsQuantitiesAndTotal)
{
    test::FixedClock clock;
    test::RequestInstall db;
    const auto texts = print(db, sheet(), {});
    // headers by sequence key, one column step apart
    EXPECT_EQ(findText(texts, QStringLiteral("000005")).x, 1231);
    // The header columns are 120 units apart: 1231, 1351, 1471.
    EXPECT_EQ(findText(texts, QStringLiteral("000007")).x, 1351);
    EXPECT_EQ(findText(texts, QStringLiteral("001000")).x, 1471);
    // The agenda code "0000000042" prints as 42 without leading zeros, followed by the end date as
    // dd/MM/yyyy.
    EXPECT_EQ(findText(texts, QStringLiteral("Pauta: 42 - Pauta de dezembro")).text,
              QStringLiteral("Pauta: 42 - Pauta de dezembro      Válida até: 20/12/2026"));
    // brands by name: CAMIL (feijão) before TIO JOAO (arroz)
    EXPECT_LT(findText(texts, QStringLiteral("CAMIL")).y, findText(texts, QStringLiteral("TIO JOAO")).y);
    // On central 007 a row starts with its coduc joined directly to the description, at x 50.
    const auto feijao = findText(texts, QStringLiteral("2-1FEIJAO"));
    EXPECT_EQ(feijao.x, 50);
    QStringList quantities;
    for (const auto &t : texts)
        if (t.y == feijao.y - 5 && t.x > 1230)
            quantities << t.text;
    // Read in slot order: store 000002 has 4, 000001 has 2, and 000003, which has no entry for
    // feijão, shows 0. Each is right-aligned in five characters.
    EXPECT_EQ(quantities, (QStringList{"    4", "    2", "    0"}));
    // The total is 5.5 × (4 + 2) + 10 × 1 = 43.00, written with a comma decimal.
    EXPECT_EQ(findText(texts, QStringLiteral("Total R$: ")).text, QStringLiteral("Total R$:        43,00"));
}

TEST(EntrySheet, looksUpProductsAndBrandsByIndex)
{
    test::FixedClock clock;
    test::RequestInstall db;
    // Scans are counted from here on. Any scan recorded while printing is reported as a failure,
    // so every product and brand lookup must go through an index.
    db.c().resetScans();
    print(db, sheet(), {});
    for (const db::StatementScans &s : db.c().scans())
        ADD_FAILURE() << s.sql.toStdString() << " scanned " << s.fullScanSteps << " / auto " << s.autoIndexRows;
}

TEST(EntrySheet, optionNoPrintsNoQuantitiesAndNoTotal)
{
    test::FixedClock clock;
    test::RequestInstall db;
    // Options {2, 1}: quantity choice 2, which is the "no" button as the settings test shows, and
    // the first order. Only header texts, at y 215 or above, may then lie right of x 1230.
    const auto texts = print(db, sheet(), {2, 1});
    for (const auto &t : texts)
        EXPECT_FALSE(t.x > 1230 && t.y > 215) << t.text.toStdString();
    EXPECT_EQ(findText(texts, QStringLiteral("Total R$")).text, QString());
}

TEST(EntrySheet, longTextWrapsAt58AndTheRestIndented)
{
    test::FixedClock clock;
    test::RequestInstall db;
    EntrySheet s = sheet();
    // Three code characters and 67 letters with a B at position 40, 70 in all and without a space.
    // The break must fall at exactly 58 characters.
    const QString text = QStringLiteral("1-1") + QString(67, u'A').replace(40, 1, u'B'); // 70 characters
    s.rows = {row(QStringLiteral("0000001"), QStringLiteral("1-1"), text.mid(3), 10, {})};
    const auto texts = print(db, s, {});
    const auto first = findText(texts, QStringLiteral("1-1AAA"));
    EXPECT_EQ(first.text, text.left(58));
    // The continuation is the only text at x 230. It holds the last 12 characters, one 4-unit gap
    // plus 20 units lower.
    const auto rest = std::find_if(texts.begin(), texts.end(), [](const auto &t) { return t.x == 230; });
    ASSERT_NE(rest, texts.end());
    EXPECT_EQ(rest->text, text.mid(58));
    EXPECT_EQ(rest->text.size(), 12);
    EXPECT_EQ(rest->y, first.y + 4 + 20);
}

struct FillCase
{
    int rows;
    int pages;
};

class EntrySheetFill : public ::testing::TestWithParam<FillCase>
{
};

// All rows are in one brand, so the page count depends only on the number of rows.
TEST_P(EntrySheetFill, breaksOnlyWhenRowsRemain)
{
    test::FixedClock clock;
    test::RequestInstall db;
    EntrySheet s = sheet();
    s.rows.clear();
    for (int i = 0; i < GetParam().rows; ++i)
        s.rows << row(QStringLiteral("0000001"), QStringLiteral("1-1"), QStringLiteral("ARROZ %1").arg(i), 1, {});
    int pages = 0;
    const auto texts = print(db, s, {}, &pages);
    EXPECT_EQ(pages, GetParam().pages);
    // The continuation marker appears only when a second page exists.
    EXPECT_EQ(findText(texts, QStringLiteral("Continua Página: ")).text,
              GetParam().pages > 1 ? QStringLiteral("Continua Página:   2") : QString());
}

// One brand: 51 rows fill the first page exactly.
INSTANTIATE_TEST_SUITE_P(Rows, EntrySheetFill, ::testing::Values(FillCase{50, 1}, FillCase{51, 1}, FillCase{52, 2}),
                         [](const auto &info) { return "rows" + std::to_string(info.param.rows); });

TEST(EntrySheet, central001StartsWithCodeAndBarCode)
{
    test::FixedClock clock;
    test::RequestInstall db;
    const auto texts = print(db, sheet(QStringLiteral("001")), {});
    // Central 001 starts a row with the coduc and the bar code, space-padded ahead of the
    // description.
    EXPECT_EQ(findText(texts, QStringLiteral("2-1 ")).text, QStringLiteral("2-1          789002        FEIJAO 1KG"));
}

TEST(EntrySheet, rowsWithoutProductOrBrandAreReportedAndLeftOut)
{
    test::FixedClock clock;
    test::RequestInstall db;
    // This product's brand 0099 has no brand row. The row for product 0000777 has no product at
    // all.
    db.sql({"INSERT INTO produto (ccdprod, codunid, descr, ccdmarca) VALUES ('0000009', '001', 'SEM MARCA', '0099')"});
    EntrySheet s = sheet();
    s.rows << row(QStringLiteral("0000777"), QStringLiteral("7-1"), QStringLiteral("SUMIU"), 1, {})
           << row(QStringLiteral("0000009"), QStringLiteral("9-1"), QStringLiteral("SEM MARCA"), 1, {});
    test::DialogScript dialogs;
    // The alerts are expected in this order. Both rows are then left out while the other rows
    // still print.
    dialogs.expect(DialogKind::Alert, QStringLiteral("Produto: 777-1 não encontrado"));
    dialogs.expect(DialogKind::Alert, QStringLiteral("Marca: 0099 não encontrada no produto: SEM MARCA"));
    const auto texts = print(db, s, {});
    EXPECT_EQ(findText(texts, QStringLiteral("9-1")).text, QString());
    EXPECT_FALSE(findText(texts, QStringLiteral("2-1FEIJAO")).text.isEmpty());
}

// The first dialog lives in its own block, so it is destroyed before a second IniFile reads the
// same file. The check then proves the choices were written to the file.
TEST(EntrySheet, optionsAreKeptInTheSettingsFile)
{
    test::RequestInstall db;
    IniFile ini(db.install.file(QStringLiteral("tivra.ini")));
    {
        TImpSolOpcoes options(ini);
        options.show();
        EXPECT_EQ(options.qtde(), 1);
        EXPECT_EQ(options.ordem(), 1);
        options.findChild<QRadioButton *>(QStringLiteral("qtdeNao"))->setChecked(true);
        options.findChild<QRadioButton *>(QStringLiteral("ordemDescr"))->setChecked(true);
        // Continuing with "no quantities" and "by description" selected stores both choices as 2.
        QTest::mouseClick(options.findChild<QPushButton *>(QStringLiteral("btnContinuar")), Qt::LeftButton);
        EXPECT_EQ(options.result(), 1);
    }
    IniFile again(db.install.file(QStringLiteral("tivra.ini")));
    TImpSolOpcoes options(again);
    EXPECT_EQ(options.qtde(), 2);
    EXPECT_EQ(options.ordem(), 2);
}

TEST(EntrySheet, requestEntryPrintsItAfterTheOptions)
{
    test::FixedClock clock;
    test::RequestInstall db;
    {
        // Saves a request for stores 000002 and 000001 with one feijão item. The block ends before
        // the window opens, so the request is already stored when the window reads it.
        WorkRequest work(db.c());
        ASSERT_TRUE(work.adoptStores({QStringLiteral("000002"), QStringLiteral("000001")}));
        EntryRow r = row(QStringLiteral("0000002"), QStringLiteral("2-1"), QStringLiteral("FEIJAO 1KG"), 5.5,
                         {{QStringLiteral("000001"), 2}});
        r.agenda = QStringLiteral("PAUTA01");
        r.item = QStringLiteral("I2");
        ASSERT_TRUE(work.save(r));
    }
    TSolicitacao entry(db.ds);
    entry.cID = QStringLiteral("001");
    entry.show();
    test::settle();
    int shown = 0;
    QStringList texts;
    // Printer() is shared, so its presenter is set here and cleared again below. A presenter left
    // behind would keep references to this test's locals after they are gone.
    Printer().presenter = [&](const PageDocument &doc) {
        ++shown;
        texts = doc.page(0).texts();
    };
    test::settle();
    auto *print = entry.findChild<QPushButton *>(QStringLiteral("btnImprimir"));
    {
        test::DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("TImpSolOpcoes"), [](QDialog &d) {
            d.show();
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btnCancelar")), Qt::LeftButton);
            return d.result();
        });
        // Cancelling the options must stop the print, so nothing is shown.
        QTest::mouseClick(print, Qt::LeftButton);
    }
    EXPECT_EQ(shown, 0);
    {
        test::DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("TImpSolOpcoes"), [](QDialog &d) {
            d.show();
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btnContinuar")), Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(print, Qt::LeftButton);
    }
    Printer().presenter = nullptr;
    EXPECT_EQ(shown, 1);
    // The request's agenda code PAUTA01 has no leading zeros and prints unchanged.
    EXPECT_TRUE(texts.contains(QStringLiteral("Pauta: PAUTA01 - Pauta de dezembro      Válida até: 20/12/2026")))
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("2-1          789002        FEIJAO 1KG"))) << texts.join(u'|').toStdString();
}

TEST(EntrySheet, throughThePreviewToPdf)
{
    test::FixedClock clock;
    test::RequestInstall db;
    TPrinter printer;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("planilha.pdf"));
    printer.presenter = [&](const PageDocument &doc) { ASSERT_TRUE(writePdf(doc, pdf)); };
    printEntrySheet(db.c(), sheet(), {}, printer);
    const QString text = test::pdfPageText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("PLANILHA PARA DIGITAÇÃO"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FEIJAO 1KG"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("001000"))) << text.toStdString();
}

} // namespace
} // namespace tivra
