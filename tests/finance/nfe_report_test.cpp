#include "finance/nfe_report.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(TIVRA_FIXTURES "/nfe/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString shown(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
}

// Every variable and every dataset row, one line each, as the template receives them.
QString dump(const NfeReport &r)
{
    QString out;
    QTextStream s(&out);
    s << "title " << r.title << "\n";
    for (const NfeVariable &v : r.variables)
        s << v.category << " | " << v.name << " = " << shown(v.value.expression()) << "\n";
    for (const NfeDataSet *set : {&r.produto, &r.faturas, &r.med}) {
        for (int row = 0; row < set->rowCount(); ++row) {
            s << set->name() << ' ' << row + 2 << ':';
            for (const NfeField &f : set->fields()) {
                const QString t = set->text(row, f.name);
                if (!t.isEmpty())
                    s << ' ' << f.name << '=' << shown(t);
            }
            s << "\n";
        }
    }
    return out;
}

class NfeSnapshots : public ::testing::TestWithParam<const char *>
{
};

TEST_P(NfeSnapshots, VariablesAndDatasetsAsHandedOver)
{
    const QString name = QString::fromLatin1(GetParam());
    const NfeReadResult read = readNfeReport(fixture(name + QStringLiteral(".xml")));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const QString expected = QString::fromUtf8(fixture(name + QStringLiteral(".snapshot")));
    const QString actual = dump(read.report);
    if (qEnvironmentVariableIsSet("TIVRA_WRITE_SNAPSHOTS")) {
        QFile f(QStringLiteral(TIVRA_FIXTURES "/nfe/") + name + QStringLiteral(".snapshot"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual.toUtf8());
    }
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NfeSnapshots, ::testing::Values("nfe_proc", "nfe_bare", "nfe_old"),
                         [](const auto &info) { return std::string(info.param); });

TEST(NfeReport, OlderLayoutKeepsItsDates)
{
    const NfeReadResult read = readNfeReport(fixture(QStringLiteral("nfe_old.xml")));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.report.var(QStringLiteral("IDE"), QStringLiteral("IDE_DEMI")), QStringLiteral("10/05/2009"));
    EXPECT_EQ(read.report.var(QStringLiteral("IDE"), QStringLiteral("IDE_DSAIENT")), QStringLiteral("11/05/2009"));
}

TEST(NfeReport, AmountsKeepTheirDigitsAndVersionsStayText)
{
    const NfeReadResult read = readNfeReport(fixture(QStringLiteral("nfe_proc.xml")));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.report.find(QStringLiteral("Total"), QStringLiteral("Total_VNF"))->value.expression(),
              QStringLiteral("'1295,75'"));
    EXPECT_EQ(read.report.find(QStringLiteral("IDE"), QStringLiteral("IDE_VERPROC"))->value.expression(),
              QStringLiteral("'4.01_b017'"));
    // The municipality of the service tax reaches its own field.
    EXPECT_EQ(read.report.produto.text(1, QStringLiteral("ISCMUNCFG")), QStringLiteral("3550308"));
}

TEST(NfeReport, RefusesDocumentTypesAndEntities)
{
    const QByteArray hostile = "<?xml version=\"1.0\"?>\n<!DOCTYPE NFe [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                               "<NFe><infNFe Id=\"NFe1\"><ide><nNF>&x;</nNF></ide></infNFe></NFe>";
    const NfeReadResult read = readNfeReport(hostile);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.error.contains(QStringLiteral("recusado"))) << read.error.toStdString();
}

TEST(NfeReport, TellsWhatIsMissing)
{
    EXPECT_EQ(readNfeReport("<nota><x/></nota>").error, QStringLiteral("Não parece ser um XML de Nota Fiscal Eletronica"));
    EXPECT_EQ(readNfeReport("<NFe><outra><x/></outra></NFe>").error, QStringLiteral("ERRO: NÃO FOI POSSIVEL CARREGAR INFNFE"));
}

} // namespace
