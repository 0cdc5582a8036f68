/*
 * Tests the DANFE from a read NF-e report through its page document, the shipped and central
 * templates, the PDF it prints and the template designer. Page tests build pages with
 * danfeDocument and inspect the positioned items. Print tests run hbNfeDANFEFastBQS, which reads
 * ArquivoXML and writes ArquivoPDF, then read the PDF back page by page. Installation tests run in
 * a temporary installation whose Custom folder can hold a central's template. longestNfe fills
 * every printed field to its longest legal length, and kPrinted runs one printing test over the
 * fixtures and a 990-item note.
 */
#include "finance/danfe_template.h"
#include "base/application.h"
#include "base/services.h"
#include "finance/danfe_print.h"
#include "finance/decimal_text.h"
#include "finance/nfe_report.h"
#include "finance/text_masks.h"
#include "nfe_builder.h"
#include "pages/page_painter.h"
#include "reports/template_designer.h"
#include "ui/controls/t_scintilla.h"
#include "dialog_script.h"
#include "page_tools.h"
#include "temp_install.h"
#include "typed_keys.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <set>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

// Joins one page's texts with newlines so a page can be searched as one string.
QString allText(const Page &page)
{
    return page.texts().join(QLatin1Char('\n'));
}

TEST(Danfe, ManyItemsFlowOverPagesNumberedXOfY)
{
    const NfeReadResult read = readNfeReport(test::manyItemNfe(150));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const PageDocument doc = danfeDocument(read.report);
    const int pages = doc.pageCount();
    // With 150 items the document must run to at least three pages.
    ASSERT_GE(pages, 3);
    int printed = 0;
    for (int i = 0; i < pages; ++i) {
        const QString text = allText(doc.page(i));
        EXPECT_TRUE(text.contains(QStringLiteral("FOLHA %1/%2").arg(i + 1).arg(pages))) << i;
        // Every page carries the access key grouped by fours.
        EXPECT_TRUE(text.contains(QStringLiteral("3526 0612 3456 7800 0195 5500 1000 0012 3411 0203 0403"))) << i;
        printed += int(text.count(QStringLiteral("PRODUTO DE TESTE NUMERO")));
    }
    EXPECT_EQ(printed, 150); // every item once, none lost at a page break
    EXPECT_TRUE(allText(doc.page(pages - 1)).contains(QStringLiteral("PRODUTO DE TESTE NUMERO 150")));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("danfe.pdf"));
    QString error;
    // The PDF is checked against the page count; pdfPageText numbers pages from 1.
    ASSERT_TRUE(writePdf(doc, pdf, &error)) << error.toStdString();
    EXPECT_EQ(test::pdfPageCount(pdf), pages);
    EXPECT_TRUE(test::pdfPageText(pdf, 2).contains(QStringLiteral("FOLHA 2/%1").arg(pages)));
}

class DanfeBarcode : public ::testing::TestWithParam<const char *>
{
};

// The key's barcode reads back as the 44 characters, letters of the new CNPJ included.
TEST_P(DanfeBarcode, DecodesToTheAccessKey)
{
    // Each parameter is a 44-character key; the second holds letters.
    const QString key = QString::fromLatin1(GetParam());
    const NfeReadResult read = readNfeReport(test::manyItemNfe(3, key));
    ASSERT_TRUE(read.ok);
    const PageDocument doc = danfeDocument(read.report);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("page.png"));
    // Only the first page is rendered, at 300 dpi, for the reader.
    ASSERT_TRUE(pageImage(doc, 0, 300).save(png));
    EXPECT_TRUE(test::decodeBarcodes(png).contains(QStringLiteral("CODE-128:") + key)) << test::decodeBarcodes(png).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, DanfeBarcode,
                         ::testing::Values("35260612345678000195550010000012341102030403",
                                           "41260712ABC34500DE35550020000987651556677887"));

// A key that does not check is told, never printed silently without its barcode; a file too
// large or of another kind is refused before it is read.
TEST(Danfe, RefusedFilesAreToldAndNothingIsWritten)
{
    QTemporaryDir dir;
    const QString badKey = dir.filePath(QStringLiteral("chave.xml"));
    {
        QFile file(badKey);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A one-item NF-e whose key ends in 4 where its check digit, as the message says, is 3.
        file.write(test::manyItemNfe(1, QStringLiteral("35260612345678000195550010000012341102030404")));
    }
    const QString big = dir.filePath(QStringLiteral("grande.xml"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 21 * 1024 * 1024 = 22020096 bytes, past the 20971520 bytes the message names as the
        // limit, so the file is refused by its size alone.
        ASSERT_TRUE(file.resize(21 * 1024 * 1024));
    }
    const struct
    {
        QString xml;
        QString message;
    } cases[] = {
        {badKey, QStringLiteral("A chave de acesso 35260612345678000195550010000012341102030404 da NF-e não confere: o "
                                "dígito verificador calculado é 3.")},
        {big, QStringLiteral("O XML da NF-e ") + big + QStringLiteral(" tem 22020096 bytes; um XML de NF-e tem no máximo 20971520.")},
        {dir.path(), QStringLiteral("O XML da NF-e ") + dir.path() + QStringLiteral(" não é um arquivo comum.")},
    };
    for (const auto &c : cases) {
        // Each case gets its own printer object.
        hbNfeDANFEFastBQS danfe;
        danfe.ArquivoXML = c.xml;
        danfe.ArquivoPDF = dir.filePath(QStringLiteral("danfe.pdf"));
        const DanfeResult result = danfe.Executa();
        EXPECT_FALSE(result.OK);
        EXPECT_EQ(result.MsgErro, c.message);
        // A refused file must leave no PDF behind.
        EXPECT_FALSE(QFile::exists(danfe.ArquivoPDF));
    }
}

// Descriptions run to 120 characters and the additional product text to 500: both are printed
// whole, wrapped inside their column, and the next product starts below them.
TEST(Danfe, LongDescriptionsWrapInsteadOfBeingCut)
{
    const QString description = QStringLiteral("ARROZ PARBOILIZADO TIPO 1 LONGO FINO PACOTE PLASTICO 5 KG MARCA "
                                               "BOA COMPRA SAFRA NOVA GRAOS SELECIONADOS CAIXA 6 UNIDADES");
    const QString extra = QString(QStringLiteral("LOTE 123 VALIDADE 12/2027 FABRICADO EM 06/2026 ")).repeated(6).trimmed();
    QByteArray xml = test::manyItemNfe(3);
    // Item 2 gets the long description, and the additional text goes after its taxes, before item
    // 3.
    xml.replace("<xProd>PRODUTO DE TESTE NUMERO 2</xProd>", QByteArray("<xProd>" + description.toLatin1() + "</xProd>"));
    xml.replace("</imposto></det><det nItem=\"3\">",
                QByteArray("</imposto><infAdProd>" + extra.toLatin1() + "</infAdProd></det><det nItem=\"3\">"));
    const NfeReadResult read = readNfeReport(xml);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const PageDocument doc = danfeDocument(read.report);
    const Page &page = doc.page(0);
    const PageItem *next = nullptr;
    QList<const PageItem *> long_;
    for (const PageItem &item : page.items()) {
        if (item.kind != PageItem::Kind::Text)
            continue;
        // Only whole-text items count, so each long text must be one item.
        if (item.text == description || item.text == extra)
            long_ << &item;
        if (item.text == QStringLiteral("PRODUTO DE TESTE NUMERO 3"))
            next = &item;
    }
    ASSERT_EQ(long_.size(), 2);
    ASSERT_NE(next, nullptr);
    for (const PageItem *item : long_) {
        const double width = item->box.width();
        ASSERT_GT(width, 0);
        // Either the item wraps or its single line already fits the width.
        EXPECT_TRUE(item->wrap || item->font.textWidth(item->text) <= width) << item->text.toStdString();
        const double bottom = item->box.top() + item->font.wrappedHeight(item->text, width);
        // The wrapped bottom must not pass item 3's top.
        EXPECT_LE(bottom, next->box.top()) << item->text.toStdString();
    }
}

// Complementary data in capitals, as issuers write it: every word is printed, in lines that fit
// the box (and its continuation), none cut at the box's edge.
TEST(Danfe, ComplementaryTextLinesFitTheirBox)
{
    QStringList words;
    for (int i = 1; i <= 60; ++i)
        words << QStringLiteral("DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL PEDIDO %1").arg(i).split(u' ');
    const QString info = words.join(u' ');
    QByteArray xml = test::manyItemNfe(3);
    xml.replace("<infCpl>ENTREGA PROGRAMADA</infCpl>", QByteArray("<infCpl>" + info.toLatin1() + "</infCpl>"));
    const NfeReadResult read = readNfeReport(xml);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const PageDocument doc = danfeDocument(read.report);
    QStringList printed;
    for (int i = 0; i < doc.pageCount(); ++i) {
        for (const PageItem &item : doc.page(i).items()) {
            // The info's lines are the long pieces of it; nothing else on the DANFE is.
            if (item.kind != PageItem::Kind::Text || item.text.size() < 20 || !info.contains(item.text))
                continue;
            printed << item.text;
            // No line may pass its box's width.
            EXPECT_LE(item.font.textWidth(item.text), item.box.width()) << item.text.toStdString();
        }
    }
    // The lines joined with blanks give the text back, so breaks fall only at blanks and nothing
    // is lost.
    EXPECT_EQ(printed.join(u' '), info);
}

TEST(Danfe, ShowsTheFixtureBlocks)
{
    QFile f(QStringLiteral(TIVRA_FIXTURES "/nfe/nfe_proc.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const NfeReadResult read = readNfeReport(f.readAll());
    ASSERT_TRUE(read.ok);
    const QString text = allText(danfeDocument(read.report).page(0));
    // Formatted values expected from the fixture's blocks.
    for (const char *expected : {"FOLHA 1/1", "135260000123456 15/06/2026 09:31:12", "Valor R$ 431,91", "1.295,75",
                                 "12.345.678/0001-95", "98.765.432/0001-98", "TRANSPORTES RAPIDOS", "53,250",
                                 "ENTREGAR NO PERIODO DA MANHA", "120,5000", "LOTE A LOTE B", "0,61"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

// A fiscal note of the 2,000 characters the layout allows.
QString fiscoNote()
{
    QString out;
    // Numbered phrases are appended until the text has at least 2,000 characters, then it is cut
    // at 2,000. Trimming may drop a trailing blank and leave 1,999.
    for (int i = 1; out.size() < 2000; ++i)
        out += QStringLiteral("OBSERVACAO DO FISCO NUMERO %1 ").arg(i);
    out.truncate(2000);
    return out.trimmed();
}

// A text of exactly `length` characters from the words of `seed`, never ending in a blank.
QString legal(const QString &seed, int length)
{
    // Enough copies of seed plus a blank are cut to length. For "ANTT" and 20: 20 / 5 + 1 = 5
    // copies give 25 characters, and the first 20 end in a blank, which the next step makes X:
    // "ANTT ANTT ANTT ANTTX".
    QString out = QString(seed + u' ').repeated(length / (seed.size() + 1) + 1).left(length);
    // A trailing blank could be lost by trimming, so the last character becomes X.
    if (out.endsWith(u' '))
        out[length - 1] = u'X';
    return out;
}

// Every field the DANFE prints, at the longest length the NF-e layout allows it.
struct Longest
{
    const char *element; // the element whose text the value replaces
    // The text written into the element, at its longest length.
    QString value;
};

const QList<Longest> &longest()
{
    // Built once, on first call. Each entry names a parent and one of its empty elements in the
    // longestNfe text, and the first entry is the issuer's name, which the designer test relies
    // on.
    static const QList<Longest> values{
        {"emit>xNome", legal(QStringLiteral("EMITENTE COMERCIAL ATACADISTA"), 60)},
        {"enderEmit>xLgr", legal(QStringLiteral("AVENIDA DOS EMITENTES"), 60)},
        {"enderEmit>nro", legal(QStringLiteral("NUMERO EMITENTE"), 60)},
        {"enderEmit>xCpl", legal(QStringLiteral("COMPLEMENTO EMITENTE"), 60)},
        {"enderEmit>xBairro", legal(QStringLiteral("BAIRRO EMITENTE"), 60)},
        {"enderEmit>xMun", legal(QStringLiteral("MUNICIPIO EMITENTE"), 60)},
        {"emit>IM", QStringLiteral("123456789012345")},
        {"ide>natOp", legal(QStringLiteral("NATUREZA DA OPERACAO"), 60)},
        {"dest>xNome", legal(QStringLiteral("DESTINATARIO SUPERMERCADOS"), 60)},
        {"enderDest>xLgr", legal(QStringLiteral("RUA DO DESTINATARIO"), 60)},
        {"enderDest>nro", legal(QStringLiteral("NUMERO DESTINO"), 60)},
        {"enderDest>xCpl", legal(QStringLiteral("COMPLEMENTO DESTINO"), 60)},
        {"enderDest>xBairro", legal(QStringLiteral("BAIRRO DESTINO"), 60)},
        {"enderDest>xMun", legal(QStringLiteral("MUNICIPIO DESTINO"), 60)},
        {"transporta>xNome", legal(QStringLiteral("TRANSPORTADORA RODOVIARIA"), 60)},
        {"transporta>xEnder", legal(QStringLiteral("ENDERECO TRANSPORTADORA"), 60)},
        {"transporta>xMun", legal(QStringLiteral("CIDADE TRANSPORTADORA"), 60)},
        {"vol>esp", legal(QStringLiteral("ESPECIE"), 60)},
        {"vol>marca", legal(QStringLiteral("MARCA"), 60)},
        {"vol>nVol", legal(QStringLiteral("NUMERACAO"), 60)},
        {"veicTransp>RNTC", legal(QStringLiteral("ANTT"), 20)},
        {"prod>cProd", QStringLiteral("7891234567895")},
        {"prod>xProd", legal(QStringLiteral("DESCRICAO DO PRODUTO"), 120)},
        {"prod>uCom", QStringLiteral("CAIXAS")},
        {"dup>nDup", legal(QStringLiteral("DUPLICATA"), 60)},
        {"med>nLote", legal(QStringLiteral("LOTE"), 20)},
    };
    return values;
}

QByteArray longestNfe(int tpAmb)
{
    // Empty elements such as <xNome/> mark the places longest() fills; tpAmb goes in %1 and the
    // fiscal note in %2. Numbers, codes and quantities are written at their longest widths
    // directly.
    QString xml = QStringLiteral(
        "<nfeProc><NFe><infNFe Id=\"NFe35260612345678000195550010000012341102030403\" versao=\"4.00\"><ide>"
        "<natOp/><serie>999</serie><nNF>999999999</nNF><dhEmi>2026-06-15T09:30:00-03:00</dhEmi><tpNF>1</tpNF>"
        "<tpAmb>%1</tpAmb></ide><emit><CNPJ>12345678000195</CNPJ><xNome/><enderEmit><xLgr/><nro/><xCpl/><xBairro/>"
        "<xMun/><UF>SP</UF><CEP>01001000</CEP><fone>11999999999999</fone></enderEmit><IE>12345678901234</IE>"
        "<IEST>12345678901234</IEST><IM/></emit><dest><CNPJ>98765432000198</CNPJ><xNome/><enderDest><xLgr/><nro/>"
        "<xCpl/><xBairro/><xMun/><UF>SP</UF><CEP>01001000</CEP><fone>11999999999999</fone></enderDest>"
        "<IE>12345678901234</IE></dest><det nItem=\"1\"><prod><cProd/><xProd/><NCM>10063021</NCM><CFOP>5102</CFOP>"
        "<uCom/><qCom>99999999999.9999</qCom><vUnCom>99999999999.9999999999</vUnCom>"
        "<vProd>9999999999999.99</vProd><med><nLote/><qLote>99999999.999</qLote><dFab>2026-01-01</dFab>"
        "<dVal>2027-01-01</dVal><vPMC>9999999999999.99</vPMC></med></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST>"
        "<vBC>9999999999999.99</vBC><pICMS>100.0000</pICMS><vICMS>9999999999999.99</vICMS></ICMS00></ICMS>"
        "</imposto></det><total><ICMSTot><vBC>9999999999999.99</vBC><vICMS>9999999999999.99</vICMS>"
        "<vProd>9999999999999.99</vProd><vNF>9999999999999.99</vNF></ICMSTot></total><transp><modFrete>0</modFrete>"
        "<transporta><CNPJ>11222333000181</CNPJ><xNome/><IE>12345678901234</IE><xEnder/><xMun/><UF>SP</UF>"
        "</transporta><veicTransp><placa>ABC1D23</placa><UF>SP</UF><RNTC/></veicTransp><vol>"
        "<qVol>999999999999999</qVol><esp/><marca/><nVol/><pesoL>999999999999.999</pesoL>"
        "<pesoB>999999999999.999</pesoB></vol></transp><cobr><dup><nDup/><dVenc>2026-07-15</dVenc>"
        "<vDup>9999999999999.99</vDup></dup></cobr><infAdic><infAdFisco>%2</infAdFisco></infAdic></infNFe></NFe>"
        "</nfeProc>").arg(tpAmb).arg(fiscoNote());
    for (const Longest &l : longest()) {
        const QString element = QString::fromLatin1(l.element);
        // "enderEmit>xLgr" splits into the parent enderEmit and the name xLgr.
        const QString parent = element.section(u'>', 0, 0), name = element.section(u'>', 1);
        const qsizetype at = xml.indexOf(u'<' + parent + u'>');
        // The search starts at the parent's opening tag, so dest>xNome fills the recipient's name
        // and not the issuer's.
        const qsizetype empty = xml.indexOf(u'<' + name + QStringLiteral("/>"), at);
        // An entry that finds no place fails the test and leaves the XML unchanged.
        if (at < 0 || empty < 0)
            ADD_FAILURE() << l.element;
        else
            xml.replace(empty, name.size() + 3, u'<' + name + u'>' + l.value + QStringLiteral("</") + name + u'>');
    }
    return xml.toUtf8();
}

// None of the page's texts passes its box: a one-line text fits its width, a wrapped one its
// height.
void expectNothingClipped(const Page &page, int pageIndex)
{
    for (const PageItem &item : page.items()) {
        // Only text items with a width are checked.
        if (item.kind != PageItem::Kind::Text || item.box.width() <= 0)
            continue;
        if (!item.wrap) {
            // Half a unit of tolerance absorbs rounding in the measured width.
            EXPECT_LE(item.font.textWidth(item.text), item.box.width() + 0.5) << pageIndex << ": " << item.text.toStdString();
        } else if (item.box.height() > 0) {
            EXPECT_LE(item.font.wrappedHeight(item.text, item.box.width()), item.box.height() + 0.5)
                << pageIndex << ": " << item.text.toStdString();
        }
    }
}

TEST(Danfe, ValuesOfTheLongestLegalLengthAreNeverClipped)
{
    // tpAmb 1, so no test-environment mark is printed.
    const NfeReadResult read = readNfeReport(longestNfe(1));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const PageDocument doc = danfeDocument(read.report);
    QString all;
    for (int i = 0; i < doc.pageCount(); ++i) {
        // Every page is checked for clipping, and its text is gathered for the value search.
        expectNothingClipped(doc.page(i), i);
        all += allText(doc.page(i)) + u'\n';
    }
    // Each longest value must appear whole in the document's text.
    for (const Longest &l : longest())
        EXPECT_TRUE(all.contains(l.value)) << l.element;
    // The fiscal note is printed whole, in its box and its continuation.
    QStringList fisco;
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const PageItem &item : doc.page(i).items())
            if (item.kind == PageItem::Kind::Text && item.text.size() >= 6 && fiscoNote().contains(item.text))
                fisco << item.text;
    EXPECT_EQ(fisco.join(u' ').toStdString(), fiscoNote().toStdString());
    // The 13-digit product code reads back whole from the PDF.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("danfe.pdf"));
    QString error;
    ASSERT_TRUE(writePdf(doc, pdf, &error)) << error.toStdString();
    // Page 1 of the PDF must hold the 13-digit code whole.
    EXPECT_TRUE(test::pdfPageText(pdf, 1).contains(QStringLiteral("7891234567895")));
}

// Complementary data of the 5,000 characters the layout allows prints whole, in lines that fit;
// the first of the issuer's observations (obsCont) prints with its field's name on its own strip.
TEST(Danfe, LegalComplementaryDataAndTheFirstObservationArePrinted)
{
    QString info;
    // Numbered phrases until at least 5,000 characters, cut to 5,000, with a final blank made X so
    // the length stays exactly 5,000.
    for (int i = 1; info.size() < 5000; ++i)
        info += QStringLiteral("INFORMACAO COMPLEMENTAR DA NOTA %1 ").arg(i);
    info = info.left(5000);
    if (info.endsWith(u' '))
        info[4999] = u'X';
    ASSERT_EQ(info.size(), 5000);
    QByteArray xml = test::manyItemNfe(3);
    // Two obsCont entries follow the info; only the first may be printed.
    xml.replace("<infCpl>ENTREGA PROGRAMADA</infCpl>",
                QByteArray("<infCpl>" + info.toLatin1() + "</infCpl><obsCont xCampo=\"PEDIDO\"><xTexto>PEDIDO DE COMPRA 4711"
                "</xTexto></obsCont><obsCont xCampo=\"OUTRO\"><xTexto>SEGUNDA OBSERVACAO</xTexto></obsCont>"));
    const NfeReadResult read = readNfeReport(xml);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const PageDocument doc = danfeDocument(read.report);
    QStringList printed;
    QString all;
    for (int i = 0; i < doc.pageCount(); ++i) {
        expectNothingClipped(doc.page(i), i);
        all += allText(doc.page(i)) + u'\n';
        for (const PageItem &item : doc.page(i).items())
            if (item.kind == PageItem::Kind::Text && item.text.size() >= 20 && info.contains(item.text))
                printed << item.text;
    }
    EXPECT_EQ(printed.join(u' ').toStdString(), info.toStdString());
    // The first observation prints under its heading as its xCampo name, a colon and its text.
    EXPECT_TRUE(allText(doc.page(0)).contains(QStringLiteral("OBSERVAÇÃO DO CONTRIBUINTE")));
    EXPECT_TRUE(allText(doc.page(0)).contains(QStringLiteral("PEDIDO: PEDIDO DE COMPRA 4711")));
    // The second observation appears on no page.
    EXPECT_FALSE(all.contains(QStringLiteral("SEGUNDA OBSERVACAO")));
}

// The designer's preview keeps the size of a page at 72 dpi but draws at a resolution where every
// one-line text of the DANFE, the issuer's longest name fitted to its box first, stays inside it.
TEST(Danfe, DesignerPreviewDrawsEveryFittedTextInsideItsBox)
{
    const NfeReadResult read = readNfeReport(longestNfe(1));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const PageDocument doc = danfeDocument(read.report);
    // Text is measured at the designer's drawing resolution, set on a 1x1 image as dots per metre
    // (dpi / 0.0254).
    const int dpi = TTemplateDesigner::kDrawDpi;
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    bool issuer = false;
    for (const PageItem &item : doc.page(0).items()) {
        // Only one-line texts with a width and some text are checked.
        if (item.kind != PageItem::Kind::Text || item.wrap || item.box.width() <= 0 || item.text.isEmpty())
            continue;
        // The issuer's name, whole or as its leading part, must be among the checked texts.
        issuer = issuer || longest().first().value.startsWith(item.text);
        // Pixels at dpi divided by dpi give inches, and times 254 they give tenths of a
        // millimetre, the boxes' unit; at 254 dpi one pixel is one unit.
        const double drawn = QFontMetricsF(item.font.qfont(), &device).horizontalAdvance(item.text) * 254.0 / dpi;
        EXPECT_LE(drawn, item.box.width() + 0.5) << item.text.toStdString();
    }
    EXPECT_TRUE(issuer);

    QTemporaryDir dir;
    const QString file = dir.filePath(kDanfeTemplate);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The shipped template is written to a temporary file for the designer to open.
    out.write(shippedDanfeTemplate());
    out.close();
    // The layout callback ignores the template text and the error slot and returns the document
    // already built.
    TTemplateDesigner designer([&doc](const QByteArray &, QString *) { return std::optional<PageDocument>(doc); }, file);
    const auto *page = designer.findChild<QLabel *>(QStringLiteral("pagina1"));
    ASSERT_NE(page, nullptr);
    // The preview pixmap must have the size of page 0 rendered at 72 dpi.
    EXPECT_EQ(page->pixmap().size(), pageImage(doc, 0, 72).size());
}

TEST(Danfe, TestEnvironmentPrintsWithoutFiscalValueOnEveryPage)
{
    for (const int tpAmb : {1, 2}) {
        // The tpAmb element is inserted right after tpNF.
        const NfeReadResult read = readNfeReport(QString::fromUtf8(test::manyItemNfe(150))
                                                     .replace(QStringLiteral("<tpNF>1</tpNF>"),
                                                              QStringLiteral("<tpNF>1</tpNF><tpAmb>%1</tpAmb>").arg(tpAmb))
                                                     .toUtf8());
        ASSERT_TRUE(read.ok) << read.error.toStdString();
        const PageDocument doc = danfeDocument(read.report);
        ASSERT_GE(doc.pageCount(), 2);
        for (int i = 0; i < doc.pageCount(); ++i)
            EXPECT_EQ(allText(doc.page(i)).contains(QStringLiteral("SEM VALOR FISCAL")), tpAmb == 2) << tpAmb << ' ' << i;
    }
}


// ---- The DANFE as printed: the shipped template, read back from the PDF ----

QByteArray nfeFixture(const QString &name)
{
    QFile f(QStringLiteral(TIVRA_FIXTURES "/nfe/") + name + QStringLiteral(".xml"));
    // An empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct PrintedNfe
{
    // The instance's name, used by the name generator below.
    const char *name;
    QByteArray xml;
};

// With protocol, bare with the alphanumeric CNPJ, the older layout with dEmi, and the most items
// an NF-e may hold under an alphanumeric key.
const PrintedNfe kPrinted[] = {
    {"WithProtocol", nfeFixture(QStringLiteral("nfe_proc"))},
    {"BareAlphanumericCnpj", nfeFixture(QStringLiteral("nfe_bare"))},
    {"OldLayoutDEmi", nfeFixture(QStringLiteral("nfe_old"))},
    {"NineHundredNinetyItems", test::manyItemNfe(990, QStringLiteral("41260712ABC34500DE35550020000987651556677887"))},
};

class DanfePrinted : public ::testing::TestWithParam<PrintedNfe>
{
};

// Every value the DANFE shows, as it shows it.
QStringList expectedValues(const NfeReport &r)
{
    // Reads one report variable by category and name.
    const auto v = [&](const char *category, const char *name) {
        return r.var(QString::fromLatin1(category), QString::fromLatin1(name));
    };
    const auto money = [&](const char *name) {
        // A missing total is shown as 0 with two decimals.
        const QString t = v("Total", name);
        return decimalText(t.isEmpty() ? QStringLiteral("0") : t, 2);
    };
    QStringList out{v("Emit", "Emit_XNOME"),
                    v("Dest", "Dest_XNOME"),
                    QStringLiteral("Nº ") + v("IDE", "IDE_NNF"),
                    QStringLiteral("SÉRIE ") + v("IDE", "IDE_SERIE"),
                    v("IDE", "IDE_NATOP"),
                    v("IDE", "IDE_DEMI"),
                    v("IDE", "IDE_DSAIENT"),
                    v("IDE", "ChaveMask"),
                    MASKCNPJCPF(v("Emit", "Emit_CNPJ")),
                    MASKCNPJCPF(v("Dest", "Dest_CNPJ").isEmpty() ? v("Dest", "Dest_CPF") : v("Dest", "Dest_CNPJ")),
                    v("Emit", "Emit_IE"),
                    v("enderEmit", "enderEmit_XMUN"),
                    v("enderDest", "enderDest_XLGR"),
                    v("enderDest", "enderDest_XMUN"),
                    v("Transp", "Transp_XNOME"),
                    money("Total_VNF"),
                    money("Total_VPROD"),
                    QString(v("infProt", "infProt_NPROT") + u' ' + v("infProt", "infProt_DHRECBTO")).trimmed()};
    // Each installment shows as three texts: number, due date and value.
    for (int i = 0; i < r.faturas.rowCount(); ++i)
        out << QStringLiteral("Nº ") + r.faturas.text(i, QStringLiteral("nDup"))
            << QStringLiteral("Venc. ") + r.faturas.text(i, QStringLiteral("dVenc"))
            << QStringLiteral("Valor R$ ") + decimalText(r.faturas.text(i, QStringLiteral("VDup")), 2);
    for (int i = 0; i < r.med.rowCount(); ++i)
        out << QStringLiteral("LOTE: ") + r.med.text(i, QStringLiteral("nLote"))
            << QStringLiteral("QTD.: ") + decimalText(r.med.text(i, QStringLiteral("qLote")), 3)
            << QStringLiteral("VAL.: ") + r.med.text(i, QStringLiteral("dVal"))
            << QStringLiteral("PMC: R$ ") + decimalText(r.med.text(i, QStringLiteral("VPmc")), 2);
    // Product fields are listed only for notes of up to ten items; larger notes are checked by
    // item count in the test.
    if (r.produto.rowCount() <= 10)
        for (int i = 0; i < r.produto.rowCount(); ++i)
            for (const auto &[field, decimals] : {std::pair{"cProd", -1}, {"xProd", -1}, {"NCM", -1}, {"CFOP", -1},
                                                  {"qCom", 4}, {"vunCom", 4}, {"vProd", 2}, {"vICMS", 2}}) {
                const QString t = r.produto.text(i, QString::fromLatin1(field));
                // Fields with decimals -1 are taken as read, and the others are formatted with
                // that many decimals.
                out << (decimals < 0 ? t : decimalText(t, decimals));
            }
    // Empty values are dropped, since every text contains the empty string and such a check would
    // prove nothing.
    out.removeAll(QString());
    return out;
}

TEST_P(DanfePrinted, EveryValueWhereTheTemplatePlacesItAndTheKeyOnEveryPage)
{
    const NfeReadResult read = readNfeReport(GetParam().xml);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    QTemporaryDir dir;
    const QString xml = dir.filePath(QStringLiteral("nfe.xml"));
    {
        QFile f(xml);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GetParam().xml);
    }
    hbNfeDANFEFastBQS danfe;
    danfe.ArquivoXML = xml;
    danfe.ArquivoPDF = dir.filePath(QStringLiteral("danfe.pdf"));
    const DanfeResult result = danfe.Executa();
    ASSERT_TRUE(result.OK) << result.MsgErro.toStdString();

    const int pages = test::pdfPageCount(danfe.ArquivoPDF);
    ASSERT_GE(pages, 1);
    QString all;
    for (int i = 1; i <= pages; ++i) {
        // Page text is read with pages numbered from 1.
        const QString text = test::pdfPageText(danfe.ArquivoPDF, i);
        EXPECT_TRUE(text.contains(QStringLiteral("FOLHA %1/%2").arg(i).arg(pages))) << i;
        EXPECT_TRUE(text.contains(read.report.var(QStringLiteral("IDE"), QStringLiteral("ChaveMask")))) << i;
        // No printed note may carry the test-environment mark.
        EXPECT_FALSE(text.contains(QStringLiteral("SEM VALOR FISCAL"))) << i;
        all += text;
    }
    for (const QString &value : expectedValues(read.report))
        EXPECT_TRUE(all.contains(value)) << value.toStdString();
    // Every product once, none lost at a page break.
    std::set<int> numbers;
    int products = 0;
    static const QRegularExpression numbered(QStringLiteral("PRODUTO DE TESTE NUMERO (\\d+)"));
    // products counts every match, while numbers keeps only distinct ones, so a product printed
    // twice shows as a difference.
    for (auto it = numbered.globalMatch(all); it.hasNext(); ++products)
        numbers.insert(it.next().captured(1).toInt());
    // Only notes of more than ten items are checked here: each item once, all distinct, over at
    // least ten pages.
    if (read.report.produto.rowCount() > 10) {
        EXPECT_EQ(products, read.report.produto.rowCount());
        EXPECT_EQ(int(numbers.size()), read.report.produto.rowCount());
        EXPECT_GE(pages, 10);
    }
    // The key's barcode, read by a scanner from every page at 300 dpi.
    const QString prefix = dir.filePath(QStringLiteral("folha"));
    // pdftoppm writes one PNG per page, named from the folha prefix, at 300 dpi.
    test::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"),
                                               danfe.ArquivoPDF, prefix});
    const QStringList images = QDir(dir.path()).entryList({QStringLiteral("folha*.png")}, QDir::Files, QDir::Name);
    // One image per page, taken in name order.
    ASSERT_EQ(images.size(), pages);
    for (const QString &image : images)
        EXPECT_EQ(test::decodeBarcodes(dir.filePath(image)), QStringLiteral("CODE-128:") + read.report.key()) << image.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, DanfePrinted, ::testing::ValuesIn(kPrinted),
                         [](const ::testing::TestParamInfo<PrintedNfe> &info) { return std::string(info.param.name); });

// An installation's DANFE and what a central does with it.
class DanfeInstallation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Custom is where a central's template goes; the NF-e is written to the output folder.
        QDir(install.path()).mkpath(QStringLiteral("Custom"));
        QFile f(xml());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(test::manyItemNfe(3));
    }
    // The Ctrl hook a test sets must not reach the next one.
    void TearDown() override { services().keyboardModifiers = nullptr; }

    QString xml() const { return out.filePath(QStringLiteral("nfe.xml")); }
    QString pdf() const { return out.filePath(QStringLiteral("danfe.pdf")); }
    // Removes the last PDF first, so a check for the file sees only this print's result.
    DanfeResult print()
    {
        QFile::remove(pdf());
        hbNfeDANFEFastBQS danfe;
        danfe.ArquivoXML = xml();
        danfe.ArquivoPDF = pdf();
        return danfe.Executa();
    }

    // Members are built in order: the installation, then the application on its path, then the
    // output folder.
    test::TempInstall install;
    TApplication app{install.path()};
    QTemporaryDir out;
};

// The first DANFE of a new installation writes the shipped template out and prints from it; a
// central's copy in Custom/ then takes its place, and one that is no template of ours is told.
TEST_F(DanfeInstallation, PrintsFromTheShippedTemplateThenTheCentralsCopy)
{
    // A new installation has no template until its first print.
    ASSERT_FALSE(QFile::exists(install.file(kDanfeTemplate)));
    DanfeResult result = print();
    ASSERT_TRUE(result.OK) << result.MsgErro.toStdString();
    // The installation's copy is byte for byte the shipped template.
    EXPECT_EQ(install.read(kDanfeTemplate), shippedDanfeTemplate());
    EXPECT_TRUE(test::pdfPageText(pdf(), 1).contains(QStringLiteral("IDENTIFICAÇÃO DO EMITENTE")));

    // A central copy differing only in one heading shows which template printed.
    QByteArray central = shippedDanfeTemplate();
    central.replace("IDENTIFICAÇÃO DO EMITENTE", "EMITENTE (MODELO DA CENTRAL)");
    install.write(QStringLiteral("Custom/") + kDanfeTemplate, central);
    result = print();
    ASSERT_TRUE(result.OK) << result.MsgErro.toStdString();
    EXPECT_TRUE(test::pdfPageText(pdf(), 1).contains(QStringLiteral("EMITENTE (MODELO DA CENTRAL)")));
}

// A central's DANFE template that is no template of ours, or asks what no DANFE gives, is told
// with the template's name and the expression, and nothing is printed.
TEST_F(DanfeInstallation, HostileTemplatesAreToldAndNothingIsPrinted)
{
    const struct
    {
        QByteArray xml;
        const char *message;
    } cases[] = {
        {"<Report><Page/></Report>",
         "O modelo DANFE-Modelo ESPELHO.fr3 não é um modelo de relatório deste programa. Crie-o de novo a partir do "
         "modelo base ou restaure a cópia instalada."},
        {R"(<tivra-report version="1"><title height="10"><text x="0" y="0" width="500">[SPACE(2000000000)]</text></title></tivra-report>)",
         "O modelo DANFE-Modelo ESPELHO.fr3 tem um erro em título, na expressão \"SPACE(2000000000)\": Texto longo demais: "
         "2000000000 caracteres (o limite é 1048576) (posição 1)."},
        {R"(<tivra-report version="1"><title height="10"><text x="0" y="0" width="500">[IDE_NAOEXISTE]</text></title></tivra-report>)",
         "O modelo DANFE-Modelo ESPELHO.fr3 tem um erro em título, na expressão \"IDE_NAOEXISTE\": Campo ou variável não encontrado: "
         "IDE_NAOEXISTE (posição 1)."},
        {R"(<tivra-report version="1"><data dataset="Pedidos"/></tivra-report>)",
         "O modelo DANFE-Modelo ESPELHO.fr3 usa o dataset Pedidos, que este relatório não fornece."},
        {R"(<tivra-report version="1"><data dataset="Produto">)" + QByteArray(R"(<data dataset="med">)").repeated(30000) +
             QByteArray("</data>").repeated(30000) + "</data></tivra-report>",
         "O modelo DANFE-Modelo ESPELHO.fr3 tem bandas de dados aninhadas em mais de 16 níveis na linha 1."},
    };
    for (const auto &c : cases) {
        // Each case overwrites the Custom template, which the print then uses, and must leave no
        // PDF.
        install.write(QStringLiteral("Custom/") + kDanfeTemplate, c.xml);
        const DanfeResult result = print();
        EXPECT_FALSE(result.OK);
        EXPECT_EQ(result.MsgErro.toStdString(), c.message);
        EXPECT_FALSE(QFile::exists(pdf()));
    }
}

// Ctrl held opens the DANFE's template in the designer, laid out with the NF-e; a box moved and a
// text changed there and saved are what the next print shows.
TEST_F(DanfeInstallation, WhatDesignModeSavesIsWhatTheNextPrintShows)
{
    // The modifier query now reports Ctrl, so the call below opens the designer.
    services().keyboardModifiers = [] { return Qt::KeyboardModifiers(Qt::ControlModifier); };
    test::DialogScript dialogs;
    // The script takes the designer window, which must report one page both before and after
    // saving.
    dialogs.expectWindow(QStringLiteral("TTemplateDesigner"), [&](QDialog &w) {
        w.show();
        auto &designer = static_cast<TTemplateDesigner &>(w);
        EXPECT_EQ(designer.status(), QStringLiteral("1 página"));
        TScintilla *editor = designer.editor();
        editor->setFocus();
        int line = 0;
        // Finds the line holding the issuer heading's text.
        while (line < editor->lines() && !editor->text(line).contains(QStringLiteral(">IDENTIFICAÇÃO DO EMITENTE<")))
            ++line;
        EXPECT_LT(line, editor->lines());
        // x="10" becomes x="140": the box moves 13 mm to the right.
        editor->setCursorPosition(line, int(editor->text(line).indexOf(QStringLiteral("x=\"10\""))) + 4);
        QTest::keyClicks(editor, QStringLiteral("4"));
        // Just after the '>', so the typed words go in front of IDENT.
        editor->setCursorPosition(line, int(editor->text(line).indexOf(QStringLiteral(">IDENT"))) + 1);
        test::typeText(editor, QStringLiteral("DADOS DE "));
        w.findChild<QPushButton *>(QStringLiteral("gravar"))->click();
        EXPECT_EQ(designer.status(), QStringLiteral("1 página"));
        w.findChild<QPushButton *>(QStringLiteral("fechar"))->click();
        // The dialog's result is handed back to the caller.
        return w.result();
    });
    QFile f(xml());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // With Ctrl held this opens the template in the designer, which the script above takes.
    IMPRIMEESPELHONOTA(nullptr, f.readAll(), QStringLiteral("55"));
    EXPECT_EQ(dialogs.pending(), 0);
    // Cleared so the next print prints instead of opening the designer.
    services().keyboardModifiers = nullptr;

    const DanfeResult result = print();
    ASSERT_TRUE(result.OK) << result.MsgErro.toStdString();
    EXPECT_TRUE(test::pdfPageText(pdf(), 1).contains(QStringLiteral("DADOS DE IDENTIFICAÇÃO DO EMITENTE")));
    const NfeReadResult read = readNfeReport(test::manyItemNfe(3));
    QString error;
    // The layout from the installation's own template file and text must hold the edited heading.
    const auto pages = danfePages(read.report, install.file(kDanfeTemplate), install.read(kDanfeTemplate), &error);
    ASSERT_TRUE(pages) << error.toStdString();
    bool found = false;
    for (const PageItem &item : pages->page(0).items())
        if (item.text == QStringLiteral("DADOS DE IDENTIFICAÇÃO DO EMITENTE")) {
            found = true;
            // 140 tenths of a millimetre, the saved x of the moved box.
            EXPECT_EQ(item.box.left(), 140);
        }
    EXPECT_TRUE(found);
}

} // namespace
