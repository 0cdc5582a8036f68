/*
 * Checks ReportTemplate and TemplateRenderer: XML templates are parsed, rendered over in-memory
 * RowsSource datasets into a PageDocument, and then checked by page count, texts, item positions,
 * PDF output and a decoded barcode. Fixture supplies 12 orders, 6 in Norte and 6 in Sul, each with
 * 8 items. Its render passes the temp folder as the allowed folder list and the variables cChave
 * and cEu. The parameterised tables feed malformed, out-of-range or hostile templates. Each one
 * must end in a TemplateError whose message matches exactly, never in a document.
 */
#include "reports/template_renderer.h"

#include "base/function_registry.h"
#include "pages/page_painter.h"
#include "rows_source.h"

#include "page_tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tivra;
using tivra::test::RowsSource;

namespace {

// The value printed as a Code 128 barcode, which is compared with what a decoder reads back from
// the PDF image.
const QString kChave = QStringLiteral("35261212345678000190550010000012341000012345");

// Orders grouped by region, each with its items as a detail, page x of y in the footer and the
// access key as a Code 128 barcode under the title.
const char *kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<tivra-report version="1">
  <title height="260">
    <text x="0" y="0" width="1900" size="14" bold="true">[TITULO]</text>
    <barcode x="0" y="80" width="1100" height="150" kind="code128" expression="cChave"/>
  </title>
  <page-header height="60">
    <text x="0" y="0" width="1000" size="9">Pedidos por região</text>
    <line x1="0" y1="50" x2="1900" y2="50"/>
  </page-header>
  <data dataset="Pedidos" height="60">
    <sum name="nRegiao" expression="Pedidos->VALOR" scope="group"/>
    <sum name="nGeral" expression="Pedidos->VALOR"/>
    <group-header expression="Pedidos->REGIAO" height="70">
      <text x="0" y="0" width="1500" size="11" bold="true">Região [Pedidos->REGIAO]</text>
    </group-header>
    <band height="60">
      <text x="0" y="0" width="600">Pedido [Pedidos->NUMERO]</text>
      <text x="700" y="0" width="800">[ALLTRIM(CLIENTE)]</text>
    </band>
    <data dataset="Itens" height="50" filter="Itens->PEDIDO = Pedidos->NUMERO">
      <band height="50">
        <text x="100" y="0" width="900" size="9">Item [PRODUTO] de [STR(PEDIDO, 3)]</text>
        <text x="1100" y="0" width="300" size="9" align="right">[QTDE]</text>
      </band>
    </data>
    <group-footer height="60">
      <text x="0" y="0" width="1500">Total da região: [nRegiao]</text>
    </group-footer>
  </data>
  <summary height="60">
    <text x="0" y="0" width="1500" bold="true">Total geral: [nGeral]</text>
  </summary>
  <page-footer height="60">
    <text x="1300" y="0" width="600" align="right">Página [PAGE] de [TOTALPAGES]</text>
  </page-footer>
</tivra-report>
)";

// Both sources start empty and are replaced in the constructor, which reuses their names and field
// lists.
struct Fixture
{
    RowsSource pedidos{QStringLiteral("Pedidos"),
                       {QStringLiteral("NUMERO"), QStringLiteral("REGIAO"), QStringLiteral("CLIENTE"), QStringLiteral("VALOR")},
                       {}};
    RowsSource itens{QStringLiteral("Itens"), {QStringLiteral("PEDIDO"), QStringLiteral("PRODUTO"), QStringLiteral("QTDE")}, {}};

    Fixture()
    {
        QList<ValueList> orders, items;
        // Order n is in Norte for 1..6 and in Sul for 7..12, with a client name padded by three
        // trailing spaces for ALLTRIM and a VALOR of 100 * n. Each order gets items i = 1..8 with
        // PRODUTO "Pn-i" and QTDE 2 * i, which makes 96 items in all.
        for (int n = 1; n <= 12; ++n) {
            orders << ValueList{Value(n), Value(n <= 6 ? QStringLiteral("Norte") : QStringLiteral("Sul")),
                                Value(QStringLiteral("Mercado %1   ").arg(n)), Value(100 * n)};
            for (int i = 1; i <= 8; ++i)
                items << ValueList{Value(n), Value(QStringLiteral("P%1-%2").arg(n).arg(i)), Value(i * 2)};
        }
        pedidos = RowsSource(pedidos.name(), pedidos.fieldNames(), orders);
        itens = RowsSource(itens.name(), itens.fieldNames(), items);
    }

    // The extra variable cEu holds "&cEu", a macro that names itself, for the SelfReferringMacro
    // case. The returned optional is dereferenced, which assumes the run is not cancelled.
    PageDocument render(const QByteArray &xml = kTemplate)
    {
        const ReportTemplate t = ReportTemplate::parse(xml, QStringLiteral("pedidos.fr3"), {QDir::tempPath()});
        TemplateRenderer r(t, {&pedidos, &itens},
                           {{QStringLiteral("cChave"), Value(kChave)}, {QStringLiteral("cEu"), Value(QStringLiteral("&cEu"))}});
        return *r.render(QStringLiteral("Relatório de pedidos"));
    }
};

TEST(TemplateRenderer, GroupsMasterDetailPageCountAndBarcodeInThePdf)
{
    Fixture f;
    const PageDocument doc = f.render();
    // The 12 orders with 96 item rows, group headers and footers and the summary take exactly
    // three pages with this template.
    ASSERT_EQ(doc.pageCount(), 3);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pedidos.pdf"));
    QString error;
    ASSERT_TRUE(writePdf(doc, pdf, &error)) << error.toStdString();
    ASSERT_EQ(test::pdfPageCount(pdf), 3);

    const QString one = test::pdfPageText(pdf, 1);
    const QString two = test::pdfPageText(pdf, 2);
    const QString three = test::pdfPageText(pdf, 3);
    EXPECT_TRUE(one.contains(QStringLiteral("Relatório de pedidos")));
    EXPECT_TRUE(one.contains(QStringLiteral("Região Norte")));
    EXPECT_TRUE(one.contains(QStringLiteral("Pedido 1")));
    EXPECT_TRUE(one.contains(QStringLiteral("Item P1-1 de")));
    // STR(PEDIDO, 3) pads 1 to "  1", so the literal space plus two spaces of padding gives "Item
    // P1-1 de   1". The exact padding is checked on the page items, while the PDF text is only
    // checked up to "de".
    EXPECT_TRUE(doc.page(0).texts().contains(QStringLiteral("Item P1-1 de   1")));
    EXPECT_TRUE(one.contains(QStringLiteral("Página 1 de 3")));
    EXPECT_TRUE(two.contains(QStringLiteral("Pedidos por região")));
    EXPECT_TRUE(two.contains(QStringLiteral("Página 2 de 3")));
    // Norte is 100 + ... + 600, Sul 700 + ... + 1200; the grand total follows the last group.
    const QString all = one + two + three;
    EXPECT_TRUE(all.contains(QStringLiteral("Total da região: 2100")));
    EXPECT_TRUE(all.contains(QStringLiteral("Total da região: 5700")));
    EXPECT_TRUE(three.contains(QStringLiteral("Região Sul")) || two.contains(QStringLiteral("Região Sul")));
    EXPECT_TRUE(three.contains(QStringLiteral("Pedido 12")));
    EXPECT_TRUE(three.contains(QStringLiteral("Item P12-8 de")));
    EXPECT_TRUE(doc.page(2).texts().contains(QStringLiteral("Item P12-8 de  12")));
    // The grand total is 2100 + 5700 = 7800.
    EXPECT_TRUE(three.contains(QStringLiteral("Total geral: 7800")));
    EXPECT_TRUE(three.contains(QStringLiteral("Página 3 de 3")));
    // Each order's items follow it, none of another order's.
    EXPECT_FALSE(one.contains(QStringLiteral("P12-")));

    const QString png = dir.filePath(QStringLiteral("pagina"));
    // Renders page 1 at 200 dpi into a single pagina.png, because -singlefile keeps pdftoppm from
    // adding a page number to the name. The decoder reports the symbology followed by the content.
    test::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("200"),
                                               QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                               QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, png});
    EXPECT_EQ(test::decodeBarcodes(png + QStringLiteral(".png")), QStringLiteral("CODE-128:") + kChave);
}

TEST(TemplateRenderer, AGroupHeaderIsNeverLeftAtThePageBottomWithoutItsRows)
{
    Fixture f;
    const PageDocument doc = f.render();
    for (const Page &page : doc.pages()) {
        const QStringList texts = page.texts();
        // Wherever the Sul header appears, the next text on the same page must be the first Sul
        // order, Pedido 7. A header pushed alone to the bottom of a page would be followed by
        // other text instead.
        const qsizetype at = texts.indexOf(QStringLiteral("Região Sul"));
        if (at >= 0) {
            EXPECT_TRUE(texts.value(at + 1).startsWith(QStringLiteral("Pedido 7")));
        }
    }
}

struct Refused
{
    const char *xml;
    const char *message;
};

class TemplateRefused : public testing::TestWithParam<Refused>
{
};

TEST_P(TemplateRefused, WithAMessageAndNoPages)
{
    Fixture f;
    // The registry is one process-wide instance, so the function is added once for all parameter
    // rows. It exists, yet it must still be refused as not allowed in templates.
    static bool registered = false;
    if (!registered) {
        registered = true;
        FunctionRegistry::instance().add(QStringLiteral("XTESTAPAGA"), [](const Args &) { return Value(true); });
    }
    try {
        f.render(GetParam().xml);
        // Reaching this line means render returned pages where an error was required.
        FAIL() << "rendered";
    } catch (const TemplateError &e) {
        EXPECT_EQ(e.message().toStdString(), GetParam().message);
    }
}

// Rows in order: a root element of another report format, version 2, an image path that leaves the
// folders (relative, then absolute), a registered but forbidden function, an unknown dataset and
// an unknown field. Positions are 1-based within the expression: in "1 + XTESTAPAGA()" the X is
// character 5, and in "Pedidos->NADA" the N is character 10. The field is named in uppercase in
// the message.
const Refused kRefused[] = {
    {R"(<?xml version="1.0"?><TfrxReport Version="6.0"><TfrxReportPage/></TfrxReport>)",
     "O modelo pedidos.fr3 não é um modelo de relatório deste programa. Crie-o de novo a partir do modelo base ou "
     "restaure a cópia instalada."},
    {R"(<tivra-report version="2"/>)",
     "O modelo pedidos.fr3 é de uma versão de modelo que este programa não lê (2). Atualize o programa ou restaure a "
     "cópia instalada."},
    {R"(<tivra-report version="1"><title height="10"><picture x="0" y="0" width="10" height="10" file="../../etc/logo.png"/></title></tivra-report>)",
     "O modelo pedidos.fr3 usa a imagem \"../../etc/logo.png\" fora das pastas de relatórios. Copie a imagem para a "
     "pasta do modelo."},
    {R"(<tivra-report version="1"><title height="10"><picture x="0" y="0" width="10" height="10" file="/etc/logo.png"/></title></tivra-report>)",
     "O modelo pedidos.fr3 usa a imagem \"/etc/logo.png\" fora das pastas de relatórios. Copie a imagem para a "
     "pasta do modelo."},
    {R"(<tivra-report version="1"><title height="10"><text x="0" y="0">[1 + XTESTAPAGA()]</text></title></tivra-report>)",
     "O modelo pedidos.fr3 tem um erro em título, na expressão \"1 + XTESTAPAGA()\": Função não permitida em modelos: "
     "XTESTAPAGA (posição 5)."},
    {R"(<tivra-report version="1"><data dataset="Clientes"><band height="10"/></data></tivra-report>)",
     "O modelo pedidos.fr3 usa o dataset Clientes, que este relatório não fornece."},
    {R"(<tivra-report version="1"><title height="10"><text x="0" y="0">[Pedidos->NADA]</text></title></tivra-report>)",
     "O modelo pedidos.fr3 tem um erro em título, na expressão \"Pedidos->NADA\": Campo não encontrado: "
     "PEDIDOS->NADA (posição 10)."},
};

INSTANTIATE_TEST_SUITE_P(Table, TemplateRefused, testing::ValuesIn(kRefused));

TEST(TemplateRenderer, ACancelledRunGivesNoPages)
{
    Fixture f;
    const ReportTemplate t = ReportTemplate::parse(kTemplate, QStringLiteral("pedidos.fr3"), {});
    // No folder list is given here, unlike in Fixture::render.
    TemplateRenderer r(t, {&f.pedidos, &f.itens}, {{QStringLiteral("cChave"), Value(kChave)}});
    int rows = 0;
    // The callback counts its own calls and returns true from the 21st call on. render must then
    // give an empty optional rather than partial pages.
    r.cancelled = [&rows] { return ++rows > 20; };
    EXPECT_FALSE(r.render(QStringLiteral("x")).has_value());
}

// A total is the exact sum of its values, rounded once where it is shown.
TEST(TemplateRenderer, ATotalIsTheExactSumRoundedOnce)
{
    // Group 1 sums 0.01 + 0.105 and group 2 sums 0.03 + 0.005, both fed through STR(nParcial, 6,
    // 2).
    RowsSource values(QStringLiteral("Valores"), {QStringLiteral("GRUPO"), QStringLiteral("VALOR")},
                      {ValueList{Value(1), Value(0.01)}, ValueList{Value(1), Value(0.105)},
                       ValueList{Value(2), Value(0.03)}, ValueList{Value(2), Value(0.005)}});
    const QByteArray xml = R"(<tivra-report version="1">
      <data dataset="Valores" height="50">
        <sum name="nParcial" expression="Valores->VALOR" scope="group"/>
        <group-header expression="Valores->GRUPO" height="50"/>
        <band height="50"/>
        <group-footer height="50"><text x="0" y="0" width="900">Parcial [STR(nParcial, 6, 2)]</text></group-footer>
      </data></tivra-report>)";
    const ReportTemplate t = ReportTemplate::parse(xml, QStringLiteral("valores.fr3"), {});
    TemplateRenderer r(t, {&values}, {});
    const std::optional<PageDocument> doc = r.render(QStringLiteral("Valores"));
    ASSERT_TRUE(doc.has_value());
    QStringList shown;
    for (const QString &text : doc->page(0).texts())
        if (text.startsWith(QStringLiteral("Parcial")))
            shown << text;
    // 0.01 + 0.105 and 0.03 + 0.005: in binary 0.11499… and 0.03499…
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Parcial   0.12"), QStringLiteral("Parcial   0.04")}));
}

TEST(TemplateRenderer, AWrappedTextStretchesItsBand)
{
    Fixture f;
    const QByteArray xml = R"(<tivra-report version="1">
      <data dataset="Pedidos"><band height="50" stretch="true">
        <text x="0" y="0" width="300" height="50" wrap="true">[REPLICATE('palavra ', 12)]</text>
        <line x1="0" y1="50" x2="100" y2="50"/>
      </band></data></tivra-report>)";
    const PageDocument doc = f.render(xml);
    const QList<PageItem> &items = doc.page(0).items();
    // Each row adds its text and then its line, so items[0] is the first row's text and items[2]
    // is the second row's text.
    ASSERT_GE(items.size(), 4);
    // The second row starts below the whole wrapped text of the first.
    EXPECT_GT(items[2].box.top(), items[0].box.bottom() - 1);
    // The wrapped text is more than twice the box's declared height of 50.
    EXPECT_GT(items[0].box.height(), 100);
}

// Templates arrive from outside: whatever their depth or size, each ends in a message naming the
// template and the expression (cut short when long), and no page is laid out.
struct HostileTemplate
{
    const char *name;
    QByteArray xml;
    const char *message;
};

// Puts the expression in brackets inside a title text, so errors name the title band.
QByteArray inTitle(const QByteArray &expression)
{
    return R"(<tivra-report version="1"><title height="100"><text x="0" y="0" width="500">[)" + expression +
           "]</text></title></tivra-report>";
}

// Nests depth data bands, all on Pedidos, as a single line of XML.
QByteArray nestedData(int depth)
{
    return R"(<tivra-report version="1">)" + QByteArray(R"(<data dataset="Pedidos">)").repeated(depth) +
           QByteArray("</data>").repeated(depth) + "</tivra-report>";
}

// Each message quotes the expression cut with "…". Messages that say "tem um erro em título" come
// from compiling, and those that say "falhou em um texto" come from evaluating. In the 80,000-term
// case, position 2000 falls on the 1000th "+". The &amp; is XML for &, so the third case evaluates
// the self-naming macro &cEu. 10 ^ 400 overflows to infinity, and infinity minus infinity gives
// NaN.
const HostileTemplate kHostileTemplates[] = {
    {"TwentyThousandBrackets", inTitle(QByteArray("(").repeated(20000) + '1' + QByteArray(")").repeated(20000)),
     "O modelo pedidos.fr3 tem um erro em título, na expressão \"((((((((((((((((((((((((((((((((((((((((((((((("
     "(((((((((((((((((((((((((((((((((…\": Expressão aninhada demais (mais de 200 níveis) (posição 201)."},
    {"EightyThousandTerms", inTitle('1' + QByteArray("+1").repeated(79999)),
     "O modelo pedidos.fr3 tem um erro em título, na expressão \"1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+"
     "1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+…\": Expressão longa demais (mais de 1000 operações encadeadas) (posição 2000)."},
    {"SelfReferringMacro", inTitle("&amp;cEu"),
     "O modelo pedidos.fr3 falhou em um texto, na expressão \"&cEu\": Macro aninhada demais ou que se refere a si "
     "mesma: &CEU (posição 1)."},
    // 171 bytes asking for 2 GB: the constant call is worked out while compiling, and refused.
    {"SpaceOfTwoBillion", inTitle("SPACE(2000000000)"),
     "O modelo pedidos.fr3 tem um erro em título, na expressão \"SPACE(2000000000)\": Texto longo demais: 2000000000 "
     "caracteres (o limite é 1048576) (posição 1)."},
    {"StrWidthOutOfRange", inTitle("STR(1, 10 ^ 117)"),
     "O modelo pedidos.fr3 falhou em um texto, na expressão \"STR(1, 10 ^ 117)\": Número fora do limite: 1e+117 "
     "(posição 1)."},
    {"InfiniteNumberShown", inTitle("10 ^ 400"),
     "O modelo pedidos.fr3 falhou em um texto, na expressão \"10 ^ 400\": Número infinito não pode ser escrito."},
    {"UndefinedNumberWritten", inTitle("STR(10 ^ 400 - 10 ^ 400)"),
     "O modelo pedidos.fr3 falhou em um texto, na expressão \"STR(10 ^ 400 - 10 ^ 400)\": Número indefinido (NaN) não "
     "pode ser escrito: STR (posição 1)."},
    {"ThirtyThousandDeepData", nestedData(30000),
     "O modelo pedidos.fr3 tem bandas de dados aninhadas em mais de 16 níveis na linha 1."},
    {"FiftyThousandNestedElements",
     R"(<tivra-report version="1"><title height="10">)" + QByteArray("<text>").repeated(50000) +
         QByteArray("</text>").repeated(50000) + "</title></tivra-report>",
     "O modelo pedidos.fr3 tem um texto com elementos dentro na linha 1."},
    {"NotWellFormed", R"(<tivra-report version="1"><title height="10"></titulo></tivra-report>)",
     "O modelo pedidos.fr3 não é um XML bem formado (linha 1, coluna 54)."},
    {"ExtraContentAtTheEnd", R"(<tivra-report version="1"/><outro/>)",
     "O modelo pedidos.fr3 não é um XML bem formado (linha 1, coluna 35)."},
    {"HugeCoordinate", R"(<tivra-report version="1"><title height="1e308"/></tivra-report>)",
     "O modelo pedidos.fr3 tem o valor \"1e308\" em height na linha 1, fora do limite de -100000 a 100000."},
    {"NotANumber", R"(<tivra-report version="1"><title height="nan"/></tivra-report>)",
     "O modelo pedidos.fr3 tem o valor \"nan\" em height na linha 1, fora do limite de -100000 a 100000."},
    {"HugeFont", R"(<tivra-report version="1"><title height="10"><text x="0" y="0" size="100000">a</text></title></tivra-report>)",
     "O modelo pedidos.fr3 tem o valor \"100000\" em size na linha 1, fora do limite de 1 a 400."},
    {"ThousandColumns", R"(<tivra-report version="1"><data dataset="Pedidos" columns="1000"/></tivra-report>)",
     "O modelo pedidos.fr3 tem o valor \"1000\" em columns na linha 1, fora do limite de 1 a 20."},
    {"OverflowIntoNoName",
     R"(<tivra-report version="1"><title height="10"><text x="0" y="0" overflow="1 + X">a</text></title></tivra-report>)",
     "O modelo pedidos.fr3 tem o nome de variável \"1 + X\" em overflow na linha 1."},
};

class HostileTemplates : public testing::TestWithParam<HostileTemplate>
{
};

TEST_P(HostileTemplates, EndInAMessageNamingTemplateAndExpression)
{
    Fixture f;
    try {
        f.render(GetParam().xml);
        FAIL() << "rendered";
    } catch (const TemplateError &e) {
        EXPECT_EQ(e.message().toStdString(), GetParam().message);
    }
}

// Names each instance after the row's name field, so a failure shows which hostile case it was.
INSTANTIATE_TEST_SUITE_P(Table, HostileTemplates, testing::ValuesIn(kHostileTemplates),
                         [](const testing::TestParamInfo<HostileTemplate> &info) {
                             return std::string(info.param.name);
                         });

// A template file is read only when it is a regular file of a sane size, never through a link.
TEST(TemplateRenderer, TemplateFilesOfOtherKindsOrSizesAreRefused)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("grande.fr3"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(5 * 1024 * 1024));
    }
    const QString link = dir.filePath(QStringLiteral("atalho.fr3"));
    // A symbolic link to the oversized file: it must be refused as a link, before its size is
    // checked.
    ASSERT_TRUE(QFile::link(big, link));
    const struct
    {
        QString path;
        QString message;
    } cases[] = {
        {big, QStringLiteral("O modelo grande.fr3 tem 5242880 bytes; um modelo tem no máximo 4194304.")},
        {link, QStringLiteral("O modelo atalho.fr3 é um atalho; use o arquivo do modelo.")},
        {dir.path(), QStringLiteral("O modelo ") + QFileInfo(dir.path()).fileName() +
                         QStringLiteral(" não é um arquivo comum.")},
    };
    // Each path must throw its own message: the size, the link, or, for the folder itself, not a
    // regular file.
    for (const auto &c : cases) {
        try {
            ReportTemplate::readFile(c.path);
            ADD_FAILURE() << "read " << c.path.toStdString();
        } catch (const TemplateError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

// A block for the continuation pages only, a summary left out by its condition, and a value too
// wide for its box printed whole in smaller letters instead of being cut.
TEST(TemplateRenderer, ConditionalBandsAndTextsThatFitTheirBox)
{
    Fixture f;
    const QString wide = QStringLiteral("COMERCIAL DE ALIMENTOS E BEBIDAS BOA COMPRA DO BRASIL LTDA ME");
    // Page 1 lacks the continuation header because of PAGE > 1. The summary's condition never
    // holds. A 300-high band per order for 12 orders needs at least two pages.
    const QByteArray xml = R"(<tivra-report version="1">
      <title height="60"><text x="0" y="0" width="1000">Primeira folha</text></title>
      <page-header height="60" visible="PAGE > 1"><text x="0" y="0" width="1000">Continuação [PAGE]</text></page-header>
      <data dataset="Pedidos"><band height="300">
        <text x="0" y="0" width="400" height="40" fit="true">[cLargo]</text>
      </band></data>
      <summary height="60" visible="PAGE = 99"><text x="0" y="0" width="1000">Nunca</text></summary>
    </tivra-report>)";
    const ReportTemplate t = ReportTemplate::parse(xml, QStringLiteral("pedidos.fr3"), {QDir::tempPath()});
    TemplateRenderer r(t, {&f.pedidos, &f.itens}, {{QStringLiteral("cLargo"), Value(wide)}});
    const PageDocument doc = *r.render(QStringLiteral("Pedidos"));
    ASSERT_GE(doc.pageCount(), 2);
    EXPECT_FALSE(doc.page(0).texts().join(u'|').contains(QStringLiteral("Continuação")));
    EXPECT_TRUE(doc.page(1).texts().contains(QStringLiteral("Continuação 2")));
    int wholeValues = 0;
    for (int i = 0; i < doc.pageCount(); ++i) {
        EXPECT_FALSE(doc.page(i).texts().contains(QStringLiteral("Nunca")));
        // fit must shrink the font below 10 points until the whole value fits the 400-wide box, by
        // height if wrapped and by width otherwise, within half a unit.
        for (const PageItem &item : doc.page(i).items()) {
            if (item.text != wide)
                continue;
            ++wholeValues;
            EXPECT_LT(item.font.points, 10);
            if (item.wrap) {
                EXPECT_LE(item.font.wrappedHeight(item.text, item.box.width()), item.box.height() + 0.5);
            } else {
                EXPECT_LE(item.font.textWidth(item.text), item.box.width() + 0.5);
            }
        }
    }
    // One fitted value per order: 12.
    EXPECT_EQ(wholeValues, 12);
}

TEST(TemplateRenderer, ABandConditionThatIsNoLogicalIsRefused)
{
    Fixture f;
    try {
        // PAGE + 1 is a number, and a visible condition must be logical.
        f.render(R"(<tivra-report version="1"><title height="10" visible="PAGE + 1"/></tivra-report>)");
        FAIL() << "rendered";
    } catch (const TemplateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O modelo pedidos.fr3 tem a condição \"PAGE + 1\", que não dá um valor lógico."));
    }
}


// The first page opens with its own blocks, the continuation pages repeat only the shared ones,
// and a footer shown on the first page alone keeps that page's rows above it.
TEST(TemplateRenderer, FirstPageAndContinuationPagesHaveTheirOwnHeadersAndFooters)
{
    Fixture f;
    // Three page headers: one for page 1 only, one shared, and one for later pages only. The
    // 1200-high footer shows on page 1 only.
    const QByteArray xml = R"(<tivra-report version="1">
      <page-header height="100" visible="PAGE = 1"><text x="0" y="0" width="1000">Canhoto</text></page-header>
      <page-header height="100"><text x="0" y="0" width="1000">Emitente folha [PAGE]/[TOTALPAGES]</text></page-header>
      <page-header height="60" visible="PAGE > 1"><text x="0" y="0" width="1000">Itens (continuação)</text></page-header>
      <data dataset="Itens"><band height="60"><text x="0" y="0" width="600">[PRODUTO]</text></band></data>
      <page-footer height="1200" visible="PAGE = 1"><text x="0" y="0" width="1000">Dados adicionais</text></page-footer>
    </tivra-report>)";
    const ReportTemplate t = ReportTemplate::parse(xml, QStringLiteral("pedidos.fr3"), {QDir::tempPath()});
    TemplateRenderer r(t, {&f.pedidos, &f.itens});
    const PageDocument doc = *r.render(QStringLiteral("Pedidos"));
    ASSERT_GE(doc.pageCount(), 2);
    // The usable height is the paper height less twice the origin's y.
    const double pageHeight = doc.paperSize().height() - 2 * doc.origin().y();
    int rows = 0;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const QStringList texts = doc.page(i).texts();
        EXPECT_EQ(texts.contains(QStringLiteral("Canhoto")), i == 0) << i;
        EXPECT_EQ(texts.contains(QStringLiteral("Itens (continuação)")), i > 0) << i;
        EXPECT_EQ(texts.contains(QStringLiteral("Dados adicionais")), i == 0) << i;
        EXPECT_TRUE(texts.contains(QStringLiteral("Emitente folha %1/%2").arg(i + 1).arg(doc.pageCount()))) << i;
        for (const PageItem &item : doc.page(i).items()) {
            // Item rows are the PRODUTO texts "Pn-i", the only texts starting with P that contain
            // a hyphen.
            if (!item.text.startsWith(u'P') || !item.text.contains(u'-'))
                continue;
            ++rows;
            // Above the first page's footer; on the others, down to the page's end.
            EXPECT_LE(item.box.top() + 60, pageHeight - (i == 0 ? 1200 : 0) + 0.5) << i << item.text.toStdString();
        }
    }
    // All 96 items are printed, none lost at page breaks.
    EXPECT_EQ(rows, 96);
}

// Rows side by side: five a line, each line as tall as its tallest row, the band after them below
// the last line.
TEST(TemplateRenderer, ColumnsPlaceRowsSideBySide)
{
    Fixture f;
    // With no title or header, rows start at the origin. Row n goes to column (n - 1) % 5 and line
    // (n - 1) / 5. For example, n = 7 lands at x 380 and y 90.
    const QByteArray xml = R"(<tivra-report version="1">
      <data dataset="Pedidos" columns="5" column-width="380">
        <band height="90"><text x="0" y="0" width="360">Nº [NUMERO]</text></band>
        <footer height="50"><text x="0" y="0" width="1000">Depois</text></footer>
      </data>
    </tivra-report>)";
    const ReportTemplate t = ReportTemplate::parse(xml, QStringLiteral("pedidos.fr3"), {QDir::tempPath()});
    TemplateRenderer r(t, {&f.pedidos, &f.itens});
    const PageDocument doc = *r.render(QStringLiteral("Pedidos"));
    ASSERT_EQ(doc.pageCount(), 1);
    QHash<QString, QPointF> at;
    for (const PageItem &item : doc.page(0).items())
        if (item.kind == PageItem::Kind::Text)
            at.insert(item.text, item.box.topLeft());
    for (int n = 1; n <= 12; ++n) {
        const QString key = QStringLiteral("Nº %1").arg(n);
        ASSERT_TRUE(at.contains(key)) << n;
        EXPECT_DOUBLE_EQ(at[key].x(), ((n - 1) % 5) * 380.0) << n;
        EXPECT_DOUBLE_EQ(at[key].y(), ((n - 1) / 5) * 90.0) << n;
    }
    // 12 rows fill three lines of 90, so the footer starts at 270.
    EXPECT_DOUBLE_EQ(at[QStringLiteral("Depois")].y(), 270);
}

// A box keeps the lines its height holds; the rest goes on after the data, every word printed
// once, each line within the box's width. An object marked shift follows a text that grew.
TEST(TemplateRenderer, TextOverflowsItsBoxOntoALaterBand)
{
    Fixture f;
    QStringList words;
    for (int i = 1; i <= 120; ++i)
        words << QStringLiteral("PALAVRA%1").arg(i);
    const QString note = words.join(u' ');
    // The band wraps cNota 1800 wide and stretches, and the "Abaixo" text is shift, so it moves
    // below the grown text. The page-1 footer holds what fits in 900 x 100 and puts the rest in
    // cResto. The summary, shown only when cResto is not empty and on a new page, prints each line
    // as its own item because of lines="true".
    const QByteArray xml = R"xml(<tivra-report version="1">
      <data dataset="Pedidos"><band height="60" stretch="true">
        <text x="0" y="0" width="1800" height="30" wrap="true">[cNota]</text>
        <text x="0" y="40" width="300" height="20" shift="true">Abaixo [NUMERO]</text>
      </band></data>
      <summary height="10" stretch="true" visible="!EMPTY(cResto)" new-page="true">
        <text x="0" y="0" width="1800" height="10" lines="true">[cResto]</text>
      </summary>
      <page-footer height="200" visible="PAGE = 1">
        <text x="0" y="0" width="900" height="100" overflow="cResto">[cNota]</text>
      </page-footer>
    </tivra-report>)xml";
    const ReportTemplate t = ReportTemplate::parse(xml, QStringLiteral("pedidos.fr3"), {QDir::tempPath()});
    TemplateRenderer r(t, {&f.pedidos, &f.itens}, {{QStringLiteral("cNota"), Value(note)}});
    const PageDocument doc = *r.render(QStringLiteral("Pedidos"));
    QStringList printed;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const PageItem *wrapped = nullptr;
        for (const PageItem &item : doc.page(i).items()) {
            if (item.kind != PageItem::Kind::Text)
                continue;
            // Items come in page order, so a band's wrapped note is seen before its shifted
            // "Abaixo" text.
            if (item.wrap && item.text == note)
                wrapped = &item;
            if (item.text.startsWith(QStringLiteral("Abaixo"))) {
                ASSERT_NE(wrapped, nullptr);
                // The shifted text starts no higher than the wrapped note's top plus the note's
                // full wrapped height at 1800.
                EXPECT_GE(item.box.top() + 0.5, wrapped->box.top() + item.font.wrappedHeight(note, 1800)) << i;
            }
            // Unwrapped PALAVRA items are the footer box's lines and the summary's lines. Each
            // must fit its box's width.
            if (!item.wrap && item.text.startsWith(QStringLiteral("PALAVRA"))) {
                printed << item.text;
                EXPECT_LE(item.font.textWidth(item.text), item.box.width() + 0.5) << item.text.toStdString();
            }
        }
    }
    // In reading order: the box on its page, the rest on a page of its own after it.
    EXPECT_EQ(printed.join(u' '), note);
    // The rest opens the last page, which the summary's new-page starts.
    EXPECT_TRUE(doc.page(doc.pageCount() - 1).texts().first().startsWith(QStringLiteral("PALAVRA")));
    const PageFont font{QStringLiteral("Arial"), 10};
    // 100 / lineHeight is how many lines the footer box holds at Arial 10, so more printed lines
    // than that means some went on into the summary.
    EXPECT_GT(printed.size(), int(100 / font.lineHeight())); // some lines went on after the data
}

} // namespace
