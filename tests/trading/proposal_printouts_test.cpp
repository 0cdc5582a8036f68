/*
 * Prints supplier proposals from ProposalRoad's proposal window to PDF and checks both the
 * template file written and the printed text. In the parameterised test, the radio button chosen
 * in TFmImprimeProposta decides the template and which proposals print. It also checks that
 * command 034 went out once per printed proposal for store 000102, and that those items'
 * descriptions appear. Another test puts an edited propostasGeral.fr3 in the custom folder and
 * prints twice. The last runs each template directly over memory data sets of the longest values
 * and checks that no field prints asterisks.
 */
#include "proposal_road.h"

#include "base/pastas.h"
#include "data/mem_data_set.h"
#include "dialog_script.h"
#include "print_to_pdf.h"
#include "reports/t_bqs_fast_report.h"
#include "trading/proposal_tables.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

// The descriptions of a proposal's items as the central sends them to one store.
QStringList descriptions(TSocketProposta &session, qint64 proposal, const QString &store)
{
    // A failed load is recorded as a test failure, but the function still returns whatever
    // descriptions were read.
    QList<ProposalItem> items;
    EXPECT_TRUE(loadProposalItems(session, proposal, store, items));
    QStringList out;
    for (const ProposalItem &i : items)
        out << i.descricao;
    return out;
}

struct PrintoutCase
{
    const char *name;
    const char *choice;       // the radio button typed
    const char *templateName; // the template written out and printed
    QList<qint64> printed;    // proposals whose items print
    // Texts that must, and must not, appear in the squeezed first page.
    QStringList expected, unexpected;
};

class ProposalPrintout : public ::testing::TestWithParam<PrintoutCase>
{
};

TEST_P(ProposalPrintout, PrintsFromTheShippedTemplateWithTheChosenStoresItems)
{
    const PrintoutCase &c = GetParam();
    ProposalRoad p;
    ASSERT_TRUE(p.ready);
    // The template must not exist before the print, so the comparison below proves the print wrote
    // it.
    const QString standard = QDir(PATHFAST()).filePath(QString::fromLatin1(c.templateName));
    ASSERT_FALSE(QFile::exists(standard));
    auto w = p.window();
    w->show();
    // The list is by deadline: proposal 2, then proposal 1, the current one.
    QTest::keyClick(grid(*w, "GradePropostas"), Qt::Key_Down);
    PrintToPdf printer;
    DialogScript dialogs;
    // The print dialog is answered inside the script: the case's radio button, the store combo
    // moved down one entry to the second store, then Imprimir.
    dialogs.expectWindow(QStringLiteral("TFmImprimeProposta"), [&](QDialog &d) {
        d.show();
        QTest::keyClick(d.findChild<QRadioButton *>(QString::fromLatin1(c.choice)), Qt::Key_Space);
        QTest::keyClick(d.findChild<QComboBox *>(QStringLiteral("Loja")), Qt::Key_Down);
        QTest::keyClick(button(d, QStringLiteral("Imprimir")), Qt::Key_Space);
        return d.result();
    });
    // Opening the dialog through the menu entry is what triggers the script above.
    choose(*w, QStringLiteral("Imprimir proposta"));
    EXPECT_EQ(dialogs.pending(), 0);

    QFile written(standard);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), shipped(QString::fromLatin1(c.templateName)));
    // Each printed proposal's items were asked once, for the second store alone.
    QList<QPair<QString, QString>> asked;
    // The road records each command the simulated central received as a code and payload pair;
    // only code 034 asks for items.
    for (const auto &command : p.road.commands())
        if (command.first == QLatin1String("034"))
            asked << command;
    QList<QPair<QString, QString>> wanted;
    // QList equality is ordered, so for Todas the list {2, 1} also fixes the order of the
    // requests: the deadline order of the list.
    for (const qint64 id : c.printed)
        wanted << qMakePair(QStringLiteral("034"), QString::number(id) + kNul + QStringLiteral("000102"));
    EXPECT_EQ(asked, wanted);

    const QString text = printer.squeezed();
    QStringList parts = c.expected;
    for (const qint64 id : c.printed)
        parts += descriptions(*p.session, id, QStringLiteral("000102"));
    for (const QString &part : parts)
        EXPECT_TRUE(text.contains(squeeze(part))) << part.toStdString() << "\n" << text.toStdString();
    for (const QString &part : c.unexpected)
        EXPECT_FALSE(text.contains(squeeze(part))) << part.toStdString();
}

// The selected proposal is number 1, from the other supplier than the first listed, which is why
// INDÚSTRIA SÃO BENTO must not print. The general printout must leave out the two suppliers named
// in its unexpected list.
INSTANTIATE_TEST_SUITE_P(
    Choices, ProposalPrintout,
    ::testing::Values(
        PrintoutCase{"TheSelectedProposal",
                     "Selecionada",
                     "propostaIndividual.fr3",
                     {1},
                     {QStringLiteral("Proposta de Fornecedor"), QStringLiteral("DISTRIBUIDORA ESTRELA D’OURO LTDA"),
                      QStringLiteral("Entrega: REDE"), QStringLiteral("Frete: CIF"), QStringLiteral("ENTREGA EM 5 DIAS"),
                      QStringLiteral("Pedir até:"), QStringLiteral("18:00"), QStringLiteral("(000102)")},
                     // The first quotation type prints no type text.
                     {QStringLiteral("INDÚSTRIA SÃO BENTO"), QStringLiteral("COTAÇÃO NORMAL")}},
        PrintoutCase{"EveryOpenProposal",
                     "Todas",
                     "propostasGeral.fr3",
                     {2, 1},
                     {QStringLiteral("Propostas de Fornecedores Disponíveis"), QStringLiteral("INDÚSTRIA SÃO BENTO S/A"),
                      QStringLiteral("Tipo: COTAÇÃO RELÂMPAGO"), QStringLiteral("No estabelecimento do Associado"),
                      QStringLiteral("DISTRIBUIDORA ESTRELA D’OURO LTDA"), QStringLiteral("Entrega: REDE"),
                      QStringLiteral("Página 1 de 1")},
                     {QStringLiteral("ATACADO PAÇOQUITA"), QStringLiteral("LATICÍNIOS DO SUL")}}),
    [](const auto &info) { return std::string(info.param.name); });

// Same two-step check as the stock test: the first print writes the standard copy and prints it,
// the second is answered in TFormSel with Opcao2 and must print the edited heading with the
// proposals' data.
TEST(ProposalPrintoutCustom, AnEditedCopyInCustomIsTheOnePrinted)
{
    ProposalRoad p;
    ASSERT_TRUE(p.ready);
    QByteArray edited = shipped(QStringLiteral("propostasGeral.fr3"));
    ASSERT_TRUE(edited.contains("Propostas de Fornecedores Disponíveis"));
    edited.replace("Propostas de Fornecedores Disponíveis", "Ofertas editadas pela Rede");
    ASSERT_TRUE(QDir().mkpath(PATHFASTPERSONALIZADO()));
    {
        QFile custom(QDir(PATHFASTPERSONALIZADO()).filePath(QStringLiteral("propostasGeral.fr3")));
        ASSERT_TRUE(custom.open(QIODevice::WriteOnly));
        custom.write(edited);
    }
    auto w = p.window();
    w->show();
    PrintToPdf printer;
    // Each call scripts its own dialogs and checks that they were all used. The chooser is
    // expected only when custom is true, that is, once the standard copy exists beside the edited
    // one.
    const auto print = [&](bool custom) {
        DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("TFmImprimeProposta"), [&](QDialog &d) {
            d.show();
            QTest::keyClick(d.findChild<QRadioButton *>(QStringLiteral("Todas")), Qt::Key_Space);
            QTest::keyClick(button(d, QStringLiteral("Imprimir")), Qt::Key_Space);
            return d.result();
        });
        // With the standard and the customised copy there, the user chooses.
        if (custom)
            dialogs.expectWindow(QStringLiteral("TFormSel"), [](QDialog &w) {
                w.show();
                QTest::keyClick(w.findChild<QRadioButton *>(QStringLiteral("Opcao2")), Qt::Key_Space);
                QTest::keyClick(w.findChild<QPushButton *>(QStringLiteral("ok")), Qt::Key_Space);
                return w.result();
            });
        choose(*w, QStringLiteral("Imprimir proposta"));
        EXPECT_EQ(dialogs.pending(), 0);
    };
    print(false); // writes the standard copy out
    EXPECT_TRUE(printer.squeezed().contains(squeeze(QStringLiteral("Propostas de Fornecedores Disponíveis"))));
    print(true);
    const QString text = printer.squeezed();
    EXPECT_TRUE(text.contains(squeeze(QStringLiteral("Ofertas editadas pela Rede")))) << text.toStdString();
    EXPECT_TRUE(text.contains(squeeze(QStringLiteral("INDÚSTRIA SÃO BENTO S/A"))));
}

class ProposalPrintoutLongest : public ::testing::TestWithParam<const char *>
{
};

// Runs one template directly with every field at its widest, split into words wherever a box may
// wrap it.
TEST_P(ProposalPrintoutLongest, TheLongestValuesStayWhole)
{
    RoadInstall road;
    ASSERT_TRUE(road.ready());
    Proposal proposal;
    proposal.id = 9999999999LL;
    proposal.nomeFicha = QStringLiteral("FORNECEDOR ") + QString(55, u'F') + QStringLiteral(" FIM");
    proposal.pedirAte = QDate(2099, 12, 31);
    // The hour is stored as four digits and is expected to print as 23:59.
    proposal.pedirAteHoras = QStringLiteral("2359");
    // Delivery type 2 is expected to print as No estabelecimento do Associado.
    proposal.tipoEnt = 2;
    proposal.frete = QStringLiteral("FOB");
    // The code matches the second quotation type passed below, so that type's 60-letter name must
    // print.
    proposal.codigoCotacao = QStringLiteral("000002");
    proposal.observacao = QStringLiteral("NOTA ") + QString(150, u'N') + QStringLiteral(" FIM");
    ProposalItem item;
    item.descricao = QStringLiteral("INICIO ") + QString(80, u'D') + QStringLiteral(" MEIO ") + QString(70, u'E')
                     + QStringLiteral(" FINAL");
    // The unit has a blank inside, so it is matched squeezed, as CX999999999999999.
    item.uc = QStringLiteral("CX 999999999999999");
    item.codfat = QStringLiteral("REF-") + QString(16, u'9');
    item.qtdeMin = 9999999999LL;
    item.preco = 9999999999999.99;
    item.qtdePedida = 999;
    item.qtdeEmb = 0;
    TMemDataSet proposta, produtos;
    ASSERT_TRUE(fillProposalTable(proposta, {proposal}));
    ASSERT_TRUE(openItemTable(produtos));
    setItemRows(produtos, {item});
    PrintToPdf printer;
    DialogScript dialogs;
    TBqsFastReport report;
    report.cFileName = QString::fromLatin1(GetParam());
    report.ArquivoSaida = printer.file;
    // The quotation types are given to the calculated fields as code, name and number, which is
    // how codigoCotacao finds its name.
    addProposalCalcFields(*report.AddQuery(QStringLiteral("Proposta"), &proposta),
                          {{QStringLiteral("000001"), QStringLiteral("NORMAL"), 1},
                           {QStringLiteral("000002"), QStringLiteral("TIPO ") + QString(60, u'T'), 2}});
    addItemCalcFields(*report.AddQuery(QStringLiteral("Produtos"), &produtos));
    report.AddPublic(QStringLiteral("Geral"), QStringLiteral("nomeLoja"), Value(QString(60, u'L')));
    report.AddPublic(QStringLiteral("Geral"), QStringLiteral("codigoLoja"), Value(QStringLiteral("999999")));
    ASSERT_TRUE(report.Run());
    const QString text = printer.squeezed();
    // Long texts are checked word by word because the boxes may wrap them.
    QStringList parts = proposal.nomeFicha.split(u' ') + proposal.observacao.split(u' ') + item.descricao.split(u' ');
    parts << QStringLiteral("9999999999") << QStringLiteral("31/12/2099") << QStringLiteral("23:59")
          << QStringLiteral("9.999.999.999.999,99") << QStringLiteral("999") << item.codfat
          << QStringLiteral("CX999999999999999") << QString(60, u'L') << QString(60, u'T')
          << QStringLiteral("No estabelecimento do Associado");
    for (const QString &part : parts)
        EXPECT_TRUE(text.contains(squeeze(part))) << part.toStdString() << "\n" << text.toStdString();
    // No value overflowed its picture.
    EXPECT_FALSE(text.contains(u'*')) << text.toStdString();
}

// Test names are taken from the template name without its extension: propostaIndividual and
// propostasGeral.
INSTANTIATE_TEST_SUITE_P(Templates, ProposalPrintoutLongest,
                         ::testing::Values("propostaIndividual.fr3", "propostasGeral.fr3"),
                         [](const auto &info) { return QString::fromLatin1(info.param).section(u'.', 0, 0).toStdString(); });

} // namespace
} // namespace tivra::test
