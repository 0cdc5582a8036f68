#include "base/application.h"
#include "data/mem_data_set.h"
#include "reports/base_template.h"
#include "reports/t_bqs_fast_report.h"
#include "dialog_script.h"
#include "page_tools.h"
#include "temp_install.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

// Every template created from the base starts from the report folder's RelatorioBase2.fr3: the
// first one of an installation writes the shipped base out there, where a central may change it,
// and the next ones take the central's base.
TEST(BaseTemplate, EveryCreateFromBaseStartsFromTheFoldersRelatorioBase2)
{
    test::TempInstall install;
    TApplication app{install.path()};
    QTemporaryDir out;
    TMemDataSet dados;
    dados.AddField(QStringLiteral("NOME"), QStringLiteral("C"), 20);
    ASSERT_TRUE(dados.Open());
    dados.AddNew();
    dados.FieldPut(1, QStringLiteral("Mercado A"));
    dados.Update();
    test::DialogScript dialogs;
    const auto run = [&](const QString &name) {
        TBqsFastReport report;
        report.cFileName = name;
        report.ArquivoSaida = out.filePath(QStringLiteral("saida.pdf"));
        report.AddQuery(QStringLiteral("Dados"), &dados);
        return report.Run();
    };

    ASSERT_TRUE(run(QStringLiteral("ImprimeQuery Lojas.fr3")));
    EXPECT_EQ(install.read(QStringLiteral("RelatorioBase2.fr3")), baseTemplateXml());
    EXPECT_EQ(install.read(QStringLiteral("ImprimeQuery Lojas.fr3")), baseTemplateXml());

    QByteArray central = baseTemplateXml();
    central.replace("[TITULO]", "BASE DA CENTRAL [TITULO]");
    ASSERT_NE(central, baseTemplateXml());
    install.write(QStringLiteral("RelatorioBase2.fr3"), central);
    ASSERT_TRUE(run(QStringLiteral("ImprimeQuery Fornecedores.fr3")));
    EXPECT_EQ(install.read(QStringLiteral("ImprimeQuery Fornecedores.fr3")), central);
    EXPECT_TRUE(test::pdfPageText(out.filePath(QStringLiteral("saida.pdf")), 1).contains(QStringLiteral("BASE DA CENTRAL")));
}

} // namespace
