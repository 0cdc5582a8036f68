/*
 * Checks that each of four report templates is printed from the shipped copy on a fresh
 * installation and that an edit to that copy is what prints next. feed() gives each template empty
 * datasets and its public variables, branching on the file name, and the print lambda builds a new
 * report each time, runs it into a PDF and returns its squeezed text. Before the first print the
 * template folder holds no copy; after it, the folder holds a copy equal to shipped(file). The
 * test then swaps the title text in that copy and prints again.
 */
#include "base/application.h"
#include "base/main_form_functions.h"
#include "data/mem_data_set.h"
#include "dialog_script.h"
#include "print_to_pdf.h"
#include "temp_install.h"
#include "trading/proposal_tables.h"
#include "trading/requested_items.h"
#include "trading/t_fm_consulta_reservas.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

struct EditCase
{
    const char *name;
    const char *file;
    // Text known to appear in the shipped template; the test replaces these bytes in the installed
    // copy.
    const char *title; // a text of the shipped template, changed by the user
};

QByteArray readFile(const QString &path)
{
    QFile in(path);
    // A file that cannot be opened reads as an empty array, which makes the comparison after the
    // first print fail.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Hands a template its datasets, empty, and its variables.
void feed(const QString &file, TBqsFastReport &report, TMemDataSet &first, TMemDataSet &second)
{
    QStringList texts;
    // The else branch serves both proposal templates, which take the same "Proposta" and
    // "Produtos" datasets.
    if (file == QLatin1String("consultaReservas.fr3")) {
        ASSERT_TRUE(fillReservedProducts(first, {}));
        report.AddQuery(QStringLiteral("dados"), &first);
        texts = {QStringLiteral("Loja"), QStringLiteral("Rede"), QStringLiteral("Qtde"), QStringLiteral("Caixas"),
                 QStringLiteral("Total")};
    } else if (file == QLatin1String("ListaSolProposta.fr3")) {
        ASSERT_TRUE(fillRequestedTable(first, {}));
        addRequestedCalcFields(*report.AddQuery(QStringLiteral("Dados"), &first), {});
        // Both dates are given as public variables in the "Geral" group before the text variables
        // below.
        for (const char *date : {"DataInicial", "DataFinal"})
            report.AddPublic(QStringLiteral("Geral"), QString::fromLatin1(date), Value(QDate(2026, 12, 1)));
        texts = {QStringLiteral("Loja"), QStringLiteral("Status"), QStringLiteral("Entrega"), QStringLiteral("cotacao")};
    } else {
        ASSERT_TRUE(fillProposalTable(first, {}));
        ASSERT_TRUE(openItemTable(second));
        addProposalCalcFields(*report.AddQuery(QStringLiteral("Proposta"), &first), {});
        addItemCalcFields(*report.AddQuery(QStringLiteral("Produtos"), &second));
        texts = {QStringLiteral("codigoLoja"), QStringLiteral("nomeLoja")};
    }
    // Every text variable is set to "X", so each template has a value for each variable it uses.
    for (const QString &name : texts)
        report.AddPublic(QStringLiteral("Geral"), name, Value(QStringLiteral("X")));
}

class TemplateEdit : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(TemplateEdit, AFreshInstallationPrintsTheShippedTemplateAndThenTheUsersEdit)
{
    const EditCase &c = GetParam();
    const QString file = QString::fromLatin1(c.file);
    const QString title = QString::fromUtf8(c.title);
    TempInstall install;
    TApplication app{install.path()};
    PrintToPdf printer;
    DialogScript dialogs;
    // Each call makes a new report and datasets, so the second print reads the template file again
    // after it was edited.
    const auto print = [&] {
        TBqsFastReport report;
        TMemDataSet first, second;
        report.cFileName = file;
        report.ArquivoSaida = printer.file;
        feed(file, report, first, second);
        EXPECT_TRUE(report.Run());
        return printer.squeezed();
    };
    const QString standard = QDir(PATHFAST()).filePath(file);
    // Nothing is copied yet; the first print must create the installed copy.
    ASSERT_FALSE(QFile::exists(standard));
    EXPECT_TRUE(print().contains(squeeze(title)));
    QByteArray edited = shipped(file);
    ASSERT_EQ(readFile(standard), edited);
    // The title is replaced as UTF-8 bytes, matching how the file is read and written here.
    edited.replace(title.toUtf8(), "Editado pela Rede");
    {
        QFile out(standard);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(edited);
    }
    const QString again = print();
    // The squeezed text has no spaces, so "Editado pela Rede" is searched as "EditadopelaRede".
    EXPECT_TRUE(again.contains(QStringLiteral("EditadopelaRede"))) << again.toStdString();
    EXPECT_FALSE(again.contains(squeeze(title))) << again.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateEdit,
    ::testing::Values(EditCase{"ReservedProducts", "consultaReservas.fr3", "Produtos Reservados"},
                      EditCase{"OneProposal", "propostaIndividual.fr3", "Proposta de Fornecedor"},
                      EditCase{"EveryProposal", "propostasGeral.fr3", "Propostas de Fornecedores Disponíveis"},
                      EditCase{"RequestedItems", "ListaSolProposta.fr3", "Itens Solicitados em Propostas"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tivra::test
