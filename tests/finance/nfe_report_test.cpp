/*
 * Checks the NF-e reader: readNfeReport turns bytes into a result whose ok flag, error text and
 * report are tested. Snapshot tests dump every variable and dataset row of a fixture file as text
 * and compare it with a stored snapshot beside it. Other tests read single values from the
 * fixtures. A table of broken, oversized or badly keyed documents, made mostly by editing the
 * builder's output, checks that each one is refused with its own Portuguese message.
 */
#include "finance/nfe_report.h"
#include "nfe_builder.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(TIVRA_FIXTURES "/nfe/") + name);
    // A fixture that cannot be opened yields an empty array, so the failure shows up in the
    // reader's result rather than here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString shown(QString text)
{
    // Only CRLF pairs become a literal backslash-n, so a multi-line value stays on one dump line;
    // a lone LF is left as it is.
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
    // The three datasets are always dumped in this order, so the snapshot files depend on it.
    for (const NfeDataSet *set : {&r.produto, &r.faturas, &r.med}) {
        for (int row = 0; row < set->rowCount(); ++row) {
            // Rows are printed as row + 2, so the first row of a set appears as 2.
            s << set->name() << ' ' << row + 2 << ':';
            for (const NfeField &f : set->fields()) {
                const QString t = set->text(row, f.name);
                // Empty fields are left out, so a snapshot lists only what each row actually
                // carries.
                if (!t.isEmpty())
                    s << ' ' << f.name << '=' << shown(t);
            }
            s << "\n";
        }
    }
    return out;
}

// The parameter is a fixture's base name, used for both the .xml and the .snapshot file.
class NfeSnapshots : public ::testing::TestWithParam<const char *>
{
};

TEST_P(NfeSnapshots, VariablesAndDatasetsAsHandedOver)
{
    const QString name = QString::fromLatin1(GetParam());
    const NfeReadResult read = readNfeReport(fixture(name + QStringLiteral(".xml")));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    // The expected text is read before any rewrite below, so a run that writes snapshots still
    // compares against the old file.
    const QString expected = QString::fromUtf8(fixture(name + QStringLiteral(".snapshot")));
    const QString actual = dump(read.report);
    // With TIVRA_WRITE_SNAPSHOTS set, the stored snapshot is overwritten with the current dump;
    // the next run then passes against it.
    if (qEnvironmentVariableIsSet("TIVRA_WRITE_SNAPSHOTS")) {
        QFile f(QStringLiteral(TIVRA_FIXTURES "/nfe/") + name + QStringLiteral(".snapshot"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual.toUtf8());
    }
    // The texts are compared as std::string so that gtest prints both whole texts when they
    // differ.
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
}

// Each fixture name becomes the test's own name, for example
// Fixtures/NfeSnapshots.VariablesAndDatasetsAsHandedOver/nfe_proc.
INSTANTIATE_TEST_SUITE_P(Fixtures, NfeSnapshots, ::testing::Values("nfe_proc", "nfe_bare", "nfe_old"),
                         [](const auto &info) { return std::string(info.param); });

TEST(NfeReport, OlderLayoutKeepsItsDates)
{
    const NfeReadResult read = readNfeReport(fixture(QStringLiteral("nfe_old.xml")));
    ASSERT_TRUE(read.ok);
    // Dates come out as day/month/year text.
    EXPECT_EQ(read.report.var(QStringLiteral("IDE"), QStringLiteral("IDE_DEMI")), QStringLiteral("10/05/2009"));
    EXPECT_EQ(read.report.var(QStringLiteral("IDE"), QStringLiteral("IDE_DSAIENT")), QStringLiteral("11/05/2009"));
}

TEST(NfeReport, AmountsKeepTheirDigitsAndVersionsStayText)
{
    const NfeReadResult read = readNfeReport(fixture(QStringLiteral("nfe_proc.xml")));
    ASSERT_TRUE(read.ok);
    // Amounts come out as a quoted expression with a comma decimal and their digits kept, while a
    // version string stays text, underscore and all.
    EXPECT_EQ(read.report.find(QStringLiteral("Total"), QStringLiteral("Total_VNF"))->value.expression(),
              QStringLiteral("'1295,75'"));
    EXPECT_EQ(read.report.find(QStringLiteral("IDE"), QStringLiteral("IDE_VERPROC"))->value.expression(),
              QStringLiteral("'4.01_b017'"));
    // The municipality of the service tax reaches its own field.
    EXPECT_EQ(read.report.produto.text(1, QStringLiteral("ISCMUNCFG")), QStringLiteral("3550308"));
}

TEST(NfeReport, RefusesDocumentTypesAndEntities)
{
    // A document type declaration with an external entity used inside nNF; the reader must refuse
    // the whole file, with an error containing "recusado".
    const QByteArray hostile = "<?xml version=\"1.0\"?>\n<!DOCTYPE NFe [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                               "<NFe><infNFe Id=\"NFe1\"><ide><nNF>&x;</nNF></ide></infNFe></NFe>";
    const NfeReadResult read = readNfeReport(hostile);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.error.contains(QStringLiteral("recusado"))) << read.error.toStdString();
}

TEST(NfeReport, TellsWhatIsMissing)
{
    // A root other than NFe and an NFe without infNFe give two different messages.
    EXPECT_EQ(readNfeReport("<nota><x/></nota>").error, QStringLiteral("Não parece ser um XML de Nota Fiscal Eletronica"));
    EXPECT_EQ(readNfeReport("<NFe><outra><x/></outra></NFe>").error, QStringLiteral("ERRO: NÃO FOI POSSIVEL CARREGAR INFNFE"));
}

// NF-e files come from outside (the central's reply, a folder): none of these may crash the
// reader or reach the user in Qt's English; each is refused with a message of its own.
struct HostileNfe
{
    // Used as the test's name.
    const char *name;
    QByteArray xml;
    // Expected error, exact except that each '%' stands for any run of digits.
    const char *message;
};

// Must equal the builder's default key, since withKey replaces the attribute by matching this
// text.
const QString kGoodKey = QStringLiteral("35260612345678000195550010000012341102030403");

// The invoice with the group `name` holding a text instead of its elements.
QByteArray textForGroup(const char *name)
{
    QByteArray xml = test::manyItemNfe(1);
    const QString group = QString::fromLatin1(name);
    // Case-sensitive and lazy, so "<emit>" never matches inside "<enderEmit>". The builder's
    // output has no line breaks, so one match spans the whole group.
    const QRegularExpression element(u'<' + group + QStringLiteral(">.*?</") + group + u'>');
    const QByteArray replacement = '<' + QByteArray(name) + ">TEXTO SOLTO</" + QByteArray(name) + '>';
    QString text = QString::fromUtf8(xml);
    if (text.contains(element))
        text.replace(element, QString::fromLatin1(replacement));
    else
        text.replace(QStringLiteral("<transp>"), QString::fromLatin1(replacement) + QStringLiteral("<transp>"));
    return text.toUtf8();
}

QByteArray withKey(const QByteArray &id)
{
    // The whole Id attribute is replaced, so an empty id removes it and gives the NoId case.
    return QString::fromUtf8(test::manyItemNfe(1)).replace(u"Id=\"NFe" + kGoodKey + u'"', QString::fromLatin1(id)).toUtf8();
}

// The invoice with its complementary data, or its fiscal note, `size` characters long.
QByteArray withAdditional(const char *element, int size)
{
    // "OBSERVACAO " is 11 characters; size / 11 + 1 copies always reach size. For 5001 that is 455
    // copies, 5005 characters, cut to 5001.
    const QByteArray text = QByteArray("OBSERVACAO ").repeated(size / 11 + 1).left(size);
    QByteArray xml = test::manyItemNfe(1);
    // infCpl replaces the builder's own text. Any other element is added as the first child of
    // infAdic, in front of the infCpl that is already there.
    if (QByteArray(element) == "infCpl")
        xml.replace("<infCpl>ENTREGA PROGRAMADA</infCpl>", QByteArray("<infCpl>" + text + "</infCpl>"));
    else
        xml.replace("<infAdic>", QByteArray("<infAdic><" + QByteArray(element) + '>' + text + "</" + QByteArray(element) + '>'));
    return xml;
}

// Lengths appear in the messages with a dot for thousands, as in "5.001". Documents that are cut
// short or have trailing content fail in the parser, so their messages give line and column.
const HostileNfe kHostileNfe[] = {
    {"ComplementaryDataOverFiveThousand", withAdditional("infCpl", 5001),
     "O campo infCpl (dados adicionais) da NF-e tem 5.001 caracteres; o leiaute da NF-e admite no máximo 5.000."},
    {"ComplementaryDataOfTwoHundredThousand", withAdditional("infCpl", 200000),
     "O campo infCpl (dados adicionais) da NF-e tem 200.000 caracteres; o leiaute da NF-e admite no máximo 5.000."},
    {"FiscalNoteOverTwoThousand", withAdditional("infAdFisco", 2001),
     "O campo infAdFisco (dados adicionais) da NF-e tem 2.001 caracteres; o leiaute da NF-e admite no máximo 2.000."},
    {"TextForTransp", textForGroup("transp"),
     "A NF-e tem texto onde deveria estar o grupo transp: o XML não segue o leiaute da NF-e."},
    {"TextForEmit", textForGroup("emit"),
     "A NF-e tem texto onde deveria estar o grupo emit: o XML não segue o leiaute da NF-e."},
    {"TextForDest", textForGroup("dest"),
     "A NF-e tem texto onde deveria estar o grupo dest: o XML não segue o leiaute da NF-e."},
    {"TextForTotal", textForGroup("total"),
     "A NF-e tem texto onde deveria estar o grupo total: o XML não segue o leiaute da NF-e."},
    {"TextForInfAdic", textForGroup("infAdic"),
     "A NF-e tem texto onde deveria estar o grupo infAdic: o XML não segue o leiaute da NF-e."},
    {"TextForCobr", textForGroup("cobr"),
     "A NF-e tem texto onde deveria estar o grupo cobr: o XML não segue o leiaute da NF-e."},
    {"TextForIde", textForGroup("ide"),
     "A NF-e tem texto onde deveria estar o grupo ide: o XML não segue o leiaute da NF-e."},
    {"TextForEnderEmit", textForGroup("enderEmit"),
     "A NF-e tem texto onde deveria estar o grupo enderEmit: o XML não segue o leiaute da NF-e."},
    {"FiftyThousandNestedElements",
     "<NFe><infNFe Id=\"NFe" + kGoodKey.toLatin1() + "\">" + QByteArray("<a>").repeated(50000) +
         QByteArray("</a>").repeated(50000) + "</infNFe></NFe>",
     "O XML da NF-e tem elementos aninhados em mais de 64 níveis e foi recusado."},
    {"ExtraContentAtTheEnd", test::manyItemNfe(1) + "<outra/>",
     "O XML da NF-e está malformado (linha 1, coluna %)."},
    {"DeclarationNotAtTheStart", "\n\n <?xml version=\"1.0\"?><NFe/>",
     "O XML da NF-e está malformado (linha 3, coluna %)."},
    {"CutShort", test::manyItemNfe(1).left(900), "O XML da NF-e está malformado (linha 1, coluna %)."},
    {"KeyWithAWrongCheckDigit", withKey("Id=\"NFe35260612345678000195550010000012341102030404\""),
     "A chave de acesso 35260612345678000195550010000012341102030404 da NF-e não confere: o dígito verificador "
     "calculado é 3."},
    {"KeyOfFortyThreeCharacters", withKey("Id=\"NFe3526061234567800019555001000001234110203040\""),
     "A chave de acesso 3526061234567800019555001000001234110203040 da NF-e tem 43 caracteres; uma chave tem 44."},
    {"KeyWithSymbols", withKey("Id=\"NFe35260612345678000195550010000012341102030-03\""),
     "A chave de acesso 35260612345678000195550010000012341102030-03 da NF-e tem caracteres que uma chave não "
     "admite."},
    {"NoId", withKey(""), "A NF-e não tem chave de acesso (falta o atributo Id de infNFe)."},
};

class HostileNfeFiles : public ::testing::TestWithParam<HostileNfe>
{
};

TEST_P(HostileNfeFiles, AreRefusedWithTheirMessage)
{
    const NfeReadResult read = readNfeReport(GetParam().xml);
    EXPECT_FALSE(read.ok);
    // The column of a malformed document depends on where the parser stops: '%' stands for it.
    QStringList pieces = QString::fromUtf8(GetParam().message).split(u'%');
    for (QString &piece : pieces)
        piece = QRegularExpression::escape(piece);
    const QRegularExpression pattern(u'^' + pieces.join(QStringLiteral("[0-9]+")) + u'$');
    EXPECT_TRUE(pattern.match(read.error).hasMatch()) << read.error.toStdString();
}

// Each row's name field becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Table, HostileNfeFiles, ::testing::ValuesIn(kHostileNfe),
                         [](const ::testing::TestParamInfo<HostileNfe> &info) { return std::string(info.param.name); });

} // namespace
