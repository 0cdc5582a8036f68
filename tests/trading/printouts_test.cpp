/*
 * Prints the stock and reserved-products reports to a PDF through PrintToPdf and checks their text
 * with every blank removed. The stock tests seed the SaldoAss cache of a road installation, open
 * TEstoque and press its print button. On a fresh installation the shipped estoque.fr3 must be
 * written into PATHFAST and printed. With an edited copy in PATHFASTPERSONALIZADO, the second
 * printout asks through TFormSel and prints the edited copy. The reserved-products tests print
 * from TFmConsultaReservas on a server installation, and also run consultaReservas.fr3 directly
 * over a memory data set of the longest values.
 */
#include "server_fixture.h"

#include "base/main_form_functions.h"
#include "base/pastas.h"
#include "base/services.h"
#include "data/mem_data_set.h"
#include "dialog_script.h"
#include "print_to_pdf.h"
#include "reports/t_bqs_fast_report.h"
#include "trading/t_estoque.h"
#include "trading/t_fm_consulta_reservas.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

// One cached stock row. quantity and boxes go to the QTDE and QTDECX columns, and packing goes to
// UNIDADE.
struct StockRow
{
    QString code, unit, descr, packing;
    qint64 quantity = 0, boxes = 0;
    double price = 0, allowance = 0;
    QDate valid;
};

struct StockCase
{
    const char *name;
    QList<StockRow> rows;
    QStringList expected; // in the squeezed text of the first page
};

class StockPrintout : public ::testing::TestWithParam<StockCase>
{
};

// Inserts one SaldoAss row per entry, with brand '0001' and fixed QTDECXS, NCOMPENSA and RESERVA
// values. The bound list fills ?1 to ?9 in order, so it must stay aligned with the column list.
void fillCache(RoadInstall &road, const QList<StockRow> &rows)
{
    // Dates as the stock download keeps them: ISO text.
    for (const StockRow &r : rows)
        road.sql(QStringLiteral("INSERT INTO SaldoAss (CCDPROD, CODUNID, DESCR, CCDMARCA, QTDE, QTDECX, PRECO, UNIDADE, "
                                "VALIDO, VVERBA, QTDECXS, NCOMPENSA, RESERVA) VALUES (?1, ?2, ?3, '0001', ?4, ?5, ?6, "
                                "?7, ?8, ?9, 1, 0, 0)"),
                 {r.code, r.unit, r.descr, r.quantity, r.boxes, r.price, r.packing, r.valid.toString(Qt::ISODate), r.allowance});
}

TEST_P(StockPrintout, AFreshInstallationWritesTheShippedTemplateOutAndPrintsTheCache)
{
    RoadInstall road;
    ASSERT_TRUE(road.ready());
    fillCache(road, GetParam().rows);
    // The standard copy must not exist yet; that way the test proves the printout itself writes
    // it.
    const QString standard = QDir(PATHFAST()).filePath(QStringLiteral("estoque.fr3"));
    ASSERT_FALSE(QFile::exists(standard));
    PrintToPdf printer;
    DialogScript dialogs;
    TEstoque window(road.main, road.main.ds.connection());
    // Filtra with an empty argument fills the window from the cache before printing.
    window.Filtra({});
    // Space on the button clicks it, as a keyboard user would.
    QTest::keyClick(button(window, QStringLiteral("Imprimir Relatório do estoque")), Qt::Key_Space);
    // A fresh installation must raise no dialog at all.
    EXPECT_EQ(dialogs.pending(), 0);
    QFile written(standard);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The written copy must equal the shipped template byte for byte.
    EXPECT_EQ(written.readAll(), shipped(QStringLiteral("estoque.fr3")));
    const QString text = printer.squeezed();
    EXPECT_TRUE(text.contains(squeeze(QStringLiteral("Consulta ON-Line de Estoque")))) << text.toStdString();
    for (const QString &part : GetParam().expected)
        EXPECT_TRUE(text.contains(squeeze(part))) << part.toStdString() << "\n" << text.toStdString();
}

// The 86 W's form one unbroken word, wider than the description box.
const QString kLongDescr = QStringLiteral("INICIO ") + QString(86, u'W') + QStringLiteral(" FINAL");
// A box too narrow for the whole description wraps it: each word is there, whole.
const QStringList kLongDescrWords = kLongDescr.split(u' ');

// In TwoProducts the first row stores 40 with 4 boxes and is expected to print 36. The footer then
// reads 2 items and 43, that is 36 + 7. Prices print in Brazilian format, so 1234.5 becomes
// 1.234,50. The second row's allowance of 0 leaves nothing between its price and its date.
// LongestValues puts 9999999999999.99 in both price and allowance, and expects
// 9.999.999.999.999,99.
INSTANTIATE_TEST_SUITE_P(
    Rows, StockPrintout,
    ::testing::Values(
        StockCase{"TwoProducts",
                  {{QStringLiteral("0000012"), QStringLiteral("001"), QStringLiteral("ARROZ TIPO 1 5KG"),
                    QStringLiteral("FD"), 40, 4, 21.9, 1.5, QDate(2026, 12, 31)},
                   {QStringLiteral("0000034"), QStringLiteral("002"), QStringLiteral("FEIJAO CARIOCA 1KG"),
                    QStringLiteral("CX"), 7, 0, 1234.5, 0, QDate(2027, 1, 15)}},
                  {QStringLiteral("ARROZ TIPO 1 5KG FD 36 21,90 1,50 31/12/2026"),
                   QStringLiteral("FEIJAO CARIOCA 1KG CX 7 1.234,50 15/01/2027"), QStringLiteral("Itens: 2 43"),
                   QStringLiteral("Página 1 de 1")}},
        StockCase{"LongestValues",
                  {{QStringLiteral("9999999"), QStringLiteral("999"), kLongDescr, QStringLiteral("CXAB"), 9999999999LL,
                    0, 9999999999999.99, 9999999999999.99, QDate(2099, 12, 31)}},
                  kLongDescrWords + QStringList{QStringLiteral("CXAB"), QStringLiteral("9999999999"),
                                                QStringLiteral("9.999.999.999.999,99"), QStringLiteral("31/12/2099")}}),
    [](const auto &info) { return std::string(info.param.name); });

// The first printout has no dialog expected and only writes out the standard copy. The second,
// with both copies present, is answered in TFormSel with Opcao2, and only the edited heading may
// print.
TEST(StockPrintoutCustom, AUserEditedCopyInCustomIsTheOnePrinted)
{
    RoadInstall road;
    ASSERT_TRUE(road.ready());
    fillCache(road, {{QStringLiteral("0000012"), QStringLiteral("001"), QStringLiteral("ARROZ TIPO 1 5KG"),
                      QStringLiteral("FD"), 40, 4, 21.9, 0, QDate(2026, 12, 31)}});
    // The edited copy differs from the shipped one only in its heading, so the heading found in
    // the PDF shows which file was read.
    QByteArray edited = shipped(QStringLiteral("estoque.fr3"));
    ASSERT_TRUE(edited.contains("Consulta ON-Line de Estoque"));
    edited.replace("Consulta ON-Line de Estoque", "Estoque editado pela Rede");
    // The custom folder may not exist in a fresh installation, so it is created before the copy is
    // written.
    ASSERT_TRUE(QDir().mkpath(PATHFASTPERSONALIZADO()));
    {
        QFile custom(QDir(PATHFASTPERSONALIZADO()).filePath(QStringLiteral("estoque.fr3")));
        ASSERT_TRUE(custom.open(QIODevice::WriteOnly));
        custom.write(edited);
    }
    PrintToPdf printer;
    TEstoque window(road.main, road.main.ds.connection());
    window.Filtra({});
    auto *print = button(window, QStringLiteral("Imprimir Relatório do estoque"));
    {
        // The first printout writes the standard copy out; with both there, the user is asked.
        DialogScript dialogs;
        QTest::keyClick(print, Qt::Key_Space);
        EXPECT_TRUE(printer.squeezed().contains(QStringLiteral("ConsultaON-LinedeEstoque")));
    }
    DialogScript dialogs;
    // The chooser is shown, Opcao2 is selected and ok is pressed. The dialog's result is returned
    // as its answer, and the test expects Opcao2 to pick the custom copy.
    dialogs.expectWindow(QStringLiteral("TFormSel"), [](QDialog &w) {
        w.show();
        QTest::keyClick(w.findChild<QRadioButton *>(QStringLiteral("Opcao2")), Qt::Key_Space);
        QTest::keyClick(w.findChild<QPushButton *>(QStringLiteral("ok")), Qt::Key_Space);
        return w.result();
    });
    QTest::keyClick(print, Qt::Key_Space);
    EXPECT_EQ(dialogs.pending(), 0);
    const QString text = printer.squeezed();
    EXPECT_TRUE(text.contains(QStringLiteral("EstoqueeditadopelaRede"))) << text.toStdString();
    // The standard heading must be gone, proving the two copies were not merged or printed one
    // after the other.
    EXPECT_FALSE(text.contains(QStringLiteral("ConsultaON-LinedeEstoque")));
    EXPECT_TRUE(text.contains(QStringLiteral("ARROZTIPO15KG")));
}

// The server installation supplies five reserved products. Each description must print, along with
// the totals of 5 items and 20 units and both status words.
TEST(ReservedProductsPrintout, TheListAndItsTotalsPrintFromTheShippedTemplate)
{
    ServerInstall road;
    ASSERT_TRUE(road.ready());
    PrintToPdf printer;
    DialogScript dialogs;
    TFmConsultaReservas window(road.main, road.main.ds.connection());
    window.Filtra();
    // The totals below depend on exactly these five rows.
    ASSERT_EQ(window.rows().size(), 5);
    QTest::keyClick(button(window, QStringLiteral("Imprimir")), Qt::Key_Space);
    EXPECT_EQ(dialogs.pending(), 0);
    QFile written(QDir(PATHFAST()).filePath(QStringLiteral("consultaReservas.fr3")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), shipped(QStringLiteral("consultaReservas.fr3")));
    const QString text = printer.squeezed();
    for (const ReservedProduct &p : window.rows())
        EXPECT_TRUE(text.contains(squeeze(p.descri))) << p.descri.toStdString();
    for (const QString &part : {QStringLiteral("Qtde de Items: 5"), QStringLiteral("Unidades: 20"),
                                QStringLiteral("BONIFICAÇÃO"), QStringLiteral("RESERVADO")})
        EXPECT_TRUE(text.contains(squeeze(part))) << part.toStdString() << "\n" << text.toStdString();
}

// Runs consultaReservas.fr3 directly, without the window. The row comes from fillReservedProducts
// into a memory data set registered as dados, and the header values are public variables of group
// Geral.
TEST(ReservedProductsPrintout, TheLongestValuesStayWhole)
{
    RoadInstall road;
    ASSERT_TRUE(road.ready());
    const ReservedProduct longest{QStringLiteral("999999"), QStringLiteral("999"), kLongDescr, 9999999999999.99,
                                  9999999999LL, QDate(2099, 12, 31), QStringLiteral("AGUARDANDO FATURAMEN")};
    TMemDataSet dados;
    ASSERT_TRUE(fillReservedProducts(dados, {longest}));
    PrintToPdf printer;
    DialogScript dialogs;
    TBqsFastReport report;
    report.cFileName = QStringLiteral("consultaReservas.fr3");
    // This report is built directly rather than through the forWindow hook that PrintToPdf
    // installs, so its output file is set here.
    report.ArquivoSaida = printer.file;
    report.AddQuery(QStringLiteral("dados"), &dados);
    // A 60-letter word between two short ones tests wrapping of the store name the same way as the
    // description.
    const QString loja = QStringLiteral("SUPERMERCADO ") + QString(60, u'L') + QStringLiteral(" FIM");
    for (const auto &[name, value] : {std::pair{QStringLiteral("Loja"), loja},
                                      std::pair{QStringLiteral("Rede"), QString(40, u'R')},
                                      std::pair{QStringLiteral("Qtde"), QStringLiteral("1")},
                                      std::pair{QStringLiteral("Caixas"), QStringLiteral("9999999999")},
                                      std::pair{QStringLiteral("Total"), QStringLiteral("999.999.999.999.999,99")}})
        report.AddPublic(QStringLiteral("Geral"), name, Value(value));
    // The 20-character status and the 22-character total must each print whole.
    ASSERT_TRUE(report.Run());
    const QString text = printer.squeezed();
    for (const QString &part : kLongDescrWords + QStringList{loja, QString(40, u'R'), QStringLiteral("9999999999"),
                                                             QStringLiteral("9.999.999.999.999,99"),
                                                             QStringLiteral("31/12/2099"),
                                                             QStringLiteral("AGUARDANDO FATURAMEN"),
                                                             QStringLiteral("999.999.999.999.999,99")})
        EXPECT_TRUE(text.contains(squeeze(part))) << part.toStdString() << "\n" << text.toStdString();
}

} // namespace
} // namespace tivra::test
